// The resize panel's controls as numbers: scale, width and height with the
// range multiplier, the separate mode's canvas and offsets, the record lines
// and size resume. The window only shows this state and feeds it events.
#pragma once

#include <QSize>
#include <QString>
#include <QStringList>
#include <optional>

#include "batch/resize_dispatch.h"
#include "batch/size_rules.h"

namespace kelmarin {

struct ProgramSettings;

struct PanelBar {
  int minimum = 1, maximum = 1, value = 1;
  bool operator==(const PanelBar&) const = default;
};

class ResizePanelState {
 public:
  static constexpr int kRecordLines = 17;

  // A new picture (open, paste, run, instant tool, cancel): everything at 100 %.
  void Init(int opened_width, int opened_height);

  // The range multiplier; false (nothing changed) when a limit fails.
  bool SetMultiplier(int m);

  // The three sliders moved (by the user or by the panel itself).
  void MoveScale(int value);
  void MoveWidth(int value);
  void MoveHeight(int value);

  // A change of a box's text. The result is the text the box must show at
  // once instead (a non-number), or nothing.
  std::optional<QString> TypeScale(const QString& text);
  std::optional<QString> TypeWidth(const QString& text);
  std::optional<QString> TypeHeight(const QString& text);
  // Leaving a box: the text it keeps.
  QString LeaveScale(const QString& text) const;
  QString LeaveWidth(const QString& text) const;
  QString LeaveHeight(const QString& text) const;

  // The fine adjustment buttons: the new scale text, processed as typed; or
  // nothing when the button does nothing (down at 1.0 %).
  std::optional<QString> FineUp();
  std::optional<QString> FineDown();

  void SetSeparate(bool on);
  void SetLock(bool on) { lock_ = on; }
  // The swap button: the texts for the width and height boxes, to be
  // processed as typed (the aspect lock is off first).
  std::pair<QString, QString> Swap();
  // Offsets moved by their bars or a drag on the picture, clamped.
  void MoveX(int value);
  void MoveY(int value);

  // The scale box's text for the state (one decimal when tenths are set).
  QString ScaleText() const;

  // Whether anything differs from the state after Init.
  bool Changed() const;

  int opened_width() const { return opened_w_; }
  int opened_height() const { return opened_h_; }
  int multiplier() const { return m_; }
  const PanelBar& scale_bar() const { return scale_; }
  const PanelBar& width_bar() const { return width_; }
  const PanelBar& height_bar() const { return height_; }
  const PanelBar& x_bar() const { return x_; }
  const PanelBar& y_bar() const { return y_; }
  double fraction() const { return fraction_; }
  int tenths() const { return tenths_; }
  double scale() const { return scale_.value + fraction_; }
  bool lock() const { return lock_; }
  bool separate() const { return separate_; }
  int mode = 3;
  Rgb margin;

  // The scaled picture's size, the canvas (the width and height bars).
  QSize ScaledSize() const;
  QSize Canvas() const { return {width_.value, height_.value}; }
  // The run's target: separate mode puts the scaled picture on the canvas
  // with its offset counted from the canvas's bottom row.
  Sizes Target() const;

  // The operation record lines and back.
  QStringList RecordLines() const;
  bool LoadRecordLines(const QStringList& lines);
  bool DiffersFrom(const QStringList& lines) const;

  // Size resume ("SizeResume", "fSizResume", "SavChkBox", "SavWSc", ...):
  // what a run remembers, and LoadSySize for a new picture (false when
  // there was nothing to resume).
  void Remember(ProgramSettings& s) const;
  bool LoadStoredSize(const ProgramSettings& s);

 private:
  // Offsets recomputed after the scale or canvas changed (sw0, cw0, ... the
  // sizes before the change).
  void FollowOffsets(QSize scaled_before, QSize canvas_before);
  void SetOffsetRanges();
  void ApplyScale(int value, QSize scaled_before, QSize canvas_before);
  std::optional<QString> TypeSize(const QString& text, bool width);

  int opened_w_ = 1, opened_h_ = 1;
  int m_ = 1;
  PanelBar scale_{1, 100, 100}, width_, height_, x_{0, 0, 0}, y_{0, 0, 0};
  double fraction_ = 0;
  int tenths_ = 0;
  bool lock_ = false, separate_ = false;
};

}  // namespace kelmarin
