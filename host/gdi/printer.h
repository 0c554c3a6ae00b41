// The virtual printer: printer DCs at printer resolution whose pages are kept
// as surfaces for tests to read back.
//
// CreateDC(nullptr, name, nullptr, nullptr) with the printer's name (default
// "Virtual Printer") gives a printer DC, CreateIC an information context of
// the same device.  Between StartPage and EndPage drawing goes to the current
// page; EndPage keeps it in the document, and EndDoc files the document.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "host/gdi/gdi_types.h"
#include "host/gdi/surface.h"

namespace host {

struct DeviceContext;

struct VirtualPrinter {
  std::string name = "Virtual Printer";
  int dpi = 600;
  int paperWidth = 4960;  // A4 at 600 dpi
  int paperHeight = 7016;
  int offsetX = 100;  // unprintable margin
  int offsetY = 100;
};
void SetVirtualPrinter(const VirtualPrinter& printer);
VirtualPrinter GetVirtualPrinter();

struct PrintedDocument {
  std::string name;
  std::vector<std::shared_ptr<Surface>> pages;
  bool aborted = false;
};
// Documents ended with EndDoc or AbortDoc, oldest first.
std::vector<PrintedDocument> PrintedDocuments();
void ClearPrintedDocuments();

int StartDoc(HDC dc, const DOCINFO* info);  // a job number above 0, or SP_ERROR
int StartPage(HDC dc);
int EndPage(HDC dc);  // runs the abort procedure; SP_APPABORT when it stops the job
int EndDoc(HDC dc);
int AbortDoc(HDC dc);
int SetAbortProc(HDC dc, ABORTPROC proc);

// For the device context layer.
struct PrintJob;
struct PrinterGeometry {
  int dpi = 0;
  int paperWidth = 0;
  int paperHeight = 0;
  int offsetX = 0;
  int offsetY = 0;
  int pageWidth = 0;
  int pageHeight = 0;
};
std::shared_ptr<PrintJob> OpenVirtualPrinter(const char* name);
bool GetPrinterGeometry(const PrintJob& job, PrinterGeometry* out);
std::shared_ptr<Surface> CurrentPageSurface(const DeviceContext& dc);
void AbandonPrintJob(DeviceContext& dc);

}  // namespace host
