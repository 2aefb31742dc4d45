// The style switch on a temporary program folder, and its window.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <map>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include "style_switch.h"
#include "style_window.h"

namespace kelstyle {
namespace {

// The folder's manifest files, each with its own content so that a rename
// shows as the content under the other name.
using Files = std::map<QString, QString>;

// Writes each named file with its content; an ASSERT failure here only returns from this helper,
// not from the test.
void Make(const QString& folder, const Files& files) {
  for (const auto& [name, content] : files) {
    QFile f(QDir(folder).filePath(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content.toUtf8());
  }
}

// Lists only regular files, so the result shows exactly the manifest names present and their
// contents.
Files Read(const QString& folder) {
  Files files;
  for (const QString& name : QDir(folder).entryList(QDir::Files)) {
    QFile f(QDir(folder).filePath(name));
    if (f.open(QIODevice::ReadOnly)) files[name] = QString::fromUtf8(f.readAll());
  }
  return files;
}

// Whatever the other programs' files say, only kelmarin's file decides whether anything happens.
// When both names exist for one program, the file under the target name is kept and the other is
// deleted.
TEST(ApplyStyle, RenamesAndRemovesByKelmarinsState) {
  const struct {
    const char* what;
    Files before;
    bool wanted;
    Files after;
  } cases[] = {
      {"on: only kelmarin's inactive file is renamed",
       {{"kelmarin.-manifest", "m"}},
       true,
       {{"kelmarin.manifest", "m"}}},
      {"off: both kelcust names, the active one goes",
       {{"kelmarin.manifest", "m"},
        {"kelcust.manifest", "c1"},
        {"kelcust.-manifest", "c2"},
        {"kelmult.manifest", "u"}},
       false,
       {{"kelmarin.-manifest", "m"}, {"kelcust.-manifest", "c2"}, {"kelmult.-manifest", "u"}}},
      {"on: both kelmult names, the inactive one goes",
       {{"kelmarin.-manifest", "m"},
        {"kelcust.-manifest", "c"},
        {"kelmult.manifest", "u1"},
        {"kelmult.-manifest", "u2"}},
       true,
       {{"kelmarin.manifest", "m"}, {"kelcust.manifest", "c"}, {"kelmult.manifest", "u1"}}},
      {"kelmarin already on: the others stay off",
       {{"kelmarin.manifest", "m"}, {"kelcust.-manifest", "c"}, {"kelmult.-manifest", "u"}},
       true,
       {{"kelmarin.manifest", "m"}, {"kelcust.-manifest", "c"}, {"kelmult.-manifest", "u"}}},
      {"kelmarin already off: the others stay on",
       {{"kelcust.manifest", "c"}, {"kelmult.manifest", "u"}},
       false,
       {{"kelcust.manifest", "c"}, {"kelmult.manifest", "u"}}},
  };
  // Each case gets a fresh temporary folder, so no case sees another's files.
  for (const auto& c : cases) {
    QTemporaryDir folder;
    Make(folder.path(), c.before);
    ApplyStyle(folder.path(), c.wanted);
    EXPECT_EQ(Read(folder.path()), c.after) << c.what;
  }
}

// Runs act as a user who may not change what the current user owns: the
// user itself once the folder is read-only, or, for the superuser (who may
// change anything), "nobody" in a child process.
void WithoutRights(const std::function<void()>& act) {
  // An ordinary user is already barred by the folder permissions, so the action runs directly.
  if (geteuid() != 0) {
    act();
    return;
  }
  // Dropping privileges can only be done in a child process, so the test process itself stays
  // root.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The group is changed before the user, because after setuid the process could no longer
    // change its group; _exit keeps the child from running the parent's exit handlers.
    _exit(setgid(65534) == 0 && setuid(65534) == 0 ? (act(), 0) : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // The child counts as successful only when both id changes worked and act returned normally.
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST(ApplyStyle, AFolderItMayNotChangeStaysAsItWas) {
  QTemporaryDir folder;
  const Files before = {{"kelmarin.manifest", "m"}, {"kelcust.manifest", "c"}};
  Make(folder.path(), before);
  const QFile::Permissions read_only =
      QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther;
  // First the folder can be listed but not written, so kelmarin's file is seen and each rename
  // fails. Then the folder cannot even be searched, so the lookup fails, StyleIsOn counts the
  // style as on, and Switch does nothing because the target name is unknown.
  for (const QFile::Permissions permissions : {read_only, QFile::Permissions(QFile::WriteOwner)}) {
    // Read-only, then not even to be looked into (which counts as styled).
    QFile::setPermissions(folder.path(), permissions);
    WithoutRights([&] { ApplyStyle(folder.path(), false); });
    // Full owner rights are restored so that the folder can be read back and the temporary folder
    // deleted.
    QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(Read(folder.path()), before);
  }
}

TEST(StyleWindow, TicksTheStateAndOkAppliesCancelLeaves) {
  QTemporaryDir folder;
  Make(folder.path(),
       {{"kelmarin.manifest", "m"}, {"kelcust.manifest", "c"}, {"kelmult.manifest", "u"}});
  {
    StyleWindow window(folder.path());
    EXPECT_EQ(window.windowTitle(),
              QStringLiteral("エラー回避の為の表示スタイル切り替えプログラム"));
    auto* check = window.findChild<QCheckBox*>(QStringLiteral("Check1"));
    ASSERT_TRUE(check);
    EXPECT_EQ(check->text(), QStringLiteral("新しい表示スタイルを使用する(&N)"));
    EXPECT_TRUE(check->isChecked());
    EXPECT_TRUE(window.findChild<QPlainTextEdit*>(QStringLiteral("Text1"))
                    ->toPlainText()
                    .contains(QStringLiteral("解除した状態でお試しください｡")));
    check->setChecked(false);
    window.findChild<QPushButton*>(QStringLiteral("Command2"))->click();
    EXPECT_EQ(window.result(), QDialog::Rejected);
  }
  // StyleIsOn still reports on, since the rejected window changed nothing.
  EXPECT_TRUE(StyleIsOn(folder.path()));
  StyleWindow window(folder.path());
  window.findChild<QCheckBox*>(QStringLiteral("Check1"))->setChecked(false);
  window.findChild<QPushButton*>(QStringLiteral("Command1"))->click();
  EXPECT_EQ(window.result(), QDialog::Accepted);
  // OK with the box cleared renames all three active files to their inactive names, and a new
  // window then opens unticked.
  EXPECT_EQ(
      Read(folder.path()),
      (Files{{"kelmarin.-manifest", "m"}, {"kelcust.-manifest", "c"}, {"kelmult.-manifest", "u"}}));
  EXPECT_FALSE(
      StyleWindow(folder.path()).findChild<QCheckBox*>(QStringLiteral("Check1"))->isChecked());
}

}  // namespace
}  // namespace kelstyle
