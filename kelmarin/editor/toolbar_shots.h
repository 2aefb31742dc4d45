// Pictures for looking at the toolbar's drawings and the tip window: every
// button picture in every state, for each size, and the tip as shown.
#pragma once

#include <QString>

namespace kelmarin {

class MainWindow;

// ToolB_Big.png and ToolB_Min.png: a row per button, a column per picture
// (normal, pressed, disabled, hover, part pressed), on the toolbar's colour.
bool SaveToolbarSheets(const QString& folder);
// SelectorTip.png over the small toolbar's first button and
// SelectorTip-selector.png over the selector's last button (its longest tip);
// the window must have the small toolbar and the button selector.
bool SaveTipShots(MainWindow& window, const QString& folder);

}  // namespace kelmarin
