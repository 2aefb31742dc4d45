// The quick shrink menu of the picture window (mnu_Zanto): the last size,
// fixed shrinks and enlargements, and the two items that leave the editor.
#pragma once

#include <QString>
#include <functional>

class QMenu;

namespace kelmarin {

// "640 * 480 ドットに縮小(&S)", or with a percentage
// "640 * 480ドット [ 50% ]に縮小(&S)".
QString LastSizeCaption(int dest_x, int dest_y, int dest_percent);
// "&90 % に縮小  [ 576 * 432 ]" for percent 90 of a width x height picture.
QString ShrinkCaption(int percent, int width, int height);
// "2&00 % に拡大  [ 1280 * 960 ]".
QString EnlargeCaption(int percent, int width, int height);

struct QuickMenuActions {
  // Choosing a fixed size: the scale in percent and the range multiplier the
  // resize panel needs for it.
  std::function<void(int percent, int multiplier)> resize;
  // The last size, when it was stored for a picture of this size.
  std::function<void()> last_size;
  std::function<void()> to_batch_mode;
  std::function<void()> start_multi_size;
};

struct LastSize {
  int src_x = 0, src_y = 0, dest_x = 0, dest_y = 0, dest_percent = 0;
};

// Fills menu for a shown picture of width x height.
void BuildQuickMenu(QMenu& menu, int width, int height, const LastSize& last,
                    const QuickMenuActions& actions);

}  // namespace kelmarin
