// Form1: the folders the open and save dialogs start in.
#pragma once

#include <array>

#include "settings_window.h"

class QLineEdit;
class QPushButton;
class QRadioButton;

namespace kelmarin {

class FoldersWindow : public SettingsWindow {
  Q_OBJECT
 public:
  FoldersWindow(SettingsCopies& copies, QWidget* parent = nullptr);

 protected:
  bool CheckEntries() override;

 private:
  // One of the two groups: its mode, its folder and the controls showing them.
  struct Group {
    int32_t CustomizerSettings::*mode;
    QString CustomizerSettings::*folder;
    std::array<QRadioButton*, 5> options{};
    QLineEdit* box = nullptr;
    QPushButton* browse = nullptr;
  };
  QWidget* MakeGroup(Group& g, int number, const QString& caption,
                     const std::array<const char16_t*, 5>& texts);
  void Browse(Group& g);
  void Enable(Group& g);

  Group open_;
  Group save_;
};

}  // namespace kelmarin
