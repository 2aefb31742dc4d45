#include "customizer_settings.h"

#include "batch/paths.h"
#include "batch/settings.h"
#include "batch/settings_schema.h"
#include "batch/settings_store.h"

namespace kelmarin {
namespace {

using S = CustomizerSettings;

// One key of the saved table: its name and the member it holds; its stored
// form and default are in the shared key table.
struct Key {
  const char16_t* name;
  bool S::*flag = nullptr;
  int32_t S::*number = nullptr;
  QString S::*text = nullptr;
};

constexpr Key Flag(const char16_t* n, bool S::*f) { return {n, f, nullptr, nullptr}; }
constexpr Key Number(const char16_t* n, int32_t S::*f) { return {n, nullptr, f, nullptr}; }
constexpr Key Text(const char16_t* n, QString S::*f) { return {n, nullptr, nullptr, f}; }

// In the order the keys are saved.
const Key kKeys[] = {
    Number(u"OF_Mode", &S::OF_Mode),
    Flag(u"MFn_Mode", &S::MFn_Mode),
    Text(u"UserFolder", &S::UserFolder),
    Text(u"FnPreFix", &S::FnPreFix),
    Flag(u"RenPreFixMode", &S::RenPreFixMode),
    Number(u"FnPFPos", &S::FnPFPos),
    Number(u"SF_Mode", &S::SF_Mode),
    Text(u"SUserFolder", &S::SUserFolder),
    Number(u"Quality", &S::Quality),
    Flag(u"OptiCode", &S::OptiCode),
    Flag(u"OptiHead", &S::OptiHead),
    Flag(u"Progressive", &S::Progressive),
    Flag(u"GrayScale", &S::GrayScale),
    Flag(u"SampFactCbX", &S::SampFactCbX),
    Flag(u"SampFactCbY", &S::SampFactCbY),
    Flag(u"SampFactCrX", &S::SampFactCrX),
    Flag(u"SampFactCrY", &S::SampFactCrY),
    Text(u"CommentStr", &S::CommentStr),
    Flag(u"PreView", &S::PreView),
    Flag(u"AODialog", &S::AODialog),
    Flag(u"DbgMode", &S::DbgMode),
    Number(u"MaxPixel", &S::MaxPixel),
    Number(u"MaxRate", &S::MaxRate),
    Flag(u"FixWndSiz", &S::FixWndSiz),
    Flag(u"FDMovCent", &S::FDMovCent),
    Flag(u"CRModeOn", &S::CRModeOn),
    Flag(u"CRCustVal", &S::CRCustVal),
    Flag(u"CRNoButton", &S::CRNoButton),
    Flag(u"CRNoToolbar", &S::CRNoToolbar),
    Text(u"RappPath1", &S::RappPath1),
    Flag(u"EditMes", &S::EditMes),
    Flag(u"SaveMes", &S::SaveMes),
    Flag(u"SeleStyle", &S::SeleStyle),
    Flag(u"AutoZoom", &S::AutoZoom),
    Flag(u"EUndo", &S::EUndo),
    Flag(u"MiniToolBar", &S::MiniToolBar),
    Flag(u"StatusBar", &S::StatusBar),
    Number(u"PreSelOverSiz", &S::PreSelOverSiz),
    Number(u"PreSelOverWt", &S::PreSelOverWt),
    Number(u"PreSelErr", &S::PreSelErr),
    Number(u"RenListMode", &S::RenListMode),
    Flag(u"fJPEGoSet", &S::fJPEGoSet),
    Flag(u"fJPEGSzSet", &S::fJPEGSzSet),
    Flag(u"fJPEGSzFix", &S::fJPEGSzFix),
    Number(u"JPEGSz", &S::JPEGSz),
    Flag(u"fJPEGSzKB", &S::fJPEGSzKB),
    Flag(u"fExif", &S::fExif),
    Flag(u"SizeResume", &S::SizeResume),
    Flag(u"SavCompMes", &S::SavCompMes),
    Flag(u"DlgCustExt", &S::DlgCustExt),
    Flag(u"AutoOrient", &S::AutoOrient),
    Flag(u"KeepICC", &S::KeepICC),
    Flag(u"ToSRGB", &S::ToSRGB),
    Flag(u"KeepFileTime", &S::KeepFileTime),
    Flag(u"SkipLarger", &S::SkipLarger),
    Flag(u"FastJpegLoad", &S::FastJpegLoad),
};

// An empty value counts as absent, as a missing key does.
std::optional<QString> Stored(const SettingsStore& store, const QString& key) {
  std::optional<QString> v = store.Get(kMainSection, key);
  if (v && v->trimmed().isEmpty()) return std::nullopt;
  return v;
}

QString LoadFolder(const SettingsStore& store, const QString& key, const QString& fallback) {
  const QString folder = store.Get(kMainSection, key, QString());
  return FolderExists(folder) ? folder : fallback;
}

}  // namespace

CustomizerSettings DefaultCustomizerSettings() {
  CustomizerSettings s;
  for (const Key& k : kKeys) {
    const SettingKey& shared = SettingKeyOf(k.name);
    if (k.flag) s.*k.flag = shared.customizer_fallback != 0;
    if (k.number) s.*k.number = shared.customizer_fallback;
    if (k.text) s.*k.text = shared.TextFallback();
  }
  return s;
}

CustomizerSettings LoadCustomizerSettings(const SettingsStore& store, const QString& default_folder) {
  CustomizerSettings s = DefaultCustomizerSettings();
  for (const Key& k : kKeys) {
    const std::optional<QString> v = Stored(store, QString::fromUtf16(k.name));
    if (!v) continue;
    if (k.flag) {
      if (auto b = ParseBool(*v)) s.*k.flag = *b;
    } else if (k.number) {
      if (auto n = ParseInt(*v)) s.*k.number = *n;
    } else {
      s.*k.text = *v;
    }
  }
  // The option buttons hold one of their values; anything else is the default.
  if (s.OF_Mode < 0 || s.OF_Mode > 4) s.OF_Mode = 1;
  if (s.SF_Mode < 0 || s.SF_Mode > 4) s.SF_Mode = 1;
  if (s.FnPFPos != 1) s.FnPFPos = 0;
  s.UserFolder = LoadFolder(store, QStringLiteral("UserFolder"), default_folder);
  s.SUserFolder = LoadFolder(store, QStringLiteral("SUserFolder"), default_folder);
  return s;
}

void SaveCustomizerSettings(SettingsStore& store, const CustomizerSettings& s) {
  for (const Key& k : kKeys) {
    const QString name = QString::fromUtf16(k.name);
    switch (SettingKeyOf(k.name).form) {
      case StoredForm::kSwitch: WriteInt(store, name, k.flag ? (s.*k.flag ? 1 : 0) : s.*k.number); break;
      case StoredForm::kBoolean: WriteBool(store, name, s.*k.flag); break;
      case StoredForm::kLinkSwitch: WriteInt(store, name, s.*k.flag ? -1 : 0); break;
      case StoredForm::kInteger: WriteInt(store, name, k.number ? s.*k.number : (s.*k.flag ? 1 : 0)); break;
      case StoredForm::kText: WriteText(store, name, s.*k.text); break;
    }
  }
}

void DeleteAllSettings(SettingsStore& store) {
  for (const QString& section : {kMainSection, kCustomFilterSection}) {
    // The dummy key makes sure the section exists before it is deleted.
    store.Set(section, QStringLiteral("D"), QStringLiteral("0"));
    if (auto entries = store.Section(section))
      for (const auto& entry : *entries) store.Remove(section, entry.first);
  }
}

}  // namespace kelmarin
