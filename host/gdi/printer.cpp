/*
 * Keeps the list of printers and runs print jobs on printer DCs, from StartDoc through StartPage
 * and EndPage to EndDoc or AbortDoc. OpenPrinterJob copies a printer's geometry into a PrintJob,
 * which the DC holds; the job then gathers pages as surfaces (virtual printer) or writes them
 * through a PdfWriter into a temporary file. Each ending of a document goes through FileDocument,
 * which adds it to the shared list and readies the job for the next one. The shared state is
 * guarded by GdiMutex, which is let go around dialogs, message boxes, the abort procedure and the
 * handing over to CUPS, so the DC is looked up again afterwards.
 */
#include "host/gdi/printer.h"

#include <fcntl.h>
#include <strings.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host/gdi/cups_printers.h"
#include "host/gdi/dc_state.h"
#include "host/gdi/pdf_writer.h"
#include "host/kernel/errors.h"
#include "host/kernel/files.h"
#include "host/mem/bytes.h"
#include "host/user/common_dialogs.h"
#include "host/user/message_box.h"

namespace host {

// The state of one printer DC, used for one document after another: FileDocument resets what
// belongs to the document, while kind, geometry and abort procedure stay. inPage is set only while
// inDoc is, and page is non-null exactly as long as inPage holds.
struct PrintJob {
  PrinterKind kind = PrinterKind::kVirtual;
  VirtualPrinter printer;  // the geometry, turned for landscape
  bool inDoc = false;
  bool inPage = false;
  int jobNumber = 0;
  ABORTPROC abortProc = nullptr;
  PrintedDocument doc;
  std::shared_ptr<Surface> page;
  // The surface of the last page written into a file: the next page's,
  // made white again where the file's image shows ink, unless someone else
  // still holds it.
  std::shared_ptr<Surface> spare;
  // PDF File: the target, the temporary file beside it and its writer.
  std::string target;
  std::string temporary;
  std::unique_ptr<PdfWriter> pdf;
};

namespace {

// Shared by all printer DCs; read and change it only with GdiMutex held. jobCounter runs across
// all printers, so job numbers are not per DC.
struct PrinterState {
  VirtualPrinter virtualPrinter;
  bool virtualInstalled = true;
  std::vector<PrintedDocument> printed;
  int jobCounter = 0;
};

PrinterState& State() {
  static PrinterState state;
  return state;
}

// 210 x 297 mm at 300 dpi is 210 / 25.4 * 300 = 2480 by 297 / 25.4 * 300 = 3508 pixels.
VirtualPrinter PdfFileGeometry() {
  VirtualPrinter p;
  p.name = kPdfFilePrinterName;
  p.dpi = 300;
  p.paperWidth = 2480;  // A4 at 300 dpi
  p.paperHeight = 3508;
  // VirtualPrinter starts with margins of 100, so they must be cleared for the page to cover the
  // whole paper.
  p.offsetX = 0;
  p.offsetY = 0;
  return p;
}

// The DC behind a handle, or null unless it is a printer DC with a job, so callers may use
// dc->printer unchecked. Call it with the lock held and again after each unlocked stretch.
std::shared_ptr<DeviceContext> PrinterDc(HDC hdc) {
  auto dc = LookupDc(hdc);
  if (!dc || dc->kind != DcKind::Printer || !dc->printer) return nullptr;
  return dc;
}

// Drops the writer before unlinking its file. Both members are cleared, so a second call does
// nothing, and a caller that wants to keep the file clears `temporary` first.
void RemoveTemporary(PrintJob& job) {
  if (job.pdf) job.pdf->Discard();
  job.pdf = nullptr;
  if (!job.temporary.empty()) ::unlink(job.temporary.c_str());
  job.temporary.clear();
}

// Ends the document and files it; the caller holds the lock. Only an aborted job has its temporary
// file removed here, so on success the caller must have dealt with `temporary` and `pdf` before.
// Anything wanted from job.doc or the writer's error text has to be taken before the call, as both
// are gone afterwards.
void FileDocument(PrintJob& job, bool aborted) {
  if (aborted) RemoveTemporary(job);
  job.doc.aborted = aborted;
  job.doc.printer = job.printer.name;
  // The file kinds keep no surfaces; EndPage has counted their pages one by one.
  if (job.kind == PrinterKind::kVirtual) job.doc.pageCount = static_cast<int>(job.doc.pages.size());
  State().printed.push_back(std::move(job.doc));
  // A moved-from document has no defined contents, so the next one starts from a fresh value.
  job.doc = PrintedDocument{};
  job.inDoc = false;
  job.inPage = false;
  job.page = nullptr;
  job.spare = nullptr;
}

// Tells the user why the PDF file could not be written; the caller fails
// its call with ERROR_PRINT_CANCELLED.  Runs without the drawing lock.
void ReportPdfFailure(const std::string& path, const std::string& reason) {
  std::string text = "The PDF file \"" + path + "\" could not be written: " + reason + ".";
  MessageBoxA(0, text.c_str(), kPdfFilePrinterName, MB_OK | MB_ICONERROR);
  // Set after the message box, so that nothing the box does can overwrite the code the caller's
  // program reads.
  SetLastError(ERROR_PRINT_CANCELLED);
}

}  // namespace

// "a/b.txt" becomes "a_b.txt", then "a_b", then "a_b.pdf".
std::string ProposedPdfName(const char* documentName) {
  if (!documentName || !*documentName) return std::string();
  std::string base = documentName;
  for (char& c : base) {
    // Unsigned, so that bytes from 0x80 up, as in UTF-8 names, do not compare as negative and
    // count as control characters.
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7F || std::strchr("/\\:*?\"<>|", c)) c = '_';
  }
  // Only the last extension goes: "a.b.txt" gives "a.b.pdf". A dot in first place is kept, or
  // ".profile" would leave an empty name.
  if (size_t dot = base.rfind('.'); dot != std::string::npos && dot > 0) base.erase(dot);
  if (base.size() > 200) base.resize(200);
  return base + ".pdf";
}

namespace {

// The file the job writes: DOCINFO's output, else the one the user chooses
// in the Save dialog; "" when cancelled.
std::string AskPdfTarget(const DOCINFO* info) {
  // An output named by the program skips the dialog, and with it the question about overwriting.
  if (info && info->lpszOutput && *info->lpszOutput) return info->lpszOutput;
  char file[MAX_PATH] = {};
  const std::string proposed = ProposedPdfName(info ? info->lpszDocName : nullptr);
  std::snprintf(file, sizeof file, "%s", proposed.c_str());
  // Pairs of label and pattern, each ended by a null; the literal's own final null adds the empty
  // string that ends the list.
  static const char kFilter[] = "PDF Files (*.pdf)\0*.pdf\0";
  OPENFILENAMEA request;
  request.lpstrFilter = kFilter;
  // The buffer works both ways: the dialog starts from the proposed name and puts the chosen path
  // in its place.
  request.lpstrFile = file;
  request.nMaxFile = sizeof file;
  request.lpstrDefExt = "pdf";
  request.lpstrTitle = "Save Print Output As";
  request.Flags = OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
  if (!GetSaveFileNameA(&request)) return std::string();
  return file;
}

// A temporary file beside the target, made so that no other file is
// replaced; "" with errno set when the folder cannot be written.
std::string MakeTemporaryBeside(const std::string& target) {
  // The file has to be in the target's folder because EndDoc renames it, and rename does not work
  // across file systems. "out.pdf" gives the folder ".", "/out.pdf" gives "/", and "/a/out.pdf"
  // gives "/a".
  const size_t slash = target.rfind('/');
  std::string folder = slash == std::string::npos ? std::string(".") : target.substr(0, slash == 0 ? 1 : slash);
  std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
  std::string pattern = folder + "/." + name + ".XXXXXX";
  // mkstemp writes the chosen name over the X's, so it needs a writable, null-terminated copy.
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  // This creates the file as well as naming it, which reserves the name; the descriptor is not
  // needed, since the writer opens the file by its path.
  int fd = ::mkstemp(buffer.data());
  if (fd < 0) return std::string();
  ::close(fd);
  return std::string(buffer.data());
}

// A temporary PDF file for a CUPS job; "" with errno set on failure.
std::string MakeTemporaryJobFile() {
  const char* folder = std::getenv("TMPDIR");
  std::string pattern = std::string(folder && *folder ? folder : "/tmp") + "/orvandel-print-XXXXXX.pdf";
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  // The 4 is the length of ".pdf", the part after the X's that mkstemps leaves alone.
  int fd = ::mkstemps(buffer.data(), 4);
  if (fd < 0) return std::string();
  ::close(fd);
  return std::string(buffer.data());
}

// Tells the user that the CUPS queue did not take the job, in CUPS's words.
void ReportCupsFailure(const std::string& printer, const std::string& reason) {
  std::string text = "The printer \"" + printer + "\" did not take the job: " + reason;
  MessageBoxA(0, text.c_str(), printer.c_str(), MB_OK | MB_ICONERROR);
  SetLastError(ERROR_PRINT_CANCELLED);
}

}  // namespace

// Ignores a geometry without printable area and keeps the old one: with offsetX 100 a width of 200
// is refused, while 201 leaves one pixel. Jobs already opened keep the copy they were made with.
void SetVirtualPrinter(const VirtualPrinter& printer) {
  GdiLock lock(GdiMutex());
  if (printer.dpi <= 0 || printer.paperWidth <= 2 * printer.offsetX || printer.paperHeight <= 2 * printer.offsetY ||
      printer.offsetX < 0 || printer.offsetY < 0)
    return;
  State().virtualPrinter = printer;
}

VirtualPrinter GetVirtualPrinter() {
  GdiLock lock(GdiMutex());
  return State().virtualPrinter;
}

// Only the listing changes; the geometry set for the virtual printer is kept for when it is
// installed again.
void SetVirtualPrinterInstalled(bool installed) {
  GdiLock lock(GdiMutex());
  State().virtualInstalled = installed;
}

bool VirtualPrinterInstalled() {
  GdiLock lock(GdiMutex());
  return State().virtualInstalled;
}

// The order matters, as FindPrinter takes the first match. A CUPS queue whose name is already
// taken, case ignored, is left out because no name could reach it; one without resolution or paper
// size is left out because no page could be sized for it.
std::vector<PrinterInfo> InstalledPrinters() {
  GdiLock lock(GdiMutex());
  std::vector<PrinterInfo> out;
  if (State().virtualInstalled) out.push_back(PrinterInfo{PrinterKind::kVirtual, State().virtualPrinter});
  out.push_back(PrinterInfo{PrinterKind::kPdfFile, PdfFileGeometry()});
  for (const CupsDestination& d : CupsDestinations()) {
    bool taken = false;
    for (const PrinterInfo& p : out) taken = taken || strcasecmp(p.device.name.c_str(), d.name.c_str()) == 0;
    if (taken || d.dpi <= 0 || d.paperWidth <= 0 || d.paperHeight <= 0) continue;
    PrinterInfo info;
    info.kind = PrinterKind::kCups;
    info.device.name = d.name;
    info.device.dpi = d.dpi;
    info.device.paperWidth = d.paperWidth;
    info.device.paperHeight = d.paperHeight;
    info.device.offsetX = 0;
    info.device.offsetY = 0;
    out.push_back(info);
  }
  return out;
}

// `out` may be null when only the printer's presence matters; it is left untouched when nothing
// matches.
bool FindPrinter(const std::string& name, PrinterInfo* out) {
  for (const PrinterInfo& p : InstalledPrinters()) {
    if (strcasecmp(p.device.name.c_str(), name.c_str()) == 0) {
      if (out) *out = p;
      return true;
    }
  }
  return false;
}

std::string DefaultPrinterName() {
  if (VirtualPrinterInstalled()) return GetVirtualPrinter().name;
  for (const CupsDestination& d : CupsDestinations()) {
    // The FindPrinter test passes over a default queue that InstalledPrinters has left out, so
    // that the returned name can be opened.
    if (d.isDefault && FindPrinter(d.name, nullptr)) return d.name;
  }
  return kPdfFilePrinterName;
}

// The list is a copy, but its page surfaces are shared with the stored documents.
std::vector<PrintedDocument> PrintedDocuments() {
  GdiLock lock(GdiMutex());
  return State().printed;
}

void ClearPrintedDocuments() {
  GdiLock lock(GdiMutex());
  State().printed.clear();
}

std::shared_ptr<PrintJob> OpenPrinterJob(const char* name, const void* devMode) {
  PrinterInfo info;
  if (!name || !FindPrinter(name, &info)) return nullptr;
  auto job = std::make_shared<PrintJob>();
  job->kind = info.kind;
  job->printer = info.device;
  if (devMode) {
    // The device mode as the platform lays it out: dmFields at 40, the
    // orientation at 44.
    const auto* bytes = static_cast<const uint8_t*>(devMode);
    // The orientation counts only when dmFields marks it as set; otherwise its value means
    // nothing.
    const bool landscape = (Load32(bytes + kDevModeFields) & DM_ORIENTATION) &&
                           static_cast<short>(Load16(bytes + kDevModeOrientation)) == DMORIENT_LANDSCAPE;
    VirtualPrinter& p = job->printer;
    // Paper that is already wider than tall stays as it is. A4 at 600 dpi, 4960 x 7016, turns into
    // 7016 x 4960, and the margins change places with it.
    if (landscape && p.paperWidth < p.paperHeight) {
      std::swap(p.paperWidth, p.paperHeight);
      std::swap(p.offsetX, p.offsetY);
    }
  }
  return job;
}

// The page is the paper less the margin on both sides: 4960 - 2 * 100 = 4760 wide and 7016 - 2 *
// 100 = 6816 high for the default virtual printer.
bool GetPrinterGeometry(const PrintJob& job, PrinterGeometry* out) {
  const VirtualPrinter& p = job.printer;
  out->dpi = p.dpi;
  out->paperWidth = p.paperWidth;
  out->paperHeight = p.paperHeight;
  out->offsetX = p.offsetX;
  out->offsetY = p.offsetY;
  out->pageWidth = p.paperWidth - 2 * p.offsetX;
  out->pageHeight = p.paperHeight - 2 * p.offsetY;
  return true;
}

// Null outside StartPage and EndPage, when there is no page to draw on.
std::shared_ptr<Surface> CurrentPageSurface(const DeviceContext& dc) {
  return dc.printer && dc.printer->inPage ? dc.printer->page : nullptr;
}

// Takes no lock itself although FileDocument changes the shared list, so the caller must hold
// GdiMutex. Without an open document it does nothing.
void AbandonPrintJob(DeviceContext& dc) {
  if (dc.printer && dc.printer->inDoc) FileDocument(*dc.printer, true);
}

// Works in three steps: check the DC under the lock, choose and open the file without it, then
// check again and start the document under it. The job is touched only in the last step, so a
// failure before that leaves it as it was.
int StartDoc(HDC hdc, const DOCINFO* info) {
  PrinterKind kind;
  {
    GdiLock lock(GdiMutex());
    auto dc = PrinterDc(hdc);
    if (!dc || dc->printer->inDoc) return SP_ERROR;
    kind = dc->printer->kind;
  }
  std::string target, temporary;
  std::unique_ptr<PdfWriter> pdf;
  if (kind == PrinterKind::kCups) {
    temporary = MakeTemporaryJobFile();
    pdf = std::make_unique<PdfWriter>();
    if (temporary.empty() || !pdf->Open(temporary)) {
      const std::string reason = temporary.empty() ? std::strerror(errno) : pdf->error();
      if (!temporary.empty()) ::unlink(temporary.c_str());
      ReportPdfFailure(temporary.empty() ? std::string("(temporary file)") : temporary, reason);
      return SP_ERROR;
    }
  } else if (kind == PrinterKind::kPdfFile) {
    // The dialog and the message boxes run without the drawing lock.
    target = AskPdfTarget(info);
    if (target.empty()) {
      SetLastError(ERROR_CANCELLED);
      return SP_ERROR;
    }
    // Made before the first page, so that a folder that cannot be written shows up here and not
    // after the program has drawn.
    temporary = MakeTemporaryBeside(target);
    if (temporary.empty()) {
      ReportPdfFailure(target, std::strerror(errno));
      return SP_ERROR;
    }
    pdf = std::make_unique<PdfWriter>();
    if (!pdf->Open(temporary)) {
      ::unlink(temporary.c_str());
      ReportPdfFailure(target, pdf->error());
      return SP_ERROR;
    }
  }
  GdiLock lock(GdiMutex());
  auto dc = PrinterDc(hdc);
  // While the lock was free the DC may have gone or another call may have started a document on
  // it; the file made for this call is then removed again.
  if (!dc || dc->printer->inDoc) {
    if (!temporary.empty()) ::unlink(temporary.c_str());
    return SP_ERROR;
  }
  PrintJob& job = *dc->printer;
  job.inDoc = true;
  job.doc = PrintedDocument{};
  job.doc.name = info && info->lpszDocName ? info->lpszDocName : "";
  job.target = target;
  job.temporary = temporary;
  job.pdf = std::move(pdf);
  // Counted up before use, so the first job is 1 and never 0.
  job.jobNumber = ++State().jobCounter;
  return job.jobNumber;
}

int StartPage(HDC hdc) {
  GdiLock lock(GdiMutex());
  auto dc = PrinterDc(hdc);
  if (!dc || !dc->printer->inDoc || dc->printer->inPage) return SP_ERROR;
  PrintJob& job = *dc->printer;
  PrinterGeometry g;
  GetPrinterGeometry(job, &g);
  // Taken out of the job first, so that it is either reused as the page or let go.
  std::shared_ptr<Surface> spare = std::move(job.spare);
  // A count of 1 means this variable is the only holder. Anyone who still keeps the surface of the
  // last page would otherwise see it turn white and fill with the next one.
  if (spare && spare.use_count() == 1 && spare->width == g.pageWidth && spare->height == g.pageHeight) {
    // Nothing drew on it since its page went into the file, whose image
    // tells where its ink is.
    if (!job.pdf || !job.pdf->WhitenLastPage(spare.get()))
      FillPixels(spare->pixels.data(), spare->pixels.size(), 0x00FFFFFF);
    job.page = std::move(spare);
  } else {
    job.page = std::make_shared<Surface>(g.pageWidth, g.pageHeight, 0x00FFFFFF);
  }
  job.inPage = true;
  return 1;
}

// Closes the page under the lock, then reports a failure or runs the abort procedure without it. A
// page that cannot be written ends the whole document as aborted.
int EndPage(HDC hdc) {
  ABORTPROC proc = nullptr;
  std::string failedFile, reason;
  {
    GdiLock lock(GdiMutex());
    auto dc = PrinterDc(hdc);
    if (!dc || !dc->printer->inPage) return SP_ERROR;
    PrintJob& job = *dc->printer;
    if (job.kind != PrinterKind::kVirtual) {
      PdfSheet sheet{job.printer.dpi, job.printer.paperWidth, job.printer.paperHeight, job.printer.offsetX,
                     job.printer.offsetY};
      if (!job.pdf || !job.pdf->AddPage(*job.page, sheet)) {
        // A CUPS job has no target, so its message names the temporary file.
        failedFile = job.target.empty() ? job.temporary : job.target;
        reason = job.pdf ? job.pdf->error() : "no file";
        FileDocument(job, true);
      } else {
        ++job.doc.pageCount;
        job.spare = std::move(job.page);
      }
    } else {
      // The document shares the surface and no copy is made; the virtual printer never sets
      // `spare`, so the next StartPage makes a new one.
      job.doc.pages.push_back(job.page);
    }
    job.page = nullptr;
    job.inPage = false;
    // Copied out, because the job may not be touched once the lock is released.
    proc = job.abortProc;
  }
  if (!failedFile.empty()) {
    ReportPdfFailure(failedFile, reason);
    return SP_ERROR;
  }
  // The abort procedure may pump messages; it runs without the drawing lock.
  if (proc && !proc(hdc, 0)) {
    GdiLock lock(GdiMutex());
    auto dc = PrinterDc(hdc);
    if (dc && dc->printer->inDoc) FileDocument(*dc->printer, true);
    return SP_APPABORT;
  }
  return 1;
}

// Finishes the document by printer kind under the lock; message boxes and the handing over to CUPS
// come after it, working from the local strings.
int EndDoc(HDC hdc) {
  std::string failedFile, reason;
  std::string cupsFile, cupsPrinter, title;
  {
    GdiLock lock(GdiMutex());
    auto dc = PrinterDc(hdc);
    if (!dc || !dc->printer->inDoc) return SP_ERROR;
    PrintJob& job = *dc->printer;
    // A page still open is kept for the virtual printer; the file kinds drop it, as only EndPage
    // writes pages.
    if (job.inPage && job.kind == PrinterKind::kVirtual) job.doc.pages.push_back(job.page);
    if (job.kind == PrinterKind::kCups) {
      // The file goes to CUPS once the drawing lock is let go.
      if (job.pdf && job.pdf->Finish()) {
        cupsFile = job.temporary;
        cupsPrinter = job.printer.name;
        // Copied before FileDocument moves the document away.
        title = job.doc.name;
        // From here cupsFile owns the file: it is unlinked below, whether CUPS took the job or
        // not.
        job.temporary.clear();
        job.pdf = nullptr;
        FileDocument(job, false);
      } else {
        failedFile = job.temporary;
        reason = job.pdf ? job.pdf->error() : "no file";
        FileDocument(job, true);
      }
    } else if (job.kind == PrinterKind::kPdfFile) {
      bool ok = job.pdf && job.pdf->Finish();
      // Only a finished file is renamed. The rename replaces the target in one step, so nobody
      // sees a half-written PDF under that name.
      if (ok && std::rename(job.temporary.c_str(), job.target.c_str()) != 0) {
        ok = false;
        reason = std::strerror(errno);
      } else if (!ok) {
        reason = job.pdf ? job.pdf->error() : "no file";
      }
      if (!ok) {
        failedFile = job.target;
        FileDocument(job, true);
      } else {
        job.temporary.clear();
        job.pdf = nullptr;
        // Set before the document is moved into the list, and only on success; aborted documents
        // keep an empty output.
        job.doc.output = job.target;
        FileDocument(job, false);
      }
    } else {
      FileDocument(job, false);
    }
  }
  if (!failedFile.empty()) {
    ReportPdfFailure(failedFile, reason);
    return SP_ERROR;
  }
  if (!cupsFile.empty()) {
    std::string error;
    const bool taken = SubmitCupsJob(cupsPrinter, cupsFile, title, &error);
    ::unlink(cupsFile.c_str());
    if (!taken) {
      {
        GdiLock lock(GdiMutex());
        if (!State().printed.empty()) State().printed.back().aborted = true;
      }
      ReportCupsFailure(cupsPrinter, error);
      return SP_ERROR;
    }
  }
  return 1;
}

// Drops the open page, but pages the virtual printer has already ended stay in the document filed
// as aborted.
int AbortDoc(HDC hdc) {
  GdiLock lock(GdiMutex());
  auto dc = PrinterDc(hdc);
  if (!dc || !dc->printer->inDoc) return SP_ERROR;
  FileDocument(*dc->printer, true);
  return 1;
}

// The procedure belongs to the DC's job and not to a document, so it stays set for later
// documents; null removes it.
int SetAbortProc(HDC hdc, ABORTPROC proc) {
  GdiLock lock(GdiMutex());
  auto dc = PrinterDc(hdc);
  if (!dc) return SP_ERROR;
  dc->printer->abortProc = proc;
  return 1;
}

}  // namespace host
