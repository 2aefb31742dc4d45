#include "editor/run_list.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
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
  // A batch run's output not yet in place is no picture of the folder.
  for (const char* name :
       {"b.jpg", "A.JPG", "c.png", "note.txt", ".hidden.jpg", ".kelmarin-AbC123.jpg"})
    QFile(dir.filePath(QString::fromLatin1(name))).open(QIODevice::WriteOnly);
  QDir(dir.path()).mkdir(QStringLiteral("sub.jpg"));  // a folder is no picture
  const QString folder = dir.path() + u'/';
  RunList list;
  EXPECT_EQ(list.ListFolder(folder, {QStringLiteral("JPG"), QStringLiteral("PNG")}), 4);
  list.ListFolder(folder, {QStringLiteral("JPG"), QStringLiteral("PNG")});
  list.Append(folder + QStringLiteral("B.JPG"));  // the same as b.jpg, but for case
  list.SortAndDedupe();
  EXPECT_EQ(Paths(list),
            (QStringList{folder + QStringLiteral(".hidden.jpg"), folder + QStringLiteral("A.JPG"),
                         folder + QStringLiteral("b.jpg"), folder + QStringLiteral("c.png")}));
}

// Names that are not UTF-8 cannot be named to the loaders: they are counted
// for a notice, not listed under a name that opens nothing nor dropped unsaid.
TEST(RunList, NamesThatAreNotUtf8AreCountedNotLost) {
  QTemporaryDir dir;
  const QByteArray folder = QFile::encodeName(dir.path()) + '/';
  for (const QByteArray& name :
       {QByteArray("a.jpg"), QByteArray("caf\xe9.jpg"), QByteArray("\xff\xfe.PNG"),
        QByteArray("\xff.txt"), QByteArray("ok \xef\xbf\xbd.jpg")}) {
    const int fd = ::open((folder + name).constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    ASSERT_GE(fd, 0);
    ::close(fd);
  }
  ASSERT_EQ(::mkdir((folder + "\xfe dir.jpg").constData(), 0755), 0);
  RunList list;
  int unlisted = 0;
  const QString path = QFile::decodeName(folder);
  EXPECT_EQ(list.ListFolder(path, {QStringLiteral("JPG"), QStringLiteral("PNG")}, &unlisted), 2);
  EXPECT_EQ(unlisted, 2);
  list.SortAndDedupe();
  EXPECT_EQ(Paths(list),
            (QStringList{path + "a.jpg", path + QString::fromUtf8("ok \xef\xbf\xbd.jpg")}));
  EXPECT_TRUE(UnlistedNamesMessage(2).contains(u'2'));
}

// Thumbnails made for the first list follow their pictures when more are
// added before them; a picture new to the list needs one.
TEST(RunList, ATreeListsEveryFolderOnceWithItsFolderBelowTheTop) {
  QTemporaryDir dir;
  const QString top = dir.path() + u'/';
  for (const char* folder : {"day1", "day2/deep", "Day0"})
    QDir(top).mkpath(QString::fromLatin1(folder));
  for (const char* name : {"a.jpg", "day1/b.jpg", "day2/b.jpg", "day2/deep/c.png", "Day0/n.txt"})
    QFile(top + QString::fromLatin1(name)).open(QIODevice::WriteOnly);
  // A link back to the top: the tree is still listed once.
  ASSERT_EQ(::symlink(QFile::encodeName(dir.path()).constData(),
                      QFile::encodeName(top + "day2/deep/up").constData()),
            0);
  RunList list;
  list.Append(top + "elsewhere.jpg");
  QStringList unreadable;
  EXPECT_EQ(
      list.ListTree(top, {QStringLiteral("JPG"), QStringLiteral("PNG")}, nullptr, &unreadable), 4);
  EXPECT_TRUE(unreadable.isEmpty());
  list.SortAndDedupe();
  EXPECT_EQ(Paths(list), (QStringList{top + "a.jpg", top + "day1/b.jpg", top + "day2/b.jpg",
                                      top + "day2/deep/c.png", top + "elsewhere.jpg"}));
  EXPECT_EQ(list.SubFolderOf(top + "a.jpg"), "");
  EXPECT_EQ(list.SubFolderOf(top + "day1/b.jpg"), "day1");
  EXPECT_EQ(list.SubFolderOf(top + "day2/deep/c.png"), "day2/deep");
  EXPECT_EQ(list.SubFolderOf(top + "elsewhere.jpg"), "");
  list.Clear();
  EXPECT_EQ(list.SubFolderOf(top + "day1/b.jpg"), "");
}

TEST(RunList, AnUnreadableFolderOfATreeIsNamedAndPassedOver) {
  if (::geteuid() == 0) GTEST_SKIP() << "every folder is readable to root";
  QTemporaryDir dir;
  const QString top = dir.path() + u'/';
  QDir(top).mkpath("locked");
  QFile(top + "locked/x.jpg").open(QIODevice::WriteOnly);
  QFile(top + "a.jpg").open(QIODevice::WriteOnly);
  ASSERT_TRUE(QFile::setPermissions(top + "locked", QFileDevice::WriteOwner));
  RunList list;
  QStringList unreadable;
  EXPECT_EQ(list.ListTree(top, {QStringLiteral("JPG")}, nullptr, &unreadable), 1);
  EXPECT_EQ(unreadable, QStringList{top + "locked/"});
  QFile::setPermissions(top + "locked",
                        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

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

TEST(RunList, CellPartsAndTheTipsPlace) {
  // Twips to pixels: (450, 50) and (100, 1250) in a cell of 1700.
  const CellParts parts = CatalogueCellParts(QPoint(226, 113));
  EXPECT_EQ(parts.thumbnail, QRect(226 + 30, 113 + 3, 80, 80));
  EXPECT_EQ(parts.check_box.topLeft(), QPoint(226 + 7, 113 + 83));
  EXPECT_EQ(parts.check_box.height(), 33);
  EXPECT_EQ(parts.check_box.right(), 226 + kCellPixels - 1);  // cut at the cell's edge
  EXPECT_EQ(OverlayRect(parts.thumbnail).size(), QSize(78, 78));

  const QRect check(200, 300, 106, 33);
  EXPECT_EQ(InfoTipPlace(check, 90, 768), QPoint(193, 301));
  // Too low for the screen: up by its height and 1170 twips.
  EXPECT_EQ(InfoTipPlace(check.translated(0, 400), 90, 768), QPoint(193, 701 - 90 - 78));
}

TEST(RunList, TheTipsTimerShowsAfterFourTicksOnOneEntry) {
  InfoTipTimer t;
  using Act = InfoTipTimer::Act;
  std::vector<Act> acts;
  for (int entry : {-1, 3, 3, 3, 3, 3, 3, 3, 5, 5}) acts.push_back(t.Tick(entry));
  EXPECT_EQ(acts, (std::vector<Act>{Act::Wait, Act::Wait, Act::Wait, Act::Wait, Act::Wait,
                                    Act::Wait, Act::Show, Act::Wait, Act::Hide, Act::Wait}));
  // Hidden by a scroll while the mouse stays: counted again from the start.
  for (int i = 0; i < 5; ++i) t.Tick(5);
  t.Restart();
  for (int i = 0; i < 5; ++i) EXPECT_EQ(t.Tick(5), Act::Wait) << i;
  EXPECT_EQ(t.Tick(5), Act::Show);
  EXPECT_EQ(t.Tick(-1), Act::Hide);
}

TEST(RunList, TheTipsTexts) {
  // Every character 10 wide, the wide one 25: lines break between characters.
  const auto measure = [](const QString& s) {
    int w = 0;
    for (QChar c : s) w += c == u'W' ? 25 : 10;
    return w;
  };
  EXPECT_EQ(WrapByCharacter(QStringLiteral("/home/pics/"), 35, 9, measure),
            (QStringList{"/ho", "me/", "pic", "s/"}));
  EXPECT_EQ(WrapByCharacter(QStringLiteral("abWcd"), 35, 9, measure),
            (QStringList{"ab", "Wc", "d"}));
  EXPECT_EQ(WrapByCharacter(QStringLiteral("abcdefgh"), 35, 2, measure),
            (QStringList{"abc", "def"}));
  EXPECT_EQ(WrapByCharacter(QStringLiteral("W"), 5, 3, measure),
            QStringList{"W"});  // never an empty line

  QTemporaryDir dir;
  // A 1000 x 2 BMP of 24 bits: 54 bytes of headers and two rows of 3000.
  const QString bmp = dir.filePath(QStringLiteral("p.bmp"));
  QByteArray bytes(54 + 6000, '\0');
  auto put = [&bytes](int at, uint32_t v, int n) {
    for (int i = 0; i < n; ++i) bytes[at + i] = char((v >> (8 * i)) & 0xFF);
  };
  bytes[0] = 'B', bytes[1] = 'M';
  put(2, uint32_t(bytes.size()), 4), put(10, 54, 4), put(14, 40, 4), put(18, 1000, 4),
      put(22, 2, 4);
  put(26, 1, 2), put(28, 24, 2);
  QFile file(bmp);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
  file.close();
  const QStringList lines = PictureInfoText(bmp).split(u'\n');
  ASSERT_EQ(lines.size(), 3);
  EXPECT_EQ(lines[0], u"(1000x2x24)");
  EXPECT_EQ(lines[1], QStringLiteral("6,054byte"));
  EXPECT_EQ(lines[2],
            QFileInfo(bmp).lastModified().toString(QStringLiteral("yyyy/MM/dd HH:mm:ss")));
  EXPECT_EQ(PictureInfoText(dir.filePath(QStringLiteral("gone.jpg"))),
            QStringLiteral("( --- x --- x -- )\n0byte\n0000/00/00 00:00:00"));
}

}  // namespace
}  // namespace kelmarin
