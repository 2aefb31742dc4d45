/*
 * Tests how the program finds its folders, picks the folders its dialogs start in, makes and
 * clears numbered work folders, writes the numbered debug log and runs the start-up load. Each
 * test builds its folders under TempFolder objects. It passes their paths to FindFolders in the
 * order application, documents, pictures, data, then checks the Folders fields or the files on
 * disk. The work-folder tests depend on MakeWorkFolder taking the lowest free number and on a lock
 * file in each work folder that tells a live run's folder from a left one. The start-up test
 * restores the current folder afterwards and stops the shared debug log.
 */
#include "batch/folders.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <QFileInfo>

#include "batch/debug_log.h"
#include "batch/settings.h"
#include "batch/startup.h"
#include "temp_folder.h"

namespace kelmarin {
namespace {

using testing::TempFolder;

// The data folder is the fourth path plus two made levels, and it exists on return. The default
// folder for dialogs is the pictures path.
TEST(FindFolders, MakesTheDataFolderUnderApplicationData) {
  TempFolder app, data, docs, pics;
  Folders f = FindFolders({app.path(), docs.path(), pics.path(), data.path()});
  EXPECT_EQ(f.AppFolder, app.path());
  EXPECT_EQ(f.DataFolder, data.path() + "KESTRIN/Kelmarin/");
  EXPECT_TRUE(QFileInfo(f.DataFolder).isDir());
  EXPECT_EQ(f.DefaultFolder, pics.path());
}

// Only the resulting path is checked: it is the same as when nothing stood in the way. Empty
// documents and pictures paths show that neither is needed for the data folder.
TEST(FindFolders, PlainFileInTheWayIsReplaced) {
  TempFolder app, data;
  data.Write("KESTRIN", "stray");
  Folders f = FindFolders({app.path(), "", "", data.path()});
  EXPECT_EQ(f.DataFolder, data.path() + "KESTRIN/Kelmarin/");
}

// A fresh home has no ~/.local/share yet: every level is made, and the new
// ones are the user's alone.
TEST(FindFolders, MakesMissingParentsOfTheDataFolder) {
  TempFolder app, home;
  // home.file gives a path inside the temporary folder that does not exist yet, so both .local and
  // share are missing.
  const QString share = home.file(".local/share");
  Folders f = FindFolders({app.path(), "", "", share});
  // share has no trailing separator, so a slash is expected between it and the made levels.
  EXPECT_EQ(f.DataFolder, share + "/KESTRIN/Kelmarin/");
  ASSERT_TRUE(QFileInfo(f.DataFolder).isDir());
  // The mask allows the group execute bit but no group read or write and no bits for others, on
  // every level that was made.
  for (const QString& made : {home.file(".local"), share, f.DataFolder})
    EXPECT_EQ(
        QFileInfo(made).permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther |
                                         QFile::WriteOther | QFile::ExeOther),
        0)
        << made.toStdString();
}

// Where the data folder cannot be made, a folder of this user's own in the
// temporary folder: never the program's folder, which other users share.
TEST(FindFolders, FallsBackToAPrivateFolderNeverTheProgramFolder) {
  TempFolder app, data, docs;
  data.Write("blocker", "x");
  // blocker is a plain file, so blocker/sub can never be made as a folder.
  Folders f = FindFolders({app.path(), docs.path(), "", data.file("blocker/sub")});
  // none gives no data path at all, and same gives the program folder itself as the data path.
  // Both must fall back as well.
  Folders none = FindFolders({app.path(), "", "", ""});
  Folders same = FindFolders({app.path(), "", "", app.path()});
  EXPECT_TRUE(QFileInfo(data.file("blocker")).isFile());  // the user's file stays
  // In all three cases the fallback is a folder with the given prefix in the system temporary
  // folder, owned by the running user, with no read or write for the group or others.
  for (const Folders* g : {&f, &none, &same}) {
    EXPECT_NE(g->DataFolder, app.path());
    EXPECT_TRUE(g->DataFolder.startsWith(QDir::tempPath() + "/KESTRIN-"))
        << g->DataFolder.toStdString();
    const QFileInfo info(g->DataFolder);
    EXPECT_TRUE(info.isDir());
    EXPECT_EQ(info.ownerId(), ::getuid());
    EXPECT_EQ(info.permissions() &
                  (QFile::ReadOther | QFile::WriteOther | QFile::ReadGroup | QFile::WriteGroup),
              0);
  }
  // An empty pictures path is filled with the program folder.
  EXPECT_EQ(f.Pictures, app.path());
  EXPECT_EQ(f.DefaultFolder, docs.path());  // pictures gave the program folder
  // With documents also empty, the default folder ends at the program folder.
  EXPECT_EQ(none.DefaultFolder, app.path());
}

TEST(ResolveStartFolders, KeepsOnlyExistingFolders) {
  TempFolder app, docs, kept;
  Folders f = FindFolders({app.path(), docs.path(), "", ""});
  ProgramSettings s;
  s.last_open_folder = kept.path() + "gone";    // a deleted folder
  s.last_save_folder = kept.path().chopped(1);  // no trailing separator
  // A saved folder that no longer exists gives way to the default folder. An existing one saved
  // without its trailing separator comes back with it.
  StartFolders sf = ResolveStartFolders(s, f);
  EXPECT_EQ(sf.open, f.DefaultFolder);
  EXPECT_EQ(sf.save, kept.path());
  // user_open is not set here and ends at the default folder too.
  EXPECT_EQ(sf.user_open, f.DefaultFolder);
}

TEST(WorkFolder, FirstFreeNumberAndRemoval) {
  TempFolder data;
  QDir().mkdir(data.file("0"));
  data.Write("1", "a plain file also takes the number");
  // Numbers count from 0. A folder and a plain file both take a number, so 0 and 1 are skipped and
  // 2 is made, returned with a trailing separator.
  const QString work = MakeWorkFolder(data.path());
  EXPECT_EQ(work, data.path() + "2/");
  // Files like those a run leaves are put in, so removal must delete the contents and not just an
  // empty folder.
  QFile(work + "JTEMP.JPG").open(QIODevice::WriteOnly);
  QFile(work + "FILELEN.JPG").open(QIODevice::WriteOnly);
  RemoveWorkFolder(work);
  EXPECT_FALSE(QFileInfo::exists(work));
}

// A data folder that takes no folder: a private one in the system's temporary
// folder, never the current folder.
TEST(WorkFolder, UnusableDataFolderFallsBackToAPrivateTemporaryFolder) {
  TempFolder blocked;
  blocked.Write("f", "x");
  for (const QString& data : {blocked.file("f"), QString()}) {
    // An existing plain file and an empty string both fail as a data folder, so the work folder
    // goes to the system temporary folder under the lowercase prefix.
    const QString work = MakeWorkFolder(data);
    ASSERT_TRUE(work.startsWith(QDir::tempPath() + "/kelmarin-")) << work.toStdString();
    EXPECT_TRUE(QFileInfo(work).isDir());
    EXPECT_EQ(QFileInfo(work).permissions() & (QFile::ReadOther | QFile::WriteOther), 0);
    RemoveWorkFolder(work);
    EXPECT_FALSE(QFileInfo::exists(work));
  }
  // Such a folder left by a killed run goes too; one in use stays.
  const QString in_use = MakeWorkFolder(blocked.file("f"));
  // mkdtemp replaces the six X's in place in this buffer, which gives a folder named like one the
  // program makes.
  QByteArray left = (QDir::tempPath() + "/kelmarin-XXXXXX").toUtf8();
  ASSERT_TRUE(mkdtemp(left.data()));
  const QString left_folder = QString::fromUtf8(left) + "/";
  QFile lock(left_folder + "kelmarin.lock");
  ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
  lock.write("999999");
  lock.close();
  // A file that a run leaves sits beside the lock, so the sweep must remove known files as well as
  // the lock.
  QFile(left_folder + "FILELEN.JPG").open(QIODevice::WriteOnly);
  // At least one is removed: other left folders in the shared temporary folder may be swept too.
  EXPECT_GE(RemoveLeftTemporaryWorkFolders(), 1);
  EXPECT_FALSE(QFileInfo::exists(left_folder));
  EXPECT_TRUE(QFileInfo(in_use).isDir());
  RemoveWorkFolder(in_use);
}

// Only numbered folders holding a lock file that no process holds go, and
// only with the files a run leaves there.
TEST(WorkFolder, LeftFoldersAreRemovedOnceNoProcessOwnsThem) {
  TempFolder data;
  // Builds a numbered folder holding a lock file and two files a run writes, as a killed run would
  // leave it.
  auto left = [&](const QString& name) {
    QDir().mkdir(data.file(name));
    data.Write(name + "/kelmarin.lock", "12345");
    data.Write(name + "/JTEMP.JPG", "x");
    data.Write(name + "/prepared_3_0.jpg", "x");
  };
  left("0");
  left("7");
  // Whatever a killed write left goes with the folder, under any name.
  data.Write("7/.prepared_3_1.jpg.AbC123", "x");
  const QString owned = MakeWorkFolder(data.path());  // the number 1, held by this run
  // 0 is taken by a left folder, so the first free number is 1.
  ASSERT_EQ(owned, data.path() + "1/");
  data.Write("1/prepared_0_0.jpg", "x");
  QDir().mkdir(data.file("2"));  // a numbered folder that is not a work folder
  // With no lock file this is not a work folder, so its file must stay unchanged.
  data.Write("2/JTEMP.JPG", "the user's");
  left("x3");  // not a number
  TempFolder elsewhere;
  QDir().mkdir(elsewhere.file("w"));
  elsewhere.Write("w/kelmarin.lock", "1");
  elsewhere.Write("w/JTEMP.JPG", "x");
  QFile::link(elsewhere.file("w"), data.file("5"));  // links are not followed

  // Only 0 and 7 count: 1 is held by this run, 2 has no lock, x3 is not a number and 5 is a link.
  EXPECT_EQ(RemoveLeftWorkFolders(data.path()), 2);
  EXPECT_FALSE(QFileInfo::exists(data.file("0")));
  EXPECT_FALSE(QFileInfo::exists(data.file("7")));
  // The run's own folder keeps its files.
  EXPECT_TRUE(QFileInfo::exists(data.file("1/prepared_0_0.jpg")));
  EXPECT_EQ(data.Read("2/JTEMP.JPG"), "the user's");
  EXPECT_TRUE(QFileInfo::exists(data.file("x3/JTEMP.JPG")));
  EXPECT_TRUE(QFileInfo::exists(elsewhere.file("w/JTEMP.JPG")));
  RemoveWorkFolder(owned);
  EXPECT_FALSE(QFileInfo::exists(owned));
}

// Log files are numbered from 0 and the first missing number is used. With log0 and log2 present
// the log is log1, and the next log after it takes log3.
TEST(DebugLog, FirstFreeNumberAndHeader) {
  TempFolder docs;
  QDir().mkpath(docs.file("Zanto_Debug"));
  for (const char* name : {"log0.txt", "log2.txt"}) docs.Write(QString("Zanto_Debug/") + name, "");
  DebugLog log;
  // The given time goes into the header line: the hour without a leading zero, minutes and seconds
  // with two digits.
  ASSERT_TRUE(log.Start(docs.path(), QDateTime(QDate(2026, 3, 4), QTime(9, 5, 7))));
  EXPECT_EQ(log.path(), docs.file("Zanto_Debug/log1.txt"));
  // In and Out write the name in square brackets with a marker, Out's second argument is added in
  // parentheses, and Begin uses the other bracket style.
  log.In("LUCustomFlt");
  log.Out("LUCustomFlt");
  log.Out("OpenMotoPic", "エラー");
  log.Begin("LoadReg_Ren");
  const QString text = QString::fromUtf8(docs.Read("Zanto_Debug/log1.txt"));
  EXPECT_EQ(text,
            "＝＝＝＝＝＝　ログ記録開始（2026/03/04 9:05:07)　＝＝＝＝＝＝\n"
            "[LUCustomFlt] = IN =\n"
            "[LUCustomFlt] = OUT =\n"
            "[OpenMotoPic] = OUT =(エラー)\n"
            "【LoadReg_Ren】開始\n");
  DebugLog next;
  // Started without a time, so only the file number is checked.
  ASSERT_TRUE(next.Start(docs.path()));
  EXPECT_EQ(next.path(), docs.file("Zanto_Debug/log3.txt"));
}

// A log that was never started is inactive and Line does nothing. A plain file with the log
// folder's name makes Start return false, and Line after that must still be quiet.
TEST(DebugLog, OffOrUnwritableIsQuiet) {
  DebugLog off;
  off.Line("nothing happens");
  EXPECT_FALSE(off.active());
  TempFolder docs;
  docs.Write("Zanto_Debug", "a file, not a folder");
  DebugLog log;
  EXPECT_FALSE(log.Start(docs.path()));
  log.Line("still nothing");
}

// The stored settings turn on the debug log, give the save folder and set the copy option.
// LoadAtStartUp opens the log in the documents folder with the given time.
TEST(StartUp, DebugLogWhenAskedAndTheStartFolders) {
  TempFolder app, docs, pics, data, kept;
  SettingsStore store(data.file("s.ini"));
  store.Set(kMainSection, "DbgMode", "1");
  store.Set(kMainSection, "SaveDir", kept.path());
  store.Set(kMainSection, "RenFileCopy", "1");
  // LoadAtStartUp may change the process's current folder, so the folder is saved here and
  // restored after the call to keep later tests unaffected.
  const QString before = QDir::currentPath();
  StartUpState s = LoadAtStartUp(store, {app.path(), docs.path(), pics.path(), data.path()},
                                 QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)));
  QDir::setCurrent(before);
  EXPECT_EQ(s.start.save, kept.path());
  EXPECT_EQ(s.start.open, pics.path());
  // Although RenFileCopy is stored as 1, copy_other_files comes out 0.
  EXPECT_EQ(s.settings.copy_other_files, 0);
  ASSERT_TRUE(Dbg().active());
  // Dbg returns a log shared beyond this test, so it is stopped once the file has been read.
  const QString log = QString::fromUtf8(docs.Read("Zanto_Debug/log0.txt"));
  Dbg().Stop();
  EXPECT_TRUE(log.startsWith("＝＝＝＝＝＝　ログ記録開始（2026/01/02 3:04:05)　＝＝＝＝＝＝\n"));
  EXPECT_TRUE(log.contains("【Set_SUDir】開始\n"));
  // Start-up writes the save folder it resolved into the log.
  EXPECT_TRUE(log.contains("SavePath=" + kept.path() + "\n"));
}

}  // namespace
}  // namespace kelmarin
