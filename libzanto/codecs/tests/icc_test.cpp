// Colour profiles: written into JPEG files in APP2 chunks, and found again in
// JPEG and PNG files made by hand.
#include <gtest/gtest.h>
#include <lcms2.h>
#include <zlib.h>

#include <random>

#include "fixtures.h"
#include "platform/block.h"
#include "zanto.h"

namespace zanto::codecs::testing {
namespace {

using zanto::testing::TempPath;

const char kChunkMark[] = "ICC_PROFILE";  // and its NUL: 12 bytes

// The same seed gives the same bytes, each the low eight bits of one mt19937 draw, so a test can
// rebuild the profile it expects to read back.
std::vector<uint8_t> RandomBytes(size_t n, uint32_t seed) {
  std::mt19937 rng(seed);
  std::vector<uint8_t> v(n);
  for (uint8_t& b : v) b = static_cast<uint8_t>(rng());
  return v;
}

// A real RGB profile, as Little CMS writes its own sRGB one: libpng checks
// the profile it inflates, so made-up bytes would not do.
std::vector<uint8_t> SrgbProfile() {
  cmsHPROFILE profile = cmsCreate_sRGBProfile();
  cmsUInt32Number size = 0;
  // Called twice: first with no buffer to learn the size, then to fill a buffer of exactly that
  // size.
  cmsSaveProfileToMem(profile, nullptr, &size);
  std::vector<uint8_t> bytes(size);
  cmsSaveProfileToMem(profile, bytes.data(), &size);
  cmsCloseProfile(profile);
  return bytes;
}

// One marker segment: the byte after 0xFF, and the payload without the two length bytes.
struct Segment {
  uint8_t marker;
  std::vector<uint8_t> payload;
};

// The marker segments between SOI and the first SOS.
std::vector<Segment> HeaderSegments(const std::vector<uint8_t>& f) {
  std::vector<Segment> out;
  // Starts past SOI and stops at SOS, at a byte that is not 0xFF, or when fewer than four bytes
  // remain. The length field counts itself, so the payload runs from p+4 to p+2+length: a length
  // of 16 gives 14 payload bytes.
  size_t p = 2;
  while (p + 4 <= f.size() && f[p] == 0xFF && f[p + 1] != 0xDA) {
    const size_t length = size_t{f[p + 2]} << 8 | f[p + 3];
    out.push_back({f[p + 1], {f.begin() + long(p) + 4, f.begin() + long(p + 2 + length)}});
    p += 2 + length;
  }
  return out;
}

// A JPEG with no profile, for the reading tests to insert chunks into; every call rewrites the
// same temporary plain.jpg.
std::vector<uint8_t> PlainJpeg(int32_t w = 16, int32_t h = 8) {
  TestImage image = zanto::testing::TestImage::Random(w, h, 3);
  zanto_jpeg_options o{90, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, ""};
  const std::string path = TempPath("plain.jpg");
  EXPECT_GT(SaveJPEG(path.c_str(), nullptr, image.header(), image.pixels(), &o, 0, 0, nullptr), 0);
  return ReadBytes(path);
}

// An APP2 chunk as the profile format lays it out: mark, number, count, bytes.
std::vector<uint8_t> Chunk(uint8_t number, uint8_t count, const std::vector<uint8_t>& bytes) {
  std::vector<uint8_t> payload(kChunkMark, kChunkMark + 12);
  payload.push_back(number);
  payload.push_back(count);
  payload.insert(payload.end(), bytes.begin(), bytes.end());
  // The length counts its own two bytes but not the marker. For example, 1000 profile bytes make a
  // 1014-byte payload and a length of 1016, written high byte first. Because the field tops out at
  // 65535, one chunk carries at most 65519 profile bytes.
  const size_t length = payload.size() + 2;
  std::vector<uint8_t> s = {0xFF, 0xE2, uint8_t(length >> 8), uint8_t(length)};
  s.insert(s.end(), payload.begin(), payload.end());
  return s;
}

std::vector<uint8_t> WithSegmentsAfterSoi(std::vector<uint8_t> jpeg,
                                          const std::vector<std::vector<uint8_t>>& segments) {
  // Each segment goes where the previous one ended, so they follow SOI in the given order, ahead
  // of everything the encoder wrote.
  size_t at = 2;
  for (const auto& s : segments) {
    jpeg.insert(jpeg.begin() + long(at), s.begin(), s.end());
    at += s.size();
  }
  return jpeg;
}

struct Found {
  int32_t code = 0;
  std::vector<uint8_t> profile;
};

Found Profile(const std::string& path) {
  void* block = nullptr;
  // A sentinel. On any code but -1, GetICCProfile must leave both outputs untouched, which the
  // else branch checks.
  int32_t length = -7;
  Found f;
  f.code = GetICCProfile(path.c_str(), 0, &block, &length);
  if (f.code == -1) {
    // On success the block's size must equal the reported length; the bytes are copied out before
    // BlockFree releases the block.
    EXPECT_EQ(BlockSize(block), size_t(length));
    f.profile.assign(static_cast<uint8_t*>(block), static_cast<uint8_t*>(block) + length);
    BlockFree(block);
  } else {
    EXPECT_EQ(block, nullptr);
    EXPECT_EQ(length, -7);
  }
  return f;
}

Found ProfileOf(const std::vector<uint8_t>& bytes, const std::string& name) {
  const std::string path = TempPath(name);
  WriteBytes(path, bytes);
  return Profile(path);
}

TEST(SaveJPEGWithICC, SplitsTheProfileIntoNumberedChunksAfterTheExifBlock) {
  const std::vector<uint8_t> profile = RandomBytes(150000, 1);  // three chunks
  const std::vector<uint8_t> exif = {'E', 'x', 'i', 'f', 0, 0, 'I', 'I', 42, 0, 8, 0, 0, 0, 0, 0};
  TestImage image = zanto::testing::TestImage::Random(9, 7, 2);
  zanto_jpeg_options o{80, 1, 0, 0, 0, 2, 2, 1, 1, 1, 1, "note"};
  const std::string path = TempPath("with_icc.jpg");
  const int32_t size =
      SaveJPEGWithICC(path.c_str(), nullptr, image.header(), image.pixels(), &o, 10,
                      int32_t(exif.size()), exif.data(), int32_t(profile.size()), profile.data());
  // At 65519 bytes per chunk, 150000 bytes take three chunks: 65519 + 65519 + 18962. The returned
  // size is the file length, so it must exceed the profile.
  ASSERT_GT(size, 150000);
  const std::vector<uint8_t> file = ReadBytes(path);
  EXPECT_EQ(size_t(size), file.size());
  const std::vector<Segment> segments = HeaderSegments(file);
  ASSERT_GE(segments.size(), 6u);
  // Expected order after SOI: the Exif block as APP1, three APP2 chunks, the APP13 padding, then
  // the comment.
  EXPECT_EQ(segments[0].marker, 0xE1);
  std::vector<uint8_t> joined;
  for (int i = 0; i < 3; ++i) {
    const Segment& s = segments[size_t(1 + i)];
    ASSERT_EQ(s.marker, 0xE2);
    ASSERT_EQ(std::string(s.payload.begin(), s.payload.begin() + 12), std::string(kChunkMark, 12));
    // Chunk numbers count from one, and every chunk carries the same total.
    EXPECT_EQ(s.payload[12], i + 1);
    EXPECT_EQ(s.payload[13], 3);
    EXPECT_LE(s.payload.size(), 65533u);
    joined.insert(joined.end(), s.payload.begin() + 14, s.payload.end());
  }
  EXPECT_EQ(joined, profile);
  EXPECT_EQ(segments[4].marker, 0xED);  // the padding
  EXPECT_EQ(segments[5].marker, 0xFE);  // the comment

  const Found found = Profile(path);
  EXPECT_EQ(found.code, -1);
  EXPECT_EQ(found.profile, profile);
}

TEST(SaveJPEGWithICC, WithoutAProfileWritesWhatSaveJPEGWrites) {
  TestImage image = zanto::testing::TestImage::Random(9, 7, 2);
  zanto_jpeg_options o{80, 1, 0, 1, 0, 2, 2, 1, 1, 1, 1, ""};
  const std::string a = TempPath("a.jpg"), b = TempPath("b.jpg"), t = TempPath("t.jpg");
  ASSERT_GT(SaveJPEG(a.c_str(), t.c_str(), image.header(), image.pixels(), &o, 0, 0, nullptr), 0);
  ASSERT_GT(SaveJPEGWithICC(b.c_str(), t.c_str(), image.header(), image.pixels(), &o, 0, 0, nullptr,
                            0, nullptr),
            0);
  // Both saves share the temporary path; a zero length with no data must give a file byte for byte
  // equal to SaveJPEG's.
  EXPECT_EQ(ReadBytes(a), ReadBytes(b));
}

TEST(SaveJPEGWithICC, RefusesProfilesNoFileCanCarry) {
  TestImage image = zanto::testing::TestImage::Random(4, 4, 2);
  zanto_jpeg_options o{80, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, ""};
  const std::string path = TempPath("refused.jpg");
  const uint8_t byte = 0;
  // A negative length is refused. So is one byte more than 255 chunks of 65519 can hold, since
  // chunk number and count are single bytes. A positive length with null data is refused as well.
  for (int32_t length : {-1, 255 * 65519 + 1})
    EXPECT_EQ(SaveJPEGWithICC(path.c_str(), nullptr, image.header(), image.pixels(), &o, 0, 0,
                              nullptr, length, &byte),
              0)
        << length;
  EXPECT_EQ(SaveJPEGWithICC(path.c_str(), nullptr, image.header(), image.pixels(), &o, 0, 0,
                            nullptr, 5, nullptr),
            0);
}

TEST(GetICCProfile, JoinsJpegChunksByTheirNumbers) {
  const std::vector<uint8_t> first = RandomBytes(1000, 5), second = RandomBytes(700, 6);
  std::vector<uint8_t> whole = first;
  whole.insert(whole.end(), second.begin(), second.end());
  // Stored out of order: the numbers decide.
  const Found f = ProfileOf(
      WithSegmentsAfterSoi(PlainJpeg(), {Chunk(2, 2, second), Chunk(1, 2, first)}), "swapped.jpg");
  EXPECT_EQ(f.code, -1);
  EXPECT_EQ(f.profile, whole);
}

TEST(GetICCProfile, IncompleteOrAbsentProfilesAreNone) {
  const std::vector<uint8_t> part = RandomBytes(300, 7);
  struct Case {
    const char* name;
    std::vector<std::vector<uint8_t>> segments;
  } cases[] = {
      {"none", {}},
      {"second missing", {Chunk(1, 2, part)}},
      {"number zero", {Chunk(0, 1, part)}},
      {"number past count", {Chunk(2, 1, part)}},
      {"twice the same", {Chunk(1, 2, part), Chunk(1, 2, part)}},
  };
  // Each case must read as no profile, code 0: no chunks, a count of two with one present, number
  // zero, a number past the count, and a repeated number.
  for (const Case& c : cases)
    EXPECT_EQ(ProfileOf(WithSegmentsAfterSoi(PlainJpeg(), c.segments), "case.jpg").code, 0)
        << c.name;
}

// A PNG of a random picture with profile in an iCCP chunk after IHDR.
std::vector<uint8_t> PngWithProfile(const std::vector<uint8_t>& profile) {
  TestImage image = zanto::testing::TestImage::Random(5, 4, 9);
  const std::string plain = TempPath("plain.png");
  EXPECT_EQ(SavePNG(plain.c_str(), image.header(), image.pixels(), 24, 0, 0), -1);
  std::vector<uint8_t> png = ReadBytes(plain);
  uLongf packed_size = compressBound(uLong(profile.size()));
  std::vector<uint8_t> packed(packed_size);
  EXPECT_EQ(compress2(packed.data(), &packed_size, profile.data(), uLong(profile.size()), 9), Z_OK);
  // The type stays at the front of data because the PNG CRC covers type and data. Then come the
  // profile name, its NUL, compression method 0 and the zlib stream. The length field leaves out
  // the four type bytes.
  std::vector<uint8_t> data = {'i', 'C', 'C', 'P', 'w', 'i', 'd', 'e', 0, 0};
  data.insert(data.end(), packed.begin(), packed.begin() + long(packed_size));
  const uint32_t length = uint32_t(data.size() - 4),
                 crc = uint32_t(crc32(0, data.data(), uInt(data.size())));
  std::vector<uint8_t> chunk = {uint8_t(length >> 24), uint8_t(length >> 16), uint8_t(length >> 8),
                                uint8_t(length)};
  chunk.insert(chunk.end(), data.begin(), data.end());
  for (int i = 0; i < 4; ++i) chunk.push_back(uint8_t(crc >> (24 - 8 * i)));
  // 33 is the 8-byte signature plus IHDR: 4 length, 4 type, 13 data and 4 CRC bytes.
  png.insert(png.begin() + 33, chunk.begin(), chunk.end());  // after the signature and IHDR
  return png;
}

TEST(GetICCProfile, PngIccpChunkIsInflated) {
  TestImage image = zanto::testing::TestImage::Random(5, 4, 9);
  const std::string plain = TempPath("plain.png");
  ASSERT_EQ(SavePNG(plain.c_str(), image.header(), image.pixels(), 24, 0, 0), -1);
  // A PNG straight from SavePNG carries no profile and reads as code 0.
  EXPECT_EQ(Profile(plain).code, 0);
  const std::vector<uint8_t> profile = SrgbProfile();
  const Found f = ProfileOf(PngWithProfile(profile), "with_profile.png");
  EXPECT_EQ(f.code, -1);
  EXPECT_EQ(f.profile, profile);
}

// Every truncation of a JPEG and of a PNG that carry a profile reads as a
// profile, none or damage, never more.
TEST(GetICCProfile, EveryTruncationIsSafe) {
  const std::vector<uint8_t> profile = SrgbProfile();
  std::vector<uint8_t> half(profile.begin(), profile.begin() + long(profile.size() / 2)),
      rest(profile.begin() + long(profile.size() / 2), profile.end());
  const std::vector<uint8_t> jpeg =
      WithSegmentsAfterSoi(PlainJpeg(), {Chunk(1, 2, half), Chunk(2, 2, rest)});
  ASSERT_EQ(ProfileOf(jpeg, "whole.jpg").profile, profile);
  const std::vector<uint8_t> png = PngWithProfile(profile);
  const std::string path = TempPath("cut.bin");
  // Every third prefix length is tried for both files, starting from the empty file; each prefix
  // must give 0, 2, or the entire profile, never part of one.
  for (const std::vector<uint8_t>* file : {&jpeg, &png})
    for (size_t n = 0; n < file->size(); n += 3) {
      WriteBytes(path, std::vector<uint8_t>(file->begin(), file->begin() + long(n)));
      const Found f = Profile(path);
      EXPECT_TRUE(f.code == 0 || f.code == 2 || (f.code == -1 && f.profile == profile)) << n;
    }
}

TEST(GetICCProfile, OtherFilesAndBadArguments) {
  // Expected codes: 0 for a BMP header and for an empty file, 2 for a JPEG cut to 40 bytes, 1 for
  // a missing file and for either null output pointer.
  EXPECT_EQ(ProfileOf({'B', 'M', 0, 0}, "a.bmp").code, 0);
  EXPECT_EQ(ProfileOf({}, "empty.jpg").code, 0);
  std::vector<uint8_t> truncated = PlainJpeg();
  truncated.resize(40);
  EXPECT_EQ(ProfileOf(truncated, "truncated.jpg").code, 2);
  EXPECT_EQ(Profile(TempPath("missing.jpg")).code, 1);
  void* block = nullptr;
  int32_t length = 0;
  const std::string path = TempPath("x.jpg");
  EXPECT_EQ(GetICCProfile(path.c_str(), 0, nullptr, &length), 1);
  EXPECT_EQ(GetICCProfile(path.c_str(), 0, &block, nullptr), 1);
}

}  // namespace
}  // namespace zanto::codecs::testing
