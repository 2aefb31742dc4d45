// Loading for a shrink (LoadPicFileFor): into a reused block, and reduced by
// the JPEG decoder for a known result size.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

#include "codecs/decoders.h"
#include "fixtures.h"
#include "zanto.h"

namespace zanto::codecs::testing {
namespace {

enum class Spare { None, TooSmall, Exact, LargerDirty };

// A block for the loader to reuse: stale bytes everywhere, as a previous
// picture leaves them.
void* MakeSpare(Spare kind, size_t picture_bytes) {
  size_t size = 0;
  switch (kind) {
    case Spare::None:
      return nullptr;
    case Spare::TooSmall:
      size = picture_bytes > 1 ? picture_bytes - 1 : 0;
      break;
    case Spare::Exact:
      size = picture_bytes;
      break;
    case Spare::LargerDirty:
      size = picture_bytes * 3 + 100;
      break;
  }
  void* block = BlockAlloc(size);
  std::memset(block, 0xA5, size);
  return block;
}

Loaded LoadFor(const std::string& path, void* spare, int32_t fit_w = 0, int32_t fit_h = 0) {
  zanto_load_request request{spare, fit_w, fit_h};
  void* header = nullptr;
  void* pixels = nullptr;
  Loaded r;
  r.code = LoadPicFileFor(path.c_str(), 0, &header, &pixels, &request);
  if (r.code == -1) r.image = TestImage::Adopt(header, pixels);
  return r;
}

// Every byte of the picture, row padding included, and the header.
void ExpectSameBytes(const TestImage& a, const TestImage& b) {
  ASSERT_EQ(a.width(), b.width());
  ASSERT_EQ(a.height(), b.height());
  EXPECT_EQ(std::memcmp(a.header(), b.header(), 40), 0);
  EXPECT_EQ(std::memcmp(a.pixels(), b.pixels(), a.bytes()), 0);
}

struct FileCase {
  const char* file;
};

class ShrinkLoad : public ::testing::TestWithParam<FileCase> {};

// Whatever block comes in, the picture and the loader's code are the ones
// LoadPicFile gives: good, damaged and refused JPEGs, and other formats.
TEST_P(ShrinkLoad, SameCodeAndBytesAsLoadPicFile) {
  const std::string path = DataPath(GetParam().file);
  const Loaded plain = LoadPicture(path);
  // A picture's bytes for sizing the spares; a failed load sizes them small.
  const size_t bytes = plain.code == -1 ? plain.image.bytes() : 64;
  for (Spare kind : {Spare::None, Spare::TooSmall, Spare::Exact, Spare::LargerDirty}) {
    SCOPED_TRACE(static_cast<int>(kind));
    const Loaded reused = LoadFor(path, MakeSpare(kind, bytes));
    EXPECT_EQ(reused.code, plain.code);
    if (plain.code == -1 && reused.code == -1) ExpectSameBytes(reused.image, plain.image);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Files, ShrinkLoad,
    ::testing::Values(FileCase{"yuv420.jpg"}, FileCase{"yuv444.jpg"}, FileCase{"progressive.jpg"},
                      FileCase{"restart_markers.jpg"}, FileCase{"grey.jpg"},
                      FileCase{"cmyk_adobe.jpg"}, FileCase{"truncated_mid_scan.jpg"},
                      FileCase{"truncated_in_header.jpg"}, FileCase{"huge_declared_size.jpg"},
                      FileCase{"im_bits24.bmp"}, FileCase{"plain.gif"}, FileCase{"interlaced.png"}),
    [](const auto& info) {
      std::string name = info.param.file;
      for (char& c : name)
        if (c == '.') c = '_';
      return name;
    });

TEST(ShrinkLoad, NoRequestIsLoadPicFile) {
  const std::string path = DataPath("yuv420.jpg");
  void* header = nullptr;
  void* pixels = nullptr;
  ASSERT_EQ(LoadPicFileFor(path.c_str(), 0, &header, &pixels, nullptr), -1);
  ExpectSameBytes(TestImage::Adopt(header, pixels), LoadPicture(path).image);
}

// The reduction, written out plainly: every denominator whose result keeps
// twice the fit on both sides, the largest one wins.
unsigned ReferenceDenominator(int64_t w, int64_t h, int64_t fw, int64_t fh) {
  if (fw <= 0 || fh <= 0) return 1;
  unsigned best = 1;
  for (unsigned d = 2; d <= 8; d *= 2) {
    const int64_t rw = w / d + (w % d != 0), rh = h / d + (h % d != 0);
    if (rw >= 2 * fw && rh >= 2 * fh) best = d;
  }
  return best;
}

struct FitCase {
  int64_t w, h, fit_w, fit_h;
  unsigned expected;
};

TEST(FitDenominator, Boundaries) {
  const FitCase cases[] = {
      {3200, 2400, 1600, 1200, 1},    // half would be just the fit: not twice
      {6400, 4800, 1600, 1200, 2},    // exactly twice at 1/2
      {6399, 4800, 1600, 1200, 2},    // rounded up, 3200 still
      {6398, 4800, 1600, 1200, 1},    // 3199: below twice
      {12800, 9600, 1600, 1200, 4},   // exactly twice at 1/4
      {12796, 9600, 1600, 1200, 2},   // 3199 at 1/4
      {12800, 9599, 1600, 1200, 4},   // 2400 after rounding up
      {12800, 9592, 1600, 1200, 2},   // 2398 at 1/4
      {25600, 19200, 1600, 1200, 8},  // the most the decoder reduces
      {99999, 99999, 10, 10, 8},      //
      {10321, 5805, 1600, 900, 2},    // the 60 MP photograph to 1600 px
      {6000, 4000, 1600, 1067, 1},    // a 24 MP camera to 1600 px: not twice at 1/2
      {6000, 4000, 0, 1067, 1},       // no fit asked for
      {6000, 4000, 1600, 0, 1},
  };
  for (const FitCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.w << "x" << c.h << " for " << c.fit_w << "x" << c.fit_h);
    EXPECT_EQ(FitDenominator(c.w, c.h, c.fit_w, c.fit_h), c.expected);
    EXPECT_EQ(ReferenceDenominator(c.w, c.h, c.fit_w, c.fit_h), c.expected);
  }
}

TEST(FitDenominator, MatchesReferenceOnRandomSizes) {
  std::mt19937 random(26);
  std::uniform_int_distribution<int64_t> side(1, 20000), fit(1, 3000);
  for (int i = 0; i < 20000; ++i) {
    const int64_t w = side(random), h = side(random), fw = fit(random), fh = fit(random);
    ASSERT_EQ(FitDenominator(w, h, fw, fh), ReferenceDenominator(w, h, fw, fh))
        << w << "x" << h << " for " << fw << "x" << fh;
  }
}

// A fit makes the decoder reduce exactly as its preview scaling does: the
// picture is the one LoadJPEG gives for the same denominator.
TEST(ShrinkLoad, FitDecodesReducedAsThePreviewDoes) {
  const std::string path = DataPath("yuv420.jpg");  // 67 x 45
  struct Case {
    int32_t fit_w, fit_h, preview;  // a preview with the same denominator
    int32_t width, height;
  };
  const Case cases[] = {
      {17, 12, 0, 67, 45},   // 34 x 23 at 1/2 would not be twice 17 x 12
      {17, 11, 30, 34, 23},  // 1/2
      {8, 5, 15, 17, 12},    // 1/4
      {4, 3, 8, 9, 6},       // 1/8
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fit_w);
    const Loaded reduced =
        LoadFor(path, MakeSpare(Spare::LargerDirty, 67 * 45 * 3), c.fit_w, c.fit_h);
    ASSERT_EQ(reduced.code, -1);
    EXPECT_EQ(reduced.image.width(), c.width);
    EXPECT_EQ(reduced.image.height(), c.height);
    const Loaded reference = LoadWith(LoadJPEG, path, c.preview);
    ASSERT_EQ(reference.code, -1);
    ExpectSameBytes(reduced.image, reference.image);
  }
}

}  // namespace
}  // namespace zanto::codecs::testing
