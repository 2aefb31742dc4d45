// The settings a batch run starts from, as the stored settings give them: the
// batch form's keys, the program-wide policies and corrections, and the
// resize modes with the chosen custom filter. The batch form of the program
// and kelbatch share this mapping; each then applies what its user chose for
// the run.
#pragma once

#include "batch_run.h"
#include "settings.h"

namespace kelmarin {

class SettingsStore;

// Everything but the destination and the size table, which the caller
// chooses. The resize modes are read from the store without writing to it; a
// stored mode outside their list gives 3.
RunSettings RunSettingsFrom(const SettingsStore& store, const BatchSettings& batch,
                            const ProgramSettings& program, const QString& data_folder);

// Chooses rule with the values the batch settings keep for it (a rule with
// one value has 0 as its second).
void ChooseRule(RunSettings& s, const BatchSettings& batch, int rule);

// Chooses resize mode `mode` with its custom filter from the store.
void ChooseMode(RunSettings& s, const SettingsStore& store, int mode);

}  // namespace kelmarin
