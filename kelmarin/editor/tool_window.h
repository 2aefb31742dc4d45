// What every tool window of the editor offers the history: its run and
// cancel buttons, and its state as lines of an operation record.
#pragma once

#include <QStringList>
#include <cstdint>

namespace kelmarin {

class ToolWindow {
 public:
  virtual ~ToolWindow() = default;
  // MakeButton (apply) and CancelButton (discard) and their handlers.
  virtual bool MakeButtonEnabled() const = 0;
  virtual void SetMakeButtonEnabled(bool on) = 0;
  virtual void SetCancelButtonEnabled(bool on) = 0;
  virtual void MakeButton_Click() = 0;
  virtual void CancelButton_Click() = 0;
  // StOpUndo: the tool's state lines for a record being written.
  virtual QStringList StOpUndo() const = 0;
  // LdOpUndo: shows the state of a record, its preview included.
  virtual void LdOpUndo(const QStringList& state) = 0;
  // ChkOpUndo: whether the panel's state differs from a record's.
  virtual bool ChkOpUndo(const QStringList& state) const = 0;
  // LdOpUndoCheck: after a record without a pending result was restored.
  virtual void LdOpUndoCheck() {}
  // IniScrollBar: the controls set up for a new picture size.
  virtual void IniScrollBar(int32_t width, int32_t height) { (void)width, (void)height; }
  // The text tool's own pending flag (the text tool only).
  virtual bool TextPending() const { return false; }
};

}  // namespace kelmarin
