// modosshots: the extended dialog with its extras, as PNG files in
// out/shots/libmodos/ on the offscreen platform: an open dialog previewing a
// picture, a save dialog of middle size (half-size frame) and an open dialog
// of kind 2 (folder button only).
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>

#include "dialog_watch.h"
#include "widgets/app_frame.h"
#include "widgets/widget_shots.h"
#include "zanto.h"

namespace {

// Sets up the next file dialog with act, pictures it and closes it.
void Grab(const QString& folder, const QString& name, QSize size,
          std::function<void(QFileDialog&)> act, int& failures) {
  zanto::testing::WhenDialogShows([=, &failures](QFileDialog& d) {
    d.resize(size);
    act(d);
    QTimer::singleShot(300, &d, [=, &failures, &d] {
      failures += kelmarin::SaveShownWindow(d, folder, name) ? 0 : 1;
      d.reject();
    });
  });
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  kelmarin::SetUpJapaneseFrame(app);
  const QString folder =
      QDir(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("out/shots"))
          .absoluteFilePath(QStringLiteral("libmodos"));
  QDir().mkpath(folder);
  QTemporaryDir home;
  const QString sample = home.filePath(QStringLiteral("朝の海.bmp"));
  if (!kelmarin::WriteSamplePicture(sample)) return 1;
  const QByteArray start = home.path().toUtf8();
  const char filters[] =
      "すべての画像ファイル (*.BMP;*.JPG;*.JPEG;*.GIF;*.PNG)\0*.BMP;*.JPG;*.JPEG;*.GIF;*.PNG\0"
      "JPEG/JFIF (*.JPG;*.JPEG)\0*.JPG;*.JPEG\0";
  int failures = 0;
  const auto show = [&](int32_t mode, int32_t type, const QString& name, QSize size) {
    Grab(
        folder, name, size,
        [&](QFileDialog& d) {
          d.selectFile(sample);
          Q_EMIT d.currentChanged(sample);
        },
        failures);
    char file[32767] = {};
    if (mode == 1) qstrncpy(file, sample.toUtf8().constData(), sizeof file);  // the proposed name
    int32_t index = 1, preview = 1;
    OpenFileDialog(nullptr, mode, file, filters, &index, start.constData(), &preview, type, "", 0);
  };
  show(0, 0, QStringLiteral("ModosFileDialog"), QSize(820, 640));
  show(1, 0, QStringLiteral("ModosFileDialog-save"), QSize(820, 600));
  show(2, 2, QStringLiteral("ModosFileDialog-folder"), QSize(820, 480));
  return failures == 0 ? 0 : 1;
}
