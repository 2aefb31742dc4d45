/*
 * Builds the window for the folders that the open and save dialogs start in. It has two groups,
 * each with five radio options, a folder box and a browse button, bound through member pointers to
 * a mode field and a folder field of the working settings. Ticking an option stores its id as the
 * mode, and only mode 2 enables the box and the button. Browse writes a chosen folder to both the
 * settings and the box. CheckEntries copies both boxes back before it checks each group.
 */
#include "folders_window.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "entry_checks.h"
#include "folder_browse.h"
#include "widgets/dialogs.h"
#include "widgets/new_folder_dialog.h"

namespace kelmarin {

FoldersWindow::FoldersWindow(SettingsCopies& copies, QWidget* parent)
    : SettingsWindow(copies, QStringLiteral("Form1"), parent) {
  // These member pointers let MakeGroup, Enable, Browse and CheckEntries serve both groups with
  // one body of code, so they must be set before MakeGroup reads them.
  open_.mode = &CustomizerSettings::open_folder_mode;
  open_.folder = &CustomizerSettings::open_user_folder;
  save_.mode = &CustomizerSettings::save_folder_mode;
  save_.folder = &CustomizerSettings::save_user_folder;

  auto* intro = new QLabel(
      QStringLiteral(
          "●初期オープンフォルダの設定\n\n"
          "ファイル指定／保存のダイアログボックスで最初に開くフォルダを指定する事ができます。\n"
          "設定が済んだら「OK」ボタンをクリックして下さい。\n\n"),
      this);
  intro->setObjectName(QStringLiteral("Label1"));

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(intro);
  layout->addWidget(
      MakeGroup(open_, 1, QStringLiteral("縮小したい画像ファイルの指定ダイアログ"),
                {u"Kelmarin.exeのあるフォルダ（実行フォルダ）",
                 u"前回最後にオープンしたフォルダ＜デフォルト＞", u"ユーザ指定フォルダ",
                 u"ドキュメント（マイドキュメント）", u"ピクチャ（マイピクチャ）"}));
  layout->addWidget(MakeGroup(
      save_, 2, QStringLiteral("ファイル名を付けて保存ダイアログ"),
      {u"元になる画像と同じフォルダ", u"前回最後に保存したフォルダ＜デフォルト＞",
       u"ユーザ指定フォルダ", u"ドキュメント（マイドキュメント）", u"ピクチャ（マイピクチャ）"}));
  AddButtons(layout);
}

QWidget* FoldersWindow::MakeGroup(Group& g, int number, const QString& caption,
                                  const std::array<const char16_t*, 5>& texts) {
  auto* frame = new QGroupBox(caption, this);
  frame->setObjectName(QStringLiteral("Frame%1").arg(number));
  auto* column = new QVBoxLayout(frame);
  auto* group = new QButtonGroup(frame);
  for (int i = 0; i < 5; ++i) {
    auto* option = new QRadioButton(QString::fromUtf16(texts[size_t(i)]), frame);
    option->setObjectName(QStringLiteral("Option%1_%2").arg(number).arg(i));
    group->addButton(option, i);
    column->addWidget(option);
    g.options[size_t(i)] = option;
  }
  // The box starts from the stored folder, and typing in it changes only the box until
  // CheckEntries copies it.
  g.box = new QLineEdit(working().*g.folder, frame);
  g.box->setObjectName(QStringLiteral("Text%1").arg(number));
  g.browse = new QPushButton(QStringLiteral("参照(&B)"), frame);
  g.browse->setObjectName(QStringLiteral("Command%1").arg(number));
  auto* row = new QHBoxLayout;
  row->addSpacing(20);
  row->addWidget(g.box, 1);
  row->addWidget(g.browse);
  column->addLayout(row);

  // The stored mode indexes the options without a check, so it must lie in 0..4. The option is
  // ticked before the group is connected, so opening the window writes nothing back.
  g.options[size_t(working().*g.mode)]->setChecked(true);
  Enable(g);
  // The lambdas capture &g, which is open_ or save_; these are members that live as long as the
  // window, so the reference stays valid.
  connect(group, &QButtonGroup::idToggled, this, [this, &g](int id, bool on) {
    if (!on) return;
    working().*g.mode = id;
    Enable(g);
  });
  connect(g.browse, &QPushButton::clicked, this, [this, &g] { Browse(g); });
  return frame;
}

void FoldersWindow::Enable(Group& g) {
  const bool user = working().*g.mode == 2;
  g.box->setEnabled(user);
  g.browse->setEnabled(user);
}

void FoldersWindow::Browse(Group& g) {
  const std::optional<QString> chosen = BrowseUserFolder(
      g.box->text(),
      [this](const QString& from) {
        return AppDialogs().FolderDialog(this, from, kUserFolderPrompt, false);
      },
      [this](const QString& location) { return NewFolderDialog::MakeFolder(this, location); });
  if (!chosen) return;
  working().*g.folder = *chosen;
  g.box->setText(*chosen);
  g.box->setCursorPosition(int(chosen->size()));
}

bool FoldersWindow::CheckEntries() {
  // Both boxes are copied into the settings first. After that, the first group whose
  // CheckUserFolder gives a message shows it, and OK is refused.
  for (Group* g : {&open_, &save_}) working().*g->folder = g->box->text();
  for (Group* g : {&open_, &save_}) {
    const QString message = CheckUserFolder(working().*g->mode, working().*g->folder);
    if (!message.isEmpty()) {
      Warn(message, kCustomizerMessageTitle);
      return false;
    }
  }
  return true;
}

}  // namespace kelmarin
