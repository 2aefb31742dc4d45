// What one run of the multi-size program makes of the open picture: the
// outputs of the size table, the sizes of each with or without margins, the
// folder they go to, and the texts the window shows around them.
#pragma once

#include <QString>
#include <cstdint>
#include <vector>

#include "batch/batch_run.h"
#include "batch/multi_size.h"
#include "batch/naming.h"
#include "batch/size_rules.h"

namespace kelmarin {

// One output: the size, and the file name the size text gives it.
struct PlannedOutput {
  OutputTarget target;  // rule 7 with the row's width and height
  QString name;
};

// The ticked rows of the table in order (rows without a size make nothing),
// named after the source file's base name with the row's text before or
// after it and the format's extension.
std::vector<PlannedOutput> PlanOutputs(const QString& source_path, const SizeTable& table,
                                       OutputFormat format);

// Whether a source_w x source_h picture is smaller than width x height in
// either direction.
bool SmallerThan(int32_t source_w, int32_t source_h, int32_t width, int32_t height);

// The sizes of a width x height output: the picture resampled to exactly
// that, or, with margins, at its own side in each direction in which the
// output is larger, centred on the width x height canvas.
Sizes OutputSizes(int32_t source_w, int32_t source_h, int32_t width, int32_t height, bool margins);

// Where the outputs go, with a trailing separator. With the table's omit
// tick: a folder inside the source's named after it with the table's folder
// text before (text position 0) or after it; else with subfolder a folder
// named subfolder_name inside the source's; else the fixed folder.
QString OutputFolder(const QString& source_path, const SizeTable& table, bool subfolder,
                     const QString& subfolder_name, const QString& fixed_folder);

// The main window's title, with the open picture when there is one.
QString WindowTitle(const QString& path = {}, int32_t width = 0, int32_t height = 0);

// A width x height picture fitted into a box of side x side with its aspect
// kept and centred: its place in the box.
struct FittedRect {
  int x = 0, y = 0, width = 0, height = 0;
  bool operator==(const FittedRect&) const = default;
};
FittedRect FitInBox(int32_t width, int32_t height, int side);

}  // namespace kelmarin
