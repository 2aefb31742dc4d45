// A DIB image held by the programs: the header and pixel blocks that the
// library hands over, released together (the library's C++ face has it).
#pragma once

#include "zanto.hpp"

namespace kelmarin {

using DibImage = zanto::Image;

}  // namespace kelmarin
