// The picture plug-ins of the program's folder: loaded at start-up, their
// filters added to the picture types, their entries handed to the library,
// released at exit.
#pragma once

#include <QString>
#include <vector>

#include "picture_types.h"

namespace kelmarin {

struct PluginRow {
  void* module = nullptr;
  QString info;  // the plug-in's name
  void* get_plugin_info = nullptr;
  void* is_supported = nullptr;
  void* get_picture = nullptr;
  void* get_preview = nullptr;
  void* get_picture_info = nullptr;
};

class PluginTable {
 public:
  PluginTable() = default;
  PluginTable(const PluginTable&) = delete;
  PluginTable& operator=(const PluginTable&) = delete;
  ~PluginTable() { Free(); }

  // Loads every "*.spi" of folder in name order; plug-ins that do not load
  // take no row. Returns their filters, in order, for the picture types, and
  // hands their entries to the library's picture loads.
  std::vector<PictureFilter> Load(const QString& folder);
  // Takes the plug-ins away from the library and releases them.
  void Free();

  const std::vector<PluginRow>& rows() const { return rows_; }

 private:
  std::vector<PluginRow> rows_;
  // The tables the library reads; they live as long as the rows.
  std::vector<void*> is_supported_, get_picture_, get_preview_, get_picture_info_;
};

}  // namespace kelmarin
