/*
 * Tests how a typed command line or an argument list becomes a current path plus an item list, and
 * how those items are sorted into folders and pictures to decide what opens. The parse cases run
 * as a parameterised suite. The gathering and opening tests share a fixture that makes a temporary
 * folder holding a "pics" subfolder and three empty files, so every path they use really exists or
 * really does not. The last test checks the picture type table that both gathering and opening
 * rely on.
 */
#include "common/command_line.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "common/picture_types.h"

namespace kelmarin {
namespace {

// One line to parse and what should come out of it. In every case where several is false, items is
// expected to be empty and only current_path carries the name.
struct ParseCase {
  const char* line;
  const char* current_path;
  QStringList items;
  bool several;
};

class ParseCommandLineTest : public ::testing::TestWithParam<ParseCase> {};

// All three fields are compared, so a case fails if the split is right but the several flag or the
// current path is not.
TEST_P(ParseCommandLineTest, SplitsAsTyped) {
  const ParseCase& c = GetParam();
  const CommandLine got = ParseCommandLine(QString::fromUtf8(c.line));
  EXPECT_EQ(got.current_path, QString::fromUtf8(c.current_path));
  EXPECT_EQ(got.items, c.items);
  EXPECT_EQ(got.several, c.several);
}

// Without quotes the line splits at every single space, so "a  b" yields an empty middle item.
// Whenever there are several items, the current path is the first one.
INSTANTIATE_TEST_SUITE_P(
    Lines, ParseCommandLineTest,
    ::testing::Values(
        ParseCase{"\"/p/my photo.jpg\"", "/p/my photo.jpg", {}, false},
        ParseCase{"\"/p/a b.jpg\" \"/q/c.jpg\"", "/p/a b.jpg", {"/p/a b.jpg", "/q/c.jpg"}, true},
        // Items are one character apart, whatever that character is.
        ParseCase{"\"a\"x\"b\"", "a", {"a", "b"}, true},
        // A last item without its closing quote ends the scan.
        ParseCase{"\"a\" \"b", "a", {"a"}, true},
        ParseCase{"/p/my photo.jpg", "/p/my", {"/p/my", "photo.jpg"}, true},
        ParseCase{"a  b", "a", {"a", "", "b"}, true},
        ParseCase{"/p/one.jpg", "/p/one.jpg", {}, false},
        ParseCase{"\"unclosed", "unclosed", {}, false}));

// JoinArguments wraps each argument in quotes and puts one space between them. That is why a path
// containing a space survives a trip back through ParseCommandLine whole.
TEST(CommandLineFromArguments, OneArgumentIsThePathSeveralAreAList) {
  const CommandLine one = CommandLineFromArguments({QStringLiteral("/p/a b.jpg")});
  EXPECT_EQ(one.current_path, QStringLiteral("/p/a b.jpg"));
  EXPECT_FALSE(one.several);
  const CommandLine two = CommandLineFromArguments({QStringLiteral("a"), QStringLiteral("b")});
  EXPECT_TRUE(two.several);
  EXPECT_EQ(two.items, (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
  EXPECT_EQ(JoinArguments(two.items), QStringLiteral("\"a\" \"b\""));
  EXPECT_EQ(ParseCommandLine(JoinArguments({QStringLiteral("/x y/a.jpg")})).current_path,
            QStringLiteral("/x y/a.jpg"));
}

class GatherTest : public ::testing::Test {
 protected:
  // Opening a file WriteOnly creates it empty. If the ASSERT fails inside SetUp, the test body is
  // not run.
  void SetUp() override {
    QDir(dir_.path()).mkdir(QStringLiteral("pics"));
    for (const char* name : {"a.jpg", "b.PNG", "notes.txt"}) {
      QFile f(dir_.filePath(QString::fromUtf8(name)));
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
  }
  QString Path(const char* name) const { return dir_.filePath(QString::fromUtf8(name)); }
  // Row 0 of a table built with no extra entries holds the patterns for every picture type. Each
  // item is passed to GatherItem with that test, and the results build up in the same g.
  GatheredItems Gather(const QStringList& items) const {
    const QString all = BuildPictureFilterTable({})[0].patterns;
    GatheredItems g;
    for (const QString& item : items)
      GatherItem(
          item, [&](const QString& p) { return IsPicturePath(p, all); }, g);
    return g;
  }
  QTemporaryDir dir_;
};

// The empty QString and the missing file are dropped with no error. notes.txt exists but fails the
// picture test.
TEST_F(GatherTest, FoldersAndPicturesAreKeptAnythingElseDropped) {
  const GatheredItems g =
      Gather({Path("pics"), Path("a.jpg"), Path("notes.txt"), Path("missing.jpg"), {}});
  EXPECT_EQ(g.folders, QStringList{Path("pics")});
  // A name that is not there has no long form and is skipped.
  EXPECT_EQ(g.files, QStringList{Path("a.jpg")});
}

// The unquoted line splits into the path, "stray" and "words". Only a.jpg survives gathering, so a
// single file with several=true still goes to the editor.
TEST_F(GatherTest, UnquotedPathWithSpacesOpensTheOnePictureLeft) {
  const CommandLine line = ParseCommandLine(Path("a.jpg") + QStringLiteral(" stray words"));
  ASSERT_TRUE(line.several);
  const OpenDecision d = DecideOpen(true, line.current_path, Gather(line.items));
  EXPECT_EQ(d.kind, OpenDecision::Editor);
  EXPECT_EQ(d.path, Path("a.jpg"));
}

TEST_F(GatherTest, DecisionsByWhatWasGathered) {
  // Several items, none usable: nothing opens and no dialog shows.
  EXPECT_EQ(DecideOpen(true, Path("notes.txt"), Gather({Path("notes.txt"), Path("x.doc")})).kind,
            OpenDecision::Nothing);
  // One item that is neither: the editor gets it and reports the failure.
  EXPECT_EQ(DecideOpen(false, Path("notes.txt"), {}).kind, OpenDecision::Editor);
  // A folder alone goes to the batch list, pictures or not.
  const OpenDecision folder = DecideOpen(false, Path("pics"), {});
  EXPECT_EQ(folder.kind, OpenDecision::BatchFolder);
  EXPECT_EQ(folder.path, Path("pics"));
  // Two pictures gathered from several items make a batch list that carries both files.
  const OpenDecision list = DecideOpen(true, Path("a.jpg"), Gather({Path("a.jpg"), Path("b.PNG")}));
  EXPECT_EQ(list.kind, OpenDecision::BatchList);
  EXPECT_EQ(list.gathered.files.size(), 2);
}

// Two extra entries give 7 rows in all. Row 0 joins the built-in patterns and the extras in order,
// keeping "*.PPM" even though "*.ppm" is already there. BuildExtensionList lowercases the
// extensions and keeps one of each, so the list holds eight entries and "ppm" appears once.
// IsPicturePath ignores case, and rejects a name that is only an extension as well as a name with
// no dot.
TEST(PictureTypes, TableRowsAndExtensions) {
  const auto table =
      BuildPictureFilterTable({{QStringLiteral("PPM"), QStringLiteral("*.ppm;*.PGM")},
                               {QStringLiteral("TIFF"), QStringLiteral("*.tif;*.PPM")}});
  ASSERT_EQ(table.size(), 7u);
  EXPECT_EQ(table[0].description, QStringLiteral("すべての画像ファイル"));
  EXPECT_EQ(table[0].patterns,
            QStringLiteral("*.BMP;*.JPG;*.JPEG;*.GIF;*.PNG;*.ppm;*.PGM;*.tif;*.PPM"));
  EXPECT_EQ(table[2].description, QStringLiteral("JPEG/JFIF (*.JPG;*.JPEG)"));
  EXPECT_EQ(table[6].description, QStringLiteral("TIFF"));
  EXPECT_EQ(BuildExtensionList(table[0].patterns),
            (QStringList{"bmp", "jpg", "jpeg", "gif", "png", "ppm", "pgm", "tif"}));
  EXPECT_TRUE(IsPicturePath(QStringLiteral("/a/B.Tif"), table[0].patterns));
  EXPECT_FALSE(IsPicturePath(QStringLiteral(".jpg"), table[0].patterns));
  EXPECT_FALSE(IsPicturePath(QStringLiteral("/a/jpg"), table[0].patterns));
}

}  // namespace
}  // namespace kelmarin
