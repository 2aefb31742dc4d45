// kelsetupshots: renders each page of the installation wizard and the
// removal window (running and done) into out/shots/kelsetup/<name>.png on
// the offscreen platform, from a distribution made in a temporary folder.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include "removal_window.h"
#include "setup_wizard.h"
#include "widgets/app_frame.h"
#include "widgets/scripted_dialogs.h"
#include "widgets/widget_shots.h"

namespace kelsetup {
namespace {

// Missing folders are made first; if the file cannot be opened, it is skipped silently.
void Write(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  if (f.open(QIODevice::WriteOnly)) f.write(bytes);
}

// Builds a distribution holding the installer, a program and a settings file with one file and one
// desktop launcher, then reads it back the way the installer does; an unreadable file ends the run
// with 1. Places is filled in member order, and its two empty fields, all_applications and
// all_autostart, leave the all-users option disabled. The reported free space is 1 << 40 bytes.
int Run(const QString& out) {
  const QString folder = QDir(out).absolutePath() + QStringLiteral("/kelsetup");
  QDir().mkpath(folder);
  QTemporaryDir dir;
  const QString dist = dir.filePath(QStringLiteral("dist/"));
  Write(dist + QStringLiteral("kelsetup"), "installer");
  Write(dist + QStringLiteral("kelmarin"), "program");
  Write(dist + QStringLiteral("kelsetup.inf"),
        "[Install]\nTitle=ケルマリン\nFolder=KESTRIN\\Kelmarin\n1=kelmarin\n"
        "[Desktop]\n1=ケルマリン,kelmarin\n");
  auto setup = ReadSetupFile(dist + QStringLiteral("kelsetup.inf"));
  if (!setup) return 1;
  const QString home = dir.filePath(QStringLiteral("home"));
  Places places{home + QStringLiteral("/.local/opt/"),
                home + QStringLiteral("/apps"),
                {},
                home + QStringLiteral("/Desktop"),
                home + QStringLiteral("/autostart"),
                {},
                home + QStringLiteral("/share"),
                home + QStringLiteral("/lib"),
                home + QStringLiteral("/uninstall.ini"),
                home + QStringLiteral("/config")};
  kelmarin::ScriptedDialogs dialogs;
  FinishActions actions{[](const QString&, const QString&) {},
                        [](const QString&, const QString&) {},
                        [](const QString&) { return qint64{1} << 40; }};
  // The folder a user would see; the pictures install into the temporary one.
  InstallJob job{*setup,
                 dist + QStringLiteral("kelsetup"),
                 places,
                 QStringLiteral("/home/user/.local/opt/KESTRIN/Kelmarin/"),
                 {}};
  // ok gathers every result with &=, so later pictures are still taken after a failure.
  bool ok = true;
  SetupWizard wizard(job, dialogs, actions);
  ok &= kelmarin::SaveShownWindow(wizard, folder, QStringLiteral("FolderPage"));
  wizard.show();
  if (auto* edit = wizard.findChild<QLineEdit*>(QStringLiteral("FolderEdit")))
    edit->setText(DefaultInstallFolder(places, setup->folder));
  wizard.next();
  ok &= kelmarin::SaveShownWindow(wizard, folder, QStringLiteral("LauncherPage"));
  wizard.show();
  wizard.next();
  ok &= kelmarin::SaveShownWindow(wizard, folder, QStringLiteral("CopyPage"));
  wizard.show();
  // Copying runs as posted steps, so the picture of the finished page waits up to 10 seconds for
  // them.
  ok &= QTest::qWaitFor([&] { return wizard.copying_done(); }, 10000);
  ok &= kelmarin::SaveShownWindow(wizard, folder, QStringLiteral("CopyPage-done"));

  // The removal window works on the installer copied into the installed folder.
  const QString installed = wizard.job().folder + QStringLiteral("kelsetup");
  RemovalWindow removal(*setup, installed, places, dialogs);
  ok &= kelmarin::SaveShownWindow(removal, folder, QStringLiteral("RemovalWindow"));
  removal.show();
  ok &= QTest::qWaitFor([&] { return removal.removal_done(); }, 10000);
  ok &= kelmarin::SaveShownWindow(removal, folder, QStringLiteral("RemovalWindow-done"));
  return ok ? 0 : 1;
}

}  // namespace
}  // namespace kelsetup

int main(int argc, char** argv) {
  // Without an argument, pictures go below out/shots; Run adds the kelsetup folder.
  const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("out/shots");
  return kelmarin::RunWindowProgram(argc, argv, QStringLiteral("kelsetupshots"),
                                    [&out](QApplication&) { return kelsetup::Run(out); });
}
