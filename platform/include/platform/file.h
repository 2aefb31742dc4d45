// Files as the library's operations open them: a path given in one of the
// three path modes, positional reads, and writes that replace a file only
// once the new content is complete.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

// Path modes of the file operations: narrow text, UTF-16 text, and narrow
// text that may carry the long-path prefix.
enum PathMode : int32_t { kPathNarrow = 0, kPathWide = 1, kPathLongNarrow = 2 };

// The long-path prefix: backslash, backslash, question mark, backslash.
inline constexpr char kLongPathPrefix[] = "\\\\?\\";

// The path as this system spells it, or an empty string when mode is not one
// of the three or path is null. A leading long-path prefix is dropped: the
// local file system has no path length limit to escape.
std::string NativePath(const void* path, int32_t mode);

// A regular file opened for reading; a folder, FIFO, device or socket (also
// through a link) does not open, and opening never waits. Reads past the end
// give fewer bytes, not an error.
class ReadFile {
 public:
  explicit ReadFile(const std::string& path);
  ~ReadFile();
  ReadFile(const ReadFile&) = delete;
  ReadFile& operator=(const ReadFile&) = delete;

  bool ok() const { return fd_ >= 0; }
  // Bytes read into buf from offset (fewer at the end of the file), -1 on error.
  int64_t ReadAt(uint64_t offset, void* buf, size_t n) const;
  // Reads exactly n bytes unless the file ends first; false on an error.
  bool ReadFullAt(uint64_t offset, void* buf, size_t n, size_t* got = nullptr) const;
  int64_t Size() const;

 private:
  int fd_ = -1;
};

// Writes a new file in the target's folder and puts it in place on Commit, so
// that a failed or interrupted write never leaves a half-written target and an
// existing file survives until its replacement is whole. The new file has no
// name until then (O_TMPFILE, linked into place), so a kill leaves nothing;
// where the file system has no unnamed files it is written under a hidden
// name beside the target (".name.XXXXXX").
class AtomicWriter {
 public:
  explicit AtomicWriter(const std::string& path);
  ~AtomicWriter();  // removes the temporary file unless committed
  AtomicWriter(const AtomicWriter&) = delete;
  AtomicWriter& operator=(const AtomicWriter&) = delete;

  bool ok() const { return fd_ >= 0 && !failed_; }
  bool Write(const void* data, size_t n);
  // Renames the temporary file to the target; false (and the target left as it
  // was) when any write failed or the rename is refused.
  bool Commit();

 private:
  std::string path_;
  std::string temp_;
  int fd_ = -1;
  bool failed_ = false;
  bool committed_ = false;
};

}  // namespace platform
