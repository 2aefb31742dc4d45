/*
 * Builds the names pictures are saved under: a proposed name made from the source file's base name
 * with added text put before or after it, and a typed path that keeps a JPEG or bitmap extension
 * or gets the chosen filter's one appended. SavesAsJpeg then judges the resulting path.
 */
#include "editor/save_names.h"

#include <gtest/gtest.h>

namespace kelmarin {
namespace {

// The base is cut at the first dot past the first character, so "photo.2024.jpg" gives "photo".
// The last argument 0 puts the added text before the base and 1 puts it after.
TEST(ProposedSaveName, BaseBeforeTheFirstDotWithTheAddedText) {
  EXPECT_EQ(ProposedSaveName(QStringLiteral("/p/photo.2024.jpg"), QStringLiteral("t_"), 0),
            QStringLiteral("t_photo"));
  EXPECT_EQ(ProposedSaveName(QStringLiteral("/p/photo.jpg"), QStringLiteral("_s"), 1),
            QStringLiteral("photo_s"));
  // A dot in first place starts no extension.
  EXPECT_EQ(ProposedSaveName(QStringLiteral("/p/.hidden"), QStringLiteral("t_"), 0),
            QStringLiteral("t_.hidden"));
  EXPECT_EQ(ProposedSaveName(QStringLiteral("/p/noext"), QStringLiteral("t_"), 0),
            QStringLiteral("t_noext"));
}

// A typed path, the dialog's filter index (1 bitmap, 2 JPEG in these cases), the path expected
// back, and whether that path saves as JPEG.
struct ExtensionCase {
  const char* typed;
  int filter;
  const char* saved;
  bool jpeg;
};

class ExtensionRules : public ::testing::TestWithParam<ExtensionCase> {};

TEST_P(ExtensionRules, KeptOrAppended) {
  const ExtensionCase& c = GetParam();
  const QString saved = PathWithExtension(QString::fromUtf8(c.typed), c.filter);
  EXPECT_EQ(saved, QString::fromUtf8(c.saved));
  EXPECT_EQ(SavesAsJpeg(saved), c.jpeg);
}

// The case of the extension does not matter. An extension neither filter knows, such as .png, is
// kept, and the filter's own extension is added after it.
INSTANTIATE_TEST_SUITE_P(Paths, ExtensionRules,
                         ::testing::Values(ExtensionCase{"/o/a.JPEG", 1, "/o/a.JPEG", true},
                                           ExtensionCase{"/o/a.jpeg", 1, "/o/a.jpeg", true},
                                           ExtensionCase{"/o/a.Jpg", 1, "/o/a.Jpg", true},
                                           ExtensionCase{"/o/a.bmp", 2, "/o/a.bmp", false},
                                           ExtensionCase{"/o/x.png", 2, "/o/x.png.jpg", true},
                                           ExtensionCase{"/o/x.png", 1, "/o/x.png.bmp", false},
                                           ExtensionCase{"/o/plain", 1, "/o/plain.bmp", false},
                                           ExtensionCase{"/o/plain", 2, "/o/plain.jpg", true}));

}  // namespace
}  // namespace kelmarin
