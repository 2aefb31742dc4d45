// What the programs do with the settings at start-up: find the folders, read
// the start-up keys, start the debug log when asked, read the program-wide
// keys and settle the dialogs' start folders.
#pragma once

#include <QDateTime>

#include "folders.h"
#include "settings.h"

namespace kelmarin {

struct StartUpState {
  Folders folders;
  ProgramSettings settings;
  StartFolders start;
};

StartUpState LoadAtStartUp(const SettingsStore& store, const FolderLookup& lookup,
                           const QDateTime& now = QDateTime::currentDateTime());

}  // namespace kelmarin
