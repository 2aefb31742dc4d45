// The operating system's version and late-bound entry points.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>

namespace platform {

// What the version query reports, in the terms the library's probe expects:
// platform 1 is the old consumer family, 2 the NT family.
struct OsVersion {
  bool ok = false;
  int32_t platform = 0;
  int32_t major = 0;
  int32_t minor = 0;
};

// This system answers as a current NT-family system, so callers choose their
// newest paths (wide file names, the newer dialogs).
OsVersion QueryOsVersion();

// A function looked up by name in a shared library on first use. The library
// stays loaded for the life of the process; a failed lookup is tried again at
// the next call.
class LateBound {
 public:
  LateBound(std::string library, std::string symbol)
      : library_(std::move(library)), symbol_(std::move(symbol)) {}
  void* Get();

 private:
  std::string library_;
  std::string symbol_;
  std::mutex mutex_;
  void* module_ = nullptr;
  void* entry_ = nullptr;
};

}  // namespace platform
