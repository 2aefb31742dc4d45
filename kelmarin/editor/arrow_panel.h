// The arrow panel ArrowForm (tool 9): start and end (Text1..Text4 with
// HScroll1..HScroll4), head size (Text5/HScroll5) and shaft width
// (Text6/HScroll6), the fill and edge colours (Text7 with Command1, Text8
// with Command2), the hidden shape list Combo1, the picture window's drags,
// the preview over the view and the navigator, and the run.
#pragma once

#include "arrow_geometry.h"
#include "batch/resize_dispatch.h"
#include "tool_panel_base.h"

class QComboBox;

namespace kelmarin {

class ArrowPanel : public EditToolPanel, public DragTarget {
 public:
  explicit ArrowPanel(ToolHost& host);
  ~ArrowPanel() override;

  void MakeButton_Click() override;
  void CancelButton_Click() override;
  QStringList StOpUndo() const override;
  void LdOpUndo(const QStringList& state) override;
  bool ChkOpUndo(const QStringList& state) const override;
  void LdOpUndoCheck() override { DropFirstRecord(); }
  void IniScrollBar(int32_t width, int32_t height) override;

  DragTarget* drag_target() override { return this; }
  void PaintOverView(QPainter& p, const ViewLayout& view) override;
  void PaintOverNavigator(QPainter& p, double scale) override;
  void ColourChosen(int red, int green, int blue) override;

  // DragTarget: the picture window's drags set the points.
  ArrowPoints Arrow() const override { return record_.shape.points; }
  void SetArrow(const ArrowPoints& a) override;
  void ResetArrow() override;

  const ArrowRecord& record() const { return record_; }
  ArrowPolygon Polygon() const;
  bool placed() const { return placed_; }

 private:
  void Build();
  void Show();
  void Changed();
  void ResetPoints();
  void WriteSettings();
  Rgb fill() const;
  Rgb edge() const;

  ArrowRecord record_;
  bool placed_ = false;  // the preview shows
  bool picking_edge_ = false;
  BarRow rows_[6];
  QLabel* fill_swatch_ = nullptr;
  QLabel* edge_swatch_ = nullptr;
  QComboBox* styles_ = nullptr;
};

}  // namespace kelmarin
