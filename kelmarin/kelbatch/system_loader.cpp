// The system's own picture loader for kelbatch, built as a module that
// kelbatch loads only when it meets a picture the library leaves to the
// system, so the command itself needs no graphics libraries.
#include "common/toolkit_picture.h"

extern "C" __attribute__((visibility("default"))) int32_t kelbatch_system_load(const char* path,
                                                                               void** out_header,
                                                                               void** out_pixels) {
  return kelmarin::ReadWithToolkit(path, out_header, out_pixels) ? -1 : 0;
}
