/*
 * Checks the two halves of watching a folder for new pictures. SettleTracker is fed written,
 * finished and forgotten notices with millisecond times, and is asked which paths have settled.
 * FolderWatch turns real file events in a temporary folder into those notices through Wait. The
 * table cases drive the tracker alone with made-up times. The folder tests write real files, pump
 * Wait until notices arrive, then take at chosen times, with 500 ms after a close and 10000 ms for
 * a file never closed.
 */
#include "folder_watch.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace kelmarin {
namespace {

// One notice to the tracker at a time (ms), then what is taken at a time.
struct Step {
  char what;  // 'w' written, 'f' finished, 'x' forgotten, 't' take
  const char* path;
  // Time stamp of the notice, or for a take the time it is asked at.
  int64_t at;
  const char* taken;  // for 't': the paths taken, joined by ","
};

struct SettleCase {
  const char* name;
  std::vector<Step> steps;
};

class Settle : public testing::TestWithParam<SettleCase> {};

// Steps go to one tracker in order, so each take sees what the earlier steps left; any letter but
// w, f or x is a take whose joined result must match taken exactly.
TEST_P(Settle, TakesAFileOnceItsWriterIsDone) {
  SettleTracker tracker({/*after_close_ms=*/500, /*without_close_ms=*/10000});
  for (const Step& s : GetParam().steps) {
    const QString path = QString::fromUtf8(s.path);
    switch (s.what) {
      case 'w':
        tracker.Written(path, s.at);
        break;
      case 'f':
        tracker.Finished(path, s.at);
        break;
      case 'x':
        tracker.Forget(path);
        break;
      default:
        EXPECT_EQ(tracker.TakeSettled(s.at).join(u','), QString::fromUtf8(s.taken))
            << "at " << s.at;
    }
  }
}

// In slow, the write at 3000 alone would be due at 13000, but the close at 9500 makes it due at
// 10000. In reopened, the write at 100 undoes the close at 0, and the close at 800 is due at 1300.
// In name_order, b is due at 500 and a at 510, while c, never closed, is not due.
INSTANTIATE_TEST_SUITE_P(
    Cases, Settle,
    testing::Values(
        SettleCase{"closed", {{'f', "a", 0, ""}, {'t', "", 499, ""}, {'t', "", 500, "a"}}},
        // Taken once: a second take finds nothing.
        SettleCase{"once", {{'f', "a", 0, ""}, {'t', "", 600, "a"}, {'t', "", 5000, ""}}},
        // Written slowly: quiet spells while open do not count as done.
        SettleCase{"slow",
                   {{'w', "a", 0, ""},
                    {'t', "", 2000, ""},
                    {'w', "a", 3000, ""},
                    {'t', "", 9000, ""},
                    {'f', "a", 9500, ""},
                    {'t', "", 9999, ""},
                    {'t', "", 10000, "a"}}},
        // Opened again at once after a close: waited for again.
        SettleCase{"reopened",
                   {{'f', "a", 0, ""},
                    {'w', "a", 100, ""},
                    {'t', "", 700, ""},
                    {'f', "a", 800, ""},
                    {'t', "", 1300, "a"}}},
        // A writer that never says it closed: its size unchanged long enough.
        SettleCase{"no_close", {{'w', "a", 0, ""}, {'t', "", 9999, ""}, {'t', "", 10000, "a"}}},
        SettleCase{"removed", {{'f', "a", 0, ""}, {'x', "a", 10, ""}, {'t', "", 1000, ""}}},
        SettleCase{
            "name_order",
            {{'f', "b", 0, ""}, {'f', "a", 10, ""}, {'w', "c", 0, ""}, {'t', "", 600, "a,b"}}}),
    [](const auto& info) { return std::string(info.param.name); });

// b closed at 100 is due at 600 and a, never closed, at 10000, so at 200 the nearer gives 400;
// overdue at 2000 gives 0, not a negative.
TEST(SettleNextDue, SaysHowLongUntilTheFirstMaySettle) {
  SettleTracker tracker({500, 10000});
  EXPECT_EQ(tracker.NextDue(0), -1);
  tracker.Written("a", 0);
  tracker.Finished("b", 100);
  EXPECT_EQ(tracker.NextDue(200), 400);
  EXPECT_EQ(tracker.NextDue(2000), 0);
}

// QFile closes when it leaves scope, so each write ends with a close the watch can report as
// finished.
void WriteBytes(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

// Reads notices until the tracker holds something, or gives up after a while.
void WaitForNotices(FolderWatch& watch, SettleTracker& tracker, int64_t now) {
  // Notices are stamped with the given now, not a clock; at most 20 waits of 100 ms.
  for (int i = 0; i < 20 && tracker.empty(); ++i) ASSERT_TRUE(watch.Wait(100, tracker, now));
  // Whatever else came with them.
  ASSERT_TRUE(watch.Wait(50, tracker, now));
}

class FolderWatchTest : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
  QString Path(const QString& name) const { return dir_.filePath(name); }
  QTemporaryDir dir_;
};

TEST_F(FolderWatchTest, APictureIsFinishedOnlyWhenItsWriterClosesIt) {
  FolderWatch watch({/*recursive=*/false, {}, {}, {}});
  QString problem;
  ASSERT_TRUE(watch.Add(dir_.path(), problem)) << problem.toStdString();
  SettleTracker tracker({500, 10000});
  QFile f(Path("slow.jpg"));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("half of it");
  f.flush();
  WaitForNotices(watch, tracker, 0);
  // 5000 is far past the 500 ms close wait, so only the open writer holds the file back.
  EXPECT_TRUE(tracker.TakeSettled(5000).isEmpty()) << "taken while still open";
  f.write(" and the rest");
  f.close();
  WaitForNotices(watch, tracker, 6000);
  // The close was stamped 6000, so 6500 is the first time it may be taken.
  EXPECT_EQ(tracker.TakeSettled(6500).join(u','), Path("slow.jpg"));
}

TEST_F(FolderWatchTest, OnlyPicturesCountAndOwnTemporaryFilesDoNot) {
  FolderWatch watch({false, {}, {}, {"webp"}});
  QString problem;
  ASSERT_TRUE(watch.Add(dir_.path(), problem));
  SettleTracker tracker({500, 10000});
  WriteBytes(Path("notes.txt"), "x");
  WriteBytes(Path("photo.WEBP"), "x");
  WriteBytes(Path("b.png"), "x");
  WriteBytes(Path(".kelmarin-Ab12Cd.jpg"), "x");  // a write of the run in progress
  WaitForNotices(watch, tracker, 0);
  // The text file and the run's own .kelmarin- file are passed over, webp matches in either case,
  // and the two left come sorted.
  EXPECT_EQ(tracker.TakeSettled(1000).join(u','), Path("b.png") + u',' + Path("photo.WEBP"));
}

TEST_F(FolderWatchTest, NewSubFoldersAreWatchedAndTheRunsOwnAreNot) {
  ASSERT_TRUE(QDir(dir_.path()).mkpath("out"));
  ASSERT_TRUE(QDir(dir_.path()).mkpath("small"));
  ASSERT_TRUE(QDir(dir_.path()).mkpath("old/deeper"));
  // A link back up: the tree is still watched once.
  ASSERT_EQ(::symlink(QFile::encodeName(dir_.path()).constData(),
                      QFile::encodeName(Path("old/deeper/loop")).constData()),
            0);
  FolderWatch watch({true, {QDir(Path("out")).canonicalPath()}, "small", {}});
  QString problem;
  ASSERT_TRUE(watch.Add(dir_.path(), problem));
  // out is skipped by canonical path, small by bare name, and the loop leads back to a folder
  // already watched.
  EXPECT_EQ(watch.folder_count(), 3u);  // the top, old, old/deeper
  SettleTracker tracker({500, 10000});
  ASSERT_TRUE(QDir(dir_.path()).mkpath("new"));
  // Lets the watch see the new folder and watch it before a file is written inside.
  ASSERT_TRUE(watch.Wait(200, tracker, 0));
  WriteBytes(Path("new/a.jpg"), "x");
  WriteBytes(Path("out/a.jpg"), "x");
  WriteBytes(Path("small/a.jpg"), "x");
  WriteBytes(Path("old/deeper/a.jpg"), "x");
  WaitForNotices(watch, tracker, 0);
  EXPECT_EQ(tracker.TakeSettled(1000).join(u','),
            Path("new/a.jpg") + u',' + Path("old/deeper/a.jpg"));
  // The folder relative to the watched top, empty for a file directly in it.
  EXPECT_EQ(watch.SubFolderOf(Path("new/a.jpg")), "new");
  EXPECT_EQ(watch.SubFolderOf(Path("old/deeper/a.jpg")), "old/deeper");
  EXPECT_EQ(watch.SubFolderOf(Path("a.jpg")), "");
}

TEST_F(FolderWatchTest, AFolderMovedInWholeGivesItsPicturesAsFinished) {
  // Made beside the watched folder so the rename moves it in whole.
  QTemporaryDir elsewhere(dir_.path() + "/../kelwatch-XXXXXX");
  ASSERT_TRUE(elsewhere.isValid());
  ASSERT_TRUE(QDir(elsewhere.path()).mkpath("trip"));
  WriteBytes(elsewhere.filePath("trip/x.jpg"), "x");
  FolderWatch watch({true, {}, {}, {}});
  QString problem;
  ASSERT_TRUE(watch.Add(dir_.path(), problem));
  SettleTracker tracker({500, 10000});
  ASSERT_TRUE(QDir().rename(elsewhere.filePath("trip"), Path("trip")));
  WaitForNotices(watch, tracker, 0);
  // Taken at the close wait after notices stamped 0, so the moved picture came as finished.
  EXPECT_EQ(tracker.TakeSettled(500).join(u','), Path("trip/x.jpg"));
}

TEST_F(FolderWatchTest, AFileOrAMissingFolderIsRefused) {
  WriteBytes(Path("a.jpg"), "x");
  // Default options; a plain file and a missing path must both fail, naming the path.
  FolderWatch watch({});
  for (const QString& bad : {Path("a.jpg"), Path("none")}) {
    QString problem;
    EXPECT_FALSE(watch.Add(bad, problem));
    EXPECT_TRUE(problem.contains(bad)) << problem.toStdString();
  }
}

}  // namespace
}  // namespace kelmarin
