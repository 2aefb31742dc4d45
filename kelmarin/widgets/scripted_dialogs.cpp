/*
 * Every override records the question in asked_ or windows_run_ and then draws from its own queue
 * through Next. RunDialog and RunMenu run scripts against the real dialog or menu. After the run,
 * unexpected_ and left_over() let a test check that the answers matched the questions.
 */
#include "scripted_dialogs.h"

#include <QAction>
#include <QDialog>
#include <QMenu>

namespace kelmarin {

// An empty queue counts as an unexpected question and yields the fallback.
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
    case MessageButtons::Ok:
      cautious = Answer::Ok;
      break;
    case MessageButtons::OkCancel:
    case MessageButtons::YesNoCancel:
      cautious = Answer::Cancel;
      break;
    case MessageButtons::YesNo:
      cautious = Answer::No;
      break;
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
  // The default pair is unanswered, so an input with nothing queued behaves as a cancel.
  const auto [answered, text] = Next(inputs_, std::pair<bool, QString>{});
  if (!answered) return std::nullopt;
  return text;
}

// every_dialog_ is a standing script, not a queue, and is not counted.
int ScriptedDialogs::left_over() const {
  return int(answers_.size() + files_.size() + folders_.size() + inputs_.size() +
             dialog_scripts_.size() + menu_scripts_.size());
}

int ScriptedDialogs::PopupChoice(QWidget*, const QString& name, const QStringList&) {
  asked_ << QStringLiteral("choice: ") + name;
  return Next(choices_, -1);
}

int ScriptedDialogs::RunDialog(QDialog& dialog, QWidget*) {
  windows_run_ << dialog.objectName();
  // A queued script comes first, and every_dialog_ serves only when the queue is empty. An empty
  // script, queued or standing, gets Rejected and counts as unexpected.
  const DialogScript script = dialog_scripts_.empty() ? every_dialog_ : Next(dialog_scripts_, {});
  if (!script) {
    ++unexpected_;
    return QDialog::Rejected;
  }
  // Shown modally as exec() shows it, so that the dialog lays itself out and
  // the windows behind it see a modal window while the script acts.
  const bool was_show_modal = dialog.testAttribute(Qt::WA_ShowModal);
  // Application-modal dialogs already show modally; others get WA_ShowModal only for this run, and
  // the old value is restored afterwards.
  if (dialog.windowModality() != Qt::ApplicationModal) dialog.setAttribute(Qt::WA_ShowModal, true);
  // Reset because the dialog may have been run before; a script that presses nothing leaves
  // Rejected.
  dialog.setResult(QDialog::Rejected);
  dialog.show();
  script(dialog);
  if (dialog.isVisible()) dialog.hide();
  dialog.setAttribute(Qt::WA_ShowModal, was_show_modal);
  return dialog.result();
}

QAction* ScriptedDialogs::RunMenu(QMenu& menu, QPoint) {
  windows_run_ << menu.objectName();
  if (menu_scripts_.empty()) {
    ++unexpected_;
    return nullptr;
  }
  QAction* chosen = Next(menu_scripts_, {})(menu);
  // As the toolkit's menu does: a disabled item cannot be chosen, and the
  // one chosen is triggered.
  if (!chosen || !chosen->isEnabled()) return nullptr;
  chosen->trigger();
  return chosen;
}

namespace {

// Searches depth first in menu order, and the first exact match of text() wins, so an item's &
// marker must be part of the text sought.
QAction* ItemWithText(const QMenu& menu, const QString& text) {
  for (QAction* a : menu.actions()) {
    if (a->text() == text) return a;
    if (a->menu())
      if (QAction* inner = ItemWithText(*a->menu(), text)) return inner;
  }
  return nullptr;
}

}  // namespace

void ScriptedDialogs::QueueMenuItem(const QString& text) {
  QueueMenu([this, text](QMenu& menu) {
    QAction* item = ItemWithText(menu, text);
    // A missing item is counted here, and RunMenu then returns null.
    if (!item) ++unexpected_;
    return item;
  });
}

}  // namespace kelmarin
