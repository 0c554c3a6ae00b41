#include "forms/print_job.h"

#include <cstdio>
#include <string>

#include "forms/form_layer_hooks.h"
#include "forms/print_settings.h"
#include "forms/text_fonts.h"
#include "host/gdi/clip.h"
#include "host/gdi/dc.h"
#include "host/gdi/objects.h"
#include "host/gdi/printer.h"
#include "host/kernel/errors.h"
#include "host/kernel/folders.h"
#include "host/user/activation.h"
#include "host/user/dialog_manager.h"
#include "host/user/message_box.h"
#include "host/user/message_queue.h"
#include "host/user/messages.h"
#include "host/user/paint.h"
#include "host/user/window_calls.h"
#include "platform/drawing_port.h"
#include "platform/frame_handles.h"
#include "platform/program_identity.h"
#include "platform/window_hooks.h"
#include "platform/window_records.h"

namespace orvandel {
namespace {

constexpr host::DWORD kCollate = 0x10;
constexpr host::DWORD kPageRange = 0x02;
constexpr int kCancelControl = 2;
// A renderer that never answers 0 is stopped behind the last page number
// a print record can name.
constexpr int kLastPrintablePage = 65535;

struct JobState {
  PageRenderer renderer = nullptr;  // the registered one (FormLayerHooks::printPage)
  int16_t pageNumber = 0;
  bool aborted = false;
  host::HWND abortDialog = 0;
  PageRequest request;
};

JobState& Job() {
  static JobState state;
  return state;
}

// The title of the front document window: the job's document name.
std::string FrontDocumentTitle() {
  WindowRecord* record = WindowHooksTable().recordOfEditorWindow(TopEditorWindow());
  if (!record || !record->window) return std::string();
  char title[256] = {};
  host::GetWindowTextA(record->window, title, sizeof title);
  return title;
}

void ShowJobMessage(const std::string& text) {
  host::MessageBoxA(FrameWindow(), text.c_str(), kProductTitle, host::MB_OK | host::MB_ICONERROR);
}

// A device that stopped the job itself (the user cancelled its file
// dialog, or it told the user why it failed) is no start failure.
bool DeviceEndedQuietly(host::DWORD error) {
  return error == host::ERROR_CANCELLED || error == host::ERROR_PRINT_CANCELLED;
}

}  // namespace

int16_t PrintPageNumber() { return Job().pageNumber; }
void SetPrintPageNumber(int16_t page) { Job().pageNumber = page; }
void SetPageRenderer(PageRenderer renderer) { Job().renderer = renderer; }
PageRenderer CurrentPageRenderer() { return Job().renderer ? Job().renderer : FormLayerHooksTable().printPage; }

namespace {
PrintJobEndHook g_jobEndHook = nullptr;
}  // namespace
void SetPrintJobEndHook(PrintJobEndHook hook) { g_jobEndHook = hook; }
bool PrintJobAborted() { return Job().aborted; }
host::HWND AbortDialogWindow() { return Job().abortDialog; }

host::BOOL PrintAbortProc(host::HDC, int) {
  JobState& job = Job();
  if (!job.abortDialog) return host::TRUE;
  host::MSG msg{};
  while (!job.aborted && host::PeekMessageA(&msg, 0, 0, 0, host::PM_REMOVE)) {
    if (!job.abortDialog || !host::IsDialogMessageA(job.abortDialog, &msg)) {
      host::TranslateMessage(&msg);
      host::DispatchMessageA(&msg);
    }
  }
  return job.aborted ? host::FALSE : host::TRUE;
}

host::LRESULT AbortDialogProc(host::HWND dialog, host::UINT message, host::WPARAM, host::LPARAM) {
  if (message == host::WM_INITDIALOG) {
    host::SetFocus(host::GetDlgItem(dialog, kCancelControl));
    host::SetWindowTextA(dialog, kAbortDialogTitle);
    return host::FALSE;  // the focus is set
  }
  if (message == host::WM_COMMAND) {
    Job().aborted = true;
    return host::TRUE;
  }
  return host::FALSE;
}

void StartPrintJob(const host::PRINTDLGA& record) {
  JobState& job = Job();
  const host::HDC dc = record.hDC;
  const bool collate = (record.Flags & kCollate) != 0;
  const bool range = (record.Flags & kPageRange) != 0;
  // A record without copies prints one, as the print dialog never answers
  // fewer.
  const int copies = record.nCopies > 0 ? record.nCopies : 1;
  PageRequest& request = job.request;
  request = PageRequest{};
  request.verticalResolution = static_cast<int16_t>(host::GetDeviceCaps(dc, host::LOGPIXELSY));
  request.horizontalResolution = static_cast<int16_t>(host::GetDeviceCaps(dc, host::LOGPIXELSX));
  request.right = host::GetDeviceCaps(dc, host::HORZRES);
  request.bottom = host::GetDeviceCaps(dc, host::VERTRES);
  request.firstPage = static_cast<int16_t>(record.nFromPage);
  request.lastPage = static_cast<int16_t>(record.nToPage);
  job.aborted = false;
  host::SetAbortProc(dc, PrintAbortProc);

  const std::string name = FrontDocumentTitle();
  host::DOCINFO info;
  info.lpszDocName = name.c_str();
  if (!dc) host::SetLastError(host::ERROR_INVALID_HANDLE);
  if (!dc || host::StartDoc(dc, &info) <= 0) {
    const host::DWORD error = host::GetLastError();
    if (!DeviceEndedQuietly(error)) {
      char text[128];
      std::snprintf(text, sizeof text, kStartJobFailedText, static_cast<long>(error), static_cast<long>(dc));
      ShowJobMessage(text);
    }
    if (dc) host::DeleteDC(dc);
    return;
  }
  const host::HWND frame = FrameWindow();
  job.abortDialog = host::CreateDialogParamA(host::kProgramModule, kAbortDialogTemplate, frame, AbortDialogProc, 0);
  if (!job.abortDialog) {
    ShowJobMessage(kNoAbortWindowText);
    host::AbortDoc(dc);
    host::DeleteDC(dc);
    return;
  }
  host::ShowWindow(job.abortDialog, host::SW_SHOW);
  host::EnableWindow(frame, host::FALSE);

  // The layout pass on the screen, then the port draws on the printer.
  DrawingPort& port = Port();
  job.pageNumber = -1;
  CurrentPageRenderer()(port.dc, request);
  // A renderer with nothing to print (it told the user) answers 0 here.
  const bool nothingToPrint = job.pageNumber == 0;
  const host::HDC screenDc = port.dc;
  const host::HWND screenWindow = port.window;
  port.dc = dc;
  port.window = 0;
  port.printerDc = dc;
  port.printing = true;
  port.fontSizeIndex = -1;  // the next text selects its font into the printer
  SetPrintJobContext(dc);
  FreeTextFontCache();

  bool failed = false;
  const int passes = collate ? copies : 1;
  const int copiesEach = collate ? 1 : copies;
  for (int pass = 0; pass < passes && !job.aborted && !failed && !nothingToPrint; ++pass) {
    int page = range ? record.nFromPage : 1;
    while (!job.aborted && !failed) {
      for (int copy = 0; copy < copiesEach && !job.aborted && !failed; ++copy) {
        if (host::StartPage(dc) <= 0) {
          failed = true;
          break;
        }
        host::SelectClipRgn(dc, 0);
        job.pageNumber = static_cast<int16_t>(page);
        CurrentPageRenderer()(dc, request);
        const int ended = host::EndPage(dc);
        // A page the device could not take ends the job as a stop does.
        if (ended == host::SP_APPABORT) job.aborted = true;
        else if (ended <= 0) failed = true;
      }
      if (job.aborted || failed) break;
      // A page number that does not move on (0, or one before the page just
      // printed) ends the pass, so a renderer can never keep it going round.
      const int left = job.pageNumber;
      if (left <= 0 || left < page) break;
      page = left + 1;
      if ((range && page > record.nToPage) || page > kLastPrintablePage) break;
    }
  }

  port.dc = screenDc;
  port.window = screenWindow;
  port.printerDc = 0;
  port.printing = false;
  port.fontSizeIndex = -1;  // and into the screen's context again
  SetPrintJobContext(0);
  FreeTextFontCache();
  if (job.aborted || failed || nothingToPrint) host::AbortDoc(dc);
  else host::EndDoc(dc);
  job.pageNumber = 0;
  if (g_jobEndHook) g_jobEndHook();
  host::EnableWindow(frame, host::TRUE);
  host::DestroyWindow(job.abortDialog);
  job.abortDialog = 0;
  host::SelectObject(dc, host::GetStockObject(host::SYSTEM_FONT));
  host::DeleteDC(dc);
  if (WindowRecord* front = FrontWindow(); front && front->window) host::InvalidateRect(front->window, nullptr, host::TRUE);
}

void ResetPrintJobForTesting() {
  JobState& job = Job();
  if (job.abortDialog) host::DestroyWindow(job.abortDialog);
  job = JobState{};
}

}  // namespace orvandel
