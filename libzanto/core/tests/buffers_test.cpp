/*
 * Tests three parts of the picture buffer code: cropping with CopyBits, clipboard copy and paste,
 * and reading a window bitmap row by row. Clipboard tests run against FakeClipboard, which
 * supplies the C callback table that CopyBMP and PasteBMP call. The fake records whether the
 * clipboard is open and keeps copied blocks as plain bytes. Paste checks after every paste that
 * the clipboard was closed, and adopts the result only when the code is -1. Dib builds raw
 * clipboard blocks in many bit depths and mask forms, so each decoding rule of PasteBMP can be
 * checked byte by byte.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "bmp_files.h"
#include "core/dib.h"

namespace zanto {
namespace {

using testing::Bgr;
using testing::TestImage;

// ---- CopyBits ----

TEST(CopyBits, OnePixelHasStrideFour) {
  // The rectangle (2, 1)–(2, 1) is a single pixel of 3 bytes, padded to a 4-byte row. Rows are
  // stored bottom-up, so picture row 1 of a 4-row image is stored row 2.
  TestImage src = TestImage::Random(5, 4, 1);
  void *h, *p;
  ASSERT_EQ(CopyBits(src.header(), src.pixels(), 2, 1, 2, 1, &h, &p), -1);
  TestImage out = TestImage::Adopt(h, p);
  EXPECT_EQ(out.width(), 1);
  EXPECT_EQ(out.stride(), 4);
  EXPECT_EQ(out.at(0, 0), src.at(2, 4 - 1 - 1));  // picture row 1 from the top
}

// Rectangles are inclusive and use top-down picture coordinates. r = l + rng() % (w - l) keeps l
// <= r < w, and the same holds for t and b against the height.
TEST(CopyBits, MatchesPictureCoordinateReference) {
  std::mt19937 rng(5);
  for (int trial = 0; trial < 200; ++trial) {
    const int32_t w = 1 + rng() % 23, hgt = 1 + rng() % 17;
    TestImage src = TestImage::Random(w, hgt, trial);
    const int32_t l = rng() % w, r = l + rng() % (w - l);
    const int32_t t = rng() % hgt, b = t + rng() % (hgt - t);
    void *h, *p;
    ASSERT_EQ(CopyBits(src.header(), src.pixels(), l, t, r, b, &h, &p), -1);
    TestImage out = TestImage::Adopt(h, p);
    ASSERT_EQ(out.width(), r - l + 1);
    ASSERT_EQ(out.height(), b - t + 1);
    for (int32_t k = 0; k < out.height(); ++k)  // k-th row from the top
      for (int32_t x = 0; x < out.width(); ++x)
        ASSERT_EQ(out.at(x, out.height() - 1 - k), src.at(l + x, hgt - 1 - (t + k)));
  }
}

// Each refused rectangle breaks one rule: right past the width, bottom past the height, negative
// left or top, left after right, or top after bottom.
TEST(CopyBits, KeepsResolutionAndRefusesRectanglesOutside) {
  TestImage src(4, 3, 3780, 2835);
  void *h, *p;
  ASSERT_EQ(CopyBits(src.header(), src.pixels(), 0, 0, 3, 2, &h, &p), -1);
  TestImage out = TestImage::Adopt(h, p);
  EXPECT_EQ(ReadHeader(out.header()).biXPelsPerMeter, 3780);
  EXPECT_EQ(ReadHeader(out.header()).biYPelsPerMeter, 2835);
  for (auto [l, t, r, b] : {std::tuple{0, 0, 4, 2},
                            {0, 0, 3, 3},
                            {-1, 0, 1, 1},
                            {0, -1, 1, 1},
                            {2, 0, 1, 1},
                            {0, 2, 1, 1}})
    EXPECT_EQ(CopyBits(src.header(), src.pixels(), l, t, r, b, &h, &p), 0);
}

// ---- clipboard ----

struct FakeClipboard {
  bool can_open = true;
  bool accepts = true;
  bool open = false;
  std::vector<uint8_t> dib;
  bool has = false;
  void* taken = nullptr;

  // The table's user pointer is this object, so the fake must outlive every use of the returned
  // table.
  zanto_clipboard Interface() {
    zanto_clipboard c{};
    c.user = this;
    c.open = [](void* u) -> int32_t {
      auto* self = static_cast<FakeClipboard*>(u);
      self->open = self->can_open;
      return self->can_open;
    };
    c.close = [](void* u) { static_cast<FakeClipboard*>(u)->open = false; };
    c.empty = [](void* u) { static_cast<FakeClipboard*>(u)->has = false; };
    // On acceptance, the callback copies BlockSize bytes and frees the block. On refusal it leaves
    // the block with the caller.
    c.set_dib = [](void* u, void* block) -> int32_t {
      auto* self = static_cast<FakeClipboard*>(u);
      if (!self->accepts) return 0;
      auto* b = static_cast<uint8_t*>(block);
      self->dib.assign(b, b + BlockSize(block));
      self->has = true;
      BlockFree(block);  // the clipboard owns what it took
      return 1;
    };
    // The returned pointer aims into the dib vector. The size is written only when something is
    // held.
    c.get_dib = [](void* u, size_t* size) -> const void* {
      auto* self = static_cast<FakeClipboard*>(u);
      if (!self->has) return nullptr;
      *size = self->dib.size();
      return self->dib.data();
    };
    return c;
  }
  void Hold(std::vector<uint8_t> bytes) {
    dib = std::move(bytes);
    has = true;
  }
};

struct Pasted {
  int32_t code;
  TestImage image;
};

// The image is adopted only on code -1. The open check covers failed pastes too.
Pasted Paste(FakeClipboard& fake) {
  zanto_clipboard c = fake.Interface();
  void *h, *p;
  Pasted r{PasteBMP(&c, &h, &p), {}};
  if (r.code == -1) r.image = TestImage::Adopt(h, p);
  EXPECT_FALSE(fake.open) << "clipboard left open";
  return r;
}

// CF_DIB bytes: header, optional masks or table, rows.
std::vector<uint8_t> Dib(int32_t w, int32_t h, uint16_t bits, uint32_t compression,
                         std::vector<uint32_t> extra, std::vector<uint8_t> rows,
                         uint32_t clr_used = 0, int32_t size_image = -1) {
  // Writes a 40-byte header: size at 0, width 4, height 8, planes 12, bit count 14, compression
  // 16, image size 20, colours used 32; the rest stays zero. The default image size w × h × bits /
  // 8 has no row padding, so 2 × 1 at 32 bits gives 8. Each extra value is appended as 32 bits
  // after the header.
  std::vector<uint8_t> d(40);
  using testing::Put16;
  using testing::Put32;
  Put32(d, 0, 40);
  Put32(d, 4, uint32_t(w));
  Put32(d, 8, uint32_t(h));
  Put16(d, 12, 1);
  Put16(d, 14, bits);
  Put32(d, 16, compression);
  Put32(d, 20, size_image >= 0 ? uint32_t(size_image) : uint32_t(w * h * (bits / 8)));
  Put32(d, 32, clr_used);
  for (uint32_t e : extra) {
    d.resize(d.size() + 4);
    Put32(d, d.size() - 4, e);
  }
  d.insert(d.end(), rows.begin(), rows.end());
  return d;
}

TEST(Clipboard, CopyThenPasteGivesThePicture) {
  FakeClipboard fake;
  zanto_clipboard c = fake.Interface();
  TestImage image = TestImage::Random(7, 3, 9);
  ASSERT_EQ(CopyBMP(&c, image.header(), image.pixels()), -1);
  EXPECT_FALSE(fake.open);
  // A copied block is a 40-byte header followed by the pixel bytes.
  ASSERT_EQ(fake.dib.size(), 40u + image.bytes());
  Pasted r = Paste(fake);
  ASSERT_EQ(r.code, -1);
  EXPECT_EQ(std::memcmp(r.image.pixels(), image.pixels(), image.bytes()), 0);
}

// Two failure paths: opening fails, or set_dib refuses the block. Both give 0.
TEST(Clipboard, CopyFailuresReleaseTheBlock) {
  TestImage image(2, 2);
  FakeClipboard closed;
  closed.can_open = false;
  zanto_clipboard c1 = closed.Interface();
  EXPECT_EQ(CopyBMP(&c1, image.header(), image.pixels()), 0);
  FakeClipboard refusing;
  refusing.accepts = false;
  zanto_clipboard c2 = refusing.Interface();
  EXPECT_EQ(CopyBMP(&c2, image.header(), image.pixels()), 0);
  EXPECT_FALSE(refusing.open);
  // The leak checker of the sanitizer build shows that neither block is lost.
}

TEST(Clipboard, ThirtyTwoBitFieldsWithByteMasks) {
  FakeClipboard fake;
  // The little-endian pixel 1, 2, 3, 99 is 0x63030201. Mask 0xFF0000 gives red 3, 0xFF00 gives
  // green 2 and 0xFF gives blue 1, and the top byte is ignored.
  fake.Hold(Dib(2, 1, 32, 3, {0xFF0000, 0xFF00, 0xFF}, {1, 2, 3, 99, 4, 5, 6, 99}));
  Pasted r = Paste(fake);
  ASSERT_EQ(r.code, -1);
  EXPECT_EQ(r.image.at(0, 0), (Bgr{1, 2, 3}));
  EXPECT_EQ(r.image.at(1, 0), (Bgr{4, 5, 6}));
  BitmapInfoHeader h = ReadHeader(r.image.header());
  EXPECT_EQ(h.biBitCount, 24);
  EXPECT_EQ(h.biCompression, 0u);
  // Output is uncompressed 24-bit: two pixels take 6 bytes, padded to an 8-byte row.
  EXPECT_EQ(h.biSizeImage, 8u);
}

TEST(Clipboard, SixteenBitMasks) {
  FakeClipboard fake;
  // 5-6-5: v = 0xFFFF gives 248, 252, 248; red only 0xF800 gives red 248.
  fake.Hold(Dib(2, 1, 16, 3, {0xF800, 0x07E0, 0x001F}, {0xFF, 0xFF, 0x00, 0xF8}));
  Pasted r = Paste(fake);
  ASSERT_EQ(r.code, -1);
  EXPECT_EQ(r.image.at(0, 0), (Bgr{248, 252, 248}));
  EXPECT_EQ(r.image.at(1, 0), (Bgr{0, 0, 248}));
  FakeClipboard plain;  // no compression: 5-5-5
  // 0x7FFF puts 31 in each 5-bit field, and 31 shifted left by 3 is 248.
  plain.Hold(Dib(1, 1, 16, 0, {}, {0xFF, 0x7F, 0, 0}));
  Pasted q = Paste(plain);
  ASSERT_EQ(q.code, -1);
  EXPECT_EQ(q.image.at(0, 0), (Bgr{248, 248, 248}));
}

TEST(Clipboard, IndexedWithClrUsed) {
  FakeClipboard fake;
  // Indices 1 then 0, padded to a 4-byte row. Table entry 0x00030201 is stored as the bytes blue
  // 1, green 2, red 3, and a colours-used value of 2 limits the table to two entries.
  std::vector<uint8_t> rows = {1, 0, 0, 0};
  std::vector<uint32_t> table = {0x00030201, 0x00060504};
  fake.Hold(Dib(2, 1, 8, 0, table, rows, 2));
  Pasted r = Paste(fake);
  ASSERT_EQ(r.code, -1);
  EXPECT_EQ(r.image.at(0, 0), (Bgr{4, 5, 6}));
  EXPECT_EQ(r.image.at(1, 0), (Bgr{1, 2, 3}));
}

struct PasteCase {
  const char* name;
  std::vector<uint8_t> dib;
  int32_t code;
};

// Each case holds a block that PasteBMP must refuse, and the code it must answer with.
class PasteRefusal : public ::testing::TestWithParam<PasteCase> {};

TEST_P(PasteRefusal, GivesItsCode) {
  FakeClipboard fake;
  fake.Hold(GetParam().dib);
  EXPECT_EQ(Paste(fake).code, GetParam().code);
}

// Two zeroed 32-bit pixels: one 2 × 1 row.
std::vector<uint8_t> Row32() { return std::vector<uint8_t>(8, 0); }

INSTANTIATE_TEST_SUITE_P(
    Forms, PasteRefusal,
    ::testing::Values(
        PasteCase{"mask_10_bits_wide", Dib(2, 1, 32, 3, {0x3FF00000, 0xFF00, 0xFF}, Row32()), 0},
        PasteCase{"zero_mask", Dib(2, 1, 32, 3, {0, 0xFF00, 0xFF}, Row32()), 0},
        PasteCase{"five_bit_masks_on_32", Dib(2, 1, 32, 3, {0x7C00, 0x3E0, 0x1F}, Row32()), 1},
        PasteCase{"size_image_mismatch", Dib(2, 1, 32, 3, {0xFF0000, 0xFF00, 0xFF}, Row32(), 0, 9),
                  1},
        PasteCase{"bits_2", Dib(2, 1, 2, 0, {}, {0, 0, 0, 0}), 1},
        PasteCase{"rle", Dib(2, 1, 8, 1, {}, {0, 0, 0, 0}), 1},
        PasteCase{"header_size_12",
                  [] {
                    auto d = Dib(1, 1, 24, 0, {}, {0, 0, 0, 0});
                    // Overwrites the low byte of the header size, so it reads 12 instead of 40.
                    d[0] = 12;
                    return d;
                  }(),
                  1},
        PasteCase{"short_header", std::vector<uint8_t>(20, 0), 0},
        PasteCase{"rows_missing", Dib(4, 4, 24, 0, {}, {1, 2, 3}), 0},
        PasteCase{"table_missing", Dib(4, 1, 8, 0, {}, {}), 0},
        PasteCase{"top_down", Dib(1, -1, 24, 0, {}, {0, 0, 0, 0}), 1}),
    [](const auto& info) { return std::string(info.param.name); });

// An empty clipboard gives 0, and so does one that cannot be opened, even while it holds a valid
// picture.
TEST(Clipboard, NothingThereOrClosed) {
  FakeClipboard empty;
  EXPECT_EQ(Paste(empty).code, 0);
  FakeClipboard closed;
  closed.can_open = false;
  closed.Hold(Dib(1, 1, 24, 0, {}, {0, 0, 0, 0}));
  EXPECT_EQ(Paste(closed).code, 0);
}

// ---- window bitmaps ----

TEST(PicBox2BMP, ReadsRowsThroughTheSource) {
  struct Source {
    int calls = 0;
    bool fail = false;
  } state;
  // The callback checks that the request is 24-bit from row 0 with the handle passed through. It
  // writes 10 × y + x into the blue byte of stored row y, column x.
  zanto_dib_source src{&state,
                       [](void* u, void* bitmap, int32_t first, int32_t rows, void* bits,
                          const void* info) -> int32_t {
                         auto* s = static_cast<Source*>(u);
                         ++s->calls;
                         if (s->fail) return 0;
                         BitmapInfoHeader h = ReadHeader(info);
                         EXPECT_EQ(h.biBitCount, 24);
                         EXPECT_EQ(first, 0);
                         EXPECT_EQ(bitmap, reinterpret_cast<void*>(0x1234));
                         const int64_t stride = DibStride(h.biWidth);
                         for (int32_t y = 0; y < rows; ++y)
                           for (int32_t x = 0; x < h.biWidth; ++x)
                             static_cast<uint8_t*>(bits)[y * stride + 3 * x] =
                                 static_cast<uint8_t>(10 * y + x);
                         return rows;
                       }};
  void *h, *p;
  ASSERT_EQ(PicBox2BMP(&src, reinterpret_cast<void*>(0x1234), 3, 2, &h, &p), -1);
  TestImage out = TestImage::Adopt(h, p);
  // Stored row 1, column 2 holds 10 × 1 + 2.
  EXPECT_EQ(out.at(2, 1).b, 12);
  EXPECT_EQ(ReadHeader(out.header()).biXPelsPerMeter, 0);
  state.fail = true;
  EXPECT_EQ(PicBox2BMP(&src, reinterpret_cast<void*>(0x1234), 3, 2, &h, &p), 0);
  // A null bitmap with a zero width is refused.
  EXPECT_EQ(PicBox2BMP(&src, nullptr, 0, 2, &h, &p), 0);
}

}  // namespace
}  // namespace zanto
