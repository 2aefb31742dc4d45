/*
 * Keeps a batch run's log as a list of LogEntry records and turns them into the Japanese log text
 * only when text() or EntryText is called. Begin clears the list and opens it with the start
 * entry. The per-picture calls append entries in run order, and End closes the log with the
 * elapsed time and the saved count. problems() counts skips, failures and above-limit saves from
 * the same list.
 */
#include "run_log.h"

namespace kelmarin {
namespace {

const QString kBreak = QStringLiteral("\n");

// Hours, minutes and seconds are unpadded, e.g. 9:05:03 gives ( 9時 5分 3秒 ).
QString Clock(const QTime& t) {
  return QStringLiteral("( %1時 %2分 %3秒 )").arg(t.hour()).arg(t.minute()).arg(t.second());
}

// A fixed reason line for each per-picture code. Only Renamed and Overwritten splice in the new
// name, and a code without its own case, such as OtherFailure, gets the unexpected-error line.
QString ReasonText(LogCode code, const QString& new_name) {
  switch (code) {
    case LogCode::Enlarged:
      return QStringLiteral("(!)指定されたサイズより小さい為、引き伸ばされました。");
    case LogCode::Margins:
      return QStringLiteral("(!)指定されたサイズより小さい為、余白が付けられました。");
    case LogCode::KeptSize:
      return QStringLiteral("(!)指定されたサイズより小さい為、リサイズされませんでした。");
    case LogCode::SmallSkipped:
      return QStringLiteral("(x)指定されたサイズより小さい為、処理されませんでした。（スキップ）");
    case LogCode::Renamed:
      return QStringLiteral("(!)保存処理時に同名のファイルが存在していた為、[ ") + new_name +
             QStringLiteral(" ] に名前を変更して保存されました。");
    case LogCode::Overwritten:
      return QStringLiteral("(!)保存処理時に同名のファイルが存在していた為、[ ") + new_name +
             QStringLiteral(" ] に上書きされました。");
    case LogCode::NotSaved:
      return QStringLiteral(
          "(x)"
          "保存処理時に同名のファイルが存在していた為、縮小した画像は保存されませんでした。（スキッ"
          "プ）");
    case LogCode::CopiedLarger:
      return QStringLiteral(
          "(!)変換後のファイルの方が元の画像より大きくなる為、元の画像をそのまま保存しました。");
    case LogCode::CopiedWithin:
      return QStringLiteral(
          "(!)元の画像が指定されたサイズに収まっている為、元の画像をそのまま保存しました。");
    case LogCode::SkippedDone:
      return QStringLiteral("(-)skipped (done)");
    case LogCode::LoadFailed:
      return QStringLiteral("(x)画像ファイルの読み込みに失敗した為、処理できませんでした。");
    case LogCode::ResizeFailed:
      return QStringLiteral("(x)画像の縮小中にエラーが発生した為、処理できませんでした。");
    case LogCode::SaveFailed:
      return QStringLiteral("(x)画像の保存中にエラーが発生した為、処理できませんでした。");
    default:
      return QStringLiteral("(x)予期せぬエラーが発生した為、処理できませんでした。");
  }
}

}  // namespace

QString AboveSizeLimitText(const QString& name, int64_t size) {
  return QStringLiteral("(!)指定されたファイルサイズ以下にできなかった為、[ ") + name +
         QStringLiteral(" ] は ") + QString::number(size) +
         QStringLiteral(" byte で保存されました。");
}

// Same-folder runs show the fixed label, followed by '/' and the new subfolder when one is named;
// otherwise the fixed folder is shown as given.
QString LogDestination(bool same_folder, const QString& new_folder, const QString& fixed) {
  if (!same_folder) return fixed;
  QString d = QStringLiteral("(元になる画像と同じフォルダ)");
  if (!new_folder.isEmpty()) d += u'/' + new_folder;
  return d;
}

void RunLog::Begin(const QTime& now, int64_t entries, const QString& destination) {
  entries_.clear();
  LogEntry e;
  e.code = LogCode::Start;
  e.time = now;
  e.number = entries;
  e.destination = destination;
  entries_.push_back(std::move(e));
}

void RunLog::Entry(LogCode code, const QString& path, const QString& new_name, int32_t reason) {
  // Aggregate order is code, path, new_name, number, destination, time, start, reason; the fields
  // in between stay empty.
  entries_.push_back({code, path, new_name, 0, {}, {}, {}, reason});
}

void RunLog::AboveSizeLimit(const QString& path, const QString& name, int64_t size) {
  // The byte size goes in number, which EntryText passes to AboveSizeLimitText together with
  // new_name.
  entries_.push_back({LogCode::AboveSizeLimit, path, name, size, {}, {}, {}, 0});
}

void RunLog::AnimationFlattened(const QString& path, int64_t frames) {
  // number holds the frame count for the %1 of the entry text.
  entries_.push_back({LogCode::AnimationFlattened, path, {}, frames, {}, {}, {}, 0});
}

void RunLog::Aborted() {
  LogEntry e;
  e.code = LogCode::Aborted;
  entries_.push_back(std::move(e));
}

void RunLog::Deleted() {
  LogEntry e;
  e.code = LogCode::Deleted;
  entries_.push_back(std::move(e));
}

void RunLog::End(const QTime& now, const QTime& start, int64_t saved) {
  LogEntry e;
  e.code = LogCode::End;
  e.time = now;
  e.start = start;
  e.number = saved;
  entries_.push_back(std::move(e));
}

// Counts SmallSkipped, NotSaved, codes 11 through 15 and AboveSizeLimit. Notes such as Renamed,
// the copies, SkippedDone and AnimationFlattened are not counted.
int64_t RunLog::problems() const {
  int64_t n = 0;
  for (const LogEntry& e : entries_) {
    const int c = static_cast<int>(e.code);
    if (c == 4 || c == 7 || (c >= 11 && c <= 15) || e.code == LogCode::AboveSizeLimit) ++n;
  }
  return n;
}

QString RunLog::text() const {
  QString text;
  // Entries are joined in order, and each one already ends with its own line breaks.
  for (const LogEntry& e : entries_) text += EntryText(e);
  return text;
}

QString EntryText(const LogEntry& e) {
  switch (e.code) {
    case LogCode::Start:
      return Clock(e.time) + QStringLiteral(" 連続縮小処理 =開始=") + kBreak +
             QStringLiteral("画像のリストアップ方法 : ファイル単位") + kBreak +
             QStringLiteral("対象ファイル数 : ") + QString::number(e.number) + kBreak +
             QStringLiteral("保存先 : ") + e.destination + kBreak + kBreak;
    case LogCode::Aborted:
      return QStringLiteral("(!)連続縮小処理を中断しました。") + kBreak + kBreak;
    case LogCode::Deleted:
      return QStringLiteral(
                 "(!)処理が中断されるまでの間に作成されたファイルやフォルダを削除しました。") +
             kBreak + kBreak;
    case LogCode::End: {
      // secsTo is negative when the run passes midnight, and wrapping into 0..86399 fixes it, e.g.
      // 23:59:50 to 00:00:10 gives -86380, then 20 seconds.
      int seconds = e.start.secsTo(e.time);
      seconds = ((seconds % 86400) + 86400) % 86400;
      const int h = seconds / 3600, m = seconds / 60 % 60, s = seconds % 60;
      QString took = QStringLiteral("実行時間( ");
      // Zero hours and minutes are left out but seconds are always shown, so 3725 s reads 1時間 2分
      // 5秒 and 45 s reads 45秒.
      if (h) took += QString::number(h) + QStringLiteral("時間 ");
      if (m) took += QString::number(m) + QStringLiteral("分 ");
      took += QString::number(s) + QStringLiteral("秒 )");
      return Clock(e.time) + QStringLiteral(" 連続縮小処理 =終了=") + kBreak + took + kBreak +
             QString::number(e.number) + QStringLiteral("個の画像が保存されました。") + kBreak;
    }
    case LogCode::AboveSizeLimit:
      return QStringLiteral("●対象ファイル : ") + e.path + kBreak +
             AboveSizeLimitText(e.new_name, e.number) + kBreak + kBreak;
    case LogCode::AnimationFlattened:
      return QStringLiteral("●対象ファイル : ") + e.path + kBreak +
             QStringLiteral(
                 "(!)アニメーションGIFの為、%1 枚のフレームを重ねた1枚の静止画として"
                 "縮小しました。アニメーションは保存されません。")
                 .arg(e.number) +
             kBreak + kBreak;
    default:
      // Every other code, including the copy and skipped-done notes, gets the target-file line
      // followed by its ReasonText.
      return QStringLiteral("●対象ファイル : ") + e.path + kBreak + ReasonText(e.code, e.new_name) +
             kBreak + kBreak;
  }
}

}  // namespace kelmarin
