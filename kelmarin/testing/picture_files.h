// Pictures the tests write to disk.
#pragma once

#include <QString>
#include <cstdint>

#include "batch/dib_image.h"

namespace kelmarin {

// A picture with the smooth areas and fine noise of a photograph, so that
// JPEG sizes and resampling behave as they do on real pictures. grain: the
// width of the noise; 0 gives a smooth picture that compresses well.
DibImage Photo(int32_t w, int32_t h, uint32_t seed, int grain = 24);

// Photo written as a JPEG with the programs' default options.
void WriteJpeg(const QString& path, int32_t w, int32_t h, uint32_t seed = 1, int grain = 24);

// A black w x h BMP; first_byte sets the bottom-left pixel's blue.
bool WriteBmp(const QString& path, int32_t w, int32_t h, uint8_t first_byte = 0);

// A w x h GIF of `frames` full-size frames, each a block of its own colour,
// with a delay before each frame after the first (giflib's own writer).
bool WriteAnimatedGif(const QString& path, int32_t w, int32_t h, int frames);

}  // namespace kelmarin
