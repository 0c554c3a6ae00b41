/*
 * Keeps the screen's measurements and drawing handles in one shared record that owns the handles.
 * An update replaces them all, deleting the old region and contexts as it goes, so it can be
 * repeated on a display change. Contexts and region are released by separate calls, and each
 * handle is zeroed afterwards so that a second release does nothing.
 */
#include "platform/screen_objects.h"

#include "host/gdi/clip.h"
#include "host/gdi/dc.h"
#include "host/gdi/objects.h"
#include "host/user/metrics.h"
#include "host/user/window_constants.h"
#include "platform/cursors.h"

namespace orvandel {
namespace {

struct ScreenObjects {
  host::RECT screenArea{};
  host::HRGN screenRegion = 0;
  host::HDC displayDC = 0;
  host::HDC memoryDC[2] = {};
  int scrollMetrics[4] = {};
  host::RECT virtualScreen{};
};

ScreenObjects& State() {
  static ScreenObjects state;
  return state;
}

}  // namespace

void UpdateScreenArea() {
  ScreenObjects& s = State();
  host::RECT area{};
  // If the work area cannot be read, the whole primary screen stands in for it.
  if (!host::SystemParametersInfoA(host::SPI_GETWORKAREA, 0, &area, 0)) {
    area = host::RECT{0, 0, host::GetSystemMetrics(host::SM_CXSCREEN), host::GetSystemMetrics(host::SM_CYSCREEN)};
  }
  s.screenArea = area;
  if (s.screenRegion) host::DeleteObject(s.screenRegion);
  s.screenRegion = host::CreateRectRgnIndirect(&area);
  // Order: vertical bar width, its arrow height, horizontal bar height, its arrow width.
  s.scrollMetrics[0] = host::GetSystemMetrics(host::SM_CXVSCROLL);
  s.scrollMetrics[1] = host::GetSystemMetrics(host::SM_CYVSCROLL);
  s.scrollMetrics[2] = host::GetSystemMetrics(host::SM_CYHSCROLL);
  s.scrollMetrics[3] = host::GetSystemMetrics(host::SM_CXHSCROLL);
  int left = host::GetSystemMetrics(host::SM_XVIRTUALSCREEN), top = host::GetSystemMetrics(host::SM_YVIRTUALSCREEN);
  // The origin can be negative with a monitor left of the primary: left -1920 and width 3840 give
  // right 1920.
  s.virtualScreen = host::RECT{left, top, left + host::GetSystemMetrics(host::SM_CXVIRTUALSCREEN),
                               top + host::GetSystemMetrics(host::SM_CYVIRTUALSCREEN)};
  // Handles obtained earlier from DisplayDC() are invalid from here on; callers must fetch the new
  // one.
  DeleteScreenDCs();
  s.displayDC = host::CreateDC("DISPLAY", nullptr, nullptr, nullptr);
  s.memoryDC[0] = host::CreateCompatibleDC(s.displayDC);
  s.memoryDC[1] = host::CreateCompatibleDC(s.displayDC);
}

host::RECT ScreenArea() { return State().screenArea; }
host::HDC DisplayDC() { return State().displayDC; }

void DeleteScreenDCs() {
  ScreenObjects& s = State();
  for (host::HDC& dc : s.memoryDC) {
    if (dc) host::DeleteDC(dc);
    dc = 0;
  }
  if (s.displayDC) host::DeleteDC(s.displayDC);
  s.displayDC = 0;
}

void FreeScreenObjects() {
  ScreenObjects& s = State();
  FreeCachedCursors();
  if (s.screenRegion) host::DeleteObject(s.screenRegion);
  s.screenRegion = 0;
  DeleteScreenRegion();
}

void DeleteScreenRegion() {}

void ResetScreenObjectsForTesting() {
  ScreenObjects& s = State();
  // The handles go before the record is cleared, or they would be lost undeleted.
  DeleteScreenDCs();
  if (s.screenRegion) host::DeleteObject(s.screenRegion);
  s = ScreenObjects{};
}

}  // namespace orvandel
