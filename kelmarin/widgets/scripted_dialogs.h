// Dialogs answered from a script, for tests: each question takes the next
// queued answer of its kind and is recorded, so a test can check what was
// asked. A question with no answer queued is recorded as unexpected and gets
// the cautious answer (Cancel, No, or nothing chosen).
#pragma once

#include <deque>

#include "dialogs.h"

namespace kelmarin {

class ScriptedDialogs : public Dialogs {
 public:
  void QueueAnswer(Answer a) { answers_.push_back(a); }
  void QueueFile(FileDialogResult r) { files_.push_back(std::move(r)); }
  void QueueFolder(FolderDialogResult r) { folders_.push_back(std::move(r)); }
  void QueueInput(std::optional<QString> r) { inputs_.push_back({r.has_value(), r.value_or(QString())}); }
  void QueueChoice(int index) { choices_.push_back(index); }

  Answer Message(QWidget* parent, const MessageRequest& request) override;
  FileDialogResult FileDialog(QWidget* parent, const FileDialogRequest& request) override;
  FolderDialogResult FolderDialog(QWidget* parent, const QString& folder, const QString& title,
                                  bool second_button) override;
  std::optional<QString> InputText(QWidget* parent, const QString& prompt, const QString& title,
                                   const QString& text) override;
  int PopupChoice(QWidget* parent, const QString& name, const QStringList& items) override;

  // What was asked, in order: message texts, and "file", "folder",
  // "input: " + prompt or "choice: " + name for the other dialogs.
  const QStringList& asked() const { return asked_; }
  const std::vector<MessageRequest>& messages() const { return messages_; }
  const std::vector<FileDialogRequest>& file_requests() const { return file_requests_; }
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
  QStringList asked_;
  std::vector<MessageRequest> messages_;
  std::vector<FileDialogRequest> file_requests_;
  int unexpected_ = 0;
};

}  // namespace kelmarin
