/*
 * Tests the HEIF plug-in against libheif. Pictures of random samples are encoded by libheif's
 * encoders, and libheif's own decode of each file is the reference: the plug-in, loaded through
 * its entry points, must give those pixels as bottom-up BGR rows with any rotation already
 * applied. It must also give the file's colour profile, and its Exif block with the orientation
 * set to 1. Cut, oversized and non-HEIF files must fail. TiffAfterOffset and MarkUpright from the
 * shared header are tested on their own, and DecodeHeif is called directly to check its failure
 * codes against a given pixel limit.
 */
#include <gtest/gtest.h>
#include <libheif/heif.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include "heif_read.h"
#include "library_encoders.h"
#include "plugin_host.h"
#include "test_paths.h"

namespace plugins::heif {
namespace {

using testing::Bytes;
using testing::HostedPlugIn;

// One test picture: its file name, the codec, its size, whether it has an alpha channel, and the
// rotation stored in the file (none unless given).
struct Picture {
  const char* name;
  heif_compression_format format;
  int width, height;
  bool alpha;
  heif_orientation orientation = heif_orientation_normal;
};

// Top-down RGB or RGBA pixels with every sample varying, so a swapped
// channel or a flipped row cannot pass.
Bytes Pattern(const Picture& p) {
  Bytes pixels(static_cast<size_t>(p.width) * p.height * (p.alpha ? 4 : 3));
  // The seed comes from the size, so a given size always gets the same samples; for example 13 by
  // 7 seeds 13 * 31 + 7 = 410.
  std::mt19937 random(p.width * 31 + p.height);
  for (uint8_t& v : pixels) v = static_cast<uint8_t>(random());
  return pixels;
}

// A file made by libheif's own encoders (x265 for HEIC, AOM for AVIF), as
// near to lossless as they go.
Bytes Encode(const Picture& p, const Bytes& pixels) {
  const Bytes file = testing::EncodeHeif(p.format, {p.width, p.height, p.alpha ? 4 : 3, pixels},
                                         true, p.orientation);
  EXPECT_FALSE(file.empty()) << "libheif could not encode " << p.name;
  return file;
}

// libheif's own decode of the primary picture, top-down RGB.
Bytes LibraryPixels(const Bytes& file, int& width, int& height) {
  heif_context* context = heif_context_alloc();
  heif_image_handle* handle = nullptr;
  heif_image* image = nullptr;
  Bytes rgb;
  // Each step runs only when the one before it succeeded. On any failure rgb stays empty, which
  // fails the check below, and width and height keep the values the caller passed in.
  if (heif_context_read_from_memory(context, file.data(), file.size(), nullptr).code ==
          heif_error_Ok &&
      heif_context_get_primary_image_handle(context, &handle).code == heif_error_Ok &&
      heif_decode_image(handle, &image, heif_colorspace_RGB, heif_chroma_interleaved_RGB, nullptr)
              .code == heif_error_Ok) {
    width = heif_image_get_width(image, heif_channel_interleaved);
    height = heif_image_get_height(image, heif_channel_interleaved);
    int stride = 0;
    const uint8_t* plane = heif_image_get_plane_readonly(image, heif_channel_interleaved, &stride);
    // Only width * 3 bytes are copied from each row, leaving out any padding the stride adds after
    // them.
    for (int y = 0; y < height; ++y)
      rgb.insert(rgb.end(), plane + y * stride, plane + y * stride + width * 3);
  }
  heif_image_release(image);
  heif_image_handle_release(handle);
  heif_context_free(context);
  EXPECT_FALSE(rgb.empty());
  return rgb;
}

// The library's pixels in the host's bottom-up BGR rows.
Bytes HostRowsOf(Bytes rgb, int width, int height) {
  // Swaps the first and third byte of each triple, turning RGB into BGR; the i + 2 bound stops a
  // trailing part-triple from being read.
  for (size_t i = 0; i + 2 < rgb.size(); i += 3) std::swap(rgb[i], rgb[i + 2]);
  return testing::HostRows(rgb.data(), width, height);
}

// The largest difference between the decoded pixels and the input turned a
// quarter clockwise or left as it was, alpha ignored.
int LargestDifference(const Bytes& rgb, const Bytes& input, const Picture& p, bool quarter_turn) {
  // The input has four samples per pixel when alpha is present, but only the first three are
  // compared, so alpha is left out of the result.
  const int channels = p.alpha ? 4 : 3;
  const int out_width = quarter_turn ? p.height : p.width;
  int largest = 0;
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) {
      // A quarter turn clockwise sends input column x, row y to output column height - 1 - y, row
      // x. For example, in a 7 by 4 input, pixel (0, 0) lands at column 3, row 0 of the 4-wide
      // output.
      const int ox = quarter_turn ? p.height - 1 - y : x, oy = quarter_turn ? x : y;
      for (int c = 0; c < 3; ++c)
        largest = std::max(largest,
                           std::abs(rgb[(static_cast<size_t>(oy) * out_width + ox) * 3 + c] -
                                    input[(static_cast<size_t>(y) * p.width + x) * channels + c]));
    }
  return largest;
}

// The big-endian width and height of the first "ispe" box replaced.
Bytes WithDeclaredSize(Bytes file, uint32_t width, uint32_t height) {
  const char tag[] = {'i', 's', 'p', 'e'};
  auto at = std::search(file.begin(), file.end(), tag, tag + 4);
  EXPECT_NE(at, file.end());
  if (at == file.end()) return file;
  // std::search finds the box type, so the version and flags take the next four bytes and the
  // width follows them.
  uint8_t* p = &*at + 8;  // past the type and the version and flags
  for (uint32_t v : {width, height})
    for (int i = 3; i >= 0; --i) *p++ = static_cast<uint8_t>(v >> (8 * i));
  return file;
}

TEST(HeifPlugIn, ReportsHeicAndAvifAsTwoPictureTypes) {
  HostedPlugIn plugin(HEIF_PLUGIN);
  ASSERT_EQ(plugin.types(), 2);
  const struct {
    const char *description, *patterns;
  } types[] = {{"HEIF/HEIC", "*.heic;*.heif"}, {"AVIF", "*.avif"}};
  for (int k = 0; k < 2; ++k) {
    char description[256], patterns[256];
    // The test expects -1 for each of the two types, with the description and the patterns filled
    // in.
    ASSERT_EQ(GetSPIFilter(plugin.plugin_info(), k, description, patterns), -1);
    EXPECT_STREQ(description, types[k].description);
    EXPECT_STREQ(patterns, types[k].patterns);
  }
}

TEST(HeifPlugIn, DecodesToTheLibrarysOwnPixels) {
  HostedPlugIn plugin(HEIF_PLUGIN);
  // Odd widths leave padding at the row ends and odd sizes test the
  // encoders' padding being cropped off; RGBA checks that alpha is dropped.
  const Picture cases[] = {
      {"one_pixel.heic", heif_compression_HEVC, 1, 1, false},
      {"odd.heic", heif_compression_HEVC, 13, 7, false},
      {"alpha.heic", heif_compression_HEVC, 6, 5, true},
      {"odd.avif", heif_compression_AV1, 9, 11, false},
      {"wide_alpha.avif", heif_compression_AV1, 67, 3, true},
  };
  for (const Picture& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes pixels = Pattern(c);
    const Bytes file = Encode(c, pixels);
    int width = 0, height = 0;
    const Bytes rgb = LibraryPixels(file, width, height);
    ASSERT_EQ(width, c.width);
    ASSERT_EQ(height, c.height);
    // Lossless up to the colour conversion's rounding.
    EXPECT_LE(LargestDifference(rgb, pixels, c, false), 2);
    testing::ExpectHostDecode(plugin.Write(file, c.name), width, height,
                              HostRowsOf(rgb, width, height));
  }
}

TEST(HeifPlugIn, PicturesWithARotationComeOutUpright) {
  HostedPlugIn plugin(HEIF_PLUGIN);
  const Picture cases[] = {
      {"turned.heic", heif_compression_HEVC, 7, 4, false, heif_orientation_rotate_90_cw},
      {"turned.avif", heif_compression_AV1, 5, 9, false, heif_orientation_rotate_90_cw},
  };
  for (const Picture& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes pixels = Pattern(c);
    const Bytes file = Encode(c, pixels);
    int width = 0, height = 0;
    const Bytes rgb = LibraryPixels(file, width, height);
    // The file holds a quarter turn, so libheif's decode has the input's width and height swapped.
    ASSERT_EQ(width, c.height);
    ASSERT_EQ(height, c.width);
    EXPECT_LE(LargestDifference(rgb, pixels, c, true), 2);
    testing::ExpectHostDecode(plugin.Write(file, c.name), width, height,
                              HostRowsOf(rgb, width, height));
  }
}

TEST(HeifPlugIn, BadFilesGiveThePlugInFailure) {
  HostedPlugIn plugin(HEIF_PLUGIN);
  const Picture heic{"good.heic", heif_compression_HEVC, 40, 30, false};
  const Picture avif{"good.avif", heif_compression_AV1, 40, 30, false};
  // The file is encoded once per codec, and each bad case below is cut from it or has its declared
  // size altered.
  const Bytes good_heic = Encode(heic, Pattern(heic));
  const Bytes good_avif = Encode(avif, Pattern(avif));
  const struct {
    const char* name;
    Bytes bytes;
  } bad[] = {
      {"truncated_half.heic", Bytes(good_heic.begin(), good_heic.begin() + good_heic.size() / 2)},
      {"truncated_after_ftyp.heic", Bytes(good_heic.begin(), good_heic.begin() + 40)},
      {"truncated_half.avif", Bytes(good_avif.begin(), good_avif.begin() + good_avif.size() / 2)},
      {"absurd_size.heic", WithDeclaredSize(good_heic, 0x7fffffff, 0x7fffffff)},
      {"absurd_size.avif", WithDeclaredSize(good_avif, 30000, 30000)},
      {"zero_size.avif", WithDeclaredSize(good_avif, 0, 0)},
  };
  for (const auto& b : bad) {
    SCOPED_TRACE(b.name);
    testing::ExpectPlugInFailure(plugin.Write(b.bytes, b.name));
  }
}

TEST(HeifPlugIn, OtherIsoMediaFilesAreNotTaken) {
  HostedPlugIn plugin(HEIF_PLUGIN);
  const Picture heic{"film.mp4", heif_compression_HEVC, 4, 4, false};
  Bytes film = Encode(heic, Pattern(heic));
  // Bytes 8 to 11 come after the box's size and type, where the ftyp box holds its major brand.
  // "isom" there makes the file look like other ISO media, which the plug-in must decline.
  std::memcpy(&film[8], "isom", 4);
  void* header = nullptr;
  void* rows = nullptr;
  EXPECT_EQ(GetSPIPicture(0, plugin.Write(film, "film.mp4").c_str(), 0, &header, &rows), 0);
}

TEST(HeifPlugIn, CarriesItsColourProfileToTheHost) {
  HostedPlugIn plugin(HEIF_PLUGIN);
  const std::vector<uint8_t> wide = testing::WideGamutProfile();
  ASSERT_FALSE(wide.empty());
  const struct {
    const char* name;
    heif_compression_format format;
    std::vector<uint8_t> icc;
  } cases[] = {
      {"profiled.heic", heif_compression_HEVC, wide},
      {"profiled.avif", heif_compression_AV1, wide},
      {"plain.heic", heif_compression_HEVC, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Picture picture{c.name, c.format, 6, 4, false};
    const Bytes file = testing::EncodeHeif(c.format, {6, 4, 3, Pattern(picture), c.icc}, false);
    ASSERT_FALSE(file.empty());
    void* block = nullptr;
    int32_t length = 0;
    const int32_t code = GetICCProfile(plugin.Write(file, c.name).c_str(), 0, &block, &length);
    // A file without a profile must give 0. One with a profile must give -1 and a block that is
    // equal to the embedded profile and is released with BlockFree.
    EXPECT_EQ(code, c.icc.empty() ? 0 : -1);
    if (code == -1) {
      EXPECT_EQ(Bytes(static_cast<uint8_t*>(block), static_cast<uint8_t*>(block) + length), c.icc);
      BlockFree(block);
    }
  }
}

// libheif turns the pixels by the file's own rotation, which a camera keeps in
// step with the Exif orientation: the block comes to the host saying 1, the
// rest of it as it was, so the picture is not turned twice.
TEST(HeifPlugIn, CarriesItsExifBlockToTheHostMarkedUpright) {
  HostedPlugIn plugin(HEIF_PLUGIN);
  const struct {
    const char* name;
    heif_compression_format format;
    heif_orientation orientation;
    Bytes exif;
    Bytes expected;
  } cases[] = {
      {"camera.heic", heif_compression_HEVC, heif_orientation_rotate_90_cw,
       testing::TiffWithOrientation(6), testing::App1Payload(testing::TiffWithOrientation(1))},
      {"camera.avif", heif_compression_AV1, heif_orientation_rotate_270_cw,
       testing::TiffWithOrientation(8, true),
       testing::App1Payload(testing::TiffWithOrientation(1, true))},
      {"plain.heic", heif_compression_HEVC, heif_orientation_normal, {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Picture picture{c.name, c.format, 6, 4, false};
    const Bytes file =
        testing::EncodeHeif(c.format, {6, 4, 3, Pattern(picture)}, false, c.orientation, c.exif);
    ASSERT_FALSE(file.empty());
    EXPECT_EQ(testing::HostExif(plugin.Write(file, c.name)), c.expected);
  }
}

// The shared Exif glue: the payload's own offset, checked, and the
// orientation found in either byte order and nowhere else.
TEST(ExifGlue, FindsTheTiffStructureAndMarksItUpright) {
  const Bytes tiff = testing::TiffWithOrientation(6, true);
  // The offset of 2 skips the bytes 'x' and 'y', so the TIFF structure starts at byte 6.
  Bytes item = {0, 0, 0, 2, 'x', 'y'};
  item.insert(item.end(), tiff.begin(), tiff.end());
  EXPECT_EQ(TiffAfterOffset(item.data(), item.size()), tiff);
  // Rejected payloads: an offset of 9 in 8 bytes, only three bytes, an offset of 0 that leaves
  // fewer than 8 bytes, and an offset of 0xFFFFFFFF. The last one is caught by comparing it with n
  // - 4, so no sum can wrap.
  for (const Bytes& bad : {Bytes{0, 0, 0, 9, 'I', 'I', 42, 0}, Bytes{0, 0, 0}, Bytes{0, 0, 0, 0},
                           Bytes{0xFF, 0xFF, 0xFF, 0xFF, 'I', 'I', 42, 0, 8, 0, 0, 0}})
    EXPECT_TRUE(TiffAfterOffset(bad.data(), bad.size()).empty());
  for (bool big : {false, true}) {
    // Orientation 3 is rewritten in place and must end equal to the same block built with 1, in
    // both byte orders.
    Bytes block = testing::TiffWithOrientation(3, big);
    MarkUpright(block);
    EXPECT_EQ(block, testing::TiffWithOrientation(1, big)) << big;
  }
  // Cut anywhere, the block is searched without reading past its end.
  const Bytes whole = testing::TiffWithOrientation(6);
  // Each prefix is shorter than the whole block, from empty up to one byte short. MarkUpright must
  // return without touching bytes beyond the prefix and without changing its size.
  for (size_t n = 0; n < whole.size(); ++n) {
    Bytes cut(whole.begin(), whole.begin() + n);
    MarkUpright(cut);
    EXPECT_EQ(cut.size(), n);
  }
}

TEST(DecodeHeif, GivesItsFailureCodeBeforeDecoding) {
  const Picture small{"small", heif_compression_AV1, 8, 8, false};
  const Bytes file = Encode(small, Pattern(small));
  const struct {
    const char* name;
    Bytes bytes;
    int64_t max_pixels;
    int32_t result;
  } rows[] = {
      {"over_the_pixel_limit", file, 63, kNoMemory},
      {"at_the_pixel_limit", file, 64, kDone},
      // Within libheif's limits, beyond the caller's.
      {"declared_beyond_the_limit", WithDeclaredSize(file, 30000, 30000), int64_t{1} << 22,
       kNoMemory},
      {"truncated", Bytes(file.begin(), file.end() - 4), 64, kBrokenData},
      {"not_heif", Bytes(64, 'x'), 64, kUnknownFormat},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    testing::ExpectDecodeOutcome(DecodeHeif, r.bytes, r.max_pixels, r.result, kDone);
  }
}

}  // namespace
}  // namespace plugins::heif
