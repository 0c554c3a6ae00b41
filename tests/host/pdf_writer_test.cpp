// The PDF writer's page images: a page of black and white packed one bit a
// pixel, of greys one byte, of anything else three; the last black and
// white page made white again from its image alone; and pages of each kind
// read back (pdftoppm) in the colours drawn.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "host/gdi/pdf_writer.h"
#include "host/gdi/png.h"
#include "host/gdi/surface.h"

namespace host {
namespace {

namespace fs = std::filesystem;

constexpr uint32_t kWhite = 0x00FFFFFF;

// A white surface with the given pixels set: {x, y, pixel}.
struct Dot {
  int x, y;
  uint32_t pixel;
};
Surface PageWith(int width, int height, const std::vector<Dot>& dots) {
  Surface s(width, height, kWhite);
  for (const Dot& d : dots) s.At(d.x, d.y) = d.pixel;
  return s;
}

TEST(PdfImagePacking, EachPageTakesTheSmallestImageThatHoldsItsColours) {
  struct Case {
    const char* what;
    int width;
    std::vector<Dot> dots;
    PdfImageKind kind;
    std::vector<uint8_t> firstRow;  // the image's first row, as packed
    bool topBytes;
  };
  // 41 pixels: a run of 32 looked at at once, then a byte, then a pixel.
  const std::vector<Case> cases = {
      {"paper", 41, {}, PdfImageKind::kBlackAndWhite, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x80}, false},
      {"black in each part of the row",
       41,
       {{0, 0, 0}, {9, 0, 0}, {31, 0, 0}, {32, 0, 0}, {39, 0, 0}, {40, 0, 0}},
       PdfImageKind::kBlackAndWhite,
       {0x7F, 0xBF, 0xFF, 0xFE, 0x7E, 0x00},
       false},
      {"paper with a top byte is white", 41, {{3, 0, 0xFFFFFFFF}}, PdfImageKind::kBlackAndWhite,
       {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x80}, true},
      {"a grey on the last row", 41, {{5, 1, 0x00808080}}, PdfImageKind::kGrey, {}, false},
      {"a colour past the first run", 41, {{35, 0, 0x00FF0000}}, PdfImageKind::kColour, {}, false},
      {"a grey and a colour", 41, {{1, 0, 0x00404040}, {2, 1, 0x00000001}}, PdfImageKind::kColour, {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Surface page = PageWith(c.width, 2, c.dots);
    std::vector<uint8_t> image;
    bool topBytes = false;
    EXPECT_EQ(PackPdfImage(page, &image, &topBytes), c.kind);
    if (c.kind == PdfImageKind::kBlackAndWhite) {
      const size_t rowBytes = (c.width + 7) / 8;
      ASSERT_EQ(image.size(), rowBytes * 2);
      EXPECT_EQ(std::vector<uint8_t>(image.begin(), image.begin() + rowBytes), c.firstRow);
      EXPECT_EQ(topBytes, c.topBytes);
    } else {
      const size_t depth = c.kind == PdfImageKind::kGrey ? 1 : 3;
      ASSERT_EQ(image.size(), static_cast<size_t>(c.width) * 2 * depth);
      for (const Dot& d : c.dots) {
        const size_t at = (static_cast<size_t>(d.y) * c.width + d.x) * depth;
        if (depth == 1) {
          EXPECT_EQ(image[at], d.pixel & 0xFF);
        } else {
          EXPECT_EQ(image[at], (d.pixel >> 16) & 0xFF);
          EXPECT_EQ(image[at + 1], (d.pixel >> 8) & 0xFF);
          EXPECT_EQ(image[at + 2], d.pixel & 0xFF);
        }
      }
      EXPECT_EQ(image[depth == 1 ? 0 : 3 * 40], 0xFF) << "paper";
    }
  }
}

class PdfWriterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() / ("orvandel-pdf-writer-" + std::to_string(::getpid()));
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(folder_, ec);
  }
  fs::path folder_;
};

TEST_F(PdfWriterTest, TheLastBlackAndWhitePageIsMadeWhiteFromItsImage) {
  PdfWriter writer;
  ASSERT_TRUE(writer.Open((folder_ / "w.pdf").string()));
  const PdfSheet sheet{72, 300, 200, 0, 0};
  Surface page(300, 200, kWhite);
  // Ink in every part of the rows, to the last pixel.
  for (int x = 0; x < 300; ++x) page.At(x, 7) = 0;
  for (int y = 0; y < 200; ++y) page.At(299, y) = 0;
  page.At(33, 199) = 0;
  ASSERT_TRUE(writer.AddPage(page, sheet));
  Surface again = page;
  ASSERT_TRUE(writer.WhitenLastPage(&again));
  EXPECT_EQ(again.pixels, Surface(300, 200, kWhite).pixels);
  // Another size: not that page.
  Surface other(299, 200, 0);
  EXPECT_FALSE(writer.WhitenLastPage(&other));
  // Pages the image cannot tell: of greys, of paper with a top byte.
  struct Case {
    const char* what;
    uint32_t pixel;
  };
  for (const Case& c : {Case{"a grey", 0x00777777}, Case{"a top byte", 0xFFFFFFFF}}) {
    SCOPED_TRACE(c.what);
    Surface odd(300, 200, kWhite);
    odd.At(10, 10) = c.pixel;
    ASSERT_TRUE(writer.AddPage(odd, sheet));
    EXPECT_FALSE(writer.WhitenLastPage(&odd));
  }
  EXPECT_TRUE(writer.Finish());
  EXPECT_EQ(writer.pages(), 3);
}

TEST_F(PdfWriterTest, PagesOfEachKindReadBackInTheirColours) {
  const std::string target = (folder_ / "kinds.pdf").string();
  // Blocks of black, grey and red on white; the reading blends the pixels
  // at their edges, so each block is read at its middle.
  struct Block {
    int x;
    uint32_t pixel;
    int fromKind;  // on the pages of this kind and after
  };
  const Block blocks[] = {{20, 0x00000000, 0}, {80, 0x00A0A0A0, 1}, {140, 0x00C01020, 2}};
  const PdfSheet sheet{72, 240, 160, 0, 0};
  std::vector<Surface> pages;
  for (int kind = 0; kind < 3; ++kind) {
    Surface s(240, 160, kWhite);
    for (const Block& b : blocks)
      if (kind >= b.fromKind)
        for (int y = 20; y < 60; ++y)
          for (int x = b.x; x < b.x + 40; ++x) s.At(x, y) = b.pixel;
    pages.push_back(s);
  }
  PdfWriter writer;
  ASSERT_TRUE(writer.Open(target));
  for (const Surface& s : pages) ASSERT_TRUE(writer.AddPage(s, sheet));
  ASSERT_TRUE(writer.Finish());
  const std::string prefix = (folder_ / "page").string();
  ASSERT_EQ(std::system(("pdftoppm -r 72 -png '" + target + "' '" + prefix + "'").c_str()), 0);
  auto near = [](uint32_t a, uint32_t b) {
    for (int shift : {0, 8, 16})
      if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > 24) return false;
    return true;
  };
  for (size_t i = 0; i < pages.size(); ++i) {
    SCOPED_TRACE(i);
    Surface read;
    ASSERT_TRUE(ReadSurfacePng(prefix + "-" + std::to_string(i + 1) + ".png", &read));
    ASSERT_EQ(read.width, 240);
    ASSERT_EQ(read.height, 160);
    for (const Block& b : blocks) {
      const uint32_t drawn = pages[i].At(b.x + 20, 40);
      EXPECT_TRUE(near(read.At(b.x + 20, 40), drawn)) << std::hex << read.At(b.x + 20, 40) << " for " << drawn;
    }
    EXPECT_TRUE(near(read.At(120, 120), kWhite)) << "paper";
  }
}

}  // namespace
}  // namespace host
