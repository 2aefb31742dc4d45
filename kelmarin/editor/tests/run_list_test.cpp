#include "editor/run_list.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace kelmarin {
namespace {

QStringList Paths(const RunList& list) {
  QStringList p;
  for (const ListedPicture& e : list.entries()) p << e.path;
  return p;
}

TEST(RunList, FolderTwiceAndCaseAreOnePictureEach) {
  QTemporaryDir dir;
  for (const char* name : {"b.jpg", "A.JPG", "c.png", "note.txt", ".hidden.jpg"})
    QFile(dir.filePath(QString::fromLatin1(name))).open(QIODevice::WriteOnly);
  QDir(dir.path()).mkdir(QStringLiteral("sub.jpg"));  // a folder is no picture
  const QString folder = dir.path() + u'/';
  RunList list;
  EXPECT_EQ(list.ListFolder(folder, {QStringLiteral("JPG"), QStringLiteral("PNG")}), 4);
  list.ListFolder(folder, {QStringLiteral("JPG"), QStringLiteral("PNG")});
  list.Append(folder + QStringLiteral("B.JPG"));  // the same as b.jpg, but for case
  list.SortAndDedupe();
  EXPECT_EQ(Paths(list), (QStringList{folder + QStringLiteral(".hidden.jpg"), folder + QStringLiteral("A.JPG"),
                                      folder + QStringLiteral("b.jpg"), folder + QStringLiteral("c.png")}));
}

// Thumbnails made for the first list follow their pictures when more are
// added before them; a picture new to the list needs one.
TEST(RunList, ThumbnailsFollowTheirPicturesAfterASort) {
  RunList list;
  for (const char* p : {"/p/c", "/p/e"}) list.Append(QString::fromLatin1(p));
  for (ListedPicture& e : list.entries()) e.thumbnail_path = e.path;
  list.entries()[0].rotation = 1;
  list.entries()[1].excluded = 1;
  for (const char* p : {"/p/a", "/p/d"}) list.Append(QString::fromLatin1(p));
  list.SortAndDedupe();  // a c d e; the thumbnails still sit at 0 and 1
  list.ReconcileThumbnails(2, 2);
  EXPECT_EQ(Paths(list), (QStringList{"/p/a", "/p/c", "/p/d", "/p/e"}));
  const auto& e = list.entries();
  EXPECT_TRUE(list.NeedsThumbnail(0));
  EXPECT_FALSE(list.NeedsThumbnail(1));
  EXPECT_EQ(e[1].rotation, 1);
  EXPECT_TRUE(list.NeedsThumbnail(2));
  EXPECT_FALSE(list.NeedsThumbnail(3));
  EXPECT_EQ(e[3].excluded, 1);
  EXPECT_EQ(e[0].rotation, 0);
}

TEST(RunList, MenuCommandsAndTypeAhead) {
  RunList list;
  for (const char* p : {"/x/apple.jpg", "/x/Banana.jpg", "/x/avocado.jpg", "/x/cherry.jpg"})
    list.Append(QString::fromLatin1(p));
  list.entries()[0].rotation = 3;
  list.RotateAllRight();
  EXPECT_EQ(list.entries()[0].rotation, 0);
  EXPECT_EQ(list.entries()[1].rotation, 1);
  list.ClearRotations();
  list.RotateAllLeft();
  EXPECT_EQ(list.entries()[2].rotation, 3);
  list.SelectAll(false);
  EXPECT_EQ(list.entries()[3].excluded, 1);
  list.entries()[3].excluded = 0;
  list.InvertSelection();
  EXPECT_EQ(list.entries()[3].excluded, 1);
  EXPECT_EQ(list.entries()[0].excluded, 0);
  EXPECT_EQ(list.NextStartingWith(u'A', 0), 2);
  EXPECT_EQ(list.NextStartingWith(u'a', 2), 0);  // wraps
  EXPECT_EQ(list.NextStartingWith(u'b', 3), 1);
  EXPECT_EQ(list.NextStartingWith(u'z', 1), -1);
}

TEST(RunList, CatalogueLayout) {
  // One entry: one cell, no bar.
  CatalogueLayout one = LayOutCatalogue(1, 600, 400);
  EXPECT_EQ(one.columns, 600 / kCellPixels);
  EXPECT_FALSE(one.bar_enabled);
  // A hundred thousand pictures: the bar stays within 16 bits.
  CatalogueLayout many = LayOutCatalogue(100000, 565, 400);
  EXPECT_EQ(many.columns, 5);
  EXPECT_EQ(many.total_height, (99999 / 5) * kCellPixels + kCellPixels);
  EXPECT_TRUE(many.bar_enabled);
  EXPECT_LE(many.bar_maximum, 32767);
  EXPECT_GE(many.bar_maximum * many.bar_unit, many.total_height - 400 - many.bar_unit);
  EXPECT_EQ(RunListCaption(12), QStringLiteral("ケルマリン - 縮小したい画像の一覧（ 12枚 ）"));
}

}  // namespace
}  // namespace kelmarin
