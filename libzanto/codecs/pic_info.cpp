/*
 * Fills a caller's three text buffers with a picture's size, modification time and comment, and
 * reports the file's length, without decoding the picture. GetPicXYD classifies the path by
 * extension, opens the file, and hands it to one describer per format. BMP, JPEG and GIF fields
 * are read at fixed or scanned offsets straight from the file, PNG goes through ReadPngSummary,
 * and other extensions go to a plug-in. Each describer fills a Description whose defaults stand
 * for whatever it does not find.
 */
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include "core/boundary.h"
#include "picture_class.h"
#include "platform/file.h"
#include "png_info.h"
#include "zanto.h"

namespace zanto::codecs {
namespace {

// Written as the comment when a JPEG, GIF or PNG turns out to have no comment data.
constexpr char kNoComment[] = "コメント情報なし";
// The caller's comment buffer is taken to hold this many bytes, and the size and date buffers
// kTextBuffer bytes.
constexpr size_t kCommentBuffer = 4096;
constexpr size_t kTextBuffer = 64;

struct Description {
  int32_t width = 0;
  int32_t height = 0;
  int32_t depth = 0;
  std::string comment = "-";
};

// A failure clears *ok and never sets it back, so a run of reads can be checked once at the end; a
// failed read gives 0.
uint8_t ByteAt(const platform::ReadFile& f, int64_t at, bool* ok) {
  uint8_t b = 0;
  if (at < 0 || f.ReadAt(static_cast<uint64_t>(at), &b, 1) != 1) *ok = false;
  return b;
}

int32_t Be16(const platform::ReadFile& f, int64_t at, bool* ok) {
  // Big-endian, the order in which JPEG stores lengths and sizes.
  return ByteAt(f, at, ok) << 8 | ByteAt(f, at + 1, ok);
}

// Scans in 4096-byte chunks and gives -1 when the file holds no 0xFF byte or a read fails.
int64_t FirstFF(const platform::ReadFile& f, int64_t size) {
  uint8_t buf[4096];
  for (int64_t p = 0; p < size;) {
    const int64_t n = f.ReadAt(static_cast<uint64_t>(p), buf, sizeof buf);
    if (n <= 0) return -1;
    if (const void* hit = std::memchr(buf, 0xFF, static_cast<size_t>(n)))
      return p + (static_cast<const uint8_t*>(hit) - buf);
    p += n;
  }
  return -1;
}

// The offset of marker m's second byte, found by walking the segments from
// the first 0xFF, or -1.
int64_t FindMarker(const platform::ReadFile& f, int64_t size, uint8_t m) {
  bool ok = true;
  int64_t p = FirstFF(f, size);
  while (ok && p >= 0 && p < size) {
    // Anything but 0xFF where a marker should start ends the walk.
    if (ByteAt(f, p, &ok) != 0xFF) return -1;
    const uint8_t marker = ByteAt(f, p + 1, &ok);
    if (!ok) return -1;
    if (marker == m) return p + 1;
    // SOI carries no length; every other marker is skipped as 2 plus its length field, so FF E0
    // with length 16 moves p forward 18.
    p += marker == 0xD8 ? 2 : 2 + Be16(f, p + 2, &ok);
  }
  return -1;
}

bool DescribeBmp(const platform::ReadFile& f, Description& d) {
  uint8_t h[54];
  size_t got = 0;
  if (!f.ReadFullAt(0, h, sizeof h, &got) || got != sizeof h) return false;
  // Width and height are copied in host byte order; depth is the 16-bit little-endian field at 28.
  std::memcpy(&d.width, h + 18, 4);
  std::memcpy(&d.height, h + 22, 4);
  d.depth = h[28] | h[29] << 8;
  return true;
}

bool DescribeJpeg(const platform::ReadFile& f, int64_t size, Description& d) {
  static constexpr uint8_t kFrames[] = {0xC0, 0xC1, 0xC2, 0xC3, 0xC5, 0xC6, 0xC7,
                                        0xC9, 0xCA, 0xCB, 0xCD, 0xCE, 0xCF};
  int64_t q = -1;
  // Each frame marker is searched from the start of the file in this list's order, not in file
  // order, and the first one found is used.
  for (uint8_t m : kFrames)
    if ((q = FindMarker(f, size, m)) >= 0) break;
  if (q < 0) return false;
  bool ok = true;
  // q is the marker's second byte, so q + 1 holds the length, q + 3 the precision, then height,
  // width and component count; depth is 8 bits per component.
  d.height = Be16(f, q + 4, &ok);
  d.width = Be16(f, q + 6, &ok);
  d.depth = ByteAt(f, q + 8, &ok) * 8;

  const int64_t c = FindMarker(f, size, 0xFE);
  if (c < 0) {
    d.comment = kNoComment;
    return true;
  }
  // At most 4093 bytes, so "\r\n", the text and the terminator fill the 4096-byte buffer exactly;
  // a length field below 2 gives no text.
  const int64_t length = std::clamp<int64_t>(Be16(f, c + 1, &ok) - 2, 0, 4093);
  std::string text(static_cast<size_t>(length), '\0');
  size_t got = 0;
  f.ReadFullAt(static_cast<uint64_t>(c + 3), text.data(), text.size(), &got);
  // A short read keeps only the bytes that arrived.
  text.resize(got);
  d.comment = "\r\n" + text;
  return true;
}

// Skips the sub-blocks that start at p; the offset after the closing 0.
int64_t SkipSubBlocks(const platform::ReadFile& f, int64_t size, int64_t p) {
  bool ok = true;
  while (p < size) {
    const uint8_t n = ByteAt(f, p, &ok);
    if (!ok) return size;
    p += 1 + n;
    if (n == 0) break;
  }
  return p;
}

bool DescribeGif(const platform::ReadFile& f, int64_t size, Description& d) {
  uint8_t h[13] = {};
  // Fields are little-endian; depth here is the packed byte's low three bits plus one.
  if (!f.ReadFullAt(0, h, sizeof h) || std::memcmp(h, "GIF", 3) != 0) return false;
  d.width = h[6] | h[7] << 8;
  d.height = h[8] | h[9] << 8;
  d.depth = (h[10] & 7) + 1;
  // A global colour table of 3 << (bits + 1) bytes follows the 13-byte header: packed 0xF7 gives
  // 768 bytes, and p starts at 781.
  int64_t p = 13 + ((h[10] & 0x80) ? 3 << ((h[10] & 7) + 1) : 0);
  bool ok = true;
  while (p < size) {
    const uint8_t b = ByteAt(f, p, &ok);
    if (!ok) break;
    // A 0 or trailer byte before any comment extension means there is no comment.
    if (b == 0x00 || b == 0x3B) {
      d.comment = kNoComment;
      break;
    }
    if (b == 0x21) {
      // Only the first comment extension is read: up to 63 bytes after its first length byte, cut
      // at the first NUL.
      if (ByteAt(f, p + 1, &ok) == 0xFE && ok) {
        char text[64] = {};
        size_t got = 0;
        f.ReadFullAt(static_cast<uint64_t>(p + 3), text, 63, &got);
        d.comment.assign(text, strnlen(text, std::min<size_t>(got, 63)));
        break;
      }
      p = SkipSubBlocks(f, size, p + 2);
    } else if (b == 0x2C) {
      const uint8_t packed = ByteAt(f, p + 9, &ok);
      // An image descriptor is 10 bytes plus any local colour table; the + 1 skips the code-size
      // byte before the data sub-blocks.
      p += 10 + ((packed & 0x80) ? 3 << ((packed & 7) + 1) : 0);
      p = SkipSubBlocks(f, size, p + 1);
    } else {
      // Any other byte ends the scan and leaves the comment at "-", though the size is still
      // reported.
      break;
    }
  }
  return true;
}

bool DescribePng(const std::string& name, Description& d) {
  // Opens the file again by name, and the ByteSource reads it from offset 0.
  platform::ReadFile file(name);
  if (!file.ok()) return false;
  ByteSource source(file, 0);
  PngSummary s;
  if (!ReadPngSummary(source, s)) return false;
  d.width = static_cast<int32_t>(s.width);
  d.height = static_cast<int32_t>(s.height);
  d.depth = s.depth;
  if (s.texts.empty()) {
    d.comment = kNoComment;
    return true;
  }
  d.comment = "\r\n";
  for (const PngText& t : s.texts) {
    // Each text chunk becomes one line: its keyword in brackets, its text, then CRLF.
    std::string line = "【" + t.keyword + "】" + t.text + "\r\n";
    // Everything counts, brackets and line breaks too, so the text and its
    // terminator fit the caller's buffer.
    if (d.comment.size() + line.size() >= kCommentBuffer) break;
    d.comment += line;
  }
  return true;
}

void WriteDate(const std::string& name, char* date_text) {
  struct stat st;
  struct tm local;
  // On any failure date_text is left as the caller gave it.
  if (::stat(name.c_str(), &st) != 0 || !localtime_r(&st.st_mtime, &local)) return;
  std::snprintf(date_text, kTextBuffer, "%d年%d月%d日 %d時%d分%d秒", local.tm_year + 1900,
                local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
}

void WriteText(char* buffer, size_t size, const std::string& text) {
  // size must be at least 1; longer text is cut at a byte count.
  const size_t n = std::min(text.size(), size - 1);
  std::memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
}

}  // namespace
}  // namespace zanto::codecs

extern "C" int32_t GetPicXYD(const void* path, int32_t path_mode, char* size_text, char* date_text,
                             char* comment_text, int32_t* out_length) {
  return zanto::Guarded<int32_t>(-1, [&]() -> int32_t {
    using namespace zanto::codecs;
    // -1 is the only failure code; 0 means all three buffers were written.
    if (!size_text || !date_text || !comment_text || !out_length) return -1;
    const PictureClass kind = ClassifyPath(path, path_mode);
    const std::string name = platform::NativePath(path, path_mode);
    Description d;
    {
      platform::ReadFile file(name);
      if (!file.ok()) return -1;
      const int64_t size = file.Size();
      *out_length = static_cast<int32_t>(std::clamp<int64_t>(size, 0, INT32_MAX));
      if (size <= 0) return -1;
      WriteDate(name, date_text);
      // The default "-" is written first, so a failed description still leaves a terminated
      // comment.
      WriteText(comment_text, kCommentBuffer, d.comment);

      bool described = false;
      switch (kind) {
        case PictureClass::kBmp:
          described = DescribeBmp(file, d);
          break;
        case PictureClass::kJpeg:
          described = DescribeJpeg(file, size, d);
          break;
        case PictureClass::kGif:
          described = DescribeGif(file, size, d);
          break;
        case PictureClass::kPng:
          described = DescribePng(name, d);
          break;
        case PictureClass::kOther:
          // The plug-in signals success with -1, where the other describers return true.
          described = GetSPIPicInfo(path, path_mode, &d.width, &d.height, &d.depth) == -1;
          break;
        case PictureClass::kShortcut:
        case PictureClass::kNone:
          break;
      }
      if (!described) return -1;
    }
    // Written again once the describer has set the comment.
    WriteText(comment_text, kCommentBuffer, d.comment);
    // For example "( 640x480x24 )", cut to 64 bytes.
    std::snprintf(size_text, kTextBuffer, "( %dx%dx%d )", d.width, d.height, d.depth);
    return 0;
  });
}
