// Scenarios of the resize panel, the tool selector and the keys on the
// offscreen platform: the real windows driven by their object names.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "batch/custom_filters.h"
#include "batch/resize_modes.h"
#include "batch/settings.h"
#include "batch/settings_store.h"
#include "editor/editor.h"
#include "editor/main_window.h"
#include "editor/picture_window.h"
#include "editor/resize_panel.h"
#include "editor/status_line.h"
#include "editor/tool_selector.h"
#include "editor/undo_store.h"
#include "testing/window_driving.h"
#include "widgets/colour_window.h"
#include "widgets/filter_editor.h"
#include "widgets/filter_name_dialog.h"
#include "widgets/scripted_dialogs.h"
#include "zanto.hpp"

namespace kelmarin {
namespace {

// A w x h picture with a pattern in every channel, so that resizes and
// filters show.
bool WritePattern(const QString& path, int w, int h) {
  DibImage image;
  int32_t stride = 0;
  if (CreateFullColorBitmap(image.header_slot(), image.pixels_slot(), w, h, &stride, nullptr) !=
      zanto::kDone)
    return false;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* p = image.pixels() + size_t(y) * stride + size_t(x) * 3;
      p[0] = uint8_t(x * 255 / w);
      p[1] = uint8_t(y * 255 / h);
      p[2] = uint8_t(((x / 16 + y / 16) % 2) * 200 + 20);
    }
  return SaveBMP(path.toUtf8().constData(), image.header(), image.pixels()) == zanto::kDone;
}

bool SamePixels(const DibImage& a, const DibImage& b) {
  return a.width() == b.width() && a.height() == b.height() &&
         std::memcmp(a.pixels(), b.pixels(), size_t(a.stride()) * a.height()) == 0;
}

class ResizePanelScenario : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* d : {"pics", "data", "docs"})
      QDir(home_.path()).mkpath(QString::fromLatin1(d));
    SetAppDialogs(&script_);
  }
  void TearDown() override { SetAppDialogs(nullptr); }
  QString Path(const char* name) const { return home_.filePath(QString::fromUtf8(name)); }

  void Store(const QString& key, const QString& value) {
    SettingsStore store(Path("settings.ini"));
    store.Set(QStringLiteral("QVT"), key, value);
    ASSERT_TRUE(store.Flush());
  }

  // Starts the program with a w x h picture on the command line.
  Editor* Start(int w, int h) {
    const QString picture = Path("photo.bmp");
    EXPECT_TRUE(WritePattern(picture, w, h));
    MainWindowSetup setup;
    setup.settings_path = Path("settings.ini");
    setup.folders.app = home_.path();
    setup.folders.documents = Path("docs");
    setup.folders.pictures = Path("pics");
    setup.folders.local_app_data = Path("data");
    setup.arguments = {picture};
    setup.dialogs = &script_;
    window_ = std::make_unique<MainWindow>(setup);
    window_->resize(1000, 700);
    window_->Start();
    auto* editor = window_->editor();
    EXPECT_TRUE(editor && editor->picture_open());
    return editor;
  }

  // The library's own result for the panel's target and mode.
  DibImage Expected(Editor& editor, const DibImage& source) {
    ResizeModeContext c;
    FilterSlots slots;
    FilterKernel kernel;
    c.store = &window_->store();
    c.slots = &slots;
    c.kernel = &kernel;
    c.margin = editor.resize_panel()->state().margin;
    DibImage out;
    EXPECT_EQ(ApplyResizeMode(c, editor.resize_panel()->mode(), ResizeModeList(window_->store()),
                              editor.resize_panel()->state().Target(), source, out),
              kModeDone);
    return out;
  }

  DibImage Copy(const DibImage& d) {
    DibImage c;
    int32_t stride = 0;
    CreateFullColorBitmap(c.header_slot(), c.pixels_slot(), d.width(), d.height(), &stride,
                          d.header());
    std::memcpy(c.pixels(), d.pixels(), size_t(stride) * d.height());
    return c;
  }

  QTemporaryDir home_;
  ScriptedDialogs script_;
  std::unique_ptr<MainWindow> window_;
};

TEST_F(ResizePanelScenario, HalfSizePreviewRunUndoRedo) {
  Editor* editor = Start(6000, 4000);  // 24 megapixels
  ResizePanel& panel = *editor->resize_panel();
  EXPECT_EQ(panel.objectName(), QStringLiteral("ReSizeForm"));
  EXPECT_TRUE(panel.isVisible());
  auto* make = Find<QAbstractButton>(panel, "MakeButton");
  EXPECT_FALSE(make->isEnabled());
  const DibImage opened = Copy(editor->picture());
  const QString records_before = editor->history()->current_record();

  Type(Find<QLineEdit>(panel, "Text1"), QStringLiteral("50"));
  EXPECT_EQ(Find<QLineEdit>(panel, "Text2")->text(), QStringLiteral("3000"));
  EXPECT_EQ(Find<QLineEdit>(panel, "Text3")->text(), QStringLiteral("2000"));
  EXPECT_TRUE(editor->picture_window()->preview_shown());
  EXPECT_EQ(editor->picture_window()->shown_size(), QSize(3000, 2000));
  EXPECT_TRUE(make->isEnabled());
  const DibImage expected = Expected(*editor, opened);

  QTest::mouseClick(make, Qt::LeftButton);
  EXPECT_EQ(editor->picture().width(), 3000);
  EXPECT_FALSE(editor->origin().reshaped);  // the whole picture, scaled
  EXPECT_TRUE(SamePixels(editor->picture(), expected));
  EXPECT_FALSE(editor->picture_window()->preview_shown());
  EXPECT_EQ(Find<QLineEdit>(panel, "Text1")->text(), QStringLiteral("100"));
  EXPECT_FALSE(make->isEnabled());
  // One snapshot and one record more: the record is the snapshot's own.
  EXPECT_NE(editor->history()->current_record(), records_before);
  EXPECT_NE(editor->history()->current_snapshot(), QString(kFirstUndoName));

  // Ctrl+Z from the panel's box, Ctrl+Y from the picture window.
  QTest::keyClick(Find<QLineEdit>(panel, "Text2"), Qt::Key_Z, Qt::ControlModifier);
  EXPECT_TRUE(SamePixels(editor->picture(), opened));
  EXPECT_FALSE(window_->toolbar_button(1)->isEnabled());
  auto* box = editor->picture_window()->findChild<QWidget*>(QStringLiteral("Picture1"));
  box->setFocus();
  QTest::keyClick(box, Qt::Key_Y, Qt::ControlModifier);
  EXPECT_TRUE(SamePixels(editor->picture(), expected));
  EXPECT_EQ(script_.unexpected(), 0);
}

TEST_F(ResizePanelScenario, SeparateModeWithAMarginFromTheColourWindow) {
  Editor* editor = Start(400, 300);
  ResizePanel& panel = *editor->resize_panel();
  Find<QCheckBox>(panel, "Check2")->click();
  EXPECT_TRUE(Find<QLineEdit>(panel, "Text4")->isVisible());
  Type(Find<QLineEdit>(panel, "Text1"), QStringLiteral("50"));
  Type(Find<QLineEdit>(panel, "Text2"), QStringLiteral("500"));
  // The colour window: a pick on the picture, then exact values, then OK.
  Find<QAbstractButton>(panel, "Command3")->click();
  ColourWindow* colour = editor->colour_window();
  ASSERT_TRUE(colour->isVisible());
  EXPECT_EQ(colour->objectName(), QStringLiteral("ColorForm"));
  colour->PickColour(10, 200, 30);
  EXPECT_EQ(colour->colour().green, 200);
  colour->done(QDialog::Accepted);
  EXPECT_EQ(panel.state().margin.red, 10);
  EXPECT_EQ(window_->settings().background_green, 200);
  const Sizes target = panel.state().Target();
  EXPECT_EQ(target.scaled_w, 200);
  EXPECT_EQ(target.canvas_w, 500);
  EXPECT_EQ(target.offset_x, 150);  // the picture's centre stays on the canvas centre
  const DibImage opened = Copy(editor->picture());
  const DibImage expected = Expected(*editor, opened);
  Find<QAbstractButton>(panel, "MakeButton")->click();
  EXPECT_TRUE(editor->origin().reshaped);  // margins added
  ASSERT_EQ(editor->picture().width(), 500);
  EXPECT_EQ(editor->picture().height(), 300);
  EXPECT_TRUE(SamePixels(editor->picture(), expected));
  const uint8_t* corner = editor->picture().pixels();  // bottom-left: margin
  EXPECT_EQ(corner[0], 30);
  EXPECT_EQ(corner[1], 200);
  EXPECT_EQ(corner[2], 10);
}

TEST_F(ResizePanelScenario, RightClickOnTheModeListOpensItsMenu) {
  Editor* editor = Start(64, 48);
  ResizePanel& panel = *editor->resize_panel();
  QString title;
  script_.QueueMenu([&](QMenu& menu) -> QAction* {
    title = menu.title();
    return nullptr;
  });
  auto* list = Find<QComboBox>(panel, "Combo1");
  QTest::mouseRelease(list, Qt::RightButton);
  QTRY_COMPARE_WITH_TIMEOUT(title, QStringLiteral("縮小モードコンボ"), 2000);
}

// Chosen from the mode list, the filter editor keeps the picture, the
// toolbar and the selector waiting, even after the choice's own record.
TEST_F(ResizePanelScenario, TheFilterEditorFromTheModeListKeepsEverythingElseWaiting) {
  Editor* editor = Start(200, 160);
  ResizePanel& panel = *editor->resize_panel();
  Type(Find<QLineEdit>(panel, "Text1"), QStringLiteral("60"));
  Find<QAbstractButton>(panel, "MakeButton")->click();
  ASSERT_TRUE(window_->toolbar_button(1)->isEnabled());
  auto* list = Find<QComboBox>(panel, "Combo1");
  list->setCurrentIndex(list->count() - 1);  // "＝ カスタム設定 ＝"
  Q_EMIT list->activated(list->count() - 1);
  FilterEditor* filters = editor->filter_editor();
  ASSERT_TRUE(filters && filters->isVisible());
  EXPECT_FALSE(panel.isEnabled());
  EXPECT_FALSE(editor->selector()->isEnabled());
  EXPECT_FALSE(editor->picture_window()->isEnabled());
  for (int i = 0; i < 10; ++i) EXPECT_FALSE(window_->toolbar_button(i)->isEnabled()) << i;
  window_->HandleKey(Qt::Key_L, Qt::ControlModifier);  // a turn left, not now
  EXPECT_EQ(editor->picture().width(), 120);
  filters->close();
  EXPECT_TRUE(panel.isEnabled());
  EXPECT_TRUE(editor->selector()->isEnabled());
  EXPECT_TRUE(window_->toolbar_button(1)->isEnabled());
}

TEST_F(ResizePanelScenario, ANamedFilterJoinsTheListAndResizesItsOwnWay) {
  Editor* editor = Start(200, 160);
  ResizePanel& panel = *editor->resize_panel();
  auto* list = Find<QComboBox>(panel, "Combo1");
  EXPECT_EQ(list->count(), 6);
  FilterEditor* filters = editor->OpenFilterEditor(QString());
  ASSERT_TRUE(filters);
  EXPECT_FALSE(panel.isEnabled());  // the panel waits while the editor is open
  filters->findChild<QLineEdit*>(QStringLiteral("KernelText12"))->setText(QStringLiteral("30"));
  filters->findChild<QLineEdit*>(QStringLiteral("KernelText7"))->setText(QStringLiteral("-5"));
  script_.QueueDialog([](QDialog& d) {
    EXPECT_EQ(d.objectName(), QStringLiteral("SaveFilterForm"));
    d.findChild<QLineEdit*>(QStringLiteral("NameText"))->setText(QStringLiteral("くっきり"));
    d.accept();
  });
  filters->findChild<QAbstractButton*>(QStringLiteral("SaveButton"))->click();
  EXPECT_TRUE(panel.isEnabled());
  ASSERT_EQ(list->count(), 7);
  EXPECT_EQ(list->itemText(5), QStringLiteral("くっきり"));
  EXPECT_EQ(panel.mode(), 5);
  Type(Find<QLineEdit>(panel, "Text1"), QStringLiteral("60"));
  const DibImage opened = Copy(editor->picture());
  const DibImage with_filter = Expected(*editor, opened);
  ResizeModeContext c;
  FilterSlots slots;
  FilterKernel kernel;
  c.slots = &slots;
  c.kernel = &kernel;
  DibImage built_in;
  ASSERT_EQ(ApplyResizeMode(c, 3, ResizeModeList(window_->store()), panel.state().Target(), opened,
                            built_in),
            kModeDone);
  EXPECT_FALSE(SamePixels(with_filter, built_in));
  Find<QAbstractButton>(panel, "MakeButton")->click();
  EXPECT_TRUE(SamePixels(editor->picture(), with_filter));
}

TEST_F(ResizePanelScenario, SelectorTurnsAndReturnsToThePanel) {
  Editor* editor = Start(64, 48);
  ToolSelector& selector = *editor->selector();
  EXPECT_EQ(selector.objectName(), QStringLiteral("SelectorForm"));
  auto* list = Find<QComboBox>(selector, "Combo1");
  ASSERT_EQ(list->count(), kToolCount);
  EXPECT_EQ(list->itemText(1), QStringLiteral("左９０°回転"));
  list->setCurrentIndex(1);
  Q_EMIT list->activated(1);
  EXPECT_EQ(editor->picture().width(), 48);
  EXPECT_FALSE(editor->origin().reshaped);  // turned, not reshaped
  EXPECT_TRUE(editor->origin().turned);
  EXPECT_EQ(list->currentIndex(), 0);
  EXPECT_EQ(window_->windowTitle(),
            QStringLiteral("ケルマリン - ") + Path("photo.bmp") + QStringLiteral(" (48x64)"));
  // The resolution dialog: the picture takes the dpi confirmed, the tool stays.
  {
    script_.AnswerEveryDialog([&](QDialog& d) {
      EXPECT_EQ(d.objectName(), QStringLiteral("DensityForm"));
      EXPECT_EQ(window_->status_line().text(), StatusMessageOf(11).text);
      d.findChild<QLineEdit*>(QStringLiteral("Text1"))->setText(QStringLiteral("300"));
      d.findChild<QLineEdit*>(QStringLiteral("Text2"))->setText(QStringLiteral("300"));
      d.accept();
    });
    Q_EMIT list->activated(kDensityTool);
  }
  int32_t dpi_x = 0, dpi_y = 0;
  GetBMPdpi(editor->picture().header(), &dpi_x, &dpi_y);
  EXPECT_EQ(dpi_x, 300);
  EXPECT_EQ(dpi_y, 300);
  EXPECT_EQ(list->currentIndex(), 0);
  // Keys from the picture window: mirror, and Ctrl+1 back to the panel.
  auto* box = editor->picture_window()->findChild<QWidget*>(QStringLiteral("Picture1"));
  box->setFocus();
  QTest::keyClick(box, Qt::Key_2, Qt::ControlModifier);
  EXPECT_EQ(editor->tool_no(), 5);
  EXPECT_FALSE(editor->resize_panel()->isVisible());
  QTest::keyClick(box, Qt::Key_1, Qt::ControlModifier);
  EXPECT_EQ(editor->tool_no(), 0);
  EXPECT_TRUE(editor->resize_panel()->isVisible());
  // A pending preview asks before the tool changes; No discards it.
  Type(Find<QLineEdit>(*editor->resize_panel(), "Text1"), QStringLiteral("50"));
  script_.QueueAnswer(Answer::No);
  box->setFocus();
  QTest::keyClick(box, Qt::Key_M, Qt::ControlModifier);
  EXPECT_FALSE(editor->picture_window()->preview_shown());
  EXPECT_EQ(editor->picture().width(), 48);
  EXPECT_EQ(script_.unexpected(), 0);
}

TEST_F(ResizePanelScenario, ButtonStyleSelectorAndSizeResume) {
  Store(QStringLiteral("SeleStyle"), QStringLiteral("1"));
  Store(QStringLiteral("SizeResume"), QStringLiteral("True"));
  Store(QStringLiteral("fSizResume"), QStringLiteral("True"));
  Store(QStringLiteral("SavWSc"), QStringLiteral("800"));
  Store(QStringLiteral("SavHSc"), QStringLiteral("600"));
  Editor* editor = Start(3000, 4000);
  ToolSelector& selector = *editor->selector();
  EXPECT_EQ(selector.height(), 820 / 15);
  EXPECT_EQ(selector.findChildren<QToolButton*>().size(), size_t(kToolCount));
  // The stored 800 x 600 becomes 450 x 600 for an upright picture.
  EXPECT_EQ(Find<QLineEdit>(*editor->resize_panel(), "Text2")->text(), QStringLiteral("450"));
  EXPECT_EQ(Find<QLineEdit>(*editor->resize_panel(), "Text3")->text(), QStringLiteral("600"));
  EXPECT_TRUE(editor->picture_window()->preview_shown());
}

// A focused box shows a value changed by its bar or by the other box; only
// the box being typed into keeps its text meanwhile.
TEST_F(ResizePanelScenario, AFocusedBoxShowsAValueChangedAnotherWay) {
  Editor* editor = Start(400, 300);
  ResizePanel& panel = *editor->resize_panel();
  auto* scale = Find<QLineEdit>(panel, "Text1");
  auto* width = Find<QLineEdit>(panel, "Text2");
  window_->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
  Type(scale, QStringLiteral("50"));
  ASSERT_EQ(QApplication::focusWidget(), scale);
  // The bar's arrow leaves the focus in the box.
  Find<QScrollBar>(panel, "HScroll1")->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  EXPECT_EQ(panel.state().scale_bar().value, 51);
  EXPECT_EQ(scale->text(), QStringLiteral("51"));
  EXPECT_EQ(width->text(), QStringLiteral("204"));
  // The aspect lock moves the width while its box has the focus.
  Find<QCheckBox>(panel, "Check1")->setChecked(true);
  Type(width, QStringLiteral("200"));
  Find<QScrollBar>(panel, "HScroll3")->setValue(75);
  EXPECT_EQ(width->text(), QStringLiteral("100"));
  // Typed text stays as typed, even where the value reads otherwise.
  Type(scale, QStringLiteral("07"));
  EXPECT_EQ(scale->text(), QStringLiteral("07"));
  EXPECT_EQ(panel.state().scale_bar().value, 7);
}

// The range button only widens the range: nothing is pending, nothing is
// recorded, and another tool is chosen without the apply question.
TEST_F(ResizePanelScenario, TheRangeButtonChangesNothingPending) {
  Editor* editor = Start(400, 300);
  ResizePanel& panel = *editor->resize_panel();
  const QString record = editor->history()->current_record();
  Find<QToolButton>(panel, "Picture2")->click();
  EXPECT_EQ(Find<QLabel>(panel, "Label1")->text(), QStringLiteral("200"));
  EXPECT_EQ(Find<QLineEdit>(panel, "Text2")->text(), QStringLiteral("400"));
  EXPECT_FALSE(Find<QAbstractButton>(panel, "MakeButton")->isEnabled());
  EXPECT_FALSE(editor->picture_window()->preview_shown());
  QTest::qWait(2100);  // the record timer would have fired
  EXPECT_EQ(editor->history()->current_record(), record);
  editor->SelectTool(5);
  EXPECT_EQ(editor->tool_no(), 5);
  EXPECT_EQ(script_.unexpected(), 0);
  EXPECT_TRUE(script_.messages().empty());
}

// A custom filter that cannot be read: the message, then the panel as it
// was before the run, not a status line that says it is still working.
TEST_F(ResizePanelScenario, AFailedFilterRunGivesThePanelBack) {
  Editor* editor = Start(200, 160);
  ResizePanel& panel = *editor->resize_panel();
  WriteCustomFilter(window_->store(), QStringLiteral("くっきり"), {QStringLiteral("1")});
  panel.SetModeCombo();
  auto* list = Find<QComboBox>(panel, "Combo1");
  const int named = list->findText(QStringLiteral("くっきり"));
  ASSERT_GE(named, 0);
  panel.SelectMode(named);
  Type(Find<QLineEdit>(panel, "Text1"), QStringLiteral("50"));
  window_->store().Set(kCustomFilterSection, QStringLiteral("くっきり"),
                       QString());  // gone meanwhile
  auto* make = Find<QAbstractButton>(panel, "MakeButton");
  make->click();
  ASSERT_FALSE(script_.messages().empty());
  EXPECT_EQ(script_.messages().back().text,
            QStringLiteral("カスタム設定「くっきり」読み込み時にエラーが発生しました。"));
  EXPECT_EQ(editor->picture().width(), 200);
  EXPECT_EQ(window_->status_line().text(), StatusMessageOf(0).text);
  EXPECT_TRUE(make->isEnabled());
  EXPECT_TRUE(Find<QAbstractButton>(panel, "CancelButton")->isEnabled());
  EXPECT_TRUE(editor->picture_window()->preview_shown());
}

// Separate mode ticked and unticked again: the panel and its frame are as
// they were, the buttons back in their place.
TEST_F(ResizePanelScenario, UntickingSeparateModeGivesTheRoomBack) {
  Editor* editor = Start(400, 300);
  ResizePanel& panel = *editor->resize_panel();
  QApplication::processEvents();
  QWidget* frame = panel.parentWidget();
  auto* make = Find<QAbstractButton>(panel, "MakeButton");
  auto* modes = Find<QComboBox>(panel, "Combo1");
  const QRect frame_before = frame->geometry();
  const QPoint make_before = make->mapTo(&panel, QPoint()),
               modes_before = modes->mapTo(&panel, QPoint());
  auto* separate = Find<QCheckBox>(panel, "Check2");
  separate->click();
  QApplication::processEvents();
  EXPECT_GT(frame->height(), frame_before.height());
  separate->click();
  QApplication::processEvents();
  EXPECT_EQ(frame->geometry(), frame_before);
  EXPECT_EQ(make->mapTo(&panel, QPoint()), make_before);
  EXPECT_EQ(modes->mapTo(&panel, QPoint()), modes_before);
}

}  // namespace
}  // namespace kelmarin
