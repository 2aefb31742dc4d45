/*
 * Makes the pictures tests write to disk: Photo builds a synthetic photograph in memory, WriteJpeg
 * saves one as a JPEG, WriteBmp saves a black BMP, and WriteAnimatedGif writes frames through
 * giflib. Photo's noise comes from an mt19937 seeded with seed, so the same arguments always give
 * the same pixels. WriteJpeg reports problems as gtest assertion failures, while the two other
 * writers return false.
 */
#include "picture_files.h"

#include <gif_lib.h>
#include <gtest/gtest.h>

#include <QFile>
#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "batch/jpeg_output.h"
#include "zanto.hpp"

namespace kelmarin {

DibImage Photo(int32_t w, int32_t h, uint32_t seed, int grain) {
  DibImage image;
  int32_t stride = 0;
  if (CreateFullColorBitmap(image.header_slot(), image.pixels_slot(), w, h, &stride, nullptr) !=
      -1) {
    ADD_FAILURE() << "no " << w << " x " << h << " picture";
    return {};
  }
  std::mt19937 rng(seed);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      uint8_t* p = image.pixels() + size_t(y) * size_t(stride) + 3 * size_t(x);
      // With grain 24, rng() % 24 gives 0 to 23 and minus 12 makes -12 to 11; each pixel draws one
      // value and adds it to all three channels.
      const int noise = grain ? int(rng() % uint32_t(grain)) - grain / 2 : 0;
      p[0] = uint8_t(std::clamp(int(128 + 100 * std::sin(x * 0.05 + seed)) + noise, 0, 255));
      p[1] = uint8_t(std::clamp(255 * y / h + noise, 0, 255));
      // Before noise this channel runs from 60 to 187: the low byte of x ^ y halved, plus 60. The
      // clamps keep every channel within 0 to 255 once noise is added.
      p[2] = uint8_t(std::clamp(((x ^ y) & 0xFF) / 2 + 60 + noise, 0, 255));
    }
  return image;
}

void WriteJpeg(const QString& path, int32_t w, int32_t h, uint32_t seed, int grain) {
  const DibImage image = Photo(w, h, seed, grain);
  ASSERT_TRUE(bool(image));
  JpegRecord record = BuildOptionsRecord(JpegSettings{});
  record.options.merge_tables = 0;  // no work file needed
  ASSERT_GT(SaveJPEG(path.toUtf8().constData(), nullptr, image.header(), image.pixels(),
                     &record.options, 0, 0, nullptr),
            0)
      << path.toStdString();
}

bool WriteBmp(const QString& path, int32_t w, int32_t h, uint8_t first_byte) {
  DibImage image;
  int32_t stride = 0;
  if (CreateFullColorBitmap(image.header_slot(), image.pixels_slot(), w, h, &stride, nullptr) !=
      zanto::kDone)
    return false;
  image.pixels()[0] = first_byte;
  return SaveBMP(path.toUtf8().constData(), image.header(), image.pixels()) == zanto::kDone;
}

bool WriteAnimatedGif(const QString& path, int32_t w, int32_t h, int frames) {
  int error = 0;
  GifFileType* gif = EGifOpenFileName(QFile::encodeName(path).constData(), false, &error);
  if (!gif) return false;
  GifColorType colours[4] = {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
  ColorMapObject* map = GifMakeMapObject(4, colours);
  // Turned on so the file is written as GIF89, whose graphics control blocks carry the frame
  // delays.
  EGifSetGifVersion(gif, true);
  bool ok = EGifPutScreenDesc(gif, w, h, 2, 0, map) == GIF_OK;
  std::vector<GifByteType> row(static_cast<size_t>(w));
  for (int f = 0; f < frames && ok; ++f) {
    if (f > 0) {
      // The graphics control bytes: flags, delay 10 as low and high bytes (10 hundredths of a
      // second), then the transparent index.
      GifByteType delay[4] = {0, 10, 0, 0};
      ok = EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, delay) == GIF_OK;
    }
    ok = ok && EGifPutImageDesc(gif, 0, 0, w, h, false, nullptr) == GIF_OK;
    // Frame f is filled with colour index f % 4, so frame 0 is black and frame 5 is red.
    std::fill(row.begin(), row.end(), GifByteType(f % 4));
    for (int32_t y = 0; y < h && ok; ++y) ok = EGifPutLine(gif, row.data(), w) == GIF_OK;
  }
  // The close comes first in this expression, so the file is closed even when an earlier step
  // failed.
  ok = EGifCloseFile(gif, &error) == GIF_OK && ok;
  GifFreeMapObject(map);
  return ok;
}

}  // namespace kelmarin
