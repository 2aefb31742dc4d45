/* libzanto: the image library of the picture shrinker.
 *
 * Conventions of every operation below:
 *
 * - Results: -1 for success and 0 for failure, unless an operation lists codes
 *   of its own (the loaders return -1 or small positive codes).
 * - A DIB image is two blocks: a header block holding a 40-byte
 *   BITMAPINFOHEADER (24 bits a pixel, positive height, resolution in pixels
 *   per metre; the library makes 44-byte header blocks) and a pixel block of
 *   height rows of stride bytes, stride = width * 3 rounded up to a multiple of
 *   4. Row 0 is the bottom row; each pixel is blue, green, red.
 * - Ownership: an operation that makes an image stores the header and pixel
 *   addresses through its two out-arguments (void**). The caller owns both and
 *   releases each with BlockFree (platform/block.h); the same holds for the
 *   text blocks of the conversions. The library never frees nor writes into a
 *   caller's image unless the operation says it writes into a given block.
 *   After a failure the out-arguments are not to be used: whatever the
 *   operation allocated has been released.
 * - Rectangles and rows are in stored order (row 0 at the bottom) unless an
 *   operation says it takes picture coordinates (y from the top).
 * - Narrow text is UTF-8; wide text is UTF-16 in uint16_t units.
 * - Path mode (argument of the file operations): 0 narrow path, 1 wide path,
 *   2 narrow path that may carry the long-path prefix "\\?\" (dropped here).
 * - Progress target: a zanto_surface (platform/surfaces.h) or NULL. When given,
 *   long operations paint a 400-pixel band into it after each computed row:
 *   p = (int)((int)(row / rows * 400) / stages) + 4 * start; (12,32)-(12+p,55)
 *   in RGB(192,255,255) and (13+p,32)-(411,55) in RGB(0,0,128).
 * - Threads: operations on different images may run on several threads at
 *   once. The loaders (LoadBMP, LoadJPEG, LoadPNG, LoadGIF, LoadPicFile,
 *   GetPicXYD), the resamplers and DoReSizeM0, the filters, rotations and
 *   copies, the level and colour corrections and the writers (SaveBMP,
 *   SaveJPEG, SavePNG, SaveGIF) keep their state on the caller's stack and
 *   share nothing but SetMaxPixels' limit, which may change at any time. The
 *   library does no other locking: SetAdrTable changes the plug-in tables
 *   that loads of other formats (LoadPicFile, GetSPIPicture, GetSPIPicInfo,
 *   GetPicXYD) read, so it must not run while any load runs, and a plug-in
 *   is asked from whichever thread loads (it must allow that itself);
 *   the window hooks and dialogs belong to the window thread. An image (its
 *   two blocks) is used by one thread at a time, or only read by several.
 */
#ifndef ZANTO_H
#define ZANTO_H

#include <stdint.h>

#include "platform/surfaces.h"

#ifdef __cplusplus
extern "C" {
#endif

#define ZANTO_API __attribute__((visibility("default")))

/* ---- Library frame -------------------------------------------------------- */

/* The version of the system: 1 and 2 for the old consumer family (95, 98/Me),
 * the major version for the NT family, 0 for anything else, -1 when the query
 * fails. This system answers as a current NT-family system. */
ZANTO_API int32_t GetWinVer(void);

/* A new black width x height image. *out_stride receives the stride. With a
 * template header its resolution is copied, otherwise it is 0 x 0. Fails for
 * sizes below 1 or pixel blocks above 2 GiB. */
ZANTO_API int32_t CreateFullColorBitmap(void** out_header, void** out_pixels, int32_t width,
                                        int32_t height, int32_t* out_stride,
                                        const void* template_header);

/* Narrow text to a new block of UTF-16 text. units = 0 sizes the block to the
 * text and its terminator; a positive count makes a block of that many units,
 * and fails when the text and terminator do not fit. NULL on failure. */
ZANTO_API void* StrConvAtoW(const char* text, int32_t units);

/* A file dialog's filter list (NUL-terminated strings ended by an empty one)
 * to UTF-16, every embedded NUL and the closing double NUL kept. */
ZANTO_API void* StrConvAtoW_Filter(const char* list);

/* UTF-16 text to a new block of narrow text; bytes as units in StrConvAtoW. */
ZANTO_API void* StrConvWtoA(const uint16_t* text, int32_t bytes);

/* A narrow path to a new block of UTF-16 text with the long-path prefix before
 * it. Paths longer than 32,767 bytes fail. The block holds 16,388 units. */
ZANTO_API void* ConvPathNameAtoW(const char* path);

/* A UTF-16 path to a new block of narrow text (at most 32,767 bytes), a leading
 * long-path prefix removed. */
ZANTO_API void* ConvPathNameWtoA(const uint16_t* path);

/* The address of path past a leading long-path prefix; nothing is allocated. */
ZANTO_API const uint16_t* CutLongPathMark(const uint16_t* path);

/* The limit on the pixels of one decoded picture, checked by every loader
 * (LoadBMP, LoadJPEG, LoadPNG, LoadGIF, plug-in pictures and so LoadPicFile)
 * before it allocates the picture: a picture above it fails with the loader's
 * out-of-memory code (LoadBMP, LoadJPEG, LoadPNG and LoadGIF 2; plug-in
 * pictures 0, cannot be converted). A reduced load of LoadBMP or LoadJPEG
 * checks the size it makes, not the size the file declares, except for JPEG
 * files of several scans (progressive ones), which are decoded from the
 * whole picture's coefficients and so are checked by both. megapixels >= 1
 * sets the limit to megapixels * 1,000,000 pixels; a value <= 0 leaves it as
 * it is. Returns the limit in force after the call, in megapixels (200 until
 * set). Safe to call while other threads load pictures. */
ZANTO_API int32_t SetMaxPixels(int32_t megapixels);

/* Kept for callers that bind every entry: stores the module handle on reason 1
 * and returns 1. */
ZANTO_API int32_t DllMain(void* instance, int32_t reason, void* reserved);

/* ---- BMP files and buffers ------------------------------------------------ */

/* Loads a BMP file (1, 4, 8, 16, 24 or 32 bits, core or info header, rows
 * bottom-up or top-down) as a 24-bit image. preview <= 0 loads it whole; a
 * positive value samples every step-th pixel so that the long side comes near
 * preview (pictures whose long side is below 320 load whole).
 * Returns -1, or: 0 cannot open, 1 a read failed, 2 out of memory (or the
 * picture is over 2 GiB), 3 palette expansion failed, 4 flipping failed,
 * 5 run-length coded and (width/10)*(height/10) < 6401, 6 run-length coded and
 * larger, 7 unsupported header size, bit count, compression or size. Bytes
 * missing at the end of the file read as 0. */
ZANTO_API int32_t LoadBMP(const void* path, int32_t path_mode, void** out_header, void** out_pixels,
                          int32_t preview);

/* Writes a 24-bit image as a BMP file (54-byte headers, then the rows). The
 * file is written beside the target and renamed into place when complete, so
 * a failed write leaves an existing file as it was. */
ZANTO_API int32_t SaveBMP(const char* path, const void* header, const void* pixels);

/* Resolution in dots per inch: (int)(ppm * 0.0254 + 0.5) for each axis. */
ZANTO_API int32_t GetBMPdpi(const void* header, int32_t* out_dpi_x, int32_t* out_dpi_y);

/* Stores (int)(dpi * 39.37 + 0.5) pixels per metre in the header, in place. */
ZANTO_API int32_t SetBMPdpi(void* header, int32_t dpi_x, int32_t dpi_y);

/* Puts the image on the clipboard as CF_DIB (header and rows). */
ZANTO_API int32_t CopyBMP(zanto_clipboard* clipboard, const void* header, const void* pixels);

/* Takes the clipboard's CF_DIB picture as a new 24-bit image. Returns -1; 0
 * when there is nothing usable (no picture, a short block, an empty or wider
 * than 8-bit mask) or memory fails; 1 when the picture's form is not supported
 * (header size, bit count, compression, 32-bit masks other than 8 bits wide,
 * a top-down picture). */
ZANTO_API int32_t PasteBMP(zanto_clipboard* clipboard, void** out_header, void** out_pixels);

/* Reads a width x height window bitmap through source into a new image
 * (resolution 0). */
ZANTO_API int32_t PicBox2BMP(zanto_dib_source* source, void* bitmap, int32_t width, int32_t height,
                             void** out_header, void** out_pixels);

/* Copies the rectangle with corners (left, top) and (right, bottom), both
 * included, in picture coordinates (y from the top), into a new image with the
 * source resolution. Fails when the rectangle is not inside the picture. */
ZANTO_API int32_t CopyBits(const void* header, const void* pixels, int32_t left, int32_t top,
                           int32_t right, int32_t bottom, void** out_header, void** out_pixels);

/* ---- Fast resampling ------------------------------------------------------ */

/* Nearest-neighbour resize to target_w x target_h inside a white frame of
 * margin_x columns left and right and margin_y rows top and bottom. Positions
 * run in single precision from the bottom-left pixel. The source stride is
 * computed from src_w; src_w x src_h must not exceed the header's size. */
ZANTO_API int32_t DoReSizeM0(const void* src_header, const void* src_pixels, void** out_header,
                             void** out_pixels, int32_t src_w, int32_t src_h, int32_t target_w,
                             int32_t target_h, int32_t margin_x, int32_t margin_y);

/* Draws a view of the source, scaled by view_ext / src_ext on each axis and
 * shifted by the view origin (destination column x shows scaled column
 * origin_x + x), into the given destination pixel block: only the area with
 * lower-left corner (left, bottom) and size area_w x area_h, cut to the
 * destination. Where the view leaves the picture the background colour is
 * written. Allocates nothing; returns -1. */
ZANTO_API int32_t DoReSizePV(const void* src_header, const void* src_pixels, const void* dst_header,
                             void* dst_pixels, int32_t src_ext_x, int32_t src_ext_y,
                             int32_t view_ext_x, int32_t view_ext_y, int32_t origin_x,
                             int32_t origin_y, int32_t bg_red, int32_t bg_green, int32_t bg_blue,
                             int32_t left, int32_t bottom, int32_t area_w, int32_t area_h,
                             zanto_surface* progress, int32_t stages, int32_t start);

#ifdef __cplusplus
}
#endif

/* The other areas of the library, each in a header of its own. */
#include "zanto/adjust.h"
#include "zanto/codecs.h"
#include "zanto/resample.h"
#include "zanto/shell.h"

#endif
