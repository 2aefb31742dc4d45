#include "run_settings.h"

#include "size_rules.h"
#include "batch/custom_filters.h"

namespace kelmarin {

void ChooseRule(RunSettings& s, const BatchSettings& batch, int rule) {
  BatchSettings with_rule = batch;
  with_rule.CMethod = rule;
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
  ChooseRule(s, batch, batch.CMethod);
  // A stored mode outside the list is no custom filter, so its snapshot holds none.
  s.resize_modes = SnapshotResizeModes(store, batch.ModeNo);
  s.mode = ValidModeIndex(batch.ModeNo, int(RunModeList(s.resize_modes).size()) - 1);
  s.format = OutputFormat::Jpeg;
  s.naming_rule = batch.R_MkName;
  s.added_text = batch.AddedText;
  s.start_number = 0;
  s.margin = {batch.B_Red, batch.B_Green, batch.B_Blue};
  s.fixed_dpi = batch.fFixDensity_Ren;
  s.dpi_x = batch.dpiX_Ren;
  s.dpi_y = batch.dpiY_Ren;
  s.jpeg = batch.jpeg;
  s.small_policy = program.PreSelOverSiz;
  s.exists_policy = program.PreSelOverWt;
  s.error_policy = program.PreSelErr;
  s.auto_level = program.AutoLevelAdj;
  s.auto_color = program.AutoColorAdj;
  s.chroma = program.ChromaAdj;
  s.photo = program.photo;
  s.data_folder = data_folder;
  return s;
}

}  // namespace kelmarin
