/*
 * The common dialogs for files, colours, fonts, printing and page setup are run for real and
 * answered by small scripts. A dialog call does not return until its dialog closes, so a test
 * first installs a script with Answer, then makes the call and checks the filled structure, the
 * extended error and the automation log. The fixture gives each test its own folder with known
 * files, and saves and restores the process-wide working directory and settings variable. The last
 * tests call the path, listing and name decisions directly, without opening a dialog.
 */
#include "host/user/common_dialogs.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include "host/automation.h"
#include "host/automation/common_dialogs.h"
#include "host/automation/script.h"
#include "host/automation/script_commands.h"
#include "host/gdi.h"
#include "host/kernel/arith.h"
#include "host/kernel/files.h"
#include "host/mem/global_heap.h"
#include "host/user/control_constants.h"
#include "host/user/dialog_manager.h"
#include "tests/host/window_test_support.h"

namespace host {
namespace {

namespace fs = std::filesystem;
using testing_support::WindowTest;

// The returned length is used, not a search for the terminating zero.
std::string Cwd() {
  char buffer[4096];
  DWORD n = GetCurrentDirectory(sizeof buffer, buffer);
  return std::string(buffer, n);
}

// The open-file structure points into the fixture's own buffers and at the text of dir_, so those
// members must stay unchanged while a dialog runs. Tests alter single fields of ofn_ and leave the
// rest as set up here.
class CommonDialogTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    // mkdtemp writes the chosen name over the six X characters, so this has to be a writable array
    // and not a pointer to a literal.
    char tmpl[] = "/tmp/cdlgXXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    root_ = tmpl;
    // The settings folder the run gave this program comes back after the test.
    if (const char* home = getenv("ORVANDEL_HOME")) oldHome_ = home;
    setenv("ORVANDEL_HOME", (root_ + "/home").c_str(), 1);
    dir_ = root_ + "/songs";
    fs::create_directories(dir_ + "/sub");
    // The upper-case MID checks that patterns match without regard to case, and notes.txt is there
    // to be hidden by both filters.
    for (const char* name : {"song.zsg", "tune.MID", "notes.txt"}) std::ofstream(dir_ + "/" + name) << "x";
    oldCwd_ = Cwd();
    ASSERT_TRUE(SetCurrentDirectory(root_.c_str()));
    automation::ClearLog();
    std::memset(file_, 0, sizeof file_);
    std::memset(title_, 0, sizeof title_);
    ofn_.lpstrFilter = kFilter;
    ofn_.nFilterIndex = 1;
    ofn_.lpstrFile = file_;
    ofn_.nMaxFile = sizeof file_;
    ofn_.lpstrFileTitle = title_;
    ofn_.nMaxFileTitle = sizeof title_;
    ofn_.lpstrInitialDir = dir_.c_str();
    ofn_.Flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY;
  }
  void TearDown() override {
    script_.reset();
    // The process leaves the temporary folder before it is deleted; otherwise the working
    // directory would no longer exist for the next test.
    SetCurrentDirectory(oldCwd_.c_str());
    WindowTest::TearDown();
    std::error_code ec;
    // With an error code passed in, a failed removal does not throw out of TearDown.
    fs::remove_all(root_, ec);
    if (oldHome_) setenv("ORVANDEL_HOME", oldHome_->c_str(), 1);
    else unsetenv("ORVANDEL_HOME");
  }

  // The script answers the dialogs that the next call opens.
  void Answer(const std::string& text) {
    std::string error;
    // The whole text is parsed before anything runs, so a wrong command fails here and not in the
    // middle of a dialog. A new script replaces the one before.
    script_ = automation::Script::Parse(text, &error);
    ASSERT_TRUE(script_) << error;
    // The steps run when the message loop is idle, which is how they reach a dialog while the test
    // itself is still waiting inside the call.
    script_->InstallAsIdleHandler();
  }
  bool LogHas(const std::string& part) {
    for (const std::string& l : automation::LogLines()) {
      if (l.find(part) != std::string::npos) return true;
    }
    return false;
  }

  // Labels and patterns alternate, each ended by a zero. The list ends with an empty string, made
  // by the written last zero and the one the compiler adds to a literal.
  static constexpr char kFilter[] = "All suitable files\0*.ZSG;*.MID\0Standard MIDI Files\0*.MID\0";
  std::string root_, dir_, oldCwd_;
  std::optional<std::string> oldHome_;
  char file_[260];
  char title_[64];
  OPENFILENAMEA ofn_;
  std::unique_ptr<automation::Script> script_;
};

TEST_F(CommonDialogTest, ScriptedOpenAnswersThePathAndItsOffsets) {
  struct Case {
    std::string typed;
    DWORD extraFlags;
    std::string expected;  // relative to dir_
    bool cwdMoves;
  };
  const Case cases[] = {
      {"song.zsg", OFN_NOCHANGEDIR, "song.zsg", false},
      {"song", OFN_NOCHANGEDIR, "song.zsg", false},  // no such file: the filter's extension is tried
      {"SUB/../tune.MID", 0, "tune.MID", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    // The third case moves the working directory, so each round starts again from the root folder.
    ASSERT_TRUE(SetCurrentDirectory(root_.c_str()));
    std::memset(file_, 0, sizeof file_);
    ofn_.Flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | c.extraFlags;
    ofn_.lpstrDefExt = "ZSG";
    std::string typed = c.typed == "SUB/../tune.MID" ? dir_ + "/sub/../tune.MID" : c.typed;
    Answer("choose-file \"" + typed + "\"\n");
    ASSERT_EQ(GetOpenFileNameA(&ofn_), TRUE);
    std::string want = dir_ + "/" + c.expected;
    EXPECT_EQ(std::string(file_), want);
    // Both offsets are counted from the start of the path. With the folder "/tmp/cdlgAbc123/songs"
    // of 21 characters, the name "song.zsg" starts at 22 and its extension, after the dot, at 27.
    EXPECT_EQ(ofn_.nFileOffset, dir_.size() + 1);
    EXPECT_EQ(ofn_.nFileExtension, want.rfind('.') + 1);
    EXPECT_EQ(std::string(title_), c.expected);
    EXPECT_EQ(CommDlgExtendedError(), 0u);
    EXPECT_EQ(ofn_.nFilterIndex, 1u);
    // OFN_NOCHANGEDIR keeps the working directory; without it a successful choice moves it to the
    // folder of the file.
    EXPECT_EQ(Cwd(), c.cwdMoves ? dir_ : root_);
  }
  EXPECT_TRUE(LogHas("common-dialog open \"Open\" filter \"All suitable files|*.ZSG;*.MID|Standard MIDI Files|*.MID\" "
                     "folder \"" + dir_ + "\""));
}

// What the open file dialog lists now: its folder, then its files.
std::vector<std::string>& Noted() {
  // The list outlives the script that fills it, so a test has to clear it before use.
  static std::vector<std::string> noted;
  return noted;
}

// This adds a script command that records what the topmost dialog shows at that step. It asks the
// list box itself for its lines, so the test sees the displayed list and not a fresh reading of
// the folder. The command answers an empty text when done, or a reason when no dialog is open.
void RegisterNoteCommand() {
  automation::RegisterScriptCommand(automation::ScriptCommand{
      "note-listing", 0, 0, false, nullptr, [](const automation::ScriptStep&, HWND) {
        auto d = automation::TopCommonDialog();
        if (!d) return std::string("no dialog");
        Noted().push_back(d->folder);
        LRESULT n = SendDlgItemMessageA(d->hwnd, lst1, LB_GETCOUNT, 0, 0);
        for (LRESULT i = 0; i < n; ++i) {
          SpaceString text = SpaceString::Buffer(300);
          SendDlgItemMessageA(d->hwnd, lst1, LB_GETTEXT, static_cast<WPARAM>(i), text.lparam());
          Noted().push_back(text.data());
        }
        return std::string();
      }});
}

TEST_F(CommonDialogTest, TypedFoldersAndPatternsChangeTheList) {
  std::ofstream(dir_ + "/sub/inner.zsg") << "x";
  std::ofstream(dir_ + "/sub/read.txt") << "x";
  RegisterNoteCommand();
  Noted().clear();
  // The filter in use lists songs and MIDI files; a typed folder is listed,
  // a typed pattern filters the list, and a name is then taken from there.
  Answer("note-listing\nchoose-file \"sub\"\nnote-listing\nchoose-file \"*.txt\"\nnote-listing\n"
         "choose-file \"inner.zsg\"\n");
  ASSERT_EQ(GetOpenFileNameA(&ofn_), TRUE);
  EXPECT_EQ(std::string(file_), dir_ + "/sub/inner.zsg");
  // The five characters are "/sub/" between the folder and the name.
  EXPECT_EQ(ofn_.nFileOffset, dir_.size() + 5);
  // Three notes were taken, each a folder followed by its files. The typed pattern replaces the
  // filter in the third, so read.txt appears and inner.zsg vanishes, yet the hidden file can still
  // be chosen by name.
  std::vector<std::string> want = {dir_, "song.zsg", "tune.MID", dir_ + "/sub", "inner.zsg", dir_ + "/sub", "read.txt"};
  EXPECT_EQ(Noted(), want);
}

TEST_F(CommonDialogTest, CancelledOpenAnswersZeroWithNoError) {
  std::strcpy(file_, "before");
  // An old error is planted so that the zero below proves that the call cleared it. A zero result
  // with no error is how a caller tells Cancel from a failure.
  SetCommDlgExtendedError(FNERR_INVALIDFILENAME);
  Answer("cancel-dialog\n");
  EXPECT_EQ(GetOpenFileNameA(&ofn_), FALSE);
  EXPECT_EQ(CommDlgExtendedError(), 0u);
  EXPECT_STREQ(file_, "before");
  EXPECT_EQ(Cwd(), root_);
  EXPECT_TRUE(OpenCommonDialogs().empty());
}

TEST_F(CommonDialogTest, TooSmallBufferReportsTheSizeNeeded) {
  ofn_.nMaxFile = 10;
  Answer("choose-file \"song.zsg\"\n");
  EXPECT_EQ(GetOpenFileNameA(&ofn_), FALSE);
  EXPECT_EQ(CommDlgExtendedError(), FNERR_BUFFERTOOSMALL);
  size_t needed = dir_.size() + std::strlen("/song.zsg") + 1;
  // The buffer returns the needed size in its first two bytes, low byte first, in place of a path.
  // For a folder of 21 characters that is 21 + 9 + 1 = 31, the last for the terminating zero. The
  // unsigned casts keep a byte above 127 from turning negative.
  EXPECT_EQ(static_cast<uint8_t>(file_[0]) | (static_cast<uint8_t>(file_[1]) << 8), needed);
}

TEST_F(CommonDialogTest, FileMustExistRefusesAMissingFile) {
  // The refusal is shown; Enter closes the message and the dialog stays
  // open until it is cancelled.
  Answer("choose-file \"missing.zsg\"\nkey enter\ncancel-dialog\n");
  EXPECT_EQ(GetOpenFileNameA(&ofn_), FALSE);
  EXPECT_EQ(CommDlgExtendedError(), 0u);
  EXPECT_TRUE(LogHas("File not found."));
  // The script did not fail, so each of its three steps found something to act on: the name, the
  // message and the dialog that stayed open.
  EXPECT_FALSE(script_->Failed());
}

TEST_F(CommonDialogTest, SaveAddsTheDefaultExtensionAndAsksBeforeReplacing) {
  ofn_.lpstrFilter = "Songs\0*.ZSG\0";
  ofn_.lpstrDefExt = "ZSG";
  ofn_.Flags = OFN_PATHMUSTEXIST | OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
  Answer("choose-file \"fresh\"\n");
  ASSERT_EQ(GetSaveFileNameA(&ofn_), TRUE);
  // No file matches "fresh", so the extension is added as given, in capitals. Below, "song" finds
  // the existing song.zsg and keeps the spelling on disk.
  EXPECT_EQ(std::string(file_), dir_ + "/fresh.ZSG");
  EXPECT_EQ(ofn_.Flags & OFN_EXTENSIONDIFFERENT, 0u);
  EXPECT_FALSE(LogHas("already exists"));
  // An existing name: Enter takes the question's default answer (Yes).
  automation::ClearLog();
  Answer("choose-file \"song\"\nkey enter\n");
  ASSERT_EQ(GetSaveFileNameA(&ofn_), TRUE);
  EXPECT_EQ(std::string(file_), dir_ + "/song.zsg");
  EXPECT_TRUE(LogHas("already exists"));
  EXPECT_TRUE(LogHas("common-dialog save \"Save As\""));
}

TEST_F(CommonDialogTest, ChooseColorRoundTripKeepsCustomColours) {
  COLORREF custom[16];
  // Sixteen different colours with unequal parts, such as (5, 10, 15) for i = 5, would reveal an
  // exchanged entry or swapped channels.
  for (int i = 0; i < 16; ++i) custom[i] = RGB(i, 2 * i, 3 * i);
  CHOOSECOLORA cc;
  cc.lpCustColors = custom;
  cc.rgbResult = RGB(200, 100, 50);
  cc.Flags = CC_FULLOPEN | CC_RGBINIT;
  Answer("choose-color 10 20 30\n");
  ASSERT_EQ(ChooseColorA(&cc), TRUE);
  EXPECT_EQ(cc.rgbResult, RGB(10, 20, 30));
  for (int i = 0; i < 16; ++i) EXPECT_EQ(custom[i], RGB(i, 2 * i, 3 * i));
  // OK without a change answers the initial colour.
  Answer("key enter\n");
  // CC_RGBINIT makes the dialog start from rgbResult, which still holds the first answer, so Enter
  // alone must give (10, 20, 30) again.
  ASSERT_EQ(ChooseColorA(&cc), TRUE);
  EXPECT_EQ(cc.rgbResult, RGB(10, 20, 30));
  Answer("cancel-dialog\n");
  cc.rgbResult = RGB(1, 2, 3);
  EXPECT_EQ(ChooseColorA(&cc), FALSE);
  EXPECT_EQ(cc.rgbResult, RGB(1, 2, 3));
  EXPECT_TRUE(LogHas("common-dialog color \"Color\""));
}

TEST_F(CommonDialogTest, PrintDialogGivesAPrinterDcWhosePagesAreKept) {
  ClearPrintedDocuments();
  VirtualPrinter small;
  small.name = "Test Printer";
  // At 100 dots per inch the paper of 827 by 1169 dots is 8.27 by 11.69 inches, and the device
  // context must report the same resolution.
  small.dpi = 100;
  small.paperWidth = 827;
  small.paperHeight = 1169;
  small.offsetX = 10;
  small.offsetY = 10;
  // The virtual printer is shared by the whole process, so the one in place is kept and put back
  // at the end.
  VirtualPrinter saved = GetVirtualPrinter();
  SetVirtualPrinter(small);
  PRINTDLGA pd;
  pd.Flags = PD_RETURNDC | PD_NOSELECTION;
  pd.nFromPage = 1;
  pd.nToPage = 999;
  pd.nMinPage = 1;
  pd.nMaxPage = 0xFFFF;
  pd.nCopies = 1;
  Answer("key enter\n");
  ASSERT_EQ(PrintDlgA(&pd), TRUE);
  ASSERT_NE(pd.hDC, 0u);
  EXPECT_EQ(PrinterNameOf(pd.hDevNames), "Test Printer");
  EXPECT_EQ(GetDeviceCaps(pd.hDC, LOGPIXELSX), 100);
  EXPECT_EQ(GlobalSize(pd.hDevMode), kDevModeSize);
  DOCINFO info;
  info.lpszDocName = "Score";
  ASSERT_GT(StartDoc(pd.hDC, &info), 0);
  for (int page = 0; page < 2; ++page) {
    ASSERT_GT(StartPage(pd.hDC), 0);
    Rectangle(pd.hDC, 100, 100, 400, 400);
    ASSERT_GT(EndPage(pd.hDC), 0);
  }
  ASSERT_GT(EndDoc(pd.hDC), 0);
  // The caller owns the device context and deletes it. The printed pages are read afterwards, so
  // they have to be stored apart from it.
  DeleteDC(pd.hDC);
  std::vector<PrintedDocument> docs = PrintedDocuments();
  ASSERT_EQ(docs.size(), 1u);
  EXPECT_EQ(docs[0].name, "Score");
  EXPECT_EQ(docs[0].pages.size(), 2u);
  EXPECT_TRUE(LogHas("common-dialog print \"Print\""));
  // Both memory blocks were allocated by the dialog call but belong to the caller.
  GlobalFree(pd.hDevMode);
  GlobalFree(pd.hDevNames);
  SetVirtualPrinter(saved);
}

TEST_F(CommonDialogTest, PrintDefaultsAndMissingPrinters) {
  PRINTDLGA pd;
  pd.Flags = PD_RETURNDEFAULT;
  ASSERT_EQ(PrintDlgA(&pd), TRUE);  // no dialog
  // The common dialogs log their opening, so an empty log shows that the defaults were filled in
  // without one.
  EXPECT_TRUE(automation::LogLines().empty());
  EXPECT_NE(pd.hDevMode, 0u);
  EXPECT_NE(pd.hDevNames, 0u);
  // Defaults are refused over handles already there.
  EXPECT_EQ(PrintDlgA(&pd), FALSE);
  EXPECT_EQ(CommDlgExtendedError(), PDERR_RETDEFFAILURE);
  // Device names of a printer that is gone.
  DevNames gone{"winspool", "Gone Printer", "LPT1:", false};
  std::vector<uint8_t> bytes = BuildDevNames(gone);
  HGLOBAL names = GlobalAlloc(GMEM_MOVEABLE, static_cast<DWORD>(bytes.size()));
  std::memcpy(HostPtr(GlobalLock(names)), bytes.data(), bytes.size());
  GlobalUnlock(names);
  // The block from the defaults is released before its handle is overwritten. The device mode from
  // the defaults stays in place, so the missing printer is known by its name alone.
  GlobalFree(pd.hDevNames);
  pd.hDevNames = names;
  pd.Flags = PD_RETURNDC;
  EXPECT_EQ(PrintDlgA(&pd), FALSE);
  EXPECT_EQ(CommDlgExtendedError(), PDERR_PRINTERNOTFOUND);
  GlobalFree(pd.hDevMode);
  GlobalFree(pd.hDevNames);
  pd.lStructSize = 60;
  EXPECT_EQ(PrintDlgA(&pd), FALSE);
  EXPECT_EQ(CommDlgExtendedError(), CDERR_STRUCTSIZE);
}

TEST_F(CommonDialogTest, PageSetupDefaultsInEitherUnit) {
  VirtualPrinter p = GetVirtualPrinter();
  struct Case {
    DWORD flags;
    int unitsPerInch;
  };
  // One inch is 1000 thousandths or 2540 hundredths of a millimetre, so the same printer is
  // checked in both units.
  for (Case c : {Case{PSD_RETURNDEFAULT, 1000}, Case{PSD_RETURNDEFAULT | PSD_INHUNDREDTHSOFMILLIMETERS, 2540}}) {
    PAGESETUPDLGA ps;
    ps.Flags = c.flags;
    ASSERT_EQ(PageSetupDlgA(&ps), TRUE);
    // The product is formed in 64 bits and the division cuts off. For 827 dots at 100 per inch
    // this gives 8270 thousandths of an inch, or 21005 hundredths of a millimetre from 21005.8.
    EXPECT_EQ(ps.ptPaperSize.x, static_cast<LONG>(int64_t{p.paperWidth} * c.unitsPerInch / p.dpi));
    EXPECT_EQ(ps.ptPaperSize.y, static_cast<LONG>(int64_t{p.paperHeight} * c.unitsPerInch / p.dpi));
    EXPECT_EQ(ps.rtMargin, (RECT{c.unitsPerInch, c.unitsPerInch, c.unitsPerInch, c.unitsPerInch}));
    EXPECT_EQ(ps.rtMinMargin.left, static_cast<LONG>(int64_t{p.offsetX} * c.unitsPerInch / p.dpi));
    EXPECT_NE(ps.hDevNames, 0u);
    GlobalFree(ps.hDevMode);
    GlobalFree(ps.hDevNames);
  }
  EXPECT_TRUE(automation::LogLines().empty());
}

TEST_F(CommonDialogTest, PageSetupDialogTurnsThePaper) {
  PAGESETUPDLGA ps;
  ps.Flags = PSD_MARGINS;
  ps.rtMargin = RECT{500, 500, 500, 500};
  Answer("key down\nkey enter\n");  // the orientation group has the focus first
  ASSERT_EQ(PageSetupDlgA(&ps), TRUE);
  EXPECT_TRUE(LogHas("common-dialog page-setup \"Page Setup\""));
  EXPECT_EQ(ps.rtMargin, (RECT{500, 500, 500, 500}));
  VirtualPrinter p = GetVirtualPrinter();
  // Turned to landscape, the paper is as wide as the printer's sheet is high. The margins above
  // are returned as they were given.
  EXPECT_EQ(ps.ptPaperSize.x, static_cast<LONG>(int64_t{p.paperHeight} * 1000 / p.dpi));
  GlobalFree(ps.hDevMode);
  GlobalFree(ps.hDevNames);
}

TEST_F(CommonDialogTest, ChooseFontFillsTheLogfont) {
  LOGFONT lf;
  std::strcpy(lf.lfFaceName, "Arial");
  HDC screen = CreateCompatibleDC(0);
  int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  DeleteDC(screen);
  // A negative height asks for the character height without the internal leading. At 96 dots per
  // inch, 12 points give -16.
  lf.lfHeight = -MulDiv(12, dpi, 72);
  lf.lfWeight = FW_BOLD;
  CHOOSEFONTA cf;
  cf.lpLogFont = &lf;
  cf.Flags = CF_BOTH | CF_INITTOLOGFONTSTRUCT | CF_LIMITSIZE;
  cf.nSizeMin = 4;
  cf.nSizeMax = 40;
  Answer("key enter\n");
  ASSERT_EQ(ChooseFontA(&cf), TRUE);
  EXPECT_STREQ(lf.lfFaceName, "Arial");
  EXPECT_EQ(lf.lfHeight, -MulDiv(12, dpi, 72));
  EXPECT_EQ(lf.lfWeight, FW_BOLD);
  // The size is answered in tenths of a point, so 12 points are 120.
  EXPECT_EQ(cf.iPointSize, 120);
  EXPECT_EQ(cf.nFontType & (BOLD_FONTTYPE | REGULAR_FONTTYPE), BOLD_FONTTYPE);
  // The upper limit is now below the lower limit of 4, which is refused as an error before any
  // dialog needs an answer.
  cf.nSizeMax = 2;
  EXPECT_EQ(ChooseFontA(&cf), FALSE);
  EXPECT_EQ(CommDlgExtendedError(), CFERR_MAXLESSTHANMIN);
}

TEST_F(CommonDialogTest, TheFontCommandAnswersTheFontDialog) {
  HDC screen = CreateCompatibleDC(0);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  DeleteDC(screen);
  struct Case {
    const char* script;
    BOOL result;
    const char* face;
    int points;
    bool bold, italic;
  };
  // The style words may come in either order, and a word left out switches that style off: the
  // third row starts from bold italic and ends plain. Size 40 is exactly the upper limit and is
  // accepted, 41 is refused.
  const Case cases[] = {
      {"choose-font \"Courier New\" 14 bold\n", TRUE, "Courier New", 14, true, false},
      {"choose-font Arial 9 italic bold\n", TRUE, "Arial", 9, true, true},
      {"choose-font Arial 40\n", TRUE, "Arial", 40, false, false},
      // Outside the limits the dialog refuses the size; Cancel then.
      {"choose-font Arial 41\nkey enter\ncancel-dialog\n", FALSE, "Times New Roman", 0, false, false},
  };
  for (const Case& c : cases) {
    LOGFONT lf;
    std::strcpy(lf.lfFaceName, "Times New Roman");
    lf.lfWeight = FW_BOLD;
    lf.lfItalic = 1;
    CHOOSEFONTA cf;
    cf.lpLogFont = &lf;
    cf.Flags = CF_BOTH | CF_INITTOLOGFONTSTRUCT | CF_LIMITSIZE;
    cf.nSizeMin = 4;
    cf.nSizeMax = 40;
    Answer(c.script);
    ASSERT_EQ(ChooseFontA(&cf), c.result) << c.script;
    EXPECT_STREQ(lf.lfFaceName, c.face) << c.script;
    // A cancelled dialog has no chosen size or style to compare; the unchanged face name was
    // checked above.
    if (!c.result) continue;
    EXPECT_EQ(cf.iPointSize, c.points * 10) << c.script;
    EXPECT_EQ(lf.lfHeight, -MulDiv(c.points, dpi, 72)) << c.script;
    EXPECT_EQ(lf.lfWeight, c.bold ? FW_BOLD : FW_NORMAL) << c.script;
    EXPECT_EQ(lf.lfItalic != 0, c.italic) << c.script;
  }
  std::string error;
  // These fail in parsing, before a dialog is involved: no size, size zero, a size that is no
  // number, an unknown style, a repeated style and one word too many.
  for (const char* bad : {"choose-font Arial\n", "choose-font Arial 0\n", "choose-font Arial x\n",
                          "choose-font Arial 12 heavy\n", "choose-font Arial 12 bold bold\n",
                          "choose-font Arial 12 bold italic x\n"}) {
    EXPECT_FALSE(automation::Script::Parse(bad, &error)) << bad;
  }
  EXPECT_EQ(automation::ChooseFontFace("Arial", 12, false, false), "no font dialog is open");
}

TEST_F(CommonDialogTest, ScriptCommandsCheckTheirArguments) {
  std::string error;
  EXPECT_FALSE(automation::Script::Parse("choose-color 300 0 0\n", &error));
  EXPECT_FALSE(automation::Script::Parse("choose-color 1 2\n", &error));
  EXPECT_FALSE(automation::Script::Parse("choose-file\n", &error));
  EXPECT_TRUE(automation::Script::Parse("choose-file \"a b.zsg\"\ncancel-dialog\npage 1\n", &error)) << error;
  // With nothing open the commands fail and say why.
  EXPECT_EQ(automation::ChooseFile("x"), "no Open or Save dialog is open");
  EXPECT_EQ(automation::ChooseColorRgb(1, 2, 3), "no colour dialog is open");
  EXPECT_EQ(automation::SwitchSheetPage(0, "1"), "no property sheet is open");
}

// ---- The decisions of the Open and Save dialogs, without windows.

TEST_F(CommonDialogTest, PathsAreNormalised) {
  // Paths are worked out as text, without looking at the disk. An absolute path cannot climb above
  // "/", while a relative one keeps the ".." it cannot resolve, so "a/../../b" becomes "../b". An
  // empty path becomes ".".
  const std::pair<const char*, const char*> cases[] = {
      {"/a//b/./c/", "/a/b/c"}, {"/a/b/../../..", "/"}, {"a/../../b", "../b"}, {"/", "/"}, {"", "."},
  };
  for (auto& [in, out] : cases) EXPECT_EQ(NormalizeDialogPath(in), out) << in;
  EXPECT_EQ(JoinDialogPath("/x/y", "../z.zsg"), "/x/z.zsg");
  // An absolute second part replaces the folder instead of being appended to it.
  EXPECT_EQ(JoinDialogPath("/x/y", "/abs"), "/abs");
  EXPECT_EQ(DialogPathFolder("/x/z.zsg"), "/x");
  EXPECT_EQ(DialogPathFolder("/z.zsg"), "/");
}

TEST_F(CommonDialogTest, FolderListingFollowsTheFilter) {
  std::vector<FileFilter> filters = ParseFileFilter(kFilter);
  ASSERT_EQ(filters.size(), 2u);
  // A null filter lists all files; folders are kept in a list of their own.
  FolderListing all = ListFolderForDialog(dir_, nullptr);
  EXPECT_EQ(all.folders, (std::vector<std::string>{"sub"}));
  EXPECT_EQ(all.files, (std::vector<std::string>{"notes.txt", "song.zsg", "tune.MID"}));
  EXPECT_EQ(ListFolderForDialog(dir_, &filters[0]).files, (std::vector<std::string>{"song.zsg", "tune.MID"}));
  EXPECT_EQ(ListFolderForDialog(dir_, &filters[1]).files, (std::vector<std::string>{"tune.MID"}));
  // A folder that does not exist gives an empty list, not a failure.
  EXPECT_TRUE(ListFolderForDialog(dir_ + "/none", nullptr).files.empty());
}

TEST_F(CommonDialogTest, TypedNamesAreDecided) {
  std::vector<FileFilter> filters = ParseFileFilter(kFilter);
  struct Case {
    bool save;
    DWORD flags;
    std::string typed;
    FileDialogAction action;
    std::string path;  // kAccept / kAskOverwrite: the path; kList: the folder
  };
  // The row for "new" shows where the extension comes from: the call below passes "zsg" as the
  // default, but the path ends in ".ZSG", as the filter's pattern spells it. A missing file is
  // refused for opening just when OFN_FILEMUSTEXIST is set, whereas a missing folder is refused
  // even with no flags.
  const Case cases[] = {
      {false, OFN_FILEMUSTEXIST, "", FileDialogAction::kNothing, ""},
      {false, OFN_FILEMUSTEXIST, "song.zsg", FileDialogAction::kAccept, dir_ + "/song.zsg"},
      {false, OFN_FILEMUSTEXIST, "nothing.zsg", FileDialogAction::kRefuse, ""},
      {false, 0, "nothing.zsg", FileDialogAction::kAccept, dir_ + "/nothing.zsg"},
      {false, OFN_FILEMUSTEXIST, "sub", FileDialogAction::kList, dir_ + "/sub"},
      {false, OFN_FILEMUSTEXIST, "..", FileDialogAction::kList, root_},
      {false, OFN_FILEMUSTEXIST, "*.txt", FileDialogAction::kList, dir_},
      {false, 0, "nofolder/x.zsg", FileDialogAction::kRefuse, ""},
      {true, OFN_OVERWRITEPROMPT, "song.zsg", FileDialogAction::kAskOverwrite, dir_ + "/song.zsg"},
      {true, 0, "song.zsg", FileDialogAction::kAccept, dir_ + "/song.zsg"},
      {true, OFN_OVERWRITEPROMPT, "new", FileDialogAction::kAccept, dir_ + "/new.ZSG"},
      {true, 0, std::string(300, 'n'), FileDialogAction::kRefuse, ""},
      {true, 0, "SONG.zsg", FileDialogAction::kAccept, dir_ + "/song.zsg"},  // found without regard to case
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    FileDialogDecision d = DecideFileDialogInput(c.save, c.flags, "zsg", &filters[0], dir_, c.typed);
    EXPECT_EQ(d.action, c.action);
    // Which fields of the decision count depends on the action, so the folder is compared for a
    // listing and the path for an accepted or questioned name.
    if (c.action == FileDialogAction::kList) {
      EXPECT_EQ(d.folder, c.path);
    }
    if (c.action == FileDialogAction::kAccept || c.action == FileDialogAction::kAskOverwrite) {
      EXPECT_EQ(d.path, c.path);
    }
    if (c.action == FileDialogAction::kRefuse) {
      // A refusal has to carry a text, since the dialog shows it to the user.
      EXPECT_FALSE(d.message.empty());
    }
  }
  // Neither a default extension nor a filter is required, and the typed pattern is handed back for
  // the next listing.
  EXPECT_EQ(DecideFileDialogInput(false, 0, nullptr, nullptr, dir_, "*.txt").pattern, "*.txt");
}

}  // namespace
}  // namespace host
