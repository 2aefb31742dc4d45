/*
 * Implements the modeless colour window. Each of the three channels has an edit box and a 0–255
 * scroll bar, tied together by ScrollPair. The bars are the source of the colour: colour() reads
 * them, and any bar move repaints the swatch and the pick hint in that colour. PickColour sets all
 * three channels from a picture click, the Auto button or Open. done() reports an accepted colour
 * through ColourAccepted and then always emits Closed.
 */
#include "colour_window.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>

#include "common/colour_values.h"
#include "numeric_boxes.h"

namespace kelmarin {

// Sets both Window and Base so the colour shows on labels and on edit-style widgets. Auto-fill
// makes a QLabel actually paint its Window colour.
void ShowColourIn(QWidget* box, Rgb colour) {
  const QColor back(colour.red, colour.green, colour.blue);
  // The text uses the colour SwatchTextColour gives for the background, so the text stays
  // readable.
  const Rgb ink = SwatchTextColour(colour);
  const QColor text(ink.red, ink.green, ink.blue);
  QPalette p = box->palette();
  p.setColor(QPalette::Window, back);
  p.setColor(QPalette::Base, back);
  p.setColor(QPalette::WindowText, text);
  p.setColor(QPalette::Text, text);
  box->setPalette(p);
  box->setAutoFillBackground(true);
}

ColourWindow::ColourWindow(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("ColorForm"));
  setWindowTitle(QStringLiteral("色の指定"));
  setModal(false);

  auto* column = new QVBoxLayout(this);
  auto* title = new QLabel(QStringLiteral("色の指定"));
  title->setObjectName(QStringLiteral("TitleLabel"));
  QFont bold = title->font();
  bold.setBold(true);
  title->setFont(bold);
  column->addWidget(title);

  auto* rows = new QGridLayout;
  // Index i pairs a caption with a name, giving object names such as RedLabel, RedText and
  // RedScroll.
  const char16_t* captions[3] = {u"赤(&R)", u"緑(&G)", u"青(&B)"};
  const char* names[3] = {"Red", "Green", "Blue"};
  for (int i = 0; i < 3; ++i) {
    const QString name = QString::fromLatin1(names[i]);
    auto* label = new QLabel(QString::fromUtf16(captions[i]));
    label->setObjectName(name + QStringLiteral("Label"));
    boxes_[i] = new QLineEdit(QStringLiteral("0"));
    boxes_[i]->setObjectName(name + QStringLiteral("Text"));
    boxes_[i]->setFixedWidth(40);
    boxes_[i]->setAlignment(Qt::AlignRight);
    label->setBuddy(boxes_[i]);
    bars_[i] = new QScrollBar(Qt::Horizontal);
    bars_[i]->setObjectName(name + QStringLiteral("Scroll"));
    bars_[i]->setRange(0, 255);
    bars_[i]->setSingleStep(1);
    bars_[i]->setPageStep(8);
    bars_[i]->setMinimumWidth(80);
    new ScrollPair(boxes_[i], bars_[i]);
    connect(bars_[i], &QScrollBar::valueChanged, this, [this] { ShowColour(); });
    rows->addWidget(label, i, 0);
    rows->addWidget(boxes_[i], i, 1);
    rows->addWidget(bars_[i], i, 2);
  }
  rows->setColumnStretch(2, 1);
  column->addLayout(rows);

  swatch_ = new QLabel;
  swatch_->setObjectName(QStringLiteral("ColorSample"));
  swatch_->setFrameShape(QFrame::Box);
  swatch_->setMinimumHeight(36);
  column->addWidget(swatch_);

  pick_label_ = new QLabel(QStringLiteral("画像上をクリックすると\n色を拾います。"));
  pick_label_->setObjectName(QStringLiteral("PickLabel"));
  pick_label_->setAlignment(Qt::AlignCenter);
  pick_label_->setMargin(4);
  column->addWidget(pick_label_);

  auto_button_ = new QPushButton(QStringLiteral("オート(&U)"));
  auto_button_->setObjectName(QStringLiteral("AutoButton"));
  auto_button_->setAutoDefault(false);
  // Does nothing when no picture source is set, when the source has no picture, or when
  // BorderColour returns nothing.
  connect(auto_button_, &QPushButton::clicked, this, [this] {
    const DibImage* picture = picture_ ? picture_() : nullptr;
    if (!picture) return;
    if (const std::optional<Rgb> c = BorderColour(*picture)) PickColour(c->red, c->green, c->blue);
  });
  auto* ok = new QPushButton(QStringLiteral("OK"));
  ok->setObjectName(QStringLiteral("OKButton"));
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  auto* cancel = new QPushButton(QStringLiteral("キャンセル"));
  cancel->setObjectName(QStringLiteral("CancelButton"));
  cancel->setAutoDefault(false);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  // Two rows keep the window as narrow as the tool selector.
  auto* auto_row = new QHBoxLayout;
  auto_row->addWidget(auto_button_);
  auto_row->addStretch(1);
  column->addLayout(auto_row);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  column->addLayout(buttons);
  column->addStretch(1);
  ShowColour();
}

void ColourWindow::Open(Rgb start, ColourUse use, const QRect& place) {
  PickColour(start.red, start.green, start.blue);
  // Batch use has no picture, so the click hint and the Auto button are hidden.
  const bool editor = use == ColourUse::Editor;
  pick_label_->setVisible(editor);
  auto_button_->setVisible(editor);
  QRect r = place;
  // A width or height of 0 or less falls back to the size hint. For example, (100, 50, 0, 600)
  // takes its width from sizeHint and keeps its height of 600.
  if (r.width() <= 0) r.setWidth(sizeHint().width());
  if (r.height() <= 0) r.setHeight(sizeHint().height());
  setGeometry(r);
  show();
  raise();
  activateWindow();
}

void ColourWindow::SetPictureSource(std::function<const DibImage*()> picture) {
  picture_ = std::move(picture);
}

// The bars are the source because their values are always within 0 to 255. The box text may be
// mid-edit.
Rgb ColourWindow::colour() const {
  return {bars_[0]->value(), bars_[1]->value(), bars_[2]->value()};
}

void ColourWindow::PickColour(int red, int green, int blue) {
  const int values[3] = {red, green, blue};
  for (int i = 0; i < 3; ++i) {
    // Out-of-range input is clamped, so 300 becomes 255 and -4 becomes 0.
    const int v = std::clamp(values[i], 0, 255);
    bars_[i]->setValue(v);
    // The bar writes its box only when it moves.
    boxes_[i]->setText(QString::number(v));
  }
  // When a bar already held its new value, it emits no valueChanged, so the swatch is repainted
  // here.
  ShowColour();
}

void ColourWindow::ShowColour() {
  const Rgb c = colour();
  ShowColourIn(swatch_, c);
  ShowColourIn(pick_label_, c);
}

// Every close through accept, reject or the window's close button ends here. ColourAccepted fires
// before the window hides, and Closed fires after it, whatever the result.
void ColourWindow::done(int result) {
  if (result == QDialog::Accepted) {
    const Rgb c = colour();
    Q_EMIT ColourAccepted(c.red, c.green, c.blue);
  }
  QDialog::done(result);
  Q_EMIT Closed();
}

}  // namespace kelmarin
