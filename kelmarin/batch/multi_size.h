// The size table of multi-size output and its settings file.
#pragma once

#include <QString>
#include <array>
#include <cstdint>

namespace kelmarin {

struct SizeRow {
  bool ticked = false;
  int32_t width = 640, height = 480;  // 0: no size
  QString text;
};

struct SizeTable {
  int text_position = 1;  // 0 before the base name, 1 after it
  int omit_destination = 0;
  QString folder_text = QStringLiteral("_a");
  std::array<SizeRow, 8> rows;

  static SizeTable Defaults();
  bool operator==(const SizeTable& o) const;
};

// "MultiSize/mainpara.dat" in the data folder.
QString SizeTablePath(const QString& data_folder);

// A missing, foreign or short file gives the defaults.
SizeTable LoadSizeTable(const QString& path);
// Rewrites the file whole (making its folder); false when it cannot be written.
bool SaveSizeTable(const QString& path, const SizeTable& table);

}  // namespace kelmarin
