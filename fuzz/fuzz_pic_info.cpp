#include <cstddef>
#include <cstdint>

#include "fuzz_file.h"
#include "zanto.h"

// The descriptions walk JPEG markers, GIF blocks and PNG chunks themselves.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  for (const char* extension : {".jpg", ".gif", ".png", ".bmp"}) {
    const FuzzFile file(data, size, extension);
    char text[64], date[64], comment[4096];
    int32_t length = 0;
    GetPicXYD(file.path(), 0, text, date, comment, &length);
  }
  return 0;
}
