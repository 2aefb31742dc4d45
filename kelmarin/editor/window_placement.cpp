#include "window_placement.h"

#include <algorithm>

namespace kelmarin {
namespace {

QRect Centred(const QRect& screen, int width, int height) {
  return {screen.x() + (screen.width() - width) / 2, screen.y() + (screen.height() - height) / 2,
          width, height};
}

QRect EightyPercent(const QRect& screen) {
  return Centred(screen, screen.width() * 8 / 10, screen.height() * 8 / 10);
}

}  // namespace

StartPlacement PlaceMainWindow(const StoredPlacement& stored, const QRect& screen) {
  StartPlacement out;
  out.normal = EightyPercent(screen);
  if (stored.FixWndSiz == 1) return out;
  if (stored.WndSt == 2) {
    out.maximised = true;
    return out;
  }
  if (stored.WndWidth >= 100 && stored.WndHeight >= 100) {
    // No larger than the screen: the toolkit would make any size asked for.
    const int width = std::min(TwipsToPixels(stored.WndWidth), screen.width());
    const int height = std::min(TwipsToPixels(stored.WndHeight), screen.height());
    // Positions are compared in twips, as they are stored.
    const int64_t screen_w = PixelsToTwips(screen.width()), screen_h = PixelsToTwips(screen.height());
    if (int64_t{stored.WndPosX} * 10 > screen_w * 9 || int64_t{stored.WndPosY} * 10 > screen_h * 9) {
      out.normal = Centred(screen, width, height);
    } else {
      // Not above or left of the screen, where the frame could not be reached.
      out.normal = QRect(std::max(TwipsToPixels(stored.WndPosX), screen.x()),
                         std::max(TwipsToPixels(stored.WndPosY), screen.y()), width, height);
    }
  }
  return out;
}

}  // namespace kelmarin
