// The check of the entries when "縮小開始" is pressed: the size table as the
// multi-size dialog checks it, then the destination of frame 5.
#pragma once

#include <QString>
#include <array>
#include <optional>

#include "batch/form_texts.h"
#include "batch/multi_size.h"

namespace kelmarin {

struct StartEntries {
  bool text_before = false;
  bool omit_destination = false;
  QString folder_text;
  std::array<SizeTableRowText, 8> rows;
  bool subfolder = false;
  QString subfolder_name;
  QString fixed_folder;
};

struct StartCheck {
  std::optional<SizeTable> table;  // the entries may start a run
  QString message;
  // What gets the focus after the message: a box of the table (row 0..7 and
  // field 0 width, 1 height, 2 text; row -1 with field 3 the folder text),
  // or the destination box.
  int row = -1, field = -1;
  bool destination = false;
};

// The destination is not looked at when the omit tick makes it.
StartCheck CheckStart(const StartEntries& entries);

}  // namespace kelmarin
