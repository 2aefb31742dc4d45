#include "common/drop_names.h"

#include <gtest/gtest.h>

#include <cstring>

namespace kelmarin {
namespace {

DropBuffer Filled(const char* text, int32_t count) {
  DropBuffer d;
  std::memcpy(d.text.data(), text, std::strlen(text) + 1);
  d.count = count;
  d.pending = 1;
  return d;
}

TEST(DropNames, TakesCountNamesBetweenQuotes) {
  EXPECT_EQ(DropNames(Filled("\"/a b/1.jpg\" \"/2.png\" \"/3\"", 3)),
            (QStringList{"/a b/1.jpg", "/2.png", "/3"}));
  // The count rules; text after it is not read.
  EXPECT_EQ(DropNames(Filled("\"/1\" \"/2\"", 1)), QStringList{"/1"});
  // An unclosed last name runs to the end.
  EXPECT_EQ(DropNames(Filled("\"/1\" \"/2", 2)), (QStringList{"/1", "/2"}));
  EXPECT_TRUE(DropNames(Filled("", 0)).isEmpty());
  EXPECT_EQ(DropNames(Filled("\"/写真/ä.jpg\"", 1)), QStringList{QStringLiteral("/写真/ä.jpg")});
}

// Linux names may hold quotes: they stop neither their own name nor the
// names after them.
TEST(DropNames, NamesWithQuotesStayWhole) {
  EXPECT_EQ(DropNames(Filled("\"/a\"b.jpg\" \"/c.jpg\" \"/\"q\".png\"", 3)),
            (QStringList{"/a\"b.jpg", "/c.jpg", "/\"q\".png"}));
  EXPECT_EQ(DropNames(Filled("\"/say \"hi\".jpg\"", 1)), QStringList{"/say \"hi\".jpg"});
}

}  // namespace
}  // namespace kelmarin
