// Photographs through a run: Exif orientation, the Exif block an output keeps,
// colour profiles, file times, sources saved in place of larger outputs, and
// the records a report is made from.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <lcms2.h>
#include <sys/stat.h>
#include <webp/decode.h>
#include <webp/demux.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTime>
#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <optional>
#include <random>

#include "batch/batch_run.h"
#include "batch/exif.h"
#include "batch/exif_tags.h"
#include "batch/jpeg_output.h"
#include "batch/load_picture.h"
#include "batch/picture_steps.h"
#include "batch/prefetch.h"
#include "batch/run_report.h"
#include "batch/run_settings.h"
#include "batch/settings.h"
#include "batch/settings_store.h"
#include "temp_folder.h"
#include "testing/picture_files.h"
#include "zanto.h"

namespace kelmarin {
namespace {

using testing::TempFolder;

// ---- Exif blocks written and read by hand, apart from exiv2.

struct ExifFields {
  bool big_endian = false;
  // When empty, IFD0 gets no Orientation entry and holds only the Exif IFD pointer; values outside
  // 1 to 8 are written as they are, which the orientation reader's test relies on.
  std::optional<uint16_t> orientation = 1;
  bool long_dimensions = false;  // PixelX/YDimension as LONG rather than SHORT
  uint32_t pixel_x = 0, pixel_y = 0;
  // Written as the ColorSpace entry of the Exif IFD; one test sets 0xFFFF to see whether
  // ExifForOutput rewrites it.
  uint16_t colour_space = 1;
  // When set, IFD0's next-IFD offset points at an IFD1 whose two entries give this JPEG's offset
  // and length, and the bytes follow that IFD directly.
  QByteArray preview;  // a small JPEG in IFD1, when not empty
};

// Where the writer put the values a rewrite may change (offsets in the block).
struct ExifLayout {
  // Offsets of the four-byte value fields of Orientation, ColorSpace and both pixel dimensions,
  // counted from the start of the returned block including its six-byte prefix; a rewrite in place
  // may change only these bytes.
  std::vector<int> value_bytes;
  int maker_note = 0;  // offset of its 20 bytes
};

// Appends TIFF values to a byte array in one byte order; an entry is 12 bytes: tag, type, count,
// then a four-byte value or offset.
class TiffWriter {
 public:
  explicit TiffWriter(bool big) : big_(big) {}
  // Most significant byte first when big-endian: 0x0112 becomes 01 12 in "MM" data and 12 01 in
  // "II" data.
  void U16(uint16_t v) {
    if (big_)
      b_ += char(v >> 8), b_ += char(v & 0xFF);
    else
      b_ += char(v & 0xFF), b_ += char(v >> 8);
  }
  // Built from two U16 calls so the halves follow the same order: 8 becomes 00 00 00 08 big-endian
  // and 08 00 00 00 little-endian.
  void U32(uint32_t v) {
    if (big_)
      U16(uint16_t(v >> 16)), U16(uint16_t(v));
    else
      U16(uint16_t(v)), U16(uint16_t(v >> 16));
  }
  // An entry whose value fits its four bytes, left-aligned.
  void Entry(uint16_t tag, uint16_t type, uint32_t value, std::vector<int>* marks = nullptr) {
    U16(tag);
    U16(type);
    U32(1);
    // The mark is taken before the value is written, so it is the offset of the value field within
    // the TIFF bytes, not yet counting the Exif prefix.
    if (marks) marks->push_back(int(b_.size()));
    // Type 3 is SHORT: its two bytes come first and two zero bytes fill the field, as TIFF
    // left-aligns a short value; every other type is written as a full 32-bit value.
    if (type == 3)
      U16(uint16_t(value)), U16(0);
    else
      U32(value);
  }
  // An entry whose data lies elsewhere: the last four bytes hold an offset from the start of the
  // TIFF header, as for the Exif IFD pointer and the maker note.
  void Pointer(uint16_t tag, uint16_t type, uint32_t count, uint32_t offset) {
    U16(tag);
    U16(type);
    U32(count);
    U32(offset);
  }
  // The buffer itself, so the caller can append raw bytes such as the maker note and the preview
  // between entries.
  QByteArray& bytes() { return b_; }

 private:
  bool big_;
  QByteArray b_;
};

// Lays out header, IFD0, Exif IFD, a 20-byte maker note and an optional IFD1 with its JPEG back to
// back, so every offset is known before writing. With an orientation, IFD0 runs from 8 to 38, the
// Exif IFD from 38 to 92, the maker note from 92 to 112 and IFD1 starts at 112; without one each
// of these is 12 smaller.
QByteArray ExifBlock(const ExifFields& fields, ExifLayout* layout = nullptr) {
  ExifLayout local;
  // A caller that does not ask for the layout still has it filled, in a local that is then
  // dropped.
  ExifLayout& l = layout ? *layout : local;
  TiffWriter w(fields.big_endian);
  QByteArray& b = w.bytes();
  // TIFF header: byte-order mark, the number 42 in that order, and IFD0's offset 8, just past
  // these eight bytes.
  b += fields.big_endian ? "MM" : "II";
  w.U16(42);
  w.U32(8);
  // Two IFD0 entries with an orientation, otherwise only the Exif IFD pointer.
  const int n0 = fields.orientation ? 2 : 1;
  // An IFD is a two-byte count, 12 bytes per entry and a four-byte next-IFD offset: 8 + 2 + 24 + 4
  // = 38 with two entries.
  const uint32_t ifd0_end = 8 + 2 + 12 * n0 + 4;
  const uint32_t exif_ifd = ifd0_end;
  // The Exif IFD always has four entries: 38 + 2 + 48 + 4 = 92 when IFD0 has two.
  const uint32_t exif_end = exif_ifd + 2 + 12 * 4 + 4;
  const uint32_t note = exif_end;
  const uint32_t ifd1 = note + 20;
  std::vector<int> marks;
  // Entries go in ascending tag order, as TIFF requires: 0x0112 Orientation before 0x8769, the
  // Exif IFD pointer.
  w.U16(uint16_t(n0));
  if (fields.orientation) w.Entry(0x0112, 3, *fields.orientation, &marks);
  w.Pointer(0x8769, 4, 1, exif_ifd);
  // IFD0's next-IFD offset; 0 ends the chain, so without a preview there is no IFD1.
  w.U32(fields.preview.isEmpty() ? 0 : ifd1);
  // The Exif IFD holds MakerNote (type 7, 20 bytes at note), ColorSpace, PixelXDimension and
  // PixelYDimension, again in ascending tag order.
  w.U16(4);
  w.Pointer(0x927C, 7, 20, note);
  w.Entry(0xA001, 3, fields.colour_space, &marks);
  // LONG (type 4) or SHORT (type 3) dimensions, so both encodings a rewrite must handle can be
  // produced.
  w.Entry(0xA002, fields.long_dimensions ? 4 : 3, fields.pixel_x, &marks);
  w.Entry(0xA003, fields.long_dimensions ? 4 : 3, fields.pixel_y, &marks);
  // The Exif IFD's next-IFD offset, always 0.
  w.U32(0);
  // Plus 6 for the prefix added on return, so the offset indexes the returned block.
  l.maker_note = 6 + int(b.size());
  for (int i = 0; i < 20; ++i) b += char(0xA0 + i);  // offsets inside would break if it moved
  if (!fields.preview.isEmpty()) {
    w.U16(2);
    // JPEGInterchangeFormat points just past IFD1's count, two entries and next offset: with an
    // orientation, 112 + 2 + 24 + 4 = 142, exactly where the preview bytes are appended; 0x0202
    // gives their length.
    w.Entry(0x0201, 4, ifd1 + 2 + 24 + 4);
    w.Entry(0x0202, 4, uint32_t(fields.preview.size()));
    w.U32(0);
    b += fields.preview;
  }
  // Each mark is shifted by the prefix length so value_bytes index the returned block, as the
  // in-place test compares it.
  for (int m : marks) l.value_bytes.push_back(6 + m);
  // The six-byte Exif identifier that begins an APP1 Exif payload, then the TIFF data.
  return QByteArray("Exif\0\0", 6) + b;
}

// A tag of IFD0 (ifd 0), of the Exif IFD (ifd 1) or of IFD1 (ifd 2), read the
// plain way: the first value as an integer.
std::optional<uint32_t> Tag(const QByteArray& block, int ifd, uint16_t tag) {
  // Fourteen bytes are the prefix plus a TIFF header; anything shorter or without the prefix reads
  // as no tag.
  if (!block.startsWith(QByteArray("Exif\0\0", 6)) || block.size() < 14) return std::nullopt;
  const QByteArray t = block.mid(6);
  // Any header but "MM" is read little-endian.
  const bool big = t.startsWith("MM");
  auto u16 = [&](int at) -> uint32_t {
    // Reads past either end give 0, so a damaged or cut block yields a count of 0 or a null offset
    // instead of reading out of bounds.
    if (at < 0 || at + 2 > t.size()) return 0;
    const uint8_t a = uint8_t(t[at]), c = uint8_t(t[at + 1]);
    return big ? (a << 8 | c) : (c << 8 | a);
  };
  auto u32 = [&](int at) -> uint32_t {
    // Built from two u16 reads, so the same bounds rule holds; a field cut by the block's end
    // gives 0 for the missing half.
    return big ? (u16(at) << 16 | u16(at + 2)) : (u16(at + 2) << 16 | u16(at));
  };
  // Scans the IFD at `at` for the first entry with the wanted tag; a SHORT value is its first two
  // bytes, anything else the whole four-byte field, which for a pointer entry is the offset it
  // holds.
  auto find = [&](uint32_t at, uint16_t wanted) -> std::optional<uint32_t> {
    const uint32_t n = u16(int(at));
    for (uint32_t i = 0; i < n; ++i) {
      const int e = int(at + 2 + 12 * i);
      if (u16(e) != wanted) continue;
      return u16(e + 2) == 3 ? u16(e + 8) : u32(e + 8);
    }
    return std::nullopt;
  };
  // IFD0's offset, from the header's bytes 4 to 7.
  const uint32_t ifd0 = u32(4);
  if (ifd == 0) return find(ifd0, tag);
  if (ifd == 1) {
    // The Exif IFD is reached through IFD0's 0x8769 pointer; without that entry no Exif IFD tag is
    // found.
    const std::optional<uint32_t> exif = find(ifd0, 0x8769);
    return exif ? find(*exif, tag) : std::nullopt;
  }
  // IFD1 is found through the next-IFD offset after IFD0's last entry: with two entries it is read
  // at 8 + 2 + 24 = 34. An offset of 0 means no IFD1.
  const uint32_t next = u32(int(ifd0 + 2 + 12 * u16(int(ifd0))));
  return next ? find(next, tag) : std::nullopt;
}

// ---- Pictures and files.

DibImage NewPicture(int32_t w, int32_t h) {
  DibImage image;
  int32_t stride;
  // The tests expect -1 on success; a failed EXPECT does not stop the test, so the picture
  // returned may then be empty.
  EXPECT_EQ(CreateFullColorBitmap(image.header_slot(), image.pixels_slot(), w, h, &stride, nullptr),
            -1);
  return image;
}

// Channels as int so differences between pixels can go negative without wrapping.
struct Rgb8 {
  int r = 0, g = 0, b = 0;
};

// Pixel (x, y) with y from the top.
Rgb8 At(const DibImage& p, int32_t x, int32_t y) {
  // DIB rows are stored bottom-up, so row y from the top is memory row height-1-y, and each pixel
  // is three bytes in blue, green, red order: y = 0 on a 32-row picture reads memory row 31.
  const uint8_t* q = p.pixels() + int64_t(p.height() - 1 - y) * p.stride() + 3 * x;
  return {q[2], q[1], q[0]};
}
void Set(DibImage& p, int32_t x, int32_t y, Rgb8 c) {
  // Same addressing as At, writing the channels in memory order blue, green, red.
  uint8_t* q = p.pixels() + int64_t(p.height() - 1 - y) * p.stride() + 3 * x;
  q[0] = uint8_t(c.b), q[1] = uint8_t(c.g), q[2] = uint8_t(c.r);
}

// Saves through SaveJPEG with the default JPEG options but the given quality; callers take a
// positive result as success, and a non-empty exif is handed to SaveJPEG with its length.
int64_t SaveJpegFile(const QString& path, const DibImage& image, int32_t quality,
                     const QByteArray& exif = {}, bool full_chroma = false) {
  JpegRecord record = BuildOptionsRecord(JpegSettings{});
  record.options.quality = quality;
  record.options.merge_tables = 0;
  // All six sampling factors at 1 keep the chroma channels at full resolution, so the small flat
  // colour blocks of the orientation pictures are not blurred at their edges.
  if (full_chroma)
    record.options.y_h = record.options.y_v = record.options.cb_h = record.options.cb_v =
        record.options.cr_h = record.options.cr_v = 1;
  return SaveJPEG(path.toUtf8().constData(), nullptr, image.header(), image.pixels(),
                  &record.options, 0, int32_t(exif.size()),
                  exif.isEmpty() ? nullptr : exif.constData());
}

// Loads any picture the program reads into a DIB; a result other than -1 fails the current test
// with the path in its message.
DibImage Decode(const QString& path) {
  DibImage image;
  EXPECT_EQ(LoadPicFile(path.toUtf8().constData(), 0, image.header_slot(), image.pixels_slot(), 0),
            -1)
      << path.toStdString();
  return image;
}

// The whole file; a file that cannot be opened reads as an empty array.
QByteArray ReadAll(const QString& path) {
  QFile f(path);
  f.open(QIODevice::ReadOnly);
  return f.readAll();
}

// ASSERT inside a void helper returns only from the helper; the calling test goes on.
void WriteAll(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(bytes);
}

// The marker segments of a JPEG file from SOI up to the first SOS.
std::vector<std::pair<uint8_t, QByteArray>> Segments(const QByteArray& f) {
  std::vector<std::pair<uint8_t, QByteArray>> out;
  qsizetype p = 2;
  // Starts at offset 2, just past SOI. The big-endian length counts its own two bytes, so a
  // segment of length 16 has 14 payload bytes and the next marker is 18 bytes on; the walk stops
  // at SOS (0xDA), at a byte other than 0xFF, or when fewer than four bytes remain.
  while (p + 4 <= f.size() && uint8_t(f[p]) == 0xFF && uint8_t(f[p + 1]) != 0xDA) {
    const int length = uint8_t(f[p + 2]) << 8 | uint8_t(f[p + 3]);
    out.push_back({uint8_t(f[p + 1]), f.mid(p + 4, length - 2)});
    p += 2 + length;
  }
  return out;
}

// The profile of a JPEG file: its APP2 "ICC_PROFILE" chunks joined by number.
QByteArray ProfileOf(const QString& path) {
  // Keyed by sequence number so chunks stored out of order join in order; a repeated number keeps
  // the last chunk read.
  std::map<int, QByteArray> chunks;
  for (const auto& [marker, payload] : Segments(ReadAll(path)))
    if (marker == 0xE2 && payload.startsWith(QByteArray("ICC_PROFILE\0", 12)))
      chunks[uint8_t(payload[12])] = payload.mid(14);
  QByteArray joined;
  for (const auto& [number, bytes] : chunks) joined += bytes;
  return joined;
}

// file with one APP2 chunk holding profile inserted after its first segment.
QByteArray WithProfile(const QByteArray& file, const QByteArray& profile) {
  // The length counts its own two bytes, the 14-byte identifier with sequence 1 of 1, and the
  // profile; it must fit 16 bits, so profiles of up to 65519 bytes fit one chunk.
  const int length = 2 + 14 + int(profile.size());
  QByteArray chunk = QByteArray("\xFF\xE2", 2) + char(length >> 8) + char(length & 0xFF) +
                     QByteArray("ICC_PROFILE\0\x01\x01", 14) + profile;
  // Bytes 4 and 5 are the big-endian length of the segment after SOI, so first is where that
  // segment ends: after a JFIF APP0 of length 16 it is 4 + 16 = 20.
  const int first = 4 + (uint8_t(file[4]) << 8 | uint8_t(file[5]));
  return file.left(first) + chunk + file.mid(first);
}

// A wide-gamut profile: Adobe RGB (1998) primaries, made by Little CMS.
QByteArray WideGamutProfile() {
  // White point and primaries are given as xy chromaticities with Y = 1.
  cmsCIExyY white = {0.3127, 0.3290, 1.0};
  cmsCIExyYTRIPLE primaries = {{0.64, 0.33, 1.0}, {0.21, 0.71, 1.0}, {0.15, 0.06, 1.0}};
  // One curve serves all three channels and is freed once, after the profile has been built.
  cmsToneCurve* gamma = cmsBuildGamma(nullptr, 2.19921875);
  cmsToneCurve* curves[3] = {gamma, gamma, gamma};
  cmsHPROFILE profile = cmsCreateRGBProfile(&white, &primaries, curves);
  cmsFreeToneCurve(gamma);
  cmsUInt32Number size = 0;
  // Called twice: first with no buffer to learn the size, then to write into a buffer of that
  // size.
  cmsSaveProfileToMem(profile, nullptr, &size);
  QByteArray bytes(int(size), '\0');
  cmsSaveProfileToMem(profile, bytes.data(), &size);
  cmsCloseProfile(profile);
  return bytes;
}

// Answers every question with Skip and every stop request with No, recording each question so a
// test can check that none was asked, or that two runs asked the same ones.
struct QuietHost : RunHost {
  QStringList asked;
  SmallAnswer AskSmallPicture(const QString& path) override {
    asked << "small " + path;
    return {SmallAnswer::Skip, false};
  }
  FailureAnswer AskFailure(const QString& message) override {
    asked << message;
    return FailureAnswer::Skip;
  }
  OverwriteAnswer AskOverwrite(const OverwriteQuestion& q) override {
    asked << "overwrite " + q.target;
    return {OverwriteAnswer::Skip, {}};
  }
  AbortAnswer AskAbort() override { return AbortAnswer::No; }
};

struct Photos : ::testing::Test {
  // Sources go in src and outputs in out; data is the run's data folder and also holds files that
  // are not sources. Each TempFolder is new for every test.
  TempFolder src, out, data;
  QuietHost host;
  RunSettings settings;

  void SetUp() override {
    settings.fixed_folder = out.path();
    settings.data_folder = data.path();
    settings.mode = 0;  // medium quality: a plain area average
    // Rule 0 is the percent rule, so value1 50 halves each side: a 48 x 32 picture becomes 24 x
    // 16.
    settings.rule = 0;
    settings.value1 = 50;
    settings.naming_rule = 0;
    // With naming rule 0 and this text, each output is named "t_" plus its source's name, which
    // the tests open by that name.
    settings.added_text = "t_";
  }
  // Makes a new BatchRun over the fixture's settings and host for each call. With workers above 0,
  // a Prefetcher is built over the same settings and entries, and the run takes entry i's prepared
  // picture from it instead of loading it itself.
  RunResult Run(const std::vector<RunEntry>& entries, int workers = 0) {
    BatchRun run(settings, host);
    run.set_clock(
        [] { return QTime(12, 0, 0); });  // logs of two runs compare equal across a second
    std::unique_ptr<Prefetcher> prefetch;
    if (workers > 0) {
      prefetch = std::make_unique<Prefetcher>(settings, entries, workers);
      // The lambda reaches prefetch through a reference, so the prefetcher must stay alive for as
      // long as the run may call it, here until Run returns.
      run.set_prepared([&](size_t i) { return prefetch->Take(i); });
    }
    return run.Run(entries);
  }
  // "SkipLarger" on a run that widens small pictures to 200 dots but keeps
  // them as they are: a JPEG source may then stand in for its output.
  void AskForASourceThatMayStandIn() {
    settings.photo.skip_larger = true;
    settings.rule = 1;
    settings.value1 = 200;
    settings.small_policy = kSmallKeep;
  }
};

// ---- Orientation.

// The file pixel shown at upright point (X, Y) for each orientation value,
// from where the value puts the file's first row and column.
std::pair<int32_t, int32_t> FileAt(int o, int32_t X, int32_t Y, int32_t W, int32_t H) {
  // W and H are the file's own size. For 6, upright (X, Y) is file (Y, H - 1 - X): with W = 32 and
  // H = 48 the upright top-left (0, 0) is the file's bottom-left (0, 47). Every value outside 1 to
  // 7 takes the default branch, so 8 and a bad value map alike.
  switch (o) {
    case 1:
      return {X, Y};
    case 2:
      return {W - 1 - X, Y};
    case 3:
      return {W - 1 - X, H - 1 - Y};
    case 4:
      return {X, H - 1 - Y};
    case 5:
      return {Y, X};
    case 6:
      return {Y, H - 1 - X};
    case 7:
      return {W - 1 - Y, H - 1 - X};
    default:
      return {W - 1 - Y, X};
  }
}

// The upright picture of the orientation table: 6 x 4 flat 8-pixel blocks of
// different colours, which a JPEG keeps nearly exactly at quality 100.
constexpr int32_t kUprightW = 48, kUprightH = 32;
// Colour of the 8 x 8 block holding (x, y), blocks 0 to 5 across and 0 to 3 down: block (2, 1) is
// red 100, green 80, blue 2 * 1 * 37 % 200 + 30 = 104. Side-by-side blocks differ by 40 in red,
// stacked ones by 60 in green.
Rgb8 BlockColour(int32_t x, int32_t y) {
  const int bx = x / 8, by = y / 8;
  return {40 * bx + 20, 60 * by + 20, (bx * by * 37) % 200 + 30};
}

// The file that shows the upright picture when its orientation is o.
QString OrientedSource(const TempFolder& folder, int o) {
  // Orientations 5 to 8 turn by a quarter, so their files are 32 x 48, while 1 to 4 keep 48 x 32.
  const bool swap = o >= 5;
  const int32_t w = swap ? kUprightH : kUprightW, h = swap ? kUprightW : kUprightH;
  DibImage file = NewPicture(w, h);
  // Each upright pixel is written to the file pixel that will show it, so all 48 x 32 file pixels
  // are written once.
  for (int32_t Y = 0; Y < kUprightH; ++Y)
    for (int32_t X = 0; X < kUprightW; ++X) {
      auto [fx, fy] = FileAt(o, X, Y, w, h);
      Set(file, fx, fy, BlockColour(X, Y));
    }
  ExifFields fields;
  // The Exif pixel dimensions are the file's own size, before any turn.
  fields.orientation = uint16_t(o);
  fields.pixel_x = uint32_t(w);
  fields.pixel_y = uint32_t(h);
  const QString path = folder.file(QStringLiteral("o%1.jpg").arg(o));
  // Quality 100 with full chroma keeps the flat blocks within the few levels the tests allow.
  EXPECT_GT(SaveJpegFile(path, file, 100, ExifBlock(fields), true), 0);
  return path;
}

// Largest channel difference between a picture and the upright one shrunk by
// half and turned by mark (0 none, 1 a quarter right).
int DifferenceFromUpright(const DibImage& p, int mark) {
  // The expected output is the upright 48 x 32 halved, 24 x 16, which mark 1 turns to 16 x 24.
  const int32_t w = kUprightW / 2, h = kUprightH / 2;
  int worst = 0;
  for (int32_t y = 0; y < p.height(); ++y)
    for (int32_t x = 0; x < p.width(); ++x) {
      // A quarter turn right puts upright (ux, uy) at (h - 1 - uy, ux).
      const int32_t ux = mark == 1 ? y : x, uy = mark == 1 ? h - 1 - x : y;
      // Any output pixel beyond the expected size returns 999, so an output of the wrong shape
      // cannot pass.
      if (ux >= w || uy >= h) return 999;
      // Each output pixel comes from a 2 x 2 group starting at an even point, which never
      // straddles an 8-pixel block edge, so the block colour at (2ux, 2uy) is what an area average
      // gives.
      const Rgb8 want = BlockColour(2 * ux, 2 * uy), got = At(p, x, y);
      worst = std::max(
          {worst, std::abs(want.r - got.r), std::abs(want.g - got.g), std::abs(want.b - got.b)});
    }
  return worst;
}

// Each orientation's file shows the same upright picture, so every output must have the upright
// size halved, turned when marked, and match the blocks within 3 levels.
TEST_F(Photos, EveryOrientationShrinksToTheSameUprightPicture) {
  settings.format = OutputFormat::Bmp;
  for (int mark : {0, 1}) {
    for (int o = 1; o <= 8; ++o) {
      SCOPED_TRACE(::testing::Message() << "orientation " << o << ", mark " << mark);
      RunResult r = Run({{OrientedSource(src, o), 0, mark}});
      ASSERT_EQ(r.saved, 1);
      DibImage result = Decode(out.file(QStringLiteral("t_o%1.bmp").arg(o)));
      EXPECT_EQ(result.width(), mark ? kUprightH / 2 : kUprightW / 2);
      EXPECT_EQ(result.height(), mark ? kUprightW / 2 : kUprightH / 2);
      EXPECT_LE(DifferenceFromUpright(result, mark), 3);
      // An output left in place would meet the next mark's run of the same file as an existing
      // file, which QuietHost answers with Skip.
      QFile::remove(out.file(QStringLiteral("t_o%1.bmp").arg(o)));
    }
  }
}

// The size text of the list's tip: as stored, or as the picture stands.
TEST_F(Photos, SizeTextStandsUprightWhenAsked) {
  for (int o = 1; o <= 8; ++o) {
    SCOPED_TRACE(::testing::Message() << "orientation " << o);
    const QString path = OrientedSource(src, o);
    const QString stored = o >= 5 ? QStringLiteral("(32x48)") : QStringLiteral("(48x32)");
    // The stored size by default; with true, the size after the orientation is applied, 48 x 32
    // for all eight files.
    EXPECT_EQ(PictureSizeText(path), stored);
    EXPECT_EQ(PictureSizeText(path, true), QStringLiteral("(48x32)"));
  }
}

TEST_F(Photos, KeptExifSaysOrientationOneAndTheOutputSize) {
  settings.jpeg.keep_exif = true;
  settings.jpeg.quality = 100;
  // Outputs are compared pixel by pixel with the blocks, so quality 100 and these subsampling
  // fields at 0 are set for the run's own JPEG writer.
  settings.jpeg.subsample_cb_x = settings.jpeg.subsample_cb_y = 0;
  settings.jpeg.subsample_cr_x = settings.jpeg.subsample_cr_y = 0;
  for (int mark : {0, 1})
    for (int o = 1; o <= 8; ++o) {
      SCOPED_TRACE(::testing::Message() << "orientation " << o << ", mark " << mark);
      RunResult r = Run({{OrientedSource(src, o), 0, mark}});
      ASSERT_EQ(r.saved, 1);
      const QString file = out.file(QStringLiteral("t_o%1.jpg").arg(o));
      const QByteArray block = ReadExifBlock(file);
      // Whatever the source said, the output's pixels stand upright, so Orientation is 1 and
      // PixelX/YDimension give the output's size, such as 16 x 24 with a quarter-turn mark.
      EXPECT_EQ(Tag(block, 0, 0x0112), 1u);
      EXPECT_EQ(Tag(block, 1, 0xA002), uint32_t(mark ? kUprightH / 2 : kUprightW / 2));
      EXPECT_EQ(Tag(block, 1, 0xA003), uint32_t(mark ? kUprightW / 2 : kUprightH / 2));
      DibImage result = Decode(file);
      EXPECT_LE(DifferenceFromUpright(result, mark), 8);  // JPEG output: a little looser
      QFile::remove(file);
    }
}

// Pixels left as stored keep the tag that tells viewers how to turn them; a
// rotation mark turns them, and then the tag says 1.
TEST_F(Photos, WithoutAutoOrientThePixelsStayAsStoredAndKeepTheirOrientation) {
  // With auto_orient off, orientation 6's file is taken as stored, 32 x 48, and halved to 16 x 24.
  settings.photo.auto_orient = false;
  settings.jpeg.keep_exif = true;
  for (int mark : {0, 1}) {
    SCOPED_TRACE(::testing::Message() << "mark " << mark);
    RunResult r = Run({{OrientedSource(src, 6), 0, mark}});
    ASSERT_EQ(r.saved, 1);
    const QString file = out.file("t_o6.jpg");
    DibImage result = Decode(file);
    // The file's own 32 x 48, halved, and turned by the mark.
    EXPECT_EQ(result.width(), mark ? kUprightW / 2 : kUprightH / 2);
    EXPECT_EQ(result.height(), mark ? kUprightH / 2 : kUprightW / 2);
    const QByteArray block = ReadExifBlock(file);
    // Unturned pixels still need the tag 6; once the mark turns them, keeping 6 would turn them a
    // second time in a viewer, so the tag becomes 1.
    EXPECT_EQ(Tag(block, 0, 0x0112), mark ? 1u : 6u);
    EXPECT_EQ(Tag(block, 1, 0xA002), uint32_t(result.width()));
    QFile::remove(file);
  }
}

// The Exif preview picture shows the whole source: it stays only with an
// output that is the whole source scaled, never with one that is cut, given
// margins or corrected.
TEST_F(Photos, KeptExifPreviewOnlyWithTheWholeSourceScaled) {
  const QString thumb = data.file("thumb.jpg");
  // A 16 x 12 thumbnail is saved first and embedded as the IFD1 preview of a 64 x 48 source.
  ASSERT_GT(SaveJpegFile(thumb, Photo(16, 12, 1), 70), 0);
  ExifFields fields;
  fields.pixel_x = 64;
  fields.pixel_y = 48;
  fields.preview = ReadAll(thumb);
  ASSERT_GT(SaveJpegFile(src.file("p.jpg"), Photo(64, 48, 2), 90, ExifBlock(fields)), 0);
  settings.jpeg.keep_exif = true;
  // With kSmallMargins a source narrower than the rule's width is given margins, which the "small,
  // given margins" case uses: width 100 on a 64-wide source.
  settings.small_policy = kSmallMargins;
  struct Case {
    const char* name;
    int rule;
    int32_t value1, value2;
    int auto_level;
    bool preview_kept;
    int rotation = 0;
  };
  for (const Case& c :
       {Case{"percent", 0, 50, 50, 0, true}, Case{"fit in", 5, 32, 32, 0, true},
        Case{"fit with margins", 6, 32, 32, 0, false}, Case{"square cut", 9, 20, 20, 0, false},
        Case{"cut to size", 10, 30, 10, 0, false},
        Case{"cover, which cuts nothing", 11, 30, 10, 0, true},
        Case{"small, given margins", 1, 100, 100, 0, false},
        Case{"levels corrected", 0, 50, 50, 1, false},
        Case{"turned by the list's mark", 0, 50, 50, 0, false, 1},
        Case{"turned half round by the mark", 0, 50, 50, 0, false, 2}}) {
    SCOPED_TRACE(c.name);
    settings.rule = c.rule;
    settings.value1 = c.value1;
    settings.value2 = c.value2;
    settings.auto_level = c.auto_level;
    RunResult r = Run({{src.file("p.jpg"), 0, c.rotation}});
    ASSERT_EQ(r.saved, 1);
    const QByteArray block = ReadExifBlock(out.file("t_p.jpg"));
    ASSERT_FALSE(block.isEmpty());
    // The preview is looked for twice: through IFD1's offset tag and as the thumbnail's first 200
    // bytes anywhere in the block, so bytes left behind without their tag also count as kept.
    EXPECT_EQ(Tag(block, 2, 0x0201).has_value(), c.preview_kept);
    EXPECT_EQ(block.contains(fields.preview.mid(0, 200)), c.preview_kept);
    // Removed so the next case does not meet an existing output, which QuietHost would skip.
    QFile::remove(out.file("t_p.jpg"));
  }
}

TEST_F(Photos, TheSizeRuleSeesTheUprightPicture) {
  settings.rule = 1;  // width 24
  settings.value1 = 24;
  settings.format = OutputFormat::Bmp;
  // Orientation 8's file is 32 x 48; a width of 24 on the stored picture would give 24 x 36, so 24
  // x 16 shows the rule measured the upright 48 x 32.
  RunResult r = Run({{OrientedSource(src, 8), 0, 0}});
  ASSERT_EQ(r.saved, 1);
  DibImage result = Decode(out.file("t_o8.bmp"));
  EXPECT_EQ(result.width(), 24);
  EXPECT_EQ(result.height(), 16);
  EXPECT_LE(DifferenceFromUpright(result, 0), 3);
  ASSERT_EQ(r.records.size(), 1u);
  // The record too gives the upright source size, not the stored 32 x 48.
  EXPECT_EQ(r.records[0].source_width, kUprightW);
  EXPECT_EQ(r.records[0].source_height, kUprightH);
}

// XMP in an APP1 segment before the Exif one hides nothing: the orientation
// is found and the picture stood upright.
TEST_F(Photos, ExifBehindAnXmpSegmentStillStandsThePictureUpright) {
  const QString path = OrientedSource(src, 6);
  // The XMP namespace identifier with its NUL, 29 bytes, followed by a minimal packet.
  const QByteArray xmp = QByteArray("http://ns.adobe.com/xap/1.0/\0", 29) + "<x:xmpmeta/>";
  const qsizetype length = 2 + xmp.size();
  QByteArray file = ReadAll(path);
  // Inserted at offset 2, right after SOI, so the XMP APP1 comes before the Exif APP1; the length
  // counts its own two bytes plus the payload, 2 + 41 = 43.
  file.insert(2, QByteArray("\xFF\xE1", 2) + char(length >> 8) + char(length & 0xFF) + xmp);
  WriteAll(path, file);
  // These readers are checked on the file itself before the run reads it.
  EXPECT_EQ(FileOrientation(path), 6);
  EXPECT_TRUE(HasExif(path));
  EXPECT_TRUE(ReadExifBlock(path).startsWith(QByteArray("Exif\0\0", 6)));
  settings.format = OutputFormat::Bmp;
  RunResult r = Run({{path, 0, 0}});
  ASSERT_EQ(r.saved, 1);
  DibImage result = Decode(out.file("t_o6.bmp"));
  EXPECT_EQ(result.width(), kUprightW / 2);
  EXPECT_LE(DifferenceFromUpright(result, 0), 3);
}

// ---- Reused blocks.

// A run decodes each picture into the block of the one before: stale rows,
// padding or a larger block must never show. Largest first, so that every
// later picture lands in a used block; odd widths have row padding; one file
// is turned by Exif and one is damaged. Each output equals the one a run of
// that picture alone makes, with one job and with two workers.
TEST_F(Photos, OutputsOfARunEqualThoseOfEachPictureAlone) {
  settings.rule = 3;  // long side 97 dots
  settings.value1 = 97;
  const struct {
    int32_t w, h;
  } sizes[] = {{331, 250}, {250, 331}, {201, 157}, {123, 99}, {331, 250}};
  std::vector<RunEntry> all;
  for (size_t i = 0; i < std::size(sizes); ++i) {
    const QString path = src.file(QStringLiteral("p%1.jpg").arg(i));
    ASSERT_GT(SaveJpegFile(path, Photo(sizes[i].w, sizes[i].h, uint32_t(i + 1)), 90), 0);
    all.push_back({path, 0, 0});
  }
  // Orientation 6 goes third and a 2000-byte cut of the first source fourth, so the order is p0,
  // p1, o6, damaged, p2, p3, p4.
  all.insert(all.begin() + 2, {OrientedSource(src, 6), 0, 0});
  const QString damaged = src.file(QStringLiteral("damaged.jpg"));
  WriteAll(damaged, ReadAll(all[0].path).left(2000));
  all.insert(all.begin() + 3, {damaged, 0, 0});

  for (OutputFormat format : {OutputFormat::Jpeg, OutputFormat::Bmp}) {
    settings.format = format;
    std::map<QString, QByteArray> alone;
    // Each entry runs alone in a fresh run; its outputs are kept by name and removed so no later
    // run meets them as existing files.
    for (const RunEntry& entry : all) {
      Run({entry});
      for (const QString& name : QDir(out.path()).entryList(QDir::Files)) {
        alone[name] = ReadAll(out.file(name));
        QFile::remove(out.file(name));
      }
    }
    for (int workers : {0, 2}) {
      SCOPED_TRACE(::testing::Message() << "workers " << workers);
      Run(all, workers);
      const QStringList made = QDir(out.path()).entryList(QDir::Files);
      // The same set of names: the damaged file makes no output in either kind of run.
      EXPECT_EQ(size_t(made.size()), alone.size());
      for (const QString& name : made) {
        // A picture decoded over stale rows or padding would differ from its lone counterpart
        // here.
        EXPECT_TRUE(ReadAll(out.file(name)) == alone[name]) << name.toStdString();
        QFile::remove(out.file(name));
      }
    }
  }
}

// Peak signal-to-noise ratio of b against a, in dB, over the pixel bytes.
double Psnr(const DibImage& a, const DibImage& b) {
  // Sums squared differences over the first width*3 bytes of each row, so row padding is left out,
  // and n counts the bytes compared. When every byte is off by 1, sum equals n and the result is
  // 10 * log10(65025), about 48.1 dB.
  double sum = 0;
  int64_t n = 0;
  for (int32_t y = 0; y < a.height(); ++y)
    for (int32_t x = 0; x < a.width() * 3; ++x, ++n) {
      const double d = double(a.pixels()[int64_t(y) * a.stride() + x]) -
                       double(b.pixels()[int64_t(y) * b.stride() + x]);
      sum += d * d;
    }
  // Identical pixels would divide by zero, so they give 99, the value the tests compare against
  // for an exact match.
  return sum == 0 ? 99.0 : 10 * std::log10(255.0 * 255.0 * double(n) / sum);
}

// "FastJpegLoad" shrinks from a picture the decoder reduced: the same output
// size and close to the exact pixels where the rule shrinks a lot; the exact
// bytes where it enlarges, shrinks too little, or makes several sizes.
TEST_F(Photos, FastLoadShrinksFromTheReducedPictureOnlyWhereItMay) {
  settings.format = OutputFormat::Bmp;
  const QString path = src.file(QStringLiteral("big.jpg"));
  // Big enough for the decoder to load it at a half or a quarter of its size.
  ASSERT_GT(SaveJpegFile(path, Photo(960, 640, 5), 95), 0);
  struct Case {
    const char* name;
    int rule;
    int32_t value;
    bool reduced;
  } cases[] = {
      {"long side 120: 1/4", 3, 120, true},
      {"long side 400: not twice at 1/2", 3, 400, false},
      {"long side 2000: an enlargement", 3, 2000, false},
  };
  // By the case names: for a long side of 120 the decoder's quarter, 240 x 160, is still twice the
  // target, while for 400 its half, 480 wide, is below twice 400; an enlargement is never taken
  // from a reduced decode.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    settings.rule = c.rule;
    settings.value1 = c.value;
    // kSmallEnlarge makes the 2000 case an enlargement instead of a skipped small picture.
    settings.small_policy = kSmallEnlarge;
    DibImage made[2];
    for (bool fast : {false, true}) {
      settings.photo.FastJpegLoad = fast;
      ASSERT_EQ(Run({{path, 0, 0}}).saved, 1);
      // made[0] is the exact load and made[1] the fast one, indexed by the bool.
      made[fast] = Decode(out.file(QStringLiteral("t_big.bmp")));
      QFile::remove(out.file(QStringLiteral("t_big.bmp")));
    }
    ASSERT_EQ(made[1].width(), made[0].width());
    ASSERT_EQ(made[1].height(), made[0].height());
    const double psnr = Psnr(made[0], made[1]);
    // A reduced decode must change the bytes yet stay at or above 30 dB from the exact output; the
    // other cases must match byte for byte.
    if (c.reduced) {
      EXPECT_LT(psnr, 99.0);  // not the exact bytes: the decoder did reduce
      EXPECT_GE(psnr, 30.0);
    } else {
      EXPECT_EQ(psnr, 99.0);
    }
  }
}

TEST_F(Photos, FastLoadWithTwoWorkersMakesWhatOneJobMakes) {
  settings.photo.FastJpegLoad = true;
  settings.rule = 3;
  settings.value1 = 100;
  settings.small_policy = kSmallEnlarge;  // the turned picture is small: enlarged whole
  std::vector<RunEntry> entries;
  for (int i = 0; i < 3; ++i) {
    const QString path = src.file(QStringLiteral("w%1.jpg").arg(i));
    // Sources 800, 840 and 880 wide by 600 high, shrunk to a long side of 100.
    ASSERT_GT(SaveJpegFile(path, Photo(800 + 40 * i, 600, uint32_t(i)), 90), 0);
    entries.push_back({path, 0, 0});
  }
  entries.push_back({OrientedSource(src, 6), 0, 0});
  std::map<QString, QByteArray> one_job;
  // One job first; its outputs are kept by name and removed, then two workers must write the same
  // bytes under the same names.
  ASSERT_EQ(Run(entries).saved, 4);
  for (const QString& name : QDir(out.path()).entryList(QDir::Files)) {
    one_job[name] = ReadAll(out.file(name));
    QFile::remove(out.file(name));
  }
  ASSERT_EQ(Run(entries, 2).saved, 4);
  for (const auto& [name, bytes] : one_job)
    EXPECT_TRUE(ReadAll(out.file(name)) == bytes) << name.toStdString();
}

// ---- Shrinking while decoding.

// The outputs and the log of a run with JPEG pictures decoded straight into
// their shrink are those of the run that loads every picture whole.
TEST_F(Photos, ShrinkingWhileDecodingMakesTheWholePicturesOutputs) {
  std::vector<RunEntry> entries;
  const struct { int32_t w, h; } sizes[] = {{331, 250}, {250, 331}, {203, 157}};
  for (size_t i = 0; i < std::size(sizes); ++i) {
    const QString path = src.file(QStringLiteral("p%1.jpg").arg(i));
    ASSERT_GT(SaveJpegFile(path, Photo(sizes[i].w, sizes[i].h, uint32_t(i + 3)), 90), 0);
    entries.push_back({path, i == 1 ? 1 : 0, 0});  // a quarter-turn mark on one
  }
  const QString damaged = src.file(QStringLiteral("damaged.jpg"));
  WriteAll(damaged, ReadAll(entries[0].path).left(40));  // cut inside the headers
  entries.push_back({damaged, 0, 0});
  const QString cut_short = src.file(QStringLiteral("cut_short.jpg"));
  WriteAll(cut_short, ReadAll(entries[2].path).left(3000));  // loads with the decoder's grey
  entries.push_back({cut_short, 0, 0});
  entries.push_back({OrientedSource(src, 6), 0, 0});
  const QString bmp = src.file(QStringLiteral("b.bmp"));
  // A BMP source among the JPEGs, added as it is to the run.
  ASSERT_TRUE(WriteBmp(bmp, 180, 120, 9));
  entries.push_back({bmp, 0, 0});
  // Large enough for "FastJpegLoad" to reduce it under the smaller sizes.
  const QString big = src.file(QStringLiteral("big.jpg"));
  ASSERT_GT(SaveJpegFile(big, Photo(960, 640, 8), 90), 0);
  entries.push_back({big, 0, 0});

  // Two custom filter records that differ only in their kFamily field, 0 and 1.
  CustomFilterRecord medium = CustomFilterRecord::Defaults(), high = medium;
  medium.f[CustomFilterRecord::kFamily] = 0;
  high.f[CustomFilterRecord::kFamily] = 1;
  struct Rule {
    int rule;
    int32_t v1, v2;
  };
  // Percent, long side, fit with margins, a square cut, a cut to a size, forced.
  const Rule rules[] = {{0, 37, 0}, {3, 97, 0},   {6, 120, 90},
                        {9, 70, 0}, {10, 90, 40}, {7, 100, 60}};
  struct Mode {
    int mode;
    const CustomFilterRecord* custom;
  };
  const Mode modes[] = {{0, nullptr},          {1, nullptr}, {2, nullptr},
                        {3, nullptr},          {4, nullptr}, {kBuiltInModes, &medium},
                        {kBuiltInModes, &high}};
  // kSmallEnlarge keeps pictures smaller than a rule in the output set instead of skipping them.
  settings.small_policy = kSmallEnlarge;
  settings.margin = {10, 200, 30};

  // Runs all entries with shrinking while decoding on or off after clearing the host's questions,
  // then returns each output's bytes by name and empties out for the next run.
  auto outputs = [&](bool while_decoding, int workers, RunResult& result) {
    settings.shrink_while_decoding = while_decoding;
    host.asked.clear();
    result = Run(entries, workers);
    std::map<QString, QByteArray> files;
    for (const QString& name : QDir(out.path()).entryList(QDir::Files)) {
      files[name] = ReadAll(out.file(name));
      QFile::remove(out.file(name));
    }
    return files;
  };
  // Counts the 42 pairs of 6 rules and 7 modes; its value decides FastJpegLoad, format and job
  // count for each pair.
  int k = 0;
  for (const Rule& r : rules) {
    for (const Mode& m : modes) {
      settings.rule = r.rule;
      settings.value1 = r.v1;
      settings.value2 = r.v2;
      settings.mode = m.mode;
      settings.resize_modes = {};
      // Every third pair, k = 2, 5, 8 and so on, loads with FastJpegLoad.
      settings.photo.FastJpegLoad = k % 3 == 2;
      if (m.custom) {
        // A custom mode needs the mode list with a named entry at index kBuiltInModes, and the
        // filter record it stands for.
        settings.resize_modes.modes = RunModeList(ResizeModeSnapshot{});
        settings.resize_modes.modes.insert(kBuiltInModes, QStringLiteral("mine"));
        settings.resize_modes.named_filter = *m.custom;
      }
      // Formats and job counts take turns across the table; the first and
      // the last cases run every combination.
      const bool all = k == 0 || k + 1 == int(std::size(rules) * std::size(modes));
      for (OutputFormat format : {OutputFormat::Bmp, OutputFormat::Jpeg}) {
        for (int workers : {0, 2}) {
          // Other pairs run one combination: odd k JPEG and even k BMP, two workers when k % 4 is
          // 2 or 3. So k = 5 is JPEG with one job and FastJpegLoad, and k = 6 is BMP with two
          // workers.
          if (!all && (format == OutputFormat::Jpeg) != (k % 2 == 1)) continue;
          if (!all && (workers == 2) != (k % 4 >= 2)) continue;
          settings.format = format;
          SCOPED_TRACE(::testing::Message()
                       << "rule " << r.rule << " mode " << m.mode << (m.custom ? " custom" : "")
                       << (settings.photo.FastJpegLoad ? " fast" : "") << " format " << int(format)
                       << " workers " << workers);
          RunResult whole_result, band_result;
          // The whole-picture run goes first, and its questions are copied before the second run
          // clears them.
          const auto whole = outputs(false, workers, whole_result);
          const QStringList whole_asked = host.asked;
          const auto band = outputs(true, workers, band_result);
          EXPECT_GE(whole.size(), entries.size() - 2);  // the damaged files make none
          // Same names and bytes, the same questions asked in the same order, and the same log, so
          // nothing in a run shows which path decoded a picture.
          ASSERT_EQ(band.size(), whole.size());
          for (const auto& [name, bytes] : whole)
            EXPECT_TRUE(band.count(name) && band.at(name) == bytes) << name.toStdString();
          EXPECT_EQ(host.asked, whole_asked);
          EXPECT_EQ(band_result.log, whole_result.log);
        }
      }
      ++k;
    }
  }
}

// Which pictures go from the decoder straight into their shrink.
TEST_F(Photos, ShrinkWhileDecodingOnlyWhereNothingNeedsTheWholePicture) {
  // A long side of 100 shrinks a 400 x 300 frame, the case where the decoder may feed the shrink.
  settings.rule = 3;
  settings.value1 = 100;
  SourceFacts upright;
  upright.orientation = 1;
  SourceFacts turned;
  turned.orientation = 6;
  const RunEntry jpeg{QStringLiteral("/x/a.JPG"), 0, 0};
  // The extension is matched without regard to case: ".JPG" and ".jpeg" both pass.
  EXPECT_TRUE(MayShrinkWhileDecoding(settings, jpeg, upright, 400, 300));
  EXPECT_TRUE(MayShrinkWhileDecoding(settings, {QStringLiteral("/x/a.jpeg"), 1, 0}, upright, 400,
                                     300));  // the mark turns the output
  // An Exif turn needs the whole picture before it can stand upright, so a turned source is
  // refused.
  EXPECT_FALSE(MayShrinkWhileDecoding(settings, jpeg, turned, 400, 300));
  EXPECT_FALSE(
      MayShrinkWhileDecoding(settings, {QStringLiteral("/x/a.png"), 0, 0}, upright, 400, 300));
  // 100 x 80 already fits a long side of 100, so nothing shrinks.
  EXPECT_FALSE(MayShrinkWhileDecoding(settings, jpeg, upright, 100, 80)) << "kept or enlarged";
  // Without a known frame size the shrink cannot be planned.
  EXPECT_FALSE(MayShrinkWhileDecoding(settings, jpeg, upright, 0, 0)) << "no frame size";
  settings.rule = 7;  // forced to 100 x 400: one side grows
  settings.value2 = 400;
  EXPECT_FALSE(MayShrinkWhileDecoding(settings, jpeg, upright, 400, 300));
  settings.rule = 3;
  settings.photo.FastJpegLoad = true;  // the decoder's reduction is the library's to see
  EXPECT_TRUE(MayShrinkWhileDecoding(settings, jpeg, upright, 400, 300));
  settings.photo.FastJpegLoad = false;
  settings.shrink_while_decoding = false;
  // With the setting off, nothing shrinks while decoding even where all else allows it.
  EXPECT_FALSE(MayShrinkWhileDecoding(settings, jpeg, upright, 400, 300));
}

// The fourth argument chooses whether the Exif orientation is applied; the file itself is not
// rewritten, so FileOrientation still reads 6 afterwards.
TEST(LoadUprightPicture, TurnsOnlyWhenAsked) {
  TempFolder folder;
  const QString path = OrientedSource(folder, 6);
  DibImage as_stored, upright;
  ASSERT_EQ(LoadUprightPicture(path, 0, {}, false, as_stored), -1);
  ASSERT_EQ(LoadUprightPicture(path, 0, {}, true, upright), -1);
  EXPECT_EQ(as_stored.width(), kUprightH);
  EXPECT_EQ(upright.width(), kUprightW);
  EXPECT_EQ(upright.height(), kUprightH);
  EXPECT_EQ(FileOrientation(path), 6);
}

// ---- The Exif tags.

TEST(ExifOrientation, ReadsTheTagInEitherByteOrder) {
  // Values 0 and 9 go into the tag as they are; ExifOrientation gives 1 for them, as for a missing
  // tag, a TIFF header that does not parse and an empty array.
  for (bool big : {false, true})
    for (int o = 0; o <= 9; ++o) {
      ExifFields fields;
      fields.big_endian = big;
      fields.orientation = uint16_t(o);
      EXPECT_EQ(ExifOrientation(ExifBlock(fields)), o >= 1 && o <= 8 ? o : 1) << o << " " << big;
    }
  ExifFields none;
  none.orientation.reset();
  EXPECT_EQ(ExifOrientation(ExifBlock(none)), 1);
  EXPECT_EQ(ExifOrientation(QByteArray("Exif\0\0garbage, not a TIFF header", 32)), 1);
  EXPECT_EQ(ExifOrientation(QByteArray()), 1);
}

TEST(ExifForOutput, ChangesOnlyTheValuesInPlace) {
  for (bool big : {false, true})
    for (bool long_dimensions : {false, true}) {
      // Every mix of byte order and SHORT or LONG dimensions, since the rewrite must keep each
      // field's own type and order.
      SCOPED_TRACE(::testing::Message() << "big " << big << " long " << long_dimensions);
      ExifFields fields;
      fields.big_endian = big;
      fields.orientation = 6;
      fields.long_dimensions = long_dimensions;
      fields.pixel_x = 4000;
      fields.pixel_y = 3000;
      ExifLayout layout;
      const QByteArray before = ExifBlock(fields, &layout);
      const QByteArray after = ExifForOutput(before, {600, 800, false, false});
      // Same length: the values are written into their existing fields instead of the block being
      // rebuilt.
      ASSERT_EQ(after.size(), before.size());
      EXPECT_EQ(Tag(after, 0, 0x0112), 1u);
      EXPECT_EQ(Tag(after, 1, 0xA002), 600u);
      EXPECT_EQ(Tag(after, 1, 0xA003), 800u);
      EXPECT_EQ(Tag(after, 1, 0xA001), 1u);
      // Every other byte where it was: the maker note's offsets still hold.
      for (int i = 0; i < before.size(); ++i) {
        // A byte belongs to a value when it lies in one of the four-byte fields the writer marked,
        // padding of a SHORT included; every other byte must be unchanged.
        const bool value = std::any_of(layout.value_bytes.begin(), layout.value_bytes.end(),
                                       [&](int v) { return i >= v && i < v + 4; });
        if (!value) {
          // ASSERT ends the case at the first moved byte instead of reporting every later one.
          ASSERT_EQ(after[i], before[i]) << "byte " << i;
        }
      }
    }
}

TEST(ExifForOutput, UnturnedPixelsKeepTheOrientationAndGetTheirSize) {
  ExifFields fields;
  fields.orientation = 6;
  fields.pixel_x = 4000;
  fields.pixel_y = 3000;
  // With the fifth field set Orientation stays 6, while the dimensions still become the output's
  // 400 x 300.
  const QByteArray after = ExifForOutput(ExifBlock(fields), {400, 300, false, false, true});
  EXPECT_EQ(Tag(after, 0, 0x0112), 6u);
  EXPECT_EQ(Tag(after, 1, 0xA002), 400u);
  EXPECT_EQ(Tag(after, 1, 0xA003), 300u);
}

TEST(ExifForOutput, DropsThePreviewOfATurnedPictureAndMarksSrgb) {
  TempFolder folder;
  const QString thumb = folder.file("thumb.jpg");
  ASSERT_GT(SaveJpegFile(thumb, Photo(16, 12, 1), 70), 0);
  ExifFields fields;
  fields.orientation = 8;
  fields.pixel_x = 16;
  fields.pixel_y = 12;
  fields.colour_space = 0xFFFF;  // uncalibrated, as cameras mark Adobe RGB
  fields.preview = ReadAll(thumb);
  const QByteArray block = ExifBlock(fields);
  // The source block must carry its preview, or the checks below would prove nothing.
  ASSERT_TRUE(Tag(block, 2, 0x0201).has_value());

  // With both flags false the preview and the uncalibrated ColorSpace are left as they were.
  const QByteArray kept = ExifForOutput(block, {12, 16, false, false});
  EXPECT_TRUE(Tag(kept, 2, 0x0201).has_value());
  EXPECT_EQ(Tag(kept, 1, 0xA001), 0xFFFFu);

  // With both flags set, IFD1's offset tag and the thumbnail bytes go, Orientation becomes 1 and
  // ColorSpace 1, Exif's value for sRGB.
  const QByteArray turned = ExifForOutput(block, {12, 16, true, true});
  ASSERT_FALSE(turned.isEmpty());
  EXPECT_FALSE(Tag(turned, 2, 0x0201).has_value());
  EXPECT_FALSE(turned.contains(fields.preview.mid(0, 200)));
  EXPECT_EQ(Tag(turned, 0, 0x0112), 1u);
  EXPECT_EQ(Tag(turned, 1, 0xA002), 12u);
  EXPECT_EQ(Tag(turned, 1, 0xA001), 1u);
}

TEST(ExifForOutput, NothingToChangeGivesTheBlockBackAndNoTiffGivesNothing) {
  ExifFields fields;
  fields.orientation = 1;
  fields.pixel_x = 30;
  fields.pixel_y = 20;
  const QByteArray block = ExifBlock(fields);
  // Orientation already 1 and the dimensions already 30 x 20: the same bytes come back.
  EXPECT_EQ(ExifForOutput(block, {30, 20, false, false}), block);
  // A TIFF header whose IFD0 holds no entries; with nothing to rewrite, the block comes back as it
  // was even with a flag set.
  const QByteArray no_tags("Exif\0\0MM\0*\0\0\0\x08\0\0", 16);
  EXPECT_EQ(ExifForOutput(no_tags, {30, 20, true, false}), no_tags);
  // No TIFF after the prefix, or no Exif prefix at all, gives an empty block.
  EXPECT_TRUE(
      ExifForOutput(QByteArray("Exif\0\0not a tiff at all", 23), {30, 20, false, false}).isEmpty());
  EXPECT_TRUE(
      ExifForOutput(QByteArray("XMP stuff here, not Exif"), {30, 20, false, false}).isEmpty());
}

// Damaged blocks from a file are read without harm: every truncation and
// a thousand blocks with bytes changed at random.
TEST(ExifForOutput, DamagedBlocksAreHarmless) {
  TempFolder folder;
  const QString thumb = folder.file("thumb.jpg");
  ASSERT_GT(SaveJpegFile(thumb, Photo(16, 12, 1), 70), 0);
  ExifFields fields;
  fields.orientation = 6;
  fields.pixel_x = 16;
  fields.pixel_y = 12;
  fields.preview = ReadAll(thumb);
  const QByteArray block = ExifBlock(fields);
  // A damaged block must still give an orientation from 1 to 8 and an output of at most 65533
  // bytes, the payload a JPEG segment can hold after its two-byte length.
  auto survive = [](const QByteArray& b) {
    const int o = ExifOrientation(b);
    EXPECT_TRUE(o >= 1 && o <= 8);
    const QByteArray out = ExifForOutput(b, {12, 16, true, false});
    EXPECT_LE(out.size(), 65533);
  };
  // Every prefix, from empty to the whole block.
  for (qsizetype n = 0; n <= block.size(); ++n) survive(block.left(n));
  // A fixed seed makes the thousand damaged blocks the same on every run; each gets one to four
  // random bytes past the six-byte prefix.
  std::mt19937 rng(7);
  for (int i = 0; i < 1000; ++i) {
    QByteArray b = block;
    for (int k = 1 + int(rng() % 4); k > 0; --k)
      b[6 + qsizetype(rng() % uint32_t(b.size() - 6))] = char(rng());
    survive(b);
  }
}

// ---- Colour profiles.

struct Profiles : Photos {
  // Made once per test and compared byte for byte with what each output carries.
  QByteArray profile = WideGamutProfile();
  QString source;

  void SetUp() override {
    Photos::SetUp();
    const QString plain = src.file("plain.jpg");
    ASSERT_GT(SaveJpegFile(plain, Photo(64, 48, 4), 92), 0);
    source = src.file("wide.jpg");
    // wide.jpg is plain.jpg with the profile in one APP2 chunk after its first segment.
    WriteAll(source, WithProfile(ReadAll(plain), profile));
  }
};

TEST_F(Profiles, JpegOutputKeepsTheProfileByteForByte) {
  // The fixture's defaults keep the profile and write JPEG; ProfileOf joins the output's APP2
  // chunks.
  RunResult r = Run({{source, 0, 0}});
  ASSERT_EQ(r.saved, 1);
  EXPECT_EQ(ProfileOf(out.file("t_wide.jpg")), profile);
}

TEST_F(Profiles, NoProfileWhenDroppedOrUnfitForTheFile) {
  struct Case {
    const char* what;
    std::function<void(RunSettings&)> set;
  } cases[] = {
      {"KeepICC off", [](RunSettings& s) { s.photo.keep_profile = false; }},
      {"ToSRGB", [](RunSettings& s) { s.photo.to_srgb = true; }},
      {"grey output", [](RunSettings& s) { s.jpeg.grayscale = 1; }},
  };
  for (const Case& c : cases) {
    // Settings are saved and restored around each case so one case's change does not reach the
    // next.
    RunSettings saved = settings;
    c.set(settings);
    RunResult r = Run({{source, 0, 0}});
    settings = saved;
    ASSERT_EQ(r.saved, 1) << c.what;
    const QString file = out.file("t_wide.jpg");
    EXPECT_TRUE(ProfileOf(file).isEmpty()) << c.what;
    QFile::remove(file);
  }
}

TEST_F(Profiles, ToSrgbGivesLittleCmsOwnConversion) {
  settings.value1 = 100;  // nothing resized: the pixels are the decoded source's
  settings.format = OutputFormat::Bmp;
  const DibImage decoded = Decode(source);

  RunResult plain = Run({{source, 0, 0}});
  ASSERT_EQ(plain.saved, 1);
  DibImage unconverted = Decode(out.file("t_wide.bmp"));
  // The compare covers stride * height bytes, row padding included.
  ASSERT_EQ(std::memcmp(unconverted.pixels(), decoded.pixels(),
                        size_t(decoded.stride()) * decoded.height()),
            0)
      << "a 100 % run is expected to keep the pixels";
  QFile::remove(out.file("t_wide.bmp"));

  settings.photo.to_srgb = true;
  RunResult r = Run({{source, 0, 0}});
  ASSERT_EQ(r.saved, 1);
  DibImage converted = Decode(out.file("t_wide.bmp"));

  // The reference: Little CMS on the decoded pixels in red, green, blue order.
  cmsHPROFILE from = cmsOpenProfileFromMem(profile.constData(), cmsUInt32Number(profile.size()));
  cmsHPROFILE to = cmsCreate_sRGBProfile();
  // An 8-bit RGB transform from the wide profile to Little CMS's built-in sRGB with perceptual
  // intent; each decoded pixel goes through it one at a time.
  cmsHTRANSFORM t = cmsCreateTransform(from, TYPE_RGB_8, to, TYPE_RGB_8, INTENT_PERCEPTUAL, 0);
  ASSERT_NE(t, nullptr);
  int64_t differing = 0, changed = 0;
  for (int32_t y = 0; y < decoded.height(); ++y)
    for (int32_t x = 0; x < decoded.width(); ++x) {
      const Rgb8 in = At(decoded, x, y);
      const uint8_t rgb[3] = {uint8_t(in.r), uint8_t(in.g), uint8_t(in.b)};
      uint8_t want[3];
      cmsDoTransform(t, rgb, want, 1);
      const Rgb8 got = At(converted, x, y);
      // Counts pixels that differ from the library's result, which must be none, and pixels the
      // conversion changed, which must be more than half.
      differing += got.r != want[0] || got.g != want[1] || got.b != want[2];
      changed += in.r != want[0] || in.g != want[1] || in.b != want[2];
    }
  cmsDeleteTransform(t);
  cmsCloseProfile(from);
  cmsCloseProfile(to);
  EXPECT_EQ(differing, 0);
  EXPECT_GT(changed, decoded.width() * decoded.height() / 2);  // the conversion did something
}

TEST_F(Profiles, PngProfileGoesIntoTheJpegOutput) {
  // A PNG of the same picture with the profile in an iCCP chunk.
  const QString png = src.file("wide.png");
  DibImage picture = Photo(20, 10, 2);
  // Saved at 24 bits per pixel; the test expects -1 on success.
  ASSERT_EQ(SavePNG(png.toUtf8().constData(), picture.header(), picture.pixels(), 24, 0, 0), -1);
  QByteArray file = ReadAll(png);
  // qCompress puts a four-byte big-endian length before the zlib stream; iCCP wants the stream
  // alone.
  const QByteArray packed = qCompress(profile, 9).mid(4);  // zlib data without Qt's length
  // The chunk type, the profile name "wide" with its NUL, compression method 0, then the
  // compressed profile.
  QByteArray body = QByteArray("iCCPwide\0\0", 10) + packed;
  QByteArray chunk;
  // The length counts the chunk's data only, not its four-byte type, hence size minus 4.
  const uint32_t length = uint32_t(body.size() - 4);
  for (int i = 3; i >= 0; --i) chunk += char(length >> (8 * i));
  chunk += body;
  // PNG's CRC-32 over type and data: reflected polynomial 0xEDB88320, started at all ones and
  // inverted at the end, then written big-endian.
  const uint32_t crc = ~[&] {
    uint32_t c = 0xFFFFFFFF;
    for (char byte : body) {
      c ^= uint8_t(byte);
      for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320 ^ (c >> 1) : c >> 1;
    }
    return c;
  }();
  for (int i = 3; i >= 0; --i) chunk += char(crc >> (8 * i));
  // Offset 33 is the 8-byte PNG signature plus the 25-byte IHDR chunk, so iCCP goes right after
  // IHDR, ahead of the image data as PNG requires.
  WriteAll(png, file.left(33) + chunk + file.mid(33));

  RunResult r = Run({{png, 0, 0}});
  ASSERT_EQ(r.saved, 1);
  EXPECT_EQ(ProfileOf(out.file("t_wide.jpg")), profile);
}

// ---- WebP outputs.

// A WebP file decoded by libwebp itself, as a DIB; empty when it does not decode.
DibImage DecodeWebpFile(const QString& path) {
  const QByteArray bytes = ReadAll(path);
  int w = 0, h = 0;
  // WebPDecodeRGB returns w * h packed RGB triples, rows from the top, in a buffer only WebPFree
  // may release.
  uint8_t* rgb = WebPDecodeRGB(reinterpret_cast<const uint8_t*>(bytes.constData()),
                               size_t(bytes.size()), &w, &h);
  // An empty picture tests false, which callers check with ASSERT_TRUE.
  if (!rgb) return {};
  DibImage image = NewPicture(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const uint8_t* p = rgb + (size_t(y) * size_t(w) + size_t(x)) * 3;
      Set(image, x, y, {p[0], p[1], p[2]});
    }
  WebPFree(rgb);
  return image;
}

// A chunk of a WebP file as libwebp's demuxer finds it; empty when missing.
QByteArray WebpChunk(const QString& path, const char* fourcc) {
  const QByteArray bytes = ReadAll(path);
  const WebPData data{reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size())};
  // The demuxer reads bytes in place, so the chunk is copied into its own QByteArray before bytes
  // goes out of scope.
  WebPDemuxer* demux = WebPDemux(&data);
  if (!demux) return {};
  QByteArray chunk;
  WebPChunkIterator it;
  // Number 1 is the first chunk with that fourcc; the iterator is released only when the call
  // found one.
  if (WebPDemuxGetChunk(demux, fourcc, 1, &it)) {
    chunk = QByteArray(reinterpret_cast<const char*>(it.chunk.bytes), qsizetype(it.chunk.size));
    WebPDemuxReleaseChunkIterator(&it);
  }
  WebPDemuxDelete(demux);
  return chunk;
}

// Largest channel difference over a's size; b must be at least as large.
int LargestDifference(const DibImage& a, const DibImage& b) {
  int worst = 0;
  for (int32_t y = 0; y < a.height(); ++y)
    for (int32_t x = 0; x < a.width(); ++x) {
      const Rgb8 p = At(a, x, y), q = At(b, x, y);
      worst = std::max({worst, std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b)});
    }
  return worst;
}

// The WebP output holds the picture the BMP output of the same run holds:
// lossless to the byte, lossy close.
TEST_F(Photos, WebpOutputHoldsThePictureOfTheRun) {
  const QString source = src.file("p.bmp");
  // Photo is called twice with the same arguments, for the header and the pixels; both temporaries
  // live until the end of the full expression.
  ASSERT_EQ(
      SaveBMP(source.toUtf8().constData(), Photo(90, 61, 5).header(), Photo(90, 61, 5).pixels()),
      -1);
  settings.format = OutputFormat::Bmp;
  ASSERT_EQ(Run({{source, 0, 0}}).saved, 1);
  const DibImage reference = Decode(out.file("t_p.bmp"));
  // 90 x 61 at 50 percent is 45 x 30.
  ASSERT_EQ(reference.width(), 45);
  ASSERT_EQ(reference.height(), 30);
  settings.format = OutputFormat::Webp;
  // Lossless must match the BMP output exactly; lossy may differ by up to 40 levels.
  for (const auto& [lossless, tolerance] : {std::pair{true, 0}, {false, 40}}) {
    SCOPED_TRACE(lossless ? "lossless" : "lossy");
    settings.webp_lossless = lossless;
    settings.jpeg.quality = 90;
    const RunResult r = Run({{source, 0, 0}});
    ASSERT_EQ(r.saved, 1);
    // The run reports only the WebP file as created.
    ASSERT_EQ(r.created_files, QStringList{out.file("t_p.webp")});
    const DibImage made = DecodeWebpFile(out.file("t_p.webp"));
    ASSERT_TRUE(made);
    EXPECT_EQ(made.width(), reference.width());
    EXPECT_EQ(made.height(), reference.height());
    EXPECT_LE(LargestDifference(made, reference), tolerance);
    EXPECT_TRUE(QFile::remove(out.file("t_p.webp")));
  }
}

// The kept Exif block says what the output is, its orientation with it, and
// the profile comes over byte for byte, each in its RIFF chunk.
TEST_F(Photos, WebpOutputKeepsTheExifBlockAndTheProfile) {
  const QByteArray profile = WideGamutProfile();
  const QString plain = OrientedSource(src, 6);
  const QString source = src.file("wide6.jpg");
  WriteAll(source, WithProfile(ReadAll(plain), profile));
  settings.format = OutputFormat::Webp;
  settings.jpeg.keep_exif = true;
  for (bool auto_orient : {true, false}) {
    SCOPED_TRACE(auto_orient ? "stood upright" : "as stored");
    settings.photo.auto_orient = auto_orient;
    ASSERT_EQ(Run({{source, 0, 0}}).saved, 1);
    const QString file = out.file("t_wide6.webp");
    const DibImage made = DecodeWebpFile(file);
    ASSERT_TRUE(made);
    // WebP's EXIF chunk holds the TIFF data without the six-byte prefix, which is added back so
    // Tag can read it.
    const QByteArray tiff = WebpChunk(file, "EXIF");
    ASSERT_TRUE(tiff.startsWith("II") || tiff.startsWith("MM"));
    const QByteArray block = QByteArray("Exif\0\0", 6) + tiff;
    EXPECT_EQ(Tag(block, 0, 0x0112), auto_orient ? 1u : 6u);
    EXPECT_EQ(Tag(block, 1, 0xA002), uint32_t(made.width()));
    EXPECT_EQ(Tag(block, 1, 0xA003), uint32_t(made.height()));
    // Upright 48 x 32 halved to 24 wide, or the stored 32 x 48 halved to 16 wide.
    EXPECT_EQ(made.width(), auto_orient ? kUprightW / 2 : kUprightH / 2);
    EXPECT_EQ(WebpChunk(file, "ICCP"), profile);
    QFile::remove(file);
  }
  // Neither kept: a plain file without the extended header.
  settings.jpeg.keep_exif = false;
  settings.photo.keep_profile = false;
  ASSERT_EQ(Run({{source, 0, 0}}).saved, 1);
  const QByteArray bare = ReadAll(out.file("t_wide6.webp"));
  // A simple lossy WebP has its "VP8 " chunk right after the 12-byte RIFF header, where an
  // extended file has VP8X.
  EXPECT_EQ(bare.mid(12, 4), "VP8 ");
}

// The size search works on WebP as on JPEG: every output at or below the
// limit, at a lower quality than asked; the exact size counts as a limit.
TEST_F(Photos, WebpOutputKeepsToTheSizeLimit) {
  const QString source = src.file("grain.jpg");
  ASSERT_GT(SaveJpegFile(source, Photo(400, 300, 9, 60), 95), 0);
  settings.format = OutputFormat::Webp;
  settings.value1 = 100;
  settings.jpeg.quality = 95;
  ASSERT_EQ(Run({{source, 0, 0}}).saved, 1);
  // The size at quality 95 with no limit is the baseline; limits of a half and a quarter of it
  // force the search down.
  const int64_t free_size = QFileInfo(out.file("t_grain.webp")).size();
  ASSERT_GT(free_size, 4000);
  QFile::remove(out.file("t_grain.webp"));
  settings.jpeg.size_limit_on = true;
  for (const bool exact : {false, true})
    for (const int64_t limit : {free_size / 2, free_size / 4}) {
      SCOPED_TRACE(::testing::Message() << "limit " << limit << (exact ? " exact" : ""));
      settings.jpeg.size_limit = int32_t(limit);
      settings.jpeg.size_limit_exact = exact;
      const RunResult r = Run({{source, 0, 0}});
      ASSERT_EQ(r.saved, 1);
      EXPECT_EQ(r.problems, 0);
      const QString file = out.file("t_grain.webp");
      EXPECT_LE(QFileInfo(file).size(), limit);
      EXPECT_GT(QFileInfo(file).size(), limit / 3);  // not given up at the lowest quality
      ASSERT_EQ(r.records.size(), 1u);
      // The record gives a quality below the 95 asked for.
      EXPECT_LT(r.records[0].quality, 95);
      EXPECT_TRUE(DecodeWebpFile(file));
      QFile::remove(file);
    }
}

// A WebP file that cannot be made (wider than the format allows) leaves no
// file behind and the file it would have replaced as it was.
TEST_F(Photos, FailedWebpOutputLeavesNothing) {
  const QString source = src.file("strip.bmp");
  ASSERT_TRUE(WriteBmp(source, 200, 2));
  settings.format = OutputFormat::Webp;
  settings.rule = 1;
  settings.value1 = 20000;  // 20000 x 200: beyond WebP's 16383
  settings.small_policy = kSmallEnlarge;
  // kExistsOverwrite makes the run try to replace the file when one is there.
  settings.exists_policy = kExistsOverwrite;
  for (const bool existing : {false, true}) {
    SCOPED_TRACE(existing ? "over a file" : "new");
    if (existing) WriteAll(out.file("t_strip.webp"), "good");
    const RunResult r = Run({{source, 0, 0}});
    EXPECT_EQ(r.saved, 0);
    EXPECT_EQ(r.problems, 1);
    // Hidden files are listed too, so a leftover temporary file would show.
    const QStringList left = QDir(out.path()).entryList(QDir::Files | QDir::Hidden);
    EXPECT_EQ(left, existing ? QStringList{"t_strip.webp"} : QStringList{});
    if (existing) {
      EXPECT_EQ(ReadAll(out.file("t_strip.webp")), "good");
    }
  }
}

// ---- File times.

void SetTime(const QString& path, time_t seconds, long nanoseconds) {
  // Sets access and modification times alike; AT_FDCWD resolves relative paths from the working
  // folder, and flags 0 follow symbolic links.
  const struct timespec times[2] = {{seconds, nanoseconds}, {seconds, nanoseconds}};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.toUtf8().constData(), times, 0), 0);
}

// Modification time with nanoseconds; a failed stat leaves the zeroed struct.
struct timespec Modified(const QString& path) {
  struct stat st {};
  ::stat(path.toUtf8().constData(), &st);
  return st.st_mtim;
}

TEST_F(Photos, KeepFileTimeGivesEveryOutputItsSourcesTime) {
  const QString a = src.file("a.jpg"), b = src.file("b.jpg");
  ASSERT_GT(SaveJpegFile(a, Photo(80, 60, 1), 85), 0);
  ASSERT_GT(SaveJpegFile(b, Photo(40, 30, 2), 85), 0);
  // Different seconds and nanoseconds for each source, so an output given the wrong source's time
  // fails too.
  SetTime(a, 1234567890, 123456789);
  SetTime(b, 1500000000, 987654321);
  settings.photo.keep_file_time = true;
  settings.photo.skip_larger = true;
  settings.rule = 1;
  settings.value1 = 60;  // a shrinks; b lies within the rule and is copied
  RunResult r = Run({{a, 0, 0}, {b, 0, 0}});
  ASSERT_EQ(r.saved, 2);
  for (const auto& [source, output] :
       {std::pair{a, out.file("t_a.jpg")}, {b, out.file("t_b.jpg")}}) {
    // Seconds and nanoseconds must both match, for the shrunk output and the copied one alike.
    EXPECT_EQ(Modified(output).tv_sec, Modified(source).tv_sec) << output.toStdString();
    EXPECT_EQ(Modified(output).tv_nsec, Modified(source).tv_nsec) << output.toStdString();
  }
  // And not without the key.
  settings.photo.keep_file_time = false;
  settings.added_text = "u_";
  Run({{a, 0, 0}});
  // A new name, so the second run writes a new file instead of meeting t_a.jpg.
  EXPECT_NE(Modified(out.file("u_a.jpg")).tv_sec, Modified(a).tv_sec);
}

// ---- Sources in place of outputs.

TEST_F(Photos, SourceWithinTheRuleIsSavedAsItIsWithoutAQuestion) {
  const QString small = src.file("small.jpg");
  ASSERT_GT(SaveJpegFile(small, Photo(100, 80, 3), 75), 0);
  settings.photo.skip_larger = true;
  settings.rule = 1;
  settings.value1 = 200;
  RunResult r = Run({{small, 0, 0}});
  // No small-picture question, though the source is narrower than the rule's 200.
  EXPECT_TRUE(host.asked.isEmpty()) << host.asked.join("; ").toStdString();
  ASSERT_EQ(r.saved, 1);
  // The output is the source's bytes, not a new encoding.
  EXPECT_EQ(ReadAll(out.file("t_small.jpg")), ReadAll(small));
  // The log holds the run's message for a source saved as it is.
  EXPECT_TRUE(r.log.contains(
      "(!)元の画像が指定されたサイズに収まっている為、元の画像をそのまま保存しました。"));
  ASSERT_EQ(r.records.size(), 1u);
  EXPECT_EQ(r.records[0].status, OutputRecord::Status::Copied);
  // One code, 21, and the copied source's size and width in the record.
  EXPECT_EQ(r.records[0].codes, std::vector<int>{21});
  EXPECT_EQ(r.records[0].bytes, QFileInfo(small).size());
  EXPECT_EQ(r.records[0].width, 100);
  EXPECT_EQ(r.problems, 0);
}

TEST_F(Photos, LargerOutputAtTheSameSizeGivesWayToItsSource) {
  const QString lean = src.file("lean.jpg"), rich = src.file("rich.jpg");
  // The same picture at quality 30 and at 100, run at output quality 80 and the same size.
  ASSERT_GT(SaveJpegFile(lean, Photo(96, 64, 5), 30), 0);
  ASSERT_GT(SaveJpegFile(rich, Photo(96, 64, 5), 100), 0);
  settings.photo.skip_larger = true;
  settings.value1 = 100;  // the same size
  settings.jpeg.quality = 80;
  RunResult r = Run({{lean, 0, 0}, {rich, 0, 0}});
  ASSERT_EQ(r.saved, 2);
  // Encoded at 80, the quality-30 source would grow, so the source itself is saved.
  EXPECT_EQ(ReadAll(out.file("t_lean.jpg")), ReadAll(lean));
  EXPECT_TRUE(r.log.contains(
      "(!)変換後のファイルの方が元の画像より大きくなる為、元の画像をそのまま保存しました。"));
  // A source of a higher quality comes out smaller: the output stays.
  EXPECT_LT(QFileInfo(out.file("t_rich.jpg")).size(), QFileInfo(rich).size());
  ASSERT_EQ(r.records.size(), 2u);
  EXPECT_EQ(r.records[0].status, OutputRecord::Status::Copied);
  // A different code, 20, from the one a source within the rule gets.
  EXPECT_EQ(r.records[0].codes, std::vector<int>{20});
  EXPECT_EQ(r.records[1].status, OutputRecord::Status::Saved);
  EXPECT_EQ(r.records[1].quality, 80);
}

// A copy of the source carries its Exif block (GPS position and all) and its
// profile: it stands in only for a run that keeps both.
TEST_F(Photos, SourceStandsInOnlyWhenTheRunKeepsWhatItCarries) {
  ExifFields fields;
  fields.pixel_x = 100;
  fields.pixel_y = 80;
  const QString plain = data.file("plain.jpg"), small = src.file("small.jpg");
  ASSERT_GT(SaveJpegFile(plain, Photo(100, 80, 3), 75, ExifBlock(fields)), 0);
  // The 100 x 80 source carries both an Exif block and the wide profile.
  WriteAll(small, WithProfile(ReadAll(plain), WideGamutProfile()));
  AskForASourceThatMayStandIn();
  struct Case {
    const char* what;
    bool exif, keep_icc, copied;
  };
  for (const Case& c : {Case{"all kept", true, true, true}, Case{"no Exif", false, true, false},
                        Case{"no profile", true, false, false}}) {
    SCOPED_TRACE(c.what);
    settings.jpeg.keep_exif = c.exif;
    settings.photo.keep_profile = c.keep_icc;
    RunResult r = Run({{small, 0, 0}});
    ASSERT_EQ(r.records.size(), 1u);
    EXPECT_EQ(r.records[0].status == OutputRecord::Status::Copied, c.copied);
    const QString made = out.file("t_small.jpg");
    // The output's Exif block and profile follow the run's keys whether the source was copied or a
    // new file written.
    EXPECT_EQ(ReadExifBlock(made).isEmpty(), !c.exif);
    EXPECT_EQ(ProfileOf(made).isEmpty(), !c.keep_icc);
    QFile::remove(made);
  }
}

TEST_F(Photos, SourceNeverStandsInForAPictureThatChanges) {
  const QString small = src.file("small.jpg");
  ASSERT_GT(SaveJpegFile(small, Photo(100, 80, 3), 75), 0);
  const QString profiled = src.file("profiled.jpg");
  WriteAll(profiled, WithProfile(ReadAll(small), WideGamutProfile()));
  AskForASourceThatMayStandIn();
  struct Case {
    const char* what;
    std::function<void(RunSettings&, RunEntry&)> set;
  } cases[] = {
      {"rotation mark", [](RunSettings&, RunEntry& e) { e.rotation = 1; }},
      {"level correction", [](RunSettings& s, RunEntry&) { s.auto_level = 2; }},
      {"level and colour correction",
       [](RunSettings& s, RunEntry&) { s.auto_level = 1, s.auto_color = 1; }},
      {"saturation boost", [](RunSettings& s, RunEntry&) { s.chroma = 3; }},
      {"converted to sRGB",
       [&profiled](RunSettings& s, RunEntry& e) { s.photo.to_srgb = true, e.path = profiled; }},
      {"grey scale", [](RunSettings& s, RunEntry&) { s.jpeg.grayscale = 1; }},
      {"BMP output", [](RunSettings& s, RunEntry&) { s.format = OutputFormat::Bmp; }},
      {"source above the size limit",
       [](RunSettings& s, RunEntry&) { s.jpeg.size_limit_on = true, s.jpeg.size_limit = 1000; }},
      {"exact size",
       [](RunSettings& s, RunEntry&) { s.jpeg.size_limit_on = s.jpeg.size_limit_exact = true; }},
      {"SkipLarger off", [](RunSettings& s, RunEntry&) { s.photo.skip_larger = false; }},
      // A copy would carry whatever the source's header holds.
      {"private metadata", [](RunSettings& s, RunEntry&) { s.photo.metadata = kMetadataPrivate; }},
      {"no metadata", [](RunSettings& s, RunEntry&) { s.photo.metadata = kMetadataStrip; }},
  };
  // Each case changes the settings or the entry, runs once, then restores the settings; every
  // output is removed after it.
  for (const Case& c : cases) {
    RunSettings saved = settings;
    RunEntry entry{small, 0, 0};
    c.set(settings, entry);
    RunResult r = Run({entry});
    settings = saved;
    ASSERT_EQ(r.records.size(), 1u) << c.what;
    // Whatever else happens, the record must not be Copied.
    EXPECT_NE(r.records[0].status, OutputRecord::Status::Copied) << c.what;
    for (const QString& name : QDir(out.path()).entryList(QDir::Files))
      QFile::remove(out.file(name));
  }
}

TEST(WithinSizeRule, GrowsOnOneSideAndShrinksOnNoneOnItsOwnCanvas) {
  struct Case {
    int rule;
    int32_t v1, v2, w, h;
    bool within;
  } cases[] = {
      {1, 200, 0, 100, 80, true},      // wider than the picture
      {1, 100, 0, 100, 80, false},     // the same size: made and compared instead
      {1, 50, 0, 100, 80, false},      // shrinks
      {3, 1600, 0, 1200, 900, true},   // long side
      {0, 120, 0, 100, 80, true},      // percent
      {7, 800, 600, 640, 900, false},  // wider, but lower
      {6, 400, 400, 100, 80, false},   // margins around it
      {9, 200, 0, 100, 150, false},    // cut to a square
      {11, 200, 100, 100, 80, true},   // covers 200 x 100
  };
  // Each case is {rule, value1, value2} with the fourth field empty, on a w x h picture. Forced
  // 800 x 600 on 640 x 900 widens it but lowers it, so it is not within.
  for (const Case& c : cases)
    EXPECT_EQ(WithinSizeRule({c.rule, c.v1, c.v2, std::nullopt}, c.w, c.h), c.within)
        << "rule " << c.rule << " " << c.v1 << " on " << c.w << "x" << c.h;
}

// Declared here because it is defined below, with the report tests.
QJsonObject Parsed(const QByteArray& line);

// ---- Records, and the same outputs with workers.

TEST_F(Photos, RecordsAgreeWithTheLog) {
  const QString good = src.file("good.jpg"), tiny = src.file("tiny.jpg"),
                broken = src.file("broken.jpg"), taken = src.file("taken.jpg");
  ASSERT_GT(SaveJpegFile(good, Photo(120, 90, 1), 85), 0);
  ASSERT_GT(SaveJpegFile(tiny, Photo(30, 20, 2), 85), 0);
  ASSERT_GT(SaveJpegFile(taken, Photo(120, 90, 3), 85), 0);
  WriteAll(broken, "not a picture");
  WriteAll(out.file("t_taken.jpg"), "already here");
  // Width 60 shrinks good and taken from 120 x 90 to 60 x 45; tiny, 30 wide, is skipped under
  // kSmallSkip.
  settings.rule = 1;
  settings.value1 = 60;
  settings.small_policy = kSmallSkip;
  settings.error_policy = kErrorSkip;
  settings.exists_policy = kExistsNumbered;
  RunResult r = Run({{good, 0, 0}, {tiny, 0, 0}, {broken, 0, 0}, {taken, 0, 0}});

  // Every log entry about a picture is in its record, in order.
  std::map<QString, std::vector<int>> logged;
  // Log entries that name a picture, grouped by path in log order, must equal the codes the
  // records give per source.
  for (const LogEntry& e : r.log_entries)
    if (!e.path.isEmpty()) logged[e.path].push_back(int(e.code));
  std::map<QString, std::vector<int>> recorded;
  int64_t saved = 0;
  for (const OutputRecord& rec : r.records) {
    if (!rec.codes.empty()) {
      auto& codes = recorded[rec.source];
      codes.insert(codes.end(), rec.codes.begin(), rec.codes.end());
    }
    if (rec.status == OutputRecord::Status::Saved || rec.status == OutputRecord::Status::Copied) {
      ++saved;
      DibImage written = Decode(rec.output);
      EXPECT_EQ(written.width(), rec.width);
      EXPECT_EQ(written.height(), rec.height);
      EXPECT_EQ(rec.bytes, QFileInfo(rec.output).size());
      // Each saved output's record gives its real size and bytes and the run's quality, 80.
      EXPECT_EQ(rec.quality, 80);
    }
  }
  EXPECT_EQ(recorded, logged);
  EXPECT_EQ(saved, r.saved);
  ASSERT_EQ(r.records.size(), 4u);
  EXPECT_EQ(r.records[1].status, OutputRecord::Status::Skipped);
  EXPECT_EQ(r.records[2].status, OutputRecord::Status::Failed);
  EXPECT_EQ(r.records[2].source_width, 0);
  // 13 is the length of "not a picture".
  EXPECT_EQ(r.records[2].source_bytes, 13);
  // t_taken.jpg exists, so kExistsNumbered gives the output a numbered name.
  EXPECT_EQ(r.records[3].output, out.file("t_taken(1).jpg"));
  EXPECT_EQ(r.records[3].codes, std::vector<int>{5});
  EXPECT_EQ(r.records[0].source_width, 120);
  EXPECT_EQ(r.records[0].source_bytes, QFileInfo(good).size());
}

// Files the run deleted when it was stopped are no longer reported as saved.
TEST_F(Photos, FilesDeletedAtAStopAreRecordedSo) {
  const QString a = src.file("a.jpg"), b = src.file("b.jpg"), c = src.file("c.jpg");
  for (const QString& p : {a, b, c}) ASSERT_GT(SaveJpegFile(p, Photo(60, 40, 1), 85), 0);
  WriteAll(out.file("t_b.jpg"), "old");  // overwritten, so not the run's to delete
  settings.exists_policy = kExistsOverwrite;
  // Stops the run from its third ProcessEvents call and answers Yes when asked whether to abort.
  struct Stopper : QuietHost {
    BatchRun* run = nullptr;
    int events = 0;
    void ProcessEvents() override {
      if (++events == 3) run->Abort();  // before the third picture
    }
    AbortAnswer AskAbort() override { return AbortAnswer::Yes; }
  } stopper;
  // Built here instead of through Run so the host can hold a pointer to the run.
  BatchRun run(settings, stopper);
  stopper.run = &run;
  RunResult r = run.Run({{a, 0, 0}, {b, 0, 0}, {c, 0, 0}});
  EXPECT_FALSE(r.completed);
  ASSERT_EQ(r.records.size(), 2u);
  // The first output was new, so the stop deletes it; the second replaced an existing file, so it
  // stays and is recorded Saved.
  EXPECT_EQ(r.records[0].status, OutputRecord::Status::Deleted);
  EXPECT_FALSE(QFileInfo::exists(r.records[0].output));
  EXPECT_EQ(r.records[1].status, OutputRecord::Status::Saved);
  EXPECT_TRUE(QFileInfo::exists(r.records[1].output));
  EXPECT_EQ(Parsed(ReportLine(r.records[0]))["status"].toString(), "deleted");
}

TEST_F(Photos, WorkersMakeTheSameFilesAndRecords) {
  std::vector<RunEntry> entries;
  // Orientations 1, 6 and 3, a small source, and orientation 8 with a quarter-turn mark.
  for (int o : {1, 6, 3}) entries.push_back({OrientedSource(src, o), 0, 0});
  const QString small = src.file("small.jpg");
  ASSERT_GT(SaveJpegFile(small, Photo(20, 14, 3), 75), 0);
  entries.push_back({small, 0, 0});
  entries.push_back({OrientedSource(src, 8), 0, 1});
  settings.photo.skip_larger = true;
  settings.photo.to_srgb = true;
  settings.jpeg.keep_exif = true;
  settings.rule = 3;
  settings.value1 = 24;

  RunResult alone = Run(entries);
  std::map<QString, QByteArray> files;
  for (const QString& name : QDir(out.path()).entryList(QDir::Files)) {
    files[name] = ReadAll(out.file(name));
    QFile::remove(out.file(name));
  }
  RunResult helped = Run(entries, 2);
  std::map<QString, QByteArray> again;
  for (const QString& name : QDir(out.path()).entryList(QDir::Files))
    again[name] = ReadAll(out.file(name));
  // Same names and bytes from one job and from two workers.
  EXPECT_EQ(again, files);
  EXPECT_EQ(files.size(), 5u);
  ASSERT_EQ(helped.records.size(), alone.records.size());
  for (size_t i = 0; i < alone.records.size(); ++i) {
    const OutputRecord &a = alone.records[i], &b = helped.records[i];
    EXPECT_EQ(a.status, b.status) << i;
    EXPECT_EQ(a.codes, b.codes) << i;
    EXPECT_EQ(a.output, b.output) << i;
    // std::tie compares all six fields at once.
    EXPECT_EQ(std::tie(a.width, a.height, a.source_width, a.source_height, a.bytes, a.quality),
              std::tie(b.width, b.height, b.source_width, b.source_height, b.bytes, b.quality))
        << i;
  }
  // The fixed clock in Run lets the two logs compare equal.
  EXPECT_EQ(alone.log, helped.log);
}

// ---- Report lines.

QJsonObject Parsed(const QByteArray& line) {
  // Fails the test when the line is not JSON or holds a newline, and returns its object.
  QJsonParseError error;
  const QJsonDocument doc = QJsonDocument::fromJson(line, &error);
  EXPECT_EQ(error.error, QJsonParseError::NoError) << line.toStdString();
  // A report line must stay a single line.
  EXPECT_FALSE(line.contains('\n'));
  return doc.object();
}

TEST(Report, NamesOfEveryKindMakeValidJsonThatReadsBack) {
  const QString names[] = {
      QStringLiteral("/p/plain.jpg"),
      QStringLiteral("/p/写真\"quoted\"\\back.jpg"),
      QStringLiteral("/p/line\nbreak\ttab\x01.jpg"),
      QString::fromUtf8("/p/emoji 📷.jpg"),
      QString::fromUtf8("/p/\xff\xfe bytes.jpg"),  // not UTF-8: U+FFFD in their place
  };
  for (const QString& name : names) {
    OutputRecord r;
    r.source = name;
    r.output = name + ".out";
    r.status = OutputRecord::Status::Saved;
    r.codes = {1, 5};
    r.source_width = 4000, r.source_height = 3000, r.width = 800, r.height = 600;
    // 5'000'000'000 is above the 32-bit range, so it checks that large sizes survive the line.
    r.source_bytes = 5'000'000'000, r.bytes = 123456, r.quality = 80, r.seconds = 0.25;
    const QJsonObject o = Parsed(ReportLine(r));
    EXPECT_EQ(o["source"].toString(), name);
    EXPECT_EQ(o["output"].toString(), name + ".out");
    EXPECT_EQ(o["status"].toString(), "saved");
    EXPECT_EQ(o["codes"].toArray(), (QJsonArray{1, 5}));
    EXPECT_EQ(o["source_bytes"].toDouble(), 5e9);
    EXPECT_EQ(o["width"].toInt(), 800);
    EXPECT_EQ(o["quality"].toInt(), 80);
    EXPECT_DOUBLE_EQ(o["seconds"].toDouble(), 0.25);
  }
  // Half a surrogate pair is no character: it is written as U+FFFD.
  const QString broken = QStringLiteral("a") + QChar(0xD800) + QStringLiteral("b");
  // JsonString writes the escape for U+FFFD in place of the lone surrogate.
  EXPECT_EQ(JsonString(broken), QByteArray("\"a\\ufffdb\""));
}

// Every control character, DEL among them, is written escaped: no raw
// control byte reaches the line, and a JSON reader gives the name back.
TEST(Report, EveryControlCharacterIsEscaped) {
  std::vector<char16_t> controls;
  // 0x00 to 0x1F and 0x7F: 33 characters.
  for (char16_t c = 0; c < 0x20; ++c) controls.push_back(c);
  controls.push_back(0x7F);
  for (const char16_t c : controls) {
    const QString name = QStringLiteral("/p/a") + QChar(c) + QStringLiteral("b.jpg");
    const QByteArray json = JsonString(name);
    // No byte of the JSON string may be a raw control byte.
    for (const char byte : json)
      EXPECT_FALSE(uchar(byte) < 0x20 || uchar(byte) == 0x7F) << "U+" << std::hex << int(c);
    // Wrapped in an object, since fromJson needs an object or an array.
    const QJsonObject o = QJsonDocument::fromJson("{\"source\":" + json + "}").object();
    EXPECT_EQ(o["source"].toString(), name) << "U+" << std::hex << int(c);
  }
}

TEST(Report, UnsavedOutputsAndInputsTheRunNeverSaw) {
  OutputRecord r;
  r.source = "/p/a.jpg";
  r.status = OutputRecord::Status::Failed;
  r.codes = {11};
  r.source_bytes = 13;
  const QJsonObject o = Parsed(ReportLine(r));
  // A failed record has no output, so its output fields and source width are null.
  EXPECT_TRUE(o["output"].isNull());
  EXPECT_TRUE(o["width"].isNull());
  EXPECT_TRUE(o["bytes"].isNull());
  EXPECT_TRUE(o["quality"].isNull());
  EXPECT_TRUE(o["source_width"].isNull());
  EXPECT_EQ(o["status"].toString(), "failed");

  const QByteArray raw("/p/\xff\xfe.jpg");
  // A name that is not UTF-8 comes through as base64 of its raw bytes.
  const QJsonObject n = Parsed(InputLine(raw, "not_processed"));
  EXPECT_EQ(n["status"].toString(), "not_processed");
  EXPECT_EQ(QByteArray::fromBase64(n["source_base64"].toString().toLatin1()), raw);
  const QJsonObject m = Parsed(InputLine("/p/gone.jpg", "missing"));
  EXPECT_EQ(m["source"].toString(), "/p/gone.jpg");
  // A UTF-8 name is written as source, with no base64 field.
  EXPECT_FALSE(m.contains("source_base64"));

  // A first field of false makes the summary's status "stopped".
  const QJsonObject s = Parsed(SummaryLine({false, 10, 7, 2, 1, 3.5}));
  EXPECT_EQ(s["type"].toString(), "summary");
  EXPECT_EQ(s["status"].toString(), "stopped");
  EXPECT_EQ(s["saved"].toInt(), 7);
  EXPECT_EQ(s["not_run"].toInt(), 1);
}

// ---- Settings.

TEST(PhotoSettings, KeysTheirDefaultsAndTheRunSettings) {
  TempFolder folder;
  SettingsStore store(folder.file("s.ini"));
  // A store with nothing in it gives the defaults.
  EXPECT_EQ(LoadPhotoSettings(store), PhotoSettings{});
  EXPECT_TRUE(PhotoSettings{}.auto_orient);
  EXPECT_TRUE(PhotoSettings{}.keep_profile);
  EXPECT_FALSE(PhotoSettings{}.to_srgb || PhotoSettings{}.keep_file_time ||
               PhotoSettings{}.skip_larger || PhotoSettings{}.FastJpegLoad);

  WriteText(store, "autoorient", "0");  // keys are read without regard to case
  WriteText(store, "ToSRGB", "True");
  WriteText(store, "SkipLarger", "yes");  // not a boolean: the default
  const PhotoSettings read = LoadPhotoSettings(store);
  EXPECT_FALSE(read.auto_orient);
  EXPECT_TRUE(read.to_srgb);
  EXPECT_FALSE(read.skip_larger);

  // Six booleans in PhotoSettings' own field order.
  PhotoSettings all{false, false, true, true, true, true};
  SavePhotoSettings(store, all);
  // Booleans are saved as "True".
  EXPECT_EQ(ReadText(store, "KeepFileTime", ""), "True");
  EXPECT_EQ(ReadText(store, "FastJpegLoad", ""), "True");
  EXPECT_EQ(LoadPhotoSettings(store), all);
  ProgramSettings program;
  // The same keys reach ProgramSettings and, through RunSettingsFrom, a run's settings.
  LoadProgramKeys(store, program);
  EXPECT_EQ(program.photo, all);
  EXPECT_EQ(RunSettingsFrom(store, BatchSettings{}, program, folder.path()).photo, all);
}

}  // namespace
}  // namespace kelmarin
