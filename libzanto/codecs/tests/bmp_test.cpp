/*
 * Tests the BMP reader, writer and resolution helpers through their C-style entry points, where -1
 * means success and any other number is a failure code. Loaded pictures come back as a header
 * block and a pixel block, and TestImage::Adopt takes them over. Some inputs are fixtures written
 * by another tool and are checked against that tool's PPM decode. Others are built byte by byte
 * from a BmpLayout with MakeBmp, so that each reading rule, failure code and reduced load can be
 * pinned down. Saving is checked for its exact layout, for round trips and for keeping the old
 * file when a write fails.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <random>
#include <string>

#include "bmp_files.h"
#include "core/dib.h"
#include "test_paths.h"

namespace zanto {
namespace {

using testing::Bgr;
using testing::BmpLayout;
using testing::MakeBmp;
using testing::ReadBytes;
using testing::ReadPpm;
using testing::TempPath;
using testing::TestImage;
using testing::WriteFile;

// Fixture folder, fixed at build time by the CODECS_TEST_DATA macro.
const std::string kData = CODECS_TEST_DATA;

struct Loaded {
  int32_t code = 0;
  TestImage image;
};

// Only a -1 result hands the header and pixel blocks to a TestImage; on any other code the image
// stays default and only the code is worth checking.
Loaded Load(const std::string& path, int32_t preview = 0, int32_t mode = 0) {
  void* header = nullptr;
  void* pixels = nullptr;
  Loaded r;
  r.code = LoadBMP(path.c_str(), mode, &header, &pixels, preview);
  if (r.code == -1) r.image = TestImage::Adopt(header, pixels);
  return r;
}

// ---- files written by another tool ----

class ForeignBmp : public ::testing::TestWithParam<const char*> {};

// Every input depth, including the OS/2 variants, must come back as a 24-bit, uncompressed,
// bottom-up picture (positive height) with pixels equal to the PPM decode.
TEST_P(ForeignBmp, LoadsTheSamePixelsAsTheWritersOwnDecode) {
  const std::string name = GetParam();
  Loaded r = Load(kData + "/" + name + ".bmp");
  ASSERT_EQ(r.code, -1);
  TestImage expected = ReadPpm(kData + "/" + name + ".ppm");
  ASSERT_EQ(r.image.width(), expected.width());
  ASSERT_EQ(r.image.height(), expected.height());
  EXPECT_EQ(testing::Compare(r.image, expected).over, 0);
  BitmapInfoHeader h = ReadHeader(r.image.header());
  EXPECT_EQ(h.biBitCount, 24);
  EXPECT_EQ(h.biCompression, 0u);
  EXPECT_GT(h.biHeight, 0);
}

INSTANTIATE_TEST_SUITE_P(BitCounts, ForeignBmp,
                         ::testing::Values("im_bits1", "im_bits4", "im_bits8", "im_bits24",
                                           "im_bits32", "im_os2_bits8", "im_os2_bits24"));

// ---- hand-built files for the rules ----

TEST(LoadBMP, OneBitWidth13TakesTopBitFirst) {
  BmpLayout s;
  s.width = 13;
  s.height = 1;
  s.bits = 1;
  s.table = {0, 0, 0, 0, 10, 20, 30, 0};
  // 13 one-bit pixels need 2 bytes, padded to 4. The top bit of byte 0 is column 0, and bit 3 of
  // byte 1 is column 8 + 4 = 12. Both use table entry 1, which is {10, 20, 30}.
  s.rows = {0b10000000, 0b00001000, 0, 0};  // columns 0 and 12 set, stride 4
  Loaded r = Load(WriteFile("bits1.bmp", MakeBmp(s)));
  ASSERT_EQ(r.code, -1);
  // The output is 24-bit: 13 × 3 = 39 bytes, rounded up to 40.
  EXPECT_EQ(r.image.stride(), 40);
  for (int x = 0; x < 13; ++x) {
    Bgr expect = (x == 0 || x == 12) ? Bgr{10, 20, 30} : Bgr{0, 0, 0};
    EXPECT_EQ(r.image.at(x, 0), expect) << x;
  }
  EXPECT_EQ(BlockSize(r.image.header()), 44u);  // made by the palette expansion
}

TEST(LoadBMP, ClrUsedLimitsTheTableRead) {
  BmpLayout s;
  s.width = 4;
  s.bits = 8;
  // With two entries the table is 8 bytes long, so the rows must be looked for right after it.
  // Index 1 then maps to {4, 5, 6}.
  s.clr_used = 2;
  s.table = {1, 2, 3, 0, 4, 5, 6, 0};  // the rows follow two entries
  s.rows = {0, 1, 1, 0};
  Loaded r = Load(WriteFile("clrused.bmp", MakeBmp(s)));
  ASSERT_EQ(r.code, -1);
  EXPECT_EQ(r.image.at(0, 0), (Bgr{1, 2, 3}));
  EXPECT_EQ(r.image.at(1, 0), (Bgr{4, 5, 6}));
  EXPECT_EQ(r.image.at(3, 0), (Bgr{1, 2, 3}));
}

// A count of colours larger than the bit depth allows is held to the full
// table: nothing is read or written past it (the sanitizer build watches).
TEST(LoadBMP, ClrUsedAboveTheBitDepthIsHeldToTheFullTable) {
  // full is 16 entries at 4 bits and 256 at 8 bits; clr_used claims 1000 more than that.
  for (const uint16_t bits : {uint16_t{4}, uint16_t{8}}) {
    SCOPED_TRACE(bits);
    const int full = 1 << bits;
    BmpLayout s;
    s.width = 2;
    s.bits = bits;
    s.clr_used = uint32_t(full) + 1000;
    s.table.assign(size_t(full) * 4, 0);
    s.table[size_t(full - 1) * 4 + 0] = 11;  // the last entry
    s.table[size_t(full - 1) * 4 + 2] = 99;
    s.table[4 + 1] = 7;  // entry 1
    // At 8 bits the row holds the indices full - 1 and 1 as two bytes. At 4 bits one byte packs
    // them, with the high nibble 15 as pixel 0 and the low nibble 1 as pixel 1.
    s.rows = bits == 8 ? std::vector<uint8_t>{uint8_t(full - 1), 1, 0, 0}
                       : std::vector<uint8_t>{uint8_t(((full - 1) << 4) | 1), 0, 0, 0};
    Loaded r = Load(WriteFile("clrused_" + std::to_string(bits) + ".bmp", MakeBmp(s)));
    ASSERT_EQ(r.code, -1);
    // Pixel 0 uses the last real entry, so a table clipped short of the full size would fail here.
    EXPECT_EQ(r.image.at(0, 0), (Bgr{11, 0, 99}));
    EXPECT_EQ(r.image.at(1, 0), (Bgr{0, 7, 0}));
  }
}

// An odd width pads every 16-bit row to four bytes: each row starts at its
// own place, compared pixel by pixel with a decode written here.
TEST(LoadBMP, SixteenBitRowsOfOddWidthKeepTheirPlaces) {
  const int32_t w = 5, h = 4;
  const int32_t stride = (w * 2 + 3) & ~3;  // 12: two bytes of padding
  BmpLayout s;
  s.width = w;
  s.height = h;
  s.bits = 16;
  s.rows.assign(size_t(stride) * h, 0xEE);  // padding that is not zero
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      // The three 5-bit fields stay below 32 for every x < 5 and y < 4 (at most 25, 23 and 22), so
      // bit 15 stays clear and each pixel differs.
      const uint16_t v = uint16_t((x * 6 + 1) | ((y * 7 + 2) << 5) | ((x + y * 5 + 3) << 10));
      s.rows[size_t(y * stride + 2 * x)] = uint8_t(v & 0xFF);
      s.rows[size_t(y * stride + 2 * x + 1)] = uint8_t(v >> 8);
    }
  Loaded r = Load(WriteFile("b16_odd.bmp", MakeBmp(s)));
  ASSERT_EQ(r.code, -1);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      // Stored bottom-up, as the loaded image is: row y is row y.
      const uint16_t v = uint16_t(s.rows[size_t(y * stride + 2 * x)] |
                                  s.rows[size_t(y * stride + 2 * x + 1)] << 8);
      // Each 5-bit field is shifted left by 3, low bits first into blue, e.g. 0x1F becomes 248.
      const Bgr expect{uint8_t((v & 31) << 3), uint8_t(((v >> 5) & 31) << 3),
                       uint8_t(((v >> 10) & 31) << 3)};
      EXPECT_EQ(r.image.at(x, y), expect) << x << "," << y;
    }
}

TEST(LoadBMP, IndexPastTheTableIsBlack) {
  BmpLayout s;
  s.width = 2;
  s.bits = 8;
  s.clr_used = 1;
  s.table = {9, 9, 9, 0};
  // Index 200 lies past the one-entry table, so that pixel must come out black rather than being
  // read from beyond the table.
  s.rows = {0, 200, 0, 0};
  Loaded r = Load(WriteFile("pasttable.bmp", MakeBmp(s)));
  ASSERT_EQ(r.code, -1);
  EXPECT_EQ(r.image.at(0, 0), (Bgr{9, 9, 9}));
  EXPECT_EQ(r.image.at(1, 0), (Bgr{0, 0, 0}));
}

// A core (12-byte) header puts the table at 14 + 12 = 26, with 3 bytes per entry and no fourth
// byte.
TEST(LoadBMP, CoreHeaderReadsThreeByteTableFrom26) {
  BmpLayout s;
  s.core_header = true;
  s.width = 3;
  s.bits = 8;
  s.table.resize(256 * 3);
  s.table[3 * 1 + 0] = 7;
  s.table[3 * 1 + 2] = 70;
  s.table[3 * 255 + 1] = 55;
  s.rows = {1, 255, 0, 0};
  Loaded r = Load(WriteFile("core8.bmp", MakeBmp(s)));
  ASSERT_EQ(r.code, -1);
  EXPECT_EQ(r.image.at(0, 0), (Bgr{7, 0, 70}));
  EXPECT_EQ(r.image.at(1, 0), (Bgr{0, 55, 0}));
}

TEST(LoadBMP, SixteenBitsAre555) {
  BmpLayout s;
  s.width = 3;
  s.bits = 16;
  // 0x7C1F sets the low and the high field, so blue and red become 248 and green 0.
  s.rows = {0xFF, 0x7F, 0xFF, 0xFF, 0x1F, 0x7C, 0, 0};  // 0x7FFF, 0xFFFF (bit 15 ignored), red-only
  Loaded r = Load(WriteFile("b16.bmp", MakeBmp(s)));
  ASSERT_EQ(r.code, -1);
  EXPECT_EQ(r.image.at(0, 0), (Bgr{248, 248, 248}));
  EXPECT_EQ(r.image.at(1, 0), (Bgr{248, 248, 248}));
  EXPECT_EQ(r.image.at(2, 0), (Bgr{248, 0, 248}));
  // The returned header describes the expanded 24-bit pixels, not the 16-bit file.
  EXPECT_EQ(ReadHeader(r.image.header()).biBitCount, 24);
}

TEST(LoadBMP, TopDownComesBackBottomUp) {
  BmpLayout s;
  s.width = 1;
  // A negative height marks top-down storage, so the first stored row {1,1,1} must land in the top
  // row (y = 2) of the bottom-up result.
  s.height = -3;
  s.rows = {1, 1, 1, 0, 2, 2, 2, 0, 3, 3, 3, 0};  // first stored row is the top
  s.ppm_x = 2835;
  Loaded r = Load(WriteFile("topdown.bmp", MakeBmp(s)));
  ASSERT_EQ(r.code, -1);
  EXPECT_EQ(r.image.height(), 3);
  EXPECT_EQ(r.image.at(0, 0), (Bgr{3, 3, 3}));
  EXPECT_EQ(r.image.at(0, 2), (Bgr{1, 1, 1}));
  // Resolution fields are carried over into the rebuilt header.
  EXPECT_EQ(ReadHeader(r.image.header()).biXPelsPerMeter, 2835);
}

TEST(LoadBMP, TruncatedRowsReadAsZero) {
  BmpLayout s;
  s.width = 2;
  s.height = 2;
  // A 2-pixel 24-bit row is 6 bytes plus 2 of padding, so only the first row's pixels are present.
  s.rows = {1, 2, 3, 4, 5, 6};  // the rest of the first row and the second row are missing
  Loaded r = Load(WriteFile("truncated_rows.bmp", MakeBmp(s)));
  ASSERT_EQ(r.code, -1);
  EXPECT_EQ(r.image.at(1, 0), (Bgr{4, 5, 6}));
  EXPECT_EQ(r.image.at(1, 1), (Bgr{0, 0, 0}));
}

struct FailureCase {
  const char* name;
  BmpLayout layout;
  int32_t code;
};

// Builds a layout with only size, depth and compression set; the pixel and table bytes are left
// empty for the failure cases.
BmpLayout With(int32_t w, int32_t h, uint16_t bits, uint32_t compression = 0) {
  BmpLayout s;
  s.width = w;
  s.height = h;
  s.bits = bits;
  s.compression = compression;
  return s;
}

class LoadFailure : public ::testing::TestWithParam<FailureCase> {};

TEST_P(LoadFailure, GivesItsCode) {
  const FailureCase& c = GetParam();
  Loaded r = Load(WriteFile(std::string(c.name) + ".bmp", MakeBmp(c.layout)));
  EXPECT_EQ(r.code, c.code);
}

// Run-length compression 1 and 2 give 5 and 6. Other compressions, depths 0 and 2, and a zero or
// negative size give 7. 60000² × 3 bytes, a 24-bit row of INT32_MAX pixels, and a height of
// INT32_MIN, which has no positive counterpart, give 2. Each case is named after its layout.
INSTANTIATE_TEST_SUITE_P(
    Codes, LoadFailure,
    ::testing::Values(FailureCase{"rle_640x480", With(640, 480, 8, 1), 5},
                      FailureCase{"rle4_1000x700", With(1000, 700, 4, 2), 6},
                      FailureCase{"bitfields", With(4, 4, 16, 3), 7},
                      FailureCase{"jpeg_compression", With(4, 4, 24, 4), 7},
                      FailureCase{"bits_2", With(4, 4, 2), 7},
                      FailureCase{"bits_0", With(4, 4, 0), 7},
                      FailureCase{"width_zero", With(0, 4, 24), 7},
                      FailureCase{"width_negative", With(-5, 4, 24), 7},
                      FailureCase{"height_zero", With(4, 0, 24), 7},
                      FailureCase{"huge_60000_square", With(60000, 60000, 24), 2},
                      FailureCase{"huge_8bit_overflow", With(INT32_MAX, 3, 8), 2},
                      FailureCase{"min_height", With(4, INT32_MIN, 24), 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LoadBMP, RunLengthFixtureFromAnotherTool) {
  // A run-length file from another tool is refused with the same code as a hand-built 8-bit one.
  EXPECT_EQ(Load(kData + "/rle8_17x11.bmp").code, 5);
}

TEST(LoadBMP, UnreadableAndEmptyFiles) {
  // A missing file and a folder both give 0, because they cannot be read.
  EXPECT_EQ(Load(TempPath("does-not-exist.bmp")).code, 0);
  EXPECT_EQ(Load(kData).code, 0);                       // a folder
  EXPECT_EQ(Load(WriteFile("empty.bmp", {})).code, 7);  // header size reads as 0
  std::vector<uint8_t> bad_size = MakeBmp(With(2, 2, 24));
  // Offset 14 is the header-size field, and a size of 64 is refused.
  bad_size[14] = 64;
  EXPECT_EQ(Load(WriteFile("header64.bmp", bad_size)).code, 7);
  void* h;
  void* p;
  // Path mode 5 is not a known mode, so LoadBMP gives 0.
  EXPECT_EQ(LoadBMP(TempPath("x.bmp").c_str(), 5, &h, &p, 0), 0);  // unknown path mode
}

TEST(LoadBMP, WidePathMode) {
  BmpLayout s = With(1, 1, 24);
  s.rows = {1, 2, 3, 0};
  std::string path = WriteFile("ワイド.bmp", MakeBmp(s));
  void* w = StrConvAtoW(path.c_str(), 0);
  void* h;
  void* p;
  ASSERT_EQ(LoadBMP(w, 1, &h, &p, 0), -1);
  TestImage image = TestImage::Adopt(h, p);
  EXPECT_EQ(image.at(0, 0), (Bgr{1, 2, 3}));
  void* prefixed = ConvPathNameAtoW(path.c_str());
  void* narrow = ConvPathNameWtoA(static_cast<uint16_t*>(prefixed));
  std::string long_narrow = std::string("\\\\?\\") + static_cast<char*>(narrow);
  EXPECT_EQ(Load(long_narrow, 0, 2).code, -1);
  BlockFree(w);
  BlockFree(prefixed);
  BlockFree(narrow);
}

// ---- reduced loads ----

std::vector<uint8_t> Rows24(int32_t w, int32_t h, uint32_t seed, TestImage* as_image) {
  // The padding bytes are zeroed so that the rows written to the file equal the image's own rows
  // byte for byte.
  TestImage image = TestImage::Random(w, h, seed);
  for (int32_t y = 0; y < h; ++y)  // padding of a file written by a tidy writer
    std::memset(image.pixels() + size_t(y) * image.stride() + 3 * w, 0, image.stride() - 3 * w);
  std::vector<uint8_t> rows(image.pixels(), image.pixels() + image.bytes());
  if (as_image) *as_image = std::move(image);
  return rows;
}

struct PreviewCase {
  // Source size, preview size, the expected sampling step, and the expected reduced width and
  // height.
  int32_t w, h, preview, step, rw, rh;
};

class Preview24 : public ::testing::TestWithParam<PreviewCase> {};

TEST_P(Preview24, SamplesEveryStepthPixel) {
  const PreviewCase& c = GetParam();
  TestImage full;
  BmpLayout s = With(c.w, c.h, 24);
  s.rows = Rows24(c.w, c.h, 7, &full);
  Loaded r = Load(WriteFile("preview.bmp", MakeBmp(s)), c.preview);
  ASSERT_EQ(r.code, -1);
  ASSERT_EQ(r.image.width(), c.rw);
  ASSERT_EQ(r.image.height(), c.rh);
  for (int32_t y = 0; y < c.rh; ++y)
    for (int32_t x = 0; x < c.rw; ++x)
      ASSERT_EQ(r.image.at(x, y), full.at(x * c.step, y * c.step)) << x << "," << y;
}

// 1600×1200 at 80 samples every 20th pixel (80×60). 300×200 comes back whole. 1001 / 100 gives
// step 10 (33×100). 3 / 200 would give zero rows and is raised to one.
INSTANTIATE_TEST_SUITE_P(Sizes, Preview24,
                         ::testing::Values(PreviewCase{1600, 1200, 80, 20, 80, 60},
                                           PreviewCase{300, 200, 80, 1, 300, 200},
                                           PreviewCase{333, 1001, 100, 10, 33, 100},
                                           // a thin strip keeps at least one row
                                           PreviewCase{2000, 3, 10, 200, 10, 1}));

TEST(LoadBMP, PreviewOf8BitsSamplesWholeBytes) {
  // Step 400 / 100 = 4 gives 100 samples across and 10 / 4 = 2 rows.
  const int32_t w = 400, h = 10, preview = 100;  // step 4: 100 × 2
  BmpLayout s = With(w, h, 8);
  s.table.resize(1024);
  // Entry i has blue = i, so the blue of a result pixel equals the sampled index byte.
  for (int i = 0; i < 256; ++i) s.table[4 * i] = static_cast<uint8_t>(i);
  s.rows.resize(size_t(w) * h);
  // Adding i / w shifts the pattern on each row, so a wrong row would show.
  for (size_t i = 0; i < s.rows.size(); ++i) s.rows[i] = static_cast<uint8_t>(i * 7 + i / w);
  Loaded r = Load(WriteFile("preview8.bmp", MakeBmp(s)), preview);
  ASSERT_EQ(r.code, -1);
  ASSERT_EQ(r.image.width(), 100);
  ASSERT_EQ(r.image.height(), 2);
  for (int32_t y = 0; y < 2; ++y)
    for (int32_t x = 0; x < 100; ++x)
      ASSERT_EQ(r.image.at(x, y).b, s.rows[size_t(4) * (x + y * w)]);
}

// Result pixel (x, y) of a reduced load is file pixel (x × step, y × step),
// also where one byte packs 8 or 2 pixels; the full load is the reference.
TEST(LoadBMP, PreviewOfPackedPixelsSamplesSinglePixels) {
  struct {
    uint16_t bits;
    int32_t w, h, preview;
  } cases[] = {{1, 777, 333, 80},   {4, 777, 333, 80}, {1, 640, 480, 64},
               {4, 1001, 400, 100}, {8, 777, 333, 80}, {1, 330, 20, 100}};
  std::mt19937 rng(11);
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.bits) + " bits " + std::to_string(c.w));
    BmpLayout s = With(c.w, c.h, c.bits);
    // 4 bytes per entry, with 2^bits entries.
    s.table.resize(size_t(4) << c.bits);
    for (auto& b : s.table) b = static_cast<uint8_t>(rng());
    // Rows are padded to 32 bits, e.g. 777 one-bit pixels give (777 + 31) / 32 = 25 words = 100
    // bytes.
    const size_t stride = ((size_t(c.w) * c.bits + 31) / 32) * 4;
    s.rows.resize(stride * c.h);
    for (auto& b : s.rows) b = static_cast<uint8_t>(rng());
    const std::string path = WriteFile("packed_preview.bmp", MakeBmp(s));
    Loaded full = Load(path);
    Loaded reduced = Load(path, c.preview);
    ASSERT_EQ(full.code, -1);
    ASSERT_EQ(reduced.code, -1);
    // E.g. 777×333 at 80 gives step 9 and 86×37; 330×20 at 100 gives step 3 and 110×6.
    const int32_t step = std::max(c.w, c.h) / c.preview;
    ASSERT_EQ(reduced.image.width(), c.w / step);
    ASSERT_EQ(reduced.image.height(), c.h / step);
    for (int32_t y = 0; y < reduced.image.height(); ++y)
      for (int32_t x = 0; x < reduced.image.width(); ++x)
        ASSERT_EQ(reduced.image.at(x, y), full.image.at(x * step, y * step)) << x << "," << y;
  }
}

// A reduced load reads and keeps only its samples: a tiny file declaring a
// row of 2^31 - 1 pixels neither allocates that row nor lets an exception out.
TEST(LoadBMP, PreviewOfAHugeDeclaredWidthStaysSmall) {
  // Only 64 bytes of row data follow the header, so the loader must not rely on the declared width
  // to size what it reads or keeps.
  for (uint16_t bits : {1, 4, 8, 16, 24, 32}) {
    SCOPED_TRACE(bits);
    BmpLayout s = With(INT32_MAX, 1, bits);
    if (bits <= 8) s.table.assign(size_t(4) << bits, 0);
    s.rows.assign(64, 0x5A);
    const std::string path = WriteFile("wide.bmp", MakeBmp(s));
    struct rusage before;
    // ru_maxrss is the peak resident size in kilobytes, so the difference is how much the two
    // loads raised the peak.
    getrusage(RUSAGE_SELF, &before);
    Loaded r = Load(path, 80);
    void* header = nullptr;
    void* pixels = nullptr;
    // The same file, loaded through the general dispatcher, must also succeed.
    const int32_t through_dispatch = LoadPicFile(path.c_str(), 0, &header, &pixels, 80);
    struct rusage after;
    getrusage(RUSAGE_SELF, &after);
    ASSERT_EQ(r.code, -1);
    EXPECT_EQ(r.image.width(), 80);
    EXPECT_EQ(r.image.height(), 1);
    EXPECT_EQ(through_dispatch, -1);
    BlockFree(header);
    BlockFree(pixels);
    // 64 × 1024 kilobytes is 64 MiB, well below one full row of INT32_MAX pixels.
    EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 64 * 1024) << "kilobytes";
  }
}

TEST(LoadBMP, PreviewOf16And32Bits) {
  for (uint16_t bits : {16, 32}) {
    const int32_t w = 640, h = 480;
    BmpLayout s = With(w, h, bits);
    const int32_t bpp = bits / 8;
    // 640 × 2 and 640 × 4 are already multiples of 4, so there is no padding.
    const int32_t stride = ((w * bpp) + 3) & ~3;
    s.rows.resize(size_t(stride) * h);
    for (size_t i = 0; i < s.rows.size(); ++i) s.rows[i] = static_cast<uint8_t>(i * 13 + 5);
    Loaded r = Load(WriteFile("preview16_32.bmp", MakeBmp(s)), 64);  // step 10
    ASSERT_EQ(r.code, -1);
    ASSERT_EQ(r.image.width(), 64);
    for (int32_t y : {0, 47})
      for (int32_t x : {0, 33, 63}) {
        // Step 640 / 64 = 10 in both directions, so result (x, y) is file pixel (10x, 10y).
        const uint8_t* p = s.rows.data() + size_t(y) * 10 * stride + size_t(x) * 10 * bpp;
        // 32-bit pixels take their first three bytes as blue, green, red. 16-bit pixels are split
        // as 5-5-5, with green spanning both bytes.
        Bgr expect = bits == 32 ? Bgr{p[0], p[1], p[2]}
                                : Bgr{uint8_t((p[0] & 31) << 3),
                                      uint8_t((((p[0] | p[1] << 8) >> 5) & 31) << 3),
                                      uint8_t(((p[1] >> 2) & 31) << 3)};
        EXPECT_EQ(r.image.at(x, y), expect) << bits << " " << x << "," << y;
      }
  }
}

// ---- writing ----

TEST(SaveBMP, FiveByTwoIs86Bytes) {
  // A 5-pixel row is 15 bytes padded to 16, so 54 header bytes + 2 × 16 = 86.
  TestImage image(5, 2, 2835, 2835);
  std::string path = TempPath("five.bmp");
  ASSERT_EQ(SaveBMP(path.c_str(), image.header(), image.pixels()), -1);
  std::vector<uint8_t> f = ReadBytes(path);
  ASSERT_EQ(f.size(), 86u);
  EXPECT_EQ(f[0], 'B');
  EXPECT_EQ(f[1], 'M');
  uint32_t size, off;
  std::memcpy(&size, &f[2], 4);
  std::memcpy(&off, &f[10], 4);
  EXPECT_EQ(size, 86u);
  EXPECT_EQ(off, 54u);
  // The 40-byte info header follows the 14-byte file header unchanged.
  EXPECT_EQ(std::memcmp(&f[14], image.header(), 40), 0);
}

TEST(SaveBMP, RoundTripsRandomPictures) {
  for (auto [w, h] : {std::pair{1, 1}, {2, 3}, {5, 7}, {13, 4}, {64, 9}, {101, 33}}) {
    // The seed differs for each size, so no two pictures match.
    TestImage image = TestImage::Random(w, h, static_cast<uint32_t>(w * 1000 + h));
    std::string path = TempPath("roundtrip.bmp");
    ASSERT_EQ(SaveBMP(path.c_str(), image.header(), image.pixels()), -1);
    Loaded r = Load(path);
    ASSERT_EQ(r.code, -1);
    // The whole pixel block, padding included, must survive the round trip.
    ASSERT_EQ(std::memcmp(r.image.pixels(), image.pixels(), image.bytes()), 0) << w << "x" << h;
    EXPECT_EQ(std::memcmp(r.image.header(), image.header(), 40), 0);
  }
}

TEST(SaveBMP, FailedWriteKeepsTheExistingFile) {
  std::string path = TempPath("keep.bmp");
  TestImage small(1, 1);
  ASSERT_EQ(SaveBMP(path.c_str(), small.header(), small.pixels()), -1);
  const std::vector<uint8_t> before = ReadBytes(path);

  // A file size limit fails the write the way a full disk does.
  TestImage big(300, 300);
  // A 4096-byte limit is below the 300 × 300 × 3 bytes of the big picture. SIGXFSZ is ignored so
  // that the oversize write fails instead of ending the process. Both the limit and the handler
  // are restored before anything is checked.
  struct rlimit old;
  getrlimit(RLIMIT_FSIZE, &old);
  auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit tight = old;
  tight.rlim_cur = 4096;
  setrlimit(RLIMIT_FSIZE, &tight);
  int32_t code = SaveBMP(path.c_str(), big.header(), big.pixels());
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, old_handler);

  // The failed save reports 0, and the earlier 1×1 file must still be byte for byte the same.
  EXPECT_EQ(code, 0);
  EXPECT_EQ(ReadBytes(path), before);
}

TEST(SaveBMP, RefusesBadTargetsAndHeaders) {
  TestImage image(2, 2);
  std::string not_a_folder = TempPath("plain-file");
  WriteFile("plain-file", {1});
  // A path that treats a regular file as a folder cannot be created.
  EXPECT_EQ(SaveBMP((not_a_folder + "/x.bmp").c_str(), image.header(), image.pixels()), 0);
  uint8_t header[40];
  std::memcpy(header, image.header(), 40);
  // Offset 14 of the info header is the bit count, and only 24 bits are accepted for saving.
  header[14] = 8;  // not 24 bits
  EXPECT_EQ(SaveBMP(TempPath("b8.bmp").c_str(), header, image.pixels()), 0);
}

// ---- resolution ----

struct DpiCase {
  int32_t ppm, dpi;
};

TEST(Dpi, ConvertsBothWays) {
  // Dpi is pixels per meter / 39.37, rounded: 2835 gives 72, 3780 gives 96, 11811 gives 300, and 0
  // stays 0.
  for (DpiCase c : {DpiCase{2835, 72}, {3780, 96}, {11811, 300}, {0, 0}}) {
    TestImage image(1, 1, c.ppm, c.ppm);
    int32_t x = -1, y = -1;
    ASSERT_EQ(GetBMPdpi(image.header(), &x, &y), -1);
    EXPECT_EQ(x, c.dpi);
    EXPECT_EQ(y, c.dpi);
    ASSERT_EQ(SetBMPdpi(image.header(), c.dpi, c.dpi + 1), -1);
    EXPECT_EQ(ReadHeader(image.header()).biXPelsPerMeter, c.ppm);
    // Writing uses dpi × 39.37 + 0.5, truncated: 73 gives 2874.51 and so 2874, and 72 gives back
    // 2835.
    EXPECT_EQ(ReadHeader(image.header()).biYPelsPerMeter, int32_t((c.dpi + 1) * 39.37 + 0.5));
  }
}

}  // namespace
}  // namespace zanto
