// Starts as the window programs do, under the name "kelcust", and prints the
// style it was given: the tests run copies of it in folders with and without
// the manifest file.
#include <QApplication>
#include <QStyle>
#include <cstdio>

#include "widgets/app_frame.h"

int main(int argc, char** argv) {
  return kelmarin::RunWindowProgram(argc, argv, QStringLiteral("kelcust"), [](QApplication& app) {
    std::printf("%s\n", qPrintable(app.style()->name()));
    return 0;
  });
}
