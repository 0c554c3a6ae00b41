#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>
#include <unistd.h>

#include "host/gdi.h"
#include "host/gdi/printer.h"
#include "host/mem/bytes.h"
#include "host/user/common_dialogs.h"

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

TEST(ProposedPdfName, TakesTheDocumentsNameAsEveryFileSystemTakesIt) {
  struct Case {
    const char* document;
    const char* proposed;
  } cases[] = {
      {"From Fugue_1:Sequence", "From Fugue_1_Sequence.pdf"},
      {"Song.ZSG", "Song.pdf"},
      {"a/b\\c*d?e\"f<g>h|i", "a_b_c_d_e_f_g_h_i.pdf"},
      {"tab\there", "tab_here.pdf"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(ProposedPdfName(c.document), c.proposed) << c.document;
  EXPECT_EQ(ProposedPdfName(nullptr), "");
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

namespace host {
namespace {

// A device mode saying landscape, as the platform lays it out.
std::vector<uint8_t> LandscapeMode() {
  std::vector<uint8_t> mode(kDevModeSize, 0);
  Store32(mode.data() + kDevModeFields, DM_ORIENTATION);
  Store16(mode.data() + kDevModeOrientation, static_cast<uint16_t>(DMORIENT_LANDSCAPE));
  return mode;
}

TEST_F(PrinterTest, ALandscapeDeviceModeTurnsThePaper) {
  std::vector<uint8_t> mode = LandscapeMode();
  HDC dc = CreateDC(nullptr, "Virtual Printer", nullptr, mode.data());
  ASSERT_NE(dc, 0u);
  EXPECT_EQ(GetDeviceCaps(dc, PHYSICALWIDTH), 1100);
  EXPECT_EQ(GetDeviceCaps(dc, PHYSICALHEIGHT), 850);
  EXPECT_EQ(GetDeviceCaps(dc, PHYSICALOFFSETX), 30);
  EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 1040);
  EXPECT_EQ(GetDeviceCaps(dc, VERTRES), 800);
  DeleteDC(dc);
  // Portrait, or no orientation field, leaves it as it is.
  Store16(mode.data() + kDevModeOrientation, static_cast<uint16_t>(DMORIENT_PORTRAIT));
  dc = CreateDC(nullptr, "Virtual Printer", nullptr, mode.data());
  EXPECT_EQ(GetDeviceCaps(dc, PHYSICALWIDTH), 850);
  DeleteDC(dc);
}

TEST_F(PrinterTest, ThePrintersAndTheDefaultOne) {
  PrinterInfo info;
  ASSERT_TRUE(FindPrinter("pdf file", &info)) << "names are found without regard to case";
  EXPECT_EQ(info.kind, PrinterKind::kPdfFile);
  EXPECT_EQ(info.device.name, "PDF File");
  EXPECT_EQ(info.device.dpi, 300);
  EXPECT_EQ(DefaultPrinterName(), "Virtual Printer");
  SetVirtualPrinterInstalled(false);
  EXPECT_FALSE(FindPrinter("Virtual Printer", nullptr));
  EXPECT_EQ(CreateDC(nullptr, "Virtual Printer", nullptr, nullptr), 0u);
  EXPECT_NE(DefaultPrinterName(), "Virtual Printer");
  SetVirtualPrinterInstalled(true);
}

TEST_F(PrinterTest, APdfFileNamedByTheDocumentIsWrittenWithoutADialog) {
  namespace fs = std::filesystem;
  fs::path folder = fs::temp_directory_path() / ("orvandel-pdfprinter-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  const std::string target = (folder / "named.pdf").string();
  HDC dc = CreateDC(nullptr, "PDF File", nullptr, nullptr);
  ASSERT_NE(dc, 0u);
  EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 2480);
  DOCINFO docInfo;
  docInfo.lpszDocName = "Named";
  docInfo.lpszOutput = target.c_str();
  ASSERT_GT(StartDoc(dc, &docInfo), 0);
  ASSERT_GT(StartPage(dc), 0);
  EXPECT_GT(EndPage(dc), 0);
  EXPECT_FALSE(fs::exists(target)) << "written under a temporary name until the job ends";
  ASSERT_GT(EndDoc(dc), 0);
  DeleteDC(dc);
  EXPECT_TRUE(fs::exists(target));
  std::vector<char> head(5, 0);
  std::FILE* f = std::fopen(target.c_str(), "rb");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(std::fread(head.data(), 1, 5, f), 5u);
  std::fclose(f);
  EXPECT_EQ(std::string(head.begin(), head.end()), "%PDF-");
  // A job whose context goes before its end leaves nothing behind.
  const std::string dropped = (folder / "dropped.pdf").string();
  dc = CreateDC(nullptr, "PDF File", nullptr, nullptr);
  docInfo.lpszOutput = dropped.c_str();
  ASSERT_GT(StartDoc(dc, &docInfo), 0);
  StartPage(dc);
  EndPage(dc);
  DeleteDC(dc);
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator{}), 1);
  fs::remove_all(folder);
}

}  // namespace
}  // namespace host
