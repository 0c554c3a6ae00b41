// PNG files of surfaces: a write replaces the old file only when complete.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "host/gdi/png.h"

namespace host {
namespace {

namespace fs = std::filesystem;

// Pixels that do not compress, so the file is about as large as the picture.
Surface Noise(int width, int height, uint32_t seed) {
  Surface s(width, height);
  uint32_t x = seed;
  for (uint32_t& p : s.pixels) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    p = x & 0x00FFFFFFu;
  }
  return s;
}

std::vector<std::string> Names(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Lets writes fail beyond `bytes` of any file, as on a full disk, while it lives.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    oldSignal_ = std::signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &old_);
    rlimit limit = old_;
    limit.rlim_cur = bytes;
    set_ = setrlimit(RLIMIT_FSIZE, &limit) == 0;
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &old_);
    std::signal(SIGXFSZ, oldSignal_);
  }
  bool set() const { return set_; }

 private:
  rlimit old_{};
  void (*oldSignal_)(int) = SIG_DFL;
  bool set_ = false;
};

class PngFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "orvandel-png-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }
  fs::path dir_;
};

TEST_F(PngFileTest, AFailedWriteLeavesTheOldFileWhole) {
  const std::string path = (dir_ / "shot.png").string();
  const Surface first = Noise(40, 30, 1);
  ASSERT_TRUE(WriteSurfacePng(first, path));
  ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
  const auto oldSize = fs::file_size(path);
  ASSERT_GT(oldSize, 3000u);

  const Surface large = Noise(200, 200, 2);
  bool limited = false, written = true;
  {
    // The new picture needs far more than the limit; the old file is
    // smaller.  Nothing is printed while the limit holds.
    FileSizeLimit limit(oldSize + 512);
    limited = limit.set();
    if (limited) written = WriteSurfacePng(large, path);
  }
  ASSERT_TRUE(limited);
  EXPECT_FALSE(written);
  Surface back;
  ASSERT_TRUE(ReadSurfacePng(path, &back));
  EXPECT_EQ(back.width, first.width);
  EXPECT_EQ(back.height, first.height);
  EXPECT_EQ(back.pixels, first.pixels);
  EXPECT_EQ(fs::file_size(path), oldSize);
  EXPECT_EQ(Names(dir_), std::vector<std::string>{"shot.png"});  // nothing left beside it
}

TEST_F(PngFileTest, ACompleteWriteReplacesTheFileAndKeepsItsMode) {
  const std::string path = (dir_ / "shot.png").string();
  ASSERT_TRUE(WriteSurfacePng(Noise(8, 8, 3), path));
  ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
  const Surface second = Noise(16, 4, 4);
  ASSERT_TRUE(WriteSurfacePng(second, path));
  Surface back;
  ASSERT_TRUE(ReadSurfacePng(path, &back));
  EXPECT_EQ(back.width, 16);
  EXPECT_EQ(back.height, 4);
  EXPECT_EQ(back.pixels, second.pixels);
  EXPECT_EQ(fs::status(path).permissions() & fs::perms::all, fs::perms(0640));
  EXPECT_EQ(Names(dir_), std::vector<std::string>{"shot.png"});

  // Nothing is written for an empty surface or into a missing folder.
  EXPECT_FALSE(WriteSurfacePng(Surface(), path));
  EXPECT_FALSE(WriteSurfacePng(second, (dir_ / "missing" / "x.png").string()));
  EXPECT_EQ(Names(dir_), std::vector<std::string>{"shot.png"});
  ASSERT_TRUE(ReadSurfacePng(path, &back));
  EXPECT_EQ(back.pixels, second.pixels);
}

}  // namespace
}  // namespace host
