/*
 * Maps a tool number to a newly made panel for the host. Tools 7 and 10 both make a TrimPanel and
 * tools 12 and 13 a LevelsPanel, told apart by the flag. Any number without a case gives null,
 * meaning the tool has no panel.
 */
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

std::unique_ptr<ToolPanel> MakeToolPanel(int tool_no, ToolHost& host) {
  switch (tool_no) {
    case kRotateTool:
      return std::make_unique<RotatePanel>(host);
    case kColourTool:
      return std::make_unique<ColourPanel>(host);
    case kTrimTool:
      // false is the trim use; the effect tool passes true.
      return std::make_unique<TrimPanel>(host, false);
    case kTextTool:
      return std::make_unique<TextPanel>(host);
    case kArrowTool:
      return std::make_unique<ArrowPanel>(host);
    case kEffectTool:
      return std::make_unique<TrimPanel>(host, true);
    case kLevelsTool:
      return std::make_unique<LevelsPanel>(host, false);
    case kChannelLevelsTool:
      return std::make_unique<LevelsPanel>(host, true);
    default:
      return nullptr;
  }
}

}  // namespace kelmarin
