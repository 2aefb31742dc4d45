// The text tool's layout without a font engine: where each character of a
// horizontal or vertical text goes, the bounding box, the edge offsets,
// where the next text continues, and the operation record lines. Character
// extents come from a measuring function the window gives (the toolkit's).
#pragma once

#include <QPoint>
#include <QSize>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

namespace kelmarin {

struct TextStyle {
  QString font = QStringLiteral("ＭＳ Ｐ明朝");
  int size = 24;  // points, 8..500
  bool italic = false, bold = false, underline = false;
  int spacing_x = 0, spacing_y = 0;  // letter and line spacing, -50..200
  int edge_width = 4;                // 1..8
  int margin = 2;                    // background margin M, 0..500
  bool vertical = false;
  bool edge = true, back = false;
  uint32_t text_colour = 0, edge_colour = 0xFFFFFF, back_colour = 0x808080;  // COLORREF
  bool operator==(const TextStyle&) const = default;
};

// The extent (width, height) of one character in pixels.
using MeasureChar = std::function<QSize(const QString& ch)>;

struct PlacedChar {
  QString ch;
  int x = 0, y = 0;  // the character cell's top-left corner
};

struct TextLayout {
  std::vector<PlacedChar> chars;
  int left = 0, top = 0, right = -1, bottom = -1;  // the bounding box, inclusive
  // Where the pen stopped: the last line's top and the pen's x
  // (horizontal), or the last column's left edge and the pen's y (vertical).
  int pen_x = 0, pen_y = 0, last_line = 0, column_width = 0;
  bool empty() const { return chars.empty(); }
  int width() const { return right - left + 1; }
  int height() const { return bottom - top + 1; }
};

// Lays the text out from (X, Y): lines end at CR LF (or a lone LF).
TextLayout LayOutText(const QString& text, const TextStyle& style, int X, int Y,
                      const MeasureChar& measure);

// The edge's distance e for a size, an edge width and a scale, and the
// twelve places around a character it is drawn at.
int EdgeDistance(int size, int edge_width, double scale);
std::array<QPoint, 12> EdgeOffsets(int e);

// Where the next text starts after a run on a W x H picture.
QPoint PositionAfterRun(const TextLayout& layout, const TextStyle& style, int W, int H);

// The pixel height a point size is drawn at (96 dots an inch).
int PixelSize(int points);

// Colours as COLORREF numbers; booleans as "1" and "0" except the writing
// direction ("True", "False"); the text's lines follow, ended by "#eot#".
struct TextRecord {
  bool font_panel = false;
  TextStyle style;
  int x = 0, y = 0;
  QString text;  // lines separated by CR LF
  QStringList Lines() const;
  bool Load(const QStringList& lines);
};

}  // namespace kelmarin
