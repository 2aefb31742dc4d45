/*
 * Reads one report line into ReportFields. A quick reader takes flat objects whose values are
 * scalars or arrays of scalars, and stores known keys as it meets them. Whatever it refuses, such
 * as nested values, lone surrogates or bad syntax, goes to QJsonDocument instead. Both paths give
 * the same fields: text only from strings, and whole numbers only from integers that fit.
 */
#include "report_fields.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <cstring>

namespace kelmarin {
namespace {

// A value as the direct reader found it.
struct Value {
  // Other covers null, true, false, arrays and numbers that are not whole, and such values clear
  // the field they meet.
  enum Kind { Text, Whole, Other } kind = Other;
  QByteArray text;  // UTF-8, unescaped
  int64_t whole = 0;
};

class FlatReader {
 public:
  FlatReader(const char* p, const char* end) : p_(p), end_(end) {}

  // False when the line is not a flat object this reader takes.
  bool Read(ReportFields& f) {
    Skip();
    if (!Take('{')) return false;
    Skip();
    // Text after the closing brace, other than white space, makes the line the full reader's.
    if (Take('}')) return AtEnd();
    for (;;) {
      QByteArray key;
      Value value;
      if (!String(key)) return false;
      Skip();
      if (!Take(':')) return false;
      Skip();
      if (!ReadValue(value)) return false;
      Store(f, key, value);
      Skip();
      if (Take('}')) return AtEnd();
      if (!Take(',')) return false;
      Skip();
    }
  }

 private:
  bool Take(char c) {
    if (p_ < end_ && *p_ == c) {
      ++p_;
      return true;
    }
    return false;
  }
  void Skip() {
    while (p_ < end_ && (*p_ == ' ' || *p_ == '\t' || *p_ == '\r' || *p_ == '\n')) ++p_;
  }
  bool AtEnd() {
    Skip();
    return p_ == end_;
  }
  static int Hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  }
  // Four hex digits after "\u".
  bool Unit(char16_t& unit) {
    if (end_ - p_ < 4) return false;
    int v = 0;
    for (int i = 0; i < 4; ++i) {
      const int h = Hex(p_[i]);
      if (h < 0) return false;
      v = v * 16 + h;
    }
    p_ += 4;
    unit = char16_t(v);
    return true;
  }
  // Plain runs are copied as bytes, so bytes of 0x80 and above pass through unchecked. Raw control
  // bytes below 0x20 are refused.
  bool String(QByteArray& out) {
    if (!Take('"')) return false;
    for (;;) {
      const char* run = p_;
      while (p_ < end_ && *p_ != '"' && *p_ != '\\' && uint8_t(*p_) >= 0x20) ++p_;
      out.append(run, p_ - run);
      if (p_ == end_ || uint8_t(*p_) < 0x20) return false;
      if (*p_++ == '"') return true;
      if (p_ == end_) return false;
      const char e = *p_++;
      switch (e) {
        case '"':
        case '\\':
        case '/':
          out += e;
          break;
        case 'b':
          out += '\b';
          break;
        case 'f':
          out += '\f';
          break;
        case 'n':
          out += '\n';
          break;
        case 'r':
          out += '\r';
          break;
        case 't':
          out += '\t';
          break;
        case 'u': {
          char16_t units[2];
          if (!Unit(units[0])) return false;
          qsizetype count = 1;
          if (QChar::isHighSurrogate(units[0])) {
            if (end_ - p_ < 2 || p_[0] != '\\' || p_[1] != 'u') return false;
            p_ += 2;
            if (!Unit(units[1]) || !QChar::isLowSurrogate(units[1])) return false;
            count = 2;
          } else if (QChar::isSurrogate(units[0])) {
            return false;  // half a pair: the full reader decides
          }
          out += QStringView(units, count).toUtf8();
          break;
        }
        default:
          return false;
      }
    }
  }
  // A number: whole when it is digits only and fits.
  bool Number(Value& v) {
    const char* start = p_;
    Take('-');
    while (p_ < end_ && ((*p_ >= '0' && *p_ <= '9') || *p_ == '.' || *p_ == 'e' || *p_ == 'E' ||
                         *p_ == '+' || *p_ == '-'))
      ++p_;
    if (p_ == start) return false;
    const QByteArray text(start, p_ - start);
    bool ok = false;
    const qlonglong n = text.toLongLong(&ok);
    if (ok) {
      v.kind = Value::Whole;
      v.whole = n;
    }
    return true;
  }
  bool Word(const char* word) {
    const size_t n = std::strlen(word);
    if (size_t(end_ - p_) < n || std::memcmp(p_, word, n) != 0) return false;
    p_ += n;
    return true;
  }
  bool Scalar(Value& v) {
    if (p_ == end_) return false;
    if (*p_ == '"') {
      v.kind = Value::Text;
      return String(v.text);
    }
    if (Word("null") || Word("true") || Word("false")) return true;
    return Number(v);
  }
  // Only arrays of scalars are read, and only to skip them: the items are dropped and the value
  // stays Other. A nested array or object sends the line to the full reader.
  bool ReadValue(Value& v) {
    if (!Take('[')) return Scalar(v);
    Skip();
    if (Take(']')) return true;
    for (;;) {
      Value item;
      if (p_ < end_ && (*p_ == '[' || *p_ == '{')) return false;
      if (!Scalar(item)) return false;
      Skip();
      if (Take(']')) return true;
      if (!Take(',')) return false;
      Skip();
    }
  }

  // Unknown keys are ignored, and only the presence of source_base64 is kept.
  static void Store(ReportFields& f, const QByteArray& key, const Value& v) {
    auto text = [&](QString& field) {
      field = v.kind == Value::Text ? QString::fromUtf8(v.text) : QString();
    };
    auto whole = [&](std::optional<int64_t>& field) {
      field = v.kind == Value::Whole ? std::optional(v.whole) : std::nullopt;
    };
    if (key == "type")
      text(f.type);
    else if (key == "source")
      text(f.source);
    else if (key == "output")
      text(f.output);
    else if (key == "status")
      text(f.status);
    else if (key == "settings")
      text(f.settings);
    else if (key == "source_base64")
      f.has_source_base64 = true;
    else if (key == "source_width")
      whole(f.source_width);
    else if (key == "source_height")
      whole(f.source_height);
    else if (key == "width")
      whole(f.width);
    else if (key == "height")
      whole(f.height);
    else if (key == "source_bytes")
      whole(f.source_bytes);
    else if (key == "bytes")
      whole(f.bytes);
    else if (key == "quality")
      whole(f.quality);
    else if (key == "source_mtime_ns")
      whole(f.source_mtime_ns);
  }

  const char* p_;
  const char* const end_;
};

std::optional<ReportFields> FromJsonReader(const QByteArray& line) {
  QJsonParseError error;
  const QJsonDocument doc = QJsonDocument::fromJson(line, &error);
  if (error.error != QJsonParseError::NoError || !doc.isObject()) return std::nullopt;
  const QJsonObject o = doc.object();
  ReportFields f;
  const auto text = [&](const char* key) { return o.value(QLatin1String(key)).toString(); };
  // toInteger gives its default for anything that is not an integer. A stored -1 is told from a
  // default by asking again with 0: -1 gives -1 both times, while a string gives -1 and then 0, so
  // null.
  const auto whole = [&](const char* key) -> std::optional<int64_t> {
    const QJsonValue v = o.value(QLatin1String(key));
    const qint64 n = v.toInteger(-1);
    if (n == -1 && v.toInteger(0) != -1) return std::nullopt;
    return n;
  };
  f.type = text("type");
  f.source = text("source");
  f.output = text("output");
  f.status = text("status");
  f.settings = text("settings");
  // Presence alone counts, whatever the value.
  f.has_source_base64 = o.contains(QLatin1String("source_base64"));
  f.source_width = whole("source_width");
  f.source_height = whole("source_height");
  f.width = whole("width");
  f.height = whole("height");
  f.source_bytes = whole("source_bytes");
  f.bytes = whole("bytes");
  f.quality = whole("quality");
  f.source_mtime_ns = whole("source_mtime_ns");
  return f;
}

}  // namespace

std::optional<ReportFields> ReadReportFields(const QByteArray& line) {
  ReportFields f;
  // When the quick reader refuses a line, the fields it had filled are dropped, because the full
  // reader starts from a fresh ReportFields.
  if (FlatReader(line.constData(), line.constData() + line.size()).Read(f)) return f;
  return FromJsonReader(line);
}

}  // namespace kelmarin
