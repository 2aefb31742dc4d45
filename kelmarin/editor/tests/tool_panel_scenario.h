// What the scenarios of the tool panels share: the program started on a
// pattern picture with the scripted dialogs, a tool chosen, and pictures
// compared.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <cstring>

#include "batch/settings_store.h"
#include "editor/editor.h"
#include "editor/main_window.h"
#include "editor/picture_window.h"
#include "editor/tool_panel.h"
#include "editor/undo_store.h"
#include "editor/visible_preview.h"
#include "testing/window_driving.h"
#include "widgets/colour_window.h"
#include "widgets/scripted_dialogs.h"
#include "zanto.h"

namespace kelmarin::scenario {

// A w x h picture with a pattern in every channel, so every operation
// shows: blue across, green down, red in 16-pixel squares.
inline DibImage Pattern(int w, int h) {
  DibImage image;
  int32_t stride = 0;
  CreateFullColorBitmap(image.header_slot(), image.pixels_slot(), w, h, &stride, nullptr);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* p = image.pixels() + size_t(h - 1 - y) * stride + size_t(x) * 3;
      p[0] = uint8_t(x * 255 / w);
      p[1] = uint8_t(y * 255 / h);
      p[2] = uint8_t(((x / 16 + y / 16) % 2) * 200 + 20);
    }
  return image;
}

inline DibImage Copy(const DibImage& d) {
  DibImage c;
  int32_t stride = 0;
  CreateFullColorBitmap(c.header_slot(), c.pixels_slot(), d.width(), d.height(), &stride,
                        d.header());
  std::memcpy(c.pixels(), d.pixels(), size_t(stride) * d.height());
  return c;
}

inline bool SamePixels(const DibImage& a, const DibImage& b) {
  return a && b && a.width() == b.width() && a.height() == b.height() &&
         std::memcmp(a.pixels(), b.pixels(), size_t(a.stride()) * a.height()) == 0;
}

// Channel c (0 blue, 1 green, 2 red) of pixel (x, y), y from the top.
inline int At(const DibImage& d, int x, int y, int c) {
  return d.pixels()[size_t(d.height() - 1 - y) * d.stride() + size_t(x) * 3 + c];
}

using kelmarin::Find;
using kelmarin::Type;

// Types any text, as an input method hands it over: one key event a
// character.
inline void TypeText(QWidget* w, const QString& text) {
  for (const QChar c : text) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
    QApplication::sendEvent(w, &press);
  }
}

class ToolPanelScenario : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* d : {"pics", "data", "docs"})
      QDir(home_.path()).mkpath(QString::fromLatin1(d));
    SetAppDialogs(&script_);
  }
  void TearDown() override {
    window_.reset();
    SetAppDialogs(nullptr);
  }
  QString Path(const char* name) const { return home_.filePath(QString::fromUtf8(name)); }

  void Store(const QString& key, const QString& value) {
    SettingsStore store(Path("settings.ini"));
    store.Set(QStringLiteral("QVT"), key, value);
    ASSERT_TRUE(store.Flush());
  }

  // Starts the program on a w x h pattern, shown at 100 %.
  Editor* Start(int w, int h) {
    const QString picture = Path("photo.bmp");
    const DibImage pattern = Pattern(w, h);
    EXPECT_EQ(SaveBMP(picture.toUtf8().constData(), pattern.header(), pattern.pixels()), -1);
    MainWindowSetup setup;
    setup.settings_path = Path("settings.ini");
    setup.folders.app = home_.path();
    setup.folders.documents = Path("docs");
    setup.folders.pictures = Path("pics");
    setup.folders.local_app_data = Path("data");
    setup.arguments = {picture};
    setup.dialogs = &script_;
    window_ = std::make_unique<MainWindow>(setup);
    window_->show();
    window_->Start();
    // After the start, which places the window where it was last.
    window_->resize(1100, 760);
    QApplication::processEvents();
    editor_ = window_->editor();
    EXPECT_TRUE(editor_ && editor_->picture_open());
    return editor_;
  }

  // Chooses a tool as the selector does; the panel has written its first
  // record once the events have run.
  ToolPanel& Choose(int tool) {
    editor_->SelectTool(tool);
    QApplication::processEvents();
    EXPECT_EQ(editor_->tool_no(), tool);
    EXPECT_TRUE(editor_->tool_panel());
    return *editor_->tool_panel();
  }

  // Waits for the record a settled change writes.
  void WaitForRecord() {
    const QString before = editor_->history()->current_record();
    QTRY_VERIFY_WITH_TIMEOUT(editor_->history()->current_record() != before, 5000);
  }

  void Undo() { window_->toolbar_button(1)->click(); }
  void Redo() { window_->toolbar_button(2)->click(); }

  QTemporaryDir home_;
  ScriptedDialogs script_;
  std::unique_ptr<MainWindow> window_;
  Editor* editor_ = nullptr;
};

}  // namespace kelmarin::scenario
