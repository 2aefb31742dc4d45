/* A window or off-screen bitmap that the library reads and paints one pixel at
 * a time: thumbnails drawn turned, and text or arrow boxes copied into a
 * picture. Plain C like surfaces.h: a Qt program implements the callbacks on
 * a QImage, a test on a block of memory. */
#ifndef PLATFORM_DRAW_SURFACE_H
#define PLATFORM_DRAW_SURFACE_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* What get_pixel answers for a position the canvas does not have. */
#define ZANTO_CANVAS_INVALID 0xFFFFFFFFu

/* Coordinates are in pixels from the canvas's top left corner; colours are
 * 0x00BBGGRR. A callback the caller does not need may be NULL; operations that
 * need it refuse to run without it. */
typedef struct zanto_canvas {
  void* user;
  /* The colour at (x, y), or ZANTO_CANVAS_INVALID outside the canvas. */
  uint32_t (*get_pixel)(void* user, int32_t x, int32_t y);
  /* Paints (x, y); positions outside the canvas are ignored. */
  void (*set_pixel)(void* user, int32_t x, int32_t y, uint32_t rgb);
} zanto_canvas;

#ifdef __cplusplus
}
#endif
#endif
