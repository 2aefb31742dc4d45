/* Zero-filled memory blocks: what the library hands to its callers.
 *
 * Every image, text and clipboard block that crosses the libzanto boundary is
 * made by BlockAlloc and released by BlockFree, whichever side made it. The
 * functions are inline so that a program, a plug-in and the library agree on
 * the layout without linking each other: a block carries its byte size in a
 * 16-byte prefix, which keeps the usable address 16-byte aligned. */
#ifndef PLATFORM_BLOCK_H
#define PLATFORM_BLOCK_H

#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>

#define PF_BLOCK_PREFIX 16

/* A new block of n zero bytes, or NULL when it cannot be had (n = 0 gives a
 * valid empty block). */
static inline void* BlockAlloc(size_t n) {
  if (n > SIZE_MAX - PF_BLOCK_PREFIX) return NULL;
  unsigned char* raw = (unsigned char*)calloc(1, n + PF_BLOCK_PREFIX);
  if (!raw) return NULL;
  *(size_t*)raw = n;
  return raw + PF_BLOCK_PREFIX;
}

/* Releases a block made by BlockAlloc; NULL is ignored. */
static inline void BlockFree(void* block) {
  if (block) free((unsigned char*)block - PF_BLOCK_PREFIX);
}

/* The byte size the block was made with. */
static inline size_t BlockSize(const void* block) {
  return block ? *(const size_t*)((const unsigned char*)block - PF_BLOCK_PREFIX) : 0;
}

#endif
