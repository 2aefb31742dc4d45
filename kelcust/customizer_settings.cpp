/*
 * Maps each saved key name to one member of CustomizerSettings through kKeys, and drives defaults,
 * loading and saving from that one table. Defaults and stored forms come from SettingKeyOf, the
 * shared key table, so this table holds only names and members. Loading starts from the defaults,
 * lays each readable stored value over them and then corrects out-of-range choices and folders;
 * saving writes each key in table order in its stored form.
 */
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
  // Flag, Number and Text each set exactly one of the three member pointers, and the load and save
  // code branches on which one is set.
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
    Number(u"OF_Mode", &S::open_folder_mode),
    Flag(u"MFn_Mode", &S::propose_save_name),
    Text(u"UserFolder", &S::open_user_folder),
    Text(u"FnPreFix", &S::name_prefix),
    Flag(u"RenPreFixMode", &S::batch_own_prefix),
    Number(u"FnPFPos", &S::prefix_after_name),
    Number(u"SF_Mode", &S::save_folder_mode),
    Text(u"SUserFolder", &S::save_user_folder),
    Number(u"Quality", &S::quality),
    Flag(u"OptiCode", &S::optimize_coding),
    Flag(u"OptiHead", &S::optimize_header),
    Flag(u"Progressive", &S::progressive),
    Flag(u"GrayScale", &S::grayscale),
    Flag(u"SampFactCbX", &S::subsample_cb_x),
    Flag(u"SampFactCbY", &S::subsample_cb_y),
    Flag(u"SampFactCrX", &S::subsample_cr_x),
    Flag(u"SampFactCrY", &S::subsample_cr_y),
    Text(u"CommentStr", &S::comment),
    Flag(u"PreView", &S::jpeg_preview),
    Flag(u"AODialog", &S::open_dialog_at_start),
    Flag(u"DbgMode", &S::debug_log),
    Number(u"MaxPixel", &S::max_pixels),
    Number(u"MaxRate", &S::max_rate),
    Flag(u"FixWndSiz", &S::fixed_window_size),
    Flag(u"FDMovCent", &S::centre_file_dialog),
    Flag(u"CRModeOn", &S::link_mode),
    Flag(u"CRCustVal", &S::link_hides_batch_form),
    Flag(u"CRNoButton", &S::link_hides_buttons),
    Flag(u"CRNoToolbar", &S::link_hides_toolbar),
    Text(u"RappPath1", &S::linked_program),
    Flag(u"EditMes", &S::ask_apply_pending),
    Flag(u"SaveMes", &S::ask_save_changes),
    Flag(u"SeleStyle", &S::selector_as_buttons),
    Flag(u"AutoZoom", &S::auto_zoom),
    Flag(u"EUndo", &S::undo_enabled),
    Flag(u"MiniToolBar", &S::small_toolbar),
    Flag(u"StatusBar", &S::status_bar),
    Number(u"PreSelOverSiz", &S::small_picture_policy),
    Number(u"PreSelOverWt", &S::overwrite_policy),
    Number(u"PreSelErr", &S::error_policy),
    Number(u"RenListMode", &S::list_mode),
    Flag(u"fJPEGoSet", &S::use_configured_jpeg),
    Flag(u"fJPEGSzSet", &S::size_limit_on),
    Flag(u"fJPEGSzFix", &S::size_limit_exact),
    Number(u"JPEGSz", &S::size_limit),
    Flag(u"fJPEGSzKB", &S::size_limit_in_kb),
    Flag(u"fExif", &S::keep_exif),
    Flag(u"SizeResume", &S::size_resume),
    Flag(u"SavCompMes", &S::tell_save_done),
    Flag(u"DlgCustExt", &S::extended_file_dialog),
    Flag(u"AutoOrient", &S::auto_orient),
    Flag(u"KeepICC", &S::keep_profile),
    Flag(u"ToSRGB", &S::to_srgb),
    Flag(u"KeepFileTime", &S::keep_file_time),
    Flag(u"SkipLarger", &S::skip_larger),
    Flag(u"FastJpegLoad", &S::FastJpegLoad),
    Number(u"MetadataPolicy", &S::metadata_policy),
};

// An empty value counts as absent, as a missing key does.
std::optional<QString> Stored(const SettingsStore& store, const QString& key) {
  // A value made only of whitespace is treated as absent too, so it leaves the default in place.
  std::optional<QString> v = store.Get(kMainSection, key);
  if (v && v->trimmed().isEmpty()) return std::nullopt;
  return v;
}

QString LoadFolder(const SettingsStore& store, const QString& key, const QString& fallback) {
  const QString folder = store.Get(kMainSection, key, QString());
  // A folder that FolderExists rejects loads as fallback instead.
  return FolderExists(folder) ? folder : fallback;
}

}  // namespace

CustomizerSettings DefaultCustomizerSettings() {
  CustomizerSettings s;
  for (const Key& k : kKeys) {
    const SettingKey& shared = SettingKeyOf(k.name);
    // These defaults come from the shared table and replace the struct's member initialisers; a
    // flag is true for any nonzero fallback.
    if (k.flag) s.*k.flag = shared.customizer_fallback != 0;
    if (k.number) s.*k.number = shared.customizer_fallback;
    if (k.text) s.*k.text = shared.TextFallback();
  }
  return s;
}

CustomizerSettings LoadCustomizerSettings(const SettingsStore& store,
                                          const QString& default_folder) {
  CustomizerSettings s = DefaultCustomizerSettings();
  for (const Key& k : kKeys) {
    const std::optional<QString> v = Stored(store, QString::fromUtf16(k.name));
    if (!v) continue;
    if (k.flag) {
      // A value that ParseBool or ParseInt cannot read leaves the default set in the first step.
      if (auto b = ParseBool(*v)) s.*k.flag = *b;
    } else if (k.number) {
      if (auto n = ParseInt(*v)) s.*k.number = *n;
    } else {
      s.*k.text = *v;
    }
  }
  // The option buttons hold one of their values; anything else is the default.
  if (s.open_folder_mode < 0 || s.open_folder_mode > 4) s.open_folder_mode = 1;
  if (s.save_folder_mode < 0 || s.save_folder_mode > 4) s.save_folder_mode = 1;
  // Any value but 1, such as 2 or -1, becomes 0, which places the prefix before the name.
  if (s.prefix_after_name != 1) s.prefix_after_name = 0;
  // The policy's allowed range comes from the shared table; a stored value outside it reverts to
  // the shared fallback.
  const SettingKey& metadata = SettingKeyOf(u"MetadataPolicy");
  if (s.metadata_policy < metadata.lo || s.metadata_policy > metadata.hi)
    s.metadata_policy = metadata.customizer_fallback;
  // The folders are read again here, bypassing Stored, and replace whatever the loop put into
  // them.
  s.open_user_folder = LoadFolder(store, QStringLiteral("UserFolder"), default_folder);
  s.save_user_folder = LoadFolder(store, QStringLiteral("SUserFolder"), default_folder);
  return s;
}

void SaveCustomizerSettings(SettingsStore& store, const CustomizerSettings& s) {
  for (const Key& k : kKeys) {
    const QString name = QString::fromUtf16(k.name);
    // The stored form, not the member's type, picks the encoding; a switch writes a flag as 1 or 0
    // and a number as it is.
    switch (SettingKeyOf(k.name).form) {
      case StoredForm::kSwitch:
        WriteInt(store, name, k.flag ? (s.*k.flag ? 1 : 0) : s.*k.number);
        break;
      case StoredForm::kBoolean:
        WriteBool(store, name, s.*k.flag);
        break;
      case StoredForm::kLinkSwitch:
        WriteInt(store, name, s.*k.flag ? -1 : 0);
        break;
      case StoredForm::kInteger:
        // An integer key that holds a flag is written as 1 or 0.
        WriteInt(store, name, k.number ? s.*k.number : (s.*k.flag ? 1 : 0));
        break;
      case StoredForm::kText:
        WriteText(store, name, s.*k.text);
        break;
    }
  }
}

void DeleteAllSettings(SettingsStore& store) {
  for (const QString& section : {kMainSection, kCustomFilterSection}) {
    // The dummy key makes sure the section exists before it is deleted.
    store.Set(section, QStringLiteral("D"), QStringLiteral("0"));
    // Every key of the section, the dummy D included, is removed one by one; a section that
    // Section does not return is left as it is.
    if (auto entries = store.Section(section))
      for (const auto& entry : *entries) store.Remove(section, entry.first);
  }
}

}  // namespace kelmarin
