#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>
#include <unistd.h>

#include "host/gdi.h"
#include "host/gdi/dc.h"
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

// The pages of a PDF file read back at `dpi` (pdftoppm), in page order;
// empty when they cannot be read.
std::vector<Surface> PdfPagesAt(const std::string& pdf, int dpi, const std::filesystem::path& folder) {
  const std::string prefix = (folder / ("page" + std::to_string(dpi))).string();
  const std::string command = "pdftoppm -r " + std::to_string(dpi) + " -png '" + pdf + "' '" + prefix + "'";
  if (std::system(command.c_str()) != 0) return {};
  std::vector<Surface> pages;
  for (int page = 1;; ++page) {
    Surface s;
    if (!ReadSurfacePng(prefix + "-" + std::to_string(page) + ".png", &s)) break;
    pages.push_back(std::move(s));
  }
  return pages;
}

int ChannelDifference(uint32_t a, uint32_t b) {
  int worst = 0;
  for (int shift : {0, 8, 16}) worst = std::max(worst, std::abs(int(a >> shift & 0xFF) - int(b >> shift & 0xFF)));
  return worst;
}

// The largest difference, over the pixels of `a`, between a pixel and the
// closest in colour of the pixels of `b` at its place or one pixel away:
// a reading back that places the page up to a pixel off, or blends the
// edges of its ink, still meets a small one; ink missing, added or moved
// further does not.
int WorstNeighbourDifference(const Surface& a, const Surface& b) {
  int worst = 0;
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x) {
      const uint32_t p = a.At(x, y);
      if (b.Contains(x, y) && ((p ^ b.At(x, y)) & 0x00FFFFFF) == 0) continue;
      int best = 255;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
          if (b.Contains(x + dx, y + dy)) best = std::min(best, ChannelDifference(p, b.At(x + dx, y + dy)));
      worst = std::max(worst, best);
    }
  return worst;
}

// A page at half its scale: each pixel the mean of its two by two.
Surface HalfScale(const Surface& s) {
  Surface half(s.width / 2, s.height / 2);
  for (int y = 0; y < half.height; ++y)
    for (int x = 0; x < half.width; ++x) {
      uint32_t out = 0;
      for (int shift : {0, 8, 16}) {
        int sum = 0;
        for (int j = 0; j < 2; ++j)
          for (int i = 0; i < 2; ++i) sum += int(s.At(2 * x + i, 2 * y + j) >> shift & 0xFF);
        out |= uint32_t((sum + 2) / 4) << shift;
      }
      half.At(x, y) = out;
    }
  return half;
}

// The ink of a page: how far its pixels are from white, summed.
double InkOf(const Surface& s) {
  double ink = 0;
  for (uint32_t p : s.pixels) ink += 3 * 255 - int(p & 0xFF) - int(p >> 8 & 0xFF) - int(p >> 16 & 0xFF);
  return ink;
}

// What the PDF File printer writes shows the pixels drawn on its pages:
// read back at the printer's 300 dpi, each page is the drawn page (up to a
// pixel's placing and blended edges); read back at 150 dpi, it is the drawn
// page at half the scale, with the same ink.  The pages: ink of three
// colours, ink of more, and a blank page after them (the page's surface is
// used again and must be white again).
TEST_F(PrinterTest, PdfPagesReadBackShowThePixelsDrawn) {
  namespace fs = std::filesystem;
  const fs::path folder = fs::temp_directory_path() / ("orvandel-pdf-pixels-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  const std::string target = (folder / "pixels.pdf").string();
  HDC dc = CreateDC(nullptr, "PDF File", nullptr, nullptr);
  ASSERT_NE(dc, 0u);
  DOCINFO docInfo;
  docInfo.lpszDocName = "Pixels";
  docInfo.lpszOutput = target.c_str();
  ASSERT_GT(StartDoc(dc, &docInfo), 0);
  std::vector<Surface> drawn;
  auto fill = [&](int l, int t, int r, int b, COLORREF c) {
    RECT box{l, t, r, b};
    HBRUSH brush = CreateSolidBrush(c);
    FillRect(dc, &box, brush);
    DeleteObject(brush);
  };
  for (int page = 0; page < 3; ++page) {
    ASSERT_GT(StartPage(dc), 0);
    if (page < 2) {
      // Staff lines, a grey block, red ellipses and a title.
      for (int line = 0; line < 5; ++line) {
        MoveToEx(dc, 150, 400 + line * 25, nullptr);
        LineTo(dc, 2300, 400 + line * 25);
      }
      fill(300, 700, 1100, 900, RGB(128, 128, 128));
      HBRUSH red = CreateSolidBrush(RGB(200, 0, 0));
      HGDIOBJ old = SelectObject(dc, red);
      for (int x = 300; x < 2000; x += 97) Ellipse(dc, x, 1000 + x % 50, x + 31, 1023 + x % 50);
      SelectObject(dc, old);
      DeleteObject(red);
      TextOut(dc, 200, 150, "Page", 4);
      // Ink near the page's far corner (pdftoppm leaves the last few rows
      // and the last column white, whatever the file holds).
      fill(2400, 3400, 2470, 3490, RGB(0, 0, 0));
    }
    if (page == 1) {
      for (int i = 0; i < 12; ++i) fill(200 + i * 40, 2000, 240 + i * 40, 2300, RGB(i * 20, 255 - i * 20, i * 7));
    }
    std::shared_ptr<Surface> surface = SurfaceOfDC(dc);
    ASSERT_NE(surface, nullptr);
    drawn.push_back(*surface);
    surface = nullptr;
    ASSERT_GT(EndPage(dc), 0);
  }
  ASSERT_GT(EndDoc(dc), 0);
  DeleteDC(dc);
  EXPECT_GT(InkOf(drawn[0]), 0);
  EXPECT_GT(InkOf(drawn[1]), InkOf(drawn[0]));
  EXPECT_EQ(InkOf(drawn[2]), 0) << "the third page is drawn on a white page";

  const std::vector<Surface> full = PdfPagesAt(target, 300, folder);
  const std::vector<Surface> half = PdfPagesAt(target, 150, folder);
  ASSERT_EQ(full.size(), 3u);
  ASSERT_EQ(half.size(), 3u);
  for (size_t page = 0; page < 3; ++page) {
    SCOPED_TRACE(page + 1);
    ASSERT_EQ(full[page].width, drawn[page].width);
    ASSERT_EQ(full[page].height, drawn[page].height);
    // The reading blends the edges of the ink, within half the range.
    EXPECT_LE(WorstNeighbourDifference(full[page], drawn[page]), 128);
    EXPECT_LE(WorstNeighbourDifference(drawn[page], full[page]), 128);
    // At half the scale a line one pixel wide is grey, which a reading that
    // places the page half a pixel off spreads over two rows.
    const Surface reduced = HalfScale(drawn[page]);
    ASSERT_EQ(half[page].width, reduced.width);
    ASSERT_NEAR(half[page].height, reduced.height, 1);
    EXPECT_LE(WorstNeighbourDifference(half[page], reduced), 128);
    EXPECT_LE(WorstNeighbourDifference(reduced, half[page]), 128);
    EXPECT_NEAR(InkOf(half[page]), InkOf(reduced), 0.01 * InkOf(reduced));
  }
  fs::remove_all(folder);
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

// Every page of the PDF printer starts white, however the pages and jobs
// before it on the context ended: a page is drawn on the surface of the
// last one, made white again where that page's image had ink, only while
// nothing else holds that surface.
TEST_F(PrinterTest, EveryPdfPageStartsWhiteWhateverCameBefore) {
  namespace fs = std::filesystem;
  const fs::path folder = fs::temp_directory_path() / ("orvandel-pdf-reuse-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  int files = 0;
  auto start = [&](HDC dc) {
    const std::string target = (folder / ("job" + std::to_string(++files) + ".pdf")).string();
    DOCINFO info;
    info.lpszDocName = "Reuse";
    info.lpszOutput = target.c_str();
    return StartDoc(dc, &info) > 0;
  };
  auto fill = [](HDC dc, int l, int t, int r, int b, COLORREF c) {
    RECT box{l, t, r, b};
    HBRUSH brush = CreateSolidBrush(c);
    FillRect(dc, &box, brush);
    DeleteObject(brush);
  };
  enum Ink { kBlack, kGrey, kColour };
  // Black in every eighth pixel of a row, one pixel in the last column and
  // row, a block; a grey or a colour block on top when asked.
  auto ink = [&](HDC dc, Ink kind) {
    for (int x = 3; x < 2480; x += 8) SetPixel(dc, x, 100, RGB(0, 0, 0));
    SetPixel(dc, 2479, 3507, RGB(0, 0, 0));
    SetPixel(dc, 1233, 77, RGB(0, 0, 0));
    fill(dc, 400, 500, 1900, 2600, RGB(0, 0, 0));
    if (kind == kGrey) fill(dc, 100, 3000, 700, 3300, RGB(90, 90, 90));
    if (kind == kColour) fill(dc, 100, 3000, 700, 3300, RGB(200, 30, 0));
  };
  auto page = [&](HDC dc, Ink kind) {
    ASSERT_GT(StartPage(dc), 0);
    ink(dc, kind);
    ASSERT_GT(EndPage(dc), 0);
  };
  enum Surfaces { kSame, kOther, kEither };
  struct Case {
    const char* what;
    // Leaves the context (made here) in a job, between pages.
    std::function<void(HDC&)> before;
    Surfaces surface;  // the checked page's surface against the last page's
  };
  // The last page's surface (only its address: holding it would keep it
  // from being used again), and one held on purpose.
  const Surface* last = nullptr;
  std::shared_ptr<Surface> held;
  auto keep = [&](HDC dc) { last = SurfaceOfDC(dc).get(); };
  const std::vector<Case> cases = {
      {"a black and white page",
       [&](HDC& dc) {
         ASSERT_TRUE(start(dc));
         ASSERT_GT(StartPage(dc), 0);
         ink(dc, kBlack);
         keep(dc);
         ASSERT_GT(EndPage(dc), 0);
       },
       kSame},
      {"a grey page after a black and white one",
       [&](HDC& dc) {
         ASSERT_TRUE(start(dc));
         page(dc, kBlack);
         page(dc, kGrey);
       },
       kEither},
      {"a colour page", [&](HDC& dc) {
         ASSERT_TRUE(start(dc));
         page(dc, kColour);
       },
       kEither},
      {"drawing between two pages",
       [&](HDC& dc) {
         ASSERT_TRUE(start(dc));
         ASSERT_GT(StartPage(dc), 0);
         ink(dc, kBlack);
         keep(dc);
         ASSERT_GT(EndPage(dc), 0);
         fill(dc, 0, 0, 2480, 3508, RGB(0, 0, 0));
         SetPixel(dc, 5, 5, RGB(0, 0, 0));
       },
       kSame},
      {"a page whose surface is still held and drawn on",
       [&](HDC& dc) {
         ASSERT_TRUE(start(dc));
         ASSERT_GT(StartPage(dc), 0);
         ink(dc, kBlack);
         held = SurfaceOfDC(dc);
         last = held.get();
         ASSERT_GT(EndPage(dc), 0);
         held->At(700, 700) = 0x00123456;
         held->At(7, 7) = 0;
       },
       kOther},
      {"a job aborted in the middle of a page",
       [&](HDC& dc) {
         ASSERT_TRUE(start(dc));
         page(dc, kBlack);
         ASSERT_GT(StartPage(dc), 0);
         ink(dc, kBlack);
         ASSERT_GT(AbortDoc(dc), 0);
         ASSERT_TRUE(start(dc));
       },
       kEither},
      {"a job its abort procedure ended after a page",
       [&](HDC& dc) {
         SetAbortProc(dc, &StopAfterFirstPage);
         ASSERT_TRUE(start(dc));
         ASSERT_GT(StartPage(dc), 0);
         ink(dc, kBlack);
         ASSERT_EQ(EndPage(dc), SP_APPABORT);
         SetAbortProc(dc, nullptr);
         ASSERT_TRUE(start(dc));
       },
       kEither},
      {"a job that ended",
       [&](HDC& dc) {
         ASSERT_TRUE(start(dc));
         page(dc, kBlack);
         ASSERT_GT(EndDoc(dc), 0);
         ASSERT_TRUE(start(dc));
       },
       kEither},
      {"the first page of a job on paper of another size",
       [&](HDC& dc) {
         ASSERT_TRUE(start(dc));
         page(dc, kBlack);
         ASSERT_GT(EndDoc(dc), 0);
         DeleteDC(dc);
         std::vector<uint8_t> mode = LandscapeMode();
         dc = CreateDC(nullptr, "PDF File", nullptr, mode.data());
         ASSERT_NE(dc, 0u);
         ASSERT_EQ(GetDeviceCaps(dc, HORZRES), 3508);
         ASSERT_TRUE(start(dc));
       },
       kEither},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    last = nullptr;
    held = nullptr;
    HDC dc = CreateDC(nullptr, "PDF File", nullptr, nullptr);
    ASSERT_NE(dc, 0u);
    c.before(dc);
    if (::testing::Test::HasFatalFailure()) {
      AbortDoc(dc);
      DeleteDC(dc);
      continue;
    }
    ASSERT_GT(StartPage(dc), 0);
    std::shared_ptr<Surface> surface = SurfaceOfDC(dc);
    ASSERT_NE(surface, nullptr);
    if (c.surface == kSame) {
      EXPECT_EQ(surface.get(), last) << "the last page's surface, made white";
    } else if (c.surface == kOther) {
      EXPECT_NE(surface.get(), last);
    }
    const size_t stale = static_cast<size_t>(std::count_if(
        surface->pixels.begin(), surface->pixels.end(), [](uint32_t p) { return p != 0x00FFFFFFu; }));
    EXPECT_EQ(stale, 0u) << "pixels left from before the page";
    if (held) {
      EXPECT_EQ(held->At(7, 7), 0u) << "the held surface is left as it is";
    }
    surface = nullptr;
    ASSERT_GT(EndPage(dc), 0);
    ASSERT_GT(EndDoc(dc), 0);
    DeleteDC(dc);
  }
  held = nullptr;
  fs::remove_all(folder);
}

}  // namespace
}  // namespace host
