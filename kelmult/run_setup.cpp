#include "run_setup.h"

#include "batch/run_settings.h"

namespace kelmarin {

OutputFormat FormatOf(int format_index) {
  return format_index == 0 ? OutputFormat::Bmp : OutputFormat::Jpeg;
}

RunSettings MultiSizeRunSettings(const SettingsStore& store, const ProgramSettings& program,
                                 const MultiSizeChoices& c, const QString& data_folder) {
  RunSettings s;
  s.rule = kMultiSizeRule;
  ChooseMode(s, store, c.mode);
  s.format = FormatOf(c.format);
  s.margin = {program.rBG_Red, program.rBG_Green, program.rBG_Blue};
  s.jpeg = c.jpeg;
  s.small_policy = program.PreSelOverSiz;
  s.exists_policy = program.PreSelOverWt;
  s.error_policy = program.PreSelErr;
  s.auto_level = 0;
  s.chroma = 0;
  s.photo = program.photo;
  s.data_folder = data_folder;
  return s;
}

}  // namespace kelmarin
