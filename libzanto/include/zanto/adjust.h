/* libzanto: turns, flips, free rotation and pixel copies; kernel filters and
 * effects; tone and colour correction.
 *
 * Shared rules (see also zanto.h):
 * - Images are passed as header and pixel block; width and height come from
 *   the header unless an operation takes them as arguments. Rows, rectangles
 *   and colours are in stored order: row 0 is the bottom row; a rectangle
 *   with top y and height h in picture order starts at stored row
 *   height - (y + h). Bytes are blue, green, red.
 * - Operations that change a region read a separate source block and write
 *   the same pixels of a destination block of the same size and layout, so
 *   that a preview is undone by copying the source back. Source and
 *   destination must be different blocks; nothing outside the rectangle is
 *   written.
 * - "Cut" rectangles: x and y are 0 or more, width and height 1 or more, the
 *   first pixel lies in the picture; the rectangle is cut at the right and at
 *   the top. "Inside" rectangles must lie wholly in the picture.
 * - Results are -1 for success and 0 for bad arguments or lack of memory,
 *   unless listed otherwise. Nothing is written when the arguments are bad.
 * - progress is the optional band of zanto.h; canvas is a zanto_canvas
 *   (platform/draw_surface.h).
 */
#ifndef ZANTO_ADJUST_H
#define ZANTO_ADJUST_H

#include <stdint.h>

#include "platform/draw_surface.h"
#include "zanto.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Turns, flips, free rotation and pixel copies ------------------------- */

/* A new image turned by turn (0 none, 1 a quarter turn clockwise, 2 a half
 * turn, 3 a quarter turn counter-clockwise, as the picture is seen). Other
 * codes are refused. */
ZANTO_API int32_t RotateBits(const void* header, const void* pixels, int32_t turn,
                             void** out_header, void** out_pixels);

/* A new image standing upright for an Exif orientation value: 1 as it is,
 * 2 mirrored left to right, 3 turned half, 4 mirrored top to bottom,
 * 5 transposed (the file's first row becomes the left column), 6 turned a
 * quarter clockwise, 7 transposed across the other diagonal, 8 turned a
 * quarter counter-clockwise. Values 5 to 8 exchange width and height and the
 * two resolutions. Other values are refused. */
ZANTO_API int32_t OrientBits(const void* header, const void* pixels, int32_t orientation,
                             void** out_header, void** out_pixels);

/* A new image upside down (stored row r becomes row height - 1 - r). */
ZANTO_API int32_t RevTBBits(const void* header, const void* pixels, void** out_header,
                            void** out_pixels);

/* A new image mirrored left to right. */
ZANTO_API int32_t RevLRBits(const void* header, const void* pixels, void** out_header,
                            void** out_pixels);

/* The size of a width x height picture turned by angle (thousandths of a
 * degree, clockwise; any value, a full turn more or less gives nearly the
 * same size). size_mode 0 cuts away the margins the
 * turn makes, 1 keeps the size, 2 (and any other value) grows to fit the whole
 * turned picture. Returns -1; 1 when the result is 1 pixel or less in either
 * direction (the sizes are stored all the same); 0 for bad arguments. */
ZANTO_API int32_t GetRotateSize(int32_t width, int32_t height, int32_t angle, int32_t size_mode,
                                int32_t* out_width, int32_t* out_height);

/* Turns the source by angle (as above) about its centre into the given
 * destination image, sampling bilinearly; what no source pixel covers takes
 * the margin colour (0..255 each), and positions less than a pixel past the
 * edge blend with it. Only the cut rectangle (x, y, rect_width, rect_height)
 * of the destination is computed, so a preview can compute its visible part.
 * The source resolution is copied into the destination header. Allocates
 * nothing. Returns -1; 1 when the destination is 1 pixel or less in either
 * direction; 0 for bad arguments. size_mode is not read. */
ZANTO_API int32_t RotateBitsFree(const void* src_header, const void* src_pixels, int32_t angle,
                                 int32_t size_mode, int32_t margin_red, int32_t margin_green,
                                 int32_t margin_blue, int32_t x, int32_t y, int32_t rect_width,
                                 int32_t rect_height, void* dst_header, void* dst_pixels,
                                 zanto_surface* progress, int32_t stages, int32_t start);

/* The average colour of the picture's edge: the bottom and top rows and the
 * first and last pixel of every other row (a picture one row high counts it
 * twice). */
ZANTO_API int32_t GetBorderColor(const void* header, const void* pixels, int32_t* out_red,
                                 int32_t* out_green, int32_t* out_blue);

/* Copies the cut rectangle (x, y, rect_width, rect_height) from src_pixels to
 * dst_pixels, inverting (255 - byte) the pixels on the outline of the frame
 * (its first and last rows and columns, stored order). The frame may reach
 * outside the picture. */
ZANTO_API int32_t DrawTrimBox(const void* header, const void* src_pixels, int32_t frame_left,
                              int32_t frame_row, int32_t frame_width, int32_t frame_height,
                              int32_t x, int32_t y, int32_t rect_width, int32_t rect_height,
                              void* dst_pixels);

/* Paints every pixel of the picture into the canvas, turned by turn (as in
 * RotateBits), the picture's top row at the top of the canvas. Other codes are
 * refused and nothing is drawn. */
ZANTO_API int32_t SetRotateBits(zanto_canvas* canvas, int32_t turn, const void* header,
                                const void* pixels);

/* Copies the canvas's width x height pixels from (canvas_left, canvas_top)
 * into the image at column target_left + j and picture row (from the top)
 * target_top + i. Black and invalid canvas pixels are transparent; pixels
 * falling outside the image are skipped. Writes into the given block. */
ZANTO_API int32_t CopyPixels(zanto_canvas* canvas, int32_t target_left, int32_t target_top,
                             int32_t canvas_left, int32_t canvas_top, int32_t width, int32_t height,
                             const void* header, void* pixels);

/* Blends a white-on-black text rendering into a picture: for every non-black
 * canvas pixel (j, i) from the canvas origin, o = (r + g + b) / 3 is the
 * coverage, and each channel of the destination pixel at column
 * target_left + j, picture row target_top + i becomes
 * colour * o / 256 + source * (255 - o) / 256 (each quotient truncated).
 * Source and destination have the size of dst_header; src_header only gives
 * the resolution, which is copied into dst_header. The text colour is
 * 0..255 each. */
ZANTO_API int32_t CopyPixelsEX(const void* src_header, const void* src_pixels, zanto_canvas* canvas,
                               int32_t target_left, int32_t target_top, int32_t width,
                               int32_t height, int32_t red, int32_t green, int32_t blue,
                               void* dst_header, void* dst_pixels);

/* A new image whose every byte (padding included) is first - second + 128
 * modulo 256; both blocks have the size of header. Returns the mean absolute
 * difference in ten-thousandths of full scale, floor(sum |first - second| /
 * 256 / (width * height * 3) * 10000). 0 is also the answer for equal
 * pictures: after a failure *out_header and *out_pixels are NULL. second_header
 * is not read. */
ZANTO_API int32_t CompSubBits(const void* header, const void* first_pixels,
                              const void* second_header, const void* second_pixels,
                              void** out_header, void** out_pixels);

/* A new image whose every byte is the picture's byte plus
 * (difference - 128) * percent / 100 (truncated toward zero), clamped to
 * 0..255. diff_header is not read. */
ZANTO_API int32_t SynthBits(const void* header, const void* pixels, const void* diff_header,
                            const void* diff_pixels, void** out_header, void** out_pixels,
                            int32_t percent);

/* ---- Kernel filters and effects ------------------------------------------- */

/* kernel: 25 weights, element k * 5 + l weighs the neighbour k - 2 rows up
 * (stored order, so row 0 of the kernel is two rows lower in the picture) and
 * l - 2 columns right; neighbours past the edge repeat the edge pixel. Each
 * channel's weighted sum is divided by divisor (0 counts as 0.000001) giving f;
 * mode 1 writes s * o - (s - 1) * f with s = strength / 100 and o the pixel's
 * own value, any other mode f. The channel offset is added, the value rounded
 * half away from zero and clamped. With threshold > 0 a pixel whose three new
 * values all lie strictly within threshold of the old ones keeps the old. */

/* Filters the whole width x height picture (the source stride follows width;
 * width x height must fit the header's picture) into a new image with the
 * source resolution. inner3 uses only the central 3 x 3 of the kernel. */
ZANTO_API int32_t ApplyFilter(const void* header, const void* pixels, int32_t mode,
                              const int32_t* kernel, int32_t divisor, int32_t strength,
                              int32_t threshold, int32_t red_offset, int32_t green_offset,
                              int32_t blue_offset, int32_t width, int32_t height, void** out_header,
                              void** out_pixels, int32_t inner3, zanto_surface* progress,
                              int32_t stages, int32_t start);

/* Filters the cut rectangle into dst_pixels. shape 0: 5 x 5; 1: central 3 x 3;
 * any other: 9 x 9 window whose samples lie step pixels apart, weighted by the
 * kernel read as the lower-left quarter of a symmetric kernel (element 24 the
 * centre, its last row and column the centre row and column). */
ZANTO_API int32_t ApplyFilterEx(const void* header, const void* src_pixels, int32_t mode,
                                const int32_t* kernel, int32_t divisor, int32_t strength,
                                int32_t threshold, int32_t red_offset, int32_t green_offset,
                                int32_t blue_offset, int32_t x, int32_t y, int32_t rect_width,
                                int32_t rect_height, void* dst_pixels, int32_t shape, int32_t step,
                                zanto_surface* progress, int32_t stages, int32_t start);

/* Per-channel median over the neighbours whose mask element (same layout as a
 * kernel) is exactly 1, in the 5 x 5 window or, with inner3, the central
 * 3 x 3; with an even count the lower of the two middle values. The mask must
 * select 1 to 25 positions of the window. Writes the cut rectangle. */
ZANTO_API int32_t NoiseCut(const void* header, const void* src_pixels, const int32_t* mask,
                           int32_t x, int32_t y, int32_t rect_width, int32_t rect_height,
                           void* dst_pixels, int32_t inner3, zanto_surface* progress,
                           int32_t stages, int32_t start);

/* Averages (rounded half up) squares of block_size pixels tiled from the
 * rectangle's corner (x, y); tiles are cut by the rectangle and the picture. */
ZANTO_API int32_t MosaicBitmap(const void* header, const void* src_pixels, int32_t block_size,
                               int32_t x, int32_t y, int32_t rect_width, int32_t rect_height,
                               void* dst_pixels, zanto_surface* progress, int32_t stages,
                               int32_t start);

/* Writes 255 - byte for every byte of the cut rectangle. */
ZANTO_API int32_t ColInvBitmap(const void* header, const void* src_pixels, int32_t x, int32_t y,
                               int32_t rect_width, int32_t rect_height, void* dst_pixels,
                               zanto_surface* progress, int32_t stages, int32_t start);

/* ---- Tone and colour correction ------------------------------------------- */

/* Level triples (low, mid, high) are 0..255: levels below low become 0, low..mid
 * rise to 127, mid + 1..high to 255; above high (for red: above; for green and
 * blue: from high on) 255. */

/* Automatic levels and colour-cast correction into a new image. strength is a
 * percentage, separate 0 links the channels, clip_fraction (0..10000) is the
 * share of pixels, in ten-thousandths, ignored at each end. */
ZANTO_API int32_t AutoColorAdjBits(const void* header, const void* pixels, int32_t strength,
                                   int32_t separate, int32_t clip_fraction, void** out_header,
                                   void** out_pixels);

/* Levels into a new image. The middle point of each channel moves toward
 * low + (high - low) * bias / 2; with separate 0 the channels share the
 * smallest low, the largest high and the mean middle. strength (percent)
 * mixes the result with the original. */
ZANTO_API int32_t CreateLevelChangeBMP(const void* header, const void* pixels, int32_t red_low,
                                       int32_t red_mid, int32_t red_high, double red_bias,
                                       int32_t green_low, int32_t green_mid, int32_t green_high,
                                       double green_bias, int32_t blue_low, int32_t blue_mid,
                                       int32_t blue_high, double blue_bias, int32_t strength,
                                       int32_t separate, void** out_header, void** out_pixels);

/* Levels of the given triples written into the inside rectangle of dst_pixels. */
ZANTO_API int32_t LevelChangeBMP_Clip(const void* header, const void* src_pixels, int32_t red_low,
                                      int32_t red_mid, int32_t red_high, int32_t green_low,
                                      int32_t green_mid, int32_t green_high, int32_t blue_low,
                                      int32_t blue_mid, int32_t blue_high, int32_t x, int32_t y,
                                      int32_t rect_width, int32_t rect_height, void* dst_pixels);

/* contrast / 100 * (o - 128) + 128 + offset per channel, rounded half away
 * from zero and clamped, written into the inside rectangle of dst_pixels. The
 * progress band counts rows from the rectangle's first row. */
ZANTO_API int32_t ColorCtlClip(const void* header, const void* src_pixels, int32_t red_offset,
                               int32_t green_offset, int32_t blue_offset, int32_t red_contrast,
                               int32_t green_contrast, int32_t blue_contrast, int32_t x, int32_t y,
                               int32_t rect_width, int32_t rect_height, void* dst_pixels,
                               zanto_surface* progress, int32_t stages, int32_t start);

/* Three new 256 x graph_height histogram pictures, one per channel: column j is
 * lit from the bottom for floor(count * graph_height * 80 / pixels) rows, so a
 * level holding 1/80 of the pixels fills the height. Lit pixels are
 * RGB(255,128,128), RGB(128,255,128) and RGB(128,128,255). */
ZANTO_API int32_t CreateHistViewGrp(const void* header, const void* pixels, int32_t graph_height,
                                    void** out_red_header, void** out_red_pixels,
                                    void** out_green_header, void** out_green_pixels,
                                    void** out_blue_header, void** out_blue_pixels);

/* One white-on-black histogram of all three channels together (each pixel
 * counts three times; bars scaled by pixels * 3). */
ZANTO_API int32_t CreateHistViewGrpALL(const void* header, const void* pixels, int32_t graph_height,
                                       void** out_header, void** out_pixels);

/* Hexcone conversion: H in degrees 0 <= H < 360, L and S in 0..1. */
ZANTO_API void RGBtoHLS(int32_t red, int32_t green, int32_t blue, double* out_h, double* out_l,
                        double* out_s);

/* The inverse of RGBtoHLS; channels are truncated to 0..255, so a round trip
 * can lose one level. */
ZANTO_API void HLStoRGB(double h, double l, double s, int32_t* out_red, int32_t* out_green,
                        int32_t* out_blue);

/* Three new blocks of width * height doubles (H, L, S per pixel, in the order
 * of the pixel block, no row padding) that the caller frees with BlockFree,
 * and the largest and smallest values met. */
ZANTO_API int32_t MakeHLSBitmapFromRGB(const void* header, const void* pixels, void** out_h,
                                       void** out_l, void** out_s, double* out_max_h,
                                       double* out_min_h, double* out_max_l, double* out_min_l,
                                       double* out_max_s, double* out_min_s);

/* A new width x height image from H, L and S planes of width * height doubles;
 * the resolution comes from reference_header (NULL: none). */
ZANTO_API int32_t MakeRGBBitmapFromHLS(const double* h, const double* l, const double* s,
                                       int32_t width, int32_t height, const void* reference_header,
                                       void** out_header, void** out_pixels);

/* A new image with the saturation scaled by percent: above 100 already
 * saturated pixels gain less, below 100 pale pixels lose less. */
ZANTO_API int32_t ChangeSaturationBits(const void* header, const void* pixels, int32_t percent,
                                       void** out_header, void** out_pixels);

#ifdef __cplusplus
}
#endif
#endif
