// The status line of the main window: numbered messages that tell the user
// what to do next (steady), what is going on (busy), or what just finished
// (timed, five seconds on the main window's 500 ms timer).
#pragma once

#include <QString>

namespace kelmarin {

enum class StatusKind { Steady, Busy, Timed };

// The messages by what they say; the value is the message's number in the
// table of texts.
enum class Status : int {
  ComeBack = -1,  // the running timed message, or else the last steady one
  // 0 to 13: what to do with the tool chosen (ToolHint).
  ResizeHint = 0,
  Turning = 1,
  Flipping = 3,
  EffectHint = 10,
  ResolutionHint = 11,
  ChoosePicture = 1000,
  Loading = 1001,
  SourceFile = 1002,  // the source's path follows
  Resizing = 1003,
  Resized = 1004,
  JpegOptions = 1005,
  Saving = 1006,
  AddingToList = 1007,
  Shrinking = 1008,
  BatchHint = 1009,
  BatchDone = 1010,
  ChooseFolder = 1011,
  Pasting = 1012,
  Copying = 1013,
  Pasted = 1014,
  Copied = 1015,
  Turned = 1016,
  Flipped = 1017,
  ChooseMargin = 1018,
  AdjustingColours = 1019,
  ColoursAdjusted = 1020,
  Trimming = 1021,
  Trimmed = 1022,
  ChooseFont = 1023,
  WritingText = 1024,
  TextWritten = 1025,
  ArrowDrawn = 1026,
  PreviewingEffect = 1027,
  ApplyingEffect = 1028,
  EffectApplied = 1029,
  Straightening = 1030,
  Straightened = 1031,
  Exiting = 1032,
  SizeResumed = 1033,
  SizeResumeOn = 1034,
  SizeResumeOff = 1035,
  MakingPreview = 1036,
  ResolutionChanged = 1037,
  AdjustingLevels = 1040,
  LevelsAdjusted = 1041,
};
// What to do with tool n (0 to 13): the tools' hints share their numbers.
inline Status ToolHint(int tool_no) { return static_cast<Status>(tool_no); }

// The text and kind of message n; an unknown number has an empty steady text.
struct StatusMessage {
  QString text;
  StatusKind kind = StatusKind::Steady;
  bool known = false;
};
// Message 1002 ends with the source file's path, current_path.
StatusMessage StatusMessageOf(int number, const QString& current_path = {});
inline StatusMessage StatusMessageOf(Status status, const QString& current_path = {}) {
  return StatusMessageOf(static_cast<int>(status), current_path);
}

class StatusLine {
 public:
  static constexpr int kComeBack = -1;
  static constexpr int kTimedTicks = 10;

  // Shows message n, or with kComeBack the running timed message or else the
  // last steady one.
  void Show(int number, const QString& current_path = {});
  // One tick of the 500 ms timer; true when the text changed.
  bool Tick();

  const QString& text() const { return text_; }
  int countdown() const { return countdown_; }

 private:
  QString text_;
  QString steady_;  // the message to come back to
  QString timed_;   // the last timed message
  int countdown_ = 0;
};

}  // namespace kelmarin
