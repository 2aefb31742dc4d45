/* libzanto: the averaging and interpolating resamplers that place their result
 * on a canvas.
 *
 * All three take the same eighteen arguments:
 *
 * - src_header, src_pixels: the source DIB image (24 bits, rows bottom-up).
 *   Its size is taken from src_w x src_h, not from the header; the source
 *   stride is src_w * 3 rounded up to a multiple of 4, and the call fails when
 *   the header's pixel block is smaller than src_h such rows.
 * - out_header, out_pixels: receive a new canvas_w x canvas_h image with the
 *   source's resolution. The caller owns both blocks and releases each with
 *   BlockFree; after a failure neither is set.
 * - scaled_w, scaled_h: the size, in pixels, that the source is resampled to.
 * - canvas_w, canvas_h: the size of the new image.
 * - offset_x, offset_y: where column 0 and the bottom row of the scaled
 *   picture land on the canvas, counted from its bottom-left corner. A
 *   positive offset leaves a margin, a negative one cuts that many scaled
 *   columns (rows) off the left (bottom); the right and top edges of the
 *   canvas cut what does not fit.
 * - bg_red, bg_green, bg_blue: the colour of every canvas pixel that the
 *   placed picture does not cover (the low byte of each is used).
 * - progress, stages, start: the progress target (see zanto.h); called once
 *   after each computed canvas row, never when progress is NULL.
 *
 * Results: -1 on success; 0 for a missing block, a source block smaller than
 * src_w x src_h, a scaled or canvas size below 1, a canvas above 2 GiB, or
 * when memory runs out.
 */
#ifndef ZANTO_RESAMPLE_H
#define ZANTO_RESAMPLE_H

#include <stdint.h>

#include "platform/surfaces.h"
#include "zanto.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Area-average shrink: each canvas pixel is the plain average of a cell of
 * whole source pixels, the cells tiling the source from the bottom-left
 * corner; averages round half up. Meant for scaled sizes not above the
 * source; a larger scaled size is still well defined (cells one pixel wide
 * or high repeat a pixel, rows of cells that come out empty are black). */
ZANTO_API int32_t DoZantoM1a(const void* src_header, const void* src_pixels, void** out_header,
                             void** out_pixels, int32_t src_w, int32_t src_h, int32_t scaled_w,
                             int32_t scaled_h, int32_t canvas_w, int32_t canvas_h, int32_t offset_x,
                             int32_t offset_y, int32_t bg_red, int32_t bg_green, int32_t bg_blue,
                             zanto_surface* progress, int32_t stages, int32_t start);

/* High-quality shrink by exact area coverage: each canvas pixel is the
 * average of the source area its footprint covers, partly covered pixels
 * weighted by the covered fraction; averages round half up. Meant for scaled
 * sizes not above the source; for a larger one the same exact coverage holds
 * (a footprint inside one source pixel takes that pixel). */
ZANTO_API int32_t DoZantoM2b(const void* src_header, const void* src_pixels, void** out_header,
                             void** out_pixels, int32_t src_w, int32_t src_h, int32_t scaled_w,
                             int32_t scaled_h, int32_t canvas_w, int32_t canvas_h, int32_t offset_x,
                             int32_t offset_y, int32_t bg_red, int32_t bg_green, int32_t bg_blue,
                             zanto_surface* progress, int32_t stages, int32_t start);

/* Bilinear enlargement: scaled pixel k samples the source at k * src/scaled
 * (grid aligned at the bottom-left corner) between the four nearest source
 * pixels, the last source row and column repeating past the edge; the result
 * is truncated. Meant for scaled sizes not below the source; a smaller one
 * samples the same way. */
ZANTO_API int32_t DoKakuM2a(const void* src_header, const void* src_pixels, void** out_header,
                            void** out_pixels, int32_t src_w, int32_t src_h, int32_t scaled_w,
                            int32_t scaled_h, int32_t canvas_w, int32_t canvas_h, int32_t offset_x,
                            int32_t offset_y, int32_t bg_red, int32_t bg_green, int32_t bg_blue,
                            zanto_surface* progress, int32_t stages, int32_t start);

/* ---- Shrinking a source fed in bands ------------------------------------------
 *
 * DoZantoM1a and DoZantoM2b with the source handed over in bands of rows as a
 * decoder makes them, top row first, so that the whole source is never held.
 * The canvas is the whole-picture call's byte for byte, and the progress
 * target sees the same calls. The band keeps only the rows that the next
 * canvas rows read. */

typedef struct zanto_band_resample zanto_band_resample;

/* The shrinks a band can feed. */
enum { ZANTO_BAND_AREA_AVERAGE = 0 /* DoZantoM1a */, ZANTO_BAND_EXACT_AREA = 1 /* DoZantoM2b */ };

/* Starts a band-fed shrink of kind with the whole-picture call's arguments;
 * src_header is only read for the resolution the canvas gets (NULL: none).
 * Returns NULL for an unknown kind, for the arguments the whole-picture call
 * refuses (a source of src_w x src_h is assumed) and when memory runs out;
 * else a band that FreeBandResample releases. */
ZANTO_API zanto_band_resample* StartBandResample(int32_t kind, const void* src_header,
                                                 int32_t src_w, int32_t src_h, int32_t scaled_w,
                                                 int32_t scaled_h, int32_t canvas_w,
                                                 int32_t canvas_h, int32_t offset_x,
                                                 int32_t offset_y, int32_t bg_red, int32_t bg_green,
                                                 int32_t bg_blue, zanto_surface* progress,
                                                 int32_t stages, int32_t start);

/* Hands over the next `count` source rows (BGR, src_w x 3 bytes each),
 * topmost first, `stride` bytes apart in memory (negative: going back).
 * Any count from 0 up, in any split. Returns -1; 0 for a NULL band or rows,
 * or rows past the source's last. */
ZANTO_API int32_t FeedBandRows(zanto_band_resample* band, const void* rows, int32_t count,
                               int32_t stride);

/* Once all src_h rows have come: the canvas, as the whole-picture call gives
 * it; the caller releases both blocks with BlockFree. Returns -1; 0 before
 * the last row or after the canvas was handed over. */
ZANTO_API int32_t FinishBandResample(zanto_band_resample* band, void** out_header,
                                     void** out_pixels);

/* Releases a band, finished or not (NULL: nothing). */
ZANTO_API void FreeBandResample(zanto_band_resample* band);

#ifdef __cplusplus
}
#endif

#endif
