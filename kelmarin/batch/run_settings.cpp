/*
 * Builds the RunSettings a batch run starts from by copying the batch form's keys and the
 * program-wide policies, corrections and photo options into one struct. The size rule goes through
 * ChooseRule, and the resize modes through the same snapshot that ChooseMode takes, so the start
 * values match what a later choice of rule or mode derives.
 */
#include "run_settings.h"

#include "batch/custom_filters.h"
#include "size_rules.h"

namespace kelmarin {

void ChooseRule(RunSettings& s, const BatchSettings& batch, int rule) {
  // RuleValues is handed a copy carrying the chosen rule, so the caller's batch keeps its own
  // size_rule.
  BatchSettings with_rule = batch;
  with_rule.size_rule = rule;
  int32_t v1 = 0, v2 = 0;
  RuleValues(with_rule, v1, v2);
  s.rule = rule;
  s.value1 = v1;
  s.value2 = v2;
}

void ChooseMode(RunSettings& s, const SettingsStore& store, int mode) {
  s.mode = mode;
  s.resize_modes = SnapshotResizeModes(store, mode);
}

RunSettings RunSettingsFrom(const SettingsStore& store, const BatchSettings& batch,
                            const ProgramSettings& program, const QString& data_folder) {
  RunSettings s;
  ChooseRule(s, batch, batch.size_rule);
  // A stored mode outside the list is no custom filter, so its snapshot holds none.
  s.resize_modes = SnapshotResizeModes(store, batch.resize_mode);
  // The highest index allowed is the count of listed modes minus one.
  s.mode = ValidModeIndex(batch.resize_mode, int(RunModeList(s.resize_modes).size()) - 1);
  s.format = OutputFormat::Jpeg;
  s.naming_rule = batch.naming_rule;
  s.added_text = batch.added_text;
  s.start_number = 0;
  s.margin = {batch.margin_red, batch.margin_green, batch.margin_blue};
  s.fixed_dpi = batch.fix_density;
  s.dpi_x = batch.dpi_x;
  s.dpi_y = batch.dpi_y;
  s.jpeg = batch.jpeg;
  s.webp_lossless = batch.webp_lossless;
  s.small_policy = program.small_picture_policy;
  s.exists_policy = program.overwrite_policy;
  s.error_policy = program.error_policy;
  s.auto_level = program.auto_levels;
  s.auto_color = program.auto_colour;
  s.chroma = program.chroma_adjust;
  s.photo = program.photo;
  s.data_folder = data_folder;
  return s;
}

}  // namespace kelmarin
