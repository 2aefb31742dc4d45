// Scenarios of the toolbar's pictures and keys, the tip window and the focus
// cycle between the editor's windows, on the offscreen platform.
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QDialog>
#include <QEnterEvent>
#include <QLabel>
#include <QTest>
#include <vector>

#include "editor/batch_settings_window.h"
#include "editor/file_list_window.h"
#include "editor/focus_cycle.h"
#include "editor/navigator_window.h"
#include "editor/op_records.h"
#include "editor/resize_panel.h"
#include "editor/selector_tip.h"
#include "editor/status_line.h"
#include "editor/tool_selector.h"
#include "editor/toolbar_pictures.h"
#include "tool_panel_scenario.h"

namespace kelmarin {
namespace {

using scenario::ToolPanelScenario;

class ToolbarScenario : public ToolPanelScenario {
 protected:
  void SetUp() override {
    ToolPanelScenario::SetUp();
    // Away from every window, so that no button starts under the mouse.
    QCursor::setPos(5000, 5000);
  }

  void Activate() {
    window_->show();
    // The offscreen platform does not hand the activation back from a tool
    // window that went (the list's wait window).
    QApplication::setActiveWindow(window_.get());
    window_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
  }

  QToolButton* Button(int i) const { return window_->toolbar_button(i); }
  int Image(int i) const { return Button(i)->property("Image").toInt(); }

  // The window holding the focus, by name; "trap" when a focus trap kept
  // it, "" when nothing has it.
  QString Holder() const {
    QWidget* f = QApplication::focusWidget();
    if (!f) return {};
    if (f->objectName() == QStringLiteral("PrevFocus") ||
        f->objectName() == QStringLiteral("NextFocus"))
      return QStringLiteral("trap");
    const std::pair<QWidget*, const char*> windows[] = {
        {Button(0)->parentWidget(), "toolbar"}, {editor_->selector(), "selector"},
        {editor_->resize_panel(), "tool"},      {editor_->tool_panel(), "tool"},
        {editor_->navigator(), "navigator"},    {editor_->picture_window(), "picture"},
        {editor_->batch_settings(), "batch"},   {editor_->file_list(), "list"},
    };
    for (const auto& [w, name] : windows)
      if (w && w->isAncestorOf(f)) return QString::fromLatin1(name);
    QString path;
    for (QWidget* w = f; w; w = w->parentWidget()) path += w->objectName() + u'<';
    return QStringLiteral("elsewhere: ") + path;
  }

  QWidget* Step(bool back = false) {
    QWidget* f = QApplication::focusWidget();
    EXPECT_TRUE(f);
    if (!f) return nullptr;
    QTest::keyClick(f, back ? Qt::Key_Backtab : Qt::Key_Tab,
                    back ? Qt::ShiftModifier : Qt::NoModifier);
    return QApplication::focusWidget();
  }

  // Tabs until the focus is back where it started: the windows passed, in
  // order, each stay counted once.
  std::string Round(bool back) {
    QWidget* start = QApplication::focusWidget();
    QStringList passed{Holder()};
    for (int i = 0; i < 300; ++i) {
      QWidget* now = Step(back);
      const QString holder = Holder();
      if (holder != passed.back()) passed << holder;
      if (now == start || holder.isEmpty() || holder == QStringLiteral("trap")) break;
    }
    return passed.join(QStringLiteral(" > ")).toStdString();
  }

  bool Grey(const QImage& image) {
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) {
        const QColor c = image.pixelColor(x, y);
        if (std::abs(c.red() - c.green()) > 2 || std::abs(c.green() - c.blue()) > 2) return false;
      }
    return true;
  }

  // A quarter turn right, as an applied operation.
  void Turn() {
    ASSERT_TRUE(editor_->ApplyOperation([](DibImage& p) {
      DibImage turned;
      if (RotateBits(p.header(), p.pixels(), 1, turned.header_slot(), turned.pixels_slot()) != -1)
        return false;
      p = std::move(turned);
      return true;
    }));
  }
};

TEST_F(ToolbarScenario, TabAndShiftTabGoRoundTheWindowsThroughTheirEntries) {
  Start(300, 200);
  Activate();
  Button(0)->setFocus(Qt::TabFocusReason);
  EXPECT_EQ(Round(false), "toolbar > selector > tool > navigator > picture > toolbar");
  EXPECT_EQ(Round(true), "toolbar > picture > navigator > tool > selector > toolbar");

  // Where each window is entered: the list, the panel's first control, the
  // magnifier button, the picture box, the first enabled toolbar button.
  QWidget* list = editor_->selector()->findChild<QComboBox*>(QStringLiteral("Combo1"));
  QWidget* first = EdgeControl(editor_->resize_panel(), true);
  QWidget* last = EdgeControl(editor_->resize_panel(), false);
  ASSERT_TRUE(first && last && first != last);
  QWidget* magnifier = editor_->navigator()->findChild<QWidget*>(QStringLiteral("Command4"));
  QWidget* box = editor_->picture_window()->findChild<QWidget*>(QStringLiteral("Picture1"));
  Button(9)->setFocus(Qt::TabFocusReason);
  EXPECT_EQ(Step(), list);
  EXPECT_EQ(Step(), first);
  last->setFocus(Qt::TabFocusReason);
  EXPECT_EQ(Step(), magnifier);
  EXPECT_EQ(Step(), box);
  EXPECT_EQ(Step(), Button(0));
  // Backward: the last control of each window, the toolbar's last button.
  EXPECT_EQ(Step(true), box);
  EXPECT_EQ(Step(true), magnifier);
  EdgeControl(editor_->navigator(), true)->setFocus(Qt::BacktabFocusReason);
  EXPECT_EQ(Step(true), last);
  first->setFocus(Qt::BacktabFocusReason);
  EXPECT_EQ(Step(true), list);
  EXPECT_EQ(Step(true), Button(9));
  // Without the magnifier button the navigator is entered at its zoom list.
  magnifier->hide();
  box->setFocus(Qt::BacktabFocusReason);
  EXPECT_EQ(Step(true), editor_->navigator()->findChild<QWidget*>(QStringLiteral("Combo1")));
  magnifier->show();

  // The traps sit off the windows' left edges.
  for (QWidget* w : {static_cast<QWidget*>(editor_->resize_panel()),
                     static_cast<QWidget*>(editor_->navigator())}) {
    auto* trap = w->findChild<QWidget*>(QStringLiteral("NextFocus"), Qt::FindDirectChildrenOnly);
    ASSERT_TRUE(trap);
    EXPECT_EQ(trap->x(), -trap->width());
  }
}

TEST_F(ToolbarScenario, ATabEntersAToolPanelAtItsStartControl) {
  Start(300, 200);
  Activate();
  ToolPanel& panel = Choose(kTextTool);
  QApplication::processEvents();  // the new panel gets its traps
  Button(9)->setFocus(Qt::TabFocusReason);
  Step();
  EXPECT_EQ(Step(), panel.StartFocus());
  Button(0)->setFocus(Qt::TabFocusReason);
  EXPECT_EQ(Round(false), "toolbar > selector > tool > navigator > picture > toolbar");
}

TEST_F(ToolbarScenario, AltWithAKeyFocusesTheCurrentToolWindow) {
  Start(300, 200);
  Activate();
  // Z is no access key of these panels.
  editor_->picture_window()->setFocus();
  QTest::keyClick(editor_->picture_window(), Qt::Key_Z, Qt::AltModifier);
  EXPECT_EQ(Holder(), "tool");
  ToolPanel& panel = Choose(kTextTool);
  QApplication::processEvents();
  editor_->picture_window()->setFocus();
  QTest::keyClick(editor_->picture_window(), Qt::Key_Z, Qt::AltModifier);
  EXPECT_EQ(QApplication::focusWidget(), panel.StartFocus());
}

TEST_F(ToolbarScenario, TheButtonSelectorIsPassedBy) {
  Store(QStringLiteral("SeleStyle"), QStringLiteral("1"));
  Start(300, 200);
  Activate();
  Button(0)->setFocus(Qt::TabFocusReason);
  EXPECT_EQ(Round(false), "toolbar > tool > navigator > picture > toolbar");
  EXPECT_EQ(Round(true), "toolbar > picture > navigator > tool > toolbar");
}

TEST_F(ToolbarScenario, BatchModeGoesFromTheToolbarToTheBatchFormAndTheList) {
  QDir(home_.path()).mkpath(QStringLiteral("batch"));
  const DibImage pattern = scenario::Pattern(40, 30);
  for (const char* name : {"batch/a.bmp", "batch/b.bmp"})
    ASSERT_EQ(SaveBMP(Path(name).toUtf8().constData(), pattern.header(), pattern.pixels()), -1);
  MainWindowSetup setup;
  setup.settings_path = Path("settings.ini");
  setup.folders.app = home_.path();
  setup.folders.documents = Path("docs");
  setup.folders.pictures = Path("pics");
  setup.folders.local_app_data = Path("data");
  setup.arguments = {Path("batch")};
  setup.dialogs = &script_;
  window_ = std::make_unique<MainWindow>(setup);
  window_->show();
  window_->Start();
  window_->resize(1100, 760);
  editor_ = window_->editor();
  ASSERT_TRUE(editor_ && editor_->file_list() && editor_->batch_settings());
  editor_->file_list()->WaitForThumbnails();
  // The thumbnails' wait window goes once they are in.
  QWidget* wait = editor_->file_list()->findChild<QWidget*>(QStringLiteral("PVwaitForm"));
  QTRY_VERIFY(!wait || !wait->isVisible());
  Activate();
  Button(0)->setFocus(Qt::TabFocusReason);
  EXPECT_EQ(Round(false), "toolbar > batch > list > toolbar");
  EXPECT_EQ(Round(true), "toolbar > list > batch > toolbar");
}

TEST_F(ToolbarScenario, PicturesFollowTheEnabledStateTheMouseAndTheFocus) {
  Start(300, 200);
  Activate();
  editor_->picture_window()->StartFocus()->setFocus();
  // Undo and redo have nothing yet: their disabled pictures, in greys.
  EXPECT_FALSE(Button(1)->isEnabled() || Button(2)->isEnabled());
  for (int i = 0; i < kToolbarButtonCount; ++i)
    EXPECT_EQ(Image(i), Button(i)->isEnabled() ? kImageNormal : kImageDisabled) << i;
  EXPECT_TRUE(Grey(Button(2)->grab().toImage()));
  EXPECT_FALSE(Grey(Button(0)->grab().toImage()));

  QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
  QApplication::sendEvent(Button(0), &enter);
  EXPECT_EQ(Image(0), kImageHover);
  const QImage hover = Button(0)->grab().toImage();
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(Button(0), &leave);
  EXPECT_EQ(Image(0), kImageNormal);
  EXPECT_NE(Button(0)->grab().toImage(), hover);

  // The focus shows the hover picture too; Left and Right pass the disabled
  // buttons by and wrap at the ends.
  Button(0)->setFocus(Qt::TabFocusReason);
  EXPECT_EQ(Image(0), kImageHover);
  QTest::keyClick(Button(0), Qt::Key_Right);
  EXPECT_EQ(QApplication::focusWidget(), Button(3));
  EXPECT_EQ(Image(0), kImageNormal);
  EXPECT_EQ(Image(3), kImageHover);
  QTest::keyClick(Button(3), Qt::Key_Left);
  QTest::keyClick(Button(0), Qt::Key_Left);
  EXPECT_EQ(QApplication::focusWidget(), Button(9));

  // A press acts at once and shows the pressed picture until the release.
  QTest::mousePress(Button(5), Qt::LeftButton);
  EXPECT_EQ(Image(5), kImagePressed);
  EXPECT_EQ(window_->status_line().text(), StatusMessageOf(1015).text);
  QTest::mouseRelease(Button(5), Qt::LeftButton);
  EXPECT_EQ(Image(5), kImageNormal);

  // Enter and Space press a focused button (save asks for a name).
  script_.QueueFile({});
  script_.QueueFile({});
  Button(3)->setFocus(Qt::TabFocusReason);
  QTest::keyClick(Button(3), Qt::Key_Return);
  QTest::keyClick(Button(3), Qt::Key_Space);
  EXPECT_EQ(script_.asked().count(QStringLiteral("file")), 2);

  // A disabled button takes no press.
  QTest::mousePress(Button(2), Qt::LeftButton);
  EXPECT_EQ(Image(2), kImageDisabled);
  QTest::mouseRelease(Button(2), Qt::LeftButton);

  // Enabling and disabling set the normal and disabled pictures.
  Turn();
  EXPECT_EQ(Image(1), kImageNormal);
  Button(1)->setEnabled(false);
  EXPECT_EQ(Image(1), kImageDisabled);
  EXPECT_EQ(script_.unexpected(), 0);
}

TEST_F(ToolbarScenario, UndoAndRedoPartsGoAWholePictureInBothSizes) {
  for (const bool mini : {false, true}) {
    Store(QStringLiteral("MiniToolBar"), mini ? QStringLiteral("True") : QStringLiteral("False"));
    Editor* editor = Start(30, 20);
    ASSERT_EQ(window_->toolbar_face().mini(), mini);
    EXPECT_EQ(Button(1)->size(), ToolbarButtonRect(mini, 1).size());
    // Two pictures (as opened and turned), each with a settings record.
    auto scale = [&](const char* percent) {
      scenario::Type(scenario::Find<QLineEdit>(*editor->resize_panel(), "Text1"),
                     QString::fromLatin1(percent));
      editor->resize_panel()->FlushRecord();
    };
    scale("50");
    Turn();
    scale("70");
    // The small buttons are halved: the outer halves go a whole picture.
    const QPoint undo_step(mini ? 24 : 40, mini ? 12 : 40);
    const QPoint redo_step(mini ? 8 : 20, mini ? 12 : 40);
    const QPoint undo_part = mini ? QPoint(4, 12) : QPoint(5, 5);
    const QPoint redo_part = mini ? QPoint(28, 12) : QPoint(55, 5);
    // One step back stays on the turned picture; the part goes over it.
    QTest::mouseClick(Button(1), Qt::LeftButton, {}, undo_step);
    EXPECT_EQ(editor->picture().width(), 20) << mini;
    QTest::mousePress(Button(1), Qt::LeftButton, {}, undo_part);
    EXPECT_EQ(editor->picture().width(), 30) << mini;
    EXPECT_FALSE(editor->history()->can_undo()) << mini;
    EXPECT_EQ(Image(1), kImageDisabled);
    QTest::mouseRelease(Button(1), Qt::LeftButton, {}, undo_part);
    // Likewise forward.
    QTest::mouseClick(Button(2), Qt::LeftButton, {}, redo_step);
    EXPECT_EQ(editor->picture().width(), 30) << mini;
    QTest::mouseClick(Button(1), Qt::LeftButton, {}, undo_step);
    QTest::mouseClick(Button(2), Qt::LeftButton, {}, redo_part);
    EXPECT_EQ(editor->picture().width(), 20) << mini;
    window_.reset();
  }
  // The pressed part is drawn sunken on its side only.
  for (const bool mini : {false, true}) {
    const QImage part = ToolbarPicture(mini, 1, kImagePartDown);
    const QImage pressed = ToolbarPicture(mini, 1, kImagePressed);
    EXPECT_NE(part, pressed);
    const QPoint far_corner(part.width() - 1, part.height() - 1);
    EXPECT_EQ(part.pixelColor(0, 0), pressed.pixelColor(0, 0)) << "dark top left edge, sunken";
    EXPECT_NE(part.pixelColor(far_corner), pressed.pixelColor(far_corner))
        << "the rest stays raised";
  }
}

TEST_F(ToolbarScenario, TheTipFollowsTheMouseOverSmallButtons) {
  Store(QStringLiteral("MiniToolBar"), QStringLiteral("True"));
  Store(QStringLiteral("SeleStyle"), QStringLiteral("1"));
  Start(300, 200);
  // All of it on the screen, where the mouse can be.
  window_->resize(790, 560);
  Activate();
  SelectorTip& tip = window_->selector_tip();
  EXPECT_EQ(tip.objectName(), QStringLiteral("SelectorTip"));
  auto at = [](QWidget* w) { return w->mapToGlobal(QPoint(w->width() / 2, w->height() / 2)); };
  auto tick = [&](QPoint mouse) {
    QCursor::setPos(mouse);
    window_->Tick();
  };
  ASSERT_EQ(QApplication::widgetAt(at(Button(0))), Button(0));

  tick(at(Button(0)));
  EXPECT_TRUE(tip.isVisible());
  EXPECT_EQ(tip.text(), ToolbarTip(0));
  auto* label = tip.findChild<QLabel*>(QStringLiteral("Label1"));
  EXPECT_EQ(tip.geometry(), TipGeometry(at(Button(0)), label->sizeHint()));
  EXPECT_EQ(tip.width(), label->sizeHint().width() + 16);
  EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(ToolbarTip(0)));
  for (int i = 1; i < TipSchedule::kShownTicks; ++i) tick(at(Button(0)));
  EXPECT_TRUE(tip.isVisible());
  tick(at(Button(0)));
  EXPECT_FALSE(tip.isVisible());

  // A selector button, a disabled button, outside the window.
  QWidget* left_turn = editor_->selector()->findChild<QWidget*>(QStringLiteral("Picture1_1"));
  ASSERT_EQ(QApplication::widgetAt(at(left_turn)), left_turn);
  tick(at(left_turn));
  EXPECT_TRUE(tip.isVisible());
  EXPECT_EQ(tip.text(), Tool(1).tip);
  tick(at(Button(2)));
  EXPECT_FALSE(tip.isVisible());
  tick(at(Button(6)));
  EXPECT_TRUE(tip.isVisible());
  tick(window_->frameGeometry().topLeft() - QPoint(10, 10));
  EXPECT_FALSE(tip.isVisible());

  // None while a dialog is open.
  QDialog dialog(window_.get());
  dialog.setModal(true);
  dialog.show();
  tick(at(Button(7)));
  EXPECT_FALSE(tip.isVisible());
  dialog.hide();
  tick(at(Button(7)));
  EXPECT_TRUE(tip.isVisible());
  // The mouse onto the tip hides it, and so does a press on the button.
  QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
  QApplication::sendEvent(&tip, &enter);
  EXPECT_FALSE(tip.isVisible());
  tick(at(Button(6)));
  EXPECT_TRUE(tip.isVisible());
  script_.QueueAnswer(Answer::Ok);  // no customizer beside the program
  QTest::mousePress(Button(6), Qt::LeftButton);
  EXPECT_FALSE(tip.isVisible());
  EXPECT_EQ(script_.unexpected(), 0);
}

TEST_F(ToolbarScenario, TheLargeButtonsHaveNoTip) {
  Start(300, 200);
  Activate();
  const QPoint mouse = Button(0)->mapToGlobal(QPoint(10, 10));
  window_->selector_tip().TickAt(mouse, Button(0));
  EXPECT_FALSE(window_->selector_tip().isVisible());
  EXPECT_TRUE(Button(0)->toolTip().isEmpty());
}

}  // namespace
}  // namespace kelmarin

namespace kelmarin {
namespace {

TEST_F(ToolbarScenario, ShiftOverThePictureShowsTheScrollingPointerUntilAKeyIsReleased) {
  Start(600, 400);
  Activate();
  PictureWindow& view = *editor_->picture_window();
  QWidget* box = view.findChild<QWidget*>(QStringLiteral("Picture1"));
  ASSERT_TRUE(box && box->isVisible());
  QCursor::setPos(box->mapToGlobal(QPoint(5, 5)));
  auto shift = [&](bool press) {
    QWidget* f = QApplication::focusWidget();
    if (press) {
      QTest::keyPress(f, Qt::Key_Shift);
    } else {
      QTest::keyRelease(f, Qt::Key_Shift, Qt::ShiftModifier);
    }
  };
  Button(0)->setFocus();

  // The resize tool in separate mode: the four-way pointer, and back to it.
  scenario::Find<QCheckBox>(*editor_->resize_panel(), "Check2")->click();
  EXPECT_EQ(box->cursor().shape(), Qt::SizeAllCursor);
  shift(true);
  EXPECT_EQ(box->cursor().shape(), Qt::OpenHandCursor);
  shift(false);
  EXPECT_EQ(box->cursor().shape(), Qt::SizeAllCursor);
  // Picking a colour and done: the tool's pointer again.
  view.set_on_pick([](QColor) {});
  EXPECT_EQ(box->cursor().shape(), Qt::CrossCursor);
  view.set_on_pick(nullptr);
  EXPECT_EQ(box->cursor().shape(), Qt::SizeAllCursor);

  // Back to the resize tool from the text tool, whose panel leaves the
  // normal pointer as it goes: the four-way pointer of separate mode again.
  Choose(kTextTool);
  editor_->SelectTool(0);
  QApplication::processEvents();
  EXPECT_EQ(box->cursor().shape(), Qt::SizeAllCursor);

  // The trim tool: the pointer of the zone last found.
  Choose(kTrimTool);
  view.Press(QPointF(10, 10), Qt::LeftButton, {});
  view.Move(QPointF(120, 120), Qt::LeftButton, {});
  view.Release(QPointF(120, 120));
  view.Move(QPointF(60, 60), Qt::NoButton, {});
  ASSERT_EQ(view.hover_zone(), 1);
  EXPECT_EQ(box->cursor().shape(), Qt::SizeAllCursor);
  shift(true);
  EXPECT_EQ(box->cursor().shape(), Qt::OpenHandCursor);
  // Moving with the pointer on keeps it; the drag shows the closed hand.
  view.Move(QPointF(62, 60), Qt::NoButton, {});
  EXPECT_EQ(box->cursor().shape(), Qt::OpenHandCursor);
  view.Press(QPointF(62, 60), Qt::LeftButton, {});
  EXPECT_EQ(box->cursor().shape(), Qt::ClosedHandCursor);
  view.Release(QPointF(62, 60));
  shift(false);
  EXPECT_EQ(box->cursor().shape(), Qt::SizeAllCursor);
  EXPECT_FALSE(view.scroll_pointer());

  // Shift with the mouse away from the picture changes nothing.
  QCursor::setPos(Button(0)->mapToGlobal(QPoint(2, 2)));
  shift(true);
  EXPECT_FALSE(view.scroll_pointer());
  shift(false);
}

}  // namespace
}  // namespace kelmarin
