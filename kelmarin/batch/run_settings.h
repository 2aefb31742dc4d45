// The settings a batch run starts from, as the stored settings give them: the
// batch form's keys, the program-wide policies and corrections, and the
// resize mode list. The batch form of the program and kelbatch share this
// mapping; each then applies what its user chose for the run.
#pragma once

#include <QString>
#include <QStringList>

#include "batch_run.h"
#include "settings.h"

namespace kelmarin {

// Everything but the destination and the size table, which the caller
// chooses. modes is the resize mode list; a stored mode outside it gives 3.
RunSettings RunSettingsFrom(const BatchSettings& batch, const ProgramSettings& program,
                            const QStringList& modes, const QString& data_folder);

// Chooses rule with the values the batch settings keep for it (a rule with
// one value has 0 as its second).
void ChooseRule(RunSettings& s, const BatchSettings& batch, int rule);

}  // namespace kelmarin
