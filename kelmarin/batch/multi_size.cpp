/*
 * Reads and writes the multi-size table as text: a header, two flags, the folder text and four
 * lines for each of eight rows. Loading returns the defaults for an unopenable, short or foreign
 * file and clamps what it parses, and saving writes the same layout through QSaveFile.
 */
#include "multi_size.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>
#include <cmath>

namespace kelmarin {
namespace {
const QString kHeader = QStringLiteral("MultiSizeSaveData v1.0");
}

SizeTable SizeTable::Defaults() {
  SizeTable t;
  // Each row is first named _1, _2 and so on, and row 0 is then replaced whole.
  for (size_t i = 0; i < t.rows.size(); ++i) t.rows[i].text = QStringLiteral("_%1").arg(i + 1);
  t.rows[0] = {true, 80, 107, QStringLiteral("_80")};
  return t;
}

bool SizeTable::operator==(const SizeTable& o) const {
  if (text_position != o.text_position || omit_destination != o.omit_destination ||
      folder_text != o.folder_text)
    return false;
  for (size_t i = 0; i < rows.size(); ++i)
    if (rows[i].ticked != o.rows[i].ticked || rows[i].width != o.rows[i].width ||
        rows[i].height != o.rows[i].height || rows[i].text != o.rows[i].text)
      return false;
  return true;
}

QString SizeTablePath(const QString& data_folder) {
  return data_folder + QStringLiteral("MultiSize/mainpara.dat");
}

SizeTable LoadSizeTable(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return SizeTable::Defaults();
  // The final line break leaves an empty last entry, hence the check for 37.
  QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
  for (QString& l : lines)
    if (l.endsWith(u'\r')) l.chop(1);
  // 36 lines, each ended by a line break.
  if (lines.size() < 37 || lines[0] != kHeader) return SizeTable::Defaults();
  auto number = [](const QString& s) {
    bool ok = false;
    const double v = s.trimmed().toDouble(&ok);
    // Unparsable or non-finite text counts as 0.
    return ok && std::isfinite(v) ? v : 0.0;
  };
  auto flag = [&](const QString& s, int other) {
    const double v = number(s);
    // Any other number gives other, so 2 makes text_position 1 but leaves a row unticked.
    return v == 0 ? 0 : v == 1 ? 1 : other;
  };
  auto size = [&](const QString& s) {
    const double v = std::nearbyint(number(s));
    // Rounded, so 640.4 gives 640, and anything below 1 or above 32736 becomes 0.
    return v < 1 || v > 32736 ? 0 : static_cast<int32_t>(v);
  };
  SizeTable t;
  t.text_position = flag(lines[1], 1);
  t.omit_destination = flag(lines[2], 1);
  t.folder_text = lines[3];
  for (int i = 0; i < 8; ++i) {
    SizeRow& r = t.rows[size_t(i)];
    r.ticked = flag(lines[4 + 4 * i], 0) == 1;
    r.width = size(lines[5 + 4 * i]);
    r.height = size(lines[6 + 4 * i]);
    r.text = lines[7 + 4 * i];
  }
  return t;
}

bool SaveSizeTable(const QString& path, const SizeTable& t) {
  if (!QDir().mkpath(QFileInfo(path).absolutePath())) return false;
  QString text = kHeader + u'\n' + QString::number(t.text_position) + u'\n' +
                 QString::number(t.omit_destination) + u'\n' + t.folder_text + u'\n';
  for (const SizeRow& r : t.rows)
    text += QString::number(r.ticked ? 1 : 0) + u'\n' + QString::number(r.width) + u'\n' +
            QString::number(r.height) + u'\n' + r.text + u'\n';
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return false;
  const QByteArray bytes = text.toUtf8();
  // Without commit the QSaveFile discards its temporary file, leaving the old file as it was.
  return file.write(bytes) == bytes.size() && file.commit();
}

}  // namespace kelmarin
