/*
 * Turns the first command-line argument into a start request. A leading quote keeps only the text
 * up to the closing quote, or the rest when there is none; an empty path or a folder falls back to
 * what ao_dialog asks.
 */
#include "start_request.h"

#include <QFileInfo>

#include "common/command_line.h"

namespace kelmarin {

StartRequest DecideStart(const QStringList& arguments, int ao_dialog) {
  const StartRequest dialog{ao_dialog == 1 ? StartRequest::OpenDialog : StartRequest::Nothing, {}};
  if (arguments.isEmpty() || arguments.first().isEmpty()) return dialog;
  QString path = arguments.first();
  if (path.startsWith(u'"')) {
    const qsizetype end = path.indexOf(u'"', 1);
    path = path.mid(1, end < 0 ? -1 : end - 1);
  }
  if (path.isEmpty() || QFileInfo(path).isDir()) return dialog;
  return {StartRequest::OpenPath, LongPathName(path)};
}

}  // namespace kelmarin
