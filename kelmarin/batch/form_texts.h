// Texts and checks of the batch's small dialogs: what their labels show and
// what their boxes accept, apart from the windows that show them.
#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <optional>

#include "multi_size.h"
#include "settings.h"

namespace kelmarin {

// DispJPEGoQt: "画質：80", "画質：80↓" with a size limit, "画質：**" for an exact size.
QString QualityLabel(const JpegSettings& jpeg);

// DispFixDensity.
QString ResolutionLabel(bool fixed, int32_t dpi_x, int32_t dpi_y);

// The size limit box: its text for a limit, and a limit from its text.
QString SizeLimitText(int64_t bytes, bool in_kb);
struct SizeLimitCheck {
  std::optional<int32_t> bytes;
  QString message;  // first line, line break, second line when refused
};
SizeLimitCheck SizeLimitFromText(const QString& text, bool in_kb);

// A resolution box leaving the focus: the value, or the message when it is
// outside 0..65535. Text that is not a number counts as 0.
struct DpiCheck {
  std::optional<int32_t> dpi;
  QString message;
};
DpiCheck CheckDpi(const QString& text, bool horizontal);

// The editor's printed size line for s pixels at r dpi.
QString PrintedSizeLine(int32_t pixels, int32_t dpi);

// The multi-size dialog's OK: the size table from the rows as typed, or the
// message and the row (0..7) and field (0 width, 1 height, 2 text, 3 folder
// text) to focus.
struct SizeTableRowText {
  bool ticked = false;
  QString width, height, text;
};
struct SizeTableCheck {
  std::optional<SizeTable> table;
  QString message;
  int row = -1, field = -1;
};
SizeTableCheck CheckSizeTable(bool text_before, bool omit_destination, const QString& folder_text,
                              const std::array<SizeTableRowText, 8>& rows);

// Saves the run log text (and a line break) to path, replacing the file:
// the message to show, success or failure.
struct SavedLog {
  bool ok = false;
  QString message;
};
SavedLog SaveRunLog(const QString& path, const QString& log);

// The start number box: a whole number in 0..999998, or the message.
struct StartNumberCheck {
  std::optional<int32_t> number;
  QString message;
};
StartNumberCheck CheckStartNumber(const QString& text);

}  // namespace kelmarin
