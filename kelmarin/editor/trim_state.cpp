/*
 * Keeps the trim panel's rectangle bars, aspect lock and effect settings as numbers, each clamped
 * to its range, and turns them into operation record lines and back. Init must run first, because
 * it sets each bar's range from the picture size and every later setter clamps into those ranges.
 * RecordLines, LoadRecordLines and DiffersFrom all use one line order: lock, then for effects the
 * effect, strength and three colour values, then x, y, width and height.
 */
#include "trim_state.h"

#include <algorithm>
#include <vector>

#include "view_layout.h"

namespace kelmarin {
namespace {

int Clamp(const PanelBar& bar, int v) { return std::clamp(v, bar.minimum, bar.maximum); }

// Leading and trailing spaces are ignored, so " 12" gives 12, while "1x" gives nothing.
std::optional<int> Number(const QString& text) {
  bool ok = false;
  const int v = text.trimmed().toInt(&ok);
  return ok ? std::optional<int>(v) : std::nullopt;
}

}  // namespace

void TrimState::Init(int W, int H) {
  // Sizes below 1 become 1, so the lock's divisions by W_ and H_ never divide by zero and every
  // range has its minimum at or below its maximum.
  W_ = std::max(1, W);
  H_ = std::max(1, H);
  x_ = {0, W_ - 1, 0};
  y_ = {0, H_ - 1, 0};
  w_ = {1, W_, W_};
  h_ = {1, H_, H_};
}

void TrimState::MoveX(int v) { x_.value = Clamp(x_, v); }
void TrimState::MoveY(int v) { y_.value = Clamp(y_, v); }

void TrimState::MoveWidth(int v, bool dragging) {
  w_.value = Clamp(w_, v);
  if (!lock || dragging) return;
  // On a 400 x 300 picture, a width of 200 gives Round(200*300/400) = 150. A result outside 1..H_
  // leaves the height as it was.
  const int h = Round(double(w_.value) * H_ / W_);
  if (h >= 1 && h <= H_) h_.value = h;
}

void TrimState::MoveHeight(int v, bool dragging) {
  h_.value = Clamp(h_, v);
  if (!lock || dragging) return;
  const int w = Round(double(h_.value) * W_ / H_);
  if (w >= 1 && w <= W_) w_.value = w;
}

void TrimState::SetRectangle(const TrimRect& r) {
  x_.value = Clamp(x_, r.x);
  y_.value = Clamp(y_, r.y);
  w_.value = Clamp(w_, r.w);
  h_.value = Clamp(h_, r.h);
}

TrimRect TrimState::Cut() const {
  // The bars bound width and height only by the picture size, not by x and y. With W_ 400, x 300
  // and width 200, the width is cut to 100.
  return {x_.value, y_.value, std::min(w_.value, W_ - x_.value), std::min(h_.value, H_ - y_.value)};
}

bool TrimState::OutlineShown() const {
  return x_.value != 0 || y_.value != 0 || w_.value != W_ || h_.value != H_;
}

bool TrimState::LastTrimUsable(const LastTrim& t) const {
  // The stored size must be nonzero, and the picture must reach at least two pixels past the
  // stored corner. A default all-zero LastTrim is never usable.
  return t.w != 0 && t.h != 0 && W_ >= t.x + 2 && H_ >= t.y + 2;
}

void TrimState::ApplyLastTrim(const LastTrim& t) {
  // A corner at or past the bar's maximum keeps the current value instead of being clamped.
  if (t.x < x_.maximum) x_.value = std::max(0, t.x);
  if (t.y < y_.maximum) y_.value = std::max(0, t.y);
  w_.value = Clamp(w_, t.w);
  h_.value = Clamp(h_, t.h);
}

void TrimState::SetEffect(int n) {
  effect.effect = std::clamp(n, 0, kEffectCount - 1);
  const EffectStrength s = StrengthOf(effect.effect);
  if (s.shown) effect.strength = s.start;
}

void TrimState::SetStrength(int v) {
  const EffectStrength s = StrengthOf(effect.effect);
  if (s.shown) effect.strength = std::clamp(v, s.minimum, s.maximum);
}

QStringList TrimState::RecordLines(bool effects) const {
  QStringList lines{lock ? QStringLiteral("1") : QStringLiteral("0")};
  if (effects) {
    lines << QString::number(effect.effect)
          << (StrengthOf(effect.effect).shown ? QString::number(effect.strength)
                                              : QStringLiteral("#"))
          << QString::number(effect.red) << QString::number(effect.green)
          << QString::number(effect.blue);
  }
  for (int v : {x_.value, y_.value, w_.value, h_.value}) lines << QString::number(v);
  return lines;
}

bool TrimState::LoadRecordLines(const QStringList& lines, bool effects) {
  // Without effects there are five lines, the lock and four bars; with effects there are ten.
  const int count = effects ? 10 : 5;
  if (lines.size() < count) return false;
  std::vector<int> v;
  for (int i = 0; i < count; ++i) {
    // "#" loads as -1, which skips SetStrength below, so the strength already held stays.
    if (effects && i == 2 && lines[i].trimmed() == QStringLiteral("#")) {
      v.push_back(-1);
      continue;
    }
    const std::optional<int> n = Number(lines[i]);
    if (!n) return false;
    v.push_back(*n);
  }
  lock = v[0] != 0;
  size_t next = 1;
  if (effects) {
    // The effect is set directly rather than through SetEffect, so its start strength is not
    // applied. SetStrength then clamps the loaded strength to this effect's range.
    effect.effect = std::clamp(v[1], 0, kEffectCount - 1);
    if (v[2] >= 0) SetStrength(v[2]);
    effect.red = std::clamp(v[3], 0, 255);
    effect.green = std::clamp(v[4], 0, 255);
    effect.blue = std::clamp(v[5], 0, 255);
    next = 6;
  }
  x_.value = Clamp(x_, v[next]);
  y_.value = Clamp(y_, v[next + 1]);
  w_.value = Clamp(w_, v[next + 2]);
  h_.value = Clamp(h_, v[next + 3]);
  return true;
}

bool TrimState::DiffersFrom(const QStringList& lines, bool effects) const {
  const QStringList mine = RecordLines(effects);
  // Trimmed lines are compared. Extra lines past this state's own are ignored, and too few lines
  // count as a difference.
  if (lines.size() < mine.size()) return true;
  for (qsizetype i = 0; i < mine.size(); ++i)
    if (lines[i].trimmed() != mine[i]) return true;
  return false;
}

void TrimState::LoadLock(const QStringList& lines) {
  if (!lines.isEmpty()) {
    // A first line that is not a number leaves the lock unchanged.
    if (const std::optional<int> n = Number(lines[0])) lock = *n != 0;
  }
}

}  // namespace kelmarin
