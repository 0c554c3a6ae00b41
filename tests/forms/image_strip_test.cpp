// The view of an image strip resource: header fields and the images, never
// read past the strip.
#include "forms/image_strip.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace orvandel {
namespace {

// A strip of `count` images of `height` rows of `rowBytes` bytes, each
// image's bytes holding its number plus one.
std::vector<uint8_t> Strip(int count, int width, int height, int rowBytes) {
  std::vector<uint8_t> bytes = {static_cast<uint8_t>(count),  0, static_cast<uint8_t>(width),    0,
                                static_cast<uint8_t>(height), 0, static_cast<uint8_t>(rowBytes), 0};
  for (int i = 0; i < count; ++i)
    bytes.insert(bytes.end(), static_cast<size_t>(height * rowBytes), static_cast<uint8_t>(i + 1));
  return bytes;
}

TEST(ImageStripViewTest, TheHeaderNamesTheImagesThatFollowIt) {
  const std::vector<uint8_t> bytes = Strip(3, 10, 2, 2);
  const ImageStripRef strip(bytes.data(), bytes.size());
  ASSERT_TRUE(strip.HasHeader());
  EXPECT_EQ(strip.Count(), 3);
  EXPECT_EQ(strip.Width(), 10);
  EXPECT_EQ(strip.Height(), 2);
  EXPECT_EQ(strip.RowBytes(), 2);
  EXPECT_EQ(strip.ImageBytes(), 4u);
  for (int i = 0; i < 3; ++i) {
    ASSERT_EQ(strip.Image(i), bytes.data() + 8 + 4 * i) << i;
    EXPECT_EQ(strip.Image(i)[0], i + 1);
  }
  EXPECT_EQ(strip.Image(-1), nullptr);
  EXPECT_EQ(strip.Image(3), nullptr);
}

TEST(ImageStripViewTest, AShortStripAnswersNoImageAndNoHeader) {
  const std::vector<uint8_t> bytes = Strip(3, 10, 2, 2);
  // One byte short of the last image: no image at all, as the count promises more.
  const ImageStripRef cut(bytes.data(), bytes.size() - 1);
  EXPECT_EQ(cut.Count(), 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(cut.Image(i), nullptr) << i;
  // Shorter than the header: every field reads 0.
  const ImageStripRef tiny(bytes.data(), 5);
  EXPECT_FALSE(tiny.HasHeader());
  EXPECT_EQ(tiny.Count(), 0);
  EXPECT_EQ(tiny.Width(), 0);
  EXPECT_EQ(tiny.Height(), 0);
  EXPECT_EQ(tiny.RowBytes(), 0);
  EXPECT_EQ(tiny.Image(0), nullptr);
  EXPECT_EQ(ImageStripRef(nullptr, 100).Image(0), nullptr);
}

}  // namespace
}  // namespace orvandel
