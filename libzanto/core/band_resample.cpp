/*
 * Runs the area-average or exact-area shrink while the source arrives in bands of rows, top row
 * first, so only a sliding window of rows is held. Start measures the placement, the canvas region
 * and the tallest row span any canvas row reads, and sizes the band from that. Room and Commit, or
 * Feed, which wraps them, let rows in and drop rows no later canvas row reads. Each commit makes
 * every canvas row whose span is complete, top canvas row first, and Finish hands the canvas over
 * once every row is done.
 */
#include "band_resample.h"

#include <cstring>

#include "core/boundary.h"
#include "zanto/resample.h"

namespace zanto {
namespace {

// Rows the decoder may hand over in one call beyond what a canvas row reads.
constexpr int64_t kDecoderRows = 16;

}  // namespace

bool BandResampler::Start(BandKind kind, const void* header, int32_t src_w, int32_t src_h,
                          int32_t scaled_w, int32_t scaled_h, int32_t canvas_w, int32_t canvas_h,
                          int32_t offset_x, int32_t offset_y, int32_t bg_red, int32_t bg_green,
                          int32_t bg_blue, zanto_surface* progress, int32_t stages, int32_t start) {
  // The whole-picture calls' checks, without a source block to measure.
  if (src_w < 1 || src_h < 1 || scaled_w < 1 || scaled_h < 1) return false;
  // Only a single row's width is checked, since the source height is never allocated as a whole.
  if (!FitsPixelLimit(src_w, 1)) return false;
  p_ = PlacementOf(src_w, src_h, scaled_w, scaled_h, canvas_w, canvas_h, offset_x, offset_y, bg_red,
                   bg_green, bg_blue);
  // Source rows are numbered bottom-up as in a DIB, so the top row, src_h - 1, arrives first and
  // sits in slot 0, and the negative stride below steps from slot to slot as the row number falls.
  stride_ = DibStride(src_w);
  // The band's rows lie top-down: row y sits (top_ - y) strides in.
  p_.src_stride = -stride_;

  const bool area = kind == BandKind::kAreaAverage;
  r_ = CutToCanvas(area ? AreaAverageRegion(p_) : ExactAreaRegion(p_), p_);
  if (!MakeCanvas(p_, r_, header, canvas_)) return false;
  rows_ = area ? AreaAverageRows(p_, r_) : ExactAreaRows(p_, r_);

  int64_t tallest = 0;
  for (int64_t i = r_.row_begin; i < r_.row_end; ++i) {
    const RowSpan s = rows_->Needs(i);
    // Spans that read nothing or reach past src_h are left out; the tallest span is how many rows
    // must sit in the band at once.
    if (s.end > s.first && s.end <= src_h) tallest = std::max(tallest, s.end - s.first);
  }
  // Example: spans of at most 3 rows give a band of 19 rows, 3 kept plus 16 for one decoder call.
  capacity_ = tallest + kDecoderRows;
  band_.assign(static_cast<size_t>(capacity_ * stride_), 0);
  held_ = 0;
  // Nothing is held yet; the first row to come is the top one, and the first canvas row made is
  // the highest-numbered one.
  top_ = src_h - 1;
  next_source_ = src_h - 1;
  next_canvas_ = r_.row_end - 1;
  progress_ = progress;
  stages_ = stages;
  start_ = start;
  MakeReadyRows();  // rows that read no source row
  return true;
}

void BandResampler::DropRowsAboveNeed() {
  // Canvas rows are made top first and read ever lower rows: what lies above
  // the next canvas row's rows is never read again.
  const int64_t keep_top =
      next_canvas_ >= r_.row_begin ? std::min(rows_->Needs(next_canvas_).end, p_.src_h) - 1 : -1;
  // With no canvas rows left, keep_top is -1 and every held row goes. Example: top_ 99, held_ 20,
  // keep_top 94: five rows drop, the other 15 move to the front and top_ becomes 94.
  if (keep_top >= top_ || held_ == 0) return;
  const int64_t drop = std::min(top_ - keep_top, held_);
  std::memmove(band_.data(), band_.data() + drop * stride_,
               static_cast<size_t>((held_ - drop) * stride_));
  held_ -= drop;
  top_ -= drop;
}

uint8_t* BandResampler::Room(int64_t* rows) {
  // Dropping first frees as many slots as possible; the count below is also capped by the source
  // rows still to come, so no room is offered past the last row.
  DropRowsAboveNeed();
  *rows = std::min(capacity_ - held_, next_source_ + 1);
  return band_.data() + held_ * stride_;
}

void BandResampler::Commit(int64_t rows) {
  held_ += rows;
  next_source_ -= rows;
  MakeReadyRows();
}

void BandResampler::MakeReadyRows() {
  const int64_t canvas_stride = DibStride(p_.canvas_w);
  // Set on every call because drops move top_, and Make reads row y at band slot (top_ - y).
  p_.src = band_.data();
  p_.src_row0 = top_;
  while (next_canvas_ >= r_.row_begin) {
    const RowSpan need = rows_->Needs(next_canvas_);
    // Ready once every row from the span's first up has come (a span that
    // reads nothing starts at or past the top).
    if (need.first <= next_source_) break;
    rows_->Make(p_, next_canvas_,
                canvas_.pixels() + next_canvas_ * canvas_stride + r_.col_begin * 3);
    // The progress goes up row by row as the whole-picture call's does.
    PaintProgress(progress_, stages_, start_,
                  static_cast<int32_t>(r_.row_begin + r_.row_end - 1 - next_canvas_),
                  static_cast<int32_t>(p_.canvas_h));
    --next_canvas_;
  }
}

bool BandResampler::Feed(const uint8_t* rows, int64_t count, int64_t stride) {
  // A negative count, or more rows than remain, is refused before anything is copied.
  if (count < 0 || count > next_source_ + 1) return false;
  // Only a row's pixel bytes are copied: the caller's stride may include padding, and the band's
  // padding bytes are not written.
  const size_t row_bytes = static_cast<size_t>(p_.src_w * 3);
  // Rows go in as many rounds as the room allows; each Commit may make canvas rows, and the next
  // Room drops the rows they no longer need.
  while (count > 0) {
    int64_t room = 0;
    uint8_t* to = Room(&room);
    const int64_t n = std::min(room, count);
    for (int64_t k = 0; k < n; ++k, rows += stride) std::memcpy(to + k * stride_, rows, row_bytes);
    Commit(n);
    count -= n;
  }
  return true;
}

bool BandResampler::Finish(OwnedImage& out) {
  // Refuses while source or canvas rows remain, or when the canvas has no header.
  if (next_source_ >= 0 || next_canvas_ >= r_.row_begin || !canvas_.header()) return false;
  out = std::move(canvas_);
  return true;
}

}  // namespace zanto

struct zanto_band_resample {
  zanto::BandResampler resampler;
};

extern "C" zanto_band_resample* StartBandResample(
    int32_t kind, const void* src_header, int32_t src_w, int32_t src_h, int32_t scaled_w,
    int32_t scaled_h, int32_t canvas_w, int32_t canvas_h, int32_t offset_x, int32_t offset_y,
    int32_t bg_red, int32_t bg_green, int32_t bg_blue, zanto_surface* progress, int32_t stages,
    int32_t start) {
  using namespace zanto;
  return Guarded<zanto_band_resample*>(nullptr, [&]() -> zanto_band_resample* {
    if (kind != ZANTO_BAND_AREA_AVERAGE && kind != ZANTO_BAND_EXACT_AREA) return nullptr;
    // The handle is freed on any refusal; on success the caller owns it until FreeBandResample.
    std::unique_ptr<zanto_band_resample> band(new zanto_band_resample);
    if (!band->resampler.Start(
            kind == ZANTO_BAND_AREA_AVERAGE ? BandKind::kAreaAverage : BandKind::kExactArea,
            src_header, src_w, src_h, scaled_w, scaled_h, canvas_w, canvas_h, offset_x, offset_y,
            bg_red, bg_green, bg_blue, progress, stages, start))
      return nullptr;
    return band.release();
  });
}

extern "C" int32_t FeedBandRows(zanto_band_resample* band, const void* rows, int32_t count,
                                int32_t stride) {
  return zanto::Guarded<int32_t>(0, [&]() -> int32_t {
    if (!band || !rows) return 0;
    // The C result is -1 for success and 0 for failure.
    return band->resampler.Feed(static_cast<const uint8_t*>(rows), count, stride) ? -1 : 0;
  });
}

extern "C" int32_t FinishBandResample(zanto_band_resample* band, void** out_header,
                                      void** out_pixels) {
  return zanto::Guarded<int32_t>(0, [&]() -> int32_t {
    if (!band || !out_header || !out_pixels) return 0;
    zanto::OwnedImage canvas;
    if (!band->resampler.Finish(canvas)) return 0;
    // On success the caller receives the canvas header and pixel blocks.
    canvas.HandOver(out_header, out_pixels);
    return -1;
  });
}

extern "C" void FreeBandResample(zanto_band_resample* band) { delete band; }
