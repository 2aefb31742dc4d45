// Inside the window module: what its parts share.
#pragma once

#include <QString>
#include <cstdint>

class QWidget;

namespace zanto::shell {

// True when the calling program runs a window application.
bool HasWindowApp();
// The cast is unchecked: the handle must be a QWidget pointer or null.
inline QWidget* AsWidget(void* handle) { return static_cast<QWidget*>(handle); }

// wide picks which capacity the library passes: 32767 bytes, or 260 bytes for the narrow form. The
// window tests expect 100 from the folder button and 0 on cancel.
int32_t FileDialog(bool wide, void* owner, int32_t mode, char* file_name, int32_t capacity,
                   const char* filters, int32_t* filter_index, const char* initial_folder,
                   int32_t* preview, int32_t type, const char* log_path, int32_t centre);
// The tests expect -1 on accept, 100 for the new-folder button, 101 for the same-folder button and
// 0 on cancel.
int32_t DirDialog(void* owner, char* path, const char* initial_folder, const char* title,
                  int32_t second_button);
int32_t ComboHookOn(void* window, int32_t* flag);
int32_t ComboHookOff();
int32_t FileDropOn(void* window, int32_t* count, char* buffer, int32_t size, int32_t* pending);
int32_t FileDropOff();
int32_t MoveCentre(void* window, void* owner, int32_t extra_height);
int32_t MakeFont(const char* face, int32_t height);
int32_t DeleteFont(int32_t font);
int32_t SetUprightPreviews(int32_t on);
int32_t UprightPreviews();

}  // namespace zanto::shell
