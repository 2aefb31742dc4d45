// What an earlier run's report says was done: the pictures it saved, with
// their sources' size and modification time and the settings fingerprint,
// so that a re-run passes over what it would only make again.
#pragma once

#include <QHash>
#include <QString>
#include <cstdint>
#include <vector>

#include "run_report.h"

namespace kelmarin {

// A source file as a re-run compares it.
struct SourceStamp {
  int64_t bytes = -1;
  int64_t mtime_ns = -1;  // -1: the file cannot be read
};

// The stamp of the file at path now (links followed).
SourceStamp StampOf(const QString& path);

class DoneOutputs {
 public:
  // Reads a report. A missing file is an empty report (the first run); a
  // line that is not a whole JSON object (the end of a killed run) is passed
  // over, and so is anything but a saved, copied or passed-over picture.
  // False only when the file exists but cannot be read as a report.
  bool Read(const QString& path, QString& problem);

  // The outputs an earlier run made of source with the same settings from
  // the same file, when there are `outputs` of them and each is still in
  // place with the size recorded; empty when the picture must be done.
  std::vector<OutputRecord> Find(const QString& source, const SourceStamp& stamp,
                                 const QByteArray& settings, size_t outputs) const;

  size_t size() const { return size_t(by_source_.size()); }

 private:
  QHash<QString, std::vector<OutputRecord>> by_source_;
};

}  // namespace kelmarin
