/*
 * Runs the library's clipped levels change with the state's three applied triples over part of
 * source into target; the top-down part becomes a bottom-up row, so height 480, y 100, height 50
 * starts at 330.
 */
#include "colour_operations.h"
#include "zanto.hpp"

namespace kelmarin {

bool ChangeLevels(const DibImage& source, const LevelsState& state, QRect part, DibImage& target) {
  const std::array<LevelTriple, 3> t = state.Applied();
  // The library counts rows from the bottom.
  return LevelChangeBMP_Clip(source.header(), source.pixels(), t[0].low, t[0].mid, t[0].high,
                             t[1].low, t[1].mid, t[1].high, t[2].low, t[2].mid, t[2].high, part.x(),
                             source.height() - (part.y() + part.height()), part.width(),
                             part.height(), target.pixels()) == zanto::kDone;
}

}  // namespace kelmarin
