/*
 * Shared base of the tool panels. The constructor builds the run and cancel buttons, a single-shot
 * timer that records the tool's state once changes settle, and a first record deferred until
 * control returns to the event loop. The preview flag tracks whether this panel put a preview on
 * the host, so dropping and destruction clear only what it showed. RunWholePicture carries a
 * tool's apply from size check through allocation, operation and progress strip to the host's
 * history. Free helpers build grid rows pairing a numeric box with a scroll bar, set a bar's range
 * and value, and make colour swatches.
 */
#include "tool_panel_base.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>

#include "resize_panel_state.h"
#include "undo_store.h"
#include "widgets/numeric_boxes.h"
#include "zanto.hpp"

namespace kelmarin {

EditToolPanel::EditToolPanel(ToolHost& host, const QString& form_name, int record_ms)
    : host_(host) {
  setObjectName(form_name);
  // Every start restarts the interval, so a burst of changes yields a single record record_ms
  // after the last one.
  record_timer_.setInterval(record_ms);
  record_timer_.setSingleShot(true);
  QObject::connect(&record_timer_, &QTimer::timeout, this, [this] { host_.RecordToolState(); });
  make_ = new QPushButton(QStringLiteral("実行(&M)"), this);
  make_->setObjectName(QStringLiteral("MakeButton"));
  cancel_ = new QPushButton(QStringLiteral("キャンセル"), this);
  cancel_->setObjectName(QStringLiteral("CancelButton"));
  // Both buttons start disabled; the panel enables them once it has something to run.
  SetRunButtons(false);
  QObject::connect(make_, &QPushButton::clicked, this, [this] { MakeButton_Click(); });
  QObject::connect(cancel_, &QPushButton::clicked, this, [this] { CancelButton_Click(); });
  // The editor takes the panel as its tool after making it; the opening
  // record waits for that.
  QTimer::singleShot(0, this, [this] {
    // RecordNow and DropFirstRecord both clear first_record_, so an earlier explicit record or a
    // restored record suppresses this one.
    if (first_record_) host_.RecordToolState();
  });
}

EditToolPanel::~EditToolPanel() {
  // The view must not draw through a panel that is gone.
  if (preview_) host_.ClearPreview();
}

void EditToolPanel::ShowPreviewOver(QSize size, PreviewDraw draw) {
  host_.ShowPreview(size, std::move(draw));
  preview_ = true;
}

void EditToolPanel::DropPreview() {
  // Repeated drops, or a drop with no preview shown, never reach the host.
  if (!preview_) return;
  preview_ = false;
  host_.DropPreview();
}

bool EditToolPanel::MakeButtonEnabled() const { return make_->isEnabled(); }
void EditToolPanel::SetMakeButtonEnabled(bool on) { make_->setEnabled(on); }
void EditToolPanel::SetCancelButtonEnabled(bool on) { cancel_->setEnabled(on); }

void EditToolPanel::SetRunButtons(bool on) {
  make_->setEnabled(on);
  cancel_->setEnabled(on);
}

void EditToolPanel::RecordNow() {
  // Stopping the timer keeps a pending settled change from being recorded a second time after this
  // record.
  record_timer_.stop();
  first_record_ = false;
  host_.RecordToolState();
}

QStringList EditToolPanel::CurrentRecordState() const {
  const UndoStore* history = host_.history();
  // No history, no current record, or a record that cannot be read all give an empty list.
  if (!history || history->current_record() == kNoUndoName) return {};
  const std::optional<OpRecord> r = history->ReadRecord(history->current_record());
  return r ? r->state : QStringList();
}

bool EditToolPanel::RunWholePicture(const WholePictureRun& run) {
  const DibImage& picture = host_.picture();
  // With no open picture the run is refused before the buttons, cursor or status are touched.
  if (!picture) return false;
  // The buttons go off for the whole run; only the failure path below turns them back on.
  SetRunButtons(false);
  QApplication::setOverrideCursor(Qt::WaitCursor);
  host_.ShowStatus(run.busy);
  const std::optional<QSize> size =
      run.size ? run.size() : QSize(picture.width(), picture.height());
  // The cursor is restored before refused runs, so its message appears under the normal cursor;
  // the preview stays because it is only dropped after this check.
  if (!size) {
    QApplication::restoreOverrideCursor();
    if (run.refused) run.refused();
    return false;
  }
  DropPreview();
  DibImage result;
  int32_t stride = 0;
  bool done = false;
  // The new picture takes the open one's header as its template at the size asked for. With no
  // size function a 640 x 480 picture gives 640 x 480. If allocation fails, done stays false and
  // the failure path runs.
  if (CreateFullColorBitmap(result.header_slot(), result.pixels_slot(), size->width(),
                            size->height(), &stride, picture.header()) == zanto::kDone) {
    // The progress strip lives only for this block, so it is gone before the cursor is restored.
    const auto progress = host_.BeginProgress(run.caption);
    done = run.operation(picture, result, progress.get());
  }
  QApplication::restoreOverrideCursor();
  if (!done) {
    host_.ShowStatus(Status::ResizeHint);
    SetRunButtons(true);
    return false;
  }
  // applied runs inside the operation, after the new picture has been moved into place.
  host_.ApplyOperation([&](DibImage& p) {
    p = std::move(result);
    if (run.applied) run.applied();
    return true;
  });
  host_.ShowStatus(run.done);
  return true;
}

void EditToolPanel::ShowPictureSize() { host_.picture_view().ShowPictureSize(); }

void EditToolPanel::RepaintViews() { host_.picture_view().RepaintViews(); }

// The given widgets sit at the left and a stretch pushes make and cancel to the right edge; the
// layout has no parent, so the caller must install it.
QHBoxLayout* EditToolPanel::RunButtons(std::initializer_list<QWidget*> before) {
  auto* row = new QHBoxLayout;
  row->setSpacing(4);
  for (QWidget* w : before) row->addWidget(w);
  row->addStretch(1);
  row->addWidget(make_);
  row->addWidget(cancel_);
  return row;
}

BarRow AddBarRow(QGridLayout* grid, int row, const QString& caption, const char* box_name,
                 const char* bar_name, QWidget* parent) {
  BarRow r;
  r.box = new QLineEdit(parent);
  r.box->setObjectName(QString::fromLatin1(box_name));
  r.box->setAlignment(Qt::AlignRight);
  r.box->setFixedWidth(52);
  r.bar = new QScrollBar(Qt::Horizontal, parent);
  r.bar->setObjectName(QString::fromLatin1(bar_name));
  r.bar->setMinimumWidth(100);
  r.label = new QLabel(caption, parent);
  // The buddy lets a mnemonic in the caption move focus to the box.
  r.label->setBuddy(r.box);
  grid->addWidget(r.label, row, 0);
  grid->addWidget(r.box, row, 1);
  grid->addWidget(r.bar, row, 2);
  new ScrollPair(r.box, r.bar);
  return r;
}

void SetBar(QScrollBar* bar, int minimum, int maximum, int value) {
  bar->setRange(minimum, maximum);
  bar->setValue(value);
}

void SetBar(QScrollBar* bar, const PanelBar& b) { SetBar(bar, b.minimum, b.maximum, b.value); }

QLabel* Swatch(const QString& text, const char* name, QWidget* parent) {
  auto* swatch = new QLabel(text, parent);
  swatch->setObjectName(QString::fromLatin1(name));
  swatch->setAlignment(Qt::AlignCenter);
  swatch->setFrameShape(QFrame::Box);
  // Without background filling, a background colour set in the label's palette would not be
  // painted.
  swatch->setAutoFillBackground(true);
  swatch->setMinimumSize(64, 22);
  return swatch;
}

}  // namespace kelmarin
