// The multi-size program without its window: its three settings files, the
// plan of one run (names, sizes with and without margins, the destination),
// the start-up request and the entry check, and the run's decisions with the
// questions answered by a script.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <deque>
#include <random>

#include "batch/load_picture.h"
#include "batch/paths.h"
#include "batch/settings.h"
#include "batch/settings_store.h"
#include "multi_size_files.h"
#include "multi_size_run.h"
#include "output_plan.h"
#include "start_check.h"
#include "start_request.h"
#include "zanto.h"

// Readable texts in failure messages.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace kelmarin {
namespace {

// A fatal ASSERT inside a void helper only returns from the helper, so the calling test carries on
// and fails later.
void WriteFile(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
  f.write(bytes);
}

// Lines are joined with LF, the last line also ends with LF, and the result is UTF-8.
QByteArray Lines(const QStringList& lines) { return (lines.join(u'\n') + u'\n').toUtf8(); }

// ----- The three files -----

class SettingsFiles : public ::testing::Test {
 protected:
  // The data folder with its trailing slash, as the loaders and the saver take it.
  QString Data() const { return home_.path() + u'/'; }
  QTemporaryDir home_;
};

TEST_F(SettingsFiles, WhatIsSavedComesBackWhole) {
  MultiSizeSettings s;
  s.table.text_position = 0;
  s.table.omit_destination = 1;
  s.table.folder_text = QStringLiteral("_小");
  for (int i = 0; i < 8; ++i)
    s.table.rows[size_t(i)] = {i % 2 == 0, 100 + i, 32737 - i, QStringLiteral("_%1x").arg(i)};
  MultiSizeChoices& c = s.choices;
  c.mode = 4;
  c.format = 2;
  c.webp_lossless = true;
  c.subfolder = true;
  c.open_folder = QStringLiteral("/写真/");
  c.fixed_folder = QStringLiteral("/out/");
  c.subfolder_name = QStringLiteral("small");
  c.jpeg = {55,   0,    0,      1,     1,   0, 1, 0, 1, QStringLiteral("コメント"),
            true, true, 123456, false, true};
  ASSERT_TRUE(SaveMultiSizeSettings(Data(), s));

  // The store file does not exist and the start folders are empty, so anything the saved files
  // fail to carry shows up as a mismatch.
  const MultiSizeSettings back =
      LoadMultiSizeSettings(Data(), SettingsStore(Data() + "none.ini"), {});
  EXPECT_TRUE(back.table == s.table);
  EXPECT_EQ(back.choices, s.choices);
}

TEST_F(SettingsFiles, TheSizeTableTakesEachLineByItsOwnRule) {
  // The header, text position, omit tick and folder text, then four lines per row.
  QStringList lines = {"MultiSizeSaveData v1.0", "2", "7", "_dir"};
  // Row 1 to 4: a width of 0, the largest width, one above it, a height
  // below 1; a fraction rounds half to even.
  lines << "1"
        << "0"
        << "300"
        << "_a1";
  // A width of 0 in row 1 falls back to 640, while its height and text are kept.
  lines << "1"
        << "32737"
        << "200"
        << "_a2";
  // A tick of 3 reads as unticked, 32738 falls back to 640, and 100.5 rounds to the even 100.
  lines << "3"
        << "32738"
        << "100.5"
        << "_a3";
  // abc and -5 fall back to 640 and 480 field by field, not for the whole row.
  lines << "0"
        << "abc"
        << "-5"
        << "_a4";
  // 99.5 rounds to the even 100; the missing height and text take 480 and _a.
  lines << "1"
        << "99.5";  // the file ends inside row 5
  WriteFile(SizeTableFile(Data()), Lines(lines));
  const SizeTable t = LoadMultiSizeTable(SizeTableFile(Data()));
  // The out-of-range 2 and 7 both come back as 1.
  EXPECT_EQ(t.text_position, 1);
  EXPECT_EQ(t.omit_destination, 1);
  EXPECT_EQ(t.folder_text, "_dir");
  // Rows 6 to 8 are missing entirely and take the default unticked 640x480 with _a.
  const struct {
    bool ticked;
    int32_t width, height;
    const char* text;
  } want[] = {{true, 640, 300, "_a1"},  {true, 32737, 200, "_a2"}, {false, 640, 100, "_a3"},
              {false, 640, 480, "_a4"}, {true, 100, 480, "_a"},    {false, 640, 480, "_a"},
              {false, 640, 480, "_a"},  {false, 640, 480, "_a"}};
  for (int i = 0; i < 8; ++i) {
    SCOPED_TRACE(i);
    const SizeRow& r = t.rows[size_t(i)];
    EXPECT_EQ(r.ticked, want[i].ticked);
    EXPECT_EQ(r.width, want[i].width);
    EXPECT_EQ(r.height, want[i].height);
    EXPECT_EQ(r.text, QString::fromUtf8(want[i].text));
  }
}

TEST_F(SettingsFiles, ForeignMissingOrOddFilesGiveTheDefaults) {
  const SizeTable defaults = SizeTable::Defaults();
  EXPECT_TRUE(LoadMultiSizeTable(SizeTableFile(Data())) == defaults);  // missing
  // A different header line rejects the whole file, even though the lines after it look valid.
  WriteFile(SizeTableFile(Data()), Lines({"MultiSizeSaveData v1.1", "0", "0", "x"}));
  EXPECT_TRUE(LoadMultiSizeTable(SizeTableFile(Data())) == defaults);
  // A folder in the file's place, and a file far too large to be one.
  QDir().mkpath(ChoicesFile(Data()));
  EXPECT_FALSE(LoadChoices(ChoicesFile(Data()), {}));
  // 2 << 20 is 2,097,152 bytes, which LoadComment refuses outright.
  WriteFile(CommentFile(Data()), QByteArray(2 << 20, 'x'));
  EXPECT_FALSE(LoadComment(CommentFile(Data())));
}

TEST_F(SettingsFiles, ChoicesOutOfRangeFallBackLineByLine) {
  const QStringList lines = {"MultiSizeSaveData v1.1(sub)",
                             "32738",    // mode
                             "3",        // format
                             "yes",      // destination choice
                             "/open/",   // folder last opened
                             "/fixed/",  // fixed folder
                             "sub",      // subfolder name
                             "101",      // quality
                             "0",
                             "0",
                             "0",
                             "0",  // thinning ticks
                             "5",
                             "-1",
                             "2",
                             "x",  // the four switches
                             "True",
                             "-1",   // limit, exact
                             "499",  // limit in bytes
                             "False",
                             "1"};  // KB, Exif
  WriteFile(ChoicesFile(Data()), Lines(lines));
  MultiSizeChoices fallback;
  fallback.jpeg.comment = QStringLiteral("kept");
  // Each bad line falls back alone: mode 32738 reads as 1, format 3 as 1, quality 101 as 80, and a
  // 499-byte limit as 65536. The comment is not in this file, so the fallback's text comes
  // through.
  const std::optional<MultiSizeChoices> c = LoadChoices(ChoicesFile(Data()), fallback);
  ASSERT_TRUE(c);
  EXPECT_EQ(c->mode, 1);
  EXPECT_EQ(c->format, 1);
  EXPECT_FALSE(c->subfolder);
  EXPECT_EQ(c->open_folder, "/open/");
  EXPECT_EQ(c->fixed_folder, "/fixed/");
  EXPECT_EQ(c->subfolder_name, "sub");
  const JpegSettings& j = c->jpeg;
  EXPECT_EQ(j.quality, 80);
  // Thinning ticks stored as "0" come back cleared.
  EXPECT_EQ(j.subsample_cb_x + j.subsample_cb_y + j.subsample_cr_x + j.subsample_cr_y, 0);
  EXPECT_EQ(j.optimize_coding, 1);
  EXPECT_EQ(j.optimize_header, 1);
  EXPECT_EQ(j.progressive, 0);
  EXPECT_EQ(j.grayscale, 0);
  // True turns the limit on, -1 makes it exact, False leaves it in bytes, and 1 keeps Exif.
  EXPECT_TRUE(j.size_limit_on);
  EXPECT_TRUE(j.size_limit_exact);
  EXPECT_EQ(j.size_limit, 65536);
  EXPECT_FALSE(j.size_limit_in_kb);
  EXPECT_TRUE(j.keep_exif);
  EXPECT_EQ(j.comment, "kept");
}

TEST_F(SettingsFiles, WithoutValidChoicesTheStoreAndTheStartFoldersGiveThem) {
  SettingsStore store(Data() + "settings.ini");
  store.Set(kMainSection, "Quality", "61");
  store.Set(kMainSection, "SampFactCrY", "0");
  store.Set(kMainSection, "fExif", "True");
  store.Set(kMainSection, "CommentStr", "from the store");
  store.Set(kMainSection, "Quality2", "12");  // the last-used set is not read
  StartFolders start;
  start.open = QStringLiteral("/pics/");
  start.save = QStringLiteral("/saved/");
  // A choices file cut short after its header line, and a two-line comment.
  WriteFile(ChoicesFile(Data()), Lines({"MultiSizeSaveData v1.1(sub)", "0"}));
  WriteFile(CommentFile(Data()), "first\r\nsecond\n");
  // The file's mode 0 is used; the missing folder lines take the start folders and the other
  // missing lines their own defaults, not the store's 61.
  MultiSizeSettings s = LoadMultiSizeSettings(Data(), store, start);
  EXPECT_EQ(s.choices.mode, 0);
  EXPECT_EQ(s.choices.open_folder, "/pics/");
  EXPECT_EQ(s.choices.fixed_folder, "/saved/");
  EXPECT_EQ(s.choices.subfolder_name, "Resize");
  EXPECT_EQ(s.choices.jpeg.quality, 80);  // the file's line is missing: its own default
  // The comment file's CR LF and LF breaks are dropped, so its lines run together.
  EXPECT_EQ(s.choices.jpeg.comment, "firstsecond");

  QFile::remove(ChoicesFile(Data()));
  QFile::remove(CommentFile(Data()));
  // With neither file, mode and format are 1, the JPEG keys come from the store's main section,
  // and the folders come from the start folders.
  s = LoadMultiSizeSettings(Data(), store, start);
  EXPECT_EQ(s.choices.mode, 1);
  EXPECT_EQ(s.choices.format, 1);
  EXPECT_FALSE(s.choices.subfolder);
  EXPECT_EQ(s.choices.open_folder, "/pics/");
  EXPECT_EQ(s.choices.fixed_folder, "/saved/");
  EXPECT_EQ(s.choices.jpeg.quality, 61);
  EXPECT_EQ(s.choices.jpeg.subsample_cr_y, 0);
  EXPECT_TRUE(s.choices.jpeg.keep_exif);
  EXPECT_EQ(s.choices.jpeg.comment, "from the store");
}

TEST_F(SettingsFiles, GarbageInEveryFileReadsWithoutHarm) {
  // A fixed seed gives the same bytes in each round on every run.
  std::mt19937 rng(7);
  for (int round = 0; round < 20; ++round) {
    for (const QString& path : {SizeTableFile(Data()), ChoicesFile(Data()), CommentFile(Data())}) {
      // Lengths range from 0 to 2999, so empty files occur too.
      QByteArray bytes(int(rng() % 3000), '\0');
      // Many bytes become line breaks, so the loaders meet many short lines of noise.
      for (char& b : bytes) b = char(rng() % 7 == 0 ? '\n' : rng() % 256);
      // Half of them start like the real thing.
      if (round % 2 == 0)
        bytes.prepend(path == ChoicesFile(Data()) ? "MultiSizeSaveData v1.1(sub)\n"
                                                  : "MultiSizeSaveData v1.0\n");
      WriteFile(path, bytes);
    }
    // The store file does not exist, so nothing can come from a store.
    const MultiSizeSettings s = LoadMultiSizeSettings(Data(), SettingsStore(Data() + "x.ini"), {});
    // Whatever the bytes, the loaded values stay inside these ranges.
    for (const SizeRow& r : s.table.rows) {
      EXPECT_GE(r.width, 1);
      EXPECT_LE(r.width, 32737);
      EXPECT_GE(r.height, 1);
      EXPECT_LE(r.height, 32737);
    }
    EXPECT_GE(s.choices.jpeg.quality, 1);
    EXPECT_LE(s.choices.jpeg.quality, 100);
    EXPECT_GE(s.choices.jpeg.size_limit, 500);
    EXPECT_TRUE(s.choices.format >= 0 && s.choices.format <= 2);
  }
}

// ----- The plan of a run -----

// The sizes as the margin rule says them, worked out on their own.
Sizes ReferenceSizes(int sw, int sh, int w, int h, bool margins) {
  auto half = [](int d) {
    // round((size - side) / 2) with halves to even: d / 2 for an even d,
    // and for an odd d the even one of its two neighbours.
    if (d % 2 == 0) return d / 2;
    const int lo = (d - 1) / 2;
    // Example: d 5 has neighbours 2 and 3, giving 2; d 7 has neighbours 3 and 4, giving 4.
    return lo % 2 == 0 ? lo : lo + 1;
  };
  Sizes s;
  s.source_w = sw, s.source_h = sh;
  s.canvas_w = w, s.canvas_h = h;
  // Without margins, or on a side that does not grow, the picture fills the full canvas length.
  s.scaled_w = margins && w > sw ? sw : w;
  s.scaled_h = margins && h > sh ? sh : h;
  // d is never negative: it is 0 unless margins leave the picture shorter than the canvas.
  s.offset_x = half(w - s.scaled_w);
  s.offset_y = half(h - s.scaled_h);
  return s;
}

TEST(OutputPlan, SizesFollowTheMarginRuleOnEachSideAlone) {
  std::mt19937 rng(3);
  for (int i = 0; i < 500; ++i) {
    // Sizes from 1 to 300 each, so targets larger and smaller than the picture and odd and even
    // differences all occur.
    const int sw = 1 + int(rng() % 300), sh = 1 + int(rng() % 300);
    const int w = 1 + int(rng() % 300), h = 1 + int(rng() % 300);
    for (bool margins : {false, true}) {
      SCOPED_TRACE(testing::Message()
                   << sw << "x" << sh << " -> " << w << "x" << h << " " << margins);
      EXPECT_EQ(OutputSizes(sw, sh, w, h, margins), ReferenceSizes(sw, sh, w, h, margins));
    }
  }
  // By hand: only the height grows, by an odd 5 pixels: the offset rounds to 2.
  const Sizes s = OutputSizes(400, 300, 200, 305, true);
  // The width shrinks from 400 to 200, so that side fills the canvas with offset 0.
  EXPECT_EQ((std::array{s.scaled_w, s.scaled_h, s.canvas_w, s.canvas_h, s.offset_x, s.offset_y}),
            (std::array{200, 300, 200, 305, 0, 2}));
}

TEST(OutputPlan, NamesComeFromTheTickedRowsInOrder) {
  SizeTable t = SizeTable::Defaults();
  t.rows[2] = {true, 640, 480, QStringLiteral("_m")};
  t.rows[4] = {true, 0, 480, QStringLiteral("_none")};  // no size: nothing made
  t.rows[5] = {false, 320, 240, QStringLiteral("_off")};
  // A dotted base name with an upper-case extension: only the last extension is replaced, by the
  // format's lower-case one.
  const QString source = QStringLiteral("/pics/photo.old.JPG");
  auto names = [&](OutputFormat f) {
    QStringList out;
    for (const PlannedOutput& p : PlanOutputs(source, t, f))
      out << p.name + QStringLiteral("@%1x%2").arg(p.target.value1).arg(p.target.value2);
    return out;
  };
  // Row 0 of the defaults is ticked at 80x107 with _80, then row 2 follows; rows 4 and 5 make
  // nothing.
  EXPECT_EQ(names(OutputFormat::Jpeg),
            (QStringList{"photo.old_80.jpg@80x107", "photo.old_m.jpg@640x480"}));
  // Text position 0 puts the row's text before the base name.
  t.text_position = 0;
  EXPECT_EQ(names(OutputFormat::Bmp),
            (QStringList{"_80photo.old.bmp@80x107", "_mphoto.old.bmp@640x480"}));
}

TEST(OutputPlan, TheDestinationFolder) {
  SizeTable t = SizeTable::Defaults();
  const QString source = QStringLiteral("/photos/Trip/a.jpg");
  // A fixed folder without a trailing slash gets one.
  EXPECT_EQ(OutputFolder(source, t, false, "Resize", "/out"), "/out/");
  EXPECT_EQ(OutputFolder(source, t, true, "Resize", "/out/"), "/photos/Trip/Resize/");
  t.omit_destination = 1;
  t.folder_text = QStringLiteral("_s");
  // With the omit tick, the subfolder choice does not count, and the folder is named after Trip,
  // the source's own folder.
  EXPECT_EQ(OutputFolder(source, t, true, "Resize", "/out/"), "/photos/Trip/Trip_s/");
  t.text_position = 0;
  // The omit tick also wins over the fixed folder.
  EXPECT_EQ(OutputFolder(source, t, false, "Resize", "/out/"), "/photos/Trip/_sTrip/");
}

TEST(OutputPlan, TitleAndThumbnailPlace) {
  EXPECT_EQ(WindowTitle(), "ケルマリンマルチサイズ");
  EXPECT_EQ(WindowTitle("/a/b.jpg", 6000, 4000), "ケルマリンマルチサイズ - /a/b.jpg (6000x4000)");
  // The ratios are 0.02 and 0.03; the smaller gives 120x80 at y (120 - 80) / 2 = 20.
  EXPECT_EQ(FitInBox(6000, 4000, 120), (FittedRect{0, 20, 120, 80}));
  // The ratios are 4 and 1.333; the smaller gives 40x120 at x 40.
  EXPECT_EQ(FitInBox(30, 90, 120), (FittedRect{40, 0, 40, 120}));
  // The height of 0.24 rounds to 0 and is raised to 1; y is (120 - 1) / 2 = 59 in integer
  // division.
  EXPECT_EQ(FitInBox(5000, 10, 120), (FittedRect{0, 59, 120, 1}));
}

// ----- Start-up and the entry check -----

TEST(StartRequest, OnePathFromTheCommandLine) {
  QTemporaryDir dir;
  const QString folder = dir.path();
  EXPECT_EQ(DecideStart({}, 1).kind, StartRequest::OpenDialog);
  EXPECT_EQ(DecideStart({}, 0).kind, StartRequest::Nothing);
  // A folder counts as no path.
  EXPECT_EQ(DecideStart({folder}, 1).kind, StartRequest::OpenDialog);
  EXPECT_EQ(DecideStart({folder}, 0).kind, StartRequest::Nothing);
  // Only the first argument is read, and the quoted part ends at its second quote, keeping the
  // space.
  const StartRequest quoted = DecideStart({"\"/a b/c.jpg\" /other.jpg"}, 1);
  EXPECT_EQ(quoted.kind, StartRequest::OpenPath);
  EXPECT_EQ(quoted.path, "/a b/c.jpg");
  // A path that does not exist is opened, so that its failure is told.
  const StartRequest missing = DecideStart({"/no/such/./x.jpg", "/ignored.jpg"}, 1);
  EXPECT_EQ(missing.kind, StartRequest::OpenPath);
  // The long form drops the dot segment.
  EXPECT_EQ(missing.path, "/no/such/x.jpg");
  // A relative path comes back absolute against the working directory.
  EXPECT_EQ(DecideStart({"rel.jpg"}, 1).path, QDir::current().absoluteFilePath("rel.jpg"));
}

TEST(StartCheck, TheTableFirstThenTheDestination) {
  QTemporaryDir dir;
  StartEntries e;
  // Only row 0 is ticked, but every row carries valid texts.
  for (int i = 0; i < 8; ++i) e.rows[size_t(i)] = {i == 0, "640", "480", "_x"};
  e.fixed_folder = dir.path() + u'/';
  EXPECT_TRUE(CheckStart(e).table);

  const QString name_message =
      QStringLiteral("ファイル名に使えない文字が入力されています。\n") + ForbiddenCharsLine();
  StartEntries bad = e;
  // Row 3 is not ticked, yet its height of 32738 is still rejected, and the focus goes to row 3,
  // field 1.
  bad.rows[3].height = "32738";
  StartCheck c = CheckStart(bad);
  EXPECT_FALSE(c.table);
  EXPECT_EQ(c.message,
            "不正なサイズが入力されています。\nサイズは1～32737の範囲で指定して下さい。");
  EXPECT_EQ((std::pair{c.row, c.field}), (std::pair{3, 1}));

  bad = e;
  // A fixed folder that does not exist.
  bad.fixed_folder = dir.path() + "/gone/";
  c = CheckStart(bad);
  EXPECT_EQ(c.message, "指定されたパスが見つかりません。");
  EXPECT_TRUE(c.destination);
  bad.omit_destination = true;  // the destination is not asked for then
  bad.folder_text = "_a";
  EXPECT_TRUE(CheckStart(bad).table);

  // A question mark, the parent-folder name and a slash are all refused with the same message.
  for (const char* name : {"a?b", "..", "x/y"}) {
    bad = e;
    bad.subfolder = true;
    bad.subfolder_name = QString::fromUtf8(name);
    c = CheckStart(bad);
    EXPECT_EQ(c.message, name_message) << name;
    EXPECT_TRUE(c.destination);
  }
  // bad still has subfolder set from the last round of the loop.
  bad.subfolder_name = "ok";
  EXPECT_TRUE(CheckStart(bad).table);
}

// ----- The run -----

// 0xRRGGBB.
constexpr uint32_t Colour(int r, int g, int b) {
  return uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b);
}

DibImage Uniform(int w, int h, uint32_t colour) {
  DibImage image;
  int32_t stride = 0;
  EXPECT_EQ(CreateFullColorBitmap(image.header_slot(), image.pixels_slot(), w, h, &stride, nullptr),
            -1);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Row order does not matter for one colour, so memory rows are filled top-down.
      uint8_t* p = image.pixels() + qsizetype(y) * stride + x * 3;
      // Blue, green, red bytes: the reverse of 0xRRGGBB.
      p[0] = uint8_t(colour), p[1] = uint8_t(colour >> 8), p[2] = uint8_t(colour >> 16);
    }
  return image;
}

uint32_t PixelAt(const DibImage& image, int x, int y) {
  // Row y from the top is stored at height - 1 - y, because rows are kept bottom-up.
  const uint8_t* p = image.pixels() + qsizetype(image.height() - 1 - y) * image.stride() + x * 3;
  return Colour(p[2], p[1], p[0]);
}

// Questions answered from queues, each recorded.
class ScriptedHost : public MultiSizeHost {
 public:
  std::deque<SmallAnswer> small;
  std::deque<FailureAnswer> failures;
  std::deque<OverwriteAnswer> overwrites;
  QStringList asked;

  // The question is recorded before it is answered, so an unexpected one can name itself in the
  // failure.
  SmallAnswer AskSmall(const QString& message) override {
    asked << QStringLiteral("small: ") + message;
    return Next(small, SmallAnswer{SmallAnswer::Stop, false});
  }
  FailureAnswer AskFailure(const QString& message) override {
    asked << QStringLiteral("failure: ") + message;
    return Next(failures, FailureAnswer::Stop);
  }
  OverwriteAnswer AskOverwrite(const OverwriteQuestion& q, const DibImage& picture) override {
    asked << QStringLiteral("overwrite: %1 %2x%3")
                 .arg(FileNamePart(q.target))
                 .arg(picture.width())
                 .arg(picture.height());
    return Next(overwrites, OverwriteAnswer{OverwriteAnswer::Stop, {}});
  }

 private:
  // An empty queue means the run asked more than the test scripted: the test fails, and every
  // fallback is a Stop that ends the run.
  template <typename T>
  T Next(std::deque<T>& queue, T fallback) {
    if (queue.empty()) {
      ADD_FAILURE() << "unexpected question: " << asked.last().toStdString();
      return fallback;
    }
    T t = queue.front();
    queue.pop_front();
    return t;
  }
};

class MultiSizeRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(QDir(dir_.path()).mkpath("out"));
    // A 40x30 red source, saved as BMP, with outputs in out/ and blue margins.
    picture_ = Uniform(40, 30, Colour(200, 20, 20));
    source_ = dir_.filePath("src.bmp");
    ASSERT_EQ(SaveBMP(source_.toUtf8().constData(), picture_.header(), picture_.pixels()), -1);
    job_.path = source_;
    job_.picture = &picture_;
    job_.folder = dir_.filePath("out") + u'/';
    job_.settings.format = OutputFormat::Bmp;
    job_.settings.mode = 0;  // no filter step: a uniform picture stays uniform
    job_.settings.margin = {0, 0, 255};
    job_.settings.data_folder = dir_.path() + u'/';
    job_.table = SizeTable::Defaults();
    // Row 0 of the defaults is ticked; clearing it leaves only the rows each test ticks.
    job_.table.rows[0].ticked = false;
  }
  // Ticks row i with w x h named text.
  void Tick(int i, int w, int h, const char* text) {
    job_.table.rows[size_t(i)] = {true, w, h, QString::fromUtf8(text)};
  }
  QString Out(const char* name) const { return dir_.filePath("out/") + QString::fromUtf8(name); }
  DibImage Load(const char* name) const {
    DibImage image;
    EXPECT_EQ(LoadPicture(Out(name), 0, {}, image), -1) << name;
    return image;
  }
  MultiSizeResult Run() { return RunMultiSize(job_, host_, choices_); }

  QTemporaryDir dir_;
  DibImage picture_;
  QString source_;
  MultiSizeJob job_;
  ScriptedHost host_;
  RunChoices choices_;
};

TEST_F(MultiSizeRunTest, SmallPicturesAskAndEachAnswerActs) {
  Tick(0, 20, 15, "_fits");
  Tick(1, 60, 20, "_wide");  // wider than the picture
  Tick(2, 40, 60, "_tall");  // taller
  Tick(3, 80, 60, "_big");   // both
  Tick(4, 10, 10, "_tiny");
  // One answer per small row, in order: _wide gets margins, _tall is skipped and _big is enlarged.
  // _fits and _tiny are never asked about.
  host_.small = {
      {SmallAnswer::AddMargins, false}, {SmallAnswer::Skip, false}, {SmallAnswer::Enlarge, false}};
  const MultiSizeResult r = Run();
  EXPECT_FALSE(r.stopped);
  // Five rows with one skipped gives four saved.
  EXPECT_EQ(r.saved, 4);
  const QString asked =
      QStringLiteral("small: 現在の設定では ") + source_ +
      QStringLiteral("の縮小後の横幅又は高さが縮小前の大きさを超える為、縮小できませんでした。");
  EXPECT_EQ(host_.asked, (QStringList{asked, asked, asked}));
  EXPECT_EQ(r.written, (QStringList{Out("src_fits.bmp"), Out("src_wide.bmp"), Out("src_big.bmp"),
                                    Out("src_tiny.bmp")}));
  EXPECT_FALSE(QFile::exists(Out("src_tall.bmp")));  // skipped; the run went on

  // Margins: the picture keeps its width of 40 centred in 60, the height shrinks to 20.
  const DibImage wide = Load("src_wide.bmp");
  ASSERT_EQ((std::pair{wide.width(), wide.height()}), (std::pair{60, 20}));
  // The offset is (60 - 40) / 2 = 10, so columns 0 to 9 and 50 to 59 are margin.
  for (int x : {0, 9, 50, 59}) EXPECT_EQ(PixelAt(wide, x, 10), Colour(0, 0, 255)) << x;
  for (int x : {10, 30, 49}) EXPECT_EQ(PixelAt(wide, x, 10), Colour(200, 20, 20)) << x;
  // Enlarged: the whole canvas is picture.
  const DibImage big = Load("src_big.bmp");
  ASSERT_EQ((std::pair{big.width(), big.height()}), (std::pair{80, 60}));
  EXPECT_EQ(PixelAt(big, 0, 0), Colour(200, 20, 20));
  EXPECT_FALSE(choices_.margins);  // the last answer's choice stays for the next run
}

TEST_F(MultiSizeRunTest, TheAllAnswersAndThePoliciesAnswerWithoutAsking) {
  Tick(0, 60, 20, "_a");
  Tick(1, 80, 60, "_b");
  Tick(2, 50, 50, "_c");
  // Margins with the all flag: only the first small row asks, and the rest take margins as well.
  host_.small = {{SmallAnswer::AddMargins, true}};
  EXPECT_EQ(Run().saved, 3);
  EXPECT_EQ(host_.asked.size(), 1);
  EXPECT_EQ(Load("src_b.bmp").width(), 80);
  // Pixel (1,1) is margin: in the 80x60 canvas, the picture starts at x 20 and y 15.
  EXPECT_EQ(PixelAt(Load("src_b.bmp"), 1, 1), Colour(0, 0, 255));  // margins for all

  // The skip-all answer skips the rest.
  QDir(dir_.filePath("out")).removeRecursively();
  host_.asked.clear();
  // With skip-all on the first small row, all three rows are skipped after one question.
  host_.small = {{SmallAnswer::Skip, true}};
  MultiSizeResult r = Run();
  EXPECT_EQ(r.saved, 0);
  EXPECT_EQ(host_.asked.size(), 1);

  // Policies: 1 enlarges, 2 adds margins, 3 skips; 4 and 5 keep the last
  // choice (margins after 2) — none of them asks.
  const struct {
    int policy;
    int64_t saved;
    bool margins;
  } cases[] = {{kSmallEnlarge, 3, false}, {kSmallMargins, 3, true},  {kSmallSkip, 0, true},
               {kSmallKeep, 3, true},     {kSmallEnlarge, 3, false}, {kSmallDefer, 3, false}};
  // The cases share choices_ and run in order, so each keep or defer case sees the choice the case
  // before it left.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.policy);
    QDir(dir_.filePath("out")).removeRecursively();
    job_.settings.small_policy = c.policy;
    r = Run();
    EXPECT_EQ(r.saved, c.saved);
    EXPECT_EQ(choices_.margins, c.margins);
    if (c.saved > 0) {
      EXPECT_EQ(PixelAt(Load("src_c.bmp"), 0, 0),
                c.margins ? Colour(0, 0, 255) : Colour(200, 20, 20));
    }
  }
  // Only the first question of the whole test was ever asked; the policies never ask.
  EXPECT_EQ(host_.asked.size(), 1);
}

TEST_F(MultiSizeRunTest, StopEndsTheRunAndKeepsWhatWasWritten) {
  Tick(0, 20, 15, "_1");
  Tick(1, 80, 60, "_2");
  Tick(2, 10, 10, "_3");
  host_.small = {{SmallAnswer::Stop, false}};
  // _1 fits and is saved, _2 is small and answered with Stop, so _3 is never made.
  const MultiSizeResult r = Run();
  EXPECT_TRUE(r.stopped);
  EXPECT_EQ(r.saved, 1);
  EXPECT_TRUE(QFile::exists(Out("src_1.bmp")));
  EXPECT_FALSE(QFile::exists(Out("src_3.bmp")));
  EXPECT_EQ(RunEndMessage(r), "連続縮小処理を中断します。\r\n1個の画像が保存されました。");
  // A result that did not stop gives the completion text with its count.
  EXPECT_EQ(RunEndMessage({false, 4, {}, true}),
            "《マルチサイズ縮小処理完了》\r\n4個の画像が保存されました。");
}

TEST_F(MultiSizeRunTest, ExistingFilesByPolicyAndByTheDialog) {
  Tick(0, 20, 15, "_1");
  Tick(1, 10, 10, "_2");
  Tick(2, 8, 6, "_3");
  // The first run fills the folder, so every later run meets existing files.
  ASSERT_EQ(Run().saved, 3);
  auto bytes = [&](const char* name) {
    QFile f(Out(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  };
  const QByteArray first = bytes("src_1.bmp");

  job_.settings.exists_policy = kExistsNumbered;
  MultiSizeResult r = Run();
  // A numbered name adds (1) before the extension, and the content matches the first run's.
  EXPECT_EQ(r.written,
            (QStringList{Out("src_1(1).bmp"), Out("src_2(1).bmp"), Out("src_3(1).bmp")}));
  EXPECT_EQ(bytes("src_1(1).bmp"), first);

  job_.settings.exists_policy = kExistsSkip;
  // Skip policy: all three names exist, so nothing is written.
  EXPECT_EQ(Run().saved, 0);

  // Asked: a typed name that is taken too asks again; all-overwrite answers the rest.
  job_.settings.exists_policy = kExistsDefer;  // no second pass here: asked like 0
  // src_1(1).bmp is left from the numbered run, so renaming to it asks again; new.bmp is free.
  host_.overwrites = {{OverwriteAnswer::Rename, "src_1(1).bmp"},
                      {OverwriteAnswer::Rename, "new.bmp"},
                      {OverwriteAnswer::OverwriteAll, {}}};
  r = Run();
  EXPECT_EQ(host_.asked, (QStringList{"overwrite: src_1.bmp 20x15", "overwrite: src_1(1).bmp 20x15",
                                      "overwrite: src_2.bmp 10x10"}));
  EXPECT_EQ(r.written, (QStringList{Out("new.bmp"), Out("src_2.bmp"), Out("src_3.bmp")}));

  // Stop ends the run at once; skip-all skips without asking again.
  host_.asked.clear();
  host_.overwrites = {{OverwriteAnswer::SkipAll, {}}};
  EXPECT_EQ(Run().saved, 0);
  // One question for the SkipAll run, then Skip on src_1 and Stop on src_2, makes three in all.
  host_.overwrites = {{OverwriteAnswer::Skip, {}}, {OverwriteAnswer::Stop, {}}};
  r = Run();
  EXPECT_TRUE(r.stopped);
  EXPECT_EQ(host_.asked.size(), 3);
}

TEST_F(MultiSizeRunTest, FailuresAskAndSkipAllCoversSmallPicturesToo) {
  Tick(0, 20, 15, "_1");
  Tick(1, 10, 10, "_2");
  Tick(2, 80, 60, "_big");
  // A destination that takes no file: a plain file in the folder's place.
  job_.folder = dir_.filePath("blocked/");
  WriteFile(dir_.filePath("blocked"), "x");
  // _1 fails and is skipped; _2 fails and is answered with SkipAll.
  host_.failures = {FailureAnswer::Skip, FailureAnswer::SkipAll};
  MultiSizeResult r = Run();
  EXPECT_EQ(r.saved, 0);
  EXPECT_EQ(
      host_.asked,
      (QStringList{QStringLiteral("failure: ") + job_.folder + "src_1.bmpの保存に失敗しました。",
                   QStringLiteral("failure: ") + job_.folder + "src_2.bmpの保存に失敗しました。"}));
  EXPECT_TRUE(choices_.skip_all);  // the small picture of row 3 was not asked about

  job_.settings.error_policy = kErrorSkip;
  host_.asked.clear();
  host_.small = {{SmallAnswer::Enlarge, false}};
  // Even the enlarged _big cannot be saved into the blocked folder, so nothing is written.
  EXPECT_EQ(Run().saved, 0);
  EXPECT_EQ(host_.asked.size(), 1);  // only the small picture; the failures skip
}

}  // namespace
}  // namespace kelmarin
