/* Drawing targets and the clipboard, as the programs supply them to the
 * library. Plain C so that the library stays free of any toolkit: a Qt program
 * implements the callbacks with QPainter and QClipboard, a test records. */
#ifndef PLATFORM_SURFACES_H
#define PLATFORM_SURFACES_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The target of the progress band (the "device context" of long operations).
 * fill_rect paints the rectangle from (left, top) up to but not including
 * (right, bottom) in the colour 0x00BBGGRR, outlined and filled alike. */
typedef struct zanto_surface {
  void* user;
  void (*fill_rect)(void* user, int32_t left, int32_t top, int32_t right, int32_t bottom,
                    uint32_t rgb);
} zanto_surface;

/* The clipboard of a window. Pictures travel as CF_DIB bytes: a 40-byte
 * BITMAPINFOHEADER, optional masks or colour table, then the rows. */
typedef struct zanto_clipboard {
  void* user;
  /* Non-zero when the clipboard could be opened. */
  int32_t (*open)(void* user);
  void (*close)(void* user);
  /* Removes what the clipboard holds. */
  void (*empty)(void* user);
  /* Offers a block made by BlockAlloc; non-zero means the clipboard took it
   * and now owns it, zero leaves it with the caller. */
  int32_t (*set_dib)(void* user, void* block);
  /* The CF_DIB bytes the clipboard holds and their count, or NULL. The bytes
   * stay the clipboard's and are valid until close. */
  const void* (*get_dib)(void* user, size_t* size);
} zanto_clipboard;

/* A window bitmap that can hand out its pixels as a DIB (GetDIBits). */
typedef struct zanto_dib_source {
  void* user;
  /* Writes rows first_row .. first_row + rows - 1 of the bitmap, bottom-up,
   * in the format of the BITMAPINFOHEADER `info` (24 bits, stride padded to
   * four bytes) into bits. Returns the number of rows written, 0 on failure. */
  int32_t (*get_dib_bits)(void* user, void* bitmap, int32_t first_row, int32_t rows, void* bits,
                          const void* info);
} zanto_dib_source;

#ifdef __cplusplus
}
#endif
#endif
