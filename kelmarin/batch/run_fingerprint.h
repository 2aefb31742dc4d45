// A short fingerprint of the run settings that shape a run's output files, so
// that a later run can tell whether an earlier one made a picture's outputs
// the way it would make them itself.
#pragma once

#include <QByteArray>

#include "batch_run.h"

namespace kelmarin {

// 32 hexadecimal digits. Equal settings give equal fingerprints; any
// setting that changes an output's pixels, bytes, name or place gives
// another. The questions' policies that only decide what happens to a
// picture that is not done (existing files, failures) are left out.
// entries: the number of pictures in the run, which fixes the width of
// zero-filled numbers when no last number is given.
QByteArray RunFingerprint(const RunSettings& s, int64_t entries);

}  // namespace kelmarin
