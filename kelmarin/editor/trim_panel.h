// The trim and effects panel TrimForm (tools 7 and 10): the rectangle in
// four box and bar pairs (Text1/HScroll1 left, Text2/HScroll2 top,
// Text3/HScroll3 width, Text4/HScroll4 height, Check1 the aspect lock), its
// outline on the picture and the navigator, the picture window's drags, the
// trim (Command3 sets the last trim again) and the six effects (Combo1, the
// strength Text5/HScroll5, the light Option1..Option4, the base colour
// Text6 with Command1, Command2 "プレビュー") with their live preview.
#pragma once

#include "preview_parts.h"
#include "tool_panel_base.h"
#include "trim_state.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QRadioButton;
class QStackedWidget;

namespace kelmarin {

class TrimPanel : public EditToolPanel, public DragTarget {
 public:
  // effects: tool 10, else tool 7.
  TrimPanel(ToolHost& host, bool effects);
  ~TrimPanel() override;

  void MakeButton_Click() override;
  void CancelButton_Click() override;
  QStringList StOpUndo() const override;
  void LdOpUndo(const QStringList& state) override;
  bool ChkOpUndo(const QStringList& state) const override;
  void LdOpUndoCheck() override;
  void IniScrollBar(int32_t width, int32_t height) override;

  DragTarget* drag_target() override { return this; }
  void PaintOverView(QPainter& p, const ViewLayout& view) override;
  void PaintOverNavigator(QPainter& p, double scale) override;
  void ColourChosen(int red, int green, int blue) override;

  // DragTarget: the picture window's drags set the rectangle.
  bool OutlineShown() const override { return state_.OutlineShown(); }
  TrimRect Rectangle() const override { return state_.rect(); }
  void SetRectangle(const TrimRect& r) override;
  void ResetRectangle() override;

  const TrimState& state() const { return state_; }
  bool effects() const { return effects_; }
  // "プレビュー": the effect shown over the picture until a setting changes,
  // it is carried out or cancelled. Changes alone show nothing.
  void Preview();

 private:
  void Build();
  // Shows the state in the controls without their handlers acting.
  void Show();
  // After a change by the user: outline, live preview, buttons, record timer.
  void Changed();
  void ShowPreview();
  void DropPreview();
  void DrawPreview(DibImage& buffer, QPoint origin, QRect area, double factor);
  void Trim();
  void ApplyEffect();
  void WriteSettings();

  bool effects_;
  TrimState state_;
  TrimState::LastTrim last_;
  bool last_usable_ = true;  // until a trim is carried out
  bool preview_ = false;
  ScaledCopies scaled_;
  WorkBlock work_;

  QLabel* effect_label_ = nullptr;
  QComboBox* effect_list_ = nullptr;
  QLabel* strength_label_ = nullptr;
  BarRow strength_, x_, y_, w_, h_;
  QRadioButton* lights_[4] = {};
  QStackedWidget* strength_or_light_ = nullptr;
  QLabel* base_swatch_ = nullptr;
  QPushButton* base_button_ = nullptr;
  QPushButton* preview_button_ = nullptr;
  QPushButton* last_button_ = nullptr;
  QCheckBox* lock_box_ = nullptr;
};

}  // namespace kelmarin
