// The window module of the library: the dialogs and hooks need a window
// toolkit, which the library itself never links. The module is loaded on the
// first call that needs it and hands over this table.
#pragma once

#include <cstdint>
#include <string>

namespace zanto {

struct ShellModule {
  // capacity: bytes the caller's file name buffer holds.
  int32_t (*file_dialog)(bool wide, void* owner, int32_t mode, char* file_name, int32_t capacity,
                         const char* filters, int32_t* filter_index, const char* initial_folder,
                         int32_t* preview, int32_t type, const char* log_path, int32_t centre);
  int32_t (*dir_dialog)(void* owner, char* path, const char* initial_folder, const char* title,
                        int32_t second_button);
  int32_t (*combo_hook_on)(void* window, int32_t* flag);
  int32_t (*combo_hook_off)();
  int32_t (*file_drop_on)(void* window, int32_t* count, char* buffer, int32_t size,
                          int32_t* pending);
  int32_t (*file_drop_off)();
  int32_t (*move_centre)(void* window, void* owner, int32_t extra_height);
  int32_t (*set_font)(const char* face, int32_t height);
  int32_t (*delete_font)(int32_t font);
  int32_t (*set_upright_previews)(int32_t on);
  int32_t (*upright_previews)();
};

// The module's one export, with C linkage.
#define ZANTO_SHELL_MODULE_ENTRY "zanto_shell_module"
using ShellModuleEntry = const ShellModule* (*)();

// The module's file name, looked for beside the library.
inline constexpr const char* kShellModuleName = "libzanto_shell.so";

// The extended dialog's library, looked for beside this one.
inline constexpr const char* kExtendedDialogName = "libmodos.so";

// The dialog OpenFileDialog shows for an answer of GetWinVer.
enum class FileDialogKind { Extended, Wide, Narrow };
inline FileDialogKind FileDialogFor(int32_t version) {
  if (version >= 6) return FileDialogKind::Extended;
  return version >= 3 ? FileDialogKind::Wide : FileDialogKind::Narrow;
}

// The path of a library file beside this library.
std::string BesideLibrary(const char* name);

// The table, or null when the module cannot be loaded.
const ShellModule* LoadShellModule();

}  // namespace zanto
