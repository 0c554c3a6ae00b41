// Printing a score window's pages through the print job: the renderer's
// calls and the page counter, the page view kept for the whole job and the
// window's view back afterwards (also after an abort), pages printed on the
// virtual printer and into a PDF file with their staff lines where the page
// layout puts them, Cancel before page 2 leaving no file, and the refusal
// when no score window is in front.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "forms/print_job.h"
#include "forms/walk_context.h"
#include "host/automation.h"
#include "host/automation/script.h"
#include "host/automation/script_commands.h"
#include "host/gdi.h"
#include "host/gdi/png.h"
#include "host/gdi/surface.h"
#include "host/user/common_dialogs.h"
#include "host/user/dialog_manager.h"
#include "host/user/message_queue.h"
#include "host/user/window_calls.h"
#include "platform/drawing_port.h"
#include "score/draw/drawing_pass.h"
#include "score/draw/glyph_drawing.h"
#include "score/model/score_window_record.h"
#include "score/model/symbol_sets.h"
#include "score/window/page_numbers.h"
#include "score/window/page_view_drawing.h"
#include "score/window/score_printing.h"
#include "score/window/score_window_core.h"
#include "tests/score/layout/page_layout_support.h"

namespace orvandel::testing {
namespace {

namespace fs = std::filesystem;

struct ScorePrintLog {
  EditorWindowPtr window = 0;
  std::vector<int> calls;
  std::vector<uint16_t> viewFlags;  // the window's view flags after each call
  std::vector<int> printingCounts;  // the printing counter during each call's drawing
  int cancelOnPage = 0;
};
ScorePrintLog& ScorePrintLogged() {
  static ScorePrintLog log;
  return log;
}

void TestScoreRenderer(host::HDC dc, PageRequest& request) {
  ScorePrintLog& log = ScorePrintLogged();
  const int page = PrintPageNumber();
  log.calls.push_back(page);
  PrintScoreWindowPage(log.window, dc, request);
  log.viewFlags.push_back(EditorWindowRef(log.window).ViewFlags());
  log.printingCounts.push_back(ScorePrintingCount());
  if (page > 0 && page == log.cancelOnPage) {
    host::HWND cancel = host::GetDlgItem(AbortDialogWindow(), 2);
    host::RECT r{};
    host::GetWindowRect(cancel, &r);
    host::automation::Click(host::POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
  }
}

class ScorePrintingTest : public PageLayoutFixture {
 protected:
  void SetUp() override {
    PageLayoutFixture::SetUp();
    // The job's Save dialog and abort window read the queue: nothing an
    // earlier test left there (a quit above all) may end them.
    host::ResetMessageQueueForTesting();
    host::automation::Reset();
    host::automation::ClearLog();
    host::ClearPrintedDocuments();
    ResetPrintJobForTesting();
    ResetScoreScaleForTesting();
    FreeSymbolSetsForTesting();
    ResetScoreDrawingForTesting();
    ResetWalkContextForTesting();
    ResetScorePrintingForTesting();
    screen_ = std::make_unique<PrintScreen>();
    savedDc_ = Port().dc;
    Port().dc = screen_->dc;
    folder_ = fs::temp_directory_path() / ("orvandel-score-print-" + std::to_string(::getpid()));
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    // A song of 80 bars: two pages; shown in linear view.
    Show(Staff(Bars(80, 4, 72), 80));
    ScoreWindowRef(window->address()).SetRefreshFlags(0);
    linearFlags_ = EditorWindowRef(window->address()).ViewFlags();
    ScorePrintLogged() = ScorePrintLog{};
    ScorePrintLogged().window = window->address();
    SetPageRenderer(TestScoreRenderer);
    SetPrintJobEndHook(RestoreViewAfterPrint);
  }
  void TearDown() override {
    if (script_) host::SetIdleWaitHandler(nullptr);
    script_.reset();
    SetPageRenderer(nullptr);
    SetPrintJobEndHook(nullptr);
    ResetPrintJobForTesting();
    ResetScorePrintingForTesting();
    Port().dc = savedDc_;
    screen_.reset();
    std::error_code ec;
    fs::remove_all(folder_, ec);
    ResetScoreDrawingForTesting();
    ResetWalkContextForTesting();
    ResetScoreScaleForTesting();
    FreeSymbolSetsForTesting();
    PageLayoutFixture::TearDown();
  }
  struct PrintScreen {
    host::HDC dc = host::CreateCompatibleDC(0);
    host::HBITMAP bitmap = host::CreateBitmap(200, 200, 1, 32, nullptr);
    host::HGDIOBJ previous = host::SelectObject(dc, bitmap);
    ~PrintScreen() {
      host::SelectObject(dc, previous);
      host::DeleteObject(bitmap);
      host::DeleteDC(dc);
    }
  };
  host::PRINTDLGA Record(const char* printer, host::DWORD flags = 0, int from = 1, int to = 999) {
    host::PRINTDLGA r;
    r.hDC = host::CreateDC(nullptr, printer, nullptr, nullptr);
    r.Flags = flags;
    r.nFromPage = static_cast<host::WORD>(from);
    r.nToPage = static_cast<host::WORD>(to);
    r.nCopies = 1;
    return r;
  }
  void Answer(const std::string& text) {
    std::string error;
    script_ = host::automation::Script::Parse(text, &error);
    ASSERT_TRUE(script_) << error;
    script_->InstallAsIdleHandler();
  }
  // The layout the job printed from (the window's, kept after the job).
  struct PagePlaces {
    int32_t staffY;  // the first line's first staff record, page-relative
    int32_t lineX, lineEnd;
  };
  std::vector<PagePlaces> Places() {
    std::vector<PagePlaces> out;
    for (PageRecordRef p : Pages()) {
      const LineRecordRef l(p.Address() + PageRecordRef::kSize);
      out.push_back({StaffRecordRef(l.FirstStaffRecord()).Y(), l.X(), Columns(l).back().x});
    }
    return out;
  }
  // Dark pixels along a row of a surface.
  // `light`: the lines are thinner than a pixel (a PDF read back at a third
  // of its resolution shows them grey).
  static int DarkRow(const host::Surface& s, int x0, int x1, int y, bool light = false) {
    int n = 0;
    for (int x = x0; x < x1; ++x)
      if (s.Contains(x, y)) n += (s.At(x, y) & 0xFF) < (light ? 0xE0u : 0x80u);
    return n;
  }
  // The staff's five lines at `top` (pixels, each within a pixel) and no
  // line a staff height above it.
  // `space` in pixels times `scale`.
  static void ExpectStaffAt(const host::Surface& s, int x0, int x1, int top, int space, int scale = 1) {
    const bool light = scale > 1;
    for (int k = 0; k < 5; ++k) {
      const int y = top + (k * space + scale / 2) / scale;
      const int dark = std::max({DarkRow(s, x0, x1, y - 1, light), DarkRow(s, x0, x1, y, light), DarkRow(s, x0, x1, y + 1, light)});
      EXPECT_GT(dark, (x1 - x0) * 8 / 10) << "staff line " << k << " at y " << y;
    }
    EXPECT_LT(DarkRow(s, x0, x1, top - 5 * space / scale, light), (x1 - x0) / 10);
  }
  std::vector<host::Surface> PdfPages(const fs::path& pdf, int dpi = 100) {
    std::vector<host::Surface> out;
    const std::string command =
        "pdftoppm -r " + std::to_string(dpi) + " -png '" + pdf.string() + "' '" + (folder_ / "page").string() + "'";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    for (int i = 1; i <= 9; ++i) {
      for (const std::string& name : {"page-" + std::to_string(i) + ".png", "page-0" + std::to_string(i) + ".png"}) {
        host::Surface s;
        if (fs::exists(folder_ / name) && host::ReadSurfacePng((folder_ / name).string(), &s)) out.push_back(s);
      }
    }
    return out;
  }
  int Px(int32_t units, int dpi) { return static_cast<int>(int64_t{units} * dpi / 1024); }

  std::unique_ptr<PrintScreen> screen_;
  host::HDC savedDc_ = 0;
  fs::path folder_;
  uint16_t linearFlags_ = 0;
  std::unique_ptr<host::automation::Script> script_;
};

TEST_F(ScorePrintingTest, ATwoPageSongPrintsBothPagesFromThePrepareLayout) {
  StartPrintJob(Record("Virtual Printer"));
  const ScorePrintLog& log = ScorePrintLogged();
  EXPECT_EQ(log.calls, (std::vector<int>{-1, 1, 2}));
  EXPECT_EQ(PrintPageNumber(), 0);
  // The page view holds from prepare to the last page, which restores it.
  ASSERT_EQ(log.viewFlags.size(), 3u);
  EXPECT_TRUE(log.viewFlags[0] & kScoreViewPageView);
  EXPECT_TRUE(log.viewFlags[1] & kScoreViewPageView);
  EXPECT_EQ(log.viewFlags[2], linearFlags_);
  EXPECT_EQ(ScorePrintingCount(), 0);
  EXPECT_FALSE(ScoreScale().printing);
  EXPECT_TRUE(ScoreWindowRef(window->address()).RefreshFlags() & kRefreshLayout) << "relayout asked";
  EXPECT_EQ(WindowSavedForPrint(), 0u);
  // Each printed page shows its first staff at its record's place.
  auto docs = host::PrintedDocuments();
  ASSERT_EQ(docs.size(), 1u);
  ASSERT_EQ(docs[0].pages.size(), 2u);
  const std::vector<PagePlaces> places = Places();
  ASSERT_EQ(places.size(), 2u);
  const int space = CurrentStaffMetrics().pixelSpace;
  ASSERT_GT(space, 2);
  for (size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(i + 1);
    const PagePlaces& p = places[i];
    ExpectStaffAt(*docs[0].pages[i], Px(p.lineX, 100) + 5, Px(p.lineEnd, 100) - 5, Px(p.staffY, 100), space);
  }
}

// A job started straight after another, no refresh having reached the
// window in between (the first job's relayout of the window still asked),
// prints its staves as the first did.
TEST_F(ScorePrintingTest, ASecondJobStraightAfterTheFirstPrintsItsStavesToo) {
  StartPrintJob(Record("Virtual Printer"));
  EXPECT_TRUE(ScoreWindowRef(window->address()).RefreshFlags() & kRefreshLayout) << "the window's relayout waits";
  StartPrintJob(Record("Virtual Printer"));
  const auto docs = host::PrintedDocuments();
  ASSERT_EQ(docs.size(), 2u);
  const std::vector<PagePlaces> places = Places();
  ASSERT_EQ(places.size(), 2u);
  const int space = CurrentStaffMetrics().pixelSpace;
  ASSERT_GT(space, 2);
  for (size_t job = 0; job < 2; ++job) {
    ASSERT_EQ(docs[job].pages.size(), 2u) << "job " << job + 1;
    for (size_t i = 0; i < 2; ++i) {
      SCOPED_TRACE("job " + std::to_string(job + 1) + " page " + std::to_string(i + 1));
      const PagePlaces& p = places[i];
      ExpectStaffAt(*docs[job].pages[i], Px(p.lineX, 100) + 5, Px(p.lineEnd, 100) - 5, Px(p.staffY, 100), space);
    }
  }
  EXPECT_EQ(EditorWindowRef(window->address()).ViewFlags(), linearFlags_);
  EXPECT_TRUE(ScoreWindowRef(window->address()).RefreshFlags() & kRefreshLayout) << "relayout asked again";
}

TEST_F(ScorePrintingTest, APageRangeLaysOutUpToItsLastPageAndTheViewComesBack) {
  StartPrintJob(Record("Virtual Printer", 0x02, 1, 1));
  EXPECT_EQ(ScorePrintLogged().calls, (std::vector<int>{-1, 1}));
  EXPECT_TRUE(PageExists(window->address(), 1));
  // The job ended by its range: its end puts the view back.
  EXPECT_EQ(EditorWindowRef(window->address()).ViewFlags(), linearFlags_);
  EXPECT_EQ(WindowSavedForPrint(), 0u);
}

TEST_F(ScorePrintingTest, ThePagesOfAPdfFileShowTheStavesWhereTheLayoutPutsThem) {
  const fs::path target = folder_ / "song.pdf";
  Answer("expect-dialog \"Save Print Output As\"\nchoose-file \"" + target.string() + "\"\n");
  StartPrintJob(Record("PDF File"));
  // The staff space the pages were drawn with, at the printer's 300 dpi.
  const int space = CurrentStaffMetrics().pixelSpace;
  EXPECT_EQ(ScoreScale().ppi, 300);
  EXPECT_FALSE(script_->Failed());
  EXPECT_TRUE(script_->Finished()) << "the save dialog was answered";
  ASSERT_TRUE(fs::exists(target));
  const std::vector<PagePlaces> places = Places();
  std::vector<host::Surface> pages = PdfPages(target);
  ASSERT_EQ(pages.size(), 2u);
  // Read back at 100 dpi: staff spaces a third as wide.
  for (size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(i + 1);
    const PagePlaces& p = places[i];
    ExpectStaffAt(pages[i], Px(p.lineX, 100) + 5, Px(p.lineEnd, 100) - 5, Px(p.staffY, 100), space, 3);
  }
  EXPECT_EQ(EditorWindowRef(window->address()).ViewFlags(), linearFlags_);
}

// The share of the dark pixels of `a` (below 0x80) that have a pixel of
// ink in `b` (below 0xC0) at their place or up to two pixels away.
double DarkFoundNear(const host::Surface& a, const host::Surface& b) {
  long dark = 0, found = 0;
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x) {
      if ((a.At(x, y) & 0xFF) >= 0x80) continue;
      ++dark;
      bool near = false;
      for (int dy = -2; dy <= 2 && !near; ++dy)
        for (int dx = -2; dx <= 2 && !near; ++dx)
          near = b.Contains(x + dx, y + dy) && (b.At(x + dx, y + dy) & 0xFF) < 0xC0;
      found += near;
    }
  return dark ? static_cast<double>(found) / static_cast<double>(dark) : 0.0;
}

// The pages of the PDF file read back at 150 dpi are the pages the score
// draws at 150 dpi on paper of the same size: the same ink, each dark pixel
// of one within two pixels of ink of the other (a line two pixels wide at
// the file's 300 dpi reads back over two rows, and a place rounds to
// another pixel at each resolution).
TEST_F(ScorePrintingTest, APdfPageReadAt150DpiIsThePageDrawnAt150Dpi) {
  host::VirtualPrinter a4;  // A4 at half the PDF File printer's resolution
  a4.dpi = 150;
  a4.paperWidth = 1240;
  a4.paperHeight = 1754;
  a4.offsetX = 0;
  a4.offsetY = 0;
  host::SetVirtualPrinter(a4);
  const fs::path target = folder_ / "half.pdf";
  Answer("expect-dialog \"Save Print Output As\"\nchoose-file \"" + target.string() + "\"\n");
  StartPrintJob(Record("PDF File"));
  EXPECT_FALSE(script_->Failed());
  EXPECT_TRUE(script_->Finished()) << "the save dialog was answered";
  StartPrintJob(Record("Virtual Printer"));
  const auto docs = host::PrintedDocuments();
  ASSERT_EQ(docs.size(), 2u);
  ASSERT_EQ(docs[1].printer, "Virtual Printer");
  const std::vector<host::Surface> read = PdfPages(target, 150);
  ASSERT_EQ(read.size(), docs[1].pages.size());
  ASSERT_EQ(read.size(), 2u);
  for (size_t i = 0; i < read.size(); ++i) {
    SCOPED_TRACE(i + 1);
    const host::Surface& drawn = *docs[1].pages[i];
    ASSERT_EQ(read[i].width, drawn.width);
    ASSERT_EQ(read[i].height, drawn.height);
    EXPECT_GT(DarkFoundNear(drawn, read[i]), 0.99) << "the drawn page's ink is in the file";
    EXPECT_GT(DarkFoundNear(read[i], drawn), 0.99) << "the file's ink is on the drawn page";
  }
}

TEST_F(ScorePrintingTest, CancelBeforePageTwoLeavesNoFileAndTheViewRestored) {
  ScorePrintLogged().cancelOnPage = 1;
  const fs::path target = folder_ / "stopped.pdf";
  Answer("choose-file \"" + target.string() + "\"\n");
  StartPrintJob(Record("PDF File"));
  EXPECT_TRUE(PrintJobAborted());
  EXPECT_EQ(ScorePrintLogged().calls, (std::vector<int>{-1, 1}));
  EXPECT_TRUE(fs::is_empty(folder_));
  EXPECT_EQ(EditorWindowRef(window->address()).ViewFlags(), linearFlags_);
  EXPECT_EQ(WindowSavedForPrint(), 0u);
  EXPECT_EQ(ScorePrintingCount(), 0);
}

TEST_F(ScorePrintingTest, NoScoreWindowInFrontIsRefused) {
  ScorePrintLogged().window = 0;
  AlertLog::Texts().clear();
  PageRequest request;
  SetPrintPageNumber(-1);
  PrintScoreWindowPage(0, Port().dc, request);
  EXPECT_EQ(PrintPageNumber(), 0);
  ASSERT_FALSE(AlertLog::Texts().empty());
  EXPECT_EQ(AlertLog::Texts().back(), kNoPrintableContent);
}

TEST_F(ScorePrintingTest, RestoreRequestPutsBackTheSavedView) {
  PageRequest request;
  request.lastPage = 999;
  SetPrintPageNumber(-1);
  PrintScoreWindowPage(window->address(), Port().dc, request);
  EXPECT_TRUE(EditorWindowRef(window->address()).ViewFlags() & kScoreViewPageView);
  EXPECT_EQ(WindowSavedForPrint(), window->address());
  SetPrintPageNumber(-2);
  PrintScoreWindowPage(window->address(), Port().dc, request);
  EXPECT_EQ(EditorWindowRef(window->address()).ViewFlags(), linearFlags_);
  EXPECT_EQ(WindowSavedForPrint(), 0u);
  SetPrintPageNumber(0);
}

}  // namespace
}  // namespace orvandel::testing

namespace orvandel::testing {
namespace {

TEST(ScorePrintingCounter, NestedRaisesKeepThePaperRulesUntilTheLastLower) {
  ResetScorePrintingForTesting();
  ResetScoreScaleForTesting();
  SetScoreResolution(300);
  RaiseScorePrinting();
  RaiseScorePrinting();
  EXPECT_EQ(ScorePrintingCount(), 2);
  LowerScorePrinting();
  EXPECT_TRUE(ScoreScale().printing) << "one raise is still up";
  // The zoom is not taken from a window while printing.
  SetScoreZoom(0x10000);
  EXPECT_EQ(ScoreScale().ppi, 300);
  LowerScorePrinting();
  EXPECT_FALSE(ScoreScale().printing);
  LowerScorePrinting();  // never below 0
  EXPECT_EQ(ScorePrintingCount(), 0);
  ResetScoreScaleForTesting();
}

}  // namespace
}  // namespace orvandel::testing
