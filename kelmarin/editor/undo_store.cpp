#include "undo_store.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

#include "zanto.h"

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

void RemoveAll(const QString& folder, const QString& pattern) {
  QDir dir(folder);
  for (const QString& name : dir.entryList({pattern}, QDir::Files | QDir::Hidden | QDir::System)) {
    QFile f(dir.filePath(name));
    f.setPermissions(f.permissions() | QFileDevice::WriteOwner);
    f.remove();
  }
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

void UndoStore::Clear() {
  if (!enabled_) return;
  QDir().mkpath(folder_);
  RemoveAll(folder_, QStringLiteral("*.tmp"));
  ClearRecords();
  newest_snapshot_ = current_snapshot_ = kNoUndoName;
  oldest_snapshot_ = kFirstUndoName;
}

void UndoStore::ClearRecords() {
  if (!enabled_) return;
  RemoveAll(folder_, QStringLiteral("*.tmo"));
  newest_record_ = current_record_ = kNoUndoName;
}

bool UndoStore::SaveSnapshot(const DibImage& picture) {
  if (!enabled_) return false;
  while (!SnapshotFits(space_(folder_), picture.width(), picture.height())) {
    // Even the newest snapshot alone does not fit: the history cannot go on.
    if (oldest_snapshot_ == newest_snapshot_ || newest_snapshot_ == kNoUndoName) {
      Clear();
      return false;
    }
    QFile::remove(SnapshotPath(oldest_snapshot_));
    oldest_snapshot_ = NextUndoName(oldest_snapshot_);
  }
  current_snapshot_ = NextUndoName(current_snapshot_);
  if (current_snapshot_ == kWrapUndoName) {
    Clear();
    current_snapshot_ = NextUndoName(current_snapshot_);
  }
  newest_snapshot_ = current_snapshot_;
  const QString path = SnapshotPath(current_snapshot_);
  QFile old(path);
  if (old.exists()) {
    old.setPermissions(old.permissions() | QFileDevice::WriteOwner);
    old.remove();
  }
  if (SaveBMP(path.toUtf8().constData(), picture.header(), picture.pixels()) != -1) {
    // A snapshot that cannot be written takes the history with it, rather
    // than leaving records that name a picture that is not there.
    Clear();
    return false;
  }
  return true;
}

std::optional<DibImage> UndoStore::LoadSnapshot() const {
  DibImage image;
  const QByteArray path = SnapshotPath(current_snapshot_).toUtf8();
  if (LoadBMP(path.constData(), 0, image.header_slot(), image.pixels_slot(), 0) != -1)
    return std::nullopt;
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
  QSaveFile file(RecordPath(current_record_));
  if (!file.open(QIODevice::WriteOnly | QIODevice::Text)) return false;
  QStringList lines = {record.snapshot, QString::number(record.tool),
                       record.pending ? QStringLiteral("True") : QStringLiteral("False")};
  lines += record.state;
  file.write((lines.join(u'\n') + u'\n').toUtf8());
  return file.commit();
}

std::optional<OpRecord> UndoStore::ReadRecord(const QString& name) const {
  QFile file(RecordPath(name));
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return std::nullopt;
  QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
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
