#include "command_line.h"

#include <QDir>
#include <QFileInfo>

namespace kelmarin {

CommandLine ParseCommandLine(const QString& line) {
  CommandLine out;
  if (line.startsWith(u'"')) {
    const qsizetype close = line.indexOf(u'"', 1);
    out.current_path = line.mid(1, close < 0 ? -1 : close - 1);
    if (close < 0 || close == line.size() - 1) return out;
    out.several = true;
    // Items are one character apart: the opening quote of the next item sits
    // two characters past the closing quote of this one.
    for (qsizetype open = 0; open < line.size();) {
      const qsizetype end = line.indexOf(u'"', open + 1);
      if (end < 0) break;
      out.items << line.mid(open + 1, end - open - 1);
      open = end + 2;
    }
    return out;
  }
  if (line.contains(u' ')) {
    out.several = true;
    out.items = line.split(u' ');
    out.current_path = out.items.first();
    return out;
  }
  out.current_path = line;
  return out;
}

CommandLine CommandLineFromArguments(const QStringList& arguments) {
  CommandLine out;
  if (arguments.isEmpty()) return out;
  out.current_path = arguments.first();
  if (arguments.size() > 1) {
    out.several = true;
    out.items = arguments;
  }
  return out;
}

QString JoinArguments(const QStringList& arguments) {
  QStringList quoted;
  for (const QString& a : arguments) quoted << u'"' + a + u'"';
  return quoted.join(u' ');
}

QString LongPathName(const QString& path) {
  if (path.isEmpty()) return path;
  // Names are case-sensitive and have no short forms here, so the long form
  // is the absolute path with "." and ".." steps resolved; links stay as the
  // user named them.
  return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

void GatherItem(const QString& item, const std::function<bool(const QString&)>& is_picture,
                GatheredItems& into) {
  if (item.isEmpty()) return;
  const QString path = LongPathName(item);
  const QFileInfo info(path);
  // A name that is not there has no long form: skipped.
  if (!info.exists()) return;
  if (info.isDir()) {
    into.folders << path;
  } else if (is_picture(path)) {
    into.files << path;
  }
}

OpenDecision DecideOpen(bool several, const QString& current_path, GatheredItems gathered) {
  OpenDecision d;
  QString path = current_path;
  if (several) {
    if (gathered.size() == 0) return d;
    if (gathered.size() > 1) {
      d.kind = OpenDecision::BatchList;
      d.gathered = std::move(gathered);
      return d;
    }
    path = gathered.folders.isEmpty() ? gathered.files.first() : gathered.folders.first();
  }
  path = LongPathName(path);
  d.path = path;
  d.kind = QFileInfo(path).isDir() ? OpenDecision::BatchFolder : OpenDecision::Editor;
  return d;
}

}  // namespace kelmarin
