// What the programs do with the settings at start-up: find the folders, read
// the start-up keys, start the debug log when asked, read the program-wide
// keys (the library's pixel limit among them) and settle the dialogs' start
// folders.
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

// The whole sequence; it makes the program's folder the current folder.
StartUpState LoadAtStartUp(const SettingsStore& store, const FolderLookup& lookup,
                           const QDateTime& now = QDateTime::currentDateTime());

// The sequence up to the program-wide keys (no start folders): what a
// command needs that keeps its caller's current folder. start stays empty.
StartUpState LoadSettingsAtStartUp(const SettingsStore& store, const FolderLookup& lookup,
                                   const QDateTime& now = QDateTime::currentDateTime());

// The dialogs' start folders, with their lines in the debug log.
StartFolders LogStartFolders(const ProgramSettings& settings, const Folders& folders);

}  // namespace kelmarin
