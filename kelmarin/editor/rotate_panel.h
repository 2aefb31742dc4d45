// The rotation panel FRotateForm (tool 5): the angle in four boxes (Text1
// whole degrees, Text2..Text4 the decimals) with their step buttons
// (Up1..Up4, Down1..Down4), the size mode (Combo1), the margin colour
// (Text5 with Command1), the live preview (Check1), the straightening lines
// (Command2 horizontal, Command3 vertical) and "プレビュー" (Command4).
#pragma once

#include <QLineEdit>

#include "preview_parts.h"
#include "rotate_state.h"
#include "tool_panel_base.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QToolButton;

namespace kelmarin {

class RotatePanel : public EditToolPanel {
 public:
  explicit RotatePanel(ToolHost& host);
  ~RotatePanel() override;

  void MakeButton_Click() override;
  void CancelButton_Click() override;
  QStringList StOpUndo() const override;
  void LdOpUndo(const QStringList& state) override;
  bool ChkOpUndo(const QStringList& state) const override;
  void LdOpUndoCheck() override;
  void IniScrollBar(int32_t width, int32_t height) override;
  void PaintOverView(QPainter& p, const ViewLayout& view) override;
  void ColourChosen(int red, int green, int blue) override;

  const RotateState& state() const { return state_; }
  // "プレビュー": the turned picture in the view and the navigator.
  void ShowPreview();
  // The straightening line: waits for two clicks on the picture.
  void StartLine(bool vertical);
  bool line_mode() const { return line_ != LineMode::Off; }
  // The angle from the boxes, the steps and the keys.
  void SetAngle(int angle);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  enum class LineMode { Off, Start, End };
  void Build();
  void Show();
  // After a change of the angle, the size mode or the live preview.
  void AfterChange(bool angle_changed);
  void DrawPreview(DibImage& buffer, QPoint origin, QRect area, double factor);
  void Step(int box, bool up);
  void ReadBoxes();
  void EndLine();
  QPointF PicturePoint(QPointF at) const;
  void WriteSettings();

  RotateState state_;
  QSize turned_;
  ScaledCopies scaled_;
  WorkBlock work_;

  LineMode line_ = LineMode::Off;
  bool line_vertical_ = false;
  QPointF line_start_, line_end_;  // picture pixels
  QWidget* box_ = nullptr;         // the picture window's picture box while a line is drawn

  QLineEdit* boxes_[4] = {};
  QToolButton* ups_[4] = {};
  QToolButton* downs_[4] = {};
  QLabel* direction_ = nullptr;
  QComboBox* modes_ = nullptr;
  QLabel* margin_swatch_ = nullptr;
  QCheckBox* live_box_ = nullptr;
  QPushButton* preview_button_ = nullptr;
};

}  // namespace kelmarin
