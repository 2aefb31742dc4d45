/* libmodos: the extended open and save dialog, which libzanto's
 * OpenFileDialog calls (late-bound, by name) on systems that answer 6 or more
 * to GetWinVer. Its arguments are those of OpenFileDialog (zanto/shell.h),
 * with these differences:
 *
 * mode: 0 open ("縮小したい画像ファイルの指定"), 1 save ("ファイル名を付けて保存",
 * asks before replacing a file), 2 open ("ファイルを開く"), any other value
 * an open dialog without a title of its own.
 * filters: at least two description and pattern pairs; a shorter list shows
 * no dialog and returns 0. The patterns in brackets at the end of a
 * description are left out, since the dialog shows the patterns itself.
 * file_name: at least 32,767 bytes; a longer result is a failure (0) and
 * leaves the buffer as it was, and so does Cancel.
 * type: 0 and 2 put the folder button "  フォルダごと指定(&A)  " on open
 * dialogs; 0 and 1 show the preview extras below the file list (the check box
 * "プレビューを表示する(&P)", the file's description and a 160-pixel
 * thumbnail); 3 shows none.
 *
 * Returns 1 when a file was chosen, 100 when the folder button was used (the
 * folder in file_name), 0 when cancelled, without a window application or on
 * failure. Runs modally on the caller's window thread; one dialog at a time. */
#ifndef MODOS_H
#define MODOS_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

__attribute__((visibility("default"))) int32_t OpenFileDialogW2(
    void* owner, int32_t mode, char* file_name, const char* filters, int32_t* filter_index,
    const char* initial_folder, int32_t* preview, int32_t type, const char* log_path,
    int32_t centre);

#ifdef __cplusplus
}
#endif

#endif
