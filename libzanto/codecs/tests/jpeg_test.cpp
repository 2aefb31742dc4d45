/*
 * Checks LoadJPEG and SaveJPEG against libjpeg used directly. Encode builds JPEGs with chosen
 * components, colour spaces and densities. CmykReference turns libjpeg's own CMYK samples into
 * expected pixels through the Ink rule. Segments walks the marker layout that the saving tests
 * inspect. The loading tests compare with PNM fixtures and cover preview scaling, CMYK and YCCK,
 * density, offsets, wide paths and error codes. The saving tests check segment order, padding,
 * table merging through a temporary path, and that failures leave existing files and temporary
 * paths untouched.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include <jpeglib.h>

#include "core/dib.h"
#include "fixtures.h"
#include "zanto.h"

namespace zanto::codecs::testing {
namespace {

using zanto::testing::Compare;
using zanto::testing::TempPath;

// ---- Helpers: JPEG files made directly with the codec, and a marker walker.

struct Segment {
  uint8_t marker;
  std::vector<uint8_t> payload;
};

// The segments from SOI up to and including the first SOS, then EOI when the
// file ends with it.
std::vector<Segment> Segments(const std::vector<uint8_t>& f) {
  std::vector<Segment> out;
  // Returns nothing without SOI at the start. The SOS payload is clipped to the file's end and the
  // walk stops there, because entropy-coded data follows instead of segments. EOI is found from
  // the last two bytes, not by walking.
  if (f.size() < 2 || f[0] != 0xFF || f[1] != 0xD8) return out;
  out.push_back({0xD8, {}});
  size_t p = 2;
  while (p + 4 <= f.size() && f[p] == 0xFF) {
    const size_t length = size_t{f[p + 2]} << 8 | f[p + 3];
    out.push_back({f[p + 1], {f.begin() + p + 4, f.begin() + std::min(f.size(), p + 2 + length)}});
    if (f[p + 1] == 0xDA) break;
    p += 2 + length;
  }
  if (f.size() >= 2 && f[f.size() - 2] == 0xFF && f.back() == 0xD9) out.push_back({0xD9, {}});
  return out;
}

std::vector<uint8_t> Markers(const std::vector<Segment>& s) {
  std::vector<uint8_t> m;
  for (const auto& seg : s) m.push_back(seg.marker);
  return m;
}

// Input for Encode: by default an 8×8 RGB picture stored as YCbCr, density unit 0 at 1:1. samples
// must hold width × height × components bytes.
struct RawJpeg {
  int width = 8, height = 8, components = 3;
  J_COLOR_SPACE in_space = JCS_RGB;
  J_COLOR_SPACE file_space = JCS_YCbCr;
  int density_unit = 0, x_density = 1, y_density = 1;
  std::vector<uint8_t> samples;  // width × height × components, top row first
};

std::vector<uint8_t> Encode(const RawJpeg& r) {
  jpeg_compress_struct c{};
  jpeg_error_mgr err;
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&c, &buffer, &size);
  c.image_width = r.width;
  c.image_height = r.height;
  c.input_components = r.components;
  // in_color_space must be set before jpeg_set_defaults, which chooses its defaults from it. The
  // density fields come after it because jpeg_set_defaults resets them.
  c.in_color_space = r.in_space;
  jpeg_set_defaults(&c);
  // Chooses the colour space stored in the file, such as YCCK for four-component CMYK input.
  jpeg_set_colorspace(&c, r.file_space);
  c.density_unit = static_cast<UINT8>(r.density_unit);
  c.X_density = static_cast<UINT16>(r.x_density);
  c.Y_density = static_cast<UINT16>(r.y_density);
  jpeg_set_quality(&c, 95, TRUE);
  jpeg_start_compress(&c, TRUE);
  // One row per call, with libjpeg advancing next_scanline; the const_cast is needed because
  // JSAMPROW is a non-const pointer.
  while (c.next_scanline < c.image_height) {
    JSAMPROW row =
        const_cast<JSAMPROW>(r.samples.data()) + size_t(c.next_scanline) * r.width * r.components;
    jpeg_write_scanlines(&c, &row, 1);
  }
  jpeg_finish_compress(&c);
  jpeg_destroy_compress(&c);
  std::vector<uint8_t> out(buffer, buffer + size);
  // jpeg_mem_dest allocated the buffer, so it is released with free once copied.
  free(buffer);
  return out;
}

// The codec's own CMYK samples of a file, top row first.
std::vector<uint8_t> DecodeCmykSamples(const std::vector<uint8_t>& file, int* w, int* h) {
  jpeg_decompress_struct d{};
  jpeg_error_mgr err;
  d.err = jpeg_std_error(&err);
  jpeg_create_decompress(&d);
  jpeg_mem_src(&d, file.data(), file.size());
  jpeg_read_header(&d, TRUE);
  // Requested after reading the header, so libjpeg itself turns YCCK into CMYK while CMYK passes
  // through as stored; four bytes per pixel.
  d.out_color_space = JCS_CMYK;
  jpeg_start_decompress(&d);
  *w = d.output_width;
  *h = d.output_height;
  std::vector<uint8_t> samples(size_t(*w) * *h * 4);
  while (d.output_scanline < d.output_height) {
    JSAMPROW row = samples.data() + size_t(d.output_scanline) * *w * 4;
    jpeg_read_scanlines(&d, &row, 1);
  }
  jpeg_finish_decompress(&d);
  jpeg_destroy_decompress(&d);
  return samples;
}

// The inverted-CMYK rule written out plainly.
uint8_t Ink(int sample, int black_sample) {
  const int ink = 255 - sample, black = 255 - black_sample;
  return ink + black > 254 ? 0 : static_cast<uint8_t>(255 - ink - black);
}

TestImage CmykReference(const std::vector<uint8_t>& file) {
  int w = 0, h = 0;
  const std::vector<uint8_t> s = DecodeCmykSamples(file, &w, &h);
  TestImage image(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const uint8_t* p = &s[(size_t(y) * w + x) * 4];
      // Rows flipped and channels reversed as in ReadPnm: the Y sample with K comes first and C
      // last.
      image.set(x, h - 1 - y, {Ink(p[2], p[3]), Ink(p[1], p[3]), Ink(p[0], p[3])});
    }
  return image;
}

std::string Temp(const std::string& name, const std::vector<uint8_t>& bytes) {
  const std::string path = TempPath(name);
  WriteBytes(path, bytes);
  return path;
}

// ---- LoadJPEG

struct DjpegCase {
  const char* jpeg;
  const char* expected;
  int32_t preview;
};

class DecodesLikeDjpeg : public ::testing::TestWithParam<DjpegCase> {};

// Each case needs the fixture's dimensions at its preview size and a zero over count from Compare
// against its PNM.
TEST_P(DecodesLikeDjpeg, ByteIdentical) {
  const DjpegCase& c = GetParam();
  Loaded r = LoadWith(LoadJPEG, DataPath(c.jpeg), c.preview);
  ASSERT_EQ(r.code, -1);
  const TestImage expected = ReadPnm(DataPath(c.expected));
  ASSERT_EQ(r.image.width(), expected.width());
  ASSERT_EQ(r.image.height(), expected.height());
  EXPECT_EQ(Compare(r.image, expected).over, 0);
}

// For the 67-pixel width: preview 34 doubles to 68 > 67, so whole size; 17 gives 34 ≤ 67 < 68,
// half; 9 gives 36 ≤ 67 < 72, a quarter; 8 gives 64 ≤ 67, an eighth.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, DecodesLikeDjpeg,
    ::testing::Values(
        DjpegCase{"yuv420.jpg", "yuv420.ppm", 0}, DjpegCase{"yuv422.jpg", "yuv422.ppm", 0},
        DjpegCase{"yuv444.jpg", "yuv444.ppm", 0}, DjpegCase{"grey.jpg", "grey.pgm", 0},
        DjpegCase{"progressive.jpg", "progressive.ppm", 0},
        DjpegCase{"restart_markers.jpg", "restart_markers.ppm", 0},
        DjpegCase{"exif_thumbnail.jpg", "exif_thumbnail.ppm", 0},
        // 67 × 45: below 2p whole, below 4p half, below 8p a quarter.
        DjpegCase{"yuv420.jpg", "yuv420.ppm", 34}, DjpegCase{"yuv420.jpg", "yuv420_1_2.ppm", 17},
        DjpegCase{"yuv420.jpg", "yuv420_1_4.ppm", 9},
        DjpegCase{"yuv420.jpg", "yuv420_1_8.ppm", 8}));

TEST(LoadJPEG, PreviewScaleFollowsTheLongSide) {
  TestImage src(3000, 2000);
  for (int y = 0; y < 2000; y += 7) src.set(5, y, {200, 100, 50});
  const std::string path = TempPath("preview_3000x2000.jpg");
  zanto_jpeg_options o{75, 0, 0, 0, 0, 2, 2, 1, 1, 1, 1, ""};
  ASSERT_GT(SaveJPEG(path.c_str(), nullptr, src.header(), src.pixels(), &o, 0, 0, nullptr), 0);
  struct {
    int32_t preview, width, height;
  } cases[] = {{80, 375, 250}, {1000, 1500, 1000}, {400, 750, 500}, {0, 3000, 2000}};
  // The 3000-pixel side decides. Preview 80: 640 ≤ 3000, an eighth, 375 × 250. Preview 1000: 2000
  // ≤ 3000 < 4000, half. Preview 400: 1600 ≤ 3000 < 3200, a quarter. Preview 0 keeps full size.
  for (auto c : cases) {
    Loaded r = LoadWith(LoadJPEG, path, c.preview);
    ASSERT_EQ(r.code, -1);
    EXPECT_EQ(r.image.width(), c.width) << c.preview;
    EXPECT_EQ(r.image.height(), c.height) << c.preview;
  }
}

TEST(LoadJPEG, AdobeCmykFollowsTheInkRule) {
  const std::vector<uint8_t> file = ReadBytes(DataPath("cmyk_adobe.jpg"));
  Loaded r = LoadWith(LoadJPEG, DataPath("cmyk_adobe.jpg"));
  ASSERT_EQ(r.code, -1);
  // The reference is libjpeg's CMYK decoding of the same file passed through Ink.
  EXPECT_EQ(Compare(r.image, CmykReference(file)).over, 0);
}

TEST(LoadJPEG, CmykAndYcckExtremes) {
  struct {
    uint8_t sample;
    J_COLOR_SPACE space;
    uint8_t expected;
  } cases[] = {{255, JCS_CMYK, 255}, {0, JCS_CMYK, 0}, {255, JCS_YCCK, 255}, {0, JCS_YCCK, 0}};
  // Uniform 255 samples give Ink(255, 255) = 255, white, and uniform 0 give inks of 255 each,
  // floored to 0, black. This holds whether the file stores CMYK or YCCK.
  for (auto c : cases) {
    RawJpeg raw;
    raw.components = 4;
    raw.in_space = JCS_CMYK;
    raw.file_space = c.space;
    raw.samples.assign(8 * 8 * 4, c.sample);
    const std::vector<uint8_t> file = Encode(raw);
    Loaded r = LoadWith(LoadJPEG, Temp("cmyk.jpg", file));
    ASSERT_EQ(r.code, -1);
    EXPECT_EQ(Compare(r.image, CmykReference(file)).over, 0);
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x)
        ASSERT_EQ(r.image.at(x, y), (zanto::testing::Bgr{c.expected, c.expected, c.expected}));
  }
}

TEST(LoadJPEG, ResolutionFromDensity) {
  struct {
    int unit, x, y;
    int32_t ppm_x, ppm_y;
  } cases[] = {
      {1, 72, 72, 2835, 2835}, {2, 28, 28, 2800, 2800}, {0, 1, 1, 0, 0}, {1, 300, 96, 11811, 3780}};
  // Pixels per metre, rounded: 72 per inch is 72 / 0.0254 ≈ 2834.6, so 2835. 28 per centimetre is
  // 2800. 300 and 96 per inch give 11811 and 3780. Unit 0 gives 0 for both.
  for (auto c : cases) {
    RawJpeg raw;
    raw.density_unit = c.unit;
    raw.x_density = c.x;
    raw.y_density = c.y;
    raw.samples.assign(8 * 8 * 3, 128);
    Loaded r = LoadWith(LoadJPEG, Temp("density.jpg", Encode(raw)));
    ASSERT_EQ(r.code, -1);
    const BitmapInfoHeader h = ReadHeader(r.image.header());
    EXPECT_EQ(h.biXPelsPerMeter, c.ppm_x) << c.unit << " " << c.x;
    EXPECT_EQ(h.biYPelsPerMeter, c.ppm_y) << c.unit << " " << c.y;
    EXPECT_EQ(BlockSize(r.image.header()), 44u);
  }
}

TEST(LoadJPEG, TwoComponentFileIsUnsupported) {
  RawJpeg raw;
  raw.components = 2;
  raw.in_space = JCS_UNKNOWN;
  raw.file_space = JCS_UNKNOWN;
  raw.samples.assign(8 * 8 * 2, 77);
  EXPECT_EQ(LoadWith(LoadJPEG, Temp("two.jpg", Encode(raw))).code, 3);
}

struct BadCase {
  const char* name;
  int32_t code;
};

class BadJpeg : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadJpeg, FailsCleanly) {
  EXPECT_EQ(LoadWith(LoadJPEG, DataPath(GetParam().name)).code, GetParam().code);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, BadJpeg,
                         ::testing::Values(BadCase{"text_named.jpg", 1},
                                           BadCase{"truncated_in_header.jpg", 1},
                                           // Decodable up to the cut: a warning, not an error.
                                           BadCase{"truncated_mid_scan.jpg", -1},
                                           BadCase{"huge_declared_size.jpg", 2},
                                           BadCase{"no_such_file.jpg", 0}));

TEST(LoadJPEG, EmptyFileAndOffsetPastTheEnd) {
  const std::string empty = Temp("empty.jpg", {});
  EXPECT_EQ(LoadWith(LoadJPEG, empty).code, 1);
  // An offset of 1 << 20 lies past the fixture's end and gives 1, and a negative offset gives 0.
  EXPECT_EQ(LoadWith(LoadJPEG, DataPath("yuv420.jpg"), 0, 1 << 20).code, 1);
  EXPECT_EQ(LoadWith(LoadJPEG, DataPath("yuv420.jpg"), 0, -1).code, 0);
}

TEST(LoadJPEG, OffsetSkipsALeadingHeader) {
  // 128 filler bytes ahead of a real JPEG: read from the start it gives 1, and from offset 128 it
  // decodes exactly like the plain fixture.
  std::vector<uint8_t> file(128, 'x');
  const std::vector<uint8_t> jpeg = ReadBytes(DataPath("yuv420.jpg"));
  file.insert(file.end(), jpeg.begin(), jpeg.end());
  const std::string path = Temp("header128.jpg", file);
  EXPECT_EQ(LoadWith(LoadJPEG, path, 0, 0).code, 1);
  Loaded r = LoadWith(LoadJPEG, path, 0, 128);
  ASSERT_EQ(r.code, -1);
  EXPECT_EQ(Compare(r.image, ReadPnm(DataPath("yuv420.ppm"))).over, 0);
}

TEST(LoadJPEG, WidePathMode) {
  const std::string path = DataPath("yuv420.jpg");
  // Mode 1 takes a char16_t path; widening each byte gives the right path only for ASCII
  // characters.
  std::u16string wide(path.begin(), path.end());
  void* header = nullptr;
  void* pixels = nullptr;
  ASSERT_EQ(LoadJPEG(wide.c_str(), 1, &header, &pixels, 0, 0), -1);
  TestImage image = TestImage::Adopt(header, pixels);
  EXPECT_EQ(image.width(), 67);
}

// ---- SaveJPEG

zanto_jpeg_options Options() { return {90, 0, 0, 0, 0, 2, 2, 1, 1, 1, 1, ""}; }

// A gradient at 2835 pixels per metre; every value stays below 255, so x = 39 of 40 gives 39 × 255
// / 40 = 248.
TestImage Smooth(int w, int h) {
  TestImage t(w, h, 2835, 2835);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      t.set(x, y, {uint8_t(x * 255 / w), uint8_t(y * 255 / h), uint8_t((x + y) * 127 / (w + h))});
  return t;
}

TEST(SaveJPEG, WithoutExifWritesJfif102AndTheComment) {
  TestImage src = Smooth(40, 30);
  zanto_jpeg_options o = Options();
  o.comment = "hello";
  const std::string path = TempPath("jfif.jpg");
  const int32_t size =
      SaveJPEG(path.c_str(), nullptr, src.header(), src.pixels(), &o, 0, 0, nullptr);
  const std::vector<uint8_t> file = ReadBytes(path);
  EXPECT_EQ(size, static_cast<int32_t>(file.size()));
  const auto s = Segments(file);
  ASSERT_GE(s.size(), 4u);
  EXPECT_EQ(s[1].marker, 0xE0);
  const std::vector<uint8_t>& jfif = s[1].payload;
  ASSERT_GE(jfif.size(), 12u);
  EXPECT_EQ(std::string(jfif.begin(), jfif.begin() + 5), std::string("JFIF\0", 5));
  EXPECT_EQ(jfif[5], 1);
  EXPECT_EQ(jfif[6], 2);  // version 1.02
  EXPECT_EQ(jfif[7], 1);  // dots per inch
  // 2835 pixels per metre is 72.0 dots per inch, so both densities read 72.
  EXPECT_EQ(jfif[8] << 8 | jfif[9], 72);
  EXPECT_EQ(jfif[10] << 8 | jfif[11], 72);
  EXPECT_EQ(s[2].marker, 0xFE);
  EXPECT_EQ(std::string(s[2].payload.begin(), s[2].payload.end()), "hello");
  EXPECT_EQ(s.back().marker, 0xD9);
}

TEST(SaveJPEG, WithExifWritesTheBlockFirstAndUnchanged) {
  TestImage src = Smooth(40, 30);
  std::vector<uint8_t> exif = {'E', 'x', 'i', 'f', 0, 0};
  for (int i = 0; i < 3000; ++i) exif.push_back(static_cast<uint8_t>(i * 7));
  zanto_jpeg_options o = Options();
  o.comment = "c";
  const std::string path = TempPath("exif.jpg");
  ASSERT_GT(SaveJPEG(path.c_str(), nullptr, src.header(), src.pixels(), &o, 1000,
                     static_cast<int32_t>(exif.size()), exif.data()),
            0);
  const auto s = Segments(ReadBytes(path));
  const std::vector<uint8_t> markers = Markers(s);
  ASSERT_GE(markers.size(), 5u);
  const std::vector<uint8_t> head(markers.begin(), markers.begin() + 5);
  // With Exif there is no JFIF segment: APP1, the padding as APP13, the comment, then the first
  // quantisation table.
  EXPECT_EQ(head, (std::vector<uint8_t>{0xD8, 0xE1, 0xED, 0xFE, 0xDB}));
  EXPECT_EQ(s[1].payload, exif);
  EXPECT_EQ(s[2].payload, std::vector<uint8_t>(1000, 0));  // length field 1002
}

TEST(SaveJPEG, PaddingOutsideItsRangeAddsNothing) {
  TestImage src = Smooth(16, 16);
  zanto_jpeg_options o = Options();
  // 65534 would need a length field of 65536, more than two bytes hold. With the empty comment, no
  // COM appears either.
  for (int32_t padding : {0, -5, 65534, 70000}) {
    const std::string path = TempPath("pad.jpg");
    ASSERT_GT(SaveJPEG(path.c_str(), nullptr, src.header(), src.pixels(), &o, padding, 0, nullptr),
              0);
    const auto m = Markers(Segments(ReadBytes(path)));
    EXPECT_EQ(std::count(m.begin(), m.end(), 0xED), 0) << padding;
    EXPECT_EQ(std::count(m.begin(), m.end(), 0xFE), 0) << padding;
  }
}

TEST(SaveJPEG, MergedTablesAreOneSegmentEachAndSixteenBytesShorter) {
  TestImage src = Smooth(64, 48);
  zanto_jpeg_options o = Options();
  const std::string plain = TempPath("plain.jpg");
  const std::string merged = TempPath("merged.jpg");
  const std::string temp = TempPath("JTEMP.JPG");
  const int32_t plain_size =
      SaveJPEG(plain.c_str(), nullptr, src.header(), src.pixels(), &o, 0, 0, nullptr);
  o.merge_tables = 1;
  const int32_t merged_size =
      SaveJPEG(merged.c_str(), temp.c_str(), src.header(), src.pixels(), &o, 0, 0, nullptr);
  ASSERT_GT(plain_size, 0);
  // The plain file has two DQT and four DHT segments, the merged one one of each. Dropping four
  // segment headers of 4 bytes each (marker and length) saves exactly 16 bytes.
  EXPECT_EQ(merged_size, plain_size - 16);
  EXPECT_EQ(static_cast<int32_t>(ReadBytes(merged).size()), merged_size);
  EXPECT_FALSE(std::filesystem::exists(temp));
  const auto before = Markers(Segments(ReadBytes(plain)));
  const auto after = Markers(Segments(ReadBytes(merged)));
  EXPECT_EQ(std::count(before.begin(), before.end(), 0xDB), 2);
  EXPECT_EQ(std::count(before.begin(), before.end(), 0xC4), 4);
  EXPECT_EQ(after, (std::vector<uint8_t>{0xD8, 0xE0, 0xDB, 0xC0, 0xC4, 0xDA, 0xD9}));
  Loaded a = LoadWith(LoadJPEG, plain);
  Loaded b = LoadWith(LoadJPEG, merged);
  ASSERT_EQ(b.code, -1);
  EXPECT_EQ(Compare(a.image, b.image).over, 0);
}

TEST(SaveJPEG, MergingNeedsNoWritableTemporaryPathAndLeavesNothingThere) {
  TestImage src = Smooth(64, 48);
  zanto_jpeg_options o = Options();
  o.merge_tables = 1;
  const std::string merged = TempPath("merged_direct.jpg");
  const std::string stale = TempPath("JTEMP_stale.JPG");
  WriteBytes(stale, {'o', 'l', 'd'});
  // Merging succeeds whether the temporary path's folder is missing or a stale file sits there,
  // and the stale file is gone afterwards.
  for (const std::string& temp : {TempPath("no_such_folder/JTEMP.JPG"), stale}) {
    SCOPED_TRACE(temp);
    const int32_t size =
        SaveJPEG(merged.c_str(), temp.c_str(), src.header(), src.pixels(), &o, 0, 0, nullptr);
    ASSERT_GT(size, 0);
    EXPECT_EQ(static_cast<int32_t>(ReadBytes(merged).size()), size);
    EXPECT_FALSE(std::filesystem::exists(temp));
    const auto m = Markers(Segments(ReadBytes(merged)));
    EXPECT_EQ(std::count(m.begin(), m.end(), 0xDB), 1);
    EXPECT_EQ(std::count(m.begin(), m.end(), 0xC4), 1);
  }
  // An encoder error writes nothing: the last file stays.
  const std::vector<uint8_t> before = ReadBytes(merged);
  o.y_h = 5;
  EXPECT_EQ(SaveJPEG(merged.c_str(), stale.c_str(), src.header(), src.pixels(), &o, 0, 0, nullptr),
            0);
  EXPECT_EQ(ReadBytes(merged), before);
}

TEST(SaveJPEG, OtherMergeValuesLeaveTheFileAtTheTemporaryPath) {
  TestImage src = Smooth(16, 16);
  zanto_jpeg_options o = Options();
  // With merge_tables 2 the file stays at the temporary path, whose size is returned, and the
  // final path is never created.
  o.merge_tables = 2;
  const std::string final_path = TempPath("never.jpg");
  const std::string temp = TempPath("temp2.jpg");
  const int32_t size =
      SaveJPEG(final_path.c_str(), temp.c_str(), src.header(), src.pixels(), &o, 0, 0, nullptr);
  EXPECT_GT(size, 0);
  EXPECT_FALSE(std::filesystem::exists(final_path));
  EXPECT_EQ(static_cast<int32_t>(ReadBytes(temp).size()), size);
}

TEST(SaveJPEG, RoundTripKeepsThePicture) {
  TestImage src = Smooth(57, 33);
  zanto_jpeg_options o = Options();
  o.quality = 100;
  // Quality 100 with 1 × 1 sampling must keep every channel within 4 of the source, and the
  // density must round-trip.
  o.y_h = o.y_v = 1;
  const std::string path = TempPath("round.jpg");
  ASSERT_GT(SaveJPEG(path.c_str(), nullptr, src.header(), src.pixels(), &o, 0, 0, nullptr), 0);
  Loaded r = LoadWith(LoadJPEG, path);
  ASSERT_EQ(r.code, -1);
  EXPECT_LE(Compare(r.image, src).max, 4);
  EXPECT_EQ(ReadHeader(r.image.header()).biXPelsPerMeter, 2835);
}

TEST(SaveJPEG, GreyscaleProgressiveAndOptimisedForms) {
  TestImage src = Smooth(32, 32);
  zanto_jpeg_options o = Options();
  o.greyscale = 1;
  o.progressive = 1;
  o.optimize = 0x101;  // the low byte decides
  const std::string path = TempPath("grey_prog.jpg");
  ASSERT_GT(SaveJPEG(path.c_str(), nullptr, src.header(), src.pixels(), &o, 0, 0, nullptr), 0);
  const auto s = Segments(ReadBytes(path));
  auto sof = std::find_if(s.begin(), s.end(), [](const Segment& g) { return g.marker == 0xC2; });
  ASSERT_NE(sof, s.end());
  // The SOF2 payload starts with one byte of precision and two each of height and width, so byte 5
  // is the component count.
  EXPECT_EQ(sof->payload[5], 1);  // one component
  Loaded r = LoadWith(LoadJPEG, path);
  ASSERT_EQ(r.code, -1);
  const auto p = r.image.at(3, 3);
  EXPECT_TRUE(p.b == p.g && p.g == p.r);
}

TEST(SaveJPEG, QualityIsClampedByTheCodec) {
  TestImage src = Smooth(24, 24);
  auto bytes = [&](int32_t quality) {
    zanto_jpeg_options o = Options();
    o.quality = quality;
    const std::string path = TempPath("q.jpg");
    SaveJPEG(path.c_str(), nullptr, src.header(), src.pixels(), &o, 0, 0, nullptr);
    return ReadBytes(path);
  };
  // Quality below 1 acts as 1 and above 100 as 100, so the files must match byte for byte.
  EXPECT_EQ(bytes(0), bytes(1));
  EXPECT_EQ(bytes(120), bytes(100));
}

TEST(SaveJPEG, FailureLeavesAnExistingFileAlone) {
  TestImage src = Smooth(24, 24);
  const std::string path = TempPath("keep.jpg");
  const std::vector<uint8_t> old = {'o', 'l', 'd'};
  WriteBytes(path, old);
  std::vector<uint8_t> exif(70000, 1);
  zanto_jpeg_options o = Options();
  // 70000 Exif bytes exceed one segment's 65533-byte payload, so the save returns 0 and the old
  // file stays.
  EXPECT_EQ(SaveJPEG(path.c_str(), nullptr, src.header(), src.pixels(), &o, 0,
                     static_cast<int32_t>(exif.size()), exif.data()),
            0);
  EXPECT_EQ(ReadBytes(path), old);
  o.y_h = 5;  // not a sampling factor
  EXPECT_EQ(SaveJPEG(path.c_str(), nullptr, src.header(), src.pixels(), &o, 0, 0, nullptr), 0);
  EXPECT_EQ(ReadBytes(path), old);
  // Nothing is left beside it either.
  size_t files = 0;
  // Counts entries whose name contains keep.jpg; only the file itself may remain, so no temporary
  // copy is left beside it.
  for (const auto& e :
       std::filesystem::directory_iterator(std::filesystem::path(path).parent_path()))
    files += e.path().filename().string().find("keep.jpg") != std::string::npos;
  EXPECT_EQ(files, 1u);
}

TEST(SaveJPEG, RefusesBadArguments) {
  TestImage src = Smooth(8, 8);
  zanto_jpeg_options o = Options();
  const std::string path = TempPath("bad.jpg");
  // A null path, null options, an Exif length with null data, and merging without a temporary path
  // each return 0, and no file appears.
  EXPECT_EQ(SaveJPEG(nullptr, nullptr, src.header(), src.pixels(), &o, 0, 0, nullptr), 0);
  EXPECT_EQ(SaveJPEG(path.c_str(), nullptr, src.header(), src.pixels(), nullptr, 0, 0, nullptr), 0);
  EXPECT_EQ(SaveJPEG(path.c_str(), nullptr, src.header(), src.pixels(), &o, 0, 10, nullptr), 0);
  o.merge_tables = 1;
  EXPECT_EQ(SaveJPEG(path.c_str(), nullptr, src.header(), src.pixels(), &o, 0, 0, nullptr), 0);
  EXPECT_FALSE(std::filesystem::exists(path));
}

}  // namespace
}  // namespace zanto::codecs::testing
