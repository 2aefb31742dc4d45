/*
 * Builds the labels and checks the boxes of the batch's small dialogs. Each check trims the box's
 * text, parses it, rounds or truncates it and tests its range, then gives either the value or the
 * message to show, never both. CheckSizeTable goes field by field and stops at the first bad one,
 * so the caller can focus that field. SaveRunLog writes through QSaveFile, so a failed write
 * leaves any earlier file as it was.
 */
#include "form_texts.h"

#include <QLocale>
#include <QSaveFile>
#include <cmath>

#include "paths.h"

namespace kelmarin {

QString QualityLabel(const JpegSettings& j) {
  if (j.size_limit_on && j.size_limit_exact) return QStringLiteral("画質：**");
  QString label = QStringLiteral("画質：") + QString::number(j.quality);
  if (j.size_limit_on) label += QStringLiteral("↓");
  return label;
}

QString ResolutionLabel(bool fixed, int32_t dpi_x, int32_t dpi_y) {
  if (!fixed) return QStringLiteral("元になる画像の解像度を引き継ぐ");
  return QStringLiteral("全ての画像を%1x%2dpiで保存する").arg(dpi_x).arg(dpi_y);
}

// The KB view divides with truncation: a limit of 1500 bytes shows as "1".
QString SizeLimitText(int64_t bytes, bool in_kb) {
  return QString::number(in_kb ? bytes / 1024 : bytes);
}

SizeLimitCheck SizeLimitFromText(const QString& text, bool in_kb) {
  bool ok = false;
  const double value = text.trimmed().toDouble(&ok);
  // The isfinite test refuses an infinite or NaN value that parses as a number.
  if (!ok || !std::isfinite(value))
    return {std::nullopt,
            QStringLiteral("ファイルサイズ上限設定入力欄に数値以外の文字が入力されています。\n"
                           "正しいファイルサイズを入力しなおして下さい。")};
  // KB text is scaled and rounded, so "1.5" gives 1536 bytes, while byte text is truncated, so
  // "600.9" gives 600.
  const double bytes = in_kb ? std::nearbyint(value * 1024) : std::trunc(value);
  // 48828 KB is the upper bound in KB: 50000000 / 1024 = 48828.125.
  const QString range = QStringLiteral("\n500 byte ～ 48828 KB の範囲で入力しなおして下さい。");
  if (bytes < 500)
    return {std::nullopt, QStringLiteral("指定されたファイルサイズ小さすぎます。") + range};
  if (bytes > 50000000)
    return {std::nullopt, QStringLiteral("指定されたファイルサイズが大きすぎます。") + range};
  // The value is at most 50000000 here, so it fits int32_t.
  return {static_cast<int32_t>(bytes), {}};
}

DpiCheck CheckDpi(const QString& text, bool horizontal) {
  bool ok = false;
  const double v = text.trimmed().toDouble(&ok);
  // Text that is not a number becomes 0 and passes. A number is rounded to the nearest whole
  // value, so "299.6" becomes 300 before the range test.
  const double dpi = ok && std::isfinite(v) ? std::nearbyint(v) : 0;
  if (dpi < 0 || dpi > 65535)
    return {std::nullopt, (horizontal ? QStringLiteral("横解像度") : QStringLiteral("縦解像度")) +
                              QStringLiteral("に指定可能な範囲を超えた数値が入力されました。\n0～65"
                                             "535までの数値を入力して下さい。")};
  return {static_cast<int32_t>(dpi), {}};
}

QString PrintedSizeLine(int32_t pixels, int32_t dpi) {
  // A dpi outside 1..65535 counts as no resolution, which also keeps the division below from using
  // 0.
  if (dpi < 1 || dpi > 65535) return QStringLiteral("※解像度情報がありません");
  // Example: 600 pixels at 300 dpi gives 2.00 inches, and 600 * 25.4 / 300 = 50.8, which rounds to
  // 51 mm.
  const double inches = double(pixels) / dpi;
  return QString::number(static_cast<int64_t>(std::nearbyint(pixels * 25.4 / dpi))) +
         QStringLiteral("mm／ ") + QString::number(inches, 'f', 2) + QStringLiteral("インチ");
}

SizeTableCheck CheckSizeTable(bool text_before, bool omit_destination, const QString& folder_text,
                              const std::array<SizeTableRowText, 8>& rows) {
  const QString name_message =
      QStringLiteral("ファイル名に使えない文字が入力されています。\n") + ForbiddenCharsLine();
  const QString size_message =
      QStringLiteral("不正なサイズが入力されています。\nサイズは1～32737の範囲で指定して下さい。");
  SizeTable t;
  t.text_position = text_before ? 0 : 1;
  t.omit_destination = omit_destination ? 1 : 0;
  t.folder_text = folder_text;
  // The folder text is checked only when the destination is omitted; its failure has row -1 and
  // field 3.
  if (omit_destination && !Chk_FileName(folder_text)) return {std::nullopt, name_message, -1, 3};
  // Accepts only whole-number text from 0 to 32737; "12.5" fails toInt.
  auto whole = [](const QString& s) -> std::optional<int32_t> {
    bool ok = false;
    const int v = s.trimmed().toInt(&ok);
    if (!ok || v < 0 || v > 32737) return std::nullopt;
    return v;
  };
  // Each row is checked in the order width, height, text. The first failure returns with that row
  // and field, and the partly filled table is dropped.
  for (int i = 0; i < 8; ++i) {
    const SizeTableRowText& r = rows[size_t(i)];
    SizeRow& row = t.rows[size_t(i)];
    row.ticked = r.ticked;
    const auto w = whole(r.width);
    if (!w) return {std::nullopt, size_message, i, 0};
    const auto h = whole(r.height);
    if (!h) return {std::nullopt, size_message, i, 1};
    if (!Chk_FileName(r.text)) return {std::nullopt, name_message, i, 2};
    row.width = *w;
    row.height = *h;
    row.text = r.text;
  }
  // Success carries an empty message and row and field -1.
  return {t, {}, -1, -1};
}

SavedLog SaveRunLog(const QString& path, const QString& log) {
  QSaveFile file(path);
  // The text gets a line break and is encoded as UTF-8. A failed open, a short write or a failed
  // commit all give the failure message.
  const QByteArray bytes = (log + u'\n').toUtf8();
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
    return {false, QStringLiteral("ログファイルの保存に失敗しました。")};
  return {true, QStringLiteral("連続縮小ログを次のファイルへ保存しました。\n\n") + path};
}

StartNumberCheck CheckStartNumber(const QString& text) {
  bool ok = false;
  const double v = text.trimmed().toDouble(&ok);
  // Text that is not a number becomes -1, so it fails the range test below.
  const double n = ok && std::isfinite(v) ? std::nearbyint(v) : -1;
  if (n < 0 || n > 999998)
    return {std::nullopt, QStringLiteral("「開始番号(S)」に不正な数値が指定されました。\n"
                                         "0以上999999未満の整数値を指定して下さい。")};
  return {static_cast<int32_t>(n), {}};
}

}  // namespace kelmarin
