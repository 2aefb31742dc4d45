// kelsetup: installs the product from the distribution folder it lies in,
// driven by kelsetup.inf beside it, and removes an installation ("/r").
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include "removal_window.h"
#include "setup_dialogs.h"
#include "setup_start.h"
#include "setup_wizard.h"
#include "widgets/app_frame.h"

namespace kelsetup {
namespace {

// Parses the command, finds the installer and its settings file, and dispatches on the mode; the
// return value becomes the exit status, with 0 meaning success.
int Run() {
  SetupDialogs dialogs;
  const Command command = ParseCommand(QApplication::arguments().mid(1));
  const QString self = QApplication::applicationFilePath();
  // The worker runs from a temporary copy, so it takes the installed installer's path from its
  // arguments; the other modes use their own file.
  const QString installer =
      command.mode == Mode::RemovalWorker ? QFileInfo(command.installer).absoluteFilePath() : self;
  const auto setup = ReadSetupFile(SetupFilePath(installer));
  // A missing or unreadable settings file ends every mode with a critical message and status 1.
  if (!setup) {
    dialogs.Message(nullptr, {kBrokenSetupFile, kelmarin::MessageIcon::Critical,
                              kelmarin::MessageButtons::Ok, QString()});
    return 1;
  }
  // From here on, relative paths resolve against the installer's folder.
  QDir::setCurrent(QFileInfo(installer).absolutePath());
  const Places places = SystemPlaces();
  // The removal question, used only by the removal request.
  const kelmarin::MessageRequest asked{RemovalQuestion(*setup), kelmarin::MessageIcon::Information,
                                       kelmarin::MessageButtons::OkCancel, setup->title};
  switch (command.mode) {
    case Mode::Install: {
      // The wizard starts with the proposed folder and the default launcher choices.
      SetupWizard wizard({*setup, installer, places, ProposedFolder(*setup, places), {}}, dialogs,
                         SystemFinishActions());
      wizard.setWindowIcon(kelmarin::ProgramIcon());
      return dialogs.RunDialog(wizard, nullptr) == QDialog::Accepted ? 0 : 1;
    }
    case Mode::RemovalRequest: {
      // Cancel ends with status 1 before anything is started.
      if (dialogs.Message(nullptr, asked) != kelmarin::Answer::Ok) return 1;
      // The worker is started detached, so this process can exit while the worker removes the
      // installation, this installer included.
      const QString failed = StartRemovalWorker(
          installer, [](const QString& program, const QStringList& args, const QString& folder) {
            return QProcess::startDetached(program, args, folder);
          });
      if (failed.isEmpty()) return 0;
      dialogs.Message(nullptr, {failed, kelmarin::MessageIcon::Critical,
                                kelmarin::MessageButtons::Ok, setup->title});
      return 1;
    }
    case Mode::RemovalWorker: {
      int status;
      {
        RemovalWindow window(*setup, installer, places, dialogs);
        window.setWindowIcon(kelmarin::ProgramIcon());
        dialogs.RunDialog(window, nullptr);
        status = window.result().finished ? 0 : 1;
      }
      DeleteWorkerCopy(self);
      return status;
    }
  }
  // Reached only when the mode matches none of the three cases.
  return 1;
}

}  // namespace
}  // namespace kelsetup

int main(int argc, char** argv) {
  return kelmarin::RunWindowProgram(argc, argv, QStringLiteral("kelsetup"),
                                    [](QApplication&) { return kelsetup::Run(); });
}
