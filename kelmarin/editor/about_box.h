// The version box AboutForm: the program's name and version and the list of
// loaded picture plug-ins.
#pragma once

#include <QDialog>
#include <vector>

namespace kelmarin {

class AboutBox : public QDialog {
 public:
  AboutBox(QWidget* parent, const std::vector<QString>& plugin_infos);
};

}  // namespace kelmarin
