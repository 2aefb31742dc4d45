// The colour and levels tools' operations over a part of a picture: pure
// functions shared by the live preview (a part of a scaled copy) and the run
// (the whole picture).
#pragma once

#include <QRect>

#include "batch/dib_image.h"
#include "colour_tools_state.h"

struct zanto_surface;

namespace kelmarin {

// The brightness and contrast of ColorCtlClip over part (top-down) of
// source, written into the same part of target, a picture of source's size.
bool AdjustColours(const DibImage& source, const ColourAdjustState& state, QRect part,
                   DibImage& target, zanto_surface* progress = nullptr);

// LevelChangeBMP_Clip with the applied triples over part (top-down) of
// source, written into the same part of target, a picture of source's size.
bool ChangeLevels(const DibImage& source, const LevelsState& state, QRect part, DibImage& target);

}  // namespace kelmarin
