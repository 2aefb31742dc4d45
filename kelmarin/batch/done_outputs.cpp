#include "done_outputs.h"

#include <sys/stat.h>

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

namespace kelmarin {
namespace {

// The status words of the records a re-run may stand on.
std::optional<OutputRecord::Status> DoneStatus(const QString& word) {
  if (word == QLatin1String("saved")) return OutputRecord::Status::Saved;
  if (word == QLatin1String("copied")) return OutputRecord::Status::Copied;
  if (word == QLatin1String("skipped (done)")) return OutputRecord::Status::Done;
  return std::nullopt;
}

// Exact for nanosecond times too, which a double would round.
int64_t Whole(const QJsonValue& v, int64_t fallback = -1) { return v.toInteger(fallback); }

// The size of a regular file at path; -1 for anything else.
int64_t FileBytes(const QString& path) {
  struct stat st;
  if (::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
  return int64_t(st.st_size);
}

}  // namespace

SourceStamp StampOf(const QString& path) {
  struct stat st;
  if (::stat(QFile::encodeName(path).constData(), &st) != 0) return {};
  return {int64_t(st.st_size), int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

bool DoneOutputs::Read(const QString& path, QString& problem) {
  by_source_.clear();
  if (!QFile::exists(path)) return true;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly) || file.isSequential()) {
    problem = QStringLiteral("cannot read the earlier report ") + path;
    return false;
  }
  while (!file.atEnd()) {
    const QByteArray line = file.readLine();
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(line, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) continue;
    const QJsonObject o = doc.object();
    if (o.value(QLatin1String("type")).toString() != QLatin1String("picture")) continue;
    const std::optional<OutputRecord::Status> status =
        DoneStatus(o.value(QLatin1String("status")).toString());
    const QString output = o.value(QLatin1String("output")).toString();
    // A name that was not UTF-8 cannot be compared by its text.
    if (!status || output.isEmpty() || o.contains(QLatin1String("source_base64"))) continue;
    OutputRecord r;
    r.source = o.value(QLatin1String("source")).toString();
    r.output = output;
    r.status = *status;
    r.source_width = int32_t(Whole(o.value(QLatin1String("source_width")), 0));
    r.source_height = int32_t(Whole(o.value(QLatin1String("source_height")), 0));
    r.width = int32_t(Whole(o.value(QLatin1String("width")), 0));
    r.height = int32_t(Whole(o.value(QLatin1String("height")), 0));
    r.source_bytes = Whole(o.value(QLatin1String("source_bytes")));
    r.bytes = Whole(o.value(QLatin1String("bytes")));
    r.quality = int32_t(Whole(o.value(QLatin1String("quality")), 0));
    r.source_mtime_ns = Whole(o.value(QLatin1String("source_mtime_ns")));
    r.settings = o.value(QLatin1String("settings")).toString().toLatin1();
    if (r.bytes < 0 || r.source_bytes < 0 || r.source_mtime_ns < 0 || r.settings.isEmpty())
      continue;
    by_source_[r.source].push_back(std::move(r));
  }
  return true;
}

std::vector<OutputRecord> DoneOutputs::Find(const QString& source, const SourceStamp& stamp,
                                            const QByteArray& settings, size_t outputs) const {
  const auto it = by_source_.constFind(source);
  if (it == by_source_.cend() || stamp.mtime_ns < 0) return {};
  std::vector<OutputRecord> done;
  for (const OutputRecord& r : *it) {
    if (r.settings != settings || r.source_bytes != stamp.bytes ||
        r.source_mtime_ns != stamp.mtime_ns)
      continue;
    if (FileBytes(r.output) != r.bytes) return {};
    done.push_back(r);
  }
  if (done.size() != outputs) return {};
  return done;
}

}  // namespace kelmarin
