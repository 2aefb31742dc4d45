#include "platform/file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/text.h"

namespace platform {
namespace {

std::string StripLongPrefix(std::string path) {
  if (path.compare(0, 4, kLongPathPrefix) == 0) path.erase(0, 4);
  return path;
}

mode_t NewFileMode() {
  // umask can only be read by setting it; do it once, before any threads.
  static const mode_t mask = [] {
    mode_t m = umask(022);
    umask(m);
    return m;
  }();
  return 0666 & ~mask;
}

}  // namespace

std::string NativePath(const void* path, int32_t mode) {
  if (!path) return {};
  switch (mode) {
    case kPathNarrow:
    case kPathLongNarrow:
      return StripLongPrefix(static_cast<const char*>(path));
    case kPathWide: {
      auto* wide = static_cast<const char16_t*>(path);
      return StripLongPrefix(Utf16ToUtf8({wide, Utf16Length(wide)}));
    }
    default:
      return {};
  }
}

ReadFile::ReadFile(const std::string& path) {
  if (path.empty()) return;
  // Without O_NONBLOCK, opening a FIFO waits for a writer, for ever if none
  // comes; pictures are only ever regular files, so anything else is refused
  // once opened, and reads block again as usual.
  fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd_ < 0) return;
  struct stat st;
  const int flags = fcntl(fd_, F_GETFL);
  if (fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode) || flags < 0 ||
      fcntl(fd_, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    ::close(fd_);
    fd_ = -1;
  }
}

ReadFile::~ReadFile() {
  if (fd_ >= 0) ::close(fd_);
}

int64_t ReadFile::ReadAt(uint64_t offset, void* buf, size_t n) const {
  size_t done = 0;
  auto* out = static_cast<unsigned char*>(buf);
  while (done < n) {
    ssize_t r = ::pread(fd_, out + done, n - done, static_cast<off_t>(offset + done));
    if (r < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    if (r == 0) break;
    done += static_cast<size_t>(r);
  }
  return static_cast<int64_t>(done);
}

bool ReadFile::ReadFullAt(uint64_t offset, void* buf, size_t n, size_t* got) const {
  int64_t r = ReadAt(offset, buf, n);
  if (got) *got = r < 0 ? 0 : static_cast<size_t>(r);
  return r >= 0;
}

int64_t ReadFile::Size() const {
  struct stat st;
  return fstat(fd_, &st) == 0 ? static_cast<int64_t>(st.st_size) : -1;
}

AtomicWriter::AtomicWriter(const std::string& path) : path_(path) {
  if (path.empty() || path.back() == '/') return;
  size_t slash = path.rfind('/');
  std::string dir = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  temp_ = dir + "." + name + ".XXXXXX";
  fd_ = mkostemp(temp_.data(), O_CLOEXEC);
  if (fd_ < 0) {
    temp_.clear();
    return;
  }
  struct stat st;
  mode_t mode = ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : NewFileMode();
  fchmod(fd_, mode);
}

AtomicWriter::~AtomicWriter() {
  if (fd_ >= 0) ::close(fd_);
  if (!committed_ && !temp_.empty()) ::unlink(temp_.c_str());
}

bool AtomicWriter::Write(const void* data, size_t n) {
  if (!ok()) return false;
  auto* in = static_cast<const unsigned char*>(data);
  while (n > 0) {
    ssize_t w = ::write(fd_, in, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      failed_ = true;
      return false;
    }
    in += w;
    n -= static_cast<size_t>(w);
  }
  return true;
}

bool AtomicWriter::Commit() {
  if (!ok() || committed_) return false;
  int fd = fd_;
  fd_ = -1;
  // close reports delayed write errors (full disk on network file systems).
  if (::close(fd) != 0) return false;
  if (::rename(temp_.c_str(), path_.c_str()) != 0) return false;
  committed_ = true;
  return true;
}

}  // namespace platform
