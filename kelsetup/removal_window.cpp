/*
 * Shows a waiting text, runs the removal once shortly after the window appears, then shows the
 * result's final text and enables the end button, which accepts the dialog. While the removal
 * runs, problems appear as warning messages over this window.
 */
#include "removal_window.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "widgets/dialogs.h"

namespace kelsetup {

RemovalWindow::RemovalWindow(SetupFile setup, QString installer, Places places,
                             kelmarin::Dialogs& dialogs, QWidget* parent)
    : QDialog(parent),
      setup_(std::move(setup)),
      installer_(std::move(installer)),
      places_(std::move(places)),
      dialogs_(dialogs) {
  setObjectName(QStringLiteral("RemovalWindow"));
  setWindowTitle(setup_.title + QStringLiteral("の削除"));
  text_ = new QLabel(QStringLiteral("削除しています..."));
  text_->setObjectName(QStringLiteral("RemovalText"));
  text_->setWordWrap(true);
  text_->setMinimumWidth(360);
  end_ = new QPushButton(QStringLiteral("終了"));
  end_->setObjectName(QStringLiteral("EndButton"));
  end_->setEnabled(false);
  connect(end_, &QPushButton::clicked, this, &QDialog::accept);
  auto* box = new QVBoxLayout(this);
  box->addWidget(text_, 1);
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  row->addWidget(end_);
  box->addLayout(row);
  // The 300 ms delay gives the window time to appear before the removal, which runs on the GUI
  // thread, blocks it.
  QTimer::singleShot(300, this, [this] { Run(); });
}

void RemovalWindow::Run() {
  result_ = RemoveInstallation(setup_, installer_, places_, [this](const QString& t) {
    dialogs_.Message(
        this, {t, kelmarin::MessageIcon::Exclamation, kelmarin::MessageButtons::Ok, setup_.title});
  });
  text_->setText(result_.text);
  done_ = true;
  // The end button becomes usable only here, so it cannot accept the dialog before the result is
  // set.
  end_->setEnabled(true);
}

}  // namespace kelsetup
