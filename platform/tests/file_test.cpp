/*
 * Tests the file helpers: NativePath's conversions and rejected inputs, AtomicWriter's replacement
 * of a target only on Commit, and ReadFile's short reads and its refusal of anything but regular
 * files. Each test works in a folder in the temp directory named after the process id, so separate
 * test processes do not share files.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/file.h"

namespace platform {
namespace {

// Creates the per-process folder and returns a path inside it; the file itself is not created.
std::filesystem::path Fresh(const char* name) {
  auto dir = std::filesystem::temp_directory_path() / ("pf-test-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  return dir / name;
}

std::string Slurp(const std::filesystem::path& p) {
  std::ifstream f(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), {}};
}

TEST(NativePath, ModesAndLongPrefix) {
  EXPECT_EQ(NativePath("/a/b", kPathNarrow), "/a/b");
  EXPECT_EQ(NativePath("\\\\?\\/a/b", kPathLongNarrow), "/a/b");
  EXPECT_EQ(NativePath(u"\\\\?\\/a/日本", kPathWide), "/a/日本");
  EXPECT_EQ(NativePath("/a", 7), "");
  EXPECT_EQ(NativePath(nullptr, kPathNarrow), "");
}

// The first writer is destroyed without Commit and must leave "good" untouched; only the second
// writer, which commits, changes the content.
TEST(AtomicWriter, ReplacesOnlyOnCommit) {
  auto path = Fresh("keep.bin");
  { std::ofstream(path) << "good"; }
  {
    AtomicWriter w(path.string());
    ASSERT_TRUE(w.Write("partial", 7));
    // dropped without Commit: an interrupted write
  }
  EXPECT_EQ(Slurp(path), "good");
  {
    AtomicWriter w(path.string());
    ASSERT_TRUE(w.Write("new", 3));
    ASSERT_TRUE(w.Commit());
  }
  EXPECT_EQ(Slurp(path), "new");
  // The test takes any name containing ".keep.bin." as a temporary file left behind by the writer,
  // so none may remain.
  for (auto& e : std::filesystem::directory_iterator(path.parent_path()))
    EXPECT_EQ(e.path().filename().string().find(".keep.bin."), std::string::npos) << e.path();
}

// Sorted so that comparisons do not depend on the order the directory is listed in.
std::vector<std::string> Names(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (auto& e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// Until it is whole the new file has no name: a process killed while writing
// leaves nothing in the folder. Once whole it takes the name, a new one or
// one in use (which keeps its mode and, through a hard link, its old content).
TEST(AtomicWriter, NothingNamedUntilCommitted) {
  const auto folder = Fresh("unnamed");
  std::filesystem::create_directories(folder);
  const auto fresh = folder / "fresh.jpg", old = folder / "old.jpg", kept = folder / "kept";
  { std::ofstream(old) << "old"; }
  ASSERT_EQ(::chmod(old.c_str(), 0640), 0);
  // kept shares old's inode, so it shows whether the commit swapped the name or rewrote the file
  // in place: kept must still read "old".
  ASSERT_EQ(::link(old.c_str(), kept.c_str()), 0);
  for (const auto& target : {fresh, old}) {
    const std::vector<std::string> before = Names(folder);
    AtomicWriter w(target.string());
    ASSERT_TRUE(w.Write("new content", 11));
    // Before Commit the folder's names must not change, for a new target or for one in use.
    EXPECT_EQ(Names(folder), before) << target;
    ASSERT_TRUE(w.Commit());
  }
  EXPECT_EQ(Slurp(fresh), "new content");
  EXPECT_EQ(Slurp(old), "new content");
  EXPECT_EQ(Slurp(kept), "old");
  struct stat st;
  ASSERT_EQ(::stat(old.c_str(), &st), 0);
  // The replaced file must keep the 0640 mode of the file it replaced.
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(Names(folder), (std::vector<std::string>{"fresh.jpg", "kept", "old.jpg"}));
  std::filesystem::remove_all(folder);
}

// With no folder to write in, ok() is false and both Write and Commit report failure.
TEST(AtomicWriter, UnwritableFolderFailsCleanly) {
  AtomicWriter w("/nonexistent-folder/x.bin");
  EXPECT_FALSE(w.ok());
  EXPECT_FALSE(w.Write("x", 1));
  EXPECT_FALSE(w.Commit());
}

TEST(ReadFile, ShortReadAtEnd) {
  auto path = Fresh("short.bin");
  { std::ofstream(path) << "abc"; }
  ReadFile f(path.string());
  ASSERT_TRUE(f.ok());
  char buf[8] = {};
  size_t got = 99;
  // Asks for 8 bytes at offset 1 of a 3-byte file: the call still succeeds and sets got to 2. buf
  // was zeroed, so the string ends after "bc".
  EXPECT_TRUE(f.ReadFullAt(1, buf, 8, &got));
  EXPECT_EQ(got, 2u);
  EXPECT_EQ(std::string(buf), "bc");
  EXPECT_FALSE(ReadFile(path.parent_path().string()).ok());  // a folder is no file
}

TEST(ReadFile, OnlyRegularFilesOpen) {
  auto fifo = Fresh("pipe.jpg");
  std::filesystem::remove(fifo);
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  auto link = Fresh("pipe-link.jpg");
  std::filesystem::remove(link);
  std::filesystem::create_symlink(fifo, link);
  // Opening must not wait for a writer: alarm() ends a test that hangs.
  alarm(10);
  EXPECT_FALSE(ReadFile(fifo.string()).ok());
  EXPECT_FALSE(ReadFile(link.string()).ok());
  // A character device is refused as well.
  EXPECT_FALSE(ReadFile("/dev/zero").ok());
  alarm(0);
  auto plain = Fresh("plain.jpg");
  { std::ofstream(plain) << "x"; }
  ReadFile f(plain.string());
  ASSERT_TRUE(f.ok());
  char c = 0;
  // Called here without the count pointer.
  EXPECT_TRUE(f.ReadFullAt(0, &c, 1));
  EXPECT_EQ(c, 'x');
}

}  // namespace
}  // namespace platform
