// kelbatch as a user runs it: a separate process with its own home folder.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <cmath>

#include "batch/dib_image.h"
#include "batch/jpeg_output.h"
#include "zanto.h"

namespace kelmarin {
namespace {

struct Outcome {
  int status = -1;
  QString out, err;
};

class Command : public ::testing::Test {
 protected:
  QTemporaryDir home, src, out;

  void Picture(const QString& name, int32_t w, int32_t h) {
    DibImage image;
    int32_t stride;
    ASSERT_EQ(CreateFullColorBitmap(image.header_slot(), image.pixels_slot(), w, h, &stride, nullptr), -1);
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < w; ++x) {
        uint8_t* p = image.pixels() + size_t(y) * stride + 3 * x;
        p[0] = uint8_t(x * 255 / w);
        p[1] = uint8_t(y * 255 / h);
        p[2] = uint8_t(128 + 100 * std::sin(x * 0.1));
      }
    const QByteArray path = src.filePath(name).toUtf8();
    if (name.endsWith(".bmp")) {
      ASSERT_EQ(SaveBMP(path.constData(), image.header(), image.pixels()), -1);
    } else {
      JpegRecord r = BuildOptionsRecord(JpegSettings{});
      r.options.merge_tables = 0;
      ASSERT_GT(SaveJPEG(path.constData(), nullptr, image.header(), image.pixels(), &r.options, 0, 0, nullptr), 0);
    }
  }

  Outcome Run(const QStringList& args) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", home.path());
    env.insert("XDG_CONFIG_HOME", home.filePath(".config"));
    env.insert("XDG_DATA_HOME", home.filePath(".local/share"));
    p.setProcessEnvironment(env);
    p.start(KELBATCH_PATH, args);
    p.closeWriteChannel();  // no terminal: questions take the safe choice
    EXPECT_TRUE(p.waitForFinished(120000));
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
  }

  QStringList OutFiles() const { return QDir(out.path()).entryList(QDir::Files, QDir::Name); }
};

TEST_F(Command, ShrinksAFolderAndPrintsTheLog) {
  Picture("a.jpg", 400, 300);
  Picture("b.bmp", 300, 400);
  Outcome r = Run({"--out", out.path(), "--rule", "3", "--value", "200", "--quality", "85", src.path()});
  EXPECT_EQ(r.status, 0) << r.err.toStdString();
  EXPECT_EQ(OutFiles(), (QStringList{"t_a.jpg", "t_b.jpg"}));
  EXPECT_TRUE(r.out.contains("連続縮小処理 =開始="));
  EXPECT_TRUE(r.err.contains("2個の画像が保存されました。"));
  DibImage image;
  ASSERT_EQ(LoadPicFile(QDir(out.path()).filePath("t_b.jpg").toUtf8().constData(), 0,
                        image.header_slot(), image.pixels_slot(), 0), -1);
  EXPECT_EQ(image.width(), 150);
  EXPECT_EQ(image.height(), 200);
}

TEST_F(Command, ExistingNameWithoutTerminalGetsANumberedName) {
  Picture("a.jpg", 100, 80);
  QFile(QDir(out.path()).filePath("t_a.jpg")).open(QIODevice::WriteOnly);
  Outcome r = Run({"--out", out.path(), "--rule", "1", "--value", "50", "--on-exists", "ask",
                   src.filePath("a.jpg")});
  EXPECT_EQ(r.status, 0) << r.err.toStdString();
  EXPECT_EQ(OutFiles(), (QStringList{"t_a(1).jpg", "t_a.jpg"}));
  EXPECT_TRUE(r.err.contains("は既に存在しています。")) << r.err.toStdString();
  EXPECT_EQ(QFileInfo(QDir(out.path()).filePath("t_a.jpg")).size(), 0);  // never overwritten
}

TEST_F(Command, FailedPictureGivesStatusOneAndTheLogFile) {
  Picture("a.jpg", 100, 80);
  QFile broken(src.filePath("broken.jpg"));
  broken.open(QIODevice::WriteOnly);
  broken.write("not a picture");
  broken.close();
  const QString log = out.filePath("run.txt");
  Outcome r = Run({"--same-folder=small", "--rule", "0", "--value", "50", "--log", log, "--quiet",
                   src.path()});
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(QFileInfo::exists(src.filePath("small/t_a.jpg")));
  QFile f(log);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(f.readAll());
  EXPECT_TRUE(text.contains("(x)画像ファイルの読み込みに失敗した為、処理できませんでした。"));
  EXPECT_TRUE(r.out.isEmpty());  // --quiet
}

TEST_F(Command, SmallPictureWithoutTerminalIsSkipped) {
  Picture("a.jpg", 100, 80);
  Outcome r = Run({"--out", out.path(), "--rule", "1", "--value", "400", src.path()});
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(OutFiles().isEmpty());
  EXPECT_TRUE(r.err.contains("保存しない（スキップ）"));
}

TEST_F(Command, RunLengthBmpGoesThroughTheSystemLoader) {
  ASSERT_TRUE(QFile::copy(RLE_BMP_FIXTURE, src.filePath("rle.bmp")));
  Outcome r = Run({"--out", out.path(), "--rule", "0", "--value", "200", "--format", "bmp",
                   "--on-small", "enlarge", src.path()});
  EXPECT_EQ(r.status, 0) << r.err.toStdString();
  DibImage image;
  ASSERT_EQ(LoadBMP(QDir(out.path()).filePath("t_rle.bmp").toUtf8().constData(), 0,
                    image.header_slot(), image.pixels_slot(), 0), -1);
  EXPECT_EQ(image.width(), 34);
  EXPECT_EQ(image.height(), 22);
}

// Two runs into one folder at once: every picture of both ends up in a file
// of its own, however their checks and renames interleave.
TEST_F(Command, TwoRunsIntoOneFolderLoseNothing) {
  constexpr int kPictures = 150;
  Picture("p.bmp", 24, 16);
  for (int i = 1; i < kPictures; ++i)
    ASSERT_TRUE(QFile::copy(src.filePath("p.bmp"), src.filePath(QString("p%1.bmp").arg(i, 3, 10, QChar('0')))));
  const QStringList args{"--out", out.path(), "--rule", "1", "--value", "16", "--format", "bmp",
                         "--jobs", "1", "--on-exists", "rename", "--quiet", src.path()};
  QProcess a, b;
  for (QProcess* p : {&a, &b}) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", home.path());
    env.insert("XDG_DATA_HOME", home.filePath(".local/share"));
    p->setProcessEnvironment(env);
  }
  a.start(KELBATCH_PATH, args);
  b.start(KELBATCH_PATH, args);
  ASSERT_TRUE(a.waitForFinished(120000));
  ASSERT_TRUE(b.waitForFinished(120000));
  for (QProcess* p : {&a, &b}) {
    EXPECT_EQ(p->exitCode(), 0);
    EXPECT_TRUE(QString::fromUtf8(p->readAllStandardError())
                    .contains(QString("%1個の画像が保存されました。").arg(kPictures)));
  }
  EXPECT_EQ(OutFiles().size(), 2 * kPictures);
}

TEST_F(Command, UsageErrors) {
  Picture("a.jpg", 100, 80);
  EXPECT_EQ(Run({"--rule", "99", "x.jpg"}).status, 64);
  EXPECT_EQ(Run({src.path()}).status, 64);  // no destination
  EXPECT_EQ(Run({"--out", out.path(), "--name-text", "a?b", src.path()}).status, 64);
  Outcome help = Run({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_TRUE(help.out.contains("--on-exists ask|rename|skip|overwrite|defer"));
}

}  // namespace
}  // namespace kelmarin
