// The limit on the pixels of one decoded picture: forged headers that declare
// gigapixels in a few bytes are refused before anything is allocated.
#include <gtest/gtest.h>
#include <sys/resource.h>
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
  // A baseline file is decoded row by row at the scaled size.
  const std::string jpeg = Temp("big.jpg", JpegDeclaring(4000, 3000));
  EXPECT_EQ(LoadWith(LoadJPEG, jpeg, 0).code, 2);
  Loaded small = LoadWith(LoadJPEG, jpeg, 400);
  ASSERT_EQ(small.code, -1);
  EXPECT_EQ(small.image.width(), 500);

  // A progressive file keeps the coefficients of the whole picture.
  std::vector<uint8_t> progressive = ReadBytes(DataPath("progressive.jpg"));
  for (size_t i = 2; i + 9 < progressive.size(); ++i)
    if (progressive[i] == 0xFF && progressive[i + 1] == 0xC2) {
      progressive[i + 5] = 3000 >> 8;
      progressive[i + 6] = 3000 & 255;
      progressive[i + 7] = 4000 >> 8;
      progressive[i + 8] = 4000 & 255;
      break;
    }
  EXPECT_EQ(LoadWith(LoadJPEG, Temp("big_progressive.jpg", progressive), 400).code, 2);
  SetMaxPixels(12);
  EXPECT_EQ(LoadWith(LoadJPEG, Temp("big_progressive.jpg", progressive), 400).code, -1);
  SetMaxPixels(1);

  const std::string bmp = Temp("big.bmp", Bmp1(4000, 3000, 500 * 3000));
  EXPECT_EQ(LoadBMP(bmp.c_str(), 0, nullptr, nullptr, 0), 0);
  EXPECT_EQ(LoadWith(LoadBmpAsLoader, bmp, 0).code, 2);
  Loaded reduced = LoadWith(LoadBmpAsLoader, bmp, 400);
  ASSERT_EQ(reduced.code, -1);
  EXPECT_EQ(reduced.image.width(), 400);
  EXPECT_EQ(reduced.image.height(), 300);
}

// ---- PNG chunks that claim more than the file holds

std::vector<uint8_t> PngChunk(const char* type, const std::vector<uint8_t>& data,
                              uint32_t claimed = 0) {
  std::vector<uint8_t> c(8 + data.size() + 4, 0);
  Be32(c, 0, claimed ? claimed : static_cast<uint32_t>(data.size()));
  std::memcpy(&c[4], type, 4);
  if (!data.empty()) std::memcpy(&c[8], data.data(), data.size());
  // The CRC runs over the type and the data, which follow each other in c.
  Be32(c, 8 + data.size(),
       static_cast<uint32_t>(crc32(0, &c[4], static_cast<uInt>(4 + data.size()))));
  return c;
}

// A 4 × 4 grey PNG with `extra` chunks between the header and the image data
// (or, cut, with nothing after them).
std::vector<uint8_t> PngWith(const std::vector<std::vector<uint8_t>>& extra, bool cut = false) {
  std::vector<uint8_t> f = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> ihdr(13, 0);
  Be32(ihdr, 0, 4);
  Be32(ihdr, 4, 4);
  ihdr[8] = 8;
  auto add = [&](const std::vector<uint8_t>& c) { f.insert(f.end(), c.begin(), c.end()); };
  add(PngChunk("IHDR", ihdr));
  for (const auto& c : extra) add(c);
  if (cut) return f;
  std::vector<uint8_t> raw(4 * 5, 0x40);
  for (int r = 0; r < 4; ++r) raw[r * 5] = 0;
  uLongf n = compressBound(raw.size());
  std::vector<uint8_t> z(n);
  compress(z.data(), &n, raw.data(), raw.size());
  z.resize(n);
  add(PngChunk("IDAT", z));
  add(PngChunk("IEND", {}));
  return f;
}

std::vector<uint8_t> Text(const char* keyword, const std::vector<uint8_t>& after) {
  std::vector<uint8_t> d(keyword, keyword + std::strlen(keyword) + 1);
  d.insert(d.end(), after.begin(), after.end());
  return d;
}

long PeakKilobytes() {
  struct rusage u;
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}

// Peak memory growth of one load and one description, in kilobytes.
long GrowthOfReading(const std::string& path, int32_t* load_code, int32_t* describe_code) {
  const long before = PeakKilobytes();
  *load_code = LoadWith(LoadPNG, path).code;
  char size[64], date[64], comment[4096];
  int32_t length = 0;
  *describe_code = GetPicXYD(path.c_str(), 0, size, date, comment, &length);
  return PeakKilobytes() - before;
}

// A tEXt, iTXt or zTXt chunk whose length field claims hundreds of megabytes
// in a file of a hundred-odd bytes: the loader skips it, the description
// fails at the end of the file, neither allocates what the chunk claims.
TEST(PngChunks, LengthClaimsCostNothing) {
  struct {
    const char* name;
    const char* type;
    uint32_t claimed;
  } cases[] = {{"text_claim.png", "tEXt", 1'700'000'000},
               {"itxt_claim.png", "iTXt", 637'000'000},
               {"ztxt_claim.png", "zTXt", 900'000'000}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<uint8_t> data = Text("Comment", std::vector<uint8_t>(40, 'x'));
    std::vector<uint8_t> chunk = PngChunk(c.type, data, c.claimed);
    chunk.resize(8 + data.size());  // the file ends inside the chunk
    const std::string path = Temp(c.name, PngWith({chunk}, true));
    int32_t load = 0, describe = 0;
    EXPECT_LT(GrowthOfReading(path, &load, &describe), 64 * 1024);
    EXPECT_EQ(load, 3);
    EXPECT_EQ(describe, -1);
  }
  // The same file without the claim loads.
  EXPECT_EQ(LoadWith(LoadPNG, Temp("no_claim.png", PngWith({}))).code, -1);
}

// Many compressed text chunks, each just below the chunk limit once
// inflated: together they stay within a few megabytes, and the picture
// still loads and is described.
TEST(PngChunks, ManyInflatingTextsStayWithinABudget) {
  std::vector<uint8_t> zeros(3'900'000, 'a');
  uLongf n = compressBound(zeros.size());
  std::vector<uint8_t> z(n);
  compress2(z.data(), &n, zeros.data(), zeros.size(), 9);
  z.resize(n);
  std::vector<uint8_t> after = {0};  // compression method
  after.insert(after.end(), z.begin(), z.end());
  const std::vector<uint8_t> chunk = PngChunk("zTXt", Text("Comment", after));
  std::vector<std::vector<uint8_t>> chunks(200, chunk);
  chunks.insert(chunks.begin(), PngChunk("tEXt", Text("Title", {'h', 'i'})));
  const std::string path = Temp("ztxt_many.png", PngWith(chunks));
  int32_t load = 0, describe = 0;
  EXPECT_LT(GrowthOfReading(path, &load, &describe), 64 * 1024);
  EXPECT_EQ(load, -1);
  EXPECT_EQ(describe, 0);
}

}  // namespace
}  // namespace zanto::codecs::testing
