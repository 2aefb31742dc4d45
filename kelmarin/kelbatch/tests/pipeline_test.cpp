// kelbatch in a pipeline: lists of pictures, shards of one run, the JSON
// report, and the photograph options.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSize>
#include <QTemporaryDir>
#include <cmath>
#include <map>

#include "batch/dib_image.h"
#include "batch/jpeg_output.h"
#include "test_paths.h"
#include "zanto.hpp"

namespace kelmarin {
namespace {

// What Run gives back: the exit code, then all of standard output and standard error read as UTF-8
// once the process has ended; status stays -1 only if no result is filled in.
struct Outcome {
  int status = -1;
  QString out, err;
};

class Pipeline : public ::testing::Test {
 protected:
  // home stands in for the user's home and holds lists and reports, src receives the pictures made
  // by Picture, and out is the output folder the tests share.
  QTemporaryDir home, src, out;

  // A photograph-like JPEG; exif, when given, goes in as its APP1 block.
  QString Picture(const QString& name, int32_t w, int32_t h, int quality = 85,
                  const QByteArray& exif = {}) {
    DibImage image;
    int32_t stride;
    EXPECT_EQ(
        CreateFullColorBitmap(image.header_slot(), image.pixels_slot(), w, h, &stride, nullptr),
        -1);
    // Each pixel's three bytes get a horizontal ramp, a vertical ramp and a sine wave, so the
    // picture is neither flat nor noise and gives realistic JPEG sizes.
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < w; ++x) {
        uint8_t* p = image.pixels() + size_t(y) * stride + 3 * x;
        p[0] = uint8_t(x * 255 / w);
        p[1] = uint8_t(y * 255 / h);
        p[2] = uint8_t(128 + 100 * std::sin(x * 0.1 + y * 0.03));
      }
    JpegRecord r = BuildOptionsRecord(JpegSettings{});
    // Same setting as WriteJpeg in picture_files.cpp, where it is noted that no work file is
    // needed.
    r.options.merge_tables = 0;
    r.options.quality = quality;
    // Written into src; with exif empty, SaveJPEG gets a null block and a size of 0, so no APP1
    // block goes in.
    const QString path = src.filePath(name);
    EXPECT_GT(
        SaveJPEG(path.toUtf8().constData(), nullptr, image.header(), image.pixels(), &r.options, 0,
                 int32_t(exif.size()), exif.isEmpty() ? nullptr : exif.constData()),
        0);
    return path;
  }

  Outcome Run(const QStringList& args, const QByteArray& input = {}) {
    QProcess p;
    // HOME and both XDG folders point into the temporary home, so each run starts without the
    // user's saved settings or data and leaves none behind.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", home.path());
    env.insert("XDG_CONFIG_HOME", home.filePath(".config"));
    env.insert("XDG_DATA_HOME", home.filePath(".local/share"));
    p.setProcessEnvironment(env);
    p.start(KELBATCH_PATH, args);
    // Standard input is always closed, even when there is no input, so a run reading its list from
    // "-" sees the end of the list instead of waiting for more.
    if (!input.isEmpty()) p.write(input);
    p.closeWriteChannel();
    // Two minutes at most; a run still going after that fails the test, and the codes and output
    // read below are whatever is there by then.
    EXPECT_TRUE(p.waitForFinished(120000));
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
  }

  // Writes the paths joined by end, including a final separator, to a file in home and returns its
  // path; Truncate makes a name used a second time start empty.
  QString List(const QString& name, const QStringList& paths, char end = '\n') {
    QByteArray bytes;
    for (const QString& p : paths) bytes += p.toUtf8() + end;
    const QString file = home.filePath(name);
    QFile f(file);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
    return file;
  }
};

// Keyed by file name in a sorted map, so begin() is the first name alphabetically, and two folders
// compare equal only when they have the same names with the same bytes.
std::map<QString, QByteArray> Files(const QString& folder) {
  std::map<QString, QByteArray> files;
  for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden)) {
    QFile f(QDir(folder).filePath(name));
    f.open(QIODevice::ReadOnly);
    files[name] = f.readAll();
  }
  return files;
}

// The report's lines, each checked to be one JSON object.
std::vector<QJsonObject> ReportLines(const QString& path) {
  QFile f(path);
  EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
  std::vector<QJsonObject> lines;
  const QByteArray all = f.readAll();
  EXPECT_TRUE(all.endsWith('\n'));
  // A report ending in a newline splits into one final empty piece, which is skipped.
  for (const QByteArray& line : all.split('\n')) {
    if (line.isEmpty()) continue;
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(line, &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << line.toStdString();
    EXPECT_TRUE(doc.isObject());
    lines.push_back(doc.object());
  }
  return lines;
}

TEST_F(Pipeline, TwoShardsMakeWhatOneRunMakes) {
  QStringList pictures;
  // Eleven pictures p00 to p10, each a different size (p00 is 90 x 60, p10 is 160 x 90), so an
  // output put in the wrong place would show as a difference.
  for (int i = 0; i < 11; ++i)
    pictures << Picture(QString("p%1.jpg").arg(i, 2, 10, QChar('0')), 90 + 7 * i, 60 + 3 * i);
  const QStringList common{"--rule", "1",           "--value", "40",     "--name-rule",
                           "3",      "--name-text", "web_",    "--quiet"};
  QTemporaryDir whole_out, shard_out;
  const QString whole_report = home.filePath("whole.jsonl");
  Outcome whole =
      Run(QStringList{"--out", whole_out.path(), "--files-from", List("all.txt", pictures),
                      "--start", "0", "--report", whole_report} +
          common);
  ASSERT_EQ(whole.status, 0) << whole.err.toStdString();

  // Shards as a job runner gives them out: the start number is the place of
  // the shard's first picture, the last number the whole run's.
  const QString first_report = home.filePath("first.jsonl"),
                second_report = home.filePath("second.jsonl");
  // The first shard takes pictures 0 to 3 with start 0; the second takes 4 to 10 with start 4.
  // Both give 10 as the last number, so the names in the shared folder match the single run's
  // names, web_00 to web_10.
  Outcome first =
      Run(QStringList{"--out", shard_out.path(), "--files-from", List("a.txt", pictures.mid(0, 4)),
                      "--start", "0", "--last-number", "10", "--report", first_report} +
          common);
  // The second shard's list NUL-separated and read from standard input.
  QByteArray nul_list;
  for (const QString& p : pictures.mid(4)) nul_list += p.toUtf8() + '\0';
  Outcome second = Run(QStringList{"--out", shard_out.path(), "--files-from", "-", "-0", "--start",
                                   "4", "--last-number", "10", "--report", second_report} +
                           common,
                       nul_list);
  ASSERT_EQ(first.status, 0) << first.err.toStdString();
  ASSERT_EQ(second.status, 0) << second.err.toStdString();

  const auto files = Files(whole_out.path());
  EXPECT_EQ(files.size(), 11u);
  EXPECT_EQ(files.begin()->first, "web_00.jpg");
  EXPECT_EQ(Files(shard_out.path()), files);

  // The shards' reports hold the single run's lines, but for the folder.
  auto key = [](const QJsonObject& o) {
    return o["source"].toString() + " " + QFileInfo(o["output"].toString()).fileName() + " " +
           o["status"].toString() + " " + QString::number(o["bytes"].toInteger());
  };
  QStringList one, split;
  for (const QJsonObject& o : ReportLines(whole_report))
    if (o["type"] == "picture") one << key(o);
  for (const QString& r : {first_report, second_report})
    for (const QJsonObject& o : ReportLines(r))
      if (o["type"] == "picture") split << key(o);
  // The order matters too: first shard's lines, then second's, must give the single run's order.
  EXPECT_EQ(split, one);
  EXPECT_EQ(one.size(), 11);
}

TEST_F(Pipeline, ReportAgreesWithTheRunLog) {
  const QString good = Picture("good.jpg", 200, 150), small = Picture("small.jpg", 30, 20);
  {
    QFile broken(src.filePath("broken.jpg"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not a picture");
  }
  // An empty file already holding t_good.jpg, so with --on-exists rename the good picture's output
  // must take the numbered name t_good(1).jpg.
  QFile(out.filePath("t_good.jpg")).open(QIODevice::WriteOnly);  // taken: a numbered name
  // A picture whose name is not UTF-8 is not processed, and the report names it exactly.
  const QByteArray odd_name = QFile::encodeName(src.path()) + "/odd\xff.jpg";
  // A name that is not UTF-8 can't be made through QString, so the copy goes to tmp.jpg and is
  // renamed with the raw bytes.
  ASSERT_TRUE(QFile::copy(good, QFile::decodeName(QFile::encodeName(src.path()) + "/tmp.jpg")));
  ASSERT_EQ(
      ::rename((QFile::encodeName(src.path()) + "/tmp.jpg").constData(), odd_name.constData()), 0);

  const QString report = home.filePath("r.jsonl"), log = home.filePath("log.txt");
  Outcome r = Run({"--out", out.path(), "--rule", "1", "--value", "60", "--on-exists", "rename",
                   "--report", report, "--log", log, src.path(), src.filePath("gone.jpg")});
  // Exit status 1, because the run holds a broken picture, a missing one and one that is not
  // processed, next to the saved one.
  EXPECT_EQ(r.status, 1);
  const std::vector<QJsonObject> lines = ReportLines(report);
  ASSERT_FALSE(lines.empty());
  const QJsonObject summary = lines.back();
  EXPECT_EQ(summary["type"], "summary");

  QFile f(log);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(f.readAll());
  std::map<QString, QJsonObject> by_name;
  int64_t saved = 0, coded = 0;
  for (const QJsonObject& o : lines) {
    if (o["type"] != "picture") continue;
    by_name[QFileInfo(o["source"].toString()).fileName()] = o;
    const QString status = o["status"].toString();
    if (status == "saved" || status == "copied") {
      ++saved;
      EXPECT_EQ(o["bytes"].toInteger(), QFileInfo(o["output"].toString()).size());
    }
    // The count of codes across all picture lines must equal the count of per-picture entry
    // headers in the log, which is checked below.
    for (const QJsonValue& code : o["codes"].toArray()) {
      ++coded;
      // Each code is an entry of the log about that very picture.
      EXPECT_TRUE(text.contains("●対象ファイル : " + o["source"].toString() + "\n"))
          << code.toInt() << " " << o["source"].toString().toStdString();
    }
  }
  EXPECT_EQ(coded, text.count("●対象ファイル : "));
  EXPECT_EQ(saved, summary["saved"].toInteger());
  // The log's closing count line must give the same number of saved pictures as the report.
  EXPECT_TRUE(text.contains(QString("%1個の画像が保存されました。").arg(saved)));
  EXPECT_EQ(by_name["good.jpg"]["status"], "saved");
  EXPECT_EQ(by_name["good.jpg"]["codes"].toArray(), QJsonArray{5});
  EXPECT_EQ(QFileInfo(by_name["good.jpg"]["output"].toString()).fileName(), "t_good(1).jpg");
  EXPECT_EQ(by_name["good.jpg"]["width"], 60);
  EXPECT_EQ(by_name["good.jpg"]["source_width"], 200);
  EXPECT_EQ(by_name["good.jpg"]["quality"], 80);
  EXPECT_EQ(by_name["small.jpg"]["status"], "skipped");
  EXPECT_EQ(by_name["small.jpg"]["codes"].toArray(), QJsonArray{4});
  EXPECT_EQ(by_name["broken.jpg"]["status"], "failed");
  EXPECT_EQ(by_name["broken.jpg"]["codes"].toArray(), QJsonArray{11});
  EXPECT_EQ(by_name["gone.jpg"]["status"], "missing");
  const QJsonObject odd = by_name[QFileInfo(QString::fromUtf8(odd_name)).fileName()];
  EXPECT_EQ(odd["status"], "not_processed");
  // The odd name can't be kept in a JSON string, so the report carries its exact bytes as base64;
  // decoding must give back the bytes the file was renamed to.
  EXPECT_EQ(QByteArray::fromBase64(odd["source_base64"].toString().toLatin1()), odd_name);
  EXPECT_EQ(summary["not_run"], 2);
}

TEST_F(Pipeline, ReportIsWrittenWhenNoPictureIsLeft) {
  const QString report = home.filePath("r.jsonl");
  Outcome r = Run({"--out", out.path(), "--report", report, "--files-from",
                   List("l.txt", {src.filePath("none.jpg")})});
  // No picture exists, yet the report still gets the missing line and a summary whose picture
  // count is 0.
  EXPECT_EQ(r.status, 1);
  const std::vector<QJsonObject> lines = ReportLines(report);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0]["status"], "missing");
  EXPECT_EQ(lines[1]["pictures"], 0);
}

// The little-endian Exif block of a picture with an orientation.
QByteArray OrientationExif(uint16_t orientation) {
  QByteArray b("Exif\0\0II*\0\x08\0\0\0\x01\0\x12\x01\x03\0\x01\0\0\0", 24);
  b += char(orientation);
  b += QByteArray(7, '\0');  // the value's other bytes, then no next IFD
  return b;
}

// An empty QSize when the file can't be loaded, so comparing it with an expected size fails rather
// than passing by chance.
QSize SizeOf(const QString& path) {
  DibImage image;
  if (LoadPicFile(path.toUtf8().constData(), 0, image.header_slot(), image.pixels_slot(), 0) !=
      zanto::kDone)
    return {};
  return {image.width(), image.height()};
}

TEST_F(Pipeline, PhotographOptionsReachTheRun) {
  // The source is 120 x 80 and carries orientation 6. By default it is turned before it is made
  // smaller and comes out 40 x 60; with --no-auto-orient it stays landscape at 60 x 40.
  const QString turned = Picture("turned.jpg", 120, 80, 85, OrientationExif(6));
  const QString small = Picture("small.jpg", 50, 40);
  const QStringList base{"--rule", "3", "--value", "60", "--on-small", "skip", "--quiet"};
  struct Case {
    QStringList options;
    QSize turned_size;
    bool small_copied;
  } cases[] = {
      {{}, {40, 60}, false},
      {{"--no-auto-orient"}, {60, 40}, false},
      {{"--skip-larger"}, {40, 60}, true},
      {{"--skip-larger", "--no-skip-larger"}, {40, 60}, false},
  };
  for (const Case& c : cases) {
    QTemporaryDir dest;
    Outcome r =
        Run(QStringList{"--out", dest.path()} + base + c.options + QStringList{turned, small});
    const QString options = c.options.join(' ');
    EXPECT_EQ(SizeOf(QDir(dest.path()).filePath("t_turned.jpg")), c.turned_size)
        << options.toStdString();
    const QString copy = QDir(dest.path()).filePath("t_small.jpg");
    EXPECT_EQ(QFileInfo::exists(copy), c.small_copied) << options.toStdString();
    // A copied small picture must match the source byte for byte, not be encoded again.
    if (c.small_copied) {
      QFile a(copy), b(small);
      a.open(QIODevice::ReadOnly);
      b.open(QIODevice::ReadOnly);
      EXPECT_EQ(a.readAll(), b.readAll());
    }
  }
}

TEST_F(Pipeline, KeepTimeAndColourProfileOptions) {
  // A source with a profile chunk: a real one is not needed for keeping it.
  const QString plain = Picture("plain.jpg", 80, 60);
  QFile f(plain);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  QByteArray bytes = f.readAll();
  f.close();
  QByteArray profile(600, '\0');
  // The i * 7 fill makes the profile bytes distinctive, so finding them in the output shows the
  // chunk was kept.
  for (int i = 0; i < profile.size(); ++i) profile[i] = char(i * 7);
  // Offset 16 of an ICC header holds the colour space, so the chunk reads as an RGB profile.
  profile.replace(16, 4, "RGB ");
  // The segment length covers its own two bytes, the 14-byte identifier with sequence number 1 of
  // 1, and the profile: 2 + 14 + 600 = 616, written as high byte 2 and low byte 104.
  const int length = 2 + 14 + int(profile.size());
  const QByteArray chunk = QByteArray("\xFF\xE2", 2) + char(length >> 8) + char(length & 0xFF) +
                           QByteArray("ICC_PROFILE\0\x01\x01", 14) + profile;
  const QString source = src.filePath("profiled.jpg");
  QFile g(source);
  ASSERT_TRUE(g.open(QIODevice::WriteOnly));
  // The chunk goes in right after the first two bytes, the start-of-image marker, ahead of the
  // JPEG's other segments.
  g.write(bytes.left(2) + chunk + bytes.mid(2));
  g.close();
  // Access and modification times both set to 1000000000 seconds and 5 nanoseconds; with
  // --keep-time the output must carry this modification time down to the nanosecond.
  const struct timespec times[2] = {{1000000000, 5}, {1000000000, 5}};
  ASSERT_EQ(::utimensat(AT_FDCWD, source.toUtf8().constData(), times, 0), 0);

  for (const char* choice : {"--keep-icc", "--no-icc"}) {
    QTemporaryDir dest;
    Outcome r =
        Run({"--out", dest.path(), "--rule", "1", "--value", "40", "--keep-time", choice, source});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    const QString output = QDir(dest.path()).filePath("t_profiled.jpg");
    QFile o(output);
    ASSERT_TRUE(o.open(QIODevice::ReadOnly));
    // The profile must be in the output with --keep-icc and absent with --no-icc; the kept time is
    // checked for both choices.
    EXPECT_EQ(o.readAll().contains(profile), QString(choice) == "--keep-icc") << choice;
    struct stat st {};
    ASSERT_EQ(::stat(output.toUtf8().constData(), &st), 0);
    EXPECT_EQ(st.st_mtim.tv_sec, 1000000000);
    EXPECT_EQ(st.st_mtim.tv_nsec, 5);
  }
}

}  // namespace
}  // namespace kelmarin
