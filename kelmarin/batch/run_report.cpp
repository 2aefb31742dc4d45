/*
 * Builds the JSON lines of the run report: one per output record, one per input the run never saw,
 * and a closing summary. Each line is put together by Line, which appends already-encoded JSON
 * values under keys in call order. Strings go through JsonString, so any file name gives valid
 * JSON. Values that are not known are written as null or left out, not written as zeros.
 */
#include "run_report.h"

#include <cmath>
#include <cstdio>

namespace kelmarin {
namespace {

const char* StatusWord(OutputRecord::Status s) {
  switch (s) {
    case OutputRecord::Status::Saved:
      return "saved";
    case OutputRecord::Status::Copied:
      return "copied";
    case OutputRecord::Status::Skipped:
      return "skipped";
    case OutputRecord::Status::Failed:
      return "failed";
    case OutputRecord::Status::Deleted:
      return "deleted";
    case OutputRecord::Status::Done:
      return "skipped (done)";
  }
  // Reached only for a value outside the enum.
  return "skipped";
}

// True when the bytes survive a UTF-8 decode and re-encode unchanged; invalid sequences turn into
// U+FFFD and so come back different.
bool IsUtf8(const QByteArray& bytes) { return QString::fromUtf8(bytes).toUtf8() == bytes; }

QByteArray Seconds(double s) {
  char text[32];
  // Negative, NaN or infinite times print as 0.000; e.g. 1.23456 prints as 1.235.
  std::snprintf(text, sizeof text, "%.3f", std::isfinite(s) && s > 0 ? s : 0.0);
  return text;
}

// Keys in the order a reader expects them; values already JSON.
class Line {
 public:
  Line& Add(const char* key, const QByteArray& json) {
    // The first key opens the object and later keys are comma-separated; Done adds the closing
    // brace.
    text_ += text_.isEmpty() ? "{" : ",";
    text_ += '"';
    text_ += key;
    text_ += "\":";
    text_ += json;
    return *this;
  }
  Line& Add(const char* key, int64_t n) { return Add(key, QByteArray::number(qlonglong(n))); }
  Line& Size(const char* key, int64_t n) {
    // A negative size means unknown and is written as null.
    return n < 0 ? Add(key, QByteArray("null")) : Add(key, n);
  }
  QByteArray Done() const { return text_ + "}"; }

 private:
  QByteArray text_;
};

}  // namespace

QByteArray JsonString(const QString& text) {
  QByteArray out = "\"";
  out.reserve(text.size() + 2);
  // Characters that need no escape go over in runs, not one at a time.
  qsizetype plain = 0;
  auto flush = [&](qsizetype upto) {
    if (upto > plain) out += QStringView(text).mid(plain, upto - plain).toUtf8();
  };
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t u = text[i].unicode();
    const bool needs_care =
        u < 0x20 || u == 0x7F || u == u'"' || u == u'\\' || QChar::isSurrogate(u);
    // Plain characters are not copied one by one; flush later copies the whole run since plain at
    // once.
    if (!needs_care) continue;
    flush(i);
    // The plain run starts again after the character handled here.
    plain = i + 1;
    switch (u) {
      case u'"':
        out += "\\\"";
        continue;
      case u'\\':
        out += "\\\\";
        continue;
      case u'\n':
        out += "\\n";
        continue;
      case u'\r':
        out += "\\r";
        continue;
      case u'\t':
        out += "\\t";
        continue;
      default:
        break;
    }
    // DEL too: JSON would take it raw, but a terminal showing the report
    // would not.
    if (u < 0x20 || u == 0x7F) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", unsigned(u));
      out += escaped;
    } else if (QChar::isHighSurrogate(u) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
      // A complete pair is copied as UTF-8 (four bytes), and both halves are stepped over.
      out += text.mid(i, 2).toUtf8();
      ++i;
      plain = i + 1;
    } else {
      out += "\\ufffd";  // half a pair is no character: JSON readers may refuse it
    }
  }
  flush(text.size());
  return out + "\"";
}

QByteArray ReportLine(const OutputRecord& r) {
  QByteArray codes = "[";
  for (size_t i = 0; i < r.codes.size(); ++i)
    codes += (i ? "," : "") + QByteArray::number(r.codes[i]);
  codes += "]";
  Line line;
  line.Add("type", QByteArray("\"picture\""))
      .Add("source", JsonString(r.source))
      .Add("output", r.output.isEmpty() ? QByteArray("null") : JsonString(r.output))
      .Add("status", '"' + QByteArray(StatusWord(r.status)) + '"')
      .Add("codes", codes);
  // A picture that was never loaded has width 0, so both source sizes become null.
  if (r.source_width > 0) {
    line.Add("source_width", r.source_width).Add("source_height", r.source_height);
  } else {
    line.Add("source_width", QByteArray("null")).Add("source_height", QByteArray("null"));
  }
  if (!r.output.isEmpty()) {
    line.Add("width", r.width).Add("height", r.height);
  } else {
    line.Add("width", QByteArray("null")).Add("height", QByteArray("null"));
  }
  // bytes is null when no output file was written, whatever the record holds.
  line.Size("source_bytes", r.source_bytes).Size("bytes", r.output.isEmpty() ? -1 : r.bytes);
  line.Add("quality", r.quality > 0 ? QByteArray::number(r.quality) : QByteArray("null"));
  line.Add("seconds", Seconds(r.seconds));
  // The mtime, settings fingerprint and frame count appear only when known; otherwise their keys
  // are absent.
  if (r.source_mtime_ns >= 0) line.Add("source_mtime_ns", r.source_mtime_ns);
  if (!r.settings.isEmpty()) line.Add("settings", JsonString(QString::fromLatin1(r.settings)));
  if (r.frames > 1) line.Add("frames", r.frames);
  return line.Done();
}

QByteArray InputLine(const QByteArray& raw, const char* status) {
  Line line;
  line.Add("type", QByteArray("\"picture\"")).Add("source", JsonString(QString::fromUtf8(raw)));
  // The exact bytes are added only when decoding them as UTF-8 lost something from the readable
  // source.
  if (!IsUtf8(raw)) line.Add("source_base64", '"' + raw.toBase64() + '"');
  line.Add("output", QByteArray("null"))
      .Add("status", '"' + QByteArray(status) + '"')
      .Add("codes", QByteArray("[]"));
  return line.Done();
}

QByteArray SummaryLine(const ReportSummary& s) {
  return Line()
      .Add("type", QByteArray("\"summary\""))
      .Add("status", QByteArray(s.completed ? "\"completed\"" : "\"stopped\""))
      .Add("pictures", s.pictures)
      .Add("saved", s.saved)
      .Add("problems", s.problems)
      .Add("not_run", s.not_run)
      .Add("seconds", Seconds(s.seconds))
      .Done();
}

}  // namespace kelmarin
