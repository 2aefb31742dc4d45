/*
 * Encodes a bottom-up DIB as WebP and writes the result. EncodeWebp clamps the quality, gets the
 * bare bitstream from EncodeBitstream and returns it as is when there is no metadata. Otherwise it
 * wraps the bitstream in a WebPMux, adds EXIF (APP1 prefix removed) and ICCP chunks, and assembles
 * the extended file. Every failure yields an empty array, which WriteWholeFile refuses to write,
 * so a failed encode leaves an existing target alone. Buffers the library allocates are released
 * through the deleters or WebPDataClear.
 */
#include "webp_output.h"

#include <webp/encode.h>
#include <webp/mux.h>

#include <QFile>
#include <algorithm>
#include <memory>

#include "platform/file.h"

namespace kelmarin {
namespace {

struct WebpFree {
  void operator()(uint8_t* p) const { WebPFree(p); }
};
struct MuxDelete {
  void operator()(WebPMux* m) const { WebPMuxDelete(m); }
};

// The bare bitstream of image: the DIB's rows stand bottom-up, so the
// encoder walks them from the last row with a negative stride.
QByteArray EncodeBitstream(const DibImage& image, int32_t quality, bool lossless) {
  const int32_t width = image.width(), height = image.height();
  // Sizes that are not positive or exceed the encoder's limit give an empty result before any
  // encoding.
  if (!image || width <= 0 || height <= 0 || width > WEBP_MAX_DIMENSION ||
      height > WEBP_MAX_DIMENSION)
    return {};
  const int stride = image.stride();
  // For example, with height 4 and stride 16 the last row starts at byte 48, and a stride of -16
  // walks upward to row 0.
  const uint8_t* last_row = image.pixels() + static_cast<size_t>(height - 1) * stride;
  uint8_t* out = nullptr;
  const size_t size =
      lossless ? WebPEncodeLosslessBGR(last_row, width, height, -stride, &out)
               : WebPEncodeBGR(last_row, width, height, -stride, static_cast<float>(quality), &out);
  // The buffer is owned before the result is checked, so it is freed on every path.
  std::unique_ptr<uint8_t, WebpFree> owned(out);
  if (size == 0 || !out) return {};
  return QByteArray(reinterpret_cast<const char*>(out), static_cast<qsizetype>(size));
}

bool SetChunk(WebPMux* mux, const char* fourcc, const QByteArray& payload) {
  const WebPData data{reinterpret_cast<const uint8_t*>(payload.constData()),
                      static_cast<size_t>(payload.size())};
  return WebPMuxSetChunk(mux, fourcc, &data, 1) == WEBP_MUX_OK;
}

}  // namespace

QByteArray EncodeWebp(const DibImage& image, int32_t quality, bool lossless, const QByteArray& exif,
                      const QByteArray& icc) {
  QByteArray bitstream = EncodeBitstream(image, std::clamp(quality, 0, 100), lossless);
  if (bitstream.isEmpty() || (exif.isEmpty() && icc.isEmpty())) return bitstream;

  const WebPData whole{reinterpret_cast<const uint8_t*>(bitstream.constData()),
                       static_cast<size_t>(bitstream.size())};
  // With copy_data 0, the mux refers to bitstream's bytes, so bitstream must outlive mux, as it
  // does here.
  std::unique_ptr<WebPMux, MuxDelete> mux(WebPMuxCreate(&whole, 0));
  if (!mux) return {};
  // The EXIF chunk holds the TIFF structure itself, without the APP1 marker text.
  static const QByteArray kApp1Mark("Exif\0\0", 6);
  // An Exif block given without the six-byte marker is stored unchanged.
  const QByteArray tiff = exif.startsWith(kApp1Mark) ? exif.mid(kApp1Mark.size()) : exif;
  if (!tiff.isEmpty() && !SetChunk(mux.get(), "EXIF", tiff)) return {};
  if (!icc.isEmpty() && !SetChunk(mux.get(), "ICCP", icc)) return {};
  WebPData assembled{};
  if (WebPMuxAssemble(mux.get(), &assembled) != WEBP_MUX_OK) return {};
  QByteArray file(reinterpret_cast<const char*>(assembled.bytes),
                  static_cast<qsizetype>(assembled.size));
  // The assembled bytes were copied into file, so the library's buffer can be released.
  WebPDataClear(&assembled);
  return file;
}

bool WriteWholeFile(const QString& target, const QByteArray& bytes) {
  if (bytes.isEmpty()) return false;
  platform::AtomicWriter out(QFile::encodeName(target).toStdString());
  // Commit runs only after a complete Write, through the short-circuit.
  return out.Write(bytes.constData(), static_cast<size_t>(bytes.size())) && out.Commit();
}

}  // namespace kelmarin
