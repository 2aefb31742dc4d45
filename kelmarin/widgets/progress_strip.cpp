#include "progress_strip.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QScreen>

namespace kelmarin {
namespace {

// The library reports every row; on a large picture the band grows by a pixel
// every few rows, and putting each one on screen would cost more than the work.
constexpr int kRepaintEveryMs = 30;

}  // namespace

OperationProgress::OperationProgress(QWidget* parent)
    : QWidget(parent, parent ? Qt::Widget : Qt::Window | Qt::FramelessWindowHint),
      band_(kWidth, kHeight, QImage::Format_RGB32),
      surface_{this, &OperationProgress::FillRect} {
  setObjectName(QStringLiteral("ResizPBForm"));
  setFixedSize(kWidth, kHeight);
  setAttribute(Qt::WA_OpaquePaintEvent);
  band_.fill(Qt::black);
  label_ = new QLabel(ProgressCaption(kCaptionNone), this);
  label_->setObjectName(QStringLiteral("Label1"));
  label_->setGeometry(12, 8, kWidth - 24, 20);
  QPalette white = label_->palette();
  white.setColor(QPalette::WindowText, Qt::white);
  label_->setPalette(white);
  hide();
}

void OperationProgress::SetCaption(int number) { label_->setText(ProgressCaption(number)); }

QString OperationProgress::caption() const { return label_->text(); }

void OperationProgress::Begin(int caption_number) {
  SetCaption(caption_number);
  band_.fill(Qt::black);
  Centre();
  show();
  raise();
  repaint();
  since_repaint_.start();
}

void OperationProgress::End() { hide(); }

void OperationProgress::Centre() {
  QRect frame;
  if (parentWidget()) {
    frame = parentWidget()->rect();
  } else if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    frame = screen->availableGeometry();
  }
  move(frame.x() + (frame.width() - kWidth) / 2, frame.y() + (frame.height() - kHeight) / 2);
}

void OperationProgress::FillRect(void* user, int32_t left, int32_t top, int32_t right,
                                 int32_t bottom, uint32_t rgb) {
  auto* self = static_cast<OperationProgress*>(user);
  const QRect area = QRect(left, top, right - left, bottom - top) & self->band_.rect();
  if (area.isEmpty()) return;
  QPainter(&self->band_)
      .fillRect(area, QColor(int(rgb & 0xFF), int(rgb >> 8 & 0xFF), int(rgb >> 16 & 0xFF)));
  // The work keeps the event loop waiting, so the strip paints itself now and
  // then; in between it only marks itself for the loop's next turn.
  if (self->since_repaint_.elapsed() >= kRepaintEveryMs && self->isVisible()) {
    self->repaint();
    self->since_repaint_.start();
  } else {
    self->update(area);
  }
}

void OperationProgress::paintEvent(QPaintEvent*) { QPainter(this).drawImage(0, 0, band_); }

}  // namespace kelmarin
