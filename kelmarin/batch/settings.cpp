#include "settings.h"

#include <algorithm>
#include <limits>

#include "debug_log.h"

namespace kelmarin {

std::optional<int32_t> ParseInt(const QString& text) {
  bool ok = false;
  const qlonglong v = text.trimmed().toLongLong(&ok, 10);
  if (!ok || v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
    return std::nullopt;
  return static_cast<int32_t>(v);
}

std::optional<bool> ParseBool(const QString& text) {
  const QString t = text.trimmed();
  if (t.compare(u"True", Qt::CaseInsensitive) == 0) return true;
  if (t.compare(u"False", Qt::CaseInsensitive) == 0) return false;
  if (auto n = ParseInt(t)) return *n != 0;
  return std::nullopt;
}

int32_t ReadInt(const SettingsStore& store, const QString& key, int32_t fallback,
                const QString& section) {
  auto v = store.Get(section, key);
  auto n = v ? ParseInt(*v) : std::nullopt;
  return n.value_or(fallback);
}

int32_t ReadIntIn(const SettingsStore& store, const QString& key, int32_t fallback, int32_t lo,
                  int32_t hi, const QString& section) {
  int32_t v = ReadInt(store, key, fallback, section);
  return v < lo || v > hi ? fallback : v;
}

bool ReadBool(const SettingsStore& store, const QString& key, bool fallback,
              const QString& section) {
  auto v = store.Get(section, key);
  auto b = v ? ParseBool(*v) : std::nullopt;
  return b.value_or(fallback);
}

QString ReadText(const SettingsStore& store, const QString& key, const QString& fallback,
                 const QString& section) {
  return store.Get(section, key, fallback);
}

void WriteInt(SettingsStore& store, const QString& key, int32_t value, const QString& section) {
  store.Set(section, key, QString::number(value));
}

void WriteBool(SettingsStore& store, const QString& key, bool value, const QString& section) {
  store.Set(section, key, value ? QStringLiteral("True") : QStringLiteral("False"));
}

void WriteText(SettingsStore& store, const QString& key, const QString& value,
               const QString& section) {
  store.Set(section, key, value);
}

namespace {

// Integer keys of a settings struct: key, member, default, range.
template <typename S>
struct IntKey {
  const char16_t* key;
  int32_t S::*field;
  int32_t fallback;
  int32_t lo = std::numeric_limits<int32_t>::min();
  int32_t hi = std::numeric_limits<int32_t>::max();
};

template <typename S>
struct BoolKey {
  const char16_t* key;
  bool S::*field;
  bool fallback;
};

template <typename S, size_t N>
void LoadInts(const SettingsStore& store, S& s, const IntKey<S> (&keys)[N], const QString& suffix = {}) {
  for (const auto& k : keys)
    s.*k.field = ReadIntIn(store, QString::fromUtf16(k.key) + suffix, k.fallback, k.lo, k.hi);
}

template <typename S, size_t N>
void LoadBools(const SettingsStore& store, S& s, const BoolKey<S> (&keys)[N], const QString& suffix = {}) {
  for (const auto& k : keys) s.*k.field = ReadBool(store, QString::fromUtf16(k.key) + suffix, k.fallback);
}

template <typename S, size_t N>
void SaveInts(SettingsStore& store, const S& s, const IntKey<S> (&keys)[N], const QString& suffix = {}) {
  for (const auto& k : keys) WriteInt(store, QString::fromUtf16(k.key) + suffix, s.*k.field);
}

template <typename S, size_t N>
void SaveBools(SettingsStore& store, const S& s, const BoolKey<S> (&keys)[N], const QString& suffix = {}) {
  for (const auto& k : keys) WriteBool(store, QString::fromUtf16(k.key) + suffix, s.*k.field);
}

using J = JpegSettings;
const IntKey<J> kJpegInts[] = {
    {u"Quality", &J::Quality, 80, 1, 100},          {u"OptiCode", &J::OptiCode, 1, 0, 1},
    {u"OptiHead", &J::OptiHead, 1, 0, 1},           {u"Progressive", &J::Progressive, 0, 0, 1},
    {u"GrayScale", &J::GrayScale, 0, 0, 1},         {u"SampFactCbX", &J::SampFactCbX, 1, 0, 1},
    {u"SampFactCbY", &J::SampFactCbY, 1, 0, 1},     {u"SampFactCrX", &J::SampFactCrX, 1, 0, 1},
    {u"SampFactCrY", &J::SampFactCrY, 1, 0, 1},     {u"JPEGSz", &J::JPEGSz, 65536, 1},
};
const BoolKey<J> kJpegBools[] = {
    {u"fJPEGSzSet", &J::fJPEGSzSet, false},
    {u"fJPEGSzFix", &J::fJPEGSzFix, false},
    {u"fJPEGSzKB", &J::fJPEGSzKB, true},
    {u"fExif", &J::fExif, false},
};

using P = ProgramSettings;
const IntKey<P> kProgramInts[] = {
    {u"OF_Mode", &P::OF_Mode, 1, 0, 4},
    {u"SF_Mode", &P::SF_Mode, 1, 0, 4},
    {u"Mfn_Mode", &P::Mfn_Mode, 1},
    {u"RenPreFixMode", &P::RenPreFixMode, 0},
    {u"FnPFPos", &P::FnPFPos, 0, 0, 1},
    {u"FFormat", &P::FFormat, 2, 1, 2},
    {u"PreSelOverSiz", &P::PreSelOverSiz, 0, 0, 5},
    {u"PreSelOverWt", &P::PreSelOverWt, 0, 0, 4},
    {u"PreSelErr", &P::PreSelErr, 0, 0, 2},
    {u"AutoLevelAdj", &P::AutoLevelAdj, 0, 0, 3},
    {u"AutoColorAdj", &P::AutoColorAdj, 1, 0, 1},
    {u"ChromaAdj", &P::ChromaAdj, 0, 0, 3},
    {u"CRCustVal", &P::CRCustVal, 0},
    {u"EditMes", &P::EditMes, 1},
    {u"SaveMes", &P::SaveMes, 1},
    {u"SeleStyle", &P::SeleStyle, 0},
    {u"AutoZoom", &P::AutoZoom, 0},
    {u"EUndo", &P::EUndo, 1},
    {u"AODialog", &P::AODialog, 1},
    {u"FDMovCent", &P::FDMovCent, 0},
    {u"MaxMegaPixels", &P::MaxMegaPixels, 200, 1, 10000},
};
const BoolKey<P> kProgramBools[] = {
    {u"CRModeON", &P::CRModeON, false},     {u"SavCompMes", &P::SavCompMes, true},
    {u"MiniToolBar", &P::MiniToolBar, false}, {u"StatusBar", &P::StatusBar, true},
    {u"SizeResume", &P::SizeResume, false},  {u"DlgCustExt", &P::DlgCustExt, true},
};
const IntKey<P> kStartupInts[] = {
    {u"DbgMode", &P::DbgMode, 0},
    {u"SrcGrpX", &P::SrcGrpX, 0},
    {u"SrcGrpY", &P::SrcGrpY, 0},
    {u"DestGrpX", &P::DestGrpX, 0},
    {u"DestGrpY", &P::DestGrpY, 0},
    {u"DestPSrc", &P::DestPSrc, 0},
    {u"rBG_Red", &P::rBG_Red, 255, 0, 255},
    {u"rBG_Green", &P::rBG_Green, 255, 0, 255},
    {u"rBG_Blue", &P::rBG_Blue, 255, 0, 255},
    {u"DlgPVChk", &P::DlgPVChk, 0},
};
const IntKey<P> kResumeInts[] = {
    {u"SavChkBox", &P::SavChkBox, 0}, {u"SavWSc", &P::SavWSc, 0},   {u"SavHSc", &P::SavHSc, 0},
    {u"SavXSc", &P::SavXSc, 0},       {u"SavYSc", &P::SavYSc, 0},   {u"SavSRate", &P::SavSRate, 0},
    {u"SavPSc", &P::SavPSc, 100},
};

using Ph = PhotoSettings;
const BoolKey<Ph> kPhotoBools[] = {
    {u"AutoOrient", &Ph::AutoOrient, true},     {u"KeepICC", &Ph::KeepICC, true},
    {u"ToSRGB", &Ph::ToSRGB, false},            {u"KeepFileTime", &Ph::KeepFileTime, false},
    {u"SkipLarger", &Ph::SkipLarger, false},    {u"FastJpegLoad", &Ph::FastJpegLoad, false},
};

// Rules whose dot or percent value has a key of its own ("CV" + index).
constexpr int kOwnValueRules[] = {0, 1, 2, 3, 4, 8, 9};

bool HasOwnValue(int rule) {
  return std::find(std::begin(kOwnValueRules), std::end(kOwnValueRules), rule) !=
         std::end(kOwnValueRules);
}

}  // namespace

JpegSettings LoadJpegSettings(const SettingsStore& store, const QString& suffix) {
  JpegSettings j;
  LoadInts(store, j, kJpegInts, suffix);
  LoadBools(store, j, kJpegBools, suffix);
  j.CommentStr = ReadText(store, QStringLiteral("CommentStr") + suffix, QString());
  return j;
}

void SaveJpegSettings(SettingsStore& store, const JpegSettings& j, const QString& suffix) {
  SaveInts(store, j, kJpegInts, suffix);
  SaveBools(store, j, kJpegBools, suffix);
  WriteText(store, QStringLiteral("CommentStr") + suffix, j.CommentStr);
}

PhotoSettings LoadPhotoSettings(const SettingsStore& store) {
  PhotoSettings p;
  LoadBools(store, p, kPhotoBools);
  return p;
}

void SavePhotoSettings(SettingsStore& store, const PhotoSettings& p) {
  SaveBools(store, p, kPhotoBools);
}

int32_t ReadMaxPixel(const SettingsStore& store) {
  int32_t v = ReadInt(store, QStringLiteral("MaxPixel"), 1600);
  return v < 100 || v > 3500 ? 1024 : v;
}

int32_t ReadMaxRate(const SettingsStore& store) {
  return ReadIntIn(store, QStringLiteral("MaxRate"), 2, 1, 4);
}

int32_t LimitRuleValue(int32_t value, int32_t max) { return value <= 0 ? 1 : std::min(value, max); }

int32_t RuleValueMax(int rule, int32_t max_pixel, int32_t max_rate) {
  return rule == 0 ? max_rate * 100 : max_pixel;
}

BatchSettings LoadReg_Ren(const SettingsStore& store, const QString& fn_prefix,
                          int32_t ren_prefix_mode) {
  Dbg().Begin(QStringLiteral("LoadReg_Ren"));
  BatchSettings b;
  b.CMethod = ReadIntIn(store, QStringLiteral("CMethod"), 0, 0, 11);  // 12 opens as rule 0
  b.MaxPixel = ReadMaxPixel(store);
  b.MaxRate = ReadMaxRate(store);
  for (int rule : kOwnValueRules)
    b.CV[size_t(rule)] =
        LimitRuleValue(ReadInt(store, QStringLiteral("CV") + QString::number(rule), 100),
                       RuleValueMax(rule, b.MaxPixel, b.MaxRate));
  b.CV5 = LimitRuleValue(ReadInt(store, QStringLiteral("CV5"), 100), b.MaxPixel);
  b.CV52 = LimitRuleValue(ReadInt(store, QStringLiteral("CV52"), 100), b.MaxPixel);
  b.R_MkName = ReadIntIn(store, QStringLiteral("R_MkName"), 0, 0, 3);
  b.AddedText = ren_prefix_mode != 0
                    ? ReadText(store, QStringLiteral("FnPreFixRen"), QStringLiteral("t_"))
                    : fn_prefix;
  b.B_Red = ReadIntIn(store, QStringLiteral("B_Red"), 255, 0, 255);
  b.B_Green = ReadIntIn(store, QStringLiteral("B_Green"), 255, 0, 255);
  b.B_Blue = ReadIntIn(store, QStringLiteral("B_Blue"), 255, 0, 255);
  b.fFixDensity_Ren = ReadBool(store, QStringLiteral("fFixDensity_Ren"), false);
  b.dpiX_Ren = ReadIntIn(store, QStringLiteral("dpiX_Ren"), 72, 0, 65535);
  b.dpiY_Ren = ReadIntIn(store, QStringLiteral("dpiY_Ren"), 72, 0, 65535);
  b.ModeNo = ReadInt(store, QStringLiteral("ModeNo"), 3);
  b.SFS_Create = ReadText(store, QStringLiteral("SFS-Create"), QStringLiteral("0")).trimmed() ==
                 QStringLiteral("1");
  b.SFS_Name = ReadText(store, QStringLiteral("SFS-Name"), QStringLiteral("resize"));
  b.fJPEGoSet = ReadBool(store, QStringLiteral("fJPEGoSet"), true);
  b.jpeg = LoadJpegSettings(store, b.fJPEGoSet ? QString() : QStringLiteral("2"));
  Dbg().End(QStringLiteral("LoadReg_Ren"));
  return b;
}

void SaveRuleValues(SettingsStore& store, const BatchSettings& b) {
  if (HasOwnValue(b.CMethod)) {
    WriteInt(store, QStringLiteral("CV") + QString::number(b.CMethod), b.CV[size_t(b.CMethod)]);
  } else if (b.CMethod != 12) {
    WriteInt(store, QStringLiteral("CV5"), b.CV5);
    WriteInt(store, QStringLiteral("CV52"), b.CV52);
  }
}

void SaveReg_Ren(SettingsStore& store, const BatchSettings& b) {
  WriteInt(store, QStringLiteral("CMethod"), b.CMethod);
  SaveRuleValues(store, b);
  WriteInt(store, QStringLiteral("R_MkName"), b.R_MkName);
  WriteText(store, QStringLiteral("FnPreFixRen"), b.AddedText);
  WriteInt(store, QStringLiteral("B_Red"), b.B_Red);
  WriteInt(store, QStringLiteral("B_Green"), b.B_Green);
  WriteInt(store, QStringLiteral("B_Blue"), b.B_Blue);
  WriteBool(store, QStringLiteral("fFixDensity_Ren"), b.fFixDensity_Ren);
  WriteInt(store, QStringLiteral("dpiX_Ren"), b.dpiX_Ren);
  WriteInt(store, QStringLiteral("dpiY_Ren"), b.dpiY_Ren);
  WriteText(store, QStringLiteral("SFS-Create"), b.SFS_Create ? QStringLiteral("1") : QStringLiteral("0"));
  WriteText(store, QStringLiteral("SFS-Name"), b.SFS_Name);
  SaveJpegSettings(store, b.jpeg, QStringLiteral("2"));
}

void LoadStartupKeys(const SettingsStore& store, ProgramSettings& s) {
  LoadInts(store, s, kStartupInts);
  s.fSizResume = ReadBool(store, QStringLiteral("fSizResume"), false);
  LoadInts(store, s, kResumeInts);
}

void LoadProgramKeys(const SettingsStore& store, ProgramSettings& s) {
  LoadInts(store, s, kProgramInts);
  LoadBools(store, s, kProgramBools);
  s.Dir = ReadText(store, QStringLiteral("Dir"), QString());
  s.UserFolder = ReadText(store, QStringLiteral("UserFolder"), QString());
  s.SaveDir = ReadText(store, QStringLiteral("SaveDir"), QString());
  s.SUserFolder = ReadText(store, QStringLiteral("SUserFolder"), QString());
  s.FnPreFix = ReadText(store, QStringLiteral("FnPreFix"), QStringLiteral("t_"));
  s.photo = LoadPhotoSettings(store);
  // The run always lists single files and copies no other files.
  s.RenListMode = 0;
  s.RenFileCopy = 0;
}

ProgramSettings KeepChangedSince(const ProgramSettings& before, const ProgramSettings& mine,
                                 const ProgramSettings& reloaded) {
  ProgramSettings out = reloaded;
  const auto keep = [&](auto ProgramSettings::*field) {
    if (mine.*field != before.*field) out.*field = mine.*field;
  };
  for (const auto& k : kStartupInts) keep(k.field);
  for (const auto& k : kResumeInts) keep(k.field);
  for (const auto& k : kProgramInts) keep(k.field);
  for (const auto& k : kProgramBools) keep(k.field);
  for (auto field : {&P::Dir, &P::UserFolder, &P::SaveDir, &P::SUserFolder, &P::FnPreFix}) keep(field);
  keep(&P::fSizResume);
  for (const auto& k : kPhotoBools)
    if (mine.photo.*k.field != before.photo.*k.field) out.photo.*k.field = mine.photo.*k.field;
  return out;
}

void SaveProgramSettings(SettingsStore& store, const ProgramSettings& s) {
  SaveInts(store, s, kStartupInts);
  WriteBool(store, QStringLiteral("SizeResume"), s.SizeResume);
  WriteBool(store, QStringLiteral("fSizResume"), s.fSizResume);
  if (s.SizeResume && s.fSizResume) SaveInts(store, s, kResumeInts);
  WriteText(store, QStringLiteral("Dir"), s.Dir);
  WriteText(store, QStringLiteral("SaveDir"), s.SaveDir);
  WriteInt(store, QStringLiteral("FFormat"), s.FFormat);
  WriteInt(store, QStringLiteral("RenListMode"), s.RenListMode);
  WriteInt(store, QStringLiteral("RenFileCopy"), s.RenFileCopy);
  WriteInt(store, QStringLiteral("AutoLevelAdj"), s.AutoLevelAdj);
  WriteInt(store, QStringLiteral("AutoColorAdj"), s.AutoColorAdj);
  WriteInt(store, QStringLiteral("ChromaAdj"), s.ChromaAdj);
}

}  // namespace kelmarin
