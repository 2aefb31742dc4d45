// Form4: the JPEG options the batch form and the save window start with.
#pragma once

#include <vector>

#include "settings_window.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class QScrollBar;

namespace kelmarin {

class JpegStartWindow : public SettingsWindow {
  Q_OBJECT
 public:
  JpegStartWindow(SettingsCopies& copies, QWidget* parent = nullptr);

 protected:
  bool CheckEntries() override;

 private:
  QWidget* MakeQualityRow();
  QWidget* MakeSamplingFrame();
  QWidget* MakeSizeFrame();
  void ApplyQualityBox();
  // The size check; false after its message.
  bool ApplySizeBox();
  void ShowSize();
  void Enable();

  QCheckBox* keep_last_;
  QScrollBar* quality_bar_;
  QLineEdit* quality_box_;
  QCheckBox* limit_;
  QRadioButton* kb_;
  QRadioButton* bytes_;
  QLineEdit* size_box_;
  QLabel* unit_;
  QCheckBox* exact_;
  std::vector<QWidget*> options_;  // everything the keep-last tick disables
  bool checking_size_ = false;
};

}  // namespace kelmarin
