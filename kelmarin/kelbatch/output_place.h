// Where --log and --report write: a regular file is replaced whole, a
// device, FIFO or terminal is written as it is, and "-" is standard output.
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace kelmarin {

struct OutputPlace {
  enum Kind {
    StandardOutput,  // "-"
    Replace,         // a regular file, or a name not taken yet: a new file takes its place
    Direct,          // a device, FIFO or terminal (also through /dev/stdout): written in place
  };
  Kind kind = Replace;
  QString path;
};

// What path names, or nothing with the reason in problem: a folder, a
// missing or unwritable folder, a socket, or a file that cannot be written.
// Never opens the path, so a FIFO without a reader does not wait here.
std::optional<OutputPlace> CheckOutputPlace(const QString& path, QString& problem);

// Writes to a place line by line, each line handed to the system at once, so
// that whatever happens to the process later, the lines written are there.
// A replaced file is put in place, empty, when opened.
class OutputStream {
 public:
  OutputStream() = default;
  ~OutputStream();
  OutputStream(const OutputStream&) = delete;
  OutputStream& operator=(const OutputStream&) = delete;

  // False when the place cannot be opened (a FIFO waits for its reader).
  bool Open(const OutputPlace& place);
  // False once any write has failed.
  bool Write(const QByteArray& bytes);
  bool ok() const { return fd_ >= 0 && !failed_; }
  // Closes; false when a write or the close failed.
  bool Close();

 private:
  int fd_ = -1;
  bool own_fd_ = false;
  bool failed_ = false;
};

// Writes bytes to a place whole: a regular file is replaced only once the new
// content is complete. False on any failure.
bool WriteWhole(const OutputPlace& place, const QByteArray& bytes);

}  // namespace kelmarin
