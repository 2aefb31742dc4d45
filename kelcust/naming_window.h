// Form2: the name the editor proposes when it saves a shrunk picture.
#pragma once

#include "settings_window.h"

class QComboBox;
class QLabel;
class QLineEdit;

namespace kelmarin {

class NamingWindow : public SettingsWindow {
  Q_OBJECT
 public:
  NamingWindow(SettingsCopies& copies, QWidget* parent = nullptr);

 protected:
  bool CheckEntries() override;

 private:
  void Enable();

  QLabel* line_;
  QComboBox* position_;
  QLineEdit* prefix_;
};

}  // namespace kelmarin
