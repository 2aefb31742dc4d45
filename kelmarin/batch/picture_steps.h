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

// The steps of one output picture, the same for the run and for its
// prefetching workers: each holds one of these for the filter state the
// steps keep between pictures.
class PictureSteps {
 public:
  explicit PictureSteps(const RunSettings& s);  // s must outlive the steps
  PictureSteps(const PictureSteps&) = delete;
  PictureSteps& operator=(const PictureSteps&) = delete;

  const QStringList& modes() const { return modes_; }
  // Whether the run's mode is one the settings remember ("ModeNo"): any but
  // the working filter.
  bool RemembersMode() const { return s_.mode >= 0 && s_.mode < modes_.size() - 1; }

  // ResizeAndCorrect with the run's mode, then the fixed resolution when asked.
  bool MakePicture(const RunEntry& entry, const Sizes& sizes, const DibImage& source,
                   DibImage& out, bool* rotation_failed);
  // EncodeTo with the run's settings.
  bool Encode(const QString& source_path, const QString& target, const DibImage& image,
              const QString& work_folder, const std::function<void()>& on_probe_failure) const;

 private:
  const RunSettings& s_;
  QStringList modes_;
  FilterSlots slots_;
  FilterKernel kernel_;
};

// Writes image as the run's format to target (JPEG after the target size
// search, with the source's Exif block when asked). on_probe_failure is
// called once when a size probe fails. False when the file was not written.
bool EncodeTo(const RunSettings& s, const QString& source_path, const QString& target,
              const DibImage& image, const QString& work_folder,
              const std::function<void()>& on_probe_failure);

// A finished output under a hidden temporary name in its destination folder,
// so that it can be put in place by a rename; removed unless it was placed.
class StagedFile {
 public:
  StagedFile() = default;
  ~StagedFile();
  StagedFile(const StagedFile&) = delete;
  StagedFile& operator=(const StagedFile&) = delete;

  // Reserves a fresh name in folder ending with extension; false when the
  // folder takes no new file.
  bool Reserve(const QString& folder, const QString& extension);
  const QString& path() const { return path_; }
  // The file has gone elsewhere under another name: nothing left to remove.
  void Release() { path_.clear(); }

 private:
  QString path_;
};

enum class PlaceOutcome { kPlaced, kTaken, kFailed };

// Moves file to target. With replace an existing target is replaced in one
// step; without it a target that exists (or appears meanwhile) is left alone
// and the answer is kTaken, with file still where it was. A file on another
// file system is copied beside the target first.
PlaceOutcome PlaceFile(const QString& file, const QString& target, bool replace);

}  // namespace kelmarin
