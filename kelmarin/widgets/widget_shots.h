// Pictures of the shared windows for looking at them without a display.
#pragma once

#include <QString>

class QWidget;

namespace kelmarin {

// Renders ColorForm, ResizPBForm (part way through a resize), CFilterForm
// (with a sample picture made here, on the working filter and, as
// CFilterForm-named, on a stored one) and SaveFilterForm into
// out_dir/<object name>.png. Needs a QApplication; writes nothing else.
// False when a picture cannot be written.
bool RenderSharedWindowShots(const QString& out_dir);

// Writes the 640 x 480 sample picture of these pictures as a BMP file.
bool WriteSamplePicture(const QString& path);

// Shows w, writes what it shows to folder/<name>.png, says so on the
// console and hides it again; false when the picture cannot be written.
bool SaveShownWindow(QWidget& w, const QString& folder, const QString& name);

}  // namespace kelmarin
