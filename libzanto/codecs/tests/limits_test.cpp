// The limit on the pixels of one decoded picture: forged headers that declare
// gigapixels in a few bytes are refused before anything is allocated.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <string>
#include <vector>

#include "fixtures.h"
#include "zanto.h"

namespace zanto::codecs::testing {
namespace {

using zanto::testing::TempPath;

std::string Temp(const std::string& name, const std::vector<uint8_t>& bytes) {
  const std::string path = TempPath(name);
  WriteBytes(path, bytes);
  return path;
}

void Le32(std::vector<uint8_t>& v, size_t at, uint32_t x) {
  for (int i = 0; i < 4; ++i) v[at + i] = static_cast<uint8_t>(x >> (8 * i));
}
void Be32(std::vector<uint8_t>& v, size_t at, uint32_t x) {
  for (int i = 0; i < 4; ++i) v[at + i] = static_cast<uint8_t>(x >> (24 - 8 * i));
}

// A 1-bit BMP header with a black-and-white table and `data` bytes of rows.
std::vector<uint8_t> Bmp1(int32_t width, int32_t height, size_t data) {
  std::vector<uint8_t> f(62 + data, 0);
  f[0] = 'B';
  f[1] = 'M';
  Le32(f, 10, 62);
  Le32(f, 14, 40);
  Le32(f, 18, static_cast<uint32_t>(width));
  Le32(f, 22, static_cast<uint32_t>(height));
  f[26] = 1;
  f[28] = 1;
  f[58] = f[59] = f[60] = 255;  // entry 1 white
  return f;
}

// A GIF of the logical screen only: header, screen descriptor with a
// two-entry global map, and then nothing but the trailer.
std::vector<uint8_t> GifScreen(uint16_t width, uint16_t height) {
  std::vector<uint8_t> f = {'G', 'I', 'F', '8', '9', 'a'};
  f.insert(f.end(), {static_cast<uint8_t>(width), static_cast<uint8_t>(width >> 8),
                     static_cast<uint8_t>(height), static_cast<uint8_t>(height >> 8), 0x80, 0, 0});
  f.insert(f.end(), {0, 0, 0, 255, 255, 255});
  f.push_back(';');
  return f;
}

// A PNG signature, header chunk and one empty image data chunk.
std::vector<uint8_t> PngHeaderOnly(uint32_t width, uint32_t height) {
  std::vector<uint8_t> f = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> chunk(4 + 4 + 13 + 4, 0);
  Be32(chunk, 0, 13);
  std::memcpy(&chunk[4], "IHDR", 4);
  Be32(chunk, 8, width);
  Be32(chunk, 12, height);
  chunk[16] = 8;  // bit depth
  chunk[17] = 2;  // RGB
  Be32(chunk, 21, static_cast<uint32_t>(crc32(0, &chunk[4], 17)));
  f.insert(f.end(), chunk.begin(), chunk.end());
  std::vector<uint8_t> idat(12, 0);
  std::memcpy(&idat[4], "IDAT", 4);
  Be32(idat, 8, static_cast<uint32_t>(crc32(0, &idat[4], 4)));
  f.insert(f.end(), idat.begin(), idat.end());
  return f;
}

// A real JPEG whose frame header is made to declare another size, cut to
// `keep` bytes when keep > 0.
std::vector<uint8_t> JpegDeclaring(uint16_t width, uint16_t height, size_t keep = 0) {
  std::vector<uint8_t> f = ReadBytes(DataPath("yuv420.jpg"));
  for (size_t i = 2; i + 9 < f.size(); ++i) {
    if (f[i] == 0xFF && (f[i + 1] == 0xC0 || f[i + 1] == 0xC2)) {
      f[i + 5] = static_cast<uint8_t>(height >> 8);
      f[i + 6] = static_cast<uint8_t>(height);
      f[i + 7] = static_cast<uint8_t>(width >> 8);
      f[i + 8] = static_cast<uint8_t>(width);
      break;
    }
  }
  if (keep > 0 && keep < f.size()) f.resize(keep);
  return f;
}

// Restores the default limit however a test ends.
class PixelLimit : public ::testing::Test {
 protected:
  void TearDown() override { SetMaxPixels(200); }
};

TEST_F(PixelLimit, SetterKeepsTheLimitForValuesBelowOne) {
  EXPECT_EQ(SetMaxPixels(0), 200);
  EXPECT_EQ(SetMaxPixels(-7), 200);
  EXPECT_EQ(SetMaxPixels(12), 12);
  EXPECT_EQ(SetMaxPixels(0), 12);
  EXPECT_EQ(SetMaxPixels(INT32_MAX), INT32_MAX);
  EXPECT_EQ(SetMaxPixels(200), 200);
}

struct ForgedCase {
  const char* name;
  std::vector<uint8_t> (*make)();
  int32_t (*loader)(const void*, int32_t, void**, void**, int32_t, int32_t);
  int32_t code;
};

int32_t LoadBmpAsLoader(const void* path, int32_t mode, void** h, void** p, int32_t preview,
                        int32_t) {
  return LoadBMP(path, mode, h, p, preview);
}

class ForgedSizes : public ::testing::TestWithParam<ForgedCase> {};

// Each of these files is tens of bytes and declares over a gigabyte of pixels.
TEST_P(ForgedSizes, AreRefusedUnderTheDefaultLimit) {
  const ForgedCase& c = GetParam();
  const std::string path = Temp(c.name, c.make());
  EXPECT_EQ(LoadWith(c.loader, path).code, c.code);
  EXPECT_NE(LoadPicture(path).code, -1);
}

INSTANTIATE_TEST_SUITE_P(
    Loaders, ForgedSizes,
    ::testing::Values(
        ForgedCase{"gif26000.gif", [] { return GifScreen(26000, 26000); }, LoadGIF, 2},
        ForgedCase{"jpeg26000.jpg", [] { return JpegDeclaring(26000, 26000, 809); }, LoadJPEG, 2},
        ForgedCase{"bmp20000.bmp", [] { return Bmp1(20000, 20000, 8); }, LoadBmpAsLoader, 2},
        ForgedCase{"png26000.png", [] { return PngHeaderOnly(26000, 26000); }, LoadPNG, 2}),
    [](const auto& info) {
      std::string n = info.param.name;
      return n.substr(0, n.find('.'));
    });

TEST_F(PixelLimit, LoweredLimitRefusesOnePixelMore) {
  ASSERT_EQ(SetMaxPixels(1), 1);
  struct {
    std::string name;
    std::vector<uint8_t> at, over;
    int32_t (*loader)(const void*, int32_t, void**, void**, int32_t, int32_t);
  } cases[] = {
      {"bmp", Bmp1(1000, 1000, 128 * 1000), Bmp1(1001, 1000, 128 * 1000), LoadBmpAsLoader},
      {"gif", GifScreen(1000, 1000), GifScreen(1000, 1001), LoadGIF},
      {"jpg", JpegDeclaring(1000, 1000), JpegDeclaring(1001, 1000), LoadJPEG},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Loaded at = LoadWith(c.loader, Temp("at." + c.name, c.at));
    EXPECT_EQ(at.code, -1);
    EXPECT_EQ(LoadWith(c.loader, Temp("over." + c.name, c.over)).code, 2);
  }
  // A PNG one pixel over stops before its (missing) image data is read.
  EXPECT_EQ(LoadWith(LoadPNG, Temp("at.png", PngHeaderOnly(1000, 1000))).code, 3);
  EXPECT_EQ(LoadWith(LoadPNG, Temp("over.png", PngHeaderOnly(1000, 1001))).code, 2);
}

// Reduced loads are held to the size they make: the JPEG decoder scales by
// 1/8 and the BMP reader reads only the sampled pixels.
TEST_F(PixelLimit, ReducedLoadsCountWhatTheyMake) {
  ASSERT_EQ(SetMaxPixels(1), 1);
  const std::string jpeg = Temp("big.jpg", JpegDeclaring(4000, 3000));
  EXPECT_EQ(LoadWith(LoadJPEG, jpeg, 0).code, 2);
  Loaded small = LoadWith(LoadJPEG, jpeg, 400);
  ASSERT_EQ(small.code, -1);
  EXPECT_EQ(small.image.width(), 500);

  const std::string bmp = Temp("big.bmp", Bmp1(4000, 3000, 500 * 3000));
  EXPECT_EQ(LoadBMP(bmp.c_str(), 0, nullptr, nullptr, 0), 0);
  EXPECT_EQ(LoadWith(LoadBmpAsLoader, bmp, 0).code, 2);
  Loaded reduced = LoadWith(LoadBmpAsLoader, bmp, 400);
  ASSERT_EQ(reduced.code, -1);
  EXPECT_EQ(reduced.image.width(), 400);
  EXPECT_EQ(reduced.image.height(), 300);
}

}  // namespace
}  // namespace zanto::codecs::testing
