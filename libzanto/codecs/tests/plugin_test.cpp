/*
 * Exercises the plug-in host with test plug-ins from TEST_PLUGINS: loading and refusing modules,
 * then decoding PNM files through LoadPicture, GetSPIPicInfo, GetPicXYD, LoadPicFile and
 * GetICCProfile once SetAdrTable has registered the plug-ins' entry points. Load gathers every
 * output of one plug-in load into a Loaded_PlugIn. The PlugInHost fixture turns an ordered list of
 * those into the four parallel entry tables, so a test can choose which plug-in is asked first.
 * The tests tell the two PPM plug-ins apart by the biXPelsPerMeter each writes into its header:
 * 1111 for the first and 2222 for the second. TearDown empties the table, so no test inherits
 * another's registration.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <sstream>

#include "core/dib.h"
#include "fixtures.h"
#include "test_paths.h"
#include "zanto.h"

namespace zanto::codecs::testing {
namespace {

using zanto::testing::Bgr;
using zanto::testing::Compare;
using zanto::testing::TempPath;

// Plug-ins are always given by full path, because RefusesAndReleases shows that a bare file name
// is not searched for.
std::string PlugInPath(const std::string& name) { return std::string(TEST_PLUGINS) + "/" + name; }

// Receives every output of one plug-in load. The pointers start null, so a refused load can be
// checked for leaving module null. name is the buffer the plug-in's description is written into,
// such as "PPM test plug-in 00IN".
struct Loaded_PlugIn {
  int32_t result = 0;
  void* module = nullptr;
  char name[256] = {};
  void* info = nullptr;
  void* is_supported = nullptr;
  void* get_picture = nullptr;
  void* preview = nullptr;
  void* picture_info = nullptr;
};

Loaded_PlugIn Load(const std::string& path) {
  Loaded_PlugIn p;
  p.result = LoadSusiePlugIn(path.c_str(), &p.module, p.name, &p.info, &p.is_supported,
                             &p.get_picture, &p.preview, &p.picture_info);
  return p;
}

// Reads this process's memory map on Linux and reports whether any line contains file. After a
// refused load, this tells whether the module was unloaded again. The match is by substring.
bool Mapped(const std::string& file) {
  std::ifstream maps("/proc/self/maps");
  std::stringstream all;
  all << maps.rdbuf();
  return all.str().find(file) != std::string::npos;
}

// The magic, then width, height and a maximum value of 255 on text lines, then data as given.
// Nothing checks that data holds w × h pixels, which is how FailureCodes builds a short file.
std::vector<uint8_t> Pnm(const char* magic, int w, int h, const std::vector<uint8_t>& data) {
  std::string head =
      std::string(magic) + "\n" + std::to_string(w) + " " + std::to_string(h) + "\n255\n";
  std::vector<uint8_t> f(head.begin(), head.end());
  f.insert(f.end(), data.begin(), data.end());
  return f;
}

std::string Temp(const std::string& name, const std::vector<uint8_t>& bytes) {
  const std::string path = TempPath(name);
  WriteBytes(path, bytes);
  return path;
}

TEST(LoadSusiePlugIn, AcceptsAnImportFilter) {
  Loaded_PlugIn p = Load(PlugInPath("ppm_first.spi"));
  EXPECT_EQ(p.result, 1);  // answers 2 and 3 but not 4
  EXPECT_NE(p.module, nullptr);
  EXPECT_STREQ(p.name, "PPM test plug-in 00IN");
  EXPECT_NE(p.is_supported, nullptr);
  EXPECT_NE(p.get_picture, nullptr);
  // The plug-in offers one function for both previews and full pictures.
  EXPECT_EQ(p.preview, p.get_picture);
  EXPECT_NE(p.picture_info, nullptr);

  char description[256], pattern[256];
  // Index 0 is the plug-in's one filter and gives -1 with both strings filled. Index 1 lies past
  // it and -1 is out of range, and both give 0.
  EXPECT_EQ(GetSPIFilter(p.info, 0, description, pattern), -1);
  EXPECT_STREQ(description, "Portable pixmap");
  EXPECT_STREQ(pattern, "*.ppm;*.pgm");
  EXPECT_EQ(GetSPIFilter(p.info, 1, description, pattern), 0);
  EXPECT_EQ(GetSPIFilter(p.info, -1, description, pattern), 0);
}

TEST(LoadSusiePlugIn, RefusesAndReleases) {
  struct {
    std::string path;
    int32_t code;
  } cases[] = {{PlugInPath("archive_like.spi"), -3},
               {PlugInPath("no_is_supported.spi"), -4},
               {PlugInPath("missing.spi"), -1},
               {DataPath("yuv420.jpg"), -1},
               {"ppm_first.spi", -1}};  // a bare name is not searched for
  // archive_like.spi gives -3, no_is_supported.spi gives -4, and a missing file, a JPEG or a bare
  // name gives -1. Every refusal must leave module null.
  for (const auto& c : cases) {
    Loaded_PlugIn p = Load(c.path);
    EXPECT_EQ(p.result, c.code) << c.path;
    EXPECT_EQ(p.module, nullptr) << c.path;
  }
  // Modules that exist on disk but were refused must not stay mapped after the refusal.
  EXPECT_FALSE(Mapped("archive_like.spi"));
  EXPECT_FALSE(Mapped("no_is_supported.spi"));
}

// Loads both PPM plug-ins for each test and registers them first-then-second. Tests call Use to
// reorder them or to register other plug-ins.
class PlugInHost : public ::testing::Test {
 protected:
  void SetUp() override {
    first_ = Load(PlugInPath("ppm_first.spi"));
    second_ = Load(PlugInPath("ppm_second.spi"));
    ASSERT_EQ(first_.result, 1);
    ASSERT_EQ(second_.result, 1);
    Use({&first_, &second_});
  }
  void TearDown() override { SetAdrTable(0, nullptr, nullptr, nullptr, nullptr); }

  // Rebuilds the four tables in the given order and only then passes their storage to SetAdrTable,
  // so the pointers handed over are the current ones after any reallocation.
  void Use(std::vector<Loaded_PlugIn*> order) {
    is_supported_.clear();
    get_picture_.clear();
    preview_.clear();
    picture_info_.clear();
    for (Loaded_PlugIn* p : order) {
      is_supported_.push_back(p->is_supported);
      get_picture_.push_back(p->get_picture);
      preview_.push_back(p->preview);
      picture_info_.push_back(p->picture_info);
    }
    SetAdrTable(static_cast<int32_t>(order.size()), is_supported_.data(), get_picture_.data(),
                preview_.data(), picture_info_.data());
  }

  Loaded_PlugIn first_, second_;
  // These vectors are the registered tables themselves: PictureInfoAndDescription blanks
  // picture_info_ entries after registration, and the host sees the change. They must therefore
  // stay alive while the table is in use.
  std::vector<void*> is_supported_, get_picture_, preview_, picture_info_;
};

// Gives the same bytes for the same seed: the low eight bits of each Mersenne Twister output.
std::vector<uint8_t> RandomBytes(size_t n, uint32_t seed) {
  std::mt19937 rng(seed);
  std::vector<uint8_t> v(n);
  for (auto& b : v) b = static_cast<uint8_t>(rng());
  return v;
}

TEST_F(PlugInHost, FirstAcceptingPlugInDecodesThroughLoadPicFile) {
  const std::vector<uint8_t> rgb = RandomBytes(5 * 3 * 3, 7);
  const std::string path = Temp("pic.ppm", Pnm("P6", 5, 3, rgb));
  Loaded r = LoadPicture(path);
  ASSERT_EQ(r.code, -1);
  // A 24-bit result keeps the plug-in's own header block.
  EXPECT_EQ(ReadHeader(r.image.header()).biXPelsPerMeter, 1111);
  EXPECT_EQ(BlockSize(r.image.header()), 40u);
  // PNM rows run top-down in RGB order, while the result stores rows bottom-up in BGR. File row y
  // is therefore image row 2 - y with its bytes swapped; for example, file pixel (0,0) is image
  // pixel (0,2).
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) {
      const uint8_t* p = &rgb[(y * 5 + x) * 3];
      ASSERT_EQ(r.image.at(x, 2 - y), (Bgr{p[2], p[1], p[0]}));
    }
  // With the order reversed, the second plug-in is asked first and accepts, as the 2222 in the
  // header shows.
  Use({&second_, &first_});
  Loaded again = LoadPicture(path);
  ASSERT_EQ(again.code, -1);
  EXPECT_EQ(ReadHeader(again.image.header()).biXPelsPerMeter, 2222);
}

TEST_F(PlugInHost, EightBitResultIsExpandedThroughItsTable) {
  const std::vector<uint8_t> grey = RandomBytes(6 * 4, 3);
  Loaded r = LoadPicture(Temp("pic.pgm", Pnm("P5", 6, 4, grey)));
  ASSERT_EQ(r.code, -1);
  // The grey result still compares as BGR pixels, but its header block is 44 bytes, not the 40 of
  // the truecolour case.
  EXPECT_EQ(BlockSize(r.image.header()), 44u);
  EXPECT_EQ(ReadHeader(r.image.header()).biXPelsPerMeter, 1111);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 6; ++x) {
      const uint8_t g = grey[y * 6 + x];
      // Each grey byte g becomes B = G = R = g, with rows flipped as 3 - y.
      ASSERT_EQ(r.image.at(x, 3 - y), (Bgr{g, g, g}));
    }
}

TEST_F(PlugInHost, HeaderOf128BytesIsLookedPast) {
  // 128 bytes of 'h' push the PPM magic off the start of the file; both loading and picture info
  // find it after them.
  std::vector<uint8_t> file(128, 'h');
  const std::vector<uint8_t> ppm = Pnm("P6", 2, 2, RandomBytes(12, 1));
  file.insert(file.end(), ppm.begin(), ppm.end());
  const std::string path = Temp("h128.ppm", file);
  EXPECT_EQ(LoadPicture(path).code, -1);
  int32_t w = 0, h = 0, depth = 0;
  EXPECT_EQ(GetSPIPicInfo(path.c_str(), 0, &w, &h, &depth), -1);
  EXPECT_EQ(w, 2);
}

TEST_F(PlugInHost, FailureCodes) {
  // Accepted by its first bytes, but the rows are missing.
  EXPECT_EQ(LoadPicture(Temp("short.ppm", Pnm("P6", 40, 40, {1, 2, 3}))).code, 401);
  // 400 covers every file that no plug-in accepts: plain text, an empty file, a missing path, and,
  // further down, a valid PPM once the table is empty.
  EXPECT_EQ(LoadPicture(Temp("text.ppm", {'h', 'i', '\n'})).code, 400);
  EXPECT_EQ(LoadPicture(Temp("empty.ppm", {})).code, 400);
  EXPECT_EQ(LoadPicture(TempPath("missing.ppm")).code, 400);
  int32_t w, h, d;
  // GetSPIPicInfo returns 1 for a missing file and 2 for a PPM that declares 0 × 0.
  EXPECT_EQ(GetSPIPicInfo(TempPath("missing.ppm").c_str(), 0, &w, &h, &d), 1);
  EXPECT_EQ(GetSPIPicInfo(Temp("bad.ppm", Pnm("P6", 0, 0, {})).c_str(), 0, &w, &h, &d), 2);
  SetAdrTable(0, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(LoadPicture(Temp("pic2.ppm", Pnm("P6", 1, 1, {1, 2, 3}))).code, 400);
}

TEST_F(PlugInHost, PictureInfoAndDescription) {
  const std::string path = Temp("info.ppm", Pnm("P6", 7, 3, RandomBytes(63, 2)));
  int32_t w = 0, h = 0, depth = 0;
  ASSERT_EQ(GetSPIPicInfo(path.c_str(), 0, &w, &h, &depth), -1);
  EXPECT_EQ(w, 7);
  EXPECT_EQ(h, 3);
  EXPECT_EQ(depth, 24);
  // GetPicXYD returns 0 rather than -1 on success, writes the size as "( 7x3x24 )", and writes "-"
  // when there is no comment.
  char size[64], date[64], comment[4096];
  int32_t length = 0;
  ASSERT_EQ(GetPicXYD(path.c_str(), 0, size, date, comment, &length), 0);
  EXPECT_STREQ(size, "( 7x3x24 )");
  EXPECT_STREQ(comment, "-");
  // Without GetPictureInfo nothing is described.
  picture_info_[0] = picture_info_[1] = nullptr;
  EXPECT_EQ(GetSPIPicInfo(path.c_str(), 0, &w, &h, &depth), 1);
}

TEST_F(PlugInHost, WidePaths) {
  const std::string path = Temp("wide.ppm", Pnm("P6", 1, 1, {9, 8, 7}));
  // Each char becomes one UTF-16 unit, which reproduces the path only while it is ASCII.
  const std::u16string wide(path.begin(), path.end());
  void* header = nullptr;
  void* pixels = nullptr;
  // Mode 1 returns the header and pixel blocks through the out-pointers; TestImage::Adopt then
  // takes both.
  ASSERT_EQ(LoadPicFile(wide.c_str(), 1, &header, &pixels, 0), -1);
  TestImage image = TestImage::Adopt(header, pixels);
  // The file bytes 9, 8, 7 are RGB, so the BGR pixel reads 7, 8, 9.
  EXPECT_EQ(image.at(0, 0), (Bgr{7, 8, 9}));
}

TEST_F(PlugInHost, ColourProfileComesFromTheAcceptingPlugInsOwnEntry) {
  // Two more plug-ins from a second directory: one with a profile entry, and one whose entry
  // reports a length beyond the block it returns.
  Loaded_PlugIn profiled = Load(std::string(PROFILE_TEST_PLUGINS) + "/ppm_profiled.spi");
  Loaded_PlugIn lying = Load(std::string(PROFILE_TEST_PLUGINS) + "/ppm_lying_profile.spi");
  ASSERT_EQ(profiled.result, 1);
  ASSERT_EQ(lying.result, 1);
  const std::vector<uint8_t> ppm = Pnm("P6", 2, 2, RandomBytes(12, 5));
  std::vector<uint8_t> after_header(128, 'h');
  after_header.insert(after_header.end(), ppm.begin(), ppm.end());
  const std::string plain = Temp("profiled.ppm", ppm);
  const std::string headed = Temp("headed.ppm", after_header);
  const std::string other = Temp("other.xyz", {'n', 'o', 't', ' ', 'a', ' ', 'p', 'p', 'm'});
  const struct {
    const char* name;
    std::vector<Loaded_PlugIn*> order;
    std::string path;
    int32_t code;
    std::string profile;
  } cases[] = {
      {"entry_of_the_accepting_plugin", {&profiled, &first_}, plain, -1, "profile of 3333 at 0"},
      {"after_a_128_byte_header", {&profiled}, headed, -1, "profile of 3333 at 128"},
      // The first plug-in accepts the file, so another's entry is not asked.
      {"accepting_plugin_without_entry", {&first_, &profiled}, plain, 0, ""},
      {"length_beyond_its_block", {&lying}, plain, 0, ""},
      {"no_plugin_accepts", {&profiled}, other, 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Use(c.order);
    void* block = nullptr;
    // -7 is a sentinel: in every failing case, block must stay null and length must stay
    // untouched.
    int32_t length = -7;
    ASSERT_EQ(GetICCProfile(c.path.c_str(), 0, &block, &length), c.code);
    if (c.code == -1) {
      // The test plug-in's profile is text ending in the offset the host passed: 0 for the plain
      // file, 128 after the leading header.
      EXPECT_EQ(std::string(static_cast<char*>(block), size_t(length)), c.profile);
      BlockFree(block);
    } else {
      EXPECT_EQ(block, nullptr);
      EXPECT_EQ(length, -7);
    }
  }
}

TEST_F(PlugInHost, PictureAboveThePixelLimitIsRefused) {
  // With a limit of 1, a 1000 × 1000 picture loads and a 1001 × 1000 one is refused, which
  // LoadPicture reports as 400.
  ASSERT_EQ(SetMaxPixels(1), 1);
  const std::string at = Temp("at_limit.ppm", Pnm("P6", 1000, 1000, RandomBytes(3000000, 3)));
  const std::string over = Temp("over_limit.ppm", Pnm("P6", 1001, 1000, RandomBytes(3003000, 3)));
  EXPECT_EQ(LoadPicture(at).code, -1);
  EXPECT_EQ(LoadPicture(over).code, 400);
  // TearDown does not restore the limit, so the test sets the default 200 back itself, and the
  // same file then loads.
  SetMaxPixels(200);
  EXPECT_EQ(LoadPicture(over).code, -1);
}

}  // namespace
}  // namespace zanto::codecs::testing
