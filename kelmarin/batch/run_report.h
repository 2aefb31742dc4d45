// The report of a run for pipelines: one JSON line for each output of each
// picture (or each picture that came to nothing), and a summary line.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <vector>

namespace kelmarin {

// What became of one output of one picture, as the run saw it.
struct OutputRecord {
  // Deleted: saved, then removed again when the run was stopped and the
  // user chose to delete what it had made. Done: passed over, because an
  // earlier run made its outputs with the same settings and they are still
  // there (the record then names them).
  enum class Status { Saved, Copied, Skipped, Failed, Deleted, Done };
  QString source;
  QString output;  // the file written; empty when none was
  Status status = Status::Skipped;
  std::vector<int> codes;                       // the codes of the run log entries it got, in order
  int32_t source_width = 0, source_height = 0;  // upright, as the size rule saw it; 0: not loaded
  int32_t width = 0, height = 0;                // of the file written
  int64_t source_bytes = -1, bytes = -1;        // -1: unknown or no file
  int32_t quality = 0;                          // the JPEG quality chosen; 0: none
  double seconds = 0;                           // the work on it, its picture's decoding included
  // What a later run compares to tell whether the picture is done: the
  // source's modification time and the run's settings fingerprint. Written
  // only when known.
  int64_t source_mtime_ns = -1;
  QByteArray settings;
  int32_t frames = 0;  // an animated GIF's frames, drawn into one still picture; 0 otherwise
};

// A JSON string: the text's characters as UTF-8, quotes, backslashes and
// control characters escaped, half a surrogate pair as \ufffd, so the line
// is valid JSON whatever the name. (Names that came from bytes that are not
// UTF-8 already hold U+FFFD in their place.)
QByteArray JsonString(const QString& text);

// One line (without its line break) for a record.
QByteArray ReportLine(const OutputRecord& record);

// A line for an input the run never saw: status "missing" (no such file) or
// "not_processed" (its name is not valid UTF-8). raw is the name's bytes as
// given; when they are not UTF-8 the line carries them exactly in
// "source_base64" beside the readable "source".
QByteArray InputLine(const QByteArray& raw, const char* status);

struct ReportSummary {
  bool completed = true;
  int64_t pictures = 0;  // given to the run
  int64_t saved = 0;     // files saved (PicCount), copies included
  int64_t problems = 0;  // skipped, failed, above the size limit
  int64_t not_run = 0;   // missing and not processed inputs
  double seconds = 0;
};
QByteArray SummaryLine(const ReportSummary& summary);

}  // namespace kelmarin
