// Putting a finished file in place without replacing whatever may have
// appeared at the target in the meantime.
#pragma once

#include <string>

namespace platform {

enum class PlaceResult {
  kPlaced,       // the file now stands at the target; the source name is gone
  kTaken,        // something exists at the target; nothing was changed
  kOtherDevice,  // the two paths lie on different file systems; nothing was changed
  kFailed,       // any other refusal; nothing was changed
};

// Renames from to to unless an entry of that name exists: one renameat2 call
// with RENAME_NOREPLACE, or, where the file system refuses that call, a hard
// link followed by removing the old name.
PlaceResult PlaceNoReplace(const std::string& from, const std::string& to);

// The fallback on its own (link, then unlink), for file systems without the
// no-replace rename and for its tests.
PlaceResult PlaceByLink(const std::string& from, const std::string& to);

}  // namespace platform
