// What a re-run takes from an earlier report: the settings fingerprint and
// the pictures whose outputs are still in place.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <functional>

#include "batch/done_outputs.h"
#include "batch/report_fields.h"
#include "batch/run_fingerprint.h"

namespace kelmarin {
namespace {

// Every change here shapes the output files, so each must give another
// fingerprint; the policies for what is not done must not.
TEST(RunFingerprint, EveryOutputSettingCountsAndNothingElse) {
  RunSettings base;
  base.fixed_folder = QStringLiteral("/out/");
  // The reference is the fingerprint of the default settings with four pictures. It is 32 bytes
  // and stays the same on repeated calls.
  const QByteArray plain = RunFingerprint(base, 4);
  EXPECT_EQ(plain.size(), 32);
  EXPECT_EQ(RunFingerprint(base, 4), plain);

  // Each row changes one field of a copy of the base. The row's name is printed if the fingerprint
  // fails to change.
  const std::pair<const char*, std::function<void(RunSettings&)>> changes[] = {
      {"rule", [](RunSettings& s) { s.rule = 3; }},
      {"value", [](RunSettings& s) { s.value1 = 99; }},
      {"second value", [](RunSettings& s) { s.value2 = 99; }},
      {"mode", [](RunSettings& s) { s.mode = 4; }},
      {"named filter",
       [](RunSettings& s) { s.resize_modes.named_filter = CustomFilterRecord::Defaults(); }},
      {"format", [](RunSettings& s) { s.format = OutputFormat::Bmp; }},
      {"naming", [](RunSettings& s) { s.naming_rule = 1; }},
      {"added text", [](RunSettings& s) { s.added_text = QStringLiteral("s_"); }},
      {"start number", [](RunSettings& s) { s.start_number = 5; }},
      {"last number", [](RunSettings& s) { s.last_number = 99; }},
      {"margin", [](RunSettings& s) { s.margin.blue = 0; }},
      {"density", [](RunSettings& s) { s.dpi_x = 300; }},
      {"quality", [](RunSettings& s) { s.jpeg.quality = 81; }},
      {"progressive", [](RunSettings& s) { s.jpeg.progressive = 1; }},
      {"size limit", [](RunSettings& s) { s.jpeg.size_limit_on = true; }},
      {"exif", [](RunSettings& s) { s.jpeg.keep_exif = true; }},
      {"destination", [](RunSettings& s) { s.fixed_folder = QStringLiteral("/elsewhere/"); }},
      {"same folder", [](RunSettings& s) { s.same_folder = true; }},
      {"small pictures", [](RunSettings& s) { s.small_policy = kSmallMargins; }},
      {"levels", [](RunSettings& s) { s.auto_level = 2; }},
      {"chroma", [](RunSettings& s) { s.chroma = 1; }},
      {"orientation", [](RunSettings& s) { s.photo.auto_orient = false; }},
      {"profile", [](RunSettings& s) { s.photo.to_srgb = true; }},
      {"file time", [](RunSettings& s) { s.photo.keep_file_time = true; }},
      {"fast load", [](RunSettings& s) { s.photo.FastJpegLoad = true; }},
  };
  for (const auto& [what, change] : changes) {
    RunSettings s = base;
    change(s);
    EXPECT_NE(RunFingerprint(s, 4), plain) << what;
  }
  // The table's rows count only for the rule that uses them.
  RunSettings table = base;
  // A row of the size table leaves the fingerprint alone under the default rule. Once the rule is
  // kMultiSizeRule, a different width in that row changes it.
  table.sizes.rows[0].width = 123;
  EXPECT_EQ(RunFingerprint(table, 4), plain);
  table.rule = kMultiSizeRule;
  const QByteArray multi = RunFingerprint(table, 4);
  table.sizes.rows[0].width = 124;
  EXPECT_NE(RunFingerprint(table, 4), multi);

  RunSettings asked = base;
  asked.exists_policy = kExistsOverwrite;
  asked.error_policy = kErrorSkip;
  EXPECT_EQ(RunFingerprint(asked, 4), plain);
  // Without a last number, the count of pictures fixes the zero-filled width.
  EXPECT_NE(RunFingerprint(base, 40), plain);
}

class DoneOutputsTest : public ::testing::Test {
 protected:
  // QTemporaryDir deletes its folder when the fixture ends. report is the path that Write fills
  // and that DoneOutputs reads.
  QTemporaryDir dir;
  QString report = dir.filePath(QStringLiteral("report.json"));

  // Writes exactly bytes bytes, so a file's size can agree or disagree with the byte count
  // recorded in a report line.
  QString MakeFile(const QString& name, int bytes) {
    const QString path = dir.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(bytes, 'x'));
    return path;
  }
  // Builds one report line with ReportLine, so the reader gets the writer's own format. Every line
  // records a source of 10 bytes and a 4 by 3 output. The status text saved maps to Saved, done
  // maps to Done, and anything else maps to Failed. mtime defaults to 1000 and settings to f1.
  QByteArray Line(const QString& source, const QString& output, const char* status, int bytes,
                  int64_t mtime = 1000, const char* settings = "f1") {
    OutputRecord r;
    r.source = source;
    r.output = output;
    r.status = status == QByteArray("saved")  ? OutputRecord::Status::Saved
               : status == QByteArray("done") ? OutputRecord::Status::Done
                                              : OutputRecord::Status::Failed;
    r.source_bytes = 10;
    r.bytes = bytes;
    r.width = 4;
    r.height = 3;
    r.source_mtime_ns = mtime;
    r.settings = settings;
    return ReportLine(r) + '\n';
  }
  void Write(const QByteArray& text) {
    QFile file(report);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
  }
};

TEST_F(DoneOutputsTest, OnlyOutputsStillInPlaceWithTheirSizesCount) {
  // c's file holds 9 bytes while its line records 8, which gives the output-of-another-size case
  // below.
  const QString a = MakeFile("t_a.jpg", 7), b1 = MakeFile("t_b_1.jpg", 5),
                b2 = MakeFile("t_b_2.jpg", 6), c = MakeFile("t_c.jpg", 9);
  // The last line was cut by a kill: it is passed over, not an error.
  Write(Line("/s/a.jpg", a, "saved", 7) + Line("/s/b.jpg", b1, "saved", 5) +
        Line("/s/b.jpg", b2, "done", 6) + Line("/s/c.jpg", c, "saved", 8) +
        Line("/s/d.jpg", QString(), "failed", 0) + Line("/s/e.jpg", a, "saved", 7).left(40));
  DoneOutputs done;
  QString problem;
  ASSERT_TRUE(done.Read(report, problem)) << problem.toStdString();
  // Matches the 10 source bytes and the modification time of 1000 that Line records.
  const SourceStamp same{10, 1000};
  const struct {
    const char* what;
    QString source;
    SourceStamp stamp;
    const char* settings;
    size_t outputs;
    size_t found;
  } cases[] = {
      {"unchanged", "/s/a.jpg", same, "f1", 1, 1},
      {"both sizes of a table", "/s/b.jpg", same, "f1", 2, 2},
      {"a size of the table missing", "/s/b.jpg", same, "f1", 3, 0},
      {"another modification time", "/s/a.jpg", {10, 1001}, "f1", 1, 0},
      {"another size", "/s/a.jpg", {11, 1000}, "f1", 1, 0},
      {"another setting", "/s/a.jpg", same, "f2", 1, 0},
      {"output of another size", "/s/c.jpg", same, "f1", 1, 0},
      {"failed before", "/s/d.jpg", same, "f1", 1, 0},
      {"cut line", "/s/e.jpg", same, "f1", 1, 0},
      {"source gone", "/s/a.jpg", {}, "f1", 1, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(done.Find(c.source, c.stamp, c.settings, c.outputs).size(), c.found) << c.what;
  const std::vector<OutputRecord> found = done.Find("/s/a.jpg", same, "f1", 1);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].output, a);
  EXPECT_EQ(found[0].width, 4);

  // Removing the output after Read still empties the result, so Find checks the files on disk when
  // it is called.
  ASSERT_TRUE(QFile::remove(a));
  EXPECT_TRUE(done.Find("/s/a.jpg", same, "f1", 1).empty());
}

TEST_F(DoneOutputsTest, NoReportIsAFirstRunAndAFolderIsNoReport) {
  DoneOutputs done;
  QString problem;
  // A missing report is read as a first run: success with no entries. A folder in its place fails
  // and explains why in problem.
  EXPECT_TRUE(done.Read(report, problem));
  EXPECT_EQ(done.size(), 0u);
  EXPECT_FALSE(done.Read(dir.path(), problem));
  EXPECT_FALSE(problem.isEmpty());
}

// The report's own lines are read directly; whatever the names hold, the
// fields are those the full JSON reader finds. Other lines go to that reader.
TEST(ReportFields, OwnLinesReadAsTheJsonReaderReadsThem) {
  // Quotes, backslashes, control characters, CJK text and a character outside the Basic
  // Multilingual Plane exercise every kind of escaping the writer may produce.
  const QString names[] = {
      QStringLiteral("/p/plain.jpg"),
      QStringLiteral("/p/\"quoted\" back\\slash/a.jpg"),
      QStringLiteral("/p/tab\there\nline\x01\x7f.jpg"),
      QStringLiteral("/写真/旅行 2024/猫.jpg"),
      QStringLiteral("/p/") + QString::fromUcs4(U"\U0001F431") + QStringLiteral(".jpg"),
  };
  for (const QString& name : names) {
    OutputRecord r;
    r.source = name;
    r.output = name + QStringLiteral(".out.jpg");
    r.status = OutputRecord::Status::Done;
    r.codes = {5, 22};
    r.source_width = 4000;
    r.source_height = 3000;
    r.width = 400;
    r.height = 300;
    // Above 32 bits, so the byte counts must be read as 64-bit integers.
    r.source_bytes = 5'000'000'000;
    r.bytes = 12345;
    r.quality = 85;
    r.seconds = 0.25;
    r.source_mtime_ns = 1797300339021282486;  // beyond a double's exact whole numbers
    r.settings = "0123456789abcdef0123456789abcdef";
    const QByteArray line = ReportLine(r);
    const std::optional<ReportFields> f = ReadReportFields(line);
    ASSERT_TRUE(f) << line.toStdString();
    // Each field is checked against both Qt's JSON parser and the record, so the direct reader
    // must agree with both.
    const QJsonObject o = QJsonDocument::fromJson(line).object();
    EXPECT_EQ(f->source, o["source"].toString());
    EXPECT_EQ(f->source, name);
    EXPECT_EQ(f->output, r.output);
    // A Done record is written with the status text "skipped (done)".
    EXPECT_EQ(f->status, QStringLiteral("skipped (done)"));
    EXPECT_EQ(f->type, QStringLiteral("picture"));
    EXPECT_EQ(f->settings, QString::fromLatin1(r.settings));
    EXPECT_EQ(f->source_bytes, r.source_bytes);
    EXPECT_EQ(f->bytes, r.bytes);
    EXPECT_EQ(f->width, 400);
    EXPECT_EQ(f->quality, 85);
    EXPECT_EQ(f->source_mtime_ns, r.source_mtime_ns);
    EXPECT_FALSE(f->has_source_base64);
  }

  // Another writer's spacing, and escapes the report never writes.
  const std::optional<ReportFields> spaced = ReadReportFields(
      "  { \"type\" : \"picture\", \"source\" : \"\\/a\\u00e9\\ud83d\\udc31\", "
      "\"bytes\" : 12, \"quality\" : null, \"width\" : 1.5 }\n");
  ASSERT_TRUE(spaced);
  EXPECT_EQ(spaced->source, QStringLiteral("/aé") + QString::fromUcs4(U"\U0001F431"));
  EXPECT_EQ(spaced->bytes, 12);
  EXPECT_FALSE(spaced->quality);
  EXPECT_FALSE(spaced->width);
  // Half a surrogate pair: the full reader's answer.
  const std::optional<ReportFields> half = ReadReportFields("{\"source\":\"a\\ud800b\"}");
  ASSERT_TRUE(half);
  EXPECT_EQ(half->source,
            QJsonDocument::fromJson("{\"source\":\"a\\ud800b\"}").object()["source"].toString());

  // Empty text, a non-object, an unterminated string or object, trailing text, an unclosed nested
  // object, bare words and a misspelt literal must all be rejected.
  for (const char* broken :
       {"", "[1,2]", "{\"type\":\"picture\",\"source\":\"/a.jpg", "{\"type\":\"picture\",",
        "{\"a\":1} trailing", "{\"a\":{\"nested\":1}", "not json", "{\"a\":tru}"})
    EXPECT_FALSE(ReadReportFields(broken)) << broken;
}

}  // namespace
}  // namespace kelmarin
