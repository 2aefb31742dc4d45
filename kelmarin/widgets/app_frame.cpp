#include "app_frame.h"

#include <QApplication>
#include <QFont>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace kelmarin {

bool SetUpJapaneseFrame(QApplication& app) {
  const QString design = QString::fromUtf16(kDesignFont);
  QFont::insertSubstitutions(design, {QStringLiteral("IPAPGothic"), QStringLiteral("IPA Pゴシック"),
                                      QStringLiteral("IPAGothic"), QStringLiteral("Noto Sans CJK JP")});
  QFont font(design);
  font.setPointSize(9);
  QApplication::setFont(font);
  QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));

  auto* translator = new QTranslator(&app);
  const bool loaded = translator->load(QLocale(QLocale::Japanese), QStringLiteral("qtbase"),
                                       QStringLiteral("_"),
                                       QLibraryInfo::path(QLibraryInfo::TranslationsPath));
  if (loaded) app.installTranslator(translator);
  return loaded;
}

}  // namespace kelmarin
