// Output names of a run and the editor's proposed save name.
#pragma once

#include <QString>
#include <cstdint>
#include <optional>

namespace kelmarin {

enum class OutputFormat { Jpeg = 0, Bmp = 1, Webp = 2 };

QString FormatExtension(OutputFormat format);  // ".jpg", ".bmp" or ".webp"

// The naming of a run: rule R_MkName, the added text and the numbers.
struct NamingState {
  int rule = 0;  // 0 text before, 1 text after, 2 numbered, 3 numbered with zeros
  QString added_text;
  int64_t FNCount = 0;      // next number
  int64_t FNCountLast = 0;  // start number + entries - 1: fixes the zero-filled width
};

// The size text of a multi-size output and where it goes.
struct SizeTextPlacement {
  QString text;
  bool after = true;
};

// The name of one output file. Numbered rules consume a number.
QString OutputName(const QString& source_file_name, OutputFormat format, NamingState& naming,
                   const std::optional<SizeTextPlacement>& size_text = std::nullopt);

// The first target(i).ext, i = 1, 2, ..., for which no file exists.
QString NumberedName(const QString& target);

// The editor's proposal: empty unless mfn_mode is 1.
QString ProposedSaveName(const QString& source_file_name, int32_t mfn_mode,
                         const QString& fn_prefix, int32_t fn_pf_pos);

}  // namespace kelmarin
