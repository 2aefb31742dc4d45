// A row of the multi-size table as the batch's multi-size dialog and the
// multi-size program show it: the tick "&n)", width X height, the text added
// to the name. The boxes are enabled, and the X dark, while the row is ticked.
#pragma once

class QCheckBox;
class QGridLayout;
class QLabel;
class QLineEdit;

namespace kelmarin {

struct SizeTableRow {
  QCheckBox* tick;    // "Check<n>"
  QLineEdit* width;   // "WidthText<n>"
  QLabel* x;          // "XLabel<n>"
  QLineEdit* height;  // "HeightText<n>"
  QLineEdit* text;    // "AddText<n>"
};

// Row i (0 to 7) into grid row i + 1, columns 0 to 4; the size boxes
// size_width pixels wide, the text box text_width. Unticked at first.
SizeTableRow AddSizeTableRow(QGridLayout* grid, int i, int size_width, int text_width);

}  // namespace kelmarin
