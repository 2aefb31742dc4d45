// The area-average and exact-area shrinks fed with the source in bands of
// rows, top row first (the order a decoder gives them), so that no whole
// source picture is held. Each canvas row is made by the same code from the
// same rows as in the whole-picture call, only once its rows have come, top
// canvas row first: the canvas is the same byte for byte.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "resample_common.h"

namespace zanto {

enum class BandKind { kAreaAverage, kExactArea };

class BandResampler {
 public:
  // The arguments of DoZantoM1a / DoZantoM2b without the source blocks;
  // header gives the canvas its resolution (null: none). False for the
  // arguments those calls refuse and when memory runs out.
  bool Start(BandKind kind, const void* header, int32_t src_w, int32_t src_h, int32_t scaled_w,
             int32_t scaled_h, int32_t canvas_w, int32_t canvas_h, int32_t offset_x,
             int32_t offset_y, int32_t bg_red, int32_t bg_green, int32_t bg_blue,
             zanto_surface* progress, int32_t stages, int32_t start);

  // Bytes from one source row to the next in the band.
  int64_t stride() const { return stride_; }
  // Where the next rows go, top-down, `stride()` bytes apart: room for *rows
  // of them (at least one until every source row has come).
  uint8_t* Room(int64_t* rows);
  // The first `rows` rows of the room are written: makes every canvas row
  // whose source rows have all come.
  void Commit(int64_t rows);
  // Copies `count` rows, top-down, `stride` bytes apart, into the band and
  // commits them. False past the source's last row.
  bool Feed(const uint8_t* rows, int64_t count, int64_t stride);
  // Every source row has come: hands the canvas over. False before that.
  bool Finish(OwnedImage& out);

 private:
  void DropRowsAboveNeed();
  void MakeReadyRows();

  Placement p_;
  Region r_;
  std::unique_ptr<CanvasRows> rows_;
  OwnedImage canvas_;
  std::vector<uint8_t> band_;
  int64_t stride_ = 0;
  int64_t capacity_ = 0;     // rows the band holds
  int64_t held_ = 0;         // rows held: source rows top_ down to top_ - held_ + 1
  int64_t top_ = 0;          // the source row in the band's first slot
  int64_t next_source_ = 0;  // the source row to come next; -1 when all came
  int64_t next_canvas_ = 0;  // the canvas row to make next, going down
  zanto_surface* progress_ = nullptr;
  int32_t stages_ = 0, start_ = 0;
};

}  // namespace zanto
