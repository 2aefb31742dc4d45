/*
 * Draws each tool's 16 x 16 button picture with QPainter and builds the tool selector in one of
 * two styles: a combo list, or checkable picture buttons in two rows. Either style reports a
 * user's choice through on_select_. In button style a click first re-checks the shown tool, so the
 * checked button moves only when the owner calls ShowTool. shown_ is shared by ShowTool,
 * StartFocus and the click handler, and an event filter on the buttons reports tips as the mouse
 * enters and leaves.
 */
#include "tool_selector.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

#include "selector_tip.h"
#include "tool_table.h"

namespace kelmarin {

QIcon ToolPicture(int tool_no) {
  QPixmap pixmap(16, 16);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  const QColor ink(30, 30, 30);
  p.setPen(QPen(ink, 1.2));
  // The arc sweeps 250 degrees round a 10-pixel circle, mirrored between the two values, and the
  // filled triangle sits at the arc's starting end.
  auto turn = [&](bool left) {
    QPainterPath arc;
    arc.arcMoveTo(3, 3, 10, 10, left ? 20 : 160);
    arc.arcTo(3, 3, 10, 10, left ? 20 : 160, left ? 250 : -250);
    p.drawPath(arc);
    p.setBrush(ink);
    const QPointF tip = left ? QPointF(12.5, 5) : QPointF(3.5, 5);
    p.drawPolygon(QPolygonF{tip, tip + QPointF(left ? -3.5 : 3.5, -1),
                            tip + QPointF(left ? -0.5 : 0.5, 3.5)});
  };
  // Numbers outside 0 to 13 draw nothing and leave a transparent icon.
  switch (tool_no) {
    case 0:  // a smaller frame inside a larger
      p.drawRect(QRectF(1.5, 1.5, 13, 13));
      p.setBrush(QColor(70, 130, 200));
      p.drawRect(QRectF(1.5, 7.5, 7, 7));
      break;
    case 1:
      turn(false);
      break;
    case 2:
      turn(true);
      break;
    case 3:  // mirror left to right
      p.setBrush(ink);
      p.drawPolygon(QPolygonF{{7, 3}, {7, 13}, {1.5, 13}});
      p.setBrush(Qt::NoBrush);
      p.drawPolygon(QPolygonF{{9, 3}, {9, 13}, {14.5, 13}});
      break;
    case 4:  // flip top to bottom
      p.setBrush(ink);
      p.drawPolygon(QPolygonF{{3, 7}, {13, 7}, {13, 1.5}});
      p.setBrush(Qt::NoBrush);
      p.drawPolygon(QPolygonF{{3, 9}, {13, 9}, {13, 14.5}});
      break;
    case 5:  // a tilted frame
      p.translate(8, 8);
      p.rotate(-15);
      p.drawRect(QRectF(-5.5, -4.5, 11, 9));
      break;
    case 6:  // three colours
      p.setPen(Qt::NoPen);
      p.setBrush(QColor(220, 40, 40, 200));
      p.drawEllipse(QRectF(1, 1, 9, 9));
      p.setBrush(QColor(40, 170, 40, 200));
      p.drawEllipse(QRectF(6, 1, 9, 9));
      p.setBrush(QColor(40, 80, 220, 200));
      p.drawEllipse(QRectF(3.5, 6, 9, 9));
      break;
    case 7:  // crop marks
      p.setPen(QPen(ink, 1.6));
      p.drawPolyline(QPolygonF{{4, 1}, {4, 12}, {15, 12}});
      p.drawPolyline(QPolygonF{{1, 4}, {12, 4}, {12, 15}});
      break;
    case 8: {
      QFont f = p.font();
      f.setPixelSize(14);
      f.setBold(true);
      p.setFont(f);
      p.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, QStringLiteral("A"));
      break;
    }
    case 9:  // an arrow
      p.setPen(QPen(ink, 1.6));
      p.drawLine(QPointF(2, 14), QPointF(12, 4));
      p.setBrush(ink);
      p.drawPolygon(QPolygonF{{14.5, 1.5}, {8, 3.5}, {12.5, 8}});
      break;
    case 10: {  // a star
      QPolygonF star;
      for (int i = 0; i < 10; ++i) {
        // Ten points alternate between radius 7 and 3, 36 degrees apart, starting straight up: i =
        // 0 gives (8, 1.5).
        const double r = i % 2 ? 3 : 7, a = i * 3.14159265 / 5 - 3.14159265 / 2;
        star << QPointF(8 + r * std::cos(a), 8.5 + r * std::sin(a));
      }
      p.setBrush(QColor(240, 190, 30));
      p.drawPolygon(star);
      break;
    }
    case 11:  // a grid of dots
      p.setPen(Qt::NoPen);
      p.setBrush(ink);
      for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) p.drawEllipse(QPointF(2.5 + x * 3.7, 2.5 + y * 3.7), 1, 1);
      break;
    case 12:
    case 13: {  // a histogram, in colours per channel
      const int heights[] = {3, 7, 12, 9, 5};
      p.setPen(Qt::NoPen);
      const QColor colours[] = {QColor(200, 40, 40), QColor(40, 160, 40), QColor(40, 80, 210)};
      for (int i = 0; i < 5; ++i) {
        // Tool 12 draws all bars in ink, tool 13 cycles red, green and blue. Bar 2 has height 12
        // and spans y 3 to 15.
        p.setBrush(tool_no == 12 ? ink : colours[i % 3]);
        p.drawRect(QRectF(1 + i * 3, 15 - heights[i], 2.4, heights[i]));
      }
      break;
    }
  }
  return QIcon(pixmap);
}

ToolSelector::ToolSelector(int style, QWidget* parent)
    : QWidget(parent), style_(style == 1 ? 1 : 0) {
  setObjectName(QStringLiteral("SelectorForm"));
  if (style_ == 0) {
    // Heights are in twips, a fifteenth of a pixel: 520 / 15 = 34 pixels here, 820 / 15 = 54 for
    // buttons.
    setFixedHeight(520 / 15);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(4, 2, 4, 2);
    list_ = new QComboBox(this);
    list_->setObjectName(QStringLiteral("Combo1"));
    // The list index equals the tool number, so the activated index passes straight through.
    for (int i = 0; i < kToolCount; ++i) list_->addItem(Tool(i).list_entry);
    list_->setMaxVisibleItems(kToolCount);
    auto* label = new QLabel(QStringLiteral("操作(&O)"), this);
    label->setObjectName(QStringLiteral("Label1"));
    label->setBuddy(list_);
    row->addWidget(label);
    row->addWidget(list_, 1);
    // activated fires only for user choices, so ShowTool's setCurrentIndex never calls back.
    connect(list_, &QComboBox::activated, this, [this](int i) {
      if (on_select_) on_select_(i);
    });
  } else {
    setFixedHeight(820 / 15);
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(4, 3, 4, 3);
    grid->setSpacing(2);
    for (int i = 0; i < kToolCount; ++i) {
      auto* b = new QToolButton(this);
      b->setObjectName(QStringLiteral("Picture1_%1").arg(i));
      b->setIcon(ToolPicture(i));
      b->setIconSize(QSize(16, 16));
      b->setFixedSize(22, 22);
      b->setAutoRaise(true);
      b->setCheckable(true);
      b->setAccessibleName(Tool(i).tip);
      SetTipText(b, Tool(i).tip);
      // The focus cycle passes the buttons by; the keys choose tools.
      b->setFocusPolicy(Qt::NoFocus);
      b->installEventFilter(this);
      connect(b, &QToolButton::clicked, this, [this, i] {
        ShowTool(shown_);  // the selection follows the tool actually chosen
        if (on_select_) on_select_(i);
      });
      // Tools 0 to 8 fill row 0, tools 9 to 13 row 1 in columns 0 to 4; the stretch in column 9
      // keeps the buttons packed at the left.
      grid->addWidget(b, i < 9 ? 0 : 1, i < 9 ? i : i - 9);
      buttons_.push_back(b);
    }
    grid->setColumnStretch(9, 1);
  }
  ShowTool(0);
}

void ToolSelector::ShowTool(int tool_no) {
  shown_ = tool_no;
  if (list_) {
    list_->setCurrentIndex(tool_no);
  } else {
    // setChecked does not emit clicked, so showing a tool never reports a selection.
    for (size_t i = 0; i < buttons_.size(); ++i) buttons_[i]->setChecked(int(i) == tool_no);
  }
}

QWidget* ToolSelector::StartFocus() const {
  // In button style the shown tool's button takes focus; null only when there are no buttons.
  return list_              ? static_cast<QWidget*>(list_)
         : buttons_.empty() ? nullptr
                            : buttons_[size_t(shown_)];
}

bool ToolSelector::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Enter || event->type() == QEvent::Leave) {
    for (size_t i = 0; i < buttons_.size(); ++i)
      if (watched == buttons_[i] && on_tip_)
        on_tip_(event->type() == QEvent::Enter ? Tool(int(i)).tip : QString());
  }
  // Returning false lets the buttons handle every event as usual; a tip is reported only when a
  // callback is set.
  return false;
}

}  // namespace kelmarin
