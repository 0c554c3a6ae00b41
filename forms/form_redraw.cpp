/*
 * Redraws or changes parts of the current form by walking its item tree with a pair of callbacks,
 * one for containers and one for end items. Each entry point opens a `WalkScope`, puts its
 * parameters into the shared state behind `R()`, and starts the walk; the callbacks read them
 * there and raise `Walk().drawing` around whatever should appear. Direct changes to a current or
 * selected field need no walk. The drawing entry points first ask the redraw filter and do nothing
 * while it holds the field back.
 */
#include "forms/form_redraw.h"

#include <cstdint>

#include "forms/field_values.h"
#include "forms/form_walker.h"
#include "forms/hit_testing.h"
#include "forms/item_draw_services.h"
#include "forms/item_drawing.h"
#include "forms/mouse_input.h"
#include "forms/walk_clip.h"
#include "forms/walk_context.h"

namespace orvandel {
namespace {

// Parameters and results of the walk in progress, kept here because the callbacks' fixed signature
// has no room for them.
struct RedrawState {
  SpecItem* target = nullptr;  // the item of a draw-one or flags walk
  uintptr_t rangeStart = 0, rangeEnd = 0;
  // Broadcast and flag walks.
  DataPtr targetData = nullptr;
  uint16_t modeWord = 0;
  int32_t value = 0;
  bool found = false;
  bool set = false;
  uint16_t bits = 0, mask = 0, expected = 0;
  int inside = 0;  // depth inside the target's subtree
};
RedrawState& R() {
  static RedrawState state;
  return state;
}

uintptr_t Address(DataPtr p) { return reinterpret_cast<uintptr_t>(p); }

// Saves the whole walk state and the event kind for a walk's duration.
class WalkScope {
 public:
  // Fill `R()` only after the scope exists, since its old contents are saved here; a walk started
  // inside another one then gives the outer walk its parameters back.
  WalkScope() : state_(SaveWalkState()), eventKind_(Input().eventKind), redraw_(R()) {}
  ~WalkScope() {
    R() = redraw_;
    Input().eventKind = eventKind_;
    RestoreWalkState(state_);
  }
  WalkScope(const WalkScope&) = delete;
  WalkScope& operator=(const WalkScope&) = delete;

 private:
  SavedWalkState state_;
  uint8_t eventKind_;
  RedrawState redraw_;
};

// ---- draw one ---------------------------------------------------------------

int DrawOneContainer(SpecItem* item, int x, int y, DataPtr data) {
  // Containers before the target are still walked, with drawing left as it is, so that the target
  // is reached at its proper position and data.
  if (item != R().target) return SpecRecursion(item, x, y, data);
  uint8_t saved = Walk().drawing;
  Walk().drawing = 1;
  int r = SpecRecursion(item, x, y, data);
  Walk().drawing = saved;
  return r;
}

int DrawOneEnd(SpecItem* item, int x, int y, DataPtr data) {
  // An end item that is itself the target has no container to switch drawing on, so it is matched
  // here.
  if (Walk().drawing || item == R().target) return DrawSpecEnd(item, x, y, data);
  return 0;
}

void DrawOneWalk(SpecItem* item, bool clipToPort) {
  WalkScope scope;
  R().target = item;
  Walk().drawing = item == Walk().formRoot ? 1 : 0;
  if (clipToPort) WalkForm(DrawOneContainer, DrawOneEnd, WALK_DRAW_ONE);
  else WalkCurrentForm(DrawOneContainer, DrawOneEnd, WALK_DRAW_ONE);
}

bool MergesMenus(const SpecItem* item) {
  if (!IsContainer(item->flags)) return false;
  switch (ContainerKind(item->flags)) {
    case kKindMenuBar:
    case kKindMenuObject:
    case kKindWindowObject:
    case kKindSwitchablePanel: return true;
    default: return false;
  }
}

// ---- data range ----------------------------------------------------------------

bool InRange(DataPtr data) {
  // The end is exclusive: a start of 100 and a length of 4 accept address 103 but not 104.
  uintptr_t a = Address(data);
  return a >= R().rangeStart && a < R().rangeEnd;
}

// Compares a clipped list's whole data block with the changed range. For a range of 100 to 120, a
// list at 104 with length 8 is drawn entirely, one at 96 with length 8 is entered and its fields
// judged singly, and one at 130 is skipped.
int DataRangeContainer(SpecItem* item, int x, int y, DataPtr data) {
  if (!item || !IsContainer(item->flags) || ContainerKind(item->flags) != kKindClippedList)
    return SpecRecursion(item, x, y, data);
  ListItem* list = As<ListItem>(item);
  DataPtr listData = (item->flags & kItemAbsoluteData) ? static_cast<DataPtr>(list->head.absoluteData)
                                                       : OffsetData(data, list->head.data);
  const uintptr_t lo = Address(listData);
  const uintptr_t hi = lo + list->dataLength;
  if (lo >= R().rangeStart && hi <= R().rangeEnd) {
    EndItemCallback savedEnd = WalkEndItemCallback();
    uint8_t savedDrawing = Walk().drawing;
    // The address test is replaced for this subtree only; restoring it afterwards makes later
    // items subject to the range again.
    WalkEndItemCallback() = DrawSpecEnd;
    Walk().drawing = 1;
    int r = SpecRecursion(item, x, y, data);
    Walk().drawing = savedDrawing;
    WalkEndItemCallback() = savedEnd;
    return r;
  }
  if (hi >= R().rangeStart && lo < R().rangeEnd) return SpecRecursion(item, x, y, data);
  return 0;
}

int DataRangeEnd(SpecItem* item, int x, int y, DataPtr data) {
  // Items below the colour box kind that are not value items are left out, even when their data
  // address lies in the range.
  if (!IsValueItem(item->flags) && EndKind(item->flags) < kKindColorBox) return 0;
  if (!InRange(data)) return 0;
  uint8_t saved = Walk().drawing;
  Walk().drawing = 1;
  DrawSpecEnd(item, x, y, data);
  Walk().drawing = saved;
  return 0;
}

// ---- broadcast -----------------------------------------------------------------

int BroadcastEnd(SpecItem* item, int x, int y, DataPtr data) {
  // A null target address accepts each appearance of the item; otherwise the data address must
  // match as well.
  if (item != R().target || (R().targetData && data != R().targetData)) return 0;
  WalkContext& w = Walk();
  // `SetFieldValue` works on the current field, so this appearance has to become current, with its
  // data and position, before the activation routine and the change run.
  w.currentItem = item;
  w.fieldData = data;
  w.x = static_cast<int16_t>(x);
  w.y = static_cast<int16_t>(y);
  if (FieldActivation() && w.activationRoutine) w.activationRoutine(&w);
  SetFieldValue(R().modeWord, R().value);
  R().found = true;
  return 0;
}

// ---- flags ---------------------------------------------------------------------

// Applies the flag rule to one appearance; answers whether it changed.
bool ApplyFlags(SpecItem* item) {
  const RedrawState& r = R();
  uint16_t before = item->flags;
  // With bits 4, mask 3 and expected 1, flags 0x11 become 0x15 while 0x12 stay unchanged. Clearing
  // ignores mask and expected.
  if (r.set && (before & r.mask) == r.expected) item->flags = static_cast<uint16_t>(before | r.bits);
  if (!r.set && (before & r.bits)) item->flags = static_cast<uint16_t>(before & ~r.bits);
  return item->flags != before;
}

int FlagsContainer(SpecItem* item, int x, int y, DataPtr data) {
  if (item != R().target || !IsContainer(item->flags)) return SpecRecursion(item, x, y, data);
  // While the depth is above 0, `FlagsEnd` applies the rule to the end items below the target as
  // well.
  ++R().inside;
  int r = SpecRecursion(item, x, y, data);
  --R().inside;
  return r;
}

int FlagsEnd(SpecItem* item, int x, int y, DataPtr data) {
  if (item != R().target && R().inside == 0) return 0;
  if (!ApplyFlags(item)) return 0;
  uint8_t saved = Walk().drawing;
  Walk().drawing = 1;
  DrawSpecEnd(item, x, y, data);
  Walk().drawing = saved;
  return 0;
}

}  // namespace

void RedrawForm() {
  if (RedrawFilterExcludes()) return;
  WalkScope scope;
  Walk().drawing = 1;
  WalkForm(SpecRecursion, DrawSpecEnd, WALK_DRAW);
}

void RedrawFormRect(int x, int y, int w, int h, int kind, int margin) {
  if (RedrawFilterExcludes()) return;
  WalkScope scope;
  ClipToPort();
  // The margin widens both sides, so w 20 with margin 3 gives 26; 64-bit sums keep large values
  // from overflowing, and a negative margin may leave nothing to draw.
  const int64_t gw = static_cast<int64_t>(w) + 2 * static_cast<int64_t>(margin);
  const int64_t gh = static_cast<int64_t>(h) + 2 * static_cast<int64_t>(margin);
  if (gw <= 0 || gh <= 0) return;
  if (!ClipRect(x - margin, y - margin, static_cast<int>(gw), static_cast<int>(gh))) return;
  if (kind != 0 && kind != 256) return;
  Walk().drawing = 1;
  // Walks without `WalkForm`, which would clip to the port, so the narrowed clip stays in force.
  WalkCurrentForm(SpecRecursion, DrawSpecEnd, WALK_DRAW);
}

void DrawItem(SpecItem* item) {
  if (!item || RedrawFilterExcludes()) return;
  DrawOneWalk(item, true);
  // Redraw parts of 1 merge the menus after drawing, while 0x401 suppresses the merge.
  if (PortIsFrontWindow() && MergesMenus(item) && (RedrawParts() & 1) && !(RedrawParts() & 0x400))
    MergeWindowMenus();
}

// Keeps the clip already in force and never merges menus, unlike `DrawItem`.
void RedrawItemNow(SpecItem* item) {
  if (!item || RedrawFilterExcludes()) return;
  DrawOneWalk(item, false);
}

void RedrawItemWithFlags(uint16_t mask, SpecItem* item) {
  if (!item) return;
  uint16_t saved = RedrawParts();
  // The mask is program-wide and is read again by `DrawItem` after its walk, so it is restored
  // only once that returns.
  RedrawParts() = mask;
  DrawItem(item);
  RedrawParts() = saved;
}

void RedrawWindowItem(uint16_t mask) {
  const WalkContext& w = Walk();
  SpecItem* container = w.currentContainer;
  bool window = w.currentWindow != 0 && container && IsContainer(container->flags) &&
                ContainerKind(container->flags) == kKindWindowObject;
  // Without a current window whose container is a window object, the whole form is redrawn from
  // its root.
  RedrawItemWithFlags(mask, window ? container : w.formRoot);
}

void RedrawCurrentForm() { DrawItem(Walk().currentContainer); }

void RedrawCurrentFormQuiet() {
  bool saved = PaneFraming();
  PaneFraming() = false;
  RedrawCurrentForm();
  PaneFraming() = saved;
}

void RedrawFieldsForData(DataPtr start, int32_t length) {
  if (RedrawFilterExcludes() || length <= 0) return;
  WalkScope scope;
  R().rangeStart = Address(start);
  R().rangeEnd = Address(start) + static_cast<uint32_t>(length);
  Input().eventKind = 0;
  WalkForm(DataRangeContainer, DataRangeEnd, WALK_DATA);
}

bool BroadcastFieldValue(SpecItem* item, DataPtr data, uint16_t modeWord, int32_t value) {
  if (!item) return false;
  bool found = false;
  {
    WalkScope scope;
    R().target = item;
    R().targetData = data;
    R().modeWord = modeWord;
    R().value = value;
    R().found = false;
    Input().eventKind = 0;
    ++WalkAllCount();
    WalkForm(SpecRecursion, BroadcastEnd, WALK_DATA);
    --WalkAllCount();
    // Must be read inside the block, because the scope's destructor overwrites `R()` with the
    // outer walk's state.
    found = R().found;
  }
  return found;
}

bool SetValueOfField(uint16_t modeWord, int32_t value, SpecItem* item, DataPtr data) {
  WalkContext saved;
  SaveWalkContext(&saved);
  // Changes a single selected field, unlike the broadcast; the caller's context is restored even
  // when the selection fails.
  bool found = SelectField(item, data);
  if (found) SetFieldValue(modeWord, value);
  RestoreWalkContext(saved);
  return found;
}

void SetItemFlags(SpecItem* item, bool set, uint16_t bits, uint16_t mask, uint16_t expected) {
  if (!item) return;
  WalkContext& w = Walk();
  // The current end item already has its position and data in the context, so it is changed
  // without a walk; the filter holds back only its drawing, not the flag change.
  if (item == w.currentItem && !IsContainer(item->flags)) {
    R().set = set;
    R().bits = bits;
    R().mask = mask;
    R().expected = expected;
    if (ApplyFlags(item) && !RedrawFilterExcludes()) DrawSpecEnd(item, w.x, w.y, w.fieldData);
    return;
  }
  if (!w.formRoot) return;
  WalkScope scope;
  R().target = item;
  R().set = set;
  R().bits = bits;
  R().mask = mask;
  R().expected = expected;
  R().inside = 0;
  WalkForm(FlagsContainer, FlagsEnd, WALK_NAVIGATE);
}

}  // namespace orvandel
