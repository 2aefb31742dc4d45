// Where the main window starts, from the placement stored at the last exit.
#pragma once

#include <QRect>

namespace kelmarin {

// Twips are 1/15 pixel on this system.
constexpr int kTwipsPerPixel = 15;
constexpr int TwipsToPixels(int twips) { return twips / kTwipsPerPixel; }
constexpr int PixelsToTwips(int pixels) { return pixels * kTwipsPerPixel; }

struct StoredPlacement {
  int FixWndSiz = 0;
  int WndSt = 0;  // 0 normal, 1 minimised, 2 maximised
  int WndWidth = -1, WndHeight = -1;  // twips
  int WndPosX = -1, WndPosY = -1;     // twips; the defaults are the screen size + 1
};

struct StartPlacement {
  QRect normal;  // pixels
  bool maximised = false;
};

// screen: the available screen area in pixels.
StartPlacement PlaceMainWindow(const StoredPlacement& stored, const QRect& screen);

}  // namespace kelmarin
