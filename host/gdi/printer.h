// The host's printers: printer DCs at printer resolution.
//
// - The virtual printer (default name "Virtual Printer"), while installed
//   (it is at start; the program removes it): its pages are kept as surfaces
//   for tests to read back.  It is the default printer while installed.
// - "PDF File", always there (A4 at 300 dpi, no unprintable margin): StartDoc
//   asks for the file with the host's Save dialog (PDF filter) unless
//   DOCINFO names an output; Cancel fails StartDoc with ERROR_CANCELLED.
//   The pages are written into a temporary file beside the target
//   (host/gdi/pdf_writer.h), which EndDoc renames to the target; an aborted
//   or failed job removes it.  A folder that cannot be written or a page
//   that cannot be written is told in a message box naming the file and the
//   system's reason, and the call fails with ERROR_PRINT_CANCELLED.
// - One printer per CUPS destination (host/gdi/cups_printers.h): the pages
//   go into a temporary PDF file, which EndDoc hands to CUPS as one job
//   titled with the document's name and then removes; a job CUPS does not
//   take is told in a message box with CUPS's text, and EndDoc fails with
//   ERROR_PRINT_CANCELLED.
//
// CreateDC(nullptr, name, nullptr, devMode) with a printer's name gives a
// printer DC, CreateIC an information context of the same device; a device
// mode whose orientation field says landscape turns the paper.  Between
// StartPage and EndPage drawing goes to the current page; EndPage keeps it
// in the document (the virtual printer) or writes it (PDF File), and EndDoc
// files the document.  Every ended document is listed in PrintedDocuments.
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

inline constexpr char kPdfFilePrinterName[] = "PDF File";

enum class PrinterKind { kVirtual, kPdfFile, kCups };
struct PrinterInfo {
  PrinterKind kind = PrinterKind::kVirtual;
  VirtualPrinter device;  // name and geometry
};
// The installed printers: the virtual printer (while installed), "PDF
// File", then the CUPS destinations (host/gdi/cups_printers.h).
std::vector<PrinterInfo> InstalledPrinters();
// The printer of that name (case ignored); false when none is installed.
bool FindPrinter(const std::string& name, PrinterInfo* out);
// The virtual printer while installed, else CUPS's default destination,
// else "PDF File".
std::string DefaultPrinterName();
// The file name the Save dialog proposes for a job's PDF file: the
// document's name without its extension, every character a file system
// may refuse ('/', '\\', ':', '*', '?', '"', '<', '>', '|', control
// characters) as '_', then ".pdf"; empty for a job without a name.
std::string ProposedPdfName(const char* documentName);
void SetVirtualPrinterInstalled(bool installed);
bool VirtualPrinterInstalled();

struct PrintedDocument {
  std::string name;
  std::string printer;
  std::vector<std::shared_ptr<Surface>> pages;  // the virtual printer's
  int pageCount = 0;
  std::string output;  // PDF File: the file written ("" when none remains)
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
// The job of a new printer DC: the printer of that name, its paper turned
// when the device mode (may be null) says landscape; null for no printer.
std::shared_ptr<PrintJob> OpenPrinterJob(const char* name, const void* devMode);
bool GetPrinterGeometry(const PrintJob& job, PrinterGeometry* out);
std::shared_ptr<Surface> CurrentPageSurface(const DeviceContext& dc);
void AbandonPrintJob(DeviceContext& dc);

}  // namespace host
