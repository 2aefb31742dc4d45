// The shared widgets on the offscreen platform.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFontInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTemporaryDir>
#include <QTimer>
#include <memory>

#include "dialog_scenes.h"
#include "test_paths.h"
#include "widgets/app_frame.h"
#include "widgets/dialogs.h"
#include "widgets/numeric_boxes.h"
#include "widgets/scripted_dialogs.h"
#include "widgets/visual_style.h"

namespace kelmarin {
namespace {

TEST(JapaneseFrame, StandardButtonsReadInJapanese) {
  QMessageBox box(QMessageBox::Question, kProgramTitle, QStringLiteral("?"),
                  QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
  QStringList texts;
  for (QAbstractButton* b : box.buttons()) texts << b->text();
  const QString joined = texts.join(u'|');
  EXPECT_TRUE(joined.contains(QStringLiteral("はい"))) << joined.toStdString();
  EXPECT_TRUE(joined.contains(QStringLiteral("いいえ"))) << joined.toStdString();
  EXPECT_TRUE(joined.contains(QStringLiteral("キャンセル"))) << joined.toStdString();
}

TEST(JapaneseFrame, DesignFontMapsToAnInstalledJapaneseFont) {
  const QFontInfo info(QFont(QString::fromUtf16(kDesignFont)));
  EXPECT_TRUE(info.family().contains(QStringLiteral("IPA"))) << info.family().toStdString();
}

// A program with its active manifest file beside it draws in Fusion, without
// it (none, or only the inactive name) in the classic style.
TEST(ManifestStyle, ActiveFileGivesFusionOtherwiseClassic) {
  auto& app = *qobject_cast<QApplication*>(QCoreApplication::instance());
  const QString before = app.style()->name();
  QTemporaryDir folder;
  const auto touch = [&](const QString& name) {
    QFile f(QDir(folder.path()).filePath(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  };
  touch(QStringLiteral("kelcust.-manifest"));
  UseManifestStyle(app, folder.path(), QStringLiteral("kelcust"));
  EXPECT_EQ(app.style()->name(), QStringLiteral("windows"));
  touch(QStringLiteral("kelcust.manifest"));
  UseManifestStyle(app, folder.path(), QStringLiteral("kelcust"));
  EXPECT_EQ(app.style()->name(), QStringLiteral("fusion"));
  UseManifestStyle(app, folder.path(), QStringLiteral("kelmult"));
  EXPECT_EQ(app.style()->name(), QStringLiteral("windows"));
  app.setStyle(before);
}

// The real start of a program, copied into a program folder: Fusion with its
// active manifest file beside it, the classic style with only the inactive one.
TEST(ManifestStyle, AProgramStartsInTheStyleOfItsFolder) {
  QTemporaryDir folder;
  const QString program = folder.filePath(QStringLiteral("kelcust"));
  ASSERT_TRUE(QFile::copy(QString::fromUtf8(STYLE_PROBE_PATH), program));
  const auto started_style = [&] {
    QProcess run;
    run.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
    run.start(program, {});
    EXPECT_TRUE(run.waitForFinished(60000));
    return QString::fromUtf8(run.readAllStandardOutput()).trimmed();
  };
  QFile manifest(folder.filePath(QStringLiteral("kelcust.manifest")));
  ASSERT_TRUE(manifest.open(QIODevice::WriteOnly));
  manifest.close();
  EXPECT_EQ(started_style(), QStringLiteral("fusion"));
  ASSERT_TRUE(manifest.rename(folder.filePath(QStringLiteral("kelcust.-manifest"))));
  EXPECT_EQ(started_style(), QStringLiteral("windows"));
}

// The programs' file dialog is the library's choice for this system: the
// extended dialog of libmodos.
TEST(ProgramFileDialog, IsTheExtendedDialog) {
  QTemporaryDir folder;
  QString shown;
  zanto::testing::WhenDialogShows([&](QFileDialog& d) {
    shown = d.objectName();
    d.findChild<QPushButton*>(QStringLiteral("FolderButton"))->click();
  });
  FileDialogRequest request;
  request.filter_descriptions = {QStringLiteral("JPEG (*.JPG)"), QStringLiteral("すべて (*.*)")};
  request.filter_patterns = {QStringLiteral("*.JPG"), QStringLiteral("*")};
  request.initial_folder = folder.path();
  const FileDialogResult result = AppDialogs().FileDialog(nullptr, request);
  EXPECT_EQ(shown, QStringLiteral("ModosFileDialog"));
  EXPECT_EQ(result.code, 100);
  EXPECT_EQ(QDir(result.path), QDir(folder.path()));
}

TEST(ScrollPair, BoxAndBarFollowEachOther) {
  QLineEdit box;
  QScrollBar bar(Qt::Horizontal);
  bar.setRange(1, 100);
  bar.setValue(10);
  ScrollPair pair(&box, &bar);
  box.setText(QStringLiteral("40"));
  EXPECT_EQ(bar.value(), 40);
  bar.setValue(75);
  EXPECT_EQ(box.text(), QStringLiteral("75"));
  box.setText(QStringLiteral("abc"));
  EXPECT_EQ(box.text(), QStringLiteral("75"));
  box.setText(QStringLiteral("500"));
  EXPECT_EQ(bar.value(), 75);
  EXPECT_EQ(box.text(), QStringLiteral("500"));
  QEvent focus_out(QEvent::FocusOut);
  QApplication::sendEvent(&box, &focus_out);
  EXPECT_EQ(box.text(), QStringLiteral("75"));
}

TEST(NumericBox, ValidChangesReachThePreviewAndFocusLossRestoresTheDefault) {
  QLineEdit box;
  std::vector<int> previews;
  NumericBox rule(&box, {1, 3500, 640}, [&](int v) { previews.push_back(v); });
  box.setText(QStringLiteral("800"));
  box.setText(QStringLiteral("9000"));
  box.setText(QStringLiteral("12.5"));
  EXPECT_EQ(previews, (std::vector<int>{800, 12}));
  QEvent focus_out(QEvent::FocusOut);
  box.setText(QStringLiteral("0"));
  QApplication::sendEvent(&box, &focus_out);
  EXPECT_EQ(box.text(), QStringLiteral("640"));
}

TEST(ScriptedDialogs, AnswersInOrderAndCountsSurprises) {
  ScriptedDialogs script;
  script.QueueAnswer(Answer::No);
  EXPECT_EQ(
      script.Message(nullptr, {QStringLiteral("a"), MessageIcon::Question, MessageButtons::YesNo}),
      Answer::No);
  EXPECT_EQ(script.Message(
                nullptr, {QStringLiteral("b"), MessageIcon::Question, MessageButtons::YesNoCancel}),
            Answer::Cancel);
  EXPECT_EQ(script.unexpected(), 1);
  EXPECT_EQ(script.FileDialog(nullptr, {}).code, 0);
  EXPECT_EQ(script.asked(),
            (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("file")}));
  EXPECT_EQ(MessageText(QStringLiteral("x\r\ny\rz")), QStringLiteral("x\ny\nz"));
}

// A script acts in a shown, modal dialog and the clicks decide its result;
// the queued scripts go first, then the standing one; without either the
// dialog is never shown and counts as a surprise.
TEST(ScriptedDialogs, RunsWindowsThroughTheirScripts) {
  ScriptedDialogs script;
  QWidget behind;
  behind.show();
  const auto make = [](const char* name) {
    auto dialog = std::make_unique<QDialog>();
    dialog->setObjectName(QString::fromLatin1(name));
    auto* ok = new QPushButton(QStringLiteral("OK"), dialog.get());
    ok->setObjectName(QStringLiteral("OKButton"));
    QObject::connect(ok, &QPushButton::clicked, dialog.get(), &QDialog::accept);
    return dialog;
  };
  bool modal_while_acting = false;
  script.QueueDialog([&](QDialog& d) {
    modal_while_acting = d.isVisible() && QApplication::activeModalWidget() == &d;
    d.findChild<QPushButton*>(QStringLiteral("OKButton"))->click();
  });
  script.AnswerEveryDialog([](QDialog&) {});  // leaves it open
  const auto first = make("First"), second = make("Second"), third = make("Third");
  EXPECT_EQ(script.RunDialog(*first, nullptr), QDialog::Accepted);
  EXPECT_TRUE(modal_while_acting);
  EXPECT_FALSE(first->isVisible());
  second->setResult(QDialog::Accepted);  // an earlier run's result does not count
  EXPECT_EQ(script.RunDialog(*second, &behind), QDialog::Rejected);
  EXPECT_FALSE(second->isVisible());
  EXPECT_EQ(script.unexpected(), 0);
  script.AnswerEveryDialog({});
  EXPECT_EQ(script.RunDialog(*third, nullptr), QDialog::Rejected);
  EXPECT_EQ(script.unexpected(), 1);
  EXPECT_EQ(script.windows_run(), (QStringList{"First", "Second", "Third"}));
  EXPECT_TRUE(script.asked().isEmpty());
}

// A menu's item is chosen by its text, also inside a submenu, and triggered
// as a click would; a disabled item cannot be chosen; a text the menu lacks
// chooses nothing and counts as a surprise, as a menu without a script does.
TEST(ScriptedDialogs, ChoosesMenuItemsByText) {
  ScriptedDialogs script;
  QMenu menu;
  menu.setObjectName(QStringLiteral("Menu"));
  QAction* off = menu.addAction(QStringLiteral("一"));
  off->setEnabled(false);
  int triggered = 0;
  QAction* inner =
      menu.addMenu(QStringLiteral("更に"))->addAction(QStringLiteral("二"), [&] { ++triggered; });
  script.QueueMenuItem(QStringLiteral("二"));
  script.QueueMenuItem(QStringLiteral("一"));
  script.QueueMenuItem(QStringLiteral("三"));
  EXPECT_EQ(script.RunMenu(menu, {}), inner);
  EXPECT_EQ(triggered, 1);
  EXPECT_EQ(script.RunMenu(menu, {}), nullptr);
  EXPECT_EQ(script.unexpected(), 0);
  EXPECT_EQ(script.RunMenu(menu, {}), nullptr);
  EXPECT_EQ(script.unexpected(), 1);
  EXPECT_EQ(script.RunMenu(menu, {}), nullptr);
  EXPECT_EQ(script.unexpected(), 2);
  EXPECT_EQ(script.windows_run(), (QStringList{"Menu", "Menu", "Menu", "Menu"}));
}

// The lines that explain the buttons line up in a table; everything else
// stays as written, escaped, and a message without such lines stays plain.
TEST(MessageMarkup, ButtonLinesGoIntoATable) {
  EXPECT_TRUE(MessageMarkup(QStringLiteral("a <b>\r\n[not an answer]")).isEmpty());
  const QString html =
      MessageMarkup(QStringLiteral("<x> を保存しますか？\r\n\r\n"
                                   "[はい]      　保存します\r\n"
                                   "[いいえ]    　保存しません\r\n"
                                   "[キャンセル]　戻ります"));
  EXPECT_EQ(html, QStringLiteral("&lt;x&gt; を保存しますか？<br>"
                                 "<table cellspacing=\"0\" cellpadding=\"0\">"
                                 "<tr><td style=\"white-space:pre\">[はい]</td><td "
                                 "style=\"white-space:pre\">　保存します</td></tr>"
                                 "<tr><td style=\"white-space:pre\">[いいえ]</td><td "
                                 "style=\"white-space:pre\">　保存しません</td></tr>"
                                 "<tr><td style=\"white-space:pre\">[キャンセル]</td><td "
                                 "style=\"white-space:pre\">　戻ります</td></tr>"
                                 "</table>"));
}

}  // namespace
}  // namespace kelmarin
