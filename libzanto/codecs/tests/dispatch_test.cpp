/*
 * Tests the picture dispatcher. ClassifyPath sorts narrow and wide paths by their extension.
 * LoadPicFile sends each file to its codec and reports failures as codes grouped by format.
 * GetPicXYD fills size, date and comment strings. Fixtures are often copied under another name, so
 * that the same bytes can be tried under a different extension. The JPEG, GIF and PNG inputs for
 * the comment tests are built here with their chunks and blocks laid out by hand.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <ctime>
#include <fstream>

#include <zlib.h>

#include "codecs/picture_class.h"
#include "fixtures.h"
#include "zanto.h"

namespace zanto::codecs::testing {
namespace {

using zanto::testing::Bgr;
using zanto::testing::Compare;
using zanto::testing::TempPath;

// Writes the bytes to a temporary path and returns that path.
std::string Temp(const std::string& name, const std::vector<uint8_t>& bytes) {
  const std::string path = TempPath(name);
  WriteBytes(path, bytes);
  return path;
}

// Same bytes as the fixture, under a name whose extension alone decides the route.
std::string CopyFixture(const std::string& fixture, const std::string& name) {
  return Temp(name, ReadBytes(DataPath(fixture)));
}

// ---- Classification

struct ClassCase {
  const char* path;
  PictureClass kind;
};

class Classify : public ::testing::TestWithParam<ClassCase> {};

TEST_P(Classify, ByExtension) {
  const ClassCase& c = GetParam();
  EXPECT_EQ(ClassifyPath(c.path, 0), c.kind) << c.path;
  const std::string narrow = c.path;
  // Each char is widened on its own, which keeps these ASCII paths exact; mode 1 marks the wide
  // form.
  const std::u16string wide(narrow.begin(), narrow.end());
  EXPECT_EQ(ClassifyPath(wide.c_str(), 1), c.kind) << c.path;
}

// The expected classes show a case-insensitive match on the start of the extension after the last
// dot of the final component: jpgx and bmpx still match, jpe does not, a dot in a folder name is
// ignored, and an empty extension gives kNone.
INSTANTIATE_TEST_SUITE_P(
    Paths, Classify,
    ::testing::Values(
        ClassCase{"/p/a.bmp", PictureClass::kBmp}, ClassCase{"/p/a.JPEG", PictureClass::kJpeg},
        ClassCase{"/p/a.jpg", PictureClass::kJpeg}, ClassCase{"/p/a.Jpg", PictureClass::kJpeg},
        ClassCase{"/p/a.jpgx", PictureClass::kJpeg}, ClassCase{"/p/a.jpe", PictureClass::kOther},
        ClassCase{"/p/a.jpex", PictureClass::kOther}, ClassCase{"/p/a.gif", PictureClass::kGif},
        ClassCase{"/p/a.PNG", PictureClass::kPng}, ClassCase{"/p/a.bmpx", PictureClass::kBmp},
        ClassCase{"/p/a.b.tiff", PictureClass::kOther},
        ClassCase{"/p/archive.tar.gz", PictureClass::kOther},
        ClassCase{"/p/a.lnk", PictureClass::kShortcut}, ClassCase{"/p/a.b", PictureClass::kOther},
        ClassCase{"/p/abcdef", PictureClass::kNone}, ClassCase{"/p.x/abcdef", PictureClass::kNone},
        ClassCase{"a.", PictureClass::kNone}, ClassCase{"", PictureClass::kNone}));

// ---- LoadPicFile

TEST(LoadPicFile, JpegExtensionsLoadAsJpeg) {
  const TestImage expected = ReadPnm(DataPath("yuv420.ppm"));
  for (const char* name : {"x.JPEG", "x.jpg", "x.Jpg"}) {
    Loaded r = LoadPicture(CopyFixture("yuv420.jpg", name));
    ASSERT_EQ(r.code, -1) << name;
    EXPECT_EQ(Compare(r.image, expected).over, 0) << name;
  }
}

TEST(LoadPicFile, PreviewReachesTheJpegLoader) {
  Loaded r = LoadPicture(DataPath("yuv420.jpg"), 8);
  ASSERT_EQ(r.code, -1);
  EXPECT_EQ(r.image.width(), 9);
}

// 128 bytes of spaces precede each real file, so a first read at offset 0 cannot succeed.
TEST(LoadPicFile, DataAfterA128ByteHeaderLoadsOnTheSecondAttempt) {
  for (const char* fixture : {"yuv420.jpg", "grey8.png"}) {
    std::vector<uint8_t> file(128, 0x20);
    const std::vector<uint8_t> data = ReadBytes(DataPath(fixture));
    file.insert(file.end(), data.begin(), data.end());
    EXPECT_EQ(LoadPicture(Temp(std::string("h128_") + fixture, file)).code, -1) << fixture;
  }
}

// A zero-filled 128-byte block precedes a PNG cut inside its image data.
std::string HeaderedTruncatedPng() {
  std::vector<uint8_t> file(128, 0);
  const std::vector<uint8_t> png = ReadBytes(DataPath("truncated_idat.png"));
  file.insert(file.end(), png.begin(), png.end());
  return Temp("h128_truncated.png", file);
}

// The codes fall in one hundred per format (JPEG 100s, GIF 200s, PNG 300s). A missing BMP gives 0,
// an unknown extension 400, and no extension or a shortcut 4000.
TEST(LoadPicFile, FoldedFailureCodes) {
  SetAdrTable(0, nullptr, nullptr, nullptr, nullptr);
  struct {
    std::string path;
    int32_t code;
  } cases[] = {
      {DataPath("text_named.jpg"), 101},
      {DataPath("missing.jpg"), 100},
      {DataPath("truncated_in_header.jpg"), 101},
      {DataPath("bad_lzw.gif"), 204},
      {DataPath("beyond_screen.gif"), 203},
      {DataPath("missing.gif"), 200},
      // The codes are the second attempt's: past 128 bytes there is no signature.
      {DataPath("truncated_idat.png"), 301},
      {HeaderedTruncatedPng(), 303},
      {CopyFixture("text_named.jpg", "text.png"), 301},
      {DataPath("missing.bmp"), 0},
      {CopyFixture("yuv420.jpg", "x.jpe"), 400},
      {CopyFixture("yuv420.jpg", "a.b.tiff"), 400},
      {CopyFixture("yuv420.jpg", "archive.tar.gz"), 400},
      {CopyFixture("yuv420.jpg", "noextension"), 4000},
      {CopyFixture("yuv420.jpg", "shortcut.lnk"), 4000},
  };
  for (const auto& c : cases) EXPECT_EQ(LoadPicture(c.path).code, c.code) << c.path;
}

TEST(LoadPicFile, BmpGoesToTheBmpLoader) {
  TestImage src = TestImage::Random(7, 5, 2);
  const std::string path = TempPath("pic.bmp");
  ASSERT_EQ(SaveBMP(path.c_str(), src.header(), src.pixels()), -1);
  Loaded r = LoadPicture(path);
  ASSERT_EQ(r.code, -1);
  EXPECT_EQ(Compare(r.image, src).over, 0);
}

// ---- GetPicXYD

struct Description {
  // result is 0 on success and -1 on failure. length starts at -1, so an untouched value shows.
  int32_t result = 0;
  std::string size, date, comment;
  int32_t length = -1;
};

Description Describe(const std::string& path) {
  // The buffers start as "unset", so a field the call never writes shows up in the result; comment
  // has 4096 bytes.
  char size[64] = "unset", date[64] = "unset", comment[4096] = "unset";
  Description d;
  d.result = GetPicXYD(path.c_str(), 0, size, date, comment, &d.length);
  d.size = size;
  d.date = date;
  d.comment = comment;
  return d;
}

TEST(GetPicXYD, BmpSizeAndDate) {
  TestImage src(640, 480);
  const std::string path = TempPath("big.bmp");
  ASSERT_EQ(SaveBMP(path.c_str(), src.header(), src.pixels()), -1);
  const Description d = Describe(path);
  EXPECT_EQ(d.result, 0);
  EXPECT_EQ(d.size, "( 640x480x24 )");
  EXPECT_EQ(d.comment, "-");
  // 54 header bytes + 640 × 3 = 1920 bytes per row × 480 rows.
  EXPECT_EQ(d.length, 54 + 1920 * 480);
  struct stat st;
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  struct tm t;
  localtime_r(&st.st_mtime, &t);
  char expected[64];
  // The date is the file's modification time in local time, in year, month, day, hour, minute and
  // second markers.
  std::snprintf(expected, sizeof expected, "%d年%d月%d日 %d時%d分%d秒", t.tm_year + 1900,
                t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
  EXPECT_EQ(d.date, expected);
}

TEST(GetPicXYD, JpegFrameAndComment) {
  EXPECT_EQ(Describe(DataPath("grey.jpg")).size, "( 67x45x8 )");
  const Description progressive = Describe(DataPath("progressive.jpg"));
  EXPECT_EQ(progressive.size, "( 67x45x24 )");
  EXPECT_EQ(progressive.comment, "コメント情報なし");
  EXPECT_EQ(Describe(DataPath("exif_thumbnail.jpg")).size, "( 67x45x24 )");

  TestImage src(9, 7);
  zanto_jpeg_options o{80, 0, 0, 0, 0, 2, 2, 1, 1, 1, 1, "abc"};
  const std::string path = TempPath("comment.jpg");
  ASSERT_GT(SaveJPEG(path.c_str(), nullptr, src.header(), src.pixels(), &o, 0, 0, nullptr), 0);
  const Description d = Describe(path);
  EXPECT_EQ(d.size, "( 9x7x24 )");
  // A JPEG comment is returned after a leading CRLF.
  EXPECT_EQ(d.comment, "\r\nabc");

  EXPECT_EQ(Describe(DataPath("text_named.jpg")).result, -1);
}

TEST(GetPicXYD, LongJpegCommentIsCut) {
  TestImage src(9, 7);
  const std::string text(6000, 'c');
  zanto_jpeg_options o{80, 0, 0, 0, 0, 2, 2, 1, 1, 1, 1, text.c_str()};
  const std::string path = TempPath("long.jpg");
  ASSERT_GT(SaveJPEG(path.c_str(), nullptr, src.header(), src.pixels(), &o, 0, 0, nullptr), 0);
  // 6000 characters are cut to 4093, so with the CRLF the 4095 bytes and the terminator fill the
  // 4096-byte buffer.
  EXPECT_EQ(Describe(path).comment, "\r\n" + std::string(4093, 'c'));
}

std::vector<uint8_t> GifWithComment(int table_bits, const std::string& comment) {
  // GIF89a with a 3×2 screen. Flag 0xF0 | (bits - 1) announces a global table of 2^bits entries,
  // which is then appended as zero bytes.
  std::vector<uint8_t> f = {
      'G', 'I', 'F', '8', '9', 'a', 3, 0, 2, 0, uint8_t(0xF0 | (table_bits - 1)), 0, 0};
  f.resize(f.size() + 3 * (size_t{1} << table_bits));
  f.insert(f.end(), {0x21, 0xF9, 4, 0, 0, 0, 0, 0});  // a graphic control block first
  // A comment block holds a single sub-block, so the comment must stay under 256 bytes.
  f.insert(f.end(), {0x21, 0xFE, uint8_t(comment.size())});
  f.insert(f.end(), comment.begin(), comment.end());
  f.insert(f.end(), {0, ';'});
  return f;
}

TEST(GetPicXYD, GifDepthAndComment) {
  const Description d = Describe(Temp("c.gif", GifWithComment(8, "hello gif")));
  EXPECT_EQ(d.result, 0);
  EXPECT_EQ(d.size, "( 3x2x8 )");
  EXPECT_EQ(d.comment, "hello gif");
  EXPECT_EQ(Describe(Temp("long.gif", GifWithComment(2, std::string(100, 'g')))).comment,
            std::string(63, 'g'));
  EXPECT_EQ(Describe(DataPath("plain.gif")).comment, "コメント情報なし");
  EXPECT_EQ(Describe(DataPath("comment.gif")).comment, "abc");
  EXPECT_EQ(Describe(CopyFixture("yuv420.jpg", "jpeg.gif")).result, -1);
}

void PutU32(std::vector<uint8_t>& out, uint32_t v) {
  // Big-endian, as PNG chunk lengths and CRCs are stored.
  for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<uint8_t>(v >> s));
}

std::vector<uint8_t> PngWithTexts(const std::vector<std::pair<std::string, std::string>>& texts) {
  std::vector<uint8_t> png = ReadBytes(DataPath("grey8.png"));
  std::vector<uint8_t> chunks;
  for (const auto& [key, text] : texts) {
    std::vector<uint8_t> body = {'t', 'E', 'X', 't'};
    body.insert(body.end(), key.begin(), key.end());
    body.push_back(0);
    body.insert(body.end(), text.begin(), text.end());
    // The length counts only the data after the type, while the CRC covers type plus data.
    PutU32(chunks, static_cast<uint32_t>(body.size() - 4));
    chunks.insert(chunks.end(), body.begin(), body.end());
    PutU32(chunks, static_cast<uint32_t>(crc32(0, body.data(), static_cast<uInt>(body.size()))));
  }
  // 33 = 8 signature bytes + 25 for IHDR (length, type, 13 data bytes, CRC).
  png.insert(png.begin() + 33, chunks.begin(), chunks.end());  // after IHDR
  return png;
}

TEST(GetPicXYD, PngHeaderAndTextChunks) {
  const Description d =
      Describe(Temp("t.png", PngWithTexts({{"Title", "hello"}, {"Author", "me"}})));
  EXPECT_EQ(d.result, 0);
  EXPECT_EQ(d.size, "( 37x23x8 )");
  // Each text is listed as 【key】text followed by CRLF, after one leading CRLF.
  EXPECT_EQ(d.comment, "\r\n【Title】hello\r\n【Author】me\r\n");
  EXPECT_EQ(Describe(DataPath("grey8.png")).comment, "コメント情報なし");
  // Four 16-bit channels are reported as depth 64.
  EXPECT_EQ(Describe(DataPath("rgba16.png")).size, "( 37x23x64 )");
  // Latin-1 text comes out as UTF-8.
  EXPECT_EQ(Describe(Temp("l1.png", PngWithTexts({{"K", "caf\xe9"}}))).comment,
            "\r\n【K】caf\xc3\xa9\r\n");
}

TEST(GetPicXYD, ManyPngTextsStayInsideTheBuffer) {
  std::vector<std::pair<std::string, std::string>> texts;
  for (int i = 0; i < 40; ++i) texts.push_back({"Key" + std::to_string(i), std::string(300, 'v')});
  const Description d = Describe(Temp("many.png", PngWithTexts(texts)));
  EXPECT_EQ(d.result, 0);
  EXPECT_LT(d.comment.size(), 4096u);
  // Each text is cut to 255 characters, giving 267 bytes for Key0 and 268 for Key10 on. 2 + 10 ×
  // 267 + 5 × 268 = 4012, and one more text would pass 4095.
  const std::string one = "【Key0】" + std::string(255, 'v') + "\r\n";
  // Key0 to Key9, then five of the longer Key10 to Key14.
  EXPECT_EQ(d.comment.size(), 2 + 10 * one.size() + 5 * (one.size() + 1));
}

TEST(GetPicXYD, Failures) {
  // An empty file, a missing file, no extension, a shortcut and JPEG bytes named .png all report
  // -1.
  EXPECT_EQ(Describe(Temp("empty.jpg", {})).result, -1);
  EXPECT_EQ(Describe(DataPath("missing.jpg")).result, -1);
  EXPECT_EQ(Describe(CopyFixture("yuv420.jpg", "noext")).result, -1);
  EXPECT_EQ(Describe(CopyFixture("yuv420.jpg", "s.lnk")).result, -1);
  EXPECT_EQ(Describe(CopyFixture("text_named.jpg", "t.png")).result, -1);
  SetAdrTable(0, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(Describe(CopyFixture("yuv420.jpg", "x.tif")).result, -1);
}

}  // namespace
}  // namespace zanto::codecs::testing
