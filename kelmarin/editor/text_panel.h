// The text panel InTextForm (tool 8): the position (Text1/HScroll1,
// Text2/HScroll2), the size (Text3/HScroll3), the text, edge and background
// colours (swatches Picture1..Picture3 with Command1..Command3, the edge
// and background switches Check1 and Check2), the font panel (Command4
// opens FontForm in the panel's place), the writing direction (Option1
// horizontal, Option2 vertical) and the text (Text4). The text is placed by
// a click or a drag on the picture and previewed over the view and the
// navigator.
#pragma once

#include "text_layout.h"
#include "tool_panel_base.h"

class QCheckBox;
class QPlainTextEdit;
class QRadioButton;
class QStackedLayout;

namespace kelmarin {

class FontPanel;

class TextPanel : public EditToolPanel {
 public:
  explicit TextPanel(ToolHost& host);
  ~TextPanel() override;

  void MakeButton_Click() override;
  void CancelButton_Click() override;
  QStringList StOpUndo() const override;
  void LdOpUndo(const QStringList& state) override;
  bool ChkOpUndo(const QStringList& state) const override;
  void LdOpUndoCheck() override { DropFirstRecord(); }
  void IniScrollBar(int32_t width, int32_t height) override;
  bool TextPending() const override { return pending_; }
  QWidget* StartFocus() override;

  void PaintOverView(QPainter& p, const ViewLayout& view) override;
  void PaintOverNavigator(QPainter& p, double scale) override;
  void ColourChosen(int red, int green, int blue) override;

  const TextRecord& record() const { return rec_; }
  // The layout of the text at its place, in picture pixels.
  const TextLayout& layout() const { return layout_; }
  FontPanel* font_panel() const { return font_; }
  // The page of the panel's own controls (the font panel's share its names).
  QWidget* text_page() const { return page_; }
  void OpenFontPanel();
  void CloseFontPanel();
  // The text at a place (a click on the picture).
  void PlaceAt(int x, int y);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Build();
  void Show();
  // After a change: layout, preview, buttons, pending flag.
  void Changed();
  void Reset(QPoint at);
  void WriteSettings();
  QPointF PicturePoint(QPointF at) const;

  TextRecord rec_;
  TextLayout layout_;
  bool pending_ = false;
  int picking_ = 0;  // 0 text, 1 edge, 2 background colour
  bool dragging_ = false;
  QPoint drag_start_;
  QPointF press_;
  QWidget* box_ = nullptr;

  QStackedLayout* pages_ = nullptr;
  QWidget* page_ = nullptr;
  FontPanel* font_ = nullptr;
  BarRow x_, y_, size_;
  QWidget* swatches_[3] = {};
  QCheckBox* edge_box_ = nullptr;
  QCheckBox* back_box_ = nullptr;
  QPushButton* colour_buttons_[3] = {};
  QRadioButton* horizontal_ = nullptr;
  QRadioButton* vertical_ = nullptr;
  QPlainTextEdit* text_ = nullptr;
};

}  // namespace kelmarin
