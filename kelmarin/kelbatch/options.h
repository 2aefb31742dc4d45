// The command line of kelbatch: which pictures to shrink and how, each option
// overriding the run settings taken from the settings store.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace kelmarin {

struct BatchOptions {
  QString settings_file;  // empty: the per-user store
  std::optional<int> rule, mode, name_rule, on_small, on_exists, on_error;
  std::optional<int> value, value2, quality, start;
  std::optional<qint64> max_size;
  bool exact_size = false;
  std::optional<bool> exif;
  std::optional<bool> bmp;  // --format
  std::optional<QString> out;
  std::optional<QString> same_folder;  // set: same folder; the text names a new subfolder
  std::optional<QString> name_text;
  QString log_file;
  int jobs = 0;  // 0: as many as the machine has cores, at most two
  bool quiet = false;
  bool help = false;
  QStringList inputs;
};

// Parses arguments (without the program name). On an error, error says what
// is wrong in one line.
std::optional<BatchOptions> ParseOptions(const QStringList& args, QString& error);

const QString& UsageText();

// The picture files of the inputs: files as given, folders by their picture
// files (no sub-folders), sorted without regard to case, each path once.
QStringList GatherPictures(const QStringList& inputs, QStringList& missing);

}  // namespace kelmarin
