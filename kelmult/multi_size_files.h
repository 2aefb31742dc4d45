// The multi-size program's own choices, kept in three text files under
// "MultiSize/" in the data folder: the size table ("main1.dat", in the
// layout of the batch's size table file but read more forgivingly), the
// other choices ("sub1.dat") and the JPEG comment ("jpc1.dat").
#pragma once

#include <QString>
#include <optional>

#include "batch/folders.h"
#include "batch/multi_size.h"
#include "batch/settings.h"

namespace kelmarin {

// What "sub1.dat" keeps.
struct MultiSizeChoices {
  int mode = 1;    // index of the resize mode list
  int format = 1;  // 0 BMP, 1 JPEG, 2 WebP
  bool webp_lossless = false;
  bool subfolder = false;  // false: the fixed folder; true: a folder inside the source's
  QString open_folder;     // the folder last opened
  QString fixed_folder;
  QString subfolder_name = QStringLiteral("Resize");
  JpegSettings jpeg;  // its comment lives in "jpc1.dat"

  bool operator==(const MultiSizeChoices&) const = default;
};

// The three files of a data folder.
QString SizeTableFile(const QString& data_folder);
QString ChoicesFile(const QString& data_folder);
QString CommentFile(const QString& data_folder);

// "main1.dat": a missing or foreign file gives the batch's default table; in
// a file cut short each missing line takes its default; a width outside
// 1..32737 reads as 640, a height as 480, a missing text as "_a".
SizeTable LoadMultiSizeTable(const QString& path);

// The choices when there is no valid "sub1.dat": the store's plain JPEG keys
// and the open and save folders the program starts with.
MultiSizeChoices ChoicesFromStore(const SettingsStore& store, const StartFolders& start);
// "sub1.dat", each line within its range or else its default; the folder
// texts missing from a file cut short come from fallback, and so does the
// comment, which lives in a file of its own. Nothing when the file is
// missing or its first line is not its header.
std::optional<MultiSizeChoices> LoadChoices(const QString& path, const MultiSizeChoices& fallback);
// "jpc1.dat": all its lines joined without line breaks; nothing when missing.
std::optional<QString> LoadComment(const QString& path);

// Everything the program shows at start-up.
struct MultiSizeSettings {
  SizeTable table = SizeTable::Defaults();
  MultiSizeChoices choices;
};
MultiSizeSettings LoadMultiSizeSettings(const QString& data_folder, const SettingsStore& store,
                                        const StartFolders& start);
// Writes the three files whole (making their folder); false when one of them
// cannot be written.
bool SaveMultiSizeSettings(const QString& data_folder, const MultiSizeSettings& settings);

}  // namespace kelmarin
