// The upgrades window: the Help menu's "Upgrade..." shows, in the dialog
// window (platform/dialog_window.h), pages of pictures with clickable
// areas: an index page with up to four offers, one page per offer, and the
// page an offer's order area leads to.
//
// Pages 0 to 4 show bitmaps 6000 to 6004 (6100 to 6104 when the interface
// language is German); page 5 shows bitmap 6010, which the resources lack,
// and has no areas.  The index page's areas come in a pair per offer n: the
// 55 x 55 picture at x 75 and the 122 x 14 label at x 143, both leading to
// page n, laid out by the number of offers present; and the close area
// (0, 350, 70 x 18).  Every offer page has the back area (0, 350, 70 x 18)
// to page 0 and the order area (80, 350, 160 x 18) to page 5.  The area
// under the mouse is framed; a click on an area goes to its page or closes
// the window.
//
// The window's form is a routine container whose routine is
// `UpgradesContent`, holding the page item (a routine item drawing the page
// of the page byte, which is the form's data).  User-interface thread only.
#pragma once

#include <cstdint>

#include "forms/form_tree.h"
#include "host/types.h"

namespace orvandel {

inline constexpr char kUpgradesTitle[] = "Quorin Upgrades";
inline constexpr int kUpgradesWidth = 592;
inline constexpr int kUpgradesHeight = 400;
inline constexpr int kUpgradesPageCount = 5;  // pages 0-4 in the table
inline constexpr int kUpgradesOrderPage = 5;
inline constexpr int kUpgradesFirstBitmap = 6000;
inline constexpr int kUpgradesGermanOffset = 100;
inline constexpr int kUpgradesOrderBitmap = 6010;
inline constexpr int kUpgradesMaxOffers = 4;
inline constexpr uint16_t kHotspotFrameStyle = 0x6000;
inline constexpr int kHotspotRedrawMargin = 4;

enum UpgradeHotspotKind : int32_t {
  kHotspotEnd = 0,     // ends the list
  kHotspotClose = 1,   // closes the window
  kHotspotPage = 2,    // goes to `page`
  kHotspotHidden = 3,  // not shown and not clickable
};

// One clickable area, in window coordinates.
struct UpgradeHotspot {
  int32_t x = 0, y = 0, width = 0, height = 0;
  int32_t kind = kHotspotEnd;
  int32_t page = 0;
};

// The page byte: the page shown (the form's data).
uint8_t& UpgradesPage();
// The hotspot list of a page (0-5); null for another page.
const UpgradeHotspot* UpgradeHotspots(int page);
// The bitmap a page shows in the current language; 0 for no page.
int UpgradePageBitmap(int page);

// Page 0, the index laid out, the dialog window opened at (20, 20),
// 592 x 400, centred on the monitor there.
void OpenUpgradesWindow();
// 0-4: how many offers i = 1, 2 ... in a row have bitmap 6000 + i or 6100 + i.
int CountUpgradeOffers();
// A count of 0 or less asks CountUpgradeOffers (nothing when that gives 0);
// above 4 changes nothing.  The offer pairs 1 to count stand at y start +
// (n - 1) x step, (63, 100) for 1 or 2 offers, (50, 86) for 3 or 4; the
// pairs above count are hidden.
void LayoutUpgradeOffers(int count);
// The form's content routine: the page item drawn when the walk draws,
// then the hover update for the mouse.
int UpgradesContent(SpecItem* item, int x, int y, DataPtr data);
// The page's bitmap at (0, 0); a page without a bitmap in the resources
// leaves the window erased.
void DrawUpgradePage(int page);
// The page drawn and the hover position forgotten (-1, -1).
void UpgradesPageItem(int page);
// For each visible area of the page: entered since the last call, it is
// framed (DrawBox style 0x6000); left, the page is drawn again in the area
// grown by 4 pixels.  The point is remembered.
void UpgradesHover(int page, int x, int y);
host::POINT UpgradesHoverPoint();
// The click: the area of the current page under the mouse closes the front
// window (kind 1) or goes to its page (kind 2: the page drawn, then the
// button waited for).
void UpgradesClick();
// The first visible area holding the point (edges included); the end
// record when none does.
const UpgradeHotspot* UpgradeHotspotAt(const UpgradeHotspot* list, int x, int y);

// The form shown (the routine container) and the open window's record.
SpecItem* UpgradesForm();
struct WindowRecord;
WindowRecord* UpgradesWindow();

// Tests: the page, the layout and the hover position back to the start.
void ResetUpgradesWindowForTesting();

}  // namespace orvandel
