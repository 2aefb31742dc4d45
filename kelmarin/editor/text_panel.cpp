/*
 * Runs the text tool's panel around one TextRecord, rec_, which every control writes into and
 * which Show copies back out to the controls while recomputing layout_ with the font. Each edit
 * goes through Changed, which refreshes the controls, saves the style to the settings store, sets
 * the pending flag and repaints the previews drawn by PaintOverView and PaintOverNavigator. An
 * event filter on the picture box places the text with a click, or moves it with a drag that
 * starts inside its box. MakeButton_Click blends the text into the picture through the host and
 * moves the record to where the next text continues; the undo methods exchange rec_ as record
 * lines.
 */
#include "text_panel.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStackedLayout>
#include <QVBoxLayout>

#include "batch/settings.h"
#include "colour_ref.h"
#include "font_panel.h"
#include "op_records.h"
#include "text_drawing.h"
#include "widgets/colour_window.h"

namespace kelmarin {
// Settings are read with the same ranges Load clamps to. Build must run before Show, because Show
// writes into the controls that Build creates.
TextPanel::TextPanel(ToolHost& host) : EditToolPanel(host, QStringLiteral("InTextForm")) {
  const SettingsStore& store = host_.store();
  TextStyle& s = rec_.style;
  s.vertical = ReadBool(store, QStringLiteral("TxtfVer"), false);
  s.font = ReadText(store, QStringLiteral("TxtName"), QStringLiteral("ＭＳ Ｐ明朝"));
  s.size = ReadIntIn(store, QStringLiteral("TxtSize"), 24, 8, 500);
  s.text_colour = ReadColour(store, QStringLiteral("TxtFCol"), QStringLiteral("&h0"));
  s.edge_colour = ReadColour(store, QStringLiteral("TxtECol"), QStringLiteral("&hFFFFFF"));
  s.back_colour = ReadColour(store, QStringLiteral("TxtBCol"), QStringLiteral("&h808080"));
  s.spacing_x = ReadIntIn(store, QStringLiteral("TxtSpX"), 0, -50, 200);
  s.spacing_y = ReadIntIn(store, QStringLiteral("TxtSpy"), 0, -50, 200);
  s.italic = ReadInt(store, QStringLiteral("TxtItalic"), 0) == 1;
  s.bold = ReadInt(store, QStringLiteral("TxtBold"), 0) == 1;
  s.underline = ReadInt(store, QStringLiteral("TxtULine"), 0) == 1;
  s.edge_width = ReadIntIn(store, QStringLiteral("TxtEWidth"), 4, 1, 8);
  s.margin = ReadIntIn(store, QStringLiteral("TxtBWidth"), 2, 0, 500);
  s.edge = ReadInt(store, QStringLiteral("TxtEdge"), 1) == 1;
  s.back = ReadInt(store, QStringLiteral("TxtBack"), 0) == 1;
  const DibImage& picture = host_.picture();
  // Vertical text's X is its right edge, so it starts at the picture's last column; with no
  // picture, or for horizontal text, X is 0.
  rec_.x = s.vertical && picture ? picture.width() - 1 : 0;
  Build();
  Show();
  // A click or a drag on the picture places the text.
  box_ = host_.picture_view().picture_box();
  if (box_) box_->installEventFilter(this);
}

// Puts back the cursor that the event filter may have set on the picture box, and saves the style
// once more.
TextPanel::~TextPanel() {
  if (box_) box_->setCursor(Qt::ArrowCursor);
  WriteSettings();
}

void TextPanel::WriteSettings() {
  SettingsStore& store = host_.store();
  const TextStyle& s = rec_.style;
  WriteBool(store, QStringLiteral("TxtfVer"), s.vertical);
  WriteText(store, QStringLiteral("TxtName"), s.font);
  WriteInt(store, QStringLiteral("TxtSize"), s.size);
  // Colours are written as decimal COLORREF numbers under the same keys the constructor reads.
  WriteText(store, QStringLiteral("TxtFCol"), QString::number(s.text_colour));
  WriteText(store, QStringLiteral("TxtECol"), QString::number(s.edge_colour));
  WriteText(store, QStringLiteral("TxtBCol"), QString::number(s.back_colour));
  WriteInt(store, QStringLiteral("TxtSpX"), s.spacing_x);
  WriteInt(store, QStringLiteral("TxtSpy"), s.spacing_y);
  WriteInt(store, QStringLiteral("TxtItalic"), s.italic ? 1 : 0);
  WriteInt(store, QStringLiteral("TxtBold"), s.bold ? 1 : 0);
  WriteInt(store, QStringLiteral("TxtULine"), s.underline ? 1 : 0);
  WriteInt(store, QStringLiteral("TxtEWidth"), s.edge_width);
  WriteInt(store, QStringLiteral("TxtBWidth"), s.margin);
  WriteInt(store, QStringLiteral("TxtEdge"), s.edge ? 1 : 0);
  WriteInt(store, QStringLiteral("TxtBack"), s.back ? 1 : 0);
}

void TextPanel::Build() {
  // Page 0 holds the panel's own controls and page 1 the font panel; CloseFontPanel returns by
  // index 0.
  pages_ = new QStackedLayout(this);
  auto* page = new QWidget(this);
  page->setObjectName(QStringLiteral("TextPage"));
  page_ = page;
  auto* column = new QVBoxLayout(page);
  column->setContentsMargins(4, 4, 4, 4);
  column->setSpacing(4);

  auto* place = new QGroupBox(QStringLiteral("文字の配置"), page);
  place->setObjectName(QStringLiteral("Frame1"));
  auto* grid = new QGridLayout(place);
  grid->setHorizontalSpacing(4);
  grid->setVerticalSpacing(3);
  x_ = AddBarRow(grid, 0, QStringLiteral("文字配置 &X 位置"), "Text1", "HScroll1", place);
  y_ = AddBarRow(grid, 1, QStringLiteral("文字配置 &Y 位置"), "Text2", "HScroll2", place);
  size_ = AddBarRow(grid, 2, QStringLiteral("文字サイズ(&S)"), "Text3", "HScroll3", place);
  SetBar(size_.bar, 8, 500, rec_.style.size);
  size_.bar->setPageStep(8);
  grid->setColumnStretch(2, 1);
  column->addWidget(place);

  auto* colours = new QGroupBox(QStringLiteral("色"), page);
  colours->setObjectName(QStringLiteral("Frame2"));
  auto* colour_grid = new QGridLayout(colours);
  colour_grid->setHorizontalSpacing(4);
  colour_grid->setVerticalSpacing(3);
  const QString buttons[3] = {QStringLiteral("色(&L)"), QStringLiteral("色変更(&C)"),
                              QStringLiteral("色変更(&O)")};
  // Row 0 is the text colour with a plain label. Rows 1 and 2 are the edge and background, each
  // with a switch that Show uses to enable its colour button.
  for (int i = 0; i < 3; ++i) {
    auto* swatch = new QFrame(colours);
    swatch->setObjectName(QStringLiteral("Picture%1").arg(i + 1));
    swatch->setFrameShape(QFrame::Box);
    swatch->setMinimumHeight(24);
    auto* inside = new QHBoxLayout(swatch);
    inside->setContentsMargins(6, 1, 6, 1);
    if (i == 0) {
      auto* label = new QLabel(QStringLiteral("文字"), swatch);
      label->setObjectName(QStringLiteral("Label1"));
      inside->addWidget(label);
    } else {
      auto* check =
          new QCheckBox(i == 1 ? QStringLiteral("フチ(&E)") : QStringLiteral("下地(&B)"), swatch);
      check->setObjectName(QStringLiteral("Check%1").arg(i));
      inside->addWidget(check);
      (i == 1 ? edge_box_ : back_box_) = check;
    }
    inside->addStretch(1);
    swatches_[i] = swatch;
    colour_buttons_[i] = new QPushButton(buttons[i], colours);
    colour_buttons_[i]->setObjectName(QStringLiteral("Command%1").arg(i + 1));
    colour_grid->addWidget(swatch, i, 0);
    colour_grid->addWidget(colour_buttons_[i], i, 1);
    connect(colour_buttons_[i], &QPushButton::clicked, this, [this, i] {
      // picking_ remembers the row, so ColourChosen later writes the chosen colour into that same
      // one of the three.
      picking_ = i;
      const uint32_t refs[3] = {rec_.style.text_colour, rec_.style.edge_colour,
                                rec_.style.back_colour};
      host_.OpenColourWindow(RgbOf(refs[i]));
    });
  }
  colour_grid->setColumnStretch(0, 1);
  column->addWidget(colours);

  auto* style_row = new QHBoxLayout;
  auto* font_button = new QPushButton(QStringLiteral("フォント(&F)"), page);
  font_button->setObjectName(QStringLiteral("Command4"));
  horizontal_ = new QRadioButton(QStringLiteral("横書き(&H)"), page);
  horizontal_->setObjectName(QStringLiteral("Option1"));
  vertical_ = new QRadioButton(QStringLiteral("縦書き(&V)"), page);
  vertical_->setObjectName(QStringLiteral("Option2"));
  style_row->addWidget(font_button);
  style_row->addStretch(1);
  style_row->addWidget(horizontal_);
  style_row->addWidget(vertical_);
  column->addLayout(style_row);

  auto* text_label = new QLabel(QStringLiteral("入力文字(&T)"), page);
  text_label->setObjectName(QStringLiteral("Label2"));
  text_ = new QPlainTextEdit(page);
  text_->setObjectName(QStringLiteral("Text4"));
  text_->setTabChangesFocus(true);
  text_->setFixedHeight(72);
  text_label->setBuddy(text_);
  column->addWidget(text_label);
  column->addWidget(text_);
  column->addLayout(RunButtons());
  column->addStretch(1);
  pages_->addWidget(page);

  font_ = new FontPanel(this);
  pages_->addWidget(font_);
  // Only the font, the style flags, the spacing, the edge width and the margin come from the font
  // panel; size, colours, direction and position remain this panel's own.
  font_->set_on_change([this](const TextStyle& s) {
    TextStyle& mine = rec_.style;
    mine.font = s.font;
    mine.italic = s.italic;
    mine.bold = s.bold;
    mine.underline = s.underline;
    mine.spacing_x = s.spacing_x;
    mine.spacing_y = s.spacing_y;
    mine.edge_width = s.edge_width;
    mine.margin = s.margin;
    Changed();
  });
  font_->set_on_close([this] { CloseFontPanel(); });

  connect(x_.bar, &QScrollBar::valueChanged, this, [this](int v) {
    // Show sets these bars itself while filling_ is true. The guard keeps those values from
    // calling Changed, which would call Show again.
    if (filling_) return;
    rec_.x = v;
    Changed();
  });
  connect(y_.bar, &QScrollBar::valueChanged, this, [this](int v) {
    if (filling_) return;
    rec_.y = v;
    Changed();
  });
  connect(size_.bar, &QScrollBar::valueChanged, this, [this](int v) {
    if (filling_) return;
    rec_.style.size = v;
    Changed();
  });
  for (QCheckBox* box : {edge_box_, back_box_})
    connect(box, &QCheckBox::toggled, this, [this] {
      if (filling_) return;
      // Both switches are read together, so a toggle of either one sets both fields. Unlike the
      // bars, these changes also call RecordNow.
      rec_.style.edge = edge_box_->isChecked();
      rec_.style.back = back_box_->isChecked();
      Changed();
      RecordNow();
    });
  connect(vertical_, &QRadioButton::toggled, this, [this](bool on) {
    if (filling_) return;
    rec_.style.vertical = on;
    const DibImage& picture = host_.picture();
    // The position moves with the direction because X is the left edge of horizontal text but the
    // right edge of vertical text.
    rec_.x = on && picture ? picture.width() - 1 : 0;
    Changed();
    RecordNow();
  });
  connect(font_button, &QPushButton::clicked, this, [this] { OpenFontPanel(); });
  connect(text_, &QPlainTextEdit::textChanged, this, [this] {
    if (filling_) return;
    // The editor separates lines with LF, while the record keeps CR LF; Show converts back before
    // comparing.
    rec_.text = text_->toPlainText().replace(u'\n', QStringLiteral("\r\n"));
    Changed();
    RecordNow();
  });
}

QWidget* TextPanel::StartFocus() { return text_; }

void TextPanel::Show() {
  filling_ = true;
  const DibImage& picture = host_.picture();
  const int W = picture ? picture.width() : 1, H = picture ? picture.height() : 1;
  // Each range reaches one picture size past each side: a picture 640 wide lets X run from -640 to
  // 1280. With no picture, a size of 1 is used.
  SetBar(x_.bar, -W, 2 * W, rec_.x);
  SetBar(y_.bar, -H, 2 * H, rec_.y);
  size_.bar->setValue(rec_.style.size);
  for (const BarRow* row : {&x_, &y_, &size_})
    if (!row->box->hasFocus()) row->box->setText(QString::number(row->bar->value()));
  const TextStyle& s = rec_.style;
  ShowColourIn(swatches_[0], RgbOf(s.text_colour));
  ShowColourIn(swatches_[1], RgbOf(s.edge_colour));
  ShowColourIn(swatches_[2], RgbOf(s.back_colour));
  edge_box_->setChecked(s.edge);
  back_box_->setChecked(s.back);
  colour_buttons_[1]->setEnabled(s.edge);
  colour_buttons_[2]->setEnabled(s.back);
  horizontal_->setChecked(!s.vertical);
  vertical_->setChecked(s.vertical);
  QString shown = rec_.text;
  shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  // Setting the editor only when the text differs leaves its contents alone while the user types.
  if (text_->toPlainText() != shown) text_->setPlainText(shown);
  // layout_ is recomputed once the record is final; the previews and the event filter's hit test
  // use it.
  layout_ = LayOutWithFont(rec_.text, s, rec_.x, rec_.y);
  filling_ = false;
}

void TextPanel::Changed() {
  // Show runs first so that layout_ is current before the repaint. pending_ is true only when
  // there is text, and the make button follows it.
  Show();
  WriteSettings();
  pending_ = !rec_.text.isEmpty();
  make_->setEnabled(pending_);
  cancel_->setEnabled(true);
  RepaintViews();
  SettingsChanged();
}

void TextPanel::PlaceAt(int x, int y) {
  rec_.x = x;
  rec_.y = y;
  Changed();
}

QPointF TextPanel::PicturePoint(QPointF at) const {
  const ViewLayout& v = host_.picture_view().view_layout();
  // Example: zoom 2 and hx 10 turn widget x 50 into picture x 35; the fraction is kept for the hit
  // test.
  return {at.x() / v.zoom + v.hx, at.y() / v.zoom + v.vy};
}

bool TextPanel::eventFilter(QObject* watched, QEvent* event) {
  if (watched != box_) return false;
  const QEvent::Type type = event->type();
  if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove &&
      type != QEvent::MouseButtonRelease)
    return false;
  auto* m = static_cast<QMouseEvent*>(event);
  const QPointF at = m->position();
  const QPointF pixel = PicturePoint(at);
  // Strictly inside the text's box, between its corners.
  const bool inside = !layout_.empty() && pixel.x() > std::min(layout_.left, layout_.right) &&
                      pixel.x() < std::max(layout_.left, layout_.right) &&
                      pixel.y() > std::min(layout_.top, layout_.bottom) &&
                      pixel.y() < std::max(layout_.top, layout_.bottom);
  // Shift scrolls the view and the colour window picks colours: neither
  // places the text.
  const bool picking = host_.colour_window_open();
  // Only a left press counts; other buttons are left to the picture box.
  if (type == QEvent::MouseButtonPress) {
    if (m->button() != Qt::LeftButton || (m->modifiers() & Qt::ShiftModifier) || picking)
      return false;
    // press_ is kept in both branches, because drag distances are measured from it.
    press_ = at;
    // A press inside starts a drag from the record's position. A press outside moves X and Y to
    // the pressed pixel, clamped to the bar ranges so Show can display them.
    if (inside) {
      dragging_ = true;
      drag_start_ = QPoint(rec_.x, rec_.y);
    } else {
      const QPoint p = PicturePixel(at.x(), at.y(), host_.picture_view().view_layout());
      PlaceAt(std::clamp(p.x(), x_.bar->minimum(), x_.bar->maximum()),
              std::clamp(p.y(), y_.bar->minimum(), y_.bar->maximum()));
    }
    // The filter always returns false, so the picture box still receives every mouse event.
    return false;
  }
  if (type == QEvent::MouseMove) {
    if (dragging_ && (m->buttons() & Qt::LeftButton)) {
      // The new place is the record's position at the press plus DragDistance from the press point
      // at the view's zoom, clamped the same way as a click.
      const QPoint d = DragDistance(at.x(), at.y(), press_.x(), press_.y(),
                                    host_.picture_view().view_layout().zoom);
      PlaceAt(std::clamp(drag_start_.x() + d.x(), x_.bar->minimum(), x_.bar->maximum()),
              std::clamp(drag_start_.y() + d.y(), y_.bar->minimum(), y_.bar->maximum()));
    } else if (!m->buttons() && !picking) {
      // With no button down, the cursor shows whether a press here would start a drag.
      box_->setCursor(inside ? Qt::SizeAllCursor : Qt::ArrowCursor);
    }
    return false;
  }
  // Any release ends a drag, whatever the button.
  dragging_ = false;
  return false;
}

void TextPanel::OpenFontPanel() {
  // font_panel is part of the record lines, so an undo step reopens the page it was taken on.
  rec_.font_panel = true;
  font_->Open(rec_.style);
  pages_->setCurrentWidget(font_);
  host_.ShowStatus(Status::ChooseFont);
}

void TextPanel::CloseFontPanel() {
  rec_.font_panel = false;
  pages_->setCurrentIndex(0);
  host_.ShowStatus(ToolHint(kTextTool));
  text_->setFocus();
}

void TextPanel::Reset(QPoint at) {
  // Clears the text and moves the place without calling Changed, so neither the settings nor the
  // make button are touched.
  rec_.text.clear();
  rec_.x = at.x();
  rec_.y = at.y();
  pending_ = false;
  Show();
}

void TextPanel::MakeButton_Click() {
  // Nothing happens without a picture or without text.
  if (!host_.picture() || rec_.text.isEmpty()) return;
  SetRunButtons(false);
  pending_ = false;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  host_.ShowStatus(Status::WritingText);
  // The layout is made afresh from the record rather than taken from layout_.
  const TextLayout layout = LayOutWithFont(rec_.text, rec_.style, rec_.x, rec_.y);
  const bool done = host_.ApplyOperation([&](DibImage& p) {
    // When PutText fails, the lambda returns before Reset, so the record keeps its text for
    // another try.
    if (!PutText(p, layout, rec_.style)) return false;
    // The next text goes on where this one ended.
    Reset(PositionAfterRun(layout, rec_.style, p.width(), p.height()));
    return true;
  });
  QApplication::restoreOverrideCursor();
  RepaintViews();
  // The status shows whether ApplyOperation succeeded.
  host_.ShowStatus(done ? Status::TextWritten : Status::ResizeHint);
}

void TextPanel::CancelButton_Click() {
  SetRunButtons(false);
  const DibImage& picture = host_.picture();
  // Goes back to the starting place for the current direction, at the top.
  Reset(QPoint(rec_.style.vertical && picture ? picture.width() - 1 : 0, 0));
  RepaintViews();
  RecordNow();
}

QStringList TextPanel::StOpUndo() const { return rec_.Lines(); }

void TextPanel::LdOpUndo(const QStringList& lines) {
  // DropFirstRecord runs before the load, so it happens even when the lines are rejected; a failed
  // Load leaves rec_ as it was.
  DropFirstRecord();
  TextRecord read;
  if (!read.Load(lines)) return;
  rec_ = read;
  if (rec_.font_panel) {
    font_->Refresh(rec_.style);
    pages_->setCurrentWidget(font_);
  } else {
    pages_->setCurrentIndex(0);
  }
  Show();
  // pending_ is set even when the restored text is empty, but the make button still needs text.
  pending_ = true;
  make_->setEnabled(!rec_.text.isEmpty());
  cancel_->setEnabled(true);
  RepaintViews();
}

// True when the given lines differ from what StOpUndo would return now.
bool TextPanel::ChkOpUndo(const QStringList& lines) const { return lines != rec_.Lines(); }

// The width and height arguments are not used; Show reads the size from the host.
void TextPanel::IniScrollBar(int32_t, int32_t) {
  // The ranges follow the picture's size.
  Show();
  RepaintViews();
}

void TextPanel::ColourChosen(int red, int green, int blue) {
  const uint32_t ref = ColourRefOf({red, green, blue});
  // For example, picking_ 1, set by the edge's button, writes the edge colour.
  uint32_t* const targets[3] = {&rec_.style.text_colour, &rec_.style.edge_colour,
                                &rec_.style.back_colour};
  *targets[picking_] = ref;
  Changed();
}

void TextPanel::PaintOverView(QPainter& p, const ViewLayout& v) {
  p.save();
  // Scaling and then translating maps picture point (hx, vy) to the widget's corner, the inverse
  // of PicturePoint: with zoom 2 and hx 10, picture x 35 is drawn at 50.
  p.scale(v.zoom, v.zoom);
  p.translate(-v.hx, -v.vy);
  DrawTextPreview(p, layout_, rec_.style);
  p.restore();
}

void TextPanel::PaintOverNavigator(QPainter& p, double scale) {
  p.save();
  p.scale(scale, scale);
  // The navigator gets no offset, only the scale.
  DrawTextPreview(p, layout_, rec_.style);
  p.restore();
}

}  // namespace kelmarin
