// The print job: the page loop that has the page renderer draw one page at
// a time into the printer's device context, with copies, collation and a
// page range, and the modeless "ABORTDLG" dialog that lets the user stop it.
//
// The renderer and the job talk through the page number (PrintPageNumber):
// -1 asks for a layout pass on the screen, n > 0 for page n; the renderer
// leaves n when a page follows and 0 when none is left.  Outside a job it
// is 0.  The job never sends the renderer's restore request (-2).
// User-interface thread only.
#pragma once

#include <cstdint>

#include "host/gdi/gdi_types.h"
#include "host/types.h"
#include "host/user/common_dialog_types.h"

namespace orvandel {

inline constexpr char kStartJobFailedText[] = "Unable to start print job- Error %ld, hdc = %ld";
inline constexpr char kNoAbortWindowText[] = "NULL Abort window handle";
inline constexpr char kAbortDialogTitle[] = "Printing...";
inline constexpr char kAbortDialogTemplate[] = "ABORTDLG";

// What the renderer is asked to print on, handed by reference.
struct PageRequest {
  int16_t verticalResolution = 0;    // pixels per inch
  int16_t horizontalResolution = 0;
  int32_t left = 0;                  // the page in device pixels
  int32_t top = 0;
  int32_t right = 0;                 // the printable width
  int32_t bottom = 0;                // the printable height
  int16_t firstPage = 0;
  int16_t lastPage = 0;
};

int16_t PrintPageNumber();
void SetPrintPageNumber(int16_t page);

// The job's page renderer: the score's page printer (PrintScorePage, the
// front document window's pages, registered in forms/form_layer_hooks.h)
// unless another one is set; null sets the score's back.
using PageRenderer = void (*)(host::HDC dc, PageRequest& request);
void SetPageRenderer(PageRenderer renderer);
PageRenderer CurrentPageRenderer();

// Run when a job that reached its page loop ends, however it ended (the
// renderer's view comes back even when a job aborts or fails); none by
// default.
using PrintJobEndHook = void (*)();
void SetPrintJobEndHook(PrintJobEndHook hook);

// Prints with the print record's context, flags (0x10 collate, 0x02 page
// range), pages and copies; deletes the context when done.  A layout pass
// that leaves the page number 0 (the renderer found nothing to print and
// said so) ends the job before its first page, so no blank sheet comes out.
void StartPrintJob(const host::PRINTDLGA& record);

// The job's abort procedure and the abort dialog's procedure.
host::BOOL PrintAbortProc(host::HDC dc, int error);
host::LRESULT AbortDialogProc(host::HWND dialog, host::UINT message, host::WPARAM wParam, host::LPARAM lParam);
// Whether the abort dialog stopped the running (or the last) job.
bool PrintJobAborted();
// The abort dialog of the running job (0 otherwise).
host::HWND AbortDialogWindow();

// Tests: the renderer, the page number and the job state back to start.
void ResetPrintJobForTesting();

}  // namespace orvandel
