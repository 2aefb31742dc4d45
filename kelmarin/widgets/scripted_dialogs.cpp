#include "scripted_dialogs.h"

namespace kelmarin {

template <typename T>
T ScriptedDialogs::Next(std::deque<T>& queue, T fallback) {
  if (queue.empty()) {
    ++unexpected_;
    return fallback;
  }
  T next = std::move(queue.front());
  queue.pop_front();
  return next;
}

Answer ScriptedDialogs::Message(QWidget*, const MessageRequest& request) {
  asked_ << request.text;
  messages_.push_back(request);
  Answer cautious = Answer::Ok;
  switch (request.buttons) {
    case MessageButtons::Ok: cautious = Answer::Ok; break;
    case MessageButtons::OkCancel:
    case MessageButtons::YesNoCancel: cautious = Answer::Cancel; break;
    case MessageButtons::YesNo: cautious = Answer::No; break;
  }
  // A plain notice needs no scripted answer.
  if (request.buttons == MessageButtons::Ok && answers_.empty()) return Answer::Ok;
  return Next(answers_, cautious);
}

FileDialogResult ScriptedDialogs::FileDialog(QWidget*, const FileDialogRequest& request) {
  asked_ << QStringLiteral("file");
  file_requests_.push_back(request);
  return Next(files_, FileDialogResult{});
}

FolderDialogResult ScriptedDialogs::FolderDialog(QWidget*, const QString&, const QString&, bool) {
  asked_ << QStringLiteral("folder");
  return Next(folders_, FolderDialogResult{});
}

std::optional<QString> ScriptedDialogs::InputText(QWidget*, const QString& prompt, const QString&,
                                                  const QString&) {
  asked_ << QStringLiteral("input: ") + prompt;
  const auto [answered, text] = Next(inputs_, std::pair<bool, QString>{});
  if (!answered) return std::nullopt;
  return text;
}

int ScriptedDialogs::left_over() const {
  return int(answers_.size() + files_.size() + folders_.size() + inputs_.size());
}

int ScriptedDialogs::PopupChoice(QWidget*, const QString& name, const QStringList&) {
  asked_ << QStringLiteral("choice: ") + name;
  return Next(choices_, -1);
}

}  // namespace kelmarin
