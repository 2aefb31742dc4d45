#include "picture_outputs.h"

#include "folders.h"
#include "paths.h"

namespace kelmarin {

PictureOutputs::PictureOutputs(RunSettings s, QString path)
    : s_(std::move(s)),
      entry_{std::move(path), 0, 0},
      facts_(ReadSourceFacts(entry_.path, WantedFacts(s_))),
      steps_(s_),
      // Only the JPEG size probes need scratch files.
      work_folder_(s_.format == OutputFormat::Jpeg ? MakeWorkFolder(s_.data_folder) : QString()) {}

PictureOutputs::~PictureOutputs() {
  if (!work_folder_.isEmpty()) RemoveWorkFolder(work_folder_);
}

bool PictureOutputs::SourceStandsIn(const OutputTarget& target, int32_t source_w,
                                    int32_t source_h) const {
  return SourceMayStandIn(s_, facts_, entry_) && WithinSizeRule(target, source_w, source_h);
}

bool PictureOutputs::Make(const Sizes& sizes, const DibImage& source, zanto_surface* progress,
                          DibImage& out, PictureNotes& notes) {
  // The encoder compares its output with the source at the size it stands in.
  facts_.width = source.width();
  facts_.height = source.height();
  steps_.set_progress(progress);
  const bool made = steps_.MakePicture(entry_, sizes, source, facts_, out, notes);
  steps_.set_progress(nullptr);
  return made;
}

PlaceOutcome PictureOutputs::Write(const QString& target, bool replace, const DibImage* picture,
                                   const PictureNotes& notes,
                                   const std::function<void()>& on_probe_failure,
                                   EncodeOutcome& outcome) {
  outcome = {};
  auto write_to = [&](const QString& file) {
    if (!picture) return CopyFileTo(entry_.path, file);
    return steps_.Encode(entry_, facts_, notes, file, *picture, work_folder_, on_probe_failure,
                         outcome);
  };
  PlaceOutcome placed = PlaceOutcome::kFailed;
  if (replace) {
    // The writers replace a file only once the new one is whole.
    if (write_to(target)) placed = PlaceOutcome::kPlaced;
  } else {
    // Under a name of its own until it is put in place, so that a file
    // appearing at the target meanwhile is never replaced unasked.
    StagedFile staged;
    if (!staged.Reserve(FolderPart(target), FormatExtension(s_.format)) || !write_to(staged.path()))
      return PlaceOutcome::kFailed;
    placed = PlaceFile(staged.path(), target, false);
    if (placed == PlaceOutcome::kPlaced) staged.Release();
  }
  if (placed == PlaceOutcome::kPlaced && s_.photo.keep_file_time)
    CopyModificationTime(entry_.path, target);
  return placed;
}

}  // namespace kelmarin
