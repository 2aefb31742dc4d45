// The tool selector SelectorForm: the editing tools as a list or as fourteen
// small picture buttons.
#pragma once

#include <QWidget>
#include <functional>
#include <vector>

class QComboBox;
class QToolButton;

namespace kelmarin {

class ToolSelector : public QWidget {
 public:
  // style 0: the list; 1: the buttons ("SeleStyle").
  explicit ToolSelector(int style, QWidget* parent = nullptr);

  int style() const { return style_; }
  // Shows the tool as chosen, without acting on it.
  void ShowTool(int tool_no);
  int shown_tool() const { return shown_; }
  // A tool chosen by the user.
  void set_on_select(std::function<void(int)> f) { on_select_ = std::move(f); }
  // A button's tip while the mouse is over it (empty when it leaves).
  void set_on_tip(std::function<void(const QString&)> f) { on_tip_ = std::move(f); }
  QWidget* StartFocus() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  int style_;
  int shown_ = 0;
  QComboBox* list_ = nullptr;
  std::vector<QToolButton*> buttons_;
  std::function<void(int)> on_select_;
  std::function<void(const QString&)> on_tip_;
};

// The 16 x 16 picture of a tool's button.
QIcon ToolPicture(int tool_no);

}  // namespace kelmarin
