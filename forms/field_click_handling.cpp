/*
 * Turns a press on the walk's current field into an action. HandleFieldClick sends fixed objects
 * to their own routines and value fields through an ordered list of tests, which ends in typed
 * entry, a popup, a drag, a scroll step or a single button step. The two drags run their own loops
 * until the mouse buttons are up and write through SetFieldValue. A change may move or remove the
 * field, so they keep its addresses and resolve them again on each pass. The walk context, the
 * input state and one ClickHandlingState carry the state between the functions.
 */
#include "forms/field_click_handling.h"

#include <algorithm>
#include <cstdint>

#include "forms/editor_frame.h"
#include "forms/field_clicks.h"
#include "forms/field_press.h"
#include "forms/field_values.h"
#include "forms/form_click_state.h"
#include "forms/hit_testing.h"
#include "forms/item_drawing.h"
#include "forms/kept_field_address.h"
#include "forms/mouse_input.h"
#include "forms/mouse_tracking.h"
#include "forms/popup_list_window.h"
#include "forms/scroll_bar_data.h"
#include "forms/value_entry.h"
#include "forms/walk_context.h"
#include "host/user/window_calls.h"
#include "platform/current_editor_window.h"
#include "platform/cursor_shortcuts.h"
#include "platform/cursors.h"
#include "platform/drawing_port.h"
#include "platform/editor_window_record.h"
#include "platform/monitor_functions.h"
#include "platform/param_box_rows.h"
#include "platform/window_hooks.h"
#include "platform/window_types.h"
#include "song/change_queue.h"

namespace orvandel {
namespace {

constexpr int kScrollArrowSpan = 16;  // the arrow zone at each end of a scroll bar

struct ClickHandlingState {
  int nesting = 0;
  // Zero while no part is held; otherwise the part number plus 2, so that part 0 can be told from
  // no part.
  int scrollPart = 0;
  // Borrowed from the form and not owned. It keeps its last value until another entry is chosen or
  // the state is reset, so it means something only after a click that returned 1.
  SpecItem* chosenEntry = nullptr;
  FieldClickRoutine testRoutine = nullptr;
};
ClickHandlingState& Clicks() {
  // One state for the whole program, built on first use. A reset assigns into it in place, so
  // references handed out by ClickNesting and its neighbours stay valid.
  static ClickHandlingState state;
  return state;
}

// The style word and travel of a slider, bar or scroll bar.
struct BodyStyle {
  // Bits read here: 0x40 follows the mouse vertically, 0x80 horizontally, 0x100 reverses the
  // direction, 0x20 jumps to the press, and 0x02 lets the drag run on into a neighbouring field.
  // Zero marks a two-state button.
  int32_t style = 0;
  // Pixels of mouse movement that cover the whole value range. BodyDrag divides by it, so it must
  // stay at 1 or more.
  int32_t travel = 1;
  int32_t bodyX = 0, bodyY = 0, bodyH = 0;
};
BodyStyle BodyStyleOf(SpecItem* item) {
  BodyStyle b;
  const WalkContext& w = Walk();
  switch (EndKind(item->flags)) {
    case kKindSlider: {
      const SliderItem* s = As<SliderItem>(item);
      b.style = static_cast<uint16_t>(s->style);
      b.travel = std::max<int32_t>(s->travel, 1);
      b.bodyX = s->bodyX;
      b.bodyY = s->bodyY;
      b.bodyH = s->bodyH;
      break;
    }
    case kKindBar: {
      const BarItem* s = As<BarItem>(item);
      b.style = static_cast<uint16_t>(s->style);
      b.travel = std::max<int32_t>(s->barWidthCopy, 1);
      // The body of a bar starts to the right of its number, so a jump measures from there and not
      // from the field's left edge.
      b.bodyX = s->numberWidth;
      b.bodyY = s->bodyY;
      b.bodyH = s->barHeight;
      break;
    }
    case kKindVScrollBar:
    case kKindHScrollBar: {
      // A scroll bar's thumb moves along the bar: its own axis when its
      // style word names none; its travel is the bar less its arrows.
      const ValueItem* v = As<ValueItem>(item);
      const bool vertical = EndKind(item->flags) == kKindVScrollBar;
      b.style = static_cast<uint16_t>(v->displayOffset);
      // Forcing an axis also keeps the style from being zero, which BodyDrag would take for a
      // two-state button.
      if ((b.style & 0xC0) == 0) b.style |= vertical ? 0x40 : 0x80;
      const int32_t length = v->options ? v->options : (vertical ? w.h : w.w);
      // The 32 is both arrow zones together: a bar of 200 pixels gives a travel of 168. A bar of
      // 40 would leave 8, so the floor of 32 applies and the thumb does not race.
      b.travel = std::max<int32_t>(length - 32, 32);
      break;
    }
    // Other kinds keep style 0 and so toggle between their limits in BodyDrag.
    default: break;
  }
  return b;
}

bool Pressed(uint16_t bit) { return (Input().modifiers & bit) != 0; }

// The mouse's screen y (client y of the port window).
int ScreenY(int clientY) {
  host::POINT p{Input().mouseX, clientY};
  // Without a port window the client y is returned unconverted.
  if (host::HWND window = Port().window) host::ClientToScreen(window, &p);
  return p.y;
}

// The fixed objects of kinds 8 to 15.
int ClickFixedObject(SpecItem* item) {
  WalkContext& w = Walk();
  switch (EndKind(item->flags)) {
    case kKindButton: {
      ButtonItem* b = As<ButtonItem>(item);
      if (!(b->buttonFlags & kMenuDisabled)) WindowHooksTable().popupMenuAt(item, w.x, w.y, w.fieldData);
      return 0;
    }
    case kKindMenuEntry: {
      MenuCommandItem* e = As<MenuCommandItem>(item);
      // An entry counts only while a button is still down, and a disabled entry is never chosen.
      // The 1 returned below is the sole nonzero result of this function; it tells the caller to
      // look at ChosenMenuEntry.
      if (Input().buttons == 0 || (e->value & kMenuDisabled)) return 0;
      Clicks().chosenEntry = item;
      return 1;
    }
    case kKindFrame: {
      FrameItem* f = As<FrameItem>(item);
      // The routine runs only if the press is confirmed as 1; a press that ends as 0 leaves the
      // frame untouched.
      if (ConfirmFieldPress(1, 0) == 1) {
        if (f->click) f->click(item, 0, 0, w.fieldData);
        RedrawCurrentField();
      }
      return 0;
    }
    case kKindColorBox:
      if (ItemRoutine click = As<ColorBoxItem>(item)->click) click(item, 0, 0, w.fieldData);
      return 0;
    case kKindRoutineObject:
      // The routine gets the item's box (the walk's x and y at the field):
      // the regions of the editors find their object and place what they
      // open from it.
      if (ItemRoutine click = As<RoutineItem>(item)->click) click(item, w.x, w.y, w.fieldData);
      return 0;
    default: return 0;
  }
}

// The scroll bar part under the mouse, or -1 on the thumb.
int ScrollPartAt(SpecItem* item) {
  const WalkContext& w = Walk();
  const bool vertical = EndKind(item->flags) == kKindVScrollBar;
  const int at = vertical ? Input().mouseY - w.y : Input().mouseX - w.x;
  const int length = vertical ? w.h : w.w;
  // Parts are 4 and 5 for the arrows at the start and end, 0 and 1 for the track before and after
  // a vertical thumb, and 2 and 3 for the same on a horizontal bar. ScrollStepAmount relies on
  // these numbers.
  if (at < kScrollArrowSpan) return 4;
  if (at >= length - kScrollArrowSpan) return 5;
  // The thumb where the bar draws it: behind the arrow, placed by the
  // position over the total.
  int thumbStart = kScrollArrowSpan, thumbLength = 0;
  if (w.fieldData) {
    const ScrollBarDataRef bar(w.fieldData);
    const int arrow = vertical ? w.w : w.h;
    thumbLength = std::max<int>(bar.Thumb(), 0);
    // For a vertical bar 200 high and 16 wide with a thumb of 20, the track is 200 - 32 - 20 =
    // 148. A value of 50 in a total of 100 puts the thumb at 16 + 74 = 90, so 60 is part 0, 100 is
    // the thumb and 150 is part 1. The 64-bit product keeps large totals from overflowing, and a
    // total of zero leaves the thumb at the start.
    const int64_t track = std::max<int64_t>(int64_t{length} - 2 * arrow - thumbLength, 1);
    const int64_t total = bar.Total();
    const int64_t place = total > 0 ? track * bar.Value() / total : 0;
    thumbStart = arrow + static_cast<int>(std::clamp<int64_t>(place, 0, track));
  }
  if (at < thumbStart) return vertical ? 0 : 2;
  if (at >= thumbStart + thumbLength) return vertical ? 1 : 3;
  return -1;
}

int ClickValueField(SpecItem* item) {
  WalkContext& w = Walk();
  // The order of the tests matters: each one that takes the click returns, and a later one sees
  // only what the earlier ones let through. A refused typed entry, or a popup field that is not
  // held long enough, falls through to the drag and step cases.
  const uint8_t kind = EndKind(item->flags);
  // 1. A 'W' item's own click.
  if (kind == kKindMessage) {
    MessageRoutine routine = As<MessageItem>(item)->routine;
    if (routine && routine(kMsgClick, 0, 0, item, w.fieldData) != 0) return 0;
  }
  // 2. A click filter.
  if (w.changeIsClickFilter && w.clickFilter && w.clickFilter(item) == 0) return 0;
  // 3. A segment row.
  if (kind == kKindStringList && (As<StringListItem>(item)->listOptions() & 0x20)) {
    StringListItem* list = As<StringListItem>(item);
    // The row is a temporary built from the list's limits and entry width, so that the tab row
    // code can serve the hit.
    TabRowItem row{};
    row.first = list->head.minimum;
    row.last = list->head.maximum;
    row.widthChars = list->entryWidth();
    SegmentRowHit(&row, w.x);
    return 0;
  }
  // 4. A double click starts typed entry.
  if (Input().clickCount >= 2 && !Pressed(kModAlt) && StartFieldEntry()) return 0;
  // 5. A popup field held.
  if (IsPopupField(item) && LongPressPossible()) {
    MessageRoutine routine = kind == kKindMessage ? As<MessageItem>(item)->routine : nullptr;
    // A nonzero answer means the item's routine dealt with the opening itself, so the general list
    // stays closed. Either way the click ends here.
    if (!routine || routine(kMsgPopupOpening, 0, 0, item, w.fieldData) == 0)
      PopupListForObject(item, w.x, w.y, w.fieldData);
    return 0;
  }
  // 6. A draggable field.
  if (IsDraggableField(item) && !Pressed(kModAlt)) {
    ValueDrag();
    return 0;
  }
  // 7. The parts of a scroll bar.
  if (kind == kKindVScrollBar || kind == kKindHScrollBar) {
    if (w.currentWindow) WindowHooksTable().switchCatchOff(w.currentWindow, kind == kKindVScrollBar ? 1 : 0);
    const int part = ScrollPartAt(item);
    if (part >= 0) {
      ScrollStep(part);
      return 0;
    }
    BodyDrag();
    return 0;
  }
  // 8. A body, or a step by the buttons.
  if (BodyFlag()) {
    BodyDrag();
    return 0;
  }
  SetFieldValue(kSetFromPress, ButtonStep());
  // With fewer than 4 in the range, the release is awaited before returning, so that a held button
  // does not run through the values.
  if (FieldRange() < 4) WaitMouseUp();
  return 0;
}

// The field's data found again after a pass; false when its song or
// window went.
bool FollowField(const KeptWalkAddresses& kept) {
  return ResolveWalkAddresses(kept, &Walk());
}

}  // namespace

int& ClickNesting() { return Clicks().nesting; }
int& ScrollPartPressed() { return Clicks().scrollPart; }
SpecItem*& ChosenMenuEntry() { return Clicks().chosenEntry; }
void SetFieldClickRoutine(FieldClickRoutine routine) { Clicks().testRoutine = routine; }
void ResetFieldClickHandlingForTesting() { Clicks() = ClickHandlingState{}; }

int HandleFieldClick() {
  SpecItem* item = Walk().currentItem;
  // A routine that has been set replaces the whole handling, including the focus frame and the
  // nesting count.
  if (FieldClickRoutine test = Clicks().testRoutine) {
    if (item) test(item);
    return 0;
  }
  HideFocusFrame();
  if (!item || IsContainer(item->flags) || TextCellFlag()) return 0;
  // Routines run by the click may select another font, so the index is kept and put back at the
  // end. A negative index is not restored.
  const int16_t font = Port().fontSizeIndex;
  ++Clicks().nesting;
  const uint8_t kind = EndKind(item->flags);
  // The value flag outranks the kind: an item of kinds 8 to 15 that is also a value item goes
  // through ClickValueField.
  const int result = !IsValueItem(item->flags) && kind >= 8 && kind <= 15 ? ClickFixedObject(item)
                                                                           : ClickValueField(item);
  if (font >= 0) SetFontSize(font);
  --Clicks().nesting;
  return result;
}

namespace {

// The visible content box of the current window (see WindowVisibleWidth).
FrameRect VisibleContent() {
  FrameRect box;
  if (EditorWindowPtr window = CurrentEditorWindow()) {
    GetContentRect(window, &box, 0);
    return box;
  }
  // With neither an editor window nor a port window the rectangle stays zero, and both sizes come
  // out as 0.
  host::RECT r{};
  if (host::HWND window = Port().window) host::GetClientRect(window, &r);
  box.w = r.right - r.left;
  box.h = r.bottom - r.top;
  return box;
}

}  // namespace

int WindowVisibleWidth() { return VisibleContent().w; }
int WindowVisibleHeight() { return VisibleContent().h; }

int32_t ScrollStepAmount(int part) {
  if (part == 4) return -8;
  if (part == 5) return 8;
  const bool vertical = part == 0 || part == 1;
  int page = vertical ? WindowVisibleHeight() : WindowVisibleWidth();
  const EditorWindowPtr window = CurrentEditorWindow();
  // A page leaves a third of the view in sight: a visible height of 300 steps by 200. The one
  // window type named here steps by the full 300. The floor of 16 below keeps a tiny or absent
  // window from giving a step of zero.
  if (!window || EditorWindowType(window) != WT_MIXER_OPEN_2) page -= page / 3;
  page = std::max(page, 16);
  return (part == 0 || part == 2) ? -page : page;
}

void ScrollStep(int part) {
  const int32_t step = ScrollStepAmount(part);
  // Set before the first redraw so the part is drawn pressed, and cleared before the second so it
  // is drawn released.
  ScrollPartPressed() = part + 2;
  RedrawCurrentField();
  SetFieldValue(kSetRelative, step);
  ScrollPartPressed() = 0;
  RedrawCurrentField();
}

void ValueDrag() {
  WalkContext& w = Walk();
  SpecItem* item = w.currentItem;
  if (!item || !IsValueItem(item->flags)) return;
  InputState& in = Input();
  SetDotCursor();
  const host::RECT monitor = MonitorRectForPoint(in.mouseX, ScreenY(in.mouseY));
  const host::HWND previousCapture = BeginWindowCapture(Port().window);
  const int16_t startX = in.mouseX;
  const bool doubleClick = in.clickCount >= 2;
  const KeptWalkAddresses kept = KeepWalkAddresses(w);
  // Heights snap to a grid of 2 pixels, or 8 with Ctrl, and a step is one grid line. From 100 to
  // 95 the mouse lands on 94, which gives (100 - 94) / 2 = 3 steps up; with Ctrl, 96 to 80 gives
  // 2.
  auto rounded = [&](int y) { return Pressed(kModCtrl) ? y & ~7 : y & ~1; };
  int previous = rounded(in.mouseY);
  for (int pass = 0; MouseButtons() != 0; ++pass) {
    // The field is resolved before each use, because the last change or the periodic work may have
    // removed it. Leaving by break still reaches the release of the capture below.
    if (!Walk().currentItem || !FollowField(kept)) break;
    in.mouseX = startX;  // the drag runs on the vertical alone
    if (doubleClick && Pressed(kModAlt)) {
      // Negated in 64 bits, since the lowest 32-bit offset has no positive counterpart.
      SetFieldValue(kSetAbsolute, static_cast<int32_t>(-int64_t{GetDisplayOffset(item)}));
    } else {
      const int y = rounded(in.mouseY);
      const int screenY = ScreenY(in.mouseY);
      int32_t step = 0;
      // At the top or bottom edge of the monitor the mouse can go no further, so the value keeps
      // moving by one each pass for as long as it is held there.
      if (screenY < monitor.top + 3) {
        step = 1;
        OpenHandCursor();
      } else if (screenY >= monitor.bottom - 4) {
        step = -1;
        OpenHandCursor();
      } else {
        step = (previous - y) / (Pressed(kModCtrl) ? 8 : 2);
        SetDotCursor();
      }
      previous = y;
      if (step != 0) SetFieldValue(kSetFromPress, step);
    }
    if (pass % 2 == 1) uperiodic();
  }
  EndMouseCapture(previousCapture);
  ArrowCursor();
  FlushMouseMessages();
}

bool DragToNextField() {
  const WalkContext& w = Walk();
  const InputState& in = Input();
  // The far edges count as inside, which matches the range BodyDrag clamps the mouse to.
  const bool inside = in.mouseX >= w.x && in.mouseX <= w.x + w.w && in.mouseY >= w.y && in.mouseY <= w.y + w.h;
  if (inside || in.buttons != kButtonLeft) return false;
  // The search moves the walk to whatever it finds. On success the walk is left on the new field
  // for the caller to go on with; on failure it is put back, together with the body flag.
  const SavedWalkState saved = SaveWalkState();
  const bool bodyBefore = BodyFlag();
  FieldHitStale() = 1;
  SpecItem* found = FieldUnderMouse();
  if (found && found != saved.context.currentItem && BodyFlag()) {
    // The neighbour must carry the 0x02 bit as well, so a drag never spills into a field that does
    // not take part.
    const uint8_t kind = EndKind(found->flags);
    if ((kind == kKindSlider || kind == kKindBar) && (BodyStyleOf(found).style & 0x02)) return true;
  }
  RestoreWalkState(saved);
  BodyFlag() = bodyBefore;
  return false;
}

void BodyDrag() {
  WalkContext& w = Walk();
  SpecItem* item = w.currentItem;
  if (!item || IsContainer(item->flags)) return;
  InputState& in = Input();
  BodyStyle body = BodyStyleOf(item);
  FieldLimits limits = FieldLimitsOf(item, w.fieldData);
  if (body.style == 0) {
    // A two-state button: to the minimum, or to the maximum from there.
    const int32_t current = GetFieldValue(item, w.fieldData);
    // With limits 0 and 10, a value of 0 goes to 10, while 4 or 10 goes to 0.
    const int32_t target = current == limits.minimum ? limits.maximum : limits.minimum;
    const int32_t chosen = ConfirmFieldPress(target, current);
    if (chosen != current) SetFieldValue(kSetAbsolute, chosen);
    RedrawCurrentField();
    return;
  }
  if (limits.maximum == limits.minimum) return;
  // Raised before this redraw and lowered before the last one, so the field is drawn once in each
  // state.
  ValueDragFlag() = true;
  RedrawCurrentField();
  const host::HWND previousCapture = BeginWindowCapture(Port().window);
  KeptWalkAddresses kept = KeepWalkAddresses(w);
  int32_t startValue = 0;
  int startX = 0, startY = 0;
  // The start: the value and the mouse where they stand; with the jump,
  // the minimum at the body's origin, so the value follows the press.
  auto start = [&](bool jump) {
    const WalkContext& c = Walk();
    body = BodyStyleOf(c.currentItem);
    limits = FieldLimitsOf(c.currentItem, c.fieldData);
    startValue = GetFieldValue(c.currentItem, c.fieldData);
    startX = in.mouseX;
    startY = in.mouseY;
    if (jump && (body.style & 0x20) && !Pressed(kModAlt) && in.buttons == kButtonLeft) {
      startValue = limits.minimum;
      startX = c.x + body.bodyX;
      // Values grow upwards from the body's bottom edge, or downwards from its top when reversed.
      // With limits 0 to 200 and a travel of 100, a press 30 pixels above the bottom gives 60 at
      // once.
      startY = c.y + body.bodyY + ((body.style & 0x100) ? 0 : body.bodyH);
    }
  };
  start(true);
  bool restart = false;
  while (MouseButtons() != 0) {
    WalkContext& c = Walk();
    if (!c.currentItem || !FollowField(kept)) break;
    item = c.currentItem;
    if (restart) {
      restart = false;
      // No jump here: the new start takes the present value and mouse position, so the movement of
      // this pass is zero and the value does not leap.
      start(false);
    }
    int64_t delta = 0;
    if (body.style & 0x40) delta += startY - in.mouseY;
    if (body.style & 0x80) delta += in.mouseX - startX;
    // The full travel spans the full range: 10 pixels with limits 0 to 127 and a travel of 64 give
    // 1270 / 64 = 19. With Alt one pixel is one unit. The movement is always measured from the
    // start and not from the last pass, so rounding does not add up.
    if (!Pressed(kModAlt)) delta = delta * (int64_t{limits.maximum} - limits.minimum) / body.travel;
    if (body.style & 0x100) delta = -delta;
    const int64_t wanted = std::clamp<int64_t>(int64_t{startValue} + delta, INT32_MIN, INT32_MAX);
    const int32_t current = GetFieldValue(item, c.fieldData);
    // Worked out before the write, as the value the field should hold if nothing else interferes.
    const int32_t expected = ClampFieldValue(kSetAbsolute, item, current, static_cast<int32_t>(wanted));
    SetFieldValue(kSetAbsolute, static_cast<int32_t>(wanted));
    // Taken again because the change may have moved the addresses; the older copy would lead the
    // next lookup astray.
    kept = KeepWalkAddresses(Walk());
    uperiodic();
    if (!Walk().currentItem || !FollowField(kept)) break;
    // A change routine that altered the value: the drag starts again from
    // where the value and the mouse now stand.
    if (GetFieldValue(Walk().currentItem, Walk().fieldData) != expected) restart = true;
    if (body.style & 0x02) {
      TrackDragDelta();
      const WalkContext& now = Walk();
      // On a vertical body the mouse is held within the field's height, so overshooting the top or
      // bottom does not count as leaving; only a sideways move reaches the next field.
      if (body.style & 0x40) in.mouseY = static_cast<int16_t>(std::clamp<int>(in.mouseY, now.y, now.y + now.h));
      if (!Pressed(kModAlt) && DragToNextField()) {
        kept = KeepWalkAddresses(Walk());
        // The new field has its own style, limits and value, which the restart reads on the next
        // pass.
        restart = true;
      }
    }
  }
  EndMouseCapture(previousCapture);
  ValueDragFlag() = false;
  RedrawCurrentField();
  ArrowCursor();
}

}  // namespace orvandel
