// The C++ face gives the same pictures as the C calls it wraps, and nullopt
// where they fail.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "zanto.hpp"

namespace {

// Builds a full-colour bitmap through the C call and fills each byte with x*7 + y*31, wrapped to 8
// bits; at byte 40 of row 1 that is 311, stored as 55.
zanto::Image Gradient(int32_t width, int32_t height) {
  zanto::Image image;
  int32_t stride = 0;
  EXPECT_EQ(CreateFullColorBitmap(image.header_slot(), image.pixels_slot(), width, height, &stride,
                                  nullptr),
            zanto::kDone);
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width * 3; ++x)
      image.pixels()[y * stride + x] = static_cast<uint8_t>(x * 7 + y * 31);
  return image;
}

std::vector<uint8_t> Pixels(const zanto::Image& image) {
  // The copy spans stride times height bytes, so it takes in row padding as well as pixels.
  return {image.pixels(), image.pixels() + image.stride() * image.height()};
}

TEST(Facade, ResampledMatchesTheCCallForEachResampler) {
  struct Case {
    zanto::Resampler kind;
    decltype(&DoZantoM1a) call;
    zanto::Resample args;
  } cases[] = {
      {zanto::Resampler::kAreaAverage, DoZantoM1a, {9, 7, 4, 3, 6, 5, 1, 2, 10, 20, 30}},
      {zanto::Resampler::kExactArea, DoZantoM2b, {9, 7, 5, 4, 5, 4, 0, 0, 0, 0, 0}},
      {zanto::Resampler::kBilinear, DoKakuM2a, {9, 7, 13, 11, 15, 12, 2, 1, 255, 128, 0}},
  };
  const zanto::Image source = Gradient(9, 7);
  for (const Case& c : cases) {
    const zanto::Resample& a = c.args;
    zanto::Image expected;
    // The C call gets no progress surface and must succeed; its canvas is the reference for the
    // header bytes and pixel bytes Resampled gives.
    ASSERT_EQ(c.call(source.header(), source.pixels(), expected.header_slot(),
                     expected.pixels_slot(), a.source_width, a.source_height, a.scaled_width,
                     a.scaled_height, a.canvas_width, a.canvas_height, a.offset_x, a.offset_y,
                     a.background_red, a.background_green, a.background_blue, nullptr, 0, 0),
              zanto::kDone);
    const std::optional<zanto::Image> got = zanto::Resampled(c.kind, source, a);
    ASSERT_TRUE(got && *got);
    EXPECT_EQ(got->width(), a.canvas_width);
    EXPECT_EQ(got->height(), a.canvas_height);
    EXPECT_EQ(std::memcmp(got->header(), expected.header(), 40), 0);
    EXPECT_EQ(Pixels(*got), Pixels(expected));
  }
}

TEST(Facade, ResampledIsEmptyWhereTheCCallFails) {
  const zanto::Image source = Gradient(4, 4);
  // Only sizes are set, so the canvas is 0x0, a size the C call refuses, as the next check
  // confirms.
  zanto::Resample empty_canvas{4, 4, 2, 2, 0, 0};
  zanto::Image direct;
  EXPECT_NE(DoZantoM2b(source.header(), source.pixels(), direct.header_slot(), direct.pixels_slot(),
                       4, 4, 2, 2, 0, 0, 0, 0, 0, 0, 0, nullptr, 0, 0),
            zanto::kDone);
  EXPECT_FALSE(zanto::Resampled(zanto::Resampler::kExactArea, source, empty_canvas));
}

TEST(Facade, BandResampleFedRowByRowGivesWhatResampledGives) {
  const zanto::Image source = Gradient(9, 7);
  const zanto::Resample a{9, 7, 4, 3, 6, 5, 1, 2, 10, 20, 30};
  for (zanto::Resampler kind : {zanto::Resampler::kAreaAverage, zanto::Resampler::kExactArea}) {
    zanto::BandResample band(kind, source.header(), a);
    ASSERT_TRUE(band);
    // Rows are fed one at a time from the last stored row down to row 0, so each Feed covers a
    // single row and the stride only has to be passed along.
    for (int32_t y = a.source_height - 1; y >= 0; --y)
      ASSERT_TRUE(band.Feed(source.pixels() + y * source.stride(), 1, source.stride()));
    const std::optional<zanto::Image> got = band.Finish();
    const std::optional<zanto::Image> expected = zanto::Resampled(kind, source, a);
    ASSERT_TRUE(got && expected);
    EXPECT_EQ(std::memcmp(got->header(), expected->header(), 40), 0);
    EXPECT_EQ(Pixels(*got), Pixels(*expected));
  }
  // The bilinear method has no band form, so building a BandResample for it yields an object that
  // tests false.
  EXPECT_FALSE(zanto::BandResample(zanto::Resampler::kBilinear, source.header(), a));
}

TEST(Facade, LoadedIsEmptyForAMissingFileAndPassesTheCodeOn) {
  const char* path = "/nonexistent-folder/picture.bmp";
  zanto::Image direct;
  // The direct call's failure code is kept, so the test can require that Loaded writes that same
  // code through its out parameter.
  const int32_t expected = LoadPicFile(path, 0, direct.header_slot(), direct.pixels_slot(), 0);
  ASSERT_NE(expected, zanto::kDone);
  int32_t code = 0;
  EXPECT_FALSE(zanto::Loaded(path, 0, 0, &code));
  EXPECT_EQ(code, expected);
}

}  // namespace
