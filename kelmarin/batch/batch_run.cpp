/*
 * Runs one batch of pictures. BatchRun::Run walks the entries in order; ProcessEntry finds each
 * entry's destination, loads or reuses a worker's prepared result, sizes and resizes it for every
 * output target, then hands it to Save. Save applies the existing-file policy and puts a staged
 * file in place. Each output gets an OutputRecord, opened by OpenRecord and closed by CloseRecord
 * from the log entries written since it opened. Entries put off by a policy are done again in a
 * second pass in which nothing is put off. An abort can delete every file and folder the run
 * created. The free functions check settings before a run, list output targets and resize modes,
 * and build the destination tree.
 */
#include "batch_run.h"

#include <QDir>
#include <QFileInfo>
#include <tuple>

#include "batch/resize_modes.h"
#include "exif.h"
#include "folders.h"
#include "jpeg_output.h"
#include "load_picture.h"
#include "paths.h"
#include "picture_steps.h"
#include "settings_store.h"
#include "zanto.hpp"

namespace kelmarin {
namespace {

// The first becomes the result's status when the loop runs to the end, the second when it stops;
// each also heads the summary text.
const QString kCompleted = QStringLiteral("連続縮小処理完了");
const QString kStopped = QStringLiteral("処理を中断しました");

// A link whose target is gone still counts as existing: QFileInfo::exists follows links and would
// report false, and writing there could follow the link.
bool Exists(const QString& path) {
  QFileInfo info(path);
  return info.exists() || info.isSymLink();
}

}  // namespace

ResizeModeSnapshot SnapshotResizeModes(const SettingsStore& store, int mode) {
  // Listing writes the section's placeholder key: do it on a copy, and let
  // the run's result ask for the key.
  SettingsStore copy = store;
  // named_filter is set only when the chosen mode counts as a named filter and its slots load from
  // the copy; otherwise it stays at its initial value.
  ResizeModeSnapshot snapshot;
  snapshot.modes = ResizeModeList(copy);
  if (IsNamedFilter(mode, int(snapshot.modes.size()) - 1)) {
    FilterSlots slots;
    if (LoadCustomFilter(copy, snapshot.modes[mode], slots)) snapshot.named_filter = slots.slot1;
  }
  return snapshot;
}

QStringList RunModeList(const ResizeModeSnapshot& snapshot) {
  // An empty snapshot falls back to the built-in names plus the working filter entry.
  if (!snapshot.modes.isEmpty()) return snapshot.modes;
  return BuiltInModeNames() + QStringList{WorkingFilterEntry()};
}

void RememberAfterRun(SettingsStore& store, const RunResult& result) {
  // The listing is called only for its effect on the store, the placeholder key that
  // SnapshotResizeModes kept off its copy.
  if (result.remember_filter_placeholder) ListCustomFilters(store, QString(), nullptr);
  if (result.remember_mode) WriteInt(store, QStringLiteral("ModeNo"), *result.remember_mode);
}

// host is held by reference, so it must outlive the run.
BatchRun::BatchRun(RunSettings settings, RunHost& host) : s_(std::move(settings)), host_(host) {}
BatchRun::~BatchRun() = default;

RunResult BatchRun::Run(const std::vector<RunEntry>& entries) {
  const QTime start = clock_();
  const int64_t n = static_cast<int64_t>(entries.size());
  log_.Begin(start, n, LogDestination(s_.same_folder, s_.save_folder_name, s_.fixed_folder));

  saved_ = 0;
  cancel_ = 0;
  // Every "to all" answer and the deferred list are reset, so nothing from an earlier Run on the
  // same object carries over.
  over_size_all_skip_ = all_resize_ = error_all_skip_ = overwrite_all_ = skip_all_ = false;
  resize_mode_ = 0;
  deferred_pass_ = false;
  deferred_.clear();
  created_files_.clear();
  created_folders_.clear();
  // A negative last_number means numbering runs to the end of the list. For example, 10 entries
  // numbered from 1 give a last number of 10 + 1 - 1 = 10.
  naming_ = {s_.naming_rule, s_.added_text, s_.start_number,
             s_.last_number >= 0 ? s_.last_number : n + s_.start_number - 1};
  host_.Progress(0, 1);

  // Work folders left by earlier runs go first; only then is this run's folder made.
  RemoveLeftWorkFolders(s_.data_folder);
  RemoveLeftTemporaryWorkFolders();
  work_folder_ = MakeWorkFolder(s_.data_folder);
  steps_ = std::make_unique<PictureSteps>(s_);
  resized_with_listed_mode_ = false;

  records_.clear();
  current_ = {};
  bool stopped = false;
  // An entry already done is skipped with its old records. An entry marked excluded with 1 is
  // passed over without a record, yet progress still counts it.
  for (int64_t i = 0; i < n && !stopped; ++i) {
    const RunEntry& entry = entries[size_t(i)];
    if (!entry.done.empty()) {
      SkipDone(entry);
    } else if (entry.excluded != 1) {
      // prepared_ is optional; without it every entry is loaded and resized here.
      const std::shared_ptr<const PreparedEntry> prepared =
          prepared_ ? prepared_(size_t(i)) : nullptr;
      stopped = ProcessEntry(entry, prepared.get()) == Flow::Stop;
      // Closes the last record of the entry, which ProcessEntry leaves open.
      CloseRecord();
    }
    host_.Progress(i + 1, n);
  }
  if (!stopped && !deferred_.empty()) {
    deferred_pass_ = true;
    // The deferred list grows no further in this pass: defer now means ask.
    const std::vector<RunEntry> deferred = deferred_;
    for (const RunEntry& entry : deferred) {
      const bool stop = ProcessEntry(entry, nullptr) == Flow::Stop;
      CloseRecord();
      if (stop) {
        stopped = true;
        break;
      }
    }
  }

  RunResult r;
  r.completed = !stopped;
  r.status = stopped ? kStopped : kCompleted;
  host_.Progress(n, n);
  // End is given the run's start, so the log can show the whole time taken.
  log_.End(clock_(), start, saved_.load());
  r.saved = saved_.load();
  r.problems = log_.problems();
  r.summary = QStringLiteral("《") + r.status + QStringLiteral("》\n") +
              QString::number(saved_.load()) + QStringLiteral("個の画像が保存されました。");
  r.log = log_.text();
  r.log_entries = log_.entries();
  r.created_files = created_files_;
  r.created_folders = created_folders_;
  // The member is cleared after the move, so it is left empty in a known state.
  r.records = std::move(records_);
  records_.clear();
  r.remember_filter_placeholder = true;  // listing the modes makes the section
  // ModeNo is written back only when some picture was resized with a listed mode, counting both
  // the run's own resizes and a worker's prepared ones.
  if (resized_with_listed_mode_) r.remember_mode = s_.mode;
  // The work folder goes whether the run completed or stopped; cancel_ is cleared so a later Run
  // starts without a pending pause or abort.
  RemoveWorkFolder(work_folder_);
  cancel_ = 0;
  return r;
}

std::vector<OutputTarget> OutputTargets(const RunSettings& s) {
  std::vector<OutputTarget> targets;
  // Any rule other than multi-size gives one target with no size text.
  if (s.rule != kMultiSizeRule) {
    targets.push_back({s.rule, s.value1, s.value2, std::nullopt});
    return targets;
  }
  // A multi-size row counts only when ticked with both sides positive. For example, rows 800x600
  // ticked, 0x600 ticked and 640x480 unticked give one target, 800x600. Every such target uses
  // rule 7 and has a size text.
  for (const SizeRow& row : s.sizes.rows)
    if (row.ticked && row.width > 0 && row.height > 0)
      targets.push_back(
          {7, row.width, row.height, SizeTextPlacement{row.text, s.sizes.text_position == 1}});
  return targets;
}

namespace {

// A folder name that leads out of the folder it is made in.
bool IsFolderName(const QString& name) {
  // Used for save_folder_name both when settings are checked and again when the destination is
  // made.
  return Chk_FileName(name) && name != QStringLiteral(".") && name != QStringLiteral("..");
}

}  // namespace

// An output name that stays in its folder. The nine characters are the
// business of the texts the user adds, checked before the run: the source's
// own name may hold any the file system allows, " and \ among them.
bool StaysInFolder(const QString& name) {
  // Only a '/' or the two dot names are refused. For example, "a\b.jpg" passes, and "sub/a.jpg"
  // does not.
  return !name.isEmpty() && !name.contains(u'/') && name != QStringLiteral(".") &&
         name != QStringLiteral("..");
}

namespace {}  // namespace

// Returns an empty string when the settings can run; otherwise the first problem found.
QString RunSettingsProblem(const RunSettings& s) {
  const QString file_message =
      QStringLiteral("ファイル名に使えない文字が入力されています。\n") + ForbiddenCharsLine();
  if (s.rule == kMultiSizeRule) {
    // Dereferencing size_text is sound here: every multi-size target gets one.
    for (const OutputTarget& t : OutputTargets(s))
      if (!Chk_FileName(t.size_text->text)) return file_message;
    // The folder text is checked only when omit_destination is 1.
    if (s.sizes.omit_destination == 1 && !Chk_FileName(s.sizes.folder_text)) return file_message;
  } else if (!Chk_FileName(s.added_text)) {
    return QStringLiteral("ファイル名に使えない文字が入力されました。\n") + ForbiddenCharsLine();
  }
  if (s.same_folder && !s.save_folder_name.isEmpty() && !IsFolderName(s.save_folder_name))
    return QStringLiteral("フォルダ名に使えない文字が入力されました。\n") + ForbiddenCharsLine();
  return {};
}

// Any code other than the three named ones gives the general error text, with no subject.
QString FailureMessage(LogCode code, const QString& subject) {
  switch (code) {
    case LogCode::LoadFailed:
      return subject + QStringLiteral("の読込みに失敗しました。");
    case LogCode::ResizeFailed:
      return subject + QStringLiteral("の縮小に失敗しました。");
    case LogCode::SaveFailed:
      return subject + QStringLiteral("の保存に失敗しました。");
    default:
      return QStringLiteral("連続縮小処理中に予期しないエラーが発生しました");
  }
}

// Returns Stop only when the user confirms an abort; skips and failures return Next. Each target
// of the entry gets its own record, and the last one is left open for the caller to close.
BatchRun::Flow BatchRun::ProcessEntry(const RunEntry& entry, const PreparedEntry* prepared) {
  // A pause or an abort asked for meanwhile is taken up before the picture
  // is loaded, not after: the user is not kept waiting for a decode.
  if (cancel_ != 0 && !CheckPoint()) return Flow::Stop;
  OpenRecord(entry);
  const std::optional<QString> folder = DestinationFolder(entry);
  // A destination that cannot be had goes through the error policy with an empty subject, so any
  // question shows the general error text.
  if (!folder) return DecideFailure(entry, LogCode::OtherFailure, {});
  host_.Title(QStringLiteral("連続縮小処理中 - ") + FolderPart(entry.path) +
              QStringLiteral(" >> ") + *folder);
  host_.StepLabel(entry.path + QStringLiteral("を読込み中…"));

  shrink_while_decoding_ = false;
  const std::vector<OutputTarget> targets = OutputTargets(s_);
  // A prepared result is dropped, and the entry is loaded here, when the worker could not use it
  // or made a different number of outputs.
  if (prepared && (!prepared->usable || prepared->outputs.size() != targets.size()))
    prepared = nullptr;
  DibImage source;
  GiveBackOnExit give_back(spares_.get(), source);
  if (prepared) {
    facts_ = prepared->facts;
    current_.record.source_bytes = facts_.bytes;
  } else {
    facts_ = ReadSourceFacts(entry.path, WantedFacts(s_));
    current_.record.source_bytes = facts_.bytes;
    // When the picture is to be shrunk while it decodes, nothing is loaded now; Resize decodes it
    // through the loading callback.
    shrink_while_decoding_ = !whole_picture_only_ && PlanShrinkWhileDecoding(entry);
    if (!shrink_while_decoding_)
      if (const int32_t loaded = Load(entry, source); loaded != zanto::kDone)
        return DecideFailure(entry, LogCode::LoadFailed, entry.path, loaded);
  }
  // Read only after loading, because Load and PlanShrinkWhileDecoding put the file's full size
  // into facts_.
  const int32_t source_w = facts_.width, source_h = facts_.height;
  const bool may_stand_in = SourceMayStandIn(s_, facts_, entry);

  for (size_t t = 0; t < targets.size(); ++t) {
    const OutputTarget& target = targets[t];
    // The first target's record was opened above; OpenRecord closes the previous one before
    // opening the next.
    if (t > 0) OpenRecord(entry);
    current_.record.source_bytes = facts_.bytes;
    current_.record.source_width = source_w;
    current_.record.source_height = source_h;
    host_.ProcessEvents();
    // A pause or abort is taken up between targets as well as before the load.
    if (!CheckPoint()) return Flow::Stop;
    DibImage working;
    Output output;
    if (may_stand_in && WithinSizeRule(target, source_w, source_h)) {
      // Nothing to resize: the source itself is the output, and the
      // small-picture policy has no question to ask.
      output.copy_source = true;
      output.width = source_w;
      output.height = source_h;
    } else {
      Sizes sizes;
      const SizeOutcome outcome = GetAtoSize(
          target.rule, target.value1, target.value2, source_w, source_h, entry.rotation,
          [&](const Sizes& proposed) { return DecideSmall(entry, proposed); }, sizes);
      if (outcome == SizeOutcome::Stop) return Flow::Stop;
      if (outcome == SizeOutcome::Skip) return Flow::Next;  // the later sizes are not made

      host_.StepLabel(QStringLiteral("画像を縮小中…"));
      const PreparedEntry::Output* ready = prepared ? &prepared->outputs[t] : nullptr;
      // The worker's file is used only when it was really resized and its sizes are exactly the
      // ones just worked out.
      if (ready && !ready->stand_in && ready->sizes == sizes) {
        // The worker did what Resize would have done; the mode is remembered as it would be.
        if (steps_->RemembersMode()) resized_with_listed_mode_ = true;
        output.prepared_file = ready->file;
        output.width = ready->width;
        output.height = ready->height;
        output.quality = ready->quality;
        output.source_copied = ready->source_copied;
        current_.worker_seconds = ready->seconds;
        if (ready->preview) host_.Preview(*ready->preview);
      } else {
        // The source may still be empty here: a prepared entry skipped the load, and this output
        // did not match the worker's.
        if (!source && !shrink_while_decoding_)
          if (const int32_t loaded = Load(entry, source); loaded != zanto::kDone)
            return DecideFailure(entry, LogCode::LoadFailed, entry.path, loaded);
        Sizes from_source = sizes;
        // When the decode was reduced, the sizes are moved onto the decoded picture's scale.
        if (source_reduced_) FromDecodedSize(source, from_source);
        int32_t decoded = zanto::kDone;
        const ShrinkWhileLoading loading = [&](zanto::Resampler kind, const zanto::Resample& args,
                                               DibImage& canvas) {
          decoded = ShrinkWhileDecoding(entry.path, kind, args, shrink_fit_, canvas);
          return decoded == zanto::kDone;
        };
        if (!Resize(entry, from_source, source, working, output.notes,
                    shrink_while_decoding_ ? &loading : nullptr)) {
          // whole_picture_only_ keeps the retry from shrinking while decoding again, so the call
          // goes at most one level deep. The retry passes no prepared result.
          if (decoded != zanto::kDone) {
            // Nothing is logged yet: the entry is done again on the whole
            // picture, whose load gives a failure its own code.
            current_.open = false;
            whole_picture_only_ = true;
            const Flow flow = ProcessEntry(entry, nullptr);
            whole_picture_only_ = false;
            return flow;
          }
          return DecideFailure(entry, LogCode::ResizeFailed, entry.path);
        }
        host_.Preview(working);
        output.image = &working;
        output.width = working.width();
        output.height = working.height();
      }
    }

    // OutputName takes a number from naming_ for every output, saved or not; SkipDone depends on
    // this.
    const QString name = OutputName(FileNamePart(entry.path), s_.format, naming_, target.size_text);
    host_.StepLabel(QStringLiteral("画像を保存中… ") + *folder + name);
    if (Save(entry, *folder, name, output, s_.rule == kMultiSizeRule) == Flow::Stop)
      return Flow::Stop;
    // Logged only when the output was saved and the source had more than one frame.
    if (current_.saved && facts_.frames > 1) log_.AnimationFlattened(entry.path, facts_.frames);
  }
  return Flow::Next;
}

void BatchRun::SkipDone(const RunEntry& entry) {
  // The numbers it had are taken again, so that the pictures after it keep
  // theirs and their names stay those of the earlier run.
  for (const OutputTarget& target : OutputTargets(s_))
    (void)OutputName(FileNamePart(entry.path), s_.format, naming_, target.size_text);
  log_.Entry(LogCode::SkippedDone, entry.path);
  // Each record is a copy; the entry's own records are left as they were.
  for (OutputRecord record : entry.done) {
    record.status = OutputRecord::Status::Done;
    record.codes = {static_cast<int>(LogCode::SkippedDone)};
    record.seconds = 0;
    records_.push_back(std::move(record));
    if (on_record_) on_record_(records_.back());
  }
}

void BatchRun::OpenRecord(const RunEntry& entry) {
  CloseRecord();
  current_ = {};
  current_.open = true;
  current_.record.source = entry.path;
  // first_log marks where this record's log entries begin; CloseRecord reads only from there.
  current_.first_log = log_.entries().size();
  current_.clock.start();
}

void BatchRun::CloseRecord() {
  if (!current_.open) return;
  current_.open = false;
  OutputRecord& r = current_.record;
  const std::vector<LogEntry>& entries = log_.entries();
  bool failed = false;
  for (size_t i = current_.first_log; i < entries.size(); ++i)
    if (entries[i].path == r.source && !r.source.isEmpty()) {
      const int code = static_cast<int>(entries[i].code);
      r.codes.push_back(code);
      // Any code from 11 to 15 marks the record failed rather than skipped.
      failed |= code >= 11 && code <= 15;
      if (entries[i].code == LogCode::AnimationFlattened) r.frames = int32_t(entries[i].number);
    }
  // A saved record keeps the status Saved gave it.
  if (!current_.saved) {
    // Nothing written and nothing logged: deferred to the second pass, or
    // the run stopped before it came to this output.
    if (r.codes.empty()) return;
    r.status = failed ? OutputRecord::Status::Failed : OutputRecord::Status::Skipped;
  }
  // Adds the worker's seconds for a prepared output to the time measured here.
  r.seconds = double(current_.clock.nsecsElapsed()) / 1e9 + current_.worker_seconds;
  records_.push_back(std::move(r));
  if (on_record_) on_record_(records_.back());
}

bool BatchRun::CheckPoint() {
  // While cancel_ is 2, the run waits here and keeps events flowing. Once it is 1, the user is
  // asked. The result is false only when the stop is confirmed.
  while (cancel_ == 2) {
    host_.WaitWhilePaused();
    host_.ProcessEvents();
  }
  if (cancel_ == 1) return !AbortQuestion();
  return true;
}

// Returns true when the run stops. Cancel resumes it and clears the request. Yes also deletes what
// the run made; any other answer stops and keeps the files.
bool BatchRun::AbortQuestion() {
  const AbortAnswer a = host_.AskAbort();
  if (a == AbortAnswer::Cancel) {
    cancel_ = 0;
    return false;
  }
  if (a == AbortAnswer::Yes) {
    // Files are deleted newest first and folders removed last-made first, so a folder is empty
    // before its parent is tried.
    for (qsizetype i = created_files_.size() - 1; i >= 0; --i) DeleteFileAt(created_files_[i]);
    auto deleted = [&](OutputRecord& r) {
      const bool gone = !r.output.isEmpty() && created_files_.contains(r.output);
      if (gone) r.status = OutputRecord::Status::Deleted;
      return gone;
    };
    for (OutputRecord& r : records_)
      if (deleted(r) && on_record_) on_record_(r);
    // The open record is marked too, but is passed on only when CloseRecord files it.
    deleted(current_.record);  // reported when it closes
    for (qsizetype i = created_folders_.size() - 1; i >= 0; --i)
      QDir().rmdir(created_folders_[i]);  // a folder that cannot go is passed over
    // saved_ is set to 0, so the summary reports no pictures saved.
    saved_ = 0;
    log_.Aborted();
    log_.Deleted();
  } else {
    log_.Aborted();
  }
  return true;
}

void BatchRun::Defer(const RunEntry& entry) {
  // The rotation mark goes along, so a deferred picture is turned like the others.
  if (deferred_.empty() || deferred_.back().path != entry.path) deferred_.push_back(entry);
}

SmallChoice BatchRun::DecideSmall(const RunEntry& entry, const Sizes& proposed) {
  static constexpr SmallChoice kByMode[] = {SmallChoice::Enlarge, SmallChoice::AddMargins,
                                            SmallChoice::KeepSize};
  static constexpr LogCode kLogByMode[] = {LogCode::Enlarged, LogCode::Margins, LogCode::KeptSize};
  // The three fixed policies map onto index 0, 1 or 2 of both tables. Defer queues the entry in
  // the first pass; in the second pass it falls through to the question, as any unknown policy
  // does.
  switch (s_.small_policy) {
    case kSmallEnlarge:
    case kSmallMargins:
    case kSmallKeep: {
      const int mode = s_.small_policy == kSmallEnlarge   ? 0
                       : s_.small_policy == kSmallMargins ? 1
                                                          : 2;
      log_.Entry(kLogByMode[mode], entry.path);
      return kByMode[mode];
    }
    case kSmallSkip:
      log_.Entry(LogCode::SmallSkipped, entry.path);
      return SmallChoice::Skip;
    case kSmallDefer:
      if (!deferred_pass_) {
        Defer(entry);
        return SmallChoice::Skip;
      }
      break;
    default:
      break;
  }
  // A "to all" answer from an earlier question is used before asking again.
  if (over_size_all_skip_) {
    log_.Entry(LogCode::SmallSkipped, entry.path);
    return SmallChoice::Skip;
  }
  if (all_resize_) {
    log_.Entry(kLogByMode[resize_mode_], entry.path);
    return kByMode[resize_mode_];
  }
  const SmallAnswer a = host_.AskSmallQuestion(
      {entry.path, proposed.source_w, proposed.source_h, proposed.scaled_w, proposed.scaled_h});
  switch (a.button) {
    case SmallAnswer::Enlarge:
    case SmallAnswer::AddMargins:
    case SmallAnswer::KeepSize:
      resize_mode_ = a.button == SmallAnswer::Enlarge      ? 0
                     : a.button == SmallAnswer::AddMargins ? 1
                                                           : 2;
      // apply_to_all makes the chosen way the answer for every later small picture in this run.
      all_resize_ = a.apply_to_all;
      log_.Entry(kLogByMode[resize_mode_], entry.path);
      return kByMode[resize_mode_];
    case SmallAnswer::Skip:
      over_size_all_skip_ = a.apply_to_all;
      log_.Entry(LogCode::SmallSkipped, entry.path);
      return SmallChoice::Skip;
    case SmallAnswer::Stop:
      log_.Entry(LogCode::SmallSkipped, entry.path);
      // The picture is logged as skipped before the abort question; declining the abort leaves it
      // skipped.
      return AbortQuestion() ? SmallChoice::Stop : SmallChoice::Skip;
  }
  return SmallChoice::Skip;
}

BatchRun::Flow BatchRun::DecideFailure(const RunEntry& entry, LogCode code, const QString& subject,
                                       int32_t reason) {
  // Checks go in order: skip policy, then defer (first pass only), then an earlier "skip all",
  // then the question. Defer logs nothing, so the record is dropped until the second pass.
  if (s_.error_policy == kErrorSkip) {
    log_.Entry(code, entry.path, {}, reason);
    return Flow::Next;
  }
  if (s_.error_policy == kErrorDefer && !deferred_pass_) {
    Defer(entry);
    return Flow::Next;
  }
  if (error_all_skip_) {
    log_.Entry(code, entry.path, {}, reason);
    return Flow::Next;
  }
  const FailureAnswer a =
      host_.AskFailureQuestion({entry.path, code, reason, FailureMessage(code, subject)});
  log_.Entry(code, entry.path, {}, reason);
  if (a == FailureAnswer::Stop) return AbortQuestion() ? Flow::Stop : Flow::Next;
  // Any answer other than Stop moves on; SkipAll also answers every later failure in this run.
  error_all_skip_ = a == FailureAnswer::SkipAll;
  return Flow::Next;
}

int32_t BatchRun::Load(const RunEntry& entry, DibImage& out) {
  ShrinkLoad how{spares_.get()};
  const std::pair<int32_t, int32_t> stored =
      s_.photo.FastJpegLoad ? JpegFrameSize(entry.path) : std::pair<int32_t, int32_t>{0, 0};
  // Orientations 5 to 8 swap the sides. For example, a file stored as 4000x3000 with orientation 6
  // is fitted as 3000x4000.
  const bool sideways = facts_.orientation >= 5 && facts_.orientation <= 8;
  const int32_t upright_w = sideways ? stored.second : stored.first;
  const int32_t upright_h = sideways ? stored.first : stored.second;
  std::tie(how.fit_width, how.fit_height) = FastLoadFit(s_, entry, upright_w, upright_h);
  how.orientation = facts_.orientation;
  const int32_t code = LoadPictureFor(
      entry.path, how,
      [&](const QString& p, DibImage& image) { return host_.LoadWithSystem(p, image); }, out);
  // A turn that cannot be had leaves the picture as the file stores it.
  if (code == zanto::kDone && !OrientPicture(out, facts_.orientation, spares_.get()))
    facts_.orientation = 1;
  if (code != zanto::kDone) return code;
  // The size rules and the report see the file's picture, not the reduced one.
  const bool turned = facts_.orientation >= 5 && facts_.orientation <= 8;
  const int32_t full_w = turned ? stored.second : stored.first;
  const int32_t full_h = turned ? stored.first : stored.second;
  // Reduced only when a fit was asked for and the decode differs from the file's size; then the
  // file's size is reported in its place.
  source_reduced_ = how.fit_width > 0 && (out.width() != full_w || out.height() != full_h);
  facts_.width = source_reduced_ ? full_w : out.width();
  facts_.height = source_reduced_ ? full_h : out.height();
  return code;
}

// Sets facts_ to the frame's stored size and source_reduced_ to false, because the picture is
// never decoded whole.
bool BatchRun::PlanShrinkWhileDecoding(const RunEntry& entry) {
  const std::pair<int32_t, int32_t> stored = JpegFrameSize(entry.path);
  if (!MayShrinkWhileDecoding(s_, entry, facts_, stored.first, stored.second)) return false;
  facts_.width = stored.first;
  facts_.height = stored.second;
  source_reduced_ = false;
  shrink_fit_ = FastLoadFit(s_, entry, stored.first, stored.second);
  return true;
}

bool BatchRun::Resize(const RunEntry& entry, const Sizes& sizes, const DibImage& source,
                      DibImage& out, PictureNotes& notes, const ShrinkWhileLoading* loading) {
  // The mode is remembered as the resize panel remembers it, whether or not the resize works.
  if (steps_->RemembersMode()) resized_with_listed_mode_ = true;
  // notes is filled by MakePicture and travels with the output to the encoder.
  if (!steps_->MakePicture(entry, sizes, source, facts_, out, notes, loading)) return false;
  if (notes.rotation_failed) host_.Notice(QStringLiteral("切り出しに失敗"));
  return true;
}

BatchRun::Flow BatchRun::Save(const RunEntry& entry, const QString& folder, const QString& name,
                              const Output& output, bool multi_size) {
  // A name from the settings that would lead elsewhere is a failed save.
  if (!StaysInFolder(name)) return DecideFailure(entry, LogCode::SaveFailed, folder + name);
  // policy_step records that the target existed at some point; such a file is kept out of
  // created_files_, so an abort does not delete it.
  QString target = folder + name;
  bool policy_step = false;
  // The finished file under a name of its own until it is put in place, so
  // that a file appearing at the target meanwhile is never replaced unasked.
  StagedFile staged;
  QString made;
  EncodeOutcome outcome;
  for (;;) {
    bool overwrite = false;
    while (!overwrite && Exists(target)) {
      policy_step = true;
      // In the second pass, an existing target ends a multi-size output without logging anything.
      if (deferred_pass_ && multi_size) return Flow::Next;
      const int p = s_.exists_policy;
      if (p == kExistsNumbered) {
        // The numbered name is checked again on the next turn, so numbering goes on until a free
        // name is found.
        target = NumberedName(target);
        log_.Entry(LogCode::Renamed, entry.path, FileNamePart(target));
        continue;
      }
      if (p == kExistsSkip) {
        log_.Entry(LogCode::NotSaved, entry.path);
        return Flow::Next;
      }
      if (p == kExistsOverwrite) {
        log_.Entry(LogCode::Overwritten, entry.path, FileNamePart(target));
        overwrite = true;
        break;
      }
      if (p == kExistsDefer && !deferred_pass_) {
        Defer(entry);
        return Flow::Next;
      }
      if (overwrite_all_) {
        log_.Entry(LogCode::Overwritten, entry.path, FileNamePart(target));
        overwrite = true;
        break;
      }
      if (skip_all_) {
        log_.Entry(LogCode::NotSaved, entry.path);
        return Flow::Next;
      }
      const OverwriteAnswer a =
          host_.AskOverwrite({target, FileNamePart(target), output.width, output.height});
      switch (a.button) {
        case OverwriteAnswer::OverwriteAll:
          overwrite_all_ = true;
          [[fallthrough]];
        case OverwriteAnswer::Overwrite:
          log_.Entry(LogCode::Overwritten, entry.path, FileNamePart(target));
          overwrite = true;
          break;
        case OverwriteAnswer::SkipAll:
          skip_all_ = true;
          [[fallthrough]];
        case OverwriteAnswer::Skip:
          log_.Entry(LogCode::NotSaved, entry.path);
          return Flow::Next;
        case OverwriteAnswer::Stop:
          log_.Entry(LogCode::NotSaved, entry.path);
          return AbortQuestion() ? Flow::Stop : Flow::Next;
        case OverwriteAnswer::Rename:
          // A typed name may not leave the destination folder.
          if (a.new_name.isEmpty() || !Chk_FileName(a.new_name)) continue;
          target = folder + a.new_name;
          log_.Entry(LogCode::Renamed, entry.path, a.new_name);
          continue;
      }
    }

    // The file is made at most once; a retry after the target was taken reuses it.
    if (made.isEmpty()) {
      if (!output.prepared_file.isEmpty()) {
        made = output.prepared_file;
        outcome = {output.quality, output.source_copied};
      } else if (overwrite) {
        // The writers replace a file only once the new one is whole.
        if (!Write(entry, target, output, outcome)) break;
        Saved(entry, target, output, outcome);
        return Flow::Next;
      } else {
        if (!staged.Reserve(folder, FormatExtension(s_.format)) ||
            !Write(entry, staged.path(), output, outcome))
          break;
        made = staged.path();
      }
    }
    if (before_place_) before_place_(target);
    const PlaceOutcome placed = PlaceFile(made, target, overwrite);
    // The staged file stays; the existing-file check runs again on the target that just appeared.
    if (placed == PlaceOutcome::kTaken) continue;  // taken meanwhile: the policy decides again
    if (placed == PlaceOutcome::kFailed) break;
    staged.Release();
    if (!policy_step) created_files_ << target;
    Saved(entry, target, output, outcome);
    return Flow::Next;
  }
  // Every break above ends here, as a failed save through the error policy.
  return DecideFailure(entry, LogCode::SaveFailed, folder + name);
}

void BatchRun::CheckSizeLimit(const RunEntry& entry, const QString& target, int64_t size) {
  // BMP output is never checked. For example, with a limit of 12345, a file of 12345 bytes passes
  // and one of 12346 is logged and noticed.
  if (s_.format == OutputFormat::Bmp || !s_.jpeg.size_limit_on || size <= s_.jpeg.size_limit)
    return;
  log_.AboveSizeLimit(entry.path, FileNamePart(target), size);
  host_.Notice(AboveSizeLimitText(target, size));
}

void BatchRun::Saved(const RunEntry& entry, const QString& target, const Output& output,
                     const EncodeOutcome& outcome) {
  ++saved_;
  if (s_.photo.keep_file_time) CopyModificationTime(entry.path, target);
  const bool copied = output.copy_source || outcome.source_copied;
  if (output.copy_source) log_.Entry(LogCode::CopiedWithin, entry.path);
  if (outcome.source_copied) log_.Entry(LogCode::CopiedLarger, entry.path);
  const int64_t size = QFileInfo(target).size();
  CheckSizeLimit(entry, target, size);
  current_.saved = true;
  OutputRecord& r = current_.record;
  r.status = copied ? OutputRecord::Status::Copied : OutputRecord::Status::Saved;
  r.output = target;
  r.width = copied ? facts_.width : output.width;
  r.height = copied ? facts_.height : output.height;
  r.bytes = size;
  r.quality = copied ? 0 : outcome.quality;
}

bool BatchRun::Write(const RunEntry& entry, const QString& target, const Output& output,
                     EncodeOutcome& outcome) {
  // outcome is reset first, so a plain copy reports no quality and no copied source.
  outcome = {};
  if (output.copy_source) return CopyFileTo(entry.path, target);
  return steps_->Encode(
      entry, facts_, output.notes, target, *output.image, work_folder_,
      [&] { host_.Notice(QStringLiteral("ファイルサイズの計算中にエラーが発生しました。")); },
      outcome);
}

std::optional<QString> BatchRun::DestinationFolder(const RunEntry& entry) {
  if (!s_.same_folder) {
    // With a fixed folder, an entry from the top of the source tree goes straight into it; one
    // from a sub-folder gets the same sub-folders made under it.
    if (entry.sub_folder.isEmpty()) return s_.fixed_folder;
    return TreeFolder(s_.fixed_folder, entry.sub_folder, created_folders_);
  }
  // Never a folder outside the source's own, whatever the settings hold.
  if (!s_.save_folder_name.isEmpty() && !IsFolderName(s_.save_folder_name)) return std::nullopt;
  // Folders made here are recorded so an abort can remove them.
  QString folder = FolderPart(entry.path) + s_.save_folder_name;
  folder = PutEnPath(folder);
  if (!FolderExists(folder)) {
    if (!QDir().mkdir(folder)) return std::nullopt;
    created_folders_ << folder;
  }
  return folder;
}

std::optional<QString> TreeFolder(const QString& top, const QString& sub_folder,
                                  QStringList& created) {
  // The names come from the source tree: each must be one plain folder name.
  const QStringList names = sub_folder.split(u'/');
  // For example, "a/../b", "a//b" or a trailing '/' makes an empty or dotted name and refuses the
  // whole path.
  for (const QString& name : names)
    if (name.isEmpty() || name == QStringLiteral(".") || name == QStringLiteral("..") ||
        name.contains(QChar(0)))
      return std::nullopt;
  const QString real_top = QFileInfo(top).canonicalFilePath();
  // A top folder that cannot be resolved, because it is missing, refuses every entry.
  if (real_top.isEmpty()) return std::nullopt;
  QString folder = PutEnPath(top);
  for (const QString& name : names) {
    folder += name + u'/';
    if (!FolderExists(folder)) {
      if (!QDir().mkdir(folder)) return std::nullopt;
      created << folder;
    }
    // A link already in the destination tree must not lead the outputs out of it.
    const QString real = QFileInfo(folder).canonicalFilePath();
    // Each level is resolved with links followed and must still begin with the resolved top. A
    // level that cannot be resolved ends it too, even after folders were made; those stay listed
    // in created.
    if (real.isEmpty() || !(real + u'/').startsWith(PutEnPath(real_top))) return std::nullopt;
  }
  return folder;
}

}  // namespace kelmarin
