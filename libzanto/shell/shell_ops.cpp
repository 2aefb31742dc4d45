// The exported dialogs and hooks: thin forwards into the window module.
#include <dlfcn.h>

#include <string>

#include "core/boundary.h"
#include "platform/system.h"
#include "shell/shell_module.h"
#include "zanto.h"

namespace zanto {

// Beside the object that holds this code: the shared library, or a program
// that links the library statically.
std::string BesideLibrary(const char* name) {
  // dladdr on LoadShellModule's address names the file that holds this code. For example,
  // "/usr/lib/libzanto.so" with "libzanto_shell.so" gives "/usr/lib/libzanto_shell.so". Without a
  // file name or a slash, the current folder is used.
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&LoadShellModule), &info) && info.dli_fname) {
    std::string self = info.dli_fname;
    const size_t slash = self.rfind('/');
    if (slash != std::string::npos) return self.substr(0, slash + 1) + name;
  }
  return std::string("./") + name;
}

const ShellModule* LoadShellModule() {
  // The entry is built on the first call only. A null entry address yields a null table, which
  // WithModule turns into its failure value.
  static platform::LateBound entry(BesideLibrary(kShellModuleName), ZANTO_SHELL_MODULE_ENTRY);
  auto* get = reinterpret_cast<ShellModuleEntry>(entry.Get());
  return get ? get() : nullptr;
}

}  // namespace zanto

namespace {

// These are the capacities handed to the module as the size of the caller's file name buffer, for
// the narrow and the wide dialogs.
constexpr int32_t kNarrowPath = 260;
constexpr int32_t kWidePath = 32767;

// Looks up the table on each call and runs call inside zanto::Guarded, with on_failure as the
// fallback. When no table is found, on_failure is returned.
template <typename Call>
int32_t WithModule(int32_t on_failure, Call&& call) {
  return zanto::Guarded<int32_t>(on_failure, [&]() -> int32_t {
    const zanto::ShellModule* m = zanto::LoadShellModule();
    return m ? call(*m) : on_failure;
  });
}

// The extended dialog of libmodos, whose arguments are those of ours.
using ExtendedDialog = int32_t (*)(void*, int32_t, char*, const char*, int32_t*, const char*,
                                   int32_t*, int32_t, const char*, int32_t);

}  // namespace

extern "C" {

// Chooses the dialog from GetWinVer. A value of 6 or more goes to OpenFileDialogW2 of the extended
// library, 3 to 5 goes to the wide dialog, and anything lower goes to the narrow one. An extended
// library or symbol that cannot be found returns 0 instead of falling back.
int32_t OpenFileDialog(void* owner, int32_t mode, char* file_name, const char* filters,
                       int32_t* filter_index, const char* initial_folder, int32_t* preview,
                       int32_t type, const char* log_path, int32_t centre) {
  switch (zanto::FileDialogFor(GetWinVer())) {
    case zanto::FileDialogKind::Extended: {
      // Resolved once per process, from the library that sits beside this one.
      static platform::LateBound extended(zanto::BesideLibrary(zanto::kExtendedDialogName),
                                          "OpenFileDialogW2");
      auto* dialog = reinterpret_cast<ExtendedDialog>(extended.Get());
      if (!dialog) return 0;
      return zanto::Guarded<int32_t>(0, [&] {
        return dialog(owner, mode, file_name, filters, filter_index, initial_folder, preview, type,
                      log_path, centre);
      });
    }
    case zanto::FileDialogKind::Wide:
      return OpenFileDialogW(owner, mode, file_name, filters, filter_index, initial_folder, preview,
                             type, log_path, centre);
    case zanto::FileDialogKind::Narrow:
      break;
  }
  return OpenFileDialogA(owner, mode, file_name, filters, filter_index, initial_folder, preview,
                         type, log_path, centre);
}

// The caller's file_name must hold kNarrowPath bytes; the wide form below promises kWidePath.
int32_t OpenFileDialogA(void* owner, int32_t mode, char* file_name, const char* filters,
                        int32_t* filter_index, const char* initial_folder, int32_t* preview,
                        int32_t type, const char* log_path, int32_t centre) {
  return WithModule(0, [&](const zanto::ShellModule& m) {
    return m.file_dialog(false, owner, mode, file_name, kNarrowPath, filters, filter_index,
                         initial_folder, preview, type, log_path, centre);
  });
}

int32_t OpenFileDialogW(void* owner, int32_t mode, char* file_name, const char* filters,
                        int32_t* filter_index, const char* initial_folder, int32_t* preview,
                        int32_t type, const char* log_path, int32_t centre) {
  return WithModule(0, [&](const zanto::ShellModule& m) {
    return m.file_dialog(true, owner, mode, file_name, kWidePath, filters, filter_index,
                         initial_folder, preview, type, log_path, centre);
  });
}

int32_t OpenDirDialog(void* owner, char* path, const char* initial_folder, const char* title,
                      int32_t second_button) {
  return WithModule(0, [&](const zanto::ShellModule& m) {
    return m.dir_dialog(owner, path, initial_folder, title, second_button);
  });
}

// The middle argument is accepted and ignored.
int32_t ComboHookON(void* window, int32_t, int32_t* flag) {
  return WithModule(0, [&](const zanto::ShellModule& m) { return m.combo_hook_on(window, flag); });
}

int32_t ComboHookOFF(void) {
  return WithModule(0, [&](const zanto::ShellModule& m) { return m.combo_hook_off(); });
}

// As above, the middle argument is ignored. buffer_size is passed on as the buffer length that
// FillDropText fills.
int32_t FileDropON(void* window, int32_t, int32_t* count, char* buffer, int32_t buffer_size,
                   int32_t* pending) {
  return WithModule(0, [&](const zanto::ShellModule& m) {
    return m.file_drop_on(window, count, buffer, buffer_size, pending);
  });
}

int32_t FileDropOFF(void) {
  return WithModule(0, [&](const zanto::ShellModule& m) { return m.file_drop_off(); });
}

int32_t DlgMoveCenter(void* window, void* owner, int32_t extra_height) {
  return WithModule(
      0, [&](const zanto::ShellModule& m) { return m.move_centre(window, owner, extra_height); });
}

// Returns a handle counting up from 1, or 0 when the face is null or the height is 0.
int32_t SetFont(const char* face, int32_t height) {
  return WithModule(0, [&](const zanto::ShellModule& m) { return m.set_font(face, height); });
}

int32_t SetPreviewUpright(int32_t on) {
  return WithModule(0, [&](const zanto::ShellModule& m) { return m.set_upright_previews(on); });
}

int32_t GetPreviewUpright(void) {
  return WithModule(0, [&](const zanto::ShellModule& m) { return m.upright_previews(); });
}

// Returns -1 when the handle existed and was removed, and 0 otherwise, so a second delete of the
// same handle gives 0.
int32_t DeleteFont(int32_t font) {
  return WithModule(0, [&](const zanto::ShellModule& m) { return m.delete_font(font); });
}

}  // extern "C"
