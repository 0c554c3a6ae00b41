/*
 * Runs whole print jobs against simulated printers and checks what comes out: page surfaces, PDF
 * files, queue submissions, messages and the state left behind. A fake renderer draws one bar per
 * page at a height that tells the page number, so the tests can read back which pages were printed
 * and in what order. Jobs start either from a hand-built record given to StartPrintJob or from
 * Print, which opens the print dialog first. Dialogs open inside those calls, so a test queues its
 * answers before the call and checks afterwards that the script was used up. The renderer's log
 * and the submitted jobs are static and shared by the tests, and each fixture's SetUp clears what
 * it uses.
 */
#include "forms/print_job.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/automation.h"
#include "host/gdi.h"
#include "host/gdi/png.h"
#include "host/kernel/folders.h"
#include "host/user/activation.h"
#include "host/user/dialog_manager.h"
#include "host/user/window_calls.h"
#include "platform/drawing_port.h"
#include "platform/editor_windows.h"
#include "score/window/score_printing.h"
#include "tests/platform/print_test_support.h"

namespace orvandel::testing {
namespace {

namespace fs = std::filesystem;

// A renderer of a piece of `pages` pages: each page gets a black bar whose
// place tells the page (x 40..240, y 30 + 40 x page, 20 high); it records
// the page numbers it was called with and what the port was meanwhile.
struct RendererLog {
  int pages = 2;
  std::vector<int> calls;
  std::vector<bool> portOnPrinter;
  // Overwritten at each call, so after a job it holds the request of the last page drawn.
  PageRequest request;
  int cancelOnPage = 0;  // clicks the abort dialog's Cancel while drawing it
};

// The renderer is installed as a plain function and can carry no state of its own, so settings and
// results pass through this one static object. Assigning a fresh RendererLog resets both.
RendererLog& Rendered() {
  static RendererLog log;
  return log;
}

// The step is twice the height, so bars of different pages cannot overlap: page 1 covers y 70 to
// 90, page 2 covers y 110 to 130.
constexpr int kBarLeft = 40, kBarRight = 240, kBarTop = 30, kBarStep = 40, kBarHeight = 20;

void TestRenderer(host::HDC dc, PageRequest& request) {
  RendererLog& log = Rendered();
  const int page = PrintPageNumber();
  log.calls.push_back(page);
  log.request = request;
  // Recorded before the early return below, so this list stays in step with calls and has an entry
  // for the layout pass too.
  log.portOnPrinter.push_back(Port().dc == dc && Port().printing && Port().printerDc == dc && Port().window == 0);
  // A negative number marks the layout pass, which runs while the port is still on the screen.
  // Drawing here would put a bar on the screen, not on a page.
  if (page < 0) return;
  host::RECT bar{kBarLeft, kBarTop + kBarStep * page, kBarRight, kBarTop + kBarStep * page + kBarHeight};
  host::FillRect(dc, &bar, host::HBRUSH(host::GetStockObject(host::BLACK_BRUSH)));
  // The click lands on the centre of the dialog's control 2 while the page is still being drawn.
  // The page is completed all the same; the job notices the cancel before it asks for the next
  // one.
  if (page == log.cancelOnPage) {
    host::HWND cancel = host::GetDlgItem(AbortDialogWindow(), 2);
    host::RECT r{};
    host::GetWindowRect(cancel, &r);
    host::automation::Click(host::POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
  }
  // Page number 0 tells the job that the piece has ended. On earlier pages the number is left as
  // it was, and the job moves on by itself.
  if (page >= log.pages) SetPrintPageNumber(0);
}

// The page whose bar a surface shows (0 for none); `scale` turns renderer
// pixels into the surface's.
int PageShown(const host::Surface& s, double scale = 1.0) {
  int found = 0;
  for (int page = 1; page <= 8; ++page) {
    const int x = static_cast<int>((kBarLeft + kBarRight) / 2 * scale);
    const int y = static_cast<int>((kBarTop + kBarStep * page + kBarHeight / 2) * scale);
    // Places outside the surface count as having no bar. The mask drops the top byte, so only the
    // three colour bytes must be zero for black.
    if (!s.Contains(x, y) || (s.At(x, y) & 0xFFFFFF) != 0) continue;
    if (found) return -1;  // two bars
    found = page;
  }
  return found;
}

class PrintJobTest : public PrintFixture {
 protected:
  void SetUp() override {
    PrintFixture::SetUp();
    Rendered() = RendererLog{};
    SetPageRenderer(TestRenderer);
    // The process id keeps test programs running at the same time out of each other's folder.
    // Whatever an earlier test left there is removed first, because several tests compare the
    // folder's exact contents.
    folder_ = fs::temp_directory_path() / ("orvandel-print-" + std::to_string(::getpid()));
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override {
    // Null puts the score's own renderer back, so TestRenderer does not stay installed for tests
    // of other fixtures.
    SetPageRenderer(nullptr);
    std::error_code ec;
    // With the error code a failed removal does not throw, so the base class's TearDown still
    // runs.
    fs::remove_all(folder_, ec);
    PrintFixture::TearDown();
  }

  // Builds the record the print dialog would otherwise supply. The page range counts only when
  // flags holds 0x02; without it from and to are ignored.
  host::PRINTDLGA Record(const char* printer, host::DWORD flags, int from, int to, int copies) {
    host::PRINTDLGA r;
    r.hDC = host::CreateDC(nullptr, printer, nullptr, nullptr);
    r.Flags = flags;
    r.nFromPage = static_cast<host::WORD>(from);
    r.nToPage = static_cast<host::WORD>(to);
    r.nCopies = static_cast<host::WORD>(copies);
    return r;
  }
  // Reads the last document alone. The list is empty if nothing was printed, and a page without a
  // bar gives 0, a page with two bars -1.
  std::vector<int> PagesPrinted() {
    std::vector<int> pages;
    auto docs = host::PrintedDocuments();
    if (docs.empty()) return pages;
    for (const auto& p : docs.back().pages) pages.push_back(PageShown(*p));
    return pages;
  }
  // The PDF's pages as PNGs at 100 dpi (the virtual printer's resolution
  // used for the marks), read back.
  std::vector<host::Surface> PdfPages(const fs::path& pdf) {
    // The PNGs are written into folder_ as well, so FilesInFolder must be checked before this is
    // called. A missing page is left out of the result, and a caller sees that in the size.
    std::vector<host::Surface> out;
    // The quotes are needed because a target name may hold a space, as "two pages.pdf" does.
    std::string command = "pdftoppm -r 100 -png '" + pdf.string() + "' '" + (folder_ / "page").string() + "'";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    for (int i = 1; i <= 9; ++i) {
      // pdftoppm pads page numbers to the width of the highest one, so page 1 is "page-1.png" in a
      // short file and "page-01.png" in one of ten pages or more.
      for (const std::string& name : {"page-" + std::to_string(i) + ".png", "page-0" + std::to_string(i) + ".png"}) {
        host::Surface s;
        if (fs::exists(folder_ / name) && host::ReadSurfacePng((folder_ / name).string(), &s)) out.push_back(s);
      }
    }
    return out;
  }
  std::vector<std::string> FilesInFolder() {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder_)) names.push_back(e.path().filename().string());
    return names;
  }
  fs::path folder_;
};

TEST_F(PrintJobTest, ATwoPagePieceIsLaidOutThenPrintedPageByPage) {
  // Kept to check that the job puts the port back on the same screen context afterwards.
  const host::HDC screen = Port().dc;
  StartPrintJob(Record("Virtual Printer", 0, 1, 999, 1));
  RendererLog& log = Rendered();
  // The job calls the renderer once with -1 to lay the piece out and then once per page. The
  // second page sets the number to 0, so no third call follows.
  EXPECT_EQ(log.calls, (std::vector<int>{-1, 1, 2}));
  EXPECT_EQ(log.portOnPrinter, (std::vector<bool>{false, true, true})) << "the layout pass runs on the screen";
  EXPECT_EQ(PrintPageNumber(), 0);
  EXPECT_EQ(Port().dc, screen);
  EXPECT_FALSE(Port().printing);
  EXPECT_EQ(Port().printerDc, 0u);
  // The request: the printer's resolution and printable page.
  EXPECT_EQ(log.request.horizontalResolution, 100);
  EXPECT_EQ(log.request.verticalResolution, 100);
  // 827 x 1169 pixels is A4 at 100 dpi. The 40 and 50 taken off are the parts that cannot be
  // printed, which leaves 787 x 1119.
  EXPECT_EQ(log.request.right, 827 - 40);
  EXPECT_EQ(log.request.bottom, 1169 - 50);
  auto docs = host::PrintedDocuments();
  ASSERT_EQ(docs.size(), 1u);
  EXPECT_FALSE(docs[0].aborted);
  EXPECT_EQ(PagesPrinted(), (std::vector<int>{1, 2}));
  EXPECT_EQ(AbortDialogWindow(), 0u) << "the abort dialog is gone";
  EXPECT_TRUE(LogHas("dialog \"Printing...\""));
}

// Without a renderer of its own the job prints the score's pages; with no
// score window in front the score refuses at the layout pass, once, and the
// job ends there: no page is started and the device gets no document.
TEST_F(PrintJobTest, TheDefaultRendererIsTheScoresAndNothingToPrintPrintsNoPage) {
  SetPageRenderer(nullptr);
  EXPECT_EQ(CurrentPageRenderer(), &PrintScorePage);
  // Another renderer has to be in place before the reset, or the next check would hold even if the
  // reset did nothing.
  SetPageRenderer(TestRenderer);
  ResetPrintJobForTesting();
  EXPECT_EQ(CurrentPageRenderer(), &PrintScorePage) << "the reset puts the score's back";
  // With a score window in front the score would have something to print, and the refusal tested
  // here would not come.
  ASSERT_EQ(TopEditorWindow(), 0u);
  AlertLog::Texts().clear();
  StartPrintJob(Record("Virtual Printer", 0, 1, 999, 1));
  EXPECT_EQ(AlertLog::Texts(), std::vector<std::string>{kNoPrintableContent});
  const auto docs = host::PrintedDocuments();
  ASSERT_EQ(docs.size(), 1u);
  EXPECT_TRUE(docs[0].aborted) << "an empty job is no finished document";
  EXPECT_TRUE(docs[0].pages.empty());
  EXPECT_EQ(PrintPageNumber(), 0);
  EXPECT_FALSE(Port().printing);
  EXPECT_EQ(AbortDialogWindow(), 0u);
}

// The flag 0x02 makes the page range count and 0x10 asks for collation. Pages 2 to 3 in two copies
// come out as 2, 3, 2, 3 when collated, the whole range being repeated, and as 2, 2, 3, 3 when
// not, each page being repeated before the next.
TEST_F(PrintJobTest, CopiesCollationAndRanges) {
  struct Case {
    host::DWORD flags;
    int from, to, copies, pieceLength;
    std::vector<int> expected;
  };
  const Case cases[] = {
      {0x02 | 0x10, 2, 3, 2, 5, {2, 3, 2, 3}},  // collated
      {0x02, 2, 3, 2, 5, {2, 2, 3, 3}},         // not collated
      {0x00, 2, 3, 1, 3, {1, 2, 3}},            // no range: from page 1 to the end
      {0x02, 2, 9, 1, 3, {2, 3}},               // a range beyond the end
      {0x10, 1, 999, 3, 2, {1, 2, 1, 2, 1, 2}},
      {0x00, 1, 999, 0, 2, {1, 2}},             // no copies: one
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "flags " << c.flags << " pages " << c.from << "-" << c.to << " x" << c.copies);
    host::ClearPrintedDocuments();
    // SetUp runs once for the whole table, so each case clears the log itself. The piece's length
    // must be set after this, because the reset puts it back to 2.
    Rendered() = RendererLog{};
    Rendered().pages = c.pieceLength;
    StartPrintJob(Record("Virtual Printer", c.flags, c.from, c.to, c.copies));
    EXPECT_EQ(PagesPrinted(), c.expected);
  }
}

// A renderer that answers a page number going back.
void BackwardsRenderer(host::HDC, PageRequest&) {
  Rendered().calls.push_back(PrintPageNumber());
  // On page 1 the answer 1 is no step back and the job goes on to page 2. There the same answer is
  // lower than the page just drawn, which ends the job. The layout pass is left alone, as its
  // number is negative.
  if (PrintPageNumber() > 0) SetPrintPageNumber(1);
}

TEST_F(PrintJobTest, APageNumberThatGoesBackEndsTheJob) {
  SetPageRenderer(BackwardsRenderer);
  StartPrintJob(Record("Virtual Printer", 0, 1, 999, 1));
  EXPECT_EQ(Rendered().calls, (std::vector<int>{-1, 1, 2}));
  ASSERT_EQ(host::PrintedDocuments().size(), 1u);
  // Page 2 was already drawn when the number went back, so it still counts as printed.
  EXPECT_EQ(host::PrintedDocuments()[0].pages.size(), 2u);
}

TEST_F(PrintJobTest, CancelInTheAbortDialogStopsBeforeTheNextPage) {
  // Five pages, so that stopping after the first cannot be taken for the normal end of the piece.
  Rendered().pages = 5;
  Rendered().cancelOnPage = 1;
  StartPrintJob(Record("Virtual Printer", 0, 1, 999, 1));
  EXPECT_TRUE(PrintJobAborted());
  EXPECT_EQ(Rendered().calls, (std::vector<int>{-1, 1}));
  auto docs = host::PrintedDocuments();
  ASSERT_EQ(docs.size(), 1u);
  EXPECT_TRUE(docs[0].aborted) << "no end of document";
  EXPECT_EQ(PrintPageNumber(), 0);
  EXPECT_FALSE(Port().printing);
}

TEST_F(PrintJobTest, TheAbortDialogTakesItsTitleAndFocusesCancel) {
  // The dialog is created directly, without a job, so its procedure can be tested by itself.
  host::HWND dialog = host::CreateDialogParamA(host::kProgramModule, kAbortDialogTemplate, 0, AbortDialogProc, 0);
  ASSERT_NE(dialog, 0u);
  char title[64] = {};
  host::GetWindowTextA(dialog, title, sizeof title);
  EXPECT_STREQ(title, "Printing...");
  EXPECT_EQ(host::GetFocus(), host::GetDlgItem(dialog, 2));
  EXPECT_FALSE(PrintJobAborted());
  // Sends what a press of Cancel would send: the command with control number 2.
  host::SendMessageA(dialog, host::WM_COMMAND, 2, 0);
  EXPECT_TRUE(PrintJobAborted());
  // The dialog has to be gone before PrintAbortProc is called, since the check below is about the
  // case without one.
  host::DestroyWindow(dialog);
  // Without an abort dialog the abort procedure lets the job go on.
  EXPECT_EQ(PrintAbortProc(0, 0), host::TRUE);
}

TEST_F(PrintJobTest, AJobThatCannotStartSaysSoAndPrintsNothing) {
  // The context stays 0, so the job fails at its start, before the layout pass, and the renderer's
  // log stays empty.
  host::PRINTDLGA r;  // no context
  Answer("key enter\n");
  StartPrintJob(r);
  ExpectScriptDone();
  EXPECT_TRUE(LogHas("dialog \"ORVANDEL \"")) << "titled with the program's name";
  EXPECT_TRUE(LogHas("Unable to start print job- Error 6, hdc = 0")) << "the invalid-handle error";
  EXPECT_EQ(Rendered().calls, std::vector<int>{});
  EXPECT_TRUE(host::PrintedDocuments().empty());
}

TEST_F(PrintJobTest, APieceBecomesAPdfFileWhosePagesShowWhatWasDrawn) {
  const fs::path target = folder_ / "two pages.pdf";
  Answer("expect-dialog \"Save Print Output As\"\nchoose-file \"" + target.string() + "\"\n");
  StartPrintJob(Record("PDF File", 0, 1, 999, 1));
  ExpectScriptDone();
  ASSERT_TRUE(fs::exists(target));
  // Checked before PdfPages, which adds its page images to the same folder.
  EXPECT_EQ(FilesInFolder(), std::vector<std::string>{"two pages.pdf"}) << "no temporary file is left";
  auto docs = host::PrintedDocuments();
  ASSERT_EQ(docs.size(), 1u);
  EXPECT_EQ(docs[0].pageCount, 2);
  EXPECT_EQ(docs[0].output, target.string());
  // The PDF File printer draws at 300 dpi on A4: read back at 100 dpi the
  // bars lie at a third of their printer pixels.
  std::vector<host::Surface> pages = PdfPages(target);
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(pages[0].width, 827);
  // A4 at 300 dpi is 3508 pixels high, a third of which is 1169.3, so the converter's rounding may
  // give one pixel more or less.
  EXPECT_NEAR(pages[0].height, 1169, 1);
  EXPECT_EQ(PageShown(pages[0], 1.0 / 3), 1);
  EXPECT_EQ(PageShown(pages[1], 1.0 / 3), 2);
}

TEST_F(PrintJobTest, CancelledSaveDialogEndsTheJobQuietly) {
  Answer("cancel-dialog\n");
  StartPrintJob(Record("PDF File", 0, 1, 999, 1));
  ExpectScriptDone();
  EXPECT_FALSE(LogHas("Unable to start print job"));
  // Not even the layout pass has run: the file name is asked for before the renderer is first
  // called, so a cancel costs no drawing.
  EXPECT_EQ(Rendered().calls, std::vector<int>{});
  EXPECT_TRUE(FilesInFolder().empty());
}

TEST_F(PrintJobTest, CancelBeforePageTwoLeavesNoPdfFile) {
  Rendered().cancelOnPage = 1;
  const fs::path target = folder_ / "stopped.pdf";
  Answer("choose-file \"" + target.string() + "\"\n");
  StartPrintJob(Record("PDF File", 0, 1, 999, 1));
  EXPECT_EQ(Rendered().calls, (std::vector<int>{-1, 1}));
  // Page 1 was drawn before the cancel, yet neither the target nor a temporary file stays behind.
  EXPECT_TRUE(FilesInFolder().empty());
}

TEST_F(PrintJobTest, PdfFailuresAreToldAndLeaveNoFile) {
  struct Case {
    const char* what;
    fs::path target;
    // The number of pages written before writing fails. With 1 the first page succeeds and the
    // second fails, so the renderer is called for -1, 1 and 2; with 0 it is called for -1 and 1.
    // -1 switches the simulated failure off, and the locked folder then fails by itself before any
    // drawing.
    int failAfterPages;
    // Compared with the log, where quotes inside a text are written with a backslash; hence the
    // doubled escapes in the expected messages.
    std::string message;
    std::vector<int> calls;
  };
  fs::create_directories(folder_ / "locked");
  fs::permissions(folder_ / "locked", fs::perms::owner_read | fs::perms::owner_exec);
  const bool root = ::geteuid() == 0;  // root writes into any folder
  std::vector<Case> cases = {
      {"a page write fails", folder_ / "full.pdf", 1,
       "The PDF file \\\"" + (folder_ / "full.pdf").string() + "\\\" could not be written: No space left on device.",
       {-1, 1, 2}},
      {"the first page write fails", folder_ / "none.pdf", 0, "No space left on device", {-1, 1}},
  };
  if (!root) {
    cases.push_back({"a folder that cannot be written", folder_ / "locked" / "out.pdf", -1,
                     "\\\"" + (folder_ / "locked" / "out.pdf").string() + "\\\" could not be written: Permission denied.", {}});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    host::automation::ClearLog();
    Rendered() = RendererLog{};
    // Three pages, so the piece still has a page to come when the second one fails and the calls
    // show that the job stopped early.
    Rendered().pages = 3;
    host::FailPdfWritesAfterForTesting(c.failAfterPages, ENOSPC);
    Answer("choose-file \"" + c.target.string() + "\"\nexpect-dialog \"PDF File\"\nkey enter\n");
    StartPrintJob(Record("PDF File", 0, 1, 999, 1));
    // The simulated failure outlasts the job, so it is switched off at once and cannot reach a
    // later case or test.
    host::FailPdfWritesAfterForTesting(-1, 0);
    ExpectScriptDone();
    EXPECT_TRUE(LogHas(c.message)) << c.message;
    EXPECT_FALSE(LogHas("Unable to start print job")) << "one message";
    EXPECT_EQ(Rendered().calls, c.calls);
    EXPECT_FALSE(fs::exists(c.target));
    // The locked folder was made by the test itself; any other name here would be a partial or
    // temporary file.
    EXPECT_EQ(FilesInFolder(), std::vector<std::string>{"locked"}) << "nothing partial remains";
    EXPECT_FALSE(Port().printing);
  }
  fs::permissions(folder_ / "locked", fs::perms::owner_all);
}

}  // namespace
}  // namespace orvandel::testing

namespace orvandel::testing {
namespace {

// The print dialog, answered as a user would, then the job.
using PrintCommandTest = PrintJobTest;

// Control numbers in the print dialog. The scripts take them in decimal, so std::to_string turns
// 0x0480 into 1152. The scripts below also read the shown printer's name at 1088 and choose a
// printer at 1139.
constexpr int kFromField = 0x0480, kToField = 0x0481, kCopiesField = 0x0482;
constexpr int kRangeRadio = 0x0422, kCollateBox = 0x0410, kLandscapeRadio = 0x0424;

TEST_F(PrintCommandTest, TheDialogsRangeCopiesAndCollationArePrintedAndKept) {
  Rendered().pages = 5;
  Answer("expect-dialog \"Print\"\nexpect-text 1088 \"Virtual Printer\"\npress " + std::to_string(kRangeRadio) +
         "\nset-text " + std::to_string(kFromField) + " \"2\"\nset-text " + std::to_string(kToField) +
         " \"3\"\nset-text " + std::to_string(kCopiesField) + " \"2\"\npress " + std::to_string(kCollateBox) +
         "\npress \"OK\"\n");
  Print(&document_);
  ExpectScriptDone();
  EXPECT_EQ(PagesPrinted(), (std::vector<int>{2, 3, 2, 3}));
  // The settings chosen in the dialog are kept with the document, so printing alone marks it as
  // changed.
  EXPECT_TRUE(IsDocumentChanged(&document_));
  host::PRINTDLGA kept = PrintRecord();
  EXPECT_EQ(kept.nFromPage, 2);
  EXPECT_EQ(kept.nToPage, 3);
  EXPECT_EQ(kept.nCopies, 2);
  EXPECT_EQ(kept.Flags & (host::PD_COLLATE | host::PD_PAGENUMS), host::PD_COLLATE | host::PD_PAGENUMS);
  // Both records must hold the same handle, so that the print and page setup dialogs agree on the
  // printer.
  EXPECT_EQ(kept.hDevNames, PageSetupRecord().hDevNames);
  // The next print dialog starts from the pages, copies and collation
  // kept, with all pages chosen (only the collate bit of the flags stays).
  Answer("expect-text " + std::to_string(kFromField) + " \"2\"\npress " + std::to_string(kCollateBox) +
         "\npress \"OK\"\n");
  // The second press on the collate box clears it, as the kept flags had it set. Two copies of all
  // five pages then come out page by page, the kept range 2 to 3 having no effect.
  host::ClearPrintedDocuments();
  Print(&document_);
  ExpectScriptDone();
  EXPECT_EQ(PagesPrinted(), (std::vector<int>{1, 1, 2, 2, 3, 3, 4, 4, 5, 5}));
}

TEST_F(PrintCommandTest, ACancelledDialogPrintsNothing) {
  Answer("cancel-dialog\n");
  Print(&document_);
  ExpectScriptDone();
  EXPECT_TRUE(host::PrintedDocuments().empty());
  EXPECT_TRUE(Rendered().calls.empty());
  EXPECT_TRUE(alerts().empty());
}

TEST_F(PrintCommandTest, LandscapeChosenInTheDialogRecomputesThePaperSize) {
  struct Case {
    const char* what;
    std::string answers;
    // In thousandths of an inch, cut to whole numbers: 2101 / 254 x 1000 gives 8271 and 2969 / 254
    // x 1000 gives 11688. The size stays in upright order even for landscape.
    host::POINT paper;
  };
  // The virtual printer's device mode: 2101 x 2969 tenths of a millimetre.
  const Case cases[] = {
      {"landscape", "press " + std::to_string(kLandscapeRadio) + "\npress \"OK\"\n", {8271, 11688}},
      {"nothing changed", "press \"OK\"\n", {1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    InitPrintSettings();
    host::PAGESETUPDLGA setup = PageSetupRecord();
    // A size no paper has. If it is still there after printing, the size was not recomputed, as
    // the second case expects.
    setup.ptPaperSize = host::POINT{1, 1};
    PrinterSetupObjects().SetPageSetupRecord(setup);
    Answer(c.answers);
    Print(&document_);
    ExpectScriptDone();
    EXPECT_EQ(PageSetupRecord().ptPaperSize.x, c.paper.x);
    EXPECT_EQ(PageSetupRecord().ptPaperSize.y, c.paper.y);
  }
  // The landscape job printed on turned paper.
  auto docs = host::PrintedDocuments();
  ASSERT_EQ(docs.size(), 2u);
  ASSERT_FALSE(docs[0].pages.empty());
  // The printable area of 787 x 1119 is turned to 1119 x 787. The landscape case ran first, so its
  // document is the first of the two.
  EXPECT_EQ(docs[0].pages[0]->width, 1169 - 50);
  EXPECT_EQ(docs[0].pages[0]->height, 827 - 40);
}

TEST_F(PrintCommandTest, APrinterThatIsGoneGivesTheDialogWithTheDefaultPrinter) {
  host::PAGESETUPDLGA setup = PageSetupRecord();
  std::vector<uint8_t> gone = host::BuildDevNames(host::DevNames{"winspool", "Gone Printer", "LPT1:", false});
  // The names go into a movable block, which has to be locked to get an address for the copy and
  // is unlocked again before the record takes the handle.
  host::HGLOBAL names = host::GlobalAlloc(host::GMEM_MOVEABLE, static_cast<host::DWORD>(gone.size()));
  std::memcpy(host::HostPtr(host::GlobalLock(names)), gone.data(), gone.size());
  host::GlobalUnlock(names);
  // The old block is freed before its handle is overwritten, after which nothing here could reach
  // it. The new record must be set before anything uses the printer names again.
  host::GlobalFree(setup.hDevNames);
  setup.hDevNames = names;
  PrinterSetupObjects().SetPageSetupRecord(setup);
  Answer("expect-text 1088 \"Virtual Printer\"\npress \"OK\"\n");
  Print(&document_);
  ExpectScriptDone();
  EXPECT_EQ(PrinterOfSong(), "Virtual Printer");
  EXPECT_EQ(PagesPrinted(), (std::vector<int>{1, 2}));
  // Said before the dialog shows another printer.
  EXPECT_EQ(alerts(), std::vector<std::string>{"[1][The printer \"Gone Printer\" is not there.|Choose the printer to "
                                               "print on.][OK]"});
}

TEST_F(PrintCommandTest, ThePdfFilePrinterChosenInTheDialogWritesTheFile) {
  const fs::path target = folder_ / "chosen.pdf";
  // The order matters: OK closes the print dialog, and the job it starts then opens the save
  // dialog.
  Answer("pick 1139 \"PDF File\"\npress \"OK\"\nexpect-dialog \"Save Print Output As\"\nchoose-file \"" +
         target.string() + "\"\n");
  Print(&document_);
  ExpectScriptDone();
  EXPECT_EQ(PrinterOfSong(), "PDF File");
  EXPECT_TRUE(fs::exists(target));
  // Kept with the song: the next dialog names it.
  auto stored = PrinterSetupObjects().StoredBlock(kDevNamesObject);
  ASSERT_TRUE(stored);
  EXPECT_EQ(host::ParseDevNames(*stored)->device, "PDF File");
}

}  // namespace
}  // namespace orvandel::testing

namespace orvandel::testing {
namespace {

// CUPS replaced by a list of two queues and a submit function that records
// what it was handed (and refuses jobs for "Broken").
struct SubmittedJob {
  std::string destination;
  std::string title;
  std::string path;
  // Taken at the moment of submission, because the job removes its temporary file afterwards and a
  // later look would find nothing.
  bool fileExisted = false;
  int pdfPages = 0;
};

// Static like the renderer's log, so entries outlive a test and CupsPrintTest::SetUp has to clear
// them.
std::vector<SubmittedJob>& Submitted() {
  static std::vector<SubmittedJob> jobs;
  return jobs;
}

std::vector<host::CupsDestination> TwoQueues() {
  // The values are name, whether it is the default queue, dots per inch and the page in pixels.
  // 2550 / 300 is 8.5 inches and 3300 / 300 is 11; the second queue's 2480 x 3508 is A4 at the
  // same resolution.
  host::CupsDestination office{"Office", true, 300, 2550, 3300};  // letter
  host::CupsDestination broken{"Broken", false, 300, 2480, 3508};
  return {office, broken};
}

bool RecordSubmit(const std::string& destination, const std::string& path, const std::string& title,
                  std::string* error) {
  SubmittedJob job{destination, title, path, fs::exists(path), 0};
  if (job.fileExisted) {
    // The file's page count, as pdfinfo reads it.
    std::string command = "pdfinfo '" + path + "'";
    // Lines that do not begin with "Pages:" leave the count untouched, so it stays 0 if pdfinfo
    // cannot run or cannot read the file.
    if (FILE* out = ::popen(command.c_str(), "r")) {
      char line[256];
      while (std::fgets(line, sizeof line, out)) std::sscanf(line, "Pages: %d", &job.pdfPages);
      ::pclose(out);
    }
  }
  // Recorded before the refusal below, so a test can also examine a job that was turned down.
  Submitted().push_back(job);
  if (destination == "Broken") {
    *error = "client-error-not-possible";
    return false;
  }
  return true;
}

class CupsPrintTest : public PrintJobTest {
 protected:
  void SetUp() override {
    PrintJobTest::SetUp();
    Submitted().clear();
    host::SetCupsForTesting(TwoQueues, RecordSubmit);
  }
};

TEST_F(CupsPrintTest, TheQueuesArePrintersAndTheDefaultOneIsTheDefault) {
  std::vector<std::string> names;
  for (const host::PrinterInfo& p : host::InstalledPrinters()) names.push_back(p.device.name);
  EXPECT_EQ(names, (std::vector<std::string>{"Virtual Printer", "PDF File", "Office", "Broken"}));
  EXPECT_EQ(host::DefaultPrinterName(), "Virtual Printer") << "while the virtual printer is installed";
  // The default goes down a ladder: the virtual printer while installed, then the queue marked as
  // default, then "PDF File" once no queue is listed.
  host::SetVirtualPrinterInstalled(false);
  EXPECT_EQ(host::DefaultPrinterName(), "Office");
  host::SetCupsForTesting([] { return std::vector<host::CupsDestination>{}; }, RecordSubmit);
  EXPECT_EQ(host::DefaultPrinterName(), "PDF File");
  host::HDC ic = host::CreateIC(nullptr, "PDF File", nullptr, nullptr);
  EXPECT_EQ(host::GetDeviceCaps(ic, host::LOGPIXELSX), 300);
  EXPECT_EQ(host::GetDeviceCaps(ic, host::HORZRES), 2480);
  host::DeleteDC(ic);
}

TEST_F(CupsPrintTest, AFinishedJobGoesToTheQueueAsOnePdfTitledWithTheDocument) {
  host::HDC ic = host::CreateIC(nullptr, "Office", nullptr, nullptr);
  EXPECT_EQ(host::GetDeviceCaps(ic, host::PHYSICALWIDTH), 2550);
  host::DeleteDC(ic);
  // The job makes the copies itself, so the queue gets one file of 2 x 2 = 4 pages and no copy
  // count.
  host::PRINTDLGA record = Record("Office", 0x10, 1, 999, 2);  // two collated copies of two pages
  ASSERT_NE(record.hDC, 0u);
  StartPrintJob(record);
  ASSERT_EQ(Submitted().size(), 1u);
  const SubmittedJob& job = Submitted()[0];
  EXPECT_EQ(job.destination, "Office");
  EXPECT_TRUE(job.fileExisted);
  EXPECT_EQ(job.pdfPages, 4) << "the copies are made by the page loop";
  EXPECT_FALSE(fs::exists(job.path)) << "the temporary file is removed";
  auto docs = host::PrintedDocuments();
  ASSERT_EQ(docs.size(), 1u);
  EXPECT_EQ(docs[0].pageCount, 4);
  EXPECT_FALSE(docs[0].aborted);
}

TEST_F(CupsPrintTest, ARefusedJobIsToldInCupsWords) {
  Answer("expect-dialog \"Broken\"\nkey enter\n");
  StartPrintJob(Record("Broken", 0, 1, 999, 1));
  ExpectScriptDone();
  ASSERT_EQ(Submitted().size(), 1u);
  EXPECT_TRUE(LogHas("The printer \\\"Broken\\\" did not take the job: client-error-not-possible"));
  EXPECT_FALSE(fs::exists(Submitted()[0].path));
  auto docs = host::PrintedDocuments();
  ASSERT_EQ(docs.size(), 1u);
  // The pages were drawn and handed over, but a job the queue refuses still counts as aborted, not
  // as finished.
  EXPECT_TRUE(docs[0].aborted);
}

TEST_F(CupsPrintTest, AQueueThatIsGoneFallsBackToTheDefaultPrinter) {
  // The song's printer is a queue CUPS no longer lists.
  host::SetVirtualPrinterInstalled(false);
  // Page setup makes "Broken" the song's printer while it is still listed; a printer that was
  // already missing could not be picked.
  Answer("pick 1139 \"Broken\"\nkey enter\n");
  ASSERT_EQ(PageSetup(&document_), 0);
  ASSERT_EQ(PrinterOfSong(), "Broken");
  // Cleared so that the comparison at the end sees just the message of the second page setup.
  alerts().clear();
  // The list now holds "Office" alone. It is also the default queue, so the dialog falls back to
  // it.
  host::SetCupsForTesting([] { return std::vector<host::CupsDestination>{TwoQueues()[0]}; }, RecordSubmit);
  Answer("expect-text 1088 \"Office\"\nkey enter\n");
  EXPECT_EQ(PageSetup(&document_), 0);
  ExpectScriptDone();
  EXPECT_EQ(PrinterOfSong(), "Office");
  EXPECT_EQ(alerts(), std::vector<std::string>{"[1][The printer \"Broken\" is not there.|Choose the printer to print "
                                               "on.][OK]"});
}

// CUPS stopped: the song's queue is not listed any more.  Print says so
// and opens on the default printer ("PDF File" now), where the user
// chooses; nothing goes anywhere before that.
TEST_F(CupsPrintTest, AQueueOfACupsThatStoppedIsSaidAndTheUserChooses) {
  host::SetVirtualPrinterInstalled(false);
  Answer("pick 1139 \"Office\"\nkey enter\n");
  ASSERT_EQ(PageSetup(&document_), 0);
  ASSERT_EQ(PrinterOfSong(), "Office");
  host::SetCupsForTesting([] { return std::vector<host::CupsDestination>{}; }, RecordSubmit);
  alerts().clear();
  // Checking the shown printer before pressing Cancel proves that the dialog opened on the
  // fallback and that nothing was sent to it unasked.
  Answer("expect-text 1088 \"PDF File\"\npress \"Cancel\"\n");
  Print(&document_);
  ExpectScriptDone();
  EXPECT_EQ(alerts(), std::vector<std::string>{"[1][The printer \"Office\" is not there.|Choose the printer to print "
                                               "on.][OK]"});
  EXPECT_TRUE(Submitted().empty());
  EXPECT_TRUE(host::PrintedDocuments().empty()) << "cancelled in the dialog: nothing printed anywhere";
}

}  // namespace
}  // namespace orvandel::testing
