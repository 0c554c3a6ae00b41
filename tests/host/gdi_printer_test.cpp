#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

#include "host/gdi.h"

namespace host {
namespace {

class PrinterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    VirtualPrinter p;
    p.dpi = 100;
    p.paperWidth = 850;
    p.paperHeight = 1100;
    p.offsetX = 25;
    p.offsetY = 30;
    SetVirtualPrinter(p);
    ClearPrintedDocuments();
  }
};

TEST_F(PrinterTest, PagesAreKeptAtPrinterResolution) {
  HDC ic = CreateIC(nullptr, "Virtual Printer", nullptr, nullptr);
  ASSERT_NE(ic, 0u);
  EXPECT_EQ(GetDeviceCaps(ic, LOGPIXELSX), 100);
  EXPECT_EQ(GetDeviceCaps(ic, HORZRES), 800);
  EXPECT_EQ(GetDeviceCaps(ic, VERTRES), 1040);
  EXPECT_EQ(GetDeviceCaps(ic, PHYSICALWIDTH), 850);
  EXPECT_EQ(GetDeviceCaps(ic, PHYSICALOFFSETY), 30);
  EXPECT_EQ(GetDeviceCaps(ic, TECHNOLOGY), DT_RASPRINTER);
  EXPECT_EQ(StartDoc(ic, nullptr), SP_ERROR);  // an information context does not print
  DeleteDC(ic);
  EXPECT_EQ(CreateDC(nullptr, "No Such Printer", nullptr, nullptr), 0u);

  HDC dc = CreateDC(nullptr, "Virtual Printer", nullptr, nullptr);
  ASSERT_NE(dc, 0u);
  DOCINFO info;
  info.lpszDocName = "Score";
  EXPECT_GT(StartDoc(dc, &info), 0);
  EXPECT_EQ(StartDoc(dc, &info), SP_ERROR);
  ASSERT_GT(StartPage(dc), 0);
  RECT r{100, 100, 200, 150};
  FillRect(dc, &r, HBRUSH(GetStockObject(BLACK_BRUSH)));
  EXPECT_GT(EndPage(dc), 0);
  ASSERT_GT(StartPage(dc), 0);
  SetPixel(dc, 5, 5, RGB(255, 0, 0));
  EXPECT_GT(EndPage(dc), 0);
  EXPECT_GT(EndDoc(dc), 0);
  auto docs = PrintedDocuments();
  ASSERT_EQ(docs.size(), 1u);
  EXPECT_EQ(docs[0].name, "Score");
  EXPECT_FALSE(docs[0].aborted);
  ASSERT_EQ(docs[0].pages.size(), 2u);
  EXPECT_EQ(docs[0].pages[0]->width, 800);
  EXPECT_EQ(docs[0].pages[0]->At(150, 120), 0u);
  EXPECT_EQ(docs[0].pages[0]->At(250, 120), 0xFFFFFFu);
  EXPECT_EQ(docs[0].pages[1]->At(5, 5), 0xFF0000u);
  EXPECT_EQ(docs[0].pages[1]->At(150, 120), 0xFFFFFFu);
  DeleteDC(dc);
}

BOOL StopAfterFirstPage(HDC, int) { return FALSE; }

TEST_F(PrinterTest, AbortProcedureAndAbortDocEndTheJob) {
  HDC dc = CreateDC(nullptr, "Virtual Printer", nullptr, nullptr);
  SetAbortProc(dc, &StopAfterFirstPage);
  DOCINFO info;
  info.lpszDocName = "Parts";
  StartDoc(dc, &info);
  StartPage(dc);
  EXPECT_EQ(EndPage(dc), SP_APPABORT);
  EXPECT_EQ(StartPage(dc), SP_ERROR);
  EXPECT_EQ(EndDoc(dc), SP_ERROR);
  SetAbortProc(dc, nullptr);
  StartDoc(dc, &info);
  StartPage(dc);
  EXPECT_GT(AbortDoc(dc), 0);
  auto docs = PrintedDocuments();
  ASSERT_EQ(docs.size(), 2u);
  EXPECT_TRUE(docs[0].aborted);
  EXPECT_EQ(docs[0].pages.size(), 1u);
  EXPECT_TRUE(docs[1].aborted);
  EXPECT_TRUE(docs[1].pages.empty());
  // Drawing outside a page goes nowhere and does not fail.
  RECT r{0, 0, 10, 10};
  EXPECT_NE(FillRect(dc, &r, HBRUSH(GetStockObject(BLACK_BRUSH))), 0);
  DeleteDC(dc);
}

TEST(GdiPng, WritesAndReadsBackEveryPixel) {
  Surface s(7, 5, 0);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 7; ++x) s.At(x, y) = uint32_t((x * 37) << 16 | (y * 51) << 8 | (x * y * 9));
  auto path = std::filesystem::temp_directory_path() / ("gdi_png_test_" + std::to_string(::getpid()) + ".png");
  ASSERT_TRUE(WriteSurfacePng(s, path.string()));
  Surface back;
  ASSERT_TRUE(ReadSurfacePng(path.string(), &back));
  EXPECT_EQ(back.width, 7);
  EXPECT_EQ(back.height, 5);
  EXPECT_EQ(back.pixels, s.pixels);
  std::filesystem::remove(path);
  EXPECT_FALSE(ReadSurfacePng(path.string(), &back));
  EXPECT_FALSE(WriteSurfacePng(s, "/nonexistent-dir/x.png"));
  EXPECT_FALSE(WriteSurfacePng(Surface(), path.string()));
  // Not a PNG.
  {
    FILE* f = std::fopen(path.string().c_str(), "wb");
    std::fputs("not a png file at all", f);
    std::fclose(f);
  }
  EXPECT_FALSE(ReadSurfacePng(path.string(), &back));
  std::filesystem::remove(path);
}

}  // namespace
}  // namespace host
