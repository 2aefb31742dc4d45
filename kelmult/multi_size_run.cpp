/*
 * Carries one picture through each planned output of the multi-size table: for each it resizes or
 * lets the source stand in, then saves into the job's folder, asking the host when a policy leaves
 * a decision open. Run holds the job, the host and the caller's RunChoices, whose "all" answers
 * carry over from one output to the next; RunMultiSize clears them first, keeping only the margin
 * choice. Each decision gives On, Skip or Stop: Skip moves to the next output, while Stop ends the
 * loop with the result marked stopped. The host processes events before each output.
 */
#include "multi_size_run.h"

#include <QDir>
#include <QFileInfo>

#include "batch/paths.h"
#include "batch/picture_outputs.h"
#include "output_plan.h"

namespace kelmarin {
namespace {

// A broken symlink also counts as taken, since QFileInfo::exists follows links and reports false
// for it.
bool Exists(const QString& path) {
  const QFileInfo info(path);
  return info.exists() || info.isSymLink();
}

// One run: the decisions and their choices around the engine's outputs.
class Run {
 public:
  Run(const MultiSizeJob& job, MultiSizeHost& host, RunChoices& choices)
      : job_(job), host_(host), choices_(choices), outputs_(job.settings, job.path) {}

  MultiSizeResult Make();

 private:
  enum class Go { On, Skip, Stop };

  Go DecideSmall(const QString& message);
  Go DecideFailure(const QString& message);
  // Writes one output into the folder under name (or what the existing-file
  // decision makes of it).
  Go Save(const QString& name, const DibImage* picture, const PictureNotes& notes);

  const MultiSizeJob& job_;
  MultiSizeHost& host_;
  RunChoices& choices_;
  PictureOutputs outputs_;
  MultiSizeResult result_;
  // Lets the size-calculation error notice appear at most once per run.
  bool probe_failure_told_ = false;
};

MultiSizeResult Run::Make() {
  const DibImage& source = *job_.picture;
  const int32_t sw = source.width(), sh = source.height();
  for (const PlannedOutput& planned : PlanOutputs(job_.path, job_.table, job_.settings.format)) {
    host_.ProcessEvents();
    const OutputTarget& t = planned.target;
    DibImage made;
    PictureNotes notes;
    const DibImage* picture = &made;
    // With a null picture, Save shows the source in any overwrite question and hands the null
    // picture on to Write.
    if (outputs_.SourceStandsIn(t, sw, sh)) {
      picture = nullptr;  // the source file is the output: nothing to resize, nothing to ask
    } else {
      bool margins = false;
      // Only a picture smaller than the target asks; otherwise margins stay false.
      if (SmallerThan(sw, sh, t.value1, t.value2)) {
        const Go go = DecideSmall(SmallPictureText(job_.path));
        if (go == Go::Stop) break;
        if (go == Go::Skip) continue;
        margins = choices_.margins;
      }
      // Set before the attempt, so a resize that fails still counts as resized.
      result_.resized = true;
      if (!outputs_.Make(OutputSizes(sw, sh, t.value1, t.value2, margins), source, host_.Progress(),
                         made, notes)) {
        // DecideFailure never returns On, so a failed resize is never saved.
        if (DecideFailure(ResizeFailedText(job_.path)) == Go::Stop) break;
        continue;
      }
    }
    if (Save(planned.name, picture, notes) == Go::Stop) break;
  }
  return result_;
}

Run::Go Run::DecideSmall(const QString& message) {
  // Fixed policies decide without asking; Enlarge and Margins also set the margin choice for later
  // outputs, while Keep and Defer use it as it stands, which at the start of a run is the value
  // the caller carried in.
  switch (job_.settings.small_policy) {
    case kSmallEnlarge:
      choices_.margins = false;
      return Go::On;
    case kSmallMargins:
      choices_.margins = true;
      return Go::On;
    case kSmallSkip:
      return Go::Skip;
    case kSmallKeep:
    case kSmallDefer:
      return Go::On;  // with the margin choice as it stands
    default:
      break;
  }
  // skip_all is shared with DecideFailure, so a "skip all" given for a failure also skips later
  // small pictures.
  if (choices_.skip_all) return Go::Skip;
  if (choices_.resize_all) return Go::On;
  const SmallAnswer a = host_.AskSmall(message);
  switch (a.button) {
    case SmallAnswer::Enlarge:
    case SmallAnswer::AddMargins:
    case SmallAnswer::KeepSize:  // not offered; the nearest is the picture at its size with margins
      // True for AddMargins and KeepSize, false only for Enlarge.
      choices_.margins = a.button != SmallAnswer::Enlarge;
      choices_.resize_all = a.apply_to_all;
      return Go::On;
    case SmallAnswer::Skip:
      if (a.apply_to_all) choices_.skip_all = true;
      return Go::Skip;
    case SmallAnswer::Stop:
      result_.stopped = true;
      return Go::Stop;
  }
  // Reached only for a button outside the listed ones, which skips.
  return Go::Skip;
}

Run::Go Run::DecideFailure(const QString& message) {
  // Under kErrorSkip, or after an earlier "skip all", the host is not asked.
  if (job_.settings.error_policy == kErrorSkip || choices_.skip_all) return Go::Skip;
  switch (host_.AskFailure(message)) {
    case FailureAnswer::SkipAll:
      choices_.skip_all = true;
      return Go::Skip;
    case FailureAnswer::Stop:
      result_.stopped = true;
      return Go::Stop;
    case FailureAnswer::Skip:
      break;
  }
  return Go::Skip;
}

Run::Go Run::Save(const QString& name, const DibImage* picture, const PictureNotes& notes) {
  QString target = job_.folder + name;
  // Repeats when Write finds the target taken meanwhile, so the existence checks run again on it.
  for (;;) {
    bool replace = false;
    while (!replace && Exists(target)) {
      switch (job_.settings.exists_policy) {
        case kExistsNumbered:
          // The numbered name is checked again by the while loop, and renumbered until a free one
          // is found.
          target = NumberedName(target);
          continue;
        case kExistsSkip:
          return Go::Skip;
        case kExistsOverwrite:
          replace = true;
          continue;
        default:
          break;  // asked, deferring included: a run of one picture has no second pass
      }
      // The "all" answers are consulted only when the policy asks.
      if (choices_.overwrite_all) {
        replace = true;
        break;
      }
      if (choices_.skip_existing_all) return Go::Skip;
      // Without a picture of its own the output is the source itself.
      const DibImage& shown = picture ? *picture : *job_.picture;
      const OverwriteAnswer a =
          host_.AskOverwrite({target, FileNamePart(target), shown.width(), shown.height()}, shown);
      switch (a.button) {
        case OverwriteAnswer::OverwriteAll:
          choices_.overwrite_all = true;
          replace = true;
          break;
        case OverwriteAnswer::Overwrite:
          replace = true;
          break;
        case OverwriteAnswer::SkipAll:
          choices_.skip_existing_all = true;
          return Go::Skip;
        case OverwriteAnswer::Skip:
          return Go::Skip;
        case OverwriteAnswer::Stop:
          result_.stopped = true;
          return Go::Stop;
        case OverwriteAnswer::Rename:
          // A typed name may not leave the destination folder.
          if (!a.new_name.isEmpty() && Chk_FileName(a.new_name)) target = job_.folder + a.new_name;
          break;
      }
    }
    EncodeOutcome outcome;
    // replace is true only when a policy or an answer allowed overwriting the existing file.
    const PlaceOutcome placed = outputs_.Write(
        target, replace, picture, notes,
        [this] {
          if (probe_failure_told_) return;
          probe_failure_told_ = true;
          host_.Notice(QStringLiteral("ファイルサイズの計算中にエラーが発生しました。"));
        },
        outcome);
    if (placed == PlaceOutcome::kTaken) continue;  // made meanwhile: decided again
    // A failed save goes through DecideFailure, which never gives On, so it never counts as saved.
    if (placed == PlaceOutcome::kFailed) return DecideFailure(SaveFailedText(target));
    ++result_.saved;
    // Records the final path, after any numbering or renaming.
    result_.written << target;
    return Go::On;
  }
}

}  // namespace

MultiSizeResult RunMultiSize(const MultiSizeJob& job, MultiSizeHost& host, RunChoices& choices) {
  // Every field returns to its default except margins, which carries over into Keep and Defer
  // decisions.
  choices = {.margins = choices.margins};
  // A folder that cannot be made fails each save, which then says so.
  if (!FolderExists(job.folder)) QDir().mkpath(job.folder);
  return Run(job, host, choices).Make();
}

// The heading chosen by stopped comes first, then, after a line break, the count of saved
// pictures.
QString RunEndMessage(const MultiSizeResult& r) {
  const QString count = QString::number(r.saved) + QStringLiteral("個の画像が保存されました。");
  return (r.stopped ? QStringLiteral("連続縮小処理を中断します。\r\n")
                    : QStringLiteral("《マルチサイズ縮小処理完了》\r\n")) +
         count;
}

QString SmallPictureText(const QString& path) {
  return QStringLiteral("現在の設定では ") + path +
         QStringLiteral("の縮小後の横幅又は高さが縮小前の大きさを超える為、縮小できませんでした。");
}

QString ResizeFailedText(const QString& path) {
  return path + QStringLiteral("の縮小に失敗しました。");
}

QString SaveFailedText(const QString& target) {
  return target + QStringLiteral("の保存に失敗しました。");
}

}  // namespace kelmarin
