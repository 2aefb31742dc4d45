// The checks the customizer's settings windows make before OK is accepted,
// and the rules of their number boxes.
#pragma once

#include <QString>
#include <cstdint>
#include <optional>

namespace kelmarin {

// The caption of the customizer's windows; KELMARIN also looks for it.
inline const QString kCustomizerCaption = QStringLiteral("ケルマリンカスタマイザ");
// The title of most of the customizer's messages.
inline const QString kCustomizerMessageTitle = QStringLiteral("ケルマリンカスタマイザー");

// When the settings store cannot be written (saving and the clipboard-link
// window's OK; reset).
QString SaveFailedMessage(const QString& settings_path);
QString ResetFailedMessage(const QString& settings_path);

// Folders window: the message for a group's user folder, empty when it
// passes. Only the user-folder mode (2) checks its folder.
QString CheckUserFolder(int mode, const QString& folder);

// Naming window: the message for the prefix, empty when it passes. With
// naming off any text passes.
QString CheckPrefix(bool naming_on, const QString& prefix);

// JPEG window, quality box on Enter or on leaving it: its text when it holds
// a number within 1..100, else "80".
QString QualityBoxText(const QString& text);

// JPEG window, size limit: what the box shows for a limit in bytes (whole
// kilobytes, truncated, in KB mode).
QString SizeBoxText(int32_t bytes, bool kb);
inline constexpr int32_t kMinJpegSize = 500;
inline constexpr int32_t kMaxJpegSize = 50'000'000;
struct SizeCheck {
  int32_t bytes = 0;  // the limit after the check
  QString message;    // empty when the box was accepted
};
// The box's number as bytes (kilobytes x 1024 in KB mode, decimals allowed),
// or a message and the current limit kept. A box that still shows the
// current limit keeps it exactly, so that looking at a limit that is no whole
// number of kilobytes does not change it.
SizeCheck CheckSizeBox(const QString& text, bool kb, int32_t current);

// Batch options window: both boxes valid, with their values; else nothing.
struct BatchLimits {
  int32_t max_pixel = 0;
  int32_t max_rate = 0;
};
std::optional<BatchLimits> CheckBatchLimits(const QString& max_pixel, const QString& max_rate);
inline const QString kBadValueMessage = QStringLiteral("指定された値が不正です。");

}  // namespace kelmarin
