/*
 * Loads the picture plug-ins of a folder and hands their entry points to the library. Load first
 * frees any earlier set, then loads each "*.spi" in name order. It skips any that report no types
 * and collects a filter for each type. It then fills four parallel arrays whose data pointers go
 * to SetAdrTable. These vectors stay unchanged until Free, which clears the library's table before
 * closing the modules.
 */
#include "plugin_table.h"

#include <dlfcn.h>

#include <QDir>

#include "zanto.hpp"

namespace kelmarin {

std::vector<PictureFilter> PluginTable::Load(const QString& folder) {
  Free();
  std::vector<PictureFilter> filters;
  const QStringList files =
      QDir(folder).entryList({QStringLiteral("*.spi")}, QDir::Files, QDir::Name);
  for (const QString& file : files) {
    PluginRow row;
    char name[257] = {};
    const QByteArray path = QDir(folder).absoluteFilePath(file).toUtf8();
    const int32_t types = LoadSusiePlugIn(path.constData(), &row.module, name, &row.get_plugin_info,
                                          &row.is_supported, &row.get_picture, &row.get_preview,
                                          &row.get_picture_info);
    if (types <= 0) continue;
    row.info = QString::fromUtf8(name);
    for (int32_t k = 0; k < types; ++k) {
      char description[260] = {}, pattern[260] = {};
      // A type whose filter cannot be read is dropped, but its plug-in keeps its row.
      if (GetSPIFilter(row.get_plugin_info, k, description, pattern) != zanto::kDone) continue;
      filters.push_back({QString::fromUtf8(description), QString::fromUtf8(pattern)});
    }
    rows_.push_back(row);
  }
  // The arrays are filled only after all rows exist, so index k in each one refers to rows_[k].
  for (const PluginRow& row : rows_) {
    is_supported_.push_back(row.is_supported);
    get_picture_.push_back(row.get_picture);
    get_preview_.push_back(row.get_preview);
    get_picture_info_.push_back(row.get_picture_info);
  }
  SetAdrTable(int32_t(rows_.size()), is_supported_.data(), get_picture_.data(), get_preview_.data(),
              get_picture_info_.data());
  return filters;
}

void PluginTable::Free() {
  if (rows_.empty()) return;
  // The library's table is cleared before dlclose, so it never holds entries into closed modules.
  SetAdrTable(0, nullptr, nullptr, nullptr, nullptr);
  for (PluginRow& row : rows_)
    if (row.module) dlclose(row.module);
  rows_.clear();
  is_supported_.clear();
  get_picture_.clear();
  get_preview_.clear();
  get_picture_info_.clear();
}

}  // namespace kelmarin
