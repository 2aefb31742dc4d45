// kelmult: makes up to eight sizes of one picture at a time; the main
// program starts it with the picture it shows.
#include <QApplication>

#include "batch/folders.h"
#include "batch/settings_store.h"
#include "multi_size_window.h"
#include "widgets/app_frame.h"

int main(int argc, char** argv) {
  return kelmarin::RunWindowProgram(argc, argv, QStringLiteral("kelmult"), [](QApplication&) {
    kelmarin::MultiSizeSetup setup;
    setup.settings_path = kelmarin::SettingsStore::DefaultPath();
    setup.folders = kelmarin::SystemFolderLookup();
    setup.arguments = QApplication::arguments().mid(1);
    kelmarin::MultiSizeWindow window(std::move(setup));
    window.Start();
    return QApplication::exec();
  });
}
