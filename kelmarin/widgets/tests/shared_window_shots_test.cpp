// The pictures of the shared windows are written, one per window.
#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>

#include "widgets/widget_shots.h"

namespace kelmarin {
namespace {

TEST(SharedWindowShots, OnePicturePerWindow) {
  QTemporaryDir dir;
  // KELWIDGETS_SHOTS keeps the pictures somewhere to look at.
  const QString out = qEnvironmentVariableIsSet("KELWIDGETS_SHOTS")
                          ? qEnvironmentVariable("KELWIDGETS_SHOTS")
                          : dir.path();
  ASSERT_TRUE(RenderSharedWindowShots(out));
  for (const char* name :
       {"ColorForm", "ResizPBForm", "CFilterForm", "CFilterForm-named", "SaveFilterForm"}) {
    const QImage shot(out + u'/' + QString::fromLatin1(name) + QStringLiteral(".png"));
    EXPECT_FALSE(shot.isNull()) << name;
  }
  EXPECT_EQ(QImage(out + QStringLiteral("/ResizPBForm.png")).size(), QSize(424, 68));
}

}  // namespace
}  // namespace kelmarin
