#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include "batch/settings_store.h"
#include "removal_steps.h"
#include "setup_file.h"
#include "setup_fixture.h"
#include "setup_start.h"

namespace kelsetup {
namespace {

// A missing or unreadable file reads as an empty string rather than failing, so a comparison
// against expected content just does not match.
QString Read(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Every file below a folder, relative to it.
QStringList Tree(const QString& folder) {
  // Only files are listed, each under its path from folder; an empty or missing folder gives an
  // empty list, so an empty subfolder does not show up at all.
  QStringList files;
  QDir dir(folder);
  for (const QFileInfo& i :
       dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) {
    if (i.isDir())
      for (const QString& f : Tree(i.filePath())) files << i.fileName() + u'/' + f;
    else
      files << i.fileName();
  }
  // The file system returns entries in no fixed order, so sorting lets the tests compare against
  // literal lists.
  files.sort();
  return files;
}

TEST(SetupFileTest, ReadsEveryKindOfEntry) {
  SetupFixture fx(QString::fromUtf8(kStandardInf));
  // The fixture's job carries the parsed setup file for the standard settings text.
  const SetupFile s = fx.Job().setup;
  EXPECT_EQ(s.title, QStringLiteral("ケルマリン"));
  EXPECT_EQ(s.folder, QStringLiteral("KESTRIN\\Kelmarin"));
  EXPECT_FALSE(s.resident);
  ASSERT_EQ(s.files.size(), 5u);
  struct Want {
    const char* source;
    const char* destination;
    Destination where;
  };
  // The fourth entry has no source, only a destination; the install test further down shows that
  // such an entry removes an existing file of that name (old.exe) from the install folder.
  const Want want[] = {{"kelmarin", "kelmarin", Destination::InstallFolder},
                       {"help/index.htm", "help/index.htm", Destination::InstallFolder},
                       {"readme.txt", "doc/readme.txt", Destination::InstallFolder},
                       {"", "old.exe", Destination::InstallFolder},
                       {"sys.dll", "sys.dll", Destination::SystemFolder}};
  // Each failing check is tagged with its index so a mismatch points at its entry.
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(s.files[i].source, QString::fromUtf8(want[i].source)) << i;
    EXPECT_EQ(s.files[i].destination, QString::fromUtf8(want[i].destination)) << i;
    EXPECT_EQ(s.files[i].where, want[i].where) << i;
  }
  ASSERT_EQ(s.desktop.size(), 1u);
  // Arguments are kept as written, the percent sign included; quoting happens only when a launcher
  // is written.
  EXPECT_EQ(s.desktop[0].arguments, QStringLiteral("--start 100%"));
  EXPECT_EQ(s.group.size(), 2u);
  EXPECT_EQ(s.reg_keys.size(), 1);
}

TEST(SetupFileTest, RefusesBrokenOrEscapingSettings) {
  // Each text must be refused as a whole, whether a required key is missing or a path would reach
  // outside the folder it belongs to.
  const char* cases[] = {
      "[Install]\nFolder=A\n1=x\n",                               // no title
      "[Install]\nTitle=T\n1=x\n",                                // no folder
      "[Install]\nTitle=T\nFolder=..\\Up\n",                      // folder climbs out
      "[Install]\nTitle=T\nFolder=A\n1=..\\..\\etc\\x,x\n",       // source climbs out
      "[Install]\nTitle=T\nFolder=A\n1=x,/etc/x\n",               // absolute destination
      "[Install]\nTitle=T\nFolder=A\n1=x,s!lib\\x\n",             // a folder in the system folder
      "[Install]\nTitle=T\nFolder=A\n1=x\n[Desktop]\n1=a/b,x\n",  // caption is no file name
  };
  for (const char* inf : cases) {
    SetupFixture fx(QString::fromUtf8(inf));
    // The fixture writes the text beside its installer, and ReadSetupFile is pointed at that path.
    EXPECT_FALSE(ReadSetupFile(SetupFilePath(fx.installer()))) << inf;
  }
  // A setup file that does not exist is refused in the same way as a broken one.
  EXPECT_FALSE(ReadSetupFile(QStringLiteral("/nonexistent/kelsetup.inf")));
}

TEST(SetupPlacesTest, FoldersAndUninstallEntryNames) {
  Places p;
  p.install_root = QStringLiteral("/home/u/.local/opt/");
  // Backslashes in the setup folder become slashes, the folder is joined to install_root, and a
  // trailing slash is added.
  EXPECT_EQ(DefaultInstallFolder(p, QStringLiteral("KESTRIN\\Kelmarin")),
            QStringLiteral("/home/u/.local/opt/KESTRIN/Kelmarin/"));
  // A folder with a leading backslash counts from the file system root, so install_root is not
  // used.
  EXPECT_EQ(DefaultInstallFolder(p, QStringLiteral("\\Tools")), QStringLiteral("/Tools/"));
  // The uninstall key is the setup folder with its backslash turned into a space.
  EXPECT_EQ(UninstallKey(QStringLiteral("KESTRIN\\Kelmarin")), QStringLiteral("KESTRIN Kelmarin"));
  // The quoted path stays whole when it holds spaces.
  EXPECT_EQ(FolderOfUninstallString(QStringLiteral("\"/opt/My Soft/kelsetup\" /r")),
            QStringLiteral("/opt/My Soft/"));
  // Without quotes the program path ends at the first space, and only its folder, slash included,
  // is kept.
  EXPECT_EQ(FolderOfUninstallString(QStringLiteral("/opt/x/kelsetup /r")),
            QStringLiteral("/opt/x/"));
}

TEST(SetupPlacesTest, ComeFromHomeAndTheXdgVariables) {
  SetupFixture fx(QString::fromUtf8(kStandardInf));  // points HOME and XDG into its folder
  const QString home = fx.Path(QStringLiteral("home"));
  const Places p = PlacesFor(false);
  // Per-user places all fall under the fixture's home folder.
  EXPECT_EQ(p.install_root, home + QStringLiteral("/.local/opt/"));
  EXPECT_EQ(p.applications, home + QStringLiteral("/.local/share/applications"));
  EXPECT_EQ(p.desktop, home + QStringLiteral("/Desktop"));
  EXPECT_EQ(p.autostart, home + QStringLiteral("/.config/autostart"));
  EXPECT_EQ(p.store, home + QStringLiteral("/.config/kelsetup/uninstall.ini"));
  // Root installs for every user.
  const Places system = PlacesFor(true);
  // PlacesFor(true) gives the fixed system-wide paths instead, while the per-user Places leave the
  // all-users fields empty.
  EXPECT_EQ(system.install_root, QStringLiteral("/opt/"));
  EXPECT_EQ(system.all_applications, QStringLiteral("/usr/local/share/applications"));
  EXPECT_EQ(system.all_autostart, QStringLiteral("/etc/xdg/autostart"));
  EXPECT_TRUE(p.all_applications.isEmpty());
}

TEST(SetupStartTest, CommandLine) {
  struct Case {
    QStringList args;
    Mode mode;
    const char* path;
  };
  // No argument means install. "/r" and a bare "R" both ask for removal, so the slash is optional
  // and case does not matter. "x" followed by a path starts the removal worker, and the path may
  // be a separate argument with spaces or share one argument with "/x". A lone "x" or an unknown
  // switch such as "/q" falls back to install.
  const Case cases[] = {
      {{}, Mode::Install, ""},
      {{QStringLiteral("/r")}, Mode::RemovalRequest, ""},
      {{QStringLiteral("R")}, Mode::RemovalRequest, ""},
      {{QStringLiteral("x"), QStringLiteral("/opt/a b/kelsetup")},
       Mode::RemovalWorker,
       "/opt/a b/kelsetup"},
      {{QStringLiteral("/x /opt/k/kelsetup")}, Mode::RemovalWorker, "/opt/k/kelsetup"},
      {{QStringLiteral("x")}, Mode::Install, ""},
      {{QStringLiteral("/q")}, Mode::Install, ""},
  };
  for (const Case& c : cases) {
    const Command cmd = ParseCommand(c.args);
    EXPECT_EQ(cmd.mode, c.mode) << c.args.join(u' ').toStdString();
    // The installer path is filled in only for the worker mode; in every other case it stays
    // empty.
    EXPECT_EQ(cmd.installer, QString::fromUtf8(c.path));
  }
}

TEST(FolderPageTest, ChecksTheFolder) {
  QTemporaryDir dir;
  // A plain file named "file" makes any folder below it impossible to create.
  SetupFixture::WriteFile(dir.filePath(QStringLiteral("file")), "x");
  struct Case {
    QString folder;
    QString message;
  };
  // An empty message means the folder is accepted. A relative path is refused with the same
  // wording as a path without a drive, and a new nested folder or an existing one both pass.
  const Case cases[] = {
      {QStringLiteral("/"), QStringLiteral("ルートディレクトリにはインストールできません。")},
      {QStringLiteral("soft"),
       QStringLiteral("「C:\\Soft」のように、ドライブ名も含めた正しいパス名を指定してください。")},
      {dir.filePath(QStringLiteral("file/sub")),
       dir.filePath(QStringLiteral("file")) +
           QStringLiteral(" - 同じ名前のファイルが既に存在するのでフォルダが作成できません。")},
      {dir.filePath(QStringLiteral("new/deeper")), {}},
      {dir.path(), {}},
  };
  // Each case is copied because CheckFolder changes its argument, adding a trailing slash, which
  // is checked on the next line.
  for (Case c : cases) {
    EXPECT_EQ(CheckFolder(c.folder), c.message) << c.folder.toStdString();
    EXPECT_TRUE(c.folder.endsWith(u'/'));
  }
  // The test folder is not left behind.
  EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("new"))));
}

TEST(FolderPageTest, FreeSpaceQuestionBelow100MiB) {
  // 50000000 bytes divided by 1048576 is about 47.68, shown as 47 whole megabytes.
  EXPECT_EQ(FreeSpaceQuestion(50000000),
            QStringLiteral("指定されたドライブの残り容量が "
                           "47メガバイトしかありません。かまわずにインストールしますか？"));
  // 104857599 is one byte below 100 × 1048576, so the question is still asked; at exactly
  // 104857600 it is not.
  EXPECT_FALSE(FreeSpaceQuestion(104857599).isEmpty());
  EXPECT_TRUE(FreeSpaceQuestion(104857600).isEmpty());
}

TEST(LauncherTest, QuotesTargetAndArguments) {
  const QString text = LauncherText(
      {QStringLiteral("名前"), QStringLiteral("bin/k l"), QStringLiteral("--start 100% $HOME")},
      QStringLiteral("/opt/x/"));
  EXPECT_TRUE(text.contains(QStringLiteral("Name=名前\n")));
  // Every word of Exec is quoted, and the target is joined to the folder, so "bin/k l" stays one
  // word. The percent sign is doubled and the dollar sign gets a doubled backslash so that neither
  // is expanded when the launcher runs.
  EXPECT_TRUE(text.contains(
      QStringLiteral("Exec=\"/opt/x/bin/k l\" \"--start\" \"100%%\" \"\\\\$HOME\"\n")))
      << text.toStdString();
  // The working folder of the launcher is the install folder as given, trailing slash included.
  EXPECT_TRUE(text.contains(QStringLiteral("Path=/opt/x/\n")));
}

// The whole round: install from the distribution folder, then remove.
TEST(InstallRemoveTest, RemovesWhatItMadeAndKeepsTheRest) {
  SetupFixture fx(QString::fromUtf8(kStandardInf));
  InstallJob job = fx.Job();
  // With these choices the install below makes both the menu group and the desktop launcher.
  job.choices = {true, true, false};
  const Places& p = fx.places();
  // This file is older than the install; the entry with no source must remove it.
  SetupFixture::WriteFile(job.folder + QStringLiteral("old.exe"), "old");
  {
    // The store is written and flushed inside its own block, so the file is complete on disk
    // before the install and removal run.
    kelmarin::SettingsStore store(p.settings_root + QStringLiteral("/KESTRIN/KESTRIN.ini"));
    store.Set(QStringLiteral("QVT"), QStringLiteral("Zoom"), QStringLiteral("1"));
    store.Set(QStringLiteral("Other"), QStringLiteral("Kept"), QStringLiteral("1"));
    ASSERT_TRUE(store.Flush());
  }

  EXPECT_EQ(fx.Install(job), QString());
  // Besides the listed entries, the installer and its setup file are copied into the folder; the
  // removal request later runs from that copy.
  EXPECT_EQ(Tree(job.folder), (QStringList{"doc/readme.txt", "help/index.htm", "kelmarin",
                                           "kelsetup", "kelsetup.inf"}));
  // The copied program must keep the execute permission so that launchers can start it.
  EXPECT_TRUE(QFileInfo(job.folder + QStringLiteral("kelmarin")).isExecutable());
  EXPECT_EQ(Read(p.system_folder + QStringLiteral("/sys.dll")), QStringLiteral("shared"));
  const QString group = p.applications + QStringLiteral("/ケルマリン");
  // The menu group is a folder named after the title, holding one launcher per group entry.
  EXPECT_EQ(Tree(group), (QStringList{"ケルマリン.desktop", "ヘルプ.desktop"}));
  EXPECT_TRUE(Read(p.desktop + QStringLiteral("/ケルマリン.desktop"))
                  .contains(QStringLiteral("Exec=\"") + job.folder +
                            QStringLiteral("kelmarin\" \"--start\"")));
  auto entry = ReadUninstallEntry(p.store, QStringLiteral("KESTRIN Kelmarin"));
  ASSERT_TRUE(entry);
  EXPECT_EQ(entry->display_name, QStringLiteral("ケルマリン"));
  // The uninstall string quotes the installer copy and adds "/r", the switch that ParseCommand
  // reads as a removal request.
  EXPECT_EQ(entry->uninstall_string, u'"' + job.folder + QStringLiteral("kelsetup\" /r"));
  // Once an uninstall entry exists, the proposed folder is the one recorded there rather than a
  // freshly derived default.
  EXPECT_EQ(ProposedFolder(job.setup, p), job.folder);

  CleanUpDistribution(job);
  // Cleaning up empties the distribution folder except the source of the file that went to the
  // system folder.
  EXPECT_EQ(Tree(fx.Path(QStringLiteral("dist"))), QStringList{"sys.dll"});

  // A file of the user's and a help index beside the installed files.
  SetupFixture::WriteFile(job.folder + QStringLiteral("doc/mine.txt"), "mine");
  // The user's own file must survive removal, while the help index file beside the installed help
  // is removed with its folder, as the tree below shows.
  SetupFixture::WriteFile(job.folder + QStringLiteral("help/index.gid"), "gid");
  QStringList told;
  // Every problem is passed to the callback; an empty list afterwards means that nothing went
  // wrong.
  const RemovalResult r = RemoveInstallation(job.setup, job.folder + QStringLiteral("kelsetup"), p,
                                             [&](const QString& t) { told << t; });
  EXPECT_TRUE(told.isEmpty()) << told.join(u'\n').toStdString();
  EXPECT_TRUE(r.finished);
  // A removal that leaves only files it did not install still counts as finished, but it lists
  // those files and reports that the folder needs deleting later.
  EXPECT_EQ(r.left, QStringList{job.folder + QStringLiteral("doc/mine.txt")});
  EXPECT_EQ(r.text,
            job.folder + QStringLiteral(" にはまだファイルが残っています。後で削除してください。"));
  EXPECT_EQ(Tree(job.folder), QStringList{"doc/mine.txt"});
  EXPECT_FALSE(QFileInfo::exists(group));
  EXPECT_TRUE(Tree(p.desktop).isEmpty());
  EXPECT_FALSE(ReadUninstallEntry(p.store, QStringLiteral("KESTRIN Kelmarin")));
  // The store file's folder goes too once its last entry is gone.
  EXPECT_FALSE(QFileInfo::exists(QFileInfo(p.store).absolutePath()));
  // A file placed in the system folder is shared and so stays.
  EXPECT_TRUE(QFileInfo::exists(p.system_folder + QStringLiteral("/sys.dll")));
  kelmarin::SettingsStore store(p.settings_root + QStringLiteral("/KESTRIN/KESTRIN.ini"));
  // Only the settings section tied to this product is removed; other sections in the same file
  // remain.
  EXPECT_FALSE(store.Get(QStringLiteral("QVT"), QStringLiteral("Zoom")));
  EXPECT_TRUE(store.Get(QStringLiteral("Other"), QStringLiteral("Kept")));

  // Without the user's file nothing stays and the folder goes too.
  QFile::remove(job.folder + QStringLiteral("doc/mine.txt"));
  // The setup file is written back empty; the second run must still remove everything, folder
  // included.
  SetupFixture::WriteFile(job.folder + QStringLiteral("kelsetup.inf"), "");
  const RemovalResult again = RemoveInstallation(job.setup, job.folder + QStringLiteral("kelsetup"),
                                                 p, [](const QString&) {});
  EXPECT_EQ(again.text, QStringLiteral("ケルマリンは正常に削除されました。"));
  EXPECT_FALSE(QFileInfo::exists(job.folder));
}

TEST(InstallRemoveTest, ResidentProgramGetsOnlyTheStartUpEntry) {
  SetupFixture fx(
      QStringLiteral("[Install]\nTitle=T\nFolder=\\Tools\nTSR=1\n1=kelmarin\n"
                     "[Desktop]\n1=常駐,kelmarin\n"));
  InstallJob job = fx.Job();
  job.folder = fx.Path(QStringLiteral("tools/"));
  job.choices = {true, true, false};  // ignored: the page is skipped
  EXPECT_EQ(fx.Install(job), QString());
  const Places& p = fx.places();
  // Neither the menu nor the desktop folder is created, whatever the choices say.
  EXPECT_EQ(Tree(p.autostart), QStringList{"常駐.desktop"});
  EXPECT_FALSE(QFileInfo::exists(p.applications));
  EXPECT_FALSE(QFileInfo::exists(p.desktop));
  RemoveInstallation(job.setup, job.folder + QStringLiteral("kelsetup"), p, [](const QString&) {});
  // Removal takes the start-up launcher away as well.
  EXPECT_TRUE(Tree(p.autostart).isEmpty());
}

TEST(InstallRemoveTest, WithoutGroupTheItemsGoStraightIntoTheMenu) {
  // There is no [Group] section here, so the desktop entry goes straight into the applications
  // folder with no group folder.
  SetupFixture fx(
      QStringLiteral("[Install]\nTitle=T\nFolder=A\n1=kelmarin\n[Desktop]\n1=K,kelmarin\n"));
  InstallJob job = fx.Job();
  fx.Install(job);
  EXPECT_EQ(Tree(fx.places().applications), QStringList{"K.desktop"});
  RemoveInstallation(job.setup, job.folder + QStringLiteral("kelsetup"), fx.places(),
                     [](const QString&) {});
  EXPECT_TRUE(Tree(fx.places().applications).isEmpty());
}

TEST(InstallRemoveTest, CopyFailureIsToldAndTheRunGoesOn) {
  SetupFixture fx(
      QStringLiteral("[Install]\nTitle=T\nFolder=A\n1=kelmarin\n2=missing.txt\n3=readme.txt\n"));
  InstallJob job = fx.Job();
  // The failed copy is reported with its source path, and it is the only message returned.
  EXPECT_EQ(fx.Install(job),
            fx.Dist(QStringLiteral("missing.txt")) + QStringLiteral(" のコピーに失敗しました。"));
  // Copying carries on past the failure, and the uninstall entry is still written, so the partial
  // install can be removed.
  EXPECT_TRUE(QFileInfo::exists(job.folder + QStringLiteral("readme.txt")));
  EXPECT_TRUE(ReadUninstallEntry(fx.places().store, QStringLiteral("A")));
}

TEST(InstallRemoveTest, RunningProgramStopsTheRemoval) {
  SetupFixture fx(QStringLiteral("[Install]\nTitle=T\nFolder=A\n1=kelmarin\n2=readme.txt\n"));
  QFile::remove(fx.Dist(QStringLiteral("kelmarin")));
  // A copy of sleep stands in as the program, so that a real process can run from the installed
  // file.
  ASSERT_TRUE(QFile::copy(QStringLiteral("/bin/sleep"), fx.Dist(QStringLiteral("kelmarin"))));
  InstallJob job = fx.Job();
  EXPECT_EQ(fx.Install(job), QString());
  const QString program = job.folder + QStringLiteral("kelmarin");
  QProcess running;
  // It sleeps for 30 seconds, long enough to still be running during the removal.
  running.start(program, {QStringLiteral("30")});
  ASSERT_TRUE(running.waitForStarted());
  QStringList told;
  const RemovalResult r = RemoveInstallation(job.setup, job.folder + QStringLiteral("kelsetup"),
                                             fx.places(), [&](const QString& t) { told << t; });
  // The process is killed at once so that it does not outlive the test or block cleanup of the
  // temporary folder.
  running.kill();
  running.waitForFinished();
  EXPECT_FALSE(r.finished);
  // Two messages come in order: the skip notice for the file in use, then the closing advice to
  // quit the program, named by the setup title T, and try again.
  EXPECT_EQ(told,
            (QStringList{
                program + QStringLiteral(
                              "の削除に失敗しました。このファイルをスキップして処理を続行します。"),
                program + QStringLiteral(" の削除に失敗しました。Tを終了して、もう一度アンインスト"
                                         "ールをやり直してください。")}));
  // Later entries are gone, the program and the entry stay for another try.
  EXPECT_FALSE(QFileInfo::exists(job.folder + QStringLiteral("readme.txt")));
  // An unfinished removal keeps both the program and its uninstall entry, so removal can be run
  // again.
  EXPECT_TRUE(QFileInfo::exists(program));
  EXPECT_TRUE(ReadUninstallEntry(fx.places().store, QStringLiteral("A")));
  // Overwriting it while it runs is refused the same way.
  running.start(program, {QStringLiteral("30")});
  ASSERT_TRUE(running.waitForStarted());
  // The copy over the running program fails, returns false, and reports the file as in use.
  EXPECT_TRUE(RunInstallStep(job, 3, [&](const QString& t) { told << t; }) == false);
  running.kill();
  running.waitForFinished();
  EXPECT_EQ(told.last(), program + QStringLiteral(" は他で使用中のため上書きできません。"));
}

TEST(InstallRemoveTest, SettingsKeysStayWhileThePairedProductIsInstalled) {
  struct Case {
    const char* folder;
    const char* other;
    bool kept;
  };
  // Kelmarin and KelmarinPE share one settings file, so while either one is installed, removing
  // the other must keep that file. An unrelated product does not count.
  const Case cases[] = {{"KESTRIN\\Kelmarin", "KESTRIN KelmarinPE", true},
                        {"KESTRIN\\KelmarinPE", "KESTRIN Kelmarin", true},
                        {"KESTRIN\\Kelmarin", "KESTRIN Other", false}};
  for (const Case& c : cases) {
    // The [Reg] section names the shared settings key and a second, invalid key.
    SetupFixture fx(QStringLiteral("[Install]\nTitle=T\nFolder=%1\n1=kelmarin\n[Reg]\n"
                                   "1=HKEY_CURRENT_USER\\Software\\KESTRIN\n2=HKEY_USERS\\Bad\n")
                        .arg(QString::fromUtf8(c.folder)));
    const Places& p = fx.places();
    const QString settings = p.settings_root + QStringLiteral("/KESTRIN/KESTRIN.ini");
    SetupFixture::WriteFile(settings, "[QVT]\nZoom=1\n");
    ASSERT_TRUE(WriteUninstallEntry(p.store, QString::fromUtf8(c.other),
                                    {QStringLiteral("x"), QStringLiteral("y")}));
    InstallJob job = fx.Job();
    fx.Install(job);
    QStringList told;
    RemoveInstallation(job.setup, job.folder + QStringLiteral("kelsetup"), p,
                       [&](const QString& t) { told << t; });
    EXPECT_EQ(QFileInfo::exists(settings), c.kept) << c.folder;
    // The message about a bad [Reg] section appears only when the keys are processed, so its
    // absence shows that the section was skipped entirely while the paired product is installed.
    EXPECT_EQ(told, c.kept ? QStringList()
                           : QStringList{QStringLiteral("Regセクションがおかしいです。")});
    // The other product's uninstall entry is never touched.
    EXPECT_TRUE(ReadUninstallEntry(p.store, QString::fromUtf8(c.other)));
  }
}

TEST(RemovalWorkerTest, RunsFromAPrivateCopyThatGoesAway) {
  SetupFixture fx(QString::fromUtf8(kStandardInf));
  QString program;
  QStringList args;
  const QString failed = StartRemovalWorker(
      fx.installer(), [&](const QString& p, const QStringList& a, const QString&) {
        program = p, args = a;
        return true;
      });
  EXPECT_TRUE(failed.isEmpty());
  // The worker is started with "x" and the original installer path, the form ParseCommand reads as
  // RemovalWorker.
  EXPECT_EQ(args, (QStringList{QStringLiteral("x"), fx.installer()}));
  EXPECT_TRUE(IsWorkerCopy(program));
  // The program started is a copy of the installer, with the same content, not the installer
  // itself.
  EXPECT_EQ(Read(program), QStringLiteral("installer"));
  DeleteWorkerCopy(program);
  // Deleting the worker copy also removes the folder it was placed in.
  EXPECT_FALSE(QFileInfo::exists(QFileInfo(program).absolutePath()));
  // The original installer is not seen as a worker copy.
  EXPECT_FALSE(IsWorkerCopy(fx.installer()));
  // A worker that cannot start leaves no copy and says so.
  const QString told =
      StartRemovalWorker(fx.installer(), [&](const QString& p, const QStringList&, const QString&) {
        program = p;
        return false;
      });
  EXPECT_EQ(
      told,
      QStringLiteral("アンインストール用プログラムの起動に失敗しました。手動で削除してください。"));
  // When the launch fails, the copy made for it is removed again and the user is told to delete by
  // hand.
  EXPECT_FALSE(QFileInfo::exists(program));
}

}  // namespace
}  // namespace kelsetup
