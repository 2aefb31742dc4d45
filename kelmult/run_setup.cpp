/*
 * Turns the multi-size program's own choices and the shared program settings into the engine's run
 * settings. They use the multi-size rule, the program's background colour as the margin, and auto
 * level and chroma both at 0.
 */
#include "run_setup.h"

#include "batch/run_settings.h"

namespace kelmarin {

OutputFormat FormatOf(int format_index) {
  // Any index other than 0 or 2 gives JPEG.
  return format_index == 0   ? OutputFormat::Bmp
         : format_index == 2 ? OutputFormat::Webp
                             : OutputFormat::Jpeg;
}

RunSettings MultiSizeRunSettings(const SettingsStore& store, const ProgramSettings& program,
                                 const MultiSizeChoices& c, const QString& data_folder) {
  RunSettings s;
  s.rule = kMultiSizeRule;
  ChooseMode(s, store, c.mode);
  s.format = FormatOf(c.format);
  s.margin = {program.background_red, program.background_green, program.background_blue};
  s.jpeg = c.jpeg;
  s.webp_lossless = c.webp_lossless;
  s.small_policy = program.small_picture_policy;
  s.exists_policy = program.overwrite_policy;
  s.error_policy = program.error_policy;
  s.auto_level = 0;
  s.chroma = 0;
  s.photo = program.photo;
  s.data_folder = data_folder;
  return s;
}

}  // namespace kelmarin
