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
  int32_t quality = 80;
  int32_t optimize_coding = 1;
  int32_t optimize_header = 1;
  int32_t progressive = 0;
  int32_t grayscale = 0;
  int32_t subsample_cb_x = 1, subsample_cb_y = 1, subsample_cr_x = 1, subsample_cr_y = 1;
  QString comment;
  bool size_limit_on = false;
  bool size_limit_exact = false;
  int32_t size_limit = 65536;
  bool size_limit_in_kb = true;
  bool keep_exif = false;

  bool operator==(const JpegSettings&) const = default;
};

// suffix "" for the configured set, "2" for the last used one.
JpegSettings LoadJpegSettings(const SettingsStore& store, const QString& suffix);
void SaveJpegSettings(SettingsStore& store, const JpegSettings& jpeg, const QString& suffix);

// The photograph keys, one value each (no "2" set): how a picture is read and
// what its outputs keep of its file. Program-wide, so the editor, the batch
// and the multi-size program agree; the batch JPEG options and the
// customizer write them.
// What an output keeps of its source's metadata (MetadataPolicy). Keep: the
// Exif block as the JPEG options keep it; private: that block without the
// tags that tell where, who and which camera or lens by serial number, nor
// the maker notes and the embedded XMP packet; strip: no Exif block at all.
// The colour profile and the orientation already applied to the pixels are
// not metadata here: their own settings decide them.
enum MetadataPolicy : int32_t { kMetadataKeep = 0, kMetadataPrivate = 1, kMetadataStrip = 2 };

struct PhotoSettings {
  bool auto_orient = true;      // stand pictures upright by their Exif orientation when loading
  bool keep_profile = true;     // JPEG outputs keep the source's colour profile
  bool to_srgb = false;         // convert pixels from the source's profile to sRGB, write none
  bool keep_file_time = false;  // outputs get their source's modification time
  bool skip_larger = false;     // a JPEG source stands in for an output that would not be smaller
  bool FastJpegLoad = false;    // JPEG pictures shrunk a lot are decoded reduced (1/2 to 1/8) first
  int32_t metadata = kMetadataKeep;  // MetadataPolicy

  bool operator==(const PhotoSettings&) const = default;
};

PhotoSettings LoadPhotoSettings(const SettingsStore& store);
void SavePhotoSettings(SettingsStore& store, const PhotoSettings& photo);

// Keys that the batch form loads when it opens and writes when it closes.
struct BatchSettings {
  int32_t size_rule = 0;
  // Values of the size rules: CV0 (percent), CV1..CV4, CV8, CV9 (dots) by
  // rule index; CV5 and CV52 are the width and height of rules 5, 6, 7, 10, 11.
  // Loaded within their sliders' ranges (LimitRuleValue).
  std::array<int32_t, 12> rule_values = {100, 100, 100, 100, 100, 100,
                                         100, 100, 100, 100, 100, 100};
  int32_t width_value = 100;
  int32_t height_value = 100;
  int32_t max_pixels = 1600;
  int32_t max_rate = 2;
  int32_t naming_rule = 0;
  QString added_text = QStringLiteral("t_");  // FnPreFix or FnPreFixRen, by RenPreFixMode
  int32_t margin_red = 255, margin_green = 255, margin_blue = 255;
  bool fix_density = false;
  int32_t dpi_x = 72, dpi_y = 72;
  int32_t resize_mode = 3;
  bool same_folder_subfolder = false;
  QString subfolder_name = QStringLiteral("resize");
  bool use_configured_jpeg = true;
  JpegSettings jpeg;  // the set chosen by fJPEGoSet
  bool webp_lossless = false;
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
  int32_t open_folder_mode = 1;
  QString last_open_folder, open_user_folder;
  int32_t save_folder_mode = 1;
  QString last_save_folder, save_user_folder;
  int32_t propose_save_name = 1;
  QString name_prefix = QStringLiteral("t_");
  int32_t batch_own_prefix = 0;
  int32_t prefix_after_name = 0;
  int32_t save_format = 2;
  int32_t small_picture_policy = 0, overwrite_policy = 0, error_policy = 0;
  int32_t auto_levels = 0, auto_colour = 1, chroma_adjust = 0;
  int32_t list_mode = 0, copy_other_files = 0;
  bool link_mode = false;
  int32_t link_hides_batch_form = 0;
  int32_t ask_apply_pending = 1, ask_save_changes = 1;
  bool tell_save_done = true;
  int32_t selector_as_buttons = 0, auto_zoom = 0;
  bool small_toolbar = false, status_bar = true;
  int32_t undo_enabled = 1;
  bool size_resume = false, extended_file_dialog = true;
  int32_t open_dialog_at_start = 1, centre_file_dialog = 0;
  // Largest decoded picture in megapixels, 1..10000: larger ones fail to load
  // instead of taking gigabytes (the library's SetMaxPixels).
  int32_t max_megapixels = 200;
  PhotoSettings photo;

  // Start-up keys.
  int32_t debug_log = 0;
  int32_t last_shrink_source_w = 0, last_shrink_source_h = 0, last_shrink_result_w = 0,
          last_shrink_result_h = 0, last_shrink_percent = 0;
  int32_t background_red = 255, background_green = 255, background_blue = 255;
  bool size_resume_stored = false;
  int32_t resume_tick = 0, resume_width = 0, resume_height = 0, resume_x = 0, resume_y = 0,
          resume_rate = 0;
  int32_t resume_percent = 100;
  int32_t file_dialog_preview = 0;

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
