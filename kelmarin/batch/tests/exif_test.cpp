/*
 * Builds small JPEG files segment by segment and checks the picture probes on them: marker search,
 * Exif detection and extraction, the size text for JPEG and BMP, and thumbnails. Each probe is
 * tried on well-formed, truncated, empty, missing and wrong-kind files. Segment writes the 0xFF
 * marker pair and a big-endian length that counts its own two bytes, so a walk that jumps by
 * lengths lands on the next marker. The last test puts a FIFO, and a link to it, where pictures
 * are read. A helper thread opens the FIFO for writing after two seconds, so a read that blocked
 * ends instead of hanging.
 */
#include "batch/exif.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QBuffer>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "batch/jpeg_output.h"
#include "batch/load_picture.h"
#include "temp_folder.h"
#include "zanto.h"

namespace kelmarin {
namespace {

using testing::TempFolder;

QByteArray Segment(uint8_t marker, const QByteArray& payload) {
  QByteArray s;
  s += char(0xFF);
  s += char(marker);
  // The length includes its own two bytes: a 13-byte payload gives 15, written high byte first.
  const int length = int(payload.size()) + 2;
  s += char(length >> 8);
  s += char(length & 0xFF);
  return s + payload;
}

// Explicit lengths keep the embedded zero bytes that a C string constructor would stop at.
const QByteArray kSoi("\xFF\xD8", 2);
const QByteArray kExif("Exif\0\0MM\0*\0\0\0\x08", 14);
const QByteArray kJfif("JFIF\0xxxxxxxx", 13);

// SOF with height 300 and width 400.
QByteArray Frame(uint8_t marker) {
  return Segment(marker, QByteArray("\x08\x01\x2C\x01\x90\x03", 6));
}

TEST(FindMarker, WalksSegmentsByTheirLengths) {
  QByteArray file = kSoi + Segment(0xE0, kJfif) + Segment(0xE1, kExif) + Frame(0xC0);
  QBuffer buffer(&file);
  buffer.open(QIODevice::ReadOnly);
  EXPECT_EQ(FindMarker(buffer, 0xE1), 2 + 4 + 13 + 2);  // 1-based position of the marker byte
  // SOI takes 2 bytes, the APP0 segment 4 + 13 and the APP1 segment 4 + 14. The frame's marker
  // byte therefore sits at 1-based position 2 + 4 + 13 + 4 + 14 + 2 = 39.
  EXPECT_EQ(FindMarker(buffer, 0xC0), 2 + 4 + 13 + 4 + 14 + 2);
  EXPECT_EQ(FindMarker(buffer, 0xFE), -1);
  QByteArray garbage("no marker at all");
  QBuffer g(&garbage);
  g.open(QIODevice::ReadOnly);
  EXPECT_EQ(FindMarker(g, 0xE1), -1);
}

TEST(Exif, FoundAfterJfifAndCopiedWhole) {
  TempFolder dir;
  // An upper-case .JPEG extension is accepted.
  dir.Write("a.JPEG", kSoi + Segment(0xE0, kJfif) + Segment(0xE1, kExif) + Frame(0xC0));
  EXPECT_TRUE(HasExif(dir.file("a.JPEG")));
  EXPECT_EQ(ReadExifBlock(dir.file("a.JPEG")), kExif);
  dir.Write("b.jpg", kSoi + Segment(0xE1, "http://ns.adobe.com/xap/1.0/\0x") + Frame(0xC0));
  EXPECT_FALSE(HasExif(dir.file("b.jpg")));  // an XMP APP1 is no Exif block
  // The same Exif segment in a .png file, a missing file, and a segment cut short all give no
  // Exif.
  dir.Write("c.png", kSoi + Segment(0xE1, kExif));
  EXPECT_FALSE(HasExif(dir.file("c.png")));
  EXPECT_FALSE(HasExif(dir.file("missing.jpg")));
  dir.Write("short.jpg", kSoi + Segment(0xE1, kExif).left(10));
  EXPECT_TRUE(ReadExifBlock(dir.file("short.jpg")).isEmpty());
}

TEST(PictureSizeText, ByKind) {
  TempFolder dir;
  dir.Write("p.JPEG", kSoi + Segment(0xE0, kJfif) + Frame(0xC2));
  EXPECT_EQ(PictureSizeText(dir.file("p.JPEG")), "(400x300)");
  dir.Write("t.jpg", kSoi + Segment(0xE0, kJfif) + Frame(0xC0).left(5));
  // A frame segment cut short gives the dashed text, while an empty file gives empty text.
  EXPECT_EQ(PictureSizeText(dir.file("t.jpg")), "( --- x --- x -- )");
  dir.Write("e.jpg", "");
  EXPECT_EQ(PictureSizeText(dir.file("e.jpg")), "");
  void *h, *p;
  int32_t stride;
  CreateFullColorBitmap(&h, &p, 640, 480, &stride, nullptr);
  SaveBMP(dir.file("b.bmp").toUtf8().constData(), h, p);
  BlockFree(h);
  BlockFree(p);
  // For a BMP the text adds the bit depth, 24 here.
  EXPECT_EQ(PictureSizeText(dir.file("b.bmp")), "(640x480x24)");
  EXPECT_EQ(PictureSizeText(dir.file("x.bmp")), "( --- x --- x -- )");
}

// Counts clears and keeps the position and size of the last picture drawn, so LoadPVPic's
// placement can be checked.
struct RecordingBox : ThumbnailBox {
  int clears = 0;
  int32_t x = -1, y = -1, w = 0, h = 0;
  void Clear() override { ++clears; }
  void Draw(const DibImage& picture, int32_t at_x, int32_t at_y) override {
    x = at_x, y = at_y, w = picture.width(), h = picture.height();
  }
};

TEST(Thumbnail, FitsEightyWithAWhiteFrame) {
  TempFolder dir;
  DibImage image;
  int32_t stride;
  CreateFullColorBitmap(image.header_slot(), image.pixels_slot(), 400, 300, &stride, nullptr);
  std::memset(image.pixels(), 0, size_t(stride) * 300);  // black picture
  ASSERT_EQ(SaveBMP(dir.file("a.bmp").toUtf8().constData(), image.header(), image.pixels()), -1);
  DibImage t = MakeThumbnail(dir.file("a.bmp"));
  ASSERT_TRUE(t);
  EXPECT_EQ(t.width(), 80);
  EXPECT_EQ(t.height(), 80);      // 80 x 60 and a frame of 10 above and below
  EXPECT_EQ(t.pixels()[0], 255);  // frame, bottom row
  // Column 40 at 3 bytes a pixel, on row 40, lies inside the picture band, which covers rows 10 to
  // 69 of the 80.
  EXPECT_EQ(t.pixels()[size_t(t.stride()) * 40 + 3 * 40], 0);  // picture
  RecordingBox box;
  ASSERT_TRUE(LoadPVPic(dir.file("a.bmp"), box));
  EXPECT_EQ(box.clears, 1);
  EXPECT_EQ(box.w, 80);
  EXPECT_EQ(box.h, 60);
  // The 60-high picture is centred in the 80-high box: (80 - 60) / 2 = 10.
  EXPECT_EQ(box.y, 10);
  EXPECT_FALSE(LoadPVPic(dir.file("none.bmp"), box));
  EXPECT_FALSE(LoadPVPic("", box));
  dir.Write("bad.jpg", "not a jpeg");
  EXPECT_FALSE(MakeThumbnail(dir.file("bad.jpg")));
}

// The engine's own reads refuse a FIFO (or a link to one) without waiting for
// a writer. A writer opened after two seconds frees a reader that blocked, so
// a blocking read shows as a slow one instead of a hung test.
TEST(SpecialFiles, FifoIsRefusedWithoutBlocking) {
  TempFolder dir;
  ASSERT_EQ(mkfifo(dir.file("x.jpg").toUtf8().constData(), 0600), 0);
  ASSERT_TRUE(QFile::link(dir.file("x.jpg"), dir.file("y.bmp")));
  // Each read returns true only when it succeeds on the file, so a refusal shows as false.
  const std::vector<std::pair<const char*, std::function<bool(const QString&)>>> reads = {
      {"HasExif", [](const QString& p) { return HasExif(p); }},
      {"ReadExifBlock", [](const QString& p) { return !ReadExifBlock(p).isEmpty(); }},
      {"PictureSizeText",
       [](const QString& p) { return PictureSizeText(p) != "( --- x --- x -- )"; }},
      {"LoadPicture",
       [](const QString& p) {
         DibImage image;
         return LoadPicture(
                    p, 0, [](const QString&, DibImage&) { return true; }, image) == -1;
       }},
      {"MakeThumbnail", [](const QString& p) { return bool(MakeThumbnail(p)); }},
  };
  for (const char* name : {"x.jpg", "y.bmp"})
    for (const auto& [what, read] : reads) {
      // done is set once the read returns. The rescue thread polls it every 50 ms for at most 40
      // rounds, which is two seconds.
      std::atomic<bool> done{false};
      std::thread rescue([&] {
        for (int i = 0; i < 40 && !done; ++i)
          std::this_thread::sleep_for(std::chrono::milliseconds(50));
        // Opening a FIFO for writing with O_NONBLOCK succeeds only while a reader has it open.
        // Closing it straight away then gives that blocked reader end-of-file.
        if (!done) ::close(::open(dir.file("x.jpg").toUtf8().constData(), O_WRONLY | O_NONBLOCK));
      });
      const auto start = std::chrono::steady_clock::now();
      EXPECT_FALSE(read(dir.file(name))) << what << " " << name;
      done = true;
      rescue.join();
      // A read that blocked is released only at the two-second mark, so it fails this bound.
      EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2))
          << what << " " << name;
    }
}

}  // namespace
}  // namespace kelmarin
