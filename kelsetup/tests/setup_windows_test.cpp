/*
 * Window tests for the setup wizard and the removal window, driven by code. Dialog questions are
 * answered from a queue by ScriptedDialogs, which also records what was asked, and the wizard's
 * finish actions are replaced by recorders. The tests step through the pages with next(), find
 * widgets by object name, and wait with QTRY for copying or removal to finish before checking
 * buttons, labels and files.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "removal_window.h"
#include "setup_fixture.h"
#include "setup_wizard.h"
#include "testing/window_driving.h"
#include "widgets/scripted_dialogs.h"

namespace kelsetup {
namespace {

using kelmarin::Find;

// started holds each program start as "program|working folder"; opened holds each document or
// address opened.
struct Recorded {
  QStringList started, opened;
};

// The first two actions record into r, which is captured by reference and so must outlive the
// wizard. The third reports the fixed free-space figure for any folder.
FinishActions Recording(Recorded& r, qint64 free) {
  return {[&r](const QString& p, const QString& f) { r.started << p + u'|' + f; },
          [&r](const QString& d, const QString&) { r.opened << d; },
          [free](const QString&) { return free; }};
}

TEST(SetupWizardTest, InstallsThroughTheThreePagesAndStartsTheProgram) {
  SetupFixture fx(QString::fromUtf8(
      QByteArray(kStandardInf).replace("[Group]", "Open=https://example.org/\n[Group]")));
  kelmarin::ScriptedDialogs dialogs;
  Recorded rec;
  InstallJob job = fx.Job();
  // 2^40 bytes of free space is far above the 100 MiB threshold, so no low-space question is
  // asked.
  SetupWizard wizard(job, dialogs, Recording(rec, qint64{1} << 40));
  wizard.show();
  EXPECT_EQ(wizard.windowTitle(), QStringLiteral("ケルマリンのインストール"));
  EXPECT_EQ(wizard.currentId(), SetupWizard::kFolderPage);
  EXPECT_EQ(Find<QLabel>(wizard, "FolderText")->text(),
            QStringLiteral("ケルマリンのインストール先を指定してください"));
  EXPECT_EQ(Find<QLineEdit>(wizard, "FolderEdit")->text(), job.folder);
  // The first page has no Back button.
  EXPECT_FALSE(wizard.button(QWizard::BackButton)->isVisible());

  // The root is refused with its message and the page stays.
  Find<QLineEdit>(wizard, "FolderEdit")->setText(QStringLiteral("/"));
  // The root folder is refused through the dialogs, and the wizard stays on the folder page.
  wizard.next();
  EXPECT_EQ(wizard.currentId(), SetupWizard::kFolderPage);
  EXPECT_EQ(dialogs.asked(),
            QStringList{QStringLiteral("ルートディレクトリにはインストールできません。")});

  const QString folder = fx.Path(QStringLiteral("chosen"));
  Find<QLineEdit>(wizard, "FolderEdit")->setText(folder);
  wizard.next();
  ASSERT_EQ(wizard.currentId(), SetupWizard::kLauncherPage);
  EXPECT_TRUE(Find<QCheckBox>(wizard, "StartMenuCheck")->isChecked());
  // In this run the all-users option is greyed out, and the launcher goes to the current user.
  EXPECT_FALSE(Find<QAbstractButton>(wizard, "AllUsersOption")->isEnabled());
  EXPECT_TRUE(Find<QAbstractButton>(wizard, "CurrentUserOption")->isChecked());
  Find<QCheckBox>(wizard, "DesktopCheck")->setChecked(true);
  wizard.next();
  ASSERT_EQ(wizard.currentId(), SetupWizard::kCopyPage);
  EXPECT_FALSE(wizard.button(QWizard::FinishButton)->isEnabled());
  // Rejecting while copying is in progress is ignored, so the wizard stays open.
  wizard.reject();  // Escape while copying: ignored
  EXPECT_TRUE(wizard.isVisible());
  // Copying runs in the background; QTRY polls for up to ten seconds until it is done.
  QTRY_VERIFY_WITH_TIMEOUT(wizard.copying_done(), 10000);
  EXPECT_EQ(Find<QLabel>(wizard, "CopyText")->text(),
            QStringLiteral("インストールが完了しました。「完了」を押すと起動します。"));
  EXPECT_TRUE(Find<QLabel>(wizard, "RemovalNote")->isVisible());
  EXPECT_FALSE(wizard.button(QWizard::CancelButton)->isVisible());
  EXPECT_TRUE(wizard.button(QWizard::FinishButton)->isEnabled());
  EXPECT_TRUE(QFileInfo::exists(fx.places().desktop + QStringLiteral("/ケルマリン.desktop")));

  wizard.button(QWizard::FinishButton)->click();
  // The folder was typed without a trailing slash, yet the program starts with a working folder
  // ending in one.
  EXPECT_EQ(rec.started, QStringList{folder + QStringLiteral("/kelmarin|") + folder + u'/'});
  EXPECT_EQ(rec.opened, QStringList{QStringLiteral("https://example.org/")});
  // The distribution is used up, the shared file's source kept.
  EXPECT_FALSE(QFileInfo::exists(fx.installer()));
  EXPECT_FALSE(QFileInfo::exists(fx.Dist(QStringLiteral("kelsetup.inf"))));
  EXPECT_TRUE(QFileInfo::exists(fx.Dist(QStringLiteral("sys.dll"))));
  EXPECT_EQ(dialogs.unexpected(), 0);
}

TEST(SetupWizardTest, LowSpaceQuestionAndResidentSkipOfTheLauncherPage) {
  SetupFixture fx(
      QStringLiteral("[Install]\nTitle=T\nFolder=A\nTSR=1\n1=kelmarin\n[Desktop]\n1=K,kelmarin\n"));
  kelmarin::ScriptedDialogs dialogs;
  Recorded rec;
  // 50000000 bytes is below 100 MiB, so the folder page asks before going on.
  SetupWizard wizard(fx.Job(), dialogs, Recording(rec, 50000000));
  wizard.show();
  Find<QLineEdit>(wizard, "FolderEdit")->setText(fx.Path(QStringLiteral("a")));
  // A No answer keeps the folder page; the Yes answer queued below lets it move on.
  dialogs.QueueAnswer(kelmarin::Answer::No);
  wizard.next();
  EXPECT_EQ(wizard.currentId(), SetupWizard::kFolderPage);
  ASSERT_EQ(dialogs.messages().size(), 1u);
  EXPECT_EQ(dialogs.messages()[0].text,
            QStringLiteral("指定されたドライブの残り容量が "
                           "47メガバイトしかありません。かまわずにインストールしますか？"));
  // The question is titled with the setup title.
  EXPECT_EQ(dialogs.messages()[0].title, QStringLiteral("T"));
  dialogs.QueueAnswer(kelmarin::Answer::Yes);
  wizard.next();
  // Because the program is resident, the launcher page is skipped and the wizard moves straight to
  // the copy page.
  EXPECT_EQ(wizard.currentId(), SetupWizard::kCopyPage);
  QTRY_VERIFY_WITH_TIMEOUT(wizard.copying_done(), 10000);
  EXPECT_TRUE(QFileInfo::exists(fx.places().autostart + QStringLiteral("/K.desktop")));
  EXPECT_FALSE(QFileInfo::exists(fx.places().applications));
}

TEST(SetupWizardTest, CancelBeforeCopyingKeepsTheDistribution) {
  SetupFixture fx(QString::fromUtf8(kStandardInf));
  kelmarin::ScriptedDialogs dialogs;
  Recorded rec;
  SetupWizard wizard(fx.Job(), dialogs, Recording(rec, qint64{1} << 40));
  wizard.show();
  // Cancelling on the first page neither uses up the distribution nor starts anything.
  wizard.button(QWizard::CancelButton)->click();
  EXPECT_TRUE(QFileInfo::exists(fx.installer()));
  EXPECT_TRUE(rec.started.isEmpty());
}

TEST(RemovalWindowTest, RemovesAndTellsTheOutcome) {
  SetupFixture fx(QString::fromUtf8(kStandardInf));
  InstallJob job = fx.Job();
  fx.Install(job);
  kelmarin::ScriptedDialogs dialogs;
  // The removal window starts removing as soon as it is shown and keeps End disabled until it is
  // done.
  RemovalWindow window(job.setup, job.folder + QStringLiteral("kelsetup"), fx.places(), dialogs);
  window.show();
  EXPECT_EQ(window.windowTitle(), QStringLiteral("ケルマリンの削除"));
  EXPECT_EQ(Find<QLabel>(window, "RemovalText")->text(), QStringLiteral("削除しています..."));
  EXPECT_FALSE(Find<QPushButton>(window, "EndButton")->isEnabled());
  QTRY_VERIFY_WITH_TIMEOUT(window.removal_done(), 10000);
  EXPECT_EQ(Find<QLabel>(window, "RemovalText")->text(),
            QStringLiteral("ケルマリンは正常に削除されました。"));
  EXPECT_TRUE(Find<QPushButton>(window, "EndButton")->isEnabled());
  EXPECT_FALSE(QFileInfo::exists(job.folder));
  // A removal that goes cleanly asks the user nothing.
  EXPECT_TRUE(dialogs.asked().isEmpty());
}

}  // namespace
}  // namespace kelsetup
