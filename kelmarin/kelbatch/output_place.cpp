#include "output_place.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "platform/file.h"

namespace kelmarin {
namespace {

// /dev/stdout, /dev/fd/N and /proc/self/fd/N name open files of the process:
// a new file put in their place would take the name, not the stream.
bool NamesAnOpenStream(const QString& absolute) {
  return absolute.startsWith(QStringLiteral("/dev/")) ||
         absolute.startsWith(QStringLiteral("/proc/"));
}

bool WriteAll(int fd, const char* data, qsizetype n) {
  while (n > 0) {
    const ssize_t w = ::write(fd, data, size_t(n));
    if (w < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += w;
    n -= w;
  }
  return true;
}

// Opens a new, empty file in place of path: made exclusively when the name
// is free, else made beside it and renamed over it, so an existing file is
// never cut short in place (nor one that a hard link shares).
int OpenReplacing(const QByteArray& path) {
  int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
  if (fd >= 0 || errno != EEXIST) return fd;
  struct stat st;
  if (::stat(path.constData(), &st) != 0) return -1;
  const qsizetype slash = path.lastIndexOf('/');
  QByteArray temp = path.left(slash + 1) + '.' + path.mid(slash + 1) + ".XXXXXX";
  fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return -1;
  if (::fchmod(fd, st.st_mode & 07777) != 0 || ::rename(temp.constData(), path.constData()) != 0) {
    ::close(fd);
    ::unlink(temp.constData());
    return -1;
  }
  return fd;
}

// The file a regular path stands for: the target of a link, so that the
// link stays and its file is what gets replaced.
QByteArray ResolvedFile(const QString& path) {
  const QString canonical = QFileInfo(path).canonicalFilePath();
  return QFile::encodeName(canonical.isEmpty() ? QFileInfo(path).absoluteFilePath() : canonical);
}

}  // namespace

std::optional<OutputPlace> CheckOutputPlace(const QString& path, QString& problem) {
  if (path == QStringLiteral("-")) return OutputPlace{OutputPlace::StandardOutput, path};
  if (path.isEmpty()) {
    problem = QStringLiteral("an empty file name");
    return std::nullopt;
  }
  const QString absolute = QFileInfo(path).absoluteFilePath();
  const QByteArray native = QFile::encodeName(path);
  struct stat st;
  if (::stat(native.constData(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) {
      problem = path + QStringLiteral(" is a folder");
      return std::nullopt;
    }
    if (S_ISSOCK(st.st_mode)) {
      problem = path + QStringLiteral(" is a socket");
      return std::nullopt;
    }
    if (::access(native.constData(), W_OK) != 0) {
      problem = QStringLiteral("cannot write ") + path;
      return std::nullopt;
    }
    if (!S_ISREG(st.st_mode) || NamesAnOpenStream(absolute))
      return OutputPlace{OutputPlace::Direct, path};
  } else if (errno != ENOENT) {
    problem = QStringLiteral("cannot write ") + path;
    return std::nullopt;
  }
  // A new file is made in the folder: it must be there and take one.
  const QByteArray folder = QFile::encodeName(QFileInfo(QFileInfo(path).absoluteFilePath()).path());
  struct stat fs;
  if (::stat(folder.constData(), &fs) != 0 || !S_ISDIR(fs.st_mode)) {
    problem = QStringLiteral("no such folder: ") + QFile::decodeName(folder);
    return std::nullopt;
  }
  if (::access(folder.constData(), W_OK | X_OK) != 0) {
    problem = QStringLiteral("cannot write in the folder ") + QFile::decodeName(folder);
    return std::nullopt;
  }
  return OutputPlace{OutputPlace::Replace, path};
}

OutputStream::~OutputStream() { Close(); }

bool OutputStream::Open(const OutputPlace& place) {
  Close();
  failed_ = false;
  switch (place.kind) {
    case OutputPlace::StandardOutput:
      fd_ = STDOUT_FILENO;
      own_fd_ = false;
      break;
    case OutputPlace::Direct:
      fd_ = ::open(QFile::encodeName(place.path).constData(),
                   O_WRONLY | O_APPEND | O_NOCTTY | O_CLOEXEC);
      own_fd_ = true;
      break;
    case OutputPlace::Replace:
      fd_ = OpenReplacing(ResolvedFile(place.path));
      own_fd_ = true;
      break;
  }
  return fd_ >= 0;
}

bool OutputStream::Write(const QByteArray& bytes) {
  if (!ok()) return false;
  // What went to stdout through its buffer comes first.
  if (fd_ == STDOUT_FILENO) std::fflush(stdout);
  if (!WriteAll(fd_, bytes.constData(), bytes.size())) failed_ = true;
  return !failed_;
}

bool OutputStream::Close() {
  if (fd_ < 0) return false;
  bool good = !failed_;
  if (own_fd_ && ::close(fd_) != 0) good = false;
  fd_ = -1;
  return good;
}

bool WriteWhole(const OutputPlace& place, const QByteArray& bytes) {
  if (place.kind != OutputPlace::Replace) {
    OutputStream stream;
    return stream.Open(place) && stream.Write(bytes) && stream.Close();
  }
  platform::AtomicWriter out(ResolvedFile(place.path).toStdString());
  return out.Write(bytes.constData(), size_t(bytes.size())) && out.Commit();
}

}  // namespace kelmarin
