/*
 * Checks the run log and the multi-size table file. RunLog records one entry for each Begin,
 * Entry, Aborted and End call, and its text is the joined EntryText of those entries. Run time and
 * destination wording follow fixed rules. The size table is saved and read back, with odd values
 * clamped row by row, and a short or foreign file falls back to the defaults.
 */
#include "batch/run_log.h"

#include <gtest/gtest.h>

#include "batch/multi_size.h"
#include "temp_folder.h"

namespace kelmarin {
namespace {

TEST(RunLog, StartEntriesAndEnd) {
  RunLog log;
  // With the first argument true, LogDestination gives the same-folder wording followed by the
  // subfolder name, here /resize, and the fixed folder plays no part.
  log.Begin(QTime(9, 5, 3), 12, LogDestination(true, "resize", ""));
  log.Entry(LogCode::Renamed, "/p/a.jpg", "t_a(2).jpg");
  log.Entry(LogCode::LoadFailed, "/p/b.jpg");
  log.Aborted();
  // Run time is end minus start: 10:07:04 minus 9:05:03 is 1 h 2 min 1 s, as the expected text
  // shows.
  log.End(QTime(10, 7, 4), QTime(9, 5, 3), 3);
  EXPECT_EQ(log.text(),
            "( 9時 5分 3秒 ) 連続縮小処理 =開始=\n"
            "画像のリストアップ方法 : ファイル単位\n"
            "対象ファイル数 : 12\n"
            "保存先 : (元になる画像と同じフォルダ)/resize\n\n"
            "●対象ファイル : /p/a.jpg\n"
            "(!)保存処理時に同名のファイルが存在していた為、[ t_a(2).jpg ] "
            "に名前を変更して保存されました。\n\n"
            "●対象ファイル : /p/b.jpg\n"
            "(x)画像ファイルの読み込みに失敗した為、処理できませんでした。\n\n"
            "(!)連続縮小処理を中断しました。\n\n"
            "( 10時 7分 4秒 ) 連続縮小処理 =終了=\n"
            "実行時間( 1時間 2分 1秒 )\n"
            "3個の画像が保存されました。\n");
}

// The log keeps what each entry was made from; its text is made from them.
TEST(RunLog, KeepsEntriesAndFormatsThemOnDemand) {
  RunLog log;
  log.Begin(QTime(9, 0, 0), 3, "/out/");
  log.Entry(LogCode::Overwritten, "/p/a.jpg", "t_a.jpg");
  // The fourth argument is the reason code kept with the entry; the new-name argument is left
  // empty.
  log.Entry(LogCode::LoadFailed, "/p/b.jpg", {}, 104);
  log.Entry(LogCode::Enlarged, "/p/c.jpg");
  // There are four entries because Begin adds one of its own at index 0, so the three Entry calls
  // sit at indices 1 to 3.
  ASSERT_EQ(log.entries().size(), 4u);
  const LogEntry& overwritten = log.entries()[1];
  EXPECT_EQ(overwritten.code, LogCode::Overwritten);
  EXPECT_EQ(overwritten.path, "/p/a.jpg");
  EXPECT_EQ(overwritten.new_name, "t_a.jpg");
  EXPECT_EQ(log.entries()[2].reason, 104);
  // Only the LoadFailed entry counts as a problem; the Overwritten and Enlarged entries do not.
  EXPECT_EQ(log.problems(), 1);
  QString joined;
  for (const LogEntry& e : log.entries()) joined += EntryText(e);
  EXPECT_EQ(joined, log.text());
  EXPECT_EQ(EntryText(log.entries()[3]),
            "●対象ファイル : /p/c.jpg\n(!)指定されたサイズより小さい為、引き伸ばされました。\n\n");
  // Begin drops the earlier entries and leaves only its own.
  log.Begin(QTime(9, 0, 0), 0, "/out/");  // a new run starts afresh
  EXPECT_EQ(log.entries().size(), 1u);
}

TEST(RunLog, RunTimeLeavesOutZeroPartsAndWrapsAtMidnight) {
  RunLog log;
  // The start comes after the end, so the span wraps past midnight: 23:59:50 to 00:00:05 is 15 s,
  // and the zero hour and minute parts are dropped.
  log.End(QTime(0, 0, 5), QTime(23, 59, 50), 0);
  EXPECT_TRUE(log.text().contains("実行時間( 15秒 )")) << log.text().toStdString();
  RunLog hour;
  // 1:00:00 to 2:00:09 is 1 h 0 min 9 s, and only the zero minutes part is left out.
  hour.End(QTime(2, 0, 9), QTime(1, 0, 0), 0);
  EXPECT_TRUE(hour.text().contains("実行時間( 1時間 9秒 )")) << hour.text().toStdString();
  EXPECT_EQ(LogDestination(true, "", "/x/"), "(元になる画像と同じフォルダ)");
  EXPECT_EQ(LogDestination(false, "r", "/x/"), "/x/");
}

TEST(SizeTable, RoundTripAndFallbacks) {
  testing::TempFolder dir;
  const QString path = SizeTablePath(dir.path());
  // A table file that does not exist yet loads as the defaults.
  EXPECT_EQ(LoadSizeTable(path), SizeTable::Defaults());
  SizeTable t = SizeTable::Defaults();
  t.text_position = 0;
  t.omit_destination = 1;
  t.folder_text = "_s";
  t.rows[3] = {true, 1024, 768, "_大"};
  ASSERT_TRUE(SaveSizeTable(path, t));
  EXPECT_EQ(LoadSizeTable(path), t);

  QByteArray text = "MultiSizeSaveData v1.0\n2\n0\n_a\n";
  // Eight rows of four lines follow the three header values; the first row holds an out-of-range
  // width and a fractional height.
  for (int i = 0; i < 8; ++i) text += i == 0 ? "1\n32737\n100.6\n_x\n" : "7\n640\n480\n_y\n";
  dir.Write("odd.dat", text);
  SizeTable odd = LoadSizeTable(dir.file("odd.dat"));
  EXPECT_EQ(odd.text_position, 1);  // 2 counts as 1
  EXPECT_EQ(odd.rows[0].width, 0);  // 32737 is outside 1..32736
  // The fractional 100.6 is rounded to the nearest whole number, 101.
  EXPECT_EQ(odd.rows[0].height, 101);
  EXPECT_FALSE(odd.rows[1].ticked);  // 7 counts as 0
  dir.Write("short.dat", "MultiSizeSaveData v1.0\n0\n1\n_q\n1\n");
  // A file that ends before all eight rows loads wholly as the defaults, not partly filled.
  EXPECT_EQ(LoadSizeTable(dir.file("short.dat")), SizeTable::Defaults());
  dir.Write("foreign.dat", "something else\n");
  EXPECT_EQ(LoadSizeTable(dir.file("foreign.dat")), SizeTable::Defaults());
}

}  // namespace
}  // namespace kelmarin
