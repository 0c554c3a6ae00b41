#include "host/gdi/printer.h"

#include <strings.h>

#include "host/gdi/dc_state.h"

namespace host {

struct PrintJob {
  VirtualPrinter printer;
  bool inDoc = false;
  bool inPage = false;
  int jobNumber = 0;
  ABORTPROC abortProc = nullptr;
  PrintedDocument doc;
  std::shared_ptr<Surface> page;
};

namespace {

VirtualPrinter& Printer() {
  static VirtualPrinter printer;
  return printer;
}

std::vector<PrintedDocument>& Printed() {
  static std::vector<PrintedDocument> docs;
  return docs;
}

int& JobCounter() {
  static int counter = 0;
  return counter;
}

std::shared_ptr<DeviceContext> PrinterDc(HDC hdc) {
  auto dc = LookupDc(hdc);
  if (!dc || dc->kind != DcKind::Printer || !dc->printer) return nullptr;
  return dc;
}

void FileDocument(PrintJob& job, bool aborted) {
  job.doc.aborted = aborted;
  Printed().push_back(std::move(job.doc));
  job.doc = PrintedDocument{};
  job.inDoc = false;
  job.inPage = false;
  job.page = nullptr;
}

}  // namespace

void SetVirtualPrinter(const VirtualPrinter& printer) {
  GdiLock lock(GdiMutex());
  if (printer.dpi <= 0 || printer.paperWidth <= 2 * printer.offsetX || printer.paperHeight <= 2 * printer.offsetY ||
      printer.offsetX < 0 || printer.offsetY < 0)
    return;
  Printer() = printer;
}

VirtualPrinter GetVirtualPrinter() {
  GdiLock lock(GdiMutex());
  return Printer();
}

std::vector<PrintedDocument> PrintedDocuments() {
  GdiLock lock(GdiMutex());
  return Printed();
}

void ClearPrintedDocuments() {
  GdiLock lock(GdiMutex());
  Printed().clear();
}

std::shared_ptr<PrintJob> OpenVirtualPrinter(const char* name) {
  if (!name || strcasecmp(name, Printer().name.c_str()) != 0) return nullptr;
  auto job = std::make_shared<PrintJob>();
  job->printer = Printer();
  return job;
}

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

std::shared_ptr<Surface> CurrentPageSurface(const DeviceContext& dc) {
  return dc.printer && dc.printer->inPage ? dc.printer->page : nullptr;
}

void AbandonPrintJob(DeviceContext& dc) {
  if (dc.printer && dc.printer->inDoc) FileDocument(*dc.printer, true);
}

int StartDoc(HDC hdc, const DOCINFO* info) {
  GdiLock lock(GdiMutex());
  auto dc = PrinterDc(hdc);
  if (!dc || dc->printer->inDoc) return SP_ERROR;
  PrintJob& job = *dc->printer;
  job.inDoc = true;
  job.doc = PrintedDocument{};
  job.doc.name = info && info->lpszDocName ? info->lpszDocName : "";
  job.jobNumber = ++JobCounter();
  return job.jobNumber;
}

int StartPage(HDC hdc) {
  GdiLock lock(GdiMutex());
  auto dc = PrinterDc(hdc);
  if (!dc || !dc->printer->inDoc || dc->printer->inPage) return SP_ERROR;
  PrintJob& job = *dc->printer;
  PrinterGeometry g;
  GetPrinterGeometry(job, &g);
  job.page = std::make_shared<Surface>(g.pageWidth, g.pageHeight, 0x00FFFFFF);
  job.inPage = true;
  return 1;
}

int EndPage(HDC hdc) {
  ABORTPROC proc = nullptr;
  {
    GdiLock lock(GdiMutex());
    auto dc = PrinterDc(hdc);
    if (!dc || !dc->printer->inPage) return SP_ERROR;
    PrintJob& job = *dc->printer;
    job.doc.pages.push_back(job.page);
    job.page = nullptr;
    job.inPage = false;
    proc = job.abortProc;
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

int EndDoc(HDC hdc) {
  GdiLock lock(GdiMutex());
  auto dc = PrinterDc(hdc);
  if (!dc || !dc->printer->inDoc) return SP_ERROR;
  PrintJob& job = *dc->printer;
  if (job.inPage) job.doc.pages.push_back(job.page);
  FileDocument(job, false);
  return 1;
}

int AbortDoc(HDC hdc) {
  GdiLock lock(GdiMutex());
  auto dc = PrinterDc(hdc);
  if (!dc || !dc->printer->inDoc) return SP_ERROR;
  FileDocument(*dc->printer, true);
  return 1;
}

int SetAbortProc(HDC hdc, ABORTPROC proc) {
  GdiLock lock(GdiMutex());
  auto dc = PrinterDc(hdc);
  if (!dc) return SP_ERROR;
  dc->printer->abortProc = proc;
  return 1;
}

}  // namespace host
