#include "platform/file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>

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

// An unnamed file is given its name through /proc; without it none is made.
bool CanNameUnnamedFiles() {
  static const bool can = ::access("/proc/self/fd", X_OK) == 0;
  return can;
}

// Six letters and digits for a hidden name of the writer's own.
std::string RandomSuffix() {
  static const char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  thread_local std::mt19937 random{std::random_device{}()};
  std::uniform_int_distribution<size_t> pick(0, sizeof kChars - 2);
  std::string s(6, ' ');
  for (char& c : s) c = kChars[pick(random)];
  return s;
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
  // Unnamed until whole, so that a kill leaves nothing behind; a named file
  // beside the target only where the file system has no unnamed ones.
  if (CanNameUnnamedFiles())
    fd_ = ::open(dir.empty() ? "." : dir.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
  if (fd_ < 0) {
    temp_ = dir + "." + name + ".XXXXXX";
    fd_ = mkostemp(temp_.data(), O_CLOEXEC);
  }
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
  if (!temp_.empty()) {
    const int fd = fd_;
    fd_ = -1;
    // close reports delayed write errors (full disk on network file systems).
    if (::close(fd) != 0) return false;
    if (::rename(temp_.c_str(), path_.c_str()) != 0) return false;
    committed_ = true;
    return true;
  }
  // The same report from closing a second descriptor, before the file is named.
  const int probe = ::dup(fd_);
  if (probe < 0 || ::close(probe) != 0) return false;
  const std::string self = "/proc/self/fd/" + std::to_string(fd_);
  bool placed = ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path_.c_str(), AT_SYMLINK_FOLLOW) == 0;
  // A link never replaces: a hidden name of its own first, which the rename
  // then puts in place of the existing file in one step.
  if (!placed && errno == EEXIST) {
    const size_t slash = path_.rfind('/');
    const std::string dir = slash == std::string::npos ? std::string() : path_.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? path_ : path_.substr(slash + 1);
    for (int attempt = 0; attempt < 100; ++attempt) {
      const std::string temp = dir + "." + name + "." + RandomSuffix();
      if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, temp.c_str(), AT_SYMLINK_FOLLOW) != 0) {
        if (errno == EEXIST) continue;
        break;
      }
      placed = ::rename(temp.c_str(), path_.c_str()) == 0;
      if (!placed) ::unlink(temp.c_str());
      break;
    }
  }
  ::close(fd_);
  fd_ = -1;
  committed_ = placed;
  return placed;
}

}  // namespace platform
