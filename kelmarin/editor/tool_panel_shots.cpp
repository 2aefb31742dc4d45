// kelpanelshots: renders the panels of the editing tools with their preview
// on a sample picture into out/shots/kelmarin/<object name>[-state].png, and
// the main window around each (MDIForm1-<tool>.png), on the offscreen
// platform.
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <cmath>
#include <cstdio>

#include "arrow_panel.h"
#include "editor.h"
#include "font_panel.h"
#include "levels_panel.h"
#include "main_window.h"
#include "op_records.h"
#include "rotate_panel.h"
#include "text_panel.h"
#include "trim_panel.h"
#include "widgets/app_frame.h"
#include "widgets/scripted_dialogs.h"
#include "zanto.hpp"

namespace kelmarin {
namespace {

// Pending layout and paint events from the clicks and text just set are handled first, so the grab
// shows them. The result is printed to stdout or stderr, and false lets the caller count the
// failure.
bool Save(QWidget& w, const QString& folder, const QString& name) {
  QApplication::processEvents();
  const QString path = folder + u'/' + name + QStringLiteral(".png");
  const bool ok = w.grab().save(path);
  std::fprintf(ok ? stdout : stderr, "%s %s\n", ok ? "wrote" : "cannot write", qPrintable(path));
  return ok;
}

// A 640 x 480 landscape: sky, hills and a tilted horizon to straighten.
QString WriteSample(const QString& folder) {
  DibImage image;
  int32_t stride = 0;
  // A null template gives a fresh picture; if it cannot be made, an empty path is returned instead
  // of a sample.
  if (CreateFullColorBitmap(image.header_slot(), image.pixels_slot(), 640, 480, &stride, nullptr) !=
      zanto::kDone)
    return {};
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) {
      // Rows are stored bottom up, so picture row y lands in stored row 479 - y, three bytes per
      // pixel.
      uint8_t* px = image.pixels() + size_t(479 - y) * stride + size_t(x) * 3;
      // The horizon falls one pixel every twenty columns plus a sine wave. At x = 140: 260 + 7 +
      // int(25 x sin 2) = 260 + 7 + 22 = 289, so rows below 289 are ground.
      const bool ground = y > 260 + x / 20 + int(25.0 * std::sin(x / 70.0));
      // The sky darkens downward: first byte 235 at the top row, 170 at row 260.
      px[0] = ground ? uint8_t(40 + y / 12) : uint8_t(235 - y / 4);
      px[1] = ground ? uint8_t(110 + (x * 7 + y * 3) % 50) : uint8_t(200 - y / 5);
      px[2] = ground ? uint8_t(60 + (x % 30)) : uint8_t(150 - y / 4);
    }
  const QString path = folder + QStringLiteral("/sample.bmp");
  SaveBMP(path.toUtf8().constData(), image.header(), image.pixels());
  return path;
}

// A box that is not found is passed over, leaving the field unchanged instead of stopping the run.
void Type(QWidget& panel, const char* name, const QString& text) {
  auto* box = panel.findChild<QLineEdit*>(QString::fromLatin1(name));
  if (!box) return;
  box->setText(text);
}

int Run(const QString& out) {
  const QString folder = out + QStringLiteral("/kelmarin");
  QDir().mkpath(folder);
  // Settings and the sample go into a temporary folder that is removed when Run returns.
  QTemporaryDir home;
  ScriptedDialogs script;
  MainWindowSetup setup;
  setup.settings_path = home.filePath(QStringLiteral("settings.ini"));
  setup.folders.app = QCoreApplication::applicationDirPath();
  setup.folders.documents = home.path();
  setup.folders.pictures = home.path();
  setup.folders.local_app_data = home.path();
  // Dialogs are answered from the script's queue rather than by a user.
  setup.dialogs = &script;
  setup.arguments = {WriteSample(home.path())};
  MainWindow window(setup);
  window.show();
  window.Start();
  window.resize(1100, 760);
  QApplication::processEvents();
  auto* editor = window.editor();
  // Without an editor or an open picture nothing can be shot, so the run fails at once.
  if (!editor || !editor->picture_open()) return 1;
  int failures = 0;
  // Each panel is left with its preview pending; "いいえ" drops it.
  auto leave = [&] {
    // The answer is queued before the tool changes, so it is waiting when the pending preview is
    // asked about.
    script.QueueAnswer(Answer::No);
    editor->SelectTool(0);
  };
  auto shoot = [&](const QString& panel_name, const QString& window_name) {
    // Each failed save counts once; any failure makes the exit code 1.
    failures += Save(*editor->tool_panel(), folder, panel_name) ? 0 : 1;
    failures += Save(window, folder, window_name) ? 0 : 1;
  };

  editor->SelectTool(kTrimTool);
  // The cast holds because MakeToolPanel makes a TrimPanel for kTrimTool, and also for kEffectTool
  // below.
  auto* trim = static_cast<TrimPanel*>(editor->tool_panel());
  trim->findChild<QAbstractButton*>(QStringLiteral("Check1"))->click();
  trim->SetRectangle({120, 80, 400, 300});
  shoot(QStringLiteral("TrimForm-trim"), QStringLiteral("MDIForm1-trim"));
  leave();

  editor->SelectTool(kEffectTool);
  auto* effect = static_cast<TrimPanel*>(editor->tool_panel());
  auto* effects = effect->findChild<QComboBox*>(QStringLiteral("Combo1"));
  effects->setCurrentIndex(kMosaic);
  // setCurrentIndex does not emit activated, which Qt sends only for user choices, so it is
  // emitted by hand to make the panel react as to a choice.
  Q_EMIT effects->activated(kMosaic);
  Type(*effect, "Text5", QStringLiteral("12"));
  effect->SetRectangle({200, 150, 240, 180});
  effect->Preview();
  shoot(QStringLiteral("TrimForm-effect"), QStringLiteral("MDIForm1-effect"));
  effects->setCurrentIndex(kEmboss);
  Q_EMIT effects->activated(kEmboss);
  effect->Preview();
  shoot(QStringLiteral("TrimForm-emboss"), QStringLiteral("MDIForm1-emboss"));
  leave();

  editor->SelectTool(5);
  auto* rotate = static_cast<RotatePanel*>(editor->tool_panel());
  rotate->findChild<QAbstractButton*>(QStringLiteral("Check1"))->click();
  rotate->SetAngle(-3750);
  shoot(QStringLiteral("FRotateForm"), QStringLiteral("MDIForm1-rotate"));
  leave();

  editor->SelectTool(6);
  // Tool 6's panel is reached only through its box names, without a cast.
  Type(*editor->tool_panel(), "Text1", QStringLiteral("25"));
  Type(*editor->tool_panel(), "Text5", QStringLiteral("40"));
  Type(*editor->tool_panel(), "Text8", QStringLiteral("-30"));
  shoot(QStringLiteral("CCForm"), QStringLiteral("MDIForm1-colour"));
  leave();

  editor->SelectTool(12);
  static_cast<LevelsPanel*>(editor->tool_panel())->MoveMarker(0, kLowMarker, 40);
  static_cast<LevelsPanel*>(editor->tool_panel())->MoveMarker(0, kMidMarker, 100);
  shoot(QStringLiteral("LvWBForm"), QStringLiteral("MDIForm1-levels"));
  leave();
  editor->SelectTool(13);
  // Tool 13 makes the LevelsPanel in its per-channel use, so channel 2 can be moved on its own
  // here.
  auto* levels = static_cast<LevelsPanel*>(editor->tool_panel());
  levels->MoveMarker(2, kHighMarker, 200);
  levels->MoveMarker(0, kLowMarker, 30);
  levels->Select(2, kHighMarker);
  shoot(QStringLiteral("LvWBForm-channels"), QStringLiteral("MDIForm1-channels"));
  leave();

  editor->SelectTool(kTextTool);
  auto* text = static_cast<TextPanel*>(editor->tool_panel());
  text->text_page()->findChild<QAbstractButton*>(QStringLiteral("Check2"))->click();
  text->findChild<QPlainTextEdit*>(QStringLiteral("Text4"))
      ->setPlainText(QStringLiteral("縮小前の風景\n二行目"));
  text->PlaceAt(60, 60);
  shoot(QStringLiteral("InTextForm"), QStringLiteral("MDIForm1-text"));
  text->OpenFontPanel();
  // The font panel is saved alone, and closed again before the vertical option is clicked.
  failures += Save(*text->font_panel(), folder, QStringLiteral("FontForm")) ? 0 : 1;
  text->CloseFontPanel();
  auto* vertical = text->findChild<QAbstractButton*>(QStringLiteral("Option2"));
  vertical->click();
  // The vertical text is shot only in the main window.
  failures += Save(window, folder, QStringLiteral("MDIForm1-text-vertical")) ? 0 : 1;
  leave();

  editor->SelectTool(kArrowTool);
  static_cast<ArrowPanel*>(editor->tool_panel())->SetArrow({420, 160, 250, 330});
  shoot(QStringLiteral("ArrowForm"), QStringLiteral("MDIForm1-arrow"));
  leave();
  window.close();
  return failures == 0 ? 0 : 1;
}

}  // namespace
}  // namespace kelmarin

int main(int argc, char** argv) {
  // The platform must be set before QApplication is constructed, so no display is needed.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  kelmarin::SetUpJapaneseFrame(app);
  // The default folder is relative to the working directory and made absolute before use.
  const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("out/shots");
  return kelmarin::Run(QDir(out).absolutePath());
}
