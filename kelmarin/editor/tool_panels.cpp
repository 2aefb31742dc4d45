#include "tool_panel.h"

namespace kelmarin {

std::unique_ptr<ToolPanel> MakeToolPanel(int tool_no, Editor& editor) {
  (void)tool_no, (void)editor;
  return nullptr;
}

}  // namespace kelmarin
