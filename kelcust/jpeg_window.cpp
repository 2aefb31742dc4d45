/*
 * Builds the window of the starting JPEG options: a keep-last tick, a quality bar paired with a
 * box, chroma subsampling ticks, further switches, a comment and a file size limit frame. Handlers
 * connected here write into the working settings as the controls change. Enable greys every widget
 * in options_ while keep-last is ticked, and greys the size controls while the limit is off. The
 * quality and size boxes are read only when editing finishes, and once more by CheckEntries before
 * OK.
 */
#include "jpeg_window.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include "entry_checks.h"
#include "widgets/dialogs.h"
#include "widgets/numeric_boxes.h"

namespace kelmarin {

using S = CustomizerSettings;

JpegStartWindow::JpegStartWindow(SettingsCopies& copies, QWidget* parent)
    : SettingsWindow(copies, QStringLiteral("Form4"), parent) {
  auto* intro =
      new QLabel(QStringLiteral("●初期JPEG保存オプションの設定\n\n"
                                "JPEG保存の際、画質などの設定の初期値を指定する事ができます。\n"
                                "設定が済んだら「OK」ボタンをクリックして下さい。"),
                 this);
  intro->setObjectName(QStringLiteral("Label1"));
  keep_last_ = new QCheckBox(
      QStringLiteral(
          "JPEG保存オプションの初期値を設定せずに、前回保存時のオプション設定を引き継ぐ(&N)"),
      this);
  keep_last_->setObjectName(QStringLiteral("Check0"));
  // The tick is the inverse of use_configured_jpeg: ticked means the configured values are not
  // used.
  keep_last_->setChecked(!working().use_configured_jpeg);
  connect(keep_last_, &QCheckBox::toggled, this, [this](bool on) {
    working().use_configured_jpeg = !on;
    Enable();
  });

  auto* switches = new QVBoxLayout;
  const struct {
    const char16_t* name;
    const char16_t* text;
    bool S::*field;
  } rows[] = {
      {u"Check5", u"最適化コーディング(&T)", &S::optimize_coding},
      {u"Check6", u"ヘッダ小型化(&E)", &S::optimize_header},
      {u"Check7", u"プログレッシブJPEG(&R)", &S::progressive},
      {u"Check8", u"グレイスケール(&G)", &S::grayscale},
      {u"Check9", u"Exif情報を引き継ぐ(&N)", &S::keep_exif},
      {u"Check10", u"プレビューを表示する(&P) ＜デフォルト＞", &S::jpeg_preview},
  };
  for (const auto& r : rows) {
    QCheckBox* box = BoundCheck(QString::fromUtf16(r.name), QString::fromUtf16(r.text), r.field);
    switches->addWidget(box);
    // Each switch joins options_, so Enable greys it together with the rest when the last options
    // are kept.
    options_.push_back(box);
  }
  switches->addStretch();

  auto* comment_label = new QLabel(QStringLiteral("コメント"), this);
  auto* comment = new QPlainTextEdit(working().comment, this);
  comment->setObjectName(QStringLiteral("Text3"));
  comment->setFixedHeight(52);
  connect(comment, &QPlainTextEdit::textChanged, this,
          [this, comment] { working().comment = comment->toPlainText(); });
  options_.push_back(comment_label);
  options_.push_back(comment);

  auto* left = new QVBoxLayout;
  left->addWidget(MakeQualityRow());
  left->addWidget(MakeSamplingFrame());
  left->addWidget(comment_label);
  left->addWidget(comment);
  auto* columns = new QHBoxLayout;
  columns->addLayout(left, 3);
  columns->addLayout(switches, 2);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(intro);
  layout->addWidget(keep_last_);
  layout->addLayout(columns);
  layout->addWidget(MakeSizeFrame());
  AddButtons(layout);
  // Enable runs only after every widget exists, because it touches both options_ and the size
  // controls.
  Enable();
}

QWidget* JpegStartWindow::MakeQualityRow() {
  auto* row = new QWidget(this);
  auto* label = new QLabel(QStringLiteral("画質[クォリティー値](&Q)"), row);
  quality_bar_ = new QScrollBar(Qt::Horizontal, row);
  quality_bar_->setObjectName(QStringLiteral("HScroll1"));
  quality_bar_->setRange(1, 100);
  quality_bar_->setPageStep(10);
  quality_bar_->setMinimumWidth(160);
  quality_box_ = new QLineEdit(row);
  quality_box_->setObjectName(QStringLiteral("Text1"));
  quality_box_->setFixedWidth(44);
  SelectAllOnFocus(quality_box_);
  label->setBuddy(quality_box_);
  // setValue clamps to 1..100 and the box shows the clamped value. This runs before valueChanged
  // is connected, so the setting keeps its stored value until the bar moves.
  quality_bar_->setValue(working().quality);
  quality_box_->setText(QString::number(quality_bar_->value()));
  connect(quality_bar_, &QScrollBar::valueChanged, this, [this](int v) {
    quality_box_->setText(QString::number(v));
    working().quality = v;
  });
  // The box is read only on editingFinished, so it may hold any text while the user types.
  connect(quality_box_, &QLineEdit::editingFinished, this, &JpegStartWindow::ApplyQualityBox);
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(label);
  layout->addWidget(quality_bar_, 1);
  layout->addWidget(quality_box_);
  options_.push_back(row);
  return row;
}

QWidget* JpegStartWindow::MakeSamplingFrame() {
  auto* frame = new QGroupBox(QStringLiteral("色差情報間引き設定"), this);
  frame->setObjectName(QStringLiteral("Frame1"));
  auto* grid = new QGridLayout(frame);
  grid->addWidget(
      BoundCheck(QStringLiteral("Check1"), QStringLiteral("Cb 水平(&X)"), &S::subsample_cb_x), 0,
      0);
  grid->addWidget(
      BoundCheck(QStringLiteral("Check2"), QStringLiteral("Cr 水平(&H)"), &S::subsample_cr_x), 0,
      1);
  grid->addWidget(
      BoundCheck(QStringLiteral("Check3"), QStringLiteral("Cb 垂直(&Y)"), &S::subsample_cb_y), 1,
      0);
  grid->addWidget(
      BoundCheck(QStringLiteral("Check4"), QStringLiteral("Cr 垂直(&V)"), &S::subsample_cr_y), 1,
      1);
  options_.push_back(frame);
  return frame;
}

QWidget* JpegStartWindow::MakeSizeFrame() {
  auto* frame = new QGroupBox(QStringLiteral("ファイルサイズの上限設定"), this);
  frame->setObjectName(QStringLiteral("Frame2"));
  limit_ = new QCheckBox(QStringLiteral("ファイルサイズの上限を指定する(&I)"), frame);
  limit_->setObjectName(QStringLiteral("Check11"));
  kb_ = new QRadioButton(QStringLiteral("KB（キロバイト）単位で指定する(&K)"), frame);
  kb_->setObjectName(QStringLiteral("Option1"));
  bytes_ = new QRadioButton(QStringLiteral("Byte（バイト）単位で指定する(&B)"), frame);
  bytes_->setObjectName(QStringLiteral("Option2"));
  auto* units = new QButtonGroup(frame);
  units->addButton(kb_);
  units->addButton(bytes_);
  size_box_ = new QLineEdit(frame);
  size_box_->setObjectName(QStringLiteral("Text2"));
  size_box_->setFixedWidth(90);
  size_box_->setAlignment(Qt::AlignRight);
  SelectAllOnFocus(size_box_);
  unit_ = new QLabel(frame);
  unit_->setObjectName(QStringLiteral("Label2"));
  unit_->setBuddy(size_box_);
  exact_ = new QCheckBox(QStringLiteral("このサイズに完全に合わせる(&C)"), frame);
  exact_->setObjectName(QStringLiteral("Check12"));
  auto* note = new QLabel(QStringLiteral("※ 1 KB = 1024 byte"), frame);
  note->setObjectName(QStringLiteral("Label3"));

  limit_->setChecked(working().size_limit_on);
  (working().size_limit_in_kb ? kb_ : bytes_)->setChecked(true);
  exact_->setChecked(working().size_limit_exact);
  // ShowSize needs size_box_ and unit_, so it comes after both are made.
  ShowSize();

  connect(limit_, &QCheckBox::toggled, this, [this](bool on) {
    working().size_limit_on = on;
    // Unticking the limit also unticks the exact tick, whose own handler then clears
    // size_limit_exact.
    if (!on) exact_->setChecked(false);
    Enable();
  });
  // Only kb_ is connected. In an exclusive pair, a switch either way toggles kb_, and the box is
  // redrawn in the new unit.
  connect(kb_, &QRadioButton::toggled, this, [this](bool on) {
    working().size_limit_in_kb = on;
    ShowSize();
  });
  connect(exact_, &QCheckBox::toggled, this, [this](bool on) { working().size_limit_exact = on; });
  connect(size_box_, &QLineEdit::editingFinished, this, [this] { ApplySizeBox(); });

  auto* size_row = new QHBoxLayout;
  size_row->addSpacing(20);
  size_row->addWidget(size_box_);
  size_row->addWidget(unit_);
  size_row->addSpacing(16);
  size_row->addWidget(exact_);
  size_row->addStretch();
  auto* grid = new QGridLayout;
  grid->addWidget(kb_, 0, 0);
  grid->addWidget(bytes_, 0, 1);
  auto* column = new QVBoxLayout(frame);
  column->addWidget(limit_);
  auto* indented = new QHBoxLayout;
  indented->addSpacing(20);
  indented->addLayout(grid);
  column->addLayout(indented);
  column->addLayout(size_row);
  column->addWidget(note, 0, Qt::AlignRight);
  options_.push_back(frame);
  return frame;
}

void JpegStartWindow::ShowSize() {
  // size_limit holds the byte count from CheckSizeBox, and the box shows it in the selected unit,
  // which unit_ names.
  size_box_->setText(SizeBoxText(working().size_limit, working().size_limit_in_kb));
  unit_->setText(working().size_limit_in_kb ? QStringLiteral("KB(&F)")
                                            : QStringLiteral("Byte(&F)"));
}

void JpegStartWindow::Enable() {
  const bool options = working().use_configured_jpeg;
  // Keep-last greys the whole size frame as well. Inside it, the limit tick further governs the
  // unit, size and exact controls.
  for (QWidget* w : options_) w->setEnabled(options);
  const bool limit = working().size_limit_on;
  for (QWidget* w :
       {static_cast<QWidget*>(kb_), static_cast<QWidget*>(bytes_), static_cast<QWidget*>(size_box_),
        static_cast<QWidget*>(unit_), static_cast<QWidget*>(exact_)})
    w->setEnabled(limit);
}

void JpegStartWindow::ApplyQualityBox() {
  // Text that yields no number falls back to 80. The bar, the box and the setting are all given
  // the result.
  const int quality = RoundedNumber(QualityBoxText(quality_box_->text())).value_or(80);
  quality_bar_->setValue(quality);
  quality_box_->setText(QString::number(quality));
  working().quality = quality;
}

bool JpegStartWindow::ApplySizeBox() {
  // While the message is open, the box emits editingFinished again. The nested call returns true
  // without checking, so only the outer call's result counts.
  if (checking_size_) return true;  // the message takes the focus from the box
  checking_size_ = true;
  const SizeCheck check =
      CheckSizeBox(size_box_->text(), working().size_limit_in_kb, working().size_limit);
  // The bytes from CheckSizeBox are stored even when it reports a message, and ShowSize then
  // rewrites the box from them.
  working().size_limit = check.bytes;
  if (!check.message.isEmpty())
    AppDialogs().Message(this, {check.message, MessageIcon::Exclamation, MessageButtons::Ok});
  ShowSize();
  checking_size_ = false;
  return check.message.isEmpty();
}

bool JpegStartWindow::CheckEntries() {
  // Both boxes are applied here so that text typed but not finished is taken too. Only the size
  // check can refuse OK.
  ApplyQualityBox();
  return ApplySizeBox();
}

}  // namespace kelmarin
