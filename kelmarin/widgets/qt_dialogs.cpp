// The dialogs as the programs show them: the library's file and folder
// dialogs, and the toolkit's message and input boxes.
#include <QCursor>
#include <QInputDialog>
#include <QMenu>
#include <QMessageBox>
#include <QRegularExpression>
#include <memory>
#include <vector>

#include "dialogs.h"
#include "modal_exec.h"
#include "zanto.h"

namespace kelmarin {
namespace {

// The library's filter list: description, NUL, patterns, NUL, ..., NUL.
QByteArray FilterList(const QStringList& descriptions, const QStringList& patterns) {
  // Pairs are taken up to the shorter list, so a description without a pattern, or a pattern
  // without one, is dropped. Each string ends in its own NUL and a last NUL closes the list: two
  // pairs give d1 NUL p1 NUL d2 NUL p2 NUL NUL, and empty lists give a single NUL.
  QByteArray list;
  for (qsizetype i = 0; i < descriptions.size() && i < patterns.size(); ++i) {
    list += descriptions[i].toUtf8() + '\0';
    list += patterns[i].toUtf8() + '\0';
  }
  return list + '\0';
}

// Exclamation becomes the toolkit's Warning icon; None, and any value not listed, falls through to
// NoIcon.
QMessageBox::Icon ToQt(MessageIcon icon) {
  switch (icon) {
    case MessageIcon::Question:
      return QMessageBox::Question;
    case MessageIcon::Critical:
      return QMessageBox::Critical;
    case MessageIcon::Exclamation:
      return QMessageBox::Warning;
    case MessageIcon::Information:
      return QMessageBox::Information;
    case MessageIcon::None:
      break;
  }
  return QMessageBox::NoIcon;
}

}  // namespace

// A text with button rows is shown as rich text, in the table MessageMarkup builds; any other text
// is shown as plain text with its line ends turned into newlines. The box starts without buttons
// and r.buttons adds them. The caller owns the box and runs it.
std::unique_ptr<QMessageBox> MakeMessageBox(QWidget* parent, const MessageRequest& r) {
  const QString markup = MessageMarkup(r.text);
  auto box = std::make_unique<QMessageBox>(ToQt(r.icon), r.title,
                                           markup.isEmpty() ? MessageText(r.text) : markup,
                                           QMessageBox::NoButton, parent);
  // Plain text keeps characters such as < literal, while the rich text was already escaped by
  // MessageMarkup.
  box->setTextFormat(markup.isEmpty() ? Qt::PlainText : Qt::RichText);
  box->setObjectName(QStringLiteral("MessageBox"));
  switch (r.buttons) {
    case MessageButtons::Ok:
      box->setStandardButtons(QMessageBox::Ok);
      break;
    case MessageButtons::OkCancel:
      box->setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
      break;
    case MessageButtons::YesNo:
      box->setStandardButtons(QMessageBox::Yes | QMessageBox::No);
      break;
    case MessageButtons::YesNoCancel:
      box->setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
      break;
  }
  return box;
}

namespace {

class QtDialogs : public Dialogs {
 public:
  // exec() returns the standard button pressed; any other outcome, such as closing the box without
  // a button, counts as Cancel.
  Answer Message(QWidget* parent, const MessageRequest& r) override {
    const std::unique_ptr<QMessageBox> box = MakeMessageBox(parent, r);
    switch (box->exec()) {
      case QMessageBox::Yes:
        return Answer::Yes;
      case QMessageBox::No:
        return Answer::No;
      case QMessageBox::Ok:
        return Answer::Ok;
      default:
        return Answer::Cancel;
    }
  }

  FileDialogResult FileDialog(QWidget* parent, const FileDialogRequest& r) override {
    // The path buffer as the library expects it: room for a long path.
    std::vector<char> name(32768, '\0');
    // At most 32767 bytes of the proposed name are copied, so the buffer keeps a NUL after them.
    const QByteArray proposed = r.file_name.toUtf8().left(int(name.size()) - 1);
    std::copy(proposed.begin(), proposed.end(), name.begin());
    const QByteArray filters = FilterList(r.filter_descriptions, r.filter_patterns);
    const QByteArray folder = r.initial_folder.toUtf8();
    const QByteArray log = r.log_path.toUtf8();
    int32_t index = r.filter_index;
    int32_t preview = r.preview ? 1 : 0;
    // The library picks the dialog for this system: the extended one of
    // libmodos here, the classic one with its panel on older answers.
    FileDialogResult out;
    // The library writes the chosen path into name and can change index and preview through their
    // pointers, which are read back into the result.
    out.code =
        OpenFileDialog(parent, r.mode, name.data(), filters.constData(), &index, folder.constData(),
                       &preview, r.type, log.constData(), r.centre ? 1 : 0);
    // The path is read up to the first NUL; the log window's save checks out.code as well as the
    // path.
    out.path = QString::fromUtf8(name.data());
    out.filter_index = index;
    out.preview = preview != 0;
    return out;
  }

  FolderDialogResult FolderDialog(QWidget* parent, const QString& folder, const QString& title,
                                  bool second_button) override {
    char path[261] = {};
    const QByteArray start = folder.toUtf8(), caption = title.toUtf8();
    FolderDialogResult out;
    out.code =
        OpenDirDialog(parent, path, start.constData(), caption.constData(), second_button ? 1 : 0);
    out.path = QString::fromUtf8(path);
    return out;
  }

  // Cancelling gives nullopt, while an accepted empty box gives an empty string, so the two can be
  // told apart.
  std::optional<QString> InputText(QWidget* parent, const QString& prompt, const QString& title,
                                   const QString& text) override {
    bool ok = false;
    const QString typed =
        QInputDialog::getText(parent, title, prompt, QLineEdit::Normal, text, &ok);
    if (!ok) return std::nullopt;
    return typed;
  }

  // The menu holds only the items, added in order, so an action's index is the item's index; with
  // duplicate texts the pointer still tells which one was chosen. Dismissing the menu gives -1.
  int PopupChoice(QWidget* parent, const QString& name, const QStringList& items) override {
    QMenu menu(parent);
    menu.setObjectName(name);
    for (const QString& item : items) menu.addAction(item);
    QAction* chosen = RunModalMenu(menu, QCursor::pos());
    return chosen ? int(menu.actions().indexOf(chosen)) : -1;
  }

  int RunDialog(QDialog& dialog, QWidget* main_window) override {
    return RunModalDialog(dialog, main_window);
  }

  QAction* RunMenu(QMenu& menu, QPoint at) override { return RunModalMenu(menu, at); }
};

// Null means the toolkit dialogs. SetAppDialogs installs another, such as ScriptedDialogs, without
// taking ownership, so it must outlive its installation.
Dialogs* g_dialogs = nullptr;

}  // namespace

// The toolkit dialogs are built on the first call and used whenever nothing is installed.
Dialogs& AppDialogs() {
  static QtDialogs qt;
  return g_dialogs ? *g_dialogs : qt;
}

void SetAppDialogs(Dialogs* dialogs) { g_dialogs = dialogs; }

// CRLF is replaced before a lone CR, so a CRLF b CR c becomes a, b and c on three lines; the other
// order would turn each CRLF into two newlines.
QString MessageText(const QString& text) {
  QString out = text;
  out.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  out.replace(u'\r', u'\n');
  return out;
}

// Lines shaped "[button] explanation" become rows of a two-column table, with one table for each
// run of such lines and an ideographic space in place of the padding. Other lines are escaped and
// joined by <br>, with none before the first line or after a table. The text "Save?", newline,
// "[Yes]  keep" gives Save? followed by a one-row table.
QString MessageMarkup(const QString& text) {
  // "[button]", its padding of spaces (half or full width), the explanation.
  static const QRegularExpression answer(QStringLiteral("^(\\[[^\\]]+\\])[ \u3000]+(\\S.*)$"));
  const QStringList lines = MessageText(text).split(u'\n');
  QString html;
  bool in_table = false, any = false;
  for (const QString& line : lines) {
    const QRegularExpressionMatch m = answer.match(line);
    if (m.hasMatch()) {
      if (!in_table) html += QStringLiteral("<table cellspacing=\"0\" cellpadding=\"0\">");
      in_table = any = true;
      html += QStringLiteral("<tr><td style=\"white-space:pre\">") + m.captured(1).toHtmlEscaped() +
              QStringLiteral("</td><td style=\"white-space:pre\">\u3000") +
              m.captured(2).toHtmlEscaped() + QStringLiteral("</td></tr>");
      continue;
    }
    if (in_table)
      html += QStringLiteral("</table>");
    else if (!html.isEmpty())
      html += QStringLiteral("<br>");
    in_table = false;
    html += line.toHtmlEscaped();
  }
  if (in_table) html += QStringLiteral("</table>");
  // An empty result tells MakeMessageBox that no line matched and plain text is wanted.
  return any ? html : QString();
}

}  // namespace kelmarin
