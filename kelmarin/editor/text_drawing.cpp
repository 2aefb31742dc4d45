/*
 * Renders laid-out text with Qt in up to three passes, background box, edge and text, either
 * straight onto a painter for preview or blended into a DIB picture. TextFont builds the QFont
 * from a style after registering font substitutions once, and LayOutWithFont measures each
 * character with that font. PutText paints each pass white on black into a QImage, passes it to
 * CopyPixelsEX as coverage to blend the pass colour over a copy of the touched part, then writes
 * that part back.
 */
#include "text_drawing.h"

#include <QFontMetrics>

#include "colour_ref.h"
#include "preview_parts.h"
#include "qt_canvas.h"
#include "zanto.hpp"

namespace kelmarin {
namespace {

// The Mincho faces the settings name map to the installed Japanese fonts.
void SubstituteJapaneseFaces() {
  // A function-local static runs the substitutions once per process, however often TextFont is
  // called.
  static const bool done = [] {
    const QStringList faces = {QStringLiteral("IPAPMincho"), QStringLiteral("IPAMincho"),
                               QStringLiteral("IPAPGothic"), QStringLiteral("IPAGothic"),
                               QStringLiteral("Noto Serif CJK JP")};
    QFont::insertSubstitutions(QStringLiteral("ＭＳ Ｐ明朝"), faces);
    QFont::insertSubstitutions(QStringLiteral("ＭＳ 明朝"), faces);
    return true;
  }();
  (void)done;
}

QColor Colour(uint32_t ref) {
  const Rgb c = RgbOf(ref);
  return QColor(c.red, c.green, c.blue);
}

// Layout positions are top-left corners, while drawText takes a baseline point, so the ascent is
// added.
void DrawCharacters(QPainter& p, const TextLayout& t, QPoint offset, int ascent) {
  for (const PlacedChar& c : t.chars)
    p.drawText(QPointF(c.x + offset.x(), c.y + offset.y() + ascent), c.ch);
}

}  // namespace

QFont TextFont(const TextStyle& s) {
  SubstituteJapaneseFaces();
  QFont f(s.font);
  f.setPixelSize(PixelSize(s.size));
  f.setItalic(s.italic);
  f.setBold(s.bold);
  f.setUnderline(s.underline);
  // Grey levels only: the blend takes them as coverage.
  f.setStyleStrategy(QFont::PreferAntialias);
  return f;
}

TextLayout LayOutWithFont(const QString& text, const TextStyle& s, int X, int Y) {
  const QFontMetrics m(TextFont(s));
  // LayOutText does the placing; the font supplies each character's advance and the line height.
  return LayOutText(text, s, X, Y,
                    [&m](const QString& ch) { return QSize(m.horizontalAdvance(ch), m.height()); });
}

void DrawTextPass(QPainter& p, const TextLayout& t, const TextStyle& s, TextPass pass,
                  const QColor& colour) {
  if (t.empty()) return;
  // save and restore keep the caller's font and pen unchanged.
  p.save();
  if (pass == TextPass::Background) {
    // A QRect built from two points includes both, so right and bottom are inside the box.
    p.fillRect(QRect(QPoint(t.left, t.top), QPoint(t.right, t.bottom)), colour);
    p.restore();
    return;
  }
  const QFont font = TextFont(s);
  p.setFont(font);
  p.setPen(colour);
  const int ascent = QFontMetrics(font).ascent();
  if (pass == TextPass::Edge) {
    // The edge is the characters drawn again at each offset around their place; the text pass
    // later covers the middle.
    for (const QPoint& o : EdgeOffsets(EdgeDistance(s.size, s.edge_width, 1)))
      DrawCharacters(p, t, o, ascent);
  } else {
    DrawCharacters(p, t, QPoint(), ascent);
  }
  p.restore();
}

void DrawTextPreview(QPainter& p, const TextLayout& t, const TextStyle& s) {
  if (t.empty()) return;
  // Order matters: the background goes under the edge, and the edge under the text.
  if (s.back) DrawTextPass(p, t, s, TextPass::Background, Colour(s.back_colour));
  if (s.edge) DrawTextPass(p, t, s, TextPass::Edge, Colour(s.edge_colour));
  DrawTextPass(p, t, s, TextPass::Text, Colour(s.text_colour));
}

bool PutText(DibImage& picture, const TextLayout& t, const TextStyle& s) {
  if (t.empty()) return true;
  // Only the part of the box over the picture is rendered and blended, in a
  // copy of that part, so a failure leaves the picture as it was.
  const QRect box = QRect(QPoint(t.left, t.top), QPoint(t.right, t.bottom))
                        .intersected(QRect(0, 0, picture.width(), picture.height()));
  if (box.isEmpty()) return true;
  DibImage part;
  // The right and bottom passed here are inclusive, as in the box. On failure nothing has touched
  // the picture yet.
  if (CopyBits(picture.header(), picture.pixels(), box.left(), box.top(), box.right(), box.bottom(),
               part.header_slot(), part.pixels_slot()) != zanto::kDone)
    return false;
  QImage rendering(box.size(), QImage::Format_RGB32);
  if (rendering.isNull()) return false;
  auto blend = [&](TextPass pass, uint32_t colour_ref) {
    // Each pass blends over what the passes before it left.
    const DibImage source = CopyOf(part);
    if (!source) return false;
    // Black is no coverage and white is full, so painting in white turns the rendering into a
    // mask.
    rendering.fill(Qt::black);
    {
      QPainter p(&rendering);
      // The layout is in picture coordinates; the shift puts the box's top-left at (0, 0).
      p.translate(-box.left(), -box.top());
      DrawTextPass(p, t, s, pass, Qt::white);
    }
    const Rgb c = RgbOf(colour_ref);
    ImageCanvas canvas(rendering);
    return CopyPixelsEX(source.header(), source.pixels(), canvas.get(), 0, 0, box.width(),
                        box.height(), c.red, c.green, c.blue, part.header(),
                        part.pixels()) == zanto::kDone;
  };
  if (s.back && !blend(TextPass::Background, s.back_colour)) return false;
  if (s.edge && !blend(TextPass::Edge, s.edge_colour)) return false;
  if (!blend(TextPass::Text, s.text_colour)) return false;
  // Written back only after every pass has succeeded, at the box's place in the picture.
  CopyArea(part, QRect(QPoint(0, 0), box.size()), picture, box.topLeft());
  return true;
}

}  // namespace kelmarin
