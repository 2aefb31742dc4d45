// The outputs of one picture that a program holds open (the multi-size
// program): each made and written by the very steps of a run, so that a size
// comes out byte for byte as a run writes it, but without the run's list,
// policies, log or questions, which the caller keeps.
#pragma once

#include <QString>
#include <cstdint>
#include <functional>

#include "batch_run.h"
#include "load_picture.h"
#include "picture_steps.h"
#include "source_facts.h"

namespace kelmarin {

class PictureOutputs {
 public:
  // s: the format, resize mode, margin, JPEG options and photo keys of the
  // outputs (its rule, naming, destination and policies are not read).
  // path: the picture's file, whose facts (orientation, Exif block, profile)
  // are read here as far as s asks for them. Makes a work folder for the
  // JPEG size probes in s.data_folder, removed again with the object.
  PictureOutputs(RunSettings s, QString path);
  ~PictureOutputs();
  PictureOutputs(const PictureOutputs&) = delete;
  PictureOutputs& operator=(const PictureOutputs&) = delete;

  const SourceFacts& facts() const { return facts_; }

  // Loads the picture as a run does: the library's loader (system_loader
  // for the pictures it leaves to the system), then stood upright by the
  // facts' orientation. -1, or the loader's reason.
  int32_t Load(const SystemLoader& system_loader, DibImage& out);

  // Whether the source file itself is the output of a target
  // ("SkipLarger"): the rule would only enlarge the source_w x source_h
  // picture, which a JPEG source of the right kind then stands in for.
  bool SourceStandsIn(const OutputTarget& target, int32_t source_w, int32_t source_h) const;

  // Resizes source (upright, as Load gives it) to sizes with the mode of
  // the settings, converting colours as the photo keys ask; progress: the
  // operation progress target to draw into, or null. False when it failed.
  bool Make(const Sizes& sizes, const DibImage& source, zanto_surface* progress, DibImage& out,
            PictureNotes& notes);

  // Writes one output to target: picture, or with picture null a copy of
  // the source file. Without replace a file at target is never replaced
  // (kTaken, nothing written: the caller decides again); with it, an
  // existing file is replaced only by a whole new one. on_probe_failure is
  // called once when a JPEG size probe fails. On kPlaced the file has its
  // source's time when the photo keys ask for it.
  PlaceOutcome Write(const QString& target, bool replace, const DibImage* picture,
                     const PictureNotes& notes, const std::function<void()>& on_probe_failure,
                     EncodeOutcome& outcome);

 private:
  RunSettings s_;
  RunEntry entry_;
  SourceFacts facts_;
  PictureSteps steps_;  // reads s_
  QString work_folder_;
};

}  // namespace kelmarin
