/*
 * Keeps the song's printer choice: it turns the device-mode and device-names blocks stored with
 * the song into global memory handles, runs the page setup and print dialogs on them, and works
 * out the paper size and printable area. The page setup record and the print record name the same
 * two blocks, so after a dialog has changed or freed them both records are written back.
 * InitPrintSettings makes the handles, the dialogs exchange them, and SavePrintBlocks copies their
 * contents back to the song. Print hands an accepted record to StartPrintJob, whose printer
 * context ComputePrintableArea then measures instead of opening one of its own.
 */
#include "forms/print_settings.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "forms/print_job.h"
#include "forms/print_setup_objects.h"
#include "host/gdi/dc.h"
#include "host/mem/address_space.h"
#include "host/mem/global_heap.h"
#include "host/user/common_dialogs.h"
#include "platform/alerts.h"
#include "platform/editor_window_record.h"
#include "platform/song_pointers.h"
#include "platform/window_hooks.h"
#include "platform/window_records.h"
#include "platform/window_types.h"
#include "song/change_notices.h"
#include "song/documents.h"
#include "song/notice_codes.h"

namespace orvandel {
namespace {

constexpr host::DWORD kPageSetupDialogFlags = 0x80013;  // minimum margins, margins, margins off, no painting
constexpr host::DWORD kNoWarnings = 0x80;
constexpr host::DWORD kReturnDefaultQuietly = 0x480;
constexpr host::DWORD kReturnDefault = 0x400;
constexpr host::DWORD kPrintDialogFlags = 0x100184;  // no print-to-file, a DC, no warnings, no selection
// The first flags plus collate (0x10); the default-printer request in between overwrites the
// flags, so the collate choice of the first dialog is not carried over.
constexpr host::DWORD kPrintDialogRetryFlags = 0x100194;
// A device-mode block shorter than the fields read here, or a device-names
// block shorter than its offsets, is no printer.
constexpr size_t kSmallestDevMode = host::kDevModeCollate + 2;
constexpr size_t kSmallestDevNames = 8;

// The page is the last area computed with success. The context is borrowed from the running print
// job, 0 when there is none, and is not deleted here.
struct PrintState {
  PrintablePage page;
  host::HDC jobContext = 0;
};

PrintState& State() {
  static PrintState state;
  return state;
}

// Copies a block's contents out, so no caller holds a locked pointer. A null handle, a failed
// lock, a size of 0 or a range outside the address space gives an empty vector, which callers
// catch with their size checks.
std::vector<uint8_t> BlockBytes(host::HGLOBAL block) {
  std::vector<uint8_t> out;
  if (!block) return out;
  const host::DWORD size = host::GlobalSize(block);
  host::Addr32 at = host::GlobalLock(block);
  if (at && size && host::InSpace(at, size)) out.assign(host::HostPtr(at), host::HostPtr(at) + size);
  if (at) host::GlobalUnlock(block);
  return out;
}

// The caller owns the new block. Empty input gives 0, so duplicating a null or unreadable handle
// also ends as 0, meaning no block.
host::HGLOBAL NewGlobalBlock(std::span<const uint8_t> bytes) {
  if (bytes.empty()) return 0;
  host::HGLOBAL block = host::GlobalAlloc(host::GMEM_MOVEABLE | host::GMEM_ZEROINIT, static_cast<host::DWORD>(bytes.size()));
  if (!block) return 0;
  host::Addr32 at = host::GlobalLock(block);
  if (!at) {
    host::GlobalFree(block);
    return 0;
  }
  std::memcpy(host::HostPtr(at), bytes.data(), bytes.size());
  host::GlobalUnlock(block);
  return block;
}

// Takes the handle by reference and zeroes it, so a second call does nothing and later tests of
// the handle see that the block is gone. A copy of the handle in the other record is not cleared.
void FreePrinterBlock(host::HGLOBAL& block) {
  if (block) host::GlobalFree(block);
  block = 0;
}

// The device mode's orientation, or 0 when it does not give one.
short DevModeOrientation(const std::vector<uint8_t>& mode) {
  if (mode.size() < kSmallestDevMode) return 0;
  const host::DevModeView view(mode);
  // The orientation member means something only when its bit is set in the fields mask; 0 is
  // neither portrait nor landscape, so callers can tell "not given" apart.
  if (!(view.Fields() & host::DM_ORIENTATION)) return 0;
  return view.Orientation();
}

bool RunPageSetupDialog(host::PAGESETUPDLGA* record) {
  record->lStructSize = host::kPageSetupDlgSize;
  return host::PageSetupDlgA(record) != 0;
}

// The default printer into a record whose handles are freed: flags 0x480,
// the request run, the return-default flag cleared again.
bool FetchDefaultPrinter(host::PAGESETUPDLGA* record) {
  // The return-default request requires both handles to be 0 on entry; the dialog then supplies
  // new blocks, which the record owns.
  FreePrinterBlock(record->hDevMode);
  FreePrinterBlock(record->hDevNames);
  record->Flags = kReturnDefaultQuietly;
  const bool ok = RunPageSetupDialog(record);
  // Clears 0x400 but leaves the no-warnings bit 0x80, so PageSetup can reuse the flags and add
  // only its own dialog bits; with 0x400 still set, the next call would show no dialog.
  record->Flags &= ~kReturnDefault;
  return ok;
}

// When a dialog refused the song's printer because it is not installed:
// says so, naming it, before the dialog opens again on another printer
// (never printing elsewhere than where the dialog shows without a word).
void SayWhenPrinterGone(host::HGLOBAL devNames) {
  // Must run straight after the failed dialog and before its handles are freed: the error is that
  // of the latest dialog call, and the name is read from the device-names block.
  if (host::CommDlgExtendedError() != host::PDERR_PRINTERNOTFOUND) return;
  const std::string name = host::PrinterNameOf(devNames);
  if (!name.empty()) FormatAlert(1, kPrinterGoneAlert, name.c_str());
}

// The page setup record and the print record with its handles taken from
// it, written back to the song.
void StoreRecordsSharing(const host::PAGESETUPDLGA& setup) {
  PrinterSetupObjects objects;
  objects.SetPageSetupRecord(setup);
  // The print record repeats the handles of the setup record; left alone, it would go on naming
  // blocks a dialog has freed or replaced.
  if (auto print = objects.PrintRecord()) {
    print->hDevMode = setup.hDevMode;
    print->hDevNames = setup.hDevNames;
    objects.SetPrintRecord(*print);
  }
}

// What a dialog changed is kept: blocks stored, the document marked
// changed, the current window's sequence told.
void KeepDialogResult(Document* document) {
  // SavePrintBlocks reads the handles from the stored page setup record, so callers must store
  // that record before coming here.
  SavePrintBlocks();
  SetDocumentChanged(document, 1);
  PostCurSeqNotice(CN_PRINT_SETTINGS);
}

}  // namespace

int EnsurePrintBlocks() { return PrinterSetupObjects().EnsureRecords() ? 1 : 0; }

// Gives a new global block owned by the caller, or 0 when the object is missing or empty.
host::HGLOBAL LoadPrintBlock(int32_t object) {
  auto bytes = PrinterSetupObjects().StoredBlock(object);
  if (!bytes) return 0;
  return NewGlobalBlock(*bytes);
}

host::HGLOBAL DuplicateGlobalBlock(host::HGLOBAL block) { return NewGlobalBlock(BlockBytes(block)); }

void InitPrintSettings() {
  if (!EnsurePrintBlocks()) return;
  PrinterSetupObjects objects;
  std::optional<host::PAGESETUPDLGA> setup = objects.PageSetupRecord();
  std::optional<host::PRINTDLGA> print = objects.PrintRecord();
  if (!setup || !print) return;
  // The stored handles are no handles here: a non-zero device-names handle
  // only says that a printer was saved.
  const bool printerSaved = setup->hDevNames != 0;
  const bool modeSaved = setup->hDevMode != 0;
  setup->hDevNames = 0;
  setup->hDevMode = 0;
  if (printerSaved) {
    setup->hDevNames = LoadPrintBlock(kDevNamesObject);
    // A device mode is of use only with its printer's names, so it is not loaded without them.
    if (setup->hDevNames && modeSaved) setup->hDevMode = LoadPrintBlock(kDevModeObject);
  }
  // Blocks too short to be what they claim, or names that do not parse,
  // count as no stored printer.
  if (setup->hDevNames) {
    std::vector<uint8_t> names = BlockBytes(setup->hDevNames);
    if (names.size() < kSmallestDevNames || !host::ParseDevNames(names)) FreePrinterBlock(setup->hDevNames);
  }
  if (setup->hDevMode && BlockBytes(setup->hDevMode).size() < kSmallestDevMode) FreePrinterBlock(setup->hDevMode);
  // A device mode that was saved but cannot be read drops its printer too.
  if (modeSaved && !setup->hDevMode) FreePrinterBlock(setup->hDevNames);
  if (!setup->hDevNames) FreePrinterBlock(setup->hDevMode);
  // Instance, template, hook and owner values belong to the run that wrote the record; passed to a
  // dialog now they would be stale pointers and handles.
  setup->hInstance = 0;
  setup->lpPageSetupTemplateName = 0;
  setup->hPageSetupTemplate = 0;
  setup->lpfnPageSetupHook = 0;
  setup->lpfnPagePaintHook = 0;
  setup->hwndOwner = 0;
  setup->lStructSize = host::kPageSetupDlgSize;
  // If this fails too, the handles may stay 0, and the records are still stored that way.
  if (!setup->hDevNames) FetchDefaultPrinter(&*setup);

  host::PRINTDLGA fresh;
  // A struct size of 0 marks a print record that was never filled in, so the page range and copies
  // get starting values; otherwise just these three fields are carried over and the rest starts
  // fresh.
  if (print->lStructSize != 0) {
    fresh.nFromPage = print->nFromPage;
    fresh.nToPage = print->nToPage;
    fresh.nCopies = print->nCopies;
  } else {
    fresh.nFromPage = 1;
    fresh.nToPage = 999;
    fresh.nCopies = 1;
  }
  fresh.lStructSize = host::kPrintDlgSize;
  fresh.nMinPage = 1;
  fresh.nMaxPage = 65535;
  fresh.hwndOwner = 0;
  fresh.hDevMode = setup->hDevMode;
  fresh.hDevNames = setup->hDevNames;
  objects.SetPageSetupRecord(*setup);
  objects.SetPrintRecord(fresh);
}

void SavePrintBlocks() {
  PrinterSetupObjects objects;
  std::optional<host::PAGESETUPDLGA> setup = objects.PageSetupRecord();
  if (!setup) return;
  // A handle of 0 leaves the block already stored in the song as it is.
  if (setup->hDevMode) objects.StoreBlock(kDevModeObject, BlockBytes(setup->hDevMode), kDevModeReserve);
  if (setup->hDevNames) objects.StoreBlock(kDevNamesObject, BlockBytes(setup->hDevNames), kDevNamesReserve);
}

void SavePrintSettings() {
  PrinterSetupObjects objects;
  if (!objects.RecordsExist()) return;
  // Comes before the frees below, because it reads the blocks through the handles they release.
  SavePrintBlocks();
  std::optional<host::PAGESETUPDLGA> setup = objects.PageSetupRecord();
  if (!setup) return;
  FreePrinterBlock(setup->hDevMode);
  FreePrinterBlock(setup->hDevNames);
  objects.SetPageSetupRecord(*setup);
}

int32_t PageSetupCommand(int flags) {
  Document* document = ActiveDocument();
  // With bit 0x100 the command only answers whether it is available and opens nothing.
  if (flags & 0x100) return document ? 1 : 0;
  WindowHooksTable().reportFileError(PageSetup(document));
  return 0;
}

int32_t PrintCommand(int flags) {
  Document* document = ActiveDocument();
  if (flags & 0x100) {
    // Printing is offered only while a score window is on top.
    EditorWindowPtr top = TopEditorWindow();
    return document && top && EditorWindowRef(top).Type() == WT_SCORE ? 1 : 0;
  }
  if (!document) return 0;
  EnsurePrintBlocks();
  Print(document);
  return 0;
}

int32_t PageSetup(Document* document) {
  if (!document || !EnsurePrintBlocks()) return -128;
  PrinterSetupObjects objects;
  std::optional<host::PAGESETUPDLGA> setup = objects.PageSetupRecord();
  if (!setup) return -128;
  // The flags are added to the stored ones, so the record's measuring unit is kept.
  setup->Flags |= kPageSetupDialogFlags | kNoWarnings;
  bool ok = RunPageSetupDialog(&*setup);
  // A failed dialog with an extended error of 0 was cancelled by the user: no retry and no alert,
  // and the document is not marked changed.
  if (!ok && host::CommDlgExtendedError() == 0) {
    objects.SetPageSetupRecord(*setup);
    return -128;
  }
  if (!ok) {
    // The printer stored is gone (or the request was refused): the default
    // printer, and the dialog once more.
    SayWhenPrinterGone(setup->hDevNames);
    ok = FetchDefaultPrinter(&*setup);
    if (ok) {
      setup->Flags |= kPageSetupDialogFlags;
      ok = RunPageSetupDialog(&*setup);
    }
    // Read before the records are stored and the alert opens, while it still belongs to the last
    // dialog; a cancelled second dialog gives 0 and so no alert.
    const bool error = !ok && host::CommDlgExtendedError() != 0;
    StoreRecordsSharing(*setup);
    if (error) Alert(1, kNoPrinterAlert);
    if (!ok) return -128;
  }
  StoreRecordsSharing(*setup);
  KeepDialogResult(document);
  return 0;
}

void Print(Document* document) {
  PrinterSetupObjects objects;
  std::optional<host::PAGESETUPDLGA> setup = objects.PageSetupRecord();
  std::optional<host::PRINTDLGA> print = objects.PrintRecord();
  if (!document || !setup || !print) return;
  // The dialog may change or free the blocks it is given, so the old printer is copied first for
  // the paper comparison below.
  host::HGLOBAL oldMode = DuplicateGlobalBlock(setup->hDevMode);
  host::HGLOBAL oldNames = DuplicateGlobalBlock(setup->hDevNames);
  print->lStructSize = host::kPrintDlgSize;
  print->hDevMode = setup->hDevMode;
  print->hDevNames = setup->hDevNames;
  // The stored record can still hold the context of an earlier job, which StartPrintJob has
  // deleted.
  print->hDC = 0;
  // Only the collate choice survives from the last print; a page range is chosen anew each time.
  print->Flags = kPrintDialogFlags | (print->Flags & host::PD_COLLATE);
  bool ok = host::PrintDlgA(&*print) != 0;
  if (!ok && host::CommDlgExtendedError() != 0) {
    SayWhenPrinterGone(print->hDevNames);
    // These are the blocks the setup record names as well, so from here on its handles are invalid
    // until they are taken over from the print record.
    FreePrinterBlock(print->hDevMode);
    FreePrinterBlock(print->hDevNames);
    print->Flags = kReturnDefaultQuietly;
    ok = host::PrintDlgA(&*print) != 0;
    if (ok) {
      print->Flags = kPrintDialogRetryFlags;
      ok = host::PrintDlgA(&*print) != 0;
    }
    if (!ok && host::CommDlgExtendedError() != 0) {
      // No printer to be had: the record keeps what is left of the
      // handles, and nothing is printed.
      setup->hDevMode = print->hDevMode;
      setup->hDevNames = print->hDevNames;
      objects.SetPageSetupRecord(*setup);
      objects.SetPrintRecord(*print);
      Alert(1, kNoPrinterAlert);
      FreePrinterBlock(oldMode);
      FreePrinterBlock(oldNames);
      return;
    }
  }
  // Also reached after a cancel, since the retry may have replaced the blocks by then.
  setup->hDevMode = print->hDevMode;
  setup->hDevNames = print->hDevNames;
  // The paper size is computed from the new printer when it differs from
  // what the old one gives, or the orientation changed.
  host::PAGESETUPDLGA before = *setup;
  before.hDevMode = oldMode;
  before.hDevNames = oldNames;
  host::PAGESETUPDLGA after = *setup;
  ComputePaperSize(&before);
  ComputePaperSize(&after);
  std::vector<uint8_t> a(host::kPageSetupDlgSize), b(host::kPageSetupDlgSize);
  // Both copies get the same handles so that the byte comparison sees only a difference in the
  // computed paper size, not in the handle numbers.
  before.hDevMode = after.hDevMode;
  before.hDevNames = after.hDevNames;
  host::StorePageSetupDlg(before, a);
  host::StorePageSetupDlg(after, b);
  // When neither differs, the stored paper size stays, even if it is not the one the printer's
  // settings would give.
  if (a != b || DevModeOrientation(BlockBytes(oldMode)) != DevModeOrientation(BlockBytes(setup->hDevMode))) {
    ComputePaperSize(&*setup);
  }
  // Stored before the job starts, because ComputePrintableArea reads the page setup record from
  // the song, not from these locals.
  objects.SetPageSetupRecord(*setup);
  objects.SetPrintRecord(*print);
  KeepDialogResult(document);
  if (ok) {
    host::PRINTDLGA job = *print;
    StartPrintJob(job);
  } else if (print->hDC) {
    // StartPrintJob deletes the context itself, so it is released here only when no job runs.
    host::DeleteDC(print->hDC);
  }
  FreePrinterBlock(oldMode);
  FreePrinterBlock(oldNames);
}

// Sets the paper size in the record's own unit, hundredths of a millimetre or thousandths of an
// inch. On false the size is left as it was.
bool ComputePaperSize(host::PAGESETUPDLGA* record) {
  const bool metric = (record->Flags & host::PSD_INHUNDREDTHSOFMILLIMETERS) != 0;
  std::vector<uint8_t> mode = BlockBytes(record->hDevMode);
  if (mode.size() >= kSmallestDevMode) {
    const host::DevModeView view(mode);
    const uint32_t fields = view.Fields();
    if ((fields & host::DM_PAPERLENGTH) && (fields & host::DM_PAPERWIDTH)) {
      // The device mode gives tenths of a millimetre: an A4 width of 2100 becomes 21000 in metric,
      // or 8267 thousandths of an inch after the fraction is cut.
      const double factor = metric ? 10.0 : 3.937007874015748;
      const int length = view.PaperLength();
      const int width = view.PaperWidth();
      record->ptPaperSize.x = static_cast<host::LONG>(width * factor);
      record->ptPaperSize.y = static_cast<host::LONG>(length * factor);
      return true;
    }
  }
  // Without both sizes in the device mode, the driver is asked for the whole sheet in pixels.
  host::HDC ic = CreatePrinterIC(*record);
  if (!ic) return false;
  const int dpiX = host::GetDeviceCaps(ic, host::LOGPIXELSX);
  const int dpiY = host::GetDeviceCaps(ic, host::LOGPIXELSY);
  const int width = host::GetDeviceCaps(ic, host::PHYSICALWIDTH);
  const int height = host::GetDeviceCaps(ic, host::PHYSICALHEIGHT);
  host::DeleteDC(ic);
  if (dpiX <= 0 || dpiY <= 0) return false;
  // Pixels over dpi are inches, and 254 turns them into tenths of a millimetre: 2550 pixels at 300
  // dpi in metric give 2550 * 2540 / 300 = 21590, or 215.9 mm.
  const double factor = (metric ? 10.0 : 3.937007874015748) * 254;
  record->ptPaperSize.x = static_cast<host::LONG>(width * factor / dpiX);
  record->ptPaperSize.y = static_cast<host::LONG>(height * factor / dpiY);
  return true;
}

host::HDC CreatePrinterIC(const host::PAGESETUPDLGA& record) {
  std::optional<host::DevNames> names = host::ParseDevNames(BlockBytes(record.hDevNames));
  if (!names) return 0;
  std::vector<uint8_t> mode = BlockBytes(record.hDevMode);
  // A device mode too short to be read is passed as null, which leaves the driver at its default
  // settings.
  return host::CreateIC(names->driver.c_str(), names->device.c_str(), names->output.c_str(),
                        mode.size() >= kSmallestDevMode ? mode.data() : nullptr);
}

const PrintablePage& CurrentPrintablePage() { return State().page; }

// Every false return comes before the state is written, so the last computed page stays in force
// after a failure.
bool ComputePrintableArea() {
  std::optional<host::PAGESETUPDLGA> setup = PrinterSetupObjects().PageSetupRecord();
  if (!setup) return false;
  host::HDC dc = State().jobContext;
  host::HDC ic = 0;
  // Only a context opened here is also kept in ic and deleted below; the job's own context must
  // outlive this call.
  if (!dc) dc = ic = CreatePrinterIC(*setup);
  if (!dc) return false;
  const int dpiX = host::GetDeviceCaps(dc, host::LOGPIXELSX);
  const int dpiY = host::GetDeviceCaps(dc, host::LOGPIXELSY);
  const int physicalWidth = host::GetDeviceCaps(dc, host::PHYSICALWIDTH);
  const int physicalHeight = host::GetDeviceCaps(dc, host::PHYSICALHEIGHT);
  const int printableWidth = host::GetDeviceCaps(dc, host::HORZRES);
  const int printableHeight = host::GetDeviceCaps(dc, host::VERTRES);
  if (ic) host::DeleteDC(ic);
  if (dpiX <= 0 || dpiY <= 0) return false;
  const int64_t units = (setup->Flags & host::PSD_INHUNDREDTHSOFMILLIMETERS) ? 2540 : 1000;
  const host::POINT paper = setup->ptPaperSize;
  const bool paperStored = paper.x > 0 && paper.y > 0;
  int64_t width, height;
  if (paperStored) {
    // Takes the unprintable border off the stored paper: 8500 wide, with 2550 physical and 2400
    // printable pixels at 300 dpi, loses 150 * 1000 / 300 = 500 and leaves 8000. The 64-bit
    // operands keep the products from overflowing.
    width = paper.x - int64_t{physicalWidth - printableWidth} * units / dpiX;
    height = paper.y - int64_t{physicalHeight - printableHeight} * units / dpiY;
  } else {
    width = int64_t{printableWidth} * units / dpiX;
    height = int64_t{printableHeight} * units / dpiY;
  }
  const short orientation = DevModeOrientation(BlockBytes(setup->hDevMode));
  if (orientation != 0) {
    // The stored paper may be upright although the printer is set to landscape, so the sides are
    // swapped only when the width is still the smaller one.
    if (orientation == host::DMORIENT_LANDSCAPE && width < height) std::swap(width, height);
  } else if (paperStored && (paper.x > paper.y) != (width > height)) {
    std::swap(width, height);
  }
  PrintablePage page;
  // The page is kept in 1/1024 inch, less 10: a width of 8000 thousandths gives 8192 - 10 = 8182.
  page.width = static_cast<int32_t>(width * 1024 / units - 10);
  page.height = static_cast<int32_t>(height * 1024 / units - 10);
  page.resolution = std::max(dpiX, dpiY);
  State().page = page;
  return true;
}

host::HDC PrintJobContext() { return State().jobContext; }
// StartPrintJob sets this after its layout pass and puts it back to 0 before it deletes the
// context.
void SetPrintJobContext(host::HDC dc) { State().jobContext = dc; }

void ResetPrintSettingsForTesting() { State() = PrintState{}; }

}  // namespace orvandel
