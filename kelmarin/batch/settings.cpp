/*
 * Converts between the settings store's text values and typed settings structs. ParseInt and
 * ParseBool turn stored strings into values, and the Read and Write helpers wrap one key's Get or
 * Set in a section, falling back on absent or bad text. Tables pair key names with member
 * pointers, and the Load and Save templates walk them, taking defaults and ranges from the shared
 * schema through SettingKeyOf. LoadReg_Ren and SaveReg_Ren map the batch form's keys,
 * LoadStartupKeys and LoadProgramKeys map the program-wide ones, and KeepChangedSince reuses the
 * same tables to merge in-memory changes over a reload.
 */
#include "settings.h"

#include <algorithm>
#include <limits>

#include "debug_log.h"
#include "settings_schema.h"

namespace kelmarin {

std::optional<int32_t> ParseInt(const QString& text) {
  bool ok = false;
  // Trimmed text is parsed as a 64-bit decimal first, so a value such as 3000000000 parses but
  // falls outside int32_t and yields nullopt rather than wrapping.
  const qlonglong v = text.trimmed().toLongLong(&ok, 10);
  if (!ok || v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
    return std::nullopt;
  return static_cast<int32_t>(v);
}

std::optional<bool> ParseBool(const QString& text) {
  const QString t = text.trimmed();
  // Words are checked before numbers: "TRUE" gives true, "2" gives true through ParseInt, and
  // "yes" gives nullopt.
  if (t.compare(u"True", Qt::CaseInsensitive) == 0) return true;
  if (t.compare(u"False", Qt::CaseInsensitive) == 0) return false;
  if (auto n = ParseInt(t)) return *n != 0;
  return std::nullopt;
}

int32_t ReadInt(const SettingsStore& store, const QString& key, int32_t fallback,
                const QString& section) {
  auto v = store.Get(section, key);
  // Both an absent key and unparseable text fall through to the fallback.
  auto n = v ? ParseInt(*v) : std::nullopt;
  return n.value_or(fallback);
}

int32_t ReadIntIn(const SettingsStore& store, const QString& key, int32_t fallback, int32_t lo,
                  int32_t hi, const QString& section) {
  int32_t v = ReadInt(store, key, fallback, section);
  // Out-of-range values are replaced, not clamped: with lo 0, hi 4 and fallback 1, a stored 7
  // reads as 1.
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
  // The text is returned as stored, without trimming or checks; the store's three-argument Get
  // decides when the fallback applies.
  return store.Get(section, key, fallback);
}

void WriteInt(SettingsStore& store, const QString& key, int32_t value, const QString& section) {
  store.Set(section, key, QString::number(value));
}

void WriteBool(SettingsStore& store, const QString& key, bool value, const QString& section) {
  // Writes the words that ParseBool reads back in any case, not 1 or 0.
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
  // A member pointer into S, so one table drives loading, saving and KeepChangedSince.
  int32_t S::*field;
};

template <typename S>
struct BoolKey {
  const char16_t* key;
  bool S::*field;
};

// Each table entry gives only the name; the default and range come from the shared schema, and the
// suffix is appended after the lookup, so the "2" JPEG set shares the plain set's limits.
template <typename S, size_t N>
void LoadInts(const SettingsStore& store, S& s, const IntKey<S> (&keys)[N],
              const QString& suffix = {}) {
  for (const auto& k : keys) {
    const SettingKey& shared = SettingKeyOf(k.key);
    s.*k.field = ReadIntIn(store, shared.Name() + suffix, shared.fallback, shared.lo, shared.hi);
  }
}

template <typename S, size_t N>
void LoadBools(const SettingsStore& store, S& s, const BoolKey<S> (&keys)[N],
               const QString& suffix = {}) {
  for (const auto& k : keys) {
    const SettingKey& shared = SettingKeyOf(k.key);
    // A bool key's default is the schema's integer default, with nonzero meaning true; no range
    // applies.
    s.*k.field = ReadBool(store, shared.Name() + suffix, shared.fallback != 0);
  }
}

template <typename S, size_t N>
void SaveInts(SettingsStore& store, const S& s, const IntKey<S> (&keys)[N],
              const QString& suffix = {}) {
  // Values are written as they stand, without the range check that loading applies.
  for (const auto& k : keys) WriteInt(store, QString::fromUtf16(k.key) + suffix, s.*k.field);
}

template <typename S, size_t N>
void SaveBools(SettingsStore& store, const S& s, const BoolKey<S> (&keys)[N],
               const QString& suffix = {}) {
  for (const auto& k : keys) WriteBool(store, QString::fromUtf16(k.key) + suffix, s.*k.field);
}

// For single keys outside the tables; the name must be in the schema, or SettingKeyOf stops the
// program.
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
// Ten integer JPEG keys, read and written with a suffix so that one table serves both sets.
const IntKey<J> kJpegInts[] = {
    {u"Quality", &J::quality},
    {u"OptiCode", &J::optimize_coding},
    {u"OptiHead", &J::optimize_header},
    {u"Progressive", &J::progressive},
    {u"GrayScale", &J::grayscale},
    {u"SampFactCbX", &J::subsample_cb_x},
    {u"SampFactCbY", &J::subsample_cb_y},
    {u"SampFactCrX", &J::subsample_cr_x},
    {u"SampFactCrY", &J::subsample_cr_y},
    {u"JPEGSz", &J::size_limit},
};
const BoolKey<J> kJpegBools[] = {
    {u"fJPEGSzSet", &J::size_limit_on},
    {u"fJPEGSzFix", &J::size_limit_exact},
    {u"fJPEGSzKB", &J::size_limit_in_kb},
    {u"fExif", &J::keep_exif},
};

using P = ProgramSettings;
const IntKey<P> kProgramInts[] = {
    {u"OF_Mode", &P::open_folder_mode},
    {u"SF_Mode", &P::save_folder_mode},
    {u"Mfn_Mode", &P::propose_save_name},
    {u"RenPreFixMode", &P::batch_own_prefix},
    {u"FnPFPos", &P::prefix_after_name},
    {u"FFormat", &P::save_format},
    {u"PreSelOverSiz", &P::small_picture_policy},
    {u"PreSelOverWt", &P::overwrite_policy},
    {u"PreSelErr", &P::error_policy},
    {u"AutoLevelAdj", &P::auto_levels},
    {u"AutoColorAdj", &P::auto_colour},
    {u"ChromaAdj", &P::chroma_adjust},
    {u"CRCustVal", &P::link_hides_batch_form},
    {u"EditMes", &P::ask_apply_pending},
    {u"SaveMes", &P::ask_save_changes},
    {u"SeleStyle", &P::selector_as_buttons},
    {u"AutoZoom", &P::auto_zoom},
    {u"EUndo", &P::undo_enabled},
    {u"AODialog", &P::open_dialog_at_start},
    {u"FDMovCent", &P::centre_file_dialog},
    {u"MaxMegaPixels", &P::max_megapixels},
};
const BoolKey<P> kProgramBools[] = {
    {u"CRModeON", &P::link_mode},        {u"SavCompMes", &P::tell_save_done},
    {u"MiniToolBar", &P::small_toolbar}, {u"StatusBar", &P::status_bar},
    {u"SizeResume", &P::size_resume},    {u"DlgCustExt", &P::extended_file_dialog},
};
const IntKey<P> kStartupInts[] = {
    {u"DbgMode", &P::debug_log},
    {u"SrcGrpX", &P::last_shrink_source_w},
    {u"SrcGrpY", &P::last_shrink_source_h},
    {u"DestGrpX", &P::last_shrink_result_w},
    {u"DestGrpY", &P::last_shrink_result_h},
    {u"DestPSrc", &P::last_shrink_percent},
    {u"rBG_Red", &P::background_red},
    {u"rBG_Green", &P::background_green},
    {u"rBG_Blue", &P::background_blue},
    {u"DlgPVChk", &P::file_dialog_preview},
};
// Size-resume values; SaveProgramSettings writes them only when both resume flags are set.
const IntKey<P> kResumeInts[] = {
    {u"SavChkBox", &P::resume_tick}, {u"SavWSc", &P::resume_width}, {u"SavHSc", &P::resume_height},
    {u"SavXSc", &P::resume_x},       {u"SavYSc", &P::resume_y},     {u"SavSRate", &P::resume_rate},
    {u"SavPSc", &P::resume_percent},
};

using Ph = PhotoSettings;
const BoolKey<Ph> kPhotoBools[] = {
    {u"AutoOrient", &Ph::auto_orient}, {u"KeepICC", &Ph::keep_profile},
    {u"ToSRGB", &Ph::to_srgb},         {u"KeepFileTime", &Ph::keep_file_time},
    {u"SkipLarger", &Ph::skip_larger}, {u"FastJpegLoad", &Ph::FastJpegLoad},
};

// Rules whose dot or percent value has a key of its own ("CV" + index).
constexpr int kOwnValueRules[] = {0, 1, 2, 3, 4, 8, 9};

// A linear search of the seven rules; 5, 6, 7, 10, 11 and 12 give false.
bool HasOwnValue(int rule) {
  return std::find(std::begin(kOwnValueRules), std::end(kOwnValueRules), rule) !=
         std::end(kOwnValueRules);
}

}  // namespace

JpegSettings LoadJpegSettings(const SettingsStore& store, const QString& suffix) {
  JpegSettings j;
  LoadInts(store, j, kJpegInts, suffix);
  LoadBools(store, j, kJpegBools, suffix);
  // The comment text follows the same suffix as the numeric keys.
  j.comment = LoadText(store, u"CommentStr", suffix);
  return j;
}

void SaveJpegSettings(SettingsStore& store, const JpegSettings& j, const QString& suffix) {
  SaveInts(store, j, kJpegInts, suffix);
  SaveBools(store, j, kJpegBools, suffix);
  WriteText(store, QStringLiteral("CommentStr") + suffix, j.comment);
}

PhotoSettings LoadPhotoSettings(const SettingsStore& store) {
  PhotoSettings p;
  LoadBools(store, p, kPhotoBools);
  // The schema gives metadata the range 0..2, so an out-of-range value reads as kMetadataKeep.
  p.metadata = LoadInt(store, u"MetadataPolicy");
  return p;
}

void SavePhotoSettings(SettingsStore& store, const PhotoSettings& p) {
  SaveBools(store, p, kPhotoBools);
  WriteInt(store, SettingKeyOf(u"MetadataPolicy").Name(), p.metadata);
}

int32_t ReadMaxPixel(const SettingsStore& store) {
  const SettingKey& k = SettingKeyOf(u"MaxPixel");
  // ReadInt rather than ReadIntIn: absent or unparseable text gives 1600 from the schema, while
  // only a parsed value outside 100..3500, such as 5000, reaches 1024.
  int32_t v = ReadInt(store, k.Name(), k.fallback);
  // Out of range is the old, smaller default, not the absent one.
  return v < k.lo || v > k.hi ? 1024 : v;
}

int32_t ReadMaxRate(const SettingsStore& store) {
  const SettingKey& k = SettingKeyOf(u"MaxRate");
  return ReadIntIn(store, k.Name(), k.fallback, k.lo, k.hi);
}

// Examples: 0 or -5 give 1, 5000 with max 1600 gives 1600, and 300 stays 300.
int32_t LimitRuleValue(int32_t value, int32_t max) { return value <= 0 ? 1 : std::min(value, max); }

int32_t RuleValueMax(int rule, int32_t max_pixel, int32_t max_rate) {
  // Rule 0 is a percentage, so MaxRate 2 allows up to 200; every other rule is capped in dots by
  // MaxPixel.
  return rule == 0 ? max_rate * 100 : max_pixel;
}

BatchSettings LoadReg_Ren(const SettingsStore& store, const QString& fn_prefix,
                          int32_t ren_prefix_mode) {
  Dbg().Begin(QStringLiteral("LoadReg_Ren"));
  BatchSettings b;
  b.size_rule = LoadInt(store, u"CMethod");  // 12 opens as rule 0
  // The slider limits are read first because every rule value below is capped by them.
  b.max_pixels = ReadMaxPixel(store);
  b.max_rate = ReadMaxRate(store);
  // Only CV0 is in the schema, so each CVn is read with ReadInt and CV0's default of 100 instead
  // of through SettingKeyOf, which would stop on an unknown name. For example, CV0 stored as 350
  // with MaxRate 2 loads as 200.
  for (int rule : kOwnValueRules)
    b.rule_values[size_t(rule)] = LimitRuleValue(
        ReadInt(store, QStringLiteral("CV") + QString::number(rule), SettingKeyOf(u"CV0").fallback),
        RuleValueMax(rule, b.max_pixels, b.max_rate));
  // CV5 has no schema entry either and borrows CV0's default, while CV52 has its own; both are
  // capped by MaxPixel.
  b.width_value = LimitRuleValue(
      ReadInt(store, QStringLiteral("CV5"), SettingKeyOf(u"CV0").fallback), b.max_pixels);
  b.height_value = LimitRuleValue(LoadInt(store, u"CV52"), b.max_pixels);
  b.naming_rule = LoadInt(store, u"R_MkName");
  // A nonzero RenPreFixMode gives the batch form its own prefix; otherwise it starts from the
  // program-wide one.
  b.added_text = ren_prefix_mode != 0 ? LoadText(store, u"FnPreFixRen") : fn_prefix;
  b.margin_red = LoadInt(store, u"B_Red");
  b.margin_green = LoadInt(store, u"B_Green");
  b.margin_blue = LoadInt(store, u"B_Blue");
  b.fix_density = LoadBool(store, u"fFixDensity_Ren");
  b.dpi_x = LoadInt(store, u"dpiX_Ren");
  b.dpi_y = LoadInt(store, u"dpiY_Ren");
  b.resize_mode = LoadInt(store, u"ModeNo");
  // SFS-Create is text: only "1" after trimming turns it on, so "True" reads as off.
  b.same_folder_subfolder = LoadText(store, u"SFS-Create").trimmed() == QStringLiteral("1");
  b.subfolder_name = LoadText(store, u"SFS-Name");
  b.use_configured_jpeg = LoadBool(store, u"fJPEGoSet");
  // The configured JPEG set uses the plain keys; otherwise the last-used "2" set is read.
  b.jpeg = LoadJpegSettings(store, b.use_configured_jpeg ? QString() : QStringLiteral("2"));
  b.webp_lossless = LoadBool(store, u"WebPLossless");
  Dbg().End(QStringLiteral("LoadReg_Ren"));
  return b;
}

void SaveRuleValues(SettingsStore& store, const BatchSettings& b) {
  // Writes just the current rule's values: rule 3 writes CV3 from rule_values[3], rules 5, 6, 7,
  // 10 and 11 write CV5 and CV52, and rule 12 writes nothing, so this never indexes past
  // rule_values' twelve entries.
  if (HasOwnValue(b.size_rule)) {
    WriteInt(store, QStringLiteral("CV") + QString::number(b.size_rule),
             b.rule_values[size_t(b.size_rule)]);
  } else if (b.size_rule != 12) {
    WriteInt(store, QStringLiteral("CV5"), b.width_value);
    WriteInt(store, QStringLiteral("CV52"), b.height_value);
  }
}

void SaveReg_Ren(SettingsStore& store, const BatchSettings& b) {
  WriteInt(store, QStringLiteral("CMethod"), b.size_rule);
  SaveRuleValues(store, b);
  WriteInt(store, QStringLiteral("R_MkName"), b.naming_rule);
  WriteText(store, QStringLiteral("FnPreFixRen"), b.added_text);
  WriteInt(store, QStringLiteral("B_Red"), b.margin_red);
  WriteInt(store, QStringLiteral("B_Green"), b.margin_green);
  WriteInt(store, QStringLiteral("B_Blue"), b.margin_blue);
  WriteBool(store, QStringLiteral("fFixDensity_Ren"), b.fix_density);
  WriteInt(store, QStringLiteral("dpiX_Ren"), b.dpi_x);
  WriteInt(store, QStringLiteral("dpiY_Ren"), b.dpi_y);
  WriteText(store, QStringLiteral("SFS-Create"),
            b.same_folder_subfolder ? QStringLiteral("1") : QStringLiteral("0"));
  WriteText(store, QStringLiteral("SFS-Name"), b.subfolder_name);
  // Always the "2" set, and fJPEGoSet is never written, so the plain configured JPEG keys are left
  // as they are.
  SaveJpegSettings(store, b.jpeg, QStringLiteral("2"));
  WriteBool(store, QStringLiteral("WebPLossless"), b.webp_lossless);
}

void LoadStartupKeys(const SettingsStore& store, ProgramSettings& s) {
  LoadInts(store, s, kStartupInts);
  // size_resume_stored comes from fSizResume, a separate key from the SizeResume bool that
  // LoadProgramKeys reads.
  s.size_resume_stored = LoadBool(store, u"fSizResume");
  LoadInts(store, s, kResumeInts);
}

void LoadProgramKeys(const SettingsStore& store, ProgramSettings& s) {
  LoadInts(store, s, kProgramInts);
  LoadBools(store, s, kProgramBools);
  s.last_open_folder = LoadText(store, u"Dir");
  s.open_user_folder = LoadText(store, u"UserFolder");
  s.last_save_folder = LoadText(store, u"SaveDir");
  s.save_user_folder = LoadText(store, u"SUserFolder");
  s.name_prefix = LoadText(store, u"FnPreFix");
  s.photo = LoadPhotoSettings(store);
  // The run always lists single files and copies no other files.
  s.list_mode = 0;
  s.copy_other_files = 0;
}

ProgramSettings KeepChangedSince(const ProgramSettings& before, const ProgramSettings& mine,
                                 const ProgramSettings& reloaded) {
  // Starts from the reloaded values and overwrites only the fields the program changed: auto_zoom
  // with before 0, mine 1 and reloaded 0 gives 1; with before 0, mine 0 and reloaded 1 it also
  // gives 1.
  ProgramSettings out = reloaded;
  // Generic over the member type, so one lambda covers int, bool and QString fields.
  const auto keep = [&](auto ProgramSettings::*field) {
    if (mine.*field != before.*field) out.*field = mine.*field;
  };
  for (const auto& k : kStartupInts) keep(k.field);
  for (const auto& k : kResumeInts) keep(k.field);
  for (const auto& k : kProgramInts) keep(k.field);
  for (const auto& k : kProgramBools) keep(k.field);
  for (auto field : {&P::last_open_folder, &P::open_user_folder, &P::last_save_folder,
                     &P::save_user_folder, &P::name_prefix})
    keep(field);
  keep(&P::size_resume_stored);
  // Photo fields live in PhotoSettings, so they are compared through photo; photo.metadata,
  // list_mode and copy_other_files are in no list and always come from reloaded.
  for (const auto& k : kPhotoBools)
    if (mine.photo.*k.field != before.photo.*k.field) out.photo.*k.field = mine.photo.*k.field;
  return out;
}

void SaveProgramSettings(SettingsStore& store, const ProgramSettings& s) {
  SaveInts(store, s, kStartupInts);
  WriteBool(store, QStringLiteral("SizeResume"), s.size_resume);
  WriteBool(store, QStringLiteral("fSizResume"), s.size_resume_stored);
  // With either flag off, the stored resume values are left untouched rather than overwritten.
  if (s.size_resume && s.size_resume_stored) SaveInts(store, s, kResumeInts);
  // Of the program-wide keys only these are written; others, such as OF_Mode, stay as stored.
  WriteText(store, QStringLiteral("Dir"), s.last_open_folder);
  WriteText(store, QStringLiteral("SaveDir"), s.last_save_folder);
  WriteInt(store, QStringLiteral("FFormat"), s.save_format);
  // LoadProgramKeys sets these to 0, so that is what is written unless something has changed them
  // since.
  WriteInt(store, QStringLiteral("RenListMode"), s.list_mode);
  WriteInt(store, QStringLiteral("RenFileCopy"), s.copy_other_files);
  WriteInt(store, QStringLiteral("AutoLevelAdj"), s.auto_levels);
  WriteInt(store, QStringLiteral("AutoColorAdj"), s.auto_colour);
  WriteInt(store, QStringLiteral("ChromaAdj"), s.chroma_adjust);
}

}  // namespace kelmarin
