// What one fuzz input may make: small enough that a run stays fast and far
// below libFuzzer's memory limit, large enough for every real code path.
#pragma once

#include "codecs/byte_source.h"

inline constexpr zanto::codecs::DecodeLimits kFuzzLimits{int64_t{1} << 22};
