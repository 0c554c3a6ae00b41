/*
 * Lists CUPS queues as printers and hands finished PDF files to them. The list is read on the
 * first request and kept until it is refreshed or the test functions change. Functions set by
 * SetCupsForTesting take precedence over libcups; in a build without libcups the fallback list is
 * empty and submitting fails with a message.
 */
#include "host/gdi/cups_printers.h"

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <optional>

#if ORVANDEL_HAVE_CUPS
#include <cups/cups.h>
#include <cups/pwg.h>
#endif

namespace host {
namespace {

// The finest resolution a page is drawn at: an A4 page at 600 dpi is
// 140 MB of pixels.
[[maybe_unused]] constexpr int kMostDpi = 600;

// The mutex guards the other three members. The optional tells a list not yet read from one that
// was read and came out empty, which is not asked for again.
struct CupsState {
  std::mutex mutex;
  std::optional<std::vector<CupsDestination>> cached;
  CupsListFunction list = nullptr;
  CupsSubmitFunction submit = nullptr;
};

CupsState& State() {
  static CupsState state;
  return state;
}

#if ORVANDEL_HAVE_CUPS
std::vector<CupsDestination> ListFromCups() {
  std::vector<CupsDestination> out;
  cups_dest_t* dests = nullptr;
  const int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
  for (int i = 0; i < count; ++i) {
    const cups_dest_t& d = dests[i];
    // A queue's saved instances are skipped, so each queue is listed once.
    if (!d.name || d.instance) continue;  // instances share their queue's paper
    CupsDestination dest;
    dest.name = d.name;
    dest.isDefault = d.is_default != 0;
    // The default resolution ("600dpi" or "600x600dpi"), held to what a
    // page in memory can take.
    if (const char* resolution = cupsGetOption("printer-resolution", d.num_options, d.options)) {
      int x = 0, y = 0;
      // "600x300dpi" matches the first form and the larger value, 600, counts. "1200dpi" stops the
      // first form after one number, matches the second and is clamped to 600.
      if (std::sscanf(resolution, "%dx%ddpi", &x, &y) == 2 || std::sscanf(resolution, "%ddpi", &x) == 1) {
        dest.dpi = std::clamp(std::max(x, y), 72, kMostDpi);
      }
    }
    // PWG sizes are in hundredths of a millimetre; A4 without one.
    long long width = 21000, length = 29700;
    if (const char* media = cupsGetOption("media", d.num_options, d.options)) {
      // A media name that is not recognised leaves the A4 size in place.
      if (pwg_media_t* size = pwgMediaForPWG(media); size && size->width > 0 && size->length > 0) {
        width = size->width;
        length = size->length;
      }
    }
    // An inch is 2540 hundredths of a millimetre, so a width of 21000 at 300 dpi gives 2480
    // pixels, rounded down.
    dest.paperWidth = static_cast<int>(width * dest.dpi / 2540);
    dest.paperHeight = static_cast<int>(length * dest.dpi / 2540);
    out.push_back(dest);
  }
  // CUPS allocated the array; the names were copied into strings above, so nothing in out points
  // into it.
  cupsFreeDests(count, dests);
  return out;
}

bool SubmitToCups(const std::string& destination, const std::string& pdfPath, const std::string& title,
                  std::string* error) {
  const int job = cupsPrintFile2(CUPS_HTTP_DEFAULT, destination.c_str(), pdfPath.c_str(), title.c_str(), 0, nullptr);
  // CUPS answers a job number above zero on success and 0 on failure; error is written only on
  // failure.
  if (job > 0) return true;
  if (error) *error = cupsLastErrorString() ? cupsLastErrorString() : "the job was not taken";
  return false;
}
#else
std::vector<CupsDestination> ListFromCups() { return {}; }
bool SubmitToCups(const std::string&, const std::string&, const std::string&, std::string* error) {
  if (error) *error = "CUPS is not built in";
  return false;
}
#endif

}  // namespace

std::vector<CupsDestination> CupsDestinations() {
  CupsState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  // The list function runs with the mutex held, so it must not call back into the functions here,
  // or it would deadlock.
  if (!s.cached) s.cached = s.list ? s.list() : ListFromCups();
  return *s.cached;
}

void RefreshCupsDestinations() {
  CupsState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.cached.reset();
}

bool SubmitCupsJob(const std::string& destination, const std::string& pdfPath, const std::string& title,
                   std::string* error) {
  CupsSubmitFunction submit;
  {
    CupsState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    // Only the pointer is fetched under the lock. The submission runs outside it, so a slow job
    // does not hold up callers that want the list.
    submit = s.submit;
  }
  return submit ? submit(destination, pdfPath, title, error) : SubmitToCups(destination, pdfPath, title, error);
}

void SetCupsForTesting(CupsListFunction list, CupsSubmitFunction submit) {
  CupsState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.list = list;
  s.submit = submit;
  // Without this, a list cached earlier would still be answered in place of the new function's.
  s.cached.reset();
}

}  // namespace host
