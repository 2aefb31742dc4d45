/*
 * Draws every toolbar button's face in code and turns it into the pictures a button shows in its
 * states, then drives the buttons through an event filter. DrawPictogram draws on a 24-unit grid
 * that DrawIn scales into a box, and DrawFace places pictogram, caption and whole-picture sign for
 * the large or small size. ToolbarPicture paints that face once and builds the hover, pressed,
 * part-pressed or greyed picture from it. ToolbarFace keeps these pictures per button in
 * pictures_, built by SetMini, and keeps the number each button shows in shown_. Its filter paints
 * the kept picture itself and changes the number on mouse, focus, enable and key events; the
 * constructor calls SetMini so every button has both before its first paint.
 */
#include "toolbar_pictures.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <algorithm>

#include "selector_tip.h"

namespace kelmarin {
namespace {

// The pictograms are drawn on a 24 x 24 grid and scaled to their box.
constexpr double kGrid = 24;

const QColor kBlue(47, 111, 192);
const QColor kInk(60, 60, 60);

// The short names under the large pictures (beside them for paste and copy).
const char* const kCaptions[kToolbarButtonCount] = {
    "開く",   "元に戻す",     "やり直し", "保存",       "貼付け",
    "コピー", "カスタマイザ", "ヘルプ",   "バージョン", "終了",
};

// Round caps and joins keep thick strokes smooth once scaled. The width is in grid units, so it
// grows with the box: 1.2 becomes about 1.7 pixels in a 34-pixel box.
QPen Outline(const QColor& c, double width = 1.2) {
  return QPen(c, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// A curved arrow turning back to the left (undo); mirrored, to the right.
void DrawTurnArrow(QPainter& p) {
  // The thick stroke stops at x 8.5, inside the arrowhead that spans x 2.5 to 10, so its round end
  // is hidden under the head.
  QPainterPath hook;
  hook.moveTo(19.5, 19.5);
  hook.cubicTo(22.5, 12.5, 17.5, 8, 11, 8);
  hook.lineTo(8.5, 8);
  p.setPen(QPen(kBlue, 3.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(Qt::NoBrush);
  p.drawPath(hook);
  p.setPen(Outline(kBlue, 1));
  p.setBrush(kBlue);
  p.drawPolygon(QPolygonF{{2.5, 8}, {10, 2}, {10, 14}});
}

// Coordinates are grid units (0 to 24), and cases follow the ToolbarButton order. A number outside
// 0 to 9 draws nothing and leaves the face empty.
void DrawPictogram(QPainter& p, int button) {
  switch (button) {
    case 0: {  // an open folder
      p.setPen(Outline(QColor(122, 90, 18)));
      p.setBrush(QColor(224, 168, 46));
      p.drawPolygon(QPolygonF{{2, 5}, {9, 5}, {11, 7.5}, {21, 7.5}, {21, 19.5}, {2, 19.5}});
      p.setBrush(QColor(246, 204, 90));
      p.drawPolygon(QPolygonF{{5.5, 10.5}, {23, 10.5}, {20, 19.5}, {2, 19.5}});
      break;
    }
    case 1:
      DrawTurnArrow(p);
      break;
    case 2:
      // Translating by the grid width and then scaling x by -1 maps x to 24 - x, which mirrors the
      // undo arrow. Its tip at 2.5 lands at 21.5. DrawIn's restore undoes this transform
      // afterwards.
      p.translate(kGrid, 0);
      p.scale(-1, 1);
      DrawTurnArrow(p);
      break;
    case 3: {  // a floppy disk
      p.setPen(Outline(QColor(31, 51, 80)));
      p.setBrush(QColor(61, 90, 128));
      QPainterPath body;
      body.moveTo(3, 3);
      body.lineTo(18, 3);
      body.lineTo(21, 6);
      body.lineTo(21, 21);
      body.lineTo(3, 21);
      body.closeSubpath();
      p.drawPath(body);
      p.setBrush(QColor(200, 207, 216));
      p.drawRect(QRectF(7, 3, 9, 6));
      p.setPen(Qt::NoPen);
      p.setBrush(QColor(61, 90, 128));
      p.drawRect(QRectF(12.5, 4.2, 2, 3.6));
      p.setPen(Outline(QColor(31, 51, 80), 0.8));
      p.setBrush(Qt::white);
      p.drawRect(QRectF(6, 12, 12, 9));
      p.setPen(Outline(QColor(150, 160, 175), 1));
      p.drawLine(QPointF(8, 15), QPointF(16, 15));
      p.drawLine(QPointF(8, 18), QPointF(16, 18));
      break;
    }
    case 4: {  // a clipboard holding a sheet
      p.setPen(Outline(QColor(107, 69, 32)));
      p.setBrush(QColor(176, 122, 64));
      p.drawRoundedRect(QRectF(3.5, 3.5, 17, 19), 1.5, 1.5);
      p.setPen(Outline(QColor(120, 120, 120), 0.8));
      p.setBrush(Qt::white);
      p.drawRect(QRectF(6.5, 7.5, 11, 13));
      p.setPen(Outline(QColor(85, 85, 85)));
      p.setBrush(QColor(170, 178, 188));
      p.drawRoundedRect(QRectF(8, 1.5, 8, 4.5), 1, 1);
      p.setPen(Outline(QColor(140, 160, 190), 1));
      for (double y : {11.0, 14.0, 17.0}) p.drawLine(QPointF(8.5, y), QPointF(15.5, y));
      break;
    }
    case 5: {  // two sheets, one over the other
      // The second sheet is drawn after the first and offset by (7, 6), so it lies over it.
      for (const QPointF at : {QPointF(2.5, 1.5), QPointF(9.5, 7.5)}) {
        p.setPen(Outline(QColor(85, 85, 85)));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(at, QSizeF(12, 15)));
        p.setPen(Outline(QColor(140, 160, 190), 1));
        for (double dy : {4.0, 7.0, 10.0}) p.drawLine(at + QPointF(2.5, dy), at + QPointF(9.5, dy));
      }
      break;
    }
    case 6: {  // three sliders
      // Each slider's knob sits at its own x; the tracks are 7 units apart, at y 5, 12 and 19.
      const double knobs[] = {8, 16, 11};
      const QColor colours[] = {QColor(217, 83, 79), QColor(76, 160, 76), QColor(51, 122, 183)};
      for (int i = 0; i < 3; ++i) {
        const double y = 5 + 7 * i;
        p.setPen(QPen(kInk, 2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(3, y), QPointF(21, y));
        p.setPen(Outline(QColor(40, 40, 40), 1));
        p.setBrush(colours[i]);
        p.drawRoundedRect(QRectF(knobs[i] - 2.5, y - 3.5, 5, 7), 1.2, 1.2);
      }
      break;
    }
    case 7: {  // a question mark in a blue disc
      p.setPen(Qt::NoPen);
      p.setBrush(kBlue);
      p.drawEllipse(QPointF(12, 12), 10.5, 10.5);
      QPainterPath mark;
      mark.moveTo(8.6, 9.3);
      mark.cubicTo(8.6, 5.2, 15.4, 5.2, 15.4, 9.3);
      mark.cubicTo(15.4, 12.2, 12, 12.2, 12, 15);
      p.setPen(QPen(Qt::white, 2.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
      p.setBrush(Qt::NoBrush);
      p.drawPath(mark);
      p.setPen(Qt::NoPen);
      p.setBrush(Qt::white);
      p.drawEllipse(QPointF(12, 18.6), 1.7, 1.7);
      break;
    }
    case 8: {  // an "i" in a green disc
      p.setPen(Qt::NoPen);
      p.setBrush(QColor(46, 139, 87));
      p.drawEllipse(QPointF(12, 12), 10.5, 10.5);
      p.setBrush(Qt::white);
      p.drawEllipse(QPointF(12, 6.8), 1.9, 1.9);
      p.drawRoundedRect(QRectF(10.4, 10, 3.2, 9), 0.8, 0.8);
      break;
    }
    case 9: {  // the power sign
      p.setPen(QPen(QColor(200, 55, 45), 3, Qt::SolidLine, Qt::RoundCap));
      p.setBrush(Qt::NoBrush);
      // The ring leaves a gap at the top for the stroke.
      QPainterPath open;
      // Qt's angles start at three o'clock and run anticlockwise. Starting at 120 degrees and
      // sweeping 300 ends at 60 degrees, which leaves a 60-degree gap at the top. The vertical
      // stroke drawn next runs through that gap.
      open.arcMoveTo(QRectF(3.5, 4.5, 17, 17), 120);
      open.arcTo(QRectF(3.5, 4.5, 17, 17), 120, 300);
      p.drawPath(open);
      p.drawLine(QPointF(12, 2.5), QPointF(12, 12));
      break;
    }
  }
}

// The sign on the part of undo and redo that goes a whole picture back or
// forward: a bar with an arrowhead against it.
void DrawWholePictureSign(QPainter& p, const QRectF& box, bool back) {
  // The sign uses its own 12-unit grid. For forward it is mirrored the same way as the redo arrow.
  // The save and restore keep the caller's painter state.
  p.save();
  p.translate(box.topLeft());
  p.scale(box.width() / 12, box.height() / 12);
  if (!back) {
    p.translate(12, 0);
    p.scale(-1, 1);
  }
  p.setPen(Qt::NoPen);
  p.setBrush(kBlue);
  p.drawRect(QRectF(1, 1.5, 2.2, 9));
  p.drawPolygon(QPolygonF{{3.6, 6}, {11, 1.5}, {11, 10.5}});
  p.restore();
}

// Scales the 24-unit grid into the box; a 34-pixel box gives a factor of about 1.42. The save and
// restore keep DrawPictogram's own mirroring for redo out of later drawing.
void DrawIn(QPainter& p, const QRectF& box, int button) {
  p.save();
  p.translate(box.topLeft());
  p.scale(box.width() / kGrid, box.height() / kGrid);
  DrawPictogram(p, button);
  p.restore();
}

// The caption in the largest pixel size up to `pixels` that fits the width.
void DrawCaption(QPainter& p, const QRectF& box, const QString& text, int pixels,
                 Qt::Alignment align) {
  QFont font = QApplication::font();
  font.setPixelSize(pixels);
  // The size shrinks one pixel at a time until the text fits or reaches 7, and at 7 it is drawn
  // even if too wide. For example, text too wide at 12 and 11 that fits at 10 is drawn at 10.
  while (pixels > 7 && QFontMetricsF(font).horizontalAdvance(text) > box.width())
    font.setPixelSize(--pixels);
  p.setFont(font);
  p.setPen(QColor(20, 20, 20));
  p.drawText(box, align, text);
}

// The button's face without any state: pictogram, caption, signs.
void DrawFace(QPainter& p, bool mini, int button, QSize size) {
  const bool undo_redo = button == 1 || button == 2;
  const QString caption = QString::fromUtf8(kCaptions[button]);
  // On the small undo and redo buttons the face is split at x 16. The pictogram goes in the half
  // away from the whole-picture sign, and a dotted line divides the halves. These halves match
  // WholePictureArea.
  if (mini) {
    if (undo_redo) {
      // Left half of undo and right half of redo: the whole picture.
      const bool undo = button == 1;
      DrawIn(p, QRectF(undo ? 16.5 : 0.5, 4.5, 15, 15), button);
      DrawWholePictureSign(p, QRectF(undo ? 3 : 19, 7, 10, 10), undo);
      p.setPen(QPen(QColor(160, 160, 160), 1, Qt::DotLine));
      p.drawLine(QPointF(16, 4), QPointF(16, 20));
    } else {
      // Dividing by 2.0 keeps the half pixel when the button's size leaves an odd margin.
      DrawIn(p, QRectF((size.width() - 20) / 2.0, (size.height() - 20) / 2.0, 20, 20), button);
    }
    return;
  }
  // Only the paste and copy buttons are lower than 40 pixels. Their caption goes beside the
  // pictogram instead of under it.
  if (size.height() < 40) {  // the narrow paste and copy buttons
    DrawIn(p, QRectF(3, 2, 20, 20), button);
    DrawCaption(p, QRectF(25, 0, size.width() - 26, size.height()), caption, 12,
                Qt::AlignLeft | Qt::AlignVCenter);
    return;
  }
  DrawIn(p, QRectF(15, 4, 34, 34), button);
  // The large undo sign sits at x 2 and the redo sign at x 50. These lie inside the parts
  // WholePictureArea gives: 0 to 16 for undo, and from 46 for redo.
  if (undo_redo) DrawWholePictureSign(p, QRectF(button == 1 ? 2 : 50, 10, 12, 12), button == 1);
  DrawCaption(p, QRectF(1, 42, size.width() - 2, 18), caption, 12, Qt::AlignHCenter | Qt::AlignTop);
}

// A disabled face: the same drawing in light greys.
QImage Greyed(QImage face) {
  // Converting to non-premultiplied ARGB32 lets qGray read the true colour. Each grey g then maps
  // to 135 + g / 3, a range of 135 to 220, and the alpha is cut to three quarters. An opaque black
  // pixel becomes grey 135 with alpha 191; a transparent one stays transparent.
  face = face.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < face.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(face.scanLine(y));
    for (int x = 0; x < face.width(); ++x) {
      const QRgb c = row[x];
      const int grey = 135 + qGray(c) / 3;
      row[x] = qRgba(grey, grey, grey, qAlpha(c) * 3 / 4);
    }
  }
  return face;
}

// A raised (or sunken) edge of one pixel around a rectangle.
void DrawEdge(QPainter& p, const QRect& r, bool raised) {
  const QColor light(255, 255, 255), dark(128, 128, 128);
  // Without antialiasing, the one-pixel lines fall on whole pixels. Light goes on the top and left
  // and dark on the bottom and right for a raised edge, and the other way round for a sunken one.
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setPen(raised ? light : dark);
  p.drawLine(r.topLeft(), r.topRight());
  p.drawLine(r.topLeft(), r.bottomLeft());
  p.setPen(raised ? dark : light);
  p.drawLine(r.bottomLeft(), r.bottomRight());
  p.drawLine(r.topRight(), r.bottomRight());
}

// Where the whole-picture part of undo or redo lies on the button.
QRect WholePictureArea(bool mini, int button) {
  // These areas are also the ones ToolbarPicture darkens when a part is pressed. They are clipped
  // to the button's rectangle there.
  if (mini) return button == 1 ? QRect(0, 0, 16, 24) : QRect(16, 0, 16, 24);
  return button == 1 ? QRect(0, 0, 17, 31) : QRect(46, 0, 18, 31);
}

}  // namespace

QImage ToolbarPicture(bool mini, int button, int image, qreal ratio) {
  const QSize size = ToolbarButtonRect(mini, button).size();
  // The image holds device pixels but carries the ratio, so painting stays in logical pixels. For
  // example, a 32 x 24 button at ratio 2 gets a 64 x 48 image.
  QImage face(size * ratio, QImage::Format_ARGB32_Premultiplied);
  face.setDevicePixelRatio(ratio);
  face.fill(Qt::transparent);
  {
    QPainter p(&face);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    DrawFace(p, mini, button, size);
  }
  // A disabled picture is the greyed face alone, with no background or edge.
  if (image == kImageDisabled) return Greyed(face);

  QImage out(size * ratio, QImage::Format_ARGB32_Premultiplied);
  out.setDevicePixelRatio(ratio);
  out.fill(Qt::transparent);
  QPainter p(&out);
  const QRect all(QPoint(0, 0), size);
  switch (image) {
    case kImageHover:
      // Hover lightens the background with translucent white and adds a raised edge.
      p.fillRect(all, QColor(255, 255, 255, 110));
      p.drawImage(0, 0, face);
      DrawEdge(p, all, true);
      break;
    case kImagePressed:
      p.fillRect(all, QColor(0, 0, 0, 28));
      p.drawImage(1, 1, face);  // the face sinks by a pixel
      DrawEdge(p, all, false);
      break;
    case kImagePartDown: {
      // Only the pressed part darkens and sinks, inside a raised edge round the whole button. The
      // face itself does not move.
      const QRect part = WholePictureArea(mini, button).intersected(all);
      p.fillRect(part, QColor(0, 0, 0, 28));
      p.drawImage(0, 0, face);
      DrawEdge(p, all, true);
      DrawEdge(p, part, false);
      break;
    }
    // kImageNormal, and any number without a case, is the plain face.
    default:
      p.drawImage(0, 0, face);
      break;
  }
  return out;
}

ToolbarFace::ToolbarFace(std::vector<QToolButton*> buttons, QObject* parent)
    : QObject(parent), buttons_(std::move(buttons)) {
  for (QToolButton* b : buttons_) {
    // The filter sees each button's events before the button does, so it can paint, press and
    // change pictures itself.
    b->installEventFilter(this);
  }
  SetMini(false);
}

void ToolbarFace::SetMini(bool mini) {
  mini_ = mini;
  // Pictures are built for buttons that have a number below ten. The ratio is read from each
  // button, so its pictures match its screen at the time of the call.
  for (size_t i = 0; i < buttons_.size() && i < size_t(kToolbarButtonCount); ++i) {
    const qreal ratio = buttons_[i]->devicePixelRatioF();
    for (int image = kImageNormal; image <= kImagePartDown; ++image)
      pictures_[i][size_t(image - 1)] = ToolbarPicture(mini, int(i), image, ratio);
    // Only the small buttons show a tip; the large ones carry their names.
    SetTipText(buttons_[i], mini ? ToolbarTip(int(i)) : QString());
    Show(int(i), Resting(int(i)));
  }
}

int ToolbarFace::Resting(int i) const {
  return buttons_[size_t(i)]->isEnabled() ? kImageNormal : kImageDisabled;
}

void ToolbarFace::Show(int i, int image) {
  // Only undo and redo have a part to press.
  if (image == kImagePartDown && i != 1 && i != 2) image = kImagePressed;
  // An unchanged number returns early without a repaint.
  if (shown_[size_t(i)] == image) return;
  shown_[size_t(i)] = image;
  buttons_[size_t(i)]->setProperty("Image", image);
  buttons_[size_t(i)]->update();
}

void ToolbarFace::MoveFocus(int from, int step) {
  const int n = int(buttons_.size());
  for (int k = 1; k < n; ++k) {
    // The double modulo wraps negative steps. With 10 buttons, from 0 and step -1, (-1 % 10 + 10)
    // % 10 gives 9. Only the other n - 1 buttons are tried, and if none is enabled the focus stays
    // where it was.
    QToolButton* b = buttons_[size_t(((from + step * k) % n + n) % n)];
    if (b->isEnabled()) {
      b->setFocus(Qt::TabFocusReason);
      return;
    }
  }
}

bool ToolbarFace::eventFilter(QObject* watched, QEvent* event) {
  const auto it = std::find(buttons_.begin(), buttons_.end(), watched);
  // Objects that are not one of the buttons pass through untouched.
  if (it == buttons_.end()) return false;
  const int i = int(it - buttons_.begin());
  QToolButton* b = *it;
  switch (event->type()) {
    case QEvent::Paint: {
      QPainter p(b);
      // Returning true means the QToolButton's own painting never runs; the button shows only the
      // kept picture.
      p.drawImage(0, 0, pictures_[size_t(i)][size_t(shown_[size_t(i)] - 1)]);
      return true;
    }
    case QEvent::Enter:
      if (b->isEnabled()) Show(i, kImageHover);
      break;
    case QEvent::Leave:
      // Focus shows the same picture as hover, so a focused button keeps it when the mouse leaves.
      Show(i, b->hasFocus() && b->isEnabled() ? kImageHover : Resting(i));
      break;
    case QEvent::FocusIn:
      if (b->isEnabled()) Show(i, kImageHover);
      break;
    case QEvent::FocusOut:
      Show(i, Resting(i));
      break;
    case QEvent::EnabledChange:
      Show(i, Resting(i));
      break;
    case QEvent::MouseButtonPress: {
      const auto* m = static_cast<QMouseEvent*>(event);
      // A disabled button ignores the press (the filter sees it all the same).
      if (m->button() != Qt::LeftButton || !b->isEnabled()) return true;
      // on_press_ runs before the click, so whatever it does happens before the button's action.
      if (on_press_) on_press_();
      const QPoint at = m->position().toPoint();
      // A press on the whole-picture part asks for number 5, and Show turns it into an ordinary
      // press on other buttons.
      Show(i, WholePicturePart(mini_, i, at.x(), at.y()) ? kImagePartDown : kImagePressed);
      // The button acts on the press; the release only shows it raised.
      b->click();
      return true;
    }
    case QEvent::MouseButtonDblClick:
      // The second press of a quick double click arrives as a double click and is swallowed, so it
      // does not act again.
      return true;
    case QEvent::MouseButtonRelease:
      // The release returns to the resting picture even while the mouse is still over the button.
      // Hover comes back on the next Enter or focus.
      if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) Show(i, Resting(i));
      return true;
    case QEvent::KeyPress: {
      const auto* k = static_cast<QKeyEvent*>(event);
      // Key combinations with Ctrl or Alt pass on to the button and the window's shortcuts.
      if (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) break;
      switch (k->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space:
          // The keys always take one step on undo and redo.
          if (b->isEnabled() && !k->isAutoRepeat()) b->click();
          return true;
        case Qt::Key_Left:
          MoveFocus(i, -1);
          return true;
        case Qt::Key_Right:
          MoveFocus(i, 1);
          return true;
      }
      break;
    }
    case QEvent::KeyRelease:
      // Swallowing the Space release keeps the button's own key handling from ever seeing Space.
      if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space) return true;
      break;
    default:
      break;
  }
  return false;
}

}  // namespace kelmarin
