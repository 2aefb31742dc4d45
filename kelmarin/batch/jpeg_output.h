// JPEG output of a run: the options record of the writer, the size probe and
// the search for the quality (and padding) that keeps a file below, or
// exactly at, a target size.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>

#include "dib_image.h"
#include "settings.h"
#include "zanto.h"

namespace kelmarin {

// The writer's options record, owning the comment text it points at.
struct JpegRecord {
  zanto_jpeg_options options{};
  QByteArray comment;

  JpegRecord() = default;
  JpegRecord(const JpegRecord& o) : options(o.options), comment(o.comment) {
    options.comment = comment.constData();
  }
  JpegRecord& operator=(const JpegRecord& o) {
    options = o.options;
    comment = o.comment;
    options.comment = comment.constData();
    return *this;
  }
};

JpegRecord BuildOptionsRecord(const JpegSettings& jpeg);

// Writes image with the record through the writer to "FILELEN.JPG" in the
// work folder (temporary "FILELEN2.JPG") and gives its size; 0 on failure.
// icc is the colour profile the file will carry, if any.
int64_t SizeProbe(const DibImage& image, const zanto_jpeg_options& options, int32_t quality,
                  const QByteArray& exif, const QString& work_folder, const QByteArray& icc = {});

struct SizeSearch {
  int32_t quality = 80;
  int32_t padding = 0;  // JPEGAddSp: bytes of an APP13 pad that make the size exact
};

// The search over qualities; probe(q) gives the size at quality q (0 when the
// probe failed, which counts as a file that fits).
SizeSearch TargetSizeSearch(int32_t q0, bool limit_on, int64_t limit, bool exact,
                            const std::function<int64_t(int32_t)>& probe);

}  // namespace kelmarin
