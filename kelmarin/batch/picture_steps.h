// The work on one picture that does not depend on the run's decisions:
// resizing with the mode and the corrections, and encoding the result. The
// run does it in order; prefetching workers do the same ahead of it.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

#include "batch/resize_modes.h"
#include "batch_run.h"
#include "colour_profile.h"
#include "source_facts.h"

namespace kelmarin {

// What the run's settings want to know of each source.
FactsWanted WantedFacts(const RunSettings& s);

// Whether the source file itself may be saved for an output ("SkipLarger"):
// a JPEG source for a JPEG output that would show the same picture (no
// rotation mark, no correction, no conversion, no grey scale) and a source
// that keeps to the size limit.
bool SourceMayStandIn(const RunSettings& s, const SourceFacts& facts, const RunEntry& entry);

// Whether a width x height picture already lies within the target's size
// rule: the rule would make it larger on one side and smaller on none, and
// its canvas would be the picture itself (no margins, nothing cut).
bool WithinSizeRule(const OutputTarget& target, int32_t width, int32_t height);

// The resize mode, then colour_step (when given: the conversion to sRGB),
// automatic level and colour correction, saturation and the quarter turn.
// rotation_failed reports a turn that could not be made (the picture then
// goes on unturned). False when the resize failed.
bool ResizeAndCorrect(const RunSettings& s, const QStringList& modes, ResizeModeContext& context,
                      const RunEntry& entry, const Sizes& sizes, const DibImage& source,
                      const std::function<void(DibImage&)>& colour_step, DibImage& out,
                      bool* rotation_failed);

// "FastJpegLoad": the size (upright) of the one output that the run makes of
// the JPEG file at entry.path, standing width x height upright, when the
// picture only shrinks to it: what the decoder may reduce the picture for.
// {0, 0} when the option is off, for several outputs, for another format
// and for a picture that the rule enlarges or leaves alone.
std::pair<int32_t, int32_t> FastLoadFit(const RunSettings& s, const RunEntry& entry, int32_t width,
                                        int32_t height);

// Whether the run's picture of the file at entry.path, stored width x height,
// may go from the decoder straight into its shrink, never held whole: one
// output that the picture shrinks to on both sides without a question, no
// Exif turn before the shrink. With "FastJpegLoad" a picture that the decoder
// reduces keeps the reduced load (ShrinkWhileDecoding leaves it alone).
bool MayShrinkWhileDecoding(const RunSettings& s, const RunEntry& entry, const SourceFacts& facts,
                            int32_t width, int32_t height);

// The stored size of a JPEG file's picture from its frame header; {0, 0}
// when it cannot be read.
std::pair<int32_t, int32_t> JpegFrameSize(const QString& path);

// Sizes for a source that the decoder reduced: the resize starts from the
// decoded picture instead of the file's full size.
void FromDecodedSize(const DibImage& source, Sizes& sizes);

// The steps of one output picture, the same for the run and for its
// prefetching workers: each holds one of these for the filter state and the
// colour transform the steps keep between pictures.
class PictureSteps {
 public:
  explicit PictureSteps(const RunSettings& s);  // s must outlive the steps
  PictureSteps(const PictureSteps&) = delete;
  PictureSteps& operator=(const PictureSteps&) = delete;

  const QStringList& modes() const { return modes_; }
  // Whether the run's mode is one the settings remember ("ModeNo"): any but
  // the working filter.
  bool RemembersMode() const { return s_.mode >= 0 && s_.mode < modes_.size() - 1; }
  // Where the resizes draw their progress (the operation progress strip of a
  // program that shows one); null draws nothing.
  void set_progress(zanto_surface* progress) { progress_ = progress; }

  // ResizeAndCorrect with the run's mode and, with "ToSRGB", the conversion
  // from the source's profile; then the fixed resolution when asked. source
  // stands upright by facts.orientation already.
  // With loading, the picture comes straight from the decoder and source is
  // not read.
  bool MakePicture(const RunEntry& entry, const Sizes& sizes, const DibImage& source,
                   const SourceFacts& facts, DibImage& out, PictureNotes& notes,
                   const ShrinkWhileLoading* loading = nullptr);
  // EncodeTo with the run's settings.
  bool Encode(const RunEntry& entry, const SourceFacts& facts, const PictureNotes& notes,
              const QString& target, const DibImage& image, const QString& work_folder,
              const std::function<void()>& on_probe_failure, EncodeOutcome& outcome) const;

 private:
  const RunSettings& s_;
  QStringList modes_;
  FilterSlots slots_;
  FilterKernel kernel_;
  SrgbConverter converter_;
  zanto_surface* progress_ = nullptr;
};

// Writes image as the run's format to target. JPEG: after the target size
// search, with the source's Exif block made true of the output when asked,
// with the source's colour profile when it is kept and suits the file; and
// with "SkipLarger", a file larger than a source of the same pixel size is
// replaced by a copy of the source. on_probe_failure is called once when a
// size probe fails. False when the file was not written.
bool EncodeTo(const RunSettings& s, const RunEntry& entry, const SourceFacts& facts,
              const PictureNotes& notes, const QString& target, const DibImage& image,
              const QString& work_folder, const std::function<void()>& on_probe_failure,
              EncodeOutcome& outcome);

// Copies file to target through a file beside it: target is replaced only by
// a whole copy.
bool CopyFileTo(const QString& file, const QString& target);

// Gives target the modification time of source, to the nanosecond.
bool CopyModificationTime(const QString& source, const QString& target);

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
