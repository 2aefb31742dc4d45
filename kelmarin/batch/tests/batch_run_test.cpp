/*
 * Drives BatchRun end to end on real picture files in temporary folders, and checks the files
 * written, the log and summary texts, the counts and the questions put to the host. Each fixture
 * test sets RunSettings in SetUp, writes sources with Source, and passes a list of RunEntry values
 * through RunList. ScriptedHost answers each kind of question from its own queue, and its on_event
 * hook lets a test call Abort, Pause or Resume on the live run through current_run. Tests with a
 * Prefetcher hand prepared outputs to the run through set_prepared and expect the same result as
 * the sequential path. The free tests check the name, tree-folder and settings checks on their
 * own.
 */
#include "batch/batch_run.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QCryptographicHash>
#include <QFileInfo>
#include <deque>
#include <random>

#include "batch/jpeg_output.h"
#include "batch/load_picture.h"
#include "batch/paths.h"
#include "batch/prefetch.h"
#include "batch/settings_store.h"
#include "temp_folder.h"
#include "testing/picture_files.h"
#include "zanto.h"

namespace kelmarin {
namespace {

using testing::TempFolder;

// The outcome of one decode: code is the loader's return value, and the size is filled only when
// that code is -1, the value these tests treat as success.
struct Loaded {
  int32_t code = 0;
  int32_t width = 0, height = 0;
};

// Decodes path with LoadPicFile into a fresh DibImage. Width and height stay 0 on any failure, so
// a size check on a file that did not load fails.
Loaded Probe(const QString& path) {
  DibImage image;
  Loaded r;
  r.code = LoadPicFile(path.toUtf8().constData(), 0, image.header_slot(), image.pixels_slot(), 0);
  if (r.code == -1) r.width = image.width(), r.height = image.height();
  return r;
}

// SHA-256 of the whole file. It shows that a source is unchanged, or that two runs wrote identical
// bytes.
QByteArray Digest(const QString& path) {
  QFile f(path);
  f.open(QIODevice::ReadOnly);
  return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// Answers the run's questions from a script and records what was asked.
struct ScriptedHost : RunHost {
  // One answer queue per question kind; each question takes the front answer of its own queue.
  std::deque<SmallAnswer> small;
  std::deque<FailureAnswer> failures;
  std::deque<OverwriteAnswer> overwrites;
  std::deque<AbortAnswer> aborts;
  // Every question in the order asked, as its kind plus a file name or message, so a test can
  // check both which questions came and that no extra one did.
  QStringList asked;
  // on_event sees this count after it is incremented, so the first ProcessEvents call passes 1.
  int events = 0;
  int waits = 0;
  std::function<void(int)> on_event;
  std::function<void(const OverwriteQuestion&)> on_overwrite;

  // Records the question, then pops the scripted answer. If the queue is empty, the test fails and
  // the fallback is returned so the run can still finish.
  template <typename T>
  T Next(std::deque<T>& answers, const QString& what, T fallback) {
    asked << what;
    if (answers.empty()) {
      ADD_FAILURE() << "unexpected question: " << what.toStdString();
      return fallback;
    }
    T a = answers.front();
    answers.pop_front();
    return a;
  }
  SmallAnswer AskSmallPicture(const QString& path) override {
    return Next(small, "small " + QFileInfo(path).fileName(), SmallAnswer{});
  }
  FailureAnswer AskFailure(const QString& message) override {
    return Next(failures, "failure " + message, FailureAnswer::Skip);
  }
  OverwriteAnswer AskOverwrite(const OverwriteQuestion& q) override {
    // on_overwrite runs before the answer is taken, so a test can inspect the folder at the moment
    // of the question.
    if (on_overwrite) on_overwrite(q);
    return Next(overwrites, "overwrite " + QFileInfo(q.target).fileName(), OverwriteAnswer{});
  }
  AbortAnswer AskAbort() override {
    return Next(aborts, QStringLiteral("abort"), AbortAnswer::Cancel);
  }
  void ProcessEvents() override {
    ++events;
    if (on_event) on_event(events);
  }
  void WaitWhilePaused() override { ++waits; }
};

// Three temporary folders: the sources, the fixed output folder, and the data folder whose
// settings.ini backs store.
struct BatchRunTest : ::testing::Test {
  TempFolder src, out, data;
  SettingsStore store{data.file("settings.ini")};
  ScriptedHost host;
  RunSettings settings;

  // Rule 1 with value1 64 makes outputs 64 pixels wide, so a 160 x 120 source comes out 64 x 48.
  void SetUp() override {
    settings.fixed_folder = out.path();
    settings.data_folder = data.path();
    settings.mode = 0;  // medium quality keeps the tests quick
    settings.rule = 1;
    settings.value1 = 64;
  }
  // Writes a JPEG of the given size, with content chosen by seed, and returns its full path.
  QString Source(const QString& name, int32_t w = 160, int32_t h = 120, uint32_t seed = 1) {
    WriteJpeg(src.file(name), w, h, seed);
    return src.file(name);
  }
  // Set only while the run inside RunList exists, so host callbacks can reach it; it is reset
  // because that run is destroyed when RunList returns.
  BatchRun* current_run = nullptr;

  RunResult RunList(const std::vector<RunEntry>& entries) {
    BatchRun run(settings, host);
    current_run = &run;
    RunResult r = run.Run(entries);
    current_run = nullptr;
    return r;
  }
  // The output folder's files by name, hidden ones included, so a leftover temporary file would
  // show.
  QStringList OutFiles() const {
    return QDir(out.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
  }
};

// Entries with excluded set give no output. The summary reports zero, the log counts both files
// but has no per-file section, and ProcessEvents is never called.
TEST_F(BatchRunTest, AllEntriesExcluded) {
  RunResult r = RunList({{Source("a.jpg"), 1, 0}, {Source("b.jpg"), 1, 0}});
  EXPECT_TRUE(r.completed);
  EXPECT_EQ(r.saved, 0);
  EXPECT_EQ(r.summary, "《連続縮小処理完了》\n0個の画像が保存されました。");
  EXPECT_FALSE(r.log.contains("●対象ファイル"));
  EXPECT_TRUE(r.log.contains("対象ファイル数 : 2"));
  EXPECT_TRUE(r.log.contains("=終了="));
  EXPECT_TRUE(OutFiles().isEmpty());
  EXPECT_EQ(host.events, 0);
}

// Worked sizes: 200 x 100 at width 64 gives 64 x 32. naming_rule 0 puts t_ before the name, and
// the extension is written as lower-case .jpg.
TEST_F(BatchRunTest, SavesEveryPictureWithItsNameAndSize) {
  const QString a = Source("IMG_0001.JPG", 200, 100);
  const QByteArray before = Digest(a);
  settings.naming_rule = 0;
  RunResult r = RunList({{a, 0, 0}, {Source("b.jpeg", 90, 180), 0, 1}});
  ASSERT_TRUE(r.completed);
  EXPECT_EQ(r.saved, 2);
  EXPECT_EQ(OutFiles(), (QStringList{"t_IMG_0001.jpg", "t_b.jpg"}));
  Loaded first = Probe(out.file("t_IMG_0001.jpg"));
  EXPECT_EQ(first.width, 64);
  EXPECT_EQ(first.height, 32);
  // The quarter turn: the rule sees 180 x 90 and the output stands 64 x 32.
  Loaded turned = Probe(out.file("t_b.jpg"));
  EXPECT_EQ(turned.width, 64);
  EXPECT_EQ(turned.height, 32);
  EXPECT_EQ(Digest(a), before);  // sources are never touched
  // Both outputs are new files, so both are listed as created.
  EXPECT_EQ(r.created_files.size(), 2);
  EXPECT_TRUE(host.asked.isEmpty());
}

// An animated GIF comes out as one still picture, and the log and the
// report say so; a still GIF and a JPEG say nothing of frames.
TEST_F(BatchRunTest, AnAnimatedGifIsShrunkAsOneStillAndSaysSo) {
  // A three-frame and a one-frame GIF: only the animated one's record carries a frame count and a
  // code, and the animation is mentioned once in the log.
  ASSERT_TRUE(WriteAnimatedGif(src.file("anim.gif"), 160, 120, 3));
  ASSERT_TRUE(WriteAnimatedGif(src.file("still.gif"), 160, 120, 1));
  RunResult r = RunList(
      {{src.file("anim.gif"), 0, 0}, {src.file("still.gif"), 0, 0}, {Source("c.jpg"), 0, 0}});
  ASSERT_EQ(r.saved, 3);
  EXPECT_EQ(r.problems, 0);
  ASSERT_EQ(r.records.size(), 3u);
  EXPECT_EQ(r.records[0].frames, 3);
  EXPECT_EQ(r.records[0].codes, std::vector<int>{23});
  EXPECT_EQ(r.records[1].frames, 0);
  EXPECT_EQ(r.records[2].frames, 0);
  EXPECT_EQ(Probe(out.file("t_anim.jpg")).width, 64);
  EXPECT_EQ(r.log.count(QStringLiteral("アニメーションGIF")), 1);
}

// Files go in place under a temporary name, yet get the mode of any new file.
TEST_F(BatchRunTest, OutputsHaveTheModeOfANewFile) {
  // umask can only be read by setting it, so it is set and put back at once. With a mask of 022,
  // the expected mode is 0644.
  const mode_t mask = ::umask(022);
  ::umask(mask);
  for (const OutputFormat format : {OutputFormat::Jpeg, OutputFormat::Bmp}) {
    settings.format = format;
    RunList({{Source("a.jpg"), 0, 0}});
    // The second pass writes t_a.bmp, which does not clash with the first pass's t_a.jpg.
    const QString name = format == OutputFormat::Jpeg ? "t_a.jpg" : "t_a.bmp";
    struct stat st;
    ASSERT_EQ(::stat(out.file(name).toUtf8().constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask) << name.toStdString();
  }
}

// The fourth ProcessEvents call requests the abort. Answering Yes removes what the run made, so
// saved falls to 0. The overwritten t_a.jpg and the resize folder that already existed in src both
// stay, while the resize folder made in src2 is removed.
TEST_F(BatchRunTest, AbortYesAfterThreeSavesDeletesWhatTheRunMade) {
  TempFolder src2;
  QDir().mkdir(src.file("resize"));
  const QString a = Source("a.jpg"), b = Source("b.jpg");
  WriteJpeg(src2.file("c.jpg"), 160, 120);
  WriteJpeg(src2.file("d.jpg"), 160, 120);
  QFile(src.file("resize/t_a.jpg")).open(QIODevice::WriteOnly);  // overwritten, not made
  settings.same_folder = true;
  settings.save_folder_name = "resize";
  settings.exists_policy = kExistsOverwrite;
  host.on_event = [&](int n) {
    if (n == 4) current_run->Abort();
  };
  host.aborts = {AbortAnswer::Yes};
  RunResult r =
      RunList({{a, 0, 0}, {b, 0, 0}, {src2.file("c.jpg"), 0, 0}, {src2.file("d.jpg"), 0, 0}});
  EXPECT_FALSE(r.completed);
  EXPECT_EQ(r.status, "処理を中断しました");
  EXPECT_EQ(r.saved, 0);
  EXPECT_TRUE(QFileInfo::exists(src.file("resize/t_a.jpg")));
  EXPECT_GT(QFileInfo(src.file("resize/t_a.jpg")).size(), 0);
  EXPECT_FALSE(QFileInfo::exists(src.file("resize/t_b.jpg")));
  EXPECT_FALSE(QFileInfo::exists(src2.file("resize")));
  EXPECT_TRUE(QFileInfo::exists(src.file("resize")));  // it was there before the run
  EXPECT_TRUE(r.log.contains("(!)連続縮小処理を中断しました。"));
  EXPECT_TRUE(
      r.log.contains("(!)処理が中断されるまでの間に作成されたファイルやフォルダを削除しました。"));
  EXPECT_EQ(host.asked, QStringList{"abort"});
}

// The first abort request is answered Cancel and the run goes on; the second is answered No, which
// stops the run but keeps what was saved.
TEST_F(BatchRunTest, AbortCancelGoesOnAndNoKeepsTheFiles) {
  const QString a = Source("a.jpg"), b = Source("b.jpg");
  host.on_event = [&](int n) {
    if (n == 1 || n == 2) current_run->Abort();
  };
  host.aborts = {AbortAnswer::Cancel, AbortAnswer::No};
  RunResult r = RunList({{a, 0, 0}, {b, 0, 0}});
  EXPECT_FALSE(r.completed);
  EXPECT_EQ(OutFiles(), QStringList{"t_a.jpg"});  // a was saved after the Cancel, b never
  EXPECT_EQ(r.saved, 1);
  EXPECT_FALSE(r.log.contains("削除しました"));
}

// Only on_event can call Resume, so the run must keep processing events while paused. It resumes
// once three waits have been counted, which leaves exactly three.
TEST_F(BatchRunTest, PauseWaitsUntilResumed) {
  const QString a = Source("a.jpg");
  host.on_event = [&](int n) {
    if (n == 1) current_run->Pause();
    if (host.waits >= 3) current_run->Resume();
  };
  RunResult r = RunList({{a, 0, 0}});
  EXPECT_TRUE(r.completed);
  EXPECT_EQ(host.waits, 3);
  EXPECT_EQ(r.saved, 1);
}

// kErrorSkip logs the failure once and asks nothing, and the next entry is still saved.
TEST_F(BatchRunTest, LoadFailureWithSkipGivesOneEntryAndGoesOn) {
  src.Write("broken.jpg", "not a picture at all");
  settings.error_policy = kErrorSkip;
  RunResult r = RunList({{src.file("broken.jpg"), 0, 0}, {Source("b.jpg"), 0, 0}});
  EXPECT_TRUE(r.completed);
  EXPECT_EQ(r.saved, 1);
  EXPECT_EQ(r.log.count("(x)画像ファイルの読み込みに失敗した為、処理できませんでした。"), 1);
  EXPECT_TRUE(host.asked.isEmpty());
}

// A load failure keeps the loader's own reason in the run's log entries.
TEST_F(BatchRunTest, LoadFailureKeepsTheLibrarysCode) {
  // Two unreadable files and a path that does not exist.
  src.Write("broken.jpg", "not a picture at all");
  src.Write("broken.bmp", "BM but nothing more");
  settings.error_policy = kErrorSkip;
  const std::vector<QString> paths{src.file("broken.jpg"), src.file("broken.bmp"),
                                   src.file("missing.png")};
  std::vector<RunEntry> entries;
  for (const QString& p : paths) entries.push_back({p, 0, 0});
  const RunResult r = RunList(entries);
  std::vector<std::pair<QString, int32_t>> logged;
  for (const LogEntry& e : r.log_entries)
    if (e.code == LogCode::LoadFailed) logged.emplace_back(e.path, e.reason);
  ASSERT_EQ(logged.size(), 3u);
  // The first two logged reasons must equal the non-success code that LoadPicFile itself returns
  // for the same file.
  for (size_t i = 0; i < 2; ++i) {
    DibImage image;
    const int32_t direct =
        LoadPicFile(paths[i].toUtf8().constData(), 0, image.header_slot(), image.pixels_slot(), 0);
    EXPECT_NE(direct, -1);
    EXPECT_EQ(logged[i], std::make_pair(paths[i], direct));
  }
  // A path that is not a regular file is logged with kNotARegularFile instead of a loader code.
  EXPECT_EQ(logged[2], std::make_pair(paths[2], kNotARegularFile));
  EXPECT_EQ(r.log.count("(x)画像ファイルの読み込みに失敗した為、処理できませんでした。"), 3);
}

// kErrorDefer retries the failed entry after the others, and only its second failure is asked
// about. The host therefore sees one question, and the log holds one failure.
TEST_F(BatchRunTest, FailureDeferredFailsAgainAndAsksThen) {
  src.Write("broken.jpg", "not a picture");
  settings.error_policy = kErrorDefer;
  host.failures = {FailureAnswer::Skip};
  RunResult r = RunList({{src.file("broken.jpg"), 0, 0}, {Source("b.jpg"), 0, 0}});
  EXPECT_TRUE(r.completed);
  EXPECT_EQ(host.asked,
            QStringList{"failure " + src.file("broken.jpg") + "の読込みに失敗しました。"});
  EXPECT_EQ(r.log.count("読み込みに失敗"), 1);
  // The entry comes after the saved picture's run: it was made in the deferred pass.
  EXPECT_EQ(OutFiles(), QStringList{"t_b.jpg"});
}

TEST_F(BatchRunTest, ExistingNameDeferredIsProcessedAfterAllOthers) {
  // The clash is on the middle entry, and kExistsDefer leaves it for last. on_overwrite checks
  // this by finding t_c.jpg at question time, and new_width reports the 64-pixel output.
  out.Write("t_b.jpg", "old");
  settings.exists_policy = kExistsDefer;
  host.on_overwrite = [&](const OverwriteQuestion& q) {
    EXPECT_TRUE(QFileInfo::exists(out.file("t_c.jpg"))) << "asked before the others were done";
    EXPECT_EQ(q.new_width, 64);
  };
  host.overwrites = {{OverwriteAnswer::Overwrite, {}}};
  RunResult r =
      RunList({{Source("a.jpg"), 0, 0}, {Source("b.jpg"), 0, 0}, {Source("c.jpg"), 0, 0}});
  EXPECT_TRUE(r.completed);
  EXPECT_EQ(r.saved, 3);
  EXPECT_EQ(host.asked, QStringList{"overwrite t_b.jpg"});
  // Larger than the three bytes of "old", so the new picture replaced it.
  EXPECT_GT(QFileInfo(out.file("t_b.jpg")).size(), 3);
  EXPECT_EQ(r.log.count("に上書きされました。"), 1);
}

TEST_F(BatchRunTest, NumberedNameSkipsTakenNumbers) {
  // Both t_a.jpg and t_a(1).jpg are taken, so numbering reaches (2).
  out.Write("t_a.jpg", "x");
  out.Write("t_a(1).jpg", "x");
  settings.exists_policy = kExistsNumbered;
  RunResult r = RunList({{Source("a.jpg"), 0, 0}});
  EXPECT_TRUE(QFileInfo::exists(out.file("t_a(2).jpg")));
  EXPECT_TRUE(r.log.contains("[ t_a(2).jpg ] に名前を変更して保存されました。"));
  EXPECT_TRUE(r.created_files.isEmpty());  // a policy step was taken
}

// A file that appears at the target after the run looked and before it puts
// its own file in place is never replaced: the existing-file policy decides
// again, for encoded and for prepared outputs alike.
TEST_F(BatchRunTest, NameTakenAtTheLastMomentGoesBackToThePolicy) {
  // Per case: the policy, the number of prefetch workers (0 runs unprepared), the folder's
  // expected files and the expected log line.
  struct Case {
    int policy;
    int workers;
    QStringList files;
    QString log;
  };
  const Case cases[] = {
      {kExistsNumbered,
       0,
       {"t_a(1).jpg", "t_a.jpg"},
       "[ t_a(1).jpg ] に名前を変更して保存されました。"},
      {kExistsNumbered,
       2,
       {"t_a(1).jpg", "t_a.jpg", "t_b.jpg"},
       "[ t_a(1).jpg ] に名前を変更して保存されました。"},
      {kExistsSkip, 0, {"t_a.jpg"}, "縮小した画像は保存されませんでした。（スキップ）"},
      {kExistsAsk, 0, {"other.jpg", "t_a.jpg"}, "[ other.jpg ] に名前を変更して保存されました。"},
  };
  // Each case gets its own folder and host, so files and answers do not carry over between cases.
  for (const Case& c : cases) {
    TempFolder folder;
    settings.fixed_folder = folder.path();
    settings.exists_policy = c.policy;
    settings.format = OutputFormat::Jpeg;
    ScriptedHost h;
    if (c.policy == kExistsAsk) h.overwrites = {{OverwriteAnswer::Rename, "other.jpg"}};
    std::vector<RunEntry> entries{{Source("a.jpg"), 0, 0}};
    if (c.workers) entries.push_back({Source("b.jpg"), 0, 0});
    BatchRun run(settings, h);
    std::unique_ptr<Prefetcher> prefetch;
    if (c.workers) {
      prefetch = std::make_unique<Prefetcher>(settings, entries, c.workers);
      run.set_prepared([&](size_t i) { return prefetch->Take(i); });
    }
    // Runs just before an output is put in place. It writes t_a.jpg only while the name is still
    // free, which makes a clash the run could not see when it looked.
    run.set_before_place([&](const QString& target) {
      if (target.endsWith("/t_a.jpg") && !QFileInfo::exists(target))
        folder.Write("t_a.jpg", "theirs");
    });
    const RunResult r = run.Run(entries);
    // The other writer's file is never replaced. saved leaves it out, so it equals the folder's
    // file count minus that one file.
    EXPECT_EQ(folder.Read("t_a.jpg"), "theirs") << c.policy;
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name), c.files)
        << c.policy;
    EXPECT_TRUE(r.log.contains(c.log)) << c.policy;
    EXPECT_EQ(r.saved, int64_t(c.files.size()) - 1) << c.policy;
  }
}

// With no usable data folder the scratch files of the size search go to a
// folder of the run's own: files of those names in the current folder stay.
TEST_F(BatchRunTest, ScratchFilesNeverTouchTheCurrentFolder) {
  // blocked holds a regular file used as the data folder, so no data folder can be made there; cwd
  // holds files with the scratch names.
  TempFolder cwd, blocked;
  blocked.Write("f", "a file where the data folder should be");
  for (const char* name : {"JTEMP.JPG", "FILELEN.JPG", "FILELEN2.JPG"}) cwd.Write(name, "mine");
  const QString before = QDir::currentPath();
  QDir::setCurrent(cwd.path());
  settings.data_folder = blocked.file("f");
  // Turning the size limit on makes the run search for a size, the step that writes scratch files.
  settings.jpeg.size_limit_on = true;
  settings.jpeg.size_limit = 1500;
  RunResult r = RunList({{Source("a.jpg"), 0, 0}});
  // Restored right after the run, before the checks, so later tests do not run inside cwd.
  QDir::setCurrent(before);
  EXPECT_EQ(r.saved, 1);
  EXPECT_EQ(
      QDir(cwd.path()).entryList(QDir::Files | QDir::Hidden | QDir::Dirs | QDir::NoDotAndDotDot),
      (QStringList{"FILELEN.JPG", "FILELEN2.JPG", "JTEMP.JPG"}));
  for (const char* name : {"JTEMP.JPG", "FILELEN.JPG", "FILELEN2.JPG"})
    EXPECT_EQ(cwd.Read(name), "mine");
}

// A work folder as a killed run would leave it: a lock file, a prepared output and an unfinished
// write. After one run, the data folder has no sub-folders left.
TEST_F(BatchRunTest, ARunRemovesWorkFoldersThatKilledRunsLeft) {
  QDir().mkdir(data.file("0"));
  data.Write("0/kelmarin.lock", "4242");
  data.Write("0/prepared_5_0.jpg", "left by a killed worker");
  data.Write("0/.prepared_6_0.jpg.AbC123", "a killed worker's write, under the writer's own name");
  RunResult r = RunList({{Source("a.jpg"), 0, 0}});
  EXPECT_EQ(r.saved, 1);
  EXPECT_EQ(QDir(data.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList{});
}

// Linux allows " and \ in names: a source named with them is saved under its
// own name with the added text, for every naming rule that keeps the name.
TEST_F(BatchRunTest, SourceNamesWithQuotesAndBackslashesAreSaved) {
  const QString odd = Source("say \"cheese\" \\ now.jpg");
  // naming_rule 0 puts t_ before the name; rule 1 puts it after the name, before the extension.
  for (int rule : {0, 1}) {
    settings.naming_rule = rule;
    RunResult r = RunList({{odd, 0, 0}});
    EXPECT_EQ(r.saved, 1) << rule << r.log.toStdString();
    EXPECT_EQ(OutFiles(), QStringList{rule == 0 ? "t_say \"cheese\" \\ now.jpg"
                                                : "say \"cheese\" \\ nowt_.jpg"});
    // Outputs are removed between rules, so OutFiles shows only one rule's file.
    for (const QString& f : OutFiles()) QFile::remove(out.file(f));
  }
}

// Own temporary names are .kelmarin- plus exactly six letters or digits, with or without an
// extension. Five or seven characters, a dash, a missing leading dot or any prefix all fail.
TEST(OutputNames, OwnTemporaryNamesAreKnown) {
  for (const char* name : {".kelmarin-AbC123.jpg", ".kelmarin-000000.bmp", ".kelmarin-zzzzzz"})
    EXPECT_TRUE(IsOwnTemporaryName(name)) << name;
  for (const char* name : {"kelmarin-AbC123.jpg", ".kelmarin-AbC12.jpg", ".kelmarin-AbC1234.jpg",
                           ".kelmarin-AbC-23.jpg", "t_.kelmarin-AbC123.jpg", ".photo.jpg"})
    EXPECT_FALSE(IsOwnTemporaryName(name)) << name;
}

// Quotes, backslashes, wildcard characters and leading dots are allowed. Empty names, dot-only
// names and any slash are refused.
TEST(OutputNames, StayInTheirFolder) {
  for (const char* name : {"t_a.jpg", "t_\"q\".jpg", "t_a\\b.jpg", "..t_.jpg", "*?<>|:.jpg"})
    EXPECT_TRUE(StaysInFolder(name)) << name;
  for (const char* name : {"", ".", "..", "../a.jpg", "d/a.jpg", "/a.jpg"})
    EXPECT_FALSE(StaysInFolder(name)) << name;
}

// A tree run's sub-folder comes from names in the source tree: whatever they
// are, and whatever links the destination already holds, the folder made is
// inside the destination.
TEST(TreeFolder, StaysInsideTheDestination) {
  // away links from the destination to outside, so a sub-folder made through it would land outside
  // the destination.
  TempFolder top, outside;
  ASSERT_TRUE(QFile::link(outside.path(), top.file("away")));
  struct Case {
    const char* sub_folder;
    bool made;
  };
  // Refused: empty, dot and dot-dot parts, empty parts from doubled or trailing slashes, absolute
  // paths, and paths through the link.
  const Case cases[] = {
      {"a", true},     {"a/b/c", true}, {"..x/.y", true},   {"sp ace/*?", true}, {"", false},
      {".", false},    {"..", false},   {"a/../..", false}, {"../x", false},     {"a//b", false},
      {"/etc", false}, {"a/", false},   {"away", false},    {"away/b", false},
  };
  for (const Case& c : cases) {
    QStringList created;
    const std::optional<QString> folder = TreeFolder(top.path(), c.sub_folder, created);
    EXPECT_EQ(folder.has_value(), c.made) << c.sub_folder;
    if (folder) {
      // A made folder is the destination plus the sub-folder, with a trailing slash.
      EXPECT_EQ(*folder, top.path() + c.sub_folder + "/");
      EXPECT_TRUE(QFileInfo(*folder).isDir()) << c.sub_folder;
    }
  }
  // outside stays empty, so no case wrote through the link.
  EXPECT_TRUE(QDir(outside.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
  // Each folder made is listed once, the outer before the inner, so that a
  // stopped run can remove them innermost first.
  QStringList created;
  ASSERT_TRUE(TreeFolder(top.path(), "n/m", created));
  EXPECT_EQ(created, (QStringList{top.path() + "n/", top.path() + "n/m/"}));
  created.clear();
  // A second call for folders that already exist succeeds but lists nothing, because nothing new
  // was made.
  ASSERT_TRUE(TreeFolder(top.path(), "n/m", created));
  EXPECT_TRUE(created.isEmpty());
}

// Texts of the settings that would name another folder stop the run before it
// starts, with the name check's message; texts nobody uses are not looked at.
TEST(RunSettingsCheck, TextsThatNameAnotherFolderAreRefused) {
  // Row and folder texts share this message, while the added-text and new-folder checks each use
  // their own wording.
  const QString file_message =
      "ファイル名に使えない文字が入力されています。\n" + ForbiddenCharsLine();
  struct Case {
    const char* what;
    std::function<void(RunSettings&)> set;
    QString message;
  };
  const Case cases[] = {
      {"plain", [](RunSettings&) {}, ""},
      {"row text", [](RunSettings& s) { s.sizes.rows[0].text = "../../"; }, file_message},
      {"later row",
       [](RunSettings& s) {
         s.sizes.rows[5] = {true, 40, 30, "a\\b"};
       },
       file_message},
      {"unticked row",
       [](RunSettings& s) {
         s.sizes.rows[5] = {false, 40, 30, "../"};
       },
       ""},
      {"folder text",
       [](RunSettings& s) {
         // omit_destination 1 is what puts folder_text in use; the next case sets the same kind of
         // text without it and passes.
         s.sizes.omit_destination = 1;
         s.sizes.folder_text = "../../../OUTSIDE_";
       },
       file_message},
      {"folder text unused", [](RunSettings& s) { s.sizes.folder_text = "../x"; }, ""},
      {"added text",
       [](RunSettings& s) {
         s.rule = 1;
         s.added_text = "../t_";
       },
       "ファイル名に使えない文字が入力されました。\n" + ForbiddenCharsLine()},
      {"added text with the table", [](RunSettings& s) { s.added_text = "../t_"; }, ""},
      {"new folder",
       [](RunSettings& s) {
         s.same_folder = true;
         s.save_folder_name = "..";
       },
       "フォルダ名に使えない文字が入力されました。\n" + ForbiddenCharsLine()},
  };
  for (const Case& c : cases) {
    RunSettings s;
    // Every case starts from the multi-size rule, so row texts are in use and the added text is
    // not, unless a case changes the rule.
    s.rule = kMultiSizeRule;
    c.set(s);
    EXPECT_EQ(RunSettingsProblem(s), c.message) << c.what;
  }
}

// Even settings that skipped the check never make the run write elsewhere.
TEST_F(BatchRunTest, TableTextsNeverLeaveTheDestination) {
  // With text_position 0 the row text comes before the name, so row 0 would name ../../a.jpg from
  // d/e, which is out itself.
  QDir().mkpath(out.file("d/e"));
  settings.fixed_folder = out.file("d/e/");
  settings.rule = kMultiSizeRule;
  settings.sizes.text_position = 0;
  settings.sizes.rows[0].text = "../../";
  settings.sizes.rows[1] = {true, 40, 30, "s_"};
  settings.error_policy = kErrorSkip;
  RunResult r = RunList({{Source("a.jpg"), 0, 0}});
  EXPECT_EQ(QDir(out.file("d/e")).entryList(QDir::Files), QStringList{"s_a.jpg"});
  // Row 0 ends as one save error with nothing written to out, while row 1 is still saved as
  // s_a.jpg.
  EXPECT_EQ(r.log.count("(x)画像の保存中にエラーが発生した為、処理できませんでした。"), 1);
  EXPECT_EQ(OutFiles(), QStringList{});
}

// a ends as new_a.jpg. OverwriteAll answers for b and also covers c, so c is never asked about and
// two overwrites are logged.
TEST_F(BatchRunTest, OverwriteAllAndRenameAnswers) {
  out.Write("t_a.jpg", "x");
  out.Write("t_b.jpg", "x");
  out.Write("t_c.jpg", "x");
  out.Write("other.jpg", "x");
  host.overwrites = {{OverwriteAnswer::Rename, "other.jpg"},   // taken too: asked again
                     {OverwriteAnswer::Rename, "a/../x.jpg"},  // refused, asked again
                     {OverwriteAnswer::Rename, "new_a.jpg"},
                     {OverwriteAnswer::OverwriteAll, {}}};
  RunResult r =
      RunList({{Source("a.jpg"), 0, 0}, {Source("b.jpg"), 0, 0}, {Source("c.jpg"), 0, 0}});
  EXPECT_EQ(host.asked, (QStringList{"overwrite t_a.jpg", "overwrite other.jpg",
                                     "overwrite other.jpg", "overwrite t_b.jpg"}));
  EXPECT_TRUE(QFileInfo::exists(out.file("new_a.jpg")));
  EXPECT_EQ(r.log.count("に上書きされました。"), 2);
  EXPECT_EQ(r.saved, 3);
}

TEST_F(BatchRunTest, SmallPictureAnswerWithTickHoldsForTheRest) {
  // With AddMargins and the tick, b is handled like a without a question, and its output is 400 x
  // 300: a 4:3 source at width 400.
  settings.value1 = 400;  // larger than every source
  host.small = {{SmallAnswer::AddMargins, true}};
  RunResult r = RunList({{Source("a.jpg"), 0, 0}, {Source("b.jpg"), 0, 0}});
  EXPECT_EQ(host.asked, QStringList{"small a.jpg"});
  EXPECT_EQ(r.log.count("余白が付けられました。"), 2);
  Loaded b = Probe(out.file("t_b.jpg"));
  EXPECT_EQ(b.width, 400);
  EXPECT_EQ(b.height, 300);
}

TEST_F(BatchRunTest, SmallPictureSkipStopsItsOtherSizes) {
  // Row 0 asks for 300 x 200, larger than the 160 x 120 source. kSmallSkip skips the picture with
  // one log entry, and row 1's 80 x 60, which would fit, is not written either.
  settings.rule = kMultiSizeRule;
  settings.sizes = SizeTable::Defaults();
  settings.sizes.rows[0] = {true, 300, 200, "_big"};
  settings.sizes.rows[1] = {true, 80, 60, "_small"};
  settings.small_policy = kSmallSkip;
  RunResult r = RunList({{Source("a.jpg"), 0, 0}});
  EXPECT_TRUE(OutFiles().isEmpty());
  EXPECT_EQ(r.log.count("（スキップ）"), 1);
}

TEST_F(BatchRunTest, MultiSizeNamesAndSizes) {
  // Row 3's 120 x 90 fits the 160 x 120 source exactly, so its output is 120 wide; the enabled
  // default row gives a_80.jpg.
  settings.rule = kMultiSizeRule;
  settings.sizes = SizeTable::Defaults();
  settings.sizes.rows[3] = {true, 120, 90, "_m"};
  RunResult r = RunList({{Source("a.jpg"), 0, 0}});
  EXPECT_EQ(OutFiles(), (QStringList{"a_80.jpg", "a_m.jpg"}));
  EXPECT_EQ(Probe(out.file("a_80.jpg")).height, 107);
  EXPECT_EQ(Probe(out.file("a_m.jpg")).width, 120);
}

TEST_F(BatchRunTest, NumberedNamesAcrossTheRun) {
  // naming_rule 3 numbers the outputs from start_number. Four pictures are saved as 8 to 11, and
  // 11 has two digits, so every number is zero-filled to two.
  settings.naming_rule = 3;
  settings.start_number = 8;
  std::vector<RunEntry> entries;
  for (const char* n : {"a.jpg", "b.jpg", "c.jpg", "d.jpg", "e.jpg"})
    entries.push_back({Source(n), 0, 0});
  entries[1].excluded = 1;  // consumes no number
  RunList(entries);
  EXPECT_EQ(OutFiles(), (QStringList{"t_08.jpg", "t_09.jpg", "t_10.jpg", "t_11.jpg"}));
}

// Zero-filled numbers take the width of the last number, also where it
// reaches the next power of ten, and of --last-number when given.
TEST_F(BatchRunTest, ZeroFilledNumbersAtPowersOfTen) {
  // Worked case: start 9 with two pictures ends at 10, so both get two digits. last_number -1
  // leaves the width to the run's own last number, and 1000 forces four digits.
  settings.naming_rule = 3;
  const QString a = Source("a.jpg"), b = Source("b.jpg");
  const struct {
    int start, last_number;
    QStringList names;
  } cases[] = {
      {8, -1, {"t_8.jpg", "t_9.jpg"}},         {9, -1, {"t_09.jpg", "t_10.jpg"}},
      {98, -1, {"t_98.jpg", "t_99.jpg"}},      {99, -1, {"t_099.jpg", "t_100.jpg"}},
      {998, -1, {"t_998.jpg", "t_999.jpg"}},   {999, -1, {"t_0999.jpg", "t_1000.jpg"}},
      {1, 1000, {"t_0001.jpg", "t_0002.jpg"}}, {1, 9, {"t_1.jpg", "t_2.jpg"}},
      {1, 10, {"t_01.jpg", "t_02.jpg"}},
  };
  for (const auto& c : cases) {
    settings.start_number = c.start;
    settings.last_number = c.last_number;
    RunList({{a, 0, 0}, {b, 0, 0}});
    EXPECT_EQ(OutFiles(), c.names) << c.start << " " << c.last_number;
    for (const QString& f : OutFiles()) QFile::remove(out.file(f));
  }
}

// A dangling link holds its name: the next free number is taken, the link
// stays as it was.
TEST_F(BatchRunTest, NumberedNameSkipsADanglingLink) {
  // Both names are dangling links; they count as taken although nothing exists behind them.
  ASSERT_TRUE(QFile::link(out.file("nowhere"), out.file("t_a.jpg")));
  ASSERT_TRUE(QFile::link(out.file("nowhere"), out.file("t_a(1).jpg")));
  settings.exists_policy = kExistsNumbered;
  RunList({{Source("a.jpg"), 0, 0}});
  // The listing leaves dangling links out: only the new file is a file.
  EXPECT_EQ(OutFiles(), QStringList{"t_a(2).jpg"});
  EXPECT_TRUE(QFileInfo(out.file("t_a.jpg")).isSymLink());
  EXPECT_TRUE(QFileInfo(out.file("t_a(1).jpg")).isSymLink());
  EXPECT_FALSE(QFileInfo(out.file("t_a(2).jpg")).isSymLink());
}

TEST_F(BatchRunTest, BmpOutputWithFixedResolution) {
  // The fixed 300 by 150 dpi must reach the BMP header; LoadBMP returns -1 when it loads.
  settings.format = OutputFormat::Bmp;
  settings.fixed_dpi = true;
  settings.dpi_x = 300;
  settings.dpi_y = 150;
  RunList({{Source("a.jpg"), 0, 0}});
  DibImage image;
  ASSERT_EQ(LoadBMP(out.file("t_a.bmp").toUtf8().constData(), 0, image.header_slot(),
                    image.pixels_slot(), 0),
            -1);
  int32_t x = 0, y = 0;
  GetBMPdpi(image.header(), &x, &y);
  EXPECT_EQ(x, 300);
  EXPECT_EQ(y, 150);
}

TEST_F(BatchRunTest, TargetSizeBelowAndExactlyOnTheLimit) {
  // The first run must land between 30000 and 60000 bytes. With size_limit_exact, the second run
  // overwrites that output and must hit exactly 60000 bytes and still decode.
  const QString a = Source("a.jpg", 1200, 900, 7);
  settings.value1 = 1000;
  settings.jpeg.quality = 95;
  settings.jpeg.size_limit_on = true;
  settings.jpeg.size_limit = 60000;
  RunList({{a, 0, 0}});
  const qint64 below = QFileInfo(out.file("t_a.jpg")).size();
  EXPECT_LE(below, 60000);
  EXPECT_GT(below, 30000);  // not needlessly small
  settings.jpeg.size_limit_exact = true;
  settings.exists_policy = kExistsOverwrite;
  RunList({{a, 0, 0}});
  EXPECT_EQ(QFileInfo(out.file("t_a.jpg")).size(), 60000);
  EXPECT_EQ(Probe(out.file("t_a.jpg")).code, -1);
}

TEST_F(BatchRunTest, ExifIsCarriedOver) {
  // A source with an Exif block: the writer puts the block in and the run copies it.
  DibImage image = Photo(160, 120, 3);
  // The source is written with SaveJPEG, which takes the Exif block as its last two arguments; a
  // positive return means it was written.
  JpegRecord record = BuildOptionsRecord(JpegSettings{});
  record.options.merge_tables = 0;
  const QByteArray exif = QByteArray("Exif\0\0MM\0*\0\0\0\x08\0\0", 16);
  ASSERT_GT(SaveJPEG(src.file("e.jpg").toUtf8().constData(), nullptr, image.header(),
                     image.pixels(), &record.options, 0, int32_t(exif.size()), exif.constData()),
            0);
  settings.jpeg.keep_exif = true;
  RunList({{src.file("e.jpg"), 0, 0}});
  QFile f(out.file("t_e.jpg"));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_TRUE(f.readAll().contains(exif));
}

// A limit the size search cannot meet (the kept Exif block alone is larger)
// is reported in the log and to the host and counts as a problem; a limit
// that is met says nothing.
TEST_F(BatchRunTest, FileAboveTheSizeLimitIsReported) {
  DibImage image = Photo(160, 120, 3);
  JpegRecord record = BuildOptionsRecord(JpegSettings{});
  record.options.merge_tables = 0;
  // The block is 14 + 3000 = 3014 bytes, above the 2500-byte limit, so with keep_exif no output
  // can meet the limit; without it, the limit is met.
  const QByteArray exif = QByteArray("Exif\0\0MM\0*\0\0\0\x08", 14) + QByteArray(3000, 'e');
  ASSERT_GT(SaveJPEG(src.file("e.jpg").toUtf8().constData(), nullptr, image.header(),
                     image.pixels(), &record.options, 0, int32_t(exif.size()), exif.constData()),
            0);
  // Records Notice calls, the host's report of a missed limit.
  struct Notices : ScriptedHost {
    QStringList notices;
    void Notice(const QString& text) override { notices << text; }
  };
  // Every combination of kept Exif and worker count must give the same outcome.
  for (const bool kept : {true, false}) {
    for (const int workers : {0, 2}) {
      TempFolder folder;
      settings.fixed_folder = folder.path();
      settings.jpeg.keep_exif = kept;
      settings.jpeg.size_limit_on = true;
      settings.jpeg.size_limit = 2500;
      Notices h;
      std::vector<RunEntry> entries{{src.file("e.jpg"), 0, 0}, {Source("b.jpg"), 0, 0}};
      BatchRun run(settings, h);
      std::unique_ptr<Prefetcher> prefetch;
      if (workers) {
        prefetch = std::make_unique<Prefetcher>(settings, entries, workers);
        run.set_prepared([&](size_t i) { return prefetch->Take(i); });
      }
      const RunResult r = run.Run(entries);
      const qint64 size = QFileInfo(folder.file("t_e.jpg")).size();
      EXPECT_EQ(r.saved, 2);
      if (kept) {
        EXPECT_GT(size, 2500);
        EXPECT_TRUE(
            r.log.contains("●対象ファイル : " + src.file("e.jpg") +
                           "\n(!)指定されたファイルサイズ以下にできなかった為、[ t_e.jpg ] は " +
                           QString::number(size) + " byte で保存されました。\n\n"))
            << r.log.toStdString();
        EXPECT_EQ(r.problems, 1);
        EXPECT_EQ(h.notices.size(), 1);
      } else {
        EXPECT_LE(size, 2500);
        EXPECT_FALSE(r.log.contains("byte で保存されました。"));
        EXPECT_EQ(r.problems, 0);
        EXPECT_TRUE(h.notices.isEmpty());
      }
    }
  }
}

// The run reads the store only through the snapshot taken before it and
// hands back what is to be remembered: a named custom filter works without
// the store, and the store gets "ModeNo" only from RememberAfterRun.
TEST_F(BatchRunTest, RunWorksOnASnapshotAndReturnsWhatToRemember) {
  // A named custom filter saved to the store; SnapshotResizeModes then reads both the mode list
  // and that filter.
  CustomFilterRecord mine = CustomFilterRecord::Defaults();
  mine.f[CustomFilterRecord::kFamily] = 1;
  WriteCustomFilter(store, "mine", FieldsOf(mine));
  ASSERT_TRUE(store.Flush());
  const ResizeModeSnapshot snapshot = SnapshotResizeModes(store, kBuiltInModes);
  EXPECT_FALSE(store.HasPending());  // the listing's placeholder went to a copy
  ASSERT_EQ(snapshot.modes.size(), kBuiltInModes + 2);
  EXPECT_EQ(snapshot.modes[kBuiltInModes], "mine");
  ASSERT_TRUE(snapshot.named_filter.has_value());
  EXPECT_EQ(*snapshot.named_filter, mine);

  // Mode kBuiltInModes is the first entry after the built-in modes, the named filter "mine".
  settings.mode = kBuiltInModes;
  settings.resize_modes = snapshot;
  for (const int workers : {0, 2}) {
    TempFolder folder;
    settings.fixed_folder = folder.path();
    std::vector<RunEntry> entries{{Source("a.jpg"), 0, 0}, {Source("b.jpg"), 0, 0}};
    BatchRun run(settings, host);
    std::unique_ptr<Prefetcher> prefetch;
    if (workers) {
      prefetch = std::make_unique<Prefetcher>(settings, entries, workers);
      run.set_prepared([&](size_t i) { return prefetch->Take(i); });
    }
    const RunResult r = run.Run(entries);
    EXPECT_EQ(r.saved, 2) << workers;
    EXPECT_EQ(r.remember_mode, std::optional<int>(kBuiltInModes)) << workers;
    EXPECT_TRUE(r.remember_filter_placeholder);
    // With or without workers, the run leaves no pending writes, and only RememberAfterRun stores
    // ModeNo, read here with a default of 3.
    EXPECT_FALSE(store.HasPending()) << workers;
    RememberAfterRun(store, r);
    EXPECT_EQ(ReadInt(store, "ModeNo", 3), kBuiltInModes);
    ASSERT_TRUE(store.Flush());
  }
  // The working filter is not remembered as a mode.
  settings.fixed_folder = out.path();
  settings.mode = kBuiltInModes + 1;
  EXPECT_EQ(RunList({{Source("c.jpg"), 0, 0}}).remember_mode, std::nullopt);
}

// Workers ahead of the run change nothing: the same files with the same bytes
// and the same log, questions and numbers, whatever the mix of plain
// pictures, small ones, failures, clashes and turns.
TEST_F(BatchRunTest, PreparedRunMatchesTheSequentialRun) {
  std::vector<RunEntry> entries;
  // Nine pictures of differing widths and seeds, turned by i % 4; p4 is only 50 wide, the small
  // one.
  for (int i = 0; i < 9; ++i) {
    const QString name = QString("p%1.jpg").arg(i);
    entries.push_back({Source(name, i == 4 ? 50 : 160 + 8 * i, 120, uint32_t(i)), 0, i % 4});
  }
  src.Write("p9.jpg", "broken");
  // p9 fails to load and entry 6 is excluded, so 8 of the 10 entries are saved.
  entries.push_back({src.file("p9.jpg"), 0, 0});
  entries[6].excluded = 1;
  settings.mode = 3;
  settings.naming_rule = 3;
  settings.start_number = 5;
  settings.jpeg.size_limit_on = true;
  settings.jpeg.size_limit = 2500;
  settings.error_policy = kErrorSkip;
  settings.exists_policy = kExistsNumbered;

  auto run_into = [&](const QString& folder, int workers) {
    QDir().mkpath(folder);
    // An empty t_00007.jpg in each folder forces one numbered-name step in both runs.
    QFile(folder + "t_00007.jpg").open(QIODevice::WriteOnly);  // a clash
    settings.fixed_folder = folder;
    ScriptedHost h;
    h.small = {{SmallAnswer::AddMargins, false}};
    BatchRun run(settings, h);
    std::unique_ptr<Prefetcher> prefetch;
    if (workers > 0) {
      prefetch = std::make_unique<Prefetcher>(settings, entries, workers);
      run.set_prepared([&](size_t i) { return prefetch->Take(i); });
    }
    // A fixed clock keeps the times in the two logs equal.
    run.set_clock([] { return QTime(12, 0, 0); });
    RunResult r = run.Run(entries);
    return std::make_pair(r, h.asked);
  };
  const auto [sequential, asked_sequential] = run_into(out.path() + "seq/", 0);
  const auto [prepared, asked_prepared] = run_into(out.path() + "par/", 2);
  EXPECT_EQ(asked_prepared, asked_sequential);
  // The logs may differ only by the folder each run wrote into.
  EXPECT_EQ(QString(prepared.log).replace("/par/", "/seq/"), sequential.log);
  EXPECT_EQ(prepared.saved, sequential.saved);
  EXPECT_EQ(sequential.saved, 8);
  // Both folders must hold the same names, and each pair of files the same digest.
  const QStringList files = QDir(out.path() + "seq").entryList(QDir::Files, QDir::Name);
  EXPECT_EQ(QDir(out.path() + "par").entryList(QDir::Files, QDir::Name), files);
  for (const QString& f : files)
    EXPECT_EQ(Digest(out.path() + "par/" + f), Digest(out.path() + "seq/" + f)) << f.toStdString();
  // Nothing of the workers is left behind.
  EXPECT_EQ(QDir(data.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList{});
}

}  // namespace
}  // namespace kelmarin
