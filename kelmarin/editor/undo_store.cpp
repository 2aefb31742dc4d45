#include "undo_store.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>

#include "zanto.hpp"

namespace kelmarin {
namespace {

constexpr int kNameLength = 8;

int DigitOf(QChar c) {
  if (c >= u'0' && c <= u'9') return c.unicode() - u'0';
  if (c >= u'A' && c <= u'Z') return c.unicode() - u'A' + 10;
  return 0;
}
QChar CharOf(int d) { return d < 10 ? QChar(u'0' + d) : QChar(u'A' + d - 10); }

// Adds step (+1 or -1) to the eight-digit base-36 number.
QString Add(const QString& name, int step) {
  QString out = name.size() == kNameLength ? name : kFirstUndoName;
  for (int i = kNameLength - 1; i >= 0; --i) {
    int d = DigitOf(out[i]) + step;
    const bool carry = d < 0 || d > 35;
    out[i] = CharOf((d + 36) % 36);
    if (!carry) break;
  }
  return out;
}

// Records are a few lines; anything longer is not one of the store's.
constexpr qint64 kMaxRecordBytes = 1 << 16;

// Removes the entries of the folder that are no folders and whose names end
// with suffix (every one for an empty suffix). unlinkat takes a link away
// without following it.
void RemoveEntries(int folder_fd, const char* suffix) {
  const int fd = ::dup(folder_fd);
  if (fd < 0) return;
  DIR* dir = ::fdopendir(fd);
  if (!dir) {
    ::close(fd);
    return;
  }
  const size_t suffix_size = std::strlen(suffix);
  while (const dirent* e = ::readdir(dir)) {
    const size_t size = std::strlen(e->d_name);
    if (size < suffix_size || std::strcmp(e->d_name + size - suffix_size, suffix) != 0) continue;
    if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
    ::unlinkat(folder_fd, e->d_name, 0);  // a folder stays: EISDIR
  }
  ::closedir(dir);
}

bool WriteAll(int fd, const void* data, size_t n) {
  auto* p = static_cast<const char*>(data);
  while (n > 0) {
    const ssize_t w = ::write(fd, p, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += w;
    n -= size_t(w);
  }
  return true;
}

// The 14-byte file header of a BMP file whose info header and rows follow.
QByteArray BmpFileHeader(uint32_t info_size, uint32_t body_size) {
  QByteArray h(14, '\0');
  const uint32_t offset = 14 + info_size, size = offset + body_size;
  h[0] = 'B';
  h[1] = 'M';
  std::memcpy(h.data() + 2, &size, 4);
  std::memcpy(h.data() + 10, &offset, 4);
  return h;
}

}  // namespace

QString NextUndoName(const QString& name) {
  return name == kNoUndoName ? kFirstUndoName : Add(name, +1);
}

QString PreviousUndoName(const QString& name) { return Add(name, -1); }

DriveSpace QueryDriveSpace(const QString& folder) {
  DriveSpace s;
  const QByteArray path = folder.toUtf8();
  GetDriveFree(path.constData(), &s.bytes, &s.kb, &s.mb, &s.gb);
  return s;
}

bool SnapshotFits(const DriveSpace& space, int32_t width, int32_t height) {
  if (space.gb >= 1) return true;
  const int64_t needed_mb = int64_t(width / 8) * (height / 8) / 16384 * 9 + 5;
  return space.mb > needed_mb;
}

UndoStore::UndoStore(QString folder, bool enabled, DriveSpaceQuery space)
    : folder_(std::move(folder)), enabled_(enabled), space_(std::move(space)) {}

UndoStore::~UndoStore() {
  if (folder_fd_ >= 0) ::close(folder_fd_);
}

bool UndoStore::OpenFolder() {
  if (folder_fd_ >= 0) ::close(folder_fd_);
  folder_fd_ = -1;
  // Without its trailing separator: a path ending in one follows a link.
  QString path = folder_;
  while (path.size() > 1 && path.endsWith(u'/')) path.chop(1);
  QDir().mkpath(QFileInfo(path).path());
  const QByteArray native = QFile::encodeName(path);
  ::mkdir(native.constData(), 0700);
  const int fd = ::open(native.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid() ||
      ((st.st_mode & 07777) != 0700 && ::fchmod(fd, 0700) != 0)) {
    ::close(fd);
    return false;
  }
  folder_fd_ = fd;
  return true;
}

void UndoStore::Clear() {
  if (!enabled_) return;
  newest_snapshot_ = current_snapshot_ = kNoUndoName;
  oldest_snapshot_ = kFirstUndoName;
  newest_record_ = current_record_ = kNoUndoName;
  if (!OpenFolder()) return;
  // Everything goes, the scratch of a killed copy too: the folder is the
  // store's alone.
  RemoveEntries(folder_fd_, "");
}

void UndoStore::ClearRecords() {
  if (!enabled_) return;
  if (folder_fd_ >= 0) RemoveEntries(folder_fd_, ".tmo");
  newest_record_ = current_record_ = kNoUndoName;
}

bool UndoStore::Drop() {
  Clear();
  return false;
}

int UndoStore::OpenOwn(const QString& name) const {
  if (folder_fd_ < 0) return -1;
  const int fd = ::openat(folder_fd_, QFile::encodeName(name).constData(),
                          O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) {
    ::close(fd);
    return -1;
  }
  return fd;
}

bool UndoStore::WriteNew(const QString& name, const QByteArray& head, const void* body,
                         size_t body_size) {
  if (folder_fd_ < 0) return false;
  const QByteArray native = QFile::encodeName(name);
  struct stat st;
  if (::fstatat(folder_fd_, native.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
    // A record or snapshot of a cut-off branch goes; a link, a folder or
    // another user's file means someone else writes here.
    if (!S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) return Drop();
    if (::unlinkat(folder_fd_, native.constData(), 0) != 0) return Drop();
  }
  const int fd = ::openat(folder_fd_, native.constData(),
                          O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return Drop();
  const bool written =
      WriteAll(fd, head.constData(), size_t(head.size())) && WriteAll(fd, body, body_size);
  if (::close(fd) != 0 || !written) return Drop();
  return true;
}

bool UndoStore::SaveSnapshot(const DibImage& picture) {
  if (!enabled_) return false;
  while (!SnapshotFits(space_(folder_), picture.width(), picture.height())) {
    // Even the newest snapshot alone does not fit: the history cannot go on.
    if (oldest_snapshot_ == newest_snapshot_ || newest_snapshot_ == kNoUndoName) {
      Clear();
      return false;
    }
    if (folder_fd_ >= 0)
      ::unlinkat(folder_fd_,
                 QFile::encodeName(oldest_snapshot_ + QStringLiteral(".tmp")).constData(), 0);
    oldest_snapshot_ = NextUndoName(oldest_snapshot_);
  }
  current_snapshot_ = NextUndoName(current_snapshot_);
  if (current_snapshot_ == kWrapUndoName) {
    Clear();
    current_snapshot_ = NextUndoName(current_snapshot_);
  }
  newest_snapshot_ = current_snapshot_;
  // A whole BMP file: the picture's info header and rows behind a file
  // header. One that cannot be written takes the history with it, rather
  // than leaving records that name a picture that is not there.
  if (!picture) return Drop();
  const uint32_t info_size = 40;
  const size_t rows = size_t(picture.stride()) * size_t(picture.height());
  const QByteArray head = BmpFileHeader(info_size, uint32_t(rows)) +
                          QByteArray(static_cast<const char*>(picture.header()), info_size);
  return WriteNew(current_snapshot_ + QStringLiteral(".tmp"), head, picture.pixels(), rows);
}

std::optional<DibImage> UndoStore::LoadSnapshot() const {
  const int fd = OpenOwn(current_snapshot_ + QStringLiteral(".tmp"));
  if (fd < 0) return std::nullopt;
  // The file just checked, by its descriptor: the name may not be looked up again.
  DibImage image;
  const QByteArray path = "/proc/self/fd/" + QByteArray::number(fd);
  const int32_t loaded = LoadBMP(path.constData(), 0, image.header_slot(), image.pixels_slot(), 0);
  ::close(fd);
  if (loaded != zanto::kDone) return std::nullopt;
  return image;
}

bool UndoStore::WriteRecord(const OpRecord& record) {
  if (!enabled_) return false;
  current_record_ = NextUndoName(current_record_);
  if (current_record_ == kWrapUndoName) {
    ClearRecords();
    current_record_ = NextUndoName(current_record_);
  }
  newest_record_ = current_record_;
  QStringList lines = {record.snapshot, QString::number(record.tool),
                       record.pending ? QStringLiteral("True") : QStringLiteral("False")};
  lines += record.state;
  const QByteArray text = (lines.join(u'\n') + u'\n').toUtf8();
  return WriteNew(current_record_ + QStringLiteral(".tmo"), text, nullptr, 0);
}

std::optional<OpRecord> UndoStore::ReadRecord(const QString& name) const {
  const int fd = OpenOwn(name + QStringLiteral(".tmo"));
  if (fd < 0) return std::nullopt;
  QFile file;
  if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
    ::close(fd);
    return std::nullopt;
  }
  const QByteArray text = file.read(kMaxRecordBytes + 1);
  if (text.size() > kMaxRecordBytes) return std::nullopt;
  QStringList lines = QString::fromUtf8(text).split(u'\n');
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  if (lines.size() < 3) return std::nullopt;
  OpRecord r;
  r.snapshot = lines[0];
  r.tool = lines[1].toInt();
  r.pending = lines[2] == u"True";
  r.state = lines.mid(3);
  return r;
}

bool UndoStore::can_undo() const {
  return enabled_ && current_record_ != kNoUndoName && current_record_ != kFirstUndoName;
}

bool UndoStore::can_redo() const { return enabled_ && current_record_ != newest_record_; }

std::optional<OpRecord> UndoStore::StepBack() {
  if (!can_undo()) return std::nullopt;
  current_record_ = PreviousUndoName(current_record_);
  return ReadRecord(current_record_);
}

std::optional<OpRecord> UndoStore::StepForward() {
  if (!can_redo()) return std::nullopt;
  current_record_ = NextUndoName(current_record_);
  return ReadRecord(current_record_);
}

std::optional<OpRecord> UndoStore::BackToPreviousPicture() {
  if (!can_undo()) return std::nullopt;
  QString shown = current_snapshot_;
  // Back over the records of this picture, then over those of the one
  // before; the record past the last one read belongs to the picture before,
  // unless the walk ran out at the first record.
  bool crossed = false;
  for (int pass = 0; pass < 2; ++pass) {
    crossed = false;
    while (current_record_ != kFirstUndoName) {
      current_record_ = PreviousUndoName(current_record_);
      const std::optional<OpRecord> r = ReadRecord(current_record_);
      if (r && r->snapshot != shown) {
        shown = r->snapshot;
        crossed = true;
        break;
      }
    }
    if (!crossed) break;
  }
  if (crossed) current_record_ = NextUndoName(current_record_);
  return ReadRecord(current_record_);
}

std::optional<OpRecord> UndoStore::ForwardToNextPicture() {
  if (!can_redo()) return std::nullopt;
  const QString shown = current_snapshot_;
  std::optional<OpRecord> r;
  while (current_record_ != newest_record_) {
    current_record_ = NextUndoName(current_record_);
    r = ReadRecord(current_record_);
    if (r && r->snapshot != shown) break;
  }
  return r;
}

}  // namespace kelmarin
