/* libzanto: picture files. JPEG, PNG and GIF reading and writing, loading
 * any picture file by its extension, describing a picture file without
 * decoding it, and the host of picture plug-ins for other formats.
 *
 * The conventions of zanto.h hold: -1 is success, images are DIB images that
 * the caller releases with BlockFree, paths come in the three path modes.
 * Writers never leave a partly written file: the new file is made beside the
 * target and renamed into place once complete, so an existing file survives a
 * failed save. */
#ifndef ZANTO_CODECS_H
#define ZANTO_CODECS_H

#include <stdint.h>

#include "platform/surfaces.h"

#ifdef __cplusplus
extern "C" {
#endif

#ifndef ZANTO_API
#define ZANTO_API __attribute__((visibility("default")))
#endif

/* ---- JPEG ------------------------------------------------------------------ */

/* Decodes the JPEG data that starts at byte `offset` of the file.
 * preview > 0 asks for a reduced picture through the decoder's DCT scaling:
 * with m the longer side, 1/1 when m < 2 preview, 1/2 when m < 4 preview,
 * 1/4 when m < 8 preview, else 1/8. Colour, greyscale (grey in all three
 * bytes) and CMYK/YCCK files are read; the resolution comes from the JFIF
 * density (dots per inch or per centimetre, else 0). Warnings of the decoder
 * (truncated or slightly corrupt data) are dropped and the picture loads.
 * Returns -1, or: 0 cannot open, 1 decoder error (not a JPEG, corrupt, or more
 * than 500 scans), 2 out of memory or a picture above 2 GiB, 3 unsupported
 * colour form. */
ZANTO_API int32_t LoadJPEG(const void* path, int32_t path_mode, void** out_header,
                           void** out_pixels, int32_t preview, int32_t offset);

/* The options of SaveJPEG, eleven integers and a text, in this order. */
typedef struct zanto_jpeg_options {
  int32_t quality;      /* 1..100 (the encoder clamps), baseline tables */
  int32_t optimize;     /* low byte non-zero: optimised Huffman tables */
  int32_t progressive;  /* 1: the simple progressive scan script */
  int32_t merge_tables; /* non-zero: encode into the temporary path; 1: merge
                           runs of DQT and of DHT segments into one each */
  int32_t greyscale;    /* 1: one-component greyscale file */
  int32_t y_h, y_v;     /* sampling factors of Y, Cb and Cr */
  int32_t cb_h, cb_v;
  int32_t cr_h, cr_v;
  const char* comment; /* NUL-terminated, may be empty or NULL */
} zanto_jpeg_options;

/* Encodes a 24-bit image as a JPEG file at path. The file holds, in order:
 * SOI; JFIF APP0 version 1.02 unless an Exif block is given (density in dots
 * per inch when both resolution fields are above 0); APP1 with the exif_length
 * bytes of exif exactly; APP13 of `padding` zero bytes when 0 < padding <
 * 65534; COM with the comment when its length is 1..65533; the frame; EOI.
 * With merge_tables 1 the merged file goes to path and, once the picture is
 * encoded, any file at temp_path is removed (the encoder's output is merged in
 * memory, so temp_path need not be writable); any other non-zero value leaves
 * the encoder's output at temp_path and path untouched. Returns the size of
 * the written file in bytes, 0 on failure (an encoder error such as an Exif
 * block above 65,533 bytes, bad sampling factors, a file that cannot be
 * written); a failure leaves an existing file at path as it was. */
ZANTO_API int32_t SaveJPEG(const char* path, const char* temp_path, const void* header,
                           const void* pixels, const zanto_jpeg_options* options, int32_t padding,
                           int32_t exif_length, const void* exif);

/* SaveJPEG with an ICC colour profile: icc_length bytes of icc go into APP2
 * "ICC_PROFILE" chunks of at most 65,519 bytes each, right after the Exif
 * block (or the JFIF segment) and before the padding. icc_length 0 writes
 * none; a negative length, or one above 255 chunks (16,707,345 bytes),
 * fails. The writer does not look inside the profile: the caller makes sure
 * it suits the file (an RGB profile for colour, a grey one for greyscale). */
ZANTO_API int32_t SaveJPEGWithICC(const char* path, const char* temp_path, const void* header,
                                  const void* pixels, const zanto_jpeg_options* options,
                                  int32_t padding, int32_t exif_length, const void* exif,
                                  int32_t icc_length, const void* icc);

/* The ICC colour profile embedded in a picture file: the APP2 "ICC_PROFILE"
 * chunks of a JPEG file joined in their numbered order, or the inflated iCCP
 * chunk of a PNG file; the format is told by the file's first bytes, and only
 * the headers are read. Any other file's profile is the one the plug-in that
 * accepts it (as GetSPIPicture finds it) reports through its optional
 * GetColourProfile entry, asked at offset 0 and then 128; without that entry
 * the file has none. Returns -1 with *out_block a new block of
 * *out_length bytes that the caller releases with BlockFree; 0 when there is
 * no usable profile (none, chunks missing, doubled or out of order, a
 * profile libpng refuses, another format); 1 cannot open; 2 the headers
 * cannot be read (damaged or truncated before the picture) or memory ran
 * out. The out-arguments are written only on -1. */
ZANTO_API int32_t GetICCProfile(const void* path, int32_t path_mode, void** out_block,
                                int32_t* out_length);

/* The Exif block of a picture file read by a plug-in: what the plug-in that
 * accepts it (as GetSPIPicture finds it) reports through its optional
 * GetExifBlock entry, asked at offset 0 and then 128, given in the form of a
 * JPEG APP1 payload: "Exif\0\0" and the TIFF structure (a plug-in may
 * report either form). The block describes the pixels the plug-in decodes:
 * a plug-in whose library already turns the picture reports orientation 1.
 * Returns -1 with *out_block a new block of *out_length bytes that the caller
 * releases with BlockFree; 0 when there is none (no plug-in accepts the file,
 * it has no such entry or reports nothing, the block is no TIFF structure or
 * above 16 MiB); 1 cannot open. The out-arguments are written only on -1. */
ZANTO_API int32_t GetPlugInExif(const void* path, int32_t path_mode, void** out_block,
                                int32_t* out_length);

/* The orientation tag (1..8) of IFD0 in the block GetPlugInExif gives; 1
 * when there is none, its value lies outside 1..8 or the block cannot be
 * read. */
ZANTO_API int32_t GetPlugInOrientation(const void* path, int32_t path_mode);

/* ---- PNG and GIF ------------------------------------------------------------ */

/* Decodes the PNG data that starts at byte `offset` of the file as an opaque
 * 24-bit picture (alpha dropped, 16 bits reduced to 8, grey and palette
 * expanded, gamma from SCREEN_GAMMA or 2.2 against the file's gAMA or
 * 0.45455). `preview` is not used. Returns -1, or: 0 cannot open, 1 not a PNG
 * signature, 2 out of memory, unsupported layout or a picture above 2 GiB,
 * 3 decoding error. */
ZANTO_API int32_t LoadPNG(const void* path, int32_t path_mode, void** out_header, void** out_pixels,
                          int32_t preview, int32_t offset);

/* Decodes a GIF file: every image is drawn over the logical screen (filled
 * with the background index) in file order, without transparency or disposal,
 * and the result is coloured with the last image's local colour map, else the
 * global one (no map, or an index past it, gives black). `preview` and
 * `offset` are not used. Returns -1, or: 0 cannot open, 1 record or
 * descriptor read error, 2 out of memory or a screen above 2 GiB, 3 an image
 * outside the logical screen, 4 line read error (bad LZW data), 5 extension
 * read error. */
ZANTO_API int32_t LoadGIF(const void* path, int32_t path_mode, void** out_header, void** out_pixels,
                          int32_t preview, int32_t offset);

/* Writes a PNG file: truecolour (8 bits a channel) when bits >= 9, else a
 * palette file of that depth (1, 2, 4 or 8) made by the library's colour
 * quantiser with error diffusion strength `diffusion` (factor diffusion *
 * 0.005; <= 0 none). interlace == 1 writes Adam7. Returns -1, or 0. */
ZANTO_API int32_t SavePNG(const char* path, const void* header, const void* pixels, int32_t bits,
                          int32_t interlace, int32_t diffusion);

/* Writes a GIF file with a global colour map of 2^bits entries (bits 1..8)
 * made by the library's colour quantiser, one image of the full size.
 * Returns -1, or 0 (also for pictures wider or taller than 65535). */
ZANTO_API int32_t SaveGIF(const char* path, const void* header, const void* pixels, int32_t bits,
                          int32_t diffusion);

/* ---- Any picture file ------------------------------------------------------- */

/* Loads a picture file chosen by its extension (letters compared in upper
 * case): BMP through LoadBMP, JPG/JPEG through LoadJPEG, GIF, PNG, and every
 * other extension through the plug-ins (GetSPIPicture with the preview flag
 * 1). JPEG, GIF and PNG are tried again after a 128-byte header. `preview`
 * reduces BMP and JPEG pictures. Returns -1, or: 0..7 the LoadBMP code,
 * 100 + LoadJPEG code, 200 + LoadGIF code, 300 + LoadPNG code (the codes of
 * the second attempt), 400 no plug-in accepts the file or its result cannot
 * be converted, 401 the plug-in failed, 4000 no extension or a shortcut
 * (.lnk). */
ZANTO_API int32_t LoadPicFile(const void* path, int32_t path_mode, void** out_header,
                              void** out_pixels, int32_t preview);

/* How LoadPicFileFor may load a picture that goes straight into a shrink. */
typedef struct zanto_load_request {
  /* A pixel block (made by BlockAlloc) that the caller has done with, or
   * NULL. A JPEG picture is decoded into it when it is large enough, so that
   * a run of pictures does not fault in fresh memory for each; its size
   * (BlockSize) may then exceed the picture's. The library takes the block
   * over whatever the outcome: the caller never uses or releases it again. */
  void* spare_pixels;
  /* Both > 0: the width and height of the shrink's result, in the file's
   * stored orientation. A JPEG picture is then decoded reduced by 1/2, 1/4
   * or 1/8 in the DCT, the largest reduction whose result (sides rounded
   * up) stays at least twice that size on both sides. Both 0: full size. */
  int32_t fit_width;
  int32_t fit_height;
} zanto_load_request;

/* LoadPicFile with preview 0 and a request (NULL: none); the same codes. The
 * pixel block that comes back is released with BlockFree as any other. */
ZANTO_API int32_t LoadPicFileFor(const void* path, int32_t path_mode, void** out_header,
                                 void** out_pixels, const zanto_load_request* request);

/* The shrink that LoadPicFileShrunk makes while it decodes: kind as
 * StartBandResample's (ZANTO_BAND_AREA_AVERAGE or ZANTO_BAND_EXACT_AREA), the
 * other fields the arguments of DoZantoM1a / DoZantoM2b without the source
 * blocks; src_w x src_h is the size the picture is expected to have. */
typedef struct zanto_shrink_request {
  int32_t kind;
  int32_t src_w, src_h, scaled_w, scaled_h, canvas_w, canvas_h, offset_x, offset_y;
  int32_t bg_red, bg_green, bg_blue;
  zanto_surface* progress;
  int32_t stages, start;
  /* As zanto_load_request's (both 0: none): a picture that the decoder would
   * reduce for them is not decoded here. */
  int32_t fit_width, fit_height;
} zanto_shrink_request;

/* A JPEG file decoded a band of rows at a time straight into a shrink, so
 * that the whole picture is never held: the canvas is byte for byte what
 * LoadPicFile followed by the shrink gives. The codes are LoadPicFile's for a
 * JPEG file (a truncated or corrupt file fails as there; a picture above the
 * pixel limit is refused before any band is made), and also: 6 (106 from the
 * attempt at byte 128) when the picture is not src_w x src_h, 7 when the fit
 * asks for a reduced decode, 4001 when the file is no JPEG file by its name,
 * 4002 for a request without a shrink. The caller loads the picture whole
 * (or reduced) for those. */
ZANTO_API int32_t LoadPicFileShrunk(const void* path, int32_t path_mode,
                                    const zanto_shrink_request* request, void** out_header,
                                    void** out_pixels);

/* Describes a picture file without decoding it. Writes into caller buffers:
 * size_text (>= 64 bytes) "( WxHxD )"; date_text (>= 64 bytes) the local time
 * of the last write as "Y年M月D日 h時m分s秒"; comment_text (>= 4096 bytes) "-",
 * or the file's comment after a line break (JPEG COM, GIF comment extension,
 * PNG text chunks as 【keyword】text lines), or "コメント情報なし" when the
 * format has room for one and there is none. *out_length gets the file size.
 * Returns 0 when described, -1 on failure (cannot open, empty file, no frame
 * header, unknown class, no plug-in answers). */
ZANTO_API int32_t GetPicXYD(const void* path, int32_t path_mode, char* size_text, char* date_text,
                            char* comment_text, int32_t* out_length);

/* ---- Picture plug-ins --------------------------------------------------------
 *
 * A plug-in is a shared object named *.spi that exports, with C linkage, the
 * import-filter entry points below. Blocks that a plug-in hands out (the info
 * and bits of GetPicture, the text of a picture info) are made with BlockAlloc
 * (platform/block.h) and released by the host with BlockFree. */

/* Info 0: interface version, third character 'I' for an import filter;
 * 1: the plug-in's name; 2k+2: file patterns of type k ("*.ppm;*.pnm");
 * 2k+3: its description. Returns the bytes written, 0 when there is no such
 * information. */
typedef int32_t (*zanto_spi_get_plugin_info)(int32_t info_no, char* buffer, int32_t buffer_length);
/* Non-zero when the plug-in reads the file; data is its first bytes (2048 of
 * them at least, zero-filled past the end of a short file). */
typedef int32_t (*zanto_spi_is_supported)(const char* file_name, const void* data);
/* Asked now and then while decoding; non-zero stops the plug-in. */
typedef int32_t (*zanto_spi_progress)(int32_t done, int32_t total, intptr_t user);
/* Decodes the file from byte `offset` (flag 0: buffer is a file name). *info
 * gets a block holding a BITMAPINFOHEADER and its colour table, *bits the rows
 * (bottom-up, padded to four bytes). Returns 0 on success. GetPicture and the
 * preview entry share this form. */
typedef int32_t (*zanto_spi_get_picture)(const char* buffer, int32_t offset, uint32_t flag,
                                         void** info, void** bits, zanto_spi_progress progress,
                                         intptr_t user);

#pragma pack(push, 1)
typedef struct zanto_spi_picture_info {
  int32_t left, top;
  int32_t width;
  int32_t height;
  uint16_t x_density, y_density;
  int16_t colour_depth;
  void* text; /* a block of text or NULL; the host releases it */
} zanto_spi_picture_info;
#pragma pack(pop)

/* Describes the file from byte `offset` (flag 0). Returns 0 on success. */
typedef int32_t (*zanto_spi_get_picture_info)(const char* buffer, int32_t offset, uint32_t flag,
                                              zanto_spi_picture_info* info);

/* An optional entry beyond the published interface, found by the name
 * "GetColourProfile" in the module that holds the accepting IsSupported: the
 * ICC profile embedded in the file from byte `offset` (flag 0), stored in
 * *profile as a block made with BlockAlloc that the host releases, its
 * length in *length. Returns 0 with a profile, non-zero when the file has
 * none or it cannot be read (and then stores nothing). */
typedef int32_t (*zanto_spi_get_colour_profile)(const char* buffer, int32_t offset, uint32_t flag,
                                                void** profile, int32_t* length);

/* The optional entry "GetExifBlock", of the same shape: the file's Exif block
 * (the TIFF structure, with or without the "Exif\0\0" of a JPEG APP1 payload)
 * in *block, its length in *length; the orientation tag as it holds for the
 * pixels GetPicture gives. */
typedef zanto_spi_get_colour_profile zanto_spi_get_exif_block;

/* Loads the plug-in at path and checks that it is an import filter. Stores
 * its module handle and entry points through the out-arguments (the preview
 * entry is GetPicture again; GetPictureInfo may be NULL) and copies its name
 * (at most 255 bytes, no terminator added) into name, which must hold 256
 * bytes. Returns the number of file types (>= 1), or: -1 cannot be loaded,
 * -2 no GetPluginInfo, -3 not an import filter, -4 no IsSupported, -5 no
 * GetPicture; a refused plug-in is released again. A path without a slash is
 * taken relative to the working folder, never searched for. */
ZANTO_API int32_t LoadSusiePlugIn(const char* path, void** out_module, char* name,
                                  void** out_get_plugin_info, void** out_is_supported,
                                  void** out_get_picture, void** out_get_preview,
                                  void** out_get_picture_info);

/* Reads the description and pattern of file type k (buffers of 256 bytes,
 * NUL-terminated). Returns -1, or 0 when either text is missing. */
ZANTO_API int32_t GetSPIFilter(void* get_plugin_info, int32_t k, char* description, char* pattern);

/* Makes the given tables (count entries each, in plug-in order; the
 * GetPictureInfo table may hold NULLs) the plug-ins that picture loads ask.
 * The tables stay the caller's and must live until the next call. */
ZANTO_API int32_t SetAdrTable(int32_t count, void* const* is_supported, void* const* get_picture,
                              void* const* get_preview, void* const* get_picture_info);

/* Decodes the file with the first plug-in that accepts it (asked with the
 * first 2176 bytes, then with those past a 128-byte header). use_preview == 1
 * takes the preview entry. 1, 4 and 8-bit results are expanded through their
 * colour table, 16-bit (5-5-5) and 32-bit ones converted, 24-bit ones keep
 * the plug-in's header block. Returns -1, or: 0 no plug-in accepts the file
 * or its result cannot be converted, 1 the plug-in failed. */
ZANTO_API int32_t GetSPIPicture(int32_t use_preview, const void* path, int32_t path_mode,
                                void** out_header, void** out_pixels);

/* Asks the first plug-in that accepts the file for the picture's size and
 * colour depth. Returns -1, or: 1 no plug-in accepts the file or it has no
 * GetPictureInfo, 2 the plug-in failed. */
ZANTO_API int32_t GetSPIPicInfo(const void* path, int32_t path_mode, int32_t* out_width,
                                int32_t* out_height, int32_t* out_depth);

#ifdef __cplusplus
}
#endif
#endif
