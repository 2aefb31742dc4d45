// The run log text (RenLogStr) that a batch run builds entry by entry.
#pragma once

#include <QString>
#include <QTime>
#include <cstdint>
#include <vector>

namespace kelmarin {

enum class LogCode {
  Start = 0,
  Enlarged = 1,
  Margins = 2,
  KeptSize = 3,
  SmallSkipped = 4,
  Renamed = 5,
  Overwritten = 6,
  NotSaved = 7,
  LoadFailed = 11,
  ResizeFailed = 12,
  SaveFailed = 13,
  OtherFailure = 15,
  // Not among the codes of the log table: a file the size search could not
  // bring down to the limit (a failed probe, or a kept Exif block larger
  // than the limit by itself). Written only when that happens.
  AboveSizeLimit = 19,
  // Also not in the table: the source file itself was saved as the output
  // ("SkipLarger"), because the output came out larger at the same pixel
  // size, or because the source already lies within the size rule.
  CopiedLarger = 20,
  CopiedWithin = 21,
  // Nor this: an earlier run made the picture's outputs with the same
  // settings and they are still there, so it was passed over.
  SkippedDone = 22,
  // Nor this: an animated GIF, whose frames the loader draws over each
  // other into one still picture; the animation is not kept (number: its
  // frames). A note, not a problem.
  AnimationFlattened = 23,
  Aborted = 16,
  Deleted = 17,
  End = 18,
};

// One entry of the log, kept with what it was made from; the text is
// formatted when asked for.
struct LogEntry {
  LogCode code = LogCode::Start;
  QString path;         // the picture (codes 1 to 15 and 19)
  QString new_name;     // codes 5, 6 and 19
  int64_t number = 0;   // code 0: run-list entries; 18: pictures saved; 19: bytes; 22: frames
  QString destination;  // code 0
  QTime time;           // codes 0 and 18
  QTime start;          // code 18
  int32_t reason = 0;   // code 11: the loader's result (the library's code)
};

class RunLog {
 public:
  // Code 0: replaces any earlier entries. entries counts excluded ones too.
  void Begin(const QTime& now, int64_t entries, const QString& destination);
  // Codes 1 to 15 for the picture at path; new_name for codes 5 and 6;
  // reason, for code 11, the loader's result.
  void Entry(LogCode code, const QString& path, const QString& new_name = {}, int32_t reason = 0);
  // The file name saved above the limit and its size in bytes.
  void AboveSizeLimit(const QString& path, const QString& name, int64_t size);
  void AnimationFlattened(const QString& path, int64_t frames);
  void Aborted();
  void Deleted();
  // Code 18; the run time is taken modulo one day.
  void End(const QTime& now, const QTime& start, int64_t saved);

  const std::vector<LogEntry>& entries() const { return entries_; }
  // RenLogStr: every entry in its text form.
  QString text() const;
  // Entries of pictures that were skipped or failed ("(x)" entries) and of
  // files saved above the size limit.
  int64_t problems() const;
  void Clear() { entries_.clear(); }

 private:
  std::vector<LogEntry> entries_;
};

// The text of one entry, as RenLogStr holds it.
QString EntryText(const LogEntry& entry);

// The line of a file saved above the size limit.
QString AboveSizeLimitText(const QString& name, int64_t size);

// "(元になる画像と同じフォルダ)" with the new folder's name, or the fixed folder.
QString LogDestination(bool same_folder, const QString& new_folder, const QString& fixed);

}  // namespace kelmarin
