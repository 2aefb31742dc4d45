// The customizer beside a running main program: settings saved in the
// customizer reach the main program once the customizer has gone, through
// the same mark the real programs leave and the same store.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <functional>
#include <optional>

#include "batch/paths.h"
#include "batch/settings_store.h"
#include "customizer_settings.h"
#include "editor/editor.h"
#include "editor/main_window.h"
#include "main_form.h"
#include "testing/picture_files.h"
#include "testing/window_driving.h"
#include "widgets/customizer_presence.h"
#include "widgets/scripted_dialogs.h"
#include "zanto.h"

namespace kelmarin {
namespace {

class Handover : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* folder : {"docs", "pics", "data", "cfg"}) QDir(home_.path()).mkpath(folder);
    SetAppDialogs(&script_);
  }
  void TearDown() override {
    SetAppDialogs(nullptr);
    EXPECT_EQ(script_.unexpected(), 0);
  }
  QString Path(const char* name) const { return home_.filePath(QString::fromUtf8(name)); }
  FolderLookup Lookup() const { return {home_.path(), Path("docs"), Path("pics"), Path("data")}; }

  QTemporaryDir home_;
  ScriptedDialogs script_;
};

TEST_F(Handover, SettingsSavedInTheCustomizerApplyOnceItHasGone) {
  const QString settings = Path("cfg/KESTRIN.ini");
  ASSERT_TRUE(WriteBmp(Path("a.bmp"), 8, 6));
  MainWindowSetup setup;
  setup.settings_path = settings;
  setup.folders = Lookup();
  setup.dialogs = &script_;
  setup.arguments = {Path("a.bmp")};
  MainWindow main(setup);
  main.Start();
  auto* status_strip = main.findChild<QWidget*>(QStringLiteral("Picture6"));
  ASSERT_TRUE(status_strip);
  EXPECT_TRUE(status_strip->isVisible());
  EXPECT_TRUE(main.settings().photo.auto_orient);

  // The customizer starts on the same store, as its program does.
  std::optional<CustomizerPresence> presence(settings);
  auto customizer = std::make_unique<CustomizerMainWindow>(CustomizerSetup{settings, Lookup()});
  customizer->Start();
  QTest::qWait(1200);  // main's ticks see it running
  ExpectDialog(script_, QStringLiteral("Form3"), [](QDialog& d) {
    Click(d, "Check2");  // the status line
    Click(d, "OKButton");
  });
  customizer->OpenSettingsWindow(3);
  ExpectDialog(script_, QStringLiteral("Form5"), [](QDialog& d) {
    Click(d, "Check6");  // undo
    Click(d, "OKButton");
  });
  customizer->OpenSettingsWindow(5);
  ExpectDialog(script_, QStringLiteral("Form6"), [](QDialog& d) {
    Click(d, "Check1");  // photographs upright
    Click(d, "OKButton");
  });
  customizer->OpenSettingsWindow(6);
  // Meanwhile the main program goes on: size resume toggled (Ctrl+I), a
  // save folder chosen. Neither is in the store yet.
  main.HandleKey(Qt::Key_I, Qt::ControlModifier);
  ASSERT_TRUE(main.settings().size_resume);
  main.mutable_settings().last_save_folder = Path("pics") + u'/';
  customizer->SaveAndExit();
  ASSERT_EQ(script_.messages().back().text, QStringLiteral("設定を保存しました。"));
  // Saved but still running: the main program waits.
  QTest::qWait(1200);
  EXPECT_TRUE(status_strip->isVisible());
  EXPECT_EQ(main.settings().undo_enabled, 1);

  customizer.reset();
  presence.reset();
  EXPECT_TRUE(QTest::qWaitFor([&] { return !status_strip->isVisible(); }, 3000));
  EXPECT_EQ(main.settings().undo_enabled, 0);
  EXPECT_FALSE(main.settings().photo.auto_orient);
  // The main program's own changes outlive the reload, and are stored now.
  EXPECT_TRUE(main.settings().size_resume);
  EXPECT_EQ(main.settings().last_save_folder, Path("pics") + u'/');
  SettingsStore stored(settings);
  EXPECT_EQ(ReadText(stored, QStringLiteral("SizeResume"), QString()), QStringLiteral("True"));
  EXPECT_EQ(ReadText(stored, QStringLiteral("SaveDir"), QString()), Path("pics") + u'/');
  // Without undo, an edit leaves nothing to undo.
  auto* editor = dynamic_cast<Editor*>(main.seams());
  ASSERT_TRUE(editor && editor->OpenPicture(Path("a.bmp")));
  editor->ApplyOperation([](DibImage&) { return true; });
  EXPECT_FALSE(main.toolbar_button(1)->isEnabled());
}

}  // namespace
}  // namespace kelmarin
