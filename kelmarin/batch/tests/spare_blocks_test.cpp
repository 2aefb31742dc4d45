/*
 * Checks SpareBlocks, a pool that keeps a limited number of freed memory blocks. The checks are
 * that a null Give is ignored, that Take on an empty pool returns null, that the largest blocks
 * are kept and handed out first, and that lowering the keep count drops the smaller ones. The
 * second test shows that GiveBack and GiveBackOnExit move a picture's pixel block into the pool
 * and leave the DibImage empty.
 */
#include "batch/spare_blocks.h"

#include <gtest/gtest.h>

#include "platform/block.h"
#include "zanto.h"

namespace kelmarin {
namespace {

// The largest blocks are kept and handed out first; the smallest go back to
// the system beyond the count kept.
TEST(SpareBlocks, KeepsTheLargestAndHandsOutTheLargestFirst) {
  SpareBlocks spares(2);
  EXPECT_EQ(spares.Take(), nullptr);
  spares.Give(nullptr);
  for (size_t size : {10u, 30u, 20u}) spares.Give(BlockAlloc(size));
  EXPECT_EQ(spares.count(), 2u);
  void* first = spares.Take();
  void* second = spares.Take();
  EXPECT_EQ(BlockSize(first), 30u);
  EXPECT_EQ(BlockSize(second), 20u);
  EXPECT_EQ(spares.Take(), nullptr);
  spares.Give(first);
  spares.Give(second);
  spares.set_keep(1);
  EXPECT_EQ(spares.count(), 1u);
  void* kept = spares.Take();
  EXPECT_EQ(BlockSize(kept), 30u);
  BlockFree(kept);
}

TEST(SpareBlocks, GiveBackEmptiesThePicture) {
  SpareBlocks spares;
  DibImage picture;
  int32_t stride = 0;
  // The test goes on only when CreateFullColorBitmap returns -1.
  ASSERT_EQ(
      CreateFullColorBitmap(picture.header_slot(), picture.pixels_slot(), 5, 4, &stride, nullptr),
      -1);
  spares.GiveBack(picture);
  EXPECT_FALSE(picture);
  EXPECT_EQ(picture.header(), nullptr);
  EXPECT_EQ(spares.count(), 1u);
  {
    DibImage leaving;
    ASSERT_EQ(
        CreateFullColorBitmap(leaving.header_slot(), leaving.pixels_slot(), 9, 9, &stride, nullptr),
        -1);
    GiveBackOnExit give_back(&spares, leaving);
  }
  EXPECT_EQ(spares.count(), 1u);  // one kept: the larger
  void* kept = spares.Take();
  // Each 9-pixel row of 3-byte pixels is 27 bytes, padded to 28, over 9 rows. The 5 x 4 picture's
  // block is 16 * 4 = 64 bytes.
  EXPECT_EQ(BlockSize(kept), size_t(28 * 9));
  BlockFree(kept);
}

}  // namespace
}  // namespace kelmarin
