// Pixel blocks of pictures that a run has done with, kept for the next
// decode instead of going back to the system: a camera picture is tens of
// megabytes, and each fresh block is faulted in and zeroed page by page.
#pragma once

#include <cstddef>
#include <mutex>
#include <vector>

#include "dib_image.h"

namespace kelmarin {

class SpareBlocks {
 public:
  // Keeps at most `keep` blocks: one for each picture decoded at a time.
  explicit SpareBlocks(size_t keep = 1) : keep_(keep) {}
  ~SpareBlocks();
  SpareBlocks(const SpareBlocks&) = delete;
  SpareBlocks& operator=(const SpareBlocks&) = delete;

  // The largest block kept, now the caller's; null when none is.
  void* Take();
  // Keeps a block made by BlockAlloc (null is ignored); beyond `keep`, the
  // smallest goes back to the system.
  void Give(void* block);
  // The pixel block of picture, which is left empty.
  void GiveBack(DibImage& picture);
  // Everything kept goes back to the system.
  void Clear();
  // Keeps up to `keep` blocks from now on (the smallest beyond go back).
  void set_keep(size_t keep);

  size_t count() const;

 private:
  // Moves the smallest blocks beyond keep_ to released; with mutex_ held.
  void TrimLocked(std::vector<void*>& released);

  size_t keep_;
  mutable std::mutex mutex_;
  std::vector<void*> blocks_;
};

// Gives a picture's pixel block to the spares when it leaves scope.
class GiveBackOnExit {
 public:
  GiveBackOnExit(SpareBlocks* spares, DibImage& picture) : spares_(spares), picture_(picture) {}
  ~GiveBackOnExit() {
    if (spares_) spares_->GiveBack(picture_);
  }
  GiveBackOnExit(const GiveBackOnExit&) = delete;
  GiveBackOnExit& operator=(const GiveBackOnExit&) = delete;

 private:
  SpareBlocks* spares_;
  DibImage& picture_;
};

// Tunes the allocator for a program that makes pictures one after another:
// blocks up to 32 MiB (the most it keeps in its heaps) come from the heap,
// and freed memory stays there for the next picture instead of going back
// to the system, to be faulted in afresh. Call once, before any thread starts.
void KeepPictureBlocks();

}  // namespace kelmarin
