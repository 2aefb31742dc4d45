// A JPEG file decoded straight into a shrink (LoadPicFileShrunk) gives the
// canvas that LoadPicFile and the whole-picture shrink give, and fails as
// LoadPicFile does, with nothing handed over.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "fixtures.h"
#include "zanto.h"

namespace zanto::codecs::testing {
namespace {

using Shrink = int32_t (*)(const void*, const void*, void**, void**, int32_t, int32_t, int32_t,
                           int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t,
                           zanto_surface*, int32_t, int32_t);

struct Kind {
  int32_t kind;
  Shrink whole;
};
const Kind kKinds[] = {{ZANTO_BAND_AREA_AVERAGE, DoZantoM1a}, {ZANTO_BAND_EXACT_AREA, DoZantoM2b}};

// Scaled sizes and placements relative to a w × h picture.
std::vector<zanto_shrink_request> Requests(int32_t kind, int32_t w, int32_t h) {
  auto at = [&](int32_t sw, int32_t sh, int32_t cw, int32_t ch, int32_t ox, int32_t oy) {
    return zanto_shrink_request{kind, w,   h, sw,      sh, cw, ch, ox, oy,
                                250,  120, 5, nullptr, 0,  0,  0,  0};
  };
  return {
      at(w / 2, h / 2, w / 2, h / 2, 0, 0),
      at(w / 3 + 1, h / 7 + 1, w / 3 + 9, h / 7 + 5, 4, 2),      // a margin
      at(w / 5 + 1, h / 4 + 1, w / 5 - 2, h / 4 - 1, -3, -2),    // cut
      at(std::max(1, w / 20), 1, std::max(1, w / 20), 1, 0, 0),  // one row of very tall cells
      at(w, h / 3, w, h / 3, 0, 0),                              // one side kept
  };
}

struct Result {
  int32_t code = 0;
  void* header = nullptr;
  void* pixels = nullptr;
};

Result Shrunk(const std::string& path, const zanto_shrink_request& r) {
  Result out;
  out.code = LoadPicFileShrunk(path.c_str(), 0, &r, &out.header, &out.pixels);
  return out;
}

void ExpectCanvas(const Result& got, const TestImage& expected) {
  ASSERT_EQ(got.code, -1);
  const TestImage image = TestImage::Adopt(got.header, got.pixels);
  ASSERT_EQ(image.width(), expected.width());
  ASSERT_EQ(image.height(), expected.height());
  EXPECT_EQ(std::memcmp(image.header(), expected.header(), 40), 0);
  EXPECT_EQ(std::memcmp(image.pixels(), expected.pixels(), image.bytes()), 0);
}

class BandLoad : public ::testing::TestWithParam<const char*> {};

TEST_P(BandLoad, SameCanvasAsLoadPicFileAndTheShrink) {
  const std::string path = DataPath(GetParam());
  const Loaded plain = LoadPicture(path);
  ASSERT_EQ(plain.code, -1);
  const TestImage& src = plain.image;
  for (const Kind& k : kKinds) {
    for (const zanto_shrink_request& r : Requests(k.kind, src.width(), src.height())) {
      SCOPED_TRACE(::testing::Message() << k.kind << " to " << r.scaled_w << "x" << r.scaled_h
                                        << " at " << r.offset_x << "," << r.offset_y);
      void* header = nullptr;
      void* pixels = nullptr;
      ASSERT_EQ(k.whole(src.header(), src.pixels(), &header, &pixels, r.src_w, r.src_h, r.scaled_w,
                        r.scaled_h, r.canvas_w, r.canvas_h, r.offset_x, r.offset_y, r.bg_red,
                        r.bg_green, r.bg_blue, nullptr, 0, 0),
                -1);
      ExpectCanvas(Shrunk(path, r), TestImage::Adopt(header, pixels));
    }
  }
}

// Colour forms, scan kinds, the Exif block (whose file the second attempt
// never needs) and a file cut short mid-scan, which loads with the decoder's
// grey as LoadPicFile's does.
INSTANTIATE_TEST_SUITE_P(Files, BandLoad,
                         ::testing::Values("yuv420.jpg", "yuv422.jpg", "yuv444.jpg",
                                           "progressive.jpg", "restart_markers.jpg", "grey.jpg",
                                           "cmyk_adobe.jpg", "exif_thumbnail.jpg",
                                           "truncated_mid_scan.jpg"),
                         [](const auto& info) {
                           std::string name = info.param;
                           for (char& c : name)
                             if (c == '.') c = '_';
                           return name;
                         });

TEST(BandLoad, FailsWithLoadPicFilesCodeAndHandsNothingOver) {
  for (const char* file : {"truncated_in_header.jpg", "huge_declared_size.jpg", "no_such.jpg"}) {
    SCOPED_TRACE(file);
    const std::string path = DataPath(file);
    const Loaded plain = LoadPicture(path);
    ASSERT_NE(plain.code, -1);
    const Result got = Shrunk(path, Requests(ZANTO_BAND_EXACT_AREA, 67, 45)[0]);
    EXPECT_EQ(got.code, plain.code);
    EXPECT_EQ(got.header, nullptr);
    EXPECT_EQ(got.pixels, nullptr);
  }
}

TEST(BandLoad, AnotherSizeOrAnotherFormatIsLeftToTheWholeLoad) {
  zanto_shrink_request r = Requests(ZANTO_BAND_AREA_AVERAGE, 67, 45)[0];
  r.src_h = 44;
  const Result other_size = Shrunk(DataPath("yuv420.jpg"), r);
  EXPECT_EQ(other_size.code, 6);
  EXPECT_EQ(other_size.pixels, nullptr);
  EXPECT_EQ(Shrunk(DataPath("im_bits24.bmp"), r).code, 4001);
  r.kind = 2;  // the bilinear enlargement takes no bands
  EXPECT_EQ(Shrunk(DataPath("yuv420.jpg"), r).code, 4002);
}

// A fit that has the decoder reduce the picture leaves it to the reduced
// load, untouched; one that reduces nothing changes nothing.
TEST(BandLoad, AFitThatReducesIsLeftToTheReducedLoad) {
  const std::string path = DataPath("yuv420.jpg");  // 67 x 45: 1/2 for a fit of 17 x 11
  zanto_shrink_request r = Requests(ZANTO_BAND_EXACT_AREA, 67, 45)[1];
  r.fit_width = 17;
  r.fit_height = 11;
  const Result reduced = Shrunk(path, r);
  EXPECT_EQ(reduced.code, 7);
  EXPECT_EQ(reduced.pixels, nullptr);

  r.fit_height = 12;  // 34 x 23 would not be twice that
  const Loaded whole = LoadPicture(path);
  ASSERT_EQ(whole.code, -1);
  void* header = nullptr;
  void* pixels = nullptr;
  ASSERT_EQ(DoZantoM2b(whole.image.header(), whole.image.pixels(), &header, &pixels, 67, 45,
                       r.scaled_w, r.scaled_h, r.canvas_w, r.canvas_h, r.offset_x, r.offset_y,
                       r.bg_red, r.bg_green, r.bg_blue, nullptr, 0, 0),
            -1);
  ExpectCanvas(Shrunk(path, r), TestImage::Adopt(header, pixels));
}

// A picture above the pixel limit is refused before a band or a canvas is
// made: no progress row is ever painted, and the code is LoadPicFile's.
TEST(BandLoad, PictureAboveThePixelLimitIsRefusedFirst) {
  const int32_t w = 1300, h = 900;  // 1.17 MP
  TestImage big(w, h);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) big.set(x, y, {uint8_t(x), uint8_t(y), uint8_t(x + y)});
  const std::string path = ::testing::TempDir() + "band_load_big.jpg";
  zanto_jpeg_options options{85, 0, 0, 0, 0, 2, 2, 1, 1, 1, 1, nullptr};
  ASSERT_GT(SaveJPEG(path.c_str(), nullptr, big.header(), big.pixels(), &options, 0, 0, nullptr),
            0);

  int painted = 0;
  zanto_surface counter{&painted, [](void* user, int32_t, int32_t, int32_t, int32_t, uint32_t) {
                          ++*static_cast<int*>(user);
                        }};
  zanto_shrink_request r = Requests(ZANTO_BAND_EXACT_AREA, w, h)[1];
  r.progress = &counter;
  r.stages = 1;
  const int32_t before = SetMaxPixels(0);  // 0 asks without changing it
  SetMaxPixels(1);
  const Loaded plain = LoadPicture(path);
  const Result refused = Shrunk(path, r);
  SetMaxPixels(before);
  EXPECT_NE(plain.code, -1);
  EXPECT_EQ(refused.code, plain.code);
  EXPECT_EQ(refused.pixels, nullptr);
  EXPECT_EQ(painted, 0);

  // Within the limit the same request paints and matches the whole shrink.
  const Loaded whole = LoadPicture(path);
  ASSERT_EQ(whole.code, -1);
  void* header = nullptr;
  void* pixels = nullptr;
  ASSERT_EQ(DoZantoM2b(whole.image.header(), whole.image.pixels(), &header, &pixels, w, h,
                       r.scaled_w, r.scaled_h, r.canvas_w, r.canvas_h, r.offset_x, r.offset_y,
                       r.bg_red, r.bg_green, r.bg_blue, nullptr, 0, 0),
            -1);
  ExpectCanvas(Shrunk(path, r), TestImage::Adopt(header, pixels));
  EXPECT_GT(painted, 0);
  std::remove(path.c_str());
}

}  // namespace
}  // namespace zanto::codecs::testing
