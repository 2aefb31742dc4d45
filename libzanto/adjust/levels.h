// Level curves: the 256-entry table of one channel and the level change that
// both CreateLevelChangeBMP and the automatic correction make.
#pragma once

#include <array>

#include "adjust/picture.h"

namespace zanto::adjust {

using LevelTable = std::array<uint8_t, 256>;

struct LevelTriple {
  int32_t low = 0, mid = 127, high = 255;
};

// red: the white run starts after high instead of at high (red keeps the
// rising value at high itself; the programs' curves rely on it).
LevelTable MakeLevelTable(const LevelTriple& t, bool red);

// A new image with levels applied: triples and biases in the order red, green,
// blue; strength in percent; separate false links the channels.
bool ChangeLevels(const void* header, const uint8_t* pixels, const Picture& p,
                  const std::array<LevelTriple, 3>& rgb, const std::array<double, 3>& bias,
                  int32_t strength, bool separate, OwnedImage& out);

inline bool IsLevel(int32_t v) { return v >= 0 && v <= 255; }
inline bool IsTriple(const LevelTriple& t) {
  return IsLevel(t.low) && IsLevel(t.mid) && IsLevel(t.high);
}

}  // namespace zanto::adjust
