// Area-average shrink: every canvas pixel is the plain average of a cell of
// whole source pixels. The cells come from one table per axis; each row of
// cells first sums its source rows column by column into an accumulator row,
// then each cell adds up its columns of that row, so every source byte is
// added once and the mean is taken once per pixel, in integers.
#include <algorithm>
#include <vector>

#include "resample_common.h"
#include "zanto.h"

namespace zanto {
namespace {

// One column of cells. Samples outside the source take the background colour,
// so a cell is its columns inside the source plus a count of the others.
struct CellColumn {
  int32_t begin = 0, end = 0;  // source columns [begin, end) inside the source
  int32_t width = 0;           // columns averaged: a width below 2 reads one
  bool narrow = false;         // width below 2 (matters for empty rows of cells)
  uint16_t width_class = 0;    // index of width among the distinct widths
  // For a cell wholly inside the source whose width is the narrowest or one
  // more: width - narrowest; otherwise -1.
  int8_t beyond_narrowest = -1;
};

// Truncated toward zero, as the cell bounds are defined.
int64_t CellEdge(int64_t index, double ratio) {
  return static_cast<int64_t>(static_cast<double>(index) * ratio);
}

// The extent of cell `index`: trunc((index + 1) r) - trunc(index r). Cells are
// numbered with the offset added, not subtracted; that only sets the phase of
// the ⌊r⌋ / ⌊r⌋ + 1 pattern, since the first cell starts where FirstCell says.
int64_t CellExtent(int64_t index, double ratio) {
  return CellEdge(index + 1, ratio) - CellEdge(index, ratio);
}

// Where the first computed cell starts: the offset rounded to source pixels
// (fraction dropped toward zero) for a cut picture, 0 after a margin.
int64_t FirstCell(int64_t offset, double ratio) {
  if (offset >= 1) return 0;
  return -static_cast<int64_t>(static_cast<double>(offset) * ratio + 0.5);
}

struct ColumnTable {
  std::vector<CellColumn> cells;
  std::vector<int64_t> widths;           // the distinct widths, few
  int64_t narrowest = 0;                 // narrowest cell wholly inside the source
  int64_t span_begin = 0, span_end = 0;  // source columns any cell reads
};

ColumnTable BuildColumns(const Placement& p, const Region& r) {
  const double rx = static_cast<double>(p.src_w) / static_cast<double>(p.scaled_w);
  ColumnTable t;
  t.cells.resize(static_cast<size_t>(r.col_end - r.col_begin));
  int64_t x = FirstCell(p.offset_x, rx);
  for (int64_t j = r.col_begin; j < r.col_end; ++j) {
    const int64_t w = CellExtent(j + p.offset_x, rx);
    CellColumn& c = t.cells[static_cast<size_t>(j - r.col_begin)];
    c.narrow = w < 2;
    // About src_w / scaled_w, so at most src_w give or take rounding: it fits.
    c.width = static_cast<int32_t>(c.narrow ? 1 : w);
    c.begin = static_cast<int32_t>(std::clamp<int64_t>(x, 0, p.src_w));
    c.end = static_cast<int32_t>(std::clamp<int64_t>(x + c.width, 0, p.src_w));
    auto known = std::find(t.widths.begin(), t.widths.end(), c.width);
    c.width_class = static_cast<uint16_t>(known - t.widths.begin());
    if (known == t.widths.end()) t.widths.push_back(c.width);
    x += c.width;
  }
  auto inside = [](const CellColumn& c) { return c.end - c.begin == c.width; };
  for (const CellColumn& c : t.cells)
    if (inside(c) && (t.narrowest == 0 || c.width < t.narrowest)) t.narrowest = c.width;
  for (CellColumn& c : t.cells)
    if (inside(c) && c.width - t.narrowest <= 1)
      c.beyond_narrowest = static_cast<int8_t>(c.width - t.narrowest);
  // Clamped bounds never decrease from cell to cell.
  if (!t.cells.empty()) {
    t.span_begin = t.cells.front().begin;
    t.span_end = t.cells.back().end;
  }
  return t;
}

// The row sums built for AVX2: twice the lanes for the bulk of the reads.
template <typename Acc>
__attribute__((target("avx2"), flatten)) void SumRowsAvx2(const uint8_t* first, int64_t stride,
                                                          int64_t rows, size_t n, Acc* acc) {
  SumRows(first, stride, rows, n, acc);
}

template <typename Acc>
using RowSummer = void (*)(const uint8_t*, int64_t, int64_t, size_t, Acc*);

// The cells of one row from the column sums acc. kNarrowest is the width of
// the narrowest cell when known at compile time (0: t.narrowest).
template <int64_t kNarrowest, typename Acc>
void AverageCells(const Placement& p, const ColumnTable& t, int64_t height, const Acc* acc,
                  const std::vector<RoundedMean>& means, uint8_t* out) {
  const int64_t narrowest = kNarrowest ? kNarrowest : t.narrowest;
  const uint8_t* bg = p.background;
  for (const CellColumn& c : t.cells) {
    uint64_t sum[3] = {0, 0, 0};
    const Acc* a = acc + (c.begin - t.span_begin) * 3;
    if (c.beyond_narrowest >= 0) {
      // Widths alternate between r and r + 1 without a pattern a branch
      // predictor could learn: a fixed count of columns, then the extra one
      // weighted by 0 or 1 (the accumulator has a spare column at its end).
      for (int64_t x = 0; x < narrowest; ++x, a += 3) {
        sum[0] += a[0];
        sum[1] += a[1];
        sum[2] += a[2];
      }
      const uint64_t extra = static_cast<uint64_t>(c.beyond_narrowest);
      for (int ch = 0; ch < 3; ++ch) sum[ch] += extra * a[ch];
    } else {
      for (int32_t x = c.begin; x < c.end; ++x, a += 3) {
        sum[0] += a[0];
        sum[1] += a[1];
        sum[2] += a[2];
      }
      const uint64_t outside = static_cast<uint64_t>((c.width - (c.end - c.begin)) * height);
      for (int ch = 0; ch < 3; ++ch) sum[ch] += outside * bg[ch];
    }
    const RoundedMean& mean = means[c.width_class];
    for (int ch = 0; ch < 3; ++ch) out[ch] = mean(sum[ch]);
    out += 3;
  }
}

// A row of cells `height` source rows high whose first row is y.
template <typename Acc>
void AverageRow(const Placement& p, const ColumnTable& t, int64_t y, int64_t height,
                RowSummer<Acc> sum_rows, std::vector<Acc>& acc, std::vector<RoundedMean>& means,
                uint8_t* out) {
  const uint8_t* bg = p.background;
  if (height == 0) {
    // No rows to average: an area comes out 0, and a one-column piece is
    // background when its column lies outside the source.
    for (const CellColumn& c : t.cells) {
      const bool background = c.narrow && c.begin == c.end;
      for (int k = 0; k < 3; ++k) out[k] = background ? bg[k] : 0;
      out += 3;
    }
    return;
  }
  const int64_t row_begin = std::clamp<int64_t>(y, 0, p.src_h);
  const int64_t row_end = std::clamp<int64_t>(y + height, 0, p.src_h);
  const int64_t rows_outside = height - (row_end - row_begin);
  const size_t n = static_cast<size_t>(t.span_end - t.span_begin) * 3;
  sum_rows(p.Row(row_begin) + t.span_begin * 3, p.src_stride, row_end - row_begin, n, acc.data());
  if (rows_outside > 0) {
    for (size_t k = 0; k < n; k += 3)
      for (int ch = 0; ch < 3; ++ch) acc[k + ch] += static_cast<Acc>(rows_outside * bg[ch]);
  }

  means.clear();
  for (int64_t w : t.widths) means.emplace_back(static_cast<uint64_t>(w * height));
  // Cells of 1 to 4 columns (shrinks by up to 4) add a fixed count each.
  switch (t.narrowest) {
    case 1:
      return AverageCells<1>(p, t, height, acc.data(), means, out);
    case 2:
      return AverageCells<2>(p, t, height, acc.data(), means, out);
    case 3:
      return AverageCells<3>(p, t, height, acc.data(), means, out);
    case 4:
      return AverageCells<4>(p, t, height, acc.data(), means, out);
    default:
      return AverageCells<0>(p, t, height, acc.data(), means, out);
  }
}

// The rows of cells: cell row i is heights[i] source rows high from firsts[i].
template <typename Acc>
class AreaRows final : public CanvasRows {
 public:
  AreaRows(const Placement& p, const Region& r)
      : columns_(BuildColumns(p, r)),
        row_begin_(r.row_begin),
        acc_(static_cast<size_t>(columns_.span_end - columns_.span_begin + 1) * 3),
        sum_rows_(__builtin_cpu_supports("avx2") ? SumRowsAvx2<Acc> : SumRows<Acc>) {
    const double ry = static_cast<double>(p.src_h) / static_cast<double>(p.scaled_h);
    int64_t y = FirstCell(p.offset_y, ry);
    for (int64_t i = r.row_begin; i < r.row_end; ++i) {
      const int64_t h = CellExtent(i + p.offset_y, ry);
      firsts_.push_back(y);
      heights_.push_back(h);
      y += h;
    }
    src_h_ = p.src_h;
  }

  RowSpan Needs(int64_t row) const override {
    const size_t k = static_cast<size_t>(row - row_begin_);
    if (heights_[k] == 0) return {src_h_, src_h_};  // reads nothing
    return {std::clamp<int64_t>(firsts_[k], 0, src_h_),
            std::clamp<int64_t>(firsts_[k] + heights_[k], 0, src_h_)};
  }

  void Make(const Placement& p, int64_t row, uint8_t* out) override {
    const size_t k = static_cast<size_t>(row - row_begin_);
    AverageRow(p, columns_, firsts_[k], heights_[k], sum_rows_, acc_, means_, out);
  }

 private:
  ColumnTable columns_;
  int64_t row_begin_;
  int64_t src_h_ = 0;
  std::vector<int64_t> firsts_, heights_;
  std::vector<Acc> acc_;
  std::vector<RoundedMean> means_;
  RowSummer<Acc> sum_rows_;
};

}  // namespace

Region AreaAverageRegion(const Placement& p) {
  // The computed block is scaled_w × scaled_h from its first placed pixel, so
  // a cut picture computes as many columns as an uncut one; those past the
  // source come out as background.
  Region r;
  r.row_begin = FirstPlaced(p.offset_y);
  r.row_end = r.row_begin + p.scaled_h;
  r.col_begin = FirstPlaced(p.offset_x);
  r.col_end = r.col_begin + p.scaled_w;
  return r;
}

std::unique_ptr<CanvasRows> AreaAverageRows(const Placement& p, const Region& r) {
  // A cell is at most ceil(ratio) rows high; the column sums take the
  // narrowest type that holds 255 times that many rows (16 bits for ratios up
  // to 255 doubles the bytes summed per instruction).
  const double most_rows = static_cast<double>(p.src_h) / static_cast<double>(p.scaled_h) + 2;
  if (255.0 * most_rows <= 65535.0) return std::make_unique<AreaRows<uint16_t>>(p, r);
  if (255.0 * most_rows <= 4294967295.0) return std::make_unique<AreaRows<uint32_t>>(p, r);
  return std::make_unique<AreaRows<uint64_t>>(p, r);
}

}  // namespace zanto

// Degenerate arguments return 0: missing blocks, a source block smaller than
// src_w × src_h, scaled or canvas sizes below 1. A scaled size above the
// source is computed by the same cells (see resample.h).
extern "C" int32_t DoZantoM1a(const void* src_header, const void* src_pixels, void** out_header,
                              void** out_pixels, int32_t src_w, int32_t src_h, int32_t scaled_w,
                              int32_t scaled_h, int32_t canvas_w, int32_t canvas_h,
                              int32_t offset_x, int32_t offset_y, int32_t bg_red, int32_t bg_green,
                              int32_t bg_blue, zanto_surface* progress, int32_t stages,
                              int32_t start) {
  using namespace zanto;
  return ResampleOntoCanvas(
      src_header, src_pixels, out_header, out_pixels, src_w, src_h, scaled_w, scaled_h, canvas_w,
      canvas_h, offset_x, offset_y, bg_red, bg_green, bg_blue, AreaAverageRegion,
      [&](const Placement& p, const Region& r, OwnedImage& canvas) {
        // Rows are walked (and reported) even when the canvas shows none of
        // their columns.
        MakeAllRows(p, r, *AreaAverageRows(p, r), canvas, progress, stages, start);
      });
}
