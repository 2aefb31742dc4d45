// kelsamples: writes a few photograph-like pictures to try the batch command
// on (JPEG with and without Exif, PNG, BMP, GIF).
#include <sys/stat.h>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>

#include "platform/block.h"
#include "zanto.hpp"

namespace {

// Owns the two blocks CreateFullColorBitmap fills and frees both on leaving scope, so each pass of
// main's loop releases them on every path.
struct Picture {
  void* header = nullptr;
  void* pixels = nullptr;
  int32_t stride = 0;
  ~Picture() {
    BlockFree(header);
    BlockFree(pixels);
  }
};

// Smooth sky, hills and noise: compresses like a photograph.
bool Paint(Picture& p, int32_t w, int32_t h, uint32_t seed) {
  if (CreateFullColorBitmap(&p.header, &p.pixels, w, h, &p.stride, nullptr) != zanto::kDone)
    return false;
  SetBMPdpi(p.header, 72, 72);
  std::mt19937 rng(seed);
  const double phase = seed * 0.7;
  for (int32_t y = 0; y < h; ++y) {
    // Rows lie stride bytes apart, which can be more than the three bytes a pixel times w.
    uint8_t* row = static_cast<uint8_t*>(p.pixels) + size_t(y) * p.stride;
    for (int32_t x = 0; x < w; ++x) {
      const double u = double(x) / w, v = double(y) / h;
      // hill stays between 0.18 and 0.52 of the height, so the ground takes up to about half the
      // picture.
      const double hill = 0.35 + 0.12 * std::sin(u * 9 + phase) + 0.05 * std::sin(u * 31 + phase);
      // rng() % 17 gives 0 to 16; minus 8 gives -8 to 8.
      const int noise = int(rng() % 17) - 8;
      int r, g, b;
      if (v < hill) {  // ground (rows run bottom-up)
        r = 60 + int(80 * v) + int(30 * std::sin(x * 0.05 + y * 0.03));
        g = 110 + int(60 * std::sin(u * 5 + phase));
        b = 40 + int(40 * v);
      } else {
        r = 90 + int(100 * (1 - v));
        g = 140 + int(80 * (1 - v));
        b = 220;
      }
      // Bytes are stored blue, green, red; the clamp keeps values in 0 to 255 after noise, e.g. b
      // = 40 + 40 * v minus 8 never drops below 32.
      row[3 * x] = uint8_t(std::clamp(b + noise, 0, 255));
      row[3 * x + 1] = uint8_t(std::clamp(g + noise, 0, 255));
      row[3 * x + 2] = uint8_t(std::clamp(r + noise, 0, 255));
    }
  }
  return true;
}

bool Jpeg(const std::string& path, const Picture& p, bool exif) {
  zanto_jpeg_options o{};
  o.quality = 92;
  o.optimize = 1;
  o.y_h = o.y_v = 2;
  o.cb_h = o.cb_v = o.cr_h = o.cr_v = 1;
  o.comment = "";
  // A minimal TIFF body: big-endian, no entries.
  static const char kExif[] = "Exif\0\0MM\0*\0\0\0\x08\0\0\0\0\0\0";
  // sizeof counts the literal's embedded NULs; minus one drops only its ending NUL.
  return SaveJPEG(path.c_str(), nullptr, p.header, p.pixels, &o, 0, exif ? sizeof kExif - 1 : 0,
                  exif ? kExif : nullptr) > 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: kelsamples FOLDER\n");
    // The same usage status as kelbatch's kExitUsage.
    return 64;
  }
  const std::string dir = argv[1];
  // The result is not checked: a folder already there is fine, and any other failure shows up as
  // the writes below failing.
  mkdir(dir.c_str(), 0777);
  struct Item {
    const char* name;
    int32_t w, h;
  } items[] = {{"IMG_0001.jpg", 4000, 3000}, {"IMG_0002.jpg", 2000, 3000},
               {"harbour.jpg", 1200, 900},   {"map.png", 800, 600},
               {"scan.bmp", 1000, 1400},     {"icon.gif", 240, 240}};
  int failures = 0;
  for (const Item& item : items) {
    const std::string path = dir + "/" + item.name;
    struct stat st;
    // A picture already present is left as it is and not counted as a failure, so a rerun only
    // adds the missing ones.
    if (stat(path.c_str(), &st) == 0) continue;
    Picture p;
    // The seed w + h gives each size its own pattern: 4000 by 3000 seeds 7000, so phase is 4900.
    bool ok = Paint(p, item.w, item.h, static_cast<uint32_t>(item.w + item.h));
    const std::string ext = path.substr(path.size() - 3);
    if (ok && ext == "jpg")
      ok = Jpeg(path, p, item.w == 4000);
    else if (ok && ext == "png")
      ok = SavePNG(path.c_str(), p.header, p.pixels, 24, 0, 0) == zanto::kDone;
    else if (ok && ext == "bmp")
      ok = SaveBMP(path.c_str(), p.header, p.pixels) == zanto::kDone;
    else if (ok && ext == "gif")
      ok = SaveGIF(path.c_str(), p.header, p.pixels, 8, 50) == zanto::kDone;
    if (!ok) {
      std::fprintf(stderr, "kelsamples: could not write %s\n", path.c_str());
      ++failures;
    }
  }
  return failures ? 1 : 0;
}
