#include "tip_schedule.h"

#include "window_placement.h"

namespace kelmarin {

TipAct TipSchedule::Tick(const TipItem& under) {
  if (under.id == 0) {
    item_ = 0;
    return TipAct::Hide;
  }
  if (under.id != item_) {
    item_ = under.id;
    ticks_ = 0;
    return TipAct::Show;
  }
  // Counting stops once the tip is gone, so a long rest on one button does
  // not bring it back.
  if (ticks_ < kShownTicks) ++ticks_;
  return ticks_ < kShownTicks ? TipAct::Keep : TipAct::Hide;
}

QRect TipGeometry(QPoint mouse, QSize label) {
  // Rounded to the nearest pixel: 325 twips are 21.7 pixels.
  const auto pixels = [](int twips) { return (twips + kTwipsPerPixel / 2) / kTwipsPerPixel; };
  return {mouse.x(), mouse.y() + pixels(325), label.width() + pixels(240),
          label.height() + pixels(60)};
}

}  // namespace kelmarin
