/*
 * Provides the rotation tool panel, which sets an angle in four boxes or from a line drawn on the
 * picture, together with a size-correction mode, a margin colour and a live preview. Build wires
 * each control to state_. Changes set by the panel itself, such as Show filling the boxes, are
 * ignored while filling_ is set. After a change AfterChange enables the run buttons, reports an
 * angle change and redraws a live preview. ShowPreview sizes the turned picture with
 * GetRotateSize, and DrawPreview rotates only the part of the view that is asked for.
 * MakeButton_Click hands a WholePictureRun to the base panel, and the record lines and undo go
 * through state_.
 */
#include "rotate_panel.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "batch/settings.h"
#include "resize_panel.h"
#include "widgets/colour_window.h"
#include "widgets/dialogs.h"
#include "widgets/numeric_boxes.h"
#include "zanto.hpp"

namespace kelmarin {
namespace {

// The three size-correction modes in combo order. The combo index is state_.size_mode, which is
// passed to GetRotateSize and RotateBitsFree.
const char16_t* const kSizeModes[3] = {u"回転で生じた余白をカット", u"画像サイズは変更しない",
                                       u"回転した画像がすべて収まるサイズに変更"};

// Auto-repeat steps while the button is held. NoFocus leaves the focus and caret in the angle box.
QToolButton* StepButton(const QString& text, const QString& name, QWidget* parent) {
  auto* b = new QToolButton(parent);
  b->setObjectName(name);
  b->setText(text);
  b->setAutoRepeat(true);
  b->setFixedSize(24, 14);
  b->setFocusPolicy(Qt::NoFocus);
  return b;
}

}  // namespace

RotatePanel::RotatePanel(ToolHost& host)
    : EditToolPanel(host, QStringLiteral("FRotateForm"), 3500) {
  // An out-of-range stored mode is clamped into 0..2, the combo's indices, with 1 as the default.
  state_.size_mode = ReadIntIn(host_.store(), QStringLiteral("rMode"), 1, 0, 2);
  state_.live = ReadInt(host_.store(), QStringLiteral("rRealTimePV"), 0) == 1;
  const ProgramSettings& s = host_.settings();
  // The starting margin colour is the program's background colour. LdOpUndo and ColourChosen later
  // keep it in step with the resize panel.
  state_.margin = {s.background_red, s.background_green, s.background_blue};
  Build();
  Show();
}

RotatePanel::~RotatePanel() {
  // Releases the picture box's event filter and the toolbar lock if a line is still being drawn.
  EndLine();
  WriteSettings();
}

void RotatePanel::WriteSettings() {
  WriteInt(host_.store(), QStringLiteral("rMode"), state_.size_mode);
  WriteInt(host_.store(), QStringLiteral("rRealTimePV"), state_.live ? 1 : 0);
}

void RotatePanel::Build() {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(4, 4, 4, 4);
  column->setSpacing(4);

  auto* angle_frame = new QGroupBox(QStringLiteral("回転角度"), this);
  angle_frame->setObjectName(QStringLiteral("Frame1"));
  auto* grid = new QGridLayout(angle_frame);
  grid->setHorizontalSpacing(2);
  grid->setVerticalSpacing(1);
  direction_ = new QLabel(angle_frame);
  direction_->setObjectName(QStringLiteral("Label1"));
  grid->addWidget(direction_, 1, 0);
  // Box 0 sits before the "." label in column 2, and boxes 1 to 3 sit after it.
  const int columns[4] = {1, 3, 4, 5};
  for (int i = 0; i < 4; ++i) {
    boxes_[i] = new QLineEdit(angle_frame);
    boxes_[i]->setObjectName(QStringLiteral("Text%1").arg(i + 1));
    boxes_[i]->setAlignment(Qt::AlignRight);
    boxes_[i]->setFixedWidth(i == 0 ? 44 : 24);
    boxes_[i]->installEventFilter(this);
    ups_[i] = StepButton(QStringLiteral("▲"), QStringLiteral("Up%1").arg(i + 1), angle_frame);
    downs_[i] = StepButton(QStringLiteral("▼"), QStringLiteral("Down%1").arg(i + 1), angle_frame);
    grid->addWidget(ups_[i], 0, columns[i], Qt::AlignHCenter);
    grid->addWidget(boxes_[i], 1, columns[i], Qt::AlignHCenter);
    grid->addWidget(downs_[i], 2, columns[i], Qt::AlignHCenter);
    // Box 0 takes -360..360 and each of the other three a single digit 0..9.
    const NumericRule rule = i == 0 ? NumericRule{-360, 360, 0} : NumericRule{0, 9, 0};
    new NumericBox(boxes_[i], rule, [this](int) {
      // Text written by Show must not be read back as a user edit.
      if (!filling_) ReadBoxes();
    });
    connect(ups_[i], &QToolButton::clicked, this, [this, i] { Step(i, true); });
    connect(downs_[i], &QToolButton::clicked, this, [this, i] { Step(i, false); });
  }
  auto* point = new QLabel(QStringLiteral("."), angle_frame);
  point->setObjectName(QStringLiteral("Label2"));
  grid->addWidget(point, 1, 2);
  auto* degree = new QLabel(QStringLiteral("。"), angle_frame);
  degree->setObjectName(QStringLiteral("Label3"));
  grid->addWidget(degree, 1, 6, Qt::AlignTop);
  grid->setColumnStretch(7, 1);
  column->addWidget(angle_frame);

  auto* size_frame = new QGroupBox(QStringLiteral("回転後の画像サイズの補正方法(&Z)"), this);
  size_frame->setObjectName(QStringLiteral("Frame2"));
  auto* size_row = new QVBoxLayout(size_frame);
  modes_ = new QComboBox(size_frame);
  modes_->setObjectName(QStringLiteral("Combo1"));
  for (const char16_t* m : kSizeModes) modes_->addItem(QString::fromUtf16(m));
  size_row->addWidget(modes_);
  auto* margin_row = new QHBoxLayout;
  margin_swatch_ = Swatch(QStringLiteral("余白色"), "Text5", size_frame);
  auto* margin_button = new QPushButton(QStringLiteral("変更(&C)"), size_frame);
  margin_button->setObjectName(QStringLiteral("Command1"));
  margin_row->addWidget(margin_swatch_, 1);
  margin_row->addWidget(margin_button);
  size_row->addLayout(margin_row);
  column->addWidget(size_frame);

  live_box_ = new QCheckBox(QStringLiteral("リアルタイムプレビュー(&P)"), this);
  live_box_->setObjectName(QStringLiteral("Check1"));
  column->addWidget(live_box_);
  auto* lines = new QHBoxLayout;
  auto* horizontal = new QPushButton(QStringLiteral("水平ライン指定(&I)"), this);
  horizontal->setObjectName(QStringLiteral("Command2"));
  auto* vertical = new QPushButton(QStringLiteral("垂直ライン指定(&V)"), this);
  vertical->setObjectName(QStringLiteral("Command3"));
  lines->addWidget(horizontal);
  lines->addWidget(vertical);
  column->addLayout(lines);
  preview_button_ = new QPushButton(QStringLiteral("プレビュー"), this);
  preview_button_->setObjectName(QStringLiteral("Command4"));
  preview_button_->setDefault(true);
  column->addLayout(RunButtons({preview_button_}));
  column->addStretch(1);

  // activated fires only for user choices. A mode change is saved at once but does not call
  // SettingsChanged, which AfterChange(false) leaves out.
  connect(modes_, &QComboBox::activated, this, [this](int index) {
    if (filling_) return;
    state_.size_mode = index;
    WriteSettings();
    AfterChange(false);
  });
  connect(margin_button, &QPushButton::clicked, this,
          [this] { host_.OpenColourWindow(state_.margin); });
  connect(live_box_, &QCheckBox::toggled, this, [this](bool on) {
    if (filling_) return;
    state_.live = on;
    WriteSettings();
    // The preview button is needed only when the preview does not follow each change.
    preview_button_->setEnabled(!on);
    if (on) {
      ShowPreview();
    } else {
      DropPreview();
    }
    AfterChange(false);
  });
  connect(horizontal, &QPushButton::clicked, this, [this] { StartLine(false); });
  connect(vertical, &QPushButton::clicked, this, [this] { StartLine(true); });
  connect(preview_button_, &QPushButton::clicked, this, [this] { ShowPreview(); });
}

void RotatePanel::Show() {
  // filling_ keeps the box and check-box signals raised by the set calls below from acting.
  filling_ = true;
  const AngleTexts texts = AngleBoxTexts(state_.angle);
  for (int i = 0; i < 4; ++i) boxes_[i]->setText(texts[size_t(i)]);
  direction_->setText(state_.angle < 0 ? QStringLiteral("左回転(-)") : QStringLiteral("右回転(+)"));
  modes_->setCurrentIndex(state_.size_mode);
  ShowColourIn(margin_swatch_, state_.margin);
  live_box_->setChecked(state_.live);
  preview_button_->setEnabled(!state_.live);
  filling_ = false;
}

void RotatePanel::SetAngle(int angle) {
  // An unchanged angle neither rewrites the boxes nor reports a change.
  if (angle == state_.angle) return;
  state_.angle = angle;
  Show();
  AfterChange(true);
}

void RotatePanel::Step(int box, bool up) {
  if (const std::optional<int> next = StepAngle(state_.angle, box, up)) SetAngle(*next);
}

void RotatePanel::ReadBoxes() {
  const std::optional<int> angle =
      AngleFromBoxes({boxes_[0]->text(), boxes_[1]->text(), boxes_[2]->text(), boxes_[3]->text()});
  // Text that gives no angle, or the same angle, is ignored.
  if (!angle || *angle == state_.angle) return;
  // The boxes keep what was typed; only the direction label follows.
  state_.angle = *angle;
  direction_->setText(state_.angle < 0 ? QStringLiteral("左回転(-)") : QStringLiteral("右回転(+)"));
  AfterChange(true);
}

void RotatePanel::AfterChange(bool angle_changed) {
  // Only a nonzero angle can be run.
  SetRunButtons(state_.angle != 0);
  if (angle_changed) SettingsChanged();
  if (state_.live) ShowPreview();
}

bool RotatePanel::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  const bool mouse = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease ||
                     type == QEvent::MouseMove || type == QEvent::MouseButtonDblClick;
  // Only while a line is being drawn, and only for box_'s mouse events. Other events fall through
  // to the key handling.
  if (watched == box_ && line_ != LineMode::Off && mouse) {
    // The line takes the picture's mouse while it is drawn; the right
    // button gives up.
    auto* m = static_cast<QMouseEvent*>(event);
    if (event->type() == QEvent::MouseButtonPress) {
      if (m->button() == Qt::RightButton) {
        EndLine();
        return true;
      }
      // Middle and other buttons are swallowed so the picture box does not act on them during a
      // line.
      if (m->button() != Qt::LeftButton) return true;
      const QPointF at = PicturePoint(m->position());
      if (line_ == LineMode::Start) {
        // The first click fixes both ends, so a line of zero length is drawn until the mouse
        // moves.
        line_start_ = line_end_ = at;
        line_ = LineMode::End;
        const QString word = line_vertical_ ? QStringLiteral("垂直") : QStringLiteral("水平");
        host_.ShowTip(
            QStringLiteral("次に") + word +
            QStringLiteral("にしたいラインの終了点を指定して下さい。（右クリックでキャンセル）"));
      } else {
        const int angle =
            StraighteningAngle(line_start_.x(), line_start_.y(), at.x(), at.y(), line_vertical_);
        EndLine();
        state_.angle = angle;
        Show();
        AfterChange(true);
        // The preview is shown even when the live preview is off, so the straightened result is
        // visible at once.
        ShowPreview();
      }
      return true;
    }
    if (event->type() == QEvent::MouseMove) {
      if (line_ == LineMode::End) {
        line_end_ = PicturePoint(m->position());
        RepaintViews();
      }
      return false;  // the magnifier still follows the mouse
    }
    // Releases and double clicks are swallowed so the picture box does not act on the clicks that
    // set the line.
    if (event->type() == QEvent::MouseButtonRelease || event->type() == QEvent::MouseButtonDblClick)
      return true;
    return false;
  }
  if (event->type() == QEvent::KeyPress) {
    for (int i = 0; i < 4; ++i) {
      if (watched != boxes_[i]) continue;
      auto* k = static_cast<QKeyEvent*>(event);
      switch (k->key()) {
        // Up and PageUp both step the box the key was typed in, and the key does not reach the
        // box.
        case Qt::Key_Up:
        case Qt::Key_PageUp:
          Step(i, true);
          return true;
        case Qt::Key_Down:
        case Qt::Key_PageDown:
          Step(i, false);
          return true;
        case Qt::Key_Left:
          // Left in box 0 stays inside the box. In boxes 1 to 3 it jumps to the previous box
          // whatever the caret position, since each of them holds a single digit.
          if (i == 0) return false;
          boxes_[i - 1]->setFocus();
          // After the box's own select-all on focus.
          QTimer::singleShot(0, boxes_[i - 1], &QLineEdit::deselect);
          return true;
        case Qt::Key_Right:
          // Right jumps from box 0 only with the caret at its end. It always jumps from boxes 1
          // and 2, and box 3, the last, keeps the key.
          if (i == 1 || i == 2 ||
              (i == 0 && boxes_[0]->cursorPosition() == boxes_[0]->text().size())) {
            boxes_[i + 1]->setFocus();
            return true;
          }
          return false;
        default:
          return false;
      }
    }
  }
  return false;
}

QPointF RotatePanel::PicturePoint(QPointF at) const {
  const ViewLayout& v = host_.picture_view().view_layout();
  // View pixels to picture pixels, the inverse of the view lambda in PaintOverView. For example,
  // zoom 2, hx 10 and x 40 give 30.
  return {at.x() / v.zoom + v.hx, at.y() / v.zoom + v.vy};
}

void RotatePanel::StartLine(bool vertical) {
  // Without a picture there is nothing to draw on, so nothing starts.
  if (!host_.picture()) return;
  // The line is drawn over the original picture, so the preview goes first. EndLine clears a line
  // already being drawn before the new one starts.
  DropPreview();
  EndLine();
  line_vertical_ = vertical;
  line_ = LineMode::Start;
  // The toolbar waits until the line is drawn or given up.
  host_.LockToolbar(true);
  box_ = host_.picture_view().picture_box();
  if (box_) {
    box_->installEventFilter(this);
    box_->setCursor(Qt::CrossCursor);
  }
  const QString word = vertical ? QStringLiteral("垂直") : QStringLiteral("水平");
  host_.ShowTip(QStringLiteral("「元になる画像」から") + word +
                QStringLiteral("にしたいラインを指定します。ラインの開始点を指定して下さい。（右ク"
                               "リックでキャンセル）"));
}

void RotatePanel::EndLine() {
  // Returns at once when no line is active, so the destructor and StartLine may call it in any
  // state.
  if (line_ == LineMode::Off) return;
  line_ = LineMode::Off;
  if (box_) {
    box_->removeEventFilter(this);
    box_->setCursor(Qt::ArrowCursor);
    box_ = nullptr;
  }
  host_.LockToolbar(false);
  host_.ShowStatus(Status::ComeBack);
  // The repaint removes the line that PaintOverView drew.
  RepaintViews();
}

void RotatePanel::PaintOverView(QPainter& p, const ViewLayout& v) {
  if (line_ != LineMode::End) return;
  auto view = [&v](QPointF q) { return QPointF((q.x() - v.hx) * v.zoom, (q.y() - v.vy) * v.zoom); };
  p.save();
  // Difference with white inverts what lies under the line, so it stays visible on light and dark
  // pictures.
  p.setCompositionMode(QPainter::CompositionMode_Difference);
  p.setPen(QPen(Qt::white, 1));
  p.drawLine(view(line_start_), view(line_end_));
  p.restore();
}

void RotatePanel::ShowPreview() {
  const DibImage& picture = host_.picture();
  if (!picture) return;
  int32_t w = 0, h = 0;
  // A mode and angle for which no size can be computed leave no preview.
  if (GetRotateSize(picture.width(), picture.height(), state_.angle, state_.size_mode, &w, &h) !=
      zanto::kDone) {
    DropPreview();
    return;
  }
  // DrawPreview reads turned_ to size the whole rotated block.
  turned_ = QSize(w, h);
  ShowPreviewOver(turned_, [this](DibImage& buffer, QPoint origin, QRect area, double factor) {
    DrawPreview(buffer, origin, area, factor);
  });
}

void RotatePanel::DrawPreview(DibImage& buffer, QPoint origin, QRect area, double factor) {
  const DibImage& picture = host_.picture();
  // The picture at the shown scale turns into a block as large as the whole
  // preview, of which only the part asked for is computed.
  const DibImage* source =
      scaled_.At(picture, ScaledSize(QSize(picture.width(), picture.height()), factor));
  const QSize whole = ScaledSize(turned_, factor);
  DibImage* turned = work_.Ensure(whole);
  if (!source || !turned) return;
  // area is in buffer coordinates and origin shifts it into the whole preview. The result is cut
  // to the preview's bounds.
  const QRect shown = area.translated(origin).intersected(QRect(QPoint(0, 0), whole));
  if (shown.isEmpty()) return;
  const Rgb& m = state_.margin;
  // The rows for RotateBitsFree are counted from the bottom. For example, a whole height of 400
  // with the shown rows 100..149 gives a start of 400-150=250.
  if (RotateBitsFree(source->header(), source->pixels(), state_.angle, state_.size_mode, m.red,
                     m.green, m.blue, shown.x(), whole.height() - (shown.y() + shown.height()),
                     shown.width(), shown.height(), turned->header(), turned->pixels(), nullptr, 1,
                     0) != zanto::kDone)
    return;
  // The computed part goes back to the buffer at the place area came from.
  CopyArea(*turned, shown, buffer, shown.topLeft() - origin);
}

void RotatePanel::MakeButton_Click() {
  WholePictureRun run;
  run.busy = Status::Straightening;
  run.done = Status::Straightened;
  run.caption = 1;
  // The size is computed from the picture at run time, with the same call as the preview.
  run.size = [this]() -> std::optional<QSize> {
    const DibImage& picture = host_.picture();
    int32_t w = 0, h = 0;
    if (GetRotateSize(picture.width(), picture.height(), state_.angle, state_.size_mode, &w, &h) !=
        zanto::kDone)
      return std::nullopt;
    return QSize(w, h);
  };
  run.refused = [this] {
    host_.dialogs().Message(
        this,
        {QStringLiteral("回転後の画像サイズが小さくなりすぎる為、回転できません。\r\n"
                        "画像サイズの修正方法に「回転で生じた余白はカット」を選択している場合は\r\n"
                        "他の修正方法に変更して下さい。"),
         MessageIcon::Exclamation, MessageButtons::Ok});
  };
  run.operation = [this](const DibImage& source, DibImage& out, zanto_surface* progress) {
    const Rgb& m = state_.margin;
    // Unlike the preview, the whole output is computed, from offset 0,0, with progress reported.
    return RotateBitsFree(source.header(), source.pixels(), state_.angle, state_.size_mode, m.red,
                          m.green, m.blue, 0, 0, out.width(), out.height(), out.header(),
                          out.pixels(), progress, 1, 0) == zanto::kDone;
  };
  run.applied = [this] {
    // Both caches hold images of the old picture, which no longer matches.
    scaled_.Clear();
    work_.Clear();
    // The record written with the new picture shows the angle back at 0.
    state_.angle = 0;
    Show();
    // The caption follows the new size at once.
    ShowPictureSize();
  };
  RunWholePicture(run);
}

void RotatePanel::CancelButton_Click() {
  // Cancel puts the angle back to 0 and records that state at once.
  DropPreview();
  SetRunButtons(false);
  state_.angle = 0;
  Show();
  RecordNow();
}

QStringList RotatePanel::StOpUndo() const { return state_.RecordLines(); }

void RotatePanel::LdOpUndo(const QStringList& lines) {
  DropFirstRecord();
  // The record is read into a copy, so a record that cannot be read leaves the panel as it was.
  RotateState read = state_;
  if (!read.LoadRecordLines(lines)) return;
  const bool margin_differs = read.margin.red != state_.margin.red ||
                              read.margin.green != state_.margin.green ||
                              read.margin.blue != state_.margin.blue;
  state_ = read;
  // The margin is the main window's, shared with the resize panel.
  if (margin_differs) host_.resize_access().SetMarginColour(state_.margin);
  Show();
  SetRunButtons(state_.angle != 0);
  // A preview is asked for after every loaded record, whether or not the live preview is on.
  ShowPreview();
}

bool RotatePanel::ChkOpUndo(const QStringList& lines) const { return state_.DiffersFrom(lines); }

void RotatePanel::LdOpUndoCheck() { DropFirstRecord(); }

void RotatePanel::IniScrollBar(int32_t, int32_t) {
  // A new picture size makes the preview and both image caches stale.
  DropPreview();
  scaled_.Clear();
  work_.Clear();
}

void RotatePanel::ColourChosen(int red, int green, int blue) {
  state_.margin = {red, green, blue};
  host_.resize_access().SetMarginColour(state_.margin);
  Show();
  // A shown preview is redrawn in the new margin colour, and none is opened otherwise.
  if (preview_shown()) ShowPreview();
  RecordNow();
}

}  // namespace kelmarin
