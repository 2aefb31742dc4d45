#include "tool_panel.h"

#include "arrow_panel.h"
#include "colour_panel.h"
#include "levels_panel.h"
#include "op_records.h"
#include "rotate_panel.h"
#include "text_panel.h"
#include "trim_panel.h"

namespace kelmarin {
namespace {

constexpr int kRotateTool = 5, kColourTool = 6, kLevelsTool = 12, kChannelLevelsTool = 13;

}  // namespace

std::unique_ptr<ToolPanel> MakeToolPanel(int tool_no, Editor& editor) {
  switch (tool_no) {
    case kRotateTool: return std::make_unique<RotatePanel>(editor);
    case kColourTool: return std::make_unique<ColourPanel>(editor);
    case kTrimTool: return std::make_unique<TrimPanel>(editor, false);
    case kTextTool: return std::make_unique<TextPanel>(editor);
    case kArrowTool: return std::make_unique<ArrowPanel>(editor);
    case kEffectTool: return std::make_unique<TrimPanel>(editor, true);
    case kLevelsTool: return std::make_unique<LevelsPanel>(editor, false);
    case kChannelLevelsTool: return std::make_unique<LevelsPanel>(editor, true);
    default: return nullptr;
  }
}

}  // namespace kelmarin
