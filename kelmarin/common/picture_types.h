// The picture types the open dialog offers and the folder scan looks for:
// the library's four formats, then every filter of every loaded plug-in.
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace kelmarin {

struct PictureFilter {
  QString description;
  QString patterns;  // "*.JPG;*.JPEG"
};

// Rows 0 (all pictures) to 4 (PNG), then the plug-ins' filters in order.
std::vector<PictureFilter> BuildPictureFilterTable(
    const std::vector<PictureFilter>& plugin_filters);

// The distinct lower-case extensions, without "*.", of one row's patterns,
// in order of first appearance.
QStringList BuildExtensionList(const QString& patterns);

// Whether path ends, ignoring case, in the extension part of one of the
// patterns ("*.jpg" -> ".jpg") and is longer than it.
bool IsPicturePath(const QString& path, const QString& all_patterns);

}  // namespace kelmarin
