#include "jpeg_output.h"

#include <QFile>
#include <algorithm>
#include <map>

namespace kelmarin {

JpegRecord BuildOptionsRecord(const JpegSettings& j) {
  JpegRecord r;
  zanto_jpeg_options& o = r.options;
  o.quality = j.quality;
  o.optimize = j.optimize_coding;
  o.progressive = j.progressive;
  o.merge_tables = j.optimize_header;
  o.greyscale = j.grayscale;
  o.y_h = o.y_v = 2;
  o.cb_h = 2 - j.subsample_cb_x;
  o.cb_v = 2 - j.subsample_cb_y;
  o.cr_h = 2 - j.subsample_cr_x;
  o.cr_v = 2 - j.subsample_cr_y;
  // Nothing thinned on an axis: every factor of that axis becomes 1.
  if (o.cb_h == 2 && o.cr_h == 2) o.y_h = o.cb_h = o.cr_h = 1;
  if (o.cb_v == 2 && o.cr_v == 2) o.y_v = o.cb_v = o.cr_v = 1;
  r.comment = j.comment.toUtf8();  // empty: no comment is written
  o.comment = r.comment.constData();
  return r;
}

int64_t SizeProbe(const DibImage& image, const zanto_jpeg_options& options, int32_t quality,
                  const QByteArray& exif, const QString& work_folder, const QByteArray& icc) {
  if (work_folder.isEmpty()) return 0;  // never scratch files in the current folder
  const QString probe = work_folder + QStringLiteral("FILELEN.JPG");
  const QString temp = work_folder + QStringLiteral("FILELEN2.JPG");
  QFile::remove(probe);
  QFile::remove(temp);
  zanto_jpeg_options o = options;
  o.quality = quality;
  const QByteArray path = probe.toUtf8(), temp_path = temp.toUtf8();
  const int32_t size = SaveJPEGWithICC(
      path.constData(), temp_path.constData(), image.header(), image.pixels(), &o, 0,
      static_cast<int32_t>(exif.size()), exif.isEmpty() ? nullptr : exif.constData(),
      static_cast<int32_t>(icc.size()), icc.isEmpty() ? nullptr : icc.constData());
  QFile::remove(probe);
  return size > 0 ? size : 0;
}

SizeSearch TargetSizeSearch(int32_t q0, bool limit_on, int64_t limit, bool exact,
                            const std::function<int64_t(int32_t)>& probe) {
  SizeSearch r{q0, 0};
  if (!limit_on) return r;
  const int64_t goal = limit - (exact ? 5 : 0);
  // Every size seen, so that a quality found to fit is never lost.
  std::map<int32_t, int64_t> seen;
  auto probe_at = [&](int32_t q) { return seen[q] = probe(q); };
  int64_t f = probe_at(q0);
  if (!exact && f <= limit) return r;

  int32_t d = 50, step = 50;
  for (int i = 0; i < 4; ++i) {
    f = probe_at(d);
    step /= 2;
    if (f > goal) {
      d -= step;
    } else if (f == goal) {
      return {d, exact ? 1 : 0};
    } else {
      d += step;
    }
  }
  f = probe_at(d);
  if (f < goal) d += 3;
  int tries = 3;
  if (d == 49) d = 50, tries = 4;
  if (d == 99) d = 101, tries = 5;
  for (int i = 0; i < tries; ++i) {
    --d;
    f = probe_at(d);
    if (f < goal) break;
  }
  // The walk down can stop above a quality that the halving phase already
  // found to fit (50 fits, 54 to 51 do not): take the best one that fits
  // rather than a file over the limit.
  if (f >= goal) {
    for (auto it = seen.rbegin(); it != seen.rend(); ++it)
      if (it->second < goal) {
        d = it->first;
        f = it->second;
        break;
      }
  }
  r.quality = d;
  if (exact) r.padding = static_cast<int32_t>(std::clamp<int64_t>(goal - f + 1, 0, 65533));
  return r;
}

}  // namespace kelmarin
