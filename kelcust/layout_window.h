// Form3: the main program's window layout.
#pragma once

#include "settings_window.h"

namespace kelmarin {

class LayoutWindow : public SettingsWindow {
  Q_OBJECT
 public:
  LayoutWindow(SettingsCopies& copies, QWidget* parent = nullptr);
};

}  // namespace kelmarin
