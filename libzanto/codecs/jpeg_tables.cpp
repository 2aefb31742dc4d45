/*
 * Rewrites a JPEG stream so each run of adjacent DQT (0xDB) or DHT (0xC4) segments becomes one
 * segment, copying everything else unchanged. SegmentSize checks each segment's length against the
 * data, and MergeTableSegments walks from SOI until the first byte that does not start a marker,
 * then copies the rest as it stands.
 */
#include "jpeg_tables.h"

#include <cstddef>

namespace zanto::codecs {
namespace {

// The 16-bit length field counts its own two bytes, so one segment carries at most 65535 - 2
// payload bytes.
constexpr std::size_t kMaxPayload = 65533;

std::size_t Length(const std::vector<uint8_t>& in, std::size_t p) {
  // Big-endian; for example, bytes 0x00 0x43 give 67.
  return std::size_t{in[p + 2]} << 8 | in[p + 3];
}

// The size of the segment at p (marker and length field included), or 0 when
// it is malformed or runs past the end.
std::size_t SegmentSize(const std::vector<uint8_t>& in, std::size_t p) {
  if (p + 4 > in.size()) return 0;
  const std::size_t length = Length(in, p);
  // A length of 67 gives a segment of 69 bytes, marker included.
  if (length < 2 || p + 2 + length > in.size()) return 0;
  return 2 + length;
}

bool IsTable(uint8_t marker) { return marker == 0xDB || marker == 0xC4; }

}  // namespace

bool MergeTableSegments(const std::vector<uint8_t>& in, std::vector<uint8_t>& out) {
  out.clear();
  if (in.size() < 2 || in[0] != 0xFF || in[1] != 0xD8) return false;
  out.reserve(in.size());
  out.push_back(0xFF);
  out.push_back(0xD8);
  std::size_t p = 2;
  for (;;) {
    if (p + 2 > in.size()) return false;
    // A byte other than 0xFF, or a stuffed 0xFF00, means entropy-coded data, which is copied
    // through unparsed.
    if (in[p] != 0xFF || in[p + 1] == 0x00) {
      out.insert(out.end(), in.begin() + static_cast<std::ptrdiff_t>(p), in.end());
      return true;
    }
    const uint8_t marker = in[p + 1];
    const std::size_t size = SegmentSize(in, p);
    if (size == 0) return false;
    const std::size_t next = p + size;
    // A table segment followed by a different marker is copied as it is.
    const bool run =
        IsTable(marker) && next + 2 <= in.size() && in[next] == 0xFF && in[next + 1] == marker;
    if (!run) {
      out.insert(out.end(), in.begin() + static_cast<std::ptrdiff_t>(p),
                 in.begin() + static_cast<std::ptrdiff_t>(next));
      p = next;
      continue;
    }
    std::vector<uint8_t> payload;
    while (p + 2 <= in.size() && in[p] == 0xFF && in[p + 1] == marker) {
      const std::size_t s = SegmentSize(in, p);
      if (s == 0) return false;
      // Two 40000-byte payloads would pass the limit, so the second stays at p and is written out
      // as its own segment on a later pass of the outer loop.
      if (!payload.empty() && payload.size() + (s - 4) > kMaxPayload) break;
      // The payload starts after the marker and length bytes, at p + 4.
      payload.insert(payload.end(), in.begin() + static_cast<std::ptrdiff_t>(p + 4),
                     in.begin() + static_cast<std::ptrdiff_t>(p + s));
      p += s;
    }
    const std::size_t length = payload.size() + 2;
    out.push_back(0xFF);
    out.push_back(marker);
    out.push_back(static_cast<uint8_t>(length >> 8));
    out.push_back(static_cast<uint8_t>(length));
    out.insert(out.end(), payload.begin(), payload.end());
  }
}

}  // namespace zanto::codecs
