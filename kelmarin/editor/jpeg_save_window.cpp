/*
 * Builds the JPEG save dialog and runs its preview, file-size probe and save. The constructor lays
 * out the controls from the stored JPEG settings and then wires them: the quality slider, the
 * subsampling ticks and the preview tick redo the after-preview, the contrast slider redoes both
 * previews, and the scroll bars or a drag on either preview move a 128 x 128 window over the
 * picture. Options gathers the controls into a JpegSettings, and WithContrast, OutputExif and
 * OutputProfile derive what each coding pass writes. RenewAfter and SaveAndClose only code when
 * work_folder_ is set.
 */
#include "jpeg_save_window.h"

#include <algorithm>
#include <memory>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>
#include <QVBoxLayout>

#include "batch/colour_profile.h"
#include "batch/exif.h"
#include "batch/exif_tags.h"
#include "batch/jpeg_output.h"
#include "batch/settings_store.h"
#include "dib_view.h"
#include "status_line.h"
#include "view_layout.h"
#include "widgets/dialogs.h"
#include "zanto.hpp"

namespace kelmarin {
namespace {

// Side in pixels of both preview squares; PlacePreviewAxis and Framed both work in this square.
constexpr int kPreview = 128;

// A 128 x 128 picture with the image drawn at its offsets.
QPixmap Framed(const QImage& image, int left, int top) {
  QImage frame(kPreview, kPreview, QImage::Format_RGB32);
  frame.fill(Qt::white);
  // Pixels past the frame's right or bottom edge are dropped. The area the image does not cover
  // stays white, which is how a picture smaller than the box appears centred on white.
  for (int y = 0; y < image.height() && top + y < kPreview; ++y)
    for (int x = 0; x < image.width() && left + x < kPreview; ++x)
      frame.setPixel(left + x, top + y, image.pixel(x, y));
  return QPixmap::fromImage(frame);
}

// Makes a named check box in its starting state; the layout it is added to gives it its parent.
QCheckBox* Tick(const QString& text, const char* name, bool on) {
  auto* box = new QCheckBox(text);
  box->setObjectName(QString::fromLatin1(name));
  box->setChecked(on);
  return box;
}

}  // namespace

// Works on one side of the picture. A side longer than 128 gets a scroll bar and a window that
// starts centred: side 300 gives length 128, start Round(150 - 64) = 86 and maximum 172. A shorter
// side fits whole and is centred by its offset: side 100 gives length 100, offset 14 and no bar.
PreviewAxis PlacePreviewAxis(int side) {
  PreviewAxis a;
  if (side > kPreview) {
    a.length = kPreview;
    a.start = Round(side / 2.0 - 64);
    a.bar = true;
    a.maximum = side - kPreview;
  } else {
    a.length = side;
    a.offset = Round((kPreview - side) / 2.0);
  }
  return a;
}

// The window moves opposite to the mouse, so the picture follows the pointer: start 86, pressed at
// 50 and now at 70 gives 66. The result is held within 0..maximum, and a negative maximum
// collapses that range to 0.
int DraggedPreviewStart(int start, int pressed, int now, int maximum) {
  return std::clamp(start - (now - pressed), 0, std::max(0, maximum));
}

// QLocale::C omits group separators by default; resetting the options turns them back on, so
// 1234567 gives 1,234,567byte.
QString FileSizeText(int64_t bytes) {
  QLocale c(QLocale::C);
  c.setNumberOptions(QLocale::DefaultNumberOptions);
  return c.toString(qlonglong(bytes)) + QStringLiteral("byte");
}

JpegSaveWindow::JpegSaveWindow(QWidget* parent, const DibImage& picture, QString path,
                               const PictureOrigin& origin, SettingsStore& store, Dialogs& dialogs,
                               QString work_folder)
    : QDialog(parent),
      picture_(picture),
      path_(std::move(path)),
      store_(store),
      dialogs_(dialogs),
      work_folder_(std::move(work_folder)),
      origin_(origin) {
  const QString& source = origin.path;
  setObjectName(QStringLiteral("JPEG_Form0"));
  setWindowTitle(QStringLiteral("JPEG形式で保存"));
  // With fJPEGoSet on (its default) the dialog starts from the settings stored without a suffix;
  // otherwise it starts from the set under suffix 2, which is also the set Options reads and
  // SaveAndClose writes.
  const bool plain = ReadBool(store_, QStringLiteral("fJPEGoSet"), true);
  const JpegSettings j = LoadJpegSettings(store_, plain ? QString() : QStringLiteral("2"));
  // The Exif block is read only for a picture that came from a file holding Exif; without one the
  // keep-Exif tick starts unchecked and is disabled.
  const bool has_exif = !source.isEmpty() && HasExif(source);
  if (has_exif) exif_ = ReadExifBlock(source);

  auto* column = new QVBoxLayout(this);
  auto* quality_row = new QHBoxLayout;
  auto* quality_label = new QLabel(QStringLiteral("画質[クォリティー値](&Q)"));
  // The box shows the stored quality as it was saved, while the slider clamps it into 1..100.
  quality_box_ = new QLineEdit(QString::number(j.quality));
  quality_box_->setObjectName(QStringLiteral("QualityBox"));
  quality_box_->setFixedWidth(48);
  quality_label->setBuddy(quality_box_);
  quality_ = new QSlider(Qt::Horizontal);
  quality_->setObjectName(QStringLiteral("QualitySlider"));
  quality_->setRange(1, 100);
  quality_->setValue(std::clamp(j.quality, 1, 100));
  quality_row->addWidget(quality_label);
  quality_row->addWidget(quality_box_);
  quality_row->addWidget(quality_, 1);
  column->addLayout(quality_row);
  auto* scale = new QLabel(QStringLiteral("低画質 <------> 高画質"));
  scale->setAlignment(Qt::AlignRight);
  column->addWidget(scale);

  auto* thinning = new QGroupBox(QStringLiteral("色差情報間引き設定"));
  auto* tgrid = new QGridLayout(thinning);
  cb_x_ = Tick(QStringLiteral("Cb 水平(&X)"), "CbX", j.subsample_cb_x != 0);
  cr_x_ = Tick(QStringLiteral("Cr 水平(&H)"), "CrX", j.subsample_cr_x != 0);
  cb_y_ = Tick(QStringLiteral("Cb 垂直(&Y)"), "CbY", j.subsample_cb_y != 0);
  cr_y_ = Tick(QStringLiteral("Cr 垂直(&V)"), "CrY", j.subsample_cr_y != 0);
  tgrid->addWidget(cb_x_, 0, 0);
  tgrid->addWidget(cr_x_, 0, 1);
  tgrid->addWidget(cb_y_, 1, 0);
  tgrid->addWidget(cr_y_, 1, 1);
  auto* switches = new QGridLayout;
  optimize_ = Tick(QStringLiteral("最適化コーディング(&T)"), "OptiCode", j.optimize_coding != 0);
  small_header_ = Tick(QStringLiteral("ヘッダ小型化(&E)"), "OptiHead", j.optimize_header != 0);
  progressive_ = Tick(QStringLiteral("プログレッシブJPEG(&R)"), "Progressive", j.progressive != 0);
  grey_ = Tick(QStringLiteral("グレイスケール(&G)"), "GrayScale", j.grayscale != 0);
  exif_tick_ = Tick(QStringLiteral("Exif情報を引き継ぐ(&I)"), "ExifCheck", has_exif && j.keep_exif);
  exif_tick_->setEnabled(has_exif);
  switches->addWidget(optimize_, 0, 0);
  switches->addWidget(small_header_, 0, 1);
  switches->addWidget(progressive_, 1, 0);
  switches->addWidget(grey_, 1, 1);
  switches->addWidget(exif_tick_, 2, 0, 1, 2);
  auto* options_row = new QHBoxLayout;
  options_row->addWidget(thinning);
  options_row->addLayout(switches);
  column->addLayout(options_row);

  auto* contrast_row = new QHBoxLayout;
  auto* contrast_label = new QLabel(QStringLiteral("コントラスト補正(&O)"));
  contrast_box_ = new QLineEdit(QStringLiteral("0"));
  contrast_box_->setObjectName(QStringLiteral("ContrastBox"));
  contrast_box_->setFixedWidth(48);
  contrast_label->setBuddy(contrast_box_);
  contrast_ = new QSlider(Qt::Horizontal);
  contrast_->setObjectName(QStringLiteral("ContrastSlider"));
  contrast_->setRange(-50, 50);
  contrast_row->addWidget(contrast_label);
  contrast_row->addWidget(contrast_box_);
  contrast_row->addWidget(contrast_, 1);
  column->addLayout(contrast_row);
  auto* contrast_scale = new QLabel(QStringLiteral("下げる < ---- > 上げる"));
  contrast_scale->setAlignment(Qt::AlignRight);
  column->addWidget(contrast_scale);

  auto* comment_row = new QHBoxLayout;
  auto* comment_label = new QLabel(QStringLiteral("コメント(&C)"));
  comment_ = new QLineEdit(j.comment);
  comment_->setObjectName(QStringLiteral("CommentBox"));
  comment_label->setBuddy(comment_);
  comment_row->addWidget(comment_label);
  comment_row->addWidget(comment_, 1);
  column->addLayout(comment_row);

  auto* preview = new QGroupBox(QStringLiteral("プレビュー"));
  auto* pgrid = new QGridLayout(preview);
  pgrid->addWidget(new QLabel(QStringLiteral("保存前（オリジナル）")), 0, 0);
  pgrid->addWidget(new QLabel(QStringLiteral("保存後")), 0, 1);
  before_ = new QLabel;
  before_->setObjectName(QStringLiteral("BeforePicture"));
  after_ = new QLabel;
  after_->setObjectName(QStringLiteral("AfterPicture"));
  for (QLabel* box : {before_, after_}) {
    // The frame lies around the 128 x 128 pixels, not over them.
    box->setFrameShape(QFrame::Box);
    box->setFixedSize(kPreview + 2 * box->frameWidth(), kPreview + 2 * box->frameWidth());
    box->setAlignment(Qt::AlignCenter);
    box->installEventFilter(this);
  }
  pgrid->addWidget(before_, 1, 0);
  pgrid->addWidget(after_, 1, 1);
  vbar_ = new QScrollBar(Qt::Vertical);
  vbar_->setObjectName(QStringLiteral("VScroll1"));
  pgrid->addWidget(vbar_, 1, 2);
  hbar_ = new QScrollBar(Qt::Horizontal);
  hbar_->setObjectName(QStringLiteral("HScroll1"));
  pgrid->addWidget(hbar_, 2, 0, 1, 2);
  preview_tick_ = Tick(QStringLiteral("プレビューを表示(&P)"), "PreviewCheck",
                       ReadInt(store_, QStringLiteral("PreView"), 1) != 0);
  pgrid->addWidget(preview_tick_, 3, 0, 1, 2);
  column->addWidget(preview);

  auto* bottom = new QHBoxLayout;
  auto* size_button = new QPushButton(QStringLiteral("FileSize"));
  size_button->setObjectName(QStringLiteral("FileSizeButton"));
  size_button->setToolTip(QStringLiteral("ファイルサイズの計算"));
  size_label_ = new QLabel(QStringLiteral("? ? ? Byte"));
  size_label_->setObjectName(QStringLiteral("FileSizeLabel"));
  auto* save = new QPushButton(QStringLiteral("保存"));
  save->setObjectName(QStringLiteral("SaveButton"));
  save->setDefault(true);
  auto* cancel = new QPushButton(QStringLiteral("キャンセル"));
  cancel->setObjectName(QStringLiteral("CancelButton"));
  bottom->addWidget(size_button);
  bottom->addWidget(size_label_, 1);
  bottom->addWidget(save);
  bottom->addWidget(cancel);
  column->addLayout(bottom);

  // The preview window over the picture.
  px_ = PlacePreviewAxis(picture_.width());
  py_ = PlacePreviewAxis(picture_.height());
  // The bars are set up before their signals are connected, so setting their starting values draws
  // nothing; the previews are drawn once at the end. A bar is shown only on an axis longer than
  // 128 and runs over 0..maximum.
  for (auto [bar, axis, step] : {std::tuple{hbar_, &px_, 8}, std::tuple{vbar_, &py_, 8}}) {
    bar->setVisible(axis->bar);
    bar->setRange(0, axis->maximum);
    bar->setSingleStep(step);
    bar->setPageStep(32);
    bar->setValue(axis->start);
  }
  // A bar move stores the new start in its axis and redraws both previews, since both show the
  // same window.
  connect(hbar_, &QScrollBar::valueChanged, this, [this](int v) {
    px_.start = v;
    RenewBefore();
    RenewAfter();
  });
  connect(vbar_, &QScrollBar::valueChanged, this, [this](int v) {
    py_.start = v;
    RenewBefore();
    RenewAfter();
  });

  // Box and slider follow each other; a typed value outside the range is not
  // taken.
  connect(quality_, &QSlider::valueChanged, this, [this](int v) {
    // The text is only written when it differs, which stops the box → slider → box loop: typing 75
    // sets the slider to 75, and the slider's signal then finds the box already reading 75.
    if (quality_box_->text().toInt() != v) quality_box_->setText(QString::number(v));
    RenewAfter();
  });
  connect(quality_box_, &QLineEdit::textChanged, this, [this](const QString& t) {
    bool ok = false;
    const int v = t.toInt(&ok);
    // Text that is not a number, or that lies outside 1..100, leaves the slider unchanged, and
    // with it the quality that is saved; the box keeps what was typed.
    if (ok && v >= 1 && v <= 100) quality_->setValue(v);
  });
  connect(contrast_, &QSlider::valueChanged, this, [this](int v) {
    if (contrast_box_->text().toInt() != v) contrast_box_->setText(QString::number(v));
    RenewBefore();
    RenewAfter();
  });
  connect(contrast_box_, &QLineEdit::textChanged, this, [this](const QString& t) {
    bool ok = false;
    const int v = t.toInt(&ok);
    if (ok && v >= -50 && v <= 50) contrast_->setValue(v);
  });
  // Progressive coding forces optimized coding on and locks its tick; unticking progressive
  // unlocks the tick but leaves it ticked.
  auto progressive_rule = [this] {
    if (progressive_->isChecked()) optimize_->setChecked(true);
    optimize_->setEnabled(!progressive_->isChecked());
  };
  connect(progressive_, &QCheckBox::toggled, this, progressive_rule);
  // The subsampling group is disabled while greyscale is ticked, since a greyscale JPEG carries no
  // colour-difference channels.
  auto grey_rule = [this, thinning] { thinning->setEnabled(!grey_->isChecked()); };
  connect(grey_, &QCheckBox::toggled, this, grey_rule);
  for (QCheckBox* b : {cb_x_, cr_x_, cb_y_, cr_y_, grey_})
    connect(b, &QCheckBox::toggled, this, [this] { RenewAfter(); });
  connect(preview_tick_, &QCheckBox::toggled, this, [this] { RenewAfter(); });
  connect(size_button, &QPushButton::clicked, this, [this] { ComputeFileSize(); });
  connect(save, &QPushButton::clicked, this, &JpegSaveWindow::SaveAndClose);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  // Both rules run once here so the starting ticks get their enabled state, and then the previews
  // are drawn for the first time.
  progressive_rule();
  grey_rule();
  RenewBefore();
  RenewAfter();
}

// Starts from the set stored under suffix 2, so fields that have no control here keep their stored
// values, then overwrites every field the dialog shows. Quality is taken from the slider, not from
// the box.
JpegSettings JpegSaveWindow::Options() const {
  JpegSettings j = LoadJpegSettings(store_, QStringLiteral("2"));
  j.quality = quality_->value();
  j.subsample_cb_x = cb_x_->isChecked();
  j.subsample_cr_x = cr_x_->isChecked();
  j.subsample_cb_y = cb_y_->isChecked();
  j.subsample_cr_y = cr_y_->isChecked();
  j.optimize_coding = optimize_->isChecked();
  j.optimize_header = small_header_->isChecked();
  j.progressive = progressive_->isChecked();
  j.grayscale = grey_->isChecked();
  j.keep_exif = exif_tick_->isChecked();
  j.comment = comment_->text();
  return j;
}

int JpegSaveWindow::contrast() const { return contrast_->value(); }

// Copies the whole picture, returning an empty image if that fails; the end coordinates are
// inclusive, hence width - 1 and height - 1. k is contrast + 100, so a slider at -20 passes 80; at
// 0 the adjustment is skipped and the plain copy is returned.
DibImage JpegSaveWindow::WithContrast(const DibImage& from) const {
  DibImage copy;
  if (CopyBits(from.header(), from.pixels(), 0, 0, from.width() - 1, from.height() - 1,
               copy.header_slot(), copy.pixels_slot()) != zanto::kDone)
    return {};
  const int k = contrast() + 100;
  if (contrast() != 0)
    ColorCtlClip(from.header(), from.pixels(), 0, 0, 0, k, k, k, 0, 0, from.width(), from.height(),
                 copy.pixels(), nullptr, 0, 0);
  return copy;
}

// Cuts the preview window out of the picture: with a px_ start of 86 and a length of 128, columns
// 86..213 are copied. Returns an empty image on failure.
DibImage JpegSaveWindow::PreviewCut() const {
  DibImage cut;
  if (CopyBits(picture_.header(), picture_.pixels(), px_.start, py_.start,
               px_.start + px_.length - 1, py_.start + py_.length - 1, cut.header_slot(),
               cut.pixels_slot()) != zanto::kDone)
    return {};
  return cut;
}

// The before view is the cut without contrast, framed at the axis offsets; if the cut fails, an
// error is reported and the old pixmap stays.
void JpegSaveWindow::RenewBefore() {
  const DibImage cut = PreviewCut();
  if (!cut) {
    dialogs_.Message(this, {QStringLiteral("JPEGプレビューの作成に失敗"), MessageIcon::Critical,
                            MessageButtons::Ok});
    return;
  }
  before_->setPixmap(Framed(DibToImage(cut), px_.offset, py_.offset));
}

void JpegSaveWindow::RenewAfter() {
  // With the preview tick off, the after view is emptied and nothing is coded.
  if (!preview_tick_->isChecked()) {
    after_->clear();
    return;
  }
  const DibImage cut = PreviewCut();
  if (!cut || work_folder_.isEmpty()) return;
  const DibImage contrasted = WithContrast(cut);
  // The preview shows what the coding loses, not how it is packed.
  JpegSettings j = Options();
  j.optimize_coding = j.optimize_header = j.progressive = 0;
  const JpegRecord record = BuildOptionsRecord(j);
  // The cut is coded into FILELEN.JPG in the work folder, with FILELEN2.JPG given as the library's
  // temporary file, then decoded back and framed like the before view. A non-positive SaveJPEG
  // result leaves the after view as it was; after a successful coding the probe file is removed
  // whether or not decoding worked.
  const QByteArray probe = (work_folder_ + QStringLiteral("FILELEN.JPG")).toUtf8();
  const QByteArray temp = (work_folder_ + QStringLiteral("FILELEN2.JPG")).toUtf8();
  if (!contrasted || SaveJPEG(probe.constData(), temp.constData(), contrasted.header(),
                              contrasted.pixels(), &record.options, 0, 0, nullptr) <= 0)
    return;
  DibImage decoded;
  if (LoadJPEG(probe.constData(), 0, decoded.header_slot(), decoded.pixels_slot(), 0, 0) ==
      zanto::kDone)
    after_->setPixmap(Framed(DibToImage(decoded), px_.offset, py_.offset));
  QFile::remove(QString::fromUtf8(probe));
}

namespace {

// A two-line notice in a box centred on the dialog while it works.
class WaitNotice {
 public:
  // The label is painted at once with repaint, because the caller goes straight into work that
  // keeps the event loop from painting it; destroying the notice deletes the label and so takes it
  // away.
  WaitNotice(QWidget* dialog, const QString& first_line) : label_(new QLabel(dialog)) {
    label_->setObjectName(QStringLiteral("WaitLabel"));
    label_->setText(first_line + u'\n' + QStringLiteral("しばらくお待ち下さい。"));
    label_->setAlignment(Qt::AlignCenter);
    label_->setFrameShape(QFrame::Box);
    label_->setAutoFillBackground(true);
    label_->setContentsMargins(16, 10, 16, 10);
    label_->adjustSize();
    label_->move((dialog->width() - label_->width()) / 2,
                 (dialog->height() - label_->height()) / 2);
    label_->show();
    label_->raise();
    label_->repaint();
  }
  ~WaitNotice() { delete label_; }
  WaitNotice(const WaitNotice&) = delete;
  WaitNotice& operator=(const WaitNotice&) = delete;

 private:
  QLabel* label_;
};

}  // namespace

// The Exif block gets the size of the picture actually being written, so the output Exif matches
// the coded dimensions.
QByteArray JpegSaveWindow::OutputExif(const DibImage& picture) const {
  if (exif_.isEmpty() || !picture) return {};
  // A picture never turned keeps the file's orientation, which then still
  // tells how to show it.
  return ExifForOutput(exif_, {picture.width(), picture.height(), origin_.turned, origin_.srgb,
                               !origin_.turned, origin_.reshaped});
}

QByteArray JpegSaveWindow::OutputProfile(const JpegSettings& j) const {
  // A grey file carries a grey profile only, a colour file an RGB one.
  const ProfileSpace fits = j.grayscale == 1 ? ProfileSpace::Grey : ProfileSpace::Rgb;
  return SpaceOf(origin_.profile) == fits ? origin_.profile : QByteArray();
}

int64_t JpegSaveWindow::ComputeFileSize() {
  // Probes the size of the full picture as it would be saved, with contrast and, when ticked, Exif
  // included; the notice stays up until the function returns.
  const WaitNotice notice(this, QStringLiteral("只今ファイルサイズを計算中です。"));
  const DibImage contrasted = WithContrast(picture_);
  const JpegRecord record = BuildOptionsRecord(Options());
  const QByteArray exif = exif_tick_->isChecked() ? OutputExif(contrasted) : QByteArray();
  const int64_t size = contrasted ? SizeProbe(contrasted, record.options, quality_->value(), exif,
                                              work_folder_, OutputProfile(Options()))
                                  : 0;
  // An empty picture after contrast counts as size 0 and so raises the same error; the label
  // changes only on success.
  if (size <= 0) {
    dialogs_.Message(this, {QStringLiteral("ファイルサイズの計算中にエラーが発生しました。"),
                            MessageIcon::Critical, MessageButtons::Ok});
    return 0;
  }
  size_label_->setText(FileSizeText(size));
  return size;
}

bool JpegSaveWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched != before_ && watched != after_) return QDialog::eventFilter(watched, event);
  const QEvent::Type type = event->type();
  if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove &&
      type != QEvent::MouseButtonRelease)
    return QDialog::eventFilter(watched, event);
  const auto* mouse = static_cast<QMouseEvent*>(event);
  // Only a left-button press starts a drag: it keeps the press point and both bar values. Each
  // later move sets a bar to DraggedPreviewStart from those, and the bar's handler then redraws
  // the previews; an axis without a bar is left alone. Presses of other buttons go on to the base
  // class, while a release is always consumed but ends the drag only for the left button.
  switch (type) {
    case QEvent::MouseButtonPress:
      if (mouse->button() != Qt::LeftButton) break;
      dragging_ = true;
      drag_from_ = mouse->position().toPoint();
      drag_start_ = QPoint(hbar_->value(), vbar_->value());
      return true;
    case QEvent::MouseMove:
      if (!dragging_) break;
      if (px_.bar)
        hbar_->setValue(DraggedPreviewStart(drag_start_.x(), drag_from_.x(),
                                            mouse->position().toPoint().x(), px_.maximum));
      if (py_.bar)
        vbar_->setValue(DraggedPreviewStart(drag_start_.y(), drag_from_.y(),
                                            mouse->position().toPoint().y(), py_.maximum));
      return true;
    case QEvent::MouseButtonRelease:
      if (mouse->button() == Qt::LeftButton) dragging_ = false;
      return true;
    default:
      break;
  }
  return QDialog::eventFilter(watched, event);
}

void JpegSaveWindow::SaveAndClose() {
  // Reports Status::Saving through on_status_ before the blocking work starts.
  if (on_status_) on_status_(int(Status::Saving));
  // The notice is held in a unique_ptr so it can be taken down before any message box appears.
  auto notice = std::make_unique<WaitNotice>(this, QStringLiteral("只今画像を保存中です。"));
  const JpegSettings j = Options();
  const JpegRecord record = BuildOptionsRecord(j);
  const DibImage contrasted = WithContrast(picture_);
  // Exif follows the keep-Exif setting and the profile follows the greyscale setting; an empty
  // block goes to the library as a null pointer with size 0.
  const QByteArray exif = j.keep_exif ? OutputExif(contrasted) : QByteArray();
  const QByteArray icc = OutputProfile(j);
  const QByteArray path = path_.toUtf8();
  const QByteArray temp = (work_folder_ + QStringLiteral("JTEMP.JPG")).toUtf8();
  // The save counts as done only with a non-empty picture, a work folder for the temporary
  // JTEMP.JPG and a positive result from the library; saved_ keeps that outcome.
  saved_ = contrasted && !work_folder_.isEmpty() &&
           SaveJPEGWithICC(path.constData(), temp.constData(), contrasted.header(),
                           contrasted.pixels(), &record.options, 0, int32_t(exif.size()),
                           exif.isEmpty() ? nullptr : exif.constData(), int32_t(icc.size()),
                           icc.isEmpty() ? nullptr : icc.constData()) > 0;
  notice.reset();
  if (saved_) {
    // The completion message appears only while SavCompMes is on (its default); an error is always
    // reported.
    if (ReadBool(store_, QStringLiteral("SavCompMes"), true))
      dialogs_.Message(this, {QStringLiteral("画像の保存が完了しました。"),
                              MessageIcon::Information, MessageButtons::Ok});
  } else {
    dialogs_.Message(this, {QStringLiteral("画像の保存処理中にエラーが発生しました。"),
                            MessageIcon::Critical, MessageButtons::Ok});
  }
  // The options are stored under suffix 2 whether or not the save worked, and the dialog is
  // accepted in both cases.
  SaveJpegSettings(store_, j, QStringLiteral("2"));
  // On disk at once: kelbatch or a crash meanwhile must not see stale options.
  store_.Flush();
  accept();
}

}  // namespace kelmarin
