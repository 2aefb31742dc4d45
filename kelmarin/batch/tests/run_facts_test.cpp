// What a run tells the windows beyond its texts: the sizes of a small
// picture, the failed step, the picture about to be saved, the count saved
// so far, and a pause or abort taken up before the next picture is loaded.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <algorithm>
#include <cmath>

#include "batch/batch_run.h"
#include "batch/jpeg_output.h"
#include "batch/prefetch.h"
#include "temp_folder.h"
#include "testing/picture_files.h"
#include "zanto.h"

namespace kelmarin {
namespace {

using testing::TempFolder;

// Records what the run tells it; answers skip and No.
struct FactsHost : RunHost {
  std::vector<SmallQuestion> small;
  std::vector<FailureQuestion> failures;
  std::vector<std::pair<int32_t, int32_t>> previews;
  int events = 0;
  int events_at_abort = -1;
  SmallAnswer AskSmallPicture(const QString&) override {
    ADD_FAILURE() << "the plain form is not asked";
    return {};
  }
  FailureAnswer AskFailure(const QString&) override {
    ADD_FAILURE() << "the plain form is not asked";
    return FailureAnswer::Skip;
  }
  SmallAnswer AskSmallQuestion(const SmallQuestion& q) override {
    small.push_back(q);
    return {SmallAnswer::Skip, false};
  }
  FailureAnswer AskFailureQuestion(const FailureQuestion& q) override {
    failures.push_back(q);
    return FailureAnswer::Skip;
  }
  OverwriteAnswer AskOverwrite(const OverwriteQuestion&) override { return {}; }
  AbortAnswer AskAbort() override {
    events_at_abort = events;
    return AbortAnswer::No;
  }
  void Preview(const DibImage& picture) override {
    previews.push_back({picture.width(), picture.height()});
  }
  void ProcessEvents() override { ++events; }
};

struct RunFacts : ::testing::Test {
  TempFolder src, out, data;
  FactsHost host;
  RunSettings settings;
  void SetUp() override {
    settings.fixed_folder = out.path();
    settings.data_folder = data.path();
    settings.mode = 0;
    settings.rule = 1;
    settings.value1 = 64;
  }
  QString Source(const QString& name, int32_t w, int32_t h) {
    WriteJpeg(src.file(name), w, h);
    return src.file(name);
  }
};

TEST_F(RunFacts, SmallPicturesAndFailuresComeWithTheirFacts) {
  QFile broken(src.file("broken.jpg"));
  ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
  broken.write("\xFF\xD8 not a picture");
  broken.close();
  const std::vector<RunEntry> entries = {{Source("tiny.jpg", 40, 30), 0, 1},  // turned: 30 x 40
                                         {src.file("broken.jpg"), 0, 0},
                                         {Source("a.jpg", 128, 96), 0, 0}};
  BatchRun run(settings, host);
  const RunResult r = run.Run(entries);
  ASSERT_TRUE(r.completed);
  ASSERT_EQ(host.small.size(), 1u);
  const SmallQuestion& s = host.small[0];
  EXPECT_EQ(s.path, src.file("tiny.jpg"));
  // The rule sees the picture standing as it will: 30 x 40 to 64 wide.
  EXPECT_EQ((std::array{s.source_width, s.source_height, s.target_width, s.target_height}),
            (std::array<int32_t, 4>{30, 40, 64, 85}));
  ASSERT_EQ(host.failures.size(), 1u);
  const FailureQuestion& f = host.failures[0];
  EXPECT_EQ(f.path, src.file("broken.jpg"));
  EXPECT_EQ(f.code, LogCode::LoadFailed);
  EXPECT_NE(f.reason, 0);
  EXPECT_NE(f.reason, -1);
  EXPECT_EQ(f.message, src.file("broken.jpg") + QStringLiteral("の読込みに失敗しました。"));
  // The one picture saved was shown first, at its own size.
  EXPECT_EQ(host.previews, (std::vector<std::pair<int32_t, int32_t>>{{64, 48}}));
}

TEST(FailureMessage, OneTextPerStep) {
  EXPECT_EQ(FailureMessage(LogCode::LoadFailed, "/a.jpg"), u"/a.jpgの読込みに失敗しました。");
  EXPECT_EQ(FailureMessage(LogCode::ResizeFailed, "/a.jpg"), u"/a.jpgの縮小に失敗しました。");
  EXPECT_EQ(FailureMessage(LogCode::SaveFailed, "/out/t_a.jpg"),
            u"/out/t_a.jpgの保存に失敗しました。");
  EXPECT_EQ(FailureMessage(LogCode::OtherFailure, "/a.jpg"),
            u"連続縮小処理中に予期しないエラーが発生しました");
}

TEST_F(RunFacts, PreparedPicturesBringTheMiddleOfTheirPicture) {
  settings.rule = 0;
  settings.value1 = 100;  // the picture as large as its source
  std::vector<RunEntry> entries = {{Source("wide.jpg", 2100, 40), 0, 0},
                                   {Source("b.jpg", 100, 80), 0, 0}};
  for (bool keep : {false, true}) {
    host.previews.clear();
    QDir(out.path()).removeRecursively();
    QDir().mkpath(out.path());
    BatchRun run(settings, host);
    Prefetcher prefetch(settings, entries, 2, keep);
    run.set_prepared([&](size_t i) { return prefetch.Take(i); });
    ASSERT_TRUE(run.Run(entries).completed);
    if (keep)
      EXPECT_EQ(host.previews, (std::vector<std::pair<int32_t, int32_t>>{{2048, 40}, {100, 80}}));
    else
      EXPECT_TRUE(host.previews.empty());
  }
}

TEST_F(RunFacts, AnAbortAskedMeanwhileIsTakenUpBeforeTheNextLoad) {
  const std::vector<RunEntry> entries = {{Source("a.jpg", 128, 96), 0, 0},
                                         {Source("b.jpg", 128, 96), 0, 0}};
  BatchRun run(settings, host);
  int64_t saved_while_running = -1;
  run.set_before_place([&](const QString&) {
    saved_while_running = run.saved();
    run.Abort();  // pressed while the first picture is being saved
  });
  const RunResult r = run.Run(entries);
  EXPECT_FALSE(r.completed);
  EXPECT_EQ(saved_while_running, 0);
  EXPECT_EQ(r.saved, 1);
  EXPECT_EQ(run.saved(), 1);
  // Asked before the second picture reached its first check point, so
  // before it was loaded.
  EXPECT_EQ(host.events_at_abort, 1);
  EXPECT_TRUE(host.previews.size() == 1u);
}

}  // namespace
}  // namespace kelmarin
