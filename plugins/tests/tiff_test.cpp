/*
 * Tests the TIFF plug-in against libtiff itself. Each Layout is filled by Pattern, written by
 * Encode through libtiff's writer and stored by the HostedPlugIn. The host then decodes it, and
 * its header and rows must match what LibraryRows gets from libtiff's RGBA reader, in the host's
 * bottom-up BGR layout. Declared builds minimal grey TIFFs by hand so that sizes can be stated
 * freely, for the failure tests of the plug-in and of DecodeTiff called directly.
 */
#include <gtest/gtest.h>
#include <tiffio.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "plugin_host.h"
#include "test_paths.h"
#include "tiff_read.h"

namespace plugins::tiff {
namespace {

using testing::Bytes;
using testing::HostedPlugIn;

struct Layout {
  const char* name;
  int width, height;
  int samples;  // 1 grey, 3 RGB, 4 RGB with unassociated alpha
  uint16_t compression;
  int tile;  // 0: strips
  // Rows per strip, used only when tile is 0; the one_strip case sets it above the height.
  int strip_rows = 1;
  uint16_t orientation = ORIENTATION_TOPLEFT;
};

// Top-down pixels with every sample varying.
Bytes Pattern(const Layout& l) {
  Bytes p(static_cast<size_t>(l.width) * l.height * l.samples);
  // The seed depends only on the size, so runs repeat and cases of different sizes get different
  // samples: 5 × 3 seeds 5·131 + 3 = 658.
  std::mt19937 random(l.width * 131 + l.height);
  for (uint8_t& v : p) v = static_cast<uint8_t>(random());
  return p;
}

// A TIFF made by libtiff's own writer.
Bytes Encode(const Layout& l, const Bytes& pixels) {
  // One temporary name per process: the file is read back and removed before Encode returns, so
  // calls must not overlap.
  const std::string path = ::testing::TempDir() + "tiff_" + std::to_string(getpid()) + ".tif";
  TIFF* tif = TIFFOpen(path.c_str(), "w");
  // EXPECT rather than ASSERT, which googletest allows only in functions returning void; a failed
  // open returns no bytes.
  EXPECT_TRUE(tif);
  if (!tif) return {};
  TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, l.width);
  TIFFSetField(tif, TIFFTAG_IMAGELENGTH, l.height);
  TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
  TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, l.samples);
  TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, l.samples == 1 ? PHOTOMETRIC_MINISBLACK : PHOTOMETRIC_RGB);
  TIFFSetField(tif, TIFFTAG_COMPRESSION, l.compression);
  TIFFSetField(tif, TIFFTAG_ORIENTATION, l.orientation);
  if (l.samples == 4) {
    const uint16_t extra = EXTRASAMPLE_UNASSALPHA;
    TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, 1, &extra);
  }
  const size_t pixel_row = static_cast<size_t>(l.width) * l.samples;
  if (l.tile == 0) {
    // Scanlines go in order top to bottom and libtiff groups them into strips, so 11 rows in
    // strips of 4 make strips of 4, 4 and 3.
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, l.strip_rows);
    for (int y = 0; y < l.height; ++y)
      TIFFWriteScanline(tif, const_cast<uint8_t*>(&pixels[y * pixel_row]), y, 0);
  } else {
    TIFFSetField(tif, TIFFTAG_TILEWIDTH, l.tile);
    TIFFSetField(tif, TIFFTAG_TILELENGTH, l.tile);
    // One whole tile is staged at a time, and pixels outside the picture stay zero. For example,
    // 40 × 20 in 16-pixel tiles gives three tiles across and two down, with the last column 8 wide
    // and the last row 4 tall.
    Bytes tile(static_cast<size_t>(l.tile) * l.tile * l.samples);
    for (int ty = 0; ty < l.height; ty += l.tile)
      for (int tx = 0; tx < l.width; tx += l.tile) {
        std::fill(tile.begin(), tile.end(), 0);
        for (int y = ty; y < std::min(ty + l.tile, l.height); ++y)
          for (int x = tx; x < std::min(tx + l.tile, l.width); ++x)
            std::memcpy(&tile[((y - ty) * l.tile + (x - tx)) * l.samples],
                        &pixels[y * pixel_row + x * l.samples], l.samples);
        TIFFWriteTile(tif, tile.data(), tx, ty, 0, 0);
      }
  }
  // Closing writes the directory, and only then is the file read back whole.
  TIFFClose(tif);
  std::ifstream in(path, std::ios::binary);
  Bytes file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::remove(path.c_str());
  return file;
}

// libtiff's own RGBA reader of the same file, in the host's row layout.
Bytes LibraryRows(const std::string& path, int width, int height) {
  TIFF* tif = TIFFOpen(path.c_str(), "r");
  EXPECT_TRUE(tif);
  std::vector<uint32_t> raster(static_cast<size_t>(width) * height);
  // Asking for TOPLEFT makes libtiff return top-down rows whatever the file's orientation tag
  // says; the final 1 stops on the first error.
  EXPECT_TRUE(tif &&
              TIFFReadRGBAImageOriented(tif, width, height, raster.data(), ORIENTATION_TOPLEFT, 1));
  if (tif) TIFFClose(tif);
  Bytes bgr;
  // Each packed pixel is split into blue, green and red, dropping alpha, and HostRows then flips
  // and pads the rows.
  for (uint32_t p : raster)
    bgr.insert(bgr.end(), {uint8_t(TIFFGetB(p)), uint8_t(TIFFGetG(p)), uint8_t(TIFFGetR(p))});
  return testing::HostRows(bgr.data(), width, height);
}

TEST(TiffPlugIn, ReportsItsFilterForThePictureTypes) {
  testing::ExpectOneFilter(TIFF_PLUGIN, "TIFF", "*.tif;*.tiff");
}

TEST(TiffPlugIn, DecodesToTheLibrarysOwnPixels) {
  HostedPlugIn plugin(TIFF_PLUGIN);
  const Layout cases[] = {
      {"rgb_odd_width", 5, 3, 3, COMPRESSION_NONE, 0},
      {"rgb_lzw", 17, 9, 3, COMPRESSION_LZW, 0},
      {"rgb_deflate_tiled", 40, 20, 3, COMPRESSION_ADOBE_DEFLATE, 16},
      {"grey", 7, 4, 1, COMPRESSION_PACKBITS, 0},
      {"rgb_alpha", 6, 5, 4, COMPRESSION_NONE, 0},
      // Strips of four rows and a short last one, read whole.
      {"rgb_deflate_strips", 17, 11, 3, COMPRESSION_ADOBE_DEFLATE, 0, 4},
      {"rgb_one_strip", 9, 7, 3, COMPRESSION_LZW, 0, 100},
      {"rgb_bottom_up", 8, 5, 3, COMPRESSION_NONE, 0, 2, ORIENTATION_BOTLEFT},
  };
  for (const Layout& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes pixels = Pattern(c);
    const std::string path = plugin.Write(Encode(c, pixels), std::string(c.name) + ".tif");
    const Bytes expected = LibraryRows(path, c.width, c.height);
    if (c.samples != 4) {
      // Lossless: the bottom row's first pixel is that of the last row
      // written, in BGR (of the first row written when the rows go up).
      const int bottom = c.orientation == ORIENTATION_BOTLEFT ? 0 : c.height - 1;
      const uint8_t* first = &pixels[bottom * c.width * c.samples];
      EXPECT_EQ(expected[0], first[c.samples == 3 ? 2 : 0]);
      EXPECT_EQ(expected[2], first[0]);
    }
    testing::ExpectHostDecode(path, c.width, c.height, expected);
  }
}

// A little-endian TIFF whose one strip of width × height grey pixels is the
// 4 bytes after the header.
Bytes Declared(uint32_t width, uint32_t height) {
  // Bytes 0 to 7 are the header, with the directory at offset 12. Bytes 8 to 11 are the strip
  // itself, so only a 2 × 2 picture is fully backed by data.
  Bytes b = {'I', 'I', 42, 0, 12, 0, 0, 0, 0, 0, 0, 0};
  auto put = [&](uint32_t v, int n) {
    for (int i = 0; i < n; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  // Standard tags in ascending order: width, height, 8 bits, no compression, min-is-black, strip
  // at offset 8, one sample, one strip of all rows, and 4 strip bytes.
  const uint32_t entries[][3] = {{256, 4, width}, {257, 4, height}, {258, 3, 8},
                                 {259, 3, 1},     {262, 3, 1},      {273, 4, 8},
                                 {277, 3, 1},     {278, 4, height}, {279, 4, 4}};
  put(std::size(entries), 2);
  for (const auto& e : entries) {
    put(e[0], 2);
    put(e[1], 2);
    // Every entry has a count of 1, with its value in the 4-byte field, low bytes first.
    put(1, 4);
    put(e[2], 4);
  }
  put(0, 4);
  return b;
}

TEST(TiffPlugIn, BadFilesGiveThePlugInFailure) {
  HostedPlugIn plugin(TIFF_PLUGIN);
  const Layout l{"good", 40, 30, 3, COMPRESSION_LZW, 0};
  const Bytes good = Encode(l, Pattern(l));
  // libtiff writes the strips first and the directory last.
  Bytes corrupt_strips = good;
  std::fill(corrupt_strips.begin() + 8, corrupt_strips.begin() + good.size() / 2, 0xFF);
  // Half a file loses the directory written at its end. Eight bytes leave only a header pointing
  // past the file. The Declared files promise more pixels than their bytes hold.
  const struct {
    const char* name;
    Bytes bytes;
  } bad[] = {
      {"truncated_half", Bytes(good.begin(), good.begin() + good.size() / 2)},
      {"truncated_after_header", Bytes(good.begin(), good.begin() + 8)},
      {"corrupt_strips", corrupt_strips},
      {"huge_declared_size", Declared(60000, 60000)},
      {"strip_beyond_the_file", Declared(64, 64)},
  };
  for (const auto& b : bad) {
    SCOPED_TRACE(b.name);
    testing::ExpectPlugInFailure(plugin.Write(b.bytes, std::string(b.name) + ".tif"));
  }
}

TEST(DecodeTiff, GivesItsFailureCodeBeforeAllocating) {
  const Bytes small = Declared(2, 2);
  // 2 × 2 is 4 pixels, so a limit of 3 fails and 4 decodes. The large rows have a limit of 2^40,
  // so only the block size refuses them. At 30000 × 20000, 3-byte rows take 1,800,000,000 bytes
  // but a 4-byte raster takes 2,400,000,000.
  const struct {
    const char* name;
    Bytes bytes;
    int64_t max_pixels;
    int32_t result;
  } rows[] = {
      {"over_the_pixel_limit", small, 3, kNoMemory},
      {"at_the_pixel_limit", small, 4, kDone},
      // Rows of 3 bytes fit one block, the 4-byte raster does not.
      {"raster_beyond_a_block", Declared(30000, 20000), int64_t{1} << 40, kNoMemory},
      {"rows_beyond_a_block", Declared(60000, 60000), int64_t{1} << 40, kNoMemory},
      {"not_tiff", Bytes(32, 'x'), 4, kUnknownFormat},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    // A header is expected only for kDone, and both blocks are freed either way.
    testing::ExpectDecodeOutcome(DecodeTiff, r.bytes, r.max_pixels, r.result, kDone);
  }
}

}  // namespace
}  // namespace plugins::tiff
