/*
 * Checks the undo history kept on disk: picture snapshots and records of tool state have
 * eight-character names counted in base 36, and undo, redo and the jumps by picture move a current
 * record among them. The History fixture acts as the editor does: an operation saves a snapshot
 * and then a record, and moving to a record reloads pixels only when its snapshot differs from the
 * current one. SaveOpRecord writes a record only when the tool or its state differs and no record
 * is being restored. The folder tests cover its modes, links planted in it or in its place,
 * leftovers cleared at open, a store turned off, running out of space and a failed write.
 */
#include "editor/undo_store.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "editor/op_records.h"
#include "zanto.h"

namespace kelmarin {
namespace {

// previous is null where no previous name is checked.
struct NameCase {
  const char* name;
  const char* next;
  const char* previous;
};

class UndoNames : public ::testing::TestWithParam<NameCase> {};

TEST_P(UndoNames, CarryAndBorrow) {
  const NameCase& c = GetParam();
  EXPECT_EQ(NextUndoName(QString::fromLatin1(c.name)), QString::fromLatin1(c.next));
  if (c.previous)
    EXPECT_EQ(PreviousUndoName(QString::fromLatin1(c.name)), QString::fromLatin1(c.previous));
}

// Names count in base 36 over 0-9 then A-Z: Z carries, as 0000000Z to 00000010, and 9 is followed
// by A, as 000009ZZ to 00000A00; "-" comes before the first name, and the first name's previous
// wraps to ZZZZZZZZ.
INSTANTIATE_TEST_SUITE_P(Names, UndoNames,
                         ::testing::Values(NameCase{"-", "00000000", nullptr},
                                           NameCase{"00000000", "00000001", "ZZZZZZZZ"},
                                           NameCase{"0000000Z", "00000010", "0000000Y"},
                                           NameCase{"00000010", "00000011", "0000000Z"},
                                           NameCase{"0000ZZZZ", "00010000", "0000ZZZY"},
                                           NameCase{"000009ZZ", "00000A00", "000009ZY"},
                                           NameCase{"ZZZZZZZY", "ZZZZZZZZ", "ZZZZZZZX"}));

TEST(SnapshotFits, GigabyteOrMegabytesAboveTheNeed) {
  // 8000 x 6000: 1000 x 750 / 16384 = 45, x 9 + 5 = 410 MB needed.
  EXPECT_TRUE(SnapshotFits({0, 0, 0, 1}, 8000, 6000));
  // The third field must exceed the need: 411 passes, while 410 fails even with the first two
  // fields at 1023; a 1 in the fourth field passes on its own.
  EXPECT_TRUE(SnapshotFits({0, 0, 411, 0}, 8000, 6000));
  EXPECT_FALSE(SnapshotFits({1023, 1023, 410, 0}, 8000, 6000));
  // For 10 by 10, 10 / 8 = 1 and 1 x 1 / 16384 = 0, so the need is 0 x 9 + 5 = 5: 6 passes and 5
  // fails.
  EXPECT_TRUE(SnapshotFits({0, 0, 6, 0}, 10, 10));
  EXPECT_FALSE(SnapshotFits({0, 0, 5, 0}, 10, 10));
}

// Makes a 5 by 3 full-colour picture with every byte set to fill, so its first byte tells which
// picture was loaded.
DibImage Picture(uint8_t fill) {
  DibImage image;
  int32_t stride = 0;
  EXPECT_EQ(CreateFullColorBitmap(image.header_slot(), image.pixels_slot(), 5, 3, &stride, nullptr),
            -1);
  std::memset(image.pixels(), fill, size_t(stride) * 3);
  return image;
}

uint8_t FirstByte(const DibImage& image) { return image.pixels()[0]; }

// A tool with nothing pending: every applied operation gets a record.
class PlainTool : public ToolWindow {
 public:
  bool MakeButtonEnabled() const override { return make; }
  void SetMakeButtonEnabled(bool on) override { make = on; }
  void SetCancelButtonEnabled(bool) override {}
  void MakeButton_Click() override {}
  void CancelButton_Click() override {}
  QStringList StOpUndo() const override { return {QString::number(value)}; }
  void LdOpUndo(const QStringList& state) override { value = state.value(0).toInt(); }
  // A record is due only when the stored value differs from value.
  bool ChkOpUndo(const QStringList& state) const override {
    return state.value(0).toInt() != value;
  }
  // make stands for a pending preview; value is the whole state a record holds.
  bool make = false;
  int value = 0;
};

// Always reports room, so no snapshot is dropped for lack of space.
DriveSpace Plenty(const QString&) { return {0, 0, 0, 100}; }

class History : public ::testing::Test {
 protected:
  // Opening: one snapshot and its record.
  void Open(uint8_t fill) {
    // Clear empties the store first, so each Open starts a history whose first record is
    // kFirstUndoName.
    store_.Clear();
    picture_ = Picture(fill);
    ASSERT_TRUE(store_.SaveSnapshot(picture_));
    ASSERT_TRUE(SaveOpRecord(store_, 0, tool_, false));
  }
  // An applied operation: new pixels, a snapshot and a record.
  void Apply(uint8_t fill) {
    picture_ = Picture(fill);
    ASSERT_TRUE(store_.SaveSnapshot(picture_));
    ASSERT_TRUE(SaveOpRecord(store_, 0, tool_, false));
  }
  // What the editor does with a record it moved to.
  void Restore(const std::optional<OpRecord>& r) {
    ASSERT_TRUE(r);
    // A record sharing the current snapshot changes only tool state, so pixels are reloaded only
    // when the snapshot differs.
    if (r->snapshot != store_.current_snapshot()) {
      store_.set_current_snapshot(r->snapshot);
      std::optional<DibImage> loaded = store_.LoadSnapshot();
      ASSERT_TRUE(loaded);
      picture_ = std::move(*loaded);
    }
  }

  QTemporaryDir dir_;
  // The folder lies inside the temporary directory, history is on, and space is always plenty.
  UndoStore store_{dir_.path() + QStringLiteral("/temp/"), true, Plenty};
  PlainTool tool_;
  DibImage picture_;
};

TEST_F(History, ThreeOperationsUndoneGiveTheOpenedPicture) {
  Open(10);
  EXPECT_EQ(store_.current_record(), kFirstUndoName);
  EXPECT_FALSE(store_.can_undo());
  EXPECT_FALSE(store_.can_redo());
  Apply(20);
  Apply(30);
  Apply(40);
  // Open makes record 00000000 and each Apply one more, so three give 00000003.
  EXPECT_EQ(store_.current_record(), QStringLiteral("00000003"));
  for (int i = 0; i < 3; ++i) Restore(store_.StepBack());
  EXPECT_EQ(store_.current_record(), kFirstUndoName);
  EXPECT_FALSE(store_.can_undo());
  EXPECT_TRUE(store_.can_redo());
  EXPECT_EQ(FirstByte(picture_), 10);
  // At the first record there is nothing to step back to.
  EXPECT_FALSE(store_.StepBack());
  Restore(store_.StepForward());
  EXPECT_EQ(FirstByte(picture_), 20);
}

TEST_F(History, ANewOperationAfterUndoCutsOffRedo) {
  Open(10);
  Apply(20);
  Apply(30);
  Apply(40);
  Restore(store_.StepBack());
  Restore(store_.StepBack());
  EXPECT_EQ(FirstByte(picture_), 20);
  // A new operation while undone replaces the records ahead of it, so it becomes the newest and
  // nothing can be redone.
  Apply(50);
  EXPECT_FALSE(store_.can_redo());
  EXPECT_EQ(store_.current_record(), store_.newest_record());
  EXPECT_FALSE(store_.StepForward());
  Restore(store_.StepBack());
  // Stepping back from it gives 20 again, so the undone 30 and 40 are no longer on the way back.
  EXPECT_EQ(FirstByte(picture_), 20);
}

TEST_F(History, RecordsOnlyWhenTheStateDiffers) {
  Open(10);
  // Same value and nothing pending: the state matches the current record, so nothing is written.
  EXPECT_FALSE(SaveOpRecord(store_, 0, tool_, false));  // nothing changed
  tool_.make = true;                                    // a preview waits
  tool_.value = 7;
  EXPECT_TRUE(SaveOpRecord(store_, 0, tool_, false));
  EXPECT_FALSE(SaveOpRecord(store_, 0, tool_, false));  // the same pending state
  tool_.value = 8;
  EXPECT_TRUE(SaveOpRecord(store_, 0, tool_, false));
  EXPECT_FALSE(SaveOpRecord(store_, 5, tool_, true));  // a record is being restored
  EXPECT_TRUE(SaveOpRecord(store_, 1, tool_, false));  // another tool
  // The last record still points to the first snapshot, since no Apply ran, and carries tool 1,
  // the pending flag from make and the value 8.
  const std::optional<OpRecord> r = store_.ReadRecord(store_.current_record());
  ASSERT_TRUE(r);
  EXPECT_EQ(r->snapshot, kFirstUndoName);
  EXPECT_EQ(r->tool, 1);
  EXPECT_TRUE(r->pending);
  EXPECT_EQ(r->state, QStringList{QStringLiteral("8")});
}

TEST_F(History, UndoAndRedoByPicture) {
  Open(1);  // record 0: A
  tool_.make = true;
  tool_.value = 1;
  SaveOpRecord(store_, 0, tool_, false);  // record 1: A, a setting changed
  tool_.make = false;
  Apply(2);  // record 2: B
  tool_.make = true;
  SaveOpRecord(store_, 0, tool_, false);  // record 3: B
  tool_.make = false;
  Apply(3);  // record 4: C
  // From record 4, picture C, the first step back lands on record 2, the first record of picture
  // B, passing record 3 of the same picture.
  Restore(store_.BackToPreviousPicture());
  EXPECT_EQ(store_.current_record(), QStringLiteral("00000002"));
  EXPECT_EQ(FirstByte(picture_), 2);
  Restore(store_.BackToPreviousPicture());
  // The next step reaches record 0, the first record of A, not record 1.
  EXPECT_EQ(store_.current_record(), kFirstUndoName);
  EXPECT_EQ(FirstByte(picture_), 1);
  // Forward by picture from record 0 passes record 1 and lands on record 2, B's first record.
  Restore(store_.ForwardToNextPicture());
  EXPECT_EQ(store_.current_record(), QStringLiteral("00000002"));
  EXPECT_EQ(FirstByte(picture_), 2);
}

TEST_F(History, BackByPictureFromTheThirdPictureLandsOnTheSecond) {
  // Records 0 A, 1 B, 2 B, 3 C: the first record of the picture before C is
  // record 1, even though the walk reads record 0 on its way.
  Open(1);
  Apply(2);
  tool_.make = true;
  SaveOpRecord(store_, 0, tool_, false);
  tool_.make = false;
  Apply(3);
  Restore(store_.BackToPreviousPicture());
  EXPECT_EQ(store_.current_record(), QStringLiteral("00000001"));
  EXPECT_EQ(FirstByte(picture_), 2);
}

QByteArray Content(const QString& path) {
  QFile f(path);
  // Empty when the file cannot be opened, which never equals "precious".
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

mode_t ModeOf(const QString& path) {
  struct stat st {};
  // lstat looks at a link itself rather than its target; the mask keeps the permission and special
  // mode bits.
  EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &st), 0) << path.toStdString();
  return st.st_mode & 07777;
}

// Links planted where the next record or snapshot goes (by another user
// who can write the folder) are never written through: the history is
// dropped, the links with it.
TEST_F(History, PlantedLinksAreNeverFollowedAndDropTheHistory) {
  QTemporaryDir elsewhere;
  const QString victim = elsewhere.filePath("victim");
  {
    QFile f(victim);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("precious");
  }
  const mode_t victim_mode = ModeOf(victim);
  // Runs once with a link where the next record goes and once where the next snapshot goes; Open
  // clears the store before each run.
  for (const QString& next : {store_.RecordPath(QStringLiteral("00000001")),
                              store_.SnapshotPath(QStringLiteral("00000001"))}) {
    SCOPED_TRACE(next.toStdString());
    Open(1);
    // The link is planted after opening, so saving the second picture and its record meets it.
    ASSERT_TRUE(QFile::link(victim, next));
    picture_ = Picture(2);
    store_.SaveSnapshot(picture_);
    SaveOpRecord(store_, 0, tool_, false);
    EXPECT_EQ(Content(victim), "precious");
    EXPECT_EQ(ModeOf(victim), victim_mode);
    EXPECT_FALSE(store_.can_undo());
    EXPECT_FALSE(QFileInfo(next).isSymLink());
  }
}

// The folder is the user's alone, whatever mode it had; so are its files.
TEST(UndoStoreFolder, FolderAndFilesArePrivate) {
  QTemporaryDir dir;
  const QString folder = dir.path() + QStringLiteral("/temp/");
  ASSERT_TRUE(QDir().mkpath(folder));
  // The folder is made world-writable first, so the modes checked below show the store tightening
  // it.
  ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0777), 0);
  UndoStore store(folder, true, Plenty);
  store.Clear();
  PlainTool tool;
  ASSERT_TRUE(store.SaveSnapshot(Picture(1)));
  ASSERT_TRUE(SaveOpRecord(store, 0, tool, false));
  // chopped(1) drops the trailing slash so lstat looks at the folder itself.
  EXPECT_EQ(ModeOf(folder.chopped(1)), mode_t(0700));
  EXPECT_EQ(ModeOf(store.SnapshotPath(kFirstUndoName)), mode_t(0600));
  EXPECT_EQ(ModeOf(store.RecordPath(kFirstUndoName)), mode_t(0600));
  std::optional<DibImage> back = store.LoadSnapshot();
  ASSERT_TRUE(back);
  EXPECT_EQ(FirstByte(*back), 1);
}

// A link in place of the folder: no history, and nothing written where it leads.
TEST(UndoStoreFolder, FolderThatIsALinkKeepsNoHistory) {
  QTemporaryDir dir, other;
  // temp is a link to another directory before the store is made.
  ASSERT_TRUE(QFile::link(other.path(), dir.filePath("temp")));
  UndoStore store(dir.path() + QStringLiteral("/temp/"), true, Plenty);
  store.Clear();
  PlainTool tool;
  EXPECT_FALSE(store.SaveSnapshot(Picture(1)));
  SaveOpRecord(store, 0, tool, false);
  EXPECT_FALSE(store.can_undo());
  EXPECT_TRUE(QDir(other.path())
                  .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)
                  .isEmpty());
}

// What a killed copy or a planted link left goes at the next open; a link
// goes without its target.
TEST(UndoStoreFolder, ClearTakesEverythingLeftAndFollowsNoLink) {
  QTemporaryDir dir, elsewhere;
  const QString folder = dir.path() + QStringLiteral("/temp/");
  ASSERT_TRUE(QDir().mkpath(folder));
  // Leftovers with the .tmp and .tmo endings the store's files use, one of them under a hidden
  // name.
  for (const char* name : {".00000001.tmp.AbCdEf", "00000004.tmp", "00000002.tmo"}) {
    QFile f(folder + name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("left");
  }
  const QString victim = elsewhere.filePath("victim");
  QFile(victim).open(QIODevice::WriteOnly);
  // A link with a record-like name points outside the folder; Clear must remove the link and leave
  // its target.
  ASSERT_TRUE(QFile::link(victim, folder + "00000003.tmo"));
  UndoStore store(folder, true, Plenty);
  store.Clear();
  EXPECT_TRUE(QDir(folder)
                  .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)
                  .isEmpty());
  EXPECT_TRUE(QFile::exists(victim));
}

TEST(UndoStoreOff, KeepsNoHistoryAndMakesNoFolder) {
  QTemporaryDir dir;
  const QString folder = dir.path() + QStringLiteral("/temp/");
  // With the second argument false nothing is saved and the folder is never created.
  UndoStore store(folder, false, Plenty);
  store.Clear();
  PlainTool tool;
  EXPECT_FALSE(store.SaveSnapshot(Picture(1)));
  EXPECT_FALSE(SaveOpRecord(store, 0, tool, false));
  EXPECT_FALSE(store.can_undo());
  EXPECT_FALSE(QDir(folder).exists());
}

TEST(UndoStoreSpace, OldestSnapshotsGoFirstThenTheWholeHistory) {
  QTemporaryDir dir;
  const QString folder = dir.path() + QStringLiteral("/temp/");
  // Room for two snapshots, then none at all.
  bool full = false;
  // Counts the .tmp snapshots: room while fewer than two exist, none once full is set. The third
  // and fourth saves each find two, so 00000000 and then 00000001 go, leaving 00000002 and
  // 00000003.
  auto space = [&](const QString& f) -> DriveSpace {
    if (full) return {};
    return QDir(f).entryList({QStringLiteral("*.tmp")}, QDir::Files).size() < 2
               ? DriveSpace{0, 0, 0, 1}
               : DriveSpace{};
  };
  UndoStore store(folder, true, space);
  store.Clear();
  PlainTool tool;
  for (uint8_t fill : {1, 2, 3, 4}) {
    ASSERT_TRUE(store.SaveSnapshot(Picture(fill)));
    SaveOpRecord(store, 0, tool, false);
  }
  EXPECT_EQ(store.oldest_snapshot(), QStringLiteral("00000002"));
  EXPECT_FALSE(QFile::exists(store.SnapshotPath(QStringLiteral("00000001"))));
  EXPECT_TRUE(QFile::exists(store.SnapshotPath(QStringLiteral("00000003"))));
  // With no room at all, removing old snapshots cannot help, so the whole history goes: no files
  // remain and both current names become kNoUndoName.
  full = true;
  EXPECT_FALSE(store.SaveSnapshot(Picture(5)));
  EXPECT_TRUE(QDir(folder)
                  .entryList({QStringLiteral("*.tmp"), QStringLiteral("*.tmo")}, QDir::Files)
                  .isEmpty());
  EXPECT_EQ(store.current_record(), kNoUndoName);
  EXPECT_EQ(store.current_snapshot(), kNoUndoName);
  EXPECT_FALSE(store.can_undo());
}

TEST(UndoStoreFailure, AnUnwritableSnapshotDropsTheHistory) {
  QTemporaryDir dir;
  const QString folder = dir.path() + QStringLiteral("/temp/");
  UndoStore store(folder, true, Plenty);
  store.Clear();
  PlainTool tool;
  ASSERT_TRUE(store.SaveSnapshot(Picture(1)));
  ASSERT_TRUE(SaveOpRecord(store, 0, tool, false));
  // A folder where the next snapshot must go.
  ASSERT_TRUE(QDir().mkpath(store.SnapshotPath(QStringLiteral("00000001"))));
  EXPECT_FALSE(store.SaveSnapshot(Picture(2)));
  // The failure drops the history, the first record included.
  EXPECT_EQ(store.current_record(), kNoUndoName);
  EXPECT_FALSE(QFile::exists(store.RecordPath(kFirstUndoName)));
}

}  // namespace
}  // namespace kelmarin
