// Scenarios of the customizer's windows on the offscreen platform, driven by
// their object names with the dialogs scripted: edits saved, discarded and
// reset, the checks of OK, the new-folder dialog, the clipboard-link window
// and a store that cannot be written.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <map>

#include "batch/paths.h"
#include "batch/settings.h"
#include "batch/settings_store.h"
#include "customizer_settings.h"
#include "entry_checks.h"
#include "main_form.h"
#include "testing/window_driving.h"
#include "widgets/new_folder_dialog.h"
#include "widgets/scripted_dialogs.h"

namespace kelmarin {
namespace {

using Keys = std::map<QString, QString>;

// Each test gets a fresh temporary home with pics, docs, data and cfg folders and its own scripted
// dialogs; tests share nothing except what they write to disk within one test.
class CustomizerScenario : public ::testing::Test {
 protected:
  // The ASSERT stops the test before any window starts if the home cannot be written; the empty
  // "viewer" file is the existing program the clipboard-link window later accepts.
  void SetUp() override {
    for (const char* sub : {"pics", "docs", "data", "cfg"}) QDir(home_.path()).mkpath(sub);
    ASSERT_TRUE(QFile(Path("viewer")).open(QIODevice::WriteOnly));
    // Installed only after the folders exist, because dialogs opened by the code under test are
    // answered from script_ from this point on.
    SetAppDialogs(&script_);
  }
  // Detaching comes before the counts, so the checks see the finished script. A dialog that nobody
  // expected, or an answer queued but never used, fails the test that caused it.
  void TearDown() override {
    SetAppDialogs(nullptr);
    EXPECT_EQ(script_.unexpected(), 0);
    EXPECT_EQ(script_.left_over(), 0);
  }

  // Names may contain slashes, e.g. "pics/made" gives <home>/pics/made.
  QString Path(const char* name) const { return home_.filePath(QString::fromUtf8(name)); }
  // The store lives in cfg, so replacing that folder with a plain file makes the store unwritable.
  QString Settings() const { return Path("cfg/KESTRIN.ini"); }
  // This is the form the folders window shows in Text1 and that Defaults puts into both user
  // folders.
  QString DefaultFolder() const { return PutEnPath(Path("pics")); }
  // Tests compare whole committed and working copies against this value, so any field other than
  // the two folders must equal its default-constructed value.
  static CustomizerSettings Defaults(const QString& folder) {
    CustomizerSettings d;
    d.open_user_folder = d.save_user_folder = folder;
    return d;
  }

  // A store as a saved customizer leaves it, with keys of others around.
  void WriteBaseline(const std::function<void(SettingsStore&)>& change = {}) {
    // Defaults are written first, then keys the customizer does not own (Dir, CMethod and two
    // custom filters), then change. Because change runs last, it can overwrite a default, as the
    // reset test does with Quality. Flush must succeed or the test stops here.
    SettingsStore store(Settings());
    SaveCustomizerSettings(store, Defaults(DefaultFolder()));
    store.Set(kMainSection, "Dir", DefaultFolder());
    // The clipboard-link window later shows this value as Combo1 index 3.
    store.Set(kMainSection, "CMethod", "3");
    store.Set(kCustomFilterSection, "|Filter|", "0");
    // With this filter, Combo2 of the clipboard-link window holds six entries.
    store.Set(kCustomFilterSection, "Crisp", "0|1|100");
    if (change) change(store);
    ASSERT_TRUE(store.Flush());
  }

  // Tests that skip WriteBaseline start with no store file; CancelGivesBackWhatWasCommitted shows
  // that the committed copy is then Defaults(DefaultFolder()).
  std::unique_ptr<CustomizerMainWindow> Start() {
    CustomizerSetup setup{Settings(), {home_.path(), Path("docs"), Path("pics"), Path("data")}};
    auto w = std::make_unique<CustomizerMainWindow>(setup);
    w->Start();
    return w;
  }

  // Presses a button of the main window and acts in the window it opens.
  void InWindow(CustomizerMainWindow& main, const char* button, const char* form,
                std::function<void(QDialog&)> act) {
    // The form opens during Click, so the expectation is registered first. acted then proves the
    // button really opened the named form instead of the act silently never running.
    bool acted = false;
    ExpectDialog(script_, QString::fromUtf8(form), [&acted, act](QDialog& d) {
      acted = true;
      act(d);
    });
    Click(main, button);
    EXPECT_TRUE(acted) << form;
  }

  // A fresh store reads the file, so this sees only what was flushed to disk and never the
  // window's in-memory copies; std::map makes the comparison independent of key order.
  Keys Section(const QString& section) const {
    Keys keys;
    const auto entries = SettingsStore(Settings()).Section(section);
    for (const auto& [k, v] : entries.value()) keys[k] = v;
    return keys;
  }
  // Used to prove byte for byte that nothing rewrote the file. A missing file reads as an empty
  // array.
  QByteArray Bytes() const {
    QFile f(Settings());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  // Returns an empty string when no message has been shown yet.
  QString LastMessage() const {
    return script_.messages().empty() ? QString() : script_.messages().back().text;
  }

  QTemporaryDir home_;
  ScriptedDialogs script_;
};

// Six windows each get one edit, committed only by Command8; the saved main section must equal the
// baseline plus exactly eight changed keys.
TEST_F(CustomizerScenario, OneChangeInEachWindowSavesExactlyThoseKeys) {
  WriteBaseline();
  const Keys main_before = Section(kMainSection);
  const Keys filters_before = Section(kCustomFilterSection);
  auto w = Start();
  EXPECT_EQ(w->windowTitle(), "ケルマリンカスタマイザ");

  // Option1_3 is saved as OF_Mode "3".
  InWindow(*w, "Command1", "Form1", [](QDialog& d) {
    EXPECT_EQ(d.windowTitle(), "ケルマリンカスタマイザ");
    Click(d, "Option1_3");
    Click(d, "OKButton");
  });
  // Combo1 index 1 is saved as FnPFPos "1".
  InWindow(*w, "Command2", "Form2", [](QDialog& d) {
    EXPECT_EQ(d.windowTitle(), "ケルマリンカスタマイザ");
    Find<QComboBox>(d, "Combo1")->setCurrentIndex(1);
    Click(d, "OKButton");
  });
  InWindow(*w, "Command3", "Form3", [](QDialog& d) {
    EXPECT_EQ(d.windowTitle(), "ケルマリンカスタマイザ");
    Click(d, "Check1");
    Click(d, "OKButton");
  });
  InWindow(*w, "Command4", "Form4", [](QDialog& d) {
    EXPECT_EQ(d.windowTitle(), "ケルマリンカスタマイザ");
    Find<QLineEdit>(d, "Text1")->setText("65");
    Click(d, "OKButton");
  });
  // Command5 opens Form6 and Command6 opens Form5. Combo2 index 4 is saved as PreSelOverWt "3", so
  // the stored value is one less than the index here.
  InWindow(*w, "Command5", "Form6", [](QDialog& d) {
    EXPECT_EQ(d.windowTitle(), "ケルマリンカスタマイザ");
    Find<QComboBox>(d, "Combo2")->setCurrentIndex(4);  // 上書き保存
    Click(d, "Check4");                                // file times kept
    // Converting to sRGB leaves no profile to keep.
    EXPECT_TRUE(Find<QCheckBox>(d, "Check2")->isEnabled());
    Click(d, "Check3");
    EXPECT_FALSE(Find<QCheckBox>(d, "Check2")->isEnabled());
    // Check3 is clicked twice, so it ends unchanged; from this window only Check4 and Combo4
    // change keys.
    Click(d, "Check3");
    // The metadata policy sits in the photographs' frame.
    auto* metadata = Find<QComboBox>(d, "Combo4");
    EXPECT_EQ(metadata->parentWidget()->objectName(), "Frame2");
    EXPECT_EQ(metadata->currentIndex(), 0);
    // Index 2 is saved as MetadataPolicy "2".
    metadata->setCurrentIndex(2);  // すべて除く
    Click(d, "OKButton");
  });
  InWindow(*w, "Command6", "Form5", [](QDialog& d) {
    EXPECT_EQ(d.windowTitle(), "ケルマリンカスタマイザ");
    // Starting from the default, this click is saved as EUndo "0".
    Click(d, "Check6");  // undo
    Click(d, "OKButton");
  });
  // OK in each window only updates the window's copies; the file still equals the baseline here.
  EXPECT_EQ(Section(kMainSection), main_before);  // nothing written before saving

  // Saving shows an information message and hides the main window.
  Click(*w, "Command8");
  EXPECT_EQ(LastMessage(), "設定を保存しました。");
  EXPECT_EQ(script_.messages().back().title, "ケルマリンカスタマイザー");
  EXPECT_EQ(script_.messages().back().icon, MessageIcon::Information);
  EXPECT_FALSE(w->isVisible());

  // Starting from main_before means Dir and CMethod must survive the save; any extra or missing
  // key breaks the map equality.
  Keys want = main_before;
  want["OF_Mode"] = "3";
  want["FnPFPos"] = "1";
  want["MiniToolBar"] = "True";
  want["Quality"] = "65";
  want["PreSelOverWt"] = "3";
  want["KeepFileTime"] = "True";
  want["MetadataPolicy"] = "2";
  want["EUndo"] = "0";
  EXPECT_EQ(Section(kMainSection), want);
  EXPECT_EQ(Section(kCustomFilterSection), filters_before);
}

// Both ways of quitting are tried, each with a committed edit and a cancelled link window, and the
// file must stay byte-identical.
TEST_F(CustomizerScenario, LeavingWithoutSavingLeavesTheStoreUntouched) {
  WriteBaseline();
  const QByteArray before = Bytes();
  // Each pass starts a new window over the same untouched file.
  for (bool close_box : {false, true}) {
    auto w = Start();
    InWindow(*w, "Command6", "Form5", [](QDialog& d) {
      Click(d, "Check1");
      Click(d, "OKButton");
    });
    // The clipboard-link window lists the custom filters; cancelled, it writes nothing.
    InWindow(*w, "Command0", "Form0", [](QDialog& d) { Click(d, "CancelButton"); });
    // The message count is taken before quitting, so the close-box pass can prove that no message
    // box appeared.
    const size_t asked = script_.messages().size();
    if (close_box) {
      w->close();
      EXPECT_EQ(script_.messages().size(), asked);  // no message
    } else {
      Click(*w, "Command9");
      EXPECT_EQ(LastMessage(), "設定を保存せずに終了します。");
      EXPECT_EQ(script_.messages().back().title, "ケルマリンカスタマイザー");
    }
    EXPECT_FALSE(w->isVisible());
    // close_box is streamed so a failure names the pass.
    EXPECT_EQ(Bytes(), before) << close_box;
  }
}

TEST_F(CustomizerScenario, ResetRestoresEveryDefault) {
  // Quality 50 and StatusBar False differ from the defaults, and the "Other" section belongs to no
  // window, so a correct reset must keep it.
  WriteBaseline([](SettingsStore& s) {
    s.Set(kMainSection, "Quality", "50");
    s.Set(kMainSection, "StatusBar", "False");
    s.Set("Other", "Keep", "1");
  });
  auto w = Start();
  const QByteArray before = Bytes();
  // Answering No must change neither the file nor the committed Quality of 50.
  script_.QueueAnswer(Answer::No);
  Click(*w, "Command7");
  EXPECT_EQ(Bytes(), before);
  EXPECT_EQ(w->copies().committed().quality, 50);

  // Answering Yes gives two messages: the YesNo question second to last and the done notice last.
  script_.QueueAnswer(Answer::Yes);
  Click(*w, "Command7");
  const auto& m = script_.messages();
  ASSERT_GE(m.size(), 2u);
  EXPECT_EQ(
      m[m.size() - 2].text,
      "設定情報を削除してインストール直後の設定に戻します。\r\n\r\n設定情報の削除を行ないますか？");
  EXPECT_EQ(m[m.size() - 2].buttons, MessageButtons::YesNo);
  EXPECT_EQ(m[m.size() - 2].title, "ケルマリン");
  EXPECT_EQ(m.back().text, "設定情報を削除しました。");
  // Both copies return to the defaults. Both customizer sections are emptied, including the
  // foreign Dir and CMethod keys and the filters, while "Other" keeps its key.
  EXPECT_EQ(w->copies().committed(), Defaults(DefaultFolder()));
  EXPECT_EQ(w->copies().working(), Defaults(DefaultFolder()));
  EXPECT_EQ(Section(kMainSection), Keys{});
  EXPECT_EQ(Section(kCustomFilterSection), Keys{});  // custom filters gone too
  EXPECT_EQ(Section("Other"), (Keys{{"Keep", "1"}}));

  // Saving now writes every key with its default.
  Click(*w, "Command8");
  // Reset removed the foreign keys, so the 57 saved keys are all the customizer's own; reloading
  // them gives the defaults, and the "x" fallback would expose a missing Quality.
  const SettingsStore after(Settings());
  EXPECT_EQ(after.Section(kMainSection)->size(), 57u);
  EXPECT_EQ(LoadCustomizerSettings(after, DefaultFolder()), Defaults(DefaultFolder()));
  EXPECT_EQ(after.Get(kMainSection, "Quality", "x"), "80");
}

// A failed save or reset must keep the window open and its edits in memory, so a later save still
// writes them.
TEST_F(CustomizerScenario, AStoreThatCannotBeWrittenLosesNoEdit) {
  WriteBaseline();
  auto w = Start();
  InWindow(*w, "Command6", "Form5", [](QDialog& d) {
    Click(d, "Check6");
    Click(d, "OKButton");
  });
  // The store's folder turns into a plain file while the customizer is open.
  ASSERT_TRUE(QDir(home_.path()).rename("cfg", "cfg.away"));
  // With a plain file named cfg, cfg/KESTRIN.ini can be neither written nor removed.
  ASSERT_TRUE(QFile(Path("cfg")).open(QIODevice::WriteOnly));
  // The failed save shows an exclamation message; the window stays visible and the committed undo
  // edit survives.
  Click(*w, "Command8");
  EXPECT_TRUE(LastMessage().startsWith("設定を保存できませんでした。"))
      << LastMessage().toStdString();
  EXPECT_EQ(script_.messages().back().icon, MessageIcon::Exclamation);
  EXPECT_TRUE(w->isVisible());
  EXPECT_FALSE(w->copies().committed().undo_enabled);
  // Reset is confirmed, but deleting fails, so its own failure message appears and the committed
  // copy is left as it was.
  script_.QueueAnswer(Answer::Yes);
  Click(*w, "Command7");
  EXPECT_TRUE(LastMessage().startsWith("設定情報を削除できませんでした。"))
      << LastMessage().toStdString();
  EXPECT_FALSE(w->copies().committed().undo_enabled);  // the settings stay as they were

  // Once the folder is back, the same window saves successfully and writes EUndo "0" from the edit
  // made before both failures.
  ASSERT_TRUE(QFile::remove(Path("cfg")));
  ASSERT_TRUE(QDir(home_.path()).rename("cfg.away", "cfg"));
  Click(*w, "Command8");
  EXPECT_EQ(LastMessage(), "設定を保存しました。");
  EXPECT_EQ(SettingsStore(Settings()).Get(kMainSection, "EUndo", "x"), "0");
}

// No baseline, so the committed copy starts at Defaults; auto zoom is committed first, so a cancel
// can be told apart from a plain reset to defaults.
TEST_F(CustomizerScenario, CancelGivesBackWhatWasCommitted) {
  auto w = Start();
  InWindow(*w, "Command6", "Form5", [](QDialog& d) {
    Click(d, "Check2");  // automatic zoom on
    Click(d, "OKButton");
  });
  for (bool close_box : {false, true}) {
    InWindow(*w, "Command6", "Form5", [close_box](QDialog& d) {
      // Both checks are toggled and then abandoned. The working copy must also fall back to the
      // committed one, or the next OK would save the abandoned edit.
      Click(d, "Check1");
      Click(d, "Check2");
      if (close_box)
        d.close();
      else
        Click(d, "CancelButton");
    });
    CustomizerSettings want = Defaults(DefaultFolder());
    want.auto_zoom = true;
    EXPECT_EQ(w->copies().committed(), want) << close_box;
    EXPECT_EQ(w->copies().working(), want) << close_box;
  }
}

TEST_F(CustomizerScenario, FoldersWindowChecksAndBrowsesWithANewFolder) {
  auto w = Start();
  InWindow(*w, "Command1", "Form1", [this](QDialog& d) {
    // Text1 is disabled and shows the default folder until Option1_2 picks a user folder.
    auto* box = Find<QLineEdit>(d, "Text1");
    EXPECT_FALSE(box->isEnabled());
    EXPECT_EQ(box->text(), DefaultFolder());
    Click(d, "Option1_2");
    EXPECT_TRUE(box->isEnabled());
    // OK with an empty box is refused with a message, and so is a folder that does not exist; the
    // dialog stays open after both.
    box->clear();
    Click(d, "OKButton");
    EXPECT_EQ(LastMessage(),
              "ユーザ指定のフォルダ名が入力されていません。\r\n"
              "「参照」ボタンを押して、フォルダを指定して下さい。");
    EXPECT_EQ(script_.messages().back().title, "ケルマリンカスタマイザー");
    box->setText(Path("missing"));
    Click(d, "OKButton");
    EXPECT_TRUE(LastMessage().startsWith("指定されたフォルダが存在しません。\r\n"));
    EXPECT_TRUE(d.isVisible());

    // 参照: the new-folder button, a folder made, then the folder chosen.
    script_.QueueFolder({100, Path("pics") + QChar(0) + "junk"});
    script_.QueueFolder({-1, Path("pics/made")});
    ExpectDialog(script_, "MakeDirForm", [this](QDialog& make) {
      EXPECT_EQ(Find<QLineEdit>(make, "Text1")->text(), Path("pics"));
      Find<QLineEdit>(make, "Text2")->setText("made");
      Click(make, "OKButton");
    });
    // One Command1 click runs the browse, the new-folder form and the final choice; the box gets
    // the chosen folder with a trailing separator and the cursor at its end.
    Click(d, "Command1");
    EXPECT_EQ(box->text(), Path("pics/made/"));
    EXPECT_EQ(box->cursorPosition(), box->text().size());
    Click(d, "OKButton");
  });
  // The folder really exists on disk, and OK committed Option1_2 as mode 2 together with the
  // slashed path.
  EXPECT_TRUE(QFileInfo(Path("pics/made")).isDir());
  EXPECT_EQ(w->copies().committed().open_folder_mode, 2);
  EXPECT_EQ(w->copies().committed().open_user_folder, Path("pics/made/"));
}

TEST_F(CustomizerScenario, NewFolderDialogChecksTheName) {
  struct Case {
    QString location;
    const char* name;
    const char* message_start;  // empty: the folder is made
  };
  // The cases are: a forbidden character; docs made under pics; docs under home, which already
  // exists and so fails; and a location that does not exist.
  const Case cases[] = {
      {Path("pics"), "a?b", "フォルダ名に使えない文字が入力されました。"},
      {Path("pics"), "docs", ""},
      {home_.path(), "docs", "指定されたフォルダが作成できませんでした。"},
      {Path("missing"), "x", "指定されたパスが、見つかりません。"},
  };
  for (const Case& c : cases) {
    QString made = QStringLiteral("not asked");
    ExpectDialog(script_, "MakeDirForm", [&](QDialog& d) {
      EXPECT_EQ(d.windowTitle(), "新規フォルダの作成");
      auto* ok = Find<QAbstractButton>(d, "OKButton");
      // OK stays disabled until a name is typed.
      EXPECT_FALSE(ok->isEnabled());  // no name yet
      Find<QLineEdit>(d, "Text2")->setText(QString::fromUtf8(c.name));
      EXPECT_TRUE(ok->isEnabled());
      const size_t asked = script_.messages().size();
      ok->click();
      // In a failing case the dialog stays open with exactly one exclamation message, and the test
      // cancels it; in the success case OK closes the dialog itself.
      if (*c.message_start) {
        EXPECT_TRUE(d.isVisible());
        ASSERT_EQ(script_.messages().size(), asked + 1);
        EXPECT_TRUE(LastMessage().startsWith(QString::fromUtf8(c.message_start))) << c.name;
        EXPECT_EQ(script_.messages().back().icon, MessageIcon::Exclamation);
        Click(d, "CancelButton");
      }
    });
    // Empty after a cancel, otherwise PutEnPath of the location followed by the name.
    made = NewFolderDialog::MakeFolder(nullptr, c.location);
    if (*c.message_start)
      EXPECT_EQ(made, "") << c.name;
    else
      EXPECT_EQ(made, PutEnPath(c.location) + c.name);
  }
  // Only the second case leaves a folder behind.
  EXPECT_TRUE(QFileInfo(Path("pics/docs")).isDir());

  // Asking for a name only makes nothing.
  ExpectDialog(script_, "MakeDirForm", [](QDialog& d) {
    // The fourth argument of AskName prefills Text2.
    EXPECT_EQ(Find<QLineEdit>(d, "Text2")->text(), "old");
    Find<QLineEdit>(d, "Text2")->setText("a?b");
    Click(d, "OKButton");
  });
  // AskName returns the typed name even with '?', the last message equals its third argument, and
  // no folder is created.
  EXPECT_EQ(NewFolderDialog::AskName(nullptr, Path("pics"), "refused", "old"), "a?b");
  EXPECT_EQ(LastMessage(), "refused");
  EXPECT_FALSE(QFileInfo::exists(Path("pics/a?b")));
}

TEST_F(CustomizerScenario, NamingWindowChecksThePrefixOnlyWhenNamingIsOn) {
  // FnPFPos "2" selects the Combo1 entry checked below, which keeps naming on so the prefix checks
  // apply.
  WriteBaseline([](SettingsStore& s) { s.Set(kMainSection, "FnPFPos", "2"); });
  auto w = Start();
  InWindow(*w, "Command2", "Form2", [this](QDialog& d) {
    EXPECT_EQ(Find<QComboBox>(d, "Combo1")->currentText(), "前に");
    auto* prefix = Find<QLineEdit>(d, "Text1");
    // A forbidden character is refused with a message that ends in ForbiddenCharsLine after a
    // CRLF.
    prefix->setText("a?b");
    Click(d, "OKButton");
    EXPECT_EQ(LastMessage(),
              "ファイル名の前に付ける文字（プリフィックス）にファイル名に使えない文字が含まれていま"
              "す。\r\n" +
                  ForbiddenCharsLine());
    prefix->clear();
    Click(d, "OKButton");
    EXPECT_EQ(LastMessage(), "ファイルの前に付ける文字（プリフィックス）が入力されていません。");
    EXPECT_TRUE(d.isVisible());
    // With naming off, the prefix box is disabled and OK accepts the empty prefix; the committed
    // copy records both.
    Click(d, "Option1");  // naming off: an empty prefix passes
    EXPECT_FALSE(prefix->isEnabled());
    Click(d, "OKButton");
  });
  EXPECT_FALSE(w->copies().committed().propose_save_name);
  EXPECT_EQ(w->copies().committed().name_prefix, "");
}

TEST_F(CustomizerScenario, JpegWindowChecksTheSizeLimitAndQuality) {
  auto w = Start();
  InWindow(*w, "Command4", "Form4", [this](QDialog& d) {
    // The size box is disabled until Check11 turns the limit on.
    auto* size = Find<QLineEdit>(d, "Text2");
    auto* exact = Find<QCheckBox>(d, "Check12");
    EXPECT_FALSE(size->isEnabled());
    Click(d, "Check11");
    EXPECT_TRUE(size->isEnabled());
    EXPECT_EQ(size->text(), "64");
    // Switching to bytes converts the value in place: 64 KB × 1024 = 65536, and the label changes
    // with it.
    Click(d, "Option2");  // bytes
    EXPECT_EQ(size->text(), "65536");
    EXPECT_EQ(Find<QLabel>(d, "Label2")->text(), "Byte(&F)");
    Click(d, "Check12");
    // Turning the limit off clears Check12; it is turned back on for the range check.
    Click(d, "Check11");  // the limit off takes the exact size with it
    EXPECT_FALSE(exact->isChecked());
    Click(d, "Check11");

    // 499 is below the 500-byte minimum. OK is refused, the dialog stays open and the box goes
    // back to 65536.
    size->setText("499");
    Click(d, "OKButton");
    EXPECT_EQ(LastMessage(),
              "指定されたファイルサイズ小さすぎます。\r\n500 byte ～ 48828 KB "
              "の範囲で入力しなおして下さい。");
    EXPECT_EQ(script_.messages().back().title, "ケルマリン");
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(size->text(), "65536");

    size->setText("500");
    // Quality "0" is typed, yet the committed quality stays 80 while the size of 500 is taken.
    Find<QLineEdit>(d, "Text1")->setText("0");  // quality
    Click(d, "OKButton");
  });
  const CustomizerSettings& c = w->copies().committed();
  EXPECT_TRUE(c.size_limit_on);
  EXPECT_FALSE(c.size_limit_in_kb);
  EXPECT_FALSE(c.size_limit_exact);
  EXPECT_EQ(c.size_limit, 500);
  EXPECT_EQ(c.quality, 80);

  // Check0 disables the six listed controls; a second click re-enables them. Check0 then ends
  // unchecked, and use_configured_jpeg is committed as true.
  InWindow(*w, "Command4", "Form4", [](QDialog& d) {
    // Keeping the last options disables everything else.
    Click(d, "Check0");
    for (const char* name : {"HScroll1", "Text1", "Check1", "Check10", "Text3", "Check11"})
      EXPECT_FALSE(Find<QWidget>(d, name)->isEnabled()) << name;
    auto* bar = Find<QScrollBar>(d, "HScroll1");
    Click(d, "Check0");
    // The scroll bar drives Text1, so 33 appears there and is committed as the quality.
    bar->setValue(33);
    EXPECT_EQ(Find<QLineEdit>(d, "Text1")->text(), "33");
    Click(d, "OKButton");
  });
  EXPECT_EQ(w->copies().committed().quality, 33);
  EXPECT_TRUE(w->copies().committed().use_configured_jpeg);
}

TEST_F(CustomizerScenario, BatchOptionsWindowRefusesLimitsOutOfRange) {
  // PreSelErr 7 matches no Combo3 entry, so Combo3 shows index 0.
  WriteBaseline([](SettingsStore& s) { s.Set(kMainSection, "PreSelErr", "7"); });
  auto w = Start();
  InWindow(*w, "Command5", "Form6", [this](QDialog& d) {
    EXPECT_EQ(Find<QComboBox>(d, "Combo3")->currentIndex(), 0);  // 7 has no entry
    EXPECT_EQ(Find<QComboBox>(d, "Combo1")->currentText(), "後回しにする＜デフォルト＞");
    // 99 is refused with a message and the dialog stays open; 3500 is accepted.
    Find<QLineEdit>(d, "Text1")->setText("99");
    Click(d, "OKButton");
    EXPECT_EQ(LastMessage(), "指定された値が不正です。");
    EXPECT_EQ(script_.messages().back().title, "ケルマリンカスタマイザ");
    EXPECT_TRUE(d.isVisible());
    Find<QLineEdit>(d, "Text1")->setText("3500");
    Find<QLineEdit>(d, "Text2")->setText("4");
    Find<QComboBox>(d, "Combo1")->setCurrentIndex(5);  // スキップ（保存しない）
    // Option2 becomes batch_own_prefix = true; the other fields come from Text1, Text2 and the
    // combos.
    Click(d, "Option2");
    Click(d, "OKButton");
  });
  const CustomizerSettings& c = w->copies().committed();
  EXPECT_EQ(c.max_pixels, 3500);
  EXPECT_EQ(c.max_rate, 4);
  EXPECT_EQ(c.small_picture_policy, 3);
  EXPECT_EQ(c.error_policy, 2);
  EXPECT_TRUE(c.batch_own_prefix);
}

TEST_F(CustomizerScenario, ClipboardLinkWindowWritesItsKeysAndShowsItsButtonNextTime) {
  WriteBaseline();
  auto w = Start();
  auto* link = Find<QAbstractButton>(*w, "Command0");
  // Before any link setup, the button's top lies at or below the window's height.
  EXPECT_GE(link->geometry().top(), w->height());  // out of sight

  // Its access key still reaches it.
  w->activateWindow();
  // The window must be active, or Alt+0 never reaches the hidden button.
  ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
  bool opened = false;
  ExpectDialog(script_, "Form0", [&opened](QDialog& d) {
    opened = true;
    EXPECT_EQ(d.windowTitle(), "クリップボード連携アプリケーションの設定");
    Click(d, "CancelButton");
  });
  // The button animates its click, so the dialog opens only after a delay; up to 3000 ms are
  // allowed.
  QTest::keyClick(w.get(), Qt::Key_0, Qt::AltModifier);
  EXPECT_TRUE(
      QTest::qWaitFor([&opened] { return opened; }, 3000));  // the button animates its click

  InWindow(*w, "Command0", "Form0", [this](QDialog& d) {
    auto* toggle = Find<QAbstractButton>(d, "Command1");
    EXPECT_EQ(toggle->text(), "クリップボード連携機能を[ 無効 ]にする(&L)");
    EXPECT_TRUE(Find<QCheckBox>(d, "Check1")->isChecked());
    EXPECT_TRUE(Find<QCheckBox>(d, "Check2")->isChecked());
    EXPECT_FALSE(Find<QCheckBox>(d, "Check3")->isChecked());
    // The baseline's CMethod "3" shows here as index 3.
    EXPECT_EQ(Find<QComboBox>(d, "Combo1")->currentIndex(), 3);  // CMethod
    EXPECT_EQ(Find<QComboBox>(d, "Combo2")->currentIndex(), 2);
    EXPECT_EQ(Find<QComboBox>(d, "Combo2")->count(), 6);  // four modes, Crisp, the working filter
    // The toggle flips its text and disables Frame1; the second click restores both.
    toggle->click();
    EXPECT_EQ(toggle->text(), "クリップボード連携機能を[ 有効 ]にする(&L)");
    EXPECT_FALSE(Find<QGroupBox>(d, "Frame1")->isEnabled());
    toggle->click();

    // A program path that does not exist is refused and the dialog stays open.
    Find<QLineEdit>(d, "Text1")->setText(Path("no-such-program"));
    Click(d, "OKButton");
    EXPECT_EQ(LastMessage(), "指定されたファイルは存在しません。");
    EXPECT_EQ(script_.messages().back().title, "ケルマリン");
    EXPECT_TRUE(d.isVisible());

    // The queued file answer makes Command2 fill Text1 with the existing viewer file.
    script_.QueueFile({1, Path("viewer"), 1, false});
    Click(d, "Command2");
    EXPECT_EQ(Find<QLineEdit>(d, "Text1")->text(), Path("viewer"));
    // Index 6 relabels Label1 and shows HScroll3.
    Find<QComboBox>(d, "Combo1")->setCurrentIndex(6);
    EXPECT_EQ(Find<QLabel>(d, "Label1")->text(), "横幅(&X)");
    EXPECT_TRUE(Find<QScrollBar>(d, "HScroll3")->isVisibleTo(&d));
    auto* width = Find<QLineEdit>(d, "Text2");
    // Non-numeric text is replaced at once by the bar's value of 100; 300 moves HScroll1 to match.
    width->setText("abc");
    EXPECT_EQ(width->text(), "100");  // at once the bar's value
    width->setText("300");
    EXPECT_EQ(Find<QScrollBar>(d, "HScroll1")->value(), 300);
    Find<QLineEdit>(d, "Text3")->setText("200");
    // HScroll3 drives Text4, so 10 appears there.
    Find<QScrollBar>(d, "HScroll3")->setValue(10);
    EXPECT_EQ(Find<QLineEdit>(d, "Text4")->text(), "10");
    Click(d, "OKButton");
  });
  // Written straight away, not through saving.
  const Keys keys = Section(kMainSection);
  // OK writes these keys at once without Command8. CRModeOn stays "0" because the link state
  // itself is written only on saving.
  EXPECT_EQ(keys.at("CMethod"), "6");
  EXPECT_EQ(keys.at("CV6"), "300");
  EXPECT_EQ(keys.at("CV52"), "200");
  EXPECT_EQ(keys.at("B_Red"), "10");
  EXPECT_EQ(keys.at("B_Green"), "255");
  EXPECT_EQ(keys.at("CRInit"), "1");
  EXPECT_EQ(keys.at("CRModeOn"), "0");  // the link state waits for saving
  // The link settings are also kept in the committed copy, to be saved later.
  EXPECT_TRUE(w->copies().committed().link_mode);
  EXPECT_TRUE(w->copies().committed().link_hides_batch_form);
  EXPECT_EQ(w->copies().committed().linked_program, Path("viewer"));
  // Closing does not save, so the second window sees only the keys that OK wrote to disk.
  w->close();

  auto again = Start();
  const QRect shown = Find<QAbstractButton>(*again, "Command0")->geometry();
  // This time the button sits at kResetRowTop and lies fully inside the window.
  EXPECT_EQ(shown.top(), CustomizerMainWindow::kResetRowTop);
  EXPECT_LE(shown.bottom(), again->height());
}

}  // namespace
}  // namespace kelmarin
