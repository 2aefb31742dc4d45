// The one window of kelstyle: the switch for the new display style with its
// explanations, OK and Cancel.
#pragma once

#include <QDialog>

class QCheckBox;

namespace kelstyle {

class StyleWindow : public QDialog {
 public:
  // folder: the program folder whose manifest files the switch renames.
  explicit StyleWindow(QString folder);

 private:
  QString folder_;
  QCheckBox* check_ = nullptr;
};

}  // namespace kelstyle
