/*
 * Keeps the committed and working settings over one store. Load refreshes both from the file, and
 * Save and Reset write to the file through Flush.
 */
#include "settings_copies.h"

#include "batch/settings_store.h"

namespace kelmarin {

SettingsCopies::SettingsCopies(QString settings_path, QString default_folder)
    : path_(std::move(settings_path)),
      default_folder_(std::move(default_folder)),
      store_(std::make_unique<SettingsStore>(path_)) {}

SettingsCopies::~SettingsCopies() = default;

void SettingsCopies::Load() {
  store_->Reload();
  committed_ = LoadCustomizerSettings(*store_, default_folder_);
  working_ = committed_;
}

bool SettingsCopies::Flush() {
  if (store_->Flush()) return true;
  // A fresh store read from the file drops the failed writes and deletions, so a later Save cannot
  // carry them.
  store_ = std::make_unique<SettingsStore>(path_);
  return false;
}

bool SettingsCopies::Save() {
  SaveCustomizerSettings(*store_, committed_);
  return Flush();
}

bool SettingsCopies::Reset() {
  DeleteAllSettings(*store_);
  if (!Flush()) return false;
  // Load runs only after a successful flush, so a failed reset leaves both copies as they were.
  Load();
  return true;
}

}  // namespace kelmarin
