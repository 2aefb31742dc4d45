/*
 * Tests the WebP plug-in against libwebp. Pictures made by Pattern and Encode are decoded by the
 * host and compared byte for byte with libwebp's own BGR decode, laid out in the host's rows.
 * ExtendedHeader hand-builds VP8X headers with chosen canvases for the failure and foreign-RIFF
 * tests. libwebp's muxer adds EXIF and ICCP chunks, whose bytes must reach the host. DecodeWebp
 * and ReadWebpExif are also called directly to check their result codes.
 */
#include <gtest/gtest.h>
#include <webp/decode.h>
#include <webp/encode.h>
#include <webp/mux.h>

#include <cstring>
#include <random>
#include <string>
#include <tuple>

#include "plugin_host.h"
#include "test_paths.h"
#include "webp_read.h"

namespace plugins::webp {
namespace {

using testing::Bytes;
using testing::HostedPlugIn;

// A picture with every channel varying, so a swapped channel or a flipped
// row cannot pass.
Bytes Pattern(int width, int height, int channels, uint32_t seed) {
  Bytes p(static_cast<size_t>(width) * height * channels);
  std::mt19937 random(seed);
  for (uint8_t& v : p) v = static_cast<uint8_t>(random());
  return p;
}

// Lossless keeps three or four channels, while the lossy path encodes RGB at quality 80. The
// buffer libwebp allocates is copied and then released with WebPFree; a failed encode gives size 0
// and so an empty file.
Bytes Encode(const Bytes& pixels, int width, int height, int channels, bool lossless) {
  uint8_t* out = nullptr;
  const int stride = width * channels;
  size_t size = 0;
  if (lossless)
    size = channels == 4 ? WebPEncodeLosslessRGBA(pixels.data(), width, height, stride, &out)
                         : WebPEncodeLosslessRGB(pixels.data(), width, height, stride, &out);
  else
    size = WebPEncodeRGB(pixels.data(), width, height, stride, 80, &out);
  Bytes file(out, out + size);
  WebPFree(out);
  return file;
}

// libwebp's own decode in the host's row layout.
Bytes LibraryRows(const Bytes& file, int width, int height) {
  int w = 0, h = 0;
  // libwebp decodes to top-down BGR with any alpha dropped; HostRows then flips and pads it into
  // the exact layout the host must produce.
  uint8_t* bgr = WebPDecodeBGR(file.data(), file.size(), &w, &h);
  EXPECT_TRUE(bgr && w == width && h == height);
  Bytes rows = bgr ? testing::HostRows(bgr, width, height) : Bytes();
  WebPFree(bgr);
  return rows;
}

// A VP8X header whose canvas is width × height, with nothing after it.
Bytes ExtendedHeader(uint32_t width, uint32_t height, bool animated) {
  // RIFF with its size left zero, the WEBP form, and a VP8X chunk of 10 payload bytes: a flags
  // byte, three reserved bytes, then width − 1 and height − 1 in three little-endian bytes each.
  Bytes b = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'E', 'B', 'P', 'V', 'P', '8', 'X', 10, 0, 0, 0};
  b.push_back(animated ? 0x02 : 0);
  b.insert(b.end(), 3, 0);
  // The minus one lets 24 bits state sides up to 2^24: 65536 is stored as FF FF 00 and 1 << 24 as
  // FF FF FF.
  for (uint32_t v : {width - 1, height - 1})
    for (int i = 0; i < 3; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
  // An animated header is followed by an ANIM chunk of six zero bytes; either way no frame
  // follows.
  if (animated) {
    const Bytes anim = {'A', 'N', 'I', 'M', 6, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    b.insert(b.end(), anim.begin(), anim.end());
  }
  // The RIFF size counts every byte after the first 8: 30 − 8 = 22 for a still header, and 44 − 8
  // = 36 with ANIM.
  const uint32_t riff = static_cast<uint32_t>(b.size() - 8);
  std::memcpy(&b[4], &riff, 4);
  return b;
}

TEST(WebpPlugIn, ReportsItsFilterForThePictureTypes) {
  testing::ExpectOneFilter(WEBP_PLUGIN, "WebP", "*.webp");
}

TEST(WebpPlugIn, DecodesToTheLibrarysOwnPixels) {
  HostedPlugIn plugin(WEBP_PLUGIN);
  // Host rows pad to four bytes, so widths 1, 5 and 67 give rows of 3, 15 and 201 bytes, padded to
  // 4, 16 and 204.
  struct Case {
    const char* name;
    int width, height, channels;
    bool lossless;
  } cases[] = {
      // Odd widths leave padding at the row ends; RGBA checks that alpha is
      // dropped as libwebp drops it; the lossy case checks only the glue.
      {"one_pixel", 1, 1, 3, true}, {"odd_width", 5, 3, 3, true}, {"wide", 67, 9, 3, true},
      {"alpha", 13, 11, 4, true},   {"lossy", 33, 17, 3, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The seed follows the size, so each case has its own repeatable pattern.
    const Bytes pixels = Pattern(c.width, c.height, c.channels, c.width * 31 + c.height);
    const Bytes file = Encode(pixels, c.width, c.height, c.channels, c.lossless);
    const Bytes expected = LibraryRows(file, c.width, c.height);
    // Only lossless three-channel cases are checked against the input, since the index counts
    // three bytes a pixel. expected[0] is the blue of the first host row's first pixel, taken from
    // input row height − 1.
    if (c.lossless && c.channels == 3) {
      // Lossless really is exact: the bottom row holds the top input row, in BGR.
      EXPECT_EQ(expected[0], pixels[(c.height - 1) * c.width * 3 + 2]);
    }
    testing::ExpectHostDecode(plugin.Write(file, std::string(c.name) + ".webp"), c.width, c.height,
                              expected);
  }
}

TEST(WebpPlugIn, BadFilesGiveThePlugInFailure) {
  HostedPlugIn plugin(WEBP_PLUGIN);
  const Bytes good = Encode(Pattern(40, 30, 3, 7), 40, 30, 3, true);
  // The half file and the file cut after 16 bytes lose their image data. The hand-built headers
  // declare canvases with no frame behind them, the last at 2^24 a side, the most VP8X can state.
  const struct {
    const char* name;
    Bytes bytes;
  } bad[] = {
      {"truncated_half", Bytes(good.begin(), good.begin() + good.size() / 2)},
      {"truncated_after_riff", Bytes(good.begin(), good.begin() + 16)},
      {"huge_animated_canvas", ExtendedHeader(65536, 65535, true)},
      {"huge_still_canvas", ExtendedHeader(65536, 65535, false)},
      {"canvas_beyond_libwebp", ExtendedHeader(1u << 24, 1u << 24, true)},
  };
  for (const auto& b : bad) {
    SCOPED_TRACE(b.name);
    testing::ExpectPlugInFailure(plugin.Write(b.bytes, b.name));
  }
}

TEST(WebpPlugIn, OtherRiffFilesAreNotTaken) {
  HostedPlugIn plugin(WEBP_PLUGIN);
  Bytes riff_wave = ExtendedHeader(2, 2, false);
  std::memcpy(&riff_wave[8], "WAVE", 4);
  void* header = nullptr;
  void* rows = nullptr;
  // Only the form type is changed to WAVE. The code is 0: neither the -1 of a decode nor the 1 of
  // a file the plug-in took and failed.
  EXPECT_EQ(GetSPIPicture(0, plugin.Write(riff_wave, "sound.wav").c_str(), 0, &header, &rows), 0);
}

// file with an EXIF chunk of payload, put in by libwebp's own muxer.
Bytes WithExifChunk(const Bytes& file, const Bytes& payload) {
  // The muxer copies both inputs (the 1 argument) and assembles a new file. Any failure gives an
  // empty result, which the Exif test catches before comparing.
  WebPData whole{file.data(), file.size()}, chunk{payload.data(), payload.size()}, out{};
  WebPMux* mux = WebPMuxCreate(&whole, 1);
  Bytes made;
  if (mux && WebPMuxSetChunk(mux, "EXIF", &chunk, 1) == WEBP_MUX_OK &&
      WebPMuxAssemble(mux, &out) == WEBP_MUX_OK)
    made.assign(out.bytes, out.bytes + out.size);
  WebPDataClear(&out);
  WebPMuxDelete(mux);
  return made;
}

// libwebp never turns a picture, so the EXIF chunk comes to the host as it
// is, its orientation with it, whether or not the writer put "Exif\0\0" first.
TEST(WebpPlugIn, CarriesItsExifBlockToTheHost) {
  HostedPlugIn plugin(WEBP_PLUGIN);
  const Bytes plain = Encode(Pattern(12, 8, 3, 5), 12, 8, 3, true);
  // Orientation 6 little-endian and 3 big-endian, so both byte orders must come through.
  const Bytes six = testing::TiffWithOrientation(6);
  const Bytes three_big = testing::TiffWithOrientation(3, true);
  // A bare TIFF chunk comes back with the six-byte prefix added, and a prefixed one comes back as
  // it is. No chunk, or a chunk that does not begin a TIFF structure, gives an empty block.
  const struct {
    const char* name;
    Bytes file;
    Bytes expected;
  } cases[] = {
      {"tiff_chunk.webp", WithExifChunk(plain, six), testing::App1Payload(six)},
      {"app1_chunk.webp", WithExifChunk(plain, testing::App1Payload(three_big)),
       testing::App1Payload(three_big)},
      {"no_chunk.webp", plain, {}},
      {"not_tiff_chunk.webp", WithExifChunk(plain, Bytes{'j', 'u', 'n', 'k', 0, 1, 2, 3, 4}), {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_FALSE(c.file.empty());
    EXPECT_EQ(testing::HostExif(plugin.Write(c.file, c.name)), c.expected);
  }
  // A cut file gives a failure code, not a block cut short.
  const Bytes whole = WithExifChunk(plain, six);
  std::vector<uint8_t> tiff;
  // The lengths are nothing, partway into the first chunk's header, just past it, half the file,
  // and one byte short; none may give kDone.
  for (size_t n : {size_t{0}, size_t{15}, size_t{20}, whole.size() / 2, whole.size() - 1})
    EXPECT_NE(ReadWebpExif(whole.data(), n, tiff), kDone) << n;
}

TEST(WebpPlugIn, CarriesItsColourProfileToTheHost) {
  HostedPlugIn plugin(WEBP_PLUGIN);
  const Bytes plain = Encode(Pattern(12, 8, 3, 6), 12, 8, 3, false);
  Bytes profile(600);
  // Not a real profile: the bytes are i × 13 modulo 256, so any cut, reordering or conversion
  // would show, and the plug-in must pass them unchanged.
  for (size_t i = 0; i < profile.size(); ++i) profile[i] = uint8_t(i * 13);
  WebPData whole{plain.data(), plain.size()}, chunk{profile.data(), profile.size()}, out{};
  WebPMux* mux = WebPMuxCreate(&whole, 1);
  ASSERT_TRUE(mux);
  ASSERT_EQ(WebPMuxSetChunk(mux, "ICCP", &chunk, 1), WEBP_MUX_OK);
  ASSERT_EQ(WebPMuxAssemble(mux, &out), WEBP_MUX_OK);
  const Bytes profiled(out.bytes, out.bytes + out.size);
  WebPDataClear(&out);
  WebPMuxDelete(mux);
  // The profiled file must give -1 and exactly the chunk's bytes; the plain one gives 0 and no
  // block to free.
  for (const auto& [name, file, expected] :
       {std::tuple{"profiled.webp", profiled, profile}, {"plain.webp", plain, Bytes{}}}) {
    SCOPED_TRACE(name);
    void* block = nullptr;
    int32_t length = 0;
    const int32_t code = GetICCProfile(plugin.Write(file, name).c_str(), 0, &block, &length);
    EXPECT_EQ(code, expected.empty() ? 0 : -1);
    if (code == -1) {
      EXPECT_EQ(Bytes(static_cast<uint8_t*>(block), static_cast<uint8_t*>(block) + length),
                expected);
      BlockFree(block);
    }
  }
}

TEST(DecodeWebp, GivesItsFailureCodeBeforeAllocating) {
  // 8 × 8 is 64 pixels, so a limit of 63 fails with kNoMemory and 64 decodes.
  const Bytes file = Encode(Pattern(8, 8, 3, 1), 8, 8, 3, true);
  // 65536 × 65535 is within libwebp's area limit but its rows are not
  // within one block of the host.
  const Bytes huge = ExtendedHeader(65536, 65535, true);
  // The truncated file loses its last 4 bytes and must give kBrokenData. Thirty-two bytes of 'x'
  // have no RIFF signature and give kUnknownFormat.
  const struct {
    const char* name;
    Bytes bytes;
    int64_t max_pixels;
    int32_t result;
  } rows[] = {
      {"over_the_pixel_limit", file, 63, kNoMemory},
      {"at_the_pixel_limit", file, 64, kDone},
      {"rows_beyond_a_block", huge, int64_t{1} << 40, kNoMemory},
      {"truncated", Bytes(file.begin(), file.end() - 4), 64, kBrokenData},
      {"not_webp", Bytes(32, 'x'), 64, kUnknownFormat},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    // done is kDone, so only the row that decodes may hand out a header.
    testing::ExpectDecodeOutcome(DecodeWebp, r.bytes, r.max_pixels, r.result, kDone);
  }
}

}  // namespace
}  // namespace plugins::webp
