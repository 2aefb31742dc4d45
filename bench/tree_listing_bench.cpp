// Listing a tree of 10,000 small pictures with --recursive: 100 folders of
// 100 pictures, ten of them a level deeper. Goal: under a second.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "options.h"

namespace kelmarin {
namespace {

constexpr int kFolders = 100, kPerFolder = 100;

// The listing reads names and folder entries only, so the files may stay empty.
const QTemporaryDir& Tree() {
  static QTemporaryDir dir;
  static bool made = [] {
    for (int f = 0; f < kFolders; ++f) {
      const QString folder =
          dir.filePath(QStringLiteral("%1/%2").arg(f / 10).arg(f, 3, 10, QLatin1Char('0')));
      QDir().mkpath(folder);
      for (int p = 0; p < kPerFolder; ++p)
        QFile(QStringLiteral("%1/IMG_%2.jpg").arg(folder).arg(p, 4, 10, QLatin1Char('0')))
            .open(QIODevice::WriteOnly);
    }
    return true;
  }();
  (void)made;
  return dir;
}

void BM_ListTree(benchmark::State& state) {
  TreeScan scan;
  scan.recursive = true;
  const QStringList inputs{Tree().path()};
  for (auto _ : state) {
    const GatheredPictures g = GatherPictures(inputs, scan);
    if (g.paths.size() != kFolders * kPerFolder) state.SkipWithError("not every picture listed");
    benchmark::DoNotOptimize(g.paths.size());
  }
  state.counters["pictures"] = kFolders * kPerFolder;
}
BENCHMARK(BM_ListTree)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
}  // namespace kelmarin

BENCHMARK_MAIN();
