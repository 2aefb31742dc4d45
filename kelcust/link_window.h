// Form0 "クリップボード連携アプリケーションの設定": the program the main
// program hands clipboard pictures to, and the size it shrinks them to.
#pragma once

#include <array>

#include "link_settings.h"
#include "settings_window.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;

namespace kelmarin {

class ClipboardLinkWindow : public SettingsWindow {
  Q_OBJECT
 public:
  ClipboardLinkWindow(SettingsCopies& copies, QWidget* parent = nullptr);

  void accept() override;

 private:
  // A bar with its box and label.
  struct ValueRow {
    QLabel* label = nullptr;
    QScrollBar* bar = nullptr;
    QLineEdit* box = nullptr;
  };
  ValueRow MakeRow(const QString& label, int number, bool paired);
  void ShowLinkState();
  void ChooseMethod(int method);
  void PaintSwatch();
  void ChooseProgram();

  LinkStoredValues stored_;
  QPushButton* toggle_;
  QLineEdit* path_;
  QPushButton* browse_;
  std::array<QCheckBox*, 3> checks_{};
  QGroupBox* frame_;
  QComboBox* methods_;
  QComboBox* modes_;
  ValueRow value_, height_;
  std::array<ValueRow, 3> colour_;
  QLabel* swatch_;
  bool pairing_ = false;  // keeps a box and its bar from re-entering each other
};

}  // namespace kelmarin
