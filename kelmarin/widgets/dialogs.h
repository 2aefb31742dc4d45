// Every modal question and file dialog of the programs goes through this
// interface: the windows get the Qt implementation, the tests a script.
#pragma once

#include <QPoint>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

#include "batch/chooser_answers.h"

class QAction;
class QDialog;
class QMenu;
class QMessageBox;
class QWidget;

namespace kelmarin {

enum class MessageIcon { None, Question, Critical, Exclamation, Information };

enum class MessageButtons { Ok, OkCancel, YesNo, YesNoCancel };

enum class Answer { Ok, Cancel, Yes, No };

// The programs' message title.
inline const QString kProgramTitle = QStringLiteral("ケルマリン");

struct MessageRequest {
  QString text;  // CR LF (or LF) breaks lines
  MessageIcon icon = MessageIcon::None;
  MessageButtons buttons = MessageButtons::Ok;
  QString title = kProgramTitle;
};

// The library's open and save dialog (with its preview extras), as the
// programs call it: mode 0 or 2 open, 1 save; type 0 to 3 the extras.
struct FileDialogRequest {
  int mode = 0;
  QString file_name;  // proposed path or name
  QStringList filter_descriptions;
  QStringList filter_patterns;  // "*.JPG;*.JPEG"
  int filter_index = 1;         // 1-based
  QString initial_folder;
  bool preview = false;
  int type = 0;
  QString log_path;  // the debug log, or empty
  bool centre = false;
};
struct FileDialogResult {
  int code = kFileCancelled;  // or kFileFolderButton; other: a file
  QString path;
  int filter_index = 1;
  bool preview = false;
};

class Dialogs {
 public:
  virtual ~Dialogs() = default;
  virtual Answer Message(QWidget* parent, const MessageRequest& request) = 0;
  virtual FileDialogResult FileDialog(QWidget* parent, const FileDialogRequest& request) = 0;
  virtual FolderDialogResult FolderDialog(QWidget* parent, const QString& folder,
                                          const QString& title, bool second_button) = 0;
  // The toolkit's input box: a prompt, a title and a default text.
  virtual std::optional<QString> InputText(QWidget* parent, const QString& prompt,
                                           const QString& title, const QString& text) = 0;
  // A small pop-up menu of choices at the mouse (name: its object name);
  // the index chosen, or -1 when it was closed without a choice.
  virtual int PopupChoice(QWidget* parent, const QString& name, const QStringList& items) = 0;
  // A window of the programs, run modally: its result (QDialog::Accepted,
  // Rejected or the code given to done()). main_window: the window whose
  // minimised state decides the form (modeless beside the disabled main
  // window while it is minimised); null for the plain modal form.
  virtual int RunDialog(QDialog& dialog, QWidget* main_window) = 0;
  // A menu of the programs, run at a screen position: the action chosen, or
  // null when it was closed without a choice.
  virtual QAction* RunMenu(QMenu& menu, QPoint at) = 0;
};

// The dialogs the windows use; the Qt ones unless a test set others.
Dialogs& AppDialogs();
// Sets the dialogs (a test's script); null restores the Qt ones.
void SetAppDialogs(Dialogs* dialogs);

// A message's text for a Qt box: CR LF and lone CR become line breaks.
QString MessageText(const QString& text);
// The same text as the box shows it. Lines that explain the buttons
// ("[はい]      　…") were lined up with spaces for a fixed-width font; in
// the programs' proportional font they go into a table instead. Empty when
// the text has no such lines (the box shows the plain text).
QString MessageMarkup(const QString& text);
// The toolkit's box for a message, as the Qt dialogs show it (not yet shown).
std::unique_ptr<QMessageBox> MakeMessageBox(QWidget* parent, const MessageRequest& request);

}  // namespace kelmarin
