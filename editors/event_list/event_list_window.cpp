/*
 * Runs the event list window inside the editor frame: its content procedure, the switches, filter
 * buttons and toolbox of its left column, and the conversions between pixels and rows.
 * InstallEventListWindow hooks EventListProc and RedrawListItem into the frame. From then on one
 * walk serves drawing and clicking alike: each part is offered as an item to the walk's end-item
 * callback, or drawn directly when there is none. Click routines change the window's record and
 * then redraw through RedrawEventListWithFlags, which borrows the walk context, the draw flags and
 * the current window and puts them back. The row conversions agree on one origin: row 0 starts one
 * row height below the top of the unscrolled content box.
 */
#include "editors/event_list/event_list_window.h"

#include <algorithm>
#include <array>

#include "editors/common/catch_switch.h"
#include "editors/common/draw_flags.h"
#include "editors/common/frames_3d.h"
#include "editors/common/toolbox.h"
#include "editors/event_list/event_list_display.h"
#include "editors/event_list/event_list_layout.h"
#include "editors/event_list/event_list_scroll.h"
#include "editors/event_list/event_list_updates.h"
#include "editors/event_list/event_list_view.h"
#include "editors/event_list/list_edit_menu.h"
#include "editors/event_list/row_clicks.h"
#include "editors/event_list/row_marks.h"
#include "editors/tempo/tempo_list_create.h"
#include "forms/bitmap_textures.h"
#include "forms/editor_frame.h"
#include "forms/form_redraw.h"
#include "forms/frame_parts.h"
#include "forms/hover_walk.h"
#include "forms/item_drawing.h"
#include "forms/mouse_input.h"
#include "forms/walk_context.h"
#include "forms/widget_drawing.h"
#include "platform/boxed_text.h"
#include "platform/builtin_icons.h"
#include "platform/drawing_port.h"
#include "platform/drawing_primitives.h"
#include "platform/editor_windows.h"
#include "platform/font_cache.h"
#include "platform/local_menus.h"
#include "platform/window_manager.h"
#include "song/change_queue.h"
#include "song/event_cells.h"
#include "song/sequences.h"

namespace orvandel {

namespace {

constexpr int kWinRowsMargin = 8;
constexpr int kWinOffScreen = -10000;
constexpr int kWinButtonOff = 3, kWinButtonOn = 4;
constexpr int kWinIconPressed = 0;

// Hover walks serve two purposes. One that ends its items with HoverItemCheck is looking for the
// item under the mouse; any other is taken as the call for the update pass.
bool WinUpdateWalk() { return Walk().mode == WALK_HOVER && WalkEndItemCallback() != HoverItemCheck; }

// The window being walked need not be the current one, so it goes first. The fallback is not
// checked here, which is why the click routines test the answer again.
EditorWindowPtr WinWalkWindow() {
  const EditorWindowPtr w = Walk().currentWindow;
  return IsEditorWindow(w) ? w : CurrentEditorWindow();
}

bool WinTempoListMode(EventListWindowRef w) { return (w.View3() & kListView3TempoList) != 0; }
bool WinObjectListMode(EventListWindowRef w) { return (w.View2() & kListView2Objects) != 0; }

// ---- header items ----

void WinDrawSwitchFace(int x, int y, int size, bool on) {
  if (!Walk().drawing) return;
  DrawButtonFace(x, y, size, size, on ? kWinButtonOn : kWinButtonOff);
}

// The step buttons: an arrow up or down on a button face.
void WinDrawArrow(int x, int y, bool up) {
  // Five bars of 1, 3, 5, 7 and 9 pixels centred on x + 12. Upwards the tip is at y + 9 and the
  // base at y + 13; downwards the tip is at y + 15 and the base at y + 11.
  for (int k = 0; k < 5; ++k) {
    const int row = up ? y + 9 + k : y + 15 - k;
    FillBox(x + 12 - k, row, 2 * k + 1, 1);
  }
}
int WinDrawStepUp(SpecItem*, int x, int y, DataPtr) {
  if (!Walk().drawing) return 0;
  DrawButtonFace(x, y, kStepButtonSize, kStepButtonSize, kWinButtonOff);
  WinDrawArrow(x, y, true);
  return 0;
}
int WinDrawStepDown(SpecItem*, int x, int y, DataPtr) {
  if (!Walk().drawing) return 0;
  DrawButtonFace(x, y, kStepButtonSize, kStepButtonSize, kWinButtonOff);
  WinDrawArrow(x, y, false);
  return 0;
}
int WinClickStep(int step, int y) {
  const EditorWindowPtr window = WinWalkWindow();
  if (!IsEditorWindow(window)) return 0;
  // The button's vertical extent goes along with the step, so the routine that repeats while the
  // mouse is held knows where the button lies.
  const StepButtonBox button{y, kStepButtonSize};
  StepListWhileHeld(window, step, &button);
  return 1;
}
int WinClickStepUp(SpecItem*, int, int y, DataPtr) { return WinClickStep(-1, y); }
int WinClickStepDown(SpecItem*, int, int y, DataPtr) { return WinClickStep(1, y); }

// The catch switch, the link button and the thru switch: data is the
// window's catch-and-link byte.
int WinDrawCatch(SpecItem*, int x, int y, DataPtr data) {
  const bool on = data && (data[0] & kListCatch);
  WinDrawSwitchFace(x, y, kHeaderSwitchSize, on);
  if (Walk().drawing) {
    if (on) FillBox(x + 6, y + 9, 9, 3);
    else FrameBox(x + 6, y + 9, 9, 3);
  }
  return 0;
}
int WinClickCatch(SpecItem*, int, int, DataPtr) {
  const EditorWindowPtr window = WinWalkWindow();
  return IsEditorWindow(window) ? CatchSwitchClicked(window) : 0;
}
int WinDrawLink(SpecItem*, int x, int y, DataPtr data) {
  // Either link bit lights the button, so it stays lit when only bit 0x04 is left.
  const bool on = data && (data[0] & (kListLinkSelection | kListLinkPlaying));
  WinDrawSwitchFace(x, y, kHeaderSwitchSize, on);
  if (Walk().drawing) {
    // Two links of a chain, joined while linked.
    FrameBox(x + 4, y + 8, 7, 5);
    FrameBox(x + 10, y + 8, 7, 5);
    if (on) FillBox(x + 8, y + 10, 5, 1);
  }
  return 0;
}
// The link button is a custom value field on the byte: its value is
// whether a link bit is set; switching it on sets both link bits, and its
// change routine keeps bit 0x04 alone.
constexpr uint8_t kWinLinkBits = kListLinkSelection | kListLinkPlaying;
int32_t WinGetLink(SpecItem*, DataPtr data) { return data && (data[0] & kWinLinkBits) ? 1 : 0; }
void WinSetLink(SpecItem*, DataPtr data, int32_t value) {
  if (!data) return;
  data[0] = static_cast<uint8_t>(value ? data[0] | kWinLinkBits : data[0] & ~kWinLinkBits);
}
void WinDrawLinkField(SpecItem* item, int x, int y, DataPtr data) { WinDrawLink(item, x, y, data); }
int WinLinkChanged(int32_t, int32_t, int32_t) {
  const EditorWindowPtr window = WinWalkWindow();
  if (!IsEditorWindow(window)) return 0;
  CycleLinkBits(window);
  RedrawEventListWithFlags(window, kPartHeader | kDrawBackgrounds | kPartNoContent);
  return 1;
}
int WinDrawThru(SpecItem*, int x, int y, DataPtr data) {
  const bool on = data && (data[0] & kListThru);
  WinDrawSwitchFace(x, y, kHeaderSwitchSize, on);
  if (Walk().drawing) DrawTextCells(2, x + 3, y + 4, "TH");
  return 0;
}
int WinClickThru(SpecItem*, int, int, DataPtr) {
  const EditorWindowPtr window = WinWalkWindow();
  if (!IsEditorWindow(window)) return 0;
  EventListWindowRef w(window);
  // The exclusive or touches bit 0x10 alone. Catch and link share the byte and have to survive:
  // 0x07 becomes 0x17 and then 0x07 again.
  w.SetCatchAndLink(static_cast<uint8_t>(w.CatchAndLink() ^ kListThru));
  RedrawEventListWithFlags(window, kPartHeader | kDrawBackgrounds | kPartNoContent);
  return 1;
}

// The tempo list's Create button: a tempo event at the song position.
int WinDrawCreate(SpecItem*, int x, int y, DataPtr) {
  if (Walk().drawing) DrawButton(kTempoCreateCaption, x, y, kTempoFieldsW, kTempoFieldsH, kWinButtonOff);
  return 0;
}
int WinClickCreate(SpecItem*, int x, int y, DataPtr) {
  const EditorWindowPtr window = WinWalkWindow();
  if (!IsEditorWindow(window)) return 0;
  if (Walk().drawing) DrawButton(kTempoCreateCaption, x, y, kTempoFieldsW, kTempoFieldsH, kWinButtonOn);
  // CreateTempoEventAtPosition takes no window and so depends on the current one; the clicked
  // window takes that place for the call only.
  const EditorWindowPtr current = CurrentEditorWindow();
  SetCurrentEditorWindow(window);
  CreateTempoEventAtPosition();
  SetCurrentEditorWindow(current);
  // The button up again; the rows follow at the tempo list's next check.
  if (IsEditorWindow(window)) RedrawEventListWithFlags(window, kPartHeader | kDrawBackgrounds | kPartNoContent);
  return 1;
}

// The header items are static so that each keeps one address from walk to walk. They are shared by
// all event list windows, so nothing about a single window may be stored in them; that comes in
// through the data pointer.
RoutineItem& WinStepUpItem() {
  static RoutineItem item{SpecItem{kKindRoutineObject}, WinClickStepUp, WinDrawStepUp};
  return item;
}
RoutineItem& WinStepDownItem() {
  static RoutineItem item{SpecItem{kKindRoutineObject}, WinClickStepDown, WinDrawStepDown};
  return item;
}
RoutineItem& WinCatchItem() {
  static RoutineItem item{SpecItem{kKindRoutineObject}, WinClickCatch, WinDrawCatch};
  return item;
}
CustomValueType& WinLinkField() {
  static CustomValueType field = [] {
    CustomValueType t;
    t.draw = &WinDrawLinkField;
    t.get = &WinGetLink;
    t.set = &WinSetLink;
    t.inner.head = ValueHead{SpecItem{kKindNumberOwnChange}, 0, 1, 0, 0, 7};
    t.inner.ownChange = &WinLinkChanged;
    return t;
  }();
  return field;
}
RoutineItem& WinThruItem() {
  static RoutineItem item{SpecItem{kKindRoutineObject}, WinClickThru, WinDrawThru};
  return item;
}
RoutineItem& WinCreateItem() {
  static RoutineItem item{SpecItem{kKindRoutineObject}, WinClickCreate, WinDrawCreate};
  return item;
}

// The filter buttons: one item each, data is the window's record.
int WinFilterIndexOf(const SpecItem* item);
// The item carries no number of its own; its place in the array is the button's index. The data
// pointer is the window's record, turned back into a window address here.
int WinDrawFilter(SpecItem* item, int x, int y, DataPtr data) {
  const int index = WinFilterIndexOf(item);
  if (!Walk().drawing || index < 0 || !data) return 0;
  const bool pressed = FilterButtonPressed(EventListWindowRef(host::ToAddr32(data)).FilterMask(), index);
  // The 28-pixel icon buttons show their pressed face for the types below 3.
  DrawButton(FilterButtonCaption(index), x, y, kFilterButtonSize, kFilterButtonSize,
             pressed ? kWinIconPressed : kWinButtonOff);
  return 0;
}
int WinClickFilter(SpecItem* item, int, int, DataPtr data) {
  const int index = WinFilterIndexOf(item);
  if (index < 0 || !data) return 0;
  ClickFilterButton(host::ToAddr32(data), index);
  return 1;
}
// The items are alike in content and differ only in address, so the array must not be copied or
// rebuilt between walks.
std::array<RoutineItem, kFilterButtonCount>& WinFilterItems() {
  static std::array<RoutineItem, kFilterButtonCount> items = [] {
    std::array<RoutineItem, kFilterButtonCount> a{};
    for (RoutineItem& r : a) r = RoutineItem{SpecItem{kKindRoutineObject}, WinClickFilter, WinDrawFilter};
    return a;
  }();
  return items;
}
// Compares addresses, not contents. An item from elsewhere gives -1, on which the draw and click
// routines do nothing.
int WinFilterIndexOf(const SpecItem* item) {
  auto& items = WinFilterItems();
  for (int k = 0; k < kFilterButtonCount; ++k)
    if (items[static_cast<size_t>(k)].spec() == item) return k;
  return -1;
}

// The list area: a click on a row goes to the row's click, elsewhere to
// the list's.
int WinClickListArea(SpecItem*, int, int, DataPtr) {
  const EditorWindowPtr window = WinWalkWindow();
  if (!IsEditorWindow(window)) return 0;
  const InputState& in = Input();
  const RowHit hit = EventListRowAt(window, in.mouseX, in.mouseY);
  // Three outcomes: outside the content box the click is refused, on an event it goes to the row,
  // and inside the box without an event, as below the last row, it goes to the list.
  if (!hit.inList) return 0;
  if (hit.event) return ClickEventRow(window, hit.event, hit.column, in.modifiers);
  return ListContentClick(window, in.modifiers);
}
// There is no draw routine because the rows are painted by WinDrawContentPart; the item exists
// only to be found by walks that do not draw.
RoutineItem& WinListAreaItem() {
  static RoutineItem item{SpecItem{kKindRoutineObject}, WinClickListArea, nullptr};
  return item;
}

// An item handed to the walk's end-item callback in a box of its own (or
// drawn directly when the walk has none).
void WinOfferItem(RoutineItem& item, int x, int y, int w, int h, DataPtr data) {
  // The callback reads the item's size from the walk context, so the box is set for this one call.
  // Without the restore, the next part would be measured with this item's size.
  WalkContext& walk = Walk();
  const int16_t savedW = walk.w, savedH = walk.h;
  walk.w = static_cast<int16_t>(w);
  walk.h = static_cast<int16_t>(h);
  if (EndItemCallback end = WalkEndItemCallback()) end(item.spec(), x, y, data);
  else if (item.draw) item.draw(item.spec(), x, y, data);
  walk.w = savedW;
  walk.h = savedH;
}
// The same for a value field. The drawing test stands here because a field's draw routine is
// called without one, while the routine items test it themselves.
void WinOfferItem(CustomValueType& field, int x, int y, int w, int h, DataPtr data) {
  WalkContext& walk = Walk();
  const int16_t savedW = walk.w, savedH = walk.h;
  walk.w = static_cast<int16_t>(w);
  walk.h = static_cast<int16_t>(h);
  if (EndItemCallback end = WalkEndItemCallback()) end(field.spec(), x, y, data);
  else if (field.draw && walk.drawing) field.draw(field.spec(), x, y, data);
  walk.w = savedW;
  walk.h = savedH;
}

// ---- the frame's parts ----

ListPassRecord& WinPassRecord() {
  // One record for all event list windows: it describes the last content pass, whichever window
  // that was.
  static ListPassRecord record;
  return record;
}

void WinDrawCaptionsPart(EditorWindowPtr window, int x, int y, SpecItem*) {
  if (!Walk().drawing) return;
  SetFontSize(ListFontOfWindow(window));
  EditorFrameRef w(window);
  EraseBox(x, y, w.Width(), std::max<int>(0, w.HeaderHeight()));
  DrawEventListCaptions(window, x, y);
}

void WinDrawContentPart(EditorWindowPtr window, int x, int y, SpecItem*) {
  WalkContext& walk = Walk();
  if (!walk.drawing) {
    // The list area is the content box (the bars beside it stay theirs).
    FrameRect box;
    if (GetContentRect(window, &box, 0)) WinOfferItem(WinListAreaItem(), x, y, box.w, box.h, nullptr);
    return;
  }
  EventListWindowRef w(window);
  if (w.View2() & kListView2Bare) EraseListArea(walk.clipLeft, walk.clipTop, walk.clipRight - walk.clipLeft,
                                                walk.clipBottom - walk.clipTop);
  // The shared flags word also carries the frame's part bits; only the three list bits mean
  // anything to the content drawing.
  const uint16_t flags = static_cast<uint16_t>(ArrangeDrawFlags() & (kListDrawAll | kListDrawSelected | kListDrawNamed));
  const NamedRows named = ListNamedRows();
  const int rows = DrawEventListContent(window, x, y, flags, named.first, named.second);
  ListPassRecord& record = WinPassRecord();
  ++record.passes;
  record.flags = flags;
  record.rows = rows;
}

void WinDrawListParts(EditorWindowPtr window, int x, int y, SpecItem* item, const FrameRoutines& routines) {
  DrawRulerParts(window, x, y, item, routines);
}

// Null while the window has no item tree. RedrawEventListWithFlags then returns without drawing,
// so calling it that early does no harm.
SpecItem* WinWindowItemOf(EditorWindowPtr window) {
  WindowRecord* record = RecordOfEditorWindow(window);
  return record && record->editorTree ? &record->editorTree->object.item : nullptr;
}


}  // namespace

void InstallEventListWindow(WindowRecord* record) {
  EditorWindowPtr window = FindEditorWindow(record);
  if (!window) return;
  // The forms are read, changed and written back as a whole, so the frame routines not replaced
  // here stay as they were.
  WindowFrameForms forms = WindowFrameFormsOf(window);
  forms.content = EventListProc;
  forms.redraw = RedrawListItem;
  SetWindowFrameForms(window, forms);
  EventListWindowRef w(window);
  w.SetHideContinuation(static_cast<uint8_t>(w.HideContinuation() | 1));
  // The window's own Edit menu.  The window came to the front before its
  // content was installed, so the bar took no menus of it then: its Edit
  // items take the base ones' places now.
  if (!record->localMenuBar) {
    record->localMenuBar = EventListMenuBar();
    if (FrontWindow() == record) MergeLocalMenus(record);
  }
}

void EventListProc(EditorWindowPtr window, int x, int y, SpecItem* item) {
  EventListWindowRef w(window);
  if (!w.IsRecord()) return;
  // Forced on at each walk as well as at installation: EventListRowBox gives continuation cells no
  // box, so the row counts must not give them rows either.
  w.SetHideContinuation(static_cast<uint8_t>(w.HideContinuation() | 1));
  WalkContext& walk = Walk();
  // A hover walk ends here in both cases: it neither draws nor offers parts, and only the update
  // kind reaches the update pass.
  if (walk.mode == WALK_HOVER) {
    if (WinUpdateWalk()) EventListUpdatePass(window);
    return;
  }
  // (The frame walk that calls this procedure offers every part to a walk
  // that looks for fields: the parts word only chooses what a drawing
  // paints.)
  const int top = DrawTitleAndMenuBar(window, x, y, item);
  if (w.View2() & kListView2Bare) {
    DrawWindowParts(
        window, x, top, item,
        [](EditorWindowPtr window, int x, int y, SpecItem* item, const FrameRoutines&) {
          if (!(RedrawParts() & kPartNoContent)) WinDrawContentPart(window, x, y, item);
        },
        nullptr, FrameRoutines{});
  } else {
    // The captions line: the character height of the smallest font plus 2.
    SetFontSize(0);
    // Has to be set before the parts are walked, because the captions part and the focus marker
    // both read it. A font without a line height counts as 1, giving a height of 3.
    w.SetHeaderHeight(static_cast<int16_t>(std::max<int>(Port().lineHeight, 1) + 2));
    SetFontSize(2);
    DrawWindowParts(window, x, top, item, WinDrawListParts, DrawEventListHeader,
                    FrameRoutines{WinDrawContentPart, nullptr, WinDrawCaptionsPart, nullptr});
  }
  DrawScrollBars(window, x, y);
}

// Two columns, filled row by row: index 3 lies in column 1 of row 1, index 4 in column 0 of row 2.
HeaderBox FilterButtonBox(int index, int x, int y) {
  return HeaderBox{x + kFilterButtonsX + (index % 2) * kFilterButtonSize,
                   y + kFilterButtonsY + (index / 2) * kFilterButtonSize, kFilterButtonSize, kFilterButtonSize};
}

// The order must match the captions, as both tables are read with the same index. An index out of
// range gives 0, which FilterButtonPressed takes as not pressed and ToggledFilter as no change.
int16_t FilterButtonMask(int index) {
  static constexpr int16_t kMasks[kFilterButtonCount] = {kFilterNotes,   kFilterPolyPressure,    kFilterControl,
                                                         kFilterProgram, kFilterChannelPressure, kFilterPitchBend};
  return index >= 0 && index < kFilterButtonCount ? kMasks[index] : 0;
}

const char* FilterButtonCaption(int index) {
  static constexpr const char* kCaptions[kFilterButtonCount] = {"{A", "{B", "{C", "{D", "{E", "{F"};
  return index >= 0 && index < kFilterButtonCount ? kCaptions[index] : "";
}

// All bits of the button's mask have to be set. A mask that is only partly set shows the button as
// not pressed.
bool FilterButtonPressed(int16_t filter, int index) {
  const int16_t bits = FilterButtonMask(index);
  return bits != 0 && (filter & bits) == bits;
}

// A partly set mask is completed first and cleared by the next click: for a mask of 0x0003, a
// filter of 0x0001 becomes 0x0003 and then 0x0000. Bits of other buttons are kept.
int16_t ToggledFilter(int16_t filter, int index) {
  const int16_t bits = FilterButtonMask(index);
  if (bits == 0) return filter;
  return static_cast<int16_t>((filter & bits) == bits ? (filter & ~bits) : (filter | bits));
}

void ClickFilterButton(EditorWindowPtr window, int index) {
  if (!IsEditorWindow(window) || index < 0 || index >= kFilterButtonCount) return;
  EventListWindowRef w(window);
  const int16_t old = w.FilterMask();
  const int16_t now = ToggledFilter(old, index);
  // The new mask is stored before KindFilterChanged runs, and the old one is handed over because
  // the record no longer has it. That call takes no window either, hence the switch of the current
  // window around it.
  w.SetFilterMask(now);
  const EditorWindowPtr current = CurrentEditorWindow();
  SetCurrentEditorWindow(window);
  KindFilterChanged(now, old, 0);
  SetCurrentEditorWindow(current);
  // The buttons show the new mask.
  if (IsEditorWindow(window)) RedrawEventListWithFlags(window, kPartHeader | kDrawBackgrounds | kPartNoContent);
}

// Counts whole pairs of buttons, so the number of buttons has to stay even; an odd last one would
// lie under the toolbox.
int ToolboxTop(int y) { return y + kFilterButtonsY + (kFilterButtonCount / 2) * kFilterButtonSize + kToolboxGap; }

void DrawEventListHeader(EditorWindowPtr window, int x, int y, SpecItem*) {
  EventListWindowRef w(window);
  if (!w.IsRecord()) return;
  WalkContext& walk = Walk();
  const int width = w.LeftHeaderWidth();
  // With no column to show, the step, catch, link and thru items are still offered, but at -10000,
  // out of the mouse's reach. The filter buttons, Create button and toolbox are left out
  // altogether.
  const bool offScreen = width < 1;
  const int hx = offScreen ? kWinOffScreen : x, hy = offScreen ? kWinOffScreen : y;
  SetFontSize(kHeaderFontSize);
  if (walk.drawing && !offScreen) {
    const int height = std::max(0, static_cast<int>(walk.clipBottom) - y);
    DrawBackgroundTexture(x, y, width - 1, height, 0, 0);
    DrawRaisedVertical(x + width - 2, y, height);
    // The focus marker on the column's right edge.
    const int marker = y + std::max<int>(0, w.HeaderHeight()) + ListFocusOffset(window);
    DrawBuiltinIcon(x + width - kFocusMarkerSize - 2, marker, kFocusMarkerIcon);
  }
  // This points into the window's record itself: the switches read their state from it and the
  // link field writes its bits through it.
  DataPtr link = w.ViewByteField(4);
  WinOfferItem(WinStepUpItem(), hx + kStepButtonX, hy + kStepUpY, kStepButtonSize, kStepButtonSize, nullptr);
  WinOfferItem(WinStepDownItem(), hx + kStepButtonX, hy + kStepDownY, kStepButtonSize, kStepButtonSize, nullptr);
  WinOfferItem(WinCatchItem(), hx + kCatchX, hy + kCatchY, kHeaderSwitchSize, kHeaderSwitchSize, link);
  const bool tempo = WinTempoListMode(w), objects = WinObjectListMode(w);
  if (!tempo && !objects) {
    WinOfferItem(WinLinkField(), hx + kLinkX, hy + kLinkY, kHeaderSwitchSize, kHeaderSwitchSize, link);
    WinOfferItem(WinThruItem(), hx + kThruX, hy + kThruY, kHeaderSwitchSize, kHeaderSwitchSize, link);
  }
  if (offScreen) return;
  if (tempo) {
    WinOfferItem(WinCreateItem(), x + kCatchX, y + kTempoFieldsY, kTempoFieldsW, kTempoFieldsH, nullptr);
  } else {
    // The filter items get the whole record instead of the one byte, since their routines need the
    // window to read and change its mask.
    DataPtr record = host::HostPtr(window);
    for (int k = 0; k < kFilterButtonCount; ++k) {
      const HeaderBox b = FilterButtonBox(k, x, y);
      WinOfferItem(WinFilterItems()[static_cast<size_t>(k)], b.x, b.y, b.w, b.h, record);
    }
  }
  if (objects) return;
  const int16_t savedW = walk.w;
  // The grid takes its width from the walk, so it is narrowed to the column for this call and
  // restored afterwards. While the right mouse button is down, the grid works on the field entry
  // after the first.
  walk.w = static_cast<int16_t>(std::max(0, width - 5));
  const bool right = (Input().buttons & kButtonRight) != 0;
  DrawIconGridField(EventListToolbox(), x + 2, ToolboxTop(y), w.ButtonToolsField() + (right ? 1 : 0));
  walk.w = savedW;
}

const ListPassRecord& LastListPass() { return WinPassRecord(); }

// One pair for the whole program, not one per window; each drawing content pass hands it on as it
// stands at that moment.
NamedRows& ListNamedRows() {
  static NamedRows rows;
  return rows;
}

void RedrawEventListWithFlags(EditorWindowPtr window, uint16_t flags) {
  SpecItem* item = WinWindowItemOf(window);
  if (!item) return;
  // A redraw may be asked for in the middle of another walk, for instance by a click routine, so
  // the outer walk's context is saved whole and put back last.
  WalkContext saved;
  SaveWalkContext(&saved);
  Walk().currentWindow = window;
  const EditorWindowPtr current = CurrentEditorWindow();
  SetCurrentEditorWindow(window);
  ArrangeDrawFlags() = flags;
  RedrawItemWithFlags(flags, item);
  // The flags are cleared again, so that the limits of this redraw do not carry over to the next
  // ordinary drawing.
  ResetDrawFlags();
  SetCurrentEditorWindow(current);
  RestoreWalkContext(saved);
}

void RedrawListItem(EditorWindowPtr window, int) {
  if (!IsEditorWindow(window)) return;
  EditorFrameRef frame(window);
  if (IsFrameScrollBarItem(Walk().currentItem)) {
    // The scroll bars are the frame's: drawn its own way, the window's
    // redraw routine out of the way meanwhile.
    const uint32_t flags = frame.FrameFlags();
    if (!(flags & kFrameSelfRedraw)) return;
    frame.SetFrameFlags(flags & ~kFrameSelfRedraw);
    RedrawWindowFrame(window);
    // The flags are read again instead of writing back the saved word, so other bits changed
    // during the drawing are kept. The window is tested first, as it may be gone by then.
    if (IsEditorWindow(window)) frame.SetFrameFlags(frame.FrameFlags() | kFrameSelfRedraw);
    return;
  }
  // The parts the redraw names; a caller that names none redraws it whole.
  const uint16_t parts = RedrawParts();
  RedrawEventListWithFlags(window, (parts & kFramePartBits) ? parts : kFullFrameRedraw);
}

void RedrawListContent(uint16_t flags, bool) {
  const EditorWindowPtr window = CurrentEditorWindow();
  if (!IsEditorWindow(window)) return;
  // Only the content: the frame's part bits are left out of the pass.
  RedrawEventListWithFlags(window, static_cast<uint16_t>(flags & ~kFramePartBits));
}

RowHit EventListRowAt(EditorWindowPtr window, int mouseX, int mouseY) {
  RowHit hit;
  if (!IsEditorWindow(window)) return hit;
  EventListWindowRef w(window);
  FrameRect box;
  if (!GetContentRect(window, &box, 0)) return hit;
  if (mouseX < box.x || mouseX >= box.x + box.w || mouseY < box.y || mouseY >= box.y + box.h) return hit;
  hit.inList = true;
  SetFontSize(ListFontOfWindow(window));
  // The list's font is selected only to measure a character, then font 2 is set again. The lower
  // bound of 1 keeps the column division below from dividing by 0.
  const int cw = std::max<int>(Port().charWidth, 1);
  SetFontSize(2);
  const int rh = ListRowHeight(window);
  // With the box at y 40, a scroll of 24 and rows of 12, the mouse at 60 gives 60 - 40 + 24 - 12 =
  // 32, which is row 2. In the strip above row 0 the value is negative: in the list, but on no
  // event.
  const int64_t fromFirst = int64_t{mouseY} - box.y + w.ScrollY() - rh;
  if (fromFirst < 0) return hit;
  const int64_t row = fromFirst / rh;
  if (row > INT32_MAX) return hit;
  hit.event = WindowEventOfRow(window, WindowEvents(window), static_cast<int32_t>(row), WindowRowFilter(window));
  // Columns count characters from the text's left edge, 8 pixels into the box. With 7-pixel
  // characters and no scroll, 30 pixels into the box is column 3; the margin itself gives -1.
  const int64_t dx = int64_t{mouseX} - box.x - kWinRowsMargin + w.ScrollX();
  hit.column = dx < 0 ? -1 : static_cast<int>(std::min<int64_t>(dx / cw, INT32_MAX));
  return hit;
}

RowRange EventListRowsBetween(EditorWindowPtr window, int y0, int y1) {
  RowRange range;
  if (!IsEditorWindow(window)) return range;
  EventListWindowRef w(window);
  FrameRect box;
  if (!GetContentRect(window, &box, 0) || box.h <= 0) return range;
  // The two ends may come in either order and may lie outside the box. They are sorted and cut to
  // its visible pixels, so a drag past the edge reaches only rows in view.
  const int64_t lo = std::max<int64_t>(std::min(y0, y1), box.y);
  const int64_t hi = std::min<int64_t>(std::max(y0, y1), int64_t{box.y} + box.h - 1);
  if (lo > hi) return range;
  const int rh = ListRowHeight(window);
  // Row r covers [top + r * rh, top + (r + 1) * rh) below the start line.
  const int64_t top = int64_t{box.y} - w.ScrollY() + rh;
  // Rounds down for negative distances as well. With rows of 12, a distance of -1 gives row -1;
  // plain division would give 0 and pull in the first row from above it.
  auto rowOf = [&](int64_t y) {
    const int64_t d = y - top;
    return d >= 0 ? d / rh : -((-d + rh - 1) / rh);
  };
  const int64_t rows = WindowListRows(window, WindowEvents(window), WindowRowFilter(window));
  const int64_t first = std::max<int64_t>(rowOf(lo), 0);
  const int64_t last = std::min<int64_t>(rowOf(hi), rows - 1);
  // True when the whole stretch lies above row 0 or below the last row, or when the list has no
  // rows; the range then keeps its default.
  if (first > last) return range;
  range.first = static_cast<int32_t>(first);
  range.last = static_cast<int32_t>(last);
  return range;
}

bool EventListRowBox(EditorWindowPtr window, Ptr32 event, RowBox* out) {
  if (!out || !IsEditorWindow(window) || !event) return false;
  const Ptr32 events = WindowEvents(window);
  // Membership is tested before the cell is read, as the address may belong to another list.
  if (!events || !ListSpan(events).Holds(event) || IsEndWord(CellWord(event))) return false;
  const RowFilter filter = WindowRowFilter(window);
  if (IsContinuationWord(CellWord(event)) || KindHidden(filter.filter, CellStatus(event))) return false;
  EventListWindowRef w(window);
  FrameRect box;
  if (!GetContentRect(window, &box, 0)) return false;
  SetFontSize(ListFontOfWindow(window));
  const int cw = std::max<int>(Port().charWidth, 1);
  SetFontSize(2);
  const int rh = ListRowHeight(window);
  // Counts the rows in front of the event under the same filter the drawing uses; that count is
  // the event's own row index.
  const int32_t row = CountListRows(events, PositionOfWord(CellWord(event)), filter, event, false);
  // Row r stands one row below the start line, r rows further down.
  const int64_t top = int64_t{box.y} - w.ScrollY() + int64_t{row + 1} * rh;
  // A row cut off by the top or bottom edge counts as not shown, and the caller's box is left
  // untouched. With the box at 40, a scroll of 24 and rows of 12, row 2 starts at 40 - 24 + 36 =
  // 52.
  if (top < box.y || top + rh > int64_t{box.y} + box.h) return false;
  out->x = box.x + kWinRowsMargin - static_cast<int>(w.ScrollX());
  out->y = static_cast<int>(top);
  out->w = kListContentCharacters * cw;
  out->h = rh;
  out->charWidth = cw;
  return true;
}

}  // namespace orvandel
