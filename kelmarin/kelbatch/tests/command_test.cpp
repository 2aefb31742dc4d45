// kelbatch as a user runs it: a separate process with its own home folder.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <csignal>

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSize>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <cmath>
#include <map>
#include <memory>
#include <optional>

#include <tiffio.h>
#include <webp/decode.h>
#include <webp/encode.h>
#include <exiv2/exiv2.hpp>

#include "batch/dib_image.h"
#include "batch/exif.h"
#include "batch/exif_tags.h"
#include "batch/jpeg_output.h"
#include "batch/webp_output.h"
#include "library_encoders.h"
#include "plugin_host.h"
#include "terminal_host.h"
#include "test_paths.h"
#include "zanto.hpp"

namespace kelmarin {
namespace {

// Exit code and both output streams of one finished kelbatch process, read as UTF-8.
struct Outcome {
  int status = -1;
  QString out, err;
};

// Each test gets three fresh temporary folders, removed when it ends: home stands in for the
// user's home, src holds the pictures and out takes the outputs.
class Command : public ::testing::Test {
 protected:
  QTemporaryDir home, src, out;

  // Writes a w x h picture into src in the format its name ends in: .bmp, .png, and JPEG for any
  // other ending. A fatal assertion here ends only this helper, so callers that must stop wrap it.
  void Picture(const QString& name, int32_t w, int32_t h) {
    DibImage image;
    int32_t stride;
    // -1 is the result these library calls give on success throughout the tests.
    ASSERT_EQ(
        CreateFullColorBitmap(image.header_slot(), image.pixels_slot(), w, h, &stride, nullptr),
        -1);
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < w; ++x) {
        // Rows are stride bytes apart, which may be more than 3*w, with three bytes per pixel.
        uint8_t* p = image.pixels() + size_t(y) * stride + 3 * x;
        // The first two bytes ramp across x and down y (x*255/w stays below 255), and the third
        // follows a sine of x, so every picture has detail and no two sizes look alike.
        p[0] = uint8_t(x * 255 / w);
        p[1] = uint8_t(y * 255 / h);
        p[2] = uint8_t(128 + 100 * std::sin(x * 0.1));
      }
    const QByteArray path = src.filePath(name).toUtf8();
    if (name.endsWith(".bmp")) {
      ASSERT_EQ(SaveBMP(path.constData(), image.header(), image.pixels()), -1);
    } else if (name.endsWith(".png")) {
      ASSERT_EQ(SavePNG(path.constData(), image.header(), image.pixels(), 24, 0, 0), -1);
    } else {
      JpegRecord r = BuildOptionsRecord(JpegSettings{});
      r.options.merge_tables = 0;
      // SaveJPEG signals success with a positive result, not with the -1 of the other savers.
      ASSERT_GT(SaveJPEG(path.constData(), nullptr, image.header(), image.pixels(), &r.options, 0,
                         0, nullptr),
                0);
    }
  }

  // wrapper: a command that runs kelbatch, given before it.
  Outcome Run(const QStringList& args, const QStringList& wrapper = {}) {
    QProcess p;
    // HOME and the XDG folders point into home, so no run reads or writes the real user's
    // settings; the preset test finds its files under home/.config because of this.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", home.path());
    env.insert("XDG_CONFIG_HOME", home.filePath(".config"));
    env.insert("XDG_DATA_HOME", home.filePath(".local/share"));
    p.setProcessEnvironment(env);
    // With a wrapper, the command line becomes wrapper[0], its other words, kelbatch, then args;
    // for example setpriv --reuid=65534 ... kelbatch --out ....
    if (wrapper.isEmpty())
      p.start(KELBATCH_PATH, args);
    else
      p.start(wrapper[0], wrapper.mid(1) + QStringList{KELBATCH_PATH} + args);
    p.closeWriteChannel();  // no terminal: questions take the safe choice
    // Two minutes at most. EXPECT rather than ASSERT records a timeout and still returns the
    // outcome.
    EXPECT_TRUE(p.waitForFinished(120000));
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
  }

  // Only plain files directly in out, sorted by name; sub-folders do not appear.
  QStringList OutFiles() const { return QDir(out.path()).entryList(QDir::Files, QDir::Name); }

  // Root reads every folder: a test of an unreadable one then runs the
  // command as "nobody", through this wrapper, with its folders open to it.
  // Nothing when that cannot be done.
  std::optional<QStringList> UnprivilegedWrapper() {
    // Not root: an empty wrapper runs the command as the current user.
    if (::getuid() != 0) return QStringList{};
    // Without setpriv there is no way to drop root, and callers skip the test.
    if (QStandardPaths::findExecutable("setpriv").isEmpty()) return std::nullopt;
    // Opened to everyone, so uid 65534 can read the sources and write into home and out.
    for (const QTemporaryDir* dir : {&home, &src, &out})
      if (::chmod(QFile::encodeName(dir->path()).constData(), 0777) != 0) return std::nullopt;
    // uid and gid 65534 with no supplementary groups, so no group of root's grants access.
    return QStringList{"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
  }
};

TEST_F(Command, ShrinksAFolderAndPrintsTheLog) {
  // Rule 3 fixes the longer side: 400x300 gives 200x150, and 300x400 gives 150x200.
  Picture("a.jpg", 400, 300);
  Picture("b.bmp", 300, 400);
  Outcome r =
      Run({"--out", out.path(), "--rule", "3", "--value", "200", "--quality", "85", src.path()});
  EXPECT_EQ(r.status, 0) << r.err.toStdString();
  // Both come out as JPEG with the t_ prefix, the BMP source included.
  EXPECT_EQ(OutFiles(), (QStringList{"t_a.jpg", "t_b.jpg"}));
  // The run's log goes to standard output and the count of saved pictures to standard error.
  EXPECT_TRUE(r.out.contains("連続縮小処理 =開始="));
  EXPECT_TRUE(r.err.contains("2個の画像が保存されました。"));
  DibImage image;
  ASSERT_EQ(LoadPicFile(QDir(out.path()).filePath("t_b.jpg").toUtf8().constData(), 0,
                        image.header_slot(), image.pixels_slot(), 0),
            -1);
  EXPECT_EQ(image.width(), 150);
  EXPECT_EQ(image.height(), 200);
}

// Writes bytes as a file of the source folder.
void WriteFile(const QString& path, const std::vector<uint8_t>& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  ASSERT_EQ(file.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size())),
            qint64(bytes.size()));
}

// A folder of every format the loaders and plug-ins read. Each picture has
// its own size, so no output can pass for another's. The plug-in formats are
// made with each library's own encoder; the plug-ins lie beside kelbatch.
struct MixedPicture {
  // The name, whose ending picks the encoder, and the size the picture is made at.
  const char* name;
  int width, height;
};
// Every longer side is 400, so rule 3 with 200 halves each one exactly; 400x240 becomes 200x120.
constexpr MixedPicture kMixedPictures[] = {
    {"a.jpg", 400, 300},  {"p.png", 400, 200},  {"w.webp", 300, 400}, {"t.tiff", 200, 400},
    {"h.heic", 400, 240}, {"v.avif", 240, 400}, {"x.jxl", 400, 320},
};

class MixedFolder : public Command {
 protected:
  // An ASSERT inside Make ends only Make. ASSERT_NO_FATAL_FAILURE carries that failure into SetUp,
  // so no test runs on a half-made folder.
  void SetUp() override {
    for (const MixedPicture& p : kMixedPictures) {
      SCOPED_TRACE(p.name);
      ASSERT_NO_FATAL_FAILURE(Make(p));
    }
  }
  void Make(const MixedPicture& p) {
    const QString path = src.filePath(p.name);
    const QString name = p.name;
    plugins::testing::Pixels rgb{p.width, p.height, 3, {}};
    rgb.bytes.resize(size_t(p.width) * p.height * 3);
    // A ramp cut to a byte: i=200 gives 280, stored as 24.
    for (size_t i = 0; i < rgb.bytes.size(); ++i) rgb.bytes[i] = uint8_t(i * 7 / 5);
    // JPEG and PNG go through the library's own savers, the other formats through their own
    // libraries' encoders.
    if (name.endsWith(".jpg") || name.endsWith(".png")) {
      Picture(name, p.width, p.height);
    } else if (name.endsWith(".webp")) {
      uint8_t* encoded = nullptr;
      // Returns the encoded size, 0 on failure, and a buffer that must go back through WebPFree
      // once it is copied.
      const size_t size =
          WebPEncodeLosslessRGB(rgb.bytes.data(), p.width, p.height, p.width * 3, &encoded);
      ASSERT_GT(size, 0u);
      WriteFile(path, std::vector<uint8_t>(encoded, encoded + size));
      WebPFree(encoded);
    } else if (name.endsWith(".tiff")) {
      // Plain 8-bit RGB, one contiguous scanline per row; TIFFClose writes the directory and
      // closes the file.
      TIFF* tif = TIFFOpen(path.toUtf8().constData(), "w");
      ASSERT_TRUE(tif);
      TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, p.width);
      TIFFSetField(tif, TIFFTAG_IMAGELENGTH, p.height);
      TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
      TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 3);
      TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
      TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
      for (int y = 0; y < p.height; ++y)
        TIFFWriteScanline(tif, &rgb.bytes[size_t(y) * p.width * 3], y, 0);
      TIFFClose(tif);
    } else if (name.endsWith(".jxl")) {
      WriteFile(path, plugins::testing::EncodeJxl(rgb));
    } else {
      // HEIC and AVIF differ only in the compression handed to the same helper.
      const std::vector<uint8_t> file = plugins::testing::EncodeHeif(
          name.endsWith(".avif") ? heif_compression_AV1 : heif_compression_HEVC, rgb, false);
      ASSERT_FALSE(file.empty());
      WriteFile(path, file);
    }
  }
  static QStringList OutputNames(const char* extension) {
    // Sorted like OutFiles, so the lists compare directly. completeBaseName drops the last suffix,
    // so "t.tiff" gives t_t.jpg.
    QStringList names;
    for (const MixedPicture& p : kMixedPictures)
      names << "t_" + QFileInfo(p.name).completeBaseName() + extension;
    names.sort();
    return names;
  }
  QString Output(const MixedPicture& p, const char* extension) const {
    return QDir(out.path()).filePath("t_" + QFileInfo(p.name).completeBaseName() + extension);
  }
};

TEST_F(MixedFolder, GoesToJpegThroughLoadersAndPlugIns) {
  // No --quality is given; only the sizes are checked.
  Outcome r = Run({"--out", out.path(), "--rule", "3", "--value", "200", src.path()});
  EXPECT_EQ(r.status, 0) << r.err.toStdString();
  EXPECT_EQ(OutFiles(), OutputNames(".jpg"));
  for (const MixedPicture& p : kMixedPictures) {
    SCOPED_TRACE(p.name);
    DibImage image;
    // Outputs are read back with the library loader, whatever the source's format was.
    ASSERT_EQ(LoadPicFile(Output(p, ".jpg").toUtf8().constData(), 0, image.header_slot(),
                          image.pixels_slot(), 0),
              -1);
    // The longer side becomes 200; every size here halves exactly.
    EXPECT_EQ(image.width(), p.width / 2);
    EXPECT_EQ(image.height(), p.height / 2);
  }
}

// The plug-in of a picture's format, beside kelbatch, hosted alone; none
// for the library's own formats.
std::unique_ptr<plugins::testing::HostedPlugIn> PlugInFor(const QString& name) {
  // HEIC and AVIF share one module; JPEG and PNG have none and get nullptr.
  static const std::pair<const char*, const char*> kModules[] = {{".webp", "webp.spi"},
                                                                 {".tiff", "tiff.spi"},
                                                                 {".heic", "heif.spi"},
                                                                 {".avif", "heif.spi"},
                                                                 {".jxl", "jxl.spi"}};
  for (const auto& [suffix, module] : kModules)
    if (name.endsWith(suffix))
      return std::make_unique<plugins::testing::HostedPlugIn>(
          (QFileInfo(KELBATCH_PATH).dir().filePath(module)).toUtf8().constData());
  return nullptr;
}

// The list's tip and thumbnails for every format: the size text and an
// 80-pixel thumbnail of the picture.
TEST_F(MixedFolder, PictureInformationOfEveryFormat) {
  for (const MixedPicture& p : kMixedPictures) {
    SCOPED_TRACE(p.name);
    // Kept alive for the whole round of the loop, so the calls below find the plug-in hosted.
    const auto plugin = PlugInFor(p.name);
    if (plugin) {
      // The hosted module must report at least one type before anything is read through it.
      ASSERT_GT(plugin->types(), 0);
    }
    const QString path = src.filePath(p.name);
    // The size text of a JPEG has no depth, while the others add x24: "(400x300)" against
    // "(400x200x24)".
    const QString size = QString::fromLatin1(p.name).endsWith(".jpg")
                             ? QStringLiteral("(%1x%2)").arg(p.width).arg(p.height)
                             : QStringLiteral("(%1x%2x24)").arg(p.width).arg(p.height);
    EXPECT_EQ(PictureSizeText(path), size);
    EXPECT_EQ(PictureSizeText(path, true), size);  // none carries an orientation
    // An 80-pixel square thumbnail, allowing one pixel of rounding on each side.
    const DibImage thumbnail = MakeThumbnail(path, {}, true);
    ASSERT_TRUE(thumbnail);
    EXPECT_NEAR(thumbnail.width(), 80, 1);
    EXPECT_NEAR(thumbnail.height(), 80, 1);
    // The picture fills the longer side; the frame around the shorter one is white.
    const bool wide = p.width > p.height;
    // Length of the shorter side inside the square: 400x240 gives 80*240/400 = 48, and 300x400
    // gives 60.
    const int32_t inner =
        int32_t(std::lround(80.0 * std::min(p.width, p.height) / std::max(p.width, p.height)));
    // Thumbnail rows are stored bottom up, so row y from the top sits at height-1-y.
    auto at = [&](int32_t x, int32_t y) {
      return thumbnail.pixels() + size_t(thumbnail.height() - 1 - y) * thumbnail.stride() + 3 * x;
    };
    // A wide picture leaves frame above and below it, a tall one left and right, so (40,0) or
    // (0,40) lies in the frame.
    const uint8_t* edge = wide ? at(40, 0) : at(0, 40);
    // The AND of the three bytes is 255 only when all three are 255, that is, white.
    EXPECT_EQ(edge[0] & edge[1] & edge[2], 255);
    const uint8_t* middle = at(40, 40);
    // Two pixels inside the picture's far edge. For 400x240 the picture fills 48 rows centred in
    // 80, rows 16 to 63, and (80+48)/2-2 = 62 lies within them.
    const uint8_t* last = wide ? at(40, (80 + inner) / 2 - 2) : at((80 + inner) / 2 - 2, 40);
    // Passes when at least one of the six bytes is below 255, so the middle and the edge of the
    // picture are not both white.
    EXPECT_NE(middle[0] & middle[1] & middle[2] & last[0] & last[1] & last[2], 255);
  }
}

// The same folder to WebP under a size limit below what the asked quality
// gives: every output at its size, decoded by libwebp, and at or under the limit.
TEST_F(MixedFolder, GoesToWebpUnderASizeLimit) {
  const QStringList common = {"--out", out.path(), "--rule", "3",         "--value",
                              "200",   "--format", "webp",   "--quality", "95"};
  // A first run without a limit measures what quality 95 gives each picture.
  Outcome free = Run(common + QStringList{src.path()});
  ASSERT_EQ(free.status, 0) << free.err.toStdString();
  // The limit lies below the larger outputs, which must then be searched
  // down, and above the smaller ones, which stay at the quality asked.
  std::map<QString, qint64> free_size;
  qint64 largest = 0;
  for (const MixedPicture& p : kMixedPictures) {
    // Keyed by source file name, the form matched against each report line's source below.
    free_size[QFileInfo(p.name).fileName()] = QFileInfo(Output(p, ".webp")).size();
    largest = std::max(largest, QFileInfo(Output(p, ".webp")).size());
  }
  // Emptied so that the limited run writes the same names again.
  for (const QString& name : OutFiles()) QFile::remove(QDir(out.path()).filePath(name));
  // Three quarters of the largest file puts the largest above the limit, so at least one search
  // happens. Example: 40000 bytes gives a limit of 30000.
  const qint64 limit = largest * 3 / 4;
  ASSERT_GT(limit, 1000);

  const QString report = home.filePath("report.jsonl");
  Outcome r = Run(
      common + QStringList{"--max-size", QString::number(limit), "--report", report, src.path()});
  EXPECT_EQ(r.status, 0) << r.err.toStdString();
  EXPECT_EQ(OutFiles(), OutputNames(".webp"));
  for (const MixedPicture& p : kMixedPictures) {
    SCOPED_TRACE(p.name);
    const QString file = Output(p, ".webp");
    EXPECT_LE(QFileInfo(file).size(), limit);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    int width = 0, height = 0;
    uint8_t* rgb = WebPDecodeRGB(reinterpret_cast<const uint8_t*>(bytes.constData()),
                                 size_t(bytes.size()), &width, &height);
    ASSERT_TRUE(rgb);
    WebPFree(rgb);
    EXPECT_EQ(width, p.width / 2);
    EXPECT_EQ(height, p.height / 2);
  }
  QFile lines(report);
  ASSERT_TRUE(lines.open(QIODevice::ReadOnly));
  int outputs = 0, searched = 0;
  // The split leaves an empty last piece; it parses to an empty object and falls out at the status
  // check.
  for (const QByteArray& line : lines.readAll().split('\n')) {
    const QJsonObject o = QJsonDocument::fromJson(line).object();
    if (o.value("status").toString() != "saved") continue;
    ++outputs;
    // A picture whose free size was over the limit must report a quality below 95; one under the
    // limit keeps exactly 95.
    const bool over = free_size[QFileInfo(o.value("source").toString()).fileName()] > limit;
    searched += over;
    if (over) {
      EXPECT_LT(o.value("quality").toInt(), 95) << line.toStdString();
    } else {
      EXPECT_EQ(o.value("quality").toInt(), 95) << line.toStdString();
    }
  }
  EXPECT_EQ(outputs, int(std::size(kMixedPictures)));
  // Holds by the choice of the limit; it fails only if no report line went through the search.
  EXPECT_GT(searched, 0);
}

TEST_F(Command, ExistingNameWithoutTerminalGetsANumberedName) {
  Picture("a.jpg", 100, 80);
  // An empty file under the name the output would take.
  QFile(QDir(out.path()).filePath("t_a.jpg")).open(QIODevice::WriteOnly);
  // Rule 1 fixes the width: 100x80 at 50 gives 50x40.
  Outcome r = Run({"--out", out.path(), "--rule", "1", "--value", "50", "--on-exists", "ask",
                   src.filePath("a.jpg")});
  EXPECT_EQ(r.status, 0) << r.err.toStdString();
  EXPECT_EQ(OutFiles(), (QStringList{"t_a(1).jpg", "t_a.jpg"}));
  EXPECT_TRUE(r.err.contains("は既に存在しています。")) << r.err.toStdString();
  EXPECT_EQ(QFileInfo(QDir(out.path()).filePath("t_a.jpg")).size(), 0);  // never overwritten
}

TEST_F(Command, FailedPictureGivesStatusOneAndTheLogFile) {
  Picture("a.jpg", 100, 80);
  QFile broken(src.filePath("broken.jpg"));
  broken.open(QIODevice::WriteOnly);
  broken.write("not a picture");
  broken.close();
  const QString log = out.filePath("run.txt");
  // --same-folder=small puts the outputs in a folder named small beside the sources. Rule 0 is a
  // percentage, so 100x80 at 50 gives 50x40.
  Outcome r = Run(
      {"--same-folder=small", "--rule", "0", "--value", "50", "--log", log, "--quiet", src.path()});
  // One picture failed, so the status is 1 even though the other was saved.
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(QFileInfo::exists(src.filePath("small/t_a.jpg")));
  QFile f(log);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(f.readAll());
  // The failure reaches the log file even under --quiet.
  EXPECT_TRUE(text.contains("(x)画像ファイルの読み込みに失敗した為、処理できませんでした。"));
  EXPECT_TRUE(r.out.isEmpty());  // --quiet
}

TEST_F(Command, SmallPictureWithoutTerminalIsSkipped) {
  Picture("a.jpg", 100, 80);
  // A width of 400 for a 100-wide picture makes it a small picture.
  Outcome r = Run({"--out", out.path(), "--rule", "1", "--value", "400", src.path()});
  // The skip answered for the missing terminal still gives status 1, and nothing is written.
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(OutFiles().isEmpty());
  EXPECT_TRUE(r.err.contains("保存しない（スキップ）"));
}

// Camera photographs read by plug-ins, each stored on its side with Exif
// orientation 6 and a colour profile: a HEIC whose own rotation libheif
// applies (the Exif tag must not turn it again) and a WebP that only the tag
// turns. Both come out upright as JPEG, with the profile and an Exif block
// that says 1.
TEST_F(Command, PlugInPhotosComeOutUprightWithTheirProfile) {
  // The upright size; the stored pixels are these turned, kH wide and kW high.
  constexpr int kW = 64, kH = 48;  // upright
  struct Rgb {
    uint8_t r, g, b;
  };
  // Four quadrants of different colours, so any wrong turn or mirror moves a colour into a checked
  // corner.
  auto upright = [&](int x, int y) -> Rgb {
    const bool right = x >= kW / 2, bottom = y >= kH / 2;
    return bottom ? (right ? Rgb{230, 230, 230} : Rgb{30, 30, 220})
                  : (right ? Rgb{30, 200, 30} : Rgb{220, 30, 30});
  };
  // The stored rows, kH wide and kW high: shown turned a quarter clockwise.
  plugins::testing::Pixels stored{kH, kW, 3, {}};
  stored.bytes.resize(size_t(kW) * kH * 3);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const Rgb c = upright(x, y);
      // Upright (x, y) is stored at row kW-1-x, column y. Example: the red top-left (0,0) lands at
      // row 63, column 0, the stored bottom-left, which a clockwise quarter turn brings back to
      // the top-left.
      uint8_t* p = &stored.bytes[(size_t(kW - 1 - x) * kH + size_t(y)) * 3];
      p[0] = c.r, p[1] = c.g, p[2] = c.b;
    }
  // Kept through --keep-icc and compared byte for byte below.
  stored.icc = plugins::testing::WideGamutProfile();
  ASSERT_FALSE(stored.icc.empty());
  // Exif in TIFF form whose orientation tag is 6.
  const std::vector<uint8_t> tiff = plugins::testing::TiffWithOrientation(6);

  // The HEIC carries both its own rotation and the Exif tag, so it comes out upright only if
  // exactly one of them is applied.
  WriteFile(src.filePath("h.heic"),
            plugins::testing::EncodeHeif(heif_compression_HEVC, stored, true,
                                         heif_orientation_rotate_90_cw, tiff));
  // The same stored pixels as a bottom-up BGR bitmap for the WebP encoder: stored row y becomes
  // bitmap row kW-1-y, with red and blue swapped.
  DibImage rows;
  int32_t stride = 0;
  ASSERT_EQ(CreateFullColorBitmap(rows.header_slot(), rows.pixels_slot(), kH, kW, &stride, nullptr),
            -1);
  for (int y = 0; y < kW; ++y)
    for (int x = 0; x < kH; ++x) {
      const uint8_t* in = &stored.bytes[(size_t(y) * kH + size_t(x)) * 3];
      uint8_t* bgr = rows.pixels() + size_t(kW - 1 - y) * size_t(stride) + 3 * size_t(x);
      bgr[0] = in[2], bgr[1] = in[1], bgr[2] = in[0];
    }
  const QByteArray profile(reinterpret_cast<const char*>(stored.icc.data()),
                           qsizetype(stored.icc.size()));
  // The Exif block goes in with its six-byte header ahead of the TIFF data. The length 6 is needed
  // because the literal holds NUL bytes and would otherwise stop at the first one.
  const QByteArray webp =
      EncodeWebp(rows, 100, true,
                 QByteArray("Exif\0\0", 6) +
                     QByteArray(reinterpret_cast<const char*>(tiff.data()), qsizetype(tiff.size())),
                 profile);
  ASSERT_FALSE(webp.isEmpty());
  WriteFile(src.filePath("w.webp"), std::vector<uint8_t>(webp.begin(), webp.end()));

  // Rule 0 at 100 keeps the size, so only the turn changes the shape.
  Outcome r = Run({"--out", out.path(), "--rule", "0", "--value", "100", "--quality", "95",
                   "--auto-orient", "--exif", "--keep-icc", src.path()});
  EXPECT_EQ(r.status, 0) << r.err.toStdString();
  EXPECT_EQ(OutFiles(), (QStringList{"t_h.jpg", "t_w.jpg"}));
  for (const QString name : {"t_h.jpg", "t_w.jpg"}) {
    SCOPED_TRACE(name.toStdString());
    const QString file = QDir(out.path()).filePath(name);
    DibImage image;
    ASSERT_EQ(
        LoadPicFile(file.toUtf8().constData(), 0, image.header_slot(), image.pixels_slot(), 0), -1);
    // Both come out 64x48: the HEIC turned once, the WebP turned by its tag.
    ASSERT_EQ(image.width(), kW);
    ASSERT_EQ(image.height(), kH);
    // The centres of the four quadrants.
    for (const auto& [x, y] : {std::pair{8, 8}, {56, 8}, {8, 40}, {56, 40}}) {
      const uint8_t* bgr = image.pixels() + size_t(kH - 1 - y) * size_t(image.stride()) + 3 * x;
      const Rgb want = upright(x, y);
      // 12 levels of slack for the JPEG loss at quality 95.
      EXPECT_NEAR(bgr[2], want.r, 12) << x << "," << y;
      EXPECT_NEAR(bgr[1], want.g, 12) << x << "," << y;
      EXPECT_NEAR(bgr[0], want.b, 12) << x << "," << y;
    }
    void* block = nullptr;
    int32_t length = 0;
    ASSERT_EQ(GetICCProfile(file.toUtf8().constData(), 0, &block, &length), -1);
    // The profile must come through unchanged.
    EXPECT_EQ(QByteArray(static_cast<const char*>(block), length), profile);
    BlockFree(block);
    const QByteArray exif = ReadExifBlock(file);
    EXPECT_TRUE(exif.startsWith(QByteArray("Exif\0\0", 6)));
    // Orientation 1, since the pixels are already upright; a 6 here would make a viewer turn them
    // again.
    EXPECT_EQ(ExifOrientation(exif), 1);
  }
}

// The tip's size text stands the WebP photograph upright by its Exif tag,
// and leaves the HEIC one, which libheif already turned, as it comes.
TEST_F(Command, PlugInPhotosSizeTextStandsUpright) {
  // Stored 48 wide and 64 high, every byte 90.
  plugins::testing::Pixels stored{48, 64, 3, std::vector<uint8_t>(48 * 64 * 3, 90)};
  const std::vector<uint8_t> tiff = plugins::testing::TiffWithOrientation(6);
  const QString heic = src.filePath("h.heic"), webp = src.filePath("w.webp");
  WriteFile(heic, plugins::testing::EncodeHeif(heif_compression_HEVC, stored, false,
                                               heif_orientation_rotate_90_cw, tiff));
  DibImage rows;
  int32_t stride = 0;
  ASSERT_EQ(CreateFullColorBitmap(rows.header_slot(), rows.pixels_slot(), 48, 64, &stride, nullptr),
            -1);
  // Only the bitmap's size and the tag matter here, and the pixel content is not looked at. The
  // TIFF goes in bare, without the Exif header of the test above.
  const QByteArray file =
      EncodeWebp(rows, 80, false,
                 QByteArray(reinterpret_cast<const char*>(tiff.data()), qsizetype(tiff.size())));
  WriteFile(webp, std::vector<uint8_t>(file.begin(), file.end()));
  {
    const auto plugin = PlugInFor(webp);
    // Without the upright flag, the stored 48x64 is given; with it, the orientation-6 tag swaps it
    // to 64x48.
    EXPECT_EQ(PictureSizeText(webp), "(48x64x24)");
    EXPECT_EQ(PictureSizeText(webp, true), "(64x48x24)");
    const DibImage thumbnail = MakeThumbnail(webp, {}, true);
    ASSERT_TRUE(thumbnail);
  }
  const auto plugin = PlugInFor(heic);
  // libheif has already turned the HEIC, so both forms give 64x48 and the tag is not applied a
  // second time.
  EXPECT_EQ(PictureSizeText(heic), "(64x48x24)");
  EXPECT_EQ(PictureSizeText(heic, true), "(64x48x24)");
}

TEST_F(Command, RunLengthBmpGoesThroughTheSystemLoader) {
  // A run-length BMP, the kind this test expects to reach the system loader.
  ASSERT_TRUE(QFile::copy(RLE_BMP_FIXTURE, src.filePath("rle.bmp")));
  // --on-small enlarge keeps the picture from being skipped should it be smaller than the target.
  Outcome r = Run({"--out", out.path(), "--rule", "0", "--value", "200", "--format", "bmp",
                   "--on-small", "enlarge", src.path()});
  EXPECT_EQ(r.status, 0) << r.err.toStdString();
  DibImage image;
  ASSERT_EQ(LoadBMP(QDir(out.path()).filePath("t_rle.bmp").toUtf8().constData(), 0,
                    image.header_slot(), image.pixels_slot(), 0),
            -1);
  EXPECT_EQ(image.width(), 34);
  EXPECT_EQ(image.height(), 22);
}

// kelbatch started in the background with the test's home folder.
void StartKelbatch(QProcess& p, const QString& home, const QStringList& args) {
  // Like Run but without waiting, so the test can poll or signal the running process. Standard
  // input is closed, so no question waits on a terminal.
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("HOME", home);
  env.insert("XDG_DATA_HOME", home + "/.local/share");
  p.setProcessEnvironment(env);
  p.start(KELBATCH_PATH, args);
  p.closeWriteChannel();
}

// A FIFO (or a link to one) named like a picture is a load failure, never a
// run that waits forever on it, with one job or two.
TEST_F(Command, FifoInTheInputFolderIsALoadFailure) {
  Picture("a.jpg", 100, 80);
  // Opening a FIFO for reading blocks until a writer opens it; the run must report a load failure
  // instead of waiting.
  ASSERT_EQ(mkfifo(src.filePath("x.jpg").toUtf8().constData(), 0600), 0);
  // A link to the FIFO that also has a picture's name.
  ASSERT_TRUE(QFile::link(src.filePath("x.jpg"), src.filePath("y.jpg")));
  for (const char* jobs : {"1", "2"}) {
    QTemporaryDir dest;
    QProcess p;
    StartKelbatch(
        p, home.path(),
        {"--out", dest.path(), "--rule", "1", "--value", "50", "--jobs", jobs, src.path()});
    // 30 seconds, then a kill, so a hang fails the test instead of stalling it.
    if (!p.waitForFinished(30000)) {
      p.kill();
      p.waitForFinished();
      FAIL() << "kelbatch hangs on a FIFO with --jobs " << jobs;
    }
    const QString log = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_EQ(p.exitCode(), 1) << jobs;
    // Two failures: x.jpg and the link y.jpg.
    EXPECT_EQ(log.count("(x)画像ファイルの読み込みに失敗した為、処理できませんでした。"), 2)
        << jobs;
    // The real picture is still done beside them.
    EXPECT_TRUE(QFileInfo::exists(QDir(dest.path()).filePath("t_a.jpg"))) << jobs;
  }
}

// Ctrl-C stops a run with two jobs as the abort does.
TEST_F(Command, InterruptStopsARunWithTwoJobs) {
  // 40 identical 900x700 pictures give the run enough work to be caught midway.
  Picture("p.jpg", 900, 700);
  constexpr int kPictures = 40;
  for (int i = 1; i < kPictures; ++i)
    ASSERT_TRUE(QFile::copy(src.filePath("p.jpg"),
                            src.filePath(QString("p%1.jpg").arg(i, 2, 10, QChar('0')))));
  QProcess p;
  StartKelbatch(p, home.path(),
                {"--out", out.path(), "--rule", "1", "--value", "800", "--jobs", "2", src.path()});
  ASSERT_TRUE(p.waitForStarted());
  // Waits up to 600 x 50 ms for the first output; waitForFinished serves as a pause that ends
  // early if the process exits.
  for (int i = 0; i < 600 && OutFiles().isEmpty(); ++i) p.waitForFinished(50);
  // Still running when the SIGINT below is sent, so the stop comes from the signal.
  ASSERT_EQ(p.state(), QProcess::Running) << "the run ended before it could be interrupted";
  ::kill(static_cast<pid_t>(p.processId()), SIGINT);
  if (!p.waitForFinished(60000)) {
    p.kill();
    p.waitForFinished();
    FAIL() << "an interrupt does not stop the run";
  }
  // Status 2 means stopped; the log says so, and fewer than 40 outputs exist.
  EXPECT_EQ(p.exitCode(), 2);
  EXPECT_TRUE(
      QString::fromUtf8(p.readAllStandardOutput()).contains("(!)連続縮小処理を中断しました。"));
  EXPECT_LT(OutFiles().size(), kPictures);
}

// Size and folder texts of the multi-size table that name another folder:
// the run does not start and nothing is written anywhere.
TEST_F(Command, MultiSizeTextsThatLeaveTheDestinationAreRefused) {
  Picture("a.jpg", 100, 80);
  struct Case {
    const char* row_text;
    const char* omit;
    const char* folder_text;
    bool with_out;
  };
  for (const Case& c :
       {Case{"../../", "0", "_a", true}, Case{"_80", "1", "../../../OUTSIDE_", false}}) {
    // Header lines come first, then one row per size: a flag, a width, a height and the name text,
    // the form the size-table test below shows with 30x20 and a_s.bmp. The two cases put ../ into
    // a row's text or into the folder text.
    QString table = "MultiSizeSaveData v1.0\n1\n" + QString(c.omit) + "\n" + c.folder_text + "\n";
    table += "1\n40\n30\n" + QString(c.row_text) + "\n";
    // Seven disabled rows fill the table up to eight.
    for (int i = 1; i < 8; ++i) table += "0\n640\n480\n_x\n";
    const QString file = home.filePath("table.dat");
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(table.toUtf8());
    f.close();
    QStringList args{"--rule", "12", "--sizes", file};
    if (c.with_out) args << "--out" << out.filePath("deep/deeper");
    Outcome r = Run(args << src.filePath("a.jpg"));
    // 64 is the usage-error status, and the message names the forbidden characters.
    EXPECT_EQ(r.status, 64) << c.row_text << c.folder_text;
    EXPECT_TRUE(r.err.contains("ファイル名に使えない文字が入力されています。"))
        << r.err.toStdString();
    // Nothing is written into out, and src still holds only the picture, so no folder was made
    // beside it either.
    EXPECT_EQ(QDir(out.path()).entryList(QDir::Files), QStringList{});
    EXPECT_EQ(QDir(src.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{"a.jpg"});
  }
}

// A file left above --max-size is reported and the exit status says so.
TEST_F(Command, FileAboveMaxSizeIsReported) {
  // A 64x48 picture, its pixels not set, saved as JPEG with a large Exif block.
  DibImage image;
  int32_t stride;
  ASSERT_EQ(
      CreateFullColorBitmap(image.header_slot(), image.pixels_slot(), 64, 48, &stride, nullptr),
      -1);
  JpegRecord record = BuildOptionsRecord(JpegSettings{});
  record.options.merge_tables = 0;
  // The Exif header, a big-endian TIFF header with its first directory at offset 8, then 2000
  // filler bytes. The length 14 is given because the literal holds NUL bytes.
  const QByteArray exif = QByteArray("Exif\0\0MM\0*\0\0\0\x08", 14) + QByteArray(2000, 'e');
  ASSERT_GT(SaveJPEG(src.filePath("e.jpg").toUtf8().constData(), nullptr, image.header(),
                     image.pixels(), &record.options, 0, int32_t(exif.size()), exif.constData()),
            0);
  // With --exif the 2000-byte block alone makes a 1000-byte limit unreachable; with --no-exif the
  // file fits.
  for (const char* keep : {"--exif", "--no-exif"}) {
    QTemporaryDir dest;
    Outcome r = Run({"--out", dest.path(), "--rule", "0", "--value", "50", "--max-size", "1000",
                     keep, src.path()});
    const qint64 size = QFileInfo(QDir(dest.path()).filePath("t_e.jpg")).size();
    if (QString(keep) == "--exif") {
      EXPECT_EQ(r.status, 1) << r.err.toStdString();
      EXPECT_GT(size, 1000);
      EXPECT_TRUE(r.err.contains(QString("byte で保存されました。"))) << r.err.toStdString();
      // Standard output names the file and its exact size.
      EXPECT_TRUE(r.out.contains(QString("[ t_e.jpg ] は %1 byte で保存されました。").arg(size)));
    } else {
      EXPECT_EQ(r.status, 0) << r.err.toStdString();
      EXPECT_LE(size, 1000);
    }
  }
}

// With --exact-size every file lands on the limit itself: that is within it,
// so the run ends well and nothing reads as too large.
TEST_F(Command, ExactSizeFilesOnTheLimitAreWithinIt) {
  Picture("a.jpg", 320, 240);
  Picture("b.bmp", 300, 200);
  const QString report = home.filePath("report.jsonl");
  // --exact-size fills each output to the limit itself, 4000 bytes.
  Outcome r =
      Run({"--out", out.path(), "--rule", "0", "--value", "50", "--max-size", "4000",
           "--exact-size", "--report", report, "--log", home.filePath("run.log"), src.path()});
  EXPECT_EQ(r.status, 0) << r.err.toStdString();
  ASSERT_EQ(OutFiles(), (QStringList{"t_a.jpg", "t_b.jpg"}));
  for (const QString& name : OutFiles())
    EXPECT_EQ(QFileInfo(QDir(out.path()).filePath(name)).size(), 4000);
  QFile log(home.filePath("run.log"));
  ASSERT_TRUE(log.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(log.readAll());
  // The text for a file left above the limit appears neither in the log nor on the terminal.
  EXPECT_FALSE(text.contains(QString("以下にできなかった"))) << text.toStdString();
  EXPECT_FALSE(r.err.contains(QString("以下にできなかった"))) << r.err.toStdString();
  QFile lines(report);
  ASSERT_TRUE(lines.open(QIODevice::ReadOnly));
  int saved = 0;
  for (const QByteArray& line : lines.readAll().split('\n')) {
    // Blank lines, such as the last one after the split, are skipped.
    if (line.trimmed().isEmpty()) continue;
    const QJsonObject o = QJsonDocument::fromJson(line).object();
    if (o.value("status").toString() == "saved") {
      ++saved;
      EXPECT_EQ(o.value("bytes").toInteger(), 4000);
    }
  }
  EXPECT_EQ(saved, 2);
}

// Two runs into one folder at once: every picture of both ends up in a file
// of its own, however their checks and renames interleave.
TEST_F(Command, TwoRunsIntoOneFolderLoseNothing) {
  // 150 identical small BMPs per run and two runs, so 300 outputs.
  constexpr int kPictures = 150;
  Picture("p.bmp", 24, 16);
  for (int i = 1; i < kPictures; ++i)
    ASSERT_TRUE(QFile::copy(src.filePath("p.bmp"),
                            src.filePath(QString("p%1.bmp").arg(i, 3, 10, QChar('0')))));
  // One job each and --on-exists rename, so every clash becomes a numbered name instead of a lost
  // file.
  const QStringList args{"--out",       out.path(), "--rule",  "1",       "--value",
                         "16",          "--format", "bmp",     "--jobs",  "1",
                         "--on-exists", "rename",   "--quiet", src.path()};
  QProcess a, b;
  for (QProcess* p : {&a, &b}) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", home.path());
    env.insert("XDG_DATA_HOME", home.filePath(".local/share"));
    p->setProcessEnvironment(env);
  }
  a.start(KELBATCH_PATH, args);
  b.start(KELBATCH_PATH, args);
  // Both runs are started before either is waited for, so their checks and renames overlap.
  ASSERT_TRUE(a.waitForFinished(120000));
  ASSERT_TRUE(b.waitForFinished(120000));
  for (QProcess* p : {&a, &b}) {
    EXPECT_EQ(p->exitCode(), 0);
    EXPECT_TRUE(QString::fromUtf8(p->readAllStandardError())
                    .contains(QString("%1個の画像が保存されました。").arg(kPictures)));
  }
  // Each source of each run has an output of its own: 2 x 150.
  EXPECT_EQ(OutFiles().size(), 2 * kPictures);
}

TEST_F(Command, UsageErrors) {
  Picture("a.jpg", 100, 80);
  // Rule 99 does not exist; status 64 is the usage error.
  EXPECT_EQ(Run({"--rule", "99", "x.jpg"}).status, 64);
  EXPECT_EQ(Run({src.path()}).status, 64);  // no destination
  // ? is not allowed in a file name.
  EXPECT_EQ(Run({"--out", out.path(), "--name-text", "a?b", src.path()}).status, 64);
  Outcome help = Run({"--help"});
  EXPECT_EQ(help.status, 0);
  // Help goes to standard output with status 0.
  EXPECT_TRUE(help.out.contains("--on-exists ask|rename|skip|overwrite|defer"));
  EXPECT_TRUE(help.out.contains("-r, --recursive"));
}

// The settings file and size table of a command test.
QString WriteFile(const QTemporaryDir& dir, const QString& name, const QByteArray& text) {
  // Returns the file's full path. EXPECT rather than ASSERT, because the function must return a
  // value.
  QFile f(dir.filePath(name));
  EXPECT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(text);
  return f.fileName();
}

// An invalid QSize when the file cannot be loaded, so a comparison fails instead of reading an
// empty image.
QSize OutSize(const QTemporaryDir& out, const QString& name) {
  DibImage image;
  if (LoadPicFile(QDir(out.path()).filePath(name).toUtf8().constData(), 0, image.header_slot(),
                  image.pixels_slot(), 0) != zanto::kDone)
    return {};
  return {image.width(), image.height()};
}

TEST_F(Command, SettingsFilesThatCannotBeUsedAreUsageErrorsNamingThem) {
  Picture("a.bmp", 40, 30);
  // A folder named like a settings file.
  QDir(home.path()).mkdir("folder.ini");
  QByteArray big("[QVT]\n;");
  // 5 << 20 = 5,242,880 filler bytes after a comment mark.
  big.append(5 << 20, 'x');
  const QString oversized = WriteFile(home, "big.ini", big);
  // An endless device, a missing file, a folder and an oversized file: each is refused with 64 and
  // its path in the message.
  for (const QString& path :
       {QString("/dev/zero"), home.filePath("none.ini"), home.filePath("folder.ini"), oversized}) {
    Outcome r = Run({"--settings", path, "--out", out.path(), src.path()});
    EXPECT_EQ(r.status, 64) << path.toStdString();
    EXPECT_TRUE(r.err.contains(path)) << r.err.toStdString();
  }
  // No run started for any of them.
  EXPECT_TRUE(OutFiles().isEmpty());
  // A stored value that is refused names the file it came from.
  const QString bad = WriteFile(home, "bad.ini", "[QVT]\nFnPreFix = a?b\n");
  Outcome r =
      Run({"--settings", bad, "--out", out.path(), "--rule", "1", "--value", "20", src.path()});
  EXPECT_EQ(r.status, 64);
  EXPECT_TRUE(r.err.contains("FnPreFix in " + bad)) << r.err.toStdString();
}

// Stored values come with spaces around "=" and beyond the sliders' limits.
TEST_F(Command, StoredSizeValuesAreReadWithinTheirLimits) {
  Picture("a.bmp", 400, 300);
  struct Case {
    const char* settings;
    QSize size;
  } cases[] = {
      {"[QVT]\nCMethod = 1\nCV1 = 50\n", {50, 38}},
      {"[QVT]\nCMethod=1\nCV1=2000\nMaxPixel=200\n", {200, 150}},
      {"[QVT]\nCMethod=0\nCV0=300\nMaxRate=1\n", {400, 300}},
      {"[QVT]\nCMethod=0\nCV0=-5\n", {4, 3}},
      {"[QVT]\nCMethod=7\nCV5=0\nCV52=5000\nMaxPixel=100\n", {1, 100}},
  };
  // Rule 1 is a width and rule 0 a percentage. 50 of 400x300 gives 50x38 (37.5 rounded); 2000 is
  // cut to MaxPixel 200, giving 200x150; 300% is held to 100% by MaxRate=1; -5 is raised to 1%,
  // giving 4x3; rule 7's values go to 1 and to MaxPixel, giving 1x100.
  for (const Case& c : cases) {
    // Emptied each round, so the output name stays t_a.bmp.
    QDir(out.path()).removeRecursively();
    QDir().mkpath(out.path());
    const QString settings = WriteFile(home, "s.ini", c.settings);
    // --on-small enlarge, so the cases that grow or keep the picture are not skipped.
    Outcome r = Run({"--settings", settings, "--out", out.path(), "--format", "bmp", "--on-small",
                     "enlarge", src.path()});
    EXPECT_EQ(r.status, 0) << c.settings << r.err.toStdString();
    EXPECT_EQ(OutSize(out, "t_a.bmp"), c.size) << c.settings;
  }
}

TEST_F(Command, ValuesBeyondTheirLimitsAreUsageErrorsNamingTheLimit) {
  Picture("a.bmp", 40, 30);
  // Lowers the limits to MaxPixel 500 and MaxRate 3, that is, 300%.
  const QString settings = WriteFile(home, "s.ini", "[QVT]\nMaxPixel=500\nMaxRate=3\n");
  struct Case {
    QStringList args;
    const char* limit;
  } cases[] = {
      {{"--rule", "1", "--value", "501"}, "MaxPixel"},
      {{"--rule", "5", "--value", "100", "--value2", "501"}, "MaxPixel"},
      {{"--rule", "0", "--value", "301"}, "MaxRate"},
  };
  for (const Case& c : cases) {
    // --out names a folder that does not exist yet, to show that a refused run makes none.
    Outcome r = Run(QStringList{"--settings", settings, "--out", home.filePath("new")} + c.args +
                    QStringList{src.path()});
    EXPECT_EQ(r.status, 64) << c.args.join(' ').toStdString();
    EXPECT_TRUE(r.err.contains(c.limit)) << r.err.toStdString();
  }
  EXPECT_FALSE(QFileInfo::exists(home.filePath("new")));  // a refused run makes no folder
  // 500 is at the limit and accepted; the 40-wide picture is enlarged to it.
  Outcome at = Run({"--settings", settings, "--out", out.path(), "--rule", "1", "--value", "500",
                    "--on-small", "enlarge", "--format", "bmp", src.path()});
  EXPECT_EQ(at.status, 0) << at.err.toStdString();
}

TEST_F(Command, DebugLogWhenTheSettingsAskForIt) {
  Picture("a.bmp", 40, 30);
  const QString folder = QDir(home.path()).filePath("Documents/Zanto_Debug");
  // Without the setting, no debug folder appears under Documents.
  Outcome quiet = Run({"--out", out.path(), "--rule", "1", "--value", "20", src.path()});
  EXPECT_EQ(quiet.status, 0);
  EXPECT_FALSE(QFileInfo::exists(folder));
  const QString settings = WriteFile(home, "s.ini", "[QVT]\nDbgMode=1\n");
  // overwrite, because the first run's output is still in out.
  Outcome r = Run({"--settings", settings, "--out", out.path(), "--rule", "1", "--value", "20",
                   "--on-exists", "overwrite", src.path()});
  EXPECT_EQ(r.status, 0) << r.err.toStdString();
  QFile log(folder + "/log0.txt");
  ASSERT_TRUE(log.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(log.readAll());
  // The debug log begins with its opening banner, names a step, and holds the normal-end banner.
  EXPECT_TRUE(text.startsWith("＝＝＝＝＝＝　ログ記録開始（")) << text.left(80).toStdString();
  EXPECT_TRUE(text.contains("【LoadReg_Ren】開始"));
  EXPECT_TRUE(text.contains("◎●◎●◎●　正　常　終　了　◎●◎●◎●"));
}

// A 1-bit BMP of 1200 x 1000 pixels in 150 KB.
QByteArray OneBitBmp(int32_t w, int32_t h) {
  // BMP rows are padded to 4 bytes: 1200 pixels take (1231/32)*4 = 152 bytes, and 1000 rows take
  // 152,000 bytes.
  const int32_t stride = ((w + 31) / 32) * 4;
  QByteArray b;
  // Appends v with its least significant byte first, since BMP fields are little-endian.
  auto put = [&](int64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) b.append(char((v >> (8 * i)) & 0xff));
  };
  b.append("BM");
  // File header: the total size (62 bytes of headers and palette plus the pixels), a reserved
  // zero, and the pixel offset 62.
  put(62 + int64_t(stride) * h, 4);
  put(0, 4);
  put(62, 4);
  // Info header: its size 40, width, height, one plane, 1 bit per pixel, no compression and the
  // pixel size; then the resolution, two palette colours and no important-colour count.
  put(40, 4), put(w, 4), put(h, 4), put(1, 2), put(1, 2), put(0, 4), put(int64_t(stride) * h, 4);
  put(2835, 4), put(2835, 4), put(2, 4), put(0, 4);
  put(0, 4), put(0xffffff, 4);  // black, white
  // Each byte alternates 0 and 1 bits, so the picture is stripes.
  b.append(QByteArray(stride * h, '\x55'));
  return b;
}

TEST_F(Command, PicturesAboveThePixelLimitFailToLoad) {
  WriteFile(src, "big.bmp", OneBitBmp(1200, 1000));
  const QStringList run{"--out",    out.path(), "--rule",      "1",         "--value", "60",
                        "--format", "bmp",      "--on-exists", "overwrite", src.path()};
  // 1200x1000 is 1.2 million pixels: a limit of 1 refuses it, and 2 lets it through.
  Outcome over = Run(QStringList{"--max-pixels", "1"} + run);
  EXPECT_EQ(over.status, 1);
  EXPECT_TRUE(over.out.contains("(x)画像ファイルの読み込みに失敗した為、処理できませんでした。"))
      << over.out.toStdString();
  EXPECT_TRUE(OutFiles().isEmpty());
  const QString settings = WriteFile(home, "s.ini", "[QVT]\nMaxMegaPixels=1\n");
  // The same limit, taken from the settings.
  EXPECT_EQ(Run(QStringList{"--settings", settings} + run).status, 1);
  EXPECT_TRUE(OutFiles().isEmpty());
  Outcome within = Run(QStringList{"--max-pixels", "2"} + run);
  EXPECT_EQ(within.status, 0) << within.err.toStdString();
  // Rule 1 at 60: 1000*60/1200 = 50.
  EXPECT_EQ(OutSize(out, "t_big.bmp"), QSize(60, 50));
}

TEST_F(Command, PicturesGoInTheOrderGiven) {
  Picture("c.bmp", 30, 10);
  QDir(src.path()).mkdir("f");
  Picture("f/B.bmp", 20, 10);
  Picture("f/a.bmp", 10, 10);
  Picture("d.bmp", 40, 10);
  // --name-rule 2 numbers the outputs in order, with one job.
  Outcome r = Run({"--out", out.path(), "--rule", "0", "--value", "100", "--format", "bmp",
                   "--name-rule", "2", "--jobs", "1", src.filePath("c.bmp"), src.filePath("f"),
                   src.filePath("d.bmp"), src.filePath("f/a.bmp")});
  EXPECT_EQ(r.status, 0) << r.err.toStdString();
  // Four outputs, not five: f/a.bmp, named again after its folder, is not done a second time.
  EXPECT_EQ(OutFiles(), (QStringList{"t_0.bmp", "t_1.bmp", "t_2.bmp", "t_3.bmp"}));
  const int widths[] = {30, 10, 20, 40};  // c, then the folder sorted (a, B), then d
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(OutSize(out, QString("t_%1.bmp").arg(i)).width(), widths[i]) << i;
}

TEST_F(Command, NamesThatAreNotUtf8AreReportedAsNotProcessed) {
  Picture("ok.bmp", 40, 30);
  // Byte 0xff is never valid in UTF-8, so this name can only be made with open(2) on raw bytes.
  const QByteArray bad = QFile::encodeName(src.path()) + "/bad\xff.bmp";
  {
    QFile from(src.filePath("ok.bmp"));
    ASSERT_TRUE(from.open(QIODevice::ReadOnly));
    const QByteArray bytes = from.readAll();
    const int fd = ::open(bad.constData(), O_CREAT | O_WRONLY, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, bytes.constData(), size_t(bytes.size())), bytes.size());
    ::close(fd);
  }
  // In a folder.
  Outcome r = Run({"--out", out.path(), "--rule", "1", "--value", "20", src.path()});
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(r.err.contains("not valid UTF-8")) << r.err.toStdString();
  EXPECT_EQ(OutFiles(), QStringList{"t_ok.jpg"});
  // Named on the command line, as the shell passes its bytes.
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("HOME", home.path());
  env.insert("XDG_CONFIG_HOME", home.filePath(".config"));
  env.insert("XDG_DATA_HOME", home.filePath(".local/share"));
  p.setProcessEnvironment(env);
  // printf in the shell turns \377 into that byte, so kelbatch gets the name as raw argument
  // bytes; $0 is kelbatch itself.
  p.start("/bin/sh",
          {"-c",
           "exec \"$0\" --out \"$1\" --rule 1 --value 20 --on-exists overwrite \"$2\" \"$(printf "
           "\"$3\")\"",
           KELBATCH_PATH, out.path(), src.filePath("ok.bmp"), src.path() + "/bad\\377.bmp"});
  p.closeWriteChannel();
  ASSERT_TRUE(p.waitForFinished(120000));
  // The bad name is reported and the run ends with 1; the good one goes through.
  EXPECT_EQ(p.exitCode(), 1);
  EXPECT_TRUE(QString::fromUtf8(p.readAllStandardError()).contains("not valid UTF-8"));
}

TEST_F(Command, DestinationThatCannotBeMadeHasItsOwnStatus) {
  Picture("a.bmp", 40, 30);
  // A file where the destination's parent folder would have to be.
  WriteFile(home, "blocker", "a file where a folder should be");
  Outcome r =
      Run({"--out", home.filePath("blocker/out"), "--rule", "1", "--value", "20", src.path()});
  // 73 rather than the usage error 64, and no pointer to --help.
  EXPECT_EQ(r.status, 73);
  EXPECT_TRUE(r.err.contains(home.filePath("blocker/out"))) << r.err.toStdString();
  EXPECT_FALSE(r.err.contains("--help"));
}

TEST_F(Command, SizeTableFromTheStoreOrAFile) {
  Picture("a.bmp", 400, 300);
  Outcome help = Run({"--help"});
  // The stored table's place follows XDG_DATA_HOME, which Run points into home.
  const QString stored = home.filePath(".local/share/KESTRIN/Kelmarin/MultiSize/mainpara.dat");
  EXPECT_TRUE(help.out.contains(stored)) << help.out.toStdString();
  EXPECT_TRUE(help.out.contains("MultiSizeSaveData v1.0"));
  EXPECT_TRUE(help.out.contains("--sizes FILE"));
  EXPECT_TRUE(help.out.contains("73"));
  // One enabled row of 30x20 with the text _s, then seven disabled ones.
  QByteArray table = "MultiSizeSaveData v1.0\n1\n0\n_a\n1\n30\n20\n_s\n";
  for (int i = 2; i <= 8; ++i) table += "0\n640\n480\n_" + QByteArray::number(i) + "\n";
  const QString file = WriteFile(home, "table.dat", table);
  Outcome r =
      Run({"--out", out.path(), "--rule", "12", "--sizes", file, "--format", "bmp", src.path()});
  EXPECT_EQ(r.status, 0) << r.err.toStdString();
  // The row's text goes after the base name: a_s.bmp, without the t_ prefix.
  EXPECT_EQ(OutFiles(), QStringList{"a_s.bmp"});
  EXPECT_EQ(OutSize(out, "a_s.bmp"), QSize(30, 20));
  const QString foreign = WriteFile(home, "foreign.dat", "something else\n");
  // A missing table, a table in another format, and --sizes without rule 12 are each usage errors.
  for (const QStringList& args :
       {QStringList{"--rule", "12", "--sizes", home.filePath("none.dat")},
        QStringList{"--rule", "12", "--sizes", foreign}, QStringList{"--sizes", file}}) {
    Outcome refused = Run(QStringList{"--out", out.path()} + args + QStringList{src.path()});
    EXPECT_EQ(refused.status, 64) << args.join(' ').toStdString();
  }
}

}  // namespace
}  // namespace kelmarin

namespace kelmarin {
namespace {

// The JSON lines of a report, or of what a process wrote to its standard output.
QList<QJsonObject> JsonLines(const QByteArray& bytes) {
  // Blank lines are skipped. A line that is not a JSON object fails the test but still adds an
  // empty object, so the count stays right.
  QList<QJsonObject> lines;
  for (const QByteArray& line : bytes.split('\n')) {
    if (line.isEmpty()) continue;
    const QJsonDocument doc = QJsonDocument::fromJson(line);
    EXPECT_TRUE(doc.isObject()) << line.toStdString();
    lines << doc.object();
  }
  return lines;
}

QByteArray ReadAll(const QString& path) {
  QFile f(path);
  // Empty when the file cannot be opened.
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// "-" is standard output; a FIFO is written through, to the reader waiting on
// it, and stays a FIFO.
TEST_F(Command, ReportAndLogGoToStandardOutputAndFifos) {
  Picture("a.jpg", 120, 90);
  // --report - sends the JSON lines to standard output, and --quiet keeps the log off it.
  Outcome r = Run({"--out", out.path(), "--rule", "1", "--value", "60", "--quiet", "--report", "-",
                   src.path()});
  EXPECT_EQ(r.status, 0) << r.err.toStdString();
  // No file named - appears in the working folder.
  EXPECT_FALSE(QFileInfo::exists("-"));
  const QList<QJsonObject> lines = JsonLines(r.out.toUtf8());
  // One line for the picture and one for the summary.
  ASSERT_EQ(lines.size(), 2) << r.out.toStdString();
  EXPECT_EQ(lines[0]["status"].toString(), "saved");
  EXPECT_EQ(lines[1]["type"].toString(), "summary");

  const QString fifo = home.filePath("log.fifo");
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  QProcess reader;
  // A reader must hold the FIFO open, or the writer's open would wait.
  reader.start("cat", {fifo});
  ASSERT_TRUE(reader.waitForStarted());
  QTemporaryDir dest;
  r = Run(
      {"--out", dest.path(), "--rule", "1", "--value", "60", "--quiet", "--log", fifo, src.path()});
  EXPECT_EQ(r.status, 0) << r.err.toStdString();
  // cat ends only after the last writer closes the FIFO, which shows that the log went into it.
  if (!reader.waitForFinished(20000)) {
    reader.kill();
    reader.waitForFinished();
    FAIL() << "the FIFO's reader got no end: the log went elsewhere";
  }
  EXPECT_TRUE(QString::fromUtf8(reader.readAllStandardOutput()).contains("連続縮小処理 =開始="));
  struct stat st;
  ASSERT_EQ(::stat(QFile::encodeName(fifo).constData(), &st), 0);
  // Still a FIFO afterwards, not replaced by a regular file.
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

// A folder or a place that cannot take a file: a usage error before anything runs.
TEST_F(Command, LogOrReportThatCannotBeWrittenIsAUsageError) {
  Picture("a.jpg", 120, 90);
  for (const char* option : {"--log", "--report"})
    for (const QString& place : {home.path(), home.filePath("missing/x.txt")}) {
      Outcome r =
          Run({"--out", out.path(), "--rule", "1", "--value", "60", option, place, src.path()});
      EXPECT_EQ(r.status, 64) << option << " " << place.toStdString();
      // The message starts with the option's name.
      EXPECT_TRUE(r.err.contains(QString(option) + ": ")) << r.err.toStdString();
      EXPECT_TRUE(OutFiles().isEmpty());
    }
}

// Under a file size limit a write fails like one on a full disk: the run
// goes on to its end with its log and report, and leaves no scratch files.
TEST_F(Command, FileSizeLimitFailsTheSavesInsteadOfKilling) {
  Picture("a.bmp", 200, 150);
  Picture("b.bmp", 200, 150);
  const QString log = home.filePath("log.txt"), report = home.filePath("r.jsonl");
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("HOME", home.path());
  env.insert("XDG_DATA_HOME", home.filePath(".local/share"));
  p.setProcessEnvironment(env);
  // 16 blocks of 512 bytes (or of 1024): the log and the report fit, a
  // 200 x 150 BMP of 90 KB does not.
  p.start("sh", {"-c", "ulimit -f 16 && exec \"$0\" \"$@\"", KELBATCH_PATH, "--out", out.path(),
                 "--rule", "0", "--value", "100", "--format", "bmp", "--on-small", "keep",
                 "--quiet", "--log", log, "--report", report, src.path()});
  ASSERT_TRUE(p.waitForFinished(60000));
  // A normal exit: going over the file size limit did not end the process by a signal.
  EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(p.exitCode(), 1) << p.readAllStandardError().toStdString();
  // Both saves failed, each with an (x) line in the log.
  EXPECT_EQ(QString::fromUtf8(ReadAll(log)).count("(x)"), 2) << ReadAll(log).toStdString();
  const QList<QJsonObject> lines = JsonLines(ReadAll(report));
  // Two failed pictures and the summary.
  ASSERT_EQ(lines.size(), 3);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(lines[i]["status"].toString(), "failed");
    EXPECT_EQ(lines[i]["codes"].toArray(), QJsonArray{13});
  }
  // Hidden files are included, so no scratch file of a failed save may stay behind.
  EXPECT_TRUE(QDir(out.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

// SIGTERM and SIGHUP stop a run as Ctrl-C does; the report holds a line for
// every picture done and the stopped summary. After SIGKILL the report still
// holds the lines of the pictures done before it.
TEST_F(Command, TerminationStopsTheRunAndTheReportTellsWhatWasDone) {
  Picture("p.jpg", 900, 700);
  constexpr int kPictures = 40;
  for (int i = 1; i < kPictures; ++i)
    ASSERT_TRUE(QFile::copy(src.filePath("p.jpg"),
                            src.filePath(QString("p%1.jpg").arg(i, 2, 10, QChar('0')))));
  // SIGKILL cannot be caught, so for it only the lines written before the kill can be checked.
  for (int signal : {SIGTERM, SIGHUP, SIGKILL}) {
    QTemporaryDir dest;
    const QString report = home.filePath("r.jsonl"), log = home.filePath("log.txt");
    QFile::remove(report);
    QFile::remove(log);
    QProcess p;
    StartKelbatch(p, home.path(),
                  {"--out", dest.path(), "--rule", "1", "--value", "800", "--jobs", "1", "--quiet",
                   "--report", report, "--log", log, src.path()});
    ASSERT_TRUE(p.waitForStarted());
    // Outputs so far, counted by their t_ prefix.
    auto done = [&] { return QDir(dest.path()).entryList({"t_*"}, QDir::Files).size(); };
    // Up to 1200 x 50 ms for three outputs, so the signal arrives midway through the run.
    for (int i = 0; i < 1200 && done() < 3; ++i) p.waitForFinished(50);
    ASSERT_EQ(p.state(), QProcess::Running) << "the run ended before the signal " << signal;
    ::kill(static_cast<pid_t>(p.processId()), signal);
    if (!p.waitForFinished(60000)) {
      p.kill();
      p.waitForFinished();
      FAIL() << "signal " << signal << " does not stop the run";
    }
    const qsizetype files = done();
    const QList<QJsonObject> lines = JsonLines(ReadAll(report));
    qsizetype saved = 0;
    for (const QJsonObject& line : lines) saved += line["status"].toString() == "saved";
    if (signal == SIGKILL) {
      // A file put in place just before the kill may still lack its line.
      EXPECT_GE(saved, files - 1) << signal;
      // At least two pictures were done well before the kill and have their lines.
      EXPECT_GE(saved, 2) << signal;
      continue;
    }
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << signal;
    // SIGTERM and SIGHUP end the run as the interrupt does: status 2, a line for every output, and
    // a stopped summary.
    EXPECT_EQ(p.exitCode(), 2) << signal;
    EXPECT_EQ(saved, files) << signal;
    ASSERT_FALSE(lines.isEmpty()) << signal;
    EXPECT_EQ(lines.back()["type"].toString(), "summary") << signal;
    EXPECT_EQ(lines.back()["status"].toString(), "stopped") << signal;
    EXPECT_TRUE(QString::fromUtf8(ReadAll(log)).contains("(!)連続縮小処理を中断しました。"))
        << signal;
  }
}

// --watch: the pictures there are shrunk first, then each new one once,
// also one written slowly, in its sub-folder's place in the tree; a close
// without a change shrinks nothing again. SIGTERM ends it with the report
// whole.
TEST_F(Command, WatchShrinksEachArrivingPictureOnceAndStopsWithTheReportWhole) {
  // model.jpg is made in src, then moved out, so it is no source of the first pass and can later
  // be copied in.
  Picture("first.jpg", 400, 300);
  Picture("model.jpg", 600, 400);
  const QByteArray model = ReadAll(src.filePath("model.jpg"));
  ASSERT_TRUE(QFile::rename(src.filePath("model.jpg"), home.filePath("model.jpg")));
  // An empty sub-folder, watched through -r.
  ASSERT_TRUE(QDir(src.path()).mkpath("later"));
  const QString report = home.filePath("r.jsonl");
  QProcess p;
  StartKelbatch(p, home.path(),
                {"--watch", "-r", "--out", out.path(), "--rule", "1", "--value", "200", "--quiet",
                 "--report", report, src.path()});
  ASSERT_TRUE(p.waitForStarted());
  QByteArray err;
  // Up to 30 seconds for the word watching on standard error, which the test expects once the
  // first pass is done.
  for (int i = 0; i < 600 && !err.contains("watching"); ++i) {
    p.waitForReadyRead(50);
    err += p.readAllStandardError();
  }
  ASSERT_TRUE(err.contains("watching")) << err.constData();
  auto exists = [&](const QString& name) { return QFileInfo::exists(out.filePath(name)); };
  // The picture that was there before the watch began is already done.
  EXPECT_TRUE(exists("t_first.jpg"));

  // Written in two parts with a pause longer than the settling time.
  {
    QFile slow(src.filePath("later/slow.jpg"));
    ASSERT_TRUE(slow.open(QIODevice::WriteOnly));
    slow.write(model.left(model.size() / 2));
    slow.flush();
    // A 1.2 s pause with the file half written, longer than the settling time.
    QThread::msleep(1200);
    EXPECT_FALSE(exists("later/t_slow.jpg")) << "taken while still being written";
    slow.write(model.mid(model.size() / 2));
  }
  ASSERT_TRUE(QFile::copy(home.filePath("model.jpg"), src.filePath("quick.jpg")));
  // Up to 20 s for both outputs.
  for (int i = 0; i < 400 && !(exists("later/t_slow.jpg") && exists("t_quick.jpg")); ++i)
    QThread::msleep(50);
  EXPECT_TRUE(exists("later/t_slow.jpg"));
  EXPECT_TRUE(exists("t_quick.jpg"));
  // Opened for writing and closed unchanged: nothing new.
  QFile(src.filePath("quick.jpg")).open(QIODevice::Append);
  // The file was just opened to append and closed unchanged; this second of waiting must bring no
  // new output.
  QThread::msleep(1000);

  ::kill(static_cast<pid_t>(p.processId()), SIGTERM);
  // SIGTERM ends a watch with status 0 and a completed summary, unlike the stopped runs above.
  ASSERT_TRUE(p.waitForFinished(30000));
  EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().constData();
  // Rule 1 at 200 of 600x400: 400*200/600 = 133.
  EXPECT_EQ(OutSize(out, "later/t_slow.jpg"), QSize(200, 133));
  const QList<QJsonObject> lines = JsonLines(ReadAll(report));
  QStringList saved;
  for (const QJsonObject& line : lines)
    if (line["status"].toString() == "saved")
      saved << QFileInfo(line["source"].toString()).fileName();
  saved.sort();
  // Each picture is saved once, and the unchanged quick.jpg only once.
  EXPECT_EQ(saved.join(u','), "first.jpg,quick.jpg,slow.jpg");
  ASSERT_FALSE(lines.isEmpty());
  EXPECT_EQ(lines.back()["type"].toString(), "summary");
  EXPECT_EQ(lines.back()["status"].toString(), "completed");
  EXPECT_EQ(lines.back()["saved"].toInt(), 3);
}

TEST_F(Command, WatchNeedsAFolder) {
  Picture("a.jpg", 40, 30);
  // A single file given with --watch is a usage error.
  const Outcome r = Run({"--watch", "--out", out.path(), src.filePath("a.jpg")});
  EXPECT_EQ(r.status, 64);  // a usage error
  EXPECT_TRUE(r.err.contains("--watch needs a folder")) << r.err.toStdString();
}

}  // namespace
}  // namespace kelmarin

namespace kelmarin {
namespace {

TEST(TerminalText, ControlCharactersAreShownNotSent) {
  // Kept as they are: printable ASCII, the line break, and anything above 0x9F, the Japanese text
  // and é included. Escaped: ESC, BEL, CR, DEL and the C1 unit 0x9b.
  const std::pair<QString, QString> cases[] = {
      {"plain name.jpg", "plain name.jpg"},
      {"line\nbreak", "line\nbreak"},
      {QString("a") + QChar(0x1b) + "[31mred", "a\\x1b[31mred"},
      {QString("bell") + QChar(0x07) + QChar(0x0d), "bell\\x07\\x0d"},
      {QString("del") + QChar(0x7f), "del\\x7f"},
      {QString("csi") + QChar(0x9b) + "2J", "csi\\u009b2J"},
      {"写真 é", "写真 é"},
  };
  for (const auto& [text, shown] : cases)
    EXPECT_EQ(TerminalText(text), shown) << shown.toStdString();
}

// A name that would colour the terminal is escaped there; the log file
// keeps the name as it is.
TEST_F(Command, ControlCharactersInNamesReachTheTerminalEscaped) {
  // Not a picture: the log names it.
  const QString name = QString("a") + QChar(0x1b) + "[31mb.jpg";
  // A file that fails to load, so a log line on standard output names it.
  QFile broken(src.filePath(name));
  ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
  broken.write("not a picture");
  broken.close();
  const QString log = home.filePath("log.txt");
  // The second name does not exist, so its error goes to standard error.
  Outcome r = Run({"--out", out.path(), "--rule", "1", "--value", "30", "--log", log, src.path(),
                   src.filePath(QString("gone") + QChar(0x1b) + "[2J.jpg")});
  EXPECT_EQ(r.status, 1) << r.err.toStdString();
  // No raw ESC reaches either stream.
  EXPECT_FALSE(r.out.contains(QChar(0x1b)));
  EXPECT_FALSE(r.err.contains(QChar(0x1b)));
  EXPECT_TRUE(r.out.contains("a\\x1b[31mb.jpg"));
  EXPECT_TRUE(r.err.contains("gone\\x1b[2J.jpg"));
  // The log file keeps the raw name.
  EXPECT_TRUE(QString::fromUtf8(ReadAll(log)).contains(name));
}

// Every file below a folder by its path relative to it, sorted; links are not followed.
QStringList TreeFiles(const QString& folder) {
  QStringList files;
  // Without FollowSymlinks the iterator does not descend through links to folders; Hidden also
  // lists scratch files.
  QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext()) files << QDir(folder).relativeFilePath(it.next());
  files.sort();
  return files;
}

// The report's pictures as "source > output", each relative to its own top.
QStringList SourcesToOutputs(const QByteArray& report, const QString& from, const QString& to) {
  // Only picture lines, each path relative to its own top, as in "Sub/a.jpg > Sub/t_a.jpg".
  QStringList pairs;
  for (const QJsonObject& line : JsonLines(report))
    if (line["type"].toString() == "picture")
      pairs << QDir(from).relativeFilePath(line["source"].toString()) + " > " +
                   QDir(to).relativeFilePath(line["output"].toString());
  return pairs;
}

// The tree below the folder given comes back below --out: the same name in
// two folders gives two outputs, a link back up is not followed round, a
// non-picture is no source, and the report and the log name each output in
// its place. Without --recursive the run is the flat one it always was.
TEST_F(Command, RecursiveRunRecreatesTheTreeUnderOut) {
  ASSERT_TRUE(QDir(src.path()).mkpath("Sub/deep"));
  ASSERT_TRUE(QDir(src.path()).mkpath("empty"));
  Picture("a.jpg", 120, 90);
  Picture("b.bmp", 90, 120);
  Picture("Sub/a.jpg", 160, 80);
  Picture("Sub/deep/c.jpg", 100, 100);
  WriteFile(src, "Sub/notes.txt", "not a picture");
  // A link from deep inside back to the top, which a run that followed links would go round.
  ASSERT_TRUE(QFile::link(src.path(), src.filePath("Sub/deep/loop")));
  const QString report = home.filePath("report.json");
  const QStringList common{"--recursive", "--out",   out.path(), "--rule", "1",       "--value",
                           "50",          "--quiet", "--report", report,   src.path()};
  Outcome r = Run(common);
  EXPECT_EQ(r.status, 0) << r.err.toStdString();
  EXPECT_EQ(TreeFiles(out.path()),
            (QStringList{"Sub/deep/t_c.jpg", "Sub/t_a.jpg", "t_a.jpg", "t_b.jpg"}));
  EXPECT_FALSE(QFileInfo::exists(out.filePath("empty")));  // only folders that get a picture
  // Rule 1 at 50: 120x90 gives 50x38 (37.5 rounded), and 160x80 gives 50x25.
  EXPECT_EQ(OutSize(out, "t_a.jpg"), QSize(50, 38));
  EXPECT_EQ(OutSize(out, "Sub/t_a.jpg"), QSize(50, 25));
  // The same name a.jpg in two folders gives two outputs, each in its own folder.
  EXPECT_EQ(SourcesToOutputs(ReadAll(report), src.path(), out.path()),
            (QStringList{"a.jpg > t_a.jpg", "b.bmp > t_b.jpg", "Sub/a.jpg > Sub/t_a.jpg",
                         "Sub/deep/c.jpg > Sub/deep/t_c.jpg"}));

  // Again: each existing name gets its number in its own folder.
  const QString log = home.filePath("log.txt");
  // Second run with rename: each folder numbers its own t_a(1).
  r = Run(common + QStringList{"--on-exists", "rename", "--log", log});
  EXPECT_EQ(r.status, 0) << r.err.toStdString();
  EXPECT_EQ(SourcesToOutputs(ReadAll(report), src.path(), out.path()),
            (QStringList{"a.jpg > t_a(1).jpg", "b.bmp > t_b(1).jpg", "Sub/a.jpg > Sub/t_a(1).jpg",
                         "Sub/deep/c.jpg > Sub/deep/t_c(1).jpg"}));
  const QString text = QString::fromUtf8(ReadAll(log));
  // The log names the source by full path and the numbered output by its name.
  EXPECT_TRUE(text.contains("●対象ファイル : " + src.filePath("Sub/a.jpg") +
                            "\n(!)保存処理時に同名のファイルが存在していた為、[ t_a(1).jpg ]"))
      << text.toStdString();

  QTemporaryDir flat;
  // Without --recursive only the top folder's pictures are taken.
  r = Run({"--out", flat.path(), "--rule", "1", "--value", "50", "--quiet", src.path()});
  EXPECT_EQ(r.status, 0) << r.err.toStdString();
  EXPECT_EQ(TreeFiles(flat.path()), (QStringList{"t_a.jpg", "t_b.jpg"}));
}

// With --same-folder each folder of the tree gets its outputs beside its
// sources; outputs of an earlier run inside the tree (a new folder of that
// name, or --out itself) are never taken for sources.
TEST_F(Command, RecursiveRunsTakeNoOutputsForSources) {
  ASSERT_TRUE(QDir(src.path()).mkdir("Sub"));
  Picture("a.jpg", 120, 90);
  Picture("Sub/a.jpg", 160, 80);
  struct Case {
    QStringList destination;
    QStringList made;  // the folders the runs make
    QStringList files;
  };
  // Plain --same-folder puts outputs beside the sources; =small makes a small folder in each
  // folder; an --out inside src makes a web tree there.
  const Case cases[] = {
      {{"--same-folder"}, {}, {"Sub/a.jpg", "Sub/t_a.jpg", "a.jpg", "t_a.jpg"}},
      {{"--same-folder=small"},
       {"small", "Sub/small"},
       {"Sub/a.jpg", "Sub/small/t_a.jpg", "a.jpg", "small/t_a.jpg"}},
      {{"--out", src.filePath("web")},
       {"web"},
       {"Sub/a.jpg", "a.jpg", "web/Sub/t_a.jpg", "web/t_a.jpg"}},
  };
  for (const Case& c : cases) {
    const QString shown = c.destination.join(' ');
    // Plain --same-folder: the second run sees the first's outputs as pictures, as a flat run does.
    const int runs = c.made.isEmpty() ? 1 : 2;
    for (int run = 0; run < runs; ++run) {
      Outcome r =
          Run(c.destination + QStringList{"--recursive", "--rule", "1", "--value", "50", "--quiet",
                                          "--on-exists", "overwrite", src.path()});
      EXPECT_EQ(r.status, 0) << shown.toStdString() << r.err.toStdString();
      // Each run saves only the 2 sources: outputs of an earlier run in small or web are not
      // taken.
      EXPECT_TRUE(r.err.contains("2個の画像が保存されました。"))
          << shown.toStdString() << r.err.toStdString();
    }
    EXPECT_EQ(TreeFiles(src.path()), c.files) << shown.toStdString();
    // Cleared for the next case.
    for (const QString& folder : c.made) QDir(src.filePath(folder)).removeRecursively();
    for (const char* name : {"t_a.jpg", "Sub/t_a.jpg"}) QFile::remove(src.filePath(name));
  }
}

// A folder the user cannot read is named on the terminal and in the report
// and passed over; the rest of the tree is done. Tests run as root here, who
// reads every folder, so then the command runs as "nobody".
TEST_F(Command, UnreadableFolderIsReportedAndPassedOver) {
  for (const char* folder : {"locked", "open"}) ASSERT_TRUE(QDir(src.path()).mkdir(folder));
  Picture("a.jpg", 120, 90);
  Picture("locked/x.jpg", 120, 90);
  Picture("open/y.jpg", 120, 90);
  // Called before the chmod, so the folders are opened to uid 65534 while src still has its usual
  // modes.
  const std::optional<QStringList> wrapper = UnprivilegedWrapper();
  if (!wrapper) GTEST_SKIP() << "no setpriv";
  const QByteArray locked = QFile::encodeName(src.filePath("locked"));
  // Mode 0: nobody but root can list or enter the folder.
  ASSERT_EQ(::chmod(locked.constData(), 0), 0);
  const QString report = home.filePath("report.json");
  Outcome r = Run({"--recursive", "--out", out.path(), "--rule", "1", "--value", "50", "--quiet",
                   "--report", report, src.path()},
                  *wrapper);
  ::chmod(locked.constData(), 0755);
  // The folder was reopened just above, before any check can end the test, so the temporary folder
  // can still be removed.
  EXPECT_EQ(r.status, 1) << r.err.toStdString();
  EXPECT_TRUE(r.err.contains("cannot read the folder, passed over: " + src.filePath("locked")))
      << r.err.toStdString();
  EXPECT_EQ(TreeFiles(out.path()), (QStringList{"open/t_y.jpg", "t_a.jpg"}));
  const QList<QJsonObject> lines = JsonLines(ReadAll(report));
  // The unreadable folder, two pictures and the summary, which counts 2 saved and 1 not run.
  ASSERT_EQ(lines.size(), 4) << ReadAll(report).toStdString();
  EXPECT_EQ(lines[0]["status"].toString(), "unreadable");
  EXPECT_EQ(lines[0]["source"].toString(), src.filePath("locked"));
  EXPECT_EQ(lines[3]["saved"].toInt(), 2);
  EXPECT_EQ(lines[3]["not_run"].toInt(), 1);
}

// A link already in the destination tree takes no picture out of --out.
TEST_F(Command, LinkInTheDestinationTreeLeadsNoOutputOut) {
  QTemporaryDir elsewhere;
  ASSERT_TRUE(QDir(src.path()).mkdir("Sub"));
  Picture("a.jpg", 120, 90);
  Picture("Sub/b.jpg", 120, 90);
  // out/Sub is a link to another folder, so Sub/t_b.jpg would land there if the link were
  // followed.
  ASSERT_TRUE(QFile::link(elsewhere.path(), out.filePath("Sub")));
  Outcome r = Run({"--recursive", "--out", out.path(), "--rule", "1", "--value", "50", "--on-error",
                   "skip", src.path()});
  // The picture for Sub fails and is skipped, giving status 1.
  EXPECT_EQ(r.status, 1) << r.err.toStdString();
  // Nothing reached the link's target, and the top picture is still saved.
  EXPECT_TRUE(QDir(elsewhere.path()).isEmpty());
  EXPECT_TRUE(QFileInfo::exists(out.filePath("t_a.jpg")));
}

// Each file below a folder with its size and modification time: equal
// listings mean nothing was written.
QStringList FilesWithTimes(const QString& folder) {
  QStringList files;
  // Size plus modification time to the nanosecond, so a rewrite with the same bytes still changes
  // the listing.
  for (const QString& name : TreeFiles(folder)) {
    struct stat st;
    EXPECT_EQ(::stat(QFile::encodeName(QDir(folder).filePath(name)).constData(), &st), 0);
    files << QString("%1 %2 %3.%4")
                 .arg(name)
                 .arg(qint64(st.st_size))
                 .arg(qint64(st.st_mtim.tv_sec))
                 .arg(qint64(st.st_mtim.tv_nsec));
  }
  return files;
}

// The statuses of the report's pictures by source, relative to from.
QStringList SourceStatuses(const QByteArray& report, const QString& from) {
  QStringList statuses;
  // Picture lines as "a.jpg saved", each source relative to from.
  for (const QJsonObject& line : JsonLines(report))
    if (line["type"].toString() == "picture")
      statuses << QDir(from).relativeFilePath(line["source"].toString()) + " " +
                      line["status"].toString();
  return statuses;
}

// A re-run with --skip-done over a tree (nested folders, one name in two of
// them, a link back up, a non-picture, and once a folder it cannot read)
// writes nothing and reports every picture "skipped (done)"; a touched source
// is done again alone, keeping the other pictures' numbers; another quality
// does them all again.
TEST_F(Command, SkipDoneRedoesOnlyWhatChanged) {
  ASSERT_TRUE(QDir(src.path()).mkpath("Sub/deep"));
  Picture("a.jpg", 120, 90);
  Picture("b.bmp", 90, 120);
  Picture("Sub/a.jpg", 160, 80);
  Picture("Sub/deep/c.jpg", 100, 100);
  WriteFile(src, "Sub/notes.txt", "not a picture");
  ASSERT_TRUE(QFile::link(src.path(), src.filePath("Sub/deep/loop")));
  const QStringList pictures{"a.jpg", "b.bmp", "Sub/a.jpg", "Sub/deep/c.jpg"};
  // Pairs each source with a status, in the order the report lists them: a folder's files before
  // its sub-folders.
  auto with = [&](const QStringList& statuses) {
    QStringList lines;
    for (qsizetype i = 0; i < pictures.size(); ++i) lines << pictures[i] + " " + statuses[i];
    return lines;
  };
  const QString report = home.filePath("report.json");
  for (const bool unreadable : {false, true}) {
    SCOPED_TRACE(unreadable ? "with a folder it cannot read" : "every folder readable");
    QStringList wrapper;
    QByteArray locked;
    if (unreadable) {
      const std::optional<QStringList> unprivileged = UnprivilegedWrapper();
      // Only the unreadable round can skip; the readable round has already run and been checked.
      if (!unprivileged) GTEST_SKIP() << "no setpriv";
      wrapper = *unprivileged;
      ASSERT_TRUE(QDir(src.path()).mkdir("locked"));
      Picture("locked/x.jpg", 120, 90);
      locked = QFile::encodeName(src.filePath("locked"));
      ASSERT_EQ(::chmod(locked.constData(), 0), 0);
    }
    const int status = unreadable ? 1 : 0;  // the folder passed over is a problem of every run
    // out is emptied, so the first run writes every output.
    for (const QString& name : QDir(out.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot))
      ASSERT_TRUE(QDir(out.filePath(name)).removeRecursively());
    QFile::remove(report);
    auto run = [&](const QString& quality) {
      // --name-rule 3 gives numbered names, which must stay the same from run to run; --skip-done
      // weighs each source against what was done.
      return Run({"--recursive", "--out", out.path(), "--rule", "1", "--value", "50", "--quiet",
                  "--name-rule", "3", "--quality", quality, "--on-exists", "overwrite",
                  "--skip-done", "--report", report, src.path()},
                 wrapper);
    };
    Outcome r = run("80");
    EXPECT_EQ(r.status, status) << r.err.toStdString();
    const QStringList made = TreeFiles(out.path());
    EXPECT_EQ(made.size(), 4) << made.join(' ').toStdString();
    // The filter keeps the saved lines and leaves the locked folder's line aside.
    EXPECT_EQ(SourceStatuses(ReadAll(report), src.path()).filter(" saved"),
              with({"saved", "saved", "saved", "saved"}));

    QStringList before = FilesWithTimes(out.path());
    r = run("80");
    EXPECT_EQ(r.status, status) << r.err.toStdString();
    // The listing is unchanged to the nanosecond, so nothing was written.
    EXPECT_EQ(FilesWithTimes(out.path()), before);
    EXPECT_EQ(SourceStatuses(ReadAll(report), src.path()).filter(" skipped (done)"),
              with({"skipped (done)", "skipped (done)", "skipped (done)", "skipped (done)"}));
    EXPECT_TRUE(r.err.contains("4 pictures skipped (done)")) << r.err.toStdString();
    EXPECT_EQ(JsonLines(ReadAll(report)).back()["saved"].toInt(), 0);

    // A later time on one source, its bytes unchanged: that one alone is
    // made again, under the number it had.
    QFile touched(src.filePath("Sub/a.jpg"));
    ASSERT_TRUE(touched.open(QIODevice::ReadWrite));
    // Five seconds later, with the bytes unchanged.
    ASSERT_TRUE(touched.setFileTime(QDateTime::currentDateTime().addSecs(5),
                                    QFileDevice::FileModificationTime));
    touched.close();
    before = FilesWithTimes(out.path());
    r = run("80");
    EXPECT_EQ(r.status, status) << r.err.toStdString();
    // The pattern " s" keeps both saved and skipped lines and drops the others.
    EXPECT_EQ(SourceStatuses(ReadAll(report), src.path()).filter(QRegularExpression(" s")),
              with({"skipped (done)", "skipped (done)", "saved", "skipped (done)"}));
    EXPECT_EQ(TreeFiles(out.path()), made);
    const QStringList after = FilesWithTimes(out.path());
    QStringList changed;
    // Compared by index; value() gives an empty string past the end instead of failing.
    for (qsizetype i = 0; i < after.size(); ++i)
      if (after[i] != before.value(i)) changed << after[i].section(' ', 0, 0);
    // Sub/a.jpg is the third picture, so its output keeps the number 2.
    EXPECT_EQ(changed, QStringList{"Sub/t_2.jpg"});

    // Another quality redoes every picture, into the same names.
    r = run("70");
    EXPECT_EQ(r.status, status) << r.err.toStdString();
    EXPECT_EQ(SourceStatuses(ReadAll(report), src.path()).filter(QRegularExpression(" s")),
              with({"saved", "saved", "saved", "saved"}));
    EXPECT_EQ(TreeFiles(out.path()), made);
    // Reopened so the temporary folder can be removed.
    if (unreadable) ::chmod(locked.constData(), 0755);
  }
}

// A preset saved from a command line gives, used again with nothing else,
// the same bytes; its name never leads out of the presets' folder.
TEST_F(Command, PresetSavedFromACommandLineGivesTheSameFiles) {
  Picture("a.jpg", 400, 300);
  Picture("b.png", 120, 90);  // below the target: the margins of the preset
  QTemporaryDir again;
  // The options, saved under a name with a space, apply to this run as well.
  Outcome r =
      Run({"--save-preset",    "web small", "--rule",      "5",        "--value",    "200",
           "--value2",         "150",       "--quality",   "61",       "--mode",     "1",
           "--name-rule",      "1",         "--name-text", "_w",       "--on-small", "margins",
           "--no-auto-orient", "--to-srgb", "--out",       out.path(), "--quiet",    src.path()});
  EXPECT_EQ(r.status, 0) << r.err.toStdString();
  EXPECT_EQ(OutFiles(), (QStringList{"a_w.jpg", "b_w.jpg"}));
  // The preset alone must reproduce the files byte for byte.
  r = Run({"--preset", "web small", "--out", again.path(), "--quiet", src.path()});
  EXPECT_EQ(r.status, 0) << r.err.toStdString();
  for (const QString& name : OutFiles())
    EXPECT_EQ(ReadAll(again.filePath(name)), ReadAll(out.filePath(name))) << name.toStdString();
  EXPECT_EQ(QDir(again.path()).entryList(QDir::Files, QDir::Name), OutFiles());
  EXPECT_TRUE(QFileInfo(home.filePath(".config/KESTRIN/presets/web small.ini")).isFile());

  // Saving alone needs no pictures; the list names each preset once.
  r = Run({"--save-preset", "Archive", "--quality", "95"});
  // Saving needs neither a source nor --out.
  EXPECT_EQ(r.status, 0) << r.err.toStdString();
  r = Run({"--list-presets"});
  EXPECT_EQ(r.status, 0) << r.err.toStdString();
  // Listed sorted by name, one per line.
  EXPECT_EQ(r.out, "Archive\nweb small\n");

  // Path separators, leading dots, control characters and the empty name are refused by both
  // options.
  for (const QString& name :
       {QString("../escape"), QString("a/b"), QString("a\\b"), QString(".hidden"), QString(".."),
        QString("tab\there"), QString("bell\x07"), QString()}) {
    for (const char* option : {"--save-preset", "--preset"}) {
      r = Run({option, name, "--out", out.path(), src.path()});
      EXPECT_EQ(r.status, 64) << option << ' ' << name.toStdString();
    }
  }
  // Only the two good presets exist, and nothing escaped one folder up.
  EXPECT_EQ(QDir(home.filePath(".config/KESTRIN/presets")).entryList(QDir::Files, QDir::Name),
            (QStringList{"Archive.ini", "web small.ini"}));
  EXPECT_FALSE(QFileInfo::exists(home.filePath(".config/KESTRIN/escape.ini")));
  r = Run({"--preset", "missing", "--out", out.path(), src.path()});
  EXPECT_EQ(r.status, 64);
  EXPECT_TRUE(r.err.contains("no preset named missing")) << r.err.toStdString();
}

// The markers of a JPEG file's header, up to the scan: "APP1 Exif", "APP1
// XMP", "APP2 ICC" and the like, one for each segment.
QStringList HeaderSegments(const QByteArray& file) {
  QStringList segments;
  qsizetype at = 2;
  // Starts after the two-byte start marker and reads FF-marker segments until the scan marker
  // (0xDA) or a byte that is no marker.
  while (at + 4 <= file.size() && uint8_t(file[at]) == 0xFF) {
    const int marker = uint8_t(file[at + 1]);
    if (marker == 0xDA) break;
    // A big-endian length that counts its own two bytes: 0x0010 means a 14-byte payload and the
    // next marker at at+18.
    const int length = uint8_t(file[at + 2]) << 8 | uint8_t(file[at + 3]);
    const QByteArray payload = file.mid(at + 4, length - 2);
    // An APP1 that does not start with Exif is taken for XMP.
    if (marker == 0xE1)
      segments << (payload.startsWith("Exif") ? "APP1 Exif" : "APP1 XMP");
    else if (marker == 0xE2 && payload.startsWith("ICC_PROFILE"))
      segments << "APP2 ICC";
    // Every segment, named or not, is stepped over by its length.
    at += 2 + length;
  }
  return segments;
}

// The keys exiv2's own reader finds in a file, Exif and XMP together.
QStringList MetadataKeys(const QString& path) {
  QStringList keys;
  auto image = Exiv2::ImageFactory::open(path.toStdString());
  // Exif keys first, then XMP keys, each in the order exiv2 reads them.
  image->readMetadata();
  for (const Exiv2::Exifdatum& d : image->exifData()) keys << QString::fromStdString(d.key());
  for (const Exiv2::Xmpdatum& d : image->xmpData()) keys << QString::fromStdString(d.key());
  return keys;
}

// Writes into a JPEG file, as exiv2 does, everything that tells where, who
// and which camera, beside the date, model and exposure, and a profile.
void TagPhotograph(const QString& path) {
  auto image = Exiv2::ImageFactory::open(path.toStdString());
  image->readMetadata();
  Exiv2::ExifData& exif = image->exifData();
  exif["Exif.Image.Make"] = "Kestrel";
  exif["Exif.Image.Model"] = "K-7 Mark II";
  // Artist, owner, serial numbers, GPS, the maker note and the XMP creator are the fields counted
  // as private below.
  exif["Exif.Image.Artist"] = "Aiko Artist";
  exif["Exif.Photo.DateTimeOriginal"] = "2024:05:01 10:20:30";
  exif["Exif.Photo.ExposureTime"] = Exiv2::URational(1, 250);
  exif["Exif.Photo.FNumber"] = Exiv2::URational(28, 10);
  exif["Exif.Photo.CameraOwnerName"] = "Owen Owner";
  exif["Exif.Photo.BodySerialNumber"] = "BODY-1234";
  exif["Exif.Photo.LensSerialNumber"] = "LENS-5678";
  exif["Exif.GPSInfo.GPSVersionID"] = "2 3 0 0";
  exif["Exif.GPSInfo.GPSLatitudeRef"] = "N";
  Exiv2::URationalValue latitude;
  latitude.read("35/1 40/1 30/1");
  exif.add(Exiv2::ExifKey("Exif.GPSInfo.GPSLatitude"), &latitude);
  // The maker note as undefined bytes.
  Exiv2::DataValue maker_note(Exiv2::undefined);
  maker_note.read("65 66 67 68 0 1 2 3");
  exif.add(Exiv2::ExifKey("Exif.Photo.MakerNote"), &maker_note);
  image->xmpData()["Xmp.exif.GPSLatitude"] = "35,40.5N";
  image->xmpData()["Xmp.dc.creator"] = "Aiko Artist";
  std::vector<uint8_t> profile = plugins::testing::WideGamutProfile();
  EXPECT_FALSE(profile.empty());
  Exiv2::DataBuf icc(profile.data(), long(profile.size()));
  // A colour profile, which every policy keeps.
  image->setIccProfile(icc, true);
  // All changes are written back into the JPEG in place.
  image->writeMetadata();
}

// A photograph with everything that tells where, who and which camera, as
// exiv2 writes it: "private" takes those away and leaves the date, the model
// and the exposure; "strip" leaves no Exif block; the profile stays.
TEST_F(Command, MetadataPolicyKeepsWhatItPromises) {
  Picture("a.jpg", 400, 300);
  TagPhotograph(src.filePath("a.jpg"));
  // Confirms that the tagging took before any policy is checked.
  const QStringList source = MetadataKeys(src.filePath("a.jpg"));
  const QStringList private_keys{"Exif.GPSInfo.GPSLatitude",    "Exif.Photo.BodySerialNumber",
                                 "Exif.Photo.LensSerialNumber", "Exif.Photo.CameraOwnerName",
                                 "Exif.Image.Artist",           "Exif.Photo.MakerNote"};
  for (const QString& key : private_keys) ASSERT_TRUE(source.contains(key)) << key.toStdString();

  // The header segments expected, and whether the private keys survive.
  const struct {
    const char* policy;
    QStringList segments;
    bool private_kept;
  } cases[] = {
      {"keep", {"APP1 Exif", "APP2 ICC"}, true},
      {"private", {"APP1 Exif", "APP2 ICC"}, false},
      {"strip", {"APP2 ICC"}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.policy);
    const QString folder = out.filePath(c.policy);
    Outcome r = Run({"--metadata", c.policy, "--out", folder, "--rule", "1", "--value", "200",
                     "--quiet", src.filePath("a.jpg")});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    const QString output = QDir(folder).filePath("t_a.jpg");
    EXPECT_EQ(HeaderSegments(ReadAll(output)), c.segments);
    const QStringList keys = MetadataKeys(output);
    for (const QString& key : keys) {
      // With keep, private keys are allowed, and nothing is checked here.
      if (c.private_kept) break;
      // Matches by part of the key, so the XMP GPS and creator entries are caught too.
      EXPECT_FALSE(key.contains("GPS") || key.contains("Serial") || key.contains("Owner") ||
                   key.contains("Artist") || key.contains("creator") || key.contains("MakerNote"))
          << key.toStdString();
    }
    for (const QString& key : private_keys)
      EXPECT_EQ(keys.contains(key), c.private_kept) << key.toStdString();
    const bool has_exif = c.segments.contains("APP1 Exif");
    // Date, model and exposure stay whenever an Exif block is written.
    for (const char* kept : {"Exif.Photo.DateTimeOriginal", "Exif.Image.Model",
                             "Exif.Photo.ExposureTime", "Exif.Photo.FNumber"})
      EXPECT_EQ(keys.contains(kept), has_exif) << kept;
  }
  // private together with --exif is refused, as is an unknown policy.
  Outcome r = Run({"--metadata", "private", "--exif", "--out", out.path(), src.path()});
  EXPECT_EQ(r.status, 64);
  r = Run({"--metadata", "secret", "--out", out.path(), src.path()});
  EXPECT_EQ(r.status, 64);
}

// Everything after the header: the compressed pixels.
QByteArray ScanData(const QByteArray& file) {
  // Walks the same segment chain and returns everything from the scan marker on; a non-marker byte
  // before it gives an empty result.
  for (qsizetype at = 2; at + 4 <= file.size();) {
    if (uint8_t(file[at]) != 0xFF) return {};
    if (uint8_t(file[at + 1]) == 0xDA) return file.mid(at);
    at += 2 + (uint8_t(file[at + 2]) << 8 | uint8_t(file[at + 3]));
  }
  return {};
}

// --metadata-only writes copies whose compressed pixels are the source's own,
// with the metadata the policy leaves; other files fail and say so.
TEST_F(Command, MetadataOnlyRewritesCopiesWithoutReencoding) {
  Picture("a.jpg", 400, 300);
  Picture("b.png", 40, 30);
  TagPhotograph(src.filePath("a.jpg"));
  const QByteArray source = ReadAll(src.filePath("a.jpg"));
  // The source must have a scan for the comparison below to mean anything.
  ASSERT_FALSE(ScanData(source).isEmpty());
  for (const char* policy : {"private", "strip"}) {
    SCOPED_TRACE(policy);
    const QString folder = out.filePath(policy);
    const QString report = home.filePath(QString(policy) + ".json");
    Outcome r = Run({"--metadata-only", "--metadata", policy, "--out", folder, "--quiet",
                     "--report", report, src.path()});
    // The PNG fails and is named; the JPEG is rewritten.
    EXPECT_EQ(r.status, 1) << r.err.toStdString();  // the PNG
    EXPECT_TRUE(r.err.contains("b.png: not a JPEG")) << r.err.toStdString();
    EXPECT_EQ(SourceStatuses(ReadAll(report), src.path()),
              (QStringList{"a.jpg saved", "b.png failed"}));
    const QByteArray copy = ReadAll(QDir(folder).filePath("t_a.jpg"));
    // The compressed pixels are the source's own, byte for byte.
    EXPECT_EQ(ScanData(copy), ScanData(source));
    const QStringList keys = MetadataKeys(QDir(folder).filePath("t_a.jpg"));
    for (const QString& key : keys)
      EXPECT_FALSE(key.contains("GPS") || key.contains("Serial") || key.contains("Owner") ||
                   key.contains("Artist") || key.contains("creator"))
          << key.toStdString();
    const bool strip = QByteArray(policy) == "strip";
    EXPECT_EQ(keys.contains("Exif.Image.Model"), !strip);
    EXPECT_EQ(keys.contains("Exif.Photo.DateTimeOriginal"), !strip);
    const QStringList segments =
        strip ? QStringList{"APP2 ICC"} : QStringList{"APP1 Exif", "APP2 ICC"};
    EXPECT_EQ(HeaderSegments(copy), segments);
    // No file is written for the PNG.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{"t_a.jpg"});
  }
  // --metadata-only without --metadata is a usage error.
  EXPECT_EQ(Run({"--metadata-only", "--out", out.path(), src.path()}).status, 64);
}

}  // namespace
}  // namespace kelmarin
