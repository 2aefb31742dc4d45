/*
 * Builds the save dialog's proposed name and settles a chosen path's extension with plain string
 * tests; nothing is kept between calls.
 */
#include "save_names.h"

#include <QFileInfo>

namespace kelmarin {

QString ProposedSaveName(const QString& current_path, const QString& added_text, int position) {
  const QString name = QFileInfo(current_path).fileName();
  // Searching from index 1 keeps a leading dot: ".hidden.jpg" gives ".hidden", and "a.b.jpg" gives
  // "a".
  const qsizetype dot = name.indexOf(u'.', 1);
  const QString base = dot > 0 ? name.left(dot) : name;
  return position == 0 ? added_text + base : base + added_text;
}

QString PathWithExtension(const QString& path, int filter_index) {
  for (const char* extension : {".JPG", ".BMP", ".JPEG"})
    if (path.endsWith(QLatin1String(extension), Qt::CaseInsensitive)) return path;
  // Any filter index other than 1 gets ".jpg".
  return path + (filter_index == 1 ? QStringLiteral(".bmp") : QStringLiteral(".jpg"));
}

bool SavesAsJpeg(const QString& path) {
  return path.endsWith(QLatin1String(".JPG"), Qt::CaseInsensitive) ||
         path.endsWith(QLatin1String("JPEG"), Qt::CaseInsensitive);
}

}  // namespace kelmarin
