// A batch run (Ren_Zanto): every picture of the run list loaded, resized,
// corrected, turned and saved with one set of run settings, with the
// small-picture, existing-file and failure policies, pause and abort, a
// deferred second pass and the run log.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QElapsedTimer>
#include <QString>
#include <QStringList>
#include <QTime>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "batch/custom_filters.h"
#include "batch/filter_kernel.h"
#include "dib_image.h"
#include "multi_size.h"
#include "naming.h"
#include "resize_dispatch.h"
#include "run_log.h"
#include "run_report.h"
#include "settings.h"
#include "size_rules.h"
#include "source_facts.h"
#include "spare_blocks.h"

namespace kelmarin {

class SettingsStore;
class PictureSteps;

// One entry of the run list.
struct RunEntry {
  QString path;
  int excluded = 0;  // 1: passed over without a log entry or a number
  int rotation = 0;  // 0 none, 1 quarter turn right, 2 half turn, 3 quarter turn left
  // A folder tree run: the source's folder below the folder given, as names
  // joined by "/", recreated under the fixed destination. Empty: the
  // destination itself. Not used when writing beside the source.
  QString sub_folder{};
  // Outputs an earlier run made of it with the same settings, still in
  // place: the picture is passed over, keeping its numbers, and its records
  // name them again. Empty: the picture is done.
  std::vector<OutputRecord> done{};
};

// Whether the run passes over an entry without working on it.
inline bool PassedOver(const RunEntry& entry) { return entry.excluded == 1 || !entry.done.empty(); }

// Policy values as stored (PreSelOverSiz, PreSelOverWt, PreSelErr).
enum SmallPolicyValue {
  kSmallAsk,
  kSmallEnlarge,
  kSmallMargins,
  kSmallSkip,
  kSmallKeep,
  kSmallDefer
};
enum ExistsPolicyValue { kExistsAsk, kExistsNumbered, kExistsSkip, kExistsOverwrite, kExistsDefer };
enum ErrorPolicyValue { kErrorAsk, kErrorSkip, kErrorDefer };

// What a run reads of the resize modes, taken from the settings store before
// it starts, so that the run and its workers never touch the store.
struct ResizeModeSnapshot {
  // The resize mode list (the last entry is the working filter); empty: the
  // built-in modes and the working filter.
  QStringList modes;
  // The stored filter of the run's mode when that mode is a named custom filter.
  std::optional<CustomFilterRecord> named_filter;
};

// The snapshot for a run in mode; reads the store without writing to it.
ResizeModeSnapshot SnapshotResizeModes(const SettingsStore& store, int mode);
// The resize mode list a run works with.
QStringList RunModeList(const ResizeModeSnapshot& snapshot);

struct RunSettings {
  int rule = 0;  // 0..12; 12 = the sizes of the size table
  int32_t value1 = 100, value2 = 100;
  int mode = 3;  // index of the resize mode list
  OutputFormat format = OutputFormat::Jpeg;
  int naming_rule = 0;
  QString added_text = QStringLiteral("t_");
  int64_t start_number = 0;
  // The number whose width zero-filled numbers take; -1: start number +
  // entries - 1. A run split into parts gives each the whole run's.
  int64_t last_number = -1;
  Rgb margin;
  bool fixed_dpi = false;
  int32_t dpi_x = 72, dpi_y = 72;
  JpegSettings jpeg;  // WebP outputs take its quality, size limit and Exif switch too
  bool webp_lossless = false;
  bool same_folder = false;
  QString save_folder_name;  // new folder inside each source folder; empty for none
  QString fixed_folder;      // with a trailing separator
  int small_policy = kSmallAsk;
  int exists_policy = kExistsAsk;
  int error_policy = kErrorAsk;
  int auto_level = 0;  // 0..3
  int auto_color = 1;
  int chroma = 0;  // 0..3
  SizeTable sizes = SizeTable::Defaults();
  QString data_folder;  // where the run's work folder is made
  ResizeModeSnapshot resize_modes;
  PhotoSettings photo;
  // JPEG pictures go from the decoder straight into their shrink where they
  // may; off, every picture is loaded whole first. Never stored: the outputs
  // are the same either way.
  bool shrink_while_decoding = true;
};

// Answers of the questions a run asks.
struct SmallAnswer {
  enum Button { Enlarge, AddMargins, KeepSize, Skip, Stop } button = Skip;
  bool apply_to_all = false;  // the tick "この選択を小さい画像すべてに適用する(A)"
};
enum class FailureAnswer { Skip, SkipAll, Stop };
struct OverwriteAnswer {
  enum Button { OverwriteAll, Overwrite, Rename, Skip, SkipAll, Stop } button = Skip;
  QString new_name;  // for Rename, as typed
};
enum class AbortAnswer { Yes, No, Cancel };

// A picture smaller than its target, with the sizes the rule asks for; both
// as the picture will stand after its quarter turn.
struct SmallQuestion {
  QString path;
  int32_t source_width = 0, source_height = 0;
  int32_t target_width = 0, target_height = 0;
};

// A step that failed: which, for which picture, and the message to show.
struct FailureQuestion {
  QString path;                          // the picture
  LogCode code = LogCode::OtherFailure;  // LoadFailed, ResizeFailed, SaveFailed or OtherFailure
  int32_t reason = 0;                    // LoadFailed: the loader's result
  QString message;                       // FailureMessage of the step
};

// The message of a failed step: subject is the picture's path for a load or
// a resize, the target's for a save; an other failure names none.
QString FailureMessage(LogCode code, const QString& subject);

struct OverwriteQuestion {
  QString target;         // full path of the existing file
  QString output_name;    // the name proposed for "別の名前を付けて保存"
  int32_t new_width = 0;  // the picture about to be written
  int32_t new_height = 0;
};

// What a run needs from its surroundings: the dialogs of the programs, the
// terminal of the batch command, or a script in the tests.
class RunHost {
 public:
  virtual ~RunHost() = default;
  virtual SmallAnswer AskSmallPicture(const QString& path) = 0;
  virtual FailureAnswer AskFailure(const QString& message) = 0;
  virtual OverwriteAnswer AskOverwrite(const OverwriteQuestion& question) = 0;
  // "連続縮小処理を中断します。..." with Yes, No and Cancel.
  virtual AbortAnswer AskAbort() = 0;
  // The two questions above with the facts behind them, for windows that
  // show more than the text; by default they ask the plain forms.
  virtual SmallAnswer AskSmallQuestion(const SmallQuestion& question) {
    return AskSmallPicture(question.path);
  }
  virtual FailureAnswer AskFailureQuestion(const FailureQuestion& question) {
    return AskFailure(question.message);
  }
  // The picture about to be saved, for a preview; valid during the call
  // only. Pictures prepared ahead come with a preview only when the
  // prefetcher keeps them.
  virtual void Preview(const DibImage& picture) { (void)picture; }
  // A notice that needs no answer ("切り出しに失敗", probe failures).
  virtual void Notice(const QString& text) { (void)text; }
  // The progress window: title, step label, done k of total N.
  virtual void Title(const QString& text) { (void)text; }
  virtual void StepLabel(const QString& text) { (void)text; }
  virtual void Progress(int64_t done, int64_t total) { (void)done, (void)total; }
  // Lets the surroundings handle pending events; may call Abort, Pause, Resume.
  virtual void ProcessEvents() {}
  // Called repeatedly while the run is paused.
  virtual void WaitWhilePaused() {}
  // Pictures the library leaves to the system's own loader (result 5).
  virtual bool LoadWithSystem(const QString& path, DibImage& out) {
    (void)path, (void)out;
    return false;
  }
};

// What became of one output picture on its way.
struct PictureNotes {
  bool rotation_failed = false;  // the mark's turn could not be made: the picture goes on unturned
  bool turned = false;           // it stands turned against the file's own rows
  bool converted = false;        // its pixels went from the file's profile to sRGB
  bool reshaped =
      false;  // not the whole source scaled: cut, given margins or its colours corrected
};

// How an output file was written.
struct EncodeOutcome {
  int32_t quality = 0;         // the JPEG quality the size search settled on
  bool source_copied = false;  // it came out larger than its source, which went in its place
};

// An entry worked out ahead of the run by a prefetching worker: its outputs,
// already resized, corrected and encoded into files of the worker's own. Only
// entries whose every step went the plain way (no question, no failure) are
// usable; the run does the others itself.
struct PreparedEntry {
  bool usable = false;
  int32_t source_width = 0, source_height = 0;
  SourceFacts facts;
  struct Output {
    bool stand_in = false;  // the source lies within the rule: no file, the run copies it
    Sizes sizes;
    int32_t width = 0, height = 0;  // the picture written
    QString file;
    int32_t quality = 0;         // as the size search settled it
    bool source_copied = false;  // the file is a copy of the source, which was smaller
    double seconds = 0;          // the worker's time on it, the decoding for the first
    // The middle of the picture written, for the run's preview, when asked for.
    std::shared_ptr<const DibImage> preview;
  };
  std::vector<Output> outputs;
};

struct RunResult {
  bool completed = false;             // false: stopped
  int64_t saved = 0;                  // PicCount
  int64_t problems = 0;               // pictures skipped or failed, one per "(x)" log entry, and
                                      // files saved above the size limit
  QString status;                     // "連続縮小処理完了" or "処理を中断しました"
  QString summary;                    // "《" status "》" line break, count
  QString log;                        // RenLogStr
  std::vector<LogEntry> log_entries;  // what the log text was made from
  QStringList created_files;
  QStringList created_folders;
  std::vector<OutputRecord> records;  // every output tried, for the report
  // What the settings should remember after the run: the resize mode of its
  // resizes ("ModeNo"; none when nothing was resized or the mode was the
  // working filter), and the custom filter section's placeholder key.
  std::optional<int> remember_mode;
  bool remember_filter_placeholder = false;
};

// Writes what a run asks to remember into the store.
void RememberAfterRun(SettingsStore& store, const RunResult& result);

class BatchRun {
 public:
  // The run works on its own copy of the settings and never writes to the
  // settings store.
  BatchRun(RunSettings settings, RunHost& host);
  ~BatchRun();

  // Runs the list. The clock is read for the log; tests may fix it.
  RunResult Run(const std::vector<RunEntry>& entries);

  // fRen_Cancel from the progress window's buttons.
  void Abort() { cancel_ = 1; }
  void Pause() { cancel_ = cancel_ == 1 ? 0 : 2; }  // pausing while an abort is pending cancels it
  void Resume() { cancel_ = 0; }
  int cancel_flag() const { return cancel_; }
  // PicCount so far; may be read from another thread while the run goes on.
  int64_t saved() const { return saved_; }

  void set_clock(std::function<QTime()> clock) { clock_ = std::move(clock); }

  // Supplies prepared entries of the first pass by their list index; null or
  // unusable ones are done by the run itself.
  using PreparedSource = std::function<std::shared_ptr<const PreparedEntry>(size_t index)>;
  void set_prepared(PreparedSource source) { prepared_ = std::move(source); }

  // Called with the target just before a finished file is put in place; lets
  // a test make the name taken at the last moment.
  void set_before_place(std::function<void(const QString& target)> hook) {
    before_place_ = std::move(hook);
  }

  // Called with each record of the report as its output ends, and again
  // with a record whose file a stop deleted afterwards, so that a report
  // written as the run goes holds every output finished before a kill.
  void set_on_record(std::function<void(const OutputRecord&)> hook) {
    on_record_ = std::move(hook);
  }

  // The pixel blocks that this run's decodes reuse; prefetching workers share them.
  const std::shared_ptr<SpareBlocks>& spare_blocks() const { return spares_; }

 private:
  enum class Flow { Next, Stop };
  // One output on its way to the destination: a picture to encode, or a
  // file a worker prepared.
  struct Output {
    const DibImage* image = nullptr;
    PictureNotes notes;  // of image
    QString prepared_file;
    bool copy_source = false;  // the source file itself is saved: it lies within the rule
    int32_t width = 0, height = 0;
    int32_t quality = 0;         // of a prepared file
    bool source_copied = false;  // a prepared file that is a copy of its smaller source
  };
  // The report's record of the output being worked on.
  struct Current {
    bool open = false;
    bool saved = false;
    OutputRecord record;
    size_t first_log = 0;  // its log entries start here
    QElapsedTimer clock;
    double worker_seconds = 0;
  };

  Flow ProcessEntry(const RunEntry& entry, const PreparedEntry* prepared);
  // An entry an earlier run did: logged and recorded, its numbers taken.
  void SkipDone(const RunEntry& entry);
  bool CheckPoint();  // false: the run ends
  // The abort question; true when the run stops (Yes or No), false on Cancel.
  bool AbortQuestion();
  void Defer(const RunEntry& entry);

  // Policies.
  SmallChoice DecideSmall(const RunEntry& entry, const Sizes& proposed);
  // subject: as FailureMessage takes it; reason: the loader's result of a
  // load failure.
  Flow DecideFailure(const RunEntry& entry, LogCode code, const QString& subject,
                     int32_t reason = 0);

  // LoadPicture's result; the picture stood upright by facts_.orientation,
  // its size (the file's, when the decoder reduced it) in facts_.
  int32_t Load(const RunEntry& entry, DibImage& out);
  // Whether the entry's picture goes from the decoder straight into its
  // shrink; the facts then take the file's stored size.
  bool PlanShrinkWhileDecoding(const RunEntry& entry);
  bool Resize(const RunEntry& entry, const Sizes& sizes, const DibImage& source, DibImage& out,
              PictureNotes& notes, const ShrinkWhileLoading* loading = nullptr);
  // Saves one output; Stop when the run must end.
  Flow Save(const RunEntry& entry, const QString& folder, const QString& name, const Output& output,
            bool multi_size);
  bool Write(const RunEntry& entry, const QString& target, const Output& output,
             EncodeOutcome& outcome);
  // A file put in place: counted, timed, logged and recorded.
  void Saved(const RunEntry& entry, const QString& target, const Output& output,
             const EncodeOutcome& outcome);
  void OpenRecord(const RunEntry& entry);
  void CloseRecord();
  // Reports a JPEG file left above the size limit (log, host, exit status).
  void CheckSizeLimit(const RunEntry& entry, const QString& target, int64_t size);
  std::optional<QString> DestinationFolder(const RunEntry& entry);

  RunSettings s_;
  RunHost& host_;
  std::function<QTime()> clock_ = [] { return QTime::currentTime(); };

  std::atomic<int> cancel_{0};
  RunLog log_;
  std::atomic<int64_t> saved_{0};
  NamingState naming_;
  QStringList created_files_, created_folders_;
  std::vector<RunEntry> deferred_;
  bool deferred_pass_ = false;
  // Choices that stay in force for the rest of the run.
  bool over_size_all_skip_ = false;  // fOverSizAllSkip
  bool all_resize_ = false;          // fAllReSiz
  int resize_mode_ = 0;              // ReSizMode: 0 enlarge, 1 margins, 2 keep
  bool error_all_skip_ = false;      // fErrAllSkip
  bool overwrite_all_ = false;
  bool skip_all_ = false;
  QString work_folder_;
  std::unique_ptr<PictureSteps> steps_;
  bool resized_with_listed_mode_ = false;  // a resize ran with a mode below the working filter
  PreparedSource prepared_;
  std::function<void(const QString&)> before_place_;
  std::function<void(const OutputRecord&)> on_record_;
  SourceFacts facts_;  // of the picture being worked on
  std::shared_ptr<SpareBlocks> spares_ = std::make_shared<SpareBlocks>();
  bool source_reduced_ = false;             // the decoder reduced the picture ("FastJpegLoad")
  bool shrink_while_decoding_ = false;      // the entry's picture is never held whole
  bool whole_picture_only_ = false;         // the entry is being redone on the whole picture
  std::pair<int32_t, int32_t> shrink_fit_;  // "FastJpegLoad"'s fit of the picture
  Current current_;
  std::vector<OutputRecord> records_;
};

// The list of outputs of one picture: with the multi-size rule every ticked
// row of the size table, otherwise the run's own rule.
struct OutputTarget {
  int rule;
  int32_t value1, value2;
  std::optional<SizeTextPlacement> size_text;
};
std::vector<OutputTarget> OutputTargets(const RunSettings& s);

// The check a run's settings pass before it starts: every text that becomes
// part of an output name or folder (the added text, the new folder's name,
// the size texts and the folder text of the size table) must name a file in
// the destination, not another folder. The message of the name check, or
// empty when the run may start.
QString RunSettingsProblem(const RunSettings& s);

// Whether an output name names a file in its folder, not the folder itself
// or another one.
bool StaysInFolder(const QString& name);

// The folder sub_folder (plain names joined by "/") below top, made where
// missing, each folder made added to created; with its trailing separator.
// Nothing when a name is empty, "." or "..", or when a folder on the way
// (a link already there) leads out of top.
std::optional<QString> TreeFolder(const QString& top, const QString& sub_folder,
                                  QStringList& created);

}  // namespace kelmarin
