// The size rules of a run: from a picture's size and the rule's values to the
// size the picture is resampled to, the canvas and the picture's place on it.
#pragma once

#include <QString>
#include <cstdint>
#include <functional>

namespace kelmarin {

struct BatchSettings;
class SettingsStore;

// Sizes of one output, in pixels.
struct Sizes {
  int32_t source_w = 0, source_h = 0;  // source
  int32_t scaled_w = 0, scaled_h = 0;  // resampled picture
  int32_t canvas_w = 0, canvas_h = 0;  // canvas
  int32_t offset_x = 0, offset_y = 0;  // picture on the canvas, negative when cut

  bool operator==(const Sizes&) const = default;
};

inline constexpr int kRuleCount = 13;
inline constexpr int kMultiSizeRule = 12;

// Captions of the rules, by index.
const QString& RuleCaption(int rule);

// What the small-picture policy decided for a picture smaller than its target.
enum class SmallChoice { Stop, Skip, Enlarge, AddMargins, KeepSize };
// What the size computation tells its caller.
enum class SizeOutcome { Go, Stop, Skip };

// Asked only when the picture is smaller than the target on either side.
using SmallPolicy = std::function<SmallChoice(const Sizes& proposed)>;

// GetAtoSize. value2 is used by the rules with a width and a height. rotation
// is the entry's mark (1 and 3 turn a quarter): the rule sees the picture as
// it will stand, and the sizes come back for the picture before its turn.
SizeOutcome GetAtoSize(int rule, int32_t value1, int32_t value2, int32_t source_w, int32_t source_h,
                       int rotation, const SmallPolicy& small, Sizes& out);

// The value controls of the batch form for a rule.
struct ValueControls {
  bool first_shown = true;
  QString first_label;
  int32_t first_max = 1;  // sliders run from 1
  int32_t first_value = 1;
  bool second_shown = false;
  QString second_label;
  int32_t second_max = 1;
  int32_t second_value = 1;
  bool naming_enabled = true;
};
ValueControls SetUpValueControls(int rule, const SettingsStore& store);

// The rule's two values from the batch settings (the second is 0 for rules
// with one value).
void RuleValues(const BatchSettings& batch, int32_t& value1, int32_t& value2);

}  // namespace kelmarin
