/*
 * Reads and writes the multi-size program's three text files, each read through ReadLines, which
 * caps the size and strips line breaks. Loading never fails outright: the size table falls back to
 * its defaults, the choices to a set built from the settings store and start folders, and each
 * missing or out-of-range line to its own default. LoadMultiSizeSettings reads the choices before
 * the comment because a comment file, when present, replaces the comment carried over from the
 * fallback. SaveMultiSizeSettings writes the choices one value per line in the order LoadChoices
 * reads them, so the two line lists must change together.
 */
#include "multi_size_files.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStringList>
#include <cmath>

#include "batch/load_picture.h"

namespace kelmarin {
namespace {

// Compared exactly against the first line after its trailing carriage return is removed.
const QString kTableHeader = QStringLiteral("MultiSizeSaveData v1.0");
const QString kChoicesHeader = QStringLiteral("MultiSizeSaveData v1.1(sub)");

// The files are a few hundred bytes; anything much larger is not one of them.
constexpr qint64 kMaxFileBytes = qint64{1} << 20;

// The lines of a small regular file, without their line breaks; nothing when
// it is missing, not a regular file (a FIFO would block) or too large.
std::optional<QStringList> ReadLines(const QString& path) {
  QFile file;
  // The size is checked before reading and again after, reading at most one byte past the limit,
  // so a file that grows in between is still refused.
  if (!OpenRegularFile(path, file) || file.size() > kMaxFileBytes) return std::nullopt;
  const QByteArray bytes = file.read(kMaxFileBytes + 1);
  if (bytes.size() > kMaxFileBytes) return std::nullopt;
  // For example "a\r\nb\r\n" splits into "a\r", "b\r" and "", and ends as "a", "b"; an empty file
  // ends as no lines, which every caller treats like a missing header.
  QStringList lines = QString::fromUtf8(bytes).split(u'\n');
  if (lines.last().isEmpty()) lines.removeLast();  // the break that ends the last line
  for (QString& l : lines)
    if (l.endsWith(u'\r')) l.chop(1);
  return lines;
}

// QSaveFile replaces the target only at commit, so a failed or short write leaves the old file as
// it was.
bool WriteWhole(const QString& path, const QString& text) {
  QSaveFile file(path);
  const QByteArray bytes = text.toUtf8();
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

// A line of a file cut short reads as absent.
std::optional<QString> Line(const QStringList& lines, int index) {
  if (index >= lines.size()) return std::nullopt;
  return lines[index];
}

// An unparsable, absent or out-of-range line gives fallback; for example a quality of 150 against
// 1..100 reads as 80.
int32_t IntIn(const std::optional<QString>& line, int32_t lo, int32_t hi, int32_t fallback) {
  const std::optional<int32_t> v = line ? ParseInt(*line) : std::nullopt;
  return v && *v >= lo && *v <= hi ? *v : fallback;
}

bool Bool(const std::optional<QString>& line, bool fallback) {
  const std::optional<bool> v = line ? ParseBool(*line) : std::nullopt;
  return v.value_or(fallback);
}

QString Flag(bool b) { return b ? QStringLiteral("True") : QStringLiteral("False"); }

}  // namespace

// data_folder is joined without a separator, so it must end with one: "/d/" gives
// "/d/MultiSize/main1.dat".
QString SizeTableFile(const QString& data_folder) {
  return data_folder + QStringLiteral("MultiSize/main1.dat");
}
QString ChoicesFile(const QString& data_folder) {
  return data_folder + QStringLiteral("MultiSize/sub1.dat");
}
QString CommentFile(const QString& data_folder) {
  return data_folder + QStringLiteral("MultiSize/jpc1.dat");
}

SizeTable LoadMultiSizeTable(const QString& path) {
  const std::optional<QStringList> read = ReadLines(path);
  // A missing, empty or foreign file gives the whole default table, not a per-line mix.
  if (!read || read->isEmpty() || read->first() != kTableHeader) return SizeTable::Defaults();
  const QStringList& lines = *read;
  // Surrounding spaces are ignored, and NaN or infinity counts as unparsable.
  auto number = [](const std::optional<QString>& s) -> std::optional<double> {
    if (!s) return std::nullopt;
    bool ok = false;
    const double v = s->trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v)) return std::nullopt;
    return v;
  };
  // A flag other than 0 and 1 counts as other; an absent one as fallback.
  auto flag = [&](int index, int other, int fallback) {
    const std::optional<QString> s = Line(lines, index);
    if (!s) return fallback;
    const double v = number(s).value_or(other);
    return v == 0 ? 0 : v == 1 ? 1 : other;
  };
  // The value is rounded first, so "639.6" gives 640; "0", "40000" and unparsable text all give
  // fallback, the last through the value_or(0).
  auto size = [&](int index, int32_t fallback) {
    const double v = std::nearbyint(number(Line(lines, index)).value_or(0));
    return v < 1 || v > 32737 ? fallback : static_cast<int32_t>(v);
  };
  const QString missing_text = QStringLiteral("_a");
  SizeTable t;
  t.text_position = flag(1, 1, 1);
  t.omit_destination = flag(2, 1, 0);
  t.folder_text = Line(lines, 3).value_or(missing_text);
  for (int i = 0; i < 8; ++i) {
    SizeRow& r = t.rows[size_t(i)];
    const int first = 4 + 4 * i;
    // Anything but exactly 1, an absent line included, leaves the row unticked.
    r.ticked = flag(first, 0, 0) == 1;
    r.width = size(first + 1, 640);
    r.height = size(first + 2, 480);
    r.text = Line(lines, first + 3).value_or(missing_text);
  }
  return t;
}

MultiSizeChoices ChoicesFromStore(const SettingsStore& store, const StartFolders& start) {
  MultiSizeChoices c;
  c.open_folder = start.open;
  c.fixed_folder = start.save;
  c.jpeg = LoadJpegSettings(store, QString());
  return c;
}

std::optional<MultiSizeChoices> LoadChoices(const QString& path, const MultiSizeChoices& fallback) {
  const std::optional<QStringList> read = ReadLines(path);
  if (!read || read->isEmpty() || read->first() != kChoicesHeader) return std::nullopt;
  const QStringList& lines = *read;
  auto line = [&](int number) { return Line(lines, number - 1); };
  MultiSizeChoices c;
  c.mode = IntIn(line(2), 0, 32737, 1);
  c.format = IntIn(line(3), 0, 2, 1);
  c.subfolder = Bool(line(4), false);
  // Only an absent line falls back; a present but empty line keeps an empty folder.
  c.open_folder = line(5).value_or(fallback.open_folder);
  c.fixed_folder = line(6).value_or(fallback.fixed_folder);
  c.subfolder_name = line(7).value_or(QStringLiteral("Resize"));
  JpegSettings& j = c.jpeg;
  j.quality = IntIn(line(8), 1, 100, 80);
  j.subsample_cb_x = IntIn(line(9), 0, 1, 1);
  j.subsample_cb_y = IntIn(line(10), 0, 1, 1);
  j.subsample_cr_x = IntIn(line(11), 0, 1, 1);
  j.subsample_cr_y = IntIn(line(12), 0, 1, 1);
  j.optimize_coding = IntIn(line(13), 0, 1, 1);
  j.optimize_header = IntIn(line(14), 0, 1, 1);
  j.progressive = IntIn(line(15), 0, 1, 0);
  j.grayscale = IntIn(line(16), 0, 1, 0);
  j.size_limit_on = Bool(line(17), false);
  j.size_limit_exact = Bool(line(18), false);
  // A limit outside 500..50000000 reads as 65536.
  j.size_limit = IntIn(line(19), 500, 50000000, 65536);
  j.size_limit_in_kb = Bool(line(20), true);
  j.keep_exif = Bool(line(21), false);
  // The comment is never read from this file.
  j.comment = fallback.jpeg.comment;
  // Files written before WebP end above this line: lossy.
  c.webp_lossless = Bool(line(22), false);
  return c;
}

std::optional<QString> LoadComment(const QString& path) {
  const std::optional<QStringList> lines = ReadLines(path);
  if (!lines) return std::nullopt;
  // Lines are joined with nothing between them: "ab\r\ncd\r\n" gives "abcd"; an empty file gives
  // an empty comment, not nothing.
  return lines->join(QString());
}

MultiSizeSettings LoadMultiSizeSettings(const QString& data_folder, const SettingsStore& store,
                                        const StartFolders& start) {
  MultiSizeSettings s;
  s.table = LoadMultiSizeTable(SizeTableFile(data_folder));
  const MultiSizeChoices stored = ChoicesFromStore(store, start);
  // When sub1.dat is unusable, all choices come from the store and start folders.
  s.choices = LoadChoices(ChoicesFile(data_folder), stored).value_or(stored);
  if (std::optional<QString> comment = LoadComment(CommentFile(data_folder)))
    s.choices.jpeg.comment = *comment;
  return s;
}

bool SaveMultiSizeSettings(const QString& data_folder, const MultiSizeSettings& s) {
  // When the folder cannot be made, no file is written.
  if (!QDir().mkpath(data_folder + QStringLiteral("MultiSize"))) return false;
  const MultiSizeChoices& c = s.choices;
  const JpegSettings& j = c.jpeg;
  const QStringList lines = {
      kChoicesHeader,
      QString::number(c.mode),
      QString::number(c.format),
      Flag(c.subfolder),
      c.open_folder,
      c.fixed_folder,
      c.subfolder_name,
      QString::number(j.quality),
      QString::number(j.subsample_cb_x),
      QString::number(j.subsample_cb_y),
      QString::number(j.subsample_cr_x),
      QString::number(j.subsample_cr_y),
      QString::number(j.optimize_coding),
      QString::number(j.optimize_header),
      QString::number(j.progressive),
      QString::number(j.grayscale),
      Flag(j.size_limit_on),
      Flag(j.size_limit_exact),
      QString::number(j.size_limit),
      Flag(j.size_limit_in_kb),
      Flag(j.keep_exif),
      Flag(c.webp_lossless),
  };
  // The three writes are separate statements, so a failing one does not stop the others.
  const bool table = SaveSizeTable(SizeTableFile(data_folder), s.table);
  // The final line break is the one ReadLines drops on reading.
  const bool choices = WriteWhole(ChoicesFile(data_folder), lines.join(u'\n') + u'\n');
  // A comment holding line breaks is written as is but read back joined, so "a\nb" returns as
  // "ab".
  const bool comment = WriteWhole(CommentFile(data_folder), j.comment + u'\n');
  return table && choices && comment;
}

}  // namespace kelmarin
