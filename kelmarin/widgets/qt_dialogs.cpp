// The dialogs as Qt shows them.
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>

#include "dialogs.h"

namespace kelmarin {
namespace {

QString NameFilters(const QStringList& descriptions, const QStringList& patterns) {
  QStringList filters;
  for (qsizetype i = 0; i < descriptions.size() && i < patterns.size(); ++i) {
    QString globs = patterns[i];
    globs.replace(u';', u' ');
    filters << descriptions[i] + QStringLiteral(" (") + globs + u')';
  }
  return filters.join(QStringLiteral(";;"));
}

QMessageBox::Icon ToQt(MessageIcon icon) {
  switch (icon) {
    case MessageIcon::Question: return QMessageBox::Question;
    case MessageIcon::Critical: return QMessageBox::Critical;
    case MessageIcon::Exclamation: return QMessageBox::Warning;
    case MessageIcon::Information: return QMessageBox::Information;
    case MessageIcon::None: break;
  }
  return QMessageBox::NoIcon;
}

class QtDialogs : public Dialogs {
 public:
  Answer Message(QWidget* parent, const MessageRequest& r) override {
    QMessageBox box(ToQt(r.icon), r.title, MessageText(r.text), QMessageBox::NoButton, parent);
    box.setObjectName(QStringLiteral("MessageBox"));
    switch (r.buttons) {
      case MessageButtons::Ok: box.setStandardButtons(QMessageBox::Ok); break;
      case MessageButtons::OkCancel: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
      case MessageButtons::YesNo: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
      case MessageButtons::YesNoCancel:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        break;
    }
    switch (box.exec()) {
      case QMessageBox::Yes: return Answer::Yes;
      case QMessageBox::No: return Answer::No;
      case QMessageBox::Ok: return Answer::Ok;
      default: return Answer::Cancel;
    }
  }

  std::optional<OpenFileResult> OpenFile(QWidget* parent, const OpenFileRequest& r) override {
    QFileDialog dialog(parent, r.title, r.folder,
                       NameFilters(r.filter_descriptions, r.filter_patterns));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    const QStringList filters = dialog.nameFilters();
    if (r.selected_filter >= 1 && r.selected_filter <= filters.size())
      dialog.selectNameFilter(filters[r.selected_filter - 1]);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    OpenFileResult out;
    out.path = dialog.selectedFiles().first();
    out.selected_filter = int(filters.indexOf(dialog.selectedNameFilter())) + 1;
    out.folder = QFileInfo(out.path).isDir();
    out.preview = r.preview;
    return out;
  }

  std::optional<SaveFileResult> SaveFile(QWidget* parent, const SaveFileRequest& r) override {
    QFileDialog dialog(parent, r.title, r.folder,
                       NameFilters(r.filter_descriptions, r.filter_patterns));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // The programs ask about an existing file themselves.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.selectFile(r.name);
    const QStringList filters = dialog.nameFilters();
    if (r.selected_filter >= 1 && r.selected_filter <= filters.size())
      dialog.selectNameFilter(filters[r.selected_filter - 1]);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return SaveFileResult{dialog.selectedFiles().first(),
                          int(filters.indexOf(dialog.selectedNameFilter())) + 1};
  }

  std::optional<QString> ChooseFolder(QWidget* parent, const QString& title,
                                      const QString& folder) override {
    const QString chosen = QFileDialog::getExistingDirectory(
        parent, title, folder, QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
    if (chosen.isEmpty()) return std::nullopt;
    return chosen;
  }

  std::optional<QString> InputText(QWidget* parent, const QString& prompt, const QString& title,
                                   const QString& text) override {
    bool ok = false;
    const QString typed = QInputDialog::getText(parent, title, prompt, QLineEdit::Normal, text, &ok);
    if (!ok) return std::nullopt;
    return typed;
  }
};

Dialogs* g_dialogs = nullptr;

}  // namespace

Dialogs& AppDialogs() {
  static QtDialogs qt;
  return g_dialogs ? *g_dialogs : qt;
}

void SetAppDialogs(Dialogs* dialogs) { g_dialogs = dialogs; }

QString MessageText(const QString& text) {
  QString out = text;
  out.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  out.replace(u'\r', u'\n');
  return out;
}

}  // namespace kelmarin
