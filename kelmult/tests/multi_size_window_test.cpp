// Scenarios of the multi-size window on the offscreen platform, driven by its
// control names with the dialogs scripted: four sizes of a photograph that
// match the batch command's byte for byte, a second and a third run into the
// same folder, a small source, bad pictures and bad settings files, the
// folder button, and the multi-size forms of the shared question dialog.
#include "multi_size_window.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTemporaryDir>
#include <cmath>
#include <functional>
#include <random>

#include "batch/jpeg_output.h"
#include "batch/settings.h"
#include "batch/settings_store.h"
#include "multi_size_files.h"
#include "multi_size_run.h"
#include "test_paths.h"
#include "testing/window_driving.h"
#include "widgets/picture_problem_dialog.h"
#include "widgets/scripted_dialogs.h"
#include "zanto.h"

// Readable texts in failure messages.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace kelmarin {
namespace {

// A missing or unreadable file gives an empty array, so two missing files would compare equal; the
// first scenario therefore checks that its own output is not empty before comparing it with the
// batch command's.
QByteArray Bytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A photograph-like picture: smooth light with fine texture, so the size
// limit has work to do.
void WritePhoto(const QString& path, int w, int h) {
  // Each row starts at y * stride and holds 3 bytes per pixel. The helper expects -1 from
  // CreateFullColorBitmap and a positive result from SaveJPEG; a failed ASSERT here only leaves
  // this helper, and the calling test runs on.
  DibImage image;
  int32_t stride = 0;
  ASSERT_EQ(CreateFullColorBitmap(image.header_slot(), image.pixels_slot(), w, h, &stride, nullptr),
            -1);
  // A fixed seed makes the same picture on every run, so the byte-for-byte comparisons with the
  // batch command are repeatable.
  uint32_t grain = 11;
  for (int y = 0; y < h; ++y) {
    uint8_t* p = image.pixels() + qsizetype(y) * stride;
    const int shade = 40 + 127 * y / h;
    for (int x = 0; x < w; ++x, p += 3) {
      grain = grain * 1103515245u + 12345u;  // cheap: a 24-megapixel picture is made here
      // The top 5 bits of the generator give a grain of 0..31. Channel maxima stay within a byte:
      // shade is 40..166, so at most 197; the second channel reaches at most 60 + 127 + 31 = 218;
      // the third is a checkerboard of 64-pixel squares at 50 or 140, so at most 171.
      const int g = int(grain >> 27);
      p[0] = uint8_t(shade + g);
      p[1] = uint8_t(60 + (x >> 5) % 128 + g);
      p[2] = uint8_t(((x >> 6) + (y >> 6)) % 2 * 90 + 50 + g);
    }
  }
  // Starts from the options of default settings and overrides only quality and merge_tables.
  JpegRecord record = BuildOptionsRecord(JpegSettings{});
  record.options.quality = 92;
  record.options.merge_tables = 0;
  ASSERT_GT(SaveJPEG(path.toUtf8().constData(), nullptr, image.header(), image.pixels(),
                     &record.options, 0, 0, nullptr),
            0);
}

// Each test gets a fresh temporary home with its own store, data and output folders. Every
// application dialog goes to script_, which answers from queued answers and handlers. TearDown
// fails the test if a dialog came that nothing expected, or if a queued answer was never used.
class MultiSizeScenario : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkpath creates the intermediate folders, so "cfg/KESTRIN" gives the folder that Settings()
    // points into.
    for (const char* sub : {"pics", "docs", "data", "cfg/KESTRIN", "out"})
      QDir(home_.path()).mkpath(sub);
    SetAppDialogs(&script_);
  }
  void TearDown() override {
    // The dialog routing is cleared here, before script_ is destroyed with the fixture.
    SetAppDialogs(nullptr);
    EXPECT_EQ(script_.unexpected(), 0);
    EXPECT_EQ(script_.left_over(), 0);
  }

  QString Path(const QString& name) const { return home_.filePath(name); }
  // Where the batch command finds the store and the data folder too.
  QString Settings() const { return Path("cfg/KESTRIN/KESTRIN.ini"); }
  QString Data() const { return Path("data/KESTRIN/Kelmarin/"); }
  // Opens the store file anew for each key and flushes at once, so a window started afterwards
  // reads the value at start-up.
  void Store(const char* key, const char* value) {
    SettingsStore store(Settings());
    store.Set(kMainSection, QString::fromUtf8(key), QString::fromUtf8(value));
    ASSERT_TRUE(store.Flush());
  }

  // The folder list is passed in a fixed order. Later checks expect file dialogs to start in docs/
  // and the open folder to become pics/. Start() runs before the window is returned, so any
  // start-up message is already recorded.
  std::unique_ptr<MultiSizeWindow> Start(const QStringList& arguments) {
    MultiSizeSetup setup{
        Settings(), {home_.path(), Path("docs"), Path("pics"), Path("data")}, arguments};
    auto w = std::make_unique<MultiSizeWindow>(setup);
    w->Start();
    return w;
  }

  // Sets row (1..8) of the size table.
  static void Row(QWidget& w, int row, bool ticked, int width, int height, const QString& text) {
    // Widget names carry the row number as a suffix, e.g. "WidthText3" for row 3. A row outside
    // 1..8 finds no widget.
    const QString n = QString::number(row);
    Find<QCheckBox>(w, "Check" + n)->setChecked(ticked);
    Find<QLineEdit>(w, "WidthText" + n)->setText(QString::number(width));
    Find<QLineEdit>(w, "HeightText" + n)->setText(QString::number(height));
    Find<QLineEdit>(w, "AddText" + n)->setText(text);
  }

  QString LastMessage() const {
    // Empty when no message box has been shown yet.
    return script_.messages().empty() ? QString() : script_.messages().back().text;
  }

  QTemporaryDir home_;
  ScriptedDialogs script_;
};

// Also false when no child has that name. isVisible needs the widget and all its ancestors to be
// shown.
bool Shown(QWidget& w, const char* name) {
  auto* child = Find<QWidget>(w, QString::fromLatin1(name));
  return child && child->isVisible();
}

struct Size {
  int width, height;
  const char* text;
};
// Each entry names one output size and its name text. The test expects every output at exactly its
// row's size, even 640x480, whose ratio differs from the 6000x4000 source's 3:2. 1024x683 and
// 160x107 are 3:2 rounded.
const Size kFour[] = {
    {1920, 1280, "fhd_"}, {1024, 683, "web_"}, {640, 480, "s_"}, {160, 107, "t_"}};

TEST_F(MultiSizeScenario, FourSizesOfAPhotographAsTheBatchCommandWritesThem) {
  // 24 megapixels, as a camera gives them.
  const QString photo = Path("pics/DSC_0001.jpg");
  WritePhoto(photo, 6000, 4000);
  auto w = Start({photo});
  EXPECT_EQ(w->windowTitle(), "ケルマリンマルチサイズ - " + photo + " (6000x4000)");
  EXPECT_EQ(Find<QLineEdit>(*w, "Text2")->text(), "6000");
  // Rows 5..8 are unticked so that exactly four files are written.
  for (int i = 0; i < 8; ++i)
    if (i < 4) {
      Row(*w, i + 1, true, kFour[i].width, kFour[i].height, QString::fromUtf8(kFour[i].text));
    } else {
      Find<QCheckBox>(*w, "Check" + QString::number(i + 1))->setChecked(false);
    }
  Click(*w, "Option1");  // the texts before the name
  // Index 3 of this combo is later expected as ModeNo "3" in the store.
  Find<QComboBox>(*w, "Combo1")->setCurrentIndex(3);
  Find<QLineEdit>(*w, "Text5")->setText(Path("out/"));

  // JPEG options without the resolution: quality 85, at most 150 KB.
  {
    // The handler must be registered before the click, because the options dialog opens and closes
    // inside Click. Ticking Check10 and typing 150 sets the size limit in KB.
    ExpectDialog(script_, "JPG_OptionForm", [](QDialog& d) {
      EXPECT_FALSE(Find<QGroupBox>(d, "Frame4")->isVisibleTo(&d));
      Find<QScrollBar>(d, "HScroll1")->setValue(85);
      Find<QCheckBox>(d, "Check10")->setChecked(true);
      Find<QLineEdit>(d, "Text3")->setText("150");
      Click(d, "OKButton");
    });
    Click(*w, "Command2");
  }
  EXPECT_EQ(Find<QLabel>(*w, "DispJPEGoQt")->text(), "画質：85↓");
  // 150 KB is 153600 bytes. The batch command below takes this byte count as --max-size.
  const int64_t limit = 150 * 1024;

  // Answers the completion message box that ends the run.
  script_.QueueAnswer(Answer::Ok);
  Click(*w, "StartButton");
  EXPECT_EQ(LastMessage(), "《マルチサイズ縮小処理完了》\r\n4個の画像が保存されました。");
  EXPECT_EQ(script_.messages().back().icon, MessageIcon::Information);
  for (const Size& s : kFour) {
    const QString file = Path("out/") + QString::fromUtf8(s.text) + "DSC_0001.jpg";
    SCOPED_TRACE(file.toStdString());
    EXPECT_EQ(QImageReader(file).size(), QSize(s.width, s.height));
    EXPECT_GT(QFileInfo(file).size(), 0);
    EXPECT_LE(QFileInfo(file).size(), limit);
  }
  EXPECT_EQ(SettingsStore(Settings()).Get(kMainSection, "ModeNo"), "3");  // the mode resized with
  // The source stays open.
  EXPECT_EQ(w->picture().width(), 6000);
  EXPECT_TRUE(Shown(*w, "StartButton"));

  // The batch command with the same table (the file the run just kept) and
  // the same options writes the same bytes.
  QProcess batch;
  // The system environment is kept and only the two XDG folders are redirected into the temporary
  // home.
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("XDG_CONFIG_HOME", Path("cfg"));
  env.insert("XDG_DATA_HOME", Path("data"));
  batch.setProcessEnvironment(env);
  batch.start(KELBATCH_PATH, {"--rule", "12", "--sizes", SizeTableFile(Data()), "--out",
                              Path("batch"), "--mode", "3", "--format", "jpeg", "--quality", "85",
                              "--max-size", QString::number(limit), "--quiet", photo});
  // Three minutes, for four sizes of a 24-megapixel source.
  ASSERT_TRUE(batch.waitForFinished(180000));
  EXPECT_EQ(batch.exitCode(), 0) << batch.readAllStandardError().toStdString();
  for (const Size& s : kFour) {
    const QString name = QString::fromUtf8(s.text) + "DSC_0001.jpg";
    SCOPED_TRACE(name.toStdString());
    const QByteArray ours = Bytes(Path("out/") + name);
    EXPECT_FALSE(ours.isEmpty());
    // Compared as a boolean, so a mismatch reports only the expression and not the contents of
    // both files.
    EXPECT_TRUE(ours == Bytes(Path("batch/") + name));
  }

  // Again into the same folder: the overwrite dialog comes up. A new name
  // for the first size; the second answer stops the run at once.
  const QString first = Path("out/fhd_DSC_0001.jpg");
  {
    // Two overwrite dialogs, one per size. The first asks for a new name, answered from the queued
    // input. The second stops the run, and the queued Ok closes the interruption message.
    ExpectDialog(script_, "OverWriteMsg", [&](QDialog& d) {
      EXPECT_EQ(Find<QLabel>(d, "Label1")->text(), first + "は\n既に存在しています。");
      Click(d, "RenameButton");
    });
    ExpectDialog(script_, "OverWriteMsg", [](QDialog& d) { Click(d, "StopButton"); });
    script_.QueueInput(QStringLiteral("fhd_DSC_0001(1).jpg"));
    script_.QueueAnswer(Answer::Ok);
    Click(*w, "StartButton");
  }
  EXPECT_EQ(LastMessage(), "連続縮小処理を中断します。\r\n1個の画像が保存されました。");
  // Same source and options, so the renamed file has the same bytes as the first run's file.
  EXPECT_TRUE(Bytes(Path("out/fhd_DSC_0001(1).jpg")) == Bytes(first));
  // The first run's four files plus the renamed one.
  EXPECT_EQ(QDir(Path("out")).entryList(QDir::Files).size(), 5);
  EXPECT_EQ(w->path(), photo);
}

// Lossless WebP sizes: the switch beside the format, and the same bytes as
// the batch command writes with the same table.
TEST_F(MultiSizeScenario, LosslessWebpSizesAsTheBatchCommandWritesThem) {
  const QString photo = Path("pics/p.jpg");
  WritePhoto(photo, 300, 200);
  auto w = Start({photo});
  // From a 300x200 source, 200x133 is 3:2 rounded down, like 160x107.
  Row(*w, 1, true, 160, 107, "a_");
  Row(*w, 2, true, 200, 133, "b_");
  for (int i = 3; i <= 8; ++i) Find<QCheckBox>(*w, "Check" + QString::number(i))->setChecked(false);
  Click(*w, "Option1");
  Find<QComboBox>(*w, "Combo1")->setCurrentIndex(3);
  Find<QLineEdit>(*w, "Text5")->setText(Path("out/"));
  // The switch is disabled until Combo2 is set to index 2. Ticking it then disables the quality
  // label.
  auto* lossless = Find<QCheckBox>(*w, "LosslessCheck");
  EXPECT_FALSE(lossless->isEnabled());
  Find<QComboBox>(*w, "Combo2")->setCurrentIndex(2);
  EXPECT_TRUE(lossless->isEnabled());
  EXPECT_TRUE(Find<QLabel>(*w, "DispJPEGoQt")->isEnabled());
  lossless->setChecked(true);
  EXPECT_FALSE(Find<QLabel>(*w, "DispJPEGoQt")->isEnabled());
  script_.QueueAnswer(Answer::Ok);
  Click(*w, "StartButton");
  EXPECT_EQ(LastMessage(), "《マルチサイズ縮小処理完了》\r\n2個の画像が保存されました。");

  QProcess batch;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("XDG_CONFIG_HOME", Path("cfg"));
  env.insert("XDG_DATA_HOME", Path("data"));
  batch.setProcessEnvironment(env);
  batch.start(KELBATCH_PATH,
              {"--rule", "12", "--sizes", SizeTableFile(Data()), "--out", Path("batch"), "--mode",
               "3", "--format", "webp", "--webp-lossless", "--quiet", photo});
  ASSERT_TRUE(batch.waitForFinished(60000));
  EXPECT_EQ(batch.exitCode(), 0) << batch.readAllStandardError().toStdString();
  for (const char* name : {"a_p.webp", "b_p.webp"}) {
    SCOPED_TRACE(name);
    const QByteArray ours = Bytes(Path("out/") + name);
    // In the WebP container, bytes 8..11 hold "WEBP" and bytes 12..15 the first chunk's tag, which
    // is "VP8L" for lossless data.
    EXPECT_EQ(ours.mid(8, 8), "WEBPVP8L");  // lossless
    EXPECT_TRUE(ours == Bytes(Path("batch/") + name));
  }
}

TEST_F(MultiSizeScenario, ASmallSourceSkipsTheSizesItCannotFillAndStaysOpen) {
  const QString photo = Path("pics/small.jpg");
  WritePhoto(photo, 300, 200);
  auto w = Start({photo});
  // Without Option1 the text goes after the name, so the source "small" and "_a" give
  // "small_a.jpg".
  Row(*w, 1, true, 160, 107, "_a");
  Row(*w, 2, true, 640, 480, "_b");  // larger both ways
  Row(*w, 3, true, 200, 150, "_c");
  Row(*w, 4, true, 400, 100, "_d");  // wider only
  Find<QLineEdit>(*w, "Text5")->setText(Path("out"));
  const QString question = SmallPictureText(photo);
  {
    // One dialog each for rows 2 and 4, both skipped. Rows 1 and 3 fit inside 300x200 and are
    // written.
    for (int i = 0; i < 2; ++i)
      ExpectDialog(script_, "CErrMsgForm", [&](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), "ケルマリン[イメージ拡大の確認]");
        EXPECT_EQ(Find<QLabel>(d, "Label1")->text(), question);
        Click(d, "SkipButton");
      });
    script_.QueueAnswer(Answer::Ok);
    Click(*w, "StartButton");
  }
  EXPECT_EQ(LastMessage(), "《マルチサイズ縮小処理完了》\r\n2個の画像が保存されました。");
  EXPECT_EQ(QDir(Path("out")).entryList(QDir::Files), (QStringList{"small_a.jpg", "small_c.jpg"}));
  EXPECT_EQ(QImageReader(Path("out/small_c.jpg")).size(), QSize(200, 150));
  // The picture is still open, with everything that shows it.
  EXPECT_EQ(w->path(), photo);
  EXPECT_EQ(w->picture().width(), 300);
  EXPECT_EQ(w->windowTitle(), "ケルマリンマルチサイズ - " + photo + " (300x200)");
  EXPECT_EQ(Find<QLineEdit>(*w, "Text1")->text(), photo);
  // The run leaves every frame of an open picture visible.
  for (const char* frame : {"Frame2", "Frame3", "Frame4", "Frame5", "StartButton"})
    EXPECT_TRUE(Shown(*w, frame)) << frame;
  EXPECT_TRUE(Find<QWidget>(*w, "Command1")->isEnabled());

  // The policies of the store, read at start-up, answer without a dialog:
  // small pictures skipped, existing files kept and the new ones numbered.
  w.reset();
  Store("PreSelOverSiz", "3");
  Store("PreSelOverWt", "1");
  // The table the first run kept is loaded again, so the same rows apply without calling Row.
  w = Start({photo});
  script_.QueueAnswer(Answer::Ok);
  Click(*w, "StartButton");
  EXPECT_EQ(LastMessage(), "《マルチサイズ縮小処理完了》\r\n2個の画像が保存されました。");
  // The list is in name order: '(' sorts before '.', so "small_a(1).jpg" comes before
  // "small_a.jpg".
  EXPECT_EQ(QDir(Path("out")).entryList(QDir::Files),
            (QStringList{"small_a(1).jpg", "small_a.jpg", "small_c(1).jpg", "small_c.jpg"}));
  EXPECT_TRUE(Bytes(Path("out/small_c(1).jpg")) == Bytes(Path("out/small_c.jpg")));
}

TEST_F(MultiSizeScenario, AMissingOrUnreadablePictureIsToldAndTheWindowStaysUsable) {
  const QString missing = Path("pics/gone.jpg");
  auto w = Start({missing});
  // A missing file given on the command line gives exactly one message during Start.
  ASSERT_EQ(script_.messages().size(), 1u);
  EXPECT_EQ(script_.messages()[0].text, "画像のオープンに失敗しました。\r\n" + missing);
  EXPECT_EQ(script_.messages()[0].icon, MessageIcon::Exclamation);
  EXPECT_EQ(w->windowTitle(), "ケルマリンマルチサイズ");
  // With no picture, only the opening frame and the exit button stay visible.
  for (const char* frame : {"Frame2", "Frame3", "Frame4", "Frame5", "StartButton"})
    EXPECT_FALSE(Shown(*w, frame)) << frame;
  EXPECT_TRUE(Shown(*w, "Frame1"));
  EXPECT_TRUE(Shown(*w, "ExitButton"));

  // Garbage named like a picture, through the open dialog.
  const QString bad = Path("pics/bad.jpg");
  {
    QFile f(bad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The file is non-empty and named .jpg but cannot be decoded: 26 bytes, the literal's text and
    // its closing NUL, repeated 50 times for 1300 bytes.
    f.write(QByteArray("\xFF\xD8\xFF\xE0 not a picture at all", 26).repeated(50));
  }
  script_.QueueFile({1, bad, 1, false});
  Click(*w, "Command1");
  EXPECT_EQ(LastMessage(), "画像のオープンに失敗しました。\r\n" + bad);
  EXPECT_FALSE(w->picture());
  // After a failed open the store's LodPV reads "0".
  EXPECT_EQ(SettingsStore(Settings()).Get(kMainSection, "LodPV"), "0");

  // The window still opens a good picture.
  const QString good = Path("pics/good.jpg");
  WritePhoto(good, 64, 48);
  // Per the check below, the preview flag of a file request reflects the earlier answer: the
  // previous answer left it false.
  script_.QueueFile({1, good, 1, true});
  Click(*w, "Command1");
  EXPECT_EQ(w->path(), good);
  EXPECT_TRUE(Shown(*w, "StartButton"));
  // This program's dialogs start in the documents folder, and the preview
  // switch is as the last answer left it.
  EXPECT_EQ(script_.file_requests().back().initial_folder, Path("docs/"));
  EXPECT_FALSE(script_.file_requests().back().preview);
  EXPECT_EQ(w->ShownSettings().choices.open_folder, Path("pics/"));

  // A dropped folder is passed over; a dropped picture replaces the open one.
  auto drop = [&](const QString& path) {
    // The path is quoted and NUL-terminated inside the buffer, with one entry pending. TakeDrop
    // clears pending to 0, whether it ignores a folder or takes a picture.
    DropBuffer& buffer = w->drop_buffer();
    const QByteArray text = ("\"" + path + "\"").toUtf8();
    std::copy(text.begin(), text.end(), buffer.text.begin());
    buffer.text[size_t(text.size())] = '\0';
    buffer.count = 1;
    buffer.pending = 1;
    w->TakeDrop();
    EXPECT_EQ(buffer.pending, 0);
  };
  drop(Path("docs"));
  EXPECT_EQ(w->path(), good);
  const QString other = Path("pics/other.jpg");
  WritePhoto(other, 50, 70);
  drop(other);
  EXPECT_EQ(w->path(), other);
  // Text3 shows the new picture's height, 70 for a 50x70 source.
  EXPECT_EQ(Find<QLineEdit>(*w, "Text3")->text(), "70");
}

TEST_F(MultiSizeScenario, SettingsFilesCutShortOrFullOfGarbageFallBack) {
  // The table, choices and comment files are written where the window reads them, before it
  // starts.
  QDir().mkpath(Data() + "MultiSize");
  auto write = [](const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  };
  // The table cut off inside its second row.
  write(SizeTableFile(Data()), "MultiSizeSaveData v1.0\n0\n0\n_f\n1\n0\n90\n_x\n0\n55\n");
  // A fixed seed gives the same 4000 bytes of garbage on every run.
  std::mt19937 rng(5);
  QByteArray garbage(4000, '\0');
  for (char& b : garbage) b = char(rng());
  write(ChoicesFile(Data()), "MultiSizeSaveData v1.1(sub)\n" + garbage);
  write(CommentFile(Data()), garbage);
  // The store's quality of 70 is set, yet the label below is expected to show 80.
  Store("Quality", "70");
  const QString photo = Path("pics/p.jpg");
  WritePhoto(photo, 120, 90);
  auto w = Start({photo});

  EXPECT_TRUE(Find<QCheckBox>(*w, "Check1")->isChecked());
  EXPECT_EQ(Find<QLineEdit>(*w, "WidthText1")->text(), "640");  // a width of 0
  EXPECT_EQ(Find<QLineEdit>(*w, "HeightText1")->text(), "90");
  EXPECT_EQ(Find<QLineEdit>(*w, "WidthText2")->text(), "55");
  EXPECT_EQ(Find<QLineEdit>(*w, "HeightText2")->text(), "480");
  EXPECT_EQ(Find<QLineEdit>(*w, "AddText2")->text(), "_a");
  EXPECT_TRUE(Find<QRadioButton>(*w, "Option1")->isChecked());
  EXPECT_EQ(Find<QLabel>(*w, "DispJPEGoQt")->text(), "画質：80");  // the file's line is garbage

  // Unticked, the rows of garbage make nothing; the two left write into
  // the folder the store names.
  Row(*w, 1, true, 100, 75, "_x");
  // The run rewrites the table and choices files, as the reload below shows.
  Find<QLineEdit>(*w, "Text5")->setText(Path("out/"));
  script_.QueueAnswer(Answer::Ok);
  Click(*w, "StartButton");
  EXPECT_EQ(LastMessage(), "《マルチサイズ縮小処理完了》\r\n1個の画像が保存されました。");
  // The files are whole again.
  const MultiSizeSettings back =
      LoadMultiSizeSettings(Data(), SettingsStore(Settings()), StartFolders{});
  EXPECT_EQ(back.table.rows[0].width, 100);
  EXPECT_EQ(back.choices.fixed_folder, Path("out/"));
}

TEST_F(MultiSizeScenario, EntriesAreCheckedBeforeAnythingIsWritten) {
  const QString photo = Path("pics/p.jpg");
  WritePhoto(photo, 200, 150);
  auto w = Start({photo});
  // Row 2 has a width of 0 and a '?' in its text, and the folder does not exist. The name check
  // comes first and reports its error.
  Row(*w, 2, true, 0, 48, "_a?");
  Find<QLineEdit>(*w, "Text5")->setText(Path("nowhere/"));
  script_.QueueAnswer(Answer::Ok);
  Click(*w, "StartButton");
  EXPECT_EQ(LastMessage(), QStringLiteral("ファイル名に使えない文字が入力されています。\n") +
                               "\\、/、:、*、?、\"、<、>、| は使えません。");
  // Neither failed start saves the table, so a bad entry never reaches the settings files.
  EXPECT_FALSE(QFile::exists(SizeTableFile(Data())));

  Find<QLineEdit>(*w, "AddText2")->setText("_a");
  script_.QueueAnswer(Answer::Ok);
  Click(*w, "StartButton");
  EXPECT_EQ(LastMessage(), "指定されたパスが見つかりません。");
  EXPECT_FALSE(QFile::exists(SizeTableFile(Data())));

  // The subfolder choice: a folder of that name inside the picture's.
  Click(*w, "Option4");
  EXPECT_EQ(Find<QLabel>(*w, "Label10")->text(), "フォルダ名(&P)");
  EXPECT_FALSE(Find<QWidget>(*w, "Command3")->isEnabled());
  Find<QLineEdit>(*w, "Text5")->setText("small");
  script_.QueueAnswer(Answer::Ok);
  Click(*w, "StartButton");
  EXPECT_EQ(LastMessage(), "《マルチサイズ縮小処理完了》\r\n1個の画像が保存されました。");
  // The subfolder "small" is made inside the picture's folder pics/.
  EXPECT_TRUE(QFile::exists(Path("pics/small/p_80.jpg")));  // row 2 has no width: nothing
  // Going back shows the fixed folder as it was typed.
  Click(*w, "Option3");
  // The fixed-folder text survives a switch to subfolder mode and back.
  EXPECT_EQ(Find<QLineEdit>(*w, "Text5")->text(), Path("nowhere/"));
}

TEST_F(MultiSizeScenario, BrowseMakesAFolderBetweenTwoShowingsOfTheFolderDialog) {
  const QString photo = Path("pics/p.jpg");
  WritePhoto(photo, 64, 48);
  auto w = Start({photo});
  Find<QLineEdit>(*w, "Text5")->setText(Path("out/"));
  // Two folder answers are queued, one for each showing of the folder dialog. Between them the
  // new-folder form names "made", and the second answer picks it.
  script_.QueueFolder({100, Path("out")});
  script_.QueueFolder({-1, Path("out/made")});
  {
    ExpectDialog(script_, "MakeDirForm", [](QDialog& d) {
      Find<QLineEdit>(d, "Text2")->setText("made");
      Click(d, "OKButton");
    });
    Click(*w, "Command3");
  }
  EXPECT_TRUE(QFileInfo(Path("out/made")).isDir());
  // The chosen folder comes back with a trailing slash added.
  EXPECT_EQ(Find<QLineEdit>(*w, "Text5")->text(), Path("out/made/"));
  EXPECT_EQ(script_.asked(), (QStringList{"folder", "folder"}));
}

// Each case builds a fresh dialog, because one click sets its answer. It then checks the button's
// caption and the answer and apply-to-all flag that the click leaves.
TEST(MultiSizeQuestions, EachButtonOfTheMultiSizeFormsAnswers) {
  const struct {
    const char* name;
    const char* caption;
    SmallAnswer::Button button;
    bool all;
  } small[] = {
      {"EnlargeButton", "指定サイズに引き伸ばす(&E)", SmallAnswer::Enlarge, false},
      {"EnlargeAllButton", "指定サイズより小さい画像はすべて引き伸ばす(&L)", SmallAnswer::Enlarge,
       true},
      {"MarginButton", "指定サイズになるように余白を付ける(&B)", SmallAnswer::AddMargins, false},
      {"MarginAllButton", "指定サイズより小さい画像はすべて余白を付ける(&N)",
       SmallAnswer::AddMargins, true},
      {"SkipButton", "このファイルだけスキップ(&S)", SmallAnswer::Skip, false},
      {"SkipAllButton", "指定サイズより小さい画像はすべてスキップ(&A)", SmallAnswer::Skip, true},
      {"StopButton", "連続縮小処理を中止(&T)", SmallAnswer::Stop, false},
  };
  for (const auto& c : small) {
    SCOPED_TRACE(c.name);
    const auto d =
        PictureProblemDialog::ForMultiSize(PictureProblemDialog::Mode::SmallPicture, "m");
    EXPECT_EQ(d->windowTitle(), "ケルマリン[イメージ拡大の確認]");
    // The small-picture form has no check box; the "all" forms come from separate buttons.
    EXPECT_FALSE(d->findChild<QCheckBox*>());
    auto* b = Find<QAbstractButton>(*d, QString::fromLatin1(c.name));
    ASSERT_TRUE(b);
    EXPECT_EQ(b->text(), QString::fromUtf8(c.caption));
    b->click();
    EXPECT_EQ(d->small_answer().button, c.button);
    EXPECT_EQ(d->small_answer().apply_to_all, c.all);
  }
  const struct {
    const char* name;
    const char* caption;
    FailureAnswer answer;
  } failure[] = {
      {"SkipButton", "このファイルだけスキップ(&S)", FailureAnswer::Skip},
      {"SkipAllButton", "以後エラーを起こすファイルはすべてスキップ(&A)", FailureAnswer::SkipAll},
      {"StopButton", "連続縮小処理を中止(&T)", FailureAnswer::Stop},
  };
  for (const auto& c : failure) {
    SCOPED_TRACE(c.name);
    // The failure form shows the given message unchanged in Label1, as the check with "m" shows.
    const auto d = PictureProblemDialog::ForMultiSize(PictureProblemDialog::Mode::Failure, "m");
    EXPECT_EQ(d->windowTitle(), "ケルマリン[エラー]");
    EXPECT_EQ(Find<QLabel>(*d, "Label1")->text(), "m");
    auto* b = Find<QAbstractButton>(*d, QString::fromLatin1(c.name));
    ASSERT_TRUE(b);
    EXPECT_EQ(b->text(), QString::fromUtf8(c.caption));
    b->click();
    EXPECT_EQ(d->failure_answer(), c.answer);
  }
}

}  // namespace
}  // namespace kelmarin
