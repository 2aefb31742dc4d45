/*
 * Runs each check against both placement routines, PlaceNoReplace and PlaceByLink, through a table
 * of function pointers. A free name receives the file. A taken name, even a dangling symlink, is
 * left alone and so is the source. A missing source fails without creating the target. Two threads
 * racing for one name end with exactly one placed and one taken. Every case uses a fresh mkdtemp
 * folder that is removed when it goes out of scope.
 */
#include "platform/place.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <thread>

namespace platform {
namespace {

namespace fs = std::filesystem;

// mkdtemp fills in the XXXXXX in t's own buffer and creates the folder.
struct Folder {
  fs::path path;
  Folder() {
    std::string t = (fs::temp_directory_path() / "pf-place-XXXXXX").string();
    path = mkdtemp(t.data());
  }
  ~Folder() { fs::remove_all(path); }
  // Returns the full path of the file it wrote.
  std::string Write(const char* name, const std::string& bytes) const {
    std::ofstream(path / name, std::ios::binary) << bytes;
    return (path / name).string();
  }
  std::string Read(const char* name) const {
    std::ifstream f(path / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), {}};
  }
};

using Place = PlaceResult (*)(const std::string&, const std::string&);

struct Way {
  const char* name;
  Place place;
};
const Way kWays[] = {{"no-replace rename", PlaceNoReplace}, {"link and unlink", PlaceByLink}};

TEST(Place, FreeTargetGetsTheFile) {
  for (const Way& way : kWays) {
    Folder d;
    // The target is only a path; no file is created at it.
    const std::string from = d.Write("new", "fresh"), to = (d.path / "target").string();
    EXPECT_EQ(way.place(from, to), PlaceResult::kPlaced) << way.name;
    EXPECT_EQ(d.Read("target"), "fresh") << way.name;
    // On success the source name is gone.
    EXPECT_FALSE(fs::exists(from)) << way.name;
  }
}

TEST(Place, TakenTargetIsNeverReplaced) {
  for (const Way& way : kWays) {
    Folder d;
    const std::string from = d.Write("new", "fresh"), to = d.Write("target", "theirs");
    EXPECT_EQ(way.place(from, to), PlaceResult::kTaken) << way.name;
    EXPECT_EQ(d.Read("target"), "theirs") << way.name;
    EXPECT_EQ(d.Read("new"), "fresh") << way.name;
    // A link to nothing is a name taken as well.
    const std::string dangling = (d.path / "dangling").string();
    // The symlink points at a name that does not exist; the name still counts as taken and must
    // stay a symlink.
    fs::create_symlink(d.path / "nowhere", dangling);
    EXPECT_EQ(way.place(from, dangling), PlaceResult::kTaken) << way.name;
    EXPECT_TRUE(fs::is_symlink(dangling)) << way.name;
  }
}

TEST(Place, MissingSourceFails) {
  for (const Way& way : kWays) {
    Folder d;
    EXPECT_EQ(way.place((d.path / "none").string(), (d.path / "target").string()),
              PlaceResult::kFailed)
        << way.name;
    EXPECT_FALSE(fs::exists(d.path / "target")) << way.name;
  }
}

// Two writers racing for one name: exactly one wins and the other keeps its
// file, every time.
TEST(Place, RacingWritersNeverLoseAFile) {
  for (const Way& way : kWays) {
    Folder d;
    // Each round writes new sources and uses a target name not used before, so every round starts
    // from a free name.
    for (int round = 0; round < 200; ++round) {
      const std::string a = d.Write("a", "A"), b = d.Write("b", "B");
      const std::string to = (d.path / ("t" + std::to_string(round))).string();
      // Both threads spin until go is set, so their calls start as close together as possible.
      std::atomic<bool> go{false};
      PlaceResult ra{}, rb{};
      std::thread ta([&] {
        while (!go) {
        }
        ra = way.place(a, to);
      });
      std::thread tb([&] {
        while (!go) {
        }
        rb = way.place(b, to);
      });
      go = true;
      ta.join();
      tb.join();
      // Exactly one result is kPlaced and exactly one is kTaken; kFailed in either thread breaks
      // these counts.
      ASSERT_EQ((ra == PlaceResult::kPlaced) + (rb == PlaceResult::kPlaced), 1) << way.name;
      ASSERT_EQ((ra == PlaceResult::kTaken) + (rb == PlaceResult::kTaken), 1) << way.name;
      // The loser's file is still there to be placed elsewhere.
      ASSERT_TRUE(fs::exists(ra == PlaceResult::kTaken ? a : b)) << way.name;
      // The winner's source is already gone, and remove does not treat that as an error.
      fs::remove(a);
      fs::remove(b);
    }
  }
}

}  // namespace
}  // namespace platform
