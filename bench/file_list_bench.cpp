// The batch list on a folder of 1,000 photographs: how long listing takes
// (the folder scan, the sort, the model and the first layout; goal: under a
// second) and how late the window answers input while the thumbnails are
// made on the other threads (goal: within 100 ms).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QListView>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "batch/jpeg_output.h"
#include "editor/file_list_window.h"
#include "widgets/scripted_dialogs.h"
#include "zanto.h"

namespace {

using namespace kelmarin;

constexpr int kPictures = 1000;
constexpr int32_t kW = 1600, kH = 1200;  // 2 MP, as a small camera makes them

// One photograph-like JPEG copied under a thousand names: each is its own
// path to the list, and each thumbnail is made from the file.
struct Folder {
  QTemporaryDir dir;
  QString path;
  Folder() {
    path = dir.path() + u'/';
    DibImage image;
    int32_t stride = 0;
    CreateFullColorBitmap(image.header_slot(), image.pixels_slot(), kW, kH, &stride, nullptr);
    std::mt19937 rng{7};
    for (int32_t y = 0; y < kH; ++y)
      for (int32_t x = 0; x < kW; ++x) {
        uint8_t* p = image.pixels() + size_t(y) * size_t(stride) + 3 * size_t(x);
        const int noise = int(rng() % 16) - 8;
        p[0] = uint8_t(std::clamp(int(128 + 90 * std::sin(x * 0.01)) + noise, 0, 255));
        p[1] = uint8_t(std::clamp(255 * y / kH + noise, 0, 255));
        p[2] = uint8_t(std::clamp(((x / 7) ^ (y / 5)) % 256 + noise, 0, 255));
      }
    JpegRecord record = BuildOptionsRecord(JpegSettings{});
    record.options.merge_tables = 0;
    const QString first = path + QStringLiteral("IMG_0000.JPG");
    SaveJPEG(first.toUtf8().constData(), nullptr, image.header(), image.pixels(), &record.options,
             0, 0, nullptr);
    for (int i = 1; i < kPictures; ++i)
      QFile::copy(first, path + QStringLiteral("IMG_%1.JPG").arg(i, 4, 10, QLatin1Char('0')));
  }
};

Folder& Shared() {
  static Folder f;
  return f;
}

const QStringList kExtensions = {QStringLiteral("bmp"), QStringLiteral("jpg"),
                                 QStringLiteral("jpeg"), QStringLiteral("gif"),
                                 QStringLiteral("png")};

// Listing until the first page is laid out; the thumbnails then skipped.
void BM_ListThousandPictures(benchmark::State& state) {
  Folder& folder = Shared();
  ScriptedDialogs dialogs;
  for (auto _ : state) {
    FileListWindow list(dialogs, kExtensions, {});
    list.resize(900, 700);
    list.show();
    QApplication::processEvents();
    QElapsedTimer clock;
    clock.start();
    list.ListFolder(folder.path, false);
    list.Refresh();
    list.view()->doItemsLayout();
    list.repaint();
    state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
    if (list.list().size() != kPictures) state.SkipWithError("not every picture listed");
    list.SkipThumbnails();
    list.WaitForThumbnails();
  }
  state.counters["pictures"] = kPictures;
}
BENCHMARK(BM_ListThousandPictures)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// While the thumbnails are made: a key press posted every 20 ms, and how
// long each waits before the list's view sees it.
class KeyClock : public QObject {
 public:
  std::vector<qint64> waits_ns;
  QElapsedTimer clock;
  qint64 posted_at = -1;
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::KeyPress && posted_at >= 0) {
      waits_ns.push_back(clock.nsecsElapsed() - posted_at);
      posted_at = -1;
    }
    return false;
  }
};

void BM_InputWhileThumbnailsAreMade(benchmark::State& state) {
  Folder& folder = Shared();
  ScriptedDialogs dialogs;
  double worst_ms = 0, mean_ms = 0, thumbnails_per_s = 0;
  for (auto _ : state) {
    FileListWindow list(dialogs, kExtensions, {});
    list.resize(900, 700);
    list.show();
    QApplication::processEvents();
    KeyClock keys;
    list.view()->installEventFilter(&keys);
    keys.clock.start();
    list.ListFolder(folder.path, false);
    list.Refresh();
    QElapsedTimer next;
    next.start();
    while (list.thumbnails_pending() > 0) {
      if (keys.posted_at < 0 && next.elapsed() >= 20) {
        keys.posted_at = keys.clock.nsecsElapsed();
        QApplication::postEvent(list.view(), new QKeyEvent(QEvent::KeyPress, Qt::Key_I,
                                                           Qt::NoModifier, QStringLiteral("i")));
        next.restart();
      }
      QApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    const double seconds = double(keys.clock.nsecsElapsed()) / 1e9;
    state.SetIterationTime(seconds);
    thumbnails_per_s = kPictures / seconds;
    if (keys.waits_ns.empty()) continue;
    worst_ms = double(*std::max_element(keys.waits_ns.begin(), keys.waits_ns.end())) / 1e6;
    double sum = 0;
    for (qint64 w : keys.waits_ns) sum += double(w);
    mean_ms = sum / double(keys.waits_ns.size()) / 1e6;
  }
  state.counters["worst_wait_ms"] = worst_ms;
  state.counters["mean_wait_ms"] = mean_ms;
  state.counters["thumbnails_per_s"] = thumbnails_per_s;
}
BENCHMARK(BM_InputWhileThumbnailsAreMade)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
