#include "customizer_settings.h"

#include "batch/paths.h"
#include "batch/settings.h"
#include "batch/settings_store.h"

namespace kelmarin {
namespace {

using S = CustomizerSettings;

// One key of the saved table: its name and the member it holds.
enum class Form { Switch, Boolean, Integer, Text, LinkSwitch };
struct Key {
  const char16_t* name;
  Form form;
  bool S::*flag = nullptr;
  int32_t S::*number = nullptr;
  QString S::*text = nullptr;
};

constexpr Key Switch(const char16_t* n, bool S::*f) { return {n, Form::Switch, f, nullptr, nullptr}; }
constexpr Key Boolean(const char16_t* n, bool S::*f) { return {n, Form::Boolean, f, nullptr, nullptr}; }
constexpr Key Integer(const char16_t* n, int32_t S::*f) { return {n, Form::Integer, nullptr, f, nullptr}; }
constexpr Key Text(const char16_t* n, QString S::*f) { return {n, Form::Text, nullptr, nullptr, f}; }

// In the order the keys are saved.
const Key kKeys[] = {
    Integer(u"OF_Mode", &S::OF_Mode),
    Switch(u"MFn_Mode", &S::MFn_Mode),
    Text(u"UserFolder", &S::UserFolder),
    Text(u"FnPreFix", &S::FnPreFix),
    Switch(u"RenPreFixMode", &S::RenPreFixMode),
    Integer(u"FnPFPos", &S::FnPFPos),
    Integer(u"SF_Mode", &S::SF_Mode),
    Text(u"SUserFolder", &S::SUserFolder),
    Integer(u"Quality", &S::Quality),
    Switch(u"OptiCode", &S::OptiCode),
    Switch(u"OptiHead", &S::OptiHead),
    Switch(u"Progressive", &S::Progressive),
    Switch(u"GrayScale", &S::GrayScale),
    Switch(u"SampFactCbX", &S::SampFactCbX),
    Switch(u"SampFactCbY", &S::SampFactCbY),
    Switch(u"SampFactCrX", &S::SampFactCrX),
    Switch(u"SampFactCrY", &S::SampFactCrY),
    Text(u"CommentStr", &S::CommentStr),
    Switch(u"PreView", &S::PreView),
    Switch(u"AODialog", &S::AODialog),
    Switch(u"DbgMode", &S::DbgMode),
    Integer(u"MaxPixel", &S::MaxPixel),
    Integer(u"MaxRate", &S::MaxRate),
    Switch(u"FixWndSiz", &S::FixWndSiz),
    Switch(u"FDMovCent", &S::FDMovCent),
    {u"CRModeOn", Form::LinkSwitch, &S::CRModeOn, nullptr, nullptr},
    Switch(u"CRCustVal", &S::CRCustVal),
    Switch(u"CRNoButton", &S::CRNoButton),
    Switch(u"CRNoToolbar", &S::CRNoToolbar),
    Text(u"RappPath1", &S::RappPath1),
    Switch(u"EditMes", &S::EditMes),
    Switch(u"SaveMes", &S::SaveMes),
    Switch(u"SeleStyle", &S::SeleStyle),
    Switch(u"AutoZoom", &S::AutoZoom),
    Switch(u"EUndo", &S::EUndo),
    Boolean(u"MiniToolBar", &S::MiniToolBar),
    Boolean(u"StatusBar", &S::StatusBar),
    Integer(u"PreSelOverSiz", &S::PreSelOverSiz),
    Integer(u"PreSelOverWt", &S::PreSelOverWt),
    Integer(u"PreSelErr", &S::PreSelErr),
    Integer(u"RenListMode", &S::RenListMode),
    Boolean(u"fJPEGoSet", &S::fJPEGoSet),
    Boolean(u"fJPEGSzSet", &S::fJPEGSzSet),
    Boolean(u"fJPEGSzFix", &S::fJPEGSzFix),
    Integer(u"JPEGSz", &S::JPEGSz),
    Boolean(u"fJPEGSzKB", &S::fJPEGSzKB),
    Boolean(u"fExif", &S::fExif),
    Boolean(u"SizeResume", &S::SizeResume),
    Boolean(u"SavCompMes", &S::SavCompMes),
    Boolean(u"DlgCustExt", &S::DlgCustExt),
    Boolean(u"AutoOrient", &S::AutoOrient),
    Boolean(u"KeepICC", &S::KeepICC),
    Boolean(u"ToSRGB", &S::ToSRGB),
    Boolean(u"KeepFileTime", &S::KeepFileTime),
    Boolean(u"SkipLarger", &S::SkipLarger),
    Boolean(u"FastJpegLoad", &S::FastJpegLoad),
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

CustomizerSettings LoadCustomizerSettings(const SettingsStore& store, const QString& default_folder) {
  CustomizerSettings s;
  for (const Key& k : kKeys) {
    const QString name = QString::fromUtf16(k.name);
    const std::optional<QString> v = Stored(store, name);
    if (!v) continue;
    switch (k.form) {
      case Form::Switch:
      case Form::Boolean:
      case Form::LinkSwitch:
        if (auto b = ParseBool(*v)) s.*k.flag = *b;
        break;
      case Form::Integer:
        if (auto n = ParseInt(*v)) s.*k.number = *n;
        break;
      case Form::Text:
        s.*k.text = *v;
        break;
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
    switch (k.form) {
      case Form::Switch: WriteInt(store, name, s.*k.flag ? 1 : 0); break;
      case Form::Boolean: WriteBool(store, name, s.*k.flag); break;
      case Form::LinkSwitch: WriteInt(store, name, s.*k.flag ? -1 : 0); break;
      case Form::Integer: WriteInt(store, name, s.*k.number); break;
      case Form::Text: WriteText(store, name, s.*k.text); break;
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
