// Form6: the limits and policies of batch runs.
#pragma once

#include "settings_window.h"

class QLineEdit;

namespace kelmarin {

class BatchOptionsWindow : public SettingsWindow {
  Q_OBJECT
 public:
  BatchOptionsWindow(SettingsCopies& copies, QWidget* parent = nullptr);

 protected:
  bool CheckEntries() override;

 private:
  QLineEdit* max_pixel_;
  QLineEdit* max_rate_;
};

}  // namespace kelmarin
