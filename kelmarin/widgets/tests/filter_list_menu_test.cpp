// The mode list's context menu: which entries it offers, and rename and
// delete with their questions.
#include <gtest/gtest.h>

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "batch/custom_filters.h"
#include "batch/settings.h"
#include "batch/settings_store.h"
#include "widgets/filter_list_menu.h"
#include "widgets/scripted_dialogs.h"

namespace kelmarin {
namespace {

class FilterListMenuTest : public ::testing::Test {
 protected:
  // A and B get only three fields each. The tests read back the third field, "111" or "222", to
  // see which filter's data a name holds. Flush writes them to the file before any test reads it
  // anew.
  void SetUp() override {
    WriteCustomFilter(store_, QStringLiteral("A"),
                      {QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("111")});
    WriteCustomFilter(store_, QStringLiteral("B"),
                      {QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("222")});
    store_.Flush();
  }
  // Chooses the named entry of the menu.
  void Choose(const char* entry) {
    // The queued script picks the menu action by object name, as a user's choice would.
    dialogs_.QueueMenu(
        [entry](QMenu& m) { return m.findChild<QAction*>(QString::fromLatin1(entry)); });
  }
  // A separate store on the same path shows what reached the file. An empty string means the name
  // is gone.
  QString Value(const QString& key) {
    SettingsStore fresh(store_.path());
    return fresh.Get(kCustomFilterSection, key, QString());
  }

  QTemporaryDir dir_;
  SettingsStore store_{dir_.filePath(QStringLiteral("KESTRIN.ini"))};
  ScriptedDialogs dialogs_;
  FilterListMenu menu_{store_, dialogs_, nullptr};
};

TEST_F(FilterListMenuTest, EntriesAreEnabledOnlyOnANamedFilter) {
  const QStringList modes = ResizeModeList(store_);
  ASSERT_EQ(modes.size(), 8);  // five modes, A, B, the working filter
  // Every index is tried. Only 5 and 6, the named filters A and B, enable all three entries, while
  // the modes and the working filter at 7 leave them all disabled.
  for (int selected = 0; selected < 8; ++selected) {
    const std::unique_ptr<QMenu> m = menu_.Build(selected, 7);
    EXPECT_EQ(m->title(), u"縮小モードコンボ");
    QStringList texts;
    for (QAction* a : m->actions()) {
      texts << a->text();
      EXPECT_EQ(a->isEnabled(), selected == 5 || selected == 6) << selected;
    }
    EXPECT_EQ(texts, (QStringList{QStringLiteral("編集"), QStringLiteral("名前の変更"),
                                  QStringLiteral("削除")}));
  }
  Choose("EditMenu");
  // Edit on index 6 reports the name at that index, B, and changes nothing in the store.
  const FilterMenuResult edit = menu_.Run({}, modes, 6);
  EXPECT_EQ(edit.action, FilterMenuResult::Action::Edit);
  EXPECT_EQ(edit.name, u"B");
  Choose("EditMenu");
  // On the working filter, Edit is disabled and the result is None.
  EXPECT_EQ(menu_.Run({}, modes, 7).action, FilterMenuResult::Action::None);
  dialogs_.QueueMenu([](QMenu&) { return nullptr; });  // the menu dismissed
  EXPECT_EQ(menu_.Run({}, modes, 5).action, FilterMenuResult::Action::None);
}

// Renaming A to B asks no question. B's old data is dropped, and A's data, with third field "111",
// is kept under B.
TEST_F(FilterListMenuTest, RenameToAnExistingNameReplacesItSilently) {
  QString title, start;
  dialogs_.QueueDialog([&](QDialog& d) {
    title = d.windowTitle();
    auto* box = d.findChild<QLineEdit*>(QStringLiteral("NameText"));
    start = box->text();
    box->setText(QStringLiteral("B"));
    QTest::mouseClick(d.findChild<QPushButton*>(QStringLiteral("OKButton")), Qt::LeftButton);
  });
  Choose("RenameMenu");
  const FilterMenuResult r = menu_.Run({}, ResizeModeList(store_), 5);
  EXPECT_EQ(title, u"名前の変更");
  EXPECT_EQ(start, u"A");
  EXPECT_EQ(r.action, FilterMenuResult::Action::Renamed);
  EXPECT_EQ(r.name, u"B");
  EXPECT_EQ(dialogs_.asked().size(), 0);
  EXPECT_EQ(Value(QStringLiteral("A")), QString());
  EXPECT_EQ(ReadStoredField(Value(QStringLiteral("B")), 2), u"111");
  const QStringList modes = ResizeModeList(store_);
  // One filter fewer leaves 7 entries. The renamed filter sits at index 5, just before the working
  // filter.
  ASSERT_EQ(modes.size(), 7);
  EXPECT_EQ(modes[r.select], u"B");
  EXPECT_EQ(r.select, 5);  // the second-to-last entry

  // A cancelled name dialog changes nothing.
  dialogs_.QueueDialog([](QDialog& d) { d.reject(); });
  // Rename can also be called directly with a name, without the menu.
  EXPECT_EQ(menu_.Rename(QStringLiteral("B")).action, FilterMenuResult::Action::None);
  EXPECT_EQ(ResizeModeList(store_), modes);
}

// Deletion asks first with an OK/Cancel question. Cancel keeps B and returns None.
TEST_F(FilterListMenuTest, DeleteAsksAndThenSelectsTheNaturalMode) {
  Choose("DeleteMenu");
  dialogs_.QueueAnswer(Answer::Cancel);
  EXPECT_EQ(menu_.Run({}, ResizeModeList(store_), 6).action, FilterMenuResult::Action::None);
  EXPECT_EQ(ReadStoredField(Value(QStringLiteral("B")), 2), u"222");
  ASSERT_EQ(dialogs_.messages().size(), 1u);
  const MessageRequest& asked = dialogs_.messages()[0];
  EXPECT_EQ(asked.text, u"Bを削除します。");
  EXPECT_EQ(asked.icon, MessageIcon::Question);
  EXPECT_EQ(asked.buttons, MessageButtons::OkCancel);
  EXPECT_EQ(asked.title, u"ケルマリン");

  Choose("DeleteMenu");
  dialogs_.QueueAnswer(Answer::Ok);
  const FilterMenuResult r = menu_.Run({}, ResizeModeList(store_), 6);
  EXPECT_EQ(r.action, FilterMenuResult::Action::Deleted);
  // After deletion the result selects index 2, the high-quality natural mode, instead of a
  // neighbouring entry.
  EXPECT_EQ(r.select, 2);
  EXPECT_EQ(Value(QStringLiteral("B")), QString());
  const QStringList modes = ResizeModeList(store_);
  EXPECT_EQ(modes.size(), 7);
  EXPECT_EQ(modes[r.select], u"【高品位　ナチュラル】");
  EXPECT_EQ(dialogs_.unexpected(), 0);
}

}  // namespace
}  // namespace kelmarin
