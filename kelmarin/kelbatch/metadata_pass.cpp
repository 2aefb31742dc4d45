/*
 * Makes copies of JPEG files whose metadata is rewritten by the run's policy, with the compressed
 * pixels left unchanged. RunMetadataPass handles the entries in order: it names each copy, reads
 * the source whole, rewrites it with JpegWithMetadataPolicy, finds the folder with FolderFor and
 * writes through an atomic writer. A single NamingState and a single list of created folders are
 * shared by every entry of the pass. Each entry ends in exactly one on_record call, whether it was
 * saved, skipped or failed.
 */
#include "metadata_pass.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include "batch/exif_tags.h"
#include "batch/paths.h"
#include "platform/file.h"

namespace kelmarin {
namespace {

// Without same_folder, the copy goes into fixed_folder, or into a tree folder under it for an
// entry with a sub_folder; created is handed to TreeFolder across calls. With same_folder, the
// folder is the source's folder plus save_folder_name, made here when missing. QDir::mkdir makes
// only that last level. Returns nullopt when the folder can be neither found nor made.
std::optional<QString> FolderFor(const RunSettings& s, const RunEntry& entry,
                                 QStringList& created) {
  if (!s.same_folder)
    return entry.sub_folder.isEmpty() ? std::optional(s.fixed_folder)
                                      : TreeFolder(s.fixed_folder, entry.sub_folder, created);
  const QString folder = PutEnPath(FolderPart(entry.path) + s.save_folder_name);
  if (!FolderExists(folder) && !QDir().mkdir(folder)) return std::nullopt;
  return folder;
}

}  // namespace

MetadataPassResult RunMetadataPass(const RunSettings& s, const std::vector<RunEntry>& entries,
                                   const std::function<void(const OutputRecord&)>& on_record) {
  MetadataPassResult result;
  // When no last number is set, it is worked out from the entry count. For example, start 1 and
  // 250 entries gives 250, so zero-filled numbers take three digits.
  NamingState naming{
      s.naming_rule, s.added_text, s.start_number,
      s.last_number >= 0 ? s.last_number : s.start_number + int64_t(entries.size()) - 1};
  QStringList created;
  for (const RunEntry& entry : entries) {
    QElapsedTimer clock;
    clock.start();
    OutputRecord record;
    record.source = entry.path;
    // Failed is the default, so fail() reports a failure unless a step has set another status
    // before calling it.
    record.status = OutputRecord::Status::Failed;
    // The name is worked out before any check, so every entry, whether it later fails or not,
    // passes through OutputName in list order.
    const QString name = OutputName(FileNamePart(entry.path), OutputFormat::Jpeg, naming);
    // fail counts the problem, keeps a message line, records the elapsed time and reports the
    // record, so each failing step only needs to call it and continue.
    auto fail = [&](const QString& why) {
      ++result.problems;
      result.messages << entry.path + QStringLiteral(": ") + why;
      record.seconds = double(clock.nsecsElapsed()) / 1e9;
      on_record(record);
    };
    QFile in(entry.path);
    if (!QFileInfo(entry.path).isFile() || !in.open(QIODevice::ReadOnly)) {
      fail(QStringLiteral("cannot be read"));
      continue;
    }
    // Pictures are small next to memory; a file far larger is no photograph.
    if (in.size() > (qint64{1} << 30)) {
      fail(QStringLiteral("too large"));
      continue;
    }
    const QByteArray source = in.readAll();
    record.source_bytes = source.size();
    const QByteArray rewritten = JpegWithMetadataPolicy(source, s.photo.metadata);
    // An empty result is the rewriter's only sign that the bytes could not be handled as a JPEG.
    if (rewritten.isEmpty()) {
      fail(QStringLiteral("not a JPEG file whose metadata can be read"));
      continue;
    }
    const std::optional<QString> folder = FolderFor(s, entry, created);
    if (!folder) {
      fail(QStringLiteral("its destination folder cannot be made"));
      continue;
    }
    const QString target = *folder + name;
    // With any policy other than overwrite, an existing target is left alone. The record says
    // Skipped, but the entry still counts among the problems.
    if (QFileInfo::exists(target) && s.exists_policy != kExistsOverwrite) {
      record.status = OutputRecord::Status::Skipped;
      fail(QStringLiteral("not written, ") + target + QStringLiteral(" exists"));
      continue;
    }
    // Replaced only once whole: a failed write leaves an earlier file as it was.
    platform::AtomicWriter out(QFile::encodeName(target).toStdString());
    if (!out.Write(rewritten.constData(), size_t(rewritten.size())) || !out.Commit()) {
      fail(QStringLiteral("cannot write ") + target);
      continue;
    }
    record.status = OutputRecord::Status::Saved;
    record.output = target;
    record.bytes = rewritten.size();
    record.seconds = double(clock.nsecsElapsed()) / 1e9;
    ++result.saved;
    on_record(record);
  }
  return result;
}

}  // namespace kelmarin
