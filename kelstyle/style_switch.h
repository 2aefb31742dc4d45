// The switch between the programs' two looks: renames of their manifest
// files in the program folder, never a write of their content.
#pragma once

#include <QString>

namespace kelstyle {

// The modern style is on exactly when kelmarin's active manifest file is in
// folder; a check that fails counts as the file being there.
bool StyleIsOn(const QString& folder);

// Brings the three programs' manifest files in folder to the wanted look,
// unless kelmarin's already shows it. Each rename or removal that fails is
// passed over without a word and the next one is tried.
void ApplyStyle(const QString& folder, bool wanted);

}  // namespace kelstyle
