/*
 * Builds the colour tool's panel: two frames of four rows, each a bar from -100 to 100 tied to one
 * value of state_. A bar change updates state_ and goes through Changed, which redraws the rows,
 * refreshes the preview over a scaled copy, enables the run buttons and records the settings. The
 * make button applies the same AdjustColours to the whole picture and then resets state_, while
 * the undo methods save, load and compare state_ as text lines.
 */
#include "colour_panel.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QScrollBar>
#include <QVBoxLayout>

#include "zanto.h"

namespace kelmarin {

ColourPanel::ColourPanel(ToolHost& host) : EditToolPanel(host, QStringLiteral("CCForm")) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(4, 4, 4, 4);
  column->setSpacing(4);
  const QString channels[4] = {QStringLiteral("全体"), QStringLiteral("赤"), QStringLiteral("緑"),
                               QStringLiteral("青")};
  const QString frames[2] = {QStringLiteral("明るさ"), QStringLiteral("コントラスト")};
  for (int f = 0; f < 2; ++f) {
    auto* frame = new QGroupBox(frames[f], this);
    frame->setObjectName(QStringLiteral("Frame%1").arg(f + 1));
    auto* grid = new QGridLayout(frame);
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(3);
    for (int c = 0; c < 4; ++c) {
      // Frame 0 holds values 0 to 3 and frame 1 values 4 to 7; f 1, c 2 gives value 6 with Text7
      // and HScroll7.
      const int which = f * 4 + c;
      const QByteArray box = QStringLiteral("Text%1").arg(which + 1).toLatin1();
      const QByteArray bar = QStringLiteral("HScroll%1").arg(which + 1).toLatin1();
      rows_[which] = AddBarRow(grid, c, channels[c], box.constData(), bar.constData(), frame);
      rows_[which].bar->setRange(-100, 100);
      rows_[which].bar->setPageStep(8);
      connect(rows_[which].bar, &QScrollBar::valueChanged, this, [this, which](int v) {
        // Show sets filling_ while it moves the bars, so those programmatic changes neither alter
        // state_ nor call Changed again.
        if (filling_) return;
        state_.Set(which, v);
        Changed();
      });
    }
    grid->setColumnStretch(2, 1);
    column->addWidget(frame);
  }
  column->addLayout(RunButtons());
  column->addStretch(1);
  // Fills the rows from the initial state.
  Show();
}

ColourPanel::~ColourPanel() = default;

void ColourPanel::Show() {
  filling_ = true;
  for (int i = 0; i < ColourAdjustState::kValueCount; ++i) {
    rows_[i].bar->setValue(state_.v[size_t(i)]);
    // A box being typed into is left alone so its text is not replaced mid-edit.
    if (!rows_[i].box->hasFocus()) rows_[i].box->setText(QString::number(state_.v[size_t(i)]));
  }
  filling_ = false;
}

void ColourPanel::Changed() {
  Show();
  ShowPreview();
  SetRunButtons(true);
  SettingsChanged();
}

void ColourPanel::ShowPreview() {
  const DibImage& picture = host_.picture();
  // Without a picture there is nothing to preview.
  if (!picture) return;
  ShowPreviewOver(QSize(picture.width(), picture.height()),
                  [this](DibImage& buffer, QPoint origin, QRect area, double factor) {
                    DrawPreview(buffer, origin, area, factor);
                  });
}

void ColourPanel::DrawPreview(DibImage& buffer, QPoint origin, QRect area, double factor) {
  DrawAdjustedPart(host_.picture(), scaled_, work_, buffer, origin, area, factor,
                   [this](const DibImage& source, QRect part, DibImage& out) {
                     return AdjustColours(source, state_, part, out);
                   });
}

void ColourPanel::MakeButton_Click() {
  WholePictureRun run;
  run.busy = Status::AdjustingColours;
  run.done = Status::ColoursAdjusted;
  run.caption = 2;
  run.operation = [this](const DibImage& source, DibImage& out, zanto_surface* progress) {
    return AdjustColours(source, state_, QRect(0, 0, source.width(), source.height()), out,
                         progress);
  };
  // After the run the adjustment lives in the picture, so the cached scaled copy is dropped and
  // the values return to their initial state.
  run.applied = [this] {
    scaled_.Clear();
    state_ = {};
    Show();
  };
  RunWholePicture(run);
}

// Cancel drops the preview, resets the values, disables the run buttons and records the reset
// state.
void ColourPanel::CancelButton_Click() {
  DropPreview();
  state_ = {};
  Show();
  SetRunButtons(false);
  RecordNow();
}

QStringList ColourPanel::StOpUndo() const { return state_.RecordLines(); }

void ColourPanel::LdOpUndo(const QStringList& lines) {
  // The first record is dropped even when the lines then fail to load, in which case the panel is
  // left as it was.
  DropFirstRecord();
  if (!state_.LoadRecordLines(lines)) return;
  Show();
  ShowPreview();
  SetRunButtons(true);
}

bool ColourPanel::ChkOpUndo(const QStringList& lines) const { return state_.DiffersFrom(lines); }

// The arguments are not used; dropping the preview and both cached copies makes the next preview
// rebuild from the picture.
void ColourPanel::IniScrollBar(int32_t, int32_t) {
  DropPreview();
  scaled_.Clear();
  work_.Clear();
}

}  // namespace kelmarin
