/*
 * Answers which form field or window object lies under the mouse, and where a given item stands,
 * by walking the form with a pair of callbacks. In a hit walk HitContainer narrows the tree to the
 * boxes under the mouse and HitEndItem records the field's context; a locate walk compares items
 * with filters instead. FieldUnderMouse then makes the recorded field current through
 * ActivateFieldContext, while the query functions put the walk state back. Results, filters and
 * flags share one HitState reached through H(), so each new walk overwrites the results of the one
 * before.
 */
#include "forms/hit_testing.h"

#include "forms/color_records.h"
#include "forms/color_schemes.h"
#include "forms/editor_window_fields.h"
#include "forms/field_clicks.h"
#include "forms/field_values.h"
#include "forms/form_walker.h"
#include "forms/item_drawing.h"
#include "forms/mouse_input.h"
#include "forms/walk_clip.h"
#include "platform/drawing_port.h"
#include "platform/font_cache.h"
#include "platform/window_hooks.h"
#include "platform/window_records.h"
#include "song/undo.h"

namespace orvandel {
namespace {

struct HitState {
  FieldHitRecord hit;
  uint8_t activation = 1;
  ListUnderMouseRecord list;
  SpecItem* lastField = nullptr;
  SpecItem* lastPanel = nullptr;
  LocateFilters locate;
  FieldHitRecord* locateRecord = nullptr;
  bool located = false;
  bool body = false;
  bool textCell = false;
  FieldUnderMouseRoutine testRoutine = nullptr;
};

HitState& H() {
  static HitState state;
  return state;
}

// Either of the two bits is enough to keep a container out of the hit walk.
constexpr uint16_t kContainerDisabled = 0x6000;
constexpr uint16_t kTextCellFormat = 26;

// Installed as the container callback once a search has its answer: it answers 0 without
// recursing, so the rest of the tree is passed over.
int NoContainer(SpecItem*, int, int, DataPtr) { return 0; }
int NoEndItem(SpecItem*, int, int, DataPtr) { return 0; }

struct Box {
  int x, y, w, h;
};

// Left and top edges included, right and bottom excluded.
bool InsideExclusive(const Box& b, int mx, int my) {
  return mx >= b.x && mx < b.x + b.w && my >= b.y && my < b.y + b.h;
}

bool InsideClip(int mx, int my) {
  const WalkContext& w = Walk();
  return mx >= w.clipLeft && mx < w.clipRight && my >= w.clipTop && my < w.clipBottom;
}

// The box a container of kinds 0x80-0x8F takes at (x, y): its own, relative
// or absolute, a zero size the parent's.
Box HeadBox(SpecItem* item, int x, int y) {
  const WalkContext& w = Walk();
  if (ContainerKind(item->flags) == kKindWindowObject) {
    // A window object takes its box and its absolute flag from the window it refers to, not from
    // the item's own head.
    EditorWindowPtr window = As<WindowObjectItem>(item)->window;
    WindowItemBox b = WindowItemBoxOf(window);
    bool absolute = (WindowItemFlags(window) & kItemAbsoluteBox) != 0;
    return Box{absolute ? b.x : x + b.x, absolute ? b.y : y + b.y, b.w ? b.w : w.w, b.h ? b.h : w.h};
  }
  const ContainerHead& head = *As<ContainerHead>(item);
  bool absolute = (item->flags & kItemAbsoluteBox) != 0;
  return Box{absolute ? head.x : x + head.x, absolute ? head.y : y + head.y, head.w ? head.w : w.w,
             head.h ? head.h : w.h};
}

// The box of a switchable panel's child: a boxed container's own, else the
// panel's.
Box ChildBox(SpecItem* child, int x, int y) {
  if (IsContainer(child->flags) && ContainerKind(child->flags) < kKindRoutine) return HeadBox(child, x, y);
  return Box{x, y, Walk().w, Walk().h};
}

int HitChild(SpecItem* child, int x, int y, DataPtr data) {
  if (!child) return 0;
  // The callback is read at the time of the call, so a child reached after NoContainer was
  // installed is not entered.
  ContainerCallback walk = WalkContainerCallback();
  return walk ? walk(child, x, y, data) : 0;
}

// Only the cell under the mouse of an array is walked.
int HitArray(SpecItem* item, const Box& box, DataPtr data) {
  ArrayItem* a = As<ArrayItem>(item);
  const bool horizontal = ContainerKind(item->flags) == kKindHArray;
  const InputState& in = Input();
  ContainerHead& head = a->head;
  // A zero size is replaced in the item itself, so the size taken from the parent stays there
  // after this walk.
  if (head.w == 0) head.w = static_cast<int16_t>(box.w);
  if (head.h == 0) head.h = static_cast<int16_t>(box.h);
  int step = a->step;
  int extent = horizontal ? box.w : box.h;
  if (step <= 0 || !a->child) return 0;  // a step of 0 has no cells
  int count = extent / step;
  a->cellCount = static_cast<int16_t>(count);
  int offset = horizontal ? in.mouseX - box.x : in.mouseY - box.y;
  // Only whole cells count. An extent of 100 with a step of 30 has 3 cells: offset 65 gives cell
  // 2, while offset 95 gives index 3 and hits nothing.
  int index = offset / step;
  if (index < 0 || index >= count) return 0;
  WalkContext& w = Walk();
  DataPtr arrayData;
  if (item->flags & kItemAbsoluteData) {
    arrayData = static_cast<DataPtr>(head.absoluteData);
    w.contextObject = item;
  } else {
    arrayData = OffsetData(data, head.data);
  }
  // The child sees the cell as its surrounding box, so the size and container values are kept here
  // and put back after its walk.
  int16_t savedW = w.w, savedH = w.h;
  SpecItem* savedContainer = w.currentContainer;
  int16_t savedCx = w.containerX, savedCy = w.containerY;
  DataPtr savedData = w.containerData;
  // A cell width of 0 means the step. A smaller width leaves a gap between cells, where the cell's
  // child is walked although the mouse is outside the cell's size.
  int16_t cell = static_cast<int16_t>(a->cellWidth ? a->cellWidth : step);
  w.w = horizontal ? cell : static_cast<int16_t>(box.w);
  w.h = horizontal ? static_cast<int16_t>(box.h) : cell;
  if (horizontal) {
    w.currentContainer = item;
    w.containerX = static_cast<int16_t>(box.x);
    w.containerY = static_cast<int16_t>(box.y);
    w.containerData = arrayData;
  }
  int cx = horizontal ? box.x + index * step : box.x;
  int cy = horizontal ? box.y : box.y + index * step;
  // Cell 2 with a step of 30 and a data step of 4 is walked 60 further along the array, with data
  // offset by 8.
  int r = HitChild(a->child, cx, cy, OffsetData(arrayData, index * a->dataStep));
  // Putting these values back does not disturb a hit, because RecordField has already copied the
  // whole context of the field it found.
  WalkContext& after = Walk();
  after.w = savedW;
  after.h = savedH;
  after.currentContainer = savedContainer;
  after.containerX = savedCx;
  after.containerY = savedCy;
  after.containerData = savedData;
  return r;
}

int HitSwitchablePanel(SpecItem* item, int x, int y, DataPtr data) {
  SwitchablePanelItem* p = As<SwitchablePanelItem>(item);
  SpecItem* child = p->child;
  // A missing, value or gated first child leaves the choice to the ordinary recursion.
  if (!child || IsValueItem(child->flags) || (child->flags & kItemGated)) return SpecRecursion(item, x, y, data);
  const InputState& in = Input();
  // The first child's box decides: with the mouse outside it, only the second child is walked.
  if (!InsideExclusive(ChildBox(child, x, y), in.mouseX, in.mouseY)) return HitChild(p->second, x, y, data);
  if (!(p->options & 1)) return SpecRecursion(item, x, y, data);
  // The panel is the parent item while its child is walked, so a field recorded there carries it,
  // and ActivateFieldContext can later store it as the last panel.
  SpecItem* savedParent = Walk().parentItem;
  Walk().parentItem = item;
  int r = HitChild(child, x, y, data);
  Walk().parentItem = savedParent;
  return r;
}

int HitContainer(SpecItem* item, int x, int y, DataPtr data) {
  if (!item) return 0;
  uint16_t flags = item->flags;
  if (!IsContainer(flags)) return SpecRecursion(item, x, y, data);
  uint8_t kind = ContainerKind(flags);
  bool windowObject = kind == kKindWindowObject;
  // The disabled and gated bits of a window object are those of its window; other containers use
  // their own flags.
  uint16_t walked = windowObject ? WindowItemFlags(As<WindowObjectItem>(item)->window) : flags;
  if (walked & kContainerDisabled) return 0;
  if ((walked & kItemGated) && !FormGateSwitch()) return 0;
  const InputState& in = Input();
  switch (kind) {
    case kKindClippedList:
    case kKindList: {
      if (!InsideExclusive(HeadBox(item, x, y), in.mouseX, in.mouseY)) return 0;
      // Set before the recursion, so an inner list under the mouse replaces the outer one. Data
      // and origin are still the parent's here; RunHitWalk resolves them after the walk.
      H().list = ListUnderMouseRecord{item, data, x, y};
      return SpecRecursion(item, x, y, data);
    }
    case kKindHArray:
    case kKindVArray: {
      Box box = HeadBox(item, x, y);
      if (!InsideExclusive(box, in.mouseX, in.mouseY)) return 0;
      return HitArray(item, box, data);
    }
    case kKindWindowObject: {
      Box box = HeadBox(item, x, y);
      if (!InsideExclusive(box, in.mouseX, in.mouseY)) return 0;
      // Recorded on the way down, so the innermost object wins and stays recorded even when no
      // field inside it is hit. ObjectUnderMouse relies on this.
      FieldHitRecord& h = H().hit;
      h.objectX = box.x;
      h.objectY = static_cast<int16_t>(box.y);
      h.objectW = static_cast<int16_t>(box.w);
      h.objectH = static_cast<int16_t>(box.h);
      h.object = As<WindowObjectItem>(item)->window;
      return SpecRecursion(item, x, y, data);
    }
    default: break;
  }
  if ((flags & 0xFF) == kKindSwitchablePanel) return HitSwitchablePanel(item, x, y, data);
  return SpecRecursion(item, x, y, data);
}

// Copies the walk context into the record as the context of the field.
void RecordField(FieldHitRecord& record, SpecItem* item, int x, int y, DataPtr data) {
  // The whole context is copied first, then the field's own position, item and data replace the
  // walk's. Done the other way round, the copy would overwrite them.
  record.context = Walk();
  WalkContext& c = record.context;
  c.x = static_cast<int16_t>(x);
  c.y = static_cast<int16_t>(y);
  c.currentItem = item;
  c.fieldData = data;
  // A negative size index leaves the font index copied from the walk context.
  if (Port().fontSizeIndex >= 0) c.fontIndex = static_cast<uint8_t>(Port().fontSizeIndex);
  c.textMode = static_cast<uint8_t>(Port().textMode);
  record.x = x;
}

int HitEndItem(SpecItem* item, int x, int y, DataPtr data) {
  if (!item || EndKind(item->flags) < kKindColorBox) return 0;
  const WalkContext& w = Walk();
  const InputState& in = Input();
  // Unlike InsideExclusive, this test includes the right and bottom edges: a field at x 10 with
  // width 20 takes mouse positions 10 to 30. The clip test that follows still excludes its own
  // right and bottom edges.
  bool inBox = in.mouseX >= x && in.mouseX <= x + w.w && in.mouseY >= y && in.mouseY <= y + w.h;
  if (!inBox || !InsideClip(in.mouseX, in.mouseY)) return 0;
  FieldHitRecord& h = H().hit;
  RecordField(h, item, x, y, data);
  // A field that is not a value item is recorded too, but the walk goes on, so a later match can
  // replace it.
  if (IsValueItem(item->flags)) {
    h.value = GetFieldValue(item, data);
    // The first value item found wins: nothing further is entered.
    WalkContainerCallback() = NoContainer;
  }
  return 0;
}

// The hit walk of the current form at the mouse; answers whether a field
// was found.  The list under the mouse gets its own data and origin.
bool RunHitWalk() {
  FieldHitRecord& h = H().hit;
  // Both markers are reset before the walk, so Found() and the object test speak of this walk
  // only. The record's context and value are not cleared and mean nothing without a hit.
  h.x = kNoFieldHit;
  h.objectX = kNoObjectHit;
  h.object = 0;
  H().list = ListUnderMouseRecord{};
  WalkForm(HitContainer, HitEndItem, WALK_HIT);
  ListUnderMouseRecord& list = H().list;
  if (list.list) {
    const ContainerHead& head = *As<ContainerHead>(list.list);
    bool absoluteBox = (list.list->flags & kItemAbsoluteBox) != 0;
    // A list at head x 20 in a parent at 100 ends up at 120, or at 20 when its box is absolute.
    list.x = absoluteBox ? head.x : list.x + head.x;
    list.y = absoluteBox ? head.y : list.y + head.y;
    list.data = (list.list->flags & kItemAbsoluteData) ? static_cast<DataPtr>(head.absoluteData)
                                                        : OffsetData(list.data, head.data);
  }
  return h.Found();
}

// ---- the locate walk ----

bool LocateMatches(SpecItem* item, DataPtr data) {
  const LocateFilters& f = H().locate;
  return item == f.item && (!f.data || data == f.data) && (f.tag == -1 || Walk().tag == f.tag);
}

int Located(SpecItem* item, int x, int y, DataPtr data) {
  // The live walk context is set as well as the record, so the found hook below runs with the
  // field as current item.
  WalkContext& w = Walk();
  w.currentItem = item;
  w.fieldData = data;
  w.x = static_cast<int16_t>(x);
  w.y = static_cast<int16_t>(y);
  if (Port().fontSizeIndex >= 0) w.fontIndex = static_cast<uint8_t>(Port().fontSizeIndex);
  w.textMode = static_cast<uint8_t>(Port().textMode);
  if (FieldHitRecord* record = H().locateRecord) {
    RecordField(*record, item, x, y, data);
    if (IsValueItem(item->flags)) record->value = GetFieldValue(item, data);
  }
  H().located = true;
  WalkContainerCallback() = NoContainer;
  WalkEndItemCallback() = NoEndItem;
  // The hook is cleared before it is called, so it runs once at most, even if it starts another
  // locate walk itself.
  if (MessageRoutine hook = H().locate.foundHook) {
    H().locate.foundHook = nullptr;
    H().locate.hookAnswer = hook(kMsgLocated, 0, 0, item, data);
  }
  return 0;
}

// A container that is the target is found where it stands; an end item is
// handed on, so that the position filters apply to it.
int LocateContainer(SpecItem* item, int x, int y, DataPtr data) {
  if (item && IsContainer(item->flags) && LocateMatches(item, data)) return Located(item, x, y, data);
  return SpecRecursion(item, x, y, data);
}

int LocateEndItem(SpecItem* item, int x, int y, DataPtr data) {
  const LocateFilters& f = H().locate;
  if (!LocateMatches(item, data)) return 0;
  // The position filters compare the unnarrowed walk coordinates. They tell apart several
  // appearances of the same item and data.
  if (f.x != kAnyPosition && f.x != x) return 0;
  if (f.y != kAnyPosition && f.y != y) return 0;
  return Located(item, x, y, data);
}

// The found hook and its answer are left alone, so a caller can still read the answer after
// WalkToField has returned.
void ResetLocateFilters() {
  LocateFilters& f = H().locate;
  f.item = nullptr;
  f.data = nullptr;
  f.x = kAnyPosition;
  f.y = kAnyPosition;
  f.tag = -1;
}

// Body offset and width of a slider or bar (kinds 0x18 to 0x1F): the
// slider's and bar's own, else the whole box.
void BodyOf(const SpecItem* item, int* offset, int* width) {
  *offset = 0;
  *width = Walk().w;
  switch (EndKind(item->flags)) {
    case kKindSlider:
      *offset = As<SliderItem>(item)->bodyX;
      *width = As<SliderItem>(item)->bodyW;
      break;
    case kKindBar:
      *offset = As<BarItem>(item)->numberWidth;
      *width = As<BarItem>(item)->barWidth;
      break;
    default: break;
  }
}

}  // namespace

// This is the live record, which the next hit walk overwrites; copy it to keep a result.
FieldHitRecord& FieldHit() { return H().hit; }
uint8_t& FieldActivation() { return H().activation; }
ListUnderMouseRecord& ListUnderMouse() { return H().list; }
SpecItem*& LastField() { return H().lastField; }
SpecItem*& LastPanel() { return H().lastPanel; }
LocateFilters& Locate() { return H().locate; }
bool& BodyFlag() { return H().body; }
bool& TextCellFlag() { return H().textCell; }

bool IsDisabledButtonOrEntry(const SpecItem* item) {
  if (!item || IsContainer(item->flags) || IsValueItem(item->flags)) return false;
  switch (EndKind(item->flags)) {
    case kKindButton: return (As<ButtonItem>(item)->buttonFlags & kButtonDisabled) != 0;
    case kKindMenuEntry: return (As<MenuCommandItem>(item)->value & kButtonDisabled) != 0;
    default: return false;
  }
}

SpecItem* FieldUnderMouse() {
  if (FieldUnderMouseRoutine routine = H().testRoutine) return routine();
  WalkContext& w = Walk();
  const InputState& in = Input();
  // Staying inside the current value field skips the walk. The null record makes
  // ActivateFieldContext refresh font, colours, clip and flags without running the activation
  // routine again. Other kinds of item always take the full walk.
  if (!FieldHitStale() && w.currentItem && IsValueItem(w.currentItem->flags) &&
      InsideExclusive(Box{w.x, w.y, w.w, w.h}, in.mouseX, in.mouseY) && InsideClip(in.mouseX, in.mouseY)) {
    ActivateFieldContext(static_cast<const FieldHitRecord*>(nullptr));
    return Walk().currentItem;
  }
  SavedWalkState saved = SaveWalkState();
  FieldHitStale() = 0;
  if (!RunHitWalk()) {
    // The restore would bring back the previous current item, so it is cleared only afterwards.
    RestoreWalkState(saved);
    Walk().currentItem = nullptr;
    return nullptr;
  }
  // After a hit just the callbacks are put back, because the recorded context is about to replace
  // the walk context and a full restore would undo that.
  WalkContainerCallback() = saved.containerCallback;
  WalkEndItemCallback() = saved.endItemCallback;
  ActivateFieldContext(&H().hit);
  // Set after the activation, which copies the recorded context over the live one, mode included.
  Walk().mode = WALK_NAVIGATE;
  return Walk().currentItem;
}

bool FieldAtPoint(int x, int y) {
  InputState& in = Input();
  int16_t mx = in.mouseX, my = in.mouseY;
  uint8_t activation = H().activation;
  in.mouseX = static_cast<int16_t>(x);
  in.mouseY = static_cast<int16_t>(y);
  // Activation is off for the duration of the query and gets its former value back, as does the
  // mouse position.
  H().activation = 0;
  SavedWalkState saved = SaveWalkState();
  bool found = RunHitWalk();
  RestoreWalkState(saved);
  in.mouseX = mx;
  in.mouseY = my;
  H().activation = activation;
  return found;
}

EditorWindowPtr ObjectUnderMouse() {
  SavedWalkState saved = SaveWalkState();
  uint8_t activation = H().activation;
  H().activation = 0;
  // The answer is ignored on purpose: the object can be recorded where no field was found.
  RunHitWalk();
  RestoreWalkState(saved);
  H().activation = activation;
  return H().hit.objectX != kNoObjectHit ? H().hit.object : 0;
}

// The x, y and tag filters are not set here but taken as the caller left them in Locate(). They
// are reset afterwards, so they hold for one walk only. A null item finds nothing and skips the
// walk.
bool WalkToField(FieldHitRecord* record, SpecItem* item, DataPtr data) {
  LocateFilters& f = H().locate;
  f.item = item;
  f.data = data;
  H().locateRecord = record;
  H().located = false;
  SavedWalkState saved = SaveWalkState();
  Walk().drawing = 0;
  if (item) WalkForm(LocateContainer, LocateEndItem, WALK_LOCATE);
  bool found = H().located;
  // The record usually belongs to the caller's stack, so the pointer must not outlive this call.
  H().locateRecord = nullptr;
  ResetLocateFilters();
  RestoreWalkState(saved);
  return found;
}

bool SelectFieldAt(SpecItem* item, DataPtr data, int32_t xFilter, int32_t yFilter) {
  H().locate.x = xFilter;
  H().locate.y = yFilter;
  FieldHitRecord record;
  // WalkToField has put the walk state back by now, so a failed search leaves the current field as
  // it was.
  if (!WalkToField(&record, item, data)) return false;
  WalkContext& w = Walk();
  const WalkContext& found = record.context;
  // Just these values are taken from the record; the clip, parent item and the rest of the context
  // stay those from before the search.
  w.currentItem = found.currentItem;
  w.fieldData = found.fieldData;
  w.x = found.x;
  w.y = found.y;
  w.w = found.w;
  w.h = found.h;
  w.fontIndex = found.fontIndex;
  w.textMode = found.textMode;
  return w.currentItem == item;
}

bool SelectField(SpecItem* item, DataPtr data) { return SelectFieldAt(item, data, kAnyPosition, kAnyPosition); }

void ActivateFieldContext(const FieldHitRecord* record) {
  WalkContext& w = Walk();
  // The copy comes first because the font, text mode, clip and current item used below are all
  // read from the live context.
  if (record) w = record->context;
  SetFontSize(w.fontIndex);
  Port().textMode = w.textMode;
  if (Port().dc) SelectCurrentColors();
  if (SpecItem* item = w.currentItem) {
    ApplyClip();
    PrepareCurrentField(item);
    if (!IsContainer(item->flags) && (item->flags & kItemHoverHighlight)) {
      // Leaving here also skips the activation routine at the end, so a disabled hover item never
      // runs it.
      if (IsDisabledButtonOrEntry(item) || !H().activation) return;
      ResetBlink(0);
      // The colour push and pop keep the scheme used for the highlight from staying selected
      // afterwards.
      PushColors();
      SetSchemeColors(1);
      SetItemFlags(item, true, kItemHighlight, kItemHighlight, 0);
      PopColors();
    } else {
      // The last panel changes only here, so passing over items with hover highlight leaves it
      // alone.
      H().lastPanel = w.parentItem;
    }
  }
  // The routine needs a record, so making the current field current again with null does not run
  // it.
  if (record && H().activation && Walk().activationRoutine) Walk().activationRoutine(&Walk());
}

void PrepareCurrentField(SpecItem* item) {
  // Both flags are cleared before the early returns, so they never keep the answer of the previous
  // field.
  H().body = false;
  H().textCell = false;
  if (!item || IsContainer(item->flags)) return;
  const WalkContext& w = Walk();
  if (EndKind(item->flags) == kKindMessage) {
    MessageRoutine routine = As<MessageItem>(item)->routine;
    // A message item decides for itself whether the mouse is on its body; without a routine the
    // answer is false.
    H().body = routine && routine(kMsgOnBody, 0, 0, item, w.fieldData) != 0;
    return;
  }
  // A custom value is judged by the kind of its inner item, while the box stays that of the outer
  // field.
  const SpecItem* inner = EndKind(item->flags) == kKindCustom ? As<CustomValueType>(item)->inner.spec() : item;
  uint8_t kind = EndKind(inner->flags);
  if (kind >= kKindSlider && kind <= 0x1F) {
    int offset = 0, width = 0;
    BodyOf(inner, &offset, &width);
    int mx = Input().mouseX;
    // Only the horizontal position counts. A field at x 100 with body offset 20 and width 50 has
    // its body from 120 to 169.
    H().body = mx >= w.x + offset && mx < w.x + offset + width;
  }
  H().textCell = kind == kKindNumber && As<ValueHead>(inner)->format == kTextCellFormat;
}

bool MouseInFieldWhileTracking(int x, int y) {
  const WalkContext& w = Walk();
  const InputState& in = Input();
  return w.mode == WALK_HIT && in.buttons != 0 && !FieldClickActive() &&
         InsideExclusive(Box{x, y, w.w, w.h}, in.mouseX, in.mouseY);
}

void SetCurrentForm(SpecItem* root) {
  WalkContext& w = Walk();
  // Read before the current item is cleared below. A null current item keeps the older last field,
  // so two form changes in a row do not lose it.
  if (w.currentItem) H().lastField = w.currentItem;
  w.formRoot = root;
  w.currentWindow = CurEditorWindow();
  w.currentItem = nullptr;
  w.pane[0] = 0;
  SetUndoName("");
}

void BindFormOfWindow() { SetCurrentForm(WindowHooksTable().windowSpecOf(Port().record)); }

void RememberLastField() {
  // Uses the list left by the most recent hit walk, so it has to run before another walk resets
  // that record.
  if (H().list.list) H().lastPanel = Walk().parentItem;
}

bool CurrentFieldIsValue() {
  const SpecItem* item = Walk().currentItem;
  return item && IsValueItem(item->flags);
}

void SetFieldUnderMouseRoutine(FieldUnderMouseRoutine routine) { H().testRoutine = routine; }

void ResetHitTestingForTesting() {
  // Assigned in place, so references handed out by FieldHit, Locate and the other accessors stay
  // valid.
  H() = HitState{};
  FieldHitStale() = 0;
}

}  // namespace orvandel
