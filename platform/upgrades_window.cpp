#include "platform/upgrades_window.h"

#include <algorithm>

#include "forms/bitmap_textures.h"
#include "forms/form_walker.h"
#include "forms/item_drawing.h"
#include "forms/mouse_input.h"
#include "forms/walk_context.h"
#include "host/gdi/clip.h"
#include "host/gdi/dc.h"
#include "host/user/message_queue.h"
#include "host/user/paint.h"
#include "platform/dialog_window.h"
#include "platform/drawing_port.h"
#include "platform/drawing_primitives.h"
#include "platform/front_window_close.h"
#include "platform/text_tables.h"
#include "platform/window_manager.h"

namespace orvandel {
namespace {

constexpr int kOfferPictureX = 75, kOfferPictureSize = 55;
constexpr int kOfferLabelX = 143, kOfferLabelWidth = 122, kOfferLabelHeight = 14;
constexpr int kUpgradesX = 20, kUpgradesY = 20;
// The hover update runs from a timer of the window every 50 ms.
constexpr host::UINT kHoverTimerId = 0x5547;
constexpr host::UINT kHoverTimerMs = 50;

// The index page: a pair per offer (picture, label), the close area, the end.
UpgradeHotspot indexHotspots[2 * kUpgradesMaxOffers + 2] = {
    {kOfferPictureX, 50, kOfferPictureSize, kOfferPictureSize, kHotspotPage, 1},
    {kOfferLabelX, 50, kOfferLabelWidth, kOfferLabelHeight, kHotspotPage, 1},
    {kOfferPictureX, 136, kOfferPictureSize, kOfferPictureSize, kHotspotPage, 2},
    {kOfferLabelX, 136, kOfferLabelWidth, kOfferLabelHeight, kHotspotPage, 2},
    {kOfferPictureX, 222, kOfferPictureSize, kOfferPictureSize, kHotspotPage, 3},
    {kOfferLabelX, 222, kOfferLabelWidth, kOfferLabelHeight, kHotspotPage, 3},
    {kOfferPictureX, 308, kOfferPictureSize, kOfferPictureSize, kHotspotPage, 4},
    {kOfferLabelX, 308, kOfferLabelWidth, kOfferLabelHeight, kHotspotPage, 4},
    {0, 350, 70, 18, kHotspotClose, 0},
    {},
};
// Every offer page: back to the index, on to the order page, the end.
const UpgradeHotspot offerHotspots[] = {
    {0, 350, 70, 18, kHotspotPage, 0},
    {80, 350, 160, 18, kHotspotPage, kUpgradesOrderPage},
    {},
};
// The order page has no areas.
const UpgradeHotspot orderHotspots[] = {{}};

struct UpgradesState {
  uint8_t page = 0;
  host::POINT hover{-1, -1};
  WindowRecord* window = nullptr;
};

UpgradesState& Upgrades() {
  static UpgradesState state;
  return state;
}

// The page item draws the page of the page byte; a click on it is the
// window's click.
int DrawPageItem(SpecItem*, int, int, DataPtr data) {
  UpgradesPageItem(data ? *data : Upgrades().page);
  return 0;
}
int ClickPageItem(SpecItem*, int, int, DataPtr) {
  UpgradesClick();
  return 0;
}

RoutineItem pageItem{SpecItem{kKindRoutineObject}, ClickPageItem, DrawPageItem};
RoutineContainerItem contentItem{SpecItem{kKindRoutine}, UpgradesContent, &pageItem.item};

bool InsideHotspot(const UpgradeHotspot& h, int x, int y) {
  return x >= h.x && x <= h.x + h.width && y >= h.y && y <= h.y + h.height;
}

// The window's form walked with the walk's drawing flag as given.  The form
// engine draws routine items once its item drawing is built; until then the
// content routine runs the page item's draw routine itself (see
// UpgradesContent).
void WalkUpgradesForm(bool drawing) {
  WindowRecord* record = CurrentWindowRecord();
  if (!record || !record->form) return;
  WalkContext saved;
  SaveWalkContext(&saved);
  Walk().formRoot = record->form;
  Walk().drawing = drawing ? 1 : 0;
  WalkForm(SpecRecursion, DrawSpecEnd, 0);
  RestoreWalkContext(saved);
}

// The window's slots.  The dialog window's own draw slot erases and its
// click goes to the form engine's click tracking, neither of which reaches
// routine items yet: these walk the form themselves.
int32_t UpgradesDraw(int32_t, int32_t, int32_t) {
  WalkUpgradesForm(true);
  return 0;
}
int32_t UpgradesMouseDown(int32_t, int32_t, int32_t) {
  UpgradesClick();
  return 0;
}

void HoverWalk() { WalkUpgradesForm(false); }

// The periodic hover pass, as the form engine's idle walk will run it.
void HoverTimer(host::HWND hwnd, host::UINT, host::UINT, host::DWORD) {
  WindowRecord* record = WindowRecordFromHwnd(hwnd);
  if (!record || record != UpgradesWindow() || Input().buttons) return;
  CallWindowHandler(record, HoverWalk);
}

void UpgradesClosed(void*) {
  UpgradesState& u = Upgrades();
  u.window = nullptr;
  u.hover = host::POINT{-1, -1};
}

// The page's bitmap drawn over the box only (the clip narrowed to it).
void RedrawPageIn(int page, int x, int y, int w, int h) {
  host::HDC dc = Port().dc;
  if (!dc) return;
  const int saved = host::SaveDC(dc);
  host::IntersectClipRect(dc, x, y, x + w, y + h);
  DrawUpgradePage(page);
  host::RestoreDC(dc, saved);
}

}  // namespace

uint8_t& UpgradesPage() { return Upgrades().page; }
host::POINT UpgradesHoverPoint() { return Upgrades().hover; }
SpecItem* UpgradesForm() { return &contentItem.item; }

WindowRecord* UpgradesWindow() {
  UpgradesState& u = Upgrades();
  if (u.window && (!IsLiveWindowRecord(u.window) || u.window != DialogWindow())) u.window = nullptr;
  return u.window;
}

const UpgradeHotspot* UpgradeHotspots(int page) {
  if (page == 0) return indexHotspots;
  if (page >= 1 && page < kUpgradesPageCount) return offerHotspots;
  if (page == kUpgradesOrderPage) return orderHotspots;
  return nullptr;
}

int UpgradePageBitmap(int page) {
  int id = 0;
  if (page >= 0 && page < kUpgradesPageCount) id = kUpgradesFirstBitmap + page;
  else if (page == kUpgradesOrderPage) id = kUpgradesOrderBitmap;
  else return 0;
  if (LanguageBase() / 100 == kLanguageGerman) id += kUpgradesGermanOffset;
  return id;
}

int CountUpgradeOffers() {
  int count = 0;
  for (int i = 1; i <= kUpgradesMaxOffers; ++i) {
    if (!BitmapResourceExists(kUpgradesFirstBitmap + i) &&
        !BitmapResourceExists(kUpgradesFirstBitmap + kUpgradesGermanOffset + i))
      break;
    ++count;
  }
  return count;
}

void LayoutUpgradeOffers(int count) {
  if (count <= 0) {
    count = CountUpgradeOffers();
    if (count == 0) return;
  }
  if (count > kUpgradesMaxOffers) return;
  const int start = count <= 2 ? 63 : 50, step = count <= 2 ? 100 : 86;
  for (int n = 1; n <= kUpgradesMaxOffers; ++n) {
    UpgradeHotspot& picture = indexHotspots[2 * (n - 1)];
    UpgradeHotspot& label = indexHotspots[2 * (n - 1) + 1];
    const bool shown = n <= count;
    picture.kind = label.kind = shown ? kHotspotPage : kHotspotHidden;
    if (shown) picture.y = label.y = start + (n - 1) * step;
  }
}

void OpenUpgradesWindow() {
  UpgradesState& u = Upgrades();
  u.page = 0;
  LayoutUpgradeOffers(0);
  WindowRecord* record = OpenDialog(kUpgradesTitle, UpgradesForm(), &u.page, kUpgradesX, kUpgradesY, kUpgradesWidth,
                                    kUpgradesHeight, kDialogWrap | kDialogCentre);
  if (!record) return;
  // Set once the window is open, so that it is this window's (a callback
  // set before would belong to a dialog window still open).
  SetDialogCloseCallback(UpgradesClosed, nullptr);
  u.window = record;
  u.hover = host::POINT{-1, -1};
  record->slots[kSlotDraw] = UpgradesDraw;
  record->slots[kSlotMouseDown] = UpgradesMouseDown;
  if (record->window) {
    host::SetTimer(record->window, kHoverTimerId, kHoverTimerMs, HoverTimer);
    host::InvalidateRect(record->window, nullptr, host::FALSE);
  }
}

int UpgradesContent(SpecItem* item, int, int, DataPtr data) {
  // The form engine's drawing of a routine item: its draw routine at the
  // item's place (the window's origin).
  if (Walk().drawing && item && EndKind(item->flags) == kKindRoutineObject) {
    if (ItemRoutine draw = As<RoutineItem>(item)->draw) draw(item, 0, 0, data);
  }
  UpgradesHover(data ? *data : Upgrades().page, Input().mouseX, Input().mouseY);
  return 0;
}

void DrawUpgradePage(int page) {
  const int id = UpgradePageBitmap(page);
  if (id && BitmapResourceExists(id)) {
    DrawBitmapById(id, 0, 0);
  } else {
    EraseBox(0, 0, kUpgradesWidth, kUpgradesHeight);
  }
}

void UpgradesPageItem(int page) {
  DrawUpgradePage(page);
  Upgrades().hover = host::POINT{-1, -1};
}

void UpgradesHover(int page, int x, int y) {
  UpgradesState& u = Upgrades();
  const UpgradeHotspot* list = UpgradeHotspots(page);
  for (const UpgradeHotspot* h = list; h && h->kind != kHotspotEnd; ++h) {
    if (h->kind == kHotspotHidden) continue;
    const bool now = InsideHotspot(*h, x, y), before = InsideHotspot(*h, u.hover.x, u.hover.y);
    if (now && !before) {
      DrawBox(h->x, h->y, h->width, h->height, kHotspotFrameStyle);
    } else if (before && !now) {
      RedrawPageIn(page, h->x - kHotspotRedrawMargin, h->y - kHotspotRedrawMargin,
                   h->width + 2 * kHotspotRedrawMargin, h->height + 2 * kHotspotRedrawMargin);
    }
  }
  u.hover = host::POINT{x, y};
}

const UpgradeHotspot* UpgradeHotspotAt(const UpgradeHotspot* list, int x, int y) {
  if (!list) return nullptr;
  const UpgradeHotspot* h = list;
  for (; h->kind != kHotspotEnd; ++h) {
    if (h->kind != kHotspotHidden && InsideHotspot(*h, x, y)) return h;
  }
  return h;
}

void UpgradesClick() {
  UpgradesState& u = Upgrades();
  const UpgradeHotspot* h = UpgradeHotspotAt(UpgradeHotspots(u.page), Input().mouseX, Input().mouseY);
  if (!h) return;
  if (h->kind == kHotspotClose) {
    CloseFrontWindow();
  } else if (h->kind == kHotspotPage && h->page >= 0 && h->page <= kUpgradesOrderPage) {
    u.page = static_cast<uint8_t>(h->page);
    UpgradesPageItem(u.page);
    while (MouseButtons()) {
    }
  }
}

void ResetUpgradesWindowForTesting() {
  Upgrades() = UpgradesState{};
  LayoutUpgradeOffers(kUpgradesMaxOffers);
}

}  // namespace orvandel
