// The command line of kelbatch: which pictures to shrink and how, each option
// overriding the run settings taken from the settings store.
#pragma once

#include <QString>
#include <QStringList>
#include <climits>
#include <optional>

#include "batch/naming.h"

namespace kelmarin {

struct BatchOptions {
  QString settings_file;  // empty: the per-user store
  std::optional<int> rule, mode, name_rule, on_small, on_exists, on_error;
  std::optional<int> value, value2, quality, start;
  std::optional<qint64> max_size;
  std::optional<int> max_pixels;  // megapixels
  bool exact_size = false;
  std::optional<bool> exif;
  std::optional<int> metadata;  // MetadataPolicy
  bool metadata_only = false;   // JPEG copies with the policy's metadata, pixels untouched
  std::optional<OutputFormat> format;
  std::optional<bool> webp_lossless;
  std::optional<QString> out;
  std::optional<QString> same_folder;  // set: same folder; the text names a new subfolder
  std::optional<QString> name_text;
  QString log_file;
  std::optional<QString> sizes_file;  // the multi-size table instead of the stored one
  std::optional<bool> auto_orient, keep_time, skip_larger, fast_load;
  std::optional<int> icc;  // IccChoice
  QString report_file;
  QString files_from;           // "-": standard input
  bool null_separated = false;  // -0
  std::optional<qint64> last_number;
  int jobs = 0;  // 0: as many as the machine has cores, at most two
  bool quiet = false;
  bool recursive = false;  // folders with their sub-folders, the tree recreated under --out
  bool skip_done = false;
  bool watch = false;         // after the run, new and replaced pictures of the folders given
  QString preset;             // read the run settings from this preset instead of the store
  QString save_preset;        // keep this command line's settings as a preset
  bool list_presets = false;  // pass over what the earlier report of --report says is done
  bool help = false;
  QStringList inputs;
};

// --keep-icc, --no-icc, --to-srgb.
enum IccChoice { kKeepIcc, kNoIcc, kToSrgb };

// Parses arguments (without the program name). On an error, error says what
// is wrong in one line.
std::optional<BatchOptions> ParseOptions(const QStringList& args, QString& error);

// Exit statuses of kelbatch.
enum ExitStatus {
  kExitDone = 0,            // every picture given was processed and saved
  kExitSomeNotDone = 1,     // some were skipped, failed, missing or above --max-size
  kExitStopped = 2,         // the run was stopped
  kExitNoDestination = 73,  // the destination folder cannot be made
  kExitUsage = 64,          // a usage error: nothing was done
};

// size_table: where the stored multi-size table lives.
QString UsageText(const QString& size_table);

bool IsValidUtf8(const QByteArray& bytes);

struct GatheredPictures {
  QStringList paths;
  QStringList missing;  // inputs that do not exist
  QStringList
      undecodable;  // picture files of folders whose names are not valid UTF-8 (shown with U+FFFD)
  QList<QByteArray> undecodable_bytes;  // the same, as the bytes of their paths
  // With a tree scan, beside each path: its folder below the folder given
  // (names joined by "/"), empty for the folder itself and for files given.
  QStringList sub_folders;
  QStringList unreadable;  // folders of a tree scan that could not be read
};

struct TreeScan {
  bool recursive = false;
  // Sub-folders not entered, by their canonical paths: where the run writes,
  // so that outputs are never taken for sources.
  QStringList skip_folders;
  // A sub-folder name not entered anywhere in the tree (--same-folder=NAME).
  QString skip_name;
  // The extensions of the loaded plug-ins' formats (lower case, no dot).
  QStringList plugin_suffixes;
};

// Whether a file name is a picture's by its extension: the library's
// formats and those of the loaded plug-ins (lower case, no dot).
bool IsPictureName(const QString& name, const QStringList& plugin_suffixes);

// The longest path the system takes, without its ending NUL.
inline constexpr qsizetype kMaxPathBytes = PATH_MAX - 1;

// The paths a --files-from list names, as bytes: one a line, or ended by NUL
// bytes with null_separated; empty ones are passed over. "-" reads standard
// input. A list that is a folder or a device, or cannot be read, or has a
// path longer than kMaxPathBytes, gives nothing and says why in error.
std::optional<QList<QByteArray>> ReadPathList(const QString& file, bool null_separated,
                                              QString& error);

// The picture files of the inputs in the order given: files as they are,
// folders by their picture files (no sub-folders) sorted without regard to
// case, each path once, at its first place. A folder's picture files are
// those of the library's formats and of tree.plugin_suffixes. With tree.recursive a folder's
// pictures are followed by its sub-folders, depth-first in the same order;
// a folder reached again (through a link) is passed over, one that cannot be
// read goes to unreadable.
GatheredPictures GatherPictures(const QStringList& inputs, const TreeScan& tree = {});

}  // namespace kelmarin
