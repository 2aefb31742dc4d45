// Helpers of the dialog scenarios: what a user does in the next modal file
// dialog (dialog_watch.h), and small pictures to choose in it.
#pragma once

#include <gtest/gtest.h>

#include <QFile>
#include <QString>

#include "dialog_watch.h"
#include "platform/block.h"
#include "zanto.h"

namespace zanto::testing {

// A black w x h BMP file.
inline void WritePicture(const QString& path, int w, int h) {
  void* header = nullptr;
  void* pixels = nullptr;
  int32_t stride = 0;
  ASSERT_EQ(CreateFullColorBitmap(&header, &pixels, w, h, &stride, nullptr), -1);
  ASSERT_EQ(SaveBMP(path.toUtf8().constData(), header, pixels), -1);
  BlockFree(header);
  BlockFree(pixels);
}

// A 64 x 48 JPEG whose Exif block says "turn right to view" (orientation 6).
inline void WriteTurnedJpeg(const QString& path) {
  void* header = nullptr;
  void* pixels = nullptr;
  int32_t stride = 0;
  ASSERT_EQ(CreateFullColorBitmap(&header, &pixels, 64, 48, &stride, nullptr), -1);
  // "Exif", two NULs, a little-endian TIFF header and one IFD entry.
  const unsigned char exif[] = {'E',  'x',  'i', 'f', 0, 0, 'I', 'I', 42, 0, 8, 0, 0, 0, 1, 0,
                                0x12, 0x01, 3,   0,   1, 0, 0,   0,   6,  0, 0, 0, 0, 0, 0, 0};
  zanto_jpeg_options options{85, 0, 0, 0, 0, 2, 2, 1, 1, 1, 1, nullptr};
  EXPECT_GT(SaveJPEG(path.toUtf8().constData(), nullptr, header, pixels, &options, 0,
                     int32_t(sizeof exif), exif),
            0);
  BlockFree(header);
  BlockFree(pixels);
}

// The pictures the dialog scenarios choose from in folder: "wide.bmp"
// (640 x 480), "tall.bmp" (480 x 640) and "noext", an empty file without an
// extension.
inline void WriteDialogSamples(const QString& folder) {
  WritePicture(folder + QStringLiteral("/wide.bmp"), 640, 480);
  WritePicture(folder + QStringLiteral("/tall.bmp"), 480, 640);
  QFile f(folder + QStringLiteral("/noext"));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
}

}  // namespace zanto::testing
