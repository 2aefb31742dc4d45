#include "settings.h"

#include <algorithm>
#include <limits>

#include "debug_log.h"
#include "settings_schema.h"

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

// The keys of a settings struct and the members that hold them; how each is
// read (default, range) is in the shared key table.
template <typename S>
struct IntKey {
  const char16_t* key;
  int32_t S::*field;
};

template <typename S>
struct BoolKey {
  const char16_t* key;
  bool S::*field;
};

template <typename S, size_t N>
void LoadInts(const SettingsStore& store, S& s, const IntKey<S> (&keys)[N], const QString& suffix = {}) {
  for (const auto& k : keys) {
    const SettingKey& shared = SettingKeyOf(k.key);
    s.*k.field = ReadIntIn(store, shared.Name() + suffix, shared.fallback, shared.lo, shared.hi);
  }
}

template <typename S, size_t N>
void LoadBools(const SettingsStore& store, S& s, const BoolKey<S> (&keys)[N], const QString& suffix = {}) {
  for (const auto& k : keys) {
    const SettingKey& shared = SettingKeyOf(k.key);
    s.*k.field = ReadBool(store, shared.Name() + suffix, shared.fallback != 0);
  }
}

template <typename S, size_t N>
void SaveInts(SettingsStore& store, const S& s, const IntKey<S> (&keys)[N], const QString& suffix = {}) {
  for (const auto& k : keys) WriteInt(store, QString::fromUtf16(k.key) + suffix, s.*k.field);
}

template <typename S, size_t N>
void SaveBools(SettingsStore& store, const S& s, const BoolKey<S> (&keys)[N], const QString& suffix = {}) {
  for (const auto& k : keys) WriteBool(store, QString::fromUtf16(k.key) + suffix, s.*k.field);
}

int32_t LoadInt(const SettingsStore& store, const char16_t* key) {
  const SettingKey& shared = SettingKeyOf(key);
  return ReadIntIn(store, shared.Name(), shared.fallback, shared.lo, shared.hi);
}

bool LoadBool(const SettingsStore& store, const char16_t* key) {
  const SettingKey& shared = SettingKeyOf(key);
  return ReadBool(store, shared.Name(), shared.fallback != 0);
}

// A text key's stored value, or its default.
QString LoadText(const SettingsStore& store, const char16_t* key, const QString& suffix = {}) {
  const SettingKey& shared = SettingKeyOf(key);
  return ReadText(store, shared.Name() + suffix, shared.TextFallback());
}

using J = JpegSettings;
const IntKey<J> kJpegInts[] = {
    {u"Quality", &J::Quality},          {u"OptiCode", &J::OptiCode},
    {u"OptiHead", &J::OptiHead},           {u"Progressive", &J::Progressive},
    {u"GrayScale", &J::GrayScale},         {u"SampFactCbX", &J::SampFactCbX},
    {u"SampFactCbY", &J::SampFactCbY},     {u"SampFactCrX", &J::SampFactCrX},
    {u"SampFactCrY", &J::SampFactCrY},     {u"JPEGSz", &J::JPEGSz},
};
const BoolKey<J> kJpegBools[] = {
    {u"fJPEGSzSet", &J::fJPEGSzSet},
    {u"fJPEGSzFix", &J::fJPEGSzFix},
    {u"fJPEGSzKB", &J::fJPEGSzKB},
    {u"fExif", &J::fExif},
};

using P = ProgramSettings;
const IntKey<P> kProgramInts[] = {
    {u"OF_Mode", &P::OF_Mode},
    {u"SF_Mode", &P::SF_Mode},
    {u"Mfn_Mode", &P::Mfn_Mode},
    {u"RenPreFixMode", &P::RenPreFixMode},
    {u"FnPFPos", &P::FnPFPos},
    {u"FFormat", &P::FFormat},
    {u"PreSelOverSiz", &P::PreSelOverSiz},
    {u"PreSelOverWt", &P::PreSelOverWt},
    {u"PreSelErr", &P::PreSelErr},
    {u"AutoLevelAdj", &P::AutoLevelAdj},
    {u"AutoColorAdj", &P::AutoColorAdj},
    {u"ChromaAdj", &P::ChromaAdj},
    {u"CRCustVal", &P::CRCustVal},
    {u"EditMes", &P::EditMes},
    {u"SaveMes", &P::SaveMes},
    {u"SeleStyle", &P::SeleStyle},
    {u"AutoZoom", &P::AutoZoom},
    {u"EUndo", &P::EUndo},
    {u"AODialog", &P::AODialog},
    {u"FDMovCent", &P::FDMovCent},
    {u"MaxMegaPixels", &P::MaxMegaPixels},
};
const BoolKey<P> kProgramBools[] = {
    {u"CRModeON", &P::CRModeON},     {u"SavCompMes", &P::SavCompMes},
    {u"MiniToolBar", &P::MiniToolBar}, {u"StatusBar", &P::StatusBar},
    {u"SizeResume", &P::SizeResume},  {u"DlgCustExt", &P::DlgCustExt},
};
const IntKey<P> kStartupInts[] = {
    {u"DbgMode", &P::DbgMode},
    {u"SrcGrpX", &P::SrcGrpX},
    {u"SrcGrpY", &P::SrcGrpY},
    {u"DestGrpX", &P::DestGrpX},
    {u"DestGrpY", &P::DestGrpY},
    {u"DestPSrc", &P::DestPSrc},
    {u"rBG_Red", &P::rBG_Red},
    {u"rBG_Green", &P::rBG_Green},
    {u"rBG_Blue", &P::rBG_Blue},
    {u"DlgPVChk", &P::DlgPVChk},
};
const IntKey<P> kResumeInts[] = {
    {u"SavChkBox", &P::SavChkBox}, {u"SavWSc", &P::SavWSc},   {u"SavHSc", &P::SavHSc},
    {u"SavXSc", &P::SavXSc},       {u"SavYSc", &P::SavYSc},   {u"SavSRate", &P::SavSRate},
    {u"SavPSc", &P::SavPSc},
};

using Ph = PhotoSettings;
const BoolKey<Ph> kPhotoBools[] = {
    {u"AutoOrient", &Ph::AutoOrient},     {u"KeepICC", &Ph::KeepICC},
    {u"ToSRGB", &Ph::ToSRGB},            {u"KeepFileTime", &Ph::KeepFileTime},
    {u"SkipLarger", &Ph::SkipLarger},    {u"FastJpegLoad", &Ph::FastJpegLoad},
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
  j.CommentStr = LoadText(store, u"CommentStr", suffix);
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
  const SettingKey& k = SettingKeyOf(u"MaxPixel");
  int32_t v = ReadInt(store, k.Name(), k.fallback);
  // Out of range is the old, smaller default, not the absent one.
  return v < k.lo || v > k.hi ? 1024 : v;
}

int32_t ReadMaxRate(const SettingsStore& store) {
  const SettingKey& k = SettingKeyOf(u"MaxRate");
  return ReadIntIn(store, k.Name(), k.fallback, k.lo, k.hi);
}

int32_t LimitRuleValue(int32_t value, int32_t max) { return value <= 0 ? 1 : std::min(value, max); }

int32_t RuleValueMax(int rule, int32_t max_pixel, int32_t max_rate) {
  return rule == 0 ? max_rate * 100 : max_pixel;
}

BatchSettings LoadReg_Ren(const SettingsStore& store, const QString& fn_prefix,
                          int32_t ren_prefix_mode) {
  Dbg().Begin(QStringLiteral("LoadReg_Ren"));
  BatchSettings b;
  b.CMethod = LoadInt(store, u"CMethod");  // 12 opens as rule 0
  b.MaxPixel = ReadMaxPixel(store);
  b.MaxRate = ReadMaxRate(store);
  for (int rule : kOwnValueRules)
    b.CV[size_t(rule)] =
        LimitRuleValue(ReadInt(store, QStringLiteral("CV") + QString::number(rule),
                               SettingKeyOf(u"CV0").fallback),
                       RuleValueMax(rule, b.MaxPixel, b.MaxRate));
  b.CV5 = LimitRuleValue(ReadInt(store, QStringLiteral("CV5"), SettingKeyOf(u"CV0").fallback),
                         b.MaxPixel);
  b.CV52 = LimitRuleValue(LoadInt(store, u"CV52"), b.MaxPixel);
  b.R_MkName = LoadInt(store, u"R_MkName");
  b.AddedText = ren_prefix_mode != 0 ? LoadText(store, u"FnPreFixRen") : fn_prefix;
  b.B_Red = LoadInt(store, u"B_Red");
  b.B_Green = LoadInt(store, u"B_Green");
  b.B_Blue = LoadInt(store, u"B_Blue");
  b.fFixDensity_Ren = LoadBool(store, u"fFixDensity_Ren");
  b.dpiX_Ren = LoadInt(store, u"dpiX_Ren");
  b.dpiY_Ren = LoadInt(store, u"dpiY_Ren");
  b.ModeNo = LoadInt(store, u"ModeNo");
  b.SFS_Create = LoadText(store, u"SFS-Create").trimmed() == QStringLiteral("1");
  b.SFS_Name = LoadText(store, u"SFS-Name");
  b.fJPEGoSet = LoadBool(store, u"fJPEGoSet");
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
  s.fSizResume = LoadBool(store, u"fSizResume");
  LoadInts(store, s, kResumeInts);
}

void LoadProgramKeys(const SettingsStore& store, ProgramSettings& s) {
  LoadInts(store, s, kProgramInts);
  LoadBools(store, s, kProgramBools);
  s.Dir = LoadText(store, u"Dir");
  s.UserFolder = LoadText(store, u"UserFolder");
  s.SaveDir = LoadText(store, u"SaveDir");
  s.SUserFolder = LoadText(store, u"SUserFolder");
  s.FnPreFix = LoadText(store, u"FnPreFix");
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
