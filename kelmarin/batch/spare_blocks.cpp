/*
 * Keeps freed pixel blocks in rising BlockSize order for the next decode, guarded by a mutex so
 * several threads can give and take. Take hands out the largest block. Give and set_keep trim the
 * smallest blocks beyond keep_ and free them only after the lock is released, so BlockFree never
 * runs with the mutex held.
 */
#include "spare_blocks.h"

#include <malloc.h>

#include <algorithm>

#include "platform/block.h"

namespace kelmarin {

SpareBlocks::~SpareBlocks() { Clear(); }

void* SpareBlocks::Take() {
  std::lock_guard lock(mutex_);
  if (blocks_.empty()) return nullptr;
  // Kept in rising size: the last one is the largest.
  void* block = blocks_.back();
  blocks_.pop_back();
  return block;
}

void SpareBlocks::Give(void* block) {
  if (!block) return;
  std::vector<void*> released;
  {
    std::lock_guard lock(mutex_);
    // upper_bound puts a block after any others of equal size, which keeps blocks_ in rising
    // order.
    const auto at = std::upper_bound(blocks_.begin(), blocks_.end(), BlockSize(block),
                                     [](size_t size, void* b) { return size < BlockSize(b); });
    blocks_.insert(at, block);
    TrimLocked(released);
  }
  for (void* b : released) BlockFree(b);
}

void SpareBlocks::set_keep(size_t keep) {
  std::vector<void*> released;
  {
    std::lock_guard lock(mutex_);
    keep_ = keep;
    TrimLocked(released);
  }
  for (void* b : released) BlockFree(b);
}

void SpareBlocks::TrimLocked(std::vector<void*>& released) {
  const size_t excess = blocks_.size() > keep_ ? blocks_.size() - keep_ : 0;
  // With keep 1 and blocks of 8 and 24 MiB, the 8 MiB block is released.
  released.assign(blocks_.begin(), blocks_.begin() + static_cast<std::ptrdiff_t>(excess));
  blocks_.erase(blocks_.begin(), blocks_.begin() + static_cast<std::ptrdiff_t>(excess));
}

void SpareBlocks::GiveBack(DibImage& picture) {
  Give(picture.ReleasePixels());
  picture.Reset();
}

void SpareBlocks::Clear() {
  std::vector<void*> blocks;
  {
    std::lock_guard lock(mutex_);
    // Swapping under the lock and freeing afterwards keeps the lock held only for the swap.
    blocks.swap(blocks_);
  }
  for (void* block : blocks) BlockFree(block);
}

size_t SpareBlocks::count() const {
  std::lock_guard lock(mutex_);
  return blocks_.size();
}

void KeepPictureBlocks() {
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  // Above this much free memory at its top, the heap shrinks again.
  mallopt(M_TRIM_THRESHOLD, 256 << 20);
}

}  // namespace kelmarin
