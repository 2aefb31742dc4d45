// A switch for the tests of the free rotation.
#pragma once

namespace zanto::adjust {

// Makes RotateBitsFree use its portable rows even where AVX2 is available, so
// that the tests can hold the two forms against each other. Not thread-safe.
void UseBaselineRotation(bool on);

}  // namespace zanto::adjust
