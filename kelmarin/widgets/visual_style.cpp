#include "visual_style.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPalette>
#include <QStyle>

namespace kelmarin {

QString ActiveManifestName(const QString& program) { return program + QStringLiteral(".manifest"); }

QString InactiveManifestName(const QString& program) {
  return program + QStringLiteral(".-manifest");
}

void UseManifestStyle(QApplication& app, const QString& folder, const QString& program) {
  const bool modern = QFileInfo::exists(QDir(folder).filePath(ActiveManifestName(program)));
  // Setting a style puts its own palette in; the modern look keeps the
  // system's colours.
  const QPalette system = QApplication::palette();
  app.setStyle(modern ? QStringLiteral("Fusion") : QStringLiteral("Windows"));
  if (modern) QApplication::setPalette(system);
}

}  // namespace kelmarin
