/*
 * Reports a fixed OS version and lazily resolves a library symbol under a mutex, caching a found
 * entry and retrying misses on later calls.
 */
#include "platform/system.h"

#include <dlfcn.h>

namespace platform {

OsVersion QueryOsVersion() { return {true, 2, 10, 0}; }

void* LateBound::Get() {
  std::lock_guard lock(mutex_);
  if (entry_) return entry_;
  if (!module_) module_ = dlopen(library_.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (module_) entry_ = dlsym(module_, symbol_.c_str());
  return entry_;
}

}  // namespace platform
