/*
 * Reads an earlier run's report and answers which outputs a re-run can keep. Read splits the
 * report into lines and keeps picture records that have a done status, an output name, byte
 * counts, a modification time and settings, grouped by source text. Find returns a source's
 * records only when every record that matches the settings and the source's current stamp still
 * has its output at the recorded size, and their count equals the expected number of outputs. Any
 * mismatch gives an empty list, meaning the picture is redone.
 */
#include "done_outputs.h"

#include <sys/stat.h>

#include <QFile>

#include "report_fields.h"

namespace kelmarin {
namespace {

// The status words of the records a re-run may stand on.
std::optional<OutputRecord::Status> DoneStatus(const QString& word) {
  if (word == QLatin1String("saved")) return OutputRecord::Status::Saved;
  if (word == QLatin1String("copied")) return OutputRecord::Status::Copied;
  if (word == QLatin1String("skipped (done)")) return OutputRecord::Status::Done;
  return std::nullopt;
}

// The size of a regular file at path; -1 for anything else.
int64_t FileBytes(const QString& path) {
  struct stat st;
  // stat follows links. A missing output, a folder or any other non-regular file gives -1, which
  // never equals a recorded size, since Read drops negative sizes.
  if (::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
  return int64_t(st.st_size);
}

}  // namespace

SourceStamp StampOf(const QString& path) {
  struct stat st;
  if (::stat(QFile::encodeName(path).constData(), &st) != 0) return {};
  // Example: 2 seconds and 5 ns give 2000000005. A failed stat keeps both fields at -1.
  return {int64_t(st.st_size), int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

bool DoneOutputs::Read(const QString& path, QString& problem) {
  // Cleared first, so a missing or unreadable report leaves nothing from an earlier read.
  by_source_.clear();
  if (!QFile::exists(path)) return true;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly) || file.isSequential()) {
    problem = QStringLiteral("cannot read the earlier report ") + path;
    return false;
  }
  // Read whole: a report is a few hundred bytes a picture.
  const QByteArray all = file.readAll();
  for (qsizetype at = 0; at < all.size();) {
    qsizetype next = all.indexOf('\n', at);
    // A last line without a newline is still read.
    if (next < 0) next = all.size();
    const std::optional<ReportFields> f = ReadReportFields(all.mid(at, next - at));
    at = next + 1;
    if (!f || f->type != QLatin1String("picture")) continue;
    const std::optional<OutputRecord::Status> status = DoneStatus(f->status);
    // A name that was not UTF-8 cannot be compared by its text.
    if (!status || f->output.isEmpty() || f->has_source_base64) continue;
    // Width, height and quality may be absent and read as 0. The fields Find and the output check
    // need must be present.
    if (!f->bytes || !f->source_bytes || !f->source_mtime_ns || f->settings.isEmpty()) continue;
    OutputRecord r;
    r.source = f->source;
    r.output = f->output;
    r.status = *status;
    r.source_width = int32_t(f->source_width.value_or(0));
    r.source_height = int32_t(f->source_height.value_or(0));
    r.width = int32_t(f->width.value_or(0));
    r.height = int32_t(f->height.value_or(0));
    r.source_bytes = *f->source_bytes;
    r.bytes = *f->bytes;
    r.quality = int32_t(f->quality.value_or(0));
    r.source_mtime_ns = *f->source_mtime_ns;
    r.settings = f->settings.toLatin1();
    if (r.bytes < 0 || r.source_bytes < 0 || r.source_mtime_ns < 0) continue;
    by_source_[r.source].push_back(std::move(r));
  }
  return true;
}

std::vector<OutputRecord> DoneOutputs::Find(const QString& source, const SourceStamp& stamp,
                                            const QByteArray& settings, size_t outputs) const {
  const auto it = by_source_.constFind(source);
  // A source whose stamp could not be taken is always redone.
  if (it == by_source_.cend() || stamp.mtime_ns < 0) return {};
  std::vector<OutputRecord> done;
  for (const OutputRecord& r : *it) {
    if (r.settings != settings || r.source_bytes != stamp.bytes ||
        r.source_mtime_ns != stamp.mtime_ns)
      continue;
    // One moved or resized output makes the whole picture be redone.
    if (FileBytes(r.output) != r.bytes) return {};
    done.push_back(r);
  }
  // Example: 2 outputs expected but 1 record found gives an empty list. The same happens when the
  // report repeats records and 3 are found.
  if (done.size() != outputs) return {};
  return done;
}

}  // namespace kelmarin
