// The window tests run on the offscreen platform with the Japanese frame the
// programs set up.
#include <gtest/gtest.h>

#include <QApplication>

#include "widgets/app_frame.h"

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  return kelmarin::RunWindowProgram(argc, argv, {}, [&argc, argv](QApplication&) {
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
  });
}
