/*
 * Builds the batch JPEG options dialog from a starting BatchJpegOptions and copies every control
 * into options_ only when OK passes the size-limit check, so Cancel leaves the start values. The
 * size limit lives in limit_ in bytes, and in_kb_ selects the unit the box shows. CheckLimit reads
 * the box back on focus loss, on a unit change and on OK, either accepting the text or restoring
 * the last limit. UpdateEnabled ties the limit controls to the limit tick and disables the quality
 * controls while the exact size is on. The resolution is edited in a separate
 * BatchResolutionDialog and held in resolution_ until OK.
 */
#include "jpeg_options_dialog.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>

#include "batch/form_texts.h"
#include "dialog_buttons.h"
#include "dialogs.h"
#include "numeric_boxes.h"

namespace kelmarin {
namespace {

// Makes a check box with its caption, the object name the controls are found by, and its initial
// state.
QCheckBox* Tick(const char16_t* caption, const char* name, bool on) {
  auto* box = new QCheckBox(QString::fromUtf16(caption));
  box->setObjectName(QString::fromLatin1(name));
  box->setChecked(on);
  return box;
}

}  // namespace

// The limit, its unit and the resolution are copied out of start, so edits go to these members and
// options_ stays untouched until accept.
JpegOptionsDialog::JpegOptionsDialog(const BatchJpegOptions& start, Dialogs& dialogs,
                                     QWidget* parent)
    : ScreenCentredDialog(parent),
      options_(start),
      dialogs_(dialogs),
      limit_(start.jpeg.size_limit),
      in_kb_(start.jpeg.size_limit_in_kb),
      resolution_(start.resolution) {
  setObjectName(QStringLiteral("JPG_OptionForm"));
  setWindowTitle(QStringLiteral("JPEG保存オプション"));
  const JpegSettings& j = start.jpeg;

  // Quality.
  auto* quality = new QGroupBox;
  quality->setObjectName(QStringLiteral("Frame1"));
  auto* qgrid = new QGridLayout(quality);
  auto* quality_label = new QLabel(QStringLiteral("画質[クォリティー値](&Q)"));
  quality_box_ = new QLineEdit;
  quality_box_->setObjectName(QStringLiteral("Text1"));
  quality_box_->setFixedWidth(48);
  quality_box_->setAlignment(Qt::AlignRight);
  quality_label->setBuddy(quality_box_);
  quality_bar_ = new QScrollBar(Qt::Horizontal);
  quality_bar_->setObjectName(QStringLiteral("HScroll1"));
  quality_bar_->setRange(1, 100);
  quality_bar_->setPageStep(10);
  // The start quality is clamped into the bar's range before the box text is taken from the bar,
  // so a start quality of 0 shows 1.
  quality_bar_->setValue(std::clamp(j.quality, 1, 100));
  quality_box_->setText(QString::number(quality_bar_->value()));
  new ScrollPair(quality_box_, quality_bar_);
  auto* low_high = new QLabel(QStringLiteral("低画質 <------> 高画質"));
  auto* compression = new QLabel(QStringLiteral("高圧縮 <------> 低圧縮"));
  for (QLabel* l : {low_high, compression}) l->setAlignment(Qt::AlignCenter);
  qgrid->addWidget(quality_label, 0, 0);
  qgrid->addWidget(quality_box_, 0, 1);
  qgrid->addWidget(quality_bar_, 1, 0, 1, 2);
  qgrid->addWidget(low_high, 2, 0, 1, 2);
  qgrid->addWidget(compression, 3, 0, 1, 2);

  // Thinning and the switches.
  auto* thinning = new QGroupBox(QStringLiteral("色差情報間引き設定"));
  thinning->setObjectName(QStringLiteral("Frame2"));
  auto* tgrid = new QGridLayout(thinning);
  cb_x_ = Tick(u"Cb 水平(&X)", "Check1", j.subsample_cb_x != 0);
  cr_x_ = Tick(u"Cr 水平(&H)", "Check2", j.subsample_cr_x != 0);
  cb_y_ = Tick(u"Cb 垂直(&Y)", "Check3", j.subsample_cb_y != 0);
  cr_y_ = Tick(u"Cr 垂直(&V)", "Check4", j.subsample_cr_y != 0);
  tgrid->addWidget(cb_x_, 0, 0);
  tgrid->addWidget(cr_x_, 0, 1);
  tgrid->addWidget(cb_y_, 1, 0);
  tgrid->addWidget(cr_y_, 1, 1);
  optimise_ = Tick(u"最適化コーディング(&P)", "Check5", j.optimize_coding != 0);
  progressive_ = Tick(u"プログレッシブJPEG(&R)", "Check6", j.progressive != 0);
  small_header_ = Tick(u"ヘッダ小型化(&E)", "Check7", j.optimize_header != 0);
  grey_ = Tick(u"グレイスケール(&G)", "Check8", j.grayscale != 0);
  auto* switches = new QVBoxLayout;
  for (QCheckBox* b : {optimise_, progressive_, small_header_, grey_}) switches->addWidget(b);
  switches->addStretch(1);

  auto* upper = new QGridLayout;
  upper->addWidget(quality, 0, 0);
  upper->addWidget(thinning, 1, 0);
  upper->addLayout(switches, 0, 1, 2, 1);
  upper->setColumnStretch(0, 1);

  exif_ = Tick(u"元画像がExif形式の場合はExif情報を引き継ぐ(&N)", "Check9", j.keep_exif);
  auto* comment_row = new QHBoxLayout;
  auto* comment_label = new QLabel(QStringLiteral("コメント(&C)"));
  comment_ = new QLineEdit(j.comment);
  comment_->setObjectName(QStringLiteral("Text2"));
  comment_label->setBuddy(comment_);
  comment_row->addWidget(comment_label);
  comment_row->addWidget(comment_, 1);

  // The size limit.
  auto* limit = new QGroupBox(QStringLiteral("ファイルサイズの上限設定"));
  limit->setObjectName(QStringLiteral("Frame3"));
  auto* lgrid = new QGridLayout(limit);
  limit_on_ = Tick(u"ファイルサイズの上限を指定する(&I)", "Check10", j.size_limit_on);
  kb_ = new QRadioButton(QStringLiteral("KB（キロバイト）単位で指定する(&K)"));
  kb_->setObjectName(QStringLiteral("Option1"));
  bytes_ = new QRadioButton(QStringLiteral("Byte（バイト）単位で指定する(&B)"));
  bytes_->setObjectName(QStringLiteral("Option2"));
  (in_kb_ ? kb_ : bytes_)->setChecked(true);
  limit_box_ = new QLineEdit;
  limit_box_->setObjectName(QStringLiteral("Text3"));
  limit_box_->setFixedWidth(96);
  limit_box_->setAlignment(Qt::AlignRight);
  SelectAllOnFocus(limit_box_);
  // The filter lets a focus loss on the limit box run CheckLimit.
  limit_box_->installEventFilter(this);
  unit_ = new QLabel;
  unit_->setObjectName(QStringLiteral("Label6"));
  unit_->setBuddy(limit_box_);
  note_ = new QLabel(QStringLiteral("※ 1 KB = 1024 byte"));
  note_->setObjectName(QStringLiteral("Label7"));
  // Exact starts ticked only when the limit is also on, so the dialog never opens with an exact
  // size but no limit.
  exact_ =
      Tick(u"このサイズに完全に合わせる(&O)", "Check11", j.size_limit_on && j.size_limit_exact);
  auto* box_row = new QHBoxLayout;
  box_row->addWidget(limit_box_);
  box_row->addWidget(unit_);
  box_row->addSpacing(12);
  box_row->addWidget(note_);
  box_row->addStretch(1);
  lgrid->addWidget(limit_on_, 0, 0, 1, 2);
  lgrid->addWidget(kb_, 1, 0);
  lgrid->addWidget(bytes_, 1, 1);
  lgrid->addLayout(box_row, 2, 0, 1, 2);
  lgrid->addWidget(exact_, 3, 0, 1, 2);
  lgrid->setContentsMargins(16, 8, 8, 8);

  // The resolution.
  auto* resolution = new QGroupBox(QStringLiteral("解像度設定"));
  resolution->setObjectName(QStringLiteral("Frame4"));
  auto* rrow = new QHBoxLayout(resolution);
  resolution_label_ = new QLabel;
  resolution_label_->setObjectName(QStringLiteral("Label8"));
  // The label's minimum width fits the widest text, with 65535 for both values, so a later
  // resolution change never needs a wider label.
  resolution_label_->setMinimumWidth(
      resolution_label_->fontMetrics().horizontalAdvance(ResolutionLabel(true, 65535, 65535)));
  auto* change = new QPushButton(QStringLiteral("設定変更(&D)"));
  change->setObjectName(QStringLiteral("Command1"));
  // Without auto-default, this button does not take the default role when it has focus.
  change->setAutoDefault(false);
  rrow->addWidget(resolution_label_, 1);
  rrow->addWidget(change);

  QHBoxLayout* buttons = MakeOkCancelRow(this).row;

  auto* column = new QVBoxLayout(this);
  column->addLayout(upper);
  column->addWidget(exif_);
  column->addLayout(comment_row);
  column->addWidget(limit);
  column->addWidget(resolution);
  column->addLayout(buttons);
  // The dialog takes its layout's size and cannot be resized by hand.
  column->setSizeConstraint(QLayout::SetFixedSize);

  connect(change, &QPushButton::clicked, this, &JpegOptionsDialog::ChangeResolution);
  // Unticking the limit clears exact before the enabling is updated, which keeps exact off
  // whenever the limit is off.
  connect(limit_on_, &QCheckBox::toggled, this, [this](bool on) {
    if (!on) exact_->setChecked(false);
    UpdateEnabled();
  });
  connect(exact_, &QCheckBox::toggled, this, &JpegOptionsDialog::UpdateEnabled);
  // The same-unit test ignores repeated signals. CheckLimit reads the box in the old unit before
  // the switch; for example "2" typed in KB becomes 2048 bytes and is then shown in bytes. If the
  // text is refused, the last accepted limit is shown in the new unit.
  connect(kb_, &QRadioButton::toggled, this, [this](bool kb) {
    if (kb == in_kb_) return;
    CheckLimit();  // a typed limit counts in the unit it was typed in
    in_kb_ = kb;
    ShowLimit();
  });
  // The first display happens after the connections are made, so the box, unit, label and enabled
  // states start consistent with the members.
  ShowLimit();
  resolution_label_->setText(
      ResolutionLabel(resolution_.fixed, resolution_.dpi_x, resolution_.dpi_y));
  UpdateEnabled();
}

void JpegOptionsDialog::ShowLimit() {
  limit_box_->setText(SizeLimitText(limit_, in_kb_));
  unit_->setText(in_kb_ ? QStringLiteral("KB(&F)") : QStringLiteral("Byte(&F)"));
}

void JpegOptionsDialog::UpdateEnabled() {
  const bool limit = limit_on_->isChecked();
  // All six limit controls follow the tick together.
  for (QWidget* w : std::initializer_list<QWidget*>{kb_, bytes_, limit_box_, unit_, note_, exact_})
    w->setEnabled(limit);
  // Exact only matters while the limit is on, so quality is locked only when both are ticked.
  const bool exact = limit && exact_->isChecked();
  quality_box_->setEnabled(!exact);
  quality_bar_->setEnabled(!exact);
}

bool JpegOptionsDialog::CheckLimit() {
  // The message box and the focus change can move focus off the box and fire FocusOut again. This
  // flag makes that nested call return at once instead of showing a second message.
  if (checking_) return true;
  // An unchanged box holds the limit shown; a limit in KB shown rounded down
  // must not be taken back rounded.
  if (limit_box_->text() == SizeLimitText(limit_, in_kb_)) return true;
  const SizeLimitCheck c = SizeLimitFromText(limit_box_->text(), in_kb_);
  // An accepted text replaces limit_ and leaves the box as typed.
  if (c.bytes) {
    limit_ = *c.bytes;
    return true;
  }
  // On refusal, the last accepted limit is put back in the box before the message, and focus
  // returns to the box for another try.
  checking_ = true;
  ShowLimit();
  dialogs_.Message(this, {c.message, MessageIcon::Exclamation, MessageButtons::Ok});
  limit_box_->setFocus();
  checking_ = false;
  return false;
}

bool JpegOptionsDialog::eventFilter(QObject* watched, QEvent* event) {
  // Returning false lets the focus event still reach the box.
  if (watched == limit_box_ && event->type() == QEvent::FocusOut) CheckLimit();
  return false;
}

void JpegOptionsDialog::LeaveOutResolution() {
  // The frame is found by its object name. resolution_ still holds the start value, and accept
  // copies it back unchanged.
  if (auto* frame = findChild<QWidget*>(QStringLiteral("Frame4"))) frame->hide();
}

void JpegOptionsDialog::ChangeResolution() {
  BatchResolutionDialog dialog(resolution_, dialogs_, this);
  // Cancelling the resolution dialog keeps the previous resolution and label.
  if (dialogs_.RunDialog(dialog, nullptr) != QDialog::Accepted) return;
  resolution_ = dialog.resolution();
  resolution_label_->setText(
      ResolutionLabel(resolution_.fixed, resolution_.dpi_x, resolution_.dpi_y));
}

void JpegOptionsDialog::accept() {
  // A refused limit keeps the dialog open and copies nothing.
  if (!CheckLimit()) return;
  JpegSettings& j = options_.jpeg;
  // Quality is read from the bar, not from the text box.
  j.quality = quality_bar_->value();
  j.subsample_cb_x = cb_x_->isChecked() ? 1 : 0;
  j.subsample_cr_x = cr_x_->isChecked() ? 1 : 0;
  j.subsample_cb_y = cb_y_->isChecked() ? 1 : 0;
  j.subsample_cr_y = cr_y_->isChecked() ? 1 : 0;
  j.optimize_coding = optimise_->isChecked() ? 1 : 0;
  j.progressive = progressive_->isChecked() ? 1 : 0;
  j.optimize_header = small_header_->isChecked() ? 1 : 0;
  j.grayscale = grey_->isChecked() ? 1 : 0;
  j.keep_exif = exif_->isChecked();
  j.comment = comment_->text();
  j.size_limit_on = limit_on_->isChecked();
  j.size_limit_exact = exact_->isChecked();
  j.size_limit = limit_;
  j.size_limit_in_kb = in_kb_;
  options_.resolution = resolution_;
  QDialog::accept();
}

}  // namespace kelmarin
