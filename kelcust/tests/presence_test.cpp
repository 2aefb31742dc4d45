// The mark of a running customizer: held and released within one process,
// left behind by a process that was killed, and seen from another process
// while the real program runs.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <optional>

#include "test_paths.h"
#include "widgets/customizer_presence.h"

namespace kelmarin {
namespace {

// Polls until running() gives want, for at most 20 s (a sanitized build
// starts slowly).
bool Becomes(const QString& settings, bool want) {
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < 20000) {
    if (CustomizerRunning(settings) == want) return true;
    QThread::msleep(50);
  }
  return false;
}

TEST(CustomizerPresence, HeldWhileAnyCustomizerLives) {
  QTemporaryDir dir;
  const QString settings = dir.filePath("cfg/KESTRIN.ini");
  EXPECT_FALSE(CustomizerRunning(settings));  // no folder yet
  std::optional<CustomizerPresence> first(settings), second(settings);
  ASSERT_TRUE(first->held());
  ASSERT_TRUE(second->held());
  EXPECT_TRUE(CustomizerRunning(settings));
  EXPECT_TRUE(CustomizerRunning(settings));  // looking does not take the mark away
  first.reset();
  EXPECT_TRUE(CustomizerRunning(settings));
  second.reset();
  EXPECT_FALSE(CustomizerRunning(settings));
  EXPECT_TRUE(QDir(dir.filePath("cfg")).entryList(QDir::Files).isEmpty());
  // Another store's customizer is not this one's.
  CustomizerPresence other(dir.filePath("elsewhere/KESTRIN.ini"));
  EXPECT_FALSE(CustomizerRunning(settings));
}

TEST(CustomizerPresence, WatchReportsTheEndOnce) {
  QTemporaryDir dir;
  const QString settings = dir.filePath("KESTRIN.ini");
  CustomizerWatch watch(settings);
  EXPECT_FALSE(watch.Closed());  // none seen yet
  // Started by the program itself: running before its mark exists.
  EXPECT_FALSE(watch.Closed(true));
  std::optional<CustomizerPresence> presence(settings);
  EXPECT_FALSE(watch.Closed(true));
  EXPECT_FALSE(watch.Closed(false));  // its process has ended, its mark not yet
  presence.reset();
  EXPECT_TRUE(watch.Closed());
  EXPECT_FALSE(watch.Closed());
  // One started on its own is followed all the same.
  presence.emplace(settings);
  EXPECT_FALSE(watch.Closed());
  presence.reset();
  EXPECT_TRUE(watch.Closed());
}

TEST(CustomizerPresence, UnwritableFolderHoldsNothing) {
  QTemporaryDir dir;
  ASSERT_TRUE(
      QFile(dir.filePath("cfg")).open(QIODevice::WriteOnly));  // a file where the folder goes
  CustomizerPresence presence(dir.filePath("cfg/KESTRIN.ini"));
  EXPECT_FALSE(presence.held());
  EXPECT_FALSE(CustomizerRunning(dir.filePath("cfg/KESTRIN.ini")));
}

class RealCustomizer : public ::testing::Test {
 protected:
  void SetUp() override {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("HOME", home_.path());
    env.insert("XDG_CONFIG_HOME", home_.filePath("config"));
    env.insert("XDG_DATA_HOME", home_.filePath("data"));
    // Leak reports of the system's libraries are not this test's concern.
    env.insert("ASAN_OPTIONS", "detect_leaks=0");
    process_.setProcessEnvironment(env);
    process_.setProgram(QString::fromUtf8(KELCUST_BINARY));
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  }
  void TearDown() override {
    if (process_.state() != QProcess::NotRunning) {
      process_.kill();
      process_.waitForFinished(10000);
    }
  }
  // Where the program finds its store with that environment.
  QString Settings() const { return home_.filePath("config/KESTRIN/KESTRIN.ini"); }

  QTemporaryDir home_;
  QProcess process_;
};

TEST_F(RealCustomizer, RunningUntilItsProcessEnds) {
  EXPECT_FALSE(CustomizerRunning(Settings()));
  CustomizerWatch watch(Settings());
  process_.start();
  ASSERT_TRUE(process_.waitForStarted(10000));
  ASSERT_TRUE(Becomes(Settings(), true));
  QThread::msleep(300);
  EXPECT_TRUE(CustomizerRunning(Settings()));
  EXPECT_FALSE(watch.Closed());
  EXPECT_EQ(process_.state(), QProcess::Running);
  // Killed, the program leaves its mark behind; the mark no longer counts.
  process_.kill();
  ASSERT_TRUE(process_.waitForFinished(10000));
  EXPECT_FALSE(CustomizerRunning(Settings()));
  EXPECT_TRUE(watch.Closed());
  EXPECT_TRUE(
      QDir(QFileInfo(Settings()).absolutePath()).entryList({"kelcust-*"}, QDir::Files).isEmpty());

  // Terminated, likewise.
  process_.start();
  ASSERT_TRUE(process_.waitForStarted(10000));
  ASSERT_TRUE(Becomes(Settings(), true));
  process_.terminate();
  ASSERT_TRUE(process_.waitForFinished(10000));
  EXPECT_FALSE(CustomizerRunning(Settings()));
}

}  // namespace
}  // namespace kelmarin

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
