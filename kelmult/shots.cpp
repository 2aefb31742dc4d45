// kelmultshots: renders the multi-size program's window, with a picture open
// and four sizes ticked and without one, and the forms of the shared dialogs
// it shows, into PNG files (out/shots/kelmult/<object name>.png) on the
// offscreen platform.
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QTemporaryDir>
#include <cmath>
#include <cstdio>

#include "batch/jpeg_output.h"
#include "batch/settings_store.h"
#include "multi_size_run.h"
#include "multi_size_window.h"
#include "widgets/app_frame.h"
#include "widgets/dialogs.h"
#include "widgets/jpeg_options_dialog.h"
#include "widgets/picture_problem_dialog.h"
#include "widgets/progress_strip.h"
#include "widgets/widget_shots.h"
#include "zanto.hpp"

namespace kelmarin {
namespace {

// A landscape of sky, hills and a sun, so the thumbnail shows something.
bool WriteSample(const QString& path, int w, int h) {
  DibImage image;
  int32_t stride = 0;
  // Anything but kDone means there is no sample, and Run gives up.
  if (CreateFullColorBitmap(image.header_slot(), image.pixels_slot(), w, h, &stride, nullptr) !=
      zanto::kDone)
    return false;
  for (int y = 0; y < h; ++y) {
    // Rows are stored bottom-up: row y, counted from the top, lives h - 1 - y strides into the
    // buffer.
    uint8_t* row = image.pixels() + qsizetype(h - 1 - y) * stride;
    for (int x = 0; x < w; ++x) {
      // The hill line swings by 8% of the height around 62% down, through 6 radians of sine across
      // the width.
      const double hill = h * (0.62 + 0.08 * std::sin(x * 6.0 / w));
      // Pixels within 9% of the height of the point at 72% across and 25% down form the sun.
      const double sun = std::hypot(x - w * 0.72, y - h * 0.25);
      int r, g, b;
      if (sun < h * 0.09) {
        r = 255, g = 220, b = 90;
      } else if (y > hill) {
        r = 40 + 30 * y / h, g = 120 + 60 * x / w, b = 50;
      } else {
        r = 120 + 80 * y / h, g = 170 + 60 * y / h, b = 250;
      }
      // Three bytes per pixel, in blue, green, red order.
      row[x * 3] = uint8_t(b), row[x * 3 + 1] = uint8_t(g), row[x * 3 + 2] = uint8_t(r);
    }
  }
  JpegRecord record = BuildOptionsRecord(JpegSettings{});
  record.options.merge_tables = 0;
  // Success is a positive return from SaveJPEG.
  return SaveJPEG(path.toUtf8().constData(), nullptr, image.header(), image.pixels(),
                  &record.options, 0, 0, nullptr) > 0;
}

int Run(const QString& out) {
  // The shots go to a kelmult folder under the given output folder, which is made if it is
  // missing.
  const QString folder = QDir(out).absolutePath() + QStringLiteral("/kelmult");
  QDir().mkpath(folder);
  // A temporary home with pics, docs and data folders holds the sample and the settings file, and
  // it is removed when Run returns.
  QTemporaryDir home;
  for (const char* sub : {"pics", "docs", "data"}) QDir(home.path()).mkpath(QString::fromUtf8(sub));
  const QString picture = home.filePath(QStringLiteral("pics/IMG_0001.jpg"));
  // The 1600x1200 sample; if it cannot be written, Run returns 1 before any window exists.
  if (!WriteSample(picture, 1600, 1200)) return 1;
  // The settings path, then the home, docs, pics and data folders in that order, and no arguments
  // yet.
  MultiSizeSetup setup{
      home.filePath(QStringLiteral("settings.ini")),
      {home.path(), home.filePath(QStringLiteral("docs")), home.filePath(QStringLiteral("pics")),
       home.filePath(QStringLiteral("data"))},
      {}};
  {
    // Written and flushed in its own scope, so the file already holds the value before either
    // window is built from the setup.
    SettingsStore store(setup.settings_path);
    store.Set(QStringLiteral("QVT"), QStringLiteral("AODialog"), QStringLiteral("0"));
    store.Flush();
  }
  bool ok = true;
  {
    // No arguments, so this shot has no picture open.
    MultiSizeWindow empty(setup);
    empty.Start();
    ok &= SaveShownWindow(empty, folder, QStringLiteral("Form1-empty"));
  }
  // From here on, the sample is the only argument.
  setup.arguments = {picture};
  MultiSizeWindow window(setup);
  window.Start();
  // Four rows of width, height and added text, entered into rows 1 to 4 through the widgets'
  // object names.
  const struct {
    int width, height;
    const char* text;
  } rows[] = {{80, 107, "_80"}, {320, 240, "_s"}, {640, 480, "_m"}, {1024, 768, "_l"}};
  for (int i = 0; i < 4; ++i) {
    const QString n = QString::number(i + 1);
    window.findChild<QCheckBox*>(QStringLiteral("Check") + n)->setChecked(true);
    window.findChild<QLineEdit*>(QStringLiteral("WidthText") + n)
        ->setText(QString::number(rows[i].width));
    window.findChild<QLineEdit*>(QStringLiteral("HeightText") + n)
        ->setText(QString::number(rows[i].height));
    window.findChild<QLineEdit*>(QStringLiteral("AddText") + n)
        ->setText(QString::fromUtf8(rows[i].text));
  }
  window.findChild<QLineEdit*>(QStringLiteral("Text5"))
      ->setText(home.filePath(QStringLiteral("pics/")));
  ok &= SaveShownWindow(window, folder, QStringLiteral("Form1"));

  // The window with the omit tick: frame 5 makes way.
  window.findChild<QCheckBox*>(QStringLiteral("Check9"))->setChecked(true);
  ok &= SaveShownWindow(window, folder, QStringLiteral("Form1-omit"));
  // Cleared again so the later grabs show the window without it.
  window.findChild<QCheckBox*>(QStringLiteral("Check9"))->setChecked(false);

  // The strip over the window, part way through a resize.
  {
    OperationProgress* strip = window.findChild<OperationProgress*>();
    window.show();
    // The strip stays shown for this scope; a rectangle is filled on its surface before the grab.
    ProgressShown shown(*strip, kCaptionResize);
    zanto_surface* s = shown.surface();
    s->fill_rect(s->user, 12, 40, 212, 52, 0x00FFC0C0);
    // Pending events are handled so the strip is painted before the window is grabbed.
    QApplication::processEvents();
    const QString path = folder + QStringLiteral("/ResizPBForm.png");
    // This shot is grabbed directly rather than through SaveShownWindow, so it prints its own
    // wrote or cannot-write line.
    const bool grabbed = window.grab().save(path);
    std::fprintf(grabbed ? stdout : stderr, "%s %s\n", grabbed ? "wrote" : "cannot write",
                 qPrintable(path));
    ok &= grabbed;
  }
  // After the window's own shots it is hidden and serves only as the dialogs' parent.
  window.hide();

  const auto small = PictureProblemDialog::ForMultiSize(PictureProblemDialog::Mode::SmallPicture,
                                                        SmallPictureText(picture), &window);
  ok &= SaveShownWindow(*small, folder, QStringLiteral("CErrMsgForm-small"));
  const auto failure = PictureProblemDialog::ForMultiSize(PictureProblemDialog::Mode::Failure,
                                                          ResizeFailedText(picture), &window);
  ok &= SaveShownWindow(*failure, folder, QStringLiteral("CErrMsgForm-failure"));
  JpegSettings limited;
  limited.size_limit_on = true;
  // Settings that differ from the defaults only in size_limit_on; the resolution part is left out
  // before the shot.
  JpegOptionsDialog jpeg({limited, {}}, AppDialogs(), &window);
  jpeg.LeaveOutResolution();
  ok &= SaveShownWindow(jpeg, folder, QStringLiteral("JPG_OptionForm"));
  // Every shot is attempted, and any failure makes the exit code 1.
  return ok ? 0 : 1;
}

}  // namespace
}  // namespace kelmarin

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  kelmarin::SetUpJapaneseFrame(app);
  // Without an argument, the shots go under out/shots relative to the working directory.
  const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("out/shots");
  return kelmarin::Run(out);
}
