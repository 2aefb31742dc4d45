/*
 * Runs the start-up sequence that fills a StartUpState: folders, start-up keys, an optional debug
 * log, program-wide keys, and, in LoadAtStartUp only, the current folder and the dialogs' start
 * folders.
 */
#include "startup.h"

#include <QDir>

#include "debug_log.h"
#include "zanto.h"

namespace kelmarin {

StartUpState LoadSettingsAtStartUp(const SettingsStore& store, const FolderLookup& lookup,
                                   const QDateTime& now) {
  StartUpState s;
  s.folders = FindFolders(lookup);
  LoadStartupKeys(store, s.settings);
  // Only the start-up keys have been read at this point, so debug_log must be one of them; any
  // non-zero value starts the log in the Documents folder.
  if (s.settings.debug_log != 0) Dbg().Start(s.folders.Documents, now);
  LoadProgramKeys(store, s.settings);
  SetMaxPixels(s.settings.max_megapixels);
  return s;
}

StartUpState LoadAtStartUp(const SettingsStore& store, const FolderLookup& lookup,
                           const QDateTime& now) {
  StartUpState s = LoadSettingsAtStartUp(store, lookup, now);
  QDir::setCurrent(s.folders.AppFolder);
  s.start = LogStartFolders(s.settings, s.folders);
  return s;
}

StartFolders LogStartFolders(const ProgramSettings& settings, const Folders& folders) {
  Dbg().Begin(QStringLiteral("Set_SUDir"));
  const StartFolders start = ResolveStartFolders(settings, folders);
  Dbg().Line(QStringLiteral("LoadPath=") + start.open);
  Dbg().Line(QStringLiteral("SavePath=") + start.save);
  return start;
}

}  // namespace kelmarin
