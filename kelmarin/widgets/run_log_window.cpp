/*
 * Builds the run log dialog: a white header with an information icon and the summary, the log in a
 * read-only box, and a row with the save and close buttons. Show builds the window on the stack
 * and runs it through the Dialogs it is given, so a test can script it like any other dialog.
 * Close accepts. Save asks for a file through the same Dialogs, writes log_ there with SaveRunLog
 * and reports the outcome in a message.
 */
#include "run_log_window.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "batch/form_texts.h"
#include "dialogs.h"

namespace kelmarin {

// A title bar with only the close button, and a fixed-size frame.
RunLogWindow::RunLogWindow(const QString& summary, const QString& log, const QString& save_folder,
                           Dialogs& dialogs, QWidget* parent)
    : ScreenCentredDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint |
                                      Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                      Qt::WindowCloseButtonHint),
      log_(log),
      save_folder_(save_folder),
      dialogs_(dialogs) {
  setObjectName(QStringLiteral("RenLogForm"));
  setWindowTitle(kProgramTitle);

  auto* area = new QWidget;
  area->setObjectName(QStringLiteral("Picture1"));
  // Without auto-fill the white palette colour would not be painted behind the header.
  area->setAutoFillBackground(true);
  QPalette white = area->palette();
  white.setColor(QPalette::Window, Qt::white);
  area->setPalette(white);
  auto* area_row = new QHBoxLayout(area);
  auto* icon = new QLabel;
  icon->setObjectName(QStringLiteral("Image1"));
  icon->setPixmap(
      QApplication::style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32));
  auto* label = new QLabel(summary);
  label->setObjectName(QStringLiteral("SummaryLabel"));
  area_row->addWidget(icon, 0, Qt::AlignTop);
  area_row->addWidget(label, 1);

  auto* text = new QPlainTextEdit(log);
  text->setObjectName(QStringLiteral("LogText"));
  text->setReadOnly(true);
  text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  text->setMinimumSize(520, 300);

  auto* save = new QPushButton(QStringLiteral("ログを保存(&S)"));
  save->setObjectName(QStringLiteral("SaveButton"));
  // With Save's auto-default off, Return presses Close, the default button.
  save->setAutoDefault(false);
  auto* close = new QPushButton(QStringLiteral("閉じる"));
  close->setObjectName(QStringLiteral("CloseButton"));
  close->setDefault(true);
  connect(save, &QPushButton::clicked, this, &RunLogWindow::SaveLog);
  connect(close, &QPushButton::clicked, this, &RunLogWindow::accept);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(save);
  buttons->addWidget(close);

  auto* column = new QVBoxLayout(this);
  // No margin above or beside the header, so its white reaches the window's edges; 8 pixels below
  // the buttons.
  column->setContentsMargins(0, 0, 0, 8);
  column->addWidget(area);
  auto* lower = new QVBoxLayout;
  lower->setContentsMargins(8, 0, 8, 0);
  lower->addWidget(text, 1);
  lower->addLayout(buttons);
  column->addLayout(lower, 1);
  // The window takes its layout's size and cannot be resized.
  column->setSizeConstraint(QLayout::SetFixedSize);
  close->setFocus();
}

void RunLogWindow::Show(const QString& summary, const QString& log, const QString& save_folder,
                        Dialogs& dialogs, QWidget* main_window) {
  // The window lives until RunDialog returns; its result is not used.
  RunLogWindow window(summary, log, save_folder, dialogs, main_window);
  dialogs.RunDialog(window, main_window);
}

bool RunLogWindow::SaveLog() {
  FileDialogRequest r;
  r.mode = 1;
  r.file_name = QStringLiteral("KelmarinLog.txt");
  r.filter_descriptions = {QStringLiteral("テキストファイル"), QStringLiteral("すべてのファイル")};
  r.filter_patterns = {QStringLiteral("*.TXT"), QStringLiteral("*.*")};
  r.filter_index = 1;
  r.initial_folder = save_folder_;
  const FileDialogResult chosen = dialogs_.FileDialog(this, r);
  // A cancel or an empty path returns false with no message.
  if (chosen.code == kFileCancelled || chosen.path.isEmpty()) return false;
  const SavedLog saved = SaveRunLog(chosen.path, log_);
  // The message shows SavedLog's own text, with the critical icon when writing failed.
  dialogs_.Message(this,
                   {saved.message, saved.ok ? MessageIcon::Information : MessageIcon::Critical,
                    MessageButtons::Ok});
  return saved.ok;
}

}  // namespace kelmarin
