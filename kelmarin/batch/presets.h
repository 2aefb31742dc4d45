// Presets: named files of run settings, presets/NAME.ini in the user's
// configuration folder beside the settings store, with the store's own keys,
// so that a preset reads as a settings file does.
#pragma once

#include <QString>
#include <QStringList>

#include "batch_run.h"

namespace kelmarin {

// The folder of the presets, with its trailing separator.
QString PresetFolder();

// A preset's name is part of a path that comes from outside: one name, no
// separators, no "..", no leading dot (no hidden file), no control
// characters, at most 100 characters. Why not, or empty when it is usable.
QString PresetNameProblem(const QString& name);

// The file of a usable name.
QString PresetPath(const QString& name);

// The presets there are, by name, sorted without regard to case.
QStringList ListPresets();

// Writes the settings of a run as preset `name`, replacing an earlier one
// whole; the folder is made with its parents. max_pixels and max_rate are
// the value limits the run's values were held to. False with a reason when
// the name or the file cannot be used. The destination and the numbers'
// start are not kept: they belong to a run.
bool SavePreset(const QString& name, const RunSettings& s, int32_t max_pixels, int32_t max_rate,
                QString& problem);

// Removes preset `name`; false when there was none or it cannot go.
bool DeletePreset(const QString& name);

}  // namespace kelmarin
