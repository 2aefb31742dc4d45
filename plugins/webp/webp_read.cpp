/*
 * Reads WebP files held in memory through libwebp. IsWebp checks the RIFF "WEBP" signature and the
 * kind of the first chunk. ReadChunk uses the demuxer to copy the first ICCP or EXIF payload.
 * ReadWebpSize and DecodeWebp take the size from WebPGetFeatures, and DecodeWebp checks that size
 * against its limits, allocates the header and row blocks, and has libwebp decode straight into
 * the rows, handing both blocks out only on success.
 */
#include "webp_read.h"

#include <webp/decode.h>
#include <webp/demux.h>

#include <cstring>

#include "plugin_file.h"

namespace plugins::webp {

bool IsWebp(const uint8_t* d) {
  // Bytes 4 to 7, the RIFF size, are not checked; bytes 0 to 15 are read.
  if (std::memcmp(d, "RIFF", 4) != 0 || std::memcmp(d + 8, "WEBP", 4) != 0) return false;
  return std::memcmp(d + 12, "VP8 ", 4) == 0 || std::memcmp(d + 12, "VP8L", 4) == 0 ||
         std::memcmp(d + 12, "VP8X", 4) == 0;
}

namespace {

// The payload of the file's first chunk of that kind, empty when it has none.
int32_t ReadChunk(const uint8_t* data, size_t size, const char* fourcc,
                  std::vector<uint8_t>& payload) {
  // The 16-byte minimum covers what IsWebp reads. On this return the payload keeps its previous
  // contents.
  if (size < 16 || !IsWebp(data)) return kUnknownFormat;
  payload.clear();
  const WebPData whole{data, size};
  WebPDemuxer* demux = WebPDemux(&whole);
  if (!demux) return kBrokenData;
  WebPChunkIterator chunk;
  // Chunk number 1 is the first chunk with that fourcc. Its bytes point into data, so they are
  // copied before the iterator and demuxer are released.
  if (WebPDemuxGetChunk(demux, fourcc, 1, &chunk)) {
    payload.assign(chunk.chunk.bytes, chunk.chunk.bytes + chunk.chunk.size);
    WebPDemuxReleaseChunkIterator(&chunk);
  }
  WebPDemuxDelete(demux);
  return kDone;
}

}  // namespace

int32_t ReadWebpProfile(const uint8_t* data, size_t size, std::vector<uint8_t>& profile) {
  return ReadChunk(data, size, "ICCP", profile);
}

int32_t ReadWebpExif(const uint8_t* data, size_t size, std::vector<uint8_t>& tiff) {
  const int32_t r = ReadChunk(data, size, "EXIF", tiff);
  // The prefix is removed only when at least 6 bytes match; for example, a 100-byte payload
  // starting with it becomes 94 bytes. r is returned either way.
  if (tiff.size() >= 6 && std::memcmp(tiff.data(), "Exif\0\0", 6) == 0)
    tiff.erase(tiff.begin(), tiff.begin() + 6);
  return r;
}

int32_t ReadWebpSize(const uint8_t* data, size_t size, int32_t& width, int32_t& height) {
  WebPBitstreamFeatures features;
  const VP8StatusCode status = WebPGetFeatures(data, size, &features);
  // A truncated header gives kBrokenData; any other failure means the data is not WebP.
  if (status == VP8_STATUS_NOT_ENOUGH_DATA) return kBrokenData;
  if (status != VP8_STATUS_OK) return kUnknownFormat;
  width = features.width;
  height = features.height;
  return kDone;
}

int32_t DecodeWebp(const uint8_t* data, size_t size, int64_t max_pixels, void** info, void** bits) {
  WebPDecoderConfig config;
  // A failed config set-up is an internal error, not a fault of the file.
  if (!info || !bits || !WebPInitDecoderConfig(&config)) return kInternalError;
  const VP8StatusCode features = WebPGetFeatures(data, size, &config.input);
  if (features == VP8_STATUS_NOT_ENOUGH_DATA) return kBrokenData;
  if (features != VP8_STATUS_OK) return kUnknownFormat;
  const int32_t width = config.input.width, height = config.input.height;
  // The declared size decides the allocation, so it is checked first.
  if (!FitsBlock(width, height) || int64_t{width} * height > max_pixels) return kNoMemory;

  const size_t stride = static_cast<size_t>(RowBytes(width));
  Block head(40), rows(stride * static_cast<size_t>(height));
  if (!head.p || !rows.p) return kNoMemory;
  WriteHeader24(head.bytes(), width, height);
  // libwebp writes straight into the block, flipped to the bottom-up order.
  config.options.flip = 1;
  config.output.colorspace = MODE_BGR;
  // External memory makes libwebp decode into the rows block rather than a buffer of its own;
  // stride and size describe that block.
  config.output.is_external_memory = 1;
  config.output.u.RGBA.rgba = rows.bytes();
  config.output.u.RGBA.stride = static_cast<int>(stride);
  config.output.u.RGBA.size = stride * static_cast<size_t>(height);
  const VP8StatusCode status = WebPDecode(data, size, &config);
  // With external memory this frees only libwebp's own state and leaves the rows block in place.
  WebPFreeDecBuffer(&config.output);
  if (status == VP8_STATUS_OUT_OF_MEMORY) return kNoMemory;
  // An unsupported feature maps to kUnknownFormat; any other decode error maps to kBrokenData.
  if (status != VP8_STATUS_OK)
    return status == VP8_STATUS_UNSUPPORTED_FEATURE ? kUnknownFormat : kBrokenData;
  *info = head.release();
  *bits = rows.release();
  // Neither out pointer is written on any earlier return.
  return kDone;
}

}  // namespace plugins::webp
