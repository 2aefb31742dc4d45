/*
 * Builds the function table that the window module hands to the library, and wraps each entry so
 * it returns 0 when no QApplication exists or when anything throws. The table's order must match
 * the fields of ShellModule. zanto_shell_module is the one symbol the library looks up to reach
 * it.
 */
#include "shell/qt/module.h"

#include <QApplication>
#include <cstring>

#include "shell/shell_module.h"

namespace zanto::shell {

bool HasWindowApp() { return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr; }

namespace {

// Every entry refuses to act without a window application, and no exception
// leaves the module.
template <auto Fn, typename... Args>
int32_t Safe(Args... args) noexcept {
  try {
    if (!HasWindowApp()) return 0;
    return Fn(args...);
  } catch (...) {
    return 0;
  }
}

const ShellModule kModule = {
    &Safe<FileDialog, bool, void*, int32_t, char*, int32_t, const char*, int32_t*, const char*,
          int32_t*, int32_t, const char*, int32_t>,
    &Safe<DirDialog, void*, char*, const char*, const char*, int32_t>,
    &Safe<ComboHookOn, void*, int32_t*>,
    &Safe<ComboHookOff>,
    &Safe<FileDropOn, void*, int32_t*, char*, int32_t, int32_t*>,
    &Safe<FileDropOff>,
    &Safe<MoveCentre, void*, void*, int32_t>,
    &Safe<MakeFont, const char*, int32_t>,
    &Safe<DeleteFont, int32_t>,
    &Safe<SetUprightPreviews, int32_t>,
    &Safe<UprightPreviews>,
};

}  // namespace
}  // namespace zanto::shell

// Default visibility keeps this name exported even when the module hides its other symbols.
extern "C" __attribute__((visibility("default"))) const zanto::ShellModule* zanto_shell_module() {
  return &zanto::shell::kModule;
}
