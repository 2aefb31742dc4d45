// The custom filter editor and its name dialog: what opening shows, what OK
// and the save button store, the overwrite question, the grid keys, and the
// preview against the library called directly.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "batch/settings.h"
#include "batch/settings_store.h"
#include "test_pictures.h"
#include "testing/window_driving.h"
#include "widgets/filter_editor.h"
#include "widgets/scripted_dialogs.h"

namespace kelmarin {
namespace {

using F = CustomFilterRecord;

// Cells are named KernelText0 to KernelText24 in rows of five, so cell 12 is the centre, 13 is to
// its right and 8 is above it, as the grid-key test walks them.
QLineEdit* Box(QWidget& w, const QString& name) { return Find<QLineEdit>(w, name); }
QLineEdit* Cell(QWidget& w, int i) { return Box(w, QStringLiteral("KernelText%1").arg(i)); }
// Clicks near the left end, where an option's or a check box's mark is.
void Click(QWidget& w, const char* name) {
  // The click lands 8 pixels in from the left and halfway down rather than at the widget's centre,
  // so it hits the round or square mark of an option or check box.
  auto* button = Find<QAbstractButton>(w, QString::fromLatin1(name));
  QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2));
}

// Types a name into the dialog and presses OK; presses キャンセル when the
// dialog is still open after that (the overwrite question was declined).
ScriptedDialogs::DialogScript TypeName(const QString& name, bool* stayed_open = nullptr) {
  // The lambda copies the name and the pointer, so the caller's bool must still exist when the
  // queued dialog finally runs.
  return [=](QDialog& d) {
    Box(d, QStringLiteral("NameText"))->setText(name);
    Click(d, "OKButton");
    // Visibility is read right after OK and before any キャンセル click, so it records whether the
    // overwrite question kept the name dialog open.
    if (stayed_open) *stayed_open = d.isVisible();
    if (d.isVisible()) Click(d, "CancelButton");
  };
}

// dir_ is declared before store_, so the temporary directory exists before the settings file path
// is built from it. Each test therefore starts on an empty settings file of its own.
class FilterEditorTest : public ::testing::Test {
 protected:
  QString StoredValue(const QString& name) {
    SettingsStore fresh(store_.path());  // what reached the file
    // An empty QString comes back when the name has no entry, which is how a deleted or
    // never-saved filter shows.
    return fresh.Get(kCustomFilterSection, name, QString());
  }

  QTemporaryDir dir_;
  SettingsStore store_{dir_.filePath(QStringLiteral("KESTRIN.ini"))};
  ScriptedDialogs dialogs_;
  FilterSlots slots_;
};

// Opening with no name edits the working filter, and OK writes it only into slots_.slot0, never
// under a name in the file.
TEST_F(FilterEditorTest, OpensOnTheWorkingFilterAndOkCopiesTheControlsIntoSlotZero) {
  FilterEditor editor(store_, slots_, dialogs_);
  QSignalSpy opened(&editor, &FilterEditor::Opened);
  QSignalSpy closed(&editor, &FilterEditor::Closed);
  ASSERT_TRUE(editor.Open());
  EXPECT_EQ(opened.size(), 1);
  EXPECT_EQ(editor.windowTitle(), u"カスタム設定");
  EXPECT_EQ(Find<QPushButton>(editor, QStringLiteral("SaveButton"))->text(), u"この設定を保存(&A)");
  EXPECT_EQ(Find<QPushButton>(editor, QStringLiteral("OKButton"))->text(), u"OK");
  EXPECT_TRUE(Find<QRadioButton>(editor, QStringLiteral("SubtractOption"))->isChecked());
  EXPECT_TRUE(Find<QRadioButton>(editor, QStringLiteral("Mode2Option"))->isChecked());
  EXPECT_EQ(Box(editor, QStringLiteral("StrengthText"))->text(), u"100");
  EXPECT_EQ(Box(editor, QStringLiteral("ThresholdText"))->text(), u"5");
  EXPECT_EQ(Box(editor, QStringLiteral("CorrectionText"))->text(), u"50");
  // The default kernel sums to 20 (1+2+1 + 2+8+2 + 1+2+1), which is the divisor the preview tests
  // expect when no weight is switched on.
  const int kernel[25] = {0, 0, 0, 0, 0, 0, 1, 2, 1, 0, 0, 2, 8,
                          2, 0, 0, 1, 2, 1, 0, 0, 0, 0, 0, 0};
  for (int i = 0; i < 25; ++i) EXPECT_EQ(Cell(editor, i)->text(), QString::number(kernel[i])) << i;
  EXPECT_EQ(Cell(editor, 0)->alignment() & Qt::AlignRight, Qt::AlignRight);
  EXPECT_FALSE(Find<QCheckBox>(editor, QStringLiteral("WeightCheck"))->isChecked());
  EXPECT_FALSE(Box(editor, QStringLiteral("WeightText"))->isEnabled());
  EXPECT_EQ(Box(editor, QStringLiteral("GreenOffsetText"))->text(), u"0");
  // TypedFields gives the controls as texts in stored-field order, which here equal the default
  // record's fields.
  EXPECT_EQ(editor.TypedFields(), FieldsOf(CustomFilterRecord::Defaults()));

  // Direct application needs neither strength nor correction.
  Click(editor, "DirectOption");
  // Choosing direct application disables the strength and correction boxes and their labels, while
  // the threshold box stays usable.
  for (const char* name : {"StrengthText", "StrengthLabel", "CorrectionText", "CorrectionLabel"})
    EXPECT_FALSE(Find<QWidget>(editor, QString::fromLatin1(name))->isEnabled()) << name;
  EXPECT_TRUE(Box(editor, QStringLiteral("ThresholdText"))->isEnabled());
  Click(editor, "WeightCheck");
  EXPECT_TRUE(Box(editor, QStringLiteral("WeightText"))->isEnabled());
  EXPECT_TRUE(Find<QLabel>(editor, QStringLiteral("WeightLabel"))->isEnabled());
  // Because the expected record below changes only the weight switch, the half-typed "-" leaves
  // the weight field at its default value.
  Box(editor, QStringLiteral("WeightText"))->setText(QStringLiteral("-"));  // being typed
  Cell(editor, 12)->setText(QStringLiteral("9"));
  Box(editor, QStringLiteral("BlueOffsetText"))->setText(QStringLiteral("200"));
  // The sample's background follows the three offset boxes: red 0, green 0 and the typed blue 200.
  EXPECT_EQ(Find<QLabel>(editor, QStringLiteral("OffsetSample"))->palette().color(QPalette::Window),
            QColor(0, 0, 200));

  Click(editor, "OKButton");
  // The expected record is the defaults with every control changed above: direct mode 0, centre
  // cell 9, weight switched on, and blue offset 200.
  CustomFilterRecord want = CustomFilterRecord::Defaults();
  want.f[F::kMode] = 0;
  want.f[F::kKernel + 12] = 9;
  want.f[F::kOwnDivisor] = 1;
  want.f[F::kBlueOffset] = 200;
  EXPECT_EQ(slots_.slot0, want);
  EXPECT_EQ(closed.size(), 1);
  EXPECT_FALSE(editor.isVisible());
  // FltPV holds the preview check box, stored as "1" here and as "0" once the box is cleared, even
  // when the editor is closed with キャンセル.
  EXPECT_EQ(ReadText(store_, QStringLiteral("FltPV"), QString()), u"1");
  // Six entries are the five modes and the working filter.
  EXPECT_EQ(ResizeModeList(store_).size(), 6);  // nothing stored under a name
}

TEST_F(FilterEditorTest, SaveStoresTheTypedFieldsUnderTheNameAndSelectsIt) {
  FilterEditor editor(store_, slots_, dialogs_);
  QSignalSpy changed(&editor, &FilterEditor::FiltersChanged);
  QSignalSpy closed(&editor, &FilterEditor::Closed);
  editor.Open();
  Box(editor, QStringLiteral("StrengthText"))->setText(QStringLiteral("0150"));
  Cell(editor, 12)->setText(QStringLiteral("12.5"));
  dialogs_.QueueDialog(TypeName(QStringLiteral("くっきり")));
  Click(editor, "SaveButton");
  // The stored text keeps "0150" exactly as typed, while the cell "12.5" is stored as 12. The slot
  // gets the numbers 150 and 12.
  EXPECT_EQ(
      StoredValue(QStringLiteral("くっきり")),
      QStringLiteral("1|1|0150|5|50|0|0|0|0|0|0|1|2|1|0|0|2|12|2|0|0|1|2|1|0|0|0|0|0|0|0|0|0|0|0"));
  ASSERT_EQ(changed.size(), 1);
  // Index 5 is the new filter, placed right after the five modes, with the working filter after it
  // at 6.
  EXPECT_EQ(changed[0][0].toInt(), 5);  // the list: five modes, the filter, the working filter
  EXPECT_EQ(slots_.slot0.f[F::kStrength], 150);
  EXPECT_EQ(slots_.slot0.f[F::kKernel + 12], 12);
  EXPECT_EQ(closed.size(), 1);
  // A new name asks no question.
  EXPECT_EQ(dialogs_.asked().size(), 0);
}

// A typed name that differs from a stored one only in case still counts as that filter: typing "a"
// raises the question for A and would replace A.
TEST_F(FilterEditorTest, TheOverwriteQuestionKeepsTheNameDialogOpenOnCancel) {
  WriteCustomFilter(store_, QStringLiteral("A"), FieldsOf(CustomFilterRecord::Defaults()));
  WriteCustomFilter(store_, QStringLiteral("B"), FieldsOf(CustomFilterRecord::Defaults()));
  const QString before = store_.Get(kCustomFilterSection, QStringLiteral("A"), QString());
  FilterEditor editor(store_, slots_, dialogs_);
  QSignalSpy changed(&editor, &FilterEditor::FiltersChanged);
  editor.Open();
  Box(editor, QStringLiteral("ThresholdText"))->setText(QStringLiteral("77"));

  bool stayed_open = false;
  // Answers and dialog scripts are queued before the click that needs them. This Cancel answers
  // the overwrite question, so the name dialog stays open and TypeName presses キャンセル itself.
  dialogs_.QueueAnswer(Answer::Cancel);
  dialogs_.QueueDialog(TypeName(QStringLiteral("a"), &stayed_open));
  Click(editor, "SaveButton");
  EXPECT_TRUE(stayed_open);
  ASSERT_EQ(dialogs_.messages().size(), 1u);
  const MessageRequest& asked = dialogs_.messages()[0];
  // The message repeats the name as typed, "a", and breaks the line with CR LF.
  EXPECT_EQ(asked.text, QStringLiteral("aは既に存在しています。\r\n上書きしてもよろしいですか？"));
  EXPECT_EQ(asked.icon, MessageIcon::Exclamation);
  EXPECT_EQ(asked.buttons, MessageButtons::OkCancel);
  EXPECT_EQ(asked.title, u"ケルマリン");
  // Declining leaves the stored text of A exactly as it was, and no signal is sent or slot
  // changed.
  EXPECT_EQ(store_.Get(kCustomFilterSection, QStringLiteral("A"), QString()), before);
  EXPECT_TRUE(editor.isVisible());  // nothing saved: the editor stays
  EXPECT_EQ(changed.size(), 0);
  EXPECT_EQ(slots_.slot0, CustomFilterRecord::Defaults());

  dialogs_.QueueAnswer(Answer::Ok);
  // The second attempt confirms with OK, so the threshold 77 typed earlier replaces A's stored
  // fields.
  dialogs_.QueueDialog(TypeName(QStringLiteral("A"), &stayed_open));
  Click(editor, "SaveButton");
  EXPECT_FALSE(stayed_open);
  EXPECT_EQ(ReadStoredField(StoredValue(QStringLiteral("A")), F::kThreshold), u"77");
  // The replaced filter keeps its place in the list, and that entry is selected.
  ASSERT_EQ(changed.size(), 1);
  // A was at index 5 before the replacement and stays there, ahead of B and the working filter.
  EXPECT_EQ(changed[0][0].toInt(), 5);
  EXPECT_FALSE(editor.isVisible());
  EXPECT_EQ(dialogs_.unexpected(), 0);
}

// This filter is direct (mode 0) with family 0, strength 80, centre 14 and its own weight 6.
// Opening it shows Mode1Option checked, which ties family 0 to that option.
TEST_F(FilterEditorTest, ANamedFilterShowsItselfAndOkWritesUnderItsName) {
  CustomFilterRecord soft = CustomFilterRecord::Defaults();
  soft.f[F::kMode] = 0;
  soft.f[F::kFamily] = 0;
  soft.f[F::kStrength] = 80;
  soft.f[F::kKernel + 12] = 14;
  soft.f[F::kOwnDivisor] = 1;
  soft.f[F::kDivisor] = 6;
  WriteCustomFilter(store_, QStringLiteral("Soft"), FieldsOf(soft));

  FilterEditor editor(store_, slots_, dialogs_);
  // An unknown name makes Open return false without showing the editor.
  EXPECT_FALSE(editor.Open(QStringLiteral("Missing")));
  EXPECT_FALSE(editor.isVisible());
  ASSERT_TRUE(editor.Open(QStringLiteral("Soft")));
  EXPECT_EQ(editor.windowTitle(), u"カスタム設定 - Soft");
  // On a named filter the two buttons become save-under-another-name and overwrite, and the title
  // gains " - " and the name.
  EXPECT_EQ(Find<QPushButton>(editor, QStringLiteral("SaveButton"))->text(), u"別名保存(&A)");
  EXPECT_EQ(Find<QPushButton>(editor, QStringLiteral("OKButton"))->text(), u"上書き保存");
  EXPECT_TRUE(Find<QRadioButton>(editor, QStringLiteral("DirectOption"))->isChecked());
  EXPECT_TRUE(Find<QRadioButton>(editor, QStringLiteral("Mode1Option"))->isChecked());
  EXPECT_EQ(Box(editor, QStringLiteral("StrengthText"))->text(), u"80");
  // The strength keeps its stored 80 but is disabled, because the filter is direct.
  EXPECT_FALSE(Box(editor, QStringLiteral("StrengthText"))->isEnabled());
  EXPECT_EQ(Cell(editor, 12)->text(), u"14");
  EXPECT_TRUE(Box(editor, QStringLiteral("WeightText"))->isEnabled());
  // Opening a named filter loads it into slot 1, leaving slot 0 untouched.
  EXPECT_EQ(slots_.slot1, soft);

  Box(editor, QStringLiteral("ThresholdText"))->setText(QStringLiteral("9"));
  Click(editor, "OKButton");
  soft.f[F::kThreshold] = 9;
  // OK on a named filter writes all of its fields back under that name, joined with '|', and slot
  // 0 keeps the defaults.
  EXPECT_EQ(StoredValue(QStringLiteral("Soft")), FieldsOf(soft).join(u'|'));
  EXPECT_EQ(slots_.slot0, CustomFilterRecord::Defaults());
  EXPECT_FALSE(editor.isVisible());

  // The next opening on the working filter has the plain texts again.
  ASSERT_TRUE(editor.Open());
  EXPECT_EQ(editor.windowTitle(), u"カスタム設定");
  EXPECT_EQ(Find<QPushButton>(editor, QStringLiteral("OKButton"))->text(), u"OK");
  QSignalSpy closed(&editor, &FilterEditor::Closed);
  // Closing by the window itself also emits Closed, as OK and save do.
  editor.close();  // the window's own close box
  EXPECT_EQ(closed.size(), 1);
}

TEST_F(FilterEditorTest, GridKeysMoveBetweenCellsAndStepTheValue) {
  FilterEditor editor(store_, slots_, dialogs_);
  editor.Open();
  // Key clicks reach a focused line edit only when the window is active, so the test waits for
  // that first.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&editor));
  Cell(editor, 12)->setFocus();
  // Alt+arrow moves focus one cell across the 5-wide grid. Right goes from 12 to 13, and Up
  // subtracts five, giving 13 to 8 to 3.
  QTest::keyClick(Cell(editor, 12), Qt::Key_Right, Qt::AltModifier);
  EXPECT_TRUE(Cell(editor, 13)->hasFocus());
  QTest::keyClick(Cell(editor, 13), Qt::Key_Up, Qt::AltModifier);
  EXPECT_TRUE(Cell(editor, 8)->hasFocus());
  QTest::keyClick(Cell(editor, 8), Qt::Key_Up, Qt::AltModifier);
  QTest::keyClick(Cell(editor, 3), Qt::Key_Up, Qt::AltModifier);  // the top row: stays
  EXPECT_TRUE(Cell(editor, 3)->hasFocus());

  Cell(editor, 3)->setText(QStringLiteral("98"));
  // PageUp adds one and stops at 99, and PageDown subtracts one and stops at -99. So 98 goes up to
  // 99 and stays, and -98 goes down twice to reach only -99.
  QTest::keyClick(Cell(editor, 3), Qt::Key_PageUp);
  EXPECT_EQ(Cell(editor, 3)->text(), u"99");
  QTest::keyClick(Cell(editor, 3), Qt::Key_PageUp);
  EXPECT_EQ(Cell(editor, 3)->text(), u"99");
  Cell(editor, 3)->setText(QStringLiteral("-98"));
  QTest::keyClick(Cell(editor, 3), Qt::Key_PageDown);
  QTest::keyClick(Cell(editor, 3), Qt::Key_PageDown);
  EXPECT_EQ(Cell(editor, 3)->text(), u"-99");
  editor.reject();
}

// The resized picture cut at (x, y) and filtered by the library directly.
QImage Expected(const DibImage& resized, int x, int y, int32_t mode,
                const std::array<int32_t, 25>& kernel, int32_t divisor, int32_t strength,
                int32_t threshold) {
  // The 160 x 160 window starting at (x, y) of the resized picture is copied by hand, so the
  // library filters exactly what the preview should show.
  const DibImage cut =
      MakePicture(160, 160, [&](int cx, int cy) { return PixelAt(resized, x + cx, y + cy); });
  // inner is set only when every cell of the outer ring is zero: the top row (i < 5), the bottom
  // row (i >= 20), the left column (i % 5 == 0) and the right column (i % 5 == 4). Its 0 or 1 is
  // the last flag before the trailing arguments of ApplyFilter.
  bool inner = true;
  for (int i = 0; i < 25; ++i)
    if ((i < 5 || i >= 20 || i % 5 == 0 || i % 5 == 4) && kernel[size_t(i)]) inner = false;
  DibImage out;
  // A return of -1 is what the test counts as success. The three offsets are passed as 0, 0, 0.
  EXPECT_EQ(ApplyFilter(cut.header(), cut.pixels(), mode, kernel.data(), divisor, strength,
                        threshold, 0, 0, 0, 160, 160, out.header_slot(), out.pixels_slot(),
                        inner ? 1 : 0, nullptr, 0, 0),
            -1);
  return ImageOf(out);
}

TEST_F(FilterEditorTest, ThePreviewIsTheLibraryFilterOnTheMiddleOfTheResizedPicture) {
  const DibImage picture = RandomPicture(400, 300, 21);
  DibImage exact, average;  // the two families' shrinks to 300 x 225
  // The two shrinks match the two families: DoZantoM2b for the default Mode2Option and DoZantoM1a
  // for Mode1Option, each checked against the preview later in this test.
  ASSERT_EQ(DoZantoM2b(picture.header(), picture.pixels(), exact.header_slot(), exact.pixels_slot(),
                       400, 300, 300, 225, 300, 225, 0, 0, 0, 0, 0, nullptr, 0, 0),
            -1);
  ASSERT_EQ(
      DoZantoM1a(picture.header(), picture.pixels(), average.header_slot(), average.pixels_slot(),
                 400, 300, 300, 225, 300, 225, 0, 0, 0, 0, 0, nullptr, 0, 0),
      -1);
  std::array<int32_t, 25> kernel = {0, 0, 0, 0, 0, 0, 1, 2, 1, 0, 0, 2, 8,
                                    2, 0, 0, 1, 2, 1, 0, 0, 0, 0, 0, 0};
  // Ratio 0.75: strength 100 + (100 - 100 * 50 / 100 * 2 * 0.25) = 175.
  const int32_t strength = 175;

  FilterEditor editor(store_, slots_, dialogs_);
  editor.SetPreviewSource(&picture, QSize(300, 225));
  editor.Open();
  auto* hbar = Find<QScrollBar>(editor, QStringLiteral("PreviewHScroll"));
  auto* vbar = Find<QScrollBar>(editor, QStringLiteral("PreviewVScroll"));
  EXPECT_FALSE(hbar->isHidden());
  // A 300 wide resize in a 160 wide view scrolls from 0 to 140 and starts in the middle at 70. The
  // height 225 gives a maximum of 65 and a middle of 32.5.
  EXPECT_EQ(hbar->maximum(), 140);
  EXPECT_EQ(hbar->value(), 70);
  EXPECT_EQ(vbar->maximum(), 65);
  EXPECT_EQ(vbar->value(), 32);  // 32.5 to even
  // The arrows move the view 4 pixels and a page moves it 32.
  EXPECT_EQ(hbar->singleStep(), 4);
  EXPECT_EQ(hbar->pageStep(), 32);
  auto shown = [&] { return editor.preview_image().convertToFormat(QImage::Format_RGB32); };
  // With no weight switched on, the divisor is the kernel sum 20, and the default threshold 5
  // applies.
  EXPECT_EQ(shown(), Expected(exact, 70, 32, 1, kernel, 20, strength, 5));

  hbar->setValue(0);
  EXPECT_EQ(shown(), Expected(exact, 0, 32, 1, kernel, 20, strength, 5));
  // A nonzero corner cell puts the kernel into the outer ring, so inner becomes 0. The divisor
  // grows to 20 + 3 = 23.
  Cell(editor, 0)->setText(QStringLiteral("3"));  // the outer ring: the whole 5 x 5
  Box(editor, QStringLiteral("ThresholdText"))->setText(QStringLiteral("0"));
  kernel[0] = 3;
  EXPECT_EQ(shown(), Expected(exact, 0, 32, 1, kernel, 23, strength, 0));

  // Dragging moves the picture with the pointer, within the bars.
  QLabel* view = Find<QLabel>(editor, QStringLiteral("PreviewPicture"));
  EXPECT_EQ(view->size(), QSize(160, 160));
  // A drag from (50, 50) to (30, 45) moves the pointer by -20 and -5. The scroll values move the
  // opposite way, from 0 to 20 and from 32 to 37.
  QTest::mousePress(view, Qt::LeftButton, {}, QPoint(50, 50));
  QTest::mouseMove(view, QPoint(30, 45));
  EXPECT_EQ(hbar->value(), 20);
  EXPECT_EQ(vbar->value(), 37);
  // A move far outside the view clamps the values to the maxima 140 and 65.
  QTest::mouseMove(view, QPoint(-900, -900));
  EXPECT_EQ(hbar->value(), 140);
  EXPECT_EQ(vbar->value(), 65);
  QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(-900, -900));
  EXPECT_EQ(shown(), Expected(exact, 140, 65, 1, kernel, 23, strength, 0));

  // The medium-quality family prepares the preview anew, from the middle.
  Click(editor, "Mode1Option");
  EXPECT_EQ(hbar->value(), 70);
  EXPECT_EQ(shown(), Expected(average, 70, 32, 1, kernel, 23, strength, 0));
  editor.reject();
}

TEST_F(FilterEditorTest, APreviewSwitchedOffStaysOffAndASmallPictureShowsWholeAndCentred) {
  const DibImage picture = RandomPicture(90, 60, 4);
  FilterEditor editor(store_, slots_, dialogs_);
  editor.SetPreviewSource(&picture, QSize(90, 60));
  editor.Open();
  QLabel* view = Find<QLabel>(editor, QStringLiteral("PreviewPicture"));
  // A 90 x 60 picture is centred in the 160 x 160 area at ((160 - 90) / 2, (160 - 60) / 2) = (35,
  // 50), with no scroll bars.
  EXPECT_EQ(view->geometry(), QRect(35, 50, 90, 60));
  EXPECT_TRUE(Find<QScrollBar>(editor, QStringLiteral("PreviewHScroll"))->isHidden());
  EXPECT_EQ(editor.preview_image().size(), QSize(90, 60));

  Click(editor, "PreviewCheck");
  // Clearing the check box empties the preview image and hides the picture label.
  EXPECT_TRUE(editor.preview_image().isNull());
  EXPECT_TRUE(view->isHidden());
  Click(editor, "CancelButton");
  EXPECT_EQ(ReadText(store_, QStringLiteral("FltPV"), QString()), u"0");

  // The cleared preview check is read back on the next Open, so the preview stays empty until the
  // box is checked again.
  editor.Open();
  EXPECT_FALSE(Find<QCheckBox>(editor, QStringLiteral("PreviewCheck"))->isChecked());
  EXPECT_TRUE(editor.preview_image().isNull());
  Click(editor, "PreviewCheck");
  EXPECT_EQ(editor.preview_image().size(), QSize(90, 60));
  editor.reject();

  // A resize that cannot be made leaves the preview empty, without a message.
  editor.SetPreviewSource(&picture, QSize(0, 60));
  editor.Open();
  EXPECT_TRUE(editor.preview_image().isNull());
  EXPECT_EQ(dialogs_.asked().size(), 0);
  editor.reject();
}

}  // namespace
}  // namespace kelmarin
