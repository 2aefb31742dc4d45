// Decoding through the picture plug-ins (LoadPicFile: the host's probe, the
// plug-in's read of the file, its decode into the host's rows) beside each
// outside library's own decode of the same file (read from disk, decoded to
// RGB in a new buffer), for every plug-in format. Prints the time of each and
// their ratio; the goal is at most 1.1. Arguments: the number of runs
// (default 7) and a part of a format's name to time that one alone.
#include <dlfcn.h>
#include <jxl/decode.h>
#include <libheif/heif.h>
#include <tiffio.h>
#include <unistd.h>
#include <webp/decode.h>
#include <webp/encode.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "library_encoders.h"
#include "platform/block.h"
#include "zanto.h"

namespace {

using Bytes = std::vector<uint8_t>;
constexpr int kW = 3000, kH = 2000;  // 6 MP, a phone photograph's order

// Smooth shading with grain, as a photograph compresses.
plugins::testing::Pixels Photo() {
  // The bytes are interleaved RGB with no row padding, so channel c of pixel (x, y) is at (y * kW
  // + x) * 3 + c. That is the indexing used below, and the stride MakeWebp and MakeTiff assume.
  plugins::testing::Pixels p{kW, kH, 3, Bytes(size_t(kW) * kH * 3)};
  // The fixed seed makes every run encode the same picture, so times from different runs compare.
  std::mt19937 rng(1);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      // v stays within 68..188. For example, at x = y = 0 the sine is 0, so v = 128, and the blue
      // channel gets 168 plus a grain of 0 to 15.
      const double v = 128 + 60 * std::sin(x / 97.0) * std::cos(y / 61.0);
      for (int c = 0; c < 3; ++c)
        p.bytes[(size_t(y) * kW + x) * 3 + c] =
            uint8_t(std::clamp(v + c * 20 + rng() % 16, 0.0, 255.0));
    }
  return p;
}

// If the file cannot be opened, the stream is failed and the result is empty. The decoder then
// gets no input and returns 0, and Seconds reports that.
Bytes ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

void WriteAll(const std::string& path, const Bytes& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// ---- The files, each made by its library's own encoder.

Bytes MakeWebp(const plugins::testing::Pixels& p) {
  uint8_t* out = nullptr;
  // The stride p.width * 3 matches the unpadded rows Photo builds, and 80 is the quality named in
  // the "WebP (lossy 80)" row. WebPEncodeRGB returns 0 when it fails, and then the file is empty.
  const size_t n = WebPEncodeRGB(p.bytes.data(), p.width, p.height, p.width * 3, 80, &out);
  Bytes file(out, out + n);
  // The encoded bytes are owned by libwebp, so they are copied into `file` before WebPFree
  // releases them.
  WebPFree(out);
  return file;
}

void MakeTiff(const plugins::testing::Pixels& p, const std::string& path) {
  TIFF* tif = TIFFOpen(path.c_str(), "w");
  TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, p.width);
  TIFFSetField(tif, TIFFTAG_IMAGELENGTH, p.height);
  TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
  TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 3);
  TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
  TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_ADOBE_DEFLATE);
  TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, 64);
  for (int y = 0; y < p.height; ++y)
    TIFFWriteScanline(tif, const_cast<uint8_t*>(&p.bytes[size_t(y) * p.width * 3]), y, 0);
  // The last strip and the directory are written only here, so the file is not complete before
  // TIFFClose.
  TIFFClose(tif);
}

// ---- Each library's own decode of the file to RGB.

size_t DecodeWebpOwn(const std::string& path) {
  // Reading from disk is part of the timed work, as it is on the plug-in path, which also reads
  // the file.
  const Bytes file = ReadAll(path);
  int w = 0, h = 0;
  uint8_t* rgb = WebPDecodeRGB(file.data(), file.size(), &w, &h);
  WebPFree(rgb);
  return rgb ? size_t(w) * h : 0;
}

size_t DecodeTiffOwn(const std::string& path) {
  TIFF* tif = TIFFOpen(path.c_str(), "r");
  if (!tif) return 0;
  uint32_t w = 0, h = 0;
  TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &w);
  TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &h);
  std::vector<uint32_t> raster(size_t(w) * h);
  // TIFFReadRGBAImageOriented writes one 32-bit value per pixel into `raster`, with row 0 at the
  // top. The final 1 makes it stop at the first error.
  const int ok = TIFFReadRGBAImageOriented(tif, w, h, raster.data(), ORIENTATION_TOPLEFT, 1);
  TIFFClose(tif);
  return ok ? size_t(w) * h : 0;
}

size_t DecodeHeifOwn(const std::string& path) {
  const Bytes file = ReadAll(path);
  heif_context* context = heif_context_alloc();
  heif_image_handle* handle = nullptr;
  heif_image* image = nullptr;
  size_t pixels = 0;
  // The "without copy" read keeps pointing into `file`, so `file` must outlive the context. It
  // does, because it is a local and heif_context_free runs before the return. The && chain stops
  // at the first step that fails, and `pixels` stays 0.
  if (heif_context_read_from_memory_without_copy(context, file.data(), file.size(), nullptr).code ==
          heif_error_Ok &&
      heif_context_get_primary_image_handle(context, &handle).code == heif_error_Ok &&
      heif_decode_image(handle, &image, heif_colorspace_RGB, heif_chroma_interleaved_RGB, nullptr)
              .code == heif_error_Ok)
    pixels = size_t(heif_image_get_width(image, heif_channel_interleaved)) *
             heif_image_get_height(image, heif_channel_interleaved);
  heif_image_release(image);
  heif_image_handle_release(handle);
  heif_context_free(context);
  return pixels;
}

size_t DecodeJxlOwn(const std::string& path) {
  const Bytes file = ReadAll(path);
  JxlDecoder* d = JxlDecoderCreate(nullptr);
  JxlDecoderSubscribeEvents(d, JXL_DEC_BASIC_INFO | JXL_DEC_FULL_IMAGE);
  JxlDecoderSetInput(d, file.data(), file.size());
  JxlDecoderCloseInput(d);
  // 3 channels of 8-bit samples in native byte order, with no row alignment: packed RGB like the
  // other decoders.
  const JxlPixelFormat format{3, JXL_TYPE_UINT8, JXL_NATIVE_ENDIAN, 0};
  JxlBasicInfo info{};
  Bytes rgb;
  size_t pixels = 0;
  // JxlDecoderProcessInput returns one event per call. Basic info records the size, a buffer
  // request sizes `rgb`, and the full image sets the count. Anything else ends the loop, whether
  // success, error or a need for more input (all input is already closed).
  for (bool going = true; going;) {
    switch (JxlDecoderProcessInput(d)) {
      case JXL_DEC_BASIC_INFO:
        JxlDecoderGetBasicInfo(d, &info);
        break;
      case JXL_DEC_NEED_IMAGE_OUT_BUFFER: {
        size_t n = 0;
        JxlDecoderImageOutBufferSize(d, &format, &n);
        rgb.resize(n);
        JxlDecoderSetImageOutBuffer(d, &format, rgb.data(), rgb.size());
        break;
      }
      // The count is set only on this event, so a decode that fails earlier returns 0.
      case JXL_DEC_FULL_IMAGE:
        pixels = size_t(info.xsize) * info.ysize;
        break;
      default:
        going = false;
    }
  }
  JxlDecoderDestroy(d);
  return pixels;
}

// ---- Through the plug-in host, as the programs load a picture.

struct HostedPlugIn {
  void* module = nullptr;
  void* entries[5] = {};
  // LoadSusiePlugIn fills the module handle and five entries. Only a positive result registers
  // entries 1 to 4 with the host; otherwise the host's table is left untouched.
  explicit HostedPlugIn(const std::string& path) {
    char name[256] = {};
    if (LoadSusiePlugIn(path.c_str(), &module, name, &entries[0], &entries[1], &entries[2],
                        &entries[3], &entries[4]) > 0)
      SetAdrTable(1, &entries[1], &entries[2], &entries[3], &entries[4]);
  }
  // The table is cleared whether or not registration succeeded, so each format starts from an
  // empty table.
  ~HostedPlugIn() { SetAdrTable(0, nullptr, nullptr, nullptr, nullptr); }
};

size_t DecodeThroughHost(const std::string& path) {
  void* header = nullptr;
  void* pixels = nullptr;
  // Success is signalled by a return of -1.
  const bool ok = LoadPicFile(path.c_str(), 0, &header, &pixels, 0) == -1;
  size_t n = 0;
  if (ok) {
    int32_t w = 0, h = 0;
    std::memcpy(&w, static_cast<char*>(header) + 4, 4);
    std::memcpy(&h, static_cast<char*>(header) + 8, 4);
    // The header holds the width as a 32-bit integer at byte 4 and the height at byte 8, read with
    // memcpy because they may not be aligned. The height can be negative, so its magnitude is
    // used.
    n = size_t(w) * size_t(std::abs(h));
  }
  BlockFree(header);
  BlockFree(pixels);
  return n;
}

// The shortest of the runs, alternating the two ways so that both see the
// same machine; a shared machine only ever adds time.
double Seconds(const std::function<size_t()>& decode) {
  const auto start = std::chrono::steady_clock::now();
  // One timed decode. A count other than kW * kH is reported, so a decode that fails quickly still
  // shows up.
  if (decode() != size_t(kW) * kH) std::fprintf(stderr, "a decode failed\n");
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  // A missing or non-numeric count gives 0 from atoi, and that is raised to 1.
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
  // The process id in the path keeps runs started at the same time from overwriting each other's
  // files.
  const std::string dir = "/tmp/kestrin-plugin-bench-" + std::to_string(getpid()) + "-";
  const plugins::testing::Pixels photo = Photo();
  using plugins::testing::EncodeHeif;
  struct Format {
    const char* name;
    const char* module;
    std::string path;
    std::function<void(const std::string&)> make;
    std::function<size_t(const std::string&)> own;
  } formats[] = {
      {"WebP (lossy 80)", "webp.spi", dir + "p.webp",
       [&](const std::string& path) { WriteAll(path, MakeWebp(photo)); }, DecodeWebpOwn},
      {"TIFF (deflate)", "tiff.spi", dir + "p.tiff",
       [&](const std::string& path) { MakeTiff(photo, path); }, DecodeTiffOwn},
      {"HEIC (x265)", "heif.spi", dir + "p.heic",
       [&](const std::string& path) {
         WriteAll(path, EncodeHeif(heif_compression_HEVC, photo, false));
       },
       DecodeHeifOwn},
      {"AVIF (AOM)", "heif.spi", dir + "p.avif",
       [&](const std::string& path) {
         WriteAll(path, EncodeHeif(heif_compression_AV1, photo, false));
       },
       DecodeHeifOwn},
      {"JPEG XL (lossless)", "jxl.spi", dir + "p.jxl",
       [&](const std::string& path) { WriteAll(path, plugins::testing::EncodeJxl(photo)); },
       DecodeJxlOwn},
  };

  std::printf("%d x %d, best of %d runs each\n", kW, kH, rounds);
  std::printf("%-20s %12s %12s %8s %10s\n", "format", "plug-in ms", "library ms", "ratio", "MP/s");
  // A second argument keeps only the formats whose name holds it.
  const std::string only = argc > 2 ? argv[2] : "";
  for (const Format& f : formats) {
    if (!only.empty() && std::string(f.name).find(only) == std::string::npos) continue;
    f.make(f.path);
    // The host lives for one pass of the loop, so its destructor clears the table before the next
    // format is loaded.
    const HostedPlugIn host(std::string(PLUGIN_DIR) + "/" + f.module);
    // Both minimums start at 1e9 s, so the first real time replaces them.
    double through = 1e9, own = 1e9;
    for (int i = 0; i < rounds; ++i) {
      own = std::min(own, Seconds([&] { return f.own(f.path); }));
      through = std::min(through, Seconds([&] { return DecodeThroughHost(f.path); }));
    }
    // The ratio is plug-in time over library time. MP/s comes from the plug-in time; for example,
    // 6 MP decoded in 0.06 s gives 100.0.
    std::printf("%-20s %12.1f %12.1f %7.3fx %10.1f\n", f.name, through * 1e3, own * 1e3,
                through / own, kW * kH / 1e6 / through);
    // Each format's file is deleted once it has been timed.
    std::remove(f.path.c_str());
  }
  return 0;
}
