// A run started from the windows beside the same run as kelbatch makes it:
// the engine with two prefetching workers and a host that asks nothing. The
// window run adds the worker thread, the posted progress and the previews;
// its time per picture should stay within 1.05x of the engine's.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cmath>
#include <memory>
#include <random>

#include "batch/batch_run.h"
#include "batch/jpeg_output.h"
#include "batch/prefetch.h"
#include "editor/batch_progress_window.h"
#include "editor/window_run.h"
#include "widgets/scripted_dialogs.h"
#include "zanto.h"

namespace {

using namespace kelmarin;

constexpr int32_t kW = 3000, kH = 2000, kPictures = 8;

struct Pictures {
  QTemporaryDir src, data;
  std::vector<RunEntry> entries;
  Pictures() {
    for (int i = 0; i < kPictures; ++i) {
      DibImage image;
      int32_t stride = 0;
      CreateFullColorBitmap(image.header_slot(), image.pixels_slot(), kW, kH, &stride, nullptr);
      // A seed per picture makes the eight pictures differ while staying the same from run to run.
      std::mt19937 rng{uint32_t(i)};
      for (int32_t y = 0; y < kH; ++y)
        for (int32_t x = 0; x < kW; ++x) {
          uint8_t* p = image.pixels() + size_t(y) * size_t(stride) + 3 * size_t(x);
          const int noise = int(rng() % 16) - 8;
          p[0] = uint8_t(std::clamp(int(128 + 90 * std::sin(x * 0.01 + i)) + noise, 0, 255));
          p[1] = uint8_t(std::clamp(255 * y / kH + noise, 0, 255));
          p[2] = uint8_t(std::clamp(((x / 7) ^ (y / 5)) % 256 + noise, 0, 255));
        }
      JpegRecord record = BuildOptionsRecord(JpegSettings{});
      record.options.quality = 92;
      record.options.merge_tables = 0;
      const QString path = src.filePath(QStringLiteral("p%1.jpg").arg(i));
      // Quality 92, written into src once and shared by both benchmarks.
      SaveJPEG(path.toUtf8().constData(), nullptr, image.header(), image.pixels(), &record.options,
               0, 0, nullptr);
      entries.push_back({path, 0, 0});
    }
  }
  RunSettings Settings(const QString& out) const {
    RunSettings s;
    // The output and data folders are given with a trailing slash.
    s.fixed_folder = out + u'/';
    s.data_folder = data.path() + u'/';
    s.rule = 3;  // the long side to 1600, as kelbatch_speed.sh does
    s.value1 = 1600;
    s.mode = 3;
    return s;
  }
};

Pictures& Shared() {
  static Pictures p;
  return p;
}

class QuietHost : public RunHost {
 public:
  // Every question is answered at once: failures are skipped, abort is refused, and the rest take
  // default answers.
  SmallAnswer AskSmallPicture(const QString&) override { return {}; }
  FailureAnswer AskFailure(const QString&) override { return FailureAnswer::Skip; }
  OverwriteAnswer AskOverwrite(const OverwriteQuestion&) override { return {}; }
  AbortAnswer AskAbort() override { return AbortAnswer::No; }
};

void Finish(benchmark::State& state) {
  state.SetItemsProcessed(state.iterations() * kPictures);
  // Seconds per picture, the figure the two runs are compared by.
  state.counters["s_per_picture"] =
      benchmark::Counter(double(state.iterations() * kPictures),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_EngineRun(benchmark::State& state) {
  Pictures& p = Shared();
  for (auto _ : state) {
    // The output folder is made and deleted with timing paused, so each run writes into a new,
    // empty folder and folder handling is not timed.
    state.PauseTiming();
    auto out = std::make_unique<QTemporaryDir>();
    state.ResumeTiming();
    QuietHost host;
    const RunSettings s = p.Settings(out->path());
    BatchRun run(s, host);
    // Two prefetching workers, or one where QThread reports a single ideal thread.
    Prefetcher prefetch(s, p.entries, std::min(2, QThread::idealThreadCount()));
    // The run takes picture i from the prefetcher instead of reading it itself.
    run.set_prepared([&](size_t i) { return prefetch.Take(i); });
    benchmark::DoNotOptimize(run.Run(p.entries).saved);
    state.PauseTiming();
    out.reset();
    state.ResumeTiming();
  }
  Finish(state);
}
// Wall-clock time, because the work runs on other threads that the main thread's CPU time would
// miss.
BENCHMARK(BM_EngineRun)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);

void BM_WindowRun(benchmark::State& state) {
  Pictures& p = Shared();
  QWidget main;
  main.resize(1000, 700);
  // The window is parented to `main` and built once, outside the loop, so only the runs are timed.
  auto* progress = new BatchProgressWindow(&main);
  progress->resize(700, 600);
  main.show();
  ScriptedDialogs dialogs;
  for (auto _ : state) {
    state.PauseTiming();
    auto out = std::make_unique<QTemporaryDir>();
    state.ResumeTiming();
    WindowRunSetup setup;
    setup.main_window = &main;
    setup.progress = progress;
    setup.dialogs = &dialogs;
    setup.show_log = false;
    WindowRun run(p.Settings(out->path()), p.entries, setup);
    benchmark::DoNotOptimize(run.Run().saved);
    state.PauseTiming();
    out.reset();
    state.ResumeTiming();
  }
  Finish(state);
}
BENCHMARK(BM_WindowRun)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);

}  // namespace

int main(int argc, char** argv) {
  // Must be set before QApplication is constructed so the windows work without a display.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
