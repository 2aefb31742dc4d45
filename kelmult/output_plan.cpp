/*
 * Plans what one multi-size run makes of a source picture: the named outputs of the size table,
 * each output's resampled size and centring offsets, the destination folder, the window title and
 * a thumbnail's place in a square box. PlanOutputs builds the same run settings the batch uses, so
 * its list matches the batch's. OutputSizes starts from the plain exact-size layout and, with
 * margins, replaces only the sides that grow.
 */
#include "output_plan.h"

#include <algorithm>
#include <cmath>

#include "batch/paths.h"

namespace kelmarin {

std::vector<PlannedOutput> PlanOutputs(const QString& source_path, const SizeTable& table,
                                       OutputFormat format) {
  // The batch's list of a multi-size run, so both make the same outputs.
  RunSettings s;
  s.rule = kMultiSizeRule;
  s.sizes = table;
  s.format = format;
  std::vector<PlannedOutput> planned;
  NamingState naming;
  // One naming state serves every target, so all names come from the same sequence.
  for (const OutputTarget& t : OutputTargets(s))
    planned.push_back({t, OutputName(FileNamePart(source_path), format, naming, t.size_text)});
  return planned;
}

bool SmallerThan(int32_t source_w, int32_t source_h, int32_t width, int32_t height) {
  return source_w < width || source_h < height;
}

Sizes OutputSizes(int32_t source_w, int32_t source_h, int32_t width, int32_t height, bool margins) {
  Sizes s;
  // The callback always answers Enlarge, so the base layout stretches the picture to exactly width
  // x height; margins are laid over that below.
  GetAtoSize(
      7, width, height, source_w, source_h, 0, [](const Sizes&) { return SmallChoice::Enlarge; },
      s);
  if (!margins) return s;
  // Only the sides that would grow keep the picture's own length.
  if (width > source_w) {
    s.scaled_w = source_w;
    // nearbyint rounds halves to even in the default mode: 5 spare pixels give 2.5, which becomes
    // 2, and 20 spare pixels give 10.
    s.offset_x = static_cast<int32_t>(std::nearbyint((width - source_w) / 2.0));
  }
  if (height > source_h) {
    s.scaled_h = source_h;
    s.offset_y = static_cast<int32_t>(std::nearbyint((height - source_h) / 2.0));
  }
  return s;
}

QString OutputFolder(const QString& source_path, const SizeTable& table, bool subfolder,
                     const QString& subfolder_name, const QString& fixed_folder) {
  const QString source_folder = FolderPart(source_path);
  if (table.omit_destination == 1) {
    const QString own = LastFolderName(source_folder);
    // Example: source folder /photos/Trip/ with text _s at position 1 gives Trip_s inside
    // /photos/Trip/.
    const QString name =
        table.text_position == 0 ? table.folder_text + own : own + table.folder_text;
    return PutEnPath(source_folder + name);
  }
  if (subfolder) return PutEnPath(source_folder + subfolder_name);
  return PutEnPath(fixed_folder);
}

QString WindowTitle(const QString& path, int32_t width, int32_t height) {
  const QString title = QStringLiteral("ケルマリンマルチサイズ");
  if (path.isEmpty()) return title;
  return title + QStringLiteral(" - ") + path + QStringLiteral(" (") + QString::number(width) +
         u'x' + QString::number(height) + u')';
}

FittedRect FitInBox(int32_t width, int32_t height, int side) {
  if (width <= 0 || height <= 0) return {};
  // The smaller ratio keeps both sides inside the box: 6000x4000 in 120 gives a scale of 0.02, so
  // 120x80 at y 20.
  const double scale = std::min(double(side) / width, double(side) / height);
  const int w = std::max(1, int(std::lround(width * scale)));
  // A very flat picture can round to 0, so it is raised to 1: 5000x10 in 120 keeps a height of 1
  // at y 59.
  const int h = std::max(1, int(std::lround(height * scale)));
  return {(side - w) / 2, (side - h) / 2, w, h};
}

}  // namespace kelmarin
