// Typed access to the settings store and the settings the programs keep in
// memory: the program-wide keys, the start-up keys, the batch form's keys and
// the two sets of JPEG keys.
#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <optional>

#include "settings_store.h"

namespace kelmarin {

inline const QString kMainSection = QStringLiteral("QVT");
inline const QString kCustomFilterSection = QStringLiteral("CustomFilter");

// Decimal text with an optional sign, surrounding spaces allowed.
std::optional<int32_t> ParseInt(const QString& text);
// "True", "False" (any case) or a number, 0 being false.
std::optional<bool> ParseBool(const QString& text);

// A value that is absent or does not convert gives the default.
int32_t ReadInt(const SettingsStore& store, const QString& key, int32_t fallback,
                const QString& section = kMainSection);
bool ReadBool(const SettingsStore& store, const QString& key, bool fallback,
              const QString& section = kMainSection);
QString ReadText(const SettingsStore& store, const QString& key, const QString& fallback,
                 const QString& section = kMainSection);
// As ReadInt, and the default also for a value outside lo..hi.
int32_t ReadIntIn(const SettingsStore& store, const QString& key, int32_t fallback, int32_t lo,
                  int32_t hi, const QString& section = kMainSection);

void WriteInt(SettingsStore& store, const QString& key, int32_t value,
              const QString& section = kMainSection);
void WriteBool(SettingsStore& store, const QString& key, bool value,
               const QString& section = kMainSection);
void WriteText(SettingsStore& store, const QString& key, const QString& value,
               const QString& section = kMainSection);

// The JPEG options of a run or a save; the plain keys hold the configured
// start values, the keys with "2" appended the values last used.
struct JpegSettings {
  int32_t Quality = 80;
  int32_t OptiCode = 1;
  int32_t OptiHead = 1;
  int32_t Progressive = 0;
  int32_t GrayScale = 0;
  int32_t SampFactCbX = 1, SampFactCbY = 1, SampFactCrX = 1, SampFactCrY = 1;
  QString CommentStr;
  bool fJPEGSzSet = false;
  bool fJPEGSzFix = false;
  int32_t JPEGSz = 65536;
  bool fJPEGSzKB = true;
  bool fExif = false;

  bool operator==(const JpegSettings&) const = default;
};

// suffix "" for the configured set, "2" for the last used one.
JpegSettings LoadJpegSettings(const SettingsStore& store, const QString& suffix);
void SaveJpegSettings(SettingsStore& store, const JpegSettings& jpeg, const QString& suffix);

// The photograph keys, one value each (no "2" set): how a picture is read and
// what its outputs keep of its file. Program-wide, so the editor, the batch
// and the multi-size program agree; the batch JPEG options and the
// customizer write them.
struct PhotoSettings {
  bool AutoOrient = true;     // stand pictures upright by their Exif orientation when loading
  bool KeepICC = true;        // JPEG outputs keep the source's colour profile
  bool ToSRGB = false;        // convert pixels from the source's profile to sRGB, write none
  bool KeepFileTime = false;  // outputs get their source's modification time
  bool SkipLarger = false;    // a JPEG source stands in for an output that would not be smaller
  bool FastJpegLoad = false;  // JPEG pictures shrunk a lot are decoded reduced (1/2 to 1/8) first

  bool operator==(const PhotoSettings&) const = default;
};

PhotoSettings LoadPhotoSettings(const SettingsStore& store);
void SavePhotoSettings(SettingsStore& store, const PhotoSettings& photo);

// Keys that the batch form loads when it opens and writes when it closes.
struct BatchSettings {
  int32_t CMethod = 0;
  // Values of the size rules: CV0 (percent), CV1..CV4, CV8, CV9 (dots) by
  // rule index; CV5 and CV52 are the width and height of rules 5, 6, 7, 10, 11.
  // Loaded within their sliders' ranges (LimitRuleValue).
  std::array<int32_t, 12> CV = {100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100};
  int32_t CV5 = 100;
  int32_t CV52 = 100;
  int32_t MaxPixel = 1600;
  int32_t MaxRate = 2;
  int32_t R_MkName = 0;
  QString AddedText = QStringLiteral("t_");  // FnPreFix or FnPreFixRen, by RenPreFixMode
  int32_t B_Red = 255, B_Green = 255, B_Blue = 255;
  bool fFixDensity_Ren = false;
  int32_t dpiX_Ren = 72, dpiY_Ren = 72;
  int32_t ModeNo = 3;
  bool SFS_Create = false;
  QString SFS_Name = QStringLiteral("resize");
  bool fJPEGoSet = true;
  JpegSettings jpeg;  // the set chosen by fJPEGoSet
};

// LoadReg_Ren. fn_prefix and ren_prefix_mode are the program-wide FnPreFix and
// RenPreFixMode, which choose the start of the added text.
BatchSettings LoadReg_Ren(const SettingsStore& store, const QString& fn_prefix,
                          int32_t ren_prefix_mode);
// The size values of the current rule (rule 12 has none).
void SaveRuleValues(SettingsStore& store, const BatchSettings& batch);
// What the batch form writes when it closes.
void SaveReg_Ren(SettingsStore& store, const BatchSettings& batch);

// Program-wide keys, read at start-up and after the customizer closes, and the
// keys read only at start-up.
struct ProgramSettings {
  int32_t OF_Mode = 1;
  QString Dir, UserFolder;
  int32_t SF_Mode = 1;
  QString SaveDir, SUserFolder;
  int32_t Mfn_Mode = 1;
  QString FnPreFix = QStringLiteral("t_");
  int32_t RenPreFixMode = 0;
  int32_t FnPFPos = 0;
  int32_t FFormat = 2;
  int32_t PreSelOverSiz = 0, PreSelOverWt = 0, PreSelErr = 0;
  int32_t AutoLevelAdj = 0, AutoColorAdj = 1, ChromaAdj = 0;
  int32_t RenListMode = 0, RenFileCopy = 0;
  bool CRModeON = false;
  int32_t CRCustVal = 0;
  int32_t EditMes = 1, SaveMes = 1;
  bool SavCompMes = true;
  int32_t SeleStyle = 0, AutoZoom = 0;
  bool MiniToolBar = false, StatusBar = true;
  int32_t EUndo = 1;
  bool SizeResume = false, DlgCustExt = true;
  int32_t AODialog = 1, FDMovCent = 0;
  // Largest decoded picture in megapixels, 1..10000: larger ones fail to load
  // instead of taking gigabytes (the library's SetMaxPixels).
  int32_t MaxMegaPixels = 200;
  PhotoSettings photo;

  // Start-up keys.
  int32_t DbgMode = 0;
  int32_t SrcGrpX = 0, SrcGrpY = 0, DestGrpX = 0, DestGrpY = 0, DestPSrc = 0;
  int32_t rBG_Red = 255, rBG_Green = 255, rBG_Blue = 255;
  bool fSizResume = false;
  int32_t SavChkBox = 0, SavWSc = 0, SavHSc = 0, SavXSc = 0, SavYSc = 0, SavSRate = 0;
  int32_t SavPSc = 100;
  int32_t DlgPVChk = 0;

  bool operator==(const ProgramSettings&) const = default;
};

void LoadStartupKeys(const SettingsStore& store, ProgramSettings& s);
void LoadProgramKeys(const SettingsStore& store, ProgramSettings& s);
// Writes the start-up keys and the program-wide keys the program changes.
void SaveProgramSettings(SettingsStore& store, const ProgramSettings& s);
// The settings after the customizer closed: what the program changed in
// memory while it was open (mine against before, as stored when it started)
// stays; everything else is read again (reloaded).
ProgramSettings KeepChangedSince(const ProgramSettings& before, const ProgramSettings& mine,
                                 const ProgramSettings& reloaded);

// Slider limits of the batch form.
int32_t ReadMaxPixel(const SettingsStore& store);
int32_t ReadMaxRate(const SettingsStore& store);

// A size rule's value as its slider holds it: lowered to max, raised to 1
// when not positive.
int32_t LimitRuleValue(int32_t value, int32_t max);
// The largest value of a rule: MaxRate x 100 percent for rule 0, MaxPixel
// dots for the others.
int32_t RuleValueMax(int rule, int32_t max_pixel, int32_t max_rate);

}  // namespace kelmarin
