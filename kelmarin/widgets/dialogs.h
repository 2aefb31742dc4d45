// Every modal question and file dialog of the programs goes through this
// interface: the windows get the Qt implementation, the tests a script.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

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

// The programs' own open dialog (the library's dialog with its preview
// panel): filters as (description, patterns) rows.
struct OpenFileRequest {
  QString title;
  QString folder;
  QStringList filter_descriptions;
  QStringList filter_patterns;  // "*.JPG;*.JPEG"
  int selected_filter = 1;      // 1-based
  bool preview = false;
};
struct OpenFileResult {
  QString path;
  int selected_filter = 1;
  bool folder = false;  // the folder button was pressed: path is a folder
  bool preview = false;
};

struct SaveFileRequest {
  QString title;
  QString folder;
  QString name;
  QStringList filter_descriptions;
  QStringList filter_patterns;
  int selected_filter = 1;
};
struct SaveFileResult {
  QString path;
  int selected_filter = 1;
};

class Dialogs {
 public:
  virtual ~Dialogs() = default;
  virtual Answer Message(QWidget* parent, const MessageRequest& request) = 0;
  virtual std::optional<OpenFileResult> OpenFile(QWidget* parent, const OpenFileRequest& request) = 0;
  virtual std::optional<SaveFileResult> SaveFile(QWidget* parent, const SaveFileRequest& request) = 0;
  virtual std::optional<QString> ChooseFolder(QWidget* parent, const QString& title,
                                              const QString& folder) = 0;
  // The toolkit's input box: a prompt, a title and a default text.
  virtual std::optional<QString> InputText(QWidget* parent, const QString& prompt,
                                           const QString& title, const QString& text) = 0;
};

// The dialogs the windows use; the Qt ones unless a test set others.
Dialogs& AppDialogs();
// Sets the dialogs (a test's script); null restores the Qt ones.
void SetAppDialogs(Dialogs* dialogs);

// A message's text for a Qt box: CR LF and lone CR become line breaks.
QString MessageText(const QString& text);

}  // namespace kelmarin
