/*
 * Implements the resize tool's panel. Its widgets for scale, width, height, offset and margin
 * colour, the mode combo, and the apply and cancel buttons all mirror a ResizePanelState that
 * holds the numbers. User input goes into the state (bars through Move*, boxes through Type*).
 * Changed then redraws every widget from the state with Show, rebuilds the live preview through
 * the host, and restarts a two-second timer that records the tool state. suppress_ is set while
 * Show, SetModeCombo and the focus handler write to widgets, so the signals those writes raise do
 * not feed back into the state.
 */
#include "resize_panel.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QCursor>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <utility>

#include "batch/custom_filters.h"
#include "batch/debug_log.h"
#include "batch/resize_modes.h"
#include "batch/settings.h"
#include "tool_host.h"
#include "visible_preview.h"
#include "widgets/colour_window.h"
#include "widgets/dialogs.h"
#include "zanto.h"

namespace kelmarin {
namespace {

QLineEdit* Box(const char* name, QWidget* parent) {
  auto* box = new QLineEdit(parent);
  box->setObjectName(QString::fromLatin1(name));
  box->setAlignment(Qt::AlignRight);
  box->setFixedWidth(56);
  return box;
}

QScrollBar* Bar(const char* name, QWidget* parent) {
  auto* bar = new QScrollBar(Qt::Horizontal, parent);
  bar->setObjectName(QString::fromLatin1(name));
  bar->setMinimumWidth(110);
  return bar;
}

QLabel* Caption(const QString& text, QWidget* buddy, QWidget* parent, const char* name) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(QString::fromLatin1(name));
  label->setBuddy(buddy);
  return label;
}

// The range is set before the value, so the value is clamped into the new range rather than the
// old one.
void SetBar(QScrollBar* bar, const PanelBar& b) {
  bar->setRange(b.minimum, b.maximum);
  bar->setValue(b.value);
}

// A small drawn arrow for the range and fine adjustment buttons.
QIcon Arrow(Qt::ArrowType type) {
  QPixmap pixmap(12, 12);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setBrush(QColor(40, 40, 40));
  p.setPen(Qt::NoPen);
  const QPolygonF up{{6, 2}, {11, 9}, {1, 9}}, down{{1, 3}, {11, 3}, {6, 10}},
      right{{2, 1}, {10, 6}, {2, 11}};
  // Any type other than UpArrow or DownArrow draws the right-pointing triangle.
  p.drawPolygon(type == Qt::UpArrow ? up : type == Qt::DownArrow ? down : right);
  return QIcon(pixmap);
}

// The swap button's picture: two arrows crossing.
QIcon SwapPicture() {
  QPixmap pixmap(20, 20);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(40, 40, 40), 1.6));
  p.drawLine(4, 3, 4, 17);
  p.drawLine(4, 3, 1, 7);
  p.drawLine(4, 3, 7, 7);
  p.drawLine(16, 3, 16, 17);
  p.drawLine(16, 17, 13, 13);
  p.drawLine(16, 17, 19, 13);
  return QIcon(pixmap);
}

}  // namespace

ResizePanel::ResizePanel(ToolHost& host, QWidget* parent) : QWidget(parent), host_(host) {
  Dbg().Line(QStringLiteral("[ReSizeForm Form_Load] = IN ="));
  setObjectName(QStringLiteral("ReSizeForm"));
  mode_menu_ = std::make_unique<FilterListMenu>(host_.store(), host_.dialogs(), this);
  Build();
  Dbg().Line(QStringLiteral("FocusBtnを隠す"));
  // The single-shot timer is restarted by each Changed, so a burst of edits is recorded once,
  // after two quiet seconds.
  record_timer_.setInterval(2000);
  record_timer_.setSingleShot(true);
  connect(&record_timer_, &QTimer::timeout, this, [this] { host_.RecordToolState(); });
  // SetModeCombo reads the stored mode number on its first call only, because first_mode_ is then
  // cleared.
  SetModeCombo();
  Dbg().Line(QStringLiteral("カスタムフィルタ名初期値セット完了"));
  const QString lock = ReadText(host_.store(), QStringLiteral("Lock"), QStringLiteral("0"));
  Dbg().Line(QStringLiteral("縦横比固定チェック状態読み込み：") + lock);
  // Only the exact text "1" turns the lock on; anything else, including the default "0", leaves it
  // off.
  state_.SetLock(lock == QStringLiteral("1"));
  const ProgramSettings& s = host_.settings();
  state_.margin = {s.background_red, s.background_green, s.background_blue};
  // The state starts as for a 1 x 1 picture; IniScrollBar and LdOpUndo later set it up with a real
  // picture's size.
  state_.Init(1, 1);
  Show();
  Dbg().Line(QStringLiteral("縦横比固定チェック初期値セット完了"));
  Dbg().Line(QStringLiteral("[ReSizeForm Form_Load] = OUT = "));
}

ResizePanel::~ResizePanel() = default;

void ResizePanel::StoreSettings(SettingsStore& store) const {
  // The lock is written in the same "1"/"0" text form that the constructor reads back.
  WriteText(store, QStringLiteral("Lock"),
            state_.lock() ? QStringLiteral("1") : QStringLiteral("0"));
}

void ResizePanel::Build() {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(4, 4, 4, 4);
  column->setSpacing(4);

  auto* size_frame = new QGroupBox(QStringLiteral("サイズの指定"), this);
  size_frame->setObjectName(QStringLiteral("Frame1"));
  auto* grid = new QGridLayout(size_frame);
  grid->setHorizontalSpacing(4);
  grid->setVerticalSpacing(3);
  scale_box_ = Box("Text1", size_frame);
  scale_bar_ = Bar("HScroll1", size_frame);
  width_box_ = Box("Text2", size_frame);
  width_bar_ = Bar("HScroll2", size_frame);
  height_box_ = Box("Text3", size_frame);
  height_bar_ = Bar("HScroll3", size_frame);
  grid->addWidget(Caption(QStringLiteral("縮尺％(&R)"), scale_box_, size_frame, "Label4"), 0, 0);
  grid->addWidget(scale_box_, 0, 1);
  grid->addWidget(scale_bar_, 0, 2);
  range_button_ = new QToolButton(size_frame);
  range_button_->setObjectName(QStringLiteral("Picture2"));
  range_button_->setIcon(Arrow(Qt::RightArrow));
  range_button_->setAutoRaise(true);
  range_button_->setToolTip(QStringLiteral("範囲を広げる"));
  range_label_ = new QLabel(QStringLiteral("100"), size_frame);
  range_label_->setObjectName(QStringLiteral("Label1"));
  range_label_->setMinimumWidth(40);
  auto* range = new QHBoxLayout;
  range->setSpacing(0);
  range->addWidget(range_button_);
  range->addWidget(range_label_);
  grid->addLayout(range, 0, 3);
  grid->addWidget(Caption(QStringLiteral("横ドット数(&W)"), width_box_, size_frame, "Label2"), 1,
                  0);
  grid->addWidget(width_box_, 1, 1);
  grid->addWidget(width_bar_, 1, 2);
  grid->addWidget(Caption(QStringLiteral("縦ドット数(&H)"), height_box_, size_frame, "Label3"), 2,
                  0);
  grid->addWidget(height_box_, 2, 1);
  grid->addWidget(height_bar_, 2, 2);
  swap_button_ = new QToolButton(size_frame);
  swap_button_->setObjectName(QStringLiteral("Image9"));
  swap_button_->setIcon(SwapPicture());
  swap_button_->setIconSize(QSize(20, 20));
  swap_button_->setAutoRaise(true);
  swap_button_->setToolTip(QStringLiteral("横と縦を入れ替え"));
  // The swap button spans the width and height rows in the fourth column.
  grid->addWidget(swap_button_, 1, 3, 2, 1, Qt::AlignLeft | Qt::AlignVCenter);

  lock_box_ = new QCheckBox(QStringLiteral("縦横比固定(&P)"), size_frame);
  lock_box_->setObjectName(QStringLiteral("Check1"));
  auto* fine = new QHBoxLayout;
  fine->setSpacing(0);
  auto* fine_label = new QLabel(QStringLiteral("縮尺微調整"), size_frame);
  fine_label->setObjectName(QStringLiteral("Label7"));
  fine_up_ = new QToolButton(size_frame);
  fine_up_->setObjectName(QStringLiteral("Picture3"));
  fine_up_->setIcon(Arrow(Qt::UpArrow));
  fine_down_ = new QToolButton(size_frame);
  fine_down_->setObjectName(QStringLiteral("Picture4"));
  fine_down_->setIcon(Arrow(Qt::DownArrow));
  for (QToolButton* b : {fine_up_, fine_down_}) {
    b->setAutoRaise(true);
    b->setAutoRepeat(true);
  }
  fine->addWidget(lock_box_);
  fine->addStretch(1);
  fine->addWidget(fine_label);
  fine->addWidget(fine_up_);
  fine->addWidget(fine_down_);
  grid->addLayout(fine, 3, 0, 1, 4);
  separate_box_ = new QCheckBox(QStringLiteral("縮尺とドット数を別々に指定(&S)"), size_frame);
  separate_box_->setObjectName(QStringLiteral("Check2"));
  grid->addWidget(separate_box_, 4, 0, 1, 4);

  // The offset bars and the margin colour live in their own widget, which Show makes visible only
  // in separate mode.
  separate_rows_ = new QWidget(size_frame);
  auto* rows = new QGridLayout(separate_rows_);
  rows->setContentsMargins(0, 0, 0, 0);
  rows->setHorizontalSpacing(4);
  x_box_ = Box("Text4", separate_rows_);
  x_bar_ = Bar("HScroll4", separate_rows_);
  y_box_ = Box("Text5", separate_rows_);
  y_bar_ = Bar("HScroll5", separate_rows_);
  rows->addWidget(Caption(QStringLiteral("&X 位置"), x_box_, separate_rows_, "Label6"), 0, 0);
  rows->addWidget(x_box_, 0, 1);
  rows->addWidget(x_bar_, 0, 2);
  rows->addWidget(Caption(QStringLiteral("&Y 位置"), y_box_, separate_rows_, "Label5"), 1, 0);
  rows->addWidget(y_box_, 1, 1);
  rows->addWidget(y_bar_, 1, 2);
  margin_swatch_ = new QLabel(QStringLiteral("余白色"), separate_rows_);
  margin_swatch_->setObjectName(QStringLiteral("Text6"));
  margin_swatch_->setAlignment(Qt::AlignCenter);
  margin_swatch_->setFrameShape(QFrame::Box);
  margin_swatch_->setAutoFillBackground(true);
  margin_swatch_->setMinimumHeight(22);
  margin_button_ = new QPushButton(QStringLiteral("変更(&C)"), separate_rows_);
  margin_button_->setObjectName(QStringLiteral("Command3"));
  rows->addWidget(margin_swatch_, 2, 0, 1, 2);
  rows->addWidget(margin_button_, 2, 2, Qt::AlignLeft);
  grid->addWidget(separate_rows_, 5, 0, 1, 4);
  grid->setColumnStretch(2, 1);
  column->addWidget(size_frame);

  auto* mode_frame = new QGroupBox(QStringLiteral("縮小モード(&D)"), this);
  mode_frame->setObjectName(QStringLiteral("Frame2"));
  auto* mode_row = new QHBoxLayout(mode_frame);
  modes_ = new QComboBox(mode_frame);
  modes_->setObjectName(QStringLiteral("Combo1"));
  mode_row->addWidget(modes_);
  column->addWidget(mode_frame);

  auto* buttons = new QHBoxLayout;
  make_ = new QPushButton(QStringLiteral("実行(&M)"), this);
  make_->setObjectName(QStringLiteral("MakeButton"));
  cancel_ = new QPushButton(QStringLiteral("キャンセル"), this);
  cancel_->setObjectName(QStringLiteral("CancelButton"));
  buttons->addStretch(1);
  buttons->addWidget(make_);
  buttons->addWidget(cancel_);
  column->addLayout(buttons);
  // Both buttons stay disabled until MakePreview shows a preview to apply or cancel.
  make_->setEnabled(false);
  cancel_->setEnabled(false);

  // The filter selects a box's text on focus and restores valid text when focus leaves.
  for (QLineEdit* box : {scale_box_, width_box_, height_box_, x_box_, y_box_})
    box->installEventFilter(this);
  modes_->installEventFilter(this);

  // Each bar handler ignores the valueChanged that Show's own SetBar raises, because suppress_ is
  // set during Show.
  connect(scale_bar_, &QScrollBar::valueChanged, this, [this](int v) {
    if (suppress_) return;
    state_.MoveScale(v);
    Changed();
  });
  connect(width_bar_, &QScrollBar::valueChanged, this, [this](int v) {
    if (suppress_) return;
    state_.MoveWidth(v);
    Changed();
  });
  connect(height_bar_, &QScrollBar::valueChanged, this, [this](int v) {
    if (suppress_) return;
    state_.MoveHeight(v);
    Changed();
  });
  connect(x_bar_, &QScrollBar::valueChanged, this, [this](int v) {
    if (suppress_) return;
    state_.MoveX(v);
    Changed();
  });
  connect(y_bar_, &QScrollBar::valueChanged, this, [this](int v) {
    if (suppress_) return;
    state_.MoveY(v);
    Changed();
  });
  connect(scale_box_, &QLineEdit::textEdited, this,
          [this] { TypeInto(scale_box_, &ResizePanelState::TypeScale); });
  connect(width_box_, &QLineEdit::textEdited, this,
          [this] { TypeInto(width_box_, &ResizePanelState::TypeWidth); });
  connect(height_box_, &QLineEdit::textEdited, this,
          [this] { TypeInto(height_box_, &ResizePanelState::TypeHeight); });
  // The X and Y texts are not parsed by the state. A whole number inside the bar's range moves the
  // bar, whose handler updates the state. typing_ marks the box so that Show keeps its text. Other
  // text leaves the bar unchanged until focus leaves.
  for (auto [box, bar] : {std::pair{x_box_, x_bar_}, std::pair{y_box_, y_bar_}}) {
    connect(box, &QLineEdit::textEdited, this, [this, box, bar](const QString& text) {
      bool ok = false;
      const int v = text.trimmed().toInt(&ok);
      const QLineEdit* outer = std::exchange(typing_, box);
      if (ok && v >= bar->minimum() && v <= bar->maximum()) bar->setValue(v);
      typing_ = outer;
    });
  }
  connect(range_button_, &QToolButton::clicked, this, [this] {
    // Only the range grows: the size stays, so nothing is pending or recorded.
    if (state_.SetMultiplier(state_.multiplier() + 1)) Show();
  });
  connect(fine_up_, &QToolButton::clicked, this, [this] {
    // FineUp returns the new scale text, or nothing when there is no step to take; the text is fed
    // in as if typed, so it follows the same path as the keyboard.
    if (const auto text = state_.FineUp()) {
      scale_box_->setText(*text);
      TypeInto(scale_box_, &ResizePanelState::TypeScale);
    }
  });
  connect(fine_down_, &QToolButton::clicked, this, [this] {
    if (const auto text = state_.FineDown()) {
      scale_box_->setText(*text);
      TypeInto(scale_box_, &ResizePanelState::TypeScale);
    }
  });
  connect(swap_button_, &QToolButton::clicked, this, [this] {
    // Swap returns the exchanged texts; width is fed in first, then height, each through TypeInto
    // as if typed.
    const auto [w, h] = state_.Swap();
    width_box_->setText(w);
    TypeInto(width_box_, &ResizePanelState::TypeWidth);
    height_box_->setText(h);
    TypeInto(height_box_, &ResizePanelState::TypeHeight);
  });
  connect(lock_box_, &QCheckBox::toggled, this, [this](bool on) {
    if (suppress_) return;
    state_.SetLock(on);
    Changed();
  });
  connect(separate_box_, &QCheckBox::toggled, this, [this](bool on) {
    if (suppress_) return;
    state_.SetSeparate(on);
    Show();
    host_.picture_view().SetPictureCursor(on ? Qt::SizeAllCursor : Qt::ArrowCursor);
    // A full Changed runs only when the state differs from the picture or a preview already shows;
    // otherwise Show alone has updated the widgets.
    if (state_.Changed() || preview_) Changed();
  });
  connect(margin_button_, &QPushButton::clicked, this, [this] {
    if (on_pick_margin_) on_pick_margin_(state_.margin);
  });
  connect(modes_, &QComboBox::activated, this, [this](int index) {
    if (suppress_) return;
    // A negative index falls back to mode 3. Choosing the combo's last entry also asks for the
    // filter editor with an empty name.
    state_.mode = index < 0 ? 3 : index;
    if (state_.mode == modes_->count() - 1 && on_edit_filter_) on_edit_filter_(QString());
    Changed();
    // A mode choice is recorded at once instead of waiting for the timer.
    FlushRecord();
  });
  connect(make_, &QPushButton::clicked, this, [this] { MakeButton_Click(); });
  connect(cancel_, &QPushButton::clicked, this, [this] { CancelButton_Click(); });
}

void ResizePanel::TypeInto(QLineEdit* box,
                           std::optional<QString> (ResizePanelState::*type)(const QString&)) {
  if (suppress_) return;
  // The state parses the text and may return a replacement for the box, which is written before
  // the preview updates.
  const std::optional<QString> replace = (state_.*type)(box->text());
  if (replace) box->setText(*replace);
  // std::exchange saves the outer typing_ value and restores it afterwards, so nested calls keep
  // the right box marked while Changed runs Show.
  const QLineEdit* outer = std::exchange(typing_, box);
  Changed();
  typing_ = outer;
}

bool ResizePanel::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusIn) {
    if (auto* box = qobject_cast<QLineEdit*>(watched))
      QTimer::singleShot(0, box, &QLineEdit::selectAll);
  } else if (event->type() == QEvent::FocusOut) {
    // A box left with a text out of range shows its bar's value again.
    suppress_ = true;
    // Each Leave* returns the text to show: the typed text when it is valid, otherwise the bar's
    // value.
    if (watched == scale_box_) scale_box_->setText(state_.LeaveScale(scale_box_->text()));
    if (watched == width_box_) width_box_->setText(state_.LeaveWidth(width_box_->text()));
    if (watched == height_box_) height_box_->setText(state_.LeaveHeight(height_box_->text()));
    if (watched == x_box_) x_box_->setText(QString::number(state_.x_bar().value));
    if (watched == y_box_) y_box_->setText(QString::number(state_.y_bar().value));
    suppress_ = false;
  }
  // Returning false lets every watched widget still receive its own events.
  return false;
}

// Accepting the event keeps a right click on the panel from reaching its parent's context menu.
void ResizePanel::contextMenuEvent(QContextMenuEvent* event) { event->accept(); }

void ResizePanel::Show() {
  suppress_ = true;
  // Only the box whose own text is being typed keeps it; a focused box
  // whose value changed another way (a bar, the other box) shows the value.
  auto set_text = [this](QLineEdit* box, const QString& text) {
    if (box != typing_) box->setText(text);
  };
  SetBar(scale_bar_, state_.scale_bar());
  SetBar(width_bar_, state_.width_bar());
  SetBar(height_bar_, state_.height_bar());
  SetBar(x_bar_, state_.x_bar());
  SetBar(y_bar_, state_.y_bar());
  for (QScrollBar* bar : {scale_bar_, width_bar_, height_bar_, x_bar_, y_bar_})
    bar->setPageStep(10);
  set_text(scale_box_, state_.ScaleText());
  set_text(width_box_, QString::number(state_.width_bar().value));
  set_text(height_box_, QString::number(state_.height_bar().value));
  set_text(x_box_, QString::number(state_.x_bar().value));
  set_text(y_box_, QString::number(state_.y_bar().value));
  // The label shows the scale bar's maximum, which grows with each press of the range button.
  range_label_->setText(QString::number(state_.scale_bar().maximum));
  lock_box_->setChecked(state_.lock());
  separate_box_->setChecked(state_.separate());
  // Layout work runs only when the visibility actually changes; isVisibleTo(this) gives the right
  // answer even while the panel itself is hidden.
  if (separate_rows_->isVisibleTo(this) != state_.separate()) {
    separate_rows_->setVisible(state_.separate());
    // The panel grows or shrinks: the child windows move to make room. The
    // frames between the rows and the panel, and the size hints their
    // layouts keep, learn of it only later by themselves: they are told now.
    for (QWidget* w = separate_rows_->parentWidget(); w && w != this; w = w->parentWidget()) {
      w->updateGeometry();
      if (w->layout()) w->layout()->invalidate();
    }
    // activate right after invalidate recomputes the layout now, so LayOutWindows sees the panel's
    // new size.
    layout()->invalidate();
    layout()->activate();
    host_.picture_view().LayOutWindows();
  }
  ShowColourIn(margin_swatch_, state_.margin);
  // An out-of-range mode leaves the combo's current entry as it is.
  if (state_.mode >= 0 && state_.mode < modes_->count()) modes_->setCurrentIndex(state_.mode);
  suppress_ = false;
}

void ResizePanel::Changed() {
  // Show runs first so the widgets match the state before the preview reads it.
  Show();
  MakePreview();
  record_timer_.start();
}

void ResizePanel::FlushRecord() {
  // Stopping the timer keeps a pending timed record from duplicating this immediate one.
  record_timer_.stop();
  host_.RecordToolState();
}

void ResizePanel::StopTimers() { record_timer_.stop(); }

void ResizePanel::SetModeCombo() {
  Dbg().Line(QStringLiteral("[SetModeCombo] = IN ="));
  suppress_ = true;
  modes_->clear();
  modes_->addItems(ResizeModeList(host_.store()));
  Dbg().Line(QStringLiteral("カスタムフィルタリストアップ完了"));
  if (first_mode_) {
    state_.mode = ReadInt(host_.store(), QStringLiteral("ModeNo"), 3);
    first_mode_ = false;
  }
  Dbg().Line(QStringLiteral("縮小モード読み込み：") + QString::number(state_.mode));
  // Any mode, stored or current, is passed through ValidModeIndex together with the list's last
  // index before it is shown.
  state_.mode = ValidModeIndex(state_.mode, modes_->count() - 1);
  modes_->setCurrentIndex(state_.mode);
  suppress_ = false;
  Dbg().Line(QStringLiteral("[SetModeCombo] = OUT ="));
}

void ResizePanel::ShowModeMenu(QPoint at) {
  QStringList modes;
  for (int i = 0; i < modes_->count(); ++i) modes << modes_->itemText(i);
  const FilterMenuResult r = mode_menu_->Run(at, modes, modes_->currentIndex());
  using A = FilterMenuResult::Action;
  // Edit only opens the editor, while renaming or deleting reloads the list and then selects the
  // entry the menu chose.
  if (r.action == A::Edit && on_edit_filter_) on_edit_filter_(r.name);
  if (r.action == A::Renamed || r.action == A::Deleted) {
    SetModeCombo();
    SelectMode(r.select);
  }
}

void ResizePanel::SelectMode(int index) {
  state_.mode = ValidModeIndex(index, modes_->count() - 1);
  // The list's last entry is kept as asked, whatever ValidModeIndex returned for it.
  if (index == modes_->count() - 1) state_.mode = index;
  Show();
  if (preview_) MakePreview();
}

void ResizePanel::SetMargin(Rgb colour) {
  state_.margin = colour;
  // The colour also goes into the program settings as the background colour, where the constructor
  // and SettingsRead pick it up.
  ProgramSettings& s = host_.resize_access().mutable_settings();
  s.background_red = colour.red;
  s.background_green = colour.green;
  s.background_blue = colour.blue;
  Show();
  // The preview is rebuilt only if one is already showing; the change is recorded at once.
  if (preview_) MakePreview();
  FlushRecord();
}

void ResizePanel::SettingsRead() {
  const ProgramSettings& s = host_.settings();
  state_.margin = {s.background_red, s.background_green, s.background_blue};
  Show();
}

void ResizePanel::MakePreview() {
  const DibImage& picture = host_.picture();
  // With no picture nothing is shown and the buttons keep their state.
  if (!picture) return;
  PreviewGeometry g;
  g.canvas = state_.Canvas();
  g.scaled = state_.ScaledSize();
  // The offset applies only in separate mode; otherwise the scaled picture sits at the canvas
  // corner.
  g.offset = state_.separate() ? QPoint(state_.x_bar().value, state_.y_bar().value) : QPoint();
  g.red = state_.margin.red;
  g.green = state_.margin.green;
  g.blue = state_.margin.blue;
  // The callback keeps the host pointer and reads the picture each time it draws, while the
  // geometry is a copy taken now.
  ToolHost* host = &host_;
  host_.ShowPreview(g.canvas,
                    [host, g](DibImage& buffer, QPoint origin, QRect area, double factor) mutable {
                      g.factor = factor;
                      DrawResizePreview(host->picture(), g, buffer, origin, area);
                    });
  // preview_ records that the host shows this panel's preview; DropPreview clears it.
  preview_ = true;
  make_->setEnabled(true);
  cancel_->setEnabled(true);
}

void ResizePanel::DropPreview() {
  preview_ = false;
  host_.DropPreview();
}

bool ResizePanel::MakeButtonEnabled() const { return make_->isEnabled(); }
void ResizePanel::SetMakeButtonEnabled(bool on) { make_->setEnabled(on); }
void ResizePanel::SetCancelButtonEnabled(bool on) { cancel_->setEnabled(on); }

void ResizePanel::CancelButton_Click() {
  // Only a showing preview resets the sizes to the picture's own; either way the buttons go off
  // and the state is recorded at once.
  if (preview_) {
    DropPreview();
    const DibImage& picture = host_.picture();
    if (picture) state_.Init(picture.width(), picture.height());
    Show();
  }
  make_->setEnabled(false);
  cancel_->setEnabled(false);
  FlushRecord();
}

void ResizePanel::MakeButton_Click() {
  if (!host_.picture()) return;
  // The pending timed record is cancelled; the state is recorded with the new picture through
  // ApplyOperation instead.
  record_timer_.stop();
  make_->setEnabled(false);
  cancel_->setEnabled(false);
  QApplication::setOverrideCursor(Qt::WaitCursor);
  host_.ShowStatus(Status::Resizing);
  state_.Remember(host_.resize_access().mutable_settings());
  // The preview is dropped before the resize runs, so only the result is shown afterwards.
  DropPreview();
  const QStringList modes = ResizeModeList(host_.store());
  ResizeModeContext context;
  context.store = &host_.store();
  context.slots = &host_.resize_access().filter_slots();
  context.kernel = &host_.resize_access().filter_kernel();
  context.margin = state_.margin;
  DibImage result;
  // The outcome starts as a failure, so it reports failure unless ApplyResizeMode returns
  // something else.
  int outcome = kModeResizeFailed;
  {
    // The progress object lives only inside this block, so it ends before the wait cursor is
    // restored.
    const auto progress = host_.BeginProgress(0);
    context.progress = progress.get();
    outcome =
        ApplyResizeMode(context, state_.mode, modes, state_.Target(), host_.picture(), result);
  }
  QApplication::restoreOverrideCursor();
  // After a failure the size still waits to be applied: its preview, the
  // buttons and the tool's own message come back.
  const auto failed = [this] {
    // MakePreview also re-enables the make and cancel buttons.
    MakePreview();
    host_.ShowStatus(Status::ResizeHint);
  };
  if (outcome == kModeResizeFailed) {
    host_.dialogs().Message(this, {QStringLiteral("画像の縮小処理中にエラーが発生しました。"),
                                   MessageIcon::Critical, MessageButtons::Ok});
    return failed();
  }
  if (outcome == kModeFilterMissing) {
    // modes.value gives an empty name if the mode index lies outside the list.
    host_.dialogs().Message(this, {QStringLiteral("カスタム設定「") + modes.value(state_.mode) +
                                       QStringLiteral("」読み込み時にエラーが発生しました。"),
                                   MessageIcon::Exclamation, MessageButtons::Ok});
    return failed();
  }
  // Margins or a cut make the result more or less than the picture scaled.
  const bool whole_picture = !state_.separate();
  host_.ApplyOperation(
      [&](DibImage& picture) {
        picture = std::move(result);
        // The record written with the new picture shows the panel at 100 %.
        state_.Init(picture.width(), picture.height());
        Show();
        return true;
      },
      whole_picture);
  host_.ShowStatus(Status::Resized);
}

// The undo record is the state's own lines.
QStringList ResizePanel::StOpUndo() const { return state_.RecordLines(); }

void ResizePanel::LdOpUndo(const QStringList& lines) {
  const DibImage& picture = host_.picture();
  // The state is reset to the current picture's size before the lines are loaded on top of it.
  if (picture) state_.Init(picture.width(), picture.height());
  state_.LoadRecordLines(lines);
  Show();
  // A record that differs from the picture shows its preview; a record equal to it drops any
  // preview and disables both buttons.
  if (state_.Changed()) {
    MakePreview();
  } else if (preview_) {
    DropPreview();
    make_->setEnabled(false);
    cancel_->setEnabled(false);
  }
}

bool ResizePanel::ChkOpUndo(const QStringList& lines) const { return state_.DiffersFrom(lines); }

void ResizePanel::LdOpUndoCheck() {}

void ResizePanel::IniScrollBar(int32_t width, int32_t height) {
  // A new picture size resets the state, clears preview_ and turns off both buttons, without
  // calling the host's DropPreview.
  state_.Init(width, height);
  preview_ = false;
  make_->setEnabled(false);
  cancel_->setEnabled(false);
  Show();
}

void ResizePanel::LoadSySize() {
  Dbg().Line(QStringLiteral("[ReSizeForm.LoadSySize] = IN ="));
  // When the state finds no stored size to resume, the panel is left unchanged.
  if (!state_.LoadStoredSize(host_.settings())) {
    Dbg().Line(QStringLiteral("[ReSizeForm.LoadSySize] = OUT =(未処理)"));
    return;
  }
  Show();
  MakePreview();
  // A resumed size shows its preview and is recorded at once, before the status reports it.
  FlushRecord();
  host_.ShowStatus(Status::SizeResumed);
  Dbg().Line(QStringLiteral("[ReSizeForm.LoadSySize] = OUT ="));
}

}  // namespace kelmarin
