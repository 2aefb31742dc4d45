// Pictures the library leaves to the system (run-length coded BMP files),
// read with Qt's own image reader into a new 24-bit image. Shared by
// kelbatch's loader module and the window programs.
#pragma once

#include <cstdint>

namespace kelmarin {

// Reads path (a regular file only, opened without blocking) into a new image
// whose two blocks go to the out-arguments. False when it cannot.
bool ReadWithToolkit(const char* path, void** out_header, void** out_pixels);

}  // namespace kelmarin
