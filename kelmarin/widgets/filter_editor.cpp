/*
 * Edits one custom filter in a non-modal dialog and previews its effect on a resized copy of a
 * picture. Open fills the controls from the working slot or a loaded stored filter, shows the
 * dialog and runs Prepare. Prepare resizes the source once and lays out the preview window. After
 * that, every edit, scroll or drag only calls Render, which filters the visible window from the
 * typed fields. filling_ mutes change handlers while controls are being filled, and open_ marks
 * the time from Open to done. Ok and Save write the typed fields to the store or slot 0 before
 * closing.
 */
#include "filter_editor.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include "batch/settings.h"
#include "batch/settings_store.h"
#include "colour_window.h"
#include "common/filter_fields.h"
#include "dialogs.h"
#include "numeric_boxes.h"

namespace kelmarin {
namespace {

using F = CustomFilterRecord;

// Creates a parentless line edit; the layout it is added to gives it a parent.
QLineEdit* Box(const QString& name, int width) {
  auto* box = new QLineEdit;
  box->setObjectName(name);
  box->setFixedWidth(width);
  return box;
}

// The buddy makes the label's & mnemonic move focus to that box.
QLabel* Label(const QString& text, const QString& name, QWidget* buddy) {
  auto* label = new QLabel(text);
  label->setObjectName(name);
  label->setBuddy(buddy);
  return label;
}

// Tick states are written as the texts "1" and "0", the form used for stored fields and the FltPV
// setting.
QString Switch(bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); }

// A bottom-up DIB as a top-down picture of its own.
QImage ToImage(const DibImage& dib) {
  // The QImage wraps the DIB's pixels without copying, at three bytes per pixel in B, G, R order.
  // mirrored returns a flipped image that owns its own pixels, so the result stays valid after dib
  // is gone.
  return QImage(dib.pixels(), dib.width(), dib.height(), dib.stride(), QImage::Format_BGR888)
      .mirrored(false, true);
}

}  // namespace

FilterEditor::FilterEditor(SettingsStore& store, FilterSlots& slots, Dialogs& dialogs,
                           QWidget* parent)
    : QDialog(parent), store_(store), slots_(slots), dialogs_(dialogs) {
  setObjectName(QStringLiteral("CFilterForm"));
  setWindowTitle(QStringLiteral("カスタム設定"));
  setModal(false);
  BuildControls();
}

void FilterEditor::BuildControls() {
  auto* columns = new QHBoxLayout(this);
  auto* left = new QVBoxLayout;
  auto* right = new QVBoxLayout;
  columns->addLayout(left);
  columns->addLayout(right);

  // Application mode and resize family.
  auto* apply = new QGroupBox(QStringLiteral("フィルタの適用方法"));
  auto* apply_column = new QVBoxLayout(apply);
  direct_ = new QRadioButton(QStringLiteral("直接適用(&D)"));
  direct_->setObjectName(QStringLiteral("DirectOption"));
  subtract_ = new QRadioButton(QStringLiteral("減算適用(&S)"));
  subtract_->setObjectName(QStringLiteral("SubtractOption"));
  apply_column->addWidget(direct_);
  apply_column->addWidget(subtract_);
  auto* family = new QGroupBox(QStringLiteral("縮小モード"));
  auto* family_column = new QVBoxLayout(family);
  mode1_ = new QRadioButton(QStringLiteral("モード１(&N)"));
  mode1_->setObjectName(QStringLiteral("Mode1Option"));
  mode2_ = new QRadioButton(QStringLiteral("モード２(&T)[より精密]"));
  mode2_->setObjectName(QStringLiteral("Mode2Option"));
  family_column->addWidget(mode1_);
  family_column->addWidget(mode2_);
  auto* options = new QHBoxLayout;
  options->addWidget(apply);
  options->addWidget(family);
  left->addLayout(options);

  // Basic parameters.
  auto* basic = new QGroupBox(QStringLiteral("基本パラメータ"));
  auto* basic_grid = new QGridLayout(basic);
  strength_ = Box(QStringLiteral("StrengthText"), 56);
  threshold_ = Box(QStringLiteral("ThresholdText"), 56);
  correction_ = Box(QStringLiteral("CorrectionText"), 56);
  strength_label_ =
      Label(QStringLiteral("強さ%(&S) [0～1000]"), QStringLiteral("StrengthLabel"), strength_);
  correction_label_ = Label(QStringLiteral("縮小率による強さの補正(&C) [0～200]"),
                            QStringLiteral("CorrectionLabel"), correction_);
  basic_grid->addWidget(strength_label_, 0, 0);
  basic_grid->addWidget(strength_, 0, 1);
  basic_grid->addWidget(
      Label(QStringLiteral("しきい値(&T) [0～255]"), QStringLiteral("ThresholdLabel"), threshold_),
      1, 0);
  basic_grid->addWidget(threshold_, 1, 1);
  basic_grid->addWidget(correction_label_, 2, 0);
  basic_grid->addWidget(correction_, 2, 1);
  basic_grid->setColumnStretch(0, 1);
  left->addWidget(basic);

  // The kernel, the offsets and the weight.
  auto* kernel = new QGroupBox(QStringLiteral("カーネル(&K)[ -999 ～ +999 ]"));
  auto* kernel_column = new QVBoxLayout(kernel);
  auto* grid = new QGridLayout;
  grid->setSpacing(3);
  // Cells are row-major: cell 7 sits at row 7 / 5 = 1, column 7 % 5 = 2. The event filter lets
  // KernelKey see each cell's keys.
  for (int i = 0; i < 25; ++i) {
    kernel_[i] = Box(QStringLiteral("KernelText%1").arg(i), 46);
    kernel_[i]->setAlignment(Qt::AlignRight);
    kernel_[i]->installEventFilter(this);
    grid->addWidget(kernel_[i], i / 5, i % 5);
  }
  auto* grid_row = new QHBoxLayout;
  grid_row->addStretch(1);
  grid_row->addLayout(grid);
  grid_row->addStretch(1);
  kernel_column->addLayout(grid_row);

  auto* offset_row = new QHBoxLayout;
  offset_row->addWidget(new QLabel(QStringLiteral("オフセット         [0～255]")));
  const char16_t* keys[3] = {u"&R", u"&G", u"&B"};
  const char* names[3] = {"Red", "Green", "Blue"};
  const QColor chips[3] = {QColor(255, 0, 0), QColor(0, 160, 0), QColor(0, 0, 255)};
  // Each offset box gets a coloured chip whose & mnemonic focuses that box.
  for (int i = 0; i < 3; ++i) {
    offsets_[i] = Box(QString::fromLatin1(names[i]) + QStringLiteral("OffsetText"), 40);
    offsets_[i]->setAlignment(Qt::AlignRight);
    QLabel* chip =
        Label(QString::fromUtf16(keys[i]),
              QString::fromLatin1(names[i]) + QStringLiteral("OffsetLabel"), offsets_[i]);
    chip->setAlignment(Qt::AlignCenter);
    chip->setFixedWidth(22);
    QPalette p = chip->palette();
    p.setColor(QPalette::Window, chips[i]);
    p.setColor(QPalette::WindowText, Qt::white);
    chip->setPalette(p);
    chip->setAutoFillBackground(true);
    offset_row->addWidget(chip);
    offset_row->addWidget(offsets_[i]);
  }
  offset_swatch_ = new QLabel;
  offset_swatch_->setObjectName(QStringLiteral("OffsetSample"));
  offset_swatch_->setFrameShape(QFrame::Box);
  offset_swatch_->setFixedSize(24, 22);
  offset_row->addWidget(offset_swatch_);
  offset_row->addStretch(1);
  kernel_column->addLayout(offset_row);

  auto* weight_row = new QHBoxLayout;
  weight_check_ = new QCheckBox(QStringLiteral("重み係数を指定する(&E)"));
  weight_check_->setObjectName(QStringLiteral("WeightCheck"));
  weight_ = Box(QStringLiteral("WeightText"), 56);
  weight_->setAlignment(Qt::AlignRight);
  weight_label_ =
      Label(QStringLiteral("重み係数(&W) [-9999～9999]"), QStringLiteral("WeightLabel"), weight_);
  weight_row->addWidget(weight_check_);
  weight_row->addStretch(1);
  weight_row->addWidget(weight_label_);
  weight_row->addWidget(weight_);
  kernel_column->addLayout(weight_row);
  left->addWidget(kernel);

  // The preview.
  auto* preview = new QGroupBox(QStringLiteral("プレビュー"));
  auto* preview_grid = new QGridLayout(preview);
  auto* area = new QFrame;
  area->setObjectName(QStringLiteral("PreviewArea"));
  area->setFixedSize(kFilterPreviewSide, kFilterPreviewSide);
  // picture_ is a child of the fixed-size area, placed inside it by Prepare and hidden until a
  // preview exists; the event filter makes it draggable.
  picture_ = new QLabel(area);
  picture_->setObjectName(QStringLiteral("PreviewPicture"));
  picture_->installEventFilter(this);
  picture_->setCursor(Qt::SizeAllCursor);
  picture_->hide();
  // notice_ spans the area less 8 pixels on each side and is shown only while Prepare resizes.
  notice_ =
      new QLabel(QStringLiteral("プレビューを作成しています。　しばらくお待ち下さい。"), area);
  notice_->setObjectName(QStringLiteral("PreviewNotice"));
  notice_->setGeometry(area->rect().adjusted(8, 0, -8, 0));
  notice_->setAlignment(Qt::AlignCenter);
  notice_->setWordWrap(true);
  notice_->hide();
  vbar_ = new QScrollBar(Qt::Vertical);
  vbar_->setObjectName(QStringLiteral("PreviewVScroll"));
  hbar_ = new QScrollBar(Qt::Horizontal);
  hbar_->setObjectName(QStringLiteral("PreviewHScroll"));
  for (QScrollBar* bar : {hbar_, vbar_}) {
    bar->setSingleStep(4);
    bar->setPageStep(32);
    bar->hide();
    // Any scroll, whether by bar, wheel or drag, re-renders the visible window.
    connect(bar, &QScrollBar::valueChanged, this, [this] { Render(); });
  }
  vbar_->setFixedHeight(kFilterPreviewSide);
  hbar_->setFixedWidth(kFilterPreviewSide);
  preview_check_ = new QCheckBox(QStringLiteral("プレビューを表示(&P)"));
  preview_check_->setObjectName(QStringLiteral("PreviewCheck"));
  preview_grid->addWidget(area, 0, 0);
  preview_grid->addWidget(vbar_, 0, 1);
  preview_grid->addWidget(hbar_, 1, 0);
  preview_grid->addWidget(preview_check_, 2, 0, 1, 2);
  preview_grid->setColumnMinimumWidth(1, vbar_->sizeHint().width());
  preview_grid->setRowMinimumHeight(1, hbar_->sizeHint().height());
  right->addWidget(preview);
  right->addStretch(1);

  save_ = new QPushButton(QStringLiteral("この設定を保存(&A)"));
  save_->setObjectName(QStringLiteral("SaveButton"));
  save_->setAutoDefault(false);
  ok_ = new QPushButton(QStringLiteral("OK"));
  ok_->setObjectName(QStringLiteral("OKButton"));
  ok_->setDefault(true);
  auto* cancel = new QPushButton(QStringLiteral("キャンセル"));
  cancel->setObjectName(QStringLiteral("CancelButton"));
  cancel->setAutoDefault(false);
  for (QPushButton* b : {save_, ok_, cancel}) right->addWidget(b);
  connect(save_, &QPushButton::clicked, this, &FilterEditor::Save);
  connect(ok_, &QPushButton::clicked, this, &FilterEditor::Ok);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

  // Every box follows its rule; a valid change refreshes the preview.
  auto refresh = [this](int) { Render(); };
  // Each NumericBox binds a box to its field's rule and calls the given function on a valid
  // change. Kernel cell i uses field F::kKernel + i and offset i uses F::kRedOffset + i, matching
  // the arrays' order.
  new NumericBox(strength_, FilterFieldRule(F::kStrength), refresh);
  new NumericBox(threshold_, FilterFieldRule(F::kThreshold), refresh);
  new NumericBox(correction_, FilterFieldRule(F::kCorrection), refresh);
  for (int i = 0; i < 25; ++i) new NumericBox(kernel_[i], FilterFieldRule(F::kKernel + i), refresh);
  for (int i = 0; i < 3; ++i)
    new NumericBox(offsets_[i], FilterFieldRule(F::kRedOffset + i), [this](int) {
      ShowOffsetColour();
      Render();
    });
  new NumericBox(weight_, FilterFieldRule(F::kDivisor), refresh);

  // Switching mode only changes which parameters apply, so the resized picture is reused and only
  // re-filtered.
  connect(subtract_, &QRadioButton::toggled, this, [this] {
    UpdateEnabled();
    Render();
  });
  // The resize family changes how the picture is resized, so the preview is prepared again;
  // filling_ skips this while Fill or Open set the controls.
  connect(mode2_, &QRadioButton::toggled, this, [this] {
    if (!filling_) Prepare();
  });
  connect(weight_check_, &QCheckBox::toggled, this, [this] {
    UpdateEnabled();
    Render();
  });
  // Turning the preview off also goes through Prepare, which frees the preview and returns early.
  connect(preview_check_, &QCheckBox::toggled, this, [this] {
    if (!filling_) Prepare();
  });
}

void FilterEditor::SetPreviewSource(const DibImage* picture, QSize target) {
  // A borrowed source drops any owned picture, so Source never falls back to a stale one.
  owned_.Reset();
  borrowed_ = picture;
  target_ = target;
}

void FilterEditor::SetPreviewSource(DibImage picture, QSize target) {
  owned_ = std::move(picture);
  borrowed_ = nullptr;
  target_ = target;
}

const DibImage* FilterEditor::Source() const {
  // A borrowed picture wins only while it tests true; otherwise the owned one is used, or null
  // when neither holds an image.
  if (borrowed_ && *borrowed_) return borrowed_;
  return owned_ ? &owned_ : nullptr;
}

bool FilterEditor::Open(const QString& name) {
  // An empty name edits the working filter in slot 0. A name loads the stored filter into slot 1
  // and edits that copy; a failed load returns false before the controls change.
  if (name.isEmpty()) {
    Fill(slots_.slot0);
  } else {
    if (!LoadCustomFilter(store_, name, slots_)) return false;
    Fill(slots_.slot1);
  }
  name_ = name;
  setWindowTitle(name.isEmpty() ? QStringLiteral("カスタム設定")
                                : QStringLiteral("カスタム設定 - ") + name);
  save_->setText(name.isEmpty() ? QStringLiteral("この設定を保存(&A)")
                                : QStringLiteral("別名保存(&A)"));
  ok_->setText(name.isEmpty() ? QStringLiteral("OK") : QStringLiteral("上書き保存"));
  // filling_ keeps the tick's toggled handler from running Prepare here, so Prepare runs once
  // below, after open_ is set.
  filling_ = true;
  preview_check_->setChecked(ReadText(store_, QStringLiteral("FltPV"), QStringLiteral("1")) ==
                             u"1");
  filling_ = false;
  show();
  raise();
  activateWindow();
  // Opened is emitted only on the first Open after a close, so reopening an editor already shown
  // does not announce it twice.
  if (!open_) {
    open_ = true;
    Q_EMIT Opened();
  }
  // Prepare must come after open_ is set, since it draws nothing while open_ is false.
  Prepare();
  return true;
}

void FilterEditor::Fill(const CustomFilterRecord& record) {
  filling_ = true;
  // The record is clamped to its ranges before display, so every box starts valid.
  const CustomFilterRecord r = record.WithinRanges();
  (r.f[F::kMode] == 1 ? subtract_ : direct_)->setChecked(true);
  (r.f[F::kFamily] != 0 ? mode2_ : mode1_)->setChecked(true);
  strength_->setText(QString::number(r.f[F::kStrength]));
  threshold_->setText(QString::number(r.f[F::kThreshold]));
  correction_->setText(QString::number(r.f[F::kCorrection]));
  for (int i = 0; i < 25; ++i) kernel_[i]->setText(QString::number(r.f[size_t(F::kKernel + i)]));
  for (int i = 0; i < 3; ++i) offsets_[i]->setText(QString::number(r.f[size_t(F::kRedOffset + i)]));
  weight_check_->setChecked(r.f[F::kOwnDivisor] != 0);
  weight_->setText(QString::number(r.f[F::kDivisor]));
  // With the controls filled, the enabled states and the offset swatch are derived once from the
  // final values.
  filling_ = false;
  UpdateEnabled();
  ShowOffsetColour();
}

QStringList FilterEditor::TypedFields() const {
  QStringList t;
  // 35 texts in order: mode, family, strength, threshold, correction, the 25 kernel cells, weight
  // tick, weight, then the red, green and blue offsets.
  t << Switch(subtract_->isChecked()) << Switch(mode2_->isChecked()) << strength_->text()
    << threshold_->text() << correction_->text();
  for (QLineEdit* cell : kernel_) t << cell->text();
  t << Switch(weight_check_->isChecked()) << weight_->text();
  for (QLineEdit* offset : offsets_) t << offset->text();
  return t;
}

void FilterEditor::UpdateEnabled() {
  // Strength and correction apply only in subtractive mode, so they are disabled in direct mode;
  // the weight follows its own tick.
  const bool subtractive = subtract_->isChecked();
  for (QWidget* w : {static_cast<QWidget*>(strength_), static_cast<QWidget*>(strength_label_),
                     static_cast<QWidget*>(correction_), static_cast<QWidget*>(correction_label_)})
    w->setEnabled(subtractive);
  weight_->setEnabled(weight_check_->isChecked());
  weight_label_->setEnabled(weight_check_->isChecked());
}

void FilterEditor::ShowOffsetColour() {
  // The swatch reads the typed offsets through FilterRecordOf, the same conversion used when the
  // filter goes to slot 0.
  const CustomFilterRecord r = FilterRecordOf(TypedFields());
  ShowColourIn(offset_swatch_, {r.f[F::kRedOffset], r.f[F::kGreenOffset], r.f[F::kBlueOffset]});
}

void FilterEditor::FreePreview() {
  // Resetting the resized picture makes Render do nothing until Prepare builds a new one.
  resized_.Reset();
  shown_ = QImage();
  picture_->clear();
  picture_->hide();
  hbar_->hide();
  vbar_->hide();
}

void FilterEditor::Prepare() {
  FreePreview();
  const DibImage* source = Source();
  // FreePreview has already run, so a closed editor, an unticked preview or a missing source
  // leaves the area empty.
  if (!open_ || !preview_check_->isChecked() || !source) return;
  // The resize of a large picture takes a while; the notice is painted first.
  notice_->show();
  // repaint paints at once, before the blocking resize; update would wait for the event loop.
  notice_->repaint();
  // The resize family is 1 for mode 2 and 0 for mode 1, read from the radio buttons.
  const bool resized =
      ResizeForFilterPreview(*source, target_, mode2_->isChecked() ? 1 : 0, resized_);
  notice_->hide();
  if (!resized) return;  // a failed resize leaves the preview empty, without a message

  // Each axis gives the picture's offset and size in the area, and whether a bar shows, with its
  // maximum and starting value.
  ax_ = PlaceFilterPreviewAxis(resized_.width());
  ay_ = PlaceFilterPreviewAxis(resized_.height());
  for (auto [bar, axis] : {std::pair{hbar_, &ax_}, std::pair{vbar_, &ay_}}) {
    // The blocker keeps setRange and setValue from calling Render before picture_ is placed;
    // Render runs once at the end.
    const QSignalBlocker quiet(bar);
    bar->setRange(0, axis->maximum);
    bar->setValue(axis->value);
    bar->setVisible(axis->bar);
  }
  picture_->setGeometry(ax_.offset, ay_.offset, ax_.box, ay_.box);
  picture_->show();
  Render();
}

void FilterEditor::Render() {
  if (filling_ || !resized_) return;
  // The window starts at the bar values only where a bar is shown, otherwise at 0, and has the
  // shown picture's size.
  const QRect window(ax_.bar ? hbar_->value() : 0, ay_.bar ? vbar_->value() : 0, ax_.box, ay_.box);
  const DibImage* source = Source();
  // The filter is scaled from the source size to the resized size, falling back to target_ when
  // the source has gone.
  const PreviewFilter filter =
      PreviewFilterOf(TypedFields(), source ? QSize(source->width(), source->height()) : target_,
                      QSize(resized_.width(), resized_.height()));
  DibImage filtered;
  // On a failed render the picture is cleared but keeps its place, and preview_image() reports
  // null.
  if (!RenderFilterPreview(resized_, window, filter, filtered)) {
    shown_ = QImage();
    picture_->clear();
    return;
  }
  shown_ = ToImage(filtered);
  picture_->setPixmap(QPixmap::fromImage(shown_));
}

bool FilterEditor::eventFilter(QObject* watched, QEvent* event) {
  if (watched == picture_) {
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove &&
        type != QEvent::MouseButtonRelease)
      return false;
    const auto* mouse = static_cast<QMouseEvent*>(event);
    const QPoint at = mouse->globalPosition().toPoint();
    if (type == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton) {
      dragging_ = true;
      drag_from_ = at;
      drag_h_ = hbar_->value();
      drag_v_ = vbar_->value();
    } else if (type == QEvent::MouseMove && dragging_) {
      // The picture follows the pointer; the bars keep it within range.
      if (ax_.bar) hbar_->setValue(drag_h_ - (at.x() - drag_from_.x()));
      if (ay_.bar) vbar_->setValue(drag_v_ - (at.y() - drag_from_.y()));
    } else if (type == QEvent::MouseButtonRelease && mouse->button() == Qt::LeftButton) {
      dragging_ = false;
    }
    return true;
  }
  if (event->type() == QEvent::KeyPress) {
    // Key presses on a kernel cell go to KernelKey, which decides whether they are consumed.
    for (int i = 0; i < 25; ++i)
      if (watched == kernel_[i]) return KernelKey(i, static_cast<QKeyEvent*>(event));
  }
  return false;
}

bool FilterEditor::KernelKey(int cell, QKeyEvent* key) {
  // Alt with an arrow moves focus to the neighbouring cell chosen by NeighbourCell; Alt with any
  // other key is left to the box.
  if (key->modifiers() & Qt::AltModifier) {
    int dx = 0, dy = 0;
    switch (key->key()) {
      case Qt::Key_Left:
        dx = -1;
        break;
      case Qt::Key_Right:
        dx = 1;
        break;
      case Qt::Key_Up:
        dy = -1;
        break;
      case Qt::Key_Down:
        dy = 1;
        break;
      default:
        return false;
    }
    // TabFocusReason gives the same focus-in handling as tabbing into the cell.
    kernel_[NeighbourCell(cell, dx, dy)]->setFocus(Qt::TabFocusReason);
    return true;
  }
  if (key->key() == Qt::Key_PageUp || key->key() == Qt::Key_PageDown) {
    // PageUp raises the cell by one step and PageDown lowers it; StepKernelCell works from the
    // current text.
    const int step = key->key() == Qt::Key_PageUp ? 1 : -1;
    kernel_[cell]->setText(QString::number(StepKernelCell(kernel_[cell]->text(), step)));
    kernel_[cell]->selectAll();
    return true;
  }
  return false;
}

void FilterEditor::Ok() {
  const QStringList typed = TypedFields();
  // A named filter is written back to the store and flushed at once; the working filter only
  // changes slot 0.
  if (!name_.isEmpty()) {
    WriteCustomFilter(store_, name_, StoredFilterFields(typed));
    store_.Flush();
  } else {
    slots_.slot0 = FilterRecordOf(typed);
  }
  accept();
}

void FilterEditor::Save() {
  const QStringList typed = TypedFields();
  FilterNameDialog dialog(FilterNameDialog::Purpose::Save, store_, dialogs_,
                          StoredFilterFields(typed), QString(), this);
  // The name dialog writes the fields to the store before it is accepted, so only the lists and
  // slot 0 remain to update here.
  if (dialogs_.RunDialog(dialog, nullptr) != QDialog::Accepted) return;  // nothing saved: stay open
  Q_EMIT FiltersChanged(ModeEntryOf(store_, dialog.name()));
  slots_.slot0 = FilterRecordOf(typed);
  accept();
}

void FilterEditor::done(int result) {
  // done is reached by OK, Save, Cancel and closing the window; open_ stops a second call from
  // writing the setting or emitting Closed again.
  QDialog::done(result);
  if (!open_) return;
  open_ = false;
  FreePreview();
  WriteText(store_, QStringLiteral("FltPV"), Switch(preview_check_->isChecked()));
  Q_EMIT Closed();
}

}  // namespace kelmarin
