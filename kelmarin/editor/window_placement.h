// Where the main window starts, from the placement stored at the last exit,
// and where the editor's child windows go inside it.
#pragma once

#include <QRect>
#include <QSize>
#include <optional>

namespace kelmarin {

// Twips are 1/15 pixel on this system.
inline constexpr int kTwipsPerPixel = 15;
constexpr int TwipsToPixels(int twips) { return twips / kTwipsPerPixel; }
constexpr int PixelsToTwips(int pixels) { return pixels * kTwipsPerPixel; }

struct StoredPlacement {
  int fixed_window_size = 0;
  int WndSt = 0;                      // 0 normal, 1 minimised, 2 maximised
  int WndWidth = -1, WndHeight = -1;  // twips
  int WndPosX = -1, WndPosY = -1;     // twips; the defaults are the screen size + 1
};

struct StartPlacement {
  QRect normal;  // pixels
  bool maximised = false;
};

// screen: the available screen area in pixels.
StartPlacement PlaceMainWindow(const StoredPlacement& stored, const QRect& screen);

// The editor's windows as they ask to be (pixels): the main window's inner
// area, the resize panel's wanted size, the selector's height, the wanted
// height of the tool panel in charge (none: the resize panel is), and the
// navigator's.
struct EditorWindowSizes {
  QSize inner;
  QSize resize_panel;
  int selector_height = 0;
  std::optional<int> tool_panel_height;
  int navigator_height = 0;
};
// The column at the right: the selector, under it the resize panel or the
// tool panel, under that the navigator; the picture window fills the rest.
struct EditorWindowPlaces {
  QRect selector, resize_panel, tool_panel, navigator, picture;
};
// Nothing when the area is too small: the windows keep their places.
std::optional<EditorWindowPlaces> ArrangeEditorWindows(const EditorWindowSizes& sizes);

// The batch list and the batch form at the right edge (form: its wanted
// size while it is shown); the list is at least min_list_width wide.
struct BatchWindowPlaces {
  QRect form, list;
};
BatchWindowPlaces ArrangeBatchWindows(QSize inner, std::optional<QSize> form, int min_list_width);

}  // namespace kelmarin
