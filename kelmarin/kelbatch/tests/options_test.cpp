#include "options.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace kelmarin {
namespace {

std::optional<BatchOptions> Parse(const QStringList& args, QString* error = nullptr) {
  QString e;
  auto o = ParseOptions(args, e);
  if (error) *error = e;
  return o;
}

TEST(Options, EveryOptionLandsInItsField) {
  auto o = Parse({"--settings", "s.ini", "--rule", "5", "--value", "640", "--value2=480", "--mode",
                  "4", "--format", "bmp", "--quality", "70", "--max-size", "100000", "--exact-size",
                  "--no-exif", "--same-folder=small", "--name-rule", "3", "--name-text", "web_",
                  "--start", "7", "--on-small", "margins", "--on-exists", "rename", "--on-error",
                  "defer", "--log", "run.txt", "--jobs", "2", "--quiet", "a.jpg", "dir"});
  ASSERT_TRUE(o);
  EXPECT_EQ(o->settings_file, "s.ini");
  EXPECT_EQ(o->rule, 5);
  EXPECT_EQ(o->value, 640);
  EXPECT_EQ(o->value2, 480);
  EXPECT_EQ(o->mode, 4);
  EXPECT_EQ(o->bmp, true);
  EXPECT_EQ(o->quality, 70);
  EXPECT_EQ(o->max_size, 100000);
  EXPECT_TRUE(o->exact_size);
  EXPECT_EQ(o->exif, false);
  EXPECT_EQ(o->same_folder, "small");
  EXPECT_EQ(o->name_rule, 3);
  EXPECT_EQ(o->name_text, "web_");
  EXPECT_EQ(o->start, 7);
  EXPECT_EQ(o->on_small, 2);
  EXPECT_EQ(o->on_exists, 1);
  EXPECT_EQ(o->on_error, 2);
  EXPECT_EQ(o->log_file, "run.txt");
  EXPECT_EQ(o->jobs, 2);
  EXPECT_TRUE(o->quiet);
  EXPECT_EQ(o->inputs, (QStringList{"a.jpg", "dir"}));
  auto plain = Parse({"--same-folder", "x.jpg"});
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->same_folder, "");  // a bare --same-folder takes no value
  EXPECT_EQ(plain->inputs, QStringList{"x.jpg"});
}

TEST(Options, Refusals) {
  for (const QStringList& args :
       {QStringList{"--rule", "13", "a"}, {"--quality", "0", "a"}, {"--quality", "x", "a"},
        {"--on-small", "maybe", "a"}, {"--format", "png", "a"}, {"--out", "o", "--same-folder", "a"},
        {"--exact-size", "a"}, {"--max-size", "10", "a"}, {"--bogus", "a"}, {"--value"}, {}}) {
    QString error;
    EXPECT_FALSE(Parse(args, &error)) << args.join(' ').toStdString();
    EXPECT_FALSE(error.isEmpty());
  }
  EXPECT_TRUE(Parse({"--help"}));
}

TEST(GatherPictures, FoldersGiveTheirPicturesSortedOnce) {
  QTemporaryDir dir;
  for (const char* name : {"b.JPG", "a.png", "C.bmp", "notes.txt", "d.gif", "B.jpg"})
    QFile(dir.filePath(name)).open(QIODevice::WriteOnly);
  QDir(dir.path()).mkdir("sub.jpg");
  QStringList missing;
  const QStringList got =
      GatherPictures({dir.path(), dir.filePath("a.png"), dir.filePath("gone.jpg")}, missing);
  QStringList names;
  for (const QString& p : got) names << QFileInfo(p).fileName();
  EXPECT_EQ(names, (QStringList{"a.png", "B.jpg", "b.JPG", "C.bmp", "d.gif"}));
  EXPECT_EQ(missing, QStringList{dir.filePath("gone.jpg")});
}

}  // namespace
}  // namespace kelmarin
