// The removal window: says that the product is being removed, runs the
// removal a moment after it is shown and then offers to close.
#pragma once

#include <QDialog>

#include "removal_steps.h"

class QLabel;
class QPushButton;

namespace kelmarin {
class Dialogs;
}

namespace kelsetup {

class RemovalWindow : public QDialog {
  Q_OBJECT
 public:
  RemovalWindow(SetupFile setup, QString installer, Places places, kelmarin::Dialogs& dialogs,
                QWidget* parent = nullptr);

  bool removal_done() const { return done_; }
  const RemovalResult& result() const { return result_; }

 private:
  void Run();

  SetupFile setup_;
  QString installer_;
  Places places_;
  kelmarin::Dialogs& dialogs_;
  QLabel* text_;
  QPushButton* end_;
  RemovalResult result_;
  bool done_ = false;
};

}  // namespace kelsetup
