// The print and page-setup dialogs over the virtual printer, and the
// device-mode and device-names blocks they hand out.
#include <algorithm>
#include <cstring>

#include "host/gdi/cups_printers.h"
#include "host/gdi/dc.h"
#include "host/gdi/printer.h"
#include "host/mem/address_space.h"
#include "host/mem/bytes.h"
#include "host/mem/global_heap.h"
#include "host/user/common_dialog_run.h"
#include "host/user/common_dialogs.h"
#include "host/user/control_constants.h"
#include "host/user/dialog_manager.h"
#include "host/user/message_box.h"
#include "host/user/window_calls.h"

namespace host {
namespace {

// The bytes of a global block, copied out (empty for a bad handle).
std::vector<uint8_t> BlockBytes(HGLOBAL block) {
  // Returns a copy, so callers can go on reading after the block is unlocked. The address range is
  // checked before the copy, and a block that was locked is unlocked again even when nothing is
  // copied.
  std::vector<uint8_t> out;
  if (!block) return out;
  DWORD size = GlobalSize(block);
  Addr32 at = GlobalLock(block);
  if (at && size && InSpace(at, size)) out.assign(HostPtr(at), HostPtr(at) + size);
  if (at) GlobalUnlock(block);
  return out;
}

// The caller owns the returned handle. It is 0 when allocation or locking fails, and in the second
// case the block is freed first.
HGLOBAL NewBlock(const std::vector<uint8_t>& bytes) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, static_cast<DWORD>(bytes.size()));
  if (!block) return 0;
  Addr32 at = GlobalLock(block);
  if (!at) {
    GlobalFree(block);
    return 0;
  }
  std::memcpy(HostPtr(at), bytes.data(), bytes.size());
  GlobalUnlock(block);
  return block;
}

// An inch has 254 tenths of a millimetre, and half the dpi is added to round to the nearest. 4961
// pixels at 600 dpi give (1260094 + 300) / 600 = 2100, or 210 mm. The 64-bit product cannot
// overflow, and a dpi of 0 or less gives 0.
int TenthsOfMm(int pixels, int dpi) { return dpi > 0 ? static_cast<int>((static_cast<int64_t>(pixels) * 254 + dpi / 2) / dpi) : 0; }

short Orientation(HGLOBAL devMode) {
  std::vector<uint8_t> b = BlockBytes(devMode);
  // The paper size follows the orientation in the block, so its offset is the least length that
  // holds both fields read here. Shorter, empty and bad blocks count as portrait.
  if (b.size() < kDevModePaperSize) return DMORIENT_PORTRAIT;
  // The value means something only when its bit in the fields mask is set.
  if (!(Load32(b.data() + kDevModeFields) & DM_ORIENTATION)) return DMORIENT_PORTRAIT;
  return static_cast<short>(Load16(b.data() + kDevModeOrientation)) == DMORIENT_LANDSCAPE ? DMORIENT_LANDSCAPE
                                                                                          : DMORIENT_PORTRAIT;
}

void SetOrientation(HGLOBAL devMode, short orientation) {
  // Uses the same least length as Orientation; a missing or shorter block stays as it is.
  if (!devMode || GlobalSize(devMode) < kDevModePaperSize) return;
  Addr32 at = GlobalLock(devMode);
  if (!at) return;
  uint8_t* p = HostPtr(at);
  // Orientation ignores the value unless this bit is set, so both are written together.
  Store32(p + kDevModeFields, Load32(p + kDevModeFields) | DM_ORIENTATION);
  Store16(p + kDevModeOrientation, static_cast<uint16_t>(orientation));
  GlobalUnlock(devMode);
}

// The printer the request's blocks name; false when they name one that is
// not installed (or are broken); the default printer when there are none.
bool ResolvePrinter(HGLOBAL devNames, std::string* name) {
  if (!devNames) {
    *name = DefaultPrinterName();
    return true;
  }
  *name = PrinterNameOf(devNames);
  PrinterInfo info;
  // PrinterNameOf gives an empty name for a block it cannot read, so broken blocks and unknown
  // printers end the same way. On success the installed printer's own name replaces the requested
  // one, and later comparisons use that.
  if (name->empty() || !FindPrinter(*name, &info)) return false;
  *name = info.device.name;
  return true;
}

// The installed printers' names into the combo box, `current` selected.
void FillPrinterList(HWND dialog, const std::string& current) {
  std::vector<PrinterInfo> printers = InstalledPrinters();
  for (size_t i = 0; i < printers.size(); ++i) {
    // The temporary string lives until the call returns, so its address is valid while the message
    // is handled.
    SendDlgItemMessageA(dialog, cmb4, CB_ADDSTRING, 0, SpaceString(printers[i].device.name).lparam());
    // Uses the position in the printer list as the position in the combo box, so the box has to
    // keep the order of adding. ChosenPrinter depends on the same match.
    if (printers[i].device.name == current) SendDlgItemMessageA(dialog, cmb4, CB_SETCURSEL, i, 0);
  }
}

// The printer chosen in the combo box (`current` when none is).
std::string ChosenPrinter(HWND dialog, const std::string& current) {
  LRESULT sel = SendDlgItemMessageA(dialog, cmb4, CB_GETCURSEL, 0, 0);
  std::vector<PrinterInfo> printers = InstalledPrinters();
  // CB_GETCURSEL answers a negative value when nothing is selected. The list is read anew here, so
  // the upper bound matters if it has become shorter since the box was filled.
  if (sel < 0 || static_cast<size_t>(sel) >= printers.size()) return current;
  return printers[static_cast<size_t>(sel)].device.name;
}

// New blocks for another printer replace the request's.
bool SwitchPrinter(HGLOBAL* devMode, HGLOBAL* devNames, const std::string& printer) {
  // Both new blocks are made before an old one is freed, so a failure leaves the request as it
  // was. On success the caller's former handles are no longer valid.
  HGLOBAL mode = NewDevModeFor(printer);
  HGLOBAL names = NewDevNamesFor(printer);
  if (!mode || !names) {
    if (mode) GlobalFree(mode);
    if (names) GlobalFree(names);
    return false;
  }
  if (*devMode) GlobalFree(*devMode);
  if (*devNames) GlobalFree(*devNames);
  *devMode = mode;
  *devNames = names;
  return true;
}

HDC MakePrinterDc(bool information, HGLOBAL devMode, const std::string& name) {
  // This copy has to outlive the call below, because `init` points into it.
  std::vector<uint8_t> mode = BlockBytes(devMode);
  // A block too short for the fields the printer reads is no device mode.
  const void* init = mode.size() < kDevModePaperSize ? nullptr : mode.data();
  return information ? CreateIC(nullptr, name.c_str(), nullptr, init) : CreateDC(nullptr, name.c_str(), nullptr, init);
}

// ---- Print.

class PrintRun : public cdlg::Run {
 public:
  // The request is held by pointer and must outlive the run. Printer and orientation are kept here
  // instead, for PrintDlgA to read once the dialog has ended with OK.
  PrintRun(PRINTDLGA* request, std::string printer, short orientation)
      : request_(request), printer_(std::move(printer)), orientation_(orientation) {
    kind = CommonDialogKind::kPrint;
    title = (request->Flags & PD_PRINTSETUP) ? "Print Setup" : "Print";
  }

  // WM_INITDIALOG moves the request into the controls, and IDOK moves them back after all checks
  // have passed. A refused entry returns TRUE without EndDialog, which keeps the dialog open for a
  // correction.
  LRESULT Handle(HWND dialog, UINT msg, WPARAM wParam, LPARAM) override {
    DWORD f = request_->Flags;
    if (msg == WM_INITDIALOG) {
      cdlg::SetItemText(dialog, stc1, printer_);
      // If both flags are set, the page range wins over the selection; with neither, all pages are
      // chosen.
      int radio = (f & PD_PAGENUMS) ? rad3 : (f & PD_SELECTION) ? rad2 : rad1;
      CheckRadioButton(dialog, rad1, rad3, radio);
      if (f & PD_NOSELECTION) EnableWindow(GetDlgItem(dialog, rad2), FALSE);
      if (f & PD_NOPAGENUMS) {
        for (int id : {rad3, edt1, edt2}) EnableWindow(GetDlgItem(dialog, id), FALSE);
      }
      SetDlgItemInt(dialog, edt1, request_->nFromPage, FALSE);
      SetDlgItemInt(dialog, edt2, request_->nToPage, FALSE);
      // A request with 0 copies shows 1, since OK refuses anything lower.
      SetDlgItemInt(dialog, edt3, std::max<WORD>(request_->nCopies, 1), FALSE);
      CheckDlgButton(dialog, chx1, (f & PD_COLLATE) ? BST_CHECKED : BST_UNCHECKED);
      CheckRadioButton(dialog, rad4, rad5, orientation_ == DMORIENT_LANDSCAPE ? rad5 : rad4);
      FillPrinterList(dialog, printer_);
      return TRUE;
    }
    if (msg != WM_COMMAND) return FALSE;
    if (LOWORD(wParam) == IDCANCEL) {
      // Cancelling also returns FALSE from PrintDlgA, and the code 0 is what distinguishes it from
      // an error.
      SetCommDlgExtendedError(0);
      EndDialog(dialog, IDCANCEL);
      return TRUE;
    }
    if (LOWORD(wParam) != IDOK) return FALSE;
    long copies = 0, from = 0, to = 0;
    bool range = IsDlgButtonChecked(dialog, rad3) == BST_CHECKED;
    if (!cdlg::ItemNumber(dialog, edt3, &copies) || copies < 1 || copies > 9999) {
      MessageBoxA(dialog, "Enter a number of copies from 1 to 9999.", title.c_str(), MB_OK | MB_ICONEXCLAMATION);
      return TRUE;
    }
    if (range) {
      // The entries are checked only when the page range is chosen. With pages 1 to 10 allowed, 3
      // to 5 passes, while 5 to 3 and 3 to 12 are refused.
      bool ok = cdlg::ItemNumber(dialog, edt1, &from) && cdlg::ItemNumber(dialog, edt2, &to) && from <= to &&
                from >= request_->nMinPage && to <= request_->nMaxPage;
      if (!ok) {
        std::string text = "Enter pages from " + std::to_string(request_->nMinPage) + " to " +
                           std::to_string(request_->nMaxPage) + ", the first not above the last.";
        MessageBoxA(dialog, text.c_str(), title.c_str(), MB_OK | MB_ICONEXCLAMATION);
        return TRUE;
      }
      // No check follows from here on, so the request is never left half changed. The limits are
      // WORD values themselves, so the casts lose nothing.
      request_->nFromPage = static_cast<WORD>(from);
      request_->nToPage = static_cast<WORD>(to);
    }
    request_->nCopies = static_cast<WORD>(copies);
    // Cleared first, because the flags of the request may differ from the final choice. All pages
    // is the state with neither PD_PAGENUMS nor PD_SELECTION.
    request_->Flags &= ~(PD_PAGENUMS | PD_SELECTION | PD_COLLATE);
    if (range) request_->Flags |= PD_PAGENUMS;
    if (IsDlgButtonChecked(dialog, rad2) == BST_CHECKED) request_->Flags |= PD_SELECTION;
    if (IsDlgButtonChecked(dialog, chx1) == BST_CHECKED) request_->Flags |= PD_COLLATE;
    orientation_ = IsDlgButtonChecked(dialog, rad5) == BST_CHECKED ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
    printer_ = ChosenPrinter(dialog, printer_);
    SetCommDlgExtendedError(0);
    EndDialog(dialog, IDOK);
    return TRUE;
  }

  const std::string& printer() const { return printer_; }
  short orientation() const { return orientation_; }

 private:
  PRINTDLGA* request_;
  std::string printer_;
  short orientation_;
};

// The control ids are the contract with PrintRun::Handle: rad1 to rad3 choose the range, edt1 and
// edt2 hold its pages, edt3 the copies, rad4 and rad5 the orientation, and cmb4 the printers.
// Changing an id here needs the same change there.
std::vector<uint8_t> PrintTemplate(const std::string& title) {
  cdlg::TemplateBuilder b(title, 230, 110);
  b.Static(-1, "Printer:", 6, 6, 40, 9);
  b.Static(stc1, "", 50, 6, 170, 9);
  b.Radio(rad1, "&All", 6, 22, 80, 10, true);
  b.Radio(rad2, "S&election", 6, 34, 80, 10, false);
  b.Radio(rad3, "&Pages", 6, 46, 40, 10, false);
  b.Static(-1, "&from:", 50, 47, 22, 9);
  b.Edit(edt1, "", 74, 45, 28, 12);
  b.Static(-1, "&to:", 106, 47, 14, 9);
  b.Edit(edt2, "", 122, 45, 28, 12);
  b.Static(-1, "&Copies:", 6, 66, 40, 9);
  b.Edit(edt3, "", 50, 64, 28, 12);
  b.Check(chx1, "C&ollate", 90, 65, 60, 10);
  b.Button(IDOK, "OK", 118, 88, 50, 14, true);
  b.Button(IDCANCEL, "Cancel", 172, 88, 50, 14);
  b.Radio(rad4, "Po&rtrait", 160, 22, 64, 10, true);
  b.Radio(rad5, "La&ndscape", 160, 34, 64, 10, false);
  b.Static(-1, "&Name:", 6, 80, 24, 9);
  b.Combo(cmb4, 32, 78, 80, 60);
  return b.Bytes();
}

// ---- Page setup.

class PageSetupRun : public cdlg::Run {
 public:
  // The request must already have its paper size and minimum margins from FillPageSetupGeometry,
  // since the OK check compares the entries with them.
  PageSetupRun(PAGESETUPDLGA* request, std::string printer, short orientation)
      : request_(request), printer_(std::move(printer)), orientation_(orientation) {
    kind = CommonDialogKind::kPageSetup;
    title = "Page Setup";
  }

  LRESULT Handle(HWND dialog, UINT msg, WPARAM wParam, LPARAM) override {
    DWORD f = request_->Flags;
    if (msg == WM_INITDIALOG) {
      cdlg::SetItemText(dialog, stc1, printer_);
      CheckRadioButton(dialog, rad1, rad2, orientation_ == DMORIENT_LANDSCAPE ? rad2 : rad1);
      // The numbers are in the request's own units, thousandths of an inch or hundredths of a
      // millimetre, and are shown without conversion.
      const RECT& m = request_->rtMargin;
      SetDlgItemInt(dialog, edt1, static_cast<UINT>(m.left), FALSE);
      SetDlgItemInt(dialog, edt2, static_cast<UINT>(m.top), FALSE);
      SetDlgItemInt(dialog, edt3, static_cast<UINT>(m.right), FALSE);
      SetDlgItemInt(dialog, edt4, static_cast<UINT>(m.bottom), FALSE);
      // Disabling only stops typing: OK still reads and checks all four fields.
      if (f & PSD_DISABLEMARGINS) {
        for (int id : {edt1, edt2, edt3, edt4}) EnableWindow(GetDlgItem(dialog, id), FALSE);
      }
      if (f & PSD_DISABLEORIENTATION) {
        for (int id : {rad1, rad2}) EnableWindow(GetDlgItem(dialog, id), FALSE);
      }
      FillPrinterList(dialog, printer_);
      if (f & PSD_DISABLEPRINTER) EnableWindow(GetDlgItem(dialog, cmb4), FALSE);
      return TRUE;
    }
    if (msg != WM_COMMAND) return FALSE;
    if (LOWORD(wParam) == IDCANCEL) {
      SetCommDlgExtendedError(0);
      EndDialog(dialog, IDCANCEL);
      return TRUE;
    }
    if (LOWORD(wParam) != IDOK) return FALSE;
    // This changes even if the margins are then refused. The next OK works it out again, and after
    // a cancel PageSetupDlgA does not read it.
    orientation_ = IsDlgButtonChecked(dialog, rad2) == BST_CHECKED ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
    POINT paper = request_->ptPaperSize;
    bool landscapeNow = paper.x > paper.y;
    // Works on a copy and swaps the sides only when the chosen orientation differs from the
    // paper's present one: 8268 by 11693 becomes 11693 by 8268 for landscape.
    if ((orientation_ == DMORIENT_LANDSCAPE) != landscapeNow) std::swap(paper.x, paper.y);
    long v[4];
    int ids[4] = {edt1, edt2, edt3, edt4};
    bool ok = true;
    // Stops at the first field that is no number or is negative, leaving the later values unset.
    // The next test begins with `ok`, so those are never read.
    for (int i = 0; i < 4 && ok; ++i) ok = cdlg::ItemNumber(dialog, ids[i], &v[i]) && v[i] >= 0;
    const RECT& mn = request_->rtMinMargin;
    // Opposite margins must leave some room between them. On paper 8268 wide, 4134 on both sides
    // adds up to the full width and is refused, while 4133 and 4134 pass.
    ok = ok && v[0] >= mn.left && v[1] >= mn.top && v[2] >= mn.right && v[3] >= mn.bottom &&
         v[0] + v[2] < paper.x && v[1] + v[3] < paper.y;
    if (!ok) {
      MessageBoxA(dialog, "The margins do not fit the page or the printer.", title.c_str(),
                  MB_OK | MB_ICONEXCLAMATION);
      return TRUE;
    }
    request_->ptPaperSize = paper;
    request_->rtMargin = RECT{static_cast<LONG>(v[0]), static_cast<LONG>(v[1]), static_cast<LONG>(v[2]),
                              static_cast<LONG>(v[3])};
    // With the printer choice disabled, the name the dialog started with is kept.
    if (!(f & PSD_DISABLEPRINTER)) printer_ = ChosenPrinter(dialog, printer_);
    SetCommDlgExtendedError(0);
    EndDialog(dialog, IDOK);
    return TRUE;
  }

  short orientation() const { return orientation_; }
  const std::string& printer() const { return printer_; }

 private:
  PAGESETUPDLGA* request_;
  std::string printer_;
  short orientation_;
};

// Edit fields follow the order of RECT, with edt1 left, edt2 top, edt3 right and edt4 bottom,
// although they are added in another order. PageSetupRun::Handle reads them by these ids.
std::vector<uint8_t> PageSetupTemplate(const std::string& title) {
  cdlg::TemplateBuilder b(title, 230, 110);
  b.Static(-1, "Printer:", 6, 6, 40, 9);
  b.Static(stc1, "", 50, 6, 170, 9);
  b.Radio(rad1, "P&ortrait", 6, 22, 70, 10, true);
  b.Radio(rad2, "L&andscape", 6, 34, 70, 10, false);
  b.Static(-1, "&Left:", 90, 22, 30, 9);
  b.Edit(edt1, "", 122, 20, 36, 12);
  b.Static(-1, "&Right:", 90, 38, 30, 9);
  b.Edit(edt3, "", 122, 36, 36, 12);
  b.Static(-1, "&Top:", 162, 22, 24, 9);
  b.Edit(edt2, "", 188, 20, 36, 12);
  b.Static(-1, "&Bottom:", 162, 38, 24, 9);
  b.Edit(edt4, "", 188, 36, 36, 12);
  b.Button(IDOK, "OK", 118, 88, 50, 14, true);
  b.Button(IDCANCEL, "Cancel", 172, 88, 50, 14);
  b.Static(-1, "&Name:", 6, 60, 24, 9);
  b.Combo(cmb4, 32, 58, 100, 60);
  return b.Bytes();
}

// The page-setup request's sizes for the printer, in its units.
void FillPageSetupGeometry(PAGESETUPDLGA* r, const std::string& printer, short orientation) {
  PrinterInfo info;
  // A printer that is not installed is measured as the virtual printer, so the sizes are always
  // filled in.
  if (!FindPrinter(printer, &info)) info.device = GetVirtualPrinter();
  const VirtualPrinter& p = info.device;
  if (!(r->Flags & (PSD_INHUNDREDTHSOFMILLIMETERS | PSD_INTHOUSANDTHSOFINCHES))) {
    // Written back into the request, so the caller can see which unit its numbers are in.
    r->Flags |= PSD_INTHOUSANDTHSOFINCHES;
  }
  // The number of units in an inch. If both unit flags are set, hundredths of a millimetre win.
  int units = (r->Flags & PSD_INHUNDREDTHSOFMILLIMETERS) ? 2540 : 1000;
  // Rounds down: 4961 pixels at 600 dpi are 8268 thousandths of an inch or 21001 hundredths of a
  // millimetre.
  auto conv = [&](int pixels) { return p.dpi > 0 ? static_cast<LONG>(static_cast<int64_t>(pixels) * units / p.dpi) : 0; };
  POINT paper{conv(p.paperWidth), conv(p.paperHeight)};
  if (orientation == DMORIENT_LANDSCAPE) std::swap(paper.x, paper.y);
  r->ptPaperSize = paper;
  // Minimum margins supplied by the caller are kept; otherwise they come from the printer's
  // offsets.
  if (!(r->Flags & PSD_MINMARGINS)) {
    LONG x = conv(p.offsetX), y = conv(p.offsetY);
    // Turning the page exchanges the two offsets. With x at 100 and y at 150, landscape gets 150
    // left and right and 100 at the top and bottom.
    r->rtMinMargin = orientation == DMORIENT_LANDSCAPE ? RECT{y, x, y, x} : RECT{x, y, x, y};
  }
  if (!(r->Flags & PSD_MARGINS)) {
    // Without margins from the caller each side gets one inch.
    LONG inch = units;
    r->rtMargin = RECT{inch, inch, inch, inch};
  }
  RECT& m = r->rtMargin;
  const RECT& mn = r->rtMinMargin;
  // Runs for supplied margins too, so no margin leaves here below its minimum. Nothing is checked
  // against the paper size at this point; the dialog does that on OK.
  m.left = std::max(m.left, mn.left);
  m.top = std::max(m.top, mn.top);
  m.right = std::max(m.right, mn.right);
  m.bottom = std::max(m.bottom, mn.bottom);
}

}  // namespace

HGLOBAL NewDefaultDevMode() { return NewDevModeFor(DefaultPrinterName()); }
HGLOBAL NewDefaultDevNames() { return NewDevNamesFor(DefaultPrinterName()); }

HGLOBAL NewDevModeFor(const std::string& printer) {
  PrinterInfo info;
  if (!FindPrinter(printer, &info)) return 0;
  const VirtualPrinter& p = info.device;
  // Starts as zeros, so each member not set below reads as 0.
  std::vector<uint8_t> b(kDevModeSize, 0);
  // At most 31 bytes are copied into the 32-byte name, so the last one stays zero and ends the
  // string.
  std::memcpy(b.data(), p.name.data(), std::min<size_t>(p.name.size(), 31));
  Store16(b.data() + 32, 0x0401);  // dmSpecVersion
  // The structure states its own size here, in the dmSize member.
  Store16(b.data() + 36, static_cast<uint32_t>(kDevModeSize));
  Store32(b.data() + kDevModeFields,
          DM_ORIENTATION | DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH | DM_COPIES | DM_PRINTQUALITY | DM_COLLATE);
  Store16(b.data() + kDevModeOrientation, static_cast<uint16_t>(DMORIENT_PORTRAIT));
  int width = TenthsOfMm(p.paperWidth, p.dpi), length = TenthsOfMm(p.paperHeight, p.dpi);
  // Compares after rounding, so 4961 by 7016 pixels at 600 dpi, which is 2100 by 2970 tenths of a
  // millimetre, counts as A4. Other sizes are marked as user-defined, and the length and width
  // below describe them.
  bool a4 = width == 2100 && length == 2970;
  Store16(b.data() + kDevModePaperSize, a4 ? 9 : static_cast<uint16_t>(DMPAPER_USER));
  // The members are signed 16-bit numbers, so larger values are held at 32767 instead of turning
  // negative.
  Store16(b.data() + kDevModePaperLength, static_cast<uint16_t>(std::clamp(length, 0, 32767)));
  Store16(b.data() + kDevModePaperWidth, static_cast<uint16_t>(std::clamp(width, 0, 32767)));
  Store16(b.data() + kDevModeCopies, 1);
  Store16(b.data() + kDevModePrintQuality, static_cast<uint16_t>(std::clamp(p.dpi, 0, 32767)));
  return NewBlock(b);
}

// Returns a block the caller owns, or 0 when the printer is not installed or no memory can be had.
HGLOBAL NewDevNamesFor(const std::string& printer) {
  PrinterInfo info;
  if (!FindPrinter(printer, &info)) return 0;
  DevNames names;
  names.driver = "winspool";
  names.device = info.device.name;
  names.output = info.kind == PrinterKind::kPdfFile ? "FILE:" : info.kind == PrinterKind::kCups ? "CUPS:" : "VIRTUAL:";
  names.isDefault = info.device.name == DefaultPrinterName();
  return NewBlock(BuildDevNames(names));
}

// An empty result stands for a missing block as well as one that cannot be parsed, which
// ResolvePrinter takes as a failure.
std::string PrinterNameOf(HGLOBAL devNames) {
  std::vector<uint8_t> b = BlockBytes(devNames);
  auto names = ParseDevNames(b);
  return names ? names->device : std::string();
}

BOOL PrintDlgA(PRINTDLGA* request) {
  // Clears the code of an earlier call, so that FALSE with code 0 can only mean this dialog was
  // cancelled.
  SetCommDlgExtendedError(0);
  // A dialog shown lists the destinations as CUPS has them now.
  if (request && !(request->Flags & PD_RETURNDEFAULT)) RefreshCupsDestinations();
  if (!request) {
    SetCommDlgExtendedError(CDERR_INITIALIZATION);
    return FALSE;
  }
  if (request->lStructSize != kPrintDlgSize) {
    SetCommDlgExtendedError(CDERR_STRUCTSIZE);
    return FALSE;
  }
  // The last step of both the default request and the dialog. It makes only the blocks still
  // missing, leaving supplied ones alone, and then the DC if one was asked for. Blocks made here
  // stay in the request even if the DC fails.
  auto finish = [request](const std::string& printer) {
    if (!request->hDevMode) request->hDevMode = NewDevModeFor(printer);
    if (!request->hDevNames) request->hDevNames = NewDevNamesFor(printer);
    if (!request->hDevMode || !request->hDevNames) {
      SetCommDlgExtendedError(CDERR_MEMALLOCFAILURE);
      return FALSE;
    }
    request->hDC = 0;
    if (request->Flags & (PD_RETURNDC | PD_RETURNIC)) {
      // When both flags are set, a full DC is made and not an information context.
      request->hDC = MakePrinterDc(!(request->Flags & PD_RETURNDC), request->hDevMode, printer);
      if (!request->hDC) {
        SetCommDlgExtendedError(PDERR_CREATEICFAILURE);
        return FALSE;
      }
    }
    return TRUE;
  };
  if (request->Flags & PD_RETURNDEFAULT) {
    // Defaults are handed out in new blocks, so the request must come without any.
    if (request->hDevMode || request->hDevNames) {
      SetCommDlgExtendedError(PDERR_RETDEFFAILURE);
      return FALSE;
    }
    return finish(DefaultPrinterName());
  }
  std::string printer;
  if (!ResolvePrinter(request->hDevNames, &printer)) {
    SetCommDlgExtendedError(PDERR_PRINTERNOTFOUND);
    return FALSE;
  }
  PrintRun run(request, printer, Orientation(request->hDevMode));
  if (cdlg::RunModal(run, request->hwndOwner, PrintTemplate(run.title)) != IDOK) return FALSE;
  // The blocks are replaced only for a different printer. Keeping the same one preserves the other
  // settings in the caller's device mode, which a switch resets to those of NewDevModeFor.
  if (run.printer() != printer && !SwitchPrinter(&request->hDevMode, &request->hDevNames, run.printer())) {
    SetCommDlgExtendedError(CDERR_MEMALLOCFAILURE);
    return FALSE;
  }
  // The block has to exist before SetOrientation, which does nothing without one. The orientation
  // in turn must be stored before `finish`, because the DC is made from this device mode.
  if (!request->hDevMode) request->hDevMode = NewDevModeFor(run.printer());
  SetOrientation(request->hDevMode, run.orientation());
  return finish(run.printer());
}

BOOL PageSetupDlgA(PAGESETUPDLGA* request) {
  SetCommDlgExtendedError(0);
  if (request && !(request->Flags & PSD_RETURNDEFAULT)) RefreshCupsDestinations();
  if (!request) {
    SetCommDlgExtendedError(CDERR_INITIALIZATION);
    return FALSE;
  }
  if (request->lStructSize != kPageSetupDlgSize) {
    SetCommDlgExtendedError(CDERR_STRUCTSIZE);
    return FALSE;
  }
  // Unlike in PrintDlgA, the default request does not return here: it goes on to get its geometry
  // and blocks, and skips only the dialog.
  if (request->Flags & PSD_RETURNDEFAULT) {
    if (request->hDevMode || request->hDevNames) {
      SetCommDlgExtendedError(PDERR_RETDEFFAILURE);
      return FALSE;
    }
  }
  std::string printer;
  if (!ResolvePrinter(request->hDevNames, &printer)) {
    SetCommDlgExtendedError(PDERR_PRINTERNOTFOUND);
    return FALSE;
  }
  short orientation = Orientation(request->hDevMode);
  // Has to run before the dialog, which shows these margins and checks entries against this paper
  // and these minimums.
  FillPageSetupGeometry(request, printer, orientation);
  if (!(request->Flags & PSD_RETURNDEFAULT)) {
    PageSetupRun run(request, printer, orientation);
    if (cdlg::RunModal(run, request->hwndOwner, PageSetupTemplate(run.title)) != IDOK) return FALSE;
    orientation = run.orientation();
    // For the same printer the sizes accepted by the dialog stand, and nothing is computed again.
    if (run.printer() != printer) {
      if (!SwitchPrinter(&request->hDevMode, &request->hDevNames, run.printer())) {
        SetCommDlgExtendedError(CDERR_MEMALLOCFAILURE);
        return FALSE;
      }
      printer = run.printer();
      // The new printer's paper and minimum margins, the margins kept.
      const DWORD flags = request->Flags;
      // Clearing PSD_MINMARGINS makes the new printer's minimums replace the old ones, and setting
      // PSD_MARGINS keeps the entered margins from being reset to an inch. They are still raised
      // where needed: with a new minimum of 167, an entry of 100 becomes 167 and 1000 stays.
      request->Flags = (flags & ~PSD_MINMARGINS) | PSD_MARGINS;
      FillPageSetupGeometry(request, printer, orientation);
      // The caller's flags return as they were, including the unit flag that the first geometry
      // call may have added.
      request->Flags = flags;
    }
  }
  // Reached by the default request as well, which has no blocks yet. After a switch of printers
  // both exist already and are kept.
  if (!request->hDevMode) request->hDevMode = NewDevModeFor(printer);
  if (!request->hDevNames) request->hDevNames = NewDevNamesFor(printer);
  if (!request->hDevMode || !request->hDevNames) {
    SetCommDlgExtendedError(CDERR_MEMALLOCFAILURE);
    return FALSE;
  }
  // Done last, when a device mode is sure to exist; a newly made one always starts as portrait.
  SetOrientation(request->hDevMode, orientation);
  return TRUE;
}

}  // namespace host
