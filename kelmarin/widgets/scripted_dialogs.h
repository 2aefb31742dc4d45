// Dialogs answered from a script, for tests: each question takes the next
// queued answer of its kind and is recorded, so a test can check what was
// asked. A question with no answer queued is recorded as unexpected and gets
// the cautious answer (Cancel, No, or nothing chosen).
#pragma once

#include <deque>
#include <variant>

#include "dialogs.h"

namespace kelmarin {

class ScriptedDialogs : public Dialogs {
 public:
  void QueueAnswer(Answer a) { answers_.push_back(a); }
  void QueueOpen(std::optional<OpenFileResult> r) { opens_.push_back(std::move(r)); }
  void QueueSave(std::optional<SaveFileResult> r) { saves_.push_back(std::move(r)); }
  void QueueFolder(std::optional<QString> r) { folders_.push_back(std::move(r)); }
  void QueueInput(std::optional<QString> r) { inputs_.push_back(std::move(r)); }

  Answer Message(QWidget* parent, const MessageRequest& request) override;
  std::optional<OpenFileResult> OpenFile(QWidget* parent, const OpenFileRequest& request) override;
  std::optional<SaveFileResult> SaveFile(QWidget* parent, const SaveFileRequest& request) override;
  std::optional<QString> ChooseFolder(QWidget* parent, const QString& title,
                                      const QString& folder) override;
  std::optional<QString> InputText(QWidget* parent, const QString& prompt, const QString& title,
                                   const QString& text) override;

  // What was asked, in order: message texts, and "open", "save", "folder"
  // or "input: " + prompt for the other dialogs.
  const QStringList& asked() const { return asked_; }
  const std::vector<MessageRequest>& messages() const { return messages_; }
  const std::vector<OpenFileRequest>& open_requests() const { return open_requests_; }
  const std::vector<SaveFileRequest>& save_requests() const { return save_requests_; }
  // Questions that found no answer queued.
  int unexpected() const { return unexpected_; }
  // Answers queued but never asked for.
  int left_over() const;

 private:
  template <typename T>
  T Next(std::deque<T>& queue, T fallback);

  std::deque<Answer> answers_;
  std::deque<std::optional<OpenFileResult>> opens_;
  std::deque<std::optional<SaveFileResult>> saves_;
  std::deque<std::optional<QString>> folders_, inputs_;
  QStringList asked_;
  std::vector<MessageRequest> messages_;
  std::vector<OpenFileRequest> open_requests_;
  std::vector<SaveFileRequest> save_requests_;
  int unexpected_ = 0;
};

}  // namespace kelmarin
