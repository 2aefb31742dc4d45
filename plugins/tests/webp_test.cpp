#include <gtest/gtest.h>
#include <unistd.h>
#include <webp/decode.h>
#include <webp/encode.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "platform/block.h"
#include "plugin_file.h"
#include "webp_read.h"
#include "zanto.h"

namespace plugins::webp {
namespace {

using Bytes = std::vector<uint8_t>;

// The plug-in loaded once and made the only one the host asks.
class WebpPlugIn : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    char name[256] = {};
    types_ = LoadSusiePlugIn(WEBP_PLUGIN, &module_, name, &info_, &entries_[0], &entries_[1],
                             &entries_[2], &entries_[3]);
    ASSERT_EQ(types_, 1);
    SetAdrTable(1, &entries_[0], &entries_[1], &entries_[2], &entries_[3]);
  }
  static void TearDownTestSuite() { SetAdrTable(0, nullptr, nullptr, nullptr, nullptr); }

  std::string Write(const Bytes& bytes, const char* name) {
    const std::string path =
        ::testing::TempDir() + "webp_" + std::to_string(getpid()) + "_" + name;
    FILE* f = std::fopen(path.c_str(), "wb");
    EXPECT_TRUE(f);
    if (f) {
      std::fwrite(bytes.data(), 1, bytes.size(), f);
      std::fclose(f);
    }
    paths_.push_back(path);
    return path;
  }
  void TearDown() override {
    for (const std::string& p : paths_) std::remove(p.c_str());
  }

  static inline int32_t types_ = 0;
  static inline void* module_ = nullptr;
  static inline void* info_ = nullptr;
  static inline void* entries_[4] = {};
  std::vector<std::string> paths_;
};

// A picture with every channel varying, so a swapped channel or a flipped
// row cannot pass.
Bytes Pattern(int width, int height, int channels, uint32_t seed) {
  Bytes p(static_cast<size_t>(width) * height * channels);
  std::mt19937 random(seed);
  for (uint8_t& v : p) v = static_cast<uint8_t>(random());
  return p;
}

Bytes Encode(const Bytes& rgb, int width, int height, int channels, bool lossless) {
  uint8_t* out = nullptr;
  const int stride = width * channels;
  size_t size = 0;
  if (lossless)
    size = channels == 4 ? WebPEncodeLosslessRGBA(rgb.data(), width, height, stride, &out)
                         : WebPEncodeLosslessRGB(rgb.data(), width, height, stride, &out);
  else
    size = WebPEncodeRGB(rgb.data(), width, height, stride, 80, &out);
  Bytes file(out, out + size);
  WebPFree(out);
  return file;
}

// libwebp's own decode, turned into the bottom-up padded rows of the host.
Bytes LibraryRows(const Bytes& file, int width, int height) {
  int w = 0, h = 0;
  uint8_t* bgr = WebPDecodeBGR(file.data(), file.size(), &w, &h);
  EXPECT_TRUE(bgr);
  EXPECT_EQ(w, width);
  EXPECT_EQ(h, height);
  const size_t stride = static_cast<size_t>(RowBytes(width));
  Bytes rows(stride * height, 0);
  for (int y = 0; bgr && y < height; ++y)
    std::memcpy(&rows[(height - 1 - y) * stride], bgr + static_cast<size_t>(y) * width * 3,
                static_cast<size_t>(width) * 3);
  WebPFree(bgr);
  return rows;
}

// A VP8X header whose canvas is width × height, with nothing after it.
Bytes ExtendedHeader(uint32_t width, uint32_t height, bool animated) {
  Bytes b = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'E', 'B', 'P', 'V', 'P', '8', 'X', 10, 0, 0, 0};
  b.push_back(animated ? 0x02 : 0);
  b.insert(b.end(), 3, 0);
  for (uint32_t v : {width - 1, height - 1})
    for (int i = 0; i < 3; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
  if (animated) {
    const Bytes anim = {'A', 'N', 'I', 'M', 6, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    b.insert(b.end(), anim.begin(), anim.end());
  }
  const uint32_t riff = static_cast<uint32_t>(b.size() - 8);
  std::memcpy(&b[4], &riff, 4);
  return b;
}

TEST_F(WebpPlugIn, ReportsItsFilterForThePictureTypes) {
  char description[256], pattern[256];
  ASSERT_EQ(GetSPIFilter(info_, 0, description, pattern), -1);
  EXPECT_STREQ(description, "WebP");
  EXPECT_STREQ(pattern, "*.webp");
  EXPECT_EQ(GetSPIFilter(info_, 1, description, pattern), 0);
}

struct Case {
  const char* name;
  int width, height, channels;
  bool lossless;
};

TEST_F(WebpPlugIn, DecodesToTheLibrarysOwnPixels) {
  // Odd widths leave padding at the row ends; RGBA checks that alpha is
  // dropped as libwebp drops it; the lossy case checks only the glue.
  const Case cases[] = {{"one_pixel", 1, 1, 3, true},
                        {"odd_width", 5, 3, 3, true},
                        {"wide", 67, 9, 3, true},
                        {"alpha", 13, 11, 4, true},
                        {"lossy", 33, 17, 3, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes pixels = Pattern(c.width, c.height, c.channels, c.width * 31 + c.height);
    const Bytes file = Encode(pixels, c.width, c.height, c.channels, c.lossless);
    const std::string path = Write(file, (std::string(c.name) + ".webp").c_str());

    void* header = nullptr;
    void* rows = nullptr;
    ASSERT_EQ(GetSPIPicture(0, path.c_str(), 0, &header, &rows), -1);
    int32_t h[3];
    std::memcpy(h, header, sizeof h);
    EXPECT_EQ(h[0], 40);
    EXPECT_EQ(h[1], c.width);
    EXPECT_EQ(h[2], c.height);
    const Bytes expected = LibraryRows(file, c.width, c.height);
    ASSERT_EQ(BlockSize(rows), expected.size());
    EXPECT_EQ(std::memcmp(rows, expected.data(), expected.size()), 0);
    if (c.lossless && c.channels == 3) {
      // Lossless really is exact: the bottom row holds the top input row.
      const uint8_t* last = static_cast<const uint8_t*>(rows);
      EXPECT_EQ(last[0], pixels[(c.height - 1) * c.width * 3 + 2]);
    }
    BlockFree(header);
    BlockFree(rows);

    int32_t width = 0, height = 0, depth = 0;
    EXPECT_EQ(GetSPIPicInfo(path.c_str(), 0, &width, &height, &depth), -1);
    EXPECT_EQ(width, c.width);
    EXPECT_EQ(height, c.height);
    EXPECT_EQ(depth, 24);
  }
}

TEST_F(WebpPlugIn, BadFilesGiveThePlugInFailure) {
  const Bytes good = Encode(Pattern(40, 30, 3, 7), 40, 30, 3, true);
  struct Bad {
    const char* name;
    Bytes bytes;
  } bad[] = {
      {"truncated_half", Bytes(good.begin(), good.begin() + good.size() / 2)},
      {"truncated_after_riff", Bytes(good.begin(), good.begin() + 16)},
      {"huge_animated_canvas", ExtendedHeader(65536, 65535, true)},
      {"huge_still_canvas", ExtendedHeader(65536, 65535, false)},
      {"canvas_beyond_libwebp", ExtendedHeader(1u << 24, 1u << 24, true)},
  };
  for (const Bad& b : bad) {
    SCOPED_TRACE(b.name);
    const std::string path = Write(b.bytes, b.name);
    void* header = nullptr;
    void* rows = nullptr;
    // 1: the plug-in accepted the file and failed to decode it.
    EXPECT_EQ(GetSPIPicture(0, path.c_str(), 0, &header, &rows), 1);
    EXPECT_EQ(header, nullptr);
    EXPECT_EQ(rows, nullptr);
  }
}

TEST_F(WebpPlugIn, OtherFilesAreNotTaken) {
  Bytes riff_wave = ExtendedHeader(2, 2, false);
  std::memcpy(&riff_wave[8], "WAVE", 4);
  const std::string path = Write(riff_wave, "sound.wav");
  void* header = nullptr;
  void* rows = nullptr;
  EXPECT_EQ(GetSPIPicture(0, path.c_str(), 0, &header, &rows), 0);
}

TEST(DecodeWebp, GivesItsFailureCodeBeforeAllocating) {
  const Bytes file = Encode(Pattern(8, 8, 3, 1), 8, 8, 3, true);
  // 65536 × 65535 is within libwebp's area limit but its rows are not
  // within one block of the host.
  const Bytes huge = ExtendedHeader(65536, 65535, true);
  struct Row {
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
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    void* info = nullptr;
    void* bits = nullptr;
    EXPECT_EQ(DecodeWebp(r.bytes.data(), r.bytes.size(), r.max_pixels, &info, &bits), r.result);
    EXPECT_EQ(info != nullptr, r.result == kDone);
    BlockFree(info);
    BlockFree(bits);
  }
}

}  // namespace
}  // namespace plugins::webp
