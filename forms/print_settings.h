// Printer settings kept with the song, the Page Setup and Print commands
// and their dialogs, and the printable page the page layout reads.
//
// While a song is open its page setup record holds live global-memory
// handles of the chosen printer's device-mode and device-names blocks, and
// the print record shares them.  They are rebuilt from the stored blocks
// after a song is loaded (InitPrintSettings), stored back after every
// dialog (SavePrintBlocks), and freed when the song's score caches go
// (SavePrintSettings).  A song without a stored printer uses the host's
// default printer.
// User-interface thread only.
#pragma once

#include <cstdint>

#include "host/gdi/gdi_types.h"
#include "host/types.h"
#include "host/user/common_dialog_types.h"

namespace orvandel {

struct Document;

// The alert both dialogs show when no printer can be had.
inline constexpr char kNoPrinterAlert[] = "[1][No Printer available.][Cancel]";
// The alert both dialogs show before they open on the default printer
// because the song's printer is not there (a CUPS queue removed, CUPS not
// running): '&' is its name.
inline constexpr char kPrinterGoneAlert[] = "[1][The printer \"&\" is not there.|Choose the printer to print on.][OK]";

// 1 when the two records exist in the current song or could be made.
int EnsurePrintBlocks();
// After a song is loaded: the handles from the stored blocks (the default
// printer when none is stored or it cannot be read), the records made fit
// for use.
void InitPrintSettings();
// Before the song goes: SavePrintBlocks, then the two handles freed and
// cleared in the page setup record.
void SavePrintSettings();
// Stores the device-mode block as object 96 and the device-names block as
// object 104.
void SavePrintBlocks();
// A new zeroed moveable global block holding object 96's or 104's stored
// bytes; 0 when the object is free, its length is not positive or beyond
// the object, or memory runs out.
host::HGLOBAL LoadPrintBlock(int32_t object);
// A copy of a global block (0 for 0 or when memory runs out).
host::HGLOBAL DuplicateGlobalBlock(host::HGLOBAL block);

// The File menu's "Pa&ge Setup..." and "&Print".  With flag 0x100 they
// answer whether they are enabled: Page Setup with an open document, Print
// with one and a score window in front.
int32_t PageSetupCommand(int flags);
int32_t PrintCommand(int flags);
// The page-setup dialog for the document: 0, or -128 when cancelled or
// impossible.
int32_t PageSetup(Document* document);
// The print dialog for the document and, on OK, the print job.
void Print(Document* document);

// The paper size of the record's printer into its ptPaperSize, in the
// record's units: from the device mode's paper length and width when it
// has both, else from an information context of the printer.
bool ComputePaperSize(host::PAGESETUPDLGA* record);
// An information context of the record's printer; 0 without device names.
host::HDC CreatePrinterIC(const host::PAGESETUPDLGA& record);

// The printable page in layout units (1/1024 inch) and the printer's
// resolution, as ComputePrintableArea last found them.
struct PrintablePage {
  int32_t left = 0;
  int32_t top = 0;
  int32_t width = 0;
  int32_t height = 0;
  int32_t resolution = 0;  // pixels per inch, the larger of the two
  friend bool operator==(const PrintablePage&, const PrintablePage&) = default;
};
const PrintablePage& CurrentPrintablePage();
// Computes the printable page of the chosen printer (of the running job's
// context during a job); false without a printer or a resolution.
bool ComputePrintableArea();

// The print job's context while it runs (0 otherwise); ComputePrintableArea
// measures it.
host::HDC PrintJobContext();
void SetPrintJobContext(host::HDC dc);

// Tests: the printable page and the job context forgotten.
void ResetPrintSettingsForTesting();

}  // namespace orvandel
