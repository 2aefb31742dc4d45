// kelmarin: the editor and batch program.
#include <QApplication>
#include <csignal>

#include "batch/folders.h"
#include "batch/settings_store.h"
#include "main_window.h"
#include "termination.h"
#include "widgets/app_frame.h"

int main(int argc, char** argv) {
  // Under a file size limit a write that goes past it fails with EFBIG and
  // takes the way of a full disk, instead of the signal ending the program.
  std::signal(SIGXFSZ, SIG_IGN);
  return kelmarin::RunWindowProgram(argc, argv, QStringLiteral("kelmarin"), [](QApplication& app) {
    kelmarin::MainWindowSetup setup;
    setup.settings_path = kelmarin::SettingsStore::DefaultPath();
    setup.folders = kelmarin::SystemFolderLookup();
    setup.arguments = app.arguments().mid(1);
    kelmarin::MainWindow window(std::move(setup));
    kelmarin::WatchTermination([&window] { window.close(); });
    window.Start();
    return app.exec();
  });
}
