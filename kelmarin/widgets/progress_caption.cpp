/*
 * Builds the progress strip's caption from an operation number.
 */
#include "progress_caption.h"

#include <array>

namespace kelmarin {

QString ProgressCaption(int number) {
  static const std::array<const char16_t*, 9> names = {u"※縮小／拡大", u"※回転",   u"※色調整",
                                                       u"※モザイク",   u"※ぼかし", u"※シャープ",
                                                       u"※ノイズ除去", u"※色反転", u"※エンボス"};
  const QString notice = QStringLiteral("処理中です。しばらくお待ち下さい…");
  // Numbers outside 0–8, kCaptionNone included, give just "※" and the notice; for example, 1 gives
  // "※回転" followed by the notice.
  if (number < 0 || number >= int(names.size())) return QStringLiteral("※") + notice;
  return QString::fromUtf16(names[size_t(number)]) + notice;
}

}  // namespace kelmarin
