// Makes the photograph set of the side-by-side benchmark: camera-like JPEGs
// (smooth light, hard edges, fine texture and sensor noise, 4:2:0 at quality
// 92) at the sizes cameras and phones write, so that no photograph has to be
// downloaded.
//
//   photo_set FOLDER            the set of 25 photographs, 1680 to 6028 px
//   photo_set FOLDER --huge     one 60 MP baseline JPEG (10321 x 5805)
//   photo_set --psnr A B        PSNR of each JPEG in folder B against the one
//                               of the same name in A, then the lowest and
//                               the mean over all pixels
//
// A file already present is left alone; each is written under a temporary
// name and renamed when complete.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

// After <cstdio>: the codec's header needs size_t and FILE.
#include <jpeglib.h>

namespace {

struct Size {
  int width, height;
};

// Long sides from 1680 to 6028 px in both orientations, in the mixed order
// of a card that several cameras filled.
const Size kSet[] = {
    {2048, 1536}, {3000, 4000}, {2592, 1944}, {4288, 2848}, {4000, 3000},
    {4608, 3456}, {6028, 4012}, {6000, 3376}, {5472, 3648}, {6016, 4000},
    {2000, 3000}, {1536, 2048}, {3456, 5184}, {4896, 3264}, {4000, 6000},
    {3000, 2000}, {1920, 1280}, {3264, 2448}, {3456, 4608}, {1680, 1120},
    {5184, 3456}, {6000, 4000}, {4032, 3024}, {3648, 2736}, {5568, 3712},
};
const Size kHuge = {10321, 5805};

// A small integer hash: reproducible noise without a generator's state.
uint32_t Hash(uint32_t x, uint32_t y, uint32_t seed) {
  uint32_t h = x * 0x9E3779B1u ^ (y + seed) * 0x85EBCA77u;
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  h *= 0x297A2D39u;
  return h ^ (h >> 15);
}

// Value noise at a scale of `cell` pixels, in -1..1, bilinear between lattice points.
double ValueNoise(double x, double y, double cell, uint32_t seed) {
  const double fx = x / cell, fy = y / cell;
  const auto ix = static_cast<uint32_t>(fx), iy = static_cast<uint32_t>(fy);
  const double tx = fx - ix, ty = fy - iy;
  auto at = [&](uint32_t a, uint32_t b) { return (Hash(a, b, seed) & 0xFFFF) / 32767.5 - 1.0; };
  const double sx = tx * tx * (3 - 2 * tx), sy = ty * ty * (3 - 2 * ty);
  const double top = at(ix, iy) + (at(ix + 1, iy) - at(ix, iy)) * sx;
  const double bottom = at(ix, iy + 1) + (at(ix + 1, iy + 1) - at(ix, iy + 1)) * sx;
  return top + (bottom - top) * sy;
}

uint8_t Clamp(double v) { return static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v + 0.5); }

// One RGB row of photograph `seed` at width w, height h.
void MakeRow(int y, int w, int h, uint32_t seed, std::vector<uint8_t>& row) {
  const double u0 = double(y) / h;
  for (int x = 0; x < w; ++x) {
    const double u = double(x) / w;
    // Sky to ground light, broad shapes at a tenth of the picture.
    const double scale = std::max(w, h);
    const double broad = ValueNoise(x, y, scale / 6, seed);
    const double detail = ValueNoise(x, y, scale / 60, seed + 1);
    double r = 70 + 120 * (1 - u0) + 50 * broad + 18 * detail;
    double g = 80 + 100 * (1 - u0) + 40 * broad - 12 * detail + 30 * u;
    double b = 90 + 150 * (1 - u0) * (1 - u0) + 30 * broad;
    // Hard-edged objects: a disc and a bar, as a building or a face would be.
    const double dx = u - 0.62, dy = u0 - 0.55;
    if (dx * dx + dy * dy * (double(h) * h) / (double(w) * w) < 0.02) r += 70, g -= 20, b -= 50;
    if (u > 0.15 && u < 0.3 && u0 > 0.35) r -= 40, g -= 30, b -= 20;
    // Fine texture (leaves, fabric) and sensor noise.
    const double grain = ((Hash(x, y, seed + 2) & 0xFF) - 127.5) / 127.5;
    const double texture = 10 * ValueNoise(x, y, 3, seed + 3);
    row[size_t(x) * 3 + 0] = Clamp(r + texture + 5 * grain);
    row[size_t(x) * 3 + 1] = Clamp(g + texture + 4 * grain);
    row[size_t(x) * 3 + 2] = Clamp(b + texture + 6 * grain);
  }
}

bool Write(const std::string& path, Size size, uint32_t seed) {
  if (FILE* existing = std::fopen(path.c_str(), "rb")) {
    std::fclose(existing);
    return true;
  }
  const std::string part = path + ".part";
  FILE* out = std::fopen(part.c_str(), "wb");
  if (!out) return false;
  jpeg_compress_struct cinfo;
  jpeg_error_mgr err;
  cinfo.err = jpeg_std_error(&err);
  jpeg_create_compress(&cinfo);
  jpeg_stdio_dest(&cinfo, out);
  cinfo.image_width = static_cast<JDIMENSION>(size.width);
  cinfo.image_height = static_cast<JDIMENSION>(size.height);
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_RGB;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, 92, TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  std::vector<uint8_t> row(size_t(size.width) * 3);
  while (cinfo.next_scanline < cinfo.image_height) {
    MakeRow(static_cast<int>(cinfo.next_scanline), size.width, size.height, seed, row);
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&cinfo, rows, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  const bool ok = std::fclose(out) == 0;
  return ok && std::rename(part.c_str(), path.c_str()) == 0;
}

// The RGB samples of a JPEG file; empty when it cannot be read.
std::vector<uint8_t> Decode(const std::string& path, int& width, int& height) {
  FILE* in = std::fopen(path.c_str(), "rb");
  if (!in) return {};
  jpeg_decompress_struct cinfo;
  jpeg_error_mgr err;
  cinfo.err = jpeg_std_error(&err);
  jpeg_create_decompress(&cinfo);
  jpeg_stdio_src(&cinfo, in);
  jpeg_read_header(&cinfo, TRUE);
  cinfo.out_color_space = JCS_RGB;
  jpeg_start_decompress(&cinfo);
  width = static_cast<int>(cinfo.output_width);
  height = static_cast<int>(cinfo.output_height);
  std::vector<uint8_t> rgb(size_t(width) * size_t(height) * 3);
  while (cinfo.output_scanline < cinfo.output_height) {
    JSAMPROW row[1] = {rgb.data() + size_t(cinfo.output_scanline) * size_t(width) * 3};
    jpeg_read_scanlines(&cinfo, row, 1);
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  std::fclose(in);
  return rgb;
}

int ComparePsnr(const std::string& a, const std::string& b) {
  double total_error = 0, total_samples = 0, lowest = 1e9;
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(a)) {
    if (entry.path().extension() != ".jpg") continue;
    const std::string name = entry.path().filename().string();
    int wa = 0, ha = 0, wb = 0, hb = 0;
    const std::vector<uint8_t> pa = Decode(entry.path().string(), wa, ha);
    const std::vector<uint8_t> pb = Decode(b + "/" + name, wb, hb);
    if (pa.empty() || wa != wb || ha != hb) {
      std::printf("%s: missing or of another size\n", name.c_str());
      return 1;
    }
    double error = 0;
    for (size_t i = 0; i < pa.size(); ++i) error += double(pa[i] - pb[i]) * double(pa[i] - pb[i]);
    const double psnr =
        error == 0 ? 99 : 10 * std::log10(255.0 * 255.0 * double(pa.size()) / error);
    std::printf("%-28s %6.2f dB\n", name.c_str(), psnr);
    lowest = std::min(lowest, psnr);
    total_error += error;
    total_samples += double(pa.size());
    ++files;
  }
  if (files == 0) return 1;
  const double mean =
      total_error == 0 ? 99 : 10 * std::log10(255.0 * 255.0 * total_samples / total_error);
  std::printf("PSNR over %d pictures: lowest %.2f dB, all pixels %.2f dB\n", files, lowest, mean);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::strcmp(argv[1], "--psnr") == 0) return ComparePsnr(argv[2], argv[3]);
  if (argc < 2) {
    std::fprintf(stderr, "usage: photo_set FOLDER [--huge] | photo_set --psnr A B\n");
    return 2;
  }
  const std::string folder = argv[1];
  if (argc > 2 && std::strcmp(argv[2], "--huge") == 0)
    return Write(folder + "/huge_60mp.jpg", kHuge, 99) ? 0 : 1;
  uint32_t seed = 1;
  for (const Size& size : kSet) {
    char name[64];
    std::snprintf(name, sizeof name, "/photo_%02u_%dx%d.jpg", seed, size.width, size.height);
    if (!Write(folder + name, size, seed++)) return 1;
  }
  return 0;
}
