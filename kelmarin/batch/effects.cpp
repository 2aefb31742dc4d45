/*
 * Builds the kernels and masks of six picture effects and runs them over a rectangle of a bitmap
 * through library calls. The builders parse fixed kernel texts and then adjust weights or
 * divisors. RunEffect picks the builder and call by effect, cuts the rectangle to the picture size
 * held in the header and turns its top-based y into a bottom-based row. RunEffectPart narrows the
 * rectangle to a visible part, widening it to whole mosaic blocks, before handing it to RunEffect.
 */
#include "effects.h"

#include <QStringList>
#include <algorithm>
#include <cstring>

#include "zanto.hpp"

namespace kelmarin {
namespace {

// The rows are joined into one text, so the "//" after the last row ends parsing; when the text
// does not hold exactly 25 numbers, k stays default-constructed.
FilterKernel Parse(const QStringList& rows) {
  FilterKernel k;
  ParseKernelText(rows.join(QString()), k);
  return k;
}

int32_t HeaderField(const void* header, int offset) {
  int32_t v = 0;
  std::memcpy(&v, static_cast<const uint8_t*>(header) + offset, 4);
  return v;
}

}  // namespace

// Fields run shown, minimum, maximum, start. The negative, the emboss and any unknown value get a
// hidden control.
EffectStrength StrengthOf(int effect) {
  switch (effect) {
    case kMosaic:
      return {true, 2, 64, 4};
    case kBlur:
      return {true, 1, 20, 4};
    case kSharpen:
      return {true, 1, 100, 10};
    case kMedian:
      return {true, 1, 4, 1};
    default:
      return {false, 0, 0, 0};
  }
}

BlurKernel BlurKernelFor(int strength) {
  BlurKernel b;
  b.kernel = Parse({QStringLiteral("{{ 0 0 1 1 2}}"), QStringLiteral("{{ 0 1 1 2 5}}"),
                    QStringLiteral("{{ 1 1 2 7 8}}"), QStringLiteral("{{ 1 2 71010}}"),
                    QStringLiteral("{{ 2 5 810 0}}////")});
  // a is even in 2..40, so band is 0..3, one index per kBase entry. Strength 1: a = 2, band 0, k =
  // 200 - 20 * 2 + 64 + 80 = 304. Strength 20: a = 40, band 3, k = 40 - 4 * 10 = 0, so the centre
  // becomes 1 and the step 4.
  const int a = 2 * std::clamp(strength, 1, 20);
  const int band = (a - 1) / 10;
  constexpr int kBase[] = {200, 140, 60, 40};
  const int q = kBase[band];
  int k = q - (q / 10) * ((a - 2) % 10 + 2);
  if (band == 0) k += (10 - a) * (10 - a);
  if (a == 2) k += 80;
  b.centre = k <= 0 ? 1 : k;
  b.kernel.k[24] = b.centre;
  // The window's quarter stands for four: the first four rows count four
  // times, the centre once.
  int rows = 0;
  for (int i = 0; i < 20; ++i) rows += b.kernel.k[size_t(i)];
  b.kernel.divisor = 4 * rows + b.centre;
  b.step = band + 1;
  return b;
}

MedianMask MedianMaskFor(int strength) {
  const int s = std::clamp(strength, 1, 4);
  MedianMask m;
  m.mask = Parse({QStringLiteral("{{ 0 1 2 1 0}}"), QStringLiteral("{{ 1 3 4 3 1}}"),
                  QStringLiteral("{{ 2 4 4 4 2}}"), QStringLiteral("{{ 1 3 4 3 1}}"),
                  QStringLiteral("{{ 0 1 2 1 0}}////")});
  // Mask cells hold 0..4, and a cell is kept when it exceeds 4 - s: strength 1 keeps only the 4s,
  // strength 4 every nonzero cell. Up to strength 2 the kept cells all lie in the inner 3 x 3,
  // hence inner3.
  for (int32_t& v : m.mask.k) v = v > 4 - s ? 1 : 0;
  m.mask.divisor = 0;
  m.inner3 = s <= 2;
  return m;
}

FilterKernel SharpenKernel() {
  FilterKernel k;
  ParseKernelText(
      QStringLiteral("{{ 0 0 0 0 0}}{{ 0 1 2 1 0}}{{ 0 2 9 2 0}}{{ 0 1 2 1 0}}{{ 0 0 0 0 0}}////"),
      k);
  return k;
}

FilterKernel EmbossKernel(int light) {
  static const char16_t* const kRows[4][5] = {
      {u"{{ 1 2 1 0 0}}", u"{{ 2 4 0 0 0}}", u"{{ 1 0 0 0-1}}", u"{{ 0 0 0-4-2}}",
       u"{{ 0 0-1-2-1}}////"},
      {u"{{ 0 0 1 2 1}}", u"{{ 0 0 0 4 2}}", u"{{-1 0 0 0 1}}", u"{{-2-4 0 0 0}}",
       u"{{-1-2-1 0 0}}////"},
      {u"{{ 0 0-1-2-1}}", u"{{ 0 0 0-4-2}}", u"{{ 1 0 0 0-1}}", u"{{ 2 4 0 0 0}}",
       u"{{ 1 2 1 0 0}}////"},
      {u"{{-1-2-1 0 0}}", u"{{-2-4 0 0 0}}", u"{{-1 0 0 0 1}}", u"{{ 0 0 0 4 2}}",
       u"{{ 0 0 1 2 1}}////"},
  };
  QStringList rows;
  for (const char16_t* row : kRows[std::clamp(light, 0, 3)]) rows << QString::fromUtf16(row);
  FilterKernel k = Parse(rows);
  // Each light's weights sum to 0, so the divisor the parse leaves would be 0; 6 is set in its
  // place.
  k.divisor = 6;
  return k;
}

bool RunEffect(const EffectParams& p, const void* header, const uint8_t* src, uint8_t* dst, int x,
               int y, int w, int h, zanto_surface* progress) {
  // The width and height are read from the header at byte offsets 4 and 8, in host byte order. The
  // rectangle must start inside the picture and be non-empty; it is then cut at the right and
  // bottom edges.
  const int W = HeaderField(header, 4), H = HeaderField(header, 8);
  if (x < 0 || y < 0 || x >= W || y >= H || w < 1 || h < 1) return false;
  // With H = 100, y = 10 and h = 200, cut_h is 90 and row is 0.
  const int cut_w = std::min(w, W - x), cut_h = std::min(h, H - y);
  const int row = H - (y + cut_h);  // the library counts rows from the bottom
  int32_t ok = 0;
  switch (p.effect) {
    case kMosaic:
      ok = MosaicBitmap(header, src, p.strength, x, row, cut_w, cut_h, dst, progress, 1, 0);
      break;
    case kBlur: {
      const BlurKernel b = BlurKernelFor(p.strength);
      ok = ApplyFilterEx(header, src, 0, b.kernel.k.data(), b.kernel.divisor, 100, 0, 0, 0, 0, x,
                         row, cut_w, cut_h, dst, 2, b.step, progress, 1, 0);
      break;
    }
    case kSharpen: {
      const FilterKernel k = SharpenKernel();
      ok = ApplyFilterEx(header, src, 1, k.k.data(), k.divisor, p.strength * 11 + 110, 10, 0, 0, 0,
                         x, row, cut_w, cut_h, dst, 1, 1, progress, 1, 0);
      break;
    }
    case kMedian: {
      const MedianMask m = MedianMaskFor(p.strength);
      ok = NoiseCut(header, src, m.mask.k.data(), x, row, cut_w, cut_h, dst, m.inner3 ? 1 : 0,
                    progress, 1, 0);
      break;
    }
    case kNegative:
      ok = ColInvBitmap(header, src, x, row, cut_w, cut_h, dst, progress, 1, 0);
      break;
    case kEmboss: {
      const FilterKernel k = EmbossKernel(p.light);
      ok = ApplyFilterEx(header, src, 0, k.k.data(), k.divisor, 0, 0, p.red, p.green, p.blue, x,
                         row, cut_w, cut_h, dst, 0, 1, progress, 1, 0);
      break;
    }
    default:
      return false;
  }
  return ok == zanto::kDone;
}

bool RunEffectPart(const EffectParams& p, const void* header, const uint8_t* src, uint8_t* dst,
                   int x, int y, int w, int h, int px, int py, int pw, int ph) {
  const int W = HeaderField(header, 4), H = HeaderField(header, 8);
  if (x < 0 || y < 0 || x >= W || y >= H || w < 1 || h < 1) return false;
  const int right = x + std::min(w, W - x), bottom = y + std::min(h, H - y);  // exclusive
  int left = std::max(x, px), top = std::max(y, py);
  int part_right = std::min(right, px + pw), part_bottom = std::min(bottom, py + ph);
  if (left >= part_right || top >= part_bottom) return true;
  // With b = 8 and bottom = 100, a part spanning rows 30..50 widens to 28..52, both 100 minus a
  // multiple of 8, so every block it touches is computed whole; left and right snap to multiples
  // of b counted from x.
  if (p.effect == kMosaic && p.strength > 1) {
    // Blocks are tiled from the rectangle's bottom-left corner.
    const int b = p.strength;
    left = x + (left - x) / b * b;
    part_right = std::min(right, x + (part_right - x + b - 1) / b * b);
    top = std::max(y, bottom - (bottom - top + b - 1) / b * b);
    part_bottom = bottom - (bottom - part_bottom) / b * b;
  }
  return RunEffect(p, header, src, dst, left, top, part_right - left, part_bottom - top, nullptr);
}

}  // namespace kelmarin
