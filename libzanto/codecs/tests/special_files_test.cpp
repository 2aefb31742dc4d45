// Only regular files are opened as pictures: a FIFO (which would block the
// open until a writer comes) or a device fails at once with "cannot open".
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <string>

#include "fixtures.h"
#include "zanto.h"

namespace zanto::codecs::testing {
namespace {

using zanto::testing::TempPath;

// Runs a load that must return; if it hangs in open(), the FIFO's write end
// is opened so that it returns and the test fails instead of hanging.
template <typename Load>
int32_t WithoutHanging(const std::string& fifo, Load load) {
  auto result = std::async(std::launch::async, load);
  if (result.wait_for(std::chrono::seconds(5)) == std::future_status::timeout) {
    ADD_FAILURE() << "the load waits on the FIFO";
    const int fd = ::open(fifo.c_str(), O_WRONLY);
    const int32_t code = result.get();
    if (fd >= 0) ::close(fd);
    return code;
  }
  return result.get();
}

struct SpecialCase {
  const char* extension;
  int32_t direct;      // code of the format's own loader
  int32_t dispatched;  // code of LoadPicFile
};

class SpecialFiles : public ::testing::TestWithParam<SpecialCase> {};

int32_t Direct(const std::string& extension, const std::string& path) {
  void* header = nullptr;
  void* pixels = nullptr;
  if (extension == "bmp") return LoadBMP(path.c_str(), 0, &header, &pixels, 0);
  if (extension == "jpg") return LoadJPEG(path.c_str(), 0, &header, &pixels, 0, 0);
  if (extension == "png") return LoadPNG(path.c_str(), 0, &header, &pixels, 0, 0);
  if (extension == "gif") return LoadGIF(path.c_str(), 0, &header, &pixels, 0, 0);
  return GetSPIPicture(1, path.c_str(), 0, &header, &pixels);
}

TEST_P(SpecialFiles, FifoAndLinkToItFailToOpenWithoutWaiting) {
  const SpecialCase& c = GetParam();
  const std::string fifo = TempPath(std::string("fifo_picture.") + c.extension);
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string link = TempPath(std::string("fifo_link.") + c.extension);
  ASSERT_EQ(symlink(fifo.c_str(), link.c_str()), 0);
  for (const std::string& path : {fifo, link}) {
    SCOPED_TRACE(path);
    EXPECT_EQ(WithoutHanging(fifo, [&] { return Direct(c.extension, path); }), c.direct);
    EXPECT_EQ(WithoutHanging(fifo, [&] { return LoadPicture(path).code; }), c.dispatched);
    EXPECT_EQ(WithoutHanging(fifo,
                             [&] {
                               char size[64], date[64], comment[4096];
                               int32_t length = 0;
                               return GetPicXYD(path.c_str(), 0, size, date, comment, &length);
                             }),
              -1);
  }
  unlink(link.c_str());
  unlink(fifo.c_str());
}

INSTANTIATE_TEST_SUITE_P(Formats, SpecialFiles,
                         ::testing::Values(SpecialCase{"bmp", 0, 0}, SpecialCase{"jpg", 0, 100},
                                           SpecialCase{"png", 0, 300}, SpecialCase{"gif", 0, 200},
                                           SpecialCase{"ppm", 0, 400}),
                         [](const auto& info) { return std::string(info.param.extension); });

TEST(SpecialFiles, DevicesAreNoPictures) {
  void* header = nullptr;
  void* pixels = nullptr;
  EXPECT_EQ(LoadBMP("/dev/zero", 0, &header, &pixels, 0), 0);
  EXPECT_EQ(LoadJPEG("/dev/zero", 0, &header, &pixels, 0, 0), 0);
  EXPECT_EQ(LoadGIF("/dev/null", 0, &header, &pixels, 0, 0), 0);
}

}  // namespace
}  // namespace zanto::codecs::testing
