// Where --log and --report write: special files are written, never replaced.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <thread>

#include "output_place.h"

namespace kelmarin {
namespace {

struct PlaceCase {
  const char* name;
  const char* path;                       // relative ones are made in a fresh folder
  std::optional<OutputPlace::Kind> kind;  // none: refused with a reason
};

TEST(OutputPlaces, EachKindOfPathIsTakenOrRefusedBeforeAnythingRuns) {
  QTemporaryDir dir;
  const QString d = dir.path() + u'/';
  QFile(d + "old.txt").open(QIODevice::WriteOnly);
  QDir().mkpath(d + "folder");
  ASSERT_EQ(::mkfifo(QFile::encodeName(d + "fifo").constData(), 0600), 0);
  QFile(d + "plain").open(QIODevice::WriteOnly);
  const PlaceCase cases[] = {
      {"dash", "-", OutputPlace::StandardOutput},
      {"new file", "new.txt", OutputPlace::Replace},
      {"existing file", "old.txt", OutputPlace::Replace},
      {"fifo", "fifo", OutputPlace::Direct},
      {"device", "/dev/null", OutputPlace::Direct},
      {"standard output by name", "/dev/stdout", OutputPlace::Direct},
      {"folder", "folder", std::nullopt},
      {"missing folder", "nowhere/log.txt", std::nullopt},
      {"file for a folder", "plain/log.txt", std::nullopt},
      {"empty", "", std::nullopt},
  };
  for (const PlaceCase& c : cases) {
    const QString path = QString(c.path).isEmpty() || c.path[0] == '/' || QString(c.path) == "-"
                             ? QString(c.path)
                             : d + c.path;
    QString problem;
    const std::optional<OutputPlace> place = CheckOutputPlace(path, problem);
    if (c.kind) {
      ASSERT_TRUE(place) << c.name << ": " << problem.toStdString();
      EXPECT_EQ(place->kind, *c.kind) << c.name;
      EXPECT_TRUE(problem.isEmpty()) << c.name;
    } else {
      EXPECT_FALSE(place) << c.name;
      EXPECT_FALSE(problem.isEmpty()) << c.name;
    }
  }
}

// A device stays a device: the writer goes through it, as root too.
TEST(OutputPlaces, DeviceIsWrittenNotReplaced) {
  QTemporaryDir dir;
  const QByteArray device = QFile::encodeName(dir.filePath("null"));
  if (::mknod(device.constData(), S_IFCHR | 0666, makedev(1, 3)) != 0)
    GTEST_SKIP() << "no device files can be made here";
  QString problem;
  const auto place = CheckOutputPlace(QFile::decodeName(device), problem);
  ASSERT_TRUE(place);
  EXPECT_TRUE(WriteWhole(*place, "the run log\n"));
  OutputStream stream;
  ASSERT_TRUE(stream.Open(*place));
  EXPECT_TRUE(stream.Write("{}\n"));
  EXPECT_TRUE(stream.Close());
  struct stat st;
  ASSERT_EQ(::stat(device.constData(), &st), 0);
  EXPECT_TRUE(S_ISCHR(st.st_mode));
}

// A FIFO's reader gets the lines; the FIFO is still one afterwards.
TEST(OutputPlaces, FifoReaderGetsTheLines) {
  QTemporaryDir dir;
  const QByteArray fifo = QFile::encodeName(dir.filePath("fifo"));
  ASSERT_EQ(::mkfifo(fifo.constData(), 0600), 0);
  QByteArray got;
  std::thread reader([&] {
    QFile f(QFile::decodeName(fifo));
    if (f.open(QIODevice::ReadOnly)) got = f.readAll();
  });
  QString problem;
  const auto place = CheckOutputPlace(QFile::decodeName(fifo), problem);
  ASSERT_TRUE(place);
  const bool written = WriteWhole(*place, "line 1\nline 2\n");
  reader.join();
  EXPECT_TRUE(written);
  EXPECT_EQ(got, "line 1\nline 2\n");
  struct stat st;
  ASSERT_EQ(::stat(fifo.constData(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

// A regular file is replaced by a new one: a hard link to the old content
// keeps it, and a stream's lines are in the file before it is closed.
TEST(OutputPlaces, RegularFileIsReplacedAndStreamedLinesAreThereAtOnce) {
  QTemporaryDir dir;
  const QString report = dir.filePath("r.jsonl"), kept = dir.filePath("kept");
  {
    QFile f(report);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("old report\n");
  }
  ASSERT_EQ(::link(QFile::encodeName(report).constData(), QFile::encodeName(kept).constData()), 0);
  QString problem;
  const auto place = CheckOutputPlace(report, problem);
  ASSERT_TRUE(place);
  OutputStream stream;
  ASSERT_TRUE(stream.Open(*place));
  ASSERT_TRUE(stream.Write("{\"a\":1}\n"));
  QFile now(report);
  ASSERT_TRUE(now.open(QIODevice::ReadOnly));
  EXPECT_EQ(now.readAll(), "{\"a\":1}\n");
  EXPECT_TRUE(stream.Close());
  QFile old(kept);
  ASSERT_TRUE(old.open(QIODevice::ReadOnly));
  EXPECT_EQ(old.readAll(), "old report\n");
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

}  // namespace
}  // namespace kelmarin
