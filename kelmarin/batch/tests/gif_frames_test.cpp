/*
 * Tests counting a GIF's frames and how a flattened animation is noted. Files are written with
 * WriteAnimatedGif and then cut, replaced or swapped for a FIFO. This shows that the count falls
 * to the whole frames that can be read and never blocks. The note goes into the run log without
 * counting as a problem, and the report line gains a frames field only when the count is not zero.
 */
#include "batch/gif_frames.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "batch/run_log.h"
#include "batch/run_report.h"
#include "temp_folder.h"
#include "testing/picture_files.h"

namespace kelmarin {
namespace {

using testing::TempFolder;

TEST(GifFrameCount, CountsFramesWithoutDecodingThem) {
  TempFolder dir;
  for (const int frames : {1, 2, 7}) {
    const QString path = dir.file(QStringLiteral("f%1.gif").arg(frames));
    ASSERT_TRUE(WriteAnimatedGif(path, 40, 30, frames));
    EXPECT_EQ(GifFrameCount(path), frames) << frames;
  }
}

TEST(GifFrameCount, DamagedFilesCountTheWholeFramesBeforeTheDamage) {
  TempFolder dir;
  ASSERT_TRUE(WriteAnimatedGif(dir.file("three.gif"), 40, 30, 3));
  const QByteArray whole = dir.Read("three.gif");
  // Cut inside the last frame's data: two whole frames remain.
  dir.Write("cut.gif", whole.left(whole.size() - 20));
  EXPECT_EQ(GifFrameCount(dir.file("cut.gif")), 2);
  // A file cut to its first 8 bytes, a header that is not a GIF's, a missing file and a FIFO all
  // give 0.
  dir.Write("head.gif", whole.left(8));
  EXPECT_EQ(GifFrameCount(dir.file("head.gif")), 0);
  dir.Write("not.gif", QByteArray("\xFF\xD8\xFF\xE0 not a gif", 14));
  EXPECT_EQ(GifFrameCount(dir.file("not.gif")), 0);
  EXPECT_EQ(GifFrameCount(dir.file("none.gif")), 0);
  // A FIFO is never waited on.
  ASSERT_EQ(::mkfifo(QFile::encodeName(dir.file("fifo.gif")).constData(), 0600), 0);
  EXPECT_EQ(GifFrameCount(dir.file("fifo.gif")), 0);
}

TEST(AnimationNote, InTheLogAndTheReportButNotAProblem) {
  RunLog log;
  log.AnimationFlattened("/p/a.gif", 12);
  EXPECT_EQ(log.text(),
            "●対象ファイル : /p/a.gif\n"
            "(!)アニメーションGIFの為、12 枚のフレームを重ねた1枚の静止画として縮小しました。"
            "アニメーションは保存されません。\n\n");
  EXPECT_EQ(log.problems(), 0);
  OutputRecord record;
  record.source = "/p/a.gif";
  record.frames = 12;
  EXPECT_TRUE(ReportLine(record).contains("\"frames\":12"));
  record.frames = 0;
  EXPECT_FALSE(ReportLine(record).contains("\"frames\""));
}

}  // namespace
}  // namespace kelmarin
