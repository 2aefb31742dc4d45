// Fuzz inputs for the loaders that take a path: written to a file of this
// process with the extension the loader is chosen by.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <string>

inline std::string FuzzFile(const uint8_t* data, size_t size, const char* extension) {
  const std::string path = "/tmp/zanto-fuzz-" + std::to_string(getpid()) + extension;
  if (FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  return path;
}
