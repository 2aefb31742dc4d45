/*
 * Worker threads prepare a run's entries ahead of it. Each worker claims the next entry not passed
 * over and within window_ entries of the run's position. It reads the entry's facts, loads and
 * turns the picture or leaves that to a shrink from the decoder, then resizes and encodes each
 * output target into the worker's own folder. slots_, next_, position_, stop_ and stop_check_ are
 * guarded by mutex_, and changes are signalled on changed_. Take moves the run's position and
 * waits for the slot's result. The destructor sets stop_, joins the threads and only then removes
 * their folders.
 */
#include "prefetch.h"

#include <QDir>
#include <QElapsedTimer>
#include <cstring>
#include <tuple>
#include <utility>

#include "batch/custom_filters.h"
#include "folders.h"
#include "load_picture.h"
#include "picture_steps.h"
#include "zanto.hpp"

namespace kelmarin {

namespace {

// The middle of picture, at most side pixels square: all of it that a
// preview on a screen shows at 1:1.
std::shared_ptr<const DibImage> Middle(const DibImage& picture, int32_t side) {
  // A picture smaller than side on either axis keeps that whole axis, so the result is never
  // larger than the picture.
  const int32_t w = std::min(picture.width(), side), h = std::min(picture.height(), side);
  auto middle = std::make_shared<DibImage>();
  int32_t stride = 0;
  // Null when the bitmap cannot be made; the output then simply has no preview.
  if (CreateFullColorBitmap(middle->header_slot(), middle->pixels_slot(), w, h, &stride, nullptr) !=
      zanto::kDone)
    return nullptr;
  // Centres the square, rounding down. Example: 5000 x 3000 with side 2048 gives left
  // (5000-2048)/2 = 1476 and bottom (3000-2048)/2 = 476.
  const int32_t left = (picture.width() - w) / 2, bottom = (picture.height() - h) / 2;
  // Copied row by row, 3 bytes per pixel, each side addressed by its own stride, because the two
  // bitmaps' row padding differs.
  for (int32_t y = 0; y < h; ++y)
    std::memcpy(middle->pixels() + size_t(y) * size_t(stride),
                picture.pixels() + size_t(bottom + y) * size_t(picture.stride()) + size_t(left) * 3,
                size_t(w) * 3);
  return middle;
}

}  // namespace

// window_ is at least 1 even for zero workers, so Take's position still makes sense.
Prefetcher::Prefetcher(RunSettings settings, std::vector<RunEntry> entries, int workers,
                       bool keep_previews, std::shared_ptr<SpareBlocks> spares)
    : settings_(std::move(settings)),
      entries_(std::move(entries)),
      window_(static_cast<size_t>(std::max(1, workers))),
      keep_previews_(keep_previews),
      spares_(spares ? std::move(spares) : std::make_shared<SpareBlocks>()),
      slots_(entries_.size()) {
  // Each worker decodes one picture at a time, and the run then none.
  spares_->set_keep(static_cast<size_t>(std::max(1, workers)));
  // A worker whose folder name is empty hands out empty results, leaving its entries to the run.
  for (int i = 0; i < workers; ++i) folders_.push_back(MakeWorkFolder(settings_.data_folder));
  // Threads start only after folders_ is complete: Work reads folders_[id], and pushing while a
  // thread reads would race.
  for (int i = 0; i < workers; ++i) threads_.emplace_back([this, i] { Work(i); });
}

Prefetcher::~Prefetcher() {
  {
    std::lock_guard lock(mutex_);
    // Set under the lock so that a worker between its check and its wait cannot miss it.
    stop_ = true;
  }
  changed_.notify_all();
  // Join before removing the folders, since workers may still be writing files there.
  for (std::thread& t : threads_) t.join();
  for (const QString& folder : folders_) RemoveWorkFolder(folder);
}

void Prefetcher::set_stop_check(std::function<bool()> check) {
  std::lock_guard lock(mutex_);
  stop_check_ = std::move(check);
}

bool Prefetcher::StopAsked() const { return stop_check_ && stop_check_(); }

std::shared_ptr<const PreparedEntry> Prefetcher::Take(size_t index) {
  // Out of range and passed-over entries return null at once, because no worker ever fills their
  // slots.
  if (index >= slots_.size() || PassedOver(entries_[index])) return nullptr;
  std::unique_lock lock(mutex_);
  // Moving position_ widens the window, so workers blocked on it can claim further entries.
  position_ = index;
  changed_.notify_all();
  // A stop asked for by a signal cannot notify: look for it every few milliseconds.
  while (slots_[index].state != Slot::Done && !stop_) {
    // Called with mutex_ held, as StopAsked requires.
    if (StopAsked()) return nullptr;
    changed_.wait_for(lock, std::chrono::milliseconds(20));
  }
  // The result is moved out: a second Take of the same index gets null. After stop_ an unfinished
  // slot also gives null.
  return std::move(slots_[index].result);
}

void Prefetcher::Work(int id) {
  const QString folder = folders_[size_t(id)];
  for (;;) {
    size_t index;
    {
      std::unique_lock lock(mutex_);
      for (;;) {
        while (next_ < entries_.size() && PassedOver(entries_[next_])) ++next_;
        if (stop_ || next_ >= entries_.size()) return;
        // Only entries inside the window are claimed. Example: window 4 at position 10 allows
        // indices 10 to 13, and 14 waits until the run reaches 11.
        if (next_ < position_ + window_ && !StopAsked()) break;
        changed_.wait_for(lock, std::chrono::milliseconds(20));
      }
      index = next_++;
      slots_[index].state = Slot::Working;
    }
    // Prepare runs without the lock, so Take and the other workers go on meanwhile.
    std::shared_ptr<PreparedEntry> result =
        folder.isEmpty() ? std::make_shared<PreparedEntry>() : Prepare(index, folder);
    {
      std::lock_guard lock(mutex_);
      slots_[index].result = std::move(result);
      slots_[index].state = Slot::Done;
    }
    // Wakes Take and workers alike, since a Done slot can be what either waits for.
    changed_.notify_all();
  }
}

std::shared_ptr<PreparedEntry> Prefetcher::Prepare(size_t index, const QString& folder) {
  auto prepared = std::make_shared<PreparedEntry>();
  const RunEntry& entry = entries_[index];
  // Takes the lock because StopAsked must run with mutex_ held.
  auto stopping = [&] {
    std::lock_guard lock(mutex_);
    return stop_ || StopAsked();
  };
  QElapsedTimer clock;
  clock.start();
  if (stopping()) return prepared;
  SourceFacts& facts = prepared->facts;
  facts = ReadSourceFacts(entry.path, WantedFacts(settings_));
  DibImage source;
  GiveBackOnExit give_back(spares_.get(), source);
  ShrinkLoad how{spares_.get()};
  // The file's picture upright, for "FastJpegLoad".
  std::pair<int32_t, int32_t> full{0, 0};
  // Orientations 5 to 8 swap the sides, so full is the upright size that the fit is computed from.
  if (settings_.photo.FastJpegLoad) {
    full = JpegFrameSize(entry.path);
    if (facts.orientation >= 5 && facts.orientation <= 8) std::swap(full.first, full.second);
    std::tie(how.fit_width, how.fit_height) =
        FastLoadFit(settings_, entry, full.first, full.second);
    how.orientation = facts.orientation;
  }
  // A picture that may go from the decoder straight into its shrink is not
  // loaded here; the shrink decodes it.
  const std::pair<int32_t, int32_t> stored =
      settings_.photo.FastJpegLoad ? full : JpegFrameSize(entry.path);
  const bool while_decoding =
      MayShrinkWhileDecoding(settings_, entry, facts, stored.first, stored.second);
  // A fit is only handed to the shrink when the picture goes there straight from the decoder.
  const std::pair<int32_t, int32_t> fit =
      while_decoding ? FastLoadFit(settings_, entry, stored.first, stored.second)
                     : std::pair<int32_t, int32_t>{0, 0};
  // Failures, the system's own loader and a turn that cannot be made stay with the run.
  if (!while_decoding && (LoadPictureFor(entry.path, how, {}, source) != zanto::kDone ||
                          !OrientPicture(source, facts.orientation, spares_.get())))
    return prepared;
  // A picture whose decoded size differs from the file's upright size was reduced by the decoder.
  const bool reduced = !while_decoding && how.fit_width > 0 &&
                       (source.width() != full.first || source.height() != full.second);
  // facts keep the file's full size, so the size rule is worked from it; FromDecodedSize then maps
  // the sizes onto the smaller picture.
  facts.width = prepared->source_width = while_decoding ? stored.first
                                         : reduced      ? full.first
                                                        : source.width();
  facts.height = prepared->source_height = while_decoding ? stored.second
                                           : reduced      ? full.second
                                                          : source.height();
  // Captures path and fit by reference; it is used only within this call.
  const ShrinkWhileLoading loading = [&](zanto::Resampler kind, const zanto::Resample& args,
                                         DibImage& canvas) {
    return ShrinkWhileDecoding(entry.path, kind, args, fit, canvas) == zanto::kDone;
  };
  const bool may_stand_in = SourceMayStandIn(settings_, facts, entry);

  PictureSteps steps(settings_);
  const std::vector<OutputTarget> targets = OutputTargets(settings_);
  for (size_t t = 0; t < targets.size(); ++t) {
    const OutputTarget& target = targets[t];
    PreparedEntry::Output out;
    if (may_stand_in && WithinSizeRule(target, facts.width, facts.height)) {
      out.stand_in = true;  // the run copies the source itself
      prepared->outputs.push_back(std::move(out));
      continue;
    }
    bool small = false;
    const SizeOutcome outcome = GetAtoSize(
        target.rule, target.value1, target.value2, facts.width, facts.height, entry.rotation,
        [&](const Sizes&) {
          // Any question about a small picture ends the preparation, because questions belong to
          // the run.
          small = true;  // a question for the run
          return SmallChoice::Stop;
        },
        out.sizes);
    // Outputs made before this point are kept but unused, since usable stays false.
    if (small || outcome != SizeOutcome::Go || stopping()) return prepared;
    DibImage working;
    PictureNotes notes;
    Sizes from_source = out.sizes;
    if (reduced) FromDecodedSize(source, from_source);
    // A turn that failed also gives up, so the run meets that case itself.
    if (!steps.MakePicture(entry, from_source, source, facts, working, notes,
                           while_decoding ? &loading : nullptr) ||
        notes.rotation_failed)
      return prepared;
    // The decoded picture is the largest thing a worker holds: let it go
    // before the last encode, so two workers stay within three pictures.
    if (t + 1 == targets.size()) spares_->GiveBack(source);
    if (stopping()) return prepared;
    out.width = working.width();
    out.height = working.height();
    if (keep_previews_) out.preview = Middle(working, kPreviewSide);
    // Index and target number keep every file name distinct within the folder, for example
    // prepared_7_0 followed by the format's extension.
    out.file =
        folder +
        QStringLiteral("prepared_%1_%2%3").arg(index).arg(t).arg(FormatExtension(settings_.format));
    bool probe_failed = false;
    EncodeOutcome encoded;
    // A failed size probe gives the entry up, so that on_probe_failure is reported by the run.
    if (!steps.Encode(
            entry, facts, notes, out.file, working, folder, [&] { probe_failed = true; },
            encoded) ||
        probe_failed)
      return prepared;
    out.quality = encoded.quality;
    out.source_copied = encoded.source_copied;
    // Time since the previous output; the first output's time also includes reading the facts and
    // loading.
    out.seconds = double(clock.nsecsElapsed()) / 1e9;
    clock.restart();
    prepared->outputs.push_back(std::move(out));
  }
  // Only reached once every target has an output.
  prepared->usable = true;
  return prepared;
}

}  // namespace kelmarin
