#include <atomic>
#include <cstdint>

#include "dib.h"
#include "zanto.h"

namespace zanto {
namespace {

// 200 megapixels is beyond any camera yet far below what a forged header can
// declare; loaders of several threads read it while the caller may change it.
constexpr int32_t kDefaultMaxMegapixels = 200;
std::atomic<int32_t> g_max_megapixels{kDefaultMaxMegapixels};

}  // namespace

int64_t MaxPicturePixels() {
  return int64_t{g_max_megapixels.load(std::memory_order_relaxed)} * 1'000'000;
}

bool WithinPicturePixels(int64_t width, int64_t height) {
  return width >= 1 && height >= 1 && width <= MaxPicturePixels() / height;
}

}  // namespace zanto

extern "C" int32_t SetMaxPixels(int32_t megapixels) {
  if (megapixels >= 1) zanto::g_max_megapixels.store(megapixels, std::memory_order_relaxed);
  return zanto::g_max_megapixels.load(std::memory_order_relaxed);
}
