// Every setting the customizer edits, as it loads them from the settings
// store and writes them back, and the reset of the whole store.
#pragma once

#include <QString>
#include <cstdint>

namespace kelmarin {

class SettingsStore;

struct CustomizerSettings {
  // Folders window.
  int32_t OF_Mode = 1;  // 0..4
  QString UserFolder;
  int32_t SF_Mode = 1;  // 0..4
  QString SUserFolder;
  // Naming window.
  bool MFn_Mode = true;
  QString FnPreFix = QStringLiteral("t_");
  int32_t FnPFPos = 0;  // 0 before the name, 1 after it
  // JPEG window.
  int32_t Quality = 80;
  bool OptiCode = true, OptiHead = true;
  bool Progressive = false, GrayScale = false;
  bool SampFactCbX = true, SampFactCbY = true, SampFactCrX = true, SampFactCrY = true;
  QString CommentStr;
  bool PreView = true;
  bool fJPEGoSet = true;
  bool fJPEGSzSet = false, fJPEGSzFix = false;
  int32_t JPEGSz = 65536;
  bool fJPEGSzKB = true;
  bool fExif = false;
  // Behaviour window.
  bool AODialog = true;
  bool DbgMode = false;
  bool EditMes = true, SaveMes = true;
  bool AutoZoom = false;
  bool EUndo = true;
  bool SizeResume = false;
  bool SavCompMes = true;
  // Batch options window.
  bool RenPreFixMode = false;
  int32_t MaxPixel = 1600;
  int32_t MaxRate = 2;
  int32_t PreSelOverSiz = 5, PreSelOverWt = 4, PreSelErr = 2;
  // Layout window.
  bool FixWndSiz = false, FDMovCent = false;
  bool SeleStyle = false;  // false drop-down list, true buttons
  bool MiniToolBar = false, StatusBar = true;
  bool DlgCustExt = true;
  // Clipboard-link window.
  bool CRModeOn = false;
  bool CRCustVal = false, CRNoButton = false, CRNoToolbar = false;
  QString RappPath1;
  // Photographs, in the batch options window: program-wide, so the
  // editor, the batch and the multi-size program read them too.
  bool AutoOrient = true, KeepICC = true, ToSRGB = false;
  bool KeepFileTime = false, SkipLarger = false, FastJpegLoad = false;
  // Not edited; kept so that saving writes it back as it was.
  int32_t RenListMode = 0;

  bool operator==(const CustomizerSettings&) const = default;
};

// Every key at the customizer's default.
CustomizerSettings DefaultCustomizerSettings();

// Reads every key, each absent or unreadable one as its default; a folder
// that is empty or names no existing folder loads as default_folder.
CustomizerSettings LoadCustomizerSettings(const SettingsStore& store, const QString& default_folder);

// Writes every key in the customizer's order: 0/1 switches as "1" or "0",
// booleans as "True" or "False", the link switch as "-1" or "0".
void SaveCustomizerSettings(SettingsStore& store, const CustomizerSettings& s);

// Deletes the main section and the custom filters whole (pending until the
// store is flushed).
void DeleteAllSettings(SettingsStore& store);

}  // namespace kelmarin
