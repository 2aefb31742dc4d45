// The fields of one report line that a re-run reads. A re-run of a large
// tree reads a line for each of its pictures, so the lines the report writes
// itself (flat objects of strings, whole numbers, null and number lists) are
// read directly; any other line goes through the full JSON reader.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>

namespace kelmarin {

struct ReportFields {
  QString type, source, output, status, settings;
  bool has_source_base64 = false;
  // Whole numbers; nullopt for null, a fraction, or a missing key.
  std::optional<int64_t> source_width, source_height, width, height;
  std::optional<int64_t> source_bytes, bytes, quality, source_mtime_ns;
};

// The fields of a line holding one JSON object; nothing for anything else.
std::optional<ReportFields> ReadReportFields(const QByteArray& line);

}  // namespace kelmarin
