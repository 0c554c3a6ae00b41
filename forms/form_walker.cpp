/*
 * Walks a form tree recursively, turning relative boxes and data offsets into screen positions and
 * data addresses, and hands each end item it reaches to the current end callback. WalkCurrentForm
 * resets the shared walk context and starts at the root; WalkItems instead saves that state, walks
 * a given list and restores it. SpecRecursion handles one item and passes children to WalkChild,
 * which goes back through the container callback, so a caller's own callback sees the nested items
 * too. The context carries the current size, clip and container, so code that changes it for a
 * subtree must put it back for the siblings. A non-zero answer ends the walk and travels up
 * unchanged.
 */
#include "forms/form_walker.h"

#include <algorithm>
#include <optional>

#include "forms/color_records.h"
#include "forms/editor_frame.h"
#include "forms/editor_window_fields.h"
#include "forms/field_values.h"
#include "forms/item_drawing.h"
#include "forms/mouse_input.h"
#include "forms/popup_lists.h"
#include "forms/screen_port.h"
#include "forms/walk_clip.h"
#include "host/mem/bytes.h"
#include "platform/alerts.h"
#include "platform/boxed_text.h"
#include "platform/drawing_port.h"
#include "platform/drawing_primitives.h"
#include "platform/menu_objects.h"
#include "song/change_queue.h"

namespace orvandel {
namespace {

inline constexpr uint16_t kShadowFrame = 0xE000;
inline constexpr uint16_t kTextRowFormat = 26;
inline constexpr int kFindSpecLimit = 4096;

// Descends through the installed container callback rather than calling SpecRecursion directly, so
// that a special walk can inspect or stop at nested items. A null child counts as walked and
// answers 0.
int WalkChild(SpecItem* child, int x, int y, DataPtr data) {
  if (!child) return 0;
  ContainerCallback walk = WalkContainerCallback();
  return walk ? walk(child, x, y, data) : SpecRecursion(child, x, y, data);
}

// Keeps the current box size of the walk context across the walk of a
// container or of an end item with its own box, so that the siblings that
// follow take the parent's size.
class SizeScope {
 public:
  SizeScope() : w_(Walk().w), h_(Walk().h) {}
  ~SizeScope() {
    Walk().w = w_;
    Walk().h = h_;
  }
  SizeScope(const SizeScope&) = delete;
  SizeScope& operator=(const SizeScope&) = delete;

 private:
  int16_t w_, h_;
};

// The container, its origin and its data of the innermost list or
// horizontal array, set for the time of its walk.
class ContainerScope {
 public:
  // The origin is narrowed to 16 bits in the context, while the walk itself goes on with the full
  // int coordinates.
  ContainerScope(SpecItem* item, int x, int y, DataPtr data) {
    WalkContext& w = Walk();
    container_ = w.currentContainer;
    x_ = w.containerX;
    y_ = w.containerY;
    data_ = w.containerData;
    w.currentContainer = item;
    w.containerX = static_cast<int16_t>(x);
    w.containerY = static_cast<int16_t>(y);
    w.containerData = data;
  }
  ~ContainerScope() {
    WalkContext& w = Walk();
    w.currentContainer = container_;
    w.containerX = x_;
    w.containerY = y_;
    w.containerData = data_;
  }
  ContainerScope(const ContainerScope&) = delete;
  ContainerScope& operator=(const ContainerScope&) = delete;

 private:
  SpecItem* container_;
  int16_t x_, y_;
  DataPtr data_;
};

// A non-zero walk-all count switches off the clip tests, so items outside the clip are visited as
// well.
bool VisibilityTested() { return WalkAllCount() == 0; }

int WalkList(ListItem* list, int x, int y, DataPtr data) {
  WalkContext& w = Walk();
  // The background goes down before the children, which would otherwise be painted over. It is
  // left out when RedrawParts bit 0 is clear, so the items can be redrawn without erasing the
  // list.
  if (w.drawing && list->fillStyle && (RedrawParts() & 1)) DrawBox(x, y, w.w, w.h, list->fillStyle);
  if (list->count <= 0) list->count = static_cast<int16_t>(std::min<size_t>(list->run.size(), 0x7FFF));
  // The stored count may be smaller than the run, which walks only its first items, but it can
  // never lead past the end of the run.
  size_t count = std::min(static_cast<size_t>(list->count), list->run.size());
  ContainerScope scope(list->spec(), x, y, data);
  for (size_t i = 0; i < count; ++i) {
    if (int r = WalkChild(list->run[i], x, y, data)) return r;
  }
  return 0;
}

// A horizontal array drawn as one text run: a plain one-character number
// child, one data byte and 8 pixels per cell.
bool IsTextRow(const ArrayItem* a) {
  // The whole flags word is compared, so a number with any extra bit, such as a highlight or its
  // own change routine, is drawn cell by cell instead.
  const SpecItem* child = a->child;
  return child && child->flags == kKindNumber && As<ValueHead>(child)->format == kTextRowFormat &&
         a->dataStep == 1 && a->step == 8;
}

int WalkArray(ArrayItem* a, bool horizontal, int x, int y, DataPtr data) {
  WalkContext& w = Walk();
  int step = a->step;
  int extent = horizontal ? w.w : w.h;
  // Only whole cells count: an extent of 50 with step 8 gives 6 cells. A zero step gives none and
  // avoids the division.
  int count = step > 0 && extent > 0 ? extent / step : 0;
  a->cellCount = static_cast<int16_t>(count);
  if (w.drawing && a->fillStyle) DrawBox(x, y, w.w, w.h, a->fillStyle);
  if (count <= 0 || !a->child) return 0;
  // The full box is kept for the visibility test because the context size becomes that of one cell
  // next. SpecRecursion's SizeScope restores the array's outer size on all the returns below.
  int boxW = w.w, boxH = w.h;
  int16_t cell = static_cast<int16_t>(a->cellWidth ? a->cellWidth : step);
  if (horizontal) w.w = cell;
  else w.h = cell;
  int first = 0, end = count;
  if (VisibilityTested()) {
    if (ItemVisibility(x, y, boxW, boxH) == 0) return 0;
    int64_t origin = horizontal ? x : y;
    int64_t lowEdge = horizontal ? w.clipLeft : w.clipTop;
    int64_t highEdge = horizontal ? w.clipRight : w.clipBottom;
    // Only cells touching the clip are walked. With x 100, step 8 and 10 cells, a clip from 117 to
    // 141 gives first 17 / 8 = 2 and end (41 + 7) / 8 = 6, so cells 2 to 5 are walked. Rounding
    // down at the start and up at the end keeps cells that are partly visible.
    if (lowEdge > origin) first = static_cast<int>(std::min<int64_t>(count, (lowEdge - origin) / step));
    int64_t reach = highEdge - origin;
    int64_t past = reach <= 0 ? 0 : (reach + step - 1) / step;
    end = static_cast<int>(std::min<int64_t>(count, past));
  }
  if (end <= first) return 0;
  // Only a horizontal array becomes the current container; the cells of a vertical one keep the
  // container around it.
  std::optional<ContainerScope> keep;
  if (horizontal) keep.emplace(a->spec(), x, y, data);
  int cx = horizontal ? x + first * step : x;
  int cy = horizontal ? y : y + first * step;
  // Position and data skip the same number of cells, so the first visible cell still shows its own
  // data.
  DataPtr cdata = OffsetData(data, first * a->dataStep);
  int cells = end - first;
  if (horizontal && w.drawing && IsTextRow(a)) {
    const char* text = reinterpret_cast<const char*>(data);
    // The row's bytes may hold a TextID instead of characters, in which case the resolved string
    // is drawn. Fewer than four cells cannot hold the 32-bit ID, so they are taken as plain
    // characters. The first visible cell is added afterwards, as an index into whichever text was
    // chosen.
    if (count >= 4 && IsTextID(host::Load32(data))) text = ResolveTextID(host::Load32(data));
    DrawTextPrefix(cells, cx, cy, text + first);
    return 0;
  }
  for (int i = 0; i < cells; ++i) {
    if (int r = WalkChild(a->child, cx, cy, cdata)) return r;
    if (horizontal) cx += step;
    else cy += step;
    cdata = OffsetData(cdata, a->dataStep);
  }
  return 0;
}

// Position, size and flags come from the window's record, not from the tree item.
int WalkWindowObject(SpecItem* item, int x, int y, DataPtr data) {
  EditorWindowPtr window = As<WindowObjectItem>(item)->window;
  if (!window) return 0;
  WalkContext& w = Walk();
  uint16_t flags = WindowItemFlags(window);
  WindowItemBox box = WindowItemBoxOf(window);
  int ox = (flags & kItemAbsoluteBox) ? box.x : x + box.x;
  int oy = (flags & kItemAbsoluteBox) ? box.y : y + box.y;
  if (box.w == 0 || box.h == 0) {
    // Only the missing dimension is taken from the parent. The size is stored in the window
    // record, so later walks find it already set, and the box is read again to pick up the result.
    SetWindowItemSize(window, box.w ? box.w : w.w, box.h ? box.h : w.h);
    box = WindowItemBoxOf(window);
  }
  w.w = box.w;
  w.h = box.h;
  // Both disabled bits must be set. A disabled window is still drawn, but walks that do not draw,
  // such as a search for a field, pass it by.
  if ((flags & kItemDisabled) == kItemDisabled && !w.drawing) return 0;
  return WindowObjectRecursion(item, ox, oy, data);
}

int WalkOverlay(OverlayItem* o, int x, int y, DataPtr data) {
  const WalkContext& w = Walk();
  int r = 0;
  // WalkNested restores the context after the child, so the second subtree starts from the same
  // state. When the child is skipped, the second subtree is still walked.
  if ((o->options & 1) || w.drawing || (w.mode & 1)) r = WalkNested(o->child, x, y, data);
  if (r || !o->second) return r;
  SpecItem* saved = Walk().currentContainer;
  // The second subtree is named as its own container while it is walked, so items in it do not
  // report the container around the overlay.
  Walk().currentContainer = o->second;
  r = WalkChild(o->second, x, y, data);
  Walk().currentContainer = saved;
  return r;
}

int WalkSwitchablePanel(SpecItem* item, int x, int y, DataPtr data) {
  SwitchablePanelItem* p = As<SwitchablePanelItem>(item);
  bool on = (p->options & 1) != 0;
  SpecItem* child = p->child;
  if (child && IsContainer(child->flags) && ContainerKind(child->flags) == kKindWindowObject) {
    EditorWindowPtr window = As<WindowObjectItem>(child)->window;
    uint16_t flags = WindowItemFlags(window);
    // The panel's state is copied to the window before the child is walked, because
    // WalkWindowObject tests these bits. With the panel off, mode bit 1 still lets the walk reach
    // the child, but a window object there stops it unless drawing is on.
    SetWindowItemFlags(window, on ? static_cast<uint16_t>(flags & ~kItemDisabled)
                                  : static_cast<uint16_t>(flags | kItemDisabled));
  }
  WalkContext& w = Walk();
  SpecItem* savedParent = w.parentItem;
  // Items of both subtrees can find the panel through parentItem; the previous parent returns
  // afterwards, so panels can be nested.
  w.parentItem = item;
  int r = 0;
  if (on || w.drawing || (w.mode & 2)) r = WalkChild(child, x, y, data);
  if (!r) r = WalkChild(p->second, x, y, data);
  Walk().parentItem = savedParent;
  return r;
}

int WalkValueSwitch(ValueSwitchItem* s, int x, int y, DataPtr data) {
  if (!s->valueItem) return 0;
  DataPtr at = s->absoluteData ? static_cast<DataPtr>(s->absoluteData) : OffsetData(data, s->data);
  int64_t value = GetFieldValue(s->valueItem, at);
  if (EndKind(s->valueItem->flags) == kKindSwitch) {
    // A switch answers its masked bits, so a mask of 4 could yield 4; any non-zero value picks run
    // 1 and zero picks run 0.
    value = value != 0 ? 1 : 0;
  } else {
    FieldLimits limits = FieldLimitsOf(s->valueItem, at);
    if (value > limits.maximum) return 0;
    // Runs are numbered from the minimum: with a minimum of 5, the value 7 picks run 2. Values
    // outside the limits or beyond the last run walk nothing.
    value -= limits.minimum;
  }
  if (value < 0 || static_cast<uint64_t>(value) >= s->runs.size()) return 0;
  for (SpecItem* child : s->runs[static_cast<size_t>(value)]) {
    if (int r = WalkChild(child, x, y, data)) return r;
  }
  return 0;
}

int WalkContextOverride(ContextOverrideItem* o, int x, int y, DataPtr data) {
  WalkContext& w = Walk();
  FieldChangeRoutine change = w.changeRoutine;
  bool filter = w.changeIsClickFilter;
  ActivationRoutine activation = w.activationRoutine;
  // Flags 0x40 and 0x20 here choose which routine to replace and do not concern data or box. A
  // replaced change routine also clears the click-filter mark, so the new one is not treated as a
  // filter.
  if (o->item.flags & kItemAbsoluteData) {
    w.changeRoutine = o->change;
    w.changeIsClickFilter = false;
  }
  if (o->item.flags & kItemAbsoluteBox) w.activationRoutine = o->activation;
  int r = WalkChild(o->child, x, y, data);
  WalkContext& after = Walk();
  after.changeRoutine = change;
  after.changeIsClickFilter = filter;
  after.activationRoutine = activation;
  return r;
}

}  // namespace

void SetFormOption(int) {}

// Widens the clip to the whole port first; WalkCurrentForm alone keeps the clip as the caller set
// it.
int WalkForm(ContainerCallback containerCallback, EndItemCallback endItemCallback, int16_t mode) {
  ClipToPort();
  return WalkCurrentForm(containerCallback, endItemCallback, mode);
}

// Overwrites the walk context and callbacks without saving them, so a caller inside another walk
// must save the state itself. The form root must be set beforehand; without a root or a container
// callback the answer is 0, but the context has already been reset.
int WalkCurrentForm(ContainerCallback containerCallback, EndItemCallback endItemCallback, int16_t mode) {
  WalkContext& w = Walk();
  PortRectangle port = PortRectangleOf();
  w.mode = mode;
  w.currentContainer = w.formRoot;
  w.changeRoutine = NoFieldChange;
  w.changeIsClickFilter = false;
  w.activationRoutine = NoActivation;
  w.w = port.w;
  w.h = port.h;
  w.tag2 = 0;
  w.parentItem = nullptr;
  w.currentWindow = 0;
  WalkContainerCallback() = containerCallback;
  WalkEndItemCallback() = endItemCallback;
  int font = FormDefaultFontIndex();
  ForceFontSize(font);
  // Font and text mode are recorded in the context as well as set on the port, so that both agree
  // when the walk begins.
  w.fontIndex = static_cast<uint8_t>(font);
  Port().textMode = 0;
  w.textMode = 0;
  SetAllColors(StandardTextColor(), &kWhiteColor, StandardTextColor());
  if (!w.formRoot || !containerCallback) return 0;
  return containerCallback(w.formRoot, 0, 0, FormData());
}

// Walks the first `count` items at one shared origin, inside the caller's clip, and can be used in
// the middle of another walk because the state is saved. A count of 0 or less walks nothing, and
// null entries are skipped.
int WalkItems(std::span<SpecItem* const> items, int x, int y, DataPtr data, int count, int16_t mode,
              ContainerCallback containerCallback, EndItemCallback endItemCallback) {
  SavedWalkState saved = SaveWalkState();
  Walk().mode = mode;
  // Only this mode turns drawing on; with the others the drawing flag of the surrounding walk
  // stays in force.
  if (mode == WALK_DRAW_ONE) Walk().drawing = 1;
  WalkContainerCallback() = containerCallback;
  WalkEndItemCallback() = endItemCallback;
  size_t n = count > 0 ? std::min(static_cast<size_t>(count), items.size()) : 0;
  int r = 0;
  for (size_t i = 0; i < n && !r; ++i) {
    if (containerCallback && items[i]) r = containerCallback(items[i], x, y, data);
  }
  RestoreWalkState(saved);
  return r;
}

// The routine gets a bare pointer without a length, so it must know itself where the list ends.
int WalkItems(ItemListRoutine routine, SpecItem* const* items, int x, int y, DataPtr data, int16_t mode,
              ContainerCallback containerCallback, EndItemCallback endItemCallback) {
  SavedWalkState saved = SaveWalkState();
  Walk().mode = mode;
  if (mode == WALK_DRAW_ONE) Walk().drawing = 1;
  WalkContainerCallback() = containerCallback;
  WalkEndItemCallback() = endItemCallback;
  int r = routine ? routine(items, x, y, data) : 0;
  RestoreWalkState(saved);
  return r;
}

int DrawItemList(std::span<SpecItem* const> items, int x, int y, DataPtr data, int count) {
  return WalkItems(items, x, y, data, count, WALK_DRAW_ONE, SpecRecursion, DrawSpecEnd);
}

// Works in a fixed order: the gate, then end items, then the container head that moves origin,
// data and size, and last the walk by kind. The adjusted values are what the children receive, so
// the head must be applied before the switch.
int SpecRecursion(SpecItem* item, int x, int y, DataPtr data) {
  if (!item) return 0;
  WalkContext& w = Walk();
  uint16_t flags = item->flags;
  bool container = IsContainer(flags);
  uint8_t kind = ContainerKind(flags);
  bool windowObject = container && kind == kKindWindowObject;
  // A window object's gate bit is read from the window record, since the tree item's own flags
  // only name the kind.
  uint16_t walkedFlags = windowObject ? WindowItemFlags(As<WindowObjectItem>(item)->window) : flags;
  if ((walkedFlags & kItemGated) && !FormGateSwitch()) return 0;

  if (!container) {
    SizeScope size;
    if (const ItemBox* box = OwnBoxOf(item)) {
      x += box->x;
      y += box->y;
      w.w = box->w;
      w.h = box->h;
    }
    // The test comes after the own box is applied, so it covers the item's real area; items
    // without a box are tested with the size inherited from their container.
    if (VisibilityTested() && ItemVisibility(x, y, w.w, w.h) == 0) return 0;
    EndItemCallback end = WalkEndItemCallback();
    return end ? end(item, x, y, data) : 0;
  }

  SizeScope size;
  if (windowObject) return WalkWindowObject(item, x, y, data);
  if (kind < kKindRoutine) {
    // Kinds 0x87 to 0x8F are refused before the record is read as a ContainerHead.
    if (kind > kKindShadow) {
      Alert(1, "[3][Undefined Recursion][EXIT]");
      return 0;
    }
    ContainerHead& head = *As<ContainerHead>(item);
    if (flags & kItemAbsoluteData) {
      data = static_cast<DataPtr>(head.absoluteData);
      w.contextObject = item;
    } else {
      data = OffsetData(data, head.data);
    }
    if (flags & kItemAbsoluteBox) {
      // With a parent origin of 40 and head x 10, a relative box starts at 50 and an absolute one
      // at 10.
      x = head.x;
      y = head.y;
    } else {
      x += head.x;
      y += head.y;
    }
    // The inherited size is written into the tree, so it stays at the first parent's size even if
    // the item is later walked inside a larger or smaller one.
    if (head.w == 0) head.w = w.w;
    if (head.h == 0) head.h = w.h;
    w.w = head.w;
    w.h = head.h;
  }

  switch (kind) {
    case kKindPlacement: {
      int r = WalkChild(As<PlacementItem>(item)->child, x, y, data);
      // The grey pattern goes on last because it covers what the child has drawn.
      if (Walk().drawing && (flags & kItemGrey)) OrGreyPattern(x, y, Walk().w, Walk().h);
      return r;
    }
    case kKindClippedList:
      // One test spares the walk of all the children when the list lies outside the clip; a plain
      // list leaves the test to its items.
      if (VisibilityTested() && ItemVisibility(x, y, w.w, w.h) == 0) return 0;
      return WalkList(As<ListItem>(item), x, y, data);
    case kKindList: return WalkList(As<ListItem>(item), x, y, data);
    case kKindHArray: return WalkArray(As<ArrayItem>(item), true, x, y, data);
    case kKindVArray: return WalkArray(As<ArrayItem>(item), false, x, y, data);
    case kKindShadow:
      Alert(1, "[1][Schatten!?][BAD]");
      if (Walk().drawing) DrawBox(x, y, Walk().w, Walk().h, kShadowFrame);
      return WalkChild(As<ShadowItem>(item)->child, x, y, data);
    case kKindRoutine: {
      RoutineContainerItem* r = As<RoutineContainerItem>(item);
      // The routine decides whether and how the child is walked; nothing here walks it afterwards.
      return r->routine ? r->routine(r->child, x, y, data) : 0;
    }
    case kKindContextOverride: return WalkContextOverride(As<ContextOverrideItem>(item), x, y, data);
    case kKindPassThrough:
    case kKindPassThrough2: return WalkChild(As<PassThroughItem>(item)->child, x, y, data);
    case kKindMenuBar: return DrawMenuBarObject(item, x, y, data);
    case kKindMenuObject: return DrawMenuObject(item, x, y, data);
    case kKindOverlay: return WalkOverlay(As<OverlayItem>(item), x, y, data);
    case kKindSwitchablePanel: return WalkSwitchablePanel(item, x, y, data);
    case kKindPopupList: return ValueListContainer(item, x, y, data);
    case kKindValueSwitch: return WalkValueSwitch(As<ValueSwitchItem>(item), x, y, data);
    default: Alert(1, "[3][Undefined Recursion][EXIT]"); return 0;
  }
}

// Saves the whole walk context, where SizeScope keeps only the size, so nothing the subtree
// changes in it reaches the items after it.
int WalkNested(SpecItem* item, int x, int y, DataPtr data) {
  WalkContext saved;
  SaveWalkContext(&saved);
  int r = WalkChild(item, x, y, data);
  RestoreWalkContext(saved);
  return r;
}

// Gives one way down per container: an overlay or panel answers its child and not the second
// subtree, a value switch its selecting item and not a run. End items and window objects answer
// null.
SpecItem* FirstChild(SpecItem* item) {
  if (!item || !IsContainer(item->flags)) return nullptr;
  switch (ContainerKind(item->flags)) {
    case kKindPlacement:
    case kKindShadow: return As<PlacementItem>(item)->child;
    case kKindClippedList:
    case kKindList: {
      ListItem* list = As<ListItem>(item);
      return list->run.empty() ? nullptr : list->run[0];
    }
    case kKindHArray:
    case kKindVArray: return As<ArrayItem>(item)->child;
    case kKindRoutine: return As<RoutineContainerItem>(item)->child;
    case kKindContextOverride: return As<ContextOverrideItem>(item)->child;
    case kKindPassThrough:
    case kKindPassThrough2: return As<PassThroughItem>(item)->child;
    case kKindMenuBar:
    case kKindMenuObject: {
      MenuContainerItem* menu = As<MenuContainerItem>(item);
      return menu->children.empty() ? nullptr : menu->children[0];
    }
    case kKindOverlay:
    case kKindSwitchablePanel: return As<OverlayItem>(item)->child;
    case kKindPopupList: return As<PopupListItem>(item)->child;
    case kKindValueSwitch: return As<ValueSwitchItem>(item)->valueItem;
    default: return nullptr;
  }
}

// Follows first children only, starting with the item itself, and does not look at siblings.
// Wanted 0x84 with mask 0x9F finds a window object whatever its higher flag bits are. The step
// limit ends the search in a looping tree; a failed search raises an alert and answers null, so
// callers must be ready for that.
SpecItem* FindSpec(SpecItem* item, uint16_t wanted, uint16_t mask) {
  for (int i = 0; item && i < kFindSpecLimit; ++i, item = FirstChild(item)) {
    if ((item->flags & mask) == wanted) return item;
  }
  Alert(1, "[3][Spec not found][BAD]");
  return nullptr;
}

}  // namespace orvandel
