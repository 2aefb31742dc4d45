/*
 * Shows a batch run's progress: a step label on top, the latest picture made at 1:1 below it, and
 * a black bar at the bottom with a note, a row of progress cells and the pause and abort buttons.
 * The run side calls Attach, then SetTitle, SetStep, SetProgress and SetPreview as it goes.
 * SetProgress stores done and total, works out the last lit cell and emits MainTitleChanged. The
 * cells are painted by an event filter on the bar from cells_ and last_lit_, which LayOut works
 * out again on every resize. The buttons and Esc only call Pause, Resume or Abort on the attached
 * run and update the paused look.
 */
#include "batch_progress_window.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

#include "batch/batch_run.h"
#include "run_progress.h"

namespace kelmarin {
namespace {

const QString kWorking = QStringLiteral("※縮小処理中です。しばらくお待ち下さい。");
const QString kPausedNote = QStringLiteral(
    "※縮小処理を一時停止しています。再開するには「再開」ボタンをクリックして下さい。");
// The bar's fixed pixel height; the buttons and the cells are placed from its bottom edge.
constexpr int kBarHeight = 52;
// 120 twips turned into pixels by integer division.
constexpr int kGap = 120 / kTwipsPerPixel;  // the buttons' distance from the edge and each other

}  // namespace

BatchProgressWindow::BatchProgressWindow(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("PB_Form"));
  setWindowTitle(QStringLiteral("連続縮小処理中 - "));
  setAutoFillBackground(true);

  step_ = new QLabel(this);
  step_->setObjectName(QStringLiteral("Label1"));
  step_->setContentsMargins(6, 4, 6, 4);
  preview_ = new QLabel(this);
  preview_->setObjectName(QStringLiteral("Picture1"));

  bar_ = new QWidget(this);
  bar_->setObjectName(QStringLiteral("Picture2"));
  bar_->setAutoFillBackground(true);
  QPalette black = bar_->palette();
  black.setColor(QPalette::Window, Qt::black);
  black.setColor(QPalette::WindowText, Qt::white);
  bar_->setPalette(black);
  // eventFilter paints the cells and returns false, so the bar still gets its own paint event.
  bar_->installEventFilter(this);  // paints the cells
  note_ = new QLabel(kWorking, bar_);
  note_->setObjectName(QStringLiteral("Label2"));
  note_->setPalette(black);
  pause_ = new QPushButton(QStringLiteral("一時停止"), bar_);
  pause_->setObjectName(QStringLiteral("Command1"));
  abort_ = new QPushButton(QStringLiteral("中断"), bar_);
  abort_->setObjectName(QStringLiteral("Command2"));
  for (QPushButton* b : {pause_, abort_}) {
    // Neither button becomes a default button, and a mouse click does not take focus from where it
    // is.
    b->setAutoDefault(false);
    b->setFocusPolicy(Qt::TabFocus);
  }
  connect(pause_, &QPushButton::clicked, this, &BatchProgressWindow::PauseClicked);
  connect(abort_, &QPushButton::clicked, this, &BatchProgressWindow::AbortClicked);
  setMinimumSize(360, 160);
  LayOut();
}

void BatchProgressWindow::Attach(BatchRun* run) {
  run_ = run;
  done_ = 0;
  // Done 0 of total 1 puts the cells and the title back to their empty state before SetProgress
  // shows it.
  total_ = 1;
  preview_->clear();
  // A zero size leaves nothing to centre until SetPreview gives the label a picture.
  preview_->resize(0, 0);
  step_->clear();
  ShowPaused(false);
  SetProgress(0, 1);
  if (run) pause_->setFocus();  // Esc reaches the window from its buttons
}

void BatchProgressWindow::SetTitle(const QString& title) { setWindowTitle(title); }

void BatchProgressWindow::SetStep(const QString& text) { step_->setText(text); }

void BatchProgressWindow::SetProgress(int64_t done, int64_t total) {
  done_ = done;
  total_ = total;
  // Worked out from the index of the last cell, so it depends on how many cells the last LayOut
  // made.
  last_lit_ = LastLitCell(last_cell(), done, total);
  bar_->update();
  Q_EMIT MainTitleChanged(main_title());
}

void BatchProgressWindow::SetPreview(const QImage& picture) {
  preview_->setPixmap(QPixmap::fromImage(picture));
  // The label takes the picture's size before LayOut, which centres it by that size.
  preview_->resize(picture.size());
  LayOut();
}

QString BatchProgressWindow::main_title() const {
  return paused_ ? PausedTitle(done_, total_) : RunningTitle(done_, total_);
}

void BatchProgressWindow::PauseClicked() {
  if (!run_) return;
  if (paused_) {
    run_->Resume();
  } else {
    run_->Pause();  // while an abort waits this withdraws the abort instead
  }
  // The paused look follows the cancel flag after the call, not the button pressed: it shows
  // paused only when the flag reads 2, so a Pause that withdrew a waiting abort keeps the button
  // at 一時停止.
  ShowPaused(run_->cancel_flag() == 2);
}

void BatchProgressWindow::AbortClicked() {
  if (!run_) return;
  run_->Abort();
  ShowPaused(false);  // an abort ends a pause at once
}

void BatchProgressWindow::ShowPaused(bool paused) {
  // The main title is emitted only when the paused state really changes; the button and note texts
  // are set every time.
  const bool changed = paused != paused_;
  paused_ = paused;
  pause_->setText(paused ? QStringLiteral("再開") : QStringLiteral("一時停止"));
  note_->setText(paused ? kPausedNote : kWorking);
  if (changed) Q_EMIT MainTitleChanged(main_title());
}

void BatchProgressWindow::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    // Esc acts as the abort button; other keys go on to QWidget.
    AbortClicked();
    return;
  }
  QWidget::keyPressEvent(event);
}

void BatchProgressWindow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  LayOut();
}

void BatchProgressWindow::LayOut() {
  const int w = width(), h = height();
  const int step_h = step_->sizeHint().height();
  step_->setGeometry(0, 0, w, step_h);
  bar_->setGeometry(0, h - kBarHeight, w, kBarHeight);
  // Both buttons take the larger of their two size hints so they match: abort sits kGap from the
  // right edge and pause kGap left of abort, each 4 px above the bar's bottom.
  const QSize button = abort_->sizeHint().expandedTo(pause_->sizeHint());
  const int buttons_top = kBarHeight - button.height() - 4;
  abort_->setGeometry(w - kGap - button.width(), buttons_top, button.width(), button.height());
  pause_->setGeometry(abort_->x() - kGap - button.width(), buttons_top, button.width(),
                      button.height());
  note_->setGeometry(kGap, 2, w - 2 * kGap, note_->sizeHint().height());
  // The cells fill the room left of the pause button, so a new width can change their count and
  // the last lit one is worked out again.
  cells_ = CellLefts(pause_->x());
  last_lit_ = LastLitCell(last_cell(), done_, total_);
  // The picture centred in the room between the label and the bar; a larger
  // one is cut at the room's edges.
  const QRect room(0, step_h, w, h - kBarHeight - step_h);
  QRect picture(QPoint(), preview_->size());
  picture.moveCenter(room.center());
  preview_->setGeometry(picture);
  // A picture larger than the room runs under the label and the bar; raising them keeps both drawn
  // over it.
  step_->raise();
  bar_->raise();
  bar_->update();
}

bool BatchProgressWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == bar_ && event->type() == QEvent::Paint) {
    QPainter p(bar_);
    // Square cells of kCellSide sit 8 px above the bar's bottom; cells up to last_lit_ get the lit
    // colour and the rest the unlit one, so a last_lit_ below 0 lights none.
    const int top = kBarHeight - kCellSide - 8;
    for (int i = 0; i < int(cells_.size()); ++i)
      p.fillRect(cells_[size_t(i)], top, kCellSide, kCellSide,
                 i <= last_lit_ ? QColor(192, 255, 255) : QColor(0, 0, 128));
  }
  // False in every case, so events still reach the bar and the start box.
  return false;
}

}  // namespace kelmarin
