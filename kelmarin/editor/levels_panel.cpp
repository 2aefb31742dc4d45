/*
 * Draws the levels histograms and lets the user pick and drag their black, middle and white
 * markers. HistogramBox widgets only paint and take the mouse and keys; each change goes back
 * through LevelsPanel::Select, MoveMarker or Key, which change the shared LevelsState and repaint
 * every box. MoveMarker then goes on through Changed, which redraws the preview and enables the
 * run buttons. The Make button applies ChangeLevels to the whole picture, resets the markers and
 * rebuilds the histograms from the result. The scaled copies and work block cache preview parts
 * and are cleared whenever the picture they came from changes.
 */
#include "levels_panel.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <cmath>

#include "dib_view.h"
#include "widgets/progress_caption.h"
#include "zanto.hpp"

namespace kelmarin {

// One histogram with its three markers and their value labels below it.
class HistogramBox : public QWidget {
 public:
  static constexpr int kLabelHeight = 16;
  static constexpr int kLabelWidth = 22;

  // The box is 256 columns wide, one per level, plus room for a label at the right end; below the
  // graph is the strip for the value labels.
  HistogramBox(LevelsPanel& panel, int channel, int graph_height, QWidget* parent)
      : QWidget(parent), panel_(panel), channel_(channel), graph_height_(graph_height) {
    setObjectName(QStringLiteral("Picture%1").arg(channel + 1));
    setFixedSize(256 + kLabelWidth, graph_height + kLabelHeight);
    setFocusPolicy(Qt::StrongFocus);
    // Mouse tracking lets mouseMoveEvent set the resize cursor over a marker with no button held.
    setMouseTracking(true);
  }

  void SetGraph(QImage graph) {
    graph_ = std::move(graph);
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(QRect(0, 0, 256, graph_height_), Qt::black);
    if (!graph_.isNull()) p.drawImage(0, 0, graph_);
    // Each marker's x is its level value, so a marker at level 200 is drawn at column 200.
    const LevelTriple& t = panel_.state().channel[size_t(channel_)];
    // A marker shows red only in the box that has the focus and holds the selected channel; the
    // others show cyan.
    const bool focused = hasFocus() && panel_.selected_channel() == channel_;
    for (int m = kLowMarker; m <= kHighMarker; ++m) {
      const QColor colour =
          focused && panel_.selected_marker() == m ? QColor(255, 0, 0) : QColor(128, 255, 255);
      const int x = t.Value(m);
      p.save();
      // Difference mode keeps the marker line visible over both the black background and the light
      // histogram bars.
      p.setCompositionMode(QPainter::CompositionMode_Difference);
      p.setPen(colour);
      p.drawLine(x, 0, x, graph_height_ - 1);
      p.restore();
      const QRect label = LabelRect(m);
      p.fillRect(label, colour);
      p.setPen(Qt::black);
      p.drawText(label, Qt::AlignCenter, QString::number(x));
    }
  }

  void mousePressEvent(QMouseEvent* e) override {
    if (e->button() != Qt::LeftButton) return;
    setFocus();
    const QPointF at = e->position();
    drag_ = kNoMarker;
    if (at.y() >= graph_height_) {
      // The loop runs from high to low and keeps overwriting drag_, so where labels overlap the
      // lowest marker whose label holds the point is the one taken.
      for (int m = kHighMarker; m >= kLowMarker; --m)
        if (LabelRect(m).contains(at.toPoint())) drag_ = m;
    } else {
      // Above the label strip a press picks the marker nearest to the mouse.
      drag_ = NearestMarker(at.x(), panel_.state().channel[size_t(channel_)]);
    }
    if (drag_ != kNoMarker) panel_.Select(channel_, drag_);
  }

  void mouseMoveEvent(QMouseEvent* e) override {
    const double x = e->position().x();
    // A drag goes on only while the left button is held and a marker was picked on the press.
    if (drag_ != kNoMarker && (e->buttons() & Qt::LeftButton)) {
      panel_.MoveMarker(channel_, drag_, x);
      return;
    }
    const LevelTriple& t = panel_.state().channel[size_t(channel_)];
    // Without a drag the cursor shows a resize arrow within 8 pixels of a marker, and only over
    // the graph, not the labels.
    const bool near =
        std::abs(x - t.low) < 8 || std::abs(x - t.mid) < 8 || std::abs(x - t.high) < 8;
    setCursor(near && e->position().y() < graph_height_ ? Qt::SizeHorCursor : Qt::ArrowCursor);
  }

  void mouseReleaseEvent(QMouseEvent*) override { drag_ = kNoMarker; }

  void keyPressEvent(QKeyEvent* e) override {
    // Keys the panel does not use, anything but Left and Right, go on to the base widget.
    if (!panel_.Key(e->key(), e->modifiers())) QWidget::keyPressEvent(e);
  }

  void focusInEvent(QFocusEvent*) override {
    // Focus coming back to the box that already has the selected channel keeps its marker; focus
    // coming from another box starts at the black marker.
    panel_.Select(channel_,
                  panel_.selected_channel() == channel_ ? panel_.selected_marker() : kLowMarker);
  }
  void focusOutEvent(QFocusEvent*) override { update(); }

 private:
  QRect LabelRect(int marker) const {
    const int x = panel_.state().channel[size_t(channel_)].Value(marker);
    // The label starts 4 pixels left of its marker and sits one pixel under the graph, 2 pixels
    // shorter than the strip.
    return QRect(x - 4, graph_height_ + 1, kLabelWidth, kLabelHeight - 2);
  }

  LevelsPanel& panel_;
  int channel_;
  int graph_height_;
  QImage graph_;
  int drag_ = kNoMarker;
};

LevelsPanel::LevelsPanel(ToolHost& host, bool per_channel)
    : EditToolPanel(host, QStringLiteral("LvWBForm")) {
  // In per-channel mode three boxes of 64 rows are made; otherwise one of 192 rows. Unused entries
  // of boxes_ stay null, so loops over boxes_ test each pointer.
  state_.all_channels = !per_channel;
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(4, 4, 4, 4);
  column->setSpacing(4);
  const int count = per_channel ? 3 : 1;
  for (int c = 0; c < count; ++c) {
    boxes_[c] = new HistogramBox(*this, c, per_channel ? 64 : 192, this);
    column->addWidget(boxes_[c], 0, Qt::AlignHCenter);
  }
  column->addLayout(RunButtons());
  column->addStretch(1);
  MakeHistograms();
}

LevelsPanel::~LevelsPanel() = default;

QWidget* LevelsPanel::StartFocus() { return boxes_[0]; }

void LevelsPanel::MakeHistograms() {
  const DibImage& picture = host_.picture();
  // With no picture open the boxes keep a plain black graph.
  if (!picture) return;
  if (state_.all_channels) {
    DibImage graph;
    if (CreateHistViewGrpALL(picture.header(), picture.pixels(), 192, graph.header_slot(),
                             graph.pixels_slot()) == zanto::kDone)
      boxes_[0]->SetGraph(DibToImage(graph));
    // Should the histogram call fail, the old graph stays in the box.
    return;
  }
  DibImage graphs[3];
  if (CreateHistViewGrp(picture.header(), picture.pixels(), 64, graphs[0].header_slot(),
                        graphs[0].pixels_slot(), graphs[1].header_slot(), graphs[1].pixels_slot(),
                        graphs[2].header_slot(), graphs[2].pixels_slot()) != zanto::kDone)
    return;
  // The three graphs are set only when the call made all of them.
  for (int c = 0; c < 3; ++c) boxes_[c]->SetGraph(DibToImage(graphs[c]));
}

void LevelsPanel::Select(int channel, int marker) {
  // Select only records the choice and repaints; the markers do not move.
  channel_ = channel;
  marker_ = marker;
  for (HistogramBox* b : boxes_)
    if (b) b->update();
}

void LevelsPanel::MoveMarker(int channel, int marker, double x) {
  state_.channel[size_t(channel)].Move(marker, x);
  Changed();
}

bool LevelsPanel::Key(int key, Qt::KeyboardModifiers modifiers) {
  if (key != Qt::Key_Left && key != Qt::Key_Right) return false;
  const int direction = key == Qt::Key_Left ? -1 : 1;
  if (modifiers & Qt::ControlModifier) {
    // Ctrl with an arrow picks the next or previous marker, stopping at the ends instead of
    // wrapping.
    Select(channel_, std::clamp(marker_ + direction, int(kLowMarker), int(kHighMarker)));
    return true;
  }
  // Shift moves 8 levels at a time, so Shift+Left on a marker at 100 asks MoveMarker for 92.
  const int step = (modifiers & Qt::ShiftModifier) ? 8 : 1;
  MoveMarker(channel_, marker_, state_.channel[size_t(channel_)].Value(marker_) + direction * step);
  return true;
}

void LevelsPanel::Changed() {
  for (HistogramBox* b : boxes_)
    if (b) b->update();
  ShowPreview();
  SetRunButtons(true);
  // Each change repaints the markers, redraws the preview, enables Make and Cancel and marks the
  // settings as changed.
  SettingsChanged();
}

void LevelsPanel::ShowPreview() {
  const DibImage& picture = host_.picture();
  if (!picture) return;
  ShowPreviewOver(QSize(picture.width(), picture.height()),
                  [this](DibImage& buffer, QPoint origin, QRect area, double factor) {
                    DrawPreview(buffer, origin, area, factor);
                  });
}

void LevelsPanel::DrawPreview(DibImage& buffer, QPoint origin, QRect area, double factor) {
  // The scaled copies and work block are passed along so that repeated previews can reuse buffers
  // made for the same picture.
  DrawAdjustedPart(host_.picture(), scaled_, work_, buffer, origin, area, factor,
                   [this](const DibImage& source, QRect part, DibImage& out) {
                     return ChangeLevels(source, state_, part, out);
                   });
}

void LevelsPanel::MakeButton_Click() {
  if (!host_.picture()) return;
  // Putting the focus on the first box before the run keeps it off the buttons, which the run is
  // likely to disable.
  boxes_[0]->setFocus();
  WholePictureRun run;
  run.busy = Status::AdjustingLevels;
  run.done = Status::LevelsAdjusted;
  run.caption = kCaptionNone;
  run.operation = [this](const DibImage& source, DibImage& out, zanto_surface*) {
    return ChangeLevels(source, state_, QRect(0, 0, source.width(), source.height()), out);
  };
  // Once applied, the cached scaled copies are of the old picture and are dropped, and the markers
  // go back to their start.
  run.applied = [this] {
    scaled_.Clear();
    state_.Reset();
    Select(0, kLowMarker);
  };
  // The histograms are rebuilt only when the run went through, from the changed picture.
  if (RunWholePicture(run)) MakeHistograms();
}

void LevelsPanel::CancelButton_Click() {
  DropPreview();
  state_.Reset();
  // Reselecting the same marker repaints the boxes with the reset markers.
  Select(channel_, marker_);
  SetRunButtons(false);
  RecordNow();
}

QStringList LevelsPanel::StOpUndo() const { return state_.RecordLines(); }

void LevelsPanel::LdOpUndo(const QStringList& lines) {
  DropFirstRecord();
  // When the lines cannot be loaded, the state, preview and buttons are left as they were.
  if (!state_.LoadRecordLines(lines)) return;
  Select(channel_, marker_);
  ShowPreview();
  SetRunButtons(true);
}

bool LevelsPanel::ChkOpUndo(const QStringList& lines) const { return state_.DiffersFrom(lines); }

void LevelsPanel::IniScrollBar(int32_t, int32_t) {
  // The size arguments go unused: a new picture size makes every preview cache and histogram
  // stale, so all are dropped and the histograms rebuilt.
  DropPreview();
  scaled_.Clear();
  work_.Clear();
  MakeHistograms();
}

}  // namespace kelmarin
