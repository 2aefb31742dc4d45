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
  if (stored.fixed_window_size == 1) return out;
  if (stored.WndSt == 2) {
    out.maximised = true;
    return out;
  }
  if (stored.WndWidth >= 100 && stored.WndHeight >= 100) {
    // No larger than the screen: the toolkit would make any size asked for.
    const int width = std::min(TwipsToPixels(stored.WndWidth), screen.width());
    const int height = std::min(TwipsToPixels(stored.WndHeight), screen.height());
    // Positions are compared in twips, as they are stored.
    const int64_t screen_w = PixelsToTwips(screen.width()),
                  screen_h = PixelsToTwips(screen.height());
    if (int64_t{stored.WndPosX} * 10 > screen_w * 9 ||
        int64_t{stored.WndPosY} * 10 > screen_h * 9) {
      out.normal = Centred(screen, width, height);
    } else {
      // Not above or left of the screen, where the frame could not be reached.
      out.normal = QRect(std::max(TwipsToPixels(stored.WndPosX), screen.x()),
                         std::max(TwipsToPixels(stored.WndPosY), screen.y()), width, height);
    }
  }
  return out;
}

namespace {

// The right column is at least this wide, the navigator at least this tall
// when the area leaves it little room.
constexpr int kColumnWidth = 300;
constexpr int kNavigatorHeight = 220;

}  // namespace

std::optional<EditorWindowPlaces> ArrangeEditorWindows(const EditorWindowSizes& s) {
  const QSize inner = s.inner;
  if (inner.width() < TwipsToPixels(4700) || inner.height() < TwipsToPixels(1024))
    return std::nullopt;
  EditorWindowPlaces p;
  const int column = std::max(kColumnWidth, s.resize_panel.width());
  const int left = std::max(0, inner.width() - column);
  const int selector_h = s.selector_height;
  // The navigator goes below the tool window in charge, whichever is taller.
  const int panel_h = s.tool_panel_height ? *s.tool_panel_height : s.resize_panel.height();
  p.selector = QRect(left, 0, column, selector_h);
  p.resize_panel = QRect(left, selector_h, column, s.resize_panel.height());
  p.tool_panel = QRect(left, selector_h, column, panel_h);
  const int gap = TwipsToPixels(100);
  const int rest = inner.height() - selector_h - panel_h;
  const int navigator_h =
      rest > TwipsToPixels(2000) ? rest : std::max(kNavigatorHeight, s.navigator_height);
  p.navigator = QRect(left, selector_h + panel_h + gap, column, navigator_h - gap);
  p.picture = QRect(0, 0, std::max(1, left), inner.height());
  return p;
}

BatchWindowPlaces ArrangeBatchWindows(QSize inner, std::optional<QSize> form, int min_list_width) {
  BatchWindowPlaces p;
  int form_width = 0;
  if (form) {
    form_width = form->width();
    // A tall enough area gives the form its whole height.
    const int form_height = inner.height() > TwipsToPixels(5805) ? inner.height() : form->height();
    p.form = QRect(inner.width() - form_width, 0, form_width, form_height);
  }
  const int list_width =
      form_width ? inner.width() - form_width - TwipsToPixels(64) : inner.width();
  p.list = QRect(0, 0, std::max(min_list_width, list_width), inner.height());
  return p;
}

}  // namespace kelmarin
