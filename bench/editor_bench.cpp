// The editor's speed goals: opening a 24 MP JPEG until it is painted beside
// LoadJPEG alone, repainting a full-screen view at several zooms, and a
// history snapshot beside SaveBMP alone.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QTemporaryDir>

#include "batch/dib_image.h"
#include "batch/load_picture.h"
#include "editor/dib_view.h"
#include "editor/picture_window.h"
#include "editor/undo_store.h"
#include "editor/visible_preview.h"
#include "zanto.h"

namespace {

constexpr int kWidth = 6000, kHeight = 4000;

// The temporary directory and both files live as long as the fixture, which is until exit.
struct Fixture {
  QTemporaryDir dir;
  QString jpeg, undo;
  kelmarin::DibImage picture;
  Fixture() {
    int32_t stride = 0;
    CreateFullColorBitmap(picture.header_slot(), picture.pixels_slot(), kWidth, kHeight, &stride,
                          nullptr);
    // x steps over bytes, not pixels. For example, x = 40, y = 0 gives (280 ^ 1) = 281, stored as
    // 25.
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth * 3; ++x)
        picture.pixels()[int64_t(y) * stride + x] = uint8_t((x * 7 + y * 3) ^ (x >> 5));
    jpeg = dir.filePath(QStringLiteral("big.jpg"));
    zanto_jpeg_options o{85, 1, 0, 1, 0, 2, 2, 1, 1, 1, 1, ""};
    // The second path is a separate file in the same directory.
    SaveJPEG(jpeg.toUtf8().constData(), dir.filePath(QStringLiteral("t.jpg")).toUtf8().constData(),
             picture.header(), picture.pixels(), &o, 0, 0, nullptr);
    // The trailing slash is kept in the store's folder path.
    undo = dir.path() + QStringLiteral("/temp/");
  }
};

Fixture& F() {
  static Fixture f;
  return f;
}

void BM_LoadJPEG(benchmark::State& state) {
  const QByteArray path = F().jpeg.toUtf8();
  for (auto _ : state) {
    kelmarin::DibImage image;
    // The return value is not checked. The image goes out of scope at the end of each iteration.
    LoadJPEG(path.constData(), 0, image.header_slot(), image.pixels_slot(), 0, 0);
    benchmark::DoNotOptimize(image.pixels());
  }
}
BENCHMARK(BM_LoadJPEG)->Unit(benchmark::kMillisecond);

void BM_LoadPicture(benchmark::State& state) {
  for (auto _ : state) {
    kelmarin::DibImage image;
    kelmarin::LoadPicture(F().jpeg, 0, {}, image);
    benchmark::DoNotOptimize(image.pixels());
  }
}
BENCHMARK(BM_LoadPicture)->Unit(benchmark::kMillisecond);

void BM_OpenUntilPainted(benchmark::State& state) {
  kelmarin::PictureWindow view;
  view.resize(1600, 1000);
  QImage screen(1600, 1000, QImage::Format_RGB32);
  for (auto _ : state) {
    kelmarin::DibImage image;
    kelmarin::LoadPicture(F().jpeg, 0, {}, image);
    // The timed span covers loading, handing the picture to the view, setting zoom 1 and one full
    // render.
    view.SetPicture(kelmarin::DibView(image), true);
    view.SetZoom(1);
    view.render(&screen);
    // Clearing the picture leaves the view empty, so each iteration opens into the same state.
    view.SetPicture({});
    benchmark::DoNotOptimize(screen.bits());
  }
}
BENCHMARK(BM_OpenUntilPainted)->Unit(benchmark::kMillisecond);

void BM_Repaint(benchmark::State& state) {
  kelmarin::PictureWindow view;
  view.resize(1920, 1080);
  view.SetPicture(kelmarin::DibView(F().picture), true);
  // range(0) is an index into kZoomFactors, not a factor. The same index picks the label.
  view.SetZoom(kelmarin::kZoomFactors[size_t(state.range(0))]);
  QImage screen(1920, 1080, QImage::Format_RGB32);
  for (auto _ : state) {
    view.render(&screen);
    benchmark::DoNotOptimize(screen.bits());
  }
  state.SetLabel(kelmarin::ZoomLabel(int(state.range(0))).toStdString());
}
BENCHMARK(BM_Repaint)->Arg(3)->Arg(6)->Arg(8)->Arg(12)->Arg(18)->Unit(benchmark::kMillisecond);

// A change of scale in the resize panel: a new preview of the visible part
// of a full-screen view, painted.
void BM_ResizePreview(benchmark::State& state) {
  kelmarin::PictureWindow view;
  view.resize(1920, 1080);
  view.SetPicture(kelmarin::DibView(F().picture), true);
  view.SetZoom(kelmarin::kZoomFactors[size_t(state.range(0))]);
  QImage screen(1920, 1080, QImage::Format_RGB32);
  int percent = 50;
  for (auto _ : state) {
    kelmarin::PreviewGeometry g;
    // The scale alternates between 50% and 51% (3000 x 2000, then 3060 x 2040), so each iteration
    // asks for a new preview.
    percent = percent == 50 ? 51 : 50;
    g.canvas = g.scaled = QSize(kWidth * percent / 100, kHeight * percent / 100);
    // The lambda copies g and is mutable, so each call can store the factor it is given before
    // drawing.
    view.SetPreview(g.canvas, [g](kelmarin::DibImage& b, QPoint o, QRect a, double factor) mutable {
      g.factor = factor;
      kelmarin::DrawResizePreview(F().picture, g, b, o, a);
    });
    view.render(&screen);
    benchmark::DoNotOptimize(screen.bits());
  }
  state.SetLabel(kelmarin::ZoomLabel(int(state.range(0))).toStdString());
}
BENCHMARK(BM_ResizePreview)->Arg(3)->Arg(8)->Arg(12)->Unit(benchmark::kMillisecond);

void BM_SaveBMP(benchmark::State& state) {
  const QByteArray path = QDir(F().dir.path()).filePath(QStringLiteral("plain.bmp")).toUtf8();
  // The same file is overwritten every iteration. The temporary directory removes it.
  for (auto _ : state) SaveBMP(path.constData(), F().picture.header(), F().picture.pixels());
}
BENCHMARK(BM_SaveBMP)->Unit(benchmark::kMillisecond);

void BM_Snapshot(benchmark::State& state) {
  // The space callback returns the same fixed values for any path.
  kelmarin::UndoStore store(F().undo, true, [](const QString&) {
    return kelmarin::DriveSpace{0, 0, 0, 100};
  });
  for (auto _ : state) {
    // Old snapshots go, as the free-space rule takes them on a full disk, so
    // that both sides write one file over a freed one.
    state.PauseTiming();
    store.Clear();
    state.ResumeTiming();
    store.SaveSnapshot(F().picture);
  }
}
BENCHMARK(BM_Snapshot)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // This must be set before QApplication is built so that no display is needed.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  // Qt has already taken its own arguments from argc and argv.
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
