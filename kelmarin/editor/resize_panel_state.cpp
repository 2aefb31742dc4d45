/*
 * Keeps the resize panel's controls as numbers, with no widgets involved. Scale, width and height
 * are PanelBars whose maxima are the opened size times the range multiplier m_. In the
 * non-separate mode the canvas is the scaled picture, so moving the scale rewrites width and
 * height. In the separate mode the scale sizes the picture and width and height size the canvas it
 * is placed on, at offsets x_ and y_. Each of these changes moves the offsets through
 * FollowOffsets, using the sizes taken before the change. The same numbers go out and come back as
 * 17 record lines and as the size resume settings.
 */
#include "resize_panel_state.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>

#include "batch/settings.h"
#include "view_layout.h"

namespace kelmarin {
namespace {

// The largest number a box may ask for by raising the multiplier. Typed values above it are
// ignored rather than clamped.
constexpr int kLargestBox = 32767;

// A scale box's text: the whole per cent before the point, the digits after.
struct TypedScale {
  int value = 0;
  bool has_decimal = false;
  double fraction = 0;
  int tenths = 0;
};

// Returns nothing for text that is not a number: an empty match, a lone "." or a lone "-", or an
// integer part that overflows toInt. For example "12.5" gives value 12, has_decimal true, fraction
// 0.5 and tenths 5. ".5" gives value 0. "12." gives has_decimal true with fraction 0. Only the
// first digit after the point becomes tenths.
std::optional<TypedScale> ParseScaleText(const QString& text) {
  static const QRegularExpression number(QStringLiteral("^\\s*(-?\\d*)(\\.(\\d*))?\\s*$"));
  const QRegularExpressionMatch m = number.match(text);
  if (!m.hasMatch() || (m.capturedLength(1) == 0 && m.capturedLength(3) == 0) ||
      m.captured(1) == QStringLiteral("-"))
    return std::nullopt;
  TypedScale s;
  bool ok = true;
  s.value = m.capturedLength(1) ? m.captured(1).toInt(&ok) : 0;
  if (!ok) return std::nullopt;
  s.has_decimal = m.capturedLength(2) > 0;
  const QString digits = m.captured(3);
  if (!digits.isEmpty()) {
    s.fraction = (QStringLiteral("0.") + digits).toDouble();
    s.tenths = digits[0].digitValue();
  }
  return s;
}

// Where an offset goes when the scaled side s0 on canvas side c0 at edge x0
// becomes s on c: a picture narrower than the canvas keeps the distance of
// the centres, a wider one keeps the point under the canvas centre.
double FollowEdge(int s0, int c0, int x0, int s, int c) {
  // Narrower example: s0=100, c0=200, x0=50 becoming s=100, c=300 gives 50-50+100=100, so both
  // centres coincide before and after. Wider example: s0=400, c0=200, x0=-100 becoming s=800 gives
  // 100-(200/400)*800=-300, so picture position 0.5 stays under canvas centre 100.
  if (s < c) return x0 + (s0 - c0) / 2.0 + (c - s) / 2.0;
  return c / 2.0 - (c0 / 2.0 - x0) / s0 * s;
}

// A size box's number, rounded to a whole pixel.
std::optional<int> SizeNumber(const QString& text) {
  bool ok = false;
  const double v = text.trimmed().toDouble(&ok);
  // The 2e9 bound keeps the rounded value inside int.
  if (!ok || !std::isfinite(v) || std::abs(v) > 2e9) return std::nullopt;
  return Round(v);
}

// Needs at least kRecordLines lines, and lines beyond them are ignored. A single line that is not
// an integer rejects the whole record.
std::optional<std::vector<int>> ParseLines(const QStringList& lines) {
  if (lines.size() < ResizePanelState::kRecordLines) return std::nullopt;
  std::vector<int> v;
  for (int i = 0; i < ResizePanelState::kRecordLines; ++i) {
    bool ok = false;
    v.push_back(lines[i].trimmed().toInt(&ok));
    if (!ok) return std::nullopt;
  }
  return v;
}

}  // namespace

void ResizePanelState::Init(int opened_width, int opened_height) {
  opened_w_ = std::max(1, opened_width);
  opened_h_ = std::max(1, opened_height);
  m_ = 1;
  scale_ = {1, 100, 100};
  fraction_ = 0;
  tenths_ = 0;
  width_ = {1, opened_w_, opened_w_};
  height_ = {1, opened_h_, opened_h_};
  separate_ = false;
  // Each offset may move the picture one full side off either edge.
  x_ = {-opened_w_, opened_w_, 0};
  y_ = {-opened_h_, opened_h_, 0};
}

bool ResizePanelState::SetMultiplier(int m) {
  // 100*m must stay at most 32764, so m is at most 327, and each opened side times m must stay
  // below 32768. For example, with an opened width of 1000, m=32 passes (32000) and m=33 fails
  // (33000). On failure no range changes.
  if (m < 1 || 100 * int64_t(m) > 32764 || int64_t(opened_w_) * m >= 32768 ||
      int64_t(opened_h_) * m >= 32768)
    return false;
  m_ = m;
  scale_.maximum = 100 * m;
  width_.maximum = opened_w_ * m;
  height_.maximum = opened_h_ * m;
  // Only the maxima change and minima stay 1, so lowering m pulls the values down to the new
  // maxima.
  for (PanelBar* bar : {&scale_, &width_, &height_})
    bar->value = std::min(bar->value, bar->maximum);
  if (separate_) SetOffsetRanges();
  return true;
}

QSize ResizePanelState::ScaledSize() const {
  if (!separate_) return Canvas();
  // For example, 1000×600 at 50.5 % gives 505×303. A side never drops below 1 pixel.
  return {std::max(1, Round(scale() * 0.01 * opened_w_)),
          std::max(1, Round(scale() * 0.01 * opened_h_))};
}

void ResizePanelState::SetOffsetRanges() {
  const QSize s = ScaledSize(), c = Canvas();
  // An offset runs from fully off the left or top edge (-scaled side) to fully off the right or
  // bottom edge (canvas side).
  x_.minimum = -s.width();
  x_.maximum = c.width();
  y_.minimum = -s.height();
  y_.maximum = c.height();
  x_.value = std::clamp(x_.value, x_.minimum, x_.maximum);
  y_.value = std::clamp(y_.value, y_.minimum, y_.maximum);
}

void ResizePanelState::FollowOffsets(QSize s0, QSize c0) {
  if (!separate_) return;
  const QSize s = ScaledSize(), c = Canvas();
  const double x = FollowEdge(s0.width(), c0.width(), x_.value, s.width(), c.width());
  const double y = FollowEdge(s0.height(), c0.height(), y_.value, s.height(), c.height());
  x_.value = Round(x);
  y_.value = Round(y);
  SetOffsetRanges();
}

void ResizePanelState::MoveScale(int value) { ApplyScale(value, ScaledSize(), Canvas()); }

void ResizePanelState::ApplyScale(int value, QSize s0, QSize c0) {
  // before tells a fall of the value from a rise or an unchanged value, so the range never shrinks
  // while the scale grows.
  const int before = scale_.value;
  scale_.value = std::clamp(value, scale_.minimum, scale_.maximum);
  // Far below the range (a tenth of it), the range shrinks back with the
  // value so that the slider is useful again.
  if (!separate_ && scale_.value * 10 < scale_.maximum && scale_.value < before)
    SetMultiplier(std::min(m_, scale_.value / 10 + 1));
  if (!separate_) {
    // The canvas follows the scale of the opened size, clamped to at least 1 and to the bars'
    // maxima.
    width_.value = std::clamp(Round(scale() * 0.01 * opened_w_), 1, width_.maximum);
    height_.value = std::clamp(Round(scale() * 0.01 * opened_h_), 1, height_.maximum);
  } else {
    FollowOffsets(s0, c0);
  }
}

void ResizePanelState::MoveWidth(int value) {
  // The sizes are taken before either side moves, so FollowOffsets sees the whole change.
  const QSize s0 = ScaledSize(), c0 = Canvas();
  width_.value = std::clamp(value, width_.minimum, width_.maximum);
  if (lock_) {
    const int h = Round(double(opened_h_) * width_.value / opened_w_);
    // With the lock, an opened size of 800×600 and width 400 gives height 300. A height outside
    // the bar's range is not taken, and the old height stays.
    if (h >= 1 && h <= height_.maximum) height_.value = h;
  }
  FollowOffsets(s0, c0);
}

void ResizePanelState::MoveHeight(int value) {
  const QSize s0 = ScaledSize(), c0 = Canvas();
  height_.value = std::clamp(value, height_.minimum, height_.maximum);
  if (lock_) {
    const int w = Round(double(opened_w_) * height_.value / opened_h_);
    if (w >= 1 && w <= width_.maximum) width_.value = w;
  }
  FollowOffsets(s0, c0);
}

std::optional<QString> ResizePanelState::TypeScale(const QString& text) {
  // An empty box is left as it is, while the user is still typing.
  if (text.trimmed().isEmpty()) return std::nullopt;
  const std::optional<TypedScale> t = ParseScaleText(text);
  // Text that is not a number sends the current whole per cent back to the box, and no fraction is
  // shown.
  if (!t) return QString::number(scale_.value);
  auto take = [&] {
    // The offsets follow from the size before the new fraction counts.
    const QSize s0 = ScaledSize(), c0 = Canvas();
    fraction_ = t->fraction;
    tenths_ = t->tenths;
    ApplyScale(t->value, s0, c0);
  };
  const double v = t->value + t->fraction;
  if (scale_.minimum <= v && v <= scale_.maximum) {
    take();
  } else if (t->value >= 1 && t->value <= kLargestBox) {
    // The step per multiplier is 100 %. For example, 250 gives (249)/100+1=3, for a maximum of
    // 300. "300.5" adds d=1 and gives 4, because 300.5 would not fit under 300. If SetMultiplier
    // refuses, the text changes nothing.
    const int d = t->has_decimal ? 1 : 0;
    if (SetMultiplier((t->value + d - 1) / (scale_.maximum / m_) + 1)) take();
  }
  return std::nullopt;
}

std::optional<QString> ResizePanelState::TypeSize(const QString& text, bool width) {
  if (text.trimmed().isEmpty()) return std::nullopt;
  PanelBar& bar = width ? width_ : height_;
  const std::optional<int> v = SizeNumber(text);
  // Text that is not a number sends the side's current value back to the box.
  if (!v) return QString::number(bar.value);
  auto move = [&] { width ? MoveWidth(*v) : MoveHeight(*v); };
  if (bar.minimum <= *v && *v <= bar.maximum) {
    move();
  } else if (*v >= 1 && *v <= kLargestBox) {
    // bar.maximum/m_ is the opened side. For example, an opened width of 800 and a typed 2000
    // gives 1999/800+1=3, for a maximum of 2400.
    if (SetMultiplier((*v - 1) / (bar.maximum / m_) + 1)) move();
  }
  return std::nullopt;
}

std::optional<QString> ResizePanelState::TypeWidth(const QString& text) {
  return TypeSize(text, true);
}
std::optional<QString> ResizePanelState::TypeHeight(const QString& text) {
  return TypeSize(text, false);
}

QString ResizePanelState::LeaveScale(const QString& text) const {
  const std::optional<TypedScale> t = ParseScaleText(text);
  // Text that already means the current scale, such as "050" for 50, is kept as typed. Anything
  // else becomes the canonical text.
  if (t && std::abs(t->value + t->fraction - scale()) < 1e-9) return text;
  return ScaleText();
}

QString ResizePanelState::LeaveWidth(const QString& text) const {
  return SizeNumber(text) == width_.value ? text : QString::number(width_.value);
}

QString ResizePanelState::LeaveHeight(const QString& text) const {
  return SizeNumber(text) == height_.value ? text : QString::number(height_.value);
}

QString ResizePanelState::ScaleText() const {
  return tenths_ == 0 ? QString::number(scale_.value)
                      : QStringLiteral("%1.%2").arg(scale_.value).arg(tenths_);
}

static QString FormatScale(int value, int tenths) {
  return tenths == 0 ? QString::number(value) : QStringLiteral("%1.%2").arg(value).arg(tenths);
}

std::optional<QString> ResizePanelState::FineUp() {
  // 12.9 goes up to 13.0, shown as "13". The range is not checked here, because the text is then
  // processed as typed and TypeScale handles it.
  int value = scale_.value, tenths = tenths_ + 1;
  if (tenths > 9) {
    tenths = 0;
    ++value;
  }
  return FormatScale(value, tenths);
}

std::optional<QString> ResizePanelState::FineDown() {
  int value = scale_.value, tenths = tenths_ - 1;
  if (tenths < 0) {
    // At 1.0 or below, the down button does nothing. 12.0 goes down to "11.9".
    if (value <= 1) return std::nullopt;
    tenths = 9;
    --value;
  }
  return FormatScale(value, tenths);
}

void ResizePanelState::SetSeparate(bool on) {
  separate_ = on;
  if (on) SetOffsetRanges();
}

std::pair<QString, QString> ResizePanelState::Swap() {
  // The lock goes off first so that typing the new width cannot overwrite the height taken from
  // the other box.
  lock_ = false;
  return {QString::number(height_.value), QString::number(width_.value)};
}

void ResizePanelState::MoveX(int value) { x_.value = std::clamp(value, x_.minimum, x_.maximum); }
void ResizePanelState::MoveY(int value) { y_.value = std::clamp(value, y_.minimum, y_.maximum); }

bool ResizePanelState::Changed() const {
  // Against the opened size, not the bars' maxima, which a wider range raises.
  return x_.value != 0 || y_.value != 0 || scale() != 100 || width_.value != opened_w_ ||
         height_.value != opened_h_;
}

Sizes ResizePanelState::Target() const {
  Sizes s;
  s.source_w = opened_w_;
  s.source_h = opened_h_;
  const QSize scaled = ScaledSize(), canvas = Canvas();
  s.scaled_w = scaled.width();
  s.scaled_h = scaled.height();
  s.canvas_w = canvas.width();
  s.canvas_h = canvas.height();
  if (separate_) {
    s.offset_x = x_.value;
    // Offsets are stored from the top, but the target counts from the bottom row. For example,
    // canvas height 300, scaled height 100 and y 50 give 300-50-100=150. Outside the separate mode
    // the offsets are left as Sizes holds them.
    s.offset_y = canvas.height() - y_.value - scaled.height();
  }
  return s;
}

QStringList ResizePanelState::RecordLines() const {
  QStringList l;
  // The order of the 17 values sets the record's line indices, which LoadRecordLines and
  // DiffersFrom read back by position.
  for (int v : {int(lock_), int(separate_), m_, scale_.value, tenths_, width_.value, height_.value,
                x_.minimum, x_.maximum, x_.value, y_.minimum, y_.maximum, y_.value, mode,
                int(margin.red), int(margin.green), int(margin.blue)})
    l << QString::number(v);
  return l;
}

bool ResizePanelState::LoadRecordLines(const QStringList& lines) {
  const std::optional<std::vector<int>> v = ParseLines(lines);
  if (!v) return false;
  const std::vector<int>& r = *v;
  lock_ = r[0] != 0;
  separate_ = r[1] != 0;
  // If the stored multiplier is refused, the current ranges stay and the values below are clamped
  // to them.
  SetMultiplier(r[2]);
  scale_.value = std::clamp(r[3], scale_.minimum, scale_.maximum);
  tenths_ = std::clamp(r[4], 0, 9);
  fraction_ = tenths_ / 10.0;
  width_.value = std::clamp(r[5], width_.minimum, width_.maximum);
  height_.value = std::clamp(r[6], height_.minimum, height_.maximum);
  // The stored offset ranges are taken as they are, with the maximum raised to at least the
  // minimum and the value clamped into them.
  x_ = {r[7], std::max(r[7], r[8]), std::clamp(r[9], r[7], std::max(r[7], r[8]))};
  y_ = {r[10], std::max(r[10], r[11]), std::clamp(r[12], r[10], std::max(r[10], r[11]))};
  mode = r[13];
  margin = {std::clamp(r[14], 0, 255), std::clamp(r[15], 0, 255), std::clamp(r[16], 0, 255)};
  return true;
}

bool ResizePanelState::DiffersFrom(const QStringList& lines) const {
  const std::optional<std::vector<int>> v = ParseLines(lines);
  if (!v) return true;
  const std::vector<int>& r = *v;
  // Indices 7, 8, 10 and 11, the offset ranges, are not compared, because they follow from the
  // other values. An unreadable record always counts as different.
  return r[0] != int(lock_) || r[1] != int(separate_) || r[2] != m_ || r[3] != scale_.value ||
         r[4] != tenths_ || r[5] != width_.value || r[6] != height_.value || r[9] != x_.value ||
         r[12] != y_.value || r[13] != mode || r[14] != margin.red || r[15] != margin.green ||
         r[16] != margin.blue;
}

void ResizePanelState::Remember(ProgramSettings& s) const {
  // Width and height are always stored. Scale and offsets are stored only in the separate mode,
  // and LoadStoredSize reads them back only then.
  s.resume_tick = separate_ ? 1 : 0;
  s.resume_width = width_.value;
  s.resume_height = height_.value;
  if (separate_) {
    s.resume_percent = scale_.value;
    s.resume_rate = tenths_;
    s.resume_x = x_.value;
    s.resume_y = y_.value;
  }
  s.size_resume_stored = true;
}

bool ResizePanelState::LoadStoredSize(const ProgramSettings& s) {
  if (!s.size_resume || !s.size_resume_stored) return false;
  lock_ = false;
  separate_ = s.resume_tick != 0;
  const int wmax = width_.maximum, hmax = height_.maximum;
  // The ratios are taken against the current maxima. For example, a maximum of 800 and a stored
  // width of 2000 give b=3.5, so m=3 and the maximum becomes 2400.
  const double b = double(s.resume_width) / wmax + 1, c = double(s.resume_height) / hmax + 1;
  SetMultiplier(std::max(1, int(std::floor(std::max(b, c)))));
  if (separate_) {
    // A stored 250 % asks for m=3 when the current m is lower.
    if (s.resume_percent / 100 > 0 && s.resume_percent / 100 + 1 > m_)
      SetMultiplier(s.resume_percent / 100 + 1);
    scale_.value = std::clamp(s.resume_percent, scale_.minimum, scale_.maximum);
    tenths_ = std::clamp(s.resume_rate, 0, 9);
    fraction_ = tenths_ / 10.0;
    width_.value = std::clamp(s.resume_width, width_.minimum, width_.maximum);
    height_.value = std::clamp(s.resume_height, height_.minimum, height_.maximum);
    SetOffsetRanges();
    MoveX(s.resume_x);
    MoveY(s.resume_y);
  } else if (b < c) {
    // The stored side with the smaller ratio to the picture is kept and the
    // other follows the picture's own proportions.
    width_.value = std::clamp(s.resume_width, width_.minimum, width_.maximum);
    height_.value = std::clamp(std::max(1, Round(double(opened_h_) * s.resume_width / opened_w_)),
                               height_.minimum, height_.maximum);
  } else {
    height_.value = std::clamp(s.resume_height, height_.minimum, height_.maximum);
    width_.value = std::clamp(std::max(1, Round(double(opened_w_) * s.resume_height / opened_h_)),
                              width_.minimum, width_.maximum);
  }
  return true;
}

}  // namespace kelmarin
