/*
 * Builds output file names from a source name and the run's naming state, finds the first free
 * numbered variant of a target, and forms the editor's proposed save name. The numbered rules
 * advance the counter in NamingState on each call, so the order of calls fixes the numbers.
 */
#include "naming.h"

#include <QFileInfo>

#include "paths.h"

namespace kelmarin {

QString FormatExtension(OutputFormat format) {
  switch (format) {
    case OutputFormat::Bmp:
      return QStringLiteral(".bmp");
    case OutputFormat::Webp:
      return QStringLiteral(".webp");
    case OutputFormat::Jpeg:
      break;
  }
  return QStringLiteral(".jpg");
}

QString OutputName(const QString& source_file_name, OutputFormat format, NamingState& n,
                   const std::optional<SizeTextPlacement>& size_text) {
  const QString base = BaseName(source_file_name);
  const QString ext = FormatExtension(format);
  // A size text overrides the naming rule and consumes no number.
  if (size_text)
    return size_text->after ? base + size_text->text + ext : size_text->text + base + ext;
  switch (n.rule) {
    case 1:
      return base + n.added_text + ext;
    case 2:
      return n.added_text + QString::number(n.FNCount++) + ext;
    case 3: {
      const QString number = QString::number(n.FNCount++);
      // Pads to the width of the last number: with FNCountLast 120 and FNCount 7, "7" gets two
      // zeros and becomes 007.
      const qsizetype zeros = QString::number(n.FNCountLast).size() - number.size();
      return n.added_text + QString(std::max<qsizetype>(0, zeros), u'0') + number + ext;
    }
    default:
      return n.added_text + base + ext;
  }
}

QString NumberedName(const QString& target) {
  const QString name = FileNamePart(target);
  const qsizetype dot = name.lastIndexOf(u'.');
  // Without a dot the whole target is the stem, so photo becomes photo(1).
  const QString stem = dot < 0 ? target : FolderPart(target) + name.left(dot);
  const QString ext = dot < 0 ? QString() : name.mid(dot);
  for (int64_t i = 1;; ++i) {
    QString candidate = stem + u'(' + QString::number(i) + u')' + ext;
    QFileInfo info(candidate);
    // A dangling symlink counts as taken.
    if (!info.exists() && !info.isSymLink()) return candidate;
  }
}

QString ProposedSaveName(const QString& s, int32_t mfn_mode, const QString& fn_prefix,
                         int32_t fn_pf_pos) {
  if (mfn_mode != 1) return {};
  const qsizetype p = s.indexOf(u'.') + 1;  // 1-based position of the first ".", 0 for none
  const QString stem = p <= 1 ? s : s.left(p - 1);
  return fn_pf_pos == 1 ? stem + fn_prefix : fn_prefix + stem;
}

}  // namespace kelmarin
