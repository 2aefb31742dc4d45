// Form5: how the main program behaves while it is used.
#pragma once

#include "settings_window.h"

namespace kelmarin {

class BehaviourWindow : public SettingsWindow {
  Q_OBJECT
 public:
  BehaviourWindow(SettingsCopies& copies, QWidget* parent = nullptr);
};

}  // namespace kelmarin
