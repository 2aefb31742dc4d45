/*
 * Writes each output-shaping setting in a fixed order through QDataStream into a byte buffer. It
 * hashes the buffer with SHA-256 and keeps the first 16 bytes as 32 hex digits. Because the bytes
 * are positional, reordering or adding a field changes every fingerprint.
 */
#include "run_fingerprint.h"

#include <QCryptographicHash>
#include <QDataStream>

namespace kelmarin {

QByteArray RunFingerprint(const RunSettings& s, int64_t entries) {
  QByteArray bytes;
  QDataStream out(&bytes, QIODevice::WriteOnly);
  // A version first: the day a setting joins the list, earlier reports stop
  // matching instead of matching wrongly.
  out << qint32(1);
  out << qint32(s.rule) << s.value1 << s.value2 << qint32(s.mode);
  out << s.resize_modes.modes;
  out << bool(s.resize_modes.named_filter);
  if (s.resize_modes.named_filter)
    for (const int32_t f : s.resize_modes.named_filter->f) out << f;
  out << qint32(s.format) << qint32(s.naming_rule) << s.added_text << qint64(s.start_number);
  // An open last number is resolved to the one the run would reach, e.g. start 1 with 250 entries
  // gives 250, so the zero-fill width is part of the hash.
  out << qint64(s.last_number >= 0 ? s.last_number : s.start_number + entries - 1);
  out << s.margin.red << s.margin.green << s.margin.blue;
  out << s.fixed_dpi << s.dpi_x << s.dpi_y;
  const JpegSettings& j = s.jpeg;
  out << j.quality << j.optimize_coding << j.optimize_header << j.progressive << j.grayscale
      << j.subsample_cb_x << j.subsample_cb_y << j.subsample_cr_x << j.subsample_cr_y << j.comment
      << j.size_limit_on << j.size_limit_exact << j.size_limit << j.size_limit_in_kb << j.keep_exif;
  out << s.same_folder << s.save_folder_name << s.fixed_folder;
  out << qint32(s.small_policy) << qint32(s.auto_level) << qint32(s.auto_color) << qint32(s.chroma);
  // Size rows count only under the multi-size rule, so they leave other rules' fingerprints
  // unchanged.
  if (s.rule == kMultiSizeRule) {
    out << qint32(s.sizes.text_position) << qint32(s.sizes.omit_destination) << s.sizes.folder_text;
    for (const SizeRow& row : s.sizes.rows)
      out << row.ticked << row.width << row.height << row.text;
  }
  const PhotoSettings& p = s.photo;
  out << p.auto_orient << p.keep_profile << p.to_srgb << p.keep_file_time << p.skip_larger
      << p.FastJpegLoad << p.metadata;
  return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).left(16).toHex();
}

}  // namespace kelmarin
