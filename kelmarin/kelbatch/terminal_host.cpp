/*
 * Serves the batch run's questions, notices and progress bar on a text terminal, and turns the
 * process's stop signals into aborts of the run. Each question goes through Choose, which prints
 * the choices, reads a line and asks again until the key of a choice is typed. Without a terminal,
 * each Ask method answers at once and prints that answer. Say and the progress bar share one
 * output line: Progress redraws the bar in place and marks it shown, and Say erases it before
 * printing. The signal handler only counts into g_interrupts; ProcessEvents, called by the run,
 * takes that count and calls Abort on the run given to set_run.
 */
#include "terminal_host.h"

#include <unistd.h>
#include <QCoreApplication>
#include <atomic>
#include <csignal>
#include <cstring>
#include <thread>

#include "batch/naming.h"
#include "batch/paths.h"
#include "platform/system.h"
#include "zanto.hpp"

namespace kelmarin {
namespace {

// Signals received and not yet taken up by ProcessEvents. It is atomic because the handler writes
// it while the run's thread reads and resets it.
std::atomic<int> g_interrupts{0};

extern "C" void OnInterrupt(int) {
  // A second interrupt before the run has taken up the first: the user
  // wants out now.
  if (g_interrupts.fetch_add(1) >= 1) _exit(2);
}

// Reads one line of at most 1023 bytes; a longer line leaves its rest for the next read. End of
// input or an error gives an empty string, and trimming drops the line break, so a line of only
// spaces also comes back empty.
QString ReadLine(std::FILE* in) {
  char buffer[1024];
  if (!std::fgets(buffer, sizeof buffer, in)) return {};
  return QString::fromUtf8(buffer).trimmed();
}

}  // namespace

// Only looks: ProcessEvents alone clears the count.
bool InterruptPending() { return g_interrupts.load() > 0; }

QString TerminalText(const QString& text) {
  QString out;
  out.reserve(text.size());
  for (const QChar c : text) {
    const char16_t u = c.unicode();
    if (u == u'\n' || (u >= 0x20 && u < 0x7F) || u > 0x9F)
      out += c;
    else if (u < 0x80)
      out += QStringLiteral("\\x%1").arg(unsigned(u), 2, 16, QChar(u'0'));
    else
      out += QStringLiteral("\\u%1").arg(unsigned(u), 4, 16, QChar(u'0'));
  }
  return out;
}

void InstallInterruptHandler() {
  struct sigaction sa;
  std::memset(&sa, 0, sizeof sa);
  sa.sa_handler = OnInterrupt;
  // Reads and writes in flight go on: the run looks for the interrupt at its
  // check points, and the workers between their steps.
  sa.sa_flags = SA_RESTART;
  // A kill by the system or a shell (SIGTERM) and a terminal that went away
  // (SIGHUP) stop the run as Ctrl-C does, so its log and report are written.
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal, &sa, nullptr);
}

TerminalHost::TerminalHost(bool interactive, bool show_progress, std::FILE* in, std::FILE* out)
    : interactive_(interactive), progress_(show_progress), in_(in), out_(out) {}

// \r returns to the start of the line and ESC[K erases to its end, so the next text lands on a
// clean line; nothing is written when no bar is up.
void TerminalHost::ClearBar() {
  if (bar_shown_) {
    std::fputs("\r\033[K", out_);
    bar_shown_ = false;
  }
}

void TerminalHost::Say(const QString& text) {
  ClearBar();
  // Flushed at once so a question is on screen before Choose blocks on input.
  std::fputs((TerminalText(text) + u'\n').toUtf8().constData(), out_);
  std::fflush(out_);
}

QString TerminalHost::Choose(const QString& question, const QStringList& choices,
                             const QString& fallback) {
  ClearBar();
  // Asks again on any answer that is no key, an empty line included while input goes on.
  for (;;) {
    Say(question);
    for (const QString& c : choices) Say(QStringLiteral("  ") + c);
    std::fputs("> ", out_);
    std::fflush(out_);
    // Once input has ended in an earlier question, each later question takes the fallback without
    // reading.
    if (std::feof(in_)) return fallback;
    const QString raw = ReadLine(in_);
    if (raw.isEmpty() && std::feof(in_)) return fallback;
    // The key is the text between the leading '[' and the first ']', so "[e] ..." gives "e". It is
    // matched without case and returned as typed, which lets AskSmallPicture still see an
    // upper-case letter. A choice not opening with '[' is never a key.
    for (const QString& c : choices)
      if (c.startsWith(u'[') &&
          c.mid(1, c.indexOf(u']') - 1).compare(raw, Qt::CaseInsensitive) == 0)
        return raw;
  }
}

SmallAnswer TerminalHost::AskSmallPicture(const QString& path) {
  if (!interactive_) {
    Say(QStringLiteral("[ ") + path +
        QStringLiteral(" ] は、指定された縮小サイズ（寸法）より小さい画像ファイルです。") +
        QStringLiteral(" -> 保存しない（スキップ）"));
    // Without a terminal, a small picture is skipped for this picture only.
    return {SmallAnswer::Skip, false};
  }
  const QString a = Choose(
      QStringLiteral("[ ") + path +
          QStringLiteral(" ] は、\n指定された縮小サイズ（寸法）より小さい画像ファイルです。\n"
                         "この画像に適用するリサイズ方法を選択してください。"),
      {QStringLiteral("[e] 指定サイズに引き伸ばす"),
       QStringLiteral("[b] 指定サイズになるように余白を付ける"),
       QStringLiteral("[m] そのままのサイズで保存"), QStringLiteral("[s] 保存しない（スキップ）"),
       QStringLiteral("[E] [B] [M] [S] 大文字: この選択を小さい画像すべてに適用する"),
       QStringLiteral("[t] 連続縮小処理を中止")},
      QStringLiteral("s"));
  // An upper-case letter is the tick: the choice holds for every small picture.
  const QString k = a.toLower();
  // Example: "E" lowers to "e" and differs from it, so Enlarge holds for all small pictures. The
  // fallback "s" is lower case, so end of input never ticks it.
  const bool all = a != k;
  // Any other key, the fallback included, gives Skip.
  return {k == u"e"   ? SmallAnswer::Enlarge
          : k == u"b" ? SmallAnswer::AddMargins
          : k == u"m" ? SmallAnswer::KeepSize
          : k == u"t" ? SmallAnswer::Stop
                      : SmallAnswer::Skip,
          all};
}

FailureAnswer TerminalHost::AskFailure(const QString& message) {
  if (!interactive_) {
    Say(message + QStringLiteral(" -> このファイルだけスキップ"));
    return FailureAnswer::Skip;
  }
  const QString a = Choose(message,
                           {QStringLiteral("[s] このファイルだけスキップ"),
                            QStringLiteral("[a] 以後エラーを起こすファイルは全てスキップ"),
                            QStringLiteral("[t] 連続縮小処理を中止")},
                           QStringLiteral("s"));
  const QString k = a.toLower();
  return k == u"a" ? FailureAnswer::SkipAll : k == u"t" ? FailureAnswer::Stop : FailureAnswer::Skip;
}

OverwriteAnswer TerminalHost::AskOverwrite(const OverwriteQuestion& q) {
  if (!interactive_) {
    // Takes the numbered form of the taken name (t_a.jpg gives t_a(1).jpg) and hands back only its
    // file-name part.
    const QString numbered = NumberedName(q.target);
    Say(q.target + QStringLiteral("は既に存在しています。 -> ") + FileNamePart(numbered));
    return {OverwriteAnswer::Rename, FileNamePart(numbered)};
  }
  // Lower-cased here, so upper and lower case answer alike.
  const QString a =
      Choose(
          q.target +
              QStringLiteral("は既に存在しています。\nに次の新しく作成した画像を上書きしますか？ "
                             "ピクセル数：(") +
              QString::number(q.new_width) + u'x' + QString::number(q.new_height) +
              QStringLiteral("x24)"),
          {QStringLiteral("[a] すべて上書き"), QStringLiteral("[o] 上書き保存"),
           QStringLiteral("[n] 別の名前を付けて保存"), QStringLiteral("[s] このファイルをスキップ"),
           QStringLiteral("[l] すべてスキップ"), QStringLiteral("[t] 連続縮小処理の中止")},
          QStringLiteral("s"))
          .toLower();
  if (a == u"a") return {OverwriteAnswer::OverwriteAll, {}};
  if (a == u"o") return {OverwriteAnswer::Overwrite, {}};
  if (a == u"l") return {OverwriteAnswer::SkipAll, {}};
  if (a == u"t") return {OverwriteAnswer::Stop, {}};
  if (a == u"n") {
    for (;;) {
      Say(QStringLiteral("新しいファイル名 [") + q.output_name + u']');
      std::fputs("> ", out_);
      std::fflush(out_);
      QString name = ReadLine(in_);
      // An empty line keeps the name offered in brackets, unless input has ended; then the picture
      // is skipped.
      if (name.isEmpty()) {
        if (std::feof(in_)) return {OverwriteAnswer::Skip, {}};
        name = q.output_name;
      }
      // Loops until a name passes Chk_FileName, listing the forbidden characters after each
      // refusal.
      if (Chk_FileName(name)) return {OverwriteAnswer::Rename, name};
      Say(QStringLiteral("ファイル名に使えない文字が含まれています。\n") + ForbiddenCharsLine());
    }
  }
  // Reached by "s" and by the fallback.
  return {OverwriteAnswer::Skip, {}};
}

AbortAnswer TerminalHost::AskAbort() {
  if (!interactive_) {
    Say(QStringLiteral("連続縮小処理を中断します。 -> 保存されたファイルは残します"));
    // Without a terminal, the files already saved stay.
    return AbortAnswer::No;
  }
  const QString a =
      Choose(QStringLiteral(
                 "連続縮小処理を中断します。\n今回の処理で保存されたファイルを削除しますか？\n"
                 "※「キャンセル」で縮小処理を再開します。"),
             {QStringLiteral("[y] はい"), QStringLiteral("[n] いいえ"),
              QStringLiteral("[c] キャンセル")},
             QStringLiteral("n"))
          .toLower();
  // Cancel lets the run go on; the fallback gives No.
  return a == u"y" ? AbortAnswer::Yes : a == u"c" ? AbortAnswer::Cancel : AbortAnswer::No;
}

void TerminalHost::Notice(const QString& text) { Say(text); }

void TerminalHost::StepLabel(const QString& text) {
  // Redraws at once with the last counts, so the new label shows before the next Progress call.
  label_ = text;
  Progress(done_, total_);
}

void TerminalHost::Progress(int64_t done, int64_t total) {
  done_ = done;
  // A total of zero or less counts as 1, so the division below never divides by zero. The counts
  // are kept even with the bar off, for StepLabel.
  total_ = total > 0 ? total : 1;
  if (!progress_) return;
  constexpr int kWidth = 30;
  // Computed in 64-bit arithmetic. For 5 of 20, 30*5/20 = 7.5 truncates to 7 filled cells.
  const int filled = static_cast<int>(kWidth * done_ / total_);
  // The label is escaped like any other text, then cut to its first 60 characters.
  QString bar = QStringLiteral("\r\033[K[%1/%2] ").arg(done_).arg(total_) + QString(filled, u'#') +
                QString(kWidth - filled, u'.') + u' ' + TerminalText(label_).left(60);
  std::fputs(bar.toUtf8().constData(), out_);
  std::fflush(out_);
  // Tells Say and ClearBar that there is a bar to erase.
  bar_shown_ = true;
}

void TerminalHost::ProcessEvents() {
  // exchange takes the pending interrupts and resets the count in one step, so the next signal
  // counts as a first one again. With no run set, the count is still cleared.
  if (g_interrupts.exchange(0) > 0 && run_) run_->Abort();
}

// Sleeps 50 ms per call; the caller repeats the call while paused.
void TerminalHost::WaitWhilePaused() { std::this_thread::sleep_for(std::chrono::milliseconds(50)); }

bool TerminalHost::LoadWithSystem(const QString& path, DibImage& out) {
  // The system's picture loader lives in a module of its own, loaded on first
  // need, so the command starts without the graphics libraries behind it.
  static platform::LateBound entry(
      (QCoreApplication::applicationDirPath() + QStringLiteral("/libkelsysload.so")).toStdString(),
      "kelbatch_system_load");
  using Load = int32_t (*)(const char*, void**, void**);
  // entry is a function-local static, so it is built on the first call only, even when several
  // workers call at once; Get gives the entry point, or null when there is none.
  auto load = reinterpret_cast<Load>(entry.Get());
  // No module or no entry point: the picture is not loaded this way.
  if (!load) return false;
  DibImage image;
  const QByteArray native = path.toUtf8();
  // The loader fills a local image, so out is left as it was when loading fails.
  if (load(native.constData(), image.header_slot(), image.pixels_slot()) != zanto::kDone)
    return false;
  out = std::move(image);
  return true;
}

}  // namespace kelmarin
