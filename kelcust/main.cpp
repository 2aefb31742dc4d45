// kelcust: edits the settings the main program reads at start-up and again
// once the customizer has closed.
#include <QApplication>

#include "batch/folders.h"
#include "batch/settings_store.h"
#include "main_form.h"
#include "widgets/app_frame.h"
#include "widgets/customizer_presence.h"

int main(int argc, char** argv) {
  return kelmarin::RunWindowProgram(argc, argv, QStringLiteral("kelcust"), [](QApplication&) {
    kelmarin::CustomizerSetup setup;
    setup.settings_path = kelmarin::SettingsStore::DefaultPath();
    setup.folders = kelmarin::SystemFolderLookup();
    // Marks the customizer as running until the store is written and the
    // window has gone.
    kelmarin::CustomizerPresence presence(setup.settings_path);
    kelmarin::CustomizerMainWindow window(std::move(setup));
    window.Start();
    return QApplication::exec();
  });
}
