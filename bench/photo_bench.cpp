// The photograph options must not slow a run: a run over camera-like JPEGs
// (12 MP, an Exif block saying orientation 1, an sRGB profile) with every
// option off, with the default AutoOrient and KeepICC, and with all that
// cost nothing on such pictures, beside the library's own decode, resize and
// encode of the same pictures. Also the reading of what a run learns of a
// file before decoding it, and the turn of a picture that needs one.
#include <benchmark/benchmark.h>
#include <lcms2.h>

#include <QTemporaryDir>
#include <cmath>
#include <random>

#include "batch/batch_run.h"
#include "batch/exif_tags.h"
#include "batch/jpeg_output.h"
#include "batch/load_picture.h"
#include "batch/source_facts.h"
#include "zanto.h"

namespace {

using namespace kelmarin;

constexpr int32_t kW = 4000, kH = 3000, kPictures = 3;
constexpr int32_t kLongSide = 1600;

// IFD0 with the orientation 1 and a pointer to an Exif IFD with the pixel size.
QByteArray CameraExif() {
  QByteArray b("Exif\0\0II*\0\x08\0\0\0", 14);
  auto u16 = [&](uint16_t v) { b += char(v & 0xFF), b += char(v >> 8); };
  auto u32 = [&](uint32_t v) { u16(uint16_t(v)), u16(uint16_t(v >> 16)); };
  u16(2);
  u16(0x0112), u16(3), u32(1), u16(1), u16(0);
  u16(0x8769), u16(4), u32(1), u32(8 + 2 + 24 + 4);
  u32(0);
  u16(2);
  u16(0xA002), u16(4), u32(1), u32(kW);
  u16(0xA003), u16(4), u32(1), u32(kH);
  u32(0);
  b += QByteArray(20000, 'm');  // maker notes and the like: a camera block is tens of KB
  return b;
}

QByteArray SrgbProfile() {
  cmsHPROFILE p = cmsCreate_sRGBProfile();
  cmsUInt32Number size = 0;
  cmsSaveProfileToMem(p, nullptr, &size);
  QByteArray bytes(int(size), '\0');
  cmsSaveProfileToMem(p, bytes.data(), &size);
  cmsCloseProfile(p);
  return bytes;
}

struct Photos {
  QTemporaryDir src;
  std::vector<RunEntry> entries;
  Photos() {
    const QByteArray exif = CameraExif(), icc = SrgbProfile();
    for (int i = 0; i < kPictures; ++i) {
      DibImage image;
      int32_t stride;
      CreateFullColorBitmap(image.header_slot(), image.pixels_slot(), kW, kH, &stride, nullptr);
      std::mt19937 rng(uint32_t(i + 1));
      for (int32_t y = 0; y < kH; ++y)
        for (int32_t x = 0; x < kW; ++x) {
          uint8_t* p = image.pixels() + size_t(y) * stride + 3 * x;
          const double v = 128 + 60 * std::sin(x / 97.0 + i) * std::cos(y / 61.0);
          for (int c = 0; c < 3; ++c) p[c] = uint8_t(v + c * 20 + rng() % 16);
        }
      const QString path = src.filePath(QStringLiteral("IMG_%1.jpg").arg(i));
      zanto_jpeg_options o{92, 1, 0, 0, 0, 2, 2, 1, 1, 1, 1, ""};
      SaveJPEGWithICC(path.toUtf8().constData(), nullptr, image.header(), image.pixels(), &o, 0,
                      int32_t(exif.size()), exif.constData(), int32_t(icc.size()), icc.constData());
      entries.push_back({path, 0, 0});
    }
  }
};

const Photos& Sources() {
  static const Photos photos;
  return photos;
}

struct Quiet : RunHost {
  SmallAnswer AskSmallPicture(const QString&) override { return {}; }
  FailureAnswer AskFailure(const QString&) override { return FailureAnswer::Skip; }
  OverwriteAnswer AskOverwrite(const OverwriteQuestion&) override {
    return {OverwriteAnswer::Overwrite, {}};
  }
  AbortAnswer AskAbort() override { return AbortAnswer::No; }
};

void SetMegapixels(benchmark::State& state) {
  state.counters["MP/s"] = benchmark::Counter(
      double(kW) * kH * kPictures / 1e6 * state.iterations(), benchmark::Counter::kIsRate);
}

enum Options { kAllOff, kDefaults, kAllOn };

// One run over the pictures, one at a time (no prefetching workers): the
// medium-quality resize keeps the time on what the options add.
void BM_Run(benchmark::State& state) {
  const Photos& photos = Sources();
  QTemporaryDir out, data;
  RunSettings s;
  s.fixed_folder = out.path() + u'/';
  s.data_folder = data.path() + u'/';
  s.rule = 3;
  s.value1 = kLongSide;
  s.mode = 0;
  s.exists_policy = kExistsOverwrite;
  s.photo.auto_orient = s.photo.keep_profile = state.range(0) != kAllOff;
  if (state.range(0) == kAllOn) {
    s.photo.keep_file_time = s.photo.skip_larger = true;
    s.jpeg.keep_exif = true;
  }
  Quiet host;
  for (auto _ : state) {
    BatchRun run(s, host);
    if (run.Run(photos.entries).saved != kPictures) state.SkipWithError("a picture was not saved");
  }
  SetMegapixels(state);
}
BENCHMARK(BM_Run)
    ->ArgName(
        "options")  // 0 all off, 1 defaults (AutoOrient, KeepICC), 2 all that cost nothing here
    ->Arg(kAllOff)
    ->Arg(kDefaults)
    ->Arg(kAllOn)
    ->Unit(benchmark::kMillisecond);

// The reference: the library's own load, resize and save of the same pictures.
void BM_LibraryAlone(benchmark::State& state) {
  const Photos& photos = Sources();
  QTemporaryDir out;
  const QByteArray target = (out.path() + QStringLiteral("/out.jpg")).toUtf8();
  const int32_t h = kH * kLongSide / kW;
  for (auto _ : state)
    for (const RunEntry& e : photos.entries) {
      DibImage source, small;
      LoadPicFile(e.path.toUtf8().constData(), 0, source.header_slot(), source.pixels_slot(), 0);
      DoZantoM1a(source.header(), source.pixels(), small.header_slot(), small.pixels_slot(), kW, kH,
                 kLongSide, h, kLongSide, h, 0, 0, 255, 255, 255, nullptr, 0, 0);
      zanto_jpeg_options o = BuildOptionsRecord(JpegSettings{}).options;
      o.merge_tables = 0;
      SaveJPEG(target.constData(), nullptr, small.header(), small.pixels(), &o, 0, 0, nullptr);
    }
  SetMegapixels(state);
}
BENCHMARK(BM_LibraryAlone)->Unit(benchmark::kMillisecond);

// What a run reads of one file before decoding it, with the default options.
void BM_ReadSourceFacts(benchmark::State& state) {
  const QString path = Sources().entries.front().path;
  FactsWanted wanted;
  wanted.orientation = wanted.icc = true;
  for (auto _ : state) benchmark::DoNotOptimize(ReadSourceFacts(path, wanted));
}
BENCHMARK(BM_ReadSourceFacts)->Unit(benchmark::kMicrosecond);

// The kept Exif block made true of an output (exiv2).
void BM_ExifForOutput(benchmark::State& state) {
  const QByteArray block = CameraExif();
  for (auto _ : state)
    benchmark::DoNotOptimize(ExifForOutput(block, {kLongSide, 1200, false, false}));
}
BENCHMARK(BM_ExifForOutput)->Unit(benchmark::kMicrosecond);

// A picture that does need turning: the quarter turn of a 12 MP picture.
void BM_OrientPicture(benchmark::State& state) {
  DibImage picture;
  int32_t stride;
  CreateFullColorBitmap(picture.header_slot(), picture.pixels_slot(), kW, kH, &stride, nullptr);
  for (auto _ : state) {
    DibImage turned;
    OrientBits(picture.header(), picture.pixels(), int32_t(state.range(0)), turned.header_slot(),
               turned.pixels_slot());
  }
  state.counters["MP/s"] =
      benchmark::Counter(double(kW) * kH / 1e6 * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_OrientPicture)->Arg(3)->Arg(6)->Unit(benchmark::kMillisecond);

}  // namespace
