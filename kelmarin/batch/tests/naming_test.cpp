/*
 * Tests output file naming and the path helpers. NamingState holds the naming rule, the text, the
 * current number and the last number. OutputName reads this state and, for the numbering rules,
 * moves the number on, so calls in a row give consecutive names. The remaining tests check the
 * name and path helpers one at a time.
 */
#include <gtest/gtest.h>

#include "batch/naming.h"
#include "batch/paths.h"
#include "temp_folder.h"

namespace kelmarin {
namespace {

using testing::TempFolder;

// Rule 3 pads with zeros to the width of the last number: with 12 as the last, 8 becomes 08, and
// with 0 as the last there is one digit. Rule 2 does not pad. The output format sets a lowercase
// extension.
TEST(OutputName, ZeroFilledNumbersFollowTheLastNumber) {
  NamingState n{3, "t_", 8, 8 + 5 - 1};
  QStringList names;
  for (int i = 0; i < 5; ++i) names << OutputName("IMG.JPG", OutputFormat::Jpeg, n);
  EXPECT_EQ(names, (QStringList{"t_08.jpg", "t_09.jpg", "t_10.jpg", "t_11.jpg", "t_12.jpg"}));
  NamingState one{3, "", 0, 0};
  EXPECT_EQ(OutputName("a.jpg", OutputFormat::Bmp, one), "0.bmp");
  NamingState plain{2, "p", 99, 1000};
  EXPECT_EQ(OutputName("a.jpg", OutputFormat::Jpeg, plain), "p99.jpg");
  EXPECT_EQ(plain.FNCount, 100);
}

// Rule 0 puts the text before the base name and rule 1 after it, ahead of only the last extension.
// A SizeTextPlacement replaces the rule's text, and its flag picks the side: true after, false
// before.
TEST(OutputName, TextBeforeOrAfterTheBaseName) {
  NamingState before{0, "t_", 0, 0};
  EXPECT_EQ(OutputName("IMG_0001.JPG", OutputFormat::Jpeg, before), "t_IMG_0001.jpg");
  NamingState after{1, "t_", 0, 0};
  EXPECT_EQ(OutputName("IMG_0001.JPG", OutputFormat::Bmp, after), "IMG_0001t_.bmp");
  EXPECT_EQ(OutputName("photo.old.jpg", OutputFormat::Jpeg, after), "photo.oldt_.jpg");
  EXPECT_EQ(OutputName("noext", OutputFormat::Jpeg, after), "noextt_.jpg");
  EXPECT_EQ(OutputName("a.jpg", OutputFormat::Jpeg, after, SizeTextPlacement{"_80", true}),
            "a_80.jpg");
  EXPECT_EQ(OutputName("a.jpg", OutputFormat::Jpeg, after, SizeTextPlacement{"s_", false}),
            "s_a.jpg");
  EXPECT_EQ(after.FNCount, 0);  // text rules consume no number
}

TEST(NumberedName, TakesTheFirstFreeNumber) {
  TempFolder dir;
  dir.Write("t_a.jpg", "x");
  dir.Write("t_a(1).jpg", "x");
  // Numbers start at 1 in parentheses before the extension, and taken numbers are skipped.
  EXPECT_EQ(NumberedName(dir.file("t_a.jpg")), dir.file("t_a(2).jpg"));
  EXPECT_EQ(NumberedName(dir.file("plain")), dir.file("plain(1)"));
}

TEST(ProposedSaveName, DropsTheExtension) {
  // Here the name stops at the first dot, but a leading dot is kept. The last argument puts the
  // text after (1) or before (0), and 0 in the second argument gives an empty name.
  EXPECT_EQ(ProposedSaveName("photo.old.jpg", 1, "t_", 1), "photot_");
  EXPECT_EQ(ProposedSaveName("photo.old.jpg", 1, "t_", 0), "t_photo");
  EXPECT_EQ(ProposedSaveName(".hidden", 1, "t_", 0), "t_.hidden");
  EXPECT_EQ(ProposedSaveName("none", 1, "t_", 1), "nonet_");
  EXPECT_EQ(ProposedSaveName("a.jpg", 0, "t_", 1), "");
}

TEST(Paths, Helpers) {
  EXPECT_EQ(PutEnPath("/a/b"), "/a/b/");
  EXPECT_EQ(PutEnPath("/a/b/"), "/a/b/");
  EXPECT_EQ(StripSeparator("/a/b/"), "/a/b");
  EXPECT_EQ(StripSeparator("/"), "/");
  EXPECT_EQ(FolderPart("/a/b/c.jpg"), "/a/b/");
  EXPECT_EQ(FileNamePart("/a/b/c.jpg"), "c.jpg");
  EXPECT_EQ(Extension("c.tar.gz"), "gz");
  EXPECT_EQ(Extension("name."), "");
  EXPECT_EQ(Extension("x"), "");
  EXPECT_EQ(BaseName("photo.old.jpg"), "photo.old");
  EXPECT_EQ(LastFolderName("/Photos/Trip/"), "Trip");
  EXPECT_EQ(LastFolderName("/"), "");
  EXPECT_TRUE(MatchesFilterList("IMG.JPEG", "*.jpg;*.jpeg"));
  EXPECT_FALSE(MatchesFilterList("IMG.png", "*.jpg;*.jpeg"));
}

// Each of the nine characters is refused on its own. Other characters, spaces, parentheses and
// Japanese text included, pass.
TEST(Paths, NameCheckRefusesEachForbiddenCharacter) {
  for (const char* bad : {"a\\b", "a/b", "a:b", "a*b", "a?b", "a\"b", "a<b", "a>b", "a|b"})
    EXPECT_FALSE(Chk_FileName(QString::fromUtf8(bad))) << bad;
  EXPECT_TRUE(Chk_FileName("縮小_2026 (1).jpg"));
  EXPECT_EQ(ForbiddenCharsLine(), "\\、/、:、*、?、\"、<、>、| は使えません。");
}

// A read-only file is still deleted, giving 0. A missing file gives 2, and a folder gives 1.
TEST(Paths, DeleteFileCodes) {
  TempFolder dir;
  dir.Write("f", "x");
  QFile(dir.file("f")).setPermissions(QFileDevice::ReadOwner);
  EXPECT_EQ(DeleteFileAt(dir.file("f")), 0);
  EXPECT_EQ(DeleteFileAt(dir.file("f")), 2);
  QDir().mkdir(dir.file("d"));
  EXPECT_EQ(DeleteFileAt(dir.file("d")), 1);
}

}  // namespace
}  // namespace kelmarin
