// Dialogs answered from a script, for tests: each question takes the next
// queued answer of its kind and is recorded, so a test can check what was
// asked. A question with no answer queued is recorded as unexpected and gets
// the cautious answer (Cancel, No, or nothing chosen).
//
// The programs' own windows and menus are answered by scripts that act in
// them as a user would: a dialog is shown modally while its script fills its
// boxes and clicks its buttons, and its result is the one the clicks left; a
// dialog its script leaves open is closed without an answer (Rejected). A
// menu's script picks an item, which is triggered as a click on it would be.
#pragma once

#include <deque>
#include <functional>

#include "dialogs.h"

namespace kelmarin {

class ScriptedDialogs : public Dialogs {
 public:
  void QueueAnswer(Answer a) { answers_.push_back(a); }
  void QueueFile(FileDialogResult r) { files_.push_back(std::move(r)); }
  void QueueFolder(FolderDialogResult r) { folders_.push_back(std::move(r)); }
  void QueueInput(std::optional<QString> r) {
    inputs_.push_back({r.has_value(), r.value_or(QString())});
  }
  void QueueChoice(int index) { choices_.push_back(index); }

  using DialogScript = std::function<void(QDialog&)>;
  using MenuScript = std::function<QAction*(QMenu&)>;
  // Acts in the next dialog run.
  void QueueDialog(DialogScript script) { dialog_scripts_.push_back(std::move(script)); }
  // Acts in every dialog run that finds no script queued (the many questions
  // of a batch run); an empty script ends it.
  void AnswerEveryDialog(DialogScript script) { every_dialog_ = std::move(script); }
  // Chooses in the next menu run.
  void QueueMenu(MenuScript script) { menu_scripts_.push_back(std::move(script)); }
  // Chooses the next menu's item (or a submenu's) whose text is text.
  void QueueMenuItem(const QString& text);

  Answer Message(QWidget* parent, const MessageRequest& request) override;
  FileDialogResult FileDialog(QWidget* parent, const FileDialogRequest& request) override;
  FolderDialogResult FolderDialog(QWidget* parent, const QString& folder, const QString& title,
                                  bool second_button) override;
  std::optional<QString> InputText(QWidget* parent, const QString& prompt, const QString& title,
                                   const QString& text) override;
  int PopupChoice(QWidget* parent, const QString& name, const QStringList& items) override;
  int RunDialog(QDialog& dialog, QWidget* main_window) override;
  QAction* RunMenu(QMenu& menu, QPoint at) override;

  // What was asked, in order: message texts, and "file", "folder",
  // "input: " + prompt or "choice: " + name for the other dialogs.
  const QStringList& asked() const { return asked_; }
  const std::vector<MessageRequest>& messages() const { return messages_; }
  const std::vector<FileDialogRequest>& file_requests() const { return file_requests_; }
  // The object names of the dialogs and menus run, in order.
  const QStringList& windows_run() const { return windows_run_; }
  // Questions that found no answer queued.
  int unexpected() const { return unexpected_; }
  // Answers queued but never asked for.
  int left_over() const;

 private:
  template <typename T>
  T Next(std::deque<T>& queue, T fallback);

  std::deque<Answer> answers_;
  std::deque<FileDialogResult> files_;
  std::deque<FolderDialogResult> folders_;
  std::deque<std::pair<bool, QString>> inputs_;  // answered, text
  std::deque<int> choices_;
  std::deque<DialogScript> dialog_scripts_;
  DialogScript every_dialog_;
  std::deque<MenuScript> menu_scripts_;
  QStringList windows_run_;
  QStringList asked_;
  std::vector<MessageRequest> messages_;
  std::vector<FileDialogRequest> file_requests_;
  int unexpected_ = 0;
};

}  // namespace kelmarin
