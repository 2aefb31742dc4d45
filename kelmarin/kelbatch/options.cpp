/*
 * Turns the kelbatch command line into BatchOptions and prints its usage text. It also gathers the
 * picture paths to process and reads path lists. ParseOptions checks each value's range and the
 * options that exclude or need one another, and it stops at the first problem with an error text.
 * GatherPictures expands the given files and folders in order; with recursion it walks folders
 * depth-first, tells folders apart by device and inode so that links and skipped folders are not
 * entered, and keeps each picture's relative sub-folder. ReadPathList splits a file, pipe or
 * standard input into raw byte paths.
 */
#include "options.h"

#include <dirent.h>
#include <sys/stat.h>

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QStringDecoder>
#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <vector>

#include "batch/paths.h"
#include "batch/presets.h"

namespace kelmarin {
namespace {

// Parses a 64-bit number and keeps it only inside lo..hi. For example, "101" against 1..100, or
// "abc", gives nullopt. The result is narrowed to int, so hi must fit in an int.
std::optional<int> Number(const QString& text, qint64 lo, qint64 hi) {
  bool ok = false;
  const qint64 v = text.toLongLong(&ok);
  if (!ok || v < lo || v > hi) return std::nullopt;
  return static_cast<int>(v);
}

// Maps each policy word to the number stored in BatchOptions. choice() lists these keys in the
// map's alphabetical order when a word is not known.
const std::map<QString, int> kSmall = {{"ask", 0},  {"enlarge", 1}, {"margins", 2},
                                       {"skip", 3}, {"keep", 4},    {"defer", 5}};
const std::map<QString, int> kExists = {
    {"ask", 0}, {"rename", 1}, {"skip", 2}, {"overwrite", 3}, {"defer", 4}};
const std::map<QString, int> kError = {{"ask", 0}, {"skip", 1}, {"defer", 2}};
const std::map<QString, int> kMetadata = {{"keep", 0}, {"private", 1}, {"strip", 2}};

// Compared against a suffix that has already been lowercased, so "PHOTO.JPG" matches. Entries here
// and in plugin_suffixes must be lowercase to ever match.
const QStringList kPictureSuffixes = {"bmp", "jpg", "jpeg", "png", "gif"};

// Sorted as the file list sorts; names that differ only in case are
// different files here, so they keep an order of their own.
void SortNames(QStringList& names) {
  // Compares without regard to case first, then breaks ties by exact UTF-16 order. For example,
  // "a.jpg", "B.jpg" and "A.jpg" sort to "A.jpg", "a.jpg", "B.jpg", so the order is the same from
  // run to run.
  std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
    const int c = a.compare(b, Qt::CaseInsensitive);
    return c != 0 ? c < 0 : a < b;
  });
}

}  // namespace

// Takes the text after the last dot as the suffix, so "x.tar.gz" gives "gz", a name with no dot is
// no picture, and ".png" counts as one.
bool IsPictureName(const QString& name, const QStringList& plugin_suffixes) {
  const qsizetype dot = name.lastIndexOf(u'.');
  if (dot < 0) return false;
  const QString suffix = name.mid(dot + 1).toLower();
  return kPictureSuffixes.contains(suffix) || plugin_suffixes.contains(suffix);
}

namespace {

// readable is false only when the folder could not be opened; the caller uses it to report
// unreadable folders.
struct FolderListing {
  bool readable = false;
  QStringList pictures;     // paths
  QStringList sub_folders;  // names, only when asked for
};

// The picture files of a folder (anything but folders, hidden ones too), and
// with want_folders its sub-folders (links to folders too).
// Names are read as bytes: a picture or folder whose name is not valid UTF-8
// cannot be named to the loaders, so it goes to undecodable instead of being lost.
FolderListing ListFolder(const QString& folder, bool want_folders,
                         const QStringList& plugin_suffixes, QStringList& undecodable,
                         QList<QByteArray>& undecodable_bytes) {
  // Every list stays empty when the folder cannot be opened.
  FolderListing listing;
  DIR* dir = ::opendir(QFile::encodeName(folder).constData());
  if (!dir) return listing;
  listing.readable = true;
  // Avoids a doubled slash, for example for the root folder "/".
  const QString prefix = folder.endsWith(u'/') ? folder : folder + u'/';
  QStringList odd_text;
  QList<QByteArray> odd_bytes;
  while (const dirent* e = ::readdir(dir)) {
    const QByteArray name(e->d_name);
    // The run's own temporary files are never taken as inputs.
    if (name == "." || name == ".." || IsOwnTemporaryName(QFile::decodeName(name))) continue;
    // fromUtf8 replaces bytes that are not valid UTF-8 with U+FFFD. That replaced text is what
    // goes into undecodable, and the exact bytes are kept beside it.
    const QString path = prefix + QString::fromUtf8(name);
    const bool picture_name = IsPictureName(QString::fromUtf8(name), plugin_suffixes);
    // A name without a picture suffix can only matter as a folder, so it is dropped early when
    // folders are not wanted.
    if (!picture_name && !want_folders) continue;
    // The entry's own type saves a look-up for each file of a large tree;
    // links, and file systems that do not tell, are looked up.
    bool is_dir = e->d_type == DT_DIR;
    // stat follows links, so a link to a folder counts as a folder, and a broken link counts as no
    // folder.
    if (e->d_type == DT_LNK || e->d_type == DT_UNKNOWN) {
      struct stat st;
      is_dir =
          ::stat((QFile::encodeName(prefix) + name).constData(), &st) == 0 && S_ISDIR(st.st_mode);
    }
    // A folder whose name ends in a picture suffix takes the folder branch below. Without
    // want_folders it is neither a picture nor a sub-folder.
    if (!picture_name && !is_dir) continue;
    // Only names that passed the checks above reach this test, so undecodable holds just the
    // pictures and folders that were lost for this reason.
    if (!IsValidUtf8(name)) {
      odd_text << path;
      // The bytes are the encoded prefix followed by the raw entry name, so they name the file
      // exactly.
      odd_bytes << QFile::encodeName(prefix) + name;
      continue;
    }
    if (is_dir) {
      if (want_folders) listing.sub_folders << QString::fromUtf8(name);
    } else {
      listing.pictures << path;
    }
  }
  ::closedir(dir);
  // Sorted together, so each name keeps its bytes beside it.
  std::vector<std::pair<QString, QByteArray>> odd;
  // Pairs the text with its bytes before sorting, since two different byte names can give the same
  // replaced text. The sorted pairs are appended to the caller's lists, which gather entries over
  // many folders.
  for (qsizetype i = 0; i < odd_text.size(); ++i) odd.push_back({odd_text[i], odd_bytes[i]});
  std::sort(odd.begin(), odd.end());
  for (auto& [text, bytes] : odd) {
    undecodable << text;
    undecodable_bytes << bytes;
  }
  // readdir gives no set order, so both lists are sorted here to match the file list's order.
  SortNames(listing.pictures);
  SortNames(listing.sub_folders);
  return listing;
}

// A folder by what it is, not by the name it was reached through.
using FolderId = std::pair<dev_t, ino_t>;

// Uses stat, which follows links, so a folder reached by two paths gets one id. Returns nullopt
// when stat fails, and the caller then cannot recognise that folder.
std::optional<FolderId> IdOf(const QString& folder) {
  struct stat st;
  if (::stat(QFile::encodeName(folder).constData(), &st) != 0) return std::nullopt;
  return FolderId{st.st_dev, st.st_ino};
}

}  // namespace

// Decodes the whole array with a stateless UTF-8 decoder and throws the text away; only the error
// flag is the answer. An empty array counts as valid.
bool IsValidUtf8(const QByteArray& bytes) {
  QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  (void)QString(decoder(bytes));
  return !decoder.hasError();
}

// %1 is filled with size_table, the stored table's location, and %2 with the preset folder. The
// two-argument arg fills both markers in a single pass.
QString UsageText(const QString& size_table) {
  return QStringLiteral(
             "Usage: kelbatch [options] PICTURE|FOLDER...\n"
             "\n"
             "Shrinks every picture given, in the order given (folders: their picture\n"
             "files, sorted by name without regard to case; with --recursive followed by\n"
             "their sub-folders), with one set of run settings and writes the results,\n"
             "then prints the run log. Settings come from the per-user settings store\n"
             "(the batch form's last values); every option below overrides one of them\n"
             "for this run only. Nothing is written back to the store.\n"
             "\n"
             "Input and output:\n"
             "  --settings FILE       read the run settings from FILE instead of the store\n"
             "  --out DIR             write into DIR (made if missing)\n"
             "  --same-folder[=NAME]  write beside each source picture, or into a new\n"
             "                        folder NAME inside each source folder\n"
             "  -r, --recursive       take folders with their sub-folders, depth-first: a\n"
             "                        folder's pictures, then each sub-folder in name\n"
             "                        order. The tree is made again under --out (only\n"
             "                        the folders that get a picture); with --same-folder\n"
             "                        each folder gets its outputs beside its sources.\n"
             "                        A folder reached again through a link is passed\n"
             "                        over, so are --out and sub-folders named NAME of\n"
             "                        --same-folder=NAME; one that cannot be read is\n"
             "                        named and passed over (report status unreadable)\n"
             "  --format jpeg|bmp|webp\n"
             "                        output format (default jpeg); WebP takes the JPEG\n"
             "                        quality, size limit, Exif block and profile\n"
             "  --preset NAME         read the run settings from the preset NAME instead\n"
             "                        of the store (%2NAME.ini)\n"
             "  --save-preset NAME    keep the settings of this command line (the store\n"
             "                        or --settings or --preset, with every option\n"
             "                        given) as the preset NAME, replacing one of that\n"
             "                        name; without pictures nothing else is done.\n"
             "                        Not kept: the destination, --format, --start,\n"
             "                        --last-number and rule 12. NAME is one file name:\n"
             "                        no / or \\, no leading dot, no control characters\n"
             "  --list-presets        print the names of the presets, one a line\n"
             "\n"
             "Size:\n"
             "  --rule N              size rule 0..12:\n"
             "                         0 percent (--value P)       1 width V     2 height V\n"
             "                         3 longer side V             4 shorter side V\n"
             "                         5 fit in W x H              6 fit in W x H with margins\n"
             "                         7 exactly W x H             8 area of V x V\n"
             "                         9 square cut V x V          10 cut to W x H\n"
             "                         11 cover W x H              12 the multi-size table\n"
             "  --value V --value2 V  the rule's values (W and H for rules 5, 6, 7, 10, 11):\n"
             "                        dots up to MaxPixel (settings key, 100..3500, default\n"
             "                        1600), percent up to MaxRate x 100 (MaxRate 1..4,\n"
             "                        default 2); stored values are held to the same limits\n"
             "  --mode N              resize mode: 0 medium quality, 1 soft, 2 natural,\n"
             "                        3 general (default), 4 sharp, then custom filters\n"
             "  --sizes FILE          the multi-size table of rule 12 from FILE\n"
             "\n"
             "JPEG:\n"
             "  --quality Q           1..100\n"
             "  --max-size BYTES      keep every file at or below BYTES (500..50000000). It\n"
             "                        cannot be met when even the lowest quality gives a\n"
             "                        larger file (the size probe fails) or when the Exif\n"
             "                        block kept by --exif is larger by itself: such files\n"
             "                        are saved above the limit, reported on the terminal\n"
             "                        and in the log, and the exit status is 1\n"
             "  --exact-size          make every file exactly --max-size bytes\n"
             "  --exif, --no-exif     carry the source's Exif block over, or not\n"
             "  --metadata keep|private|strip\n"
             "                        keep: as --exif; private: as --exif without the GPS\n"
             "                        tags, camera and lens serial numbers, owner and\n"
             "                        artist names, maker notes and the embedded XMP\n"
             "                        packet (the date, camera model and exposure stay);\n"
             "                        strip: as --no-exif, no Exif block at all\n"
             "                        (MetadataPolicy, default keep). The colour profile\n"
             "                        and the orientation applied to the pixels stay\n"
             "  --metadata-only       write copies of JPEG pictures with only their\n"
             "                        metadata changed by --metadata, the compressed\n"
             "                        pixels as they are (no size rule, no new quality);\n"
             "                        names and folders as a run's. Other files are\n"
             "                        reported as failed; under strip a picture whose\n"
             "                        orientation tag stands it upright keeps that tag\n"
             "\n"
             "WebP:\n"
             "  --webp-lossless, --no-webp-lossless\n"
             "                        lossless WebP (WebPLossless, default off): exact\n"
             "                        pixels, no quality to search, so --max-size is only\n"
             "                        checked and reported; lossy WebP searches the\n"
             "                        quality as JPEG does, --exact-size counting as a\n"
             "                        limit (a WebP file cannot be padded to any size)\n"
             "\n"
             "Names:\n"
             "  --name-rule N         0 text before the name, 1 text after it,\n"
             "                        2 text and a number, 3 text and a zero-filled number\n"
             "  --name-text TEXT      the added text (no \\ / : * ? \" < > |)\n"
             "  --start N             first number of rules 2 and 3 (0..999998)\n"
             "  --last-number N       the number whose width the zero-filled numbers of\n"
             "                        rule 3 take (default: --start + pictures - 1);\n"
             "                        every shard of a split run gives the whole run's\n"
             "                        last number\n"
             "\n"
             "Policies (ask: on a terminal the question is asked; without one the safe\n"
             "choice is taken and reported: skip, or a numbered name):\n"
             "  --on-small ask|enlarge|margins|skip|keep|defer   picture below the target\n"
             "  --on-exists ask|rename|skip|overwrite|defer      target file exists\n"
             "  --on-error ask|skip|defer                        a picture fails\n"
             "\n"
             "Photographs (each overrides a settings key, shown in brackets):\n"
             "  --auto-orient, --no-auto-orient\n"
             "                        stand pictures upright by their Exif orientation\n"
             "                        as they are loaded (AutoOrient, default on). An\n"
             "                        Exif block kept by --exif says the output's pixel\n"
             "                        size, and orientation 1 when the pixels were\n"
             "                        turned; unturned pixels keep their orientation\n"
             "  --keep-icc            keep the source's colour profile (JPEG APP2 or PNG\n"
             "                        iCCP) in JPEG outputs (KeepICC, default on)\n"
             "  --no-icc              write no colour profile\n"
             "  --to-srgb             convert the pixels from the source's profile to\n"
             "                        sRGB and write no profile (ToSRGB, default off)\n"
             "  --keep-time, --no-keep-time\n"
             "                        give every output its source's modification time\n"
             "                        (KeepFileTime, default off)\n"
             "  --skip-larger, --no-skip-larger\n"
             "                        save a JPEG source itself, as it is (Exif block,\n"
             "                        profile and all), in place of a JPEG output that\n"
             "                        the size rule would enlarge, or that at the same\n"
             "                        pixel size would be a larger file; the log and the\n"
             "                        report say so (SkipLarger, default off).\n"
             "                        Not for pictures with a rotation mark, level or\n"
             "                        colour corrections, --to-srgb with a profile, grey\n"
             "                        scale, or sources above --max-size, nor for runs\n"
             "                        that drop an Exif block or profile the source has\n"
             "                        (--no-exif, --no-icc, --to-srgb) or any of its\n"
             "                        metadata (--metadata private or strip)\n"
             "  --fast-load, --no-fast-load\n"
             "                        let the JPEG decoder reduce a picture by 1/2, 1/4\n"
             "                        or 1/8 while it stays at least twice the output's\n"
             "                        size, then shrink exactly from there: faster, and\n"
             "                        close to the exact output but not the same bytes\n"
             "                        (FastJpegLoad, default off)\n"
             "\n"
             "Lists and reports:\n"
             "  --files-from FILE     also shrink the pictures FILE lists, one path a line\n"
             "                        (- reads standard input); empty lines are passed over\n"
             "  -0, --null            the list's paths end with NUL bytes (find -print0)\n"
             "  --report FILE         write one JSON line for each output of each picture\n"
             "                        (source, output, status saved|copied|skipped|failed|\n"
             "                        deleted|missing|not_processed|unreadable, the run\n"
             "                        log's codes,\n"
             "                        pixel sizes, bytes, JPEG quality, seconds) and a\n"
             "                        summary line. A name that is not UTF-8 has U+FFFD in\n"
             "                        \"source\" and its exact bytes in \"source_base64\".\n"
             "                        Lines are written as each picture ends; a file\n"
             "                        deleted at a stop gets a second line, \"deleted\"\n"
             "  --skip-done           read the report FILE of --report as an earlier run\n"
             "                        left it, and pass over every picture it saved whose\n"
             "                        source (path, size, modification time) and output\n"
             "                        settings are unchanged and whose outputs are still\n"
             "                        there with the sizes recorded: the log and the new\n"
             "                        report say \"skipped (done)\" and the numbers of\n"
             "                        numbered names stay theirs. A run over an unchanged\n"
             "                        tree writes nothing but the report. A changed\n"
             "                        picture is made again under --on-exists (overwrite\n"
             "                        replaces its earlier output)\n"
             "  --watch               after the run, keep watching the folders given (with\n"
             "                        -r their sub-folders too) and shrink each picture\n"
             "                        that arrives or is replaced, once its writer has\n"
             "                        closed it, until Ctrl+C or SIGTERM; the report gets\n"
             "                        a line as each picture ends and the summary at the end\n"
             "\n"
             "Other:\n"
             "  --max-pixels N        largest picture to load, in megapixels (1..10000;\n"
             "                        settings key MaxMegaPixels, default 200); a larger\n"
             "                        one is a load failure in the log\n"
             "  --log FILE            also save the run log to FILE\n"
             "  (--log and --report replace a regular file only once it is made; a\n"
             "  device, FIFO or terminal is written as it is; - is standard output)\n"
             "  --jobs N              pictures decoded, resized and encoded at once on\n"
             "                        other cores (default: 2 where there are two cores;\n"
             "                        each holds one decoded picture in memory). Files,\n"
             "                        names, numbers, questions and log are exactly\n"
             "                        those of a run with --jobs 1\n"
             "  --quiet               no progress bar and no log on the terminal\n"
             "  --help                this text\n"
             "\n"
             "Multi-size table (rule 12): up to eight sizes of every picture, read from\n"
             "  %1\n"
             "or from --sizes FILE. A text file of 36 lines:\n"
             "  1       MultiSizeSaveData v1.0\n"
             "  2       0: the size text goes before the name, 1: after it\n"
             "  3       1: without --out or --same-folder, write into a new folder inside\n"
             "          each source folder, named after the first picture's folder\n"
             "  4       the text added to that folder's name\n"
             "  5-36    for each of the eight sizes four lines: 1 (ticked) or 0, width,\n"
             "          height (1..32736), the text added to the file name\n"
             "A missing stored table gives one size, 80 x 107 named \"_80\".\n"
             "\n"
             "Exit status:\n"
             "  0   every picture given was processed and saved; nothing was skipped,\n"
             "      failed or left above --max-size (a run in which no picture needed\n"
             "      saving, such as --on-small skip or --on-exists skip passing over\n"
             "      every picture, ends with 1, never 0)\n"
             "  1   some pictures were not processed: skipped, failed, missing, named in\n"
             "      bytes that are not UTF-8, in a folder that cannot be read, or saved\n"
             "      above --max-size\n"
             "  2   the run was stopped\n"
             "  64  a usage error: nothing was done\n"
             "  73  the destination folder cannot be made: nothing was done\n")
      .arg(size_table, PresetFolder());
}

// Each turn of the loop handles one argument and may use up the next one as its value. Any bad
// value returns nullopt with error set. The checks after the loop reject combinations, and they
// too report only the first problem they meet.
std::optional<BatchOptions> ParseOptions(const QStringList& args, QString& error) {
  BatchOptions o;
  for (qsizetype i = 0; i < args.size(); ++i) {
    QString arg = args[i];
    QString value;
    bool has_inline = false;
    // Only long options are split at the first '='. For example, "--out=a=b" gives the option
    // "--out" and the value "a=b", while "-r=x" stays whole and is refused as unknown.
    if (arg.startsWith(QStringLiteral("--")) && arg.contains(u'=')) {
      value = arg.mid(arg.indexOf(u'=') + 1);
      arg = arg.left(arg.indexOf(u'='));
      has_inline = true;
    }
    // An inline value is used first. Otherwise the following argument is taken and i moves past
    // it, so "--out --quiet" makes "--quiet" the folder.
    auto next = [&]() -> std::optional<QString> {
      if (has_inline) return value;
      if (i + 1 >= args.size()) {
        error = arg + QStringLiteral(" needs a value");
        return std::nullopt;
      }
      return args[++i];
    };
    auto number = [&](qint64 lo, qint64 hi) -> std::optional<int> {
      auto v = next();
      if (!v) return std::nullopt;
      auto n = Number(*v, lo, hi);
      // Sets the range error only when parsing fails, because next() has already set its own error
      // when the value was missing.
      if (!n) error = arg + QStringLiteral(": expected a number from %1 to %2").arg(lo).arg(hi);
      return n;
    };
    auto choice = [&](const std::map<QString, int>& names) -> std::optional<int> {
      auto v = next();
      if (!v) return std::nullopt;
      auto it = names.find(*v);
      if (it == names.end()) {
        QStringList known;
        // The message lists the accepted words in map order, for example "--on-error: one of
        // ask|defer|skip".
        for (const auto& [k, _] : names) known << k;
        error = arg + QStringLiteral(": one of ") + known.join(u'|');
        return std::nullopt;
      }
      return it->second;
    };
    // Stores a parsed value; false when parsing failed (error says why).
    auto take = [](auto& field, const auto& value) {
      if (value) field = *value;
      return value.has_value();
    };
    if (arg == QStringLiteral("--help") || arg == QStringLiteral("-h"))
      o.help = true;
    else if (arg == QStringLiteral("--settings")) {
      if (!take(o.settings_file, next())) return std::nullopt;
    } else if (arg == QStringLiteral("--rule")) {
      if (!take(o.rule, number(0, 12))) return std::nullopt;
    } else if (arg == QStringLiteral("--value")) {
      if (!take(o.value, number(1, 1000000))) return std::nullopt;
    } else if (arg == QStringLiteral("--value2")) {
      if (!take(o.value2, number(1, 1000000))) return std::nullopt;
    } else if (arg == QStringLiteral("--mode")) {
      if (!take(o.mode, number(0, 100000))) return std::nullopt;
    } else if (arg == QStringLiteral("--quality")) {
      if (!take(o.quality, number(1, 100))) return std::nullopt;
    } else if (arg == QStringLiteral("--max-size")) {
      if (!take(o.max_size, number(500, 50000000))) return std::nullopt;
    } else if (arg == QStringLiteral("--max-pixels")) {
      if (!take(o.max_pixels, number(1, 10000))) return std::nullopt;
    } else if (arg == QStringLiteral("--sizes")) {
      if (!take(o.sizes_file, next())) return std::nullopt;
    } else if (arg == QStringLiteral("--exact-size"))
      o.exact_size = true;
    else if (arg == QStringLiteral("--exif"))
      o.exif = true;
    else if (arg == QStringLiteral("--no-exif"))
      o.exif = false;
    else if (arg == QStringLiteral("--webp-lossless") ||
             arg == QStringLiteral("--no-webp-lossless"))
      o.webp_lossless = arg == QStringLiteral("--webp-lossless");
    else if (arg == QStringLiteral("--auto-orient") || arg == QStringLiteral("--no-auto-orient"))
      o.auto_orient = arg == QStringLiteral("--auto-orient");
    else if (arg == QStringLiteral("--keep-icc"))
      o.icc = kKeepIcc;
    else if (arg == QStringLiteral("--no-icc"))
      o.icc = kNoIcc;
    else if (arg == QStringLiteral("--to-srgb"))
      o.icc = kToSrgb;
    else if (arg == QStringLiteral("--keep-time") || arg == QStringLiteral("--no-keep-time"))
      o.keep_time = arg == QStringLiteral("--keep-time");
    else if (arg == QStringLiteral("--skip-larger") || arg == QStringLiteral("--no-skip-larger"))
      o.skip_larger = arg == QStringLiteral("--skip-larger");
    else if (arg == QStringLiteral("--fast-load") || arg == QStringLiteral("--no-fast-load"))
      o.fast_load = arg == QStringLiteral("--fast-load");
    else if (arg == QStringLiteral("--report")) {
      if (!take(o.report_file, next())) return std::nullopt;
    } else if (arg == QStringLiteral("--files-from")) {
      if (!take(o.files_from, next())) return std::nullopt;
    } else if (arg == QStringLiteral("-0") || arg == QStringLiteral("--null"))
      o.null_separated = true;
    else if (arg == QStringLiteral("--last-number")) {
      // Parsed here rather than with number(), and the upper limit is the largest 32-bit signed
      // value.
      auto v = next();
      if (!v) return std::nullopt;
      bool ok = false;
      const qint64 n = v->toLongLong(&ok);
      if (!ok || n < 0 || n > 2147483647) {
        error = QStringLiteral("--last-number: expected a number from 0 to 2147483647");
        return std::nullopt;
      }
      o.last_number = n;
    } else if (arg == QStringLiteral("--format")) {
      auto v = next();
      if (!v) return std::nullopt;
      if (*v == QStringLiteral("jpeg"))
        o.format = OutputFormat::Jpeg;
      else if (*v == QStringLiteral("bmp"))
        o.format = OutputFormat::Bmp;
      else if (*v == QStringLiteral("webp"))
        o.format = OutputFormat::Webp;
      else {
        error = QStringLiteral("--format: jpeg, bmp or webp");
        return std::nullopt;
      }
    } else if (arg == QStringLiteral("--out")) {
      if (!take(o.out, next())) return std::nullopt;
    } else if (arg == QStringLiteral("--same-folder"))
      o.same_folder = has_inline ? value : QString();
    else if (arg == QStringLiteral("--name-rule")) {
      if (!take(o.name_rule, number(0, 3))) return std::nullopt;
    } else if (arg == QStringLiteral("--name-text")) {
      if (!take(o.name_text, next())) return std::nullopt;
    } else if (arg == QStringLiteral("--start")) {
      if (!take(o.start, number(0, 999998))) return std::nullopt;
    } else if (arg == QStringLiteral("--on-small")) {
      if (!take(o.on_small, choice(kSmall))) return std::nullopt;
    } else if (arg == QStringLiteral("--on-exists")) {
      if (!take(o.on_exists, choice(kExists))) return std::nullopt;
    } else if (arg == QStringLiteral("--metadata")) {
      if (!take(o.metadata, choice(kMetadata))) return std::nullopt;
    } else if (arg == QStringLiteral("--metadata-only")) {
      o.metadata_only = true;
    } else if (arg == QStringLiteral("--on-error")) {
      if (!take(o.on_error, choice(kError))) return std::nullopt;
    } else if (arg == QStringLiteral("--log")) {
      if (!take(o.log_file, next())) return std::nullopt;
    } else if (arg == QStringLiteral("--jobs")) {
      if (!take(o.jobs, number(1, 64))) return std::nullopt;
    } else if (arg == QStringLiteral("--quiet") || arg == QStringLiteral("-q"))
      o.quiet = true;
    else if (arg == QStringLiteral("--recursive") || arg == QStringLiteral("-r"))
      o.recursive = true;
    else if (arg == QStringLiteral("--skip-done"))
      o.skip_done = true;
    else if (arg == QStringLiteral("--watch"))
      o.watch = true;
    else if (arg == QStringLiteral("--preset") || arg == QStringLiteral("--save-preset")) {
      // One branch serves both options; the reference picks which field receives the name.
      QString& name = arg == QStringLiteral("--preset") ? o.preset : o.save_preset;
      if (!take(name, next())) return std::nullopt;
      // The name becomes part of a path: it must stay one file name.
      if (const QString problem = PresetNameProblem(name); !problem.isEmpty()) {
        error = arg + QStringLiteral(": ") + problem;
        return std::nullopt;
      }
    } else if (arg == QStringLiteral("--list-presets"))
      o.list_presets = true;
    else if (arg == QStringLiteral("--")) {
      o.inputs += args.mid(i + 1);
      break;
    } else if (arg.startsWith(u'-') && arg.size() > 1) {
      error = QStringLiteral("unknown option ") + arg;
      return std::nullopt;
    } else {
      o.inputs << args[i];
    }
  }
  // These checks run after every argument has been read, so option order on the command line does
  // not matter.
  if (o.out && o.same_folder) {
    error = QStringLiteral("--out and --same-folder exclude each other");
    return std::nullopt;
  }
  if (o.metadata && o.exif) {
    error = QStringLiteral("--metadata and --exif or --no-exif exclude each other");
    return std::nullopt;
  }
  if (o.metadata_only && !o.metadata) {
    error = QStringLiteral("--metadata-only needs --metadata keep|private|strip");
    return std::nullopt;
  }
  if (o.exact_size && !o.max_size) {
    error = QStringLiteral("--exact-size needs --max-size");
    return std::nullopt;
  }
  // Standard output is refused because the report is read back as well as written.
  if (o.skip_done && (o.report_file.isEmpty() || o.report_file == QStringLiteral("-"))) {
    error = QStringLiteral("--skip-done reads and rewrites the report file of --report FILE");
    return std::nullopt;
  }
  if (o.watch && o.metadata_only) {
    error = QStringLiteral("--watch shrinks pictures; --metadata-only makes no new pictures");
    return std::nullopt;
  }
  if (o.null_separated && o.files_from.isEmpty()) {
    error = QStringLiteral("-0 is for the list of --files-from");
    return std::nullopt;
  }
  // Compared only when both are given; a stored start number is not checked here.
  if (o.last_number && o.start && *o.last_number < *o.start) {
    error = QStringLiteral("--last-number is below --start");
    return std::nullopt;
  }
  if (!o.preset.isEmpty() && !o.settings_file.isEmpty()) {
    error = QStringLiteral("--preset and --settings exclude each other");
    return std::nullopt;
  }
  // Help, the preset list and saving a preset are the only cases that may run without pictures.
  if (!o.help && !o.list_presets && o.save_preset.isEmpty() && o.inputs.isEmpty() &&
      o.files_from.isEmpty()) {
    error = QStringLiteral("no pictures given");
    return std::nullopt;
  }
  return o;
}

// Paths are collected in input order and recorded once each. When recursive, sub_folders runs
// parallel to paths, holding each picture's folder relative to the folder given, or empty.
GatheredPictures GatherPictures(const QStringList& inputs, const TreeScan& tree) {
  GatheredPictures g;
  QSet<QString> seen;
  auto add = [&](const QString& path, const QString& sub_folder) {
    // Duplicates are found by path text, so a file given twice, or given and also found in a
    // folder, is taken once.
    if (!seen.contains(path)) {
      seen.insert(path);
      g.paths << path;
      if (tree.recursive) g.sub_folders << sub_folder;
    }
  };
  std::set<FolderId> skipped, entered;
  // Folders to skip are turned into ids once. A skip folder that does not exist yet is simply not
  // skipped.
  for (const QString& folder : tree.skip_folders)
    if (const auto id = IdOf(folder)) skipped.insert(*id);
  // Depth-first with an explicit stack, so that a deep tree cannot exhaust
  // the call stack.
  struct Pending {
    QString folder, sub_folder;
  };
  auto walk = [&](const QString& top) {
    // An empty sub_folder marks the folder given on the command line.
    std::vector<Pending> stack{{top, QString()}};
    while (!stack.empty()) {
      const Pending at = std::move(stack.back());
      stack.pop_back();
      if (tree.recursive) {
        const std::optional<FolderId> id = IdOf(at.folder);
        // A folder given is taken even when it is the destination.
        const bool given = at.sub_folder.isEmpty();
        // entered is shared by every walk, so a folder reached again through a link, or through a
        // second input, is listed once. When stat fails there is no id, and the folder is still
        // listed.
        if (id && ((!given && skipped.contains(*id)) || !entered.insert(*id).second)) continue;
      }
      const FolderListing listing = ListFolder(at.folder, tree.recursive, tree.plugin_suffixes,
                                               g.undecodable, g.undecodable_bytes);
      // Unreadable folders are reported only in recursive runs.
      if (!listing.readable && tree.recursive) g.unreadable << at.folder;
      for (const QString& p : listing.pictures) add(p, at.sub_folder);
      const QString prefix = at.sub_folder.isEmpty() ? QString() : at.sub_folder + u'/';
      // Pushed in reverse, so the first name is popped first. For example, with a, b and c, all of
      // a's tree comes before b, which keeps depth-first name order.
      for (qsizetype i = listing.sub_folders.size() - 1; i >= 0; --i) {
        const QString& name = listing.sub_folders[i];
        // Compared with the plain name at every depth, not only directly under the top folder.
        if (!tree.skip_name.isEmpty() && name == tree.skip_name) continue;
        // Builds the relative path by joining names with '/', for example "a/b" for folder b
        // inside a.
        stack.push_back({at.folder + u'/' + name, prefix + name});
      }
    }
  };
  for (const QString& input : inputs) {
    const QFileInfo info(input);
    if (info.isDir()) {
      // The absolute path makes recorded paths, and the duplicate check, independent of how the
      // folder was written.
      walk(info.absoluteFilePath());
    } else if (info.exists()) {
      // Not only regular files: the run reports what cannot be loaded.
      add(info.absoluteFilePath(), QString());
    } else {
      // A missing input is kept exactly as it was given, for the report.
      g.missing << input;
    }
  }
  return g;
}

// Returns the paths as raw bytes, with no decoding, so names that are not UTF-8 come through
// unchanged.
std::optional<QList<QByteArray>> ReadPathList(const QString& file, bool null_separated,
                                              QString& error) {
  QFile list;
  if (file == QStringLiteral("-")) {
    // "-" reads standard input through the already open stdin stream.
    if (!list.open(stdin, QIODevice::ReadOnly)) {
      error = QStringLiteral("cannot read standard input");
      return std::nullopt;
    }
  } else {
    // A pipe is a list as good as a file; a folder or a device is none.
    struct stat st;
    if (::stat(QFile::encodeName(file).constData(), &st) != 0) {
      error = QStringLiteral("no such file: ") + file;
      return std::nullopt;
    }
    // stat follows links, so a link to a regular file or a FIFO is accepted.
    if (!S_ISREG(st.st_mode) && !S_ISFIFO(st.st_mode)) {
      error = file + QStringLiteral(" is not a file or a pipe");
      return std::nullopt;
    }
    list.setFileName(file);
    if (!list.open(QIODevice::ReadOnly)) {
      error = QStringLiteral("cannot read ") + file;
      return std::nullopt;
    }
  }
  // Read a piece at a time, so that a line longer than any path is refused
  // before it is held whole in memory.
  const char end = null_separated ? '\0' : '\n';
  QList<QByteArray> paths;
  QByteArray path;
  // Reads 64 KiB at a time. A path can span two reads, so it is gathered in path across pieces.
  QByteArray piece(1 << 16, Qt::Uninitialized);
  for (;;) {
    const qint64 n = list.read(piece.data(), piece.size());
    if (n < 0) {
      error = QStringLiteral("cannot read ") + file;
      return std::nullopt;
    }
    if (n == 0) break;
    const char* p = piece.constData();
    const char* const stop = p + n;
    while (p < stop) {
      const auto* found = static_cast<const char*>(std::memchr(p, end, size_t(stop - p)));
      const char* upto = found ? found : stop;
      // The length limit is checked before appending and counts the bytes of every piece so far,
      // so an overlong line is refused while only its head is held.
      if (path.size() + (upto - p) > kMaxPathBytes) {
        error = QStringLiteral("%1: a path of more than %2 bytes, longer than the system allows")
                    .arg(file)
                    .arg(kMaxPathBytes);
        return std::nullopt;
      }
      path.append(p, upto - p);
      // No separator remains in this piece, so the path so far carries on into the next read.
      if (!found) break;
      // Empty entries are dropped: "a\n\nb" gives a and b. A carriage return before the newline
      // stays part of the path.
      if (!path.isEmpty()) paths << path;
      path.clear();
      p = found + 1;
    }
  }
  // A last path with no separator after it is still kept.
  if (!path.isEmpty()) paths << path;
  return paths;
}

}  // namespace kelmarin
