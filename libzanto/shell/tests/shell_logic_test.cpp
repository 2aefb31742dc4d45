/*
 * Tests the parts of the shell that need no toolkit, and the exported entries that run without a
 * window module. It covers drop text, centring, free-space parts, filter parsing, short path
 * names, the choice of dialog, and the failure values when the module is missing. The drop cases
 * are driven from a table, and each case names itself in failure messages.
 */
#include "shell/shell_logic.h"
#include "shell/shell_module.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "zanto.h"

namespace zanto {
namespace {

struct DropCase {
  const char* what;
  std::vector<std::string> paths;
  int32_t size;
  const char* text;
  int32_t count;
};

class DropTextTest : public ::testing::TestWithParam<DropCase> {};

TEST_P(DropTextTest, FillsQuotedItemsThatFit) {
  const DropCase& c = GetParam();
  // Eight spare bytes filled with 'x' reveal any write at or past size.
  std::vector<char> buffer(size_t(c.size) + 8, 'x');
  EXPECT_EQ(FillDropText(c.paths, buffer.data(), c.size), c.count) << c.what;
  EXPECT_STREQ(buffer.data(), c.text) << c.what;
  // Nothing is written past the buffer.
  for (size_t i = size_t(c.size); i < buffer.size(); ++i) EXPECT_EQ(buffer[i], 'x') << c.what;
}

// In "first does not fit", 14 + 2 = 16 reaches size 16, so nothing is written and the short "/a"
// is never tried. In "second stops the list", "/a" uses 5 bytes, and 5 + 9 + 2 = 16 ≥ 12.
INSTANTIATE_TEST_SUITE_P(
    Drops, DropTextTest,
    ::testing::Values(DropCase{"three files",
                               {"/a/1.jpg", "/b c/2.png", "/3.bmp"},
                               100,
                               "\"/a/1.jpg\" \"/b c/2.png\" \"/3.bmp\"",
                               3},
                      DropCase{"first does not fit", {"/long/path.jpg", "/a"}, 16, "", 0},
                      // 0 + 5 + 2 = 7 < 8 fits, taking 8 bytes with its space, whose place
                      // takes the terminator.
                      DropCase{"fills to the last byte", {"/a.jp", "/b"}, 8, "\"/a.jp\"", 1},
                      DropCase{"reaches the size", {"/a.jpg"}, 8, "", 0},
                      DropCase{"second stops the list", {"/a", "/bbbbbbbb"}, 12, "\"/a\"", 1}));

TEST(CentreOver, KeepsTheWindowInsideTheDesktop) {
  const ShellRect desktop{0, 0, 1920, 1080};
  // An owner at the right edge: centred x would pass the edge.
  ShellRect r = CentreOver(400, 300, 0, {1700, 100, 300, 200}, desktop);
  // 1700 + 150 - 200 = 1650 would end at 2050, past 1920, so left moves to 1920 - 400.
  EXPECT_EQ(r.left, 1520);
  EXPECT_EQ(r.top, 100 + 100 - 150);
  // Above the top: 0.
  r = CentreOver(400, 300, 37, {100, -200, 300, 200}, desktop);
  EXPECT_EQ(r.height, 337);
  // -200 + 100 - 168 = -268 is clamped to 0.
  EXPECT_EQ(r.top, 0);
  EXPECT_EQ(r.left, 100 + 150 - 200);
  // Odd sizes divide down.
  r = CentreOver(401, 301, 0, desktop, desktop);
  // 401 / 2 and 301 / 2 truncate to 200 and 150.
  EXPECT_EQ(r.left, 960 - 200);
  EXPECT_EQ(r.top, 540 - 150);
}

TEST(SplitFreeBytes, FourParts) {
  // 5,000,000,000 = 4·2^30 + 672·2^20 + 380·2^10 + 512.
  const FreeParts p = SplitFreeBytes(5'000'000'000ULL);
  EXPECT_EQ(p.gb, 4);
  EXPECT_EQ(p.mb, 672);
  EXPECT_EQ(p.kb, 380);
  EXPECT_EQ(p.bytes, 512);
}

TEST(GetDriveFree, FailedQueryKeepsTheGigabytes) {
  int32_t b = 9, kb = 9, mb = 9, gb = 7;
  // A folder that does not exist still returns -1, zeroes the three lower parts and leaves gb as
  // it was.
  EXPECT_EQ(GetDriveFree("/no/such/folder/", &b, &kb, &mb, &gb), -1);
  EXPECT_EQ(b + kb + mb, 0);
  EXPECT_EQ(gb, 7);
  EXPECT_EQ(GetDriveFree("/", &b, &kb, &mb, &gb), -1);
  EXPECT_GE(b, 0);
  EXPECT_LT(b, 1024);
}

TEST(ParseFilterList, PairsUpToTheEmptyText) {
  // The literal's own terminating NUL supplies the empty text that ends the list.
  const char list[] = "JPEG (*.JPG)\0*.JPG;*.JPEG\0All\0*.*\0";
  const auto pairs = ParseFilterList(list);
  ASSERT_EQ(pairs.size(), 2u);
  EXPECT_EQ(pairs[0].patterns, "*.JPG;*.JPEG");
  EXPECT_EQ(pairs[1].description, "All");
}

TEST(ConvShortPathName, ThePathItselfWhenItExistsAndFits) {
  char out[261];
  EXPECT_EQ(ConvShortPathNameA("/no/such/file", out), -1);
  EXPECT_EQ(ConvShortPathNameW("/no/such/file", out), -1);
  EXPECT_EQ(ConvShortPathNameA("", out), -1);
  // An existing path that fits comes back unchanged, and its length in bytes is returned.
  EXPECT_EQ(ConvShortPathNameA("/tmp", out), 4);
  EXPECT_STREQ(out, "/tmp");

  // Two folders of 43 three-byte characters: about 110 units, but over 260
  // bytes.
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("shortpath-" + std::to_string(getpid()));
  std::string name;
  // 43 characters of 3 bytes make 129 bytes per folder, so two of them plus the temporary folder
  // pass 260 bytes.
  for (int i = 0; i < 43; ++i) name += "\xe7\x94\xbb";  // 画
  std::filesystem::create_directories(dir / name / name);
  const std::string wide_path = (dir / name / name).string();
  char w[300];
  std::fill(std::begin(w), std::end(w), '\0');
  EXPECT_EQ(ConvShortPathNameW(wide_path.c_str(), w), -1) << "too many bytes for the buffer";
  const std::string fits = (dir).string();
  EXPECT_EQ(ConvShortPathNameW(fits.c_str(), w), int32_t(fits.size()));
  EXPECT_EQ(std::string(w), fits);
  std::filesystem::remove_all(dir);
}

TEST(FileDialogFor, ExtendedFromSixClassicWideFromThreeNarrowBelow) {
  const struct {
    int32_t version;
    FileDialogKind kind;
  } cases[] = {{-1, FileDialogKind::Narrow},  {0, FileDialogKind::Narrow},
               {2, FileDialogKind::Narrow},   {3, FileDialogKind::Wide},
               {5, FileDialogKind::Wide},     {6, FileDialogKind::Extended},
               {10, FileDialogKind::Extended}};
  for (const auto& c : cases) EXPECT_EQ(FileDialogFor(c.version), c.kind) << c.version;
  // The platform's GetWinVer answer is expected to pick the extended dialog.
  EXPECT_EQ(FileDialogFor(GetWinVer()), FileDialogKind::Extended);
}

TEST(ShellModule, MissingModuleShowsNothing) {
  // The statically linked tests have no window module beside them.
  char name[260] = "";
  int32_t index = 1, preview = 0, count = 0, pending = 0;
  // The filter "\0" is an empty list. Each call returns 0 because neither the module nor the
  // extended library sits beside the test program.
  EXPECT_EQ(OpenFileDialogA(nullptr, 0, name, "\0", &index, "", &preview, 0, "", 0), 0);
  EXPECT_EQ(OpenFileDialog(nullptr, 0, name, "\0", &index, "", &preview, 0, "", 0), 0);
  EXPECT_EQ(FileDropON(nullptr, 0, &count, name, 260, &pending), 0);
  EXPECT_EQ(DlgMoveCenter(nullptr, nullptr, 0), 0);
}

}  // namespace
}  // namespace zanto
