/*
 * Places each character of a text without a font engine, taking every extent from the MeasureChar
 * function, and derives the inclusive bounding box and where the pen stopped. LayOutText splits
 * the text with Characters, then walks it either as horizontal lines or as columns running right
 * to left. PositionAfterRun reads the pen fields that layout left behind, so the next text
 * continues there. TextRecord writes a record as text lines and Load reads the same order back:
 * eighteen field lines, the text's lines, then the "#eot#" marker.
 */
#include "text_layout.h"

#include <algorithm>
#include <optional>

#include "colour_ref.h"
#include "view_layout.h"

namespace kelmarin {
namespace {

// The characters of the text, a surrogate pair as one; "\n" stands for a
// line end (CR LF, a lone CR or a lone LF).
std::vector<QString> Characters(const QString& text) {
  // Each CR swallows a following LF, so CR LF and a lone CR both become one "\n". A lone LF falls
  // to the last branch and is "\n" already. A high surrogate with no low one after it stays a
  // character of its own.
  std::vector<QString> out;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (c == u'\r') {
      if (i + 1 < text.size() && text[i + 1] == u'\n') ++i;
      out.push_back(QStringLiteral("\n"));
    } else if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
      out.push_back(text.mid(i, 2));
      ++i;
    } else {
      out.push_back(QString(c));
    }
  }
  return out;
}

// Extra width for the slant: size 24 gives Round(24 / 4.5) = Round(5.33) = 5 pixels, and upright
// text gets none.
int ItalicGrowth(const TextStyle& s) { return s.italic ? Round(s.size / 4.5) : 0; }

// Text that is empty after trimming, or is not an integer, gives no value, and that makes Load
// fail.
std::optional<int> Number(const QString& text) {
  bool ok = false;
  const int v = text.trimmed().toInt(&ok);
  return ok ? std::optional<int>(v) : std::nullopt;
}

QString Flag(bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); }

}  // namespace

// 24 points give 24 × 96 / 72 = 32 pixels; the result is never below 1.
int PixelSize(int points) { return std::max(1, Round(points * 96.0 / 72.0)); }

TextLayout LayOutText(const QString& text, const TextStyle& s, int X, int Y,
                      const MeasureChar& measure) {
  TextLayout t;
  t.left = X;
  t.top = Y;
  const int M = s.margin;
  const std::vector<QString> chars = Characters(text);
  // The first character's height is the line advance until another character is measured; a space
  // stands in when the text is empty or starts with a line end. In vertical text this height is
  // also the column width.
  const QString first =
      chars.empty() || chars[0] == QStringLiteral("\n") ? QStringLiteral(" ") : chars[0];
  int last_h = measure(first).height();
  if (!s.vertical) {
    int pen_x = X + M, pen_y = Y + M, max_x = pen_x;
    for (const QString& ch : chars) {
      if (ch == QStringLiteral("\n")) {
        pen_x = X + M;
        // A line end advances by the last measured character's height, so an empty line repeats
        // the previous line's height.
        pen_y += last_h + s.spacing_y;
        continue;
      }
      const QSize e = measure(ch);
      t.chars.push_back({ch, pen_x, pen_y});
      // max_x includes the spacing after the last character. Example: X 10, M 2, two characters 10
      // wide with spacing 0 start at 12 and 22, leaving max_x at 32, so right is 32 + 2 - 1 = 33
      // before the italic growth.
      pen_x += e.width() + s.spacing_x;
      max_x = std::max(max_x, pen_x);
      last_h = e.height();
    }
    t.right = max_x + M - 1 + ItalicGrowth(s);
    // bottom uses the last character's height, not the tallest one on the line.
    t.bottom = pen_y + last_h + M - 1;
    t.pen_x = pen_x;
    t.pen_y = pen_y;
    // last_line is the last line's top, which PositionAfterRun reads.
    t.last_line = pen_y;
    return t;
  }
  // Columns run from right to left; X is the text's right edge.
  const int cw = last_h;
  // The first column's left edge lies the margin, one column width and the italic growth inside X.
  // Example: X 100, M 2, column width 16, upright text: column 82.
  int column = X - M - cw - ItalicGrowth(s), pen_y = Y + M, max_y = pen_y;
  for (const QString& ch : chars) {
    if (ch == QStringLiteral("\n")) {
      column -= last_h + s.spacing_y;
      pen_y = Y + M;
      continue;
    }
    const QSize e = measure(ch);
    // Each character is centred in its column: in the example, a character 10 wide goes at 82 +
    // Round(3) = 85.
    t.chars.push_back({ch, column + Round((cw - e.width()) / 2.0), pen_y});
    // Letter spacing works down a column, and line spacing works between columns.
    pen_y += e.height() + s.spacing_x;
    max_y = std::max(max_y, pen_y);
    last_h = e.height();
  }
  // The box runs from the last column's left edge less the margin to X - 1. In the one-column
  // example that is 80 to 99, 20 pixels wide.
  t.left = column - M;
  t.right = X - 1;
  t.bottom = max_y + M - 1;
  t.pen_x = column;
  t.pen_y = pen_y;
  t.last_line = column;
  t.column_width = cw;
  return t;
}

// Example: size 48, edge width 3, scale 1 gives Round(48 / 80 × 4 / 2) = Round(1.2) = 1.
int EdgeDistance(int size, int edge_width, double scale) {
  return Round(size / 80.0 * (edge_width + 1) / 2.0 * scale);
}

// Four diagonal places at e, four straight ones at 2e, and four straight ones at e.
std::array<QPoint, 12> EdgeOffsets(int e) {
  return {QPoint(-e, -e),    QPoint(e, -e),    QPoint(-e, e),     QPoint(e, e),
          QPoint(-2 * e, 0), QPoint(2 * e, 0), QPoint(0, -2 * e), QPoint(0, 2 * e),
          QPoint(-e, 0),     QPoint(e, 0),     QPoint(0, -e),     QPoint(0, e)};
}

QPoint PositionAfterRun(const TextLayout& t, const TextStyle& s, int W, int H) {
  const int M = s.margin;
  if (!s.vertical) {
    // The next text goes on where the pen stopped; near the bottom it starts
    // at the top again.
    const int y = H - t.last_line < s.size ? 0 : t.last_line - M;
    // The next layout starts its pen at X + M, so subtracting M resumes exactly where the pen
    // stopped. Near the bottom means fewer than size rows remain below the last line's top.
    return {t.pen_x - M, y};
  }
  // Adding the column width and the margin makes the next layout's first column land on this run's
  // last column, given the same column width and no italic growth. When that x is under size, the
  // next text starts again at W.
  const int x = t.last_line + t.column_width + M;
  return {x < s.size ? W : x, t.pen_y - M};
}

// Eighteen field lines come first, in a fixed order, so an empty text puts the marker at index 18.
QStringList TextRecord::Lines() const {
  const TextStyle& s = style;
  QStringList lines{Flag(font_panel),
                    s.vertical ? QStringLiteral("True") : QStringLiteral("False"),
                    QString::number(x),
                    QString::number(y),
                    s.font,
                    QString::number(s.size),
                    QString::number(s.text_colour),
                    QString::number(s.edge_colour),
                    QString::number(s.back_colour),
                    QString::number(s.spacing_x),
                    QString::number(s.spacing_y),
                    Flag(s.italic),
                    Flag(s.bold),
                    Flag(s.underline),
                    QString::number(s.edge_width),
                    QString::number(s.margin),
                    Flag(s.edge),
                    Flag(s.back)};
  // CR LF is reduced to LF before splitting, so each text line becomes one list entry.
  if (!text.isEmpty()) {
    QString plain = text;
    plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    lines << plain.split(u'\n');
  }
  lines << QStringLiteral("#eot#");
  return lines;
}

bool TextRecord::Load(const QStringList& lines) {
  // The marker is searched from index 18, where the text starts; when it is missing the result is
  // -1, which fails the check below.
  const qsizetype end = lines.indexOf(QStringLiteral("#eot#"), 18);
  if (lines.size() < 19 || end < 18) return false;
  // Index 1 (the direction) and index 4 (the font name) are read as text, and indices 6 to 8 as
  // colours, so they are skipped by the number check.
  std::optional<int> n[19];
  for (int i : {0, 2, 3, 5, 9, 10, 11, 12, 13, 14, 15, 16, 17}) {
    n[i] = Number(lines[i]);
    if (!n[i]) return false;
  }
  std::optional<uint32_t> colours[3];
  for (int i = 0; i < 3; ++i) {
    colours[i] = ParseColourRef(lines[6 + i]);
    if (!colours[i]) return false;
  }
  // Everything is read into r first, so any field that fails returns before this record changes.
  TextRecord r;
  r.font_panel = *n[0] != 0;
  // Any value other than "True", in any case, reads as horizontal.
  r.style.vertical = lines[1].trimmed().compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0;
  r.x = *n[2];
  r.y = *n[3];
  r.style.font = lines[4];
  // Out-of-range numbers are clamped to the style's ranges rather than rejected; a size of 600
  // becomes 500.
  r.style.size = std::clamp(*n[5], 8, 500);
  r.style.text_colour = *colours[0];
  r.style.edge_colour = *colours[1];
  r.style.back_colour = *colours[2];
  r.style.spacing_x = std::clamp(*n[9], -50, 200);
  r.style.spacing_y = std::clamp(*n[10], -50, 200);
  r.style.italic = *n[11] != 0;
  r.style.bold = *n[12] != 0;
  r.style.underline = *n[13] != 0;
  r.style.edge_width = std::clamp(*n[14], 1, 8);
  r.style.margin = std::clamp(*n[15], 0, 500);
  r.style.edge = *n[16] != 0;
  r.style.back = *n[17] != 0;
  // The lines between index 18 and the marker are joined back with CR LF.
  r.text = lines.mid(18, end - 18).join(QStringLiteral("\r\n"));
  *this = r;
  return true;
}

}  // namespace kelmarin
