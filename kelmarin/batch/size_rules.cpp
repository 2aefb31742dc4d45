/*
 * Turns a picture's size and a size rule's values into the resampled size, the canvas and the
 * picture's offset, and sets up the batch form's value controls for a rule. GetAtoSize works on
 * the picture as it will stand after rotation. It picks the scaled size by rule and takes the
 * canvas from the scaled picture or from a fixed box (rules 6, 9 and 10). When the picture would
 * be enlarged, the caller's SmallPolicy decides. GetAtoSize then centres the picture on the canvas
 * and swaps the sizes back for a turned picture.
 */
#include "size_rules.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "settings.h"

namespace kelmarin {
namespace {

// Halves to the even neighbour, as the rules round.
int32_t Round(double v) { return static_cast<int32_t>(std::nearbyint(v)); }

// Rules 5, 6, 7, 10 and 11 take a width and a height; the others take one value.
bool HasTwoValues(int rule) {
  return rule == 5 || rule == 6 || rule == 7 || rule == 10 || rule == 11;
}

}  // namespace

const QString& RuleCaption(int rule) {
  static const std::array<QString, kRuleCount> captions = {
      QStringLiteral("一律○○％に縮小"),
      QStringLiteral("横幅を○○ドットに合わせる"),
      QStringLiteral("高さを○○ドットに合わせる"),
      QStringLiteral("縦横長い方を○○ドットに合わせる"),
      QStringLiteral("縦横短い方を○○ドットに合わせる"),
      QStringLiteral("指定の幅・高さに収まるように縮小"),
      QStringLiteral("指定の幅・高さに縮小（余白付き）"),
      QStringLiteral("指定の幅・高さに強制的に縮小"),
      QStringLiteral("面積を○○ドット四方に合わせる"),
      QStringLiteral("正方形に切り出し縮小"),
      QStringLiteral("指定の幅・高さに切り出し縮小"),
      QStringLiteral("指定の幅・高さ以上で最小に縮小"),
      QStringLiteral("複数サイズを出力"),
  };
  static const QString none;
  // Any index outside 0..12 gets a shared empty string, so a valid reference always comes back.
  return rule >= 0 && rule < kRuleCount ? captions[size_t(rule)] : none;
}

SizeOutcome GetAtoSize(int rule, int32_t value1, int32_t value2, int32_t source_w, int32_t source_h,
                       int rotation, const SmallPolicy& small, Sizes& out) {
  // A side below one pixel cannot be scaled, so the picture is skipped instead of stopping the
  // run.
  if (source_w < 1 || source_h < 1) return SizeOutcome::Skip;
  const bool turned = rotation == 1 || rotation == 3;
  Sizes s;
  s.source_w = turned ? source_h : source_w;
  s.source_h = turned ? source_w : source_h;
  const double mx = s.source_w, my = s.source_h;
  double ax = 0, ay = 0;
  const double v = value1, w = value1, h = value2;
  bool canvas_is_image = true;
  double cw = 0, ch = 0;

  // v = 800 on 4000x3000 gives 800x600.
  auto by_width = [&] { ax = v, ay = Round(v / mx * my); };
  auto by_height = [&] { ay = v, ax = Round(v / my * mx); };
  auto fit = [&] {
    const double sx = w / mx, tx = h / my;
    if (sx < tx)
      ax = Round(mx * sx), ay = Round(sx * my);
    else
      ax = Round(mx * tx), ay = Round(tx * my);
  };
  // The larger factor makes both sides at least w x h: 800x800 on 4000x3000 takes 0.2667 and gives
  // 1067x800.
  auto cover = [&] {
    const double sx = w / mx, tx = h / my;
    const double u = sx > tx ? sx : tx;
    ax = Round(mx * u), ay = Round(u * my);
  };

  switch (rule) {
    case 0:
      ax = Round(mx * v / 100), ay = Round(my * v / 100);
      break;
    case 1:
      by_width();
      break;
    case 2:
      by_height();
      break;
    case 3:
      (my < mx) ? by_width() : by_height();
      break;
    case 4:
      (my < mx) ? by_height() : by_width();
      break;
    case 5:
      fit();
      break;
    case 6:
      fit(), canvas_is_image = false, cw = w, ch = h;
      break;
    case 7:
      ax = w, ay = h;
      break;
    case 8: {
      // q scales the area to v squared: v = 1000 on 4000x3000 gives q ≈ 0.2887 and 1155x866, about
      // one million pixels.
      const double q = std::sqrt(v * v / (mx * my));
      ax = Round(mx * q), ay = Round(my * q);
      break;
    }
    case 9:
      (my >= mx) ? by_width() : by_height(), canvas_is_image = false, cw = ch = v;
      break;
    case 10:
      cover(), canvas_is_image = false, cw = w, ch = h;
      break;
    case 11:
      cover();
      break;
    default:
      return SizeOutcome::Stop;  // rule 12 takes its sizes from the size table
  }
  // A picture is never made smaller than one pixel, whatever the rule's values.
  s.scaled_w = std::max<int32_t>(1, static_cast<int32_t>(std::min(ax, 2147483647.0)));
  s.scaled_h = std::max<int32_t>(1, static_cast<int32_t>(std::min(ay, 2147483647.0)));
  s.canvas_w = canvas_is_image ? s.scaled_w : std::max<int32_t>(1, static_cast<int32_t>(cw));
  s.canvas_h = canvas_is_image ? s.scaled_h : std::max<int32_t>(1, static_cast<int32_t>(ch));

  // Only enlargement on either side asks the policy. Pictures that shrink go straight through.
  if (s.source_w < s.scaled_w || s.source_h < s.scaled_h) {
    switch (small(s)) {
      case SmallChoice::Stop:
        return SizeOutcome::Stop;
      case SmallChoice::Skip:
        return SizeOutcome::Skip;
      case SmallChoice::Enlarge:
        break;
      case SmallChoice::AddMargins:
        // Only the picture drops to source size. The canvas keeps the target, so the gap becomes
        // margins, even for rules whose canvas was the picture.
        s.scaled_w = s.source_w, s.scaled_h = s.source_h;
        break;
      case SmallChoice::KeepSize:
        s.scaled_w = s.canvas_w = s.source_w;
        s.scaled_h = s.canvas_h = s.source_h;
        break;
    }
  }
  // For an 800 canvas and a 601 picture this is 99.5, rounded to 100.
  s.offset_x = Round((double(s.canvas_w) - s.scaled_w) / 2);
  s.offset_y = Round((double(s.canvas_h) - s.scaled_h) / 2);
  // The sizes were worked out for the upright picture. Swapping every pair gives them for the
  // picture as stored.
  if (turned) {
    std::swap(s.source_w, s.source_h);
    std::swap(s.scaled_w, s.scaled_h);
    std::swap(s.canvas_w, s.canvas_h);
    std::swap(s.offset_x, s.offset_y);
  }
  out = s;
  return SizeOutcome::Go;
}

ValueControls SetUpValueControls(int rule, const SettingsStore& store) {
  const int32_t max_pixel = ReadMaxPixel(store);
  const int32_t max_rate = ReadMaxRate(store);
  ValueControls c;
  if (rule == 0) {
    c.first_label = QStringLiteral("比率％(&V)");
    c.first_max = RuleValueMax(0, max_pixel, max_rate);
    // The rate is read from "CV0" with default 100, then passed through LimitRuleValue with
    // first_max.
    c.first_value = LimitRuleValue(ReadInt(store, QStringLiteral("CV0"), 100), c.first_max);
  } else if (HasTwoValues(rule)) {
    c.first_label = QStringLiteral("横幅(&X)");
    c.first_max = c.second_max = max_pixel;
    // All two-value rules share the stored pair "CV5" and "CV52".
    c.first_value = LimitRuleValue(ReadInt(store, QStringLiteral("CV5"), 100), max_pixel);
    c.second_shown = true;
    c.second_label = QStringLiteral("高さ(&Y)");
    c.second_value = LimitRuleValue(ReadInt(store, QStringLiteral("CV52"), 100), max_pixel);
  } else if (rule == kMultiSizeRule) {
    c.first_shown = false;
    c.naming_enabled = false;
  } else {
    c.first_label = QStringLiteral("ドット数(&V)");
    c.first_max = max_pixel;
    // Single-value rules read "CV" and the rule number, for example "CV3" for rule 3.
    c.first_value = LimitRuleValue(
        ReadInt(store, QStringLiteral("CV") + QString::number(rule), 100), max_pixel);
  }
  return c;
}

void RuleValues(const BatchSettings& batch, int32_t& value1, int32_t& value2) {
  if (HasTwoValues(batch.size_rule)) {
    value1 = batch.width_value;
    value2 = batch.height_value;
  } else {
    // rule_values is indexed by rules 0 to 11; the multi-size rule and any other index give 0.
    value1 = batch.size_rule >= 0 && batch.size_rule < 12
                 ? batch.rule_values[size_t(batch.size_rule)]
                 : 0;
    value2 = 0;
  }
}

}  // namespace kelmarin
