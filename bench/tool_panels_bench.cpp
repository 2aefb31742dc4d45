// The editing tools' previews on a 24 MP picture: one change of a control
// until the picture window has painted it (and the navigator rebuilt), at
// 100 % and at 18.75 %. The goal is under 50 ms a change.
#include <benchmark/benchmark.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>

#include "editor/arrow_panel.h"
#include "editor/colour_panel.h"
#include "editor/editor.h"
#include "editor/levels_panel.h"
#include "editor/main_window.h"
#include "editor/navigator_window.h"
#include "editor/op_records.h"
#include "editor/picture_window.h"
#include "editor/rotate_panel.h"
#include "editor/text_panel.h"
#include "editor/trim_panel.h"
#include "widgets/scripted_dialogs.h"
#include "zanto.h"

namespace kelmarin {
namespace {

constexpr int kWidth = 6000, kHeight = 4000;

// The program with a 24 MP picture open, made once.
struct Program {
  // Settings and every folder the program uses point into this directory, which is removed when
  // the program object is destroyed.
  QTemporaryDir home;
  ScriptedDialogs script;
  std::unique_ptr<MainWindow> window;
  Editor* editor = nullptr;
  QImage screen{1920, 1080, QImage::Format_RGB32};

  Program() {
    DibImage picture;
    int32_t stride = 0;
    CreateFullColorBitmap(picture.header_slot(), picture.pixels_slot(), kWidth, kHeight, &stride,
                          nullptr);
    // Only kWidth * 3 bytes of each row are written, which leaves the stride padding alone. The
    // pattern is deterministic, so each run previews the same picture.
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth * 3; ++x)
        picture.pixels()[int64_t(y) * stride + x] = uint8_t((x * 7 + y * 3) ^ (x >> 5));
    const QString path = home.filePath(QStringLiteral("big.bmp"));
    // The picture is saved and then passed as an argument, so it opens the way a file named on the
    // command line does.
    SaveBMP(path.toUtf8().constData(), picture.header(), picture.pixels());
    MainWindowSetup setup;
    setup.settings_path = home.filePath(QStringLiteral("settings.ini"));
    setup.folders.app = home.path();
    setup.folders.documents = home.path();
    setup.folders.pictures = home.path();
    setup.folders.local_app_data = home.path();
    setup.arguments = {path};
    setup.dialogs = &script;
    window = std::make_unique<MainWindow>(setup);
    window->show();
    window->Start();
    window->resize(1920, 1080);
    // Lets events posted by Start and by the resize run before any benchmark begins.
    QApplication::processEvents();
    editor = dynamic_cast<Editor*>(window->seams());
  }

  // A tool at a zoom step, its first preview made (the scaled copy kept).
  template <typename Panel>
  Panel& Tool(int tool, int zoom_step) {
    // A No is queued before the tool changes, so a question raised during the change is answered
    // instead of waiting.
    script.QueueAnswer(Answer::No);
    // Tool 0 first, then the zoom step, then the tool, so the tool's first preview is built at the
    // chosen zoom.
    editor->SelectTool(0);
    editor->navigator()->SelectZoomStep(zoom_step);
    editor->SelectTool(tool);
    QApplication::processEvents();
    // The cast assumes that tool number `tool` opens a panel of type Panel.
    return *static_cast<Panel*>(editor->tool_panel());
  }

  // What the user waits for: the view painted.
  void Paint() {
    editor->picture_window()->render(&screen);
    benchmark::DoNotOptimize(screen.bits());
  }
};

Program& P() {
  // Built on the first P() call, before the first benchmark's timed loop.
  static Program p;
  return p;
}

// Zoom step indices, named 100% and 18.75% by Label.
constexpr int kStep100 = 8, kStep1875 = 3;

void Label(benchmark::State& state) {
  state.SetLabel(state.range(0) == kStep100 ? "100%" : "18.75%");
}

void BM_EffectPreview(benchmark::State& state) {
  auto& panel = P().Tool<TrimPanel>(kEffectTool, int(state.range(0)));
  panel.SetRectangle({1000, 800, 3000, 2000});
  // The first preview and paint happen before the loop, so only changes are timed.
  panel.Preview();
  P().Paint();
  int i = 0;
  for (auto _ : state) {
    // The left edge alternates between 1000 and 1008, so each iteration is a real change.
    panel.SetRectangle({1000 + (i++ % 2) * 8, 800, 3000, 2000});
    panel.Preview();
    P().Paint();
  }
  Label(state);
}
BENCHMARK(BM_EffectPreview)->Arg(kStep100)->Arg(kStep1875)->Unit(benchmark::kMillisecond);

void BM_RotatePreview(benchmark::State& state) {
  auto& panel = P().Tool<RotatePanel>(5, int(state.range(0)));
  panel.findChild<QAbstractButton*>(QStringLiteral("Check1"))->click();
  panel.SetAngle(1000);
  P().Paint();
  int i = 0;
  for (auto _ : state) {
    // The angle alternates between 1000 and 1250.
    panel.SetAngle(1000 + (i++ % 2) * 250);
    P().Paint();
  }
  Label(state);
}
BENCHMARK(BM_RotatePreview)->Arg(kStep100)->Arg(kStep1875)->Unit(benchmark::kMillisecond);

void BM_ColourPreview(benchmark::State& state) {
  auto& panel = P().Tool<ColourPanel>(6, int(state.range(0)));
  auto* box = panel.findChild<QLineEdit*>(QStringLiteral("Text1"));
  box->setText(QStringLiteral("10"));
  P().Paint();
  int i = 0;
  for (auto _ : state) {
    // The text alternates between "10" and "11", so each setText changes the value.
    box->setText(QString::number(10 + i++ % 2));
    P().Paint();
  }
  Label(state);
}
BENCHMARK(BM_ColourPreview)->Arg(kStep100)->Arg(kStep1875)->Unit(benchmark::kMillisecond);

void BM_LevelsPreview(benchmark::State& state) {
  auto& panel = P().Tool<LevelsPanel>(13, int(state.range(0)));
  panel.MoveMarker(1, kLowMarker, 20);
  P().Paint();
  int i = 0;
  for (auto _ : state) {
    // The marker alternates between 20 and 21.
    panel.MoveMarker(1, kLowMarker, 20 + i++ % 2);
    P().Paint();
  }
  Label(state);
}
BENCHMARK(BM_LevelsPreview)->Arg(kStep100)->Arg(kStep1875)->Unit(benchmark::kMillisecond);

void BM_TextPreview(benchmark::State& state) {
  auto& panel = P().Tool<TextPanel>(kTextTool, int(state.range(0)));
  panel.findChild<QPlainTextEdit*>(QStringLiteral("Text4"))
      ->setPlainText(QStringLiteral("縮小画像のテスト"));
  P().Paint();
  int i = 0;
  for (auto _ : state) {
    // x alternates between 2000 and 2001, with the text set once before the loop.
    panel.PlaceAt(2000 + i++ % 2, 1500);
    P().Paint();
  }
  Label(state);
}
BENCHMARK(BM_TextPreview)->Arg(kStep100)->Arg(kStep1875)->Unit(benchmark::kMillisecond);

void BM_ArrowPreview(benchmark::State& state) {
  auto& panel = P().Tool<ArrowPanel>(kArrowTool, int(state.range(0)));
  int i = 0;
  for (auto _ : state) {
    // No preview is made before the loop, so the first iteration includes the arrow's first
    // drawing.
    panel.SetArrow({3000 + i++ % 2, 2000, 2000, 1500});
    P().Paint();
  }
  Label(state);
}
BENCHMARK(BM_ArrowPreview)->Arg(kStep100)->Arg(kStep1875)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kelmarin

int main(int argc, char** argv) {
  // Set before QApplication is constructed, so the program runs without a display.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
