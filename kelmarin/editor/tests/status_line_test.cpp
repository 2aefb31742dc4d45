/*
 * Looks up status-line messages by number and checks their texts, the wait sentence some of them
 * end with, a file path set into one, and a kind, Timed or Busy, that decides how StatusLine holds
 * them. The StatusLine tests drive Show and Tick by hand. A timed message lasts ten ticks before
 * the last steady message returns. kComeBack never returns to a busy message: it brings back a
 * timed message that is still running, or else the steady one.
 */
#include "editor/status_line.h"

#include <gtest/gtest.h>

#include "editor/tool_table.h"

namespace kelmarin {
namespace {

// The sentence appended to the end of the exiting message and the list-adding message.
const QString kWait = QStringLiteral("しばらくお待ち下さい。");

TEST(StatusMessages, TextsWithTheirEndings) {
  EXPECT_EQ(StatusMessageOf(0).text,
            QStringLiteral(
                "縮小後の画像サイズ（比率）等を指定して「実行(M)」ボタンをクリックして下さい。"));
  EXPECT_EQ(StatusMessageOf(1032).text, QStringLiteral("ケルマリンを終了しています。") + kWait);
  EXPECT_EQ(StatusMessageOf(1007).text, QStringLiteral("画像をリストに追加しています… ") + kWait);
  EXPECT_EQ(StatusMessageOf(1012).text, QStringLiteral("クリップボードの画像を読み込み中です..."));
  EXPECT_EQ(StatusMessageOf(1002, QStringLiteral("/p/a.jpg")).text,
            QStringLiteral("元になる画像ファイル : /p/a.jpg"));
  EXPECT_EQ(StatusMessageOf(1004).kind, StatusKind::Timed);
  EXPECT_EQ(StatusMessageOf(1003).kind, StatusKind::Busy);
  // 1038 has no entry, so it comes back unknown with empty text. That empty text is what the
  // named-message test below guards against.
  EXPECT_FALSE(StatusMessageOf(1038).known);
  EXPECT_TRUE(StatusMessageOf(1038).text.isEmpty());
}

// Ticks the line n times and returns the text after the last tick.
QString TickTimes(StatusLine& line, int n) {
  for (int i = 0; i < n; ++i) line.Tick();
  return line.text();
}

// 1000 is shown first, then 1010 over it. Nine ticks still show 1010, and the tenth brings 1000
// back with the countdown at 0.
TEST(StatusLine, TimedMessageStaysTenTicksThenTheSteadyOneReturns) {
  StatusLine line;
  line.Show(1000);
  line.Show(1010);
  EXPECT_EQ(TickTimes(line, 9), StatusMessageOf(1010).text);
  EXPECT_EQ(TickTimes(line, 1), StatusMessageOf(1000).text);
  EXPECT_EQ(line.countdown(), 0);
}

// After six ticks of 1014, a new timed message 1015 starts a full count of ten rather than taking
// the four ticks left. When it runs out, 1009 returns, not 1014.
TEST(StatusLine, SecondTimedMessageRunsItsOwnFiveSeconds) {
  StatusLine line;
  line.Show(1009);
  line.Show(1014);
  TickTimes(line, 6);
  line.Show(1015);
  EXPECT_EQ(TickTimes(line, 9), StatusMessageOf(1015).text);
  EXPECT_EQ(TickTimes(line, 1), StatusMessageOf(1009).text);
}

// The come-back skips the busy 1003 and returns to 1002, still with its path argument.
TEST(StatusLine, BusyMessageIsNeverCalledBack) {
  StatusLine line;
  line.Show(1002, QStringLiteral("a.jpg"));
  line.Show(1003);
  EXPECT_EQ(line.text(), StatusMessageOf(1003).text);
  line.Show(StatusLine::kComeBack);
  EXPECT_EQ(line.text(), StatusMessageOf(1002, QStringLiteral("a.jpg")).text);
}

// A busy message over a running timed one does not stop its count: the come-back shows 1016 again,
// and ten more ticks bring 1000 back.
TEST(StatusLine, ComeBackWhileTimedRunsShowsTheTimedMessage) {
  StatusLine line;
  line.Show(1000);
  line.Show(1016);
  line.Show(1001);  // a busy message over the timed one
  line.Show(StatusLine::kComeBack);
  EXPECT_EQ(line.text(), StatusMessageOf(1016).text);
  EXPECT_EQ(TickTimes(line, 10), StatusMessageOf(1000).text);
}

// Every named message has its text: a name on a number missing from the
// table would show an empty status line.
TEST(StatusMessages, EveryNamedMessageIsInTheTable) {
  const Status named[] = {
      Status::ResizeHint,
      Status::Turning,
      Status::Flipping,
      Status::EffectHint,
      Status::ResolutionHint,
      Status::ChoosePicture,
      Status::Loading,
      Status::SourceFile,
      Status::Resizing,
      Status::Resized,
      Status::JpegOptions,
      Status::Saving,
      Status::AddingToList,
      Status::Shrinking,
      Status::BatchHint,
      Status::BatchDone,
      Status::ChooseFolder,
      Status::Pasting,
      Status::Copying,
      Status::Pasted,
      Status::Copied,
      Status::Turned,
      Status::Flipped,
      Status::ChooseMargin,
      Status::AdjustingColours,
      Status::ColoursAdjusted,
      Status::Trimming,
      Status::Trimmed,
      Status::ChooseFont,
      Status::WritingText,
      Status::TextWritten,
      Status::ArrowDrawn,
      Status::PreviewingEffect,
      Status::ApplyingEffect,
      Status::EffectApplied,
      Status::Straightening,
      Status::Straightened,
      Status::Exiting,
      Status::SizeResumed,
      Status::SizeResumeOn,
      Status::SizeResumeOff,
      Status::MakingPreview,
      Status::ResolutionChanged,
      Status::AdjustingLevels,
      Status::LevelsAdjusted,
  };
  for (Status s : named) EXPECT_TRUE(StatusMessageOf(s).known) << int(s);
  // ToolHint gives each tool index below kToolCount a message number, and each of those must have
  // an entry too.
  for (int tool = 0; tool < kToolCount; ++tool)
    EXPECT_TRUE(StatusMessageOf(ToolHint(tool)).known) << tool;
  // The busy and done messages of a run come in the kinds the timer needs.
  EXPECT_EQ(StatusMessageOf(Status::Resizing).kind, StatusKind::Busy);
  EXPECT_EQ(StatusMessageOf(Status::Resized).kind, StatusKind::Timed);
  EXPECT_EQ(StatusMessageOf(Status::ChoosePicture).text,
            QStringLiteral("編集したい画像ファイルを指定して下さい。"));
}

}  // namespace
}  // namespace kelmarin
