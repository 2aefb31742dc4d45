// Every setting the customizer edits, as it loads them from the settings
// store and writes them back, and the reset of the whole store.
#pragma once

#include <QString>
#include <cstdint>

namespace kelmarin {

class SettingsStore;

struct CustomizerSettings {
  // Folders window.
  int32_t open_folder_mode = 1;  // 0..4
  QString open_user_folder;
  int32_t save_folder_mode = 1;  // 0..4
  QString save_user_folder;
  // Naming window.
  bool propose_save_name = true;
  QString name_prefix = QStringLiteral("t_");
  int32_t prefix_after_name = 0;  // 0 before the name, 1 after it
  // JPEG window.
  int32_t quality = 80;
  bool optimize_coding = true, optimize_header = true;
  bool progressive = false, grayscale = false;
  bool subsample_cb_x = true, subsample_cb_y = true, subsample_cr_x = true, subsample_cr_y = true;
  QString comment;
  bool jpeg_preview = true;
  bool use_configured_jpeg = true;
  bool size_limit_on = false, size_limit_exact = false;
  int32_t size_limit = 65536;
  bool size_limit_in_kb = true;
  bool keep_exif = false;
  // Behaviour window.
  bool open_dialog_at_start = true;
  bool debug_log = false;
  bool ask_apply_pending = true, ask_save_changes = true;
  bool auto_zoom = false;
  bool undo_enabled = true;
  bool size_resume = false;
  bool tell_save_done = true;
  // Batch options window.
  bool batch_own_prefix = false;
  int32_t max_pixels = 1600;
  int32_t max_rate = 2;
  int32_t small_picture_policy = 5, overwrite_policy = 4, error_policy = 2;
  // Layout window.
  bool fixed_window_size = false, centre_file_dialog = false;
  bool selector_as_buttons = false;  // false drop-down list, true buttons
  bool small_toolbar = false, status_bar = true;
  bool extended_file_dialog = true;
  // Clipboard-link window.
  bool link_mode = false;
  bool link_hides_batch_form = false, link_hides_buttons = false, link_hides_toolbar = false;
  QString linked_program;
  // Photographs, in the batch options window: program-wide, so the
  // editor, the batch and the multi-size program read them too.
  bool auto_orient = true, keep_profile = true, to_srgb = false;
  bool keep_file_time = false, skip_larger = false, FastJpegLoad = false;
  int32_t metadata_policy = 0;  // MetadataPolicy: 0 keep, 1 private, 2 strip
  // Not edited; kept so that saving writes it back as it was.
  int32_t list_mode = 0;

  bool operator==(const CustomizerSettings&) const = default;
};

// Every key at the customizer's default.
CustomizerSettings DefaultCustomizerSettings();

// Reads every key, each absent or unreadable one as its default; a folder
// that is empty or names no existing folder loads as default_folder.
CustomizerSettings LoadCustomizerSettings(const SettingsStore& store,
                                          const QString& default_folder);

// Writes every key in the customizer's order: 0/1 switches as "1" or "0",
// booleans as "True" or "False", the link switch as "-1" or "0".
void SaveCustomizerSettings(SettingsStore& store, const CustomizerSettings& s);

// Deletes the main section and the custom filters whole (pending until the
// store is flushed).
void DeleteAllSettings(SettingsStore& store);

}  // namespace kelmarin
