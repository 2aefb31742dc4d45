/*
 * Builds the open dialog's filter rows and matches file names to them. The first row joins the
 * four built-in patterns with every plug-in pattern. The four fixed rows follow, then the plug-in
 * rows unchanged. Both BuildExtensionList and IsPicturePath split a semicolon-separated pattern
 * list.
 */
#include "picture_types.h"

namespace kelmarin {

std::vector<PictureFilter> BuildPictureFilterTable(
    const std::vector<PictureFilter>& plugin_filters) {
  QString all = QStringLiteral("*.BMP;*.JPG;*.JPEG;*.GIF;*.PNG");
  for (const PictureFilter& f : plugin_filters) all += u';' + f.patterns;
  std::vector<PictureFilter> table = {
      {QStringLiteral("すべての画像ファイル"), all},
      {QStringLiteral("ビットマップイメージ (*.bmp)"), QStringLiteral("*.BMP")},
      {QStringLiteral("JPEG/JFIF (*.JPG;*.JPEG)"), QStringLiteral("*.JPG;*.JPEG")},
      {QStringLiteral("GIF (*.GIF)"), QStringLiteral("*.GIF")},
      {QStringLiteral("PNG (*.PNG)"), QStringLiteral("*.PNG")},
  };
  table.insert(table.end(), plugin_filters.begin(), plugin_filters.end());
  return table;
}

QStringList BuildExtensionList(const QString& patterns) {
  QStringList taken, extensions;
  for (const QString& pattern : patterns.split(u';')) {
    const QString lower = pattern.toLower();
    // Duplicates are compared in lower case, so "*.JPG;*.jpg" yields one extension.
    if (taken.contains(lower)) continue;
    taken << lower;
    if (lower.startsWith(u"*.")) extensions << lower.mid(2);
  }
  return extensions;
}

bool IsPicturePath(const QString& path, const QString& all_patterns) {
  for (const QString& pattern : all_patterns.split(u';')) {
    // A pattern without a leading "*" is compared as it stands.
    const QString extension = pattern.startsWith(u'*') ? pattern.mid(1) : pattern;
    // The path must be longer than the extension, so a bare ".jpg" does not match, and empty
    // patterns are skipped.
    if (extension.isEmpty() || path.size() <= extension.size()) continue;
    if (path.endsWith(extension, Qt::CaseInsensitive)) return true;
  }
  return false;
}

}  // namespace kelmarin
