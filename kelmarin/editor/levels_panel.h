// The levels panel LvWBForm: tool 12 with one histogram of all channels
// (Picture1, 256 x 192), tool 13 with one per channel (Picture1..Picture3,
// 256 x 64). Black, middle and white points are dragged on the histograms
// or moved with the keys, with a live preview.
#pragma once

#include <QImage>

#include "colour_operations.h"
#include "colour_tools_state.h"
#include "preview_parts.h"
#include "tool_panel_base.h"

namespace kelmarin {

class HistogramBox;

class LevelsPanel : public EditToolPanel {
 public:
  // per_channel: tool 13.
  LevelsPanel(ToolHost& host, bool per_channel);
  ~LevelsPanel() override;

  void MakeButton_Click() override;
  void CancelButton_Click() override;
  QStringList StOpUndo() const override;
  void LdOpUndo(const QStringList& state) override;
  bool ChkOpUndo(const QStringList& state) const override;
  void LdOpUndoCheck() override { DropFirstRecord(); }
  void IniScrollBar(int32_t width, int32_t height) override;
  QWidget* StartFocus() override;

  const LevelsState& state() const { return state_; }
  int selected_channel() const { return channel_; }
  int selected_marker() const { return marker_; }

  // What the histograms report.
  void Select(int channel, int marker);
  void MoveMarker(int channel, int marker, double x);
  // The keys of a histogram: a step of the selected marker, or another marker.
  bool Key(int key, Qt::KeyboardModifiers modifiers);

 private:
  void MakeHistograms();
  void Changed();
  void ShowPreview();
  void DrawPreview(DibImage& buffer, QPoint origin, QRect area, double factor);

  LevelsState state_;
  int channel_ = 0, marker_ = kLowMarker;
  ScaledCopies scaled_;
  WorkBlock work_;
  HistogramBox* boxes_[3] = {};
};

}  // namespace kelmarin
