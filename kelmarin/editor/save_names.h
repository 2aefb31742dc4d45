// The save dialog's proposed name and the extension rules of a chosen path.
#pragma once

#include <QString>

namespace kelmarin {

// The name proposed for saving current_path: its file name's base (up to
// the first dot after the first character) with the added text before it
// (position 0) or after it.
QString ProposedSaveName(const QString& current_path, const QString& added_text, int position);

// The path as it will be saved: kept when it ends, in any case, in ".JPG",
// ".BMP" or ".JPEG"; else ".bmp" (filter 1) or ".jpg" (filter 2) appended.
QString PathWithExtension(const QString& path, int filter_index);

// Whether the path is saved as JPEG (it ends in ".JPG" or "JPEG", any case).
bool SavesAsJpeg(const QString& path);

}  // namespace kelmarin
