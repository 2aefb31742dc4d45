// The editor's history on disk: picture snapshots (whole BMP files) and
// operation records (a few text lines naming the snapshot to show and the
// state of the tool), with their base-36 names and the way undo and redo
// walk through them. Free disk space, not a count, limits how far back the
// history reaches.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <optional>

#include "batch/dib_image.h"

namespace kelmarin {

// Names are eight base-36 digits ("0"-"9", "A"-"Z"), the last least
// significant; "-" is no name yet and "ZZZZZZZZ" is never used.
inline const QString kNoUndoName = QStringLiteral("-");
inline const QString kFirstUndoName = QStringLiteral("00000000");
inline const QString kWrapUndoName = QStringLiteral("ZZZZZZZZ");
QString NextUndoName(const QString& name);      // with carry; "-" gives "00000000"
QString PreviousUndoName(const QString& name);  // with borrow

// Free space in the parts GetDriveFree answers.
struct DriveSpace {
  int32_t bytes = 0, kb = 0, mb = 0, gb = 0;
};
using DriveSpaceQuery = std::function<DriveSpace(const QString& folder)>;
DriveSpace QueryDriveSpace(const QString& folder);
// Whether a snapshot of a width x height picture fits: a whole gigabyte free,
// or a megabyte part above about nine bytes a pixel plus 5 MB.
bool SnapshotFits(const DriveSpace& space, int32_t width, int32_t height);

// One operation record.
struct OpRecord {
  QString snapshot;      // line 1
  int tool = 0;          // line 2, ToolNo
  bool pending = false;  // line 3: the tool holds an unapplied result
  QStringList state;     // the tool's own lines
};

// The folder is made private (0700) and held open: records and snapshots
// are made relative to it, created exclusively (0600) and never through a
// link, so that a name planted in the folder or a link put in place of the
// folder leads nowhere. Anything unexpected there drops the history.
class UndoStore {
 public:
  // folder: the undo folder (with a trailing separator). A disabled store
  // keeps no history and never touches the folder.
  UndoStore(QString folder, bool enabled, DriveSpaceQuery space = QueryDriveSpace);
  ~UndoStore();
  UndoStore(const UndoStore&) = delete;
  UndoStore& operator=(const UndoStore&) = delete;

  bool enabled() const { return enabled_; }

  // ClearUndoFolder: every snapshot and record goes, and whatever else lies
  // in the folder; the names start again. The folder is made, or checked to
  // be a folder of this user's, and made private; when it is not one, the
  // store keeps no history until the next Clear.
  void Clear();
  // ClearOpRecords: every record goes.
  void ClearRecords();

  // SaveUndoPicture from the disk check on: false when no snapshot was
  // written (history off, or the history dropped for want of space).
  bool SaveSnapshot(const DibImage& picture);
  // LoadUndoPicture's read: the current snapshot, or nothing when missing.
  std::optional<DibImage> LoadSnapshot() const;

  // SaveOpRecord from step 2 on: the next record, cutting off any redo.
  bool WriteRecord(const OpRecord& record);
  std::optional<OpRecord> ReadRecord(const QString& name) const;

  // Moves of the current record; each answers the record to restore, or
  // nothing when there is no move. The caller restores it and, when it names
  // another snapshot, makes that snapshot current with set_current_snapshot.
  std::optional<OpRecord> StepBack();
  std::optional<OpRecord> StepForward();
  std::optional<OpRecord> BackToPreviousPicture();
  std::optional<OpRecord> ForwardToNextPicture();

  bool can_undo() const;
  bool can_redo() const;

  const QString& folder() const { return folder_; }
  const QString& current_snapshot() const { return current_snapshot_; }
  void set_current_snapshot(const QString& name) { current_snapshot_ = name; }
  const QString& newest_snapshot() const { return newest_snapshot_; }
  const QString& oldest_snapshot() const { return oldest_snapshot_; }
  const QString& current_record() const { return current_record_; }
  const QString& newest_record() const { return newest_record_; }

  QString SnapshotPath(const QString& name) const {
    return folder_ + name + QStringLiteral(".tmp");
  }
  QString RecordPath(const QString& name) const { return folder_ + name + QStringLiteral(".tmo"); }

 private:
  // The folder, opened anew by Clear; -1 when it could not be made safe.
  bool OpenFolder();
  // Drops the history: Clear, for a folder holding what the store never made.
  bool Drop();
  // A regular file of this user's named name in the folder, opened for
  // reading without following a link; -1 otherwise.
  int OpenOwn(const QString& name) const;
  // Makes name anew with bytes: a file of the store's own by that name is
  // replaced; anything else there drops the history.
  bool WriteNew(const QString& name, const QByteArray& head, const void* body, size_t body_size);

  QString folder_;
  int folder_fd_ = -1;
  bool enabled_;
  DriveSpaceQuery space_;
  QString newest_snapshot_ = kNoUndoName, current_snapshot_ = kNoUndoName;
  QString oldest_snapshot_ = kFirstUndoName;
  QString newest_record_ = kNoUndoName, current_record_ = kNoUndoName;
};

}  // namespace kelmarin
