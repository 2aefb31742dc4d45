/*
 * Drives EditSession through fakes of its tool, its windows and its dialogs. FakeTool logs the
 * calls the session makes and keeps one number as its undo state, FakeView counts notifications
 * and forwards tool selection to the session, and FakeDialogs answers questions from a queue. The
 * Session fixture links the view to the session, registers tools 0 and 5, and gives the session a
 * drive-space query with room. Open clears the history, then begins a 5x3 picture and records the
 * opening, so tests can call it again in loops. The tests cover undo and redo, failed steps, the
 * flags kept for saving a JPEG, tool restoring, the pending-result and save questions, history
 * without disk room, and QuickResizeSize.
 */
#include "editor/edit_session.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cmath>
#include <cstring>
#include <deque>
#include <map>

#include "zanto.h"

namespace kelmarin {
namespace {

// 5x3 is the size the tool is later told about ("size 5x3").
DibImage Picture(uint8_t fill, int width = 5, int height = 3) {
  DibImage image;
  int32_t stride = 0;
  EXPECT_EQ(CreateFullColorBitmap(image.header_slot(), image.pixels_slot(), width, height, &stride,
                                  nullptr),
            -1);
  std::memset(image.pixels(), fill, size_t(stride) * size_t(height));
  return image;
}

// Every picture here has one fill value, so its first byte tells which step is shown.
uint8_t FirstByte(const DibImage& image) { return image.pixels()[0]; }

// A tool that records what the session asks of it.
class FakeTool : public ToolWindow {
 public:
  // The make flag stands in for the Make button's enabled state. Both Make and Cancel clear it.
  bool MakeButtonEnabled() const override { return make; }
  void SetMakeButtonEnabled(bool on) override { make = on; }
  void SetCancelButtonEnabled(bool) override {}
  void MakeButton_Click() override {
    calls << QStringLiteral("make");
    make = false;
  }
  void CancelButton_Click() override {
    calls << QStringLiteral("cancel");
    make = false;
    if (on_cancel) on_cancel();
  }
  QStringList StOpUndo() const override { return {QString::number(value)}; }
  void LdOpUndo(const QStringList& state) override {
    calls << QStringLiteral("load ") + state.value(0);
    value = state.value(0).toInt();
  }
  // True when the recorded value differs from the tool's current one.
  bool ChkOpUndo(const QStringList& state) const override {
    return state.value(0).toInt() != value;
  }
  void LdOpUndoCheck() override { calls << QStringLiteral("check"); }
  void IniScrollBar(int32_t w, int32_t h) override {
    calls << QStringLiteral("size %1x%2").arg(w).arg(h);
  }
  bool TextPending() const override { return text_pending; }

  bool make = false, text_pending = false;
  int value = 0;
  QStringList calls;
  std::function<void()> on_cancel;
};

// The windows: they count what they were told and select tools as the
// editor does.
class FakeView : public SessionView {
 public:
  void PictureChanged() override { ++picture_changes; }
  void HistoryChanged() override { ++history_changes; }
  void PictureSizeChanged() override { ++size_changes; }
  // Tools are looked up with at(), so selecting an unregistered tool number throws instead of
  // passing null.
  void SelectTool(int tool_no) override {
    selected.push_back(tool_no);
    if (session) session->SetCurrentTool(tool_no, tools.at(tool_no));
  }
  // The save outcome is set per case, so a failed save can be tested.
  bool Save() override {
    ++saves;
    return save_succeeds;
  }

  EditSession* session = nullptr;
  std::map<int, ToolWindow*> tools;
  int picture_changes = 0, history_changes = 0, size_changes = 0, saves = 0;
  bool save_succeeds = true;
  std::vector<int> selected;
};

// Answers messages from a script and keeps their texts.
class FakeDialogs : public Dialogs {
 public:
  Answer Message(QWidget*, const MessageRequest& request) override {
    asked << request.text;
    // A question nobody scripted fails the test and is answered Cancel.
    if (answers.empty()) {
      ADD_FAILURE() << "unexpected question";
      return Answer::Cancel;
    }
    const Answer a = answers.front();
    answers.pop_front();
    return a;
  }
  FileDialogResult FileDialog(QWidget*, const FileDialogRequest&) override { return {}; }
  FolderDialogResult FolderDialog(QWidget*, const QString&, const QString&, bool) override {
    return {};
  }
  std::optional<QString> InputText(QWidget*, const QString&, const QString&,
                                   const QString&) override {
    return std::nullopt;
  }
  int PopupChoice(QWidget*, const QString&, const QStringList&) override { return -1; }
  // The session must only use Message, so these report a failure if reached.
  int RunDialog(QDialog&, QWidget*) override {
    ADD_FAILURE() << "the session runs no window";
    return 0;
  }
  QAction* RunMenu(QMenu&, QPoint) override {
    ADD_FAILURE() << "the session runs no menu";
    return nullptr;
  }

  std::deque<Answer> answers;
  QStringList asked;
};

// The room answer, the same one the low-disk test gives once room is back.
DriveSpace Plenty(const QString&) { return {0, 0, 0, 100}; }

// Fills the picture with one value: an operation the history can tell apart.
std::function<bool(DibImage&)> Fill(uint8_t value) {
  // Keeps the picture's size, so only its content marks the step.
  return [value](DibImage& p) {
    p = Picture(value, p.width(), p.height());
    return true;
  };
}

class Session : public ::testing::Test {
 protected:
  void SetUp() override {
    // The view needs the session before any tool is selected through it.
    view_.session = &session_;
    view_.tools = {{0, &resize_}, {5, &rotate_}};
    session_.set_drive_space_query(Plenty, folder(), true);
    session_.SetCurrentTool(0, &resize_);
  }
  QString folder() const { return dir_.path() + QStringLiteral("/temp/"); }
  void Open(uint8_t fill) {
    // Clearing the history first makes each Open start from a single opening record.
    session_.ClearHistory(folder(), true);
    session_.Begin(Picture(fill), {}, QStringLiteral("/p/a.jpg"));
    session_.RecordOpening();
  }

  QTemporaryDir dir_;
  FakeView view_;
  FakeDialogs dialogs_;
  FakeTool resize_, rotate_;
  EditSession session_{view_, dialogs_, nullptr};
};

TEST_F(Session, OperationsUndoneAndRedoneShowTheirPictures) {
  Open(10);
  EXPECT_FALSE(session_.edited());
  EXPECT_FALSE(session_.history()->can_undo());
  ASSERT_TRUE(session_.Apply(Fill(20)));
  ASSERT_TRUE(session_.Apply(Fill(30)));
  EXPECT_TRUE(session_.edited());
  // Each successful Apply reports one picture change.
  EXPECT_EQ(view_.picture_changes, 2);

  resize_.calls.clear();
  ASSERT_TRUE(session_.Undo(false));
  EXPECT_EQ(FirstByte(session_.picture()), 20);
  // A record without a pending result: the tool drops what it showed and
  // checks its state against the record; then the picture comes back.
  EXPECT_EQ(resize_.calls, (QStringList{"cancel", "check", "size 5x3"}));
  ASSERT_TRUE(session_.Undo(false));
  EXPECT_EQ(FirstByte(session_.picture()), 10);
  // The opening record is the oldest, so there is nothing to undo before it.
  EXPECT_FALSE(session_.Undo(false));
  EXPECT_FALSE(session_.history()->can_undo());
  ASSERT_TRUE(session_.Redo(true));
  EXPECT_EQ(FirstByte(session_.picture()), 20);
  // Both undos and the redo each report a size change.
  EXPECT_EQ(view_.size_changes, 3);
  // Undo does not count as an edit of its own nor clear the mark.
  EXPECT_TRUE(session_.edited());
}

// Before Begin there is no picture, so every step is refused and nothing is reported.
TEST_F(Session, NoPictureNoHistoryNoStep) {
  EXPECT_FALSE(session_.Undo(false));
  EXPECT_FALSE(session_.Redo(false));
  EXPECT_FALSE(session_.Apply(Fill(1)));
  EXPECT_EQ(view_.picture_changes, 0);
  EXPECT_FALSE(session_.edited());
}

TEST_F(Session, AFailedOperationLeavesPictureHistoryAndMark) {
  Open(10);
  const QString record = session_.history()->current_record();
  // A failing operation must leave the record, the edited mark and the reshaped flag as they were.
  EXPECT_FALSE(session_.Apply([](DibImage&) { return false; }));
  EXPECT_EQ(session_.history()->current_record(), record);
  EXPECT_FALSE(session_.edited());
  EXPECT_FALSE(session_.origin().reshaped);
  EXPECT_EQ(view_.picture_changes, 0);
}

TEST_F(Session, WhatAnOperationTellsTheSavedJpeg) {
  struct Case {
    int tool;
    bool whole_picture, turned, reshaped;
  };
  // Tool 0 on the whole picture sets neither flag, and on a part it sets reshaped. Tool 5 always
  // sets turned, and sets reshaped only on a part.
  for (const Case c : {Case{0, true, false, false}, Case{0, false, false, true},
                       Case{5, true, true, false}, Case{5, false, true, true}}) {
    Open(10);
    session_.SetCurrentTool(c.tool, c.tool == 5 ? &rotate_ : &resize_);
    ASSERT_TRUE(session_.Apply(Fill(20), c.whole_picture));
    EXPECT_EQ(session_.origin().turned, c.turned) << c.tool << c.whole_picture;
    EXPECT_EQ(session_.origin().reshaped, c.reshaped) << c.tool << c.whole_picture;
  }
}

TEST_F(Session, ARecordOfAnotherToolBringsThatToolBackFirst) {
  Open(10);
  session_.SetCurrentTool(5, &rotate_);
  rotate_.value = 7;
  ASSERT_TRUE(session_.Apply(Fill(20)));
  session_.SetCurrentTool(0, &resize_);
  resize_.value = 3;
  // The newest record now belongs to tool 0, and the one before it to tool 5. Undoing to it must
  // select tool 5 through the view and cancel its pending result first.
  session_.RecordToolState();
  ASSERT_TRUE(session_.Undo(false));
  EXPECT_EQ(view_.selected, std::vector<int>{5});
  EXPECT_EQ(session_.tool_no(), 5);
  EXPECT_EQ(rotate_.calls.value(0), QStringLiteral("cancel"));
}

TEST_F(Session, ASettledToolStateIsRecordedOnlyWhenItDiffers) {
  Open(10);
  const QString opening = session_.history()->current_record();
  // Nothing is pending and nothing changed, so no record is added.
  session_.RecordToolState();
  EXPECT_EQ(session_.history()->current_record(), opening);
  // Pending: records of a result not yet applied.
  resize_.make = true;
  resize_.value = 4;
  session_.RecordToolState();
  EXPECT_NE(session_.history()->current_record(), opening);
  // Undoing a tool's state gives the tool its old state, on the same picture.
  resize_.value = 9;
  session_.RecordToolState();
  resize_.calls.clear();
  ASSERT_TRUE(session_.Undo(false));
  // Undoing to a tool-state record only loads that state, without cancelling or changing the
  // picture.
  EXPECT_EQ(resize_.calls, QStringList{"load 4"});
  EXPECT_EQ(view_.picture_changes, 0);
}

TEST_F(Session, NoQuestionIsAskedWhileARecordIsRestored) {
  Open(10);
  ASSERT_TRUE(session_.Apply(Fill(20)));
  resize_.make = true;
  // Cancel is the starting value, so the check below shows that AskApplyPending really ran.
  PendingOutcome during = PendingOutcome::Cancelled;
  resize_.on_cancel = [&] {
    EXPECT_TRUE(session_.restoring());
    resize_.make = true;
    // Asked while a record is being restored, even with Make enabled.
    during = session_.AskApplyPending(true);
  };
  ASSERT_TRUE(session_.Undo(false));
  // During restoring the session reports nothing pending and asks no question.
  EXPECT_EQ(during, PendingOutcome::NothingPending);
  EXPECT_FALSE(session_.restoring());
  EXPECT_TRUE(dialogs_.asked.isEmpty());
}

TEST_F(Session, PendingToolQuestion) {
  struct Case {
    bool make, text_pending, ask;
    std::optional<Answer> answer;  // nothing: no question
    PendingOutcome outcome;
    QStringList calls;
  };
  // Pending text counts as a pending result just as an enabled Make does. Yes applies the result,
  // No drops it, and Cancel does neither.
  const Case cases[] = {
      {false, false, true, std::nullopt, PendingOutcome::NothingPending, {}},
      {true, false, true, Answer::Yes, PendingOutcome::Applied, {"make"}},
      {true, false, true, Answer::No, PendingOutcome::Dropped, {"cancel"}},
      {true, false, true, Answer::Cancel, PendingOutcome::Cancelled, {}},
      {false, true, true, Answer::Yes, PendingOutcome::Applied, {"make"}},
      // Without the question a pending result is dropped.
      {true, false, false, std::nullopt, PendingOutcome::Dropped, {"cancel"}},
  };
  for (const Case& c : cases) {
    Open(10);
    resize_.make = c.make;
    resize_.text_pending = c.text_pending;
    resize_.calls.clear();
    dialogs_.asked.clear();
    if (c.answer) dialogs_.answers.push_back(*c.answer);
    EXPECT_EQ(session_.AskApplyPending(c.ask), c.outcome) << c.make << c.text_pending << c.ask;
    EXPECT_EQ(resize_.calls, c.calls);
    EXPECT_EQ(dialogs_.asked.size(), c.answer ? 1 : 0);
    EXPECT_TRUE(dialogs_.answers.empty());
  }
}

TEST_F(Session, SaveQuestion) {
  struct Case {
    bool ask, edited;
    std::optional<Answer> answer;
    bool save_succeeds;
    bool stops;
    int saves;
  };
  const Case cases[] = {
      {true, false, std::nullopt, true, false, 0},  // nothing to lose
      {false, true, std::nullopt, true, false, 0},  // the question is off
      {true, true, Answer::No, true, false, 0},
      {true, true, Answer::Cancel, true, true, 0},
      {true, true, Answer::Yes, true, false, 1},
      // A save that did not happen keeps the edits: the caller stops.
      {true, true, Answer::Yes, false, true, 1},
  };
  for (const Case& c : cases) {
    Open(10);
    if (c.edited) ASSERT_TRUE(session_.Apply(Fill(20)));
    view_.saves = 0;
    view_.save_succeeds = c.save_succeeds;
    dialogs_.asked.clear();
    if (c.answer) dialogs_.answers.push_back(*c.answer);
    // true means the caller must stop what it was doing.
    EXPECT_EQ(session_.AskSaveEdited(SaveQuestion::Exiting, c.ask), c.stops) << c.ask << c.edited;
    EXPECT_EQ(view_.saves, c.saves);
    EXPECT_EQ(dialogs_.asked.size(), c.answer ? 1 : 0);
  }
  // Without a picture there is nothing to ask about.
  Open(10);
  ASSERT_TRUE(session_.Apply(Fill(20)));
  // After Close there is no picture, so an edited history alone brings no question.
  session_.Close();
  EXPECT_FALSE(session_.AskSaveEdited(SaveQuestion::OpeningNew, true));
}

TEST_F(Session, AfterStepsWithoutRoomTheHistoryStartsAtTheFirstSnapshotWritten) {
  // The query reports no room until room is set, so the first step's snapshot is never written.
  bool room = false;
  session_.set_drive_space_query(
      [&](const QString&) {
        return room ? DriveSpace{0, 0, 0, 100} : DriveSpace{};
      },
      folder(), true);
  Open(10);
  ASSERT_TRUE(session_.Apply(Fill(20)));
  room = true;
  ASSERT_TRUE(session_.Apply(Fill(30)));
  // No undo leads to a step whose picture was never written.
  EXPECT_FALSE(session_.history()->can_undo());
  ASSERT_TRUE(session_.Apply(Fill(40)));
  ASSERT_TRUE(session_.Undo(false));
  EXPECT_EQ(FirstByte(session_.picture()), 30);
}

// An obvious reference for the quick resize sizes: round half to even, at
// least one pixel.
TEST(QuickResizeSize, PercentOrFixedSize) {
  struct Case {
    int w, h, percent, width, height;
  };
  const Case cases[] = {{640, 480, 50, 0, 0}, {641, 481, 50, 0, 0},  {643, 3, 10, 0, 0},
                        {1, 1, 1, 0, 0},      {400, 300, 200, 0, 0}, {400, 300, 0, 800, 200},
                        {400, 300, 0, 0, 10}, {400, 300, 0, 100, 0}};
  for (const Case& c : cases) {
    const std::optional<QuickResizeTarget> t =
        QuickResizeSize(c.w, c.h, c.percent, c.width, c.height);
    int ew = c.width, eh = c.height;
    if (c.percent > 0) {
      // Rounded half to even, but never below one pixel.
      ew = std::max(1, int(std::nearbyint(c.w * c.percent / 100.0)));
      eh = std::max(1, int(std::nearbyint(c.h * c.percent / 100.0)));
    }
    if (ew <= 0 || eh <= 0) {
      EXPECT_FALSE(t) << c.w << "x" << c.h << " " << c.percent;
      continue;
    }
    ASSERT_TRUE(t) << c.w << "x" << c.h << " " << c.percent;
    EXPECT_EQ(t->width, ew);
    EXPECT_EQ(t->height, eh);
    // Enlarge is set when either side grows.
    EXPECT_EQ(t->enlarge, ew > c.w || eh > c.h);
  }
}

}  // namespace
}  // namespace kelmarin
