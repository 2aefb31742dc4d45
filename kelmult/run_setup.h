// The engine's run settings for the outputs of the multi-size program: its
// own choices, and from the shared store the policies, the margin colour,
// the photo keys and the custom filter of the chosen mode.
#pragma once

#include "batch/batch_run.h"
#include "batch/settings.h"
#include "multi_size_files.h"

namespace kelmarin {

// No corrections, no turn and no resolution of their own: a multi-size
// output is the picture resized, nothing else.
RunSettings MultiSizeRunSettings(const SettingsStore& store, const ProgramSettings& program,
                                 const MultiSizeChoices& choices, const QString& data_folder);

// The format list's index (0 BMP, 1 JPEG, 2 WebP) as the engine's format.
OutputFormat FormatOf(int format_index);

}  // namespace kelmarin
