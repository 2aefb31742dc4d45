// kelstyle: switches the look of kelmarin, kelcust and kelmult by renaming
// their manifest files in its own folder.
#include <QApplication>

#include "style_window.h"
#include "widgets/app_frame.h"

int main(int argc, char** argv) {
  // kelstyle has no manifest file of its own: it always shows the classic
  // style, which draws on every system.
  return kelmarin::RunWindowProgram(argc, argv, QStringLiteral("kelstyle"), [](QApplication&) {
    kelstyle::StyleWindow window(QCoreApplication::applicationDirPath());
    window.show();
    return QApplication::exec();
  });
}
