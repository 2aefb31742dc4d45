#include "picture_steps.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <cerrno>
#include <cstdio>
#include <map>
#include <vector>

#include "exif.h"
#include "exif_tags.h"
#include "jpeg_output.h"
#include "load_picture.h"
#include "paths.h"
#include "platform/file.h"
#include "platform/place.h"
#include "webp_output.h"
#include "zanto.hpp"

namespace kelmarin {

FactsWanted WantedFacts(const RunSettings& s) {
  const bool jpeg = s.format == OutputFormat::Jpeg;
  const bool carries_blocks = s.format != OutputFormat::Bmp;
  FactsWanted w;
  w.orientation = s.photo.auto_orient;
  w.exif = carries_blocks && s.jpeg.keep_exif && s.photo.metadata != kMetadataStrip;
  w.icc = s.photo.to_srgb || (carries_blocks && s.photo.keep_profile);
  w.stand_in = jpeg && s.photo.skip_larger;
  return w;
}

bool SourceMayStandIn(const RunSettings& s, const SourceFacts& facts, const RunEntry& entry) {
  if (!s.photo.skip_larger || s.format != OutputFormat::Jpeg || !facts.jpeg || facts.bytes <= 0)
    return false;
  const bool corrected =
      (s.auto_level >= 1 && s.auto_level <= 3) || (s.chroma >= 1 && s.chroma <= 3);
  const bool converted = s.photo.to_srgb && SpaceOf(facts.icc) == ProfileSpace::Rgb;
  const bool over_limit =
      s.jpeg.size_limit_on && (s.jpeg.size_limit_exact || facts.bytes > s.jpeg.size_limit);
  // A copy carries the source's Exif block (GPS position and all), its XMP
  // packet and profile: only for a run that keeps them.
  const bool drops_exif =
      (facts.carries_exif && !s.jpeg.keep_exif) || s.photo.metadata != kMetadataKeep;
  const bool drops_icc = facts.carries_icc && (!s.photo.keep_profile || s.photo.to_srgb);
  return entry.rotation == 0 && !corrected && !converted && s.jpeg.grayscale != 1 && !over_limit &&
         !drops_exif && !drops_icc;
}

bool WithinSizeRule(const OutputTarget& target, int32_t width, int32_t height) {
  Sizes sizes;
  // Asked as if the picture were enlarged, so the sizes stay the rule's own.
  if (GetAtoSize(
          target.rule, target.value1, target.value2, width, height, 0,
          [](const Sizes&) { return SmallChoice::Enlarge; }, sizes) != SizeOutcome::Go)
    return false;
  // At the very same size the output is made and compared with the source
  // instead: a source of a higher quality may well come out smaller.
  const bool grows = sizes.scaled_w > width || sizes.scaled_h > height;
  return grows && sizes.scaled_w >= width && sizes.scaled_h >= height &&
         sizes.canvas_w == sizes.scaled_w && sizes.canvas_h == sizes.scaled_h;
}

namespace {

// The size (upright) of the run's one output of a width x height picture
// when the picture only shrinks to it without a question; {0, 0} otherwise.
std::pair<int32_t, int32_t> ShrinkOnlyFit(const RunSettings& s, const RunEntry& entry,
                                          int32_t width, int32_t height) {
  if (width <= 0 || height <= 0) return {0, 0};
  const std::vector<OutputTarget> targets = OutputTargets(s);
  if (targets.size() != 1) return {0, 0};
  bool small = false;
  Sizes sizes;
  const SizeOutcome outcome = GetAtoSize(
      targets[0].rule, targets[0].value1, targets[0].value2, width, height, entry.rotation,
      [&](const Sizes&) {
        small = true;  // an enlargement: the whole picture is needed
        return SmallChoice::Stop;
      },
      sizes);
  if (small || outcome != SizeOutcome::Go) return {0, 0};
  if (sizes.scaled_w >= sizes.source_w || sizes.scaled_h >= sizes.source_h) return {0, 0};
  // The sizes stand before the rotation mark's turn, as the loaded picture does.
  return {sizes.scaled_w, sizes.scaled_h};
}

}  // namespace

std::pair<int32_t, int32_t> FastLoadFit(const RunSettings& s, const RunEntry& entry, int32_t width,
                                        int32_t height) {
  if (!s.photo.FastJpegLoad) return {0, 0};
  return ShrinkOnlyFit(s, entry, width, height);
}

bool MayShrinkWhileDecoding(const RunSettings& s, const RunEntry& entry, const SourceFacts& facts,
                            int32_t width, int32_t height) {
  // A turn before the shrink needs the whole picture.
  if (!s.shrink_while_decoding || facts.orientation != 1 || !HasJpegName(entry.path)) return false;
  return ShrinkOnlyFit(s, entry, width, height).first > 0;
}

std::pair<int32_t, int32_t> JpegFrameSize(const QString& path) {
  const QByteArray native = path.toUtf8();
  char size_text[64] = {}, date_text[64] = {};
  std::vector<char> comment(4096);
  int32_t length = 0;
  if (GetPicXYD(native.constData(), 0, size_text, date_text, comment.data(), &length) != 0)
    return {0, 0};
  int width = 0, height = 0, depth = 0;
  if (std::sscanf(size_text, "( %dx%dx%d )", &width, &height, &depth) != 3) return {0, 0};
  return {width, height};
}

void FromDecodedSize(const DibImage& source, Sizes& sizes) {
  sizes.source_w = source.width();
  sizes.source_h = source.height();
}

bool ResizeAndCorrect(const RunSettings& s, const QStringList& modes, ResizeModeContext& context,
                      const RunEntry& entry, const Sizes& sizes, const DibImage& source,
                      const std::function<void(DibImage&)>& colour_step, DibImage& out,
                      bool* rotation_failed) {
  DibImage working;
  if (ApplyResizeMode(context, s.mode, modes, sizes, source, working) != kModeDone) return false;
  // On the shrunk picture: fewer pixels, and the corrections then work in sRGB.
  if (colour_step) colour_step(working);

  // Each correction replaces the picture only when it succeeds.
  auto replace = [&](auto&& operation) {
    DibImage next;
    if (operation(next) != zanto::kDone) return false;
    working = std::move(next);
    return true;
  };
  if (s.auto_level >= 1 && s.auto_level <= 3) {
    static constexpr int32_t kStrength[] = {33, 66, 100};
    replace([&](DibImage& next) {
      return AutoColorAdjBits(working.header(), working.pixels(), kStrength[s.auto_level - 1],
                              s.auto_color, 10, next.header_slot(), next.pixels_slot());
    });
  }
  if (s.chroma >= 1 && s.chroma <= 3) {
    static constexpr int32_t kSaturation[] = {120, 137, 155};
    replace([&](DibImage& next) {
      return ChangeSaturationBits(working.header(), working.pixels(), kSaturation[s.chroma - 1],
                                  next.header_slot(), next.pixels_slot());
    });
  }
  *rotation_failed = false;
  if (entry.rotation >= 1 && entry.rotation <= 3)
    *rotation_failed = !replace([&](DibImage& next) {
      return RotateBits(working.header(), working.pixels(), entry.rotation, next.header_slot(),
                        next.pixels_slot());
    });
  out = std::move(working);
  return true;
}

PictureSteps::PictureSteps(const RunSettings& s) : s_(s), modes_(RunModeList(s.resize_modes)) {}

bool PictureSteps::MakePicture(const RunEntry& entry, const Sizes& sizes, const DibImage& source,
                               const SourceFacts& facts, DibImage& out, PictureNotes& notes,
                               const ShrinkWhileLoading* loading) {
  ResizeModeContext context{
      nullptr,   &slots_,   &kernel_,
      s_.margin, progress_, s_.resize_modes.named_filter ? &*s_.resize_modes.named_filter : nullptr,
      loading};
  notes = {};
  std::function<void(DibImage&)> to_srgb;
  if (s_.photo.to_srgb && !facts.icc.isEmpty())
    to_srgb = [&](DibImage& picture) { notes.converted = converter_.Convert(facts.icc, picture); };
  if (!ResizeAndCorrect(s_, modes_, context, entry, sizes, source, to_srgb, out,
                        &notes.rotation_failed))
    return false;
  const bool marked = entry.rotation >= 1 && entry.rotation <= 3 && !notes.rotation_failed;
  notes.turned = facts.orientation != 1 || marked;
  const bool corrected =
      (s_.auto_level >= 1 && s_.auto_level <= 3) || (s_.chroma >= 1 && s_.chroma <= 3);
  const bool whole = sizes.offset_x == 0 && sizes.offset_y == 0 &&
                     sizes.canvas_w == sizes.scaled_w && sizes.canvas_h == sizes.scaled_h;
  notes.reshaped = corrected || !whole;
  if (s_.fixed_dpi) SetBMPdpi(out.header(), s_.dpi_x, s_.dpi_y);
  return true;
}

bool PictureSteps::Encode(const RunEntry& entry, const SourceFacts& facts,
                          const PictureNotes& notes, const QString& target, const DibImage& image,
                          const QString& work_folder, const std::function<void()>& on_probe_failure,
                          EncodeOutcome& outcome) const {
  return EncodeTo(s_, entry, facts, notes, target, image, work_folder, on_probe_failure, outcome);
}

namespace {

// The source's profile when the output keeps it and can carry it: an RGB
// profile in a colour file, a grey one in a grey JPEG file (WebP has none).
QByteArray KeptProfile(const RunSettings& s, const SourceFacts& facts) {
  if (!s.photo.keep_profile || s.photo.to_srgb || facts.icc.isEmpty()) return {};
  const bool grey = s.format == OutputFormat::Jpeg && s.jpeg.grayscale == 1;
  const ProfileSpace fits = grey ? ProfileSpace::Grey : ProfileSpace::Rgb;
  return SpaceOf(facts.icc) == fits ? facts.icc : QByteArray();
}

// The WebP output: the size search probes in memory (no scratch files), and
// the file at the quality found is the one probed there. A lossless file has
// no quality to trade for size: it is written as it comes, and the run
// reports it when it lies above the limit.
bool EncodeWebpTo(const RunSettings& s, const QString& target, const DibImage& image,
                  const QByteArray& exif, const QByteArray& icc,
                  const std::function<void()>& on_probe_failure, EncodeOutcome& outcome) {
  std::map<int32_t, QByteArray> encoded;
  auto encode_at = [&](int32_t q) -> const QByteArray& {
    auto it = encoded.find(q);
    if (it == encoded.end())
      it = encoded.emplace(q, EncodeWebp(image, q, s.webp_lossless, exif, icc)).first;
    return it->second;
  };
  bool probe_failed = false;
  // The exact size cannot be padded to in a RIFF file of even chunks: it
  // counts as a limit.
  const SizeSearch search =
      TargetSizeSearch(s.jpeg.quality, s.jpeg.size_limit_on && !s.webp_lossless, s.jpeg.size_limit,
                       false, [&](int32_t q) -> int64_t {
                         const int64_t size = encode_at(q).size();
                         if (size == 0 && !probe_failed) {
                           probe_failed = true;
                           on_probe_failure();
                         }
                         return size;
                       });
  if (!WriteWholeFile(target, encode_at(search.quality))) return false;
  outcome.quality = search.quality;
  return true;
}

}  // namespace

bool EncodeTo(const RunSettings& s, const RunEntry& entry, const SourceFacts& facts,
              const PictureNotes& notes, const QString& target, const DibImage& image,
              const QString& work_folder, const std::function<void()>& on_probe_failure,
              EncodeOutcome& outcome) {
  outcome = {};
  const QByteArray path = target.toUtf8();
  if (s.format == OutputFormat::Bmp)
    return SaveBMP(path.constData(), image.header(), image.pixels()) == zanto::kDone;

  QByteArray exif;
  if (s.jpeg.keep_exif && s.photo.metadata != kMetadataStrip && !facts.exif.isEmpty())
    exif = ExifForOutput(facts.exif, {image.width(), image.height(), notes.turned, notes.converted,
                                      !s.photo.auto_orient && !notes.turned, notes.reshaped,
                                      s.photo.metadata == kMetadataPrivate});
  const QByteArray icc = KeptProfile(s, facts);
  if (s.format == OutputFormat::Webp)
    return EncodeWebpTo(s, target, image, exif, icc, on_probe_failure, outcome);

  // Scratch files live only in a folder the run made for itself.
  if (work_folder.isEmpty()) return false;
  const JpegRecord record = BuildOptionsRecord(s.jpeg);
  bool probe_failed = false;
  const SizeSearch search = TargetSizeSearch(
      s.jpeg.quality, s.jpeg.size_limit_on, s.jpeg.size_limit, s.jpeg.size_limit_exact,
      [&](int32_t q) {
        const int64_t size = SizeProbe(image, record.options, q, exif, work_folder, icc);
        if (size == 0 && !probe_failed) {
          probe_failed = true;
          on_probe_failure();
        }
        return size;
      });
  zanto_jpeg_options options = record.options;
  options.quality = search.quality;
  const QByteArray temp = (work_folder + QStringLiteral("JTEMP.JPG")).toUtf8();
  const int32_t written = SaveJPEGWithICC(
      path.constData(), temp.constData(), image.header(), image.pixels(), &options, search.padding,
      static_cast<int32_t>(exif.size()), exif.isEmpty() ? nullptr : exif.constData(),
      static_cast<int32_t>(icc.size()), icc.isEmpty() ? nullptr : icc.constData());
  if (written <= 0) return false;
  outcome.quality = search.quality;
  if (SourceMayStandIn(s, facts, entry) && image.width() == facts.width &&
      image.height() == facts.height && written > facts.bytes && CopyFileTo(entry.path, target))
    outcome.source_copied = true;
  return true;
}

bool CopyFileTo(const QString& file, const QString& target) {
  QFile in;
  if (!OpenRegularFile(file, in)) return false;
  platform::AtomicWriter out(QFile::encodeName(target).toStdString());
  QByteArray buffer(1 << 20, Qt::Uninitialized);
  for (;;) {
    const qint64 n = in.read(buffer.data(), buffer.size());
    if (n < 0) return false;
    if (n == 0) break;
    if (!out.Write(buffer.constData(), static_cast<size_t>(n))) return false;
  }
  return out.Commit();
}

bool CopyModificationTime(const QString& source, const QString& target) {
  struct stat st;
  if (::stat(QFile::encodeName(source).constData(), &st) != 0) return false;
  const struct timespec times[2] = {{0, UTIME_OMIT}, st.st_mtim};
  return ::utimensat(AT_FDCWD, QFile::encodeName(target).constData(), times, 0) == 0;
}

namespace {

// Outputs get the mode of any new file. The mask can only be read by setting
// it, so it is read once while the program starts, before any thread runs.
const mode_t kNewFileMode = [] {
  const mode_t mask = ::umask(022);
  ::umask(mask);
  return static_cast<mode_t>(0666 & ~mask);
}();

}  // namespace

StagedFile::~StagedFile() {
  if (!path_.isEmpty()) ::unlink(QFile::encodeName(path_).constData());
}

bool StagedFile::Reserve(const QString& folder, const QString& extension) {
  QByteArray name =
      QFile::encodeName(folder + kStagedPrefix + QStringLiteral("XXXXXX") + extension);
  const int fd = mkstemps(name.data(), static_cast<int>(QFile::encodeName(extension).size()));
  if (fd < 0) return false;
  // The writers keep the mode of the file they replace: give the name the
  // mode of a new file rather than the private one mkstemps makes.
  ::fchmod(fd, kNewFileMode);
  ::close(fd);
  path_ = QFile::decodeName(name);
  return true;
}

namespace {

// Copies file into a staged file beside target (the rename cannot cross file systems).
bool CopyBeside(const QString& file, const QString& target, StagedFile& staged) {
  const qsizetype slash = target.lastIndexOf(u'/');
  const QString folder = slash < 0 ? QString() : target.left(slash + 1);
  const qsizetype dot = target.lastIndexOf(u'.');
  const QString extension = dot > slash ? target.mid(dot) : QString();
  if (!staged.Reserve(folder, extension)) return false;
  QFile in;
  if (!OpenRegularFile(file, in)) return false;
  const QByteArray bytes = in.readAll();
  platform::AtomicWriter out(QFile::encodeName(staged.path()).toStdString());
  return out.Write(bytes.constData(), static_cast<size_t>(bytes.size())) && out.Commit();
}

}  // namespace

PlaceOutcome PlaceFile(const QString& file, const QString& target, bool replace) {
  const std::string from = QFile::encodeName(file).toStdString();
  const std::string to = QFile::encodeName(target).toStdString();
  platform::PlaceResult r;
  if (replace) {
    r = std::rename(from.c_str(), to.c_str()) == 0 ? platform::PlaceResult::kPlaced
        : errno == EXDEV                           ? platform::PlaceResult::kOtherDevice
                                                   : platform::PlaceResult::kFailed;
  } else {
    r = platform::PlaceNoReplace(from, to);
  }
  if (r == platform::PlaceResult::kOtherDevice) {
    StagedFile staged;
    if (!CopyBeside(file, target, staged)) return PlaceOutcome::kFailed;
    const PlaceOutcome placed = PlaceFile(staged.path(), target, replace);
    if (placed == PlaceOutcome::kPlaced) {
      staged.Release();
      ::unlink(from.c_str());
    }
    return placed;
  }
  return r == platform::PlaceResult::kPlaced  ? PlaceOutcome::kPlaced
         : r == platform::PlaceResult::kTaken ? PlaceOutcome::kTaken
                                              : PlaceOutcome::kFailed;
}

}  // namespace kelmarin
