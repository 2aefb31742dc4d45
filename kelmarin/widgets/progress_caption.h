// The label of the operation progress strip.
#pragma once

#include <QString>

namespace kelmarin {

// Caption numbers of the editor's long operations.
enum ProgressCaptionNo {
  kCaptionResize = 0,
  kCaptionRotate = 1,
  kCaptionColour = 2,
  kCaptionMosaic = 3,
  kCaptionBlur = 4,
  kCaptionSharpen = 5,
  kCaptionNoise = 6,
  kCaptionNegative = 7,
  kCaptionEmboss = 8,
  kCaptionNone = -1,  // no operation named yet
};

// The operation's name followed by the notice; a number without a name
// (kCaptionNone or any other) gives the bare notice.
QString ProgressCaption(int number);

}  // namespace kelmarin
