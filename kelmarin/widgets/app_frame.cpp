/*
 * Prepares each window program before its first window opens. It sets a Japanese application font
 * with fallbacks, the program icon, the Japanese default locale and Qt's own Japanese
 * translations. RunWindowProgram builds the QApplication inside an inner block, calls
 * SetUpJapaneseFrame and the caller's run function, and lets the application object be destroyed.
 * Only then does it poll for Qt's pool threads to finish. ProgramIcon draws the icon on a 64-unit
 * grid and renders it at four pixel sizes, so no image file is needed.
 */
#include "app_frame.h"

#include "visual_style.h"

#include <QApplication>
#include <QFont>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QTranslator>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace kelmarin {

bool SetUpJapaneseFrame(QApplication& app) {
  const QString design = QString::fromUtf16(kDesignFont);
  // Qt tries these families in the order given when the design face is not installed.
  QFont::insertSubstitutions(design,
                             {QStringLiteral("IPAPGothic"), QStringLiteral("IPA Pゴシック"),
                              QStringLiteral("IPAGothic"), QStringLiteral("Noto Sans CJK JP")});
  QFont font(design);
  font.setPointSize(9);
  QApplication::setFont(font);
  QApplication::setWindowIcon(ProgramIcon());
  QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));

  // Parenting the translator to app makes the application own and delete it. A translator that
  // fails to load is never installed but is still freed with app.
  auto* translator = new QTranslator(&app);
  // The locale, the "qtbase" file name and the "_" prefix make Qt look for files such as qtbase_ja
  // in Qt's translations folder.
  const bool loaded =
      translator->load(QLocale(QLocale::Japanese), QStringLiteral("qtbase"), QStringLiteral("_"),
                       QLibraryInfo::path(QLibraryInfo::TranslationsPath));
  if (loaded) app.installTranslator(translator);
  return loaded;
}

namespace {

void AwaitPooledThreads() {
  // Linux lists a process's threads under /proc with their names; elsewhere
  // there is nothing to wait for.
  const auto pooled = [] {
    std::error_code error;
    int count = 0;
    // The error_code overloads report instead of throw. Where /proc/self/task does not exist,
    // construction sets error, the loop never runs and the count is 0.
    for (std::filesystem::directory_iterator it("/proc/self/task", error), end; !error && it != end;
         it.increment(error)) {
      std::ifstream comm(it->path() / "comm");
      std::string name;
      if (std::getline(comm, name) && name == "Thread (pooled)") ++count;
    }
    return count;
  };
  // Recounts every 5 ms and stops after 2000 ms, which is at most 400 polls, or as soon as no
  // thread with that name is left.
  for (int waited = 0; pooled() > 0 && waited < 2000; waited += 5)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

}  // namespace

int RunWindowProgram(int& argc, char** argv, const QString& name,
                     const std::function<int(QApplication&)>& run) {
  int status;
  {
    QApplication app(argc, argv);
    // An empty name leaves Qt's default application name and applies no manifest style.
    if (!name.isEmpty()) {
      QApplication::setApplicationName(name);
      UseManifestStyle(app, QCoreApplication::applicationDirPath(), name);
    }
    SetUpJapaneseFrame(app);
    status = run(app);
  }
  AwaitPooledThreads();
  return status;
}

QIcon ProgramIcon() {
  QIcon icon;
  for (int size : {16, 32, 48, 64}) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // Scaling maps the 64-unit drawing onto each size. At 16 pixels the factor is 0.25, so the
    // frame (2, 6, 44, 36) covers (0.5, 1.5, 11, 9).
    p.scale(size / 64.0, size / 64.0);
    // The large photograph: sky and a hill in a white frame.
    p.setPen(QPen(QColor(60, 60, 60), 2));
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(2, 6, 44, 36), 3, 3);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(120, 180, 235));
    p.drawRect(QRectF(5, 9, 38, 30));
    p.setBrush(QColor(70, 150, 70));
    QPainterPath hill;
    hill.moveTo(5, 39);
    hill.cubicTo(15, 20, 28, 34, 43, 24);
    hill.lineTo(43, 39);
    hill.closeSubpath();
    p.drawPath(hill);
    // The arrow and the small copy.
    p.setPen(QPen(QColor(200, 60, 40), 4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(34, 44), QPointF(46, 54));
    p.setPen(QPen(QColor(60, 60, 60), 2));
    p.setBrush(QColor(120, 180, 235));
    p.drawRoundedRect(QRectF(44, 46, 18, 14), 2, 2);
    icon.addPixmap(pixmap);
  }
  return icon;
}

}  // namespace kelmarin
