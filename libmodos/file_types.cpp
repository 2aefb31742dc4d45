/*
 * Turns the caller's NUL-separated filter list into file types, writes each as a toolkit filter,
 * and sizes the preview extras from the list's height.
 */
#include "file_types.h"

#include <cstring>

namespace modos {

std::vector<FileType> MakeNewFilterStr(const char* list) {
  std::vector<FileType> types;
  if (!list) return types;
  // The texts before the closing empty one, and the NULs between them.
  std::vector<QString> texts;
  for (const char* p = list; *p; p += std::strlen(p) + 1) texts.push_back(QString::fromUtf8(p));
  // Three texts are the least that passes: one pair and a dangling text, which the loop below
  // drops.
  const size_t separators = texts.empty() ? 0 : texts.size() - 1;
  if (separators < 2) return types;
  for (size_t i = 0; i + 1 < texts.size(); i += 2) {
    QString name = texts[i];
    const qsizetype bracket = name.lastIndexOf(u'(');
    // A bracket at position 0 is never cut, and the space before a bracket stays.
    if (bracket >= 1) name.truncate(bracket);
    types.push_back({name, texts[i + 1]});
  }
  return types;
}

QString ToolkitFilter(const FileType& type) {
  QString patterns = type.pattern;
  patterns.replace(u';', u' ');
  return type.name + u'(' + patterns + u')';
}

PreviewRoom RoomFor(bool save, int list_height) {
  if (!save) {
    // So an open list needs at least 427 pixels.
    if (list_height - 106 <= 320) return {};
    return {PreviewFit::Full, 160, 74};
  }
  if (list_height <= 320) return {};
  if (list_height <= 480) return {PreviewFit::Small, 80, 30};
  return {PreviewFit::Full, 160, 90};
}

}  // namespace modos
