#include <gtest/gtest.h>
#include <jxl/decode.h>

#include <cstring>
#include <random>
#include <string>

#include "jxl_read.h"
#include "library_encoders.h"
#include "plugin_host.h"
#include "test_paths.h"

namespace plugins::jxl {
namespace {

using testing::Bytes;
using testing::HostedPlugIn;

struct Picture {
  const char* name;
  int width, height;
  int channels;  // 1 grey, 3 RGB, 4 RGBA
  JxlOrientation orientation = JXL_ORIENT_IDENTITY;
  bool container = false;
};

// Top-down pixels with every sample varying, so a swapped channel or a
// flipped row cannot pass.
Bytes Pattern(const Picture& p) {
  Bytes pixels(static_cast<size_t>(p.width) * p.height * p.channels);
  std::mt19937 random(p.width * 31 + p.height);
  for (uint8_t& v : pixels) v = static_cast<uint8_t>(random());
  return pixels;
}

// A lossless file made by libjxl's own encoder.
Bytes Encode(const Picture& p, const Bytes& pixels) {
  const Bytes file =
      testing::EncodeJxl({p.width, p.height, p.channels, pixels}, p.orientation, p.container);
  EXPECT_FALSE(file.empty()) << "libjxl could not encode " << p.name;
  return file;
}

// libjxl's own decode into one RGB buffer, top-down.
Bytes LibraryPixels(const Bytes& file, int& width, int& height) {
  JxlDecoder* decoder = JxlDecoderCreate(nullptr);
  JxlDecoderSubscribeEvents(decoder, JXL_DEC_BASIC_INFO | JXL_DEC_FULL_IMAGE);
  JxlDecoderSetInput(decoder, file.data(), file.size());
  JxlDecoderCloseInput(decoder);
  const JxlPixelFormat format{3, JXL_TYPE_UINT8, JXL_NATIVE_ENDIAN, 0};
  Bytes rgb;
  for (bool done = false; !done;) {
    switch (JxlDecoderProcessInput(decoder)) {
      case JXL_DEC_BASIC_INFO: {
        JxlBasicInfo basic;
        JxlDecoderGetBasicInfo(decoder, &basic);
        width = static_cast<int>(basic.xsize);
        height = static_cast<int>(basic.ysize);
        break;
      }
      case JXL_DEC_NEED_IMAGE_OUT_BUFFER: {
        size_t size = 0;
        JxlDecoderImageOutBufferSize(decoder, &format, &size);
        rgb.resize(size);
        JxlDecoderSetImageOutBuffer(decoder, &format, rgb.data(), rgb.size());
        break;
      }
      case JXL_DEC_FULL_IMAGE:
        done = true;
        break;
      default:
        ADD_FAILURE() << "libjxl did not decode its own file";
        rgb.clear();
        done = true;
    }
  }
  JxlDecoderDestroy(decoder);
  return rgb;
}

// What the host must get from the input pixels: a quarter turn clockwise
// when asked, grey spread to three channels, alpha dropped, bottom-up BGR.
Bytes ExpectedRows(const Picture& p, const Bytes& pixels, bool quarter_turn) {
  const int out_width = quarter_turn ? p.height : p.width;
  const int out_height = quarter_turn ? p.width : p.height;
  Bytes bgr(static_cast<size_t>(out_width) * out_height * 3);
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) {
      const int ox = quarter_turn ? p.height - 1 - y : x, oy = quarter_turn ? x : y;
      const uint8_t* in = &pixels[(static_cast<size_t>(y) * p.width + x) * p.channels];
      uint8_t* out = &bgr[(static_cast<size_t>(oy) * out_width + ox) * 3];
      for (int c = 0; c < 3; ++c) out[2 - c] = in[p.channels < 3 ? 0 : c];
    }
  return testing::HostRows(bgr.data(), out_width, out_height);
}

// A bare codestream holding only its size header, for the given size, and
// default image metadata; bits are written from the lowest up.
Bytes DeclaredSizeOnly(uint32_t width, uint32_t height) {
  Bytes b = {0xFF, 0x0A};
  int bit = 0;
  auto put = [&](uint32_t value, int count) {
    for (int i = 0; i < count; ++i, ++bit) {
      if (bit % 8 == 0) b.push_back(0);
      b.back() |= static_cast<uint8_t>(((value >> i) & 1) << (bit % 8));
    }
  };
  put(0, 1);  // not a small size
  put(3, 2);  // height as 30 bits + 1
  put(height - 1, 30);
  put(0, 3);  // no ratio: the width follows
  put(3, 2);
  put(width - 1, 30);
  put(1, 1);  // all image metadata default
  b.resize(b.size() + 16, 0);
  return b;
}

TEST(JxlPlugIn, ReportsItsFilterForThePictureTypes) {
  testing::ExpectOneFilter(JXL_PLUGIN, "JPEG XL", "*.jxl");
}

TEST(JxlPlugIn, DecodesLosslessFilesToTheirPixels) {
  HostedPlugIn plugin(JXL_PLUGIN);
  // Odd widths leave padding at the row ends; grey, alpha and the container
  // take libjxl's other paths; a turned picture must come out upright.
  const Picture cases[] = {
      {"one_pixel.jxl", 1, 1, 3},
      {"odd.jxl", 13, 7, 3},
      {"wide.jxl", 67, 3, 3},
      {"grey.jxl", 9, 5, 1},
      {"alpha.jxl", 6, 5, 4},
      {"container.jxl", 7, 6, 3, JXL_ORIENT_IDENTITY, true},
      {"turned.jxl", 7, 4, 3, JXL_ORIENT_ROTATE_90_CW},
  };
  for (const Picture& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes pixels = Pattern(c);
    const Bytes file = Encode(c, pixels);
    const bool turned = c.orientation == JXL_ORIENT_ROTATE_90_CW;
    const Bytes expected = ExpectedRows(c, pixels, turned);
    int width = 0, height = 0;
    const Bytes library = LibraryPixels(file, width, height);
    ASSERT_EQ(width, turned ? c.height : c.width);
    ASSERT_EQ(height, turned ? c.width : c.height);
    // Lossless, so the library's own decode is the input itself.
    Bytes library_bgr = library;
    for (size_t i = 0; i + 2 < library_bgr.size(); i += 3)
      std::swap(library_bgr[i], library_bgr[i + 2]);
    EXPECT_EQ(testing::HostRows(library_bgr.data(), width, height), expected);
    testing::ExpectHostDecode(plugin.Write(file, c.name), width, height, expected);
  }
}

TEST(JxlPlugIn, BadFilesGiveThePlugInFailure) {
  HostedPlugIn plugin(JXL_PLUGIN);
  const Picture picture{"good.jxl", 40, 30, 3};
  const Bytes good = Encode(picture, Pattern(picture));
  const struct {
    const char* name;
    Bytes bytes;
  } bad[] = {
      {"truncated_half.jxl", Bytes(good.begin(), good.begin() + good.size() / 2)},
      {"truncated_after_signature.jxl", Bytes(good.begin(), good.begin() + 12)},
      {"absurd_size.jxl", DeclaredSizeOnly(1u << 30, 1u << 30)},
      {"large_size_no_pixels.jxl", DeclaredSizeOnly(30000, 30000)},
  };
  for (const auto& b : bad) {
    SCOPED_TRACE(b.name);
    testing::ExpectPlugInFailure(plugin.Write(b.bytes, b.name));
  }
}

TEST(JxlPlugIn, CarriesItsColourProfileToTheHost) {
  HostedPlugIn plugin(JXL_PLUGIN);
  const std::vector<uint8_t> wide = testing::WideGamutProfile();
  ASSERT_FALSE(wide.empty());
  const Picture picture{"profiled", 6, 4, 3};
  // An sRGB file describes its colours without a profile: it has none.
  const struct {
    const char* name;
    bool container;
    std::vector<uint8_t> icc;
  } cases[] = {
      {"profiled.jxl", false, wide}, {"profiled_box.jxl", true, wide}, {"srgb.jxl", false, {}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes file =
        testing::EncodeJxl({6, 4, 3, Pattern(picture), c.icc}, JXL_ORIENT_IDENTITY, c.container);
    ASSERT_FALSE(file.empty());
    void* block = nullptr;
    int32_t length = 0;
    const int32_t code = GetICCProfile(plugin.Write(file, c.name).c_str(), 0, &block, &length);
    EXPECT_EQ(code, c.icc.empty() ? 0 : -1);
    if (code == -1) {
      EXPECT_EQ(Bytes(static_cast<uint8_t*>(block), static_cast<uint8_t*>(block) + length), c.icc);
      BlockFree(block);
    }
  }
}

// libjxl turns the pixels by the codestream's orientation, which the Exif
// box only repeats: the block comes to the host saying 1, the rest as it was,
// from a plain box and from a Brotli-compressed one. A cut file gives no
// block cut short.
TEST(JxlPlugIn, CarriesItsExifBlockToTheHostMarkedUpright) {
  HostedPlugIn plugin(JXL_PLUGIN);
  const Picture picture{"camera.jxl", 6, 4, 3, JXL_ORIENT_ROTATE_90_CW, true};
  const struct {
    const char* name;
    Bytes exif;
    bool compressed;
    Bytes expected;
  } cases[] = {
      {"camera.jxl", testing::TiffWithOrientation(6), false,
       testing::App1Payload(testing::TiffWithOrientation(1))},
      {"compressed.jxl", testing::TiffWithOrientation(6, true), true,
       testing::App1Payload(testing::TiffWithOrientation(1, true))},
      {"plain.jxl", {}, false, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes file = testing::EncodeJxl({6, 4, 3, Pattern(picture)}, JXL_ORIENT_ROTATE_90_CW,
                                          true, c.exif, c.compressed);
    ASSERT_FALSE(file.empty());
    EXPECT_EQ(testing::HostExif(plugin.Write(file, c.name)), c.expected);
    if (c.exif.empty()) continue;
    std::vector<uint8_t> tiff;
    for (size_t n : {file.size() / 3, file.size() / 2})
      EXPECT_TRUE(ReadJxlExif(file.data(), n, tiff) != kDone ||
                  testing::App1Payload(tiff) == c.expected)
          << n;
  }
}

TEST(DecodeJxl, GivesItsFailureCodeBeforeDecoding) {
  const Picture small{"small", 8, 8, 3};
  const Bytes file = Encode(small, Pattern(small));
  const struct {
    const char* name;
    Bytes bytes;
    int64_t max_pixels;
    int32_t result;
  } rows[] = {
      {"over_the_pixel_limit", file, 63, kNoMemory},
      {"at_the_pixel_limit", file, 64, kDone},
      {"declared_beyond_the_limit", DeclaredSizeOnly(30000, 30000), int64_t{1} << 22, kNoMemory},
      {"rows_beyond_a_block", DeclaredSizeOnly(1u << 30, 1u << 30), int64_t{1} << 62, kNoMemory},
      {"truncated", Bytes(file.begin(), file.end() - 4), 64, kBrokenData},
      {"not_jxl", Bytes(64, 'x'), 64, kUnknownFormat},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    testing::ExpectDecodeOutcome(DecodeJxl, r.bytes, r.max_pixels, r.result, kDone);
  }
}

}  // namespace
}  // namespace plugins::jxl
