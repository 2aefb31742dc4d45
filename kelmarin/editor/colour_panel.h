// The colour panel CCForm (tool 6): brightness (Text1..Text4 with
// HScroll1..HScroll4: all channels, red, green, blue) and contrast
// (Text5..Text8, HScroll5..HScroll8) with a live preview.
#pragma once

#include "colour_operations.h"
#include "colour_tools_state.h"
#include "platform/surfaces.h"
#include "preview_parts.h"
#include "tool_panel_base.h"

namespace kelmarin {

class ColourPanel : public EditToolPanel {
 public:
  explicit ColourPanel(ToolHost& host);
  ~ColourPanel() override;

  void MakeButton_Click() override;
  void CancelButton_Click() override;
  QStringList StOpUndo() const override;
  void LdOpUndo(const QStringList& state) override;
  bool ChkOpUndo(const QStringList& state) const override;
  void LdOpUndoCheck() override { DropFirstRecord(); }
  void IniScrollBar(int32_t width, int32_t height) override;

  const ColourAdjustState& state() const { return state_; }

 private:
  void Show();
  void Changed();
  void ShowPreview();
  void DrawPreview(DibImage& buffer, QPoint origin, QRect area, double factor);

  ColourAdjustState state_;
  ScaledCopies scaled_;
  WorkBlock work_;
  BarRow rows_[ColourAdjustState::kValueCount];
};

}  // namespace kelmarin
