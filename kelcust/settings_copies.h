// The customizer's two copies of its settings: the committed ones, which
// saving writes, and the working ones that the open settings window edits.
// Owns the settings store; the store changes only through Save, Reset and
// the clipboard-link window's own keys (Flush).
#pragma once

#include <QString>
#include <memory>

#include "customizer_settings.h"

namespace kelmarin {

class SettingsStore;

class SettingsCopies {
 public:
  SettingsCopies(QString settings_path, QString default_folder);
  ~SettingsCopies();

  // Reads the store into both copies.
  void Load();

  CustomizerSettings& working() { return working_; }
  const CustomizerSettings& committed() const { return committed_; }
  // OK of a settings window.
  void Commit() { committed_ = working_; }
  // Any other close of a settings window.
  void Revert() { working_ = committed_; }

  // Writes every setting from the committed copy. False when the store
  // cannot be written; nothing is lost from memory then.
  bool Save();
  // Deletes the main section and the custom filters, then loads the
  // defaults. False when the store cannot be written; the settings in
  // memory stay as they were.
  bool Reset();
  // Writes what was set in the store directly. On failure the store forgets
  // those writes, so that they cannot reach the file later by surprise.
  bool Flush();

  SettingsStore& store() { return *store_; }
  const QString& settings_path() const { return path_; }

 private:
  QString path_;
  QString default_folder_;
  std::unique_ptr<SettingsStore> store_;
  CustomizerSettings committed_, working_;
};

}  // namespace kelmarin
