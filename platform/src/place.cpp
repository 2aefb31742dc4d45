#include "platform/place.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>

namespace platform {
namespace {

PlaceResult FromErrno(int error) {
  switch (error) {
    case EEXIST:
    case ENOTEMPTY:
      return PlaceResult::kTaken;
    case EXDEV:
      return PlaceResult::kOtherDevice;
    default:
      return PlaceResult::kFailed;
  }
}

}  // namespace

PlaceResult PlaceByLink(const std::string& from, const std::string& to) {
  if (::link(from.c_str(), to.c_str()) != 0) return FromErrno(errno);
  // Both names now lead to the file; dropping the old one cannot touch the target.
  ::unlink(from.c_str());
  return PlaceResult::kPlaced;
}

PlaceResult PlaceNoReplace(const std::string& from, const std::string& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
    return PlaceResult::kPlaced;
  const int error = errno;
  // Kernels or file systems without the flag answer EINVAL or ENOSYS.
  if (error == EINVAL || error == ENOSYS || error == EOPNOTSUPP) return PlaceByLink(from, to);
  return FromErrno(error);
}

}  // namespace platform
