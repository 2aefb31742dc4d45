// How many frames a GIF file holds: the loader draws an animation's frames
// into one still picture, and the run says so.
#pragma once

#include <QString>

namespace kelmarin {

// The frames of the GIF file at path, counted without decoding them; 0 when
// it is no GIF. A damaged or truncated file counts the frames before the
// damage.
int GifFrameCount(const QString& path);

}  // namespace kelmarin
