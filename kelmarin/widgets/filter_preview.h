// The custom filter editor's preview without the widgets: the picture is
// resized once to its target size, then every change filters the visible
// 160 x 160 window of it.
#pragma once

#include <QRect>
#include <QSize>
#include <QStringList>

#include "batch/dib_image.h"
#include "batch/filter_kernel.h"

namespace kelmarin {

inline constexpr int kFilterPreviewSide = 160;

// One direction of the preview: a side up to 160 pixels shows whole in a box
// shrunk to it and centred; a longer one is seen through 160 pixels with a
// scroll bar from 0 to side - 160 that starts in the middle.
struct FilterPreviewAxis {
  int box = 0;     // the preview box's length
  int offset = 0;  // the box's place within the 160 pixels
  bool bar = false;
  int maximum = 0;
  int value = 0;  // the bar's start: half the maximum, halves to even
  bool operator==(const FilterPreviewAxis&) const = default;
};
FilterPreviewAxis PlaceFilterPreviewAxis(int side);

// The filter as the preview applies it.
struct PreviewFilter {
  int32_t mode = 0;  // 1 subtractive, 0 direct
  FilterKernel kernel;
  int32_t strength = 100;  // 100 + the corrected strength
  int32_t threshold = 0;
  int32_t red = 0, green = 0, blue = 0;
  bool operator==(const PreviewFilter&) const = default;
};

// The filter that the editor's texts (storage order, see filter_fields.h)
// stand for while they are being typed: a strength outside 0..1000, a
// threshold outside 0..1000 and a correction outside 0..200 count as 50, an
// offset outside 0..255 as 0, a kernel cell outside -999..999 and an
// unreadable weight as 0. The strength is corrected by the reduction from
// source to target.
PreviewFilter PreviewFilterOf(const QStringList& typed, QSize source, QSize target);

// The whole picture resized to target: family 0 the medium-quality resize
// (nearest neighbour when it grows, area average when it shrinks), family 1
// the high-quality one. False when the target is empty or the resize fails.
bool ResizeForFilterPreview(const DibImage& source, QSize target, int family, DibImage& out);

// The window (picture coordinates, y from the top) cut out of the resized
// picture and filtered. False when the window leaves the picture or the
// filter fails.
bool RenderFilterPreview(const DibImage& resized, QRect window, const PreviewFilter& filter,
                         DibImage& out);

}  // namespace kelmarin
