/*
 * Builds the messages of the settings windows and checks their entries. Each check returns an
 * empty message, or a value, when the entry passes, and otherwise the message to show; number
 * boxes are parsed as trimmed decimals.
 */
#include "entry_checks.h"

#include <cmath>

#include "batch/paths.h"
#include "common/entry_rules.h"

namespace kelmarin {
namespace {

const QString kBrowseLine = QStringLiteral("「参照」ボタンを押して、フォルダを指定して下さい。");
const QString kSizeRangeLine =
    QStringLiteral("500 byte ～ 48828 KB の範囲で入力しなおして下さい。");

// A number as the number boxes take it: surrounding spaces allowed.
std::optional<double> Number(const QString& text) {
  bool ok = false;
  const double v = text.trimmed().toDouble(&ok);
  // Infinities and NaN are refused in the same way as text that is no number.
  if (!ok || !std::isfinite(v)) return std::nullopt;
  return v;
}

}  // namespace

QString SaveFailedMessage(const QString& settings_path) {
  return QStringLiteral("設定を保存できませんでした。\r\n設定ファイル：") + settings_path;
}

QString ResetFailedMessage(const QString& settings_path) {
  return QStringLiteral("設定情報を削除できませんでした。\r\n設定ファイル：") + settings_path;
}

QString CheckUserFolder(int mode, const QString& folder) {
  // Modes other than 2 pass with any folder, even an empty one.
  if (mode != 2) return {};
  if (folder.isEmpty())
    return QStringLiteral("ユーザ指定のフォルダ名が入力されていません。\r\n") + kBrowseLine;
  if (!FolderExists(folder))
    return QStringLiteral("指定されたフォルダが存在しません。\r\n") + kBrowseLine;
  return {};
}

QString CheckPrefix(bool naming_on, const QString& prefix) {
  if (!naming_on) return {};
  if (prefix.isEmpty())
    return QStringLiteral("ファイルの前に付ける文字（プリフィックス）が入力されていません。");
  if (!Chk_FileName(prefix))
    return QStringLiteral(
               "ファイル名の前に付ける文字（プリフィックス）にファイル名に使えない文字が含まれてい"
               "ます。\r\n") +
           ForbiddenCharsLine();
  return {};
}

QString QualityBoxText(const QString& text) { return NumericRule{1, 100, 80}.OnFocusLost(text); }

// KB mode truncates: 65536 shows as 64 and 1500 shows as 1.
QString SizeBoxText(int32_t bytes, bool kb) { return QString::number(kb ? bytes / 1024 : bytes); }

SizeCheck CheckSizeBox(const QString& text, bool kb, int32_t current) {
  // Untouched text keeps the exact limit: 1500 bytes shows as 1 in KB mode and stays 1500 instead
  // of becoming 1024.
  if (text == SizeBoxText(current, kb) && current >= kMinJpegSize && current <= kMaxJpegSize)
    return {current, {}};
  const std::optional<double> v = Number(text);
  if (!v)
    return {current,
            QStringLiteral("ファイルサイズ上限設定入力欄に数値以外の文字が入力されています。\r\n"
                           "正しいファイルサイズを入力しなおして下さい。")};
  // nearbyint rounds halves to even.
  const double bytes = std::nearbyint(kb ? *v * 1024.0 : *v);
  if (bytes < kMinJpegSize)
    return {current, QStringLiteral("指定されたファイルサイズ小さすぎます。\r\n") + kSizeRangeLine};
  if (bytes > kMaxJpegSize)
    return {current,
            QStringLiteral("指定されたファイルサイズが大きすぎます。\r\n") + kSizeRangeLine};
  // The range checks above keep the value within 500..50,000,000, so the cast fits int32.
  return {static_cast<int32_t>(bytes), {}};
}

std::optional<BatchLimits> CheckBatchLimits(const QString& max_pixel, const QString& max_rate) {
  // No number counts as 0, which is out of range for both.
  const int pixels = RoundedNumber(max_pixel).value_or(0);
  const int rate = RoundedNumber(max_rate).value_or(0);
  // Both bounds are inclusive, so 100 and 3500 pixels pass, as do rates 1 and 4.
  if (pixels < 100 || pixels > 3500 || rate < 1 || rate > 4) return std::nullopt;
  return BatchLimits{pixels, rate};
}

}  // namespace kelmarin
