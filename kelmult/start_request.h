// What the command line asks of the multi-size program at start-up: one
// picture path, as the main program passes the picture it shows.
#pragma once

#include <QString>
#include <QStringList>

namespace kelmarin {

struct StartRequest {
  enum Kind { Nothing, OpenDialog, OpenPath } kind = Nothing;
  QString path;  // OpenPath: the picture, in its long form
};

// No path (or a folder) asks for the open dialog when ao_dialog is 1; a path
// that begins with a double quote is cut to the first quoted path; anything
// else is opened, whether or not it exists (a missing file then says so).
StartRequest DecideStart(const QStringList& arguments, int ao_dialog);

}  // namespace kelmarin
