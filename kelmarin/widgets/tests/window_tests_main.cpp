// The window tests run on the offscreen platform with the Japanese frame the
// programs set up.
#include <gtest/gtest.h>

#include <QApplication>

#include "widgets/app_frame.h"

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  int failed;
  {
    QApplication app(argc, argv);
    kelmarin::SetUpJapaneseFrame(app);
    ::testing::InitGoogleTest(&argc, argv);
    failed = RUN_ALL_TESTS();
  }
  kelmarin::AwaitPooledThreads();  // before the leak check at exit
  return failed;
}
