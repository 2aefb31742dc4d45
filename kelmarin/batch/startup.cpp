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
  if (s.settings.DbgMode != 0) Dbg().Start(s.folders.Documents, now);
  LoadProgramKeys(store, s.settings);
  SetMaxPixels(s.settings.MaxMegaPixels);
  return s;
}

StartUpState LoadAtStartUp(const SettingsStore& store, const FolderLookup& lookup,
                           const QDateTime& now) {
  StartUpState s = LoadSettingsAtStartUp(store, lookup, now);
  Dbg().Begin(QStringLiteral("Set_SUDir"));
  QDir::setCurrent(s.folders.AppFolder);
  s.start = ResolveStartFolders(s.settings, s.folders);
  Dbg().Line(QStringLiteral("LoadPath=") + s.start.open);
  Dbg().Line(QStringLiteral("SavePath=") + s.start.save);
  return s;
}

}  // namespace kelmarin
