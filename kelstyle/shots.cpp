// kelstyleshots: the style switch's window, ticked and not, as PNG files in
// out/shots/kelstyle/ on the offscreen platform.
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "style_window.h"
#include "widgets/app_frame.h"
#include "widgets/widget_shots.h"

int main(int argc, char** argv) {
  // Set before the QApplication exists, since the platform plugin is chosen when it is
  // constructed.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  kelmarin::SetUpJapaneseFrame(app);
  app.setStyle(QStringLiteral("Windows"));  // as kelstyle draws itself
  // An optional first argument replaces out/shots as the base folder.
  const QString folder =
      QDir(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("out/shots"))
          .absoluteFilePath(QStringLiteral("kelstyle"));
  QDir().mkpath(folder);
  QTemporaryDir programs;
  // An empty kelmarin.manifest file is enough for StyleIsOn to report on, so this window opens
  // ticked.
  QFile(programs.filePath(QStringLiteral("kelmarin.manifest"))).open(QIODevice::WriteOnly);
  int failures = 0;
  kelstyle::StyleWindow on(programs.path());
  failures += kelmarin::SaveShownWindow(on, folder, QStringLiteral("StyleForm")) ? 0 : 1;
  // Without the file, the second window opens unticked.
  QFile::remove(programs.filePath(QStringLiteral("kelmarin.manifest")));
  kelstyle::StyleWindow off(programs.path());
  failures += kelmarin::SaveShownWindow(off, folder, QStringLiteral("StyleForm-off")) ? 0 : 1;
  // Exits with 1 if either picture could not be saved.
  return failures == 0 ? 0 : 1;
}
