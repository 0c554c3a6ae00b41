// The CUPS destinations as host printers.
//
// When the build finds libcups, every destination CUPS lists becomes a
// printer of its name, with the paper of its default "media" (A4 when it
// names none the host knows) at its default "printer-resolution" (300 dpi
// when it gives none, at most 600), without an unprintable margin; the
// destination CUPS marks as default is the host's default printer (behind
// the virtual printer while that is installed).  The list is read once and
// again when a print or page-setup dialog opens (RefreshCupsDestinations).
// A finished job is handed to CUPS as one PDF file titled with the
// document's name; CUPS's own text tells why a job was not taken.
// Without libcups the list is empty.
//
// Tests put a list and a submit function of their own in place of CUPS.
// User-interface thread only.
#pragma once

#include <string>
#include <vector>

namespace host {

struct CupsDestination {
  std::string name;
  bool isDefault = false;
  int dpi = 300;
  int paperWidth = 2480;  // pixels at dpi (A4 at 300 dpi)
  int paperHeight = 3508;
};

std::vector<CupsDestination> CupsDestinations();
void RefreshCupsDestinations();
// Hands the PDF file to the destination as one job; false with CUPS's text.
bool SubmitCupsJob(const std::string& destination, const std::string& pdfPath, const std::string& title,
                   std::string* error);

using CupsListFunction = std::vector<CupsDestination> (*)();
using CupsSubmitFunction = bool (*)(const std::string& destination, const std::string& pdfPath,
                                    const std::string& title, std::string* error);
// Tests: the list and the submit function used instead of CUPS (null for
// CUPS itself).
void SetCupsForTesting(CupsListFunction list, CupsSubmitFunction submit);

}  // namespace host
