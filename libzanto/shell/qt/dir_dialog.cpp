// The folder chooser with its one or two extra buttons.
#include <QFileDialog>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>

#include "shell/qt/dialog_parts.h"
#include "shell/qt/module.h"

namespace zanto::shell {

QFont FontOf(int32_t handle);

namespace {

constexpr int32_t kPathCapacity = 260;

}  // namespace

// Returns -1 for OK, 100 or 101 for the two extra buttons, and 0 for a null path buffer, a cancel,
// or a path that does not fit. Each button also closes the dialog as accepted, so every non-zero
// result copies the folder into path.
int32_t DirDialog(void* owner, char* path, const char* initial_folder, const char* title,
                  int32_t second_button) {
  if (!path) return 0;
  QFileDialog dialog(AsWidget(owner), title ? QString::fromUtf8(title) : QString());
  dialog.setObjectName(QStringLiteral("ZantoDirDialog"));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setOption(QFileDialog::ShowDirsOnly);
  if (initial_folder && *initial_folder) dialog.setDirectory(QString::fromUtf8(initial_folder));

  int pressed = 0;  // 1 the new-folder button, 2 the same-folder button
  // The font is made before exec and deleted as soon as exec returns, whatever the result. The
  // buttons reach it only by its handle through FontOf.
  const int32_t font = MakeFont("ＭＳ Ｐゴシック", 12);
  auto* buttons = new QWidget;
  buttons->setObjectName(QStringLiteral("ZantoDirButtons"));
  auto* row = new QHBoxLayout(buttons);
  row->setContentsMargins(0, 0, 0, 0);
  auto add = [&](const QString& text, const QString& name, int id, int width) {
    auto* b = new QPushButton(text);
    b->setObjectName(name);
    b->setFont(FontOf(font));
    b->setMinimumSize(width, 21);
    b->setAutoDefault(false);
    row->addWidget(b);
    QObject::connect(b, &QPushButton::clicked, &dialog, [&dialog, &pressed, id] {
      pressed = id;
      // Closes as OK does, on whatever folder is selected, without the
      // dialog's own check of the typed name.
      static_cast<QDialog&>(dialog).done(QDialog::Accepted);
    });
  };
  add(QStringLiteral("フォルダの新規作成(&M)"), QStringLiteral("NewFolderButton"), 1, 180);
  if (second_button == 1)
    add(QStringLiteral("元になる画像と同じフォルダへ保存(&S)"), QStringLiteral("SameFolderButton"),
        2, 240);
  row->addStretch(1);
  // The button row is appended as a new full-width row of the dialog's grid; if the layout is not
  // a grid, no buttons appear.
  if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout()))
    grid->addWidget(buttons, grid->rowCount(), 0, 1, grid->columnCount());

  const bool accepted = dialog.exec() == QDialog::Accepted;
  DeleteFont(font);
  if (!accepted) return 0;
  QString chosen = dialog.selectedFiles().value(0);
  // With no selection, the folder the dialog is currently showing is returned.
  if (chosen.isEmpty()) chosen = dialog.directory().absolutePath();
  // kPathCapacity counts UTF-8 bytes including the NUL, so the folder path can be at most 259
  // bytes.
  if (!CopyOut(chosen, path, kPathCapacity)) return 0;
  return pressed == 1 ? 100 : pressed == 2 ? 101 : -1;
}

}  // namespace zanto::shell
