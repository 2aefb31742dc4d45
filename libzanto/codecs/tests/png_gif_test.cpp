/*
 * Checks the PNG and GIF codecs: LoadPNG and LoadGIF against reference PPMs and against forged or
 * damaged files, the palette quantiser against a step-by-step reference, and SavePNG and SaveGIF
 * by reading their output back. PNG inputs are assembled chunk by chunk with zlib through Chunk
 * and MakePng, and the animated GIF is written with giflib. Loaded images are bottom-up BGR, while
 * the quantiser's index list and the reference run top-down, so comparisons flip rows. Loaders
 * return -1 on success and 0 or small positive numbers for the kinds of failure.
 */
#include <gif_lib.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <random>

#include "codecs/quantize.h"
#include "core/dib.h"
#include "fixtures.h"
#include "zanto.h"

namespace zanto::codecs::testing {
namespace {

using zanto::testing::Bgr;
using zanto::testing::Compare;
using zanto::testing::TempPath;

std::string Temp(const std::string& name, const std::vector<uint8_t>& bytes) {
  const std::string path = TempPath(name);
  WriteBytes(path, bytes);
  return path;
}

// ---- PNG files made chunk by chunk.

void PutU32(std::vector<uint8_t>& out, uint32_t v) {
  // Appends v most significant byte first, the order of every PNG length, size and CRC field.
  for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<uint8_t>(v >> s));
}

// Writes length, type, data and CRC in that order. The CRC covers type and data but not the
// length, which is why those two are joined in body first.
void Chunk(std::vector<uint8_t>& png, const char* type, const std::vector<uint8_t>& data) {
  PutU32(png, static_cast<uint32_t>(data.size()));
  std::vector<uint8_t> body(type, type + 4);
  body.insert(body.end(), data.begin(), data.end());
  png.insert(png.end(), body.begin(), body.end());
  PutU32(png, static_cast<uint32_t>(crc32(0, body.data(), static_cast<uInt>(body.size()))));
}

std::vector<uint8_t> Deflate(const std::vector<uint8_t>& raw) {
  uLongf size = compressBound(static_cast<uLong>(raw.size()));
  std::vector<uint8_t> out(size);
  compress2(out.data(), &size, raw.data(), static_cast<uLong>(raw.size()), 9);
  out.resize(size);
  return out;
}

// An 8-bit RGB PNG of the given declared size whose image data inflates to
// `raw_bytes` zero bytes, with extra chunks before the image data.
std::vector<uint8_t> MakePng(
    uint32_t width, uint32_t height, size_t raw_bytes,
    const std::vector<std::pair<std::string, std::vector<uint8_t>>>& extra = {}) {
  std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> ihdr;
  PutU32(ihdr, width);
  PutU32(ihdr, height);
  // IHDR data: depth 8, colour type 2 (RGB), then compression, filter and interlace methods, all
  // 0.
  ihdr.insert(ihdr.end(), {8, 2, 0, 0, 0});
  Chunk(png, "IHDR", ihdr);
  for (const auto& [type, data] : extra) Chunk(png, type.c_str(), data);
  // Each row needs one filter byte plus 3 × width sample bytes, so raw_bytes = height × (1 + 3 ×
  // width) makes a complete black picture; for example, 4 × 4 needs 52 bytes.
  Chunk(png, "IDAT", Deflate(std::vector<uint8_t>(raw_bytes, 0)));
  Chunk(png, "IEND", {});
  return png;
}

// ---- LoadPNG

struct PixelCase {
  const char* file;
  const char* expected;
};

class PngLikeImageMagick : public ::testing::TestWithParam<PixelCase> {};

// Each fixture PNG must decode to the pixels of the PPM beside it, always as a 24-bit result with
// no resolution carried over.
TEST_P(PngLikeImageMagick, SamePixels) {
  Loaded r = LoadWith(LoadPNG, DataPath(GetParam().file));
  ASSERT_EQ(r.code, -1);
  EXPECT_EQ(Compare(r.image, ReadPnm(DataPath(GetParam().expected))).over, 0);
  const BitmapInfoHeader h = ReadHeader(r.image.header());
  EXPECT_EQ(h.biXPelsPerMeter, 0);
  EXPECT_EQ(h.biBitCount, 24);
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, PngLikeImageMagick,
    ::testing::Values(PixelCase{"interlaced.png", "interlaced.ppm"},
                      PixelCase{"rgba16.png", "rgba16.ppm"},  // alpha dropped, high byte kept
                      PixelCase{"palette_trns.png", "palette_trns.ppm"},
                      PixelCase{"grey8.png", "grey8.ppm"}, PixelCase{"grey2.png", "grey2.ppm"},
                      PixelCase{"grey_trns.png", "grey_trns.ppm"},
                      PixelCase{"grey_alpha.png", "grey_alpha.ppm"}));

TEST(LoadPNG, FailureCodes) {
  const std::string empty = Temp("empty.png", {});
  // A file that cannot be opened gives 0. A file without the PNG signature gives 1, whether it is
  // empty or holds JPEG bytes. Damage found while reading chunks gives 3.
  EXPECT_EQ(LoadWith(LoadPNG, DataPath("missing.png")).code, 0);
  EXPECT_EQ(LoadWith(LoadPNG, empty).code, 1);
  EXPECT_EQ(LoadWith(LoadPNG, DataPath("text_named.jpg")).code, 1);
  EXPECT_EQ(LoadWith(LoadPNG, DataPath("truncated_idat.png")).code, 3);
  // Byte 29 is the first CRC byte of IHDR: 8 signature bytes, 4 length bytes, 4 type bytes and 13
  // data bytes come before it.
  std::vector<uint8_t> bad_crc = ReadBytes(DataPath("grey8.png"));
  bad_crc[29] ^= 1;  // the header chunk's checksum
  EXPECT_EQ(LoadWith(LoadPNG, Temp("bad_crc.png", bad_crc)).code, 3);
}

TEST(LoadPNG, HugeDeclaredSizeFailsBeforeInflating) {
  // 60000 × 60000 is 3.6 billion pixels, which is refused with 2 even though only 1000 bytes of
  // zeros follow.
  EXPECT_EQ(LoadWith(LoadPNG, Temp("huge.png", MakePng(60000, 60000, 1000))).code, 2);
}

TEST(LoadPNG, ImageDataBeyondThePictureIsNotInflatedIntoMemory) {
  // 16 × 16 RGB needs 16 × 49 bytes; 20 MB of zeros follow.
  Loaded r = LoadWith(LoadPNG, Temp("idat_bomb.png", MakePng(16, 16, 20'000'000)));
  // The decode succeeds at the declared width; data left over after the last row is not an error.
  ASSERT_EQ(r.code, -1);
  EXPECT_EQ(r.image.width(), 16);
}

TEST(LoadPNG, CompressedTextBombIsSkipped) {
  // zTXt data is the keyword, a NUL, compression method 0, then the deflated text: here 50 million
  // 'a' bytes packed small. The picture must load regardless.
  std::vector<uint8_t> ztxt = {'b', 'o', 'm', 'b', 0, 0};
  const std::vector<uint8_t> packed = Deflate(std::vector<uint8_t>(50'000'000, 'a'));
  ztxt.insert(ztxt.end(), packed.begin(), packed.end());
  Loaded r = LoadWith(LoadPNG, Temp("ztxt_bomb.png", MakePng(4, 4, 4 * 13, {{"zTXt", ztxt}})));
  ASSERT_EQ(r.code, -1);
  EXPECT_EQ(r.image.width(), 4);
}

TEST(LoadPNG, OffsetSkipsALeadingHeader) {
  std::vector<uint8_t> file(128, 0);
  const std::vector<uint8_t> png = ReadBytes(DataPath("grey8.png"));
  file.insert(file.end(), png.begin(), png.end());
  const std::string path = Temp("header128.png", file);
  // Without an offset the signature is not at byte 0, so the result is 1. The fourth argument of
  // LoadWith starts reading 128 bytes in.
  EXPECT_EQ(LoadWith(LoadPNG, path).code, 1);
  EXPECT_EQ(LoadWith(LoadPNG, path, 0, 128).code, -1);
}

// ---- LoadGIF

class GifLikeImageMagick : public ::testing::TestWithParam<PixelCase> {};

TEST_P(GifLikeImageMagick, SamePixels) {
  Loaded r = LoadWith(LoadGIF, DataPath(GetParam().file));
  ASSERT_EQ(r.code, -1);
  EXPECT_EQ(Compare(r.image, ReadPnm(DataPath(GetParam().expected))).over, 0);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, GifLikeImageMagick,
                         ::testing::Values(PixelCase{"plain.gif", "plain.gif.ppm"},
                                           PixelCase{"interlaced.gif", "interlaced.gif.ppm"}));

// A 14-byte GIF: signature, then screen width and height little-endian, then a packed byte of 0
// (so no global map), background and aspect 0, then the trailer with no image.
std::vector<uint8_t> GifScreen(uint16_t w, uint16_t h) {
  return {'G', 'I', 'F', '8', '9', 'a', uint8_t(w), uint8_t(w >> 8), uint8_t(h), uint8_t(h >> 8),
          0,   0,   0,   ';'};
}

TEST(LoadGIF, FailureCodes) {
  std::vector<uint8_t> truncated = ReadBytes(DataPath("plain.gif"));
  truncated.resize(truncated.size() / 2);
  struct {
    std::string path;
    int32_t code;
  } cases[] = {{DataPath("missing.gif"), 0},
               {Temp("empty.gif", {}), 0},
               {DataPath("text_named.jpg"), 0},
               {DataPath("bad_lzw.gif"), 4},
               {DataPath("beyond_screen.gif"), 3},
               {Temp("truncated.gif", truncated), 4},
               {Temp("huge.gif", GifScreen(60000, 60000)), 2},
               {Temp("zero_screen.gif", GifScreen(0, 5)), 2}};
  // 0 covers files that are not GIFs at all. 4 means damaged or cut-off image data, 3 a frame
  // outside the screen, and 2 a screen too large or of zero width.
  for (const auto& c : cases) EXPECT_EQ(LoadWith(LoadGIF, c.path).code, c.code) << c.path;
}

TEST(LoadGIF, EmptyScreenWithoutImagesIsBlack) {
  Loaded r = LoadWith(LoadGIF, Temp("blank.gif", GifScreen(3, 2)));
  // A screen with no frame still loads, filled with black.
  ASSERT_EQ(r.code, -1);
  EXPECT_EQ(r.image.at(2, 1), (Bgr{0, 0, 0}));
}

// Two frames: a full one with the global map, then a smaller one at (2, 0)
// with a local map of two entries.
std::vector<uint8_t> AnimatedGif() {
  // Written through giflib to a temporary file and read back as bytes, which the test then saves
  // under its own name.
  const std::string path = TempPath("animated.gif");
  int error = 0;
  GifFileType* gif = EGifOpenFileName(path.c_str(), false, &error);
  GifColorType global[4] = {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
  GifColorType local[2] = {{255, 255, 255}, {255, 255, 0}};
  ColorMapObject* gmap = GifMakeMapObject(4, global);
  ColorMapObject* lmap = GifMakeMapObject(2, local);
  EGifSetGifVersion(gif, true);
  // A 4 × 2 screen with colour resolution 2, background index 0 and the four-entry global map.
  EGifPutScreenDesc(gif, 4, 2, 2, 0, gmap);
  GifByteType frame1[2][4] = {{1, 2, 3, 1}, {0, 1, 2, 3}};
  EGifPutImageDesc(gif, 0, 0, 4, 2, false, nullptr);
  for (auto& row : frame1) EGifPutLine(gif, row, 4);
  // Graphics control block: packed byte 0 (no transparency flag), a delay of 10 little-endian, and
  // transparent index 0.
  GifByteType ext[4] = {0, 10, 0, 0};
  EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, ext);
  GifByteType frame2[2] = {1, 0};
  // Frame 2 is 2 × 1 at left 2, top 0, not interlaced, and carries the two-entry local map.
  EGifPutImageDesc(gif, 2, 0, 2, 1, false, lmap);
  EGifPutLine(gif, frame2, 2);
  EGifCloseFile(gif, &error);
  GifFreeMapObject(gmap);
  GifFreeMapObject(lmap);
  return ReadBytes(path);
}

TEST(LoadGIF, AnimatedFramesDrawnOverEachOtherWithTheLastLocalMap) {
  Loaded r = LoadWith(LoadGIF, Temp("anim.gif", AnimatedGif()));
  ASSERT_EQ(r.code, -1);
  ASSERT_EQ(r.image.width(), 4);
  const Bgr black{0, 0, 0}, white{255, 255, 255}, yellow{0, 255, 255};
  // Top row (stored row 1): indices 1, 2 from frame 1, then 1, 0 from frame 2.
  const Bgr top[4] = {yellow, black, yellow, white};
  // All pixels are coloured through the last local map: index 0 gives white, 1 gives yellow, and 2
  // and 3, beyond its two entries, give black.
  const Bgr bottom[4] = {white, yellow, black, black};
  for (int x = 0; x < 4; ++x) {
    EXPECT_EQ(r.image.at(x, 1), top[x]) << x;
    EXPECT_EQ(r.image.at(x, 0), bottom[x]) << x;
  }
}

// ---- The quantiser, against a plain reference.

struct RefResult {
  std::vector<Rgb> map;
  std::vector<uint8_t> index;
};

// Median cut done plainly. Pixels are counted into 512 cells of 32 levels per channel. The box
// with the widest span is split at the median of its pixels until there are 2^bits boxes, and each
// box's entry is the mean of its cells. Pixels are then mapped to the nearest entry, with optional
// error diffusion.
RefResult ReferenceQuantize(int w, int h, std::vector<int> r, std::vector<int> g,
                            std::vector<int> b, int bits, int strength) {
  const int n = 1 << bits;
  // Cell index is r/32 × 64 + g/32 × 8 + b/32. coord gives the 3-bit level on axis 0 = red, 1 =
  // green, 2 = blue.
  auto coord = [](int cell, int axis) { return (cell >> (6 - 3 * axis)) & 7; };
  std::vector<long long> count(512, 0);
  for (int i = 0; i < w * h; ++i) count[(r[i] / 32) * 64 + (g[i] / 32) * 8 + b[i] / 32]++;
  struct Box {
    std::vector<int> cells;
    long long pixels;
    int lo[3], span[3];
  };
  // The single starting box holds every occupied cell, all w × h pixels, and the full 0..255 range
  // on each axis.
  std::vector<Box> boxes{{{}, (long long)w * h, {0, 0, 0}, {255, 255, 255}}};
  for (int c = 0; c < 512; ++c)
    if (count[c]) boxes[0].cells.push_back(c);
  while ((int)boxes.size() < n) {
    int pick = -1, axis = 0, span = -1;
    for (int i = 0; i < (int)boxes.size(); ++i)
      for (int a = 0; a < 3; ++a)
        if (boxes[i].cells.size() > 1 && boxes[i].span[a] > span) {
          span = boxes[i].span[a];
          pick = i;
          axis = a;
        }
    // When no box has two cells, fewer than n boxes remain and the unused map entries keep Rgb{}.
    if (pick < 0) break;
    Box& box = boxes[pick];
    std::stable_sort(box.cells.begin(), box.cells.end(),
                     [&](int x, int y) { return coord(x, axis) < coord(y, axis); });
    // Worked example: counts 30, 30 and 40 out of 100 give rest = 50 - 30 = 20, which falls to -10
    // at k = 1, so the lower box keeps only the first cell. k never passes size - 1, so both
    // halves keep at least one cell.
    long long rest = box.pixels / 2 - count[box.cells[0]];
    long long lower = count[box.cells[0]];
    size_t k = 1;
    for (; k < box.cells.size(); ++k) {
      rest -= count[box.cells[k]];
      if (rest < 0 || k + 1 >= box.cells.size()) break;
      lower += count[box.cells[k]];
    }
    Box upper = box;
    upper.cells.assign(box.cells.begin() + k, box.cells.end());
    box.cells.resize(k);
    // Worked example on red with lo 0 and span 255, lower cells ending at level 3 and upper
    // starting at 4: low_end = 96, high_start = 128, the upper span is 255 - 128 = 127 and the
    // lower span is 96.
    const int low_end = coord(box.cells.back(), axis) * 32;
    const int high_start = coord(upper.cells.front(), axis) * 32;
    upper.span[axis] = box.lo[axis] + box.span[axis] - high_start;
    upper.lo[axis] = high_start;
    box.span[axis] = low_end - box.lo[axis];
    upper.pixels = lower;
    box.pixels -= lower;
    boxes.push_back(upper);
  }
  RefResult out;
  out.map.assign(n, Rgb{});
  for (size_t i = 0; i < boxes.size(); ++i) {
    int s[3] = {};
    // s sums the levels of the cells, not weighted by pixel count. For example, cells (4,0,0) and
    // (7,7,7) give s = (11,7,7) and m = 2, hence the entry (176,112,112).
    for (int c : boxes[i].cells)
      for (int a = 0; a < 3; ++a) s[a] += coord(c, a);
    const int m = (int)boxes[i].cells.size();
    // The mean itself, times 32: (s / m) × 32 with the fraction dropped last.
    auto mean32 = [&](int a) { return uint8_t(std::floor(double(s[a]) / m * 32)); };
    out.map[i] = {mean32(0), mean32(1), mean32(2)};
  }
  // Strength maps to a factor of strength × 0.005: 50 gives 0.25, 100 gives 0.5, 200 gives 1.
  const double f = strength > 0 ? strength * 0.005 : 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const int i = y * w + x;
      // 765 is the largest possible summed distance; the strict < sends ties to the lower index.
      int best = 765, k = 0;
      for (int e = 0; e < n; ++e) {
        int d = std::abs(r[i] - out.map[e].r) + std::abs(g[i] - out.map[e].g) +
                std::abs(b[i] - out.map[e].b);
        if (d < best) best = d, k = e;
      }
      out.index.push_back(uint8_t(k));
      if (f == 0) continue;
      // The error times f is added in full to both the right and the lower neighbour, cast toward
      // zero and clamped to 0..255. r, g and b are copies, and row-major order means a pixel's
      // updates are in place before it is matched.
      std::vector<int>* planes[3] = {&r, &g, &b};
      const int entry[3] = {out.map[k].r, out.map[k].g, out.map[k].b};
      for (int a = 0; a < 3; ++a) {
        auto& p = *planes[a];
        const double e = (p[i] - entry[a]) * f;
        if (x + 1 < w) p[i + 1] = std::clamp((int)(p[i + 1] + e), 0, 255);
        if (y + 1 < h) p[i + w] = std::clamp((int)(p[i + w] + e), 0, 255);
      }
    }
  return out;
}

struct QuantCase {
  int bits;
  int diffusion;
  int colours;  // distinct colours in the random picture (0: any byte)
};

class QuantizerMatchesReference : public ::testing::TestWithParam<QuantCase> {};

TEST_P(QuantizerMatchesReference, OnRandomPictures) {
  const QuantCase c = GetParam();
  for (uint32_t seed = 1; seed <= 4; ++seed) {
    std::mt19937 rng(seed * 31 + c.bits);
    // Four seeds per case. The engine seed mixes in bits, so cases differ, and sizes run from
    // 5..44 wide by 3..32 high.
    const int w = 5 + rng() % 40, h = 3 + rng() % 30;
    TestImage src(w, h);
    std::vector<Bgr> palette;
    for (int i = 0; i < c.colours; ++i)
      palette.push_back({uint8_t(rng()), uint8_t(rng()), uint8_t(rng())});
    std::vector<int> r(w * h), g(w * h), b(w * h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        Bgr p = c.colours ? palette[rng() % c.colours]
                          : Bgr{uint8_t(rng()), uint8_t(rng()), uint8_t(rng())};
        // src is stored bottom-up, while r, g and b hold the reference's top-down planes.
        src.set(x, h - 1 - y, p);
        r[y * w + x] = p.r;
        g[y * w + x] = p.g;
        b[y * w + x] = p.b;
      }
    Quantized q;
    ASSERT_TRUE(Quantize(src.header(), src.pixels(), c.bits, c.diffusion, q));
    const RefResult ref = ReferenceQuantize(w, h, r, g, b, c.bits, c.diffusion);
    // Map and index list must match the reference exactly, entry for entry.
    EXPECT_EQ(q.map, ref.map) << "seed " << seed;
    EXPECT_EQ(q.index, ref.index) << "seed " << seed;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, QuantizerMatchesReference,
                         ::testing::Values(QuantCase{1, 0, 0}, QuantCase{2, 0, 5},
                                           QuantCase{4, 0, 0}, QuantCase{4, 100, 0},
                                           QuantCase{8, 0, 0}, QuantCase{8, 50, 0},
                                           QuantCase{8, 0, 12}, QuantCase{3, 200, 3}));

TEST(Quantize, BlackAndWhiteToOneBit) {
  TestImage src(6, 4);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 6; ++x) src.set(x, y, (x + y) % 2 ? Bgr{255, 255, 255} : Bgr{0, 0, 0});
  Quantized q;
  ASSERT_TRUE(Quantize(src.header(), src.pixels(), 1, 0, q));
  ASSERT_EQ(q.map.size(), 2u);
  EXPECT_EQ(q.map[0], (Rgb{0, 0, 0}));
  // The two occupied cells split along red into black and cell (7,7,7), whose level 7 × 32 gives
  // 224, not 255.
  EXPECT_EQ(q.map[1], (Rgb{224, 224, 224}));
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 6; ++x) EXPECT_EQ(q.index[y * 6 + x], (x + (3 - y)) % 2);
}

// Three columns of (100,0,0), three of (140,0,0) and four white ones: the
// 1-bit map is the cell (3,0,0) alone and the mean of (4,0,0) and (7,7,7),
// that is (5.5, 3.5, 3.5) × 32, in both writers' palettes.
TEST(Quantize, MeanOfTheCellsIsNotTruncatedBeforeScaling) {
  TestImage src(10, 10);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x)
      src.set(x, y, x < 3 ? Bgr{0, 0, 100} : x < 6 ? Bgr{0, 0, 140} : Bgr{255, 255, 255});
  Quantized q;
  ASSERT_TRUE(Quantize(src.header(), src.pixels(), 1, 0, q));
  ASSERT_EQ(q.map.size(), 2u);
  EXPECT_EQ(q.map[0], (Rgb{96, 0, 0}));
  EXPECT_EQ(q.map[1], (Rgb{176, 112, 112}));

  const std::string png = TempPath("mean.png");
  ASSERT_EQ(SavePNG(png.c_str(), src.header(), src.pixels(), 1, 0, 0), -1);
  const std::vector<uint8_t> file = ReadBytes(png);
  // The PLTE type followed by exactly the two entries.
  const std::vector<uint8_t> plte = {'P', 'L', 'T', 'E', 96, 0, 0, 176, 112, 112};
  EXPECT_NE(std::search(file.begin(), file.end(), plte.begin(), plte.end()), file.end());

  const std::string gif = TempPath("mean.gif");
  ASSERT_EQ(SaveGIF(gif.c_str(), src.header(), src.pixels(), 1, 0), -1);
  const std::vector<uint8_t> g = ReadBytes(gif);
  ASSERT_GE(g.size(), 19u);
  // Bytes 13..18 are the global map, right after the 6-byte signature and the 7-byte screen
  // descriptor.
  EXPECT_EQ(std::vector<uint8_t>(g.begin() + 13, g.begin() + 19),
            (std::vector<uint8_t>{96, 0, 0, 176, 112, 112}));
}

// ---- Writers

TEST(SavePNG, TruecolourRoundTripsExactly) {
  TestImage src = TestImage::Random(23, 17, 5);
  // Bytes 69..71 of each row lie past the 23 × 3 pixel bytes, in the padding that brings a DIB row
  // to a multiple of four; they are zeroed here.
  for (int y = 0; y < 17; ++y) std::fill_n(src.pixels() + y * src.stride() + 69, 3, 0);
  for (int32_t interlace : {0, 1}) {
    const std::string path = TempPath("true.png");
    ASSERT_EQ(SavePNG(path.c_str(), src.header(), src.pixels(), 24, interlace, 0), -1);
    const std::vector<uint8_t> file = ReadBytes(path);
    // Offsets count 8 signature bytes, IHDR length and type, then width and height, so bytes 24,
    // 25 and 28 are depth, colour type and interlace.
    EXPECT_EQ(file[24], 8);  // bit depth
    EXPECT_EQ(file[25], 2);  // RGB
    EXPECT_EQ(file[28], interlace);
    Loaded r = LoadWith(LoadPNG, path);
    ASSERT_EQ(r.code, -1);
    EXPECT_EQ(Compare(r.image, src).over, 0);
  }
}

TEST(SavePNG, PaletteFileCarriesTheQuantisedColours) {
  TestImage src = TestImage::Random(19, 11, 9);
  Quantized q;
  // Quantising with the same depth and diffusion as the SavePNG call gives the map and index list
  // the file should carry.
  ASSERT_TRUE(Quantize(src.header(), src.pixels(), 4, 60, q));
  const std::string path = TempPath("pal.png");
  ASSERT_EQ(SavePNG(path.c_str(), src.header(), src.pixels(), 4, 0, 60), -1);
  const std::vector<uint8_t> file = ReadBytes(path);
  EXPECT_EQ(file[24], 4);
  EXPECT_EQ(file[25], 3);
  Loaded r = LoadWith(LoadPNG, path);
  ASSERT_EQ(r.code, -1);
  for (int y = 0; y < 11; ++y)
    for (int x = 0; x < 19; ++x) {
      // Image row y is index row 10 - y, with the RGB entry swapped into BGR.
      const Rgb& e = q.map[q.index[(10 - y) * 19 + x]];
      ASSERT_EQ(r.image.at(x, y), (Bgr{e.b, e.g, e.r}));
    }
}

TEST(SavePNG, RefusedDepthWritesNothing) {
  TestImage src(4, 4);
  const std::string path = TempPath("three.png");
  // Depths 3 and 0 are refused with 0, and no file is created.
  EXPECT_EQ(SavePNG(path.c_str(), src.header(), src.pixels(), 3, 0, 0), 0);
  EXPECT_EQ(SavePNG(path.c_str(), src.header(), src.pixels(), 0, 0, 0), 0);
  EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(SaveGIF, EightBitsWriteA256EntryMapAndRoundTrip) {
  TestImage src = TestImage::Random(21, 13, 3);
  Quantized q;
  ASSERT_TRUE(Quantize(src.header(), src.pixels(), 8, 0, q));
  const std::string path = TempPath("out.gif");
  ASSERT_EQ(SaveGIF(path.c_str(), src.header(), src.pixels(), 8, 0), -1);
  const std::vector<uint8_t> file = ReadBytes(path);
  EXPECT_EQ(file[10], 0xF7);  // global map of 2^(7+1) entries, resolution 8 bits
  // The image separator follows the 768-byte map directly, with nothing between them.
  EXPECT_EQ(file[13 + 3 * 256], 0x2C);
  Loaded r = LoadWith(LoadGIF, path);
  ASSERT_EQ(r.code, -1);
  for (int y = 0; y < 13; ++y)
    for (int x = 0; x < 21; ++x) {
      const Rgb& e = q.map[q.index[(12 - y) * 21 + x]];
      ASSERT_EQ(r.image.at(x, y), (Bgr{e.b, e.g, e.r}));
    }
}

TEST(SaveGIF, RefusesBadDepthsAndKeepsExistingFiles) {
  TestImage src(4, 4);
  const std::string path = TempPath("keep.gif");
  WriteBytes(path, {'o', 'l', 'd'});
  // Depths 0 and 9 are refused with 0, and the existing file's three bytes stay as they were.
  EXPECT_EQ(SaveGIF(path.c_str(), src.header(), src.pixels(), 0, 0), 0);
  EXPECT_EQ(SaveGIF(path.c_str(), src.header(), src.pixels(), 9, 0), 0);
  EXPECT_EQ(ReadBytes(path), (std::vector<uint8_t>{'o', 'l', 'd'}));
}

}  // namespace
}  // namespace zanto::codecs::testing
