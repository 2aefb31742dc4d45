/*
 * Table tests of the filter parsing, the toolkit filter text and the room thresholds, all without
 * a window.
 */
#include "file_types.h"

#include <gtest/gtest.h>

#include <string>

namespace modos {
namespace {

// A NUL-separated list from its texts; the closing empty text is added.
std::string List(std::initializer_list<const char*> texts) {
  std::string list;
  for (const char* t : texts) list += std::string(t) + '\0';
  // The extra NUL is the closing empty text, so List({}) is a single NUL and parses to no types.
  return list + '\0';
}

// Each case gives the expected name and pattern pairs; names keep the space before the cut
// bracket.
TEST(MakeNewFilterStr, TypesByPairsWithoutTheBracketedPatterns) {
  const struct {
    std::string list;
    std::vector<std::pair<QString, QString>> types;
  } cases[] = {
      {List({"GIF (*.GIF)", "*.GIF", "PNG (*.PNG)", "*.PNG"}),
       {{"GIF ", "*.GIF"}, {"PNG ", "*.PNG"}}},
      {List({"JPEG/JFIF (*.JPG;*.JPEG)", "*.JPG;*.JPEG", "すべて", "*.*"}),
       {{"JPEG/JFIF ", "*.JPG;*.JPEG"}, {"すべて", "*.*"}}},
      // The cut looks from the second character on and takes the last bracket.
      {List({"(a)", "*.a", "x (y) (z)", "*.z"}), {{"(a)", "*.a"}, {"x (y) ", "*.z"}}},
      // A description left without its pattern is no type.
      {List({"A (*.a)", "*.a", "B"}), {{"A ", "*.a"}}},
      {List({"GIF (*.GIF)", "*.GIF"}), {}},  // one pair: no list
      {List({}), {}},
  };
  // ASSERT stops a case whose count is wrong before the element checks index past the shorter
  // vector.
  for (const auto& c : cases) {
    const std::vector<FileType> types = MakeNewFilterStr(c.list.c_str());
    ASSERT_EQ(types.size(), c.types.size()) << c.list;
    for (size_t i = 0; i < types.size(); ++i) {
      EXPECT_EQ(types[i].name, c.types[i].first);
      EXPECT_EQ(types[i].pattern, c.types[i].second);
    }
  }
  // A null list gives no types.
  EXPECT_TRUE(MakeNewFilterStr(nullptr).empty());
}

TEST(ToolkitFilter, PatternsInBracketsSpaceSeparated) {
  EXPECT_EQ(ToolkitFilter({"JPEG/JFIF ", "*.JPG;*.JPEG"}),
            QStringLiteral("JPEG/JFIF (*.JPG *.JPEG)"));
}

// Each pair sits on either side of a threshold: an open list needs 427 (426 minus 106 is 320), a
// save list turns half size at 321 and full at 481.
TEST(RoomFor, ThresholdsOfOpenAndSaveDialogs) {
  const struct {
    bool save;
    int list_height;
    PreviewFit fit;
    int thumbnail, info_height;
  } cases[] = {
      {false, 426, PreviewFit::NoRoom, 0, 0}, {false, 427, PreviewFit::Full, 160, 74},
      {true, 320, PreviewFit::NoRoom, 0, 0},  {true, 321, PreviewFit::Small, 80, 30},
      {true, 480, PreviewFit::Small, 80, 30}, {true, 481, PreviewFit::Full, 160, 90},
  };
  for (const auto& c : cases) {
    const PreviewRoom room = RoomFor(c.save, c.list_height);
    EXPECT_EQ(room.fit, c.fit) << c.save << ' ' << c.list_height;
    EXPECT_EQ(room.thumbnail, c.thumbnail) << c.list_height;
    EXPECT_EQ(room.info_height, c.info_height) << c.list_height;
  }
}

}  // namespace
}  // namespace modos
