// Main_Form "ケルマリンカスタマイザ": the six groups of settings, the hidden
// clipboard-link button, reset, and the two ways out.
#pragma once

#include <QWidget>
#include <array>
#include <memory>

#include "batch/folders.h"
#include "settings_copies.h"

class QPushButton;

namespace kelmarin {

struct CustomizerSetup {
  QString settings_path;  // the settings store
  FolderLookup folders;   // where the system says the folders are
};

class CustomizerMainWindow : public QWidget {
  Q_OBJECT
 public:
  // Window geometry in pixels (twips / 15).
  static constexpr int kWidth = 560;
  static constexpr int kHeight = 368;       // 5970 twips less caption and borders
  static constexpr int kResetRowTop = 288;  // 4320 twips
  static constexpr int kHiddenRowTop = 376;

  explicit CustomizerMainWindow(CustomizerSetup setup);
  ~CustomizerMainWindow() override;

  // Places the window, makes the program's folder current, loads the
  // settings and shows the window.
  void Start();

  // The buttons' actions.
  // Opens Form0 to Form6 by number, modal.
  void OpenSettingsWindow(int form);
  void ResetAll();
  void SaveAndExit();
  void ExitWithoutSaving();

  SettingsCopies& copies() { return *copies_; }
  const Folders& folders() const { return folders_; }

 private:
  void Build();
  void PlaceLinkButton();

  CustomizerSetup setup_;
  Folders folders_;
  std::unique_ptr<SettingsCopies> copies_;
  QPushButton* link_button_ = nullptr;
};

}  // namespace kelmarin
