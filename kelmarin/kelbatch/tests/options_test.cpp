/*
 * Tests the command-line side of a batch run. ParseOptions turns arguments into BatchOptions or an
 * error text. ReadPathList reads input paths from a list file. GatherPictures expands given files
 * and folders into the ordered pictures to process. Small helpers write list files into a
 * temporary folder and reduce results to bare or relative names; the gathering tests build real
 * folders with links, pipes and names that are not UTF-8 to pin down order, de-duplication and
 * what is reported missing, unreadable or undecodable.
 */
#include "options.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace kelmarin {
namespace {

// ReadPathList on a file of these bytes.
std::optional<QList<QByteArray>> ReadListOf(const QTemporaryDir& dir, const QByteArray& content,
                                            bool nul, QString& error) {
  // Every call rewrites the same file, truncating it, so one folder serves all cases; a failed
  // write is recorded and yields no list, which the caller's check then also reports.
  const QString file = dir.filePath("list");
  QFile f(file);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(content) != content.size()) {
    ADD_FAILURE() << "cannot write " << file.toStdString();
    return {};
  }
  f.close();
  return ReadPathList(file, nul, error);
}

// The error text is copied out whether or not parsing succeeds; callers that only care about
// success pass null.
std::optional<BatchOptions> Parse(const QStringList& args, QString* error = nullptr) {
  QString e;
  auto o = ParseOptions(args, e);
  if (error) *error = e;
  return o;
}

TEST(Options, EveryOptionLandsInItsField) {
  // Values come both as a separate argument and as name=value, as with --value2=480 and
  // --same-folder=small.
  auto o = Parse({"--settings",
                  "s.ini",
                  "--rule",
                  "5",
                  "--value",
                  "640",
                  "--value2=480",
                  "--mode",
                  "4",
                  "--format",
                  "bmp",
                  "--quality",
                  "70",
                  "--max-size",
                  "100000",
                  "--exact-size",
                  "--no-exif",
                  "--webp-lossless",
                  "--same-folder=small",
                  "--name-rule",
                  "3",
                  "--name-text",
                  "web_",
                  "--start",
                  "7",
                  "--on-small",
                  "margins",
                  "--on-exists",
                  "rename",
                  "--on-error",
                  "defer",
                  "--log",
                  "run.txt",
                  "--jobs",
                  "2",
                  "--max-pixels",
                  "50",
                  "--sizes",
                  "t.dat",
                  "--quiet",
                  "--recursive",
                  "a.jpg",
                  "dir"});
  ASSERT_TRUE(o);
  EXPECT_EQ(o->settings_file, "s.ini");
  EXPECT_EQ(o->rule, 5);
  EXPECT_EQ(o->value, 640);
  EXPECT_EQ(o->value2, 480);
  EXPECT_EQ(o->mode, 4);
  EXPECT_EQ(o->format, OutputFormat::Bmp);
  EXPECT_EQ(o->quality, 70);
  EXPECT_EQ(o->max_size, 100000);
  EXPECT_TRUE(o->exact_size);
  EXPECT_EQ(o->exif, false);
  EXPECT_EQ(o->webp_lossless, true);
  EXPECT_EQ(o->same_folder, "small");
  EXPECT_EQ(o->name_rule, 3);
  EXPECT_EQ(o->name_text, "web_");
  EXPECT_EQ(o->start, 7);
  // Word choices land as numbers: margins gives 2 for on_small, rename 1 for on_exists, defer 2
  // for on_error.
  EXPECT_EQ(o->on_small, 2);
  EXPECT_EQ(o->on_exists, 1);
  EXPECT_EQ(o->on_error, 2);
  EXPECT_EQ(o->log_file, "run.txt");
  EXPECT_EQ(o->jobs, 2);
  EXPECT_EQ(o->max_pixels, 50);
  EXPECT_EQ(o->sizes_file, "t.dat");
  EXPECT_TRUE(o->quiet);
  EXPECT_TRUE(o->recursive);
  EXPECT_EQ(o->inputs, (QStringList{"a.jpg", "dir"}));
  auto plain = Parse({"--same-folder", "x.jpg"});
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->same_folder, "");  // a bare --same-folder takes no value
  EXPECT_EQ(plain->inputs, QStringList{"x.jpg"});
  EXPECT_FALSE(plain->recursive);
  // format stays empty when no --format is given.
  EXPECT_FALSE(plain->format);
  for (const auto& [name, format] : {std::pair{"jpeg", OutputFormat::Jpeg},
                                     {"bmp", OutputFormat::Bmp},
                                     {"webp", OutputFormat::Webp}}) {
    // Each accepted format name, with --no-webp-lossless turning the setting off.
    auto chosen = Parse({"--format", name, "--no-webp-lossless", "x.jpg"});
    ASSERT_TRUE(chosen) << name;
    EXPECT_EQ(chosen->format, format) << name;
    EXPECT_EQ(chosen->webp_lossless, false);
  }
}

TEST(Options, Refusals) {
  // Refused, each with a message: rule 13, quality 0 or not a number, an unknown on-small word,
  // png, --out together with --same-folder, --exact-size without --max-size, a max size of 10, an
  // unknown option, a missing value, no arguments at all, and max pixels of 0 or 10001, while 50
  // was accepted above.
  for (const QStringList& args : {QStringList{"--rule", "13", "a"},
                                  {"--quality", "0", "a"},
                                  {"--quality", "x", "a"},
                                  {"--on-small", "maybe", "a"},
                                  {"--format", "png", "a"},
                                  {"--out", "o", "--same-folder", "a"},
                                  {"--exact-size", "a"},
                                  {"--max-size", "10", "a"},
                                  {"--bogus", "a"},
                                  {"--value"},
                                  {},
                                  {"--max-pixels", "0", "a"},
                                  {"--max-pixels", "10001", "a"},
                                  {"--sizes"}}) {
    QString error;
    EXPECT_FALSE(Parse(args, &error)) << args.join(' ').toStdString();
    EXPECT_FALSE(error.isEmpty());
  }
  // --help alone is accepted though it names no input.
  EXPECT_TRUE(Parse({"--help"}));
}

TEST(Options, PhotographAndPipelineOptions) {
  auto o = Parse({"--no-auto-orient", "--to-srgb", "--keep-time", "--skip-larger", "--fast-load",
                  "--report", "r.jsonl", "--files-from", "list", "-0", "--start", "4",
                  "--last-number", "10"});
  ASSERT_TRUE(o);  // a list is input enough
  EXPECT_EQ(o->auto_orient, false);
  EXPECT_EQ(o->icc, kToSrgb);
  EXPECT_EQ(o->keep_time, true);
  EXPECT_EQ(o->skip_larger, true);
  EXPECT_EQ(o->fast_load, true);
  EXPECT_EQ(o->report_file, "r.jsonl");
  EXPECT_EQ(o->files_from, "list");
  EXPECT_TRUE(o->null_separated);
  EXPECT_EQ(o->last_number, 10);
  EXPECT_TRUE(o->inputs.isEmpty());
  // The last of a pair counts; nothing given leaves the settings alone.
  auto later = Parse({"--to-srgb", "--no-icc", "--skip-larger", "--no-skip-larger",
                      "--no-keep-time", "--auto-orient", "--fast-load", "--no-fast-load", "a.jpg"});
  ASSERT_TRUE(later);
  EXPECT_EQ(later->icc, kNoIcc);
  EXPECT_EQ(later->skip_larger, false);
  EXPECT_EQ(later->fast_load, false);
  EXPECT_EQ(later->keep_time, false);
  EXPECT_EQ(later->auto_orient, true);
  auto none = Parse({"a.jpg"});
  EXPECT_FALSE(none->icc || none->auto_orient || none->keep_time || none->skip_larger ||
               none->fast_load);
  // Refused: -0 without --files-from, a last number that is no number, negative, or below --start,
  // and --report or --files-from with no value; --start 4 with --last-number 10 above passes.
  for (const QStringList& args : {QStringList{"-0", "a.jpg"},
                                  {"--last-number", "x", "a"},
                                  {"--last-number", "-1", "a"},
                                  {"--start", "5", "--last-number", "4", "a"},
                                  {"--report"},
                                  {"--files-from"}}) {
    QString error;
    EXPECT_FALSE(Parse(args, &error)) << args.join(' ').toStdString();
    EXPECT_FALSE(error.isEmpty());
  }
}

TEST(ReadPathList, LinesOrNulEndedPathsEmptyOnesPassedOver) {
  QTemporaryDir dir;
  // Lines mode passes over the empty line and keeps non-UTF-8 bytes as they are; NUL mode keeps a
  // newline inside a name and passes over the empty entry between two NULs; the NUL content needs
  // its length given, 14 + 2 + 5 + 1 = 22; an empty file gives an empty list.
  struct Case {
    QByteArray content;
    bool nul;
    QList<QByteArray> paths;
  } cases[] = {
      {"a.jpg\nsub dir/b c.jpg\n\n/abs/\xff.jpg",
       false,
       {"a.jpg", "sub dir/b c.jpg", "/abs/\xff.jpg"}},
      {QByteArray("line\nbreak.jpg\0\0x.jpg\0", 22), true, {"line\nbreak.jpg", "x.jpg"}},
      {"", false, {}},
  };
  for (const Case& c : cases) {
    QString error;
    const auto paths = ReadListOf(dir, c.content, c.nul, error);
    ASSERT_TRUE(paths) << error.toStdString();
    EXPECT_EQ(*paths, c.paths);
  }
  QString error;
  // A folder is refused with its path in the error, and so are a missing file and a device.
  EXPECT_FALSE(ReadPathList(dir.path(), false, error));  // a folder
  EXPECT_TRUE(error.contains(dir.path()));
  EXPECT_FALSE(ReadPathList(dir.filePath("missing"), false, error));
  EXPECT_FALSE(ReadPathList("/dev/zero", false, error));  // a device never ends
}

// A line is at most the longest path: a longer one is refused, whatever its
// length, without being read whole.
TEST(ReadPathList, LinesLongerThanAnyPathAreRefused) {
  QTemporaryDir dir;
  const QByteArray longest(kMaxPathBytes, 'a');
  // A line of exactly kMaxPathBytes passes, with or without a final newline; one byte more in
  // lines mode, two more with no closing NUL, or one 64 MiB line (64 << 20 bytes) is refused.
  struct Case {
    QByteArray content;
    bool nul, ok;
  } cases[] = {
      {"x.jpg\n" + longest + "\ny.jpg\n", false, true},
      {longest, false, true},
      {"x.jpg\n" + longest + "b\n", false, false},
      {QByteArray("x.jpg\0", 6) + longest + "bc", true, false},
      {QByteArray(64 << 20, 'a'), false, false},
  };
  for (const Case& c : cases) {
    QString error;
    const auto paths = ReadListOf(dir, c.content, c.nul, error);
    EXPECT_EQ(paths.has_value(), c.ok) << c.content.size();
    // Every refusal carries the same wording.
    if (c.ok)
      EXPECT_TRUE(paths->contains(longest));
    else
      EXPECT_TRUE(error.contains("longer than the system allows")) << error.toStdString();
  }
}

QStringList Names(const QStringList& paths) {
  QStringList names;
  for (const QString& p : paths) names << QFileInfo(p).fileName();
  return names;
}

TEST(GatherPictures, FoldersGiveTheirPicturesSortedOnce) {
  QTemporaryDir dir;
  // A run's output not yet in place (".kelmarin-" names) is no picture of the folder.
  for (const char* name : {"b.JPG", "a.png", "C.bmp", "notes.txt", "d.gif", "B.jpg",
                           ".kelmarin-AbC123.jpg", ".hidden.jpg"})
    QFile(dir.filePath(name)).open(QIODevice::WriteOnly);
  QDir(dir.path()).mkdir("sub.jpg");
  const GatheredPictures got =
      GatherPictures({dir.path(), dir.filePath("a.png"), dir.filePath("gone.jpg")});
  // Sorted without regard to case, B.jpg ahead of b.JPG and the dot name first; the text file, the
  // run's temporary name and the folder named like a picture stay out; a.png, given alone and
  // through its folder, appears once.
  EXPECT_EQ(Names(got.paths),
            (QStringList{".hidden.jpg", "a.png", "B.jpg", "b.JPG", "C.bmp", "d.gif"}));
  EXPECT_EQ(got.missing, QStringList{dir.filePath("gone.jpg")});
  EXPECT_TRUE(got.undecodable.isEmpty());
}

// The plug-ins' extensions join the library's; others stay out.
TEST(GatherPictures, PlugInExtensionsAreFolderPicturesToo) {
  QTemporaryDir dir;
  for (const char* name : {"a.webp", "B.WEBP", "c.jpg", "d.tif"})
    QFile(dir.filePath(name)).open(QIODevice::WriteOnly);
  // Only c.jpg counts by default; d.tif stays out even with webp added, which then matches in
  // either case.
  EXPECT_EQ(Names(GatherPictures({dir.path()}).paths), QStringList{"c.jpg"});
  TreeScan with_webp;
  with_webp.plugin_suffixes = {"webp"};
  EXPECT_EQ(Names(GatherPictures({dir.path()}, with_webp).paths),
            (QStringList{"a.webp", "B.WEBP", "c.jpg"}));
}

// Files keep the order they were given in; a folder's pictures come sorted
// at the folder's place; a path given twice counts at its first place.
TEST(GatherPictures, InputsKeepTheirOrder) {
  QTemporaryDir dir;
  QDir(dir.path()).mkdir("f");
  for (const char* name : {"z.jpg", "m.bmp", "f/y.png", "f/B.gif", "f/a.jpg"})
    QFile(dir.filePath(name)).open(QIODevice::WriteOnly);
  const GatheredPictures got =
      GatherPictures({dir.filePath("z.jpg"), dir.filePath("f"), dir.filePath("m.bmp"),
                      dir.filePath("f/y.png"), dir.filePath("z.jpg")});
  // z.jpg, then f's pictures sorted at f's place, then m.bmp; the repeated z.jpg and f/y.png,
  // already gathered through f, are dropped.
  EXPECT_EQ(Names(got.paths), (QStringList{"z.jpg", "a.jpg", "B.gif", "y.png", "m.bmp"}));
}

// What is there but is no regular file goes to the run, which logs it as a
// picture that could not be loaded, instead of being called missing.
TEST(GatherPictures, NamedSpecialFilesAreNotMissing) {
  QTemporaryDir dir;
  ASSERT_EQ(mkfifo(QFile::encodeName(dir.filePath("pipe.jpg")).constData(), 0600), 0);
  QFile::link(dir.filePath("gone.jpg"), dir.filePath("dangling.jpg"));
  // A named pipe stays an input, while a link to nothing counts as missing.
  const GatheredPictures got =
      GatherPictures({dir.filePath("pipe.jpg"), dir.filePath("dangling.jpg")});
  EXPECT_EQ(Names(got.paths), QStringList{"pipe.jpg"});
  EXPECT_EQ(got.missing, QStringList{dir.filePath("dangling.jpg")});  // leads nowhere
}

TEST(GatherPictures, NamesThatAreNotUtf8AreReportedNotDropped) {
  QTemporaryDir dir;
  const QByteArray folder = QFile::encodeName(dir.path());
  for (const QByteArray& name :
       {QByteArray("ok.jpg"), QByteArray("bad\xff.jpg"), QByteArray("bad\xfe.txt")}) {
    // The byte names go straight to open so they reach the disk unchanged.
    const int fd = ::open((folder + '/' + name).constData(), O_CREAT | O_WRONLY, 0600);
    ASSERT_GE(fd, 0);
    ::close(fd);
  }
  const GatheredPictures got = GatherPictures({dir.path()});
  EXPECT_EQ(Names(got.paths), QStringList{"ok.jpg"});
  ASSERT_EQ(got.undecodable.size(), 1);  // not a picture name: not counted
  EXPECT_TRUE(got.undecodable[0].startsWith(dir.path() + "/bad"));
  // A multi-byte text passes and a lone 0xff byte fails.
  EXPECT_TRUE(IsValidUtf8("ケルマリン"));
  EXPECT_FALSE(IsValidUtf8("bad\xff"));
}

QStringList Relative(const QTemporaryDir& dir, const QStringList& paths) {
  QStringList names;
  for (const QString& p : paths) names << QDir(dir.path()).relativeFilePath(p);
  return names;
}

// Pictures of a folder before its sub-folders, all sorted as the flat scan
// sorts; every folder entered once however many links lead to it; the
// programs' temporary names, the destination and the new-folder name passed over.
TEST(GatherPictures, TreeScanGoesDepthFirstEnteringEachFolderOnce) {
  QTemporaryDir dir;
  QDir top(dir.path());
  for (const char* folder :
       {"Sub/deep", "alpha", "beta", ".kelmarin-AbC123", "out", "small", "Sub/small"})
    ASSERT_TRUE(top.mkpath(folder));
  for (const char* name : {"b.jpg", "a.PNG", "notes.txt", "Sub/a.png", "Sub/deep/c.gif",
                           "alpha/a.png", "beta/z.bmp", ".kelmarin-AbC123/x.jpg", "out/t_a.jpg",
                           "small/t_a.jpg", "Sub/small/t_a.jpg", "Sub/deep/readme"})
    ASSERT_TRUE(QFile(dir.filePath(name)).open(QIODevice::WriteOnly));
  // The loop leads back to the top, Alias is a second way into beta, and the dangling link leads
  // nowhere; none may add a folder, a picture or a missing entry.
  ASSERT_TRUE(QFile::link(dir.path(), dir.filePath("Sub/deep/loop")));    // back to the top
  ASSERT_TRUE(QFile::link(dir.filePath("beta"), dir.filePath("Alias")));  // sorts before beta
  ASSERT_TRUE(QFile::link(dir.filePath("gone"), dir.filePath("Sub/dangling")));

  TreeScan tree;
  tree.recursive = true;
  // out is skipped by its canonical path, while small is skipped by name at any depth, Sub/small
  // included.
  tree.skip_folders << QFileInfo(dir.filePath("out")).canonicalFilePath();
  tree.skip_name = "small";
  const GatheredPictures got = GatherPictures({dir.path()}, tree);
  // beta's picture comes through Alias, which sorts first, and beta is not entered again; the
  // .kelmarin- folder, out, both small folders and the loop give nothing.
  EXPECT_EQ(Relative(dir, got.paths), (QStringList{"a.PNG", "b.jpg", "Alias/z.bmp", "alpha/a.png",
                                                   "Sub/a.png", "Sub/deep/c.gif"}));
  // One entry per picture, its folder relative to the top, empty for the top's own.
  EXPECT_EQ(got.sub_folders, (QStringList{"", "", "Alias", "alpha", "Sub", "Sub/deep"}));
  EXPECT_TRUE(got.unreadable.isEmpty());
  EXPECT_TRUE(got.missing.isEmpty());

  // The destination given as the folder to shrink is shrunk.
  EXPECT_EQ(Relative(dir, GatherPictures({dir.filePath("out")}, tree).paths),
            QStringList{"out/t_a.jpg"});

  // Without the tree scan, exactly the folder's own pictures.
  const GatheredPictures flat = GatherPictures({dir.path()});
  // Without recursion the sub-folders and links give nothing and no folder names are filled in.
  EXPECT_EQ(Relative(dir, flat.paths), (QStringList{"a.PNG", "b.jpg"}));
  EXPECT_TRUE(flat.sub_folders.isEmpty());
}

}  // namespace
}  // namespace kelmarin
