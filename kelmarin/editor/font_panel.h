// The font panel FontForm ("[ フォントの詳細設定 ]") of the text tool: the
// font list (Combo1), italic, bold and underline (Check1..Check3), letter
// and line spacing, edge width and background margin (Text1..Text4 with
// HScroll1..HScroll4), "OK" (Command1) and "キャンセル" (Command2). Every
// change goes to the text panel at once.
#pragma once

#include <QWidget>
#include <functional>

#include "text_layout.h"
#include "tool_panel_base.h"

class QCheckBox;
class QComboBox;

namespace kelmarin {

class FontPanel : public QWidget {
 public:
  explicit FontPanel(QWidget* parent = nullptr);

  // Shows a style and remembers it for "キャンセル".
  void Open(const TextStyle& style);
  // Shows a style without remembering it (a restored record).
  void Refresh(const TextStyle& style);

  // A value changed: the style with the panel's values.
  void set_on_change(std::function<void(const TextStyle&)> f) { on_change_ = std::move(f); }
  // "OK" or "キャンセル" (after the remembered values went back).
  void set_on_close(std::function<void()> f) { on_close_ = std::move(f); }

  const TextStyle& style() const { return style_; }

 private:
  void Show();
  void Changed();

  TextStyle style_, remembered_;
  bool filling_ = false;
  QComboBox* fonts_;
  QCheckBox *italic_, *bold_, *underline_;
  std::vector<BarRow> rows_;
  std::function<void(const TextStyle&)> on_change_;
  std::function<void()> on_close_;
};

}  // namespace kelmarin
