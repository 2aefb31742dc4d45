/* libzanto: the file and folder dialogs and the small window and path
 * services of the programs. Part of zanto.h; the conventions there apply.
 *
 * A window handle is the address of a QWidget of the calling program. The
 * dialogs and hooks are shown by a module of the library that is loaded on
 * their first call; they run on the caller's window thread. Without a running
 * window application (or when the module is missing) they show nothing and
 * return 0. Only one dialog is open at a time. */
#ifndef ZANTO_SHELL_H
#define ZANTO_SHELL_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The open or save dialog of this system. Newer systems get the extended
 * dialog of libmodos through its late-bound OpenFileDialogW2; when that module
 * or entry is missing the result is 0 and nothing appears.
 *
 * mode: 0 open ("縮小したい画像ファイルの指定"), 2 open ("ファイルを開く"), any
 * other value save ("ファイル名を付けて保存", asks before replacing a file).
 * file_name: in, the proposed path or name (may be empty); out, the chosen
 * path, or the folder with result 100, NUL-terminated. The buffer holds at
 * least 260 bytes for OpenFileDialogA and 32,767 for the other two; a longer
 * result is a failure (0) and leaves the buffer as it was.
 * filters: NUL-terminated description and pattern texts in pairs ("JPEG
 * (*.JPG;*.JPEG)", "*.JPG;*.JPEG"), ended by an empty text.
 * filter_index: in and out, 1-based. preview: in and out, the state of the
 * preview check box (types 0 and 1).
 * type: 0 the library's panel with the folder button (open dialogs only), the
 * preview check box, the file's description and a 160-pixel thumbnail; 1 the
 * same without the folder button; 2 only the folder button; 3 no panel.
 * log_path: a text file that gets one line per step of the dialog, or "" for
 * none. centre: non-zero centres the dialog over its owner.
 * Returns non-zero when a file was chosen, 100 when the folder button was
 * used, 0 when cancelled or on failure. */
ZANTO_API int32_t OpenFileDialog(void* owner, int32_t mode, char* file_name, const char* filters,
                                 int32_t* filter_index, const char* initial_folder,
                                 int32_t* preview, int32_t type, const char* log_path,
                                 int32_t centre);
/* The library's own dialog with narrow text of at most 260 bytes a path. */
ZANTO_API int32_t OpenFileDialogA(void* owner, int32_t mode, char* file_name, const char* filters,
                                  int32_t* filter_index, const char* initial_folder,
                                  int32_t* preview, int32_t type, const char* log_path,
                                  int32_t centre);
/* The library's own dialog working in wide text (long paths). */
ZANTO_API int32_t OpenFileDialogW(void* owner, int32_t mode, char* file_name, const char* filters,
                                  int32_t* filter_index, const char* initial_folder,
                                  int32_t* preview, int32_t type, const char* log_path,
                                  int32_t centre);
/* Whether the dialogs' panel shows a picture as it stands by its Exif
 * orientation (on non-zero: the size in its description and its thumbnail
 * turned upright, as the programs open it) or as it is stored (0, the
 * start). Returns -1 (0 without a window application). */
ZANTO_API int32_t SetPreviewUpright(int32_t on);
/* 1 when the panels show pictures upright (SetPreviewUpright), else 0; the
 * extended dialog of libmodos reads it to show them as the classic one does. */
ZANTO_API int32_t GetPreviewUpright(void);

/* The folder chooser with a "フォルダの新規作成(&M)" button and, when
 * second_button is 1, a "元になる画像と同じフォルダへ保存(&S)" button. path
 * (at least 260 bytes) gets the folder selected when the dialog closed.
 * Returns -1 for a folder chosen with OK, 100 for the new-folder button, 101
 * for the same-folder button, 0 when cancelled or the path does not fit. */
ZANTO_API int32_t OpenDirDialog(void* owner, char* path, const char* initial_folder,
                                const char* title, int32_t second_button);

/* Watches one window for a right-button release: *flag becomes 1 when it was
 * 0; the caller reads and clears it. thread_id is kept for callers that pass
 * one and not used. One watch at a time; a second ON replaces the first. */
ZANTO_API int32_t ComboHookON(void* window, int32_t thread_id, int32_t* flag);
ZANTO_API int32_t ComboHookOFF(void);

/* Lets the window take files dropped on it. A drop, while *pending is 0,
 * sets *pending to 1, writes the paths into buffer as "\"path\"" items one
 * space apart, NUL-terminated, as many as fit in buffer_size, and stores
 * their number in *count. Returns -1 (0 without a window application). */
ZANTO_API int32_t FileDropON(void* window, int32_t thread_id, int32_t* count, char* buffer,
                             int32_t buffer_size, int32_t* pending);
ZANTO_API int32_t FileDropOFF(void);

/* Grows the window's height by extra_height and centres it over its owner
 * (over the screen when owner is NULL), kept inside the screen. Non-zero on
 * success. */
ZANTO_API int32_t DlgMoveCenter(void* window, void* owner, int32_t extra_height);

/* A font of the given face and pixel height, normal weight, fixed pitch; a
 * handle above 0 that the caller releases with DeleteFont, or 0. */
ZANTO_API int32_t SetFont(const char* face, int32_t height);
ZANTO_API int32_t DeleteFont(int32_t font);

/* Free bytes for the caller on the file system of root, in four parts: bytes
 * below 1 KB, the KB part, the MB part, and whole gigabytes (bytes >> 30).
 * When the query fails the first three are 0 and the GB count is left as it
 * was. Returns -1. */
ZANTO_API int32_t GetDriveFree(const char* root, int32_t* out_bytes, int32_t* out_kb,
                               int32_t* out_mb, int32_t* out_gb);

/* Paths have no short forms on this system: the short form of an existing
 * path is the path itself. ConvShortPathNameA copies it with its NUL into out
 * (at least 261 bytes) and returns its length in bytes; ConvShortPathNameW
 * copies its bytes without a NUL and returns its length in UTF-16 units.
 * -1 when the path does not exist, is empty, or is longer than 260 (units for
 * W, and 260 bytes for the copy of either). */
ZANTO_API int32_t ConvShortPathNameA(const char* path, char* out);
ZANTO_API int32_t ConvShortPathNameW(const char* path, char* out);

#ifdef __cplusplus
}
#endif

#endif
