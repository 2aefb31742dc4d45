// The work on one picture that does not depend on the run's decisions:
// resizing with the mode and the corrections, and encoding the result. The
// run does it in order; prefetching workers do the same ahead of it.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

#include "batch_run.h"
#include "tools/resize_modes.h"

namespace kelmarin {

// The resize mode, then automatic level and colour correction, saturation and
// the quarter turn. rotation_failed reports a turn that could not be made
// (the picture then goes on unturned). False when the resize failed.
bool ResizeAndCorrect(const RunSettings& s, const QStringList& modes, ResizeModeContext& context,
                      const RunEntry& entry, const Sizes& sizes, const DibImage& source,
                      DibImage& out, bool* rotation_failed);

// Writes image as the run's format to target (JPEG after the target size
// search, with the source's Exif block when asked). on_probe_failure is
// called once when a size probe fails. False when the file was not written.
bool EncodeTo(const RunSettings& s, const QString& source_path, const QString& target,
              const DibImage& image, const QString& work_folder,
              const std::function<void()>& on_probe_failure);

// Puts a file prepared elsewhere at target, replacing it in one step.
bool PlacePreparedFile(const QString& prepared, const QString& target);

}  // namespace kelmarin
