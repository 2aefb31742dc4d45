// The status line of the main window: numbered messages that tell the user
// what to do next (steady), what is going on (busy), or what just finished
// (timed, five seconds on the main window's 500 ms timer).
#pragma once

#include <QString>

namespace kelmarin {

enum class StatusKind { Steady, Busy, Timed };

// The text and kind of message n; an unknown number has an empty steady text.
struct StatusMessage {
  QString text;
  StatusKind kind = StatusKind::Steady;
  bool known = false;
};
// Message 1002 ends with the source file's path, current_path.
StatusMessage StatusMessageOf(int number, const QString& current_path = {});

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
