/*
 * Turns a form, a tree of items over raw data, into real dialog windows or property sheets and
 * keeps the two in step. A walk over the form hands the items it meets to an end step: one makes
 * controls, one refreshes them, one looks for the page list. Making a control registers its item,
 * data and position in a DialogFormRecord under the control's id, and that registration is how
 * later callbacks find the way back. DialogFormCallback reads and writes values, draws, and passes
 * clicks to the form engine with the control's window as a temporary port. The steps find their
 * record through the shared BridgeState, so its current record must be set before a walk and put
 * back after it.
 */
#include "platform/form_dialogs.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "forms/field_click_handling.h"
#include "forms/field_clicks.h"
#include "forms/field_values.h"
#include "forms/form_walker.h"
#include "forms/hit_testing.h"
#include "forms/item_drawing.h"
#include "forms/mouse_input.h"
#include "forms/screen_port.h"
#include "forms/value_display.h"
#include "forms/walk_clip.h"
#include "forms/walk_context.h"
#include "host/gdi/dc.h"
#include "host/user/activation.h"
#include "host/user/control_constants.h"
#include "host/user/dialog_manager.h"
#include "host/user/message_queue.h"
#include "host/user/messages.h"
#include "host/user/paint.h"
#include "host/user/property_sheet.h"
#include "host/user/window_calls.h"
#include "host/user/window_constants.h"
#include "platform/boxed_text.h"
#include "platform/debug_trace.h"
#include "platform/drawing_port.h"
#include "platform/drawing_primitives.h"
#include "platform/font_cache.h"
#include "platform/form_engine_services.h"
#include "platform/monitor_functions.h"
#include "platform/property_sheets.h"
#include "platform/text.h"
#include "platform/text_tables.h"
#include "platform/window_manager.h"
#include "platform/window_placement.h"
#include "song/documents.h"

namespace orvandel {

// ---- Value routines recognised by identity.

void DrawPlainFieldText(int x, int y, const char* text) {
  if (!text) return;
  DrawFieldText(0, x, y, Walk().w, Text(text));
}

// Draws the data as text while the walk is drawing and otherwise does nothing. Its address also
// serves as a mark: IsTextField knows an edit field by this draw routine.
int TextFieldRoutine(SpecItem* item, int x, int y, DataPtr data) {
  if (!Walk().drawing || !data) return 0;
  // The text is the field's data, read no further than its maximum length.
  constexpr size_t kMostCharacters = 255;
  const auto* field = item ? reinterpret_cast<const TextFieldItem*>(item) : nullptr;
  // A maximum length of 0 counts as 255. The buffer has one byte more, for the closing zero that
  // the data itself need not have within the limit.
  const size_t limit = field && field->maxLength ? field->maxLength : kMostCharacters;
  char text[kMostCharacters + 1];
  const size_t n = strnlen(reinterpret_cast<const char*>(data), limit);
  std::memcpy(text, data, n);
  text[n] = 0;
  DrawPlainFieldText(x, y, text);
  return 0;
}

namespace {

// The kSs and kBs values are the type numbers in the low bits of static and button window styles.
// They are or-ed onto the WS_ bits.
constexpr uint32_t kSsRight = 2;
constexpr uint32_t kSsCenter = 1;
constexpr uint32_t kSsOwnerDraw = 0x0D;
constexpr uint32_t kBsPushButton = 0;
constexpr uint32_t kBsDefPushButton = 1;
constexpr uint32_t kBsGroupBox = 7;
constexpr uint32_t kBsAutoRadio = 9;
// Tested in the fillStyle of a clipped list: it lets a heading on the list's top edge become a
// group box.
constexpr int kGroupBoxFlag = 0x8000;
constexpr host::COLORREF kGreyText = 0x808080;
constexpr host::COLORREF kButtonFace = 0xC0C0C0;

// State shared by the walk steps, which have no argument for a context of their own. The walk
// marks are cleared before and after a record's walk.
struct BridgeState {
  DialogFormRecord* current = nullptr;  // the record being built or called back
  // The walk's marks of the subtree being walked.
  uint8_t disabled = 0;
  // Kept apart from the disabled mark because hidden items still get controls, made without
  // WS_VISIBLE, so that a refresh can show them later.
  uint8_t hidden = 0;
  // The pending group container and its box.
  ListItem* group = nullptr;
  // In form coordinates, before yOffset is taken off.
  int groupX = 0, groupY = 0, groupW = 0, groupH = 0;
  // The layout: the y offset and whether the first string list is a page list.
  int yOffset = 0;
  bool firstItem = false;
  // Nonzero while a refresh runs. A refresh asked for in that time is dropped, because setting a
  // control's value may call back into this code.
  int refreshNesting = 0;
  int refreshRuns = 0;  // counted, so a callback knows whether one ran meanwhile
  // The one buffer ChoiceText fills, so its result lasts until the next call.
  char choices[kChoiceTextBytes] = {};
  std::vector<DialogFormRecord*> open;  // every live record, oldest first
};

// Never destroyed: an open dialog's builder, held by the host's object
// table, calls back into its record when the table is emptied at exit.
BridgeState& Bridge() {
  static BridgeState* state = new BridgeState;
  return *state;
}

// ---- Items.

uint8_t ItemKind(const SpecItem* item) { return EndKind(item->flags); }

bool SameRoutine(CustomChangeRoutine change, const void* routine) {
  return reinterpret_cast<const void*>(change) == routine;
}

// The list step marks a value that is picked from a list, which a dialog shows as a combo box.
bool IsListStep(CustomChangeRoutine change) {
  return SameRoutine(change, reinterpret_cast<const void*>(&StepOrPopupValue));
}

// A custom value item that stands for its embedded number.
bool EmbedsItsValue(SpecItem* item) {
  // A custom item with its own draw routine is excluded, since a standard control could not show
  // what that routine draws.
  if (ItemKind(item) != kKindCustom) return false;
  CustomValueType* t = As<CustomValueType>(item);
  return !t->draw && (IsListStep(t->change) || t->change == &EmbeddedValueChange);
}

bool IsTextField(SpecItem* item) {
  return ItemKind(item) == kKindRoutineObject && As<RoutineItem>(item)->draw == &TextFieldRoutine;
}
bool IsRadioList(SpecItem* item) {
  return ItemKind(item) == kKindRoutineObject && As<RoutineItem>(item)->draw == &RadioListRoutine;
}

// Inside a custom item the outer change routine alone decides. A number on its own needs option
// 0x10 and a format from 256 to 2047, both ends included.
bool HasListFormat(SpecItem* item, SpecItem* outer) {
  if (ItemKind(item) != kKindNumber) return false;
  if (outer) return IsListStep(As<CustomValueType>(outer)->change);
  ValueItem* v = As<ValueItem>(item);
  return (v->options & 0x10) && v->head.format >= 256 && v->head.format <= 2047;
}

// The same choice for string lists: the outer change routine decides when there is one, else
// option 0x10 of the list.
bool IsPopupList(SpecItem* item, SpecItem* outer) {
  if (ItemKind(item) != kKindStringList) return false;
  if (outer) return IsListStep(As<CustomValueType>(outer)->change);
  return (As<StringListItem>(item)->listOptions() & 0x10) != 0;
}

// The list of a string list: a TextID becomes the zero that ends its first
// sub-string, so the rest reads as a zero-separated list.
StringList ListOf(StringListItem* item) {
  // This rewrites the item itself. The new text starts one byte before the tail, on the zero that
  // ends the first sub-string. It is left alone when there is no tail or the tail is empty.
  if (item->list.HoldsTextID()) {
    const char* first = ResolveTextID(item->list.Id());
    const char* tail = ResolveTextTail(item->list);
    if (tail && tail != first && *tail) item->list = Text(tail - 1);
  }
  // Counted in 64 bits so that the subtraction cannot overflow. Limits 1 to 3 give 3 entries; 0 to
  // 299 give 300, which is cut to 255 to fit the count's byte.
  int64_t count = static_cast<int64_t>(item->head.maximum) - item->head.minimum + 1;
  return StringList{item->list, static_cast<uint8_t>(std::clamp<int64_t>(count, 0, 255))};
}

// Entry `index` of a string list as text (blanks at the end dropped).
std::string PageEntryText(StringListItem* item, int index) {
  // The index counts from zero at the list's minimum, so callers subtract the minimum first. A
  // missing entry reads as "-".
  StringList list = ListOf(item);
  int width = item->entryWidth();
  const char* e = GetListString(static_cast<int16_t>(index), &width, list);
  if (!e) return "-";
  std::string s;
  // A width above zero bounds the read, as an entry of fixed width may have no closing zero.
  // Otherwise the entry runs up to its zero.
  for (int i = 0; (width <= 0 || i < width) && e[i]; ++i) s.push_back(e[i]);
  while (!s.empty() && (s.back() == ' ' || static_cast<unsigned char>(s.back()) == 0xA0)) s.pop_back();
  return s;
}

// The choice text of a list: entries from minimum to maximum, each ended by
// a line feed, whole entries only within the buffer.
const char* ChoiceText(SpecItem* item) {
  // Returns the shared buffer, not a copy. An item that is neither a string list nor a number
  // gives an empty text.
  char* out = Bridge().choices;
  size_t used = 0;
  out[0] = 0;
  auto add = [&](const std::string& entry) {
    // The 2 stands for the line feed and the closing zero. With 10 bytes used, a 5-character entry
    // needs 17 in all and leaves 16 used, the zero lying just behind them.
    if (used + entry.size() + 2 > kChoiceTextBytes) return false;
    std::memcpy(out + used, entry.data(), entry.size());
    used += entry.size();
    out[used++] = '\n';
    out[used] = 0;
    return true;
  };
  if (ItemKind(item) == kKindStringList) {
    StringListItem* s = As<StringListItem>(item);
    // The 64-bit counter can step past the largest 32-bit maximum, so the loop ends. The first
    // entry that does not fit stops the list, which keeps the positions of the entries before it
    // right.
    for (int64_t v = s->head.minimum; v <= s->head.maximum; ++v)
      if (!add(PageEntryText(s, static_cast<int>(v - s->head.minimum)))) break;
  } else if (ItemKind(item) == kKindNumber) {
    ValueItem* n = As<ValueItem>(item);
    // Here the value itself is passed on, not its distance from the minimum as with a string list.
    for (int64_t v = n->head.minimum; v <= n->head.maximum; ++v) {
      char entry[256] = {};
      CopyListEntry(static_cast<int16_t>(v), n->head.format, entry, sizeof entry);
      std::string e(entry);
      while (!e.empty() && (e.back() == ' ' || static_cast<unsigned char>(e.back()) == 0xA0)) e.pop_back();
      if (!add(e)) break;
    }
  }
  return out;
}

// ---- The form walk for building and refreshing.

using EndStep = int (*)(SpecItem* item, int x, int y, DataPtr data);

int ContainerStep(SpecItem* item, int x, int y, DataPtr data);

int WalkChildren(SpecItem* item, int x, int y, DataPtr data) { return SpecRecursion(item, x, y, data); }

// The container step of the walk. It adds the container's disabled and hidden marks for its
// subtree and puts the earlier ones back afterwards, so that siblings are not affected. An inner
// container can add a mark but not clear an outer one.
int ContainerStep(SpecItem* item, int x, int y, DataPtr data) {
  if (!item) return 0;
  uint16_t flags = item->flags;
  if (!IsContainer(flags)) return SpecRecursion(item, x, y, data);
  BridgeState& b = Bridge();
  uint8_t disabled = b.disabled;
  uint8_t hidden = b.hidden;
  // Both bits must be set; one of them alone does not disable the subtree.
  if ((flags & 0x4080) == 0x4080) b.disabled = 1;
  uint8_t kind = ContainerKind(flags);
  if (kind == kKindPlacement && (flags & kItemGated)) b.hidden = 1;
  // The group is not put back after the children. It stays pending until a heading takes it,
  // another clipped list replaces it or the walk ends.
  if (kind == kKindClippedList) {
    ListItem* list = As<ListItem>(item);
    b.group = list;
    b.groupX = (flags & kItemAbsoluteBox) ? list->head.x : x + list->head.x;
    b.groupY = (flags & kItemAbsoluteBox) ? list->head.y : y + list->head.y;
    // A size of zero takes over the walk's current width or height.
    b.groupW = list->head.w ? list->head.w : Walk().w;
    b.groupH = list->head.h ? list->head.h : Walk().h;
  }
  if (kind == kKindValueSwitch) {
    ValueSwitchItem* s = As<ValueSwitchItem>(item);
    if (s->valueItem) {
      // The switch value lies either at a fixed address or at an offset within the data of this
      // container.
      DataPtr at = s->absoluteData ? static_cast<DataPtr>(s->absoluteData) : OffsetData(data, s->data);
      int64_t value = GetFieldValue(s->valueItem, at);
      FieldLimits limits{0, 1};
      int64_t selected = 0;
      if (ItemKind(s->valueItem) == kKindSwitch) {
        selected = value != 0 ? 1 : 0;
      } else {
        limits = FieldLimitsOf(s->valueItem, at);
        selected = value - limits.minimum;
      }
      // The highest case index, not the count. With limits 2 to 4 and value 3, selected is 1 and
      // cases is 2: runs 0 and 2 are walked here as hidden and run 1 follows in WalkChildren. A
      // value outside the limits walks no run here.
      int64_t cases = static_cast<int64_t>(limits.maximum) - limits.minimum;
      if (selected >= 0 && selected <= cases) {
        // Every other case is made too, hidden, so that switching the value
        // only shows and hides controls.
        uint8_t keep = b.hidden;
        b.hidden = 1;
        for (int64_t i = 0; i <= cases && static_cast<size_t>(i) < s->runs.size(); ++i) {
          if (i == selected) continue;
          for (SpecItem* child : s->runs[static_cast<size_t>(i)]) {
            if (int r = ContainerStep(child, x, y, data)) {
              b.hidden = keep;
              return r;
            }
          }
        }
        b.hidden = keep;
      }
    }
  }
  int r = WalkChildren(item, x, y, data);
  b.disabled = disabled;
  b.hidden = hidden;
  return r;
}

// Walks the record's form in locate mode over every item (hidden ones too)
// with the end step, the walk state kept.
void WalkRecordForm(DialogFormRecord* record, EndStep end) {
  // The state is saved before anything is changed, because the walk may start inside another one,
  // for example when a click refreshes the dialog. Drawing is turned off, so the end steps only
  // see positions and data.
  SavedWalkState saved = SaveWalkState();
  bool gate = FormGateSwitch();
  int defaultFont = FormDefaultFontIndex();
  uint8_t drawing = Walk().drawing;
  FormGateSwitch() = true;
  ++WalkAllCount();
  FormDefaultFontIndex() = 1;
  Walk().drawing = 0;
  Walk().formRoot = &record->header.head.item;
  Bridge().disabled = 0;
  Bridge().hidden = 0;
  Bridge().group = nullptr;
  WalkCurrentForm(ContainerStep, end, WALK_LOCATE);
  Bridge().group = nullptr;
  Bridge().disabled = 0;
  Bridge().hidden = 0;
  --WalkAllCount();
  FormDefaultFontIndex() = defaultFont;
  FormGateSwitch() = gate;
  RestoreWalkState(saved);
  Walk().drawing = drawing;
}

// ---- The control maker.

int BridgeLineHeight() {
  // Stands in with 13 pixels while the port has no measured line height, so that no control gets a
  // height of zero.
  int h = Port().lineHeight;
  return h > 0 ? h : 13;
}

// The id less kFirstDialogControlId is the index into the record's parallel arrays. The position
// kept is the form's own, without yOffset, because RefreshStep compares it with the position a
// later walk reports.
void RegisterControl(uint16_t id, SpecItem* item, DataPtr data, int x, int y) {
  DialogFormRecord* r = Bridge().current;
  if (!r || id < kFirstDialogControlId) return;
  int i = id - kFirstDialogControlId;
  if (i >= kFormControlsMax) return;
  r->items[i] = item;
  r->data[i] = data;
  r->x[i] = static_cast<int16_t>(x);
  r->y[i] = static_cast<int16_t>(y);
}

// Whether one more control fits the record's ids.
bool RoomForControl(DialogBuilder* builder) {
  if (builder->ControlCount() < kFormControlsMax) return true;
  DebugPrintf("form dialog: more than %d controls, control not added", kFormControlsMax);
  return false;
}

// Chooses a control by the item's routines: an edit field for a text field, radio buttons for a
// radio list, an owner-drawn static for a routine that draws but takes no click, and an
// owner-drawn button for the rest. A routine object with neither draw nor click gets no control.
void MakeByRoutineRule(SpecItem* item, int x, int y, DataPtr data, uint32_t style, int cy, int w, int h) {
  DialogBuilder* b = Bridge().current->builder;
  uint16_t id = 0;
  if (IsTextField(item)) {
    if (!RoomForControl(b)) return;
    id = b->AddEditField(style, x, cy, w + 5);
  } else if (IsRadioList(item)) {
    RadioListItem* list = As<RadioListItem>(item);
    int lh = BridgeLineHeight();
    // One button for each choice, all registered with the same item and data. WS_GROUP on the
    // first starts the group from which a button's index is counted. With 13-pixel lines and cy 40
    // the buttons stand at 40, 53 and 66.
    for (int i = 0; i < list->count && list->choices; ++i) {
      if (!RoomForControl(b)) return;
      uint32_t s = style | kBsAutoRadio | (i == 0 ? host::WS_GROUP : 0);
      uint16_t rid = b->AddButton(s, x, cy + i * lh, w + 5, lh, list->choices[i].Get());
      RegisterControl(rid, item, data, x, y);
    }
    return;
  } else if (ItemKind(item) == kKindRoutineObject && !As<RoutineItem>(item)->click) {
    if (!As<RoutineItem>(item)->draw) return;
    if (!RoomForControl(b)) return;
    id = b->AddStaticText(style | kSsOwnerDraw, x, cy, w + 5, h, "");
  } else {
    if (!RoomForControl(b)) return;
    id = b->AddOwnerDrawButton(style, x, cy, w + 5, h);
  }
  RegisterControl(id, item, data, x, y);
}

int MakeControl(SpecItem* item, int x, int y, DataPtr data);

// Makes the control for one item. `outer` is the custom item around an embedded value: the inner
// item picks the kind of control, but the outer one is registered, so that values are read and
// stored through it.
int MakeControlOf(SpecItem* item, SpecItem* outer, int x, int y, DataPtr data) {
  BridgeState& st = Bridge();
  DialogBuilder* b = st.current->builder;
  int w = Walk().w;
  int h = Walk().h;
  uint32_t style = host::WS_VISIBLE;
  if (st.disabled) style |= host::WS_DISABLED;
  if (st.hidden || (item->flags & kItemGated)) style &= ~host::WS_VISIBLE;
  int cy = y - st.yOffset;
  uint16_t id = 0;
  switch (ItemKind(item)) {
    case kKindText: {
      if (!RoomForControl(b)) return 0;
      // Flag 0x1000 gives static type 6 and 0x800 gives type 7; with both set the result is 7,
      // since 6 | 7 is 7.
      uint32_t s = style | ((item->flags & 0x1000) ? 6u : 0u) | ((item->flags & 0x800) ? 7u : 0u);
      id = b->AddStaticText(s, x, cy, w + 5, h, As<TextItem>(item)->text.Get());
      break;
    }
    case kKindBoxedText: {
      if (!RoomForControl(b)) return 0;
      BoxedTextItem* t = As<BoxedTextItem>(item);
      uint32_t s = style;
      // Flag 0x40 puts the text at the right and wins over 0x08, which leaves it at the left. With
      // neither it is centred.
      if (t->textFlags & 0x40) s |= kSsRight;
      else if (!(t->textFlags & 0x08)) s |= kSsCenter;
      switch (t->boxStyle & 0x0F) {
        case 1: s |= 6; break;
        case 8: s |= 5; break;
        case 15: s |= 4; break;
        default: break;
      }
      switch (t->boxStyle & 0xF000) {
        case 0x2000: s |= 9; break;
        case 0x8000: s |= 7; break;
        default: break;
      }
      id = b->AddStaticText(s, x, cy, w + 5, h, t->text.Get());
      break;
    }
    case kKindDataText: {
      if (!RoomForControl(b)) return 0;
      const char* text = reinterpret_cast<const char*>(data);
      int lh = BridgeLineHeight();
      // A heading that straddles the top edge of the pending group becomes its group box. With
      // groupY 100 and 13-pixel lines, a text at y 94 reaches 107 and qualifies, while one at y 80
      // ends at 93 and stays plain text.
      if (st.group && (st.group->fillStyle & kGroupBoxFlag) && x >= st.groupX && x < st.groupX + st.groupW &&
          y < st.groupY && y + lh > st.groupY) {
        int top = st.groupY - st.yOffset;
        // The box starts at the heading and ends 3 pixels below the group. Without an offset,
        // groupY 100, height 60 and a heading at 94 give bottom 163 and a box 69 high.
        int bottom = top + st.groupH + 3;
        id = b->AddButton(style | kBsGroupBox, st.groupX, cy, st.groupW + 5, bottom - cy, text);
        // Taken once: a second text on the same edge becomes plain text.
        st.group = nullptr;
      } else {
        id = b->AddStaticText(style, x, cy, 200, lh, text);
      }
      break;
    }
    case kKindFrame: {
      FrameItem* f = As<FrameItem>(item);
      if (!f->click && f->text.IsNone()) return 0;  // a reserved empty button
      if (!RoomForControl(b)) return 0;
      uint32_t type = f->style == 0xFFFF ? kBsDefPushButton : kBsPushButton;
      id = b->AddButton(style | type, x, cy, w + 5, h, f->text.Get());
      break;
    }
    case kKindNumber:
      if (HasListFormat(item, outer)) {
        if (!RoomForControl(b)) return 0;
        id = b->AddComboBox(style, x, cy, w + BridgeLineHeight() + 3);
        break;
      }
      // A number that is no list is made by its routines, with the custom item in its place when
      // there is one. MakeByRoutineRule registers the control itself, hence the return past the
      // common registration below.
      MakeByRoutineRule(outer ? outer : item, x, y, data, style, cy, w, h);
      return 0;
    case kKindStringList:
      if (st.firstItem) {
        // The page list of a sheet page: no control, the rest moves up.
        st.firstItem = false;
        // A page list at y 5 and 20 high sets the offset to 25, so an item at form y 30 lands at 5
        // on the page.
        st.yOffset = y + h;
        return 0;
      }
      if (IsPopupList(item, outer)) {
        if (!RoomForControl(b)) return 0;
        // Called for its effect on the item: a TextID list is turned into its plain zero-separated
        // text. The result is not needed here.
        ListOf(As<StringListItem>(item));
        id = b->AddComboBox(style, x, cy, w + BridgeLineHeight() + 3);
        break;
      }
      MakeByRoutineRule(item, x, y, data, style, cy, w, h);
      return 0;
    case kKindSwitch: {
      if (!RoomForControl(b)) return 0;
      const char* caption = As<SwitchItem>(item)->caption.Get();
      // A brace anywhere in the caption calls for the form's own drawing, which a standard check
      // box cannot give.
      if (caption && std::strchr(caption, '{'))
        id = b->AddOwnerDrawButton(style, x, cy, w + 5, h);
      else
        id = b->AddCheckBox(style, x, cy, caption ? caption : "");
      break;
    }
    case kKindCustom:
      if (EmbedsItsValue(item)) return MakeControlOf(As<CustomValueType>(item)->inner.spec(), item, x, y, data);
      MakeByRoutineRule(item, x, y, data, style, cy, w, h);
      return 0;
    default:
      MakeByRoutineRule(item, x, y, data, style, cy, w, h);
      return 0;
  }
  RegisterControl(id, outer ? outer : item, data, x, y);
  return 0;
}

int MakeControl(SpecItem* item, int x, int y, DataPtr data) {
  if (!Bridge().current || !Bridge().current->builder) return 0;
  return MakeControlOf(item, nullptr, x, y, data);
}

// ---- Values of controls.

// The index of a control's registration, or -1.
int IndexOf(DialogFormRecord* r, int id) {
  // Gives -1 for ids outside the range and for slots nothing was registered in.
  int i = id - kFirstDialogControlId;
  if (!r || i < 0 || i >= kFormControlsMax || !r->items[i]) return -1;
  return i;
}

// The value item a registration stands for (the embedded item of a custom
// item is registered itself) and the custom item around it, when any.
// The item whose kind decides the control: the embedded number of a custom
// item made as that number, else the item itself.
SpecItem* ShownItem(SpecItem* item) {
  return EmbedsItsValue(item) ? As<CustomValueType>(item)->inner.spec() : item;
}

// The kinds whose value a refresh copies into the control. Other items are only shown, hidden,
// enabled or disabled.
bool IsValueKind(SpecItem* item) {
  if (EmbedsItsValue(item)) return true;
  uint8_t k = ItemKind(item);
  return k == kKindNumber || k == kKindStringList || k == kKindSwitch || IsTextField(item) || IsRadioList(item);
}

// Whether the number of a registration lies inside a custom item whose
// change routine is the list step (it was made as a combo box then).
bool RegisteredAsList(DialogFormRecord* r, int i) {
  SpecItem* item = ShownItem(r->items[i]);
  if (ItemKind(item) == kKindNumber) {
    if (item == r->items[i] && HasListFormat(item, nullptr)) return true;
    // For an embedded number the registration holds the custom item, so the window class of the
    // control tells whether it was made as a combo box.
    host::HWND control = r->dialogWindow ? host::GetDlgItem(r->dialogWindow, i + kFirstDialogControlId) : 0;
    char name[16] = {};
    if (control) host::GetClassNameA(control, name, sizeof name);
    return std::strcmp(name, "ComboBox") == 0;
  }
  return IsPopupList(item, nullptr);
}

// What the result means depends on the item and the code: a pointer to text, a length, a
// zero-based choice or a 0/1 state. For the current value of a text field it is the data pointer
// itself, not a copy.
intptr_t ReadValue(DialogFormRecord* r, int i, int code, int id) {
  SpecItem* item = r->items[i];
  DataPtr data = r->data[i];
  if (IsTextField(item)) {
    if (code == kDialogInitialData) return As<TextFieldItem>(item)->maxLength;
    return reinterpret_cast<intptr_t>(data);
  }
  if (IsRadioList(item)) {
    if (code != kDialogCurrentValue || !data) return 0;
    // With a group starting at id 104, button 106 has index 2 and is on when the data byte is 2.
    int index = id - r->builder->FindGroupStart(id);
    return data[0] == index ? 1 : 0;
  }
  uint8_t kind = ItemKind(ShownItem(item));
  if ((kind == kKindNumber || kind == kKindStringList) && RegisteredAsList(r, i)) {
    if (code == kDialogInitialData) return reinterpret_cast<intptr_t>(ChoiceText(ShownItem(item)));
    FieldLimits limits = FieldLimitsOf(item, data);
    // Combo boxes count from zero: with a minimum of 3 the value 5 is choice 2. WriteValue adds
    // the minimum again.
    return static_cast<intptr_t>(static_cast<int64_t>(GetFieldValue(item, data)) - limits.minimum);
  }
  if (kind == kKindSwitch) {
    if (code != kDialogCurrentValue) return 0;
    intptr_t on = GetFieldValue(item, data) != 0 ? 1 : 0;
    // Style 0x20 inverts the switch: the box is ticked when the stored value is 0.
    return (As<SwitchItem>(item)->style & 0x20) ? !on : on;
  }
  if (code == kDialogCurrentValue && IsValueItem(item->flags)) return GetFieldValue(item, data);
  return 0;
}

// Stores a value through the form engine: absolute mode, no drawing, an
// empty clip.  A custom item made as its embedded number takes the value
// chosen in the control as it is: its step routine (which would step or
// open a popup) is bypassed.
void StoreValue(int32_t value) {
  // Acts on the walk's current item, so the field must have been selected first. The clip is
  // emptied and not put back here; the callback restores its saved walk state afterwards.
  WalkContext& w = Walk();
  uint8_t drawing = w.drawing;
  w.drawing = 0;
  w.clipRight = w.clipLeft;
  w.clipBottom = w.clipTop;
  SpecItem* item = w.currentItem;
  uint16_t mode = item && EmbedsItsValue(item) ? static_cast<uint16_t>(kSetAbsolute | kSetBypass) : kSetAbsolute;
  SetFieldValue(mode, value);
  Walk().drawing = drawing;
}

void WriteValue(DialogFormRecord* r, int i, int id, intptr_t extra) {
  SpecItem* item = r->items[i];
  DataPtr data = r->data[i];
  if (IsTextField(item)) {
    const char* text = reinterpret_cast<const char*>(extra);
    size_t max = As<TextFieldItem>(item)->maxLength;
    if (!data) return;
    // The data must hold maxLength + 1 bytes. With a maximum of 8, ten typed characters store 8
    // and put the zero at data[8]. A null text stores an empty string.
    size_t n = text ? std::min(std::strlen(text), max) : 0;
    // memmove, because ReadValue hands out the data pointer itself and the text may come back from
    // the same place.
    if (n) std::memmove(data, text, n);
    data[n] = 0;
    return;
  }
  if (IsRadioList(item)) {
    // Only the button being switched on stores its index. A zero from one being switched off would
    // otherwise overwrite the choice.
    if (!extra || !data) return;
    int index = id - r->builder->FindGroupStart(id);
    data[0] = static_cast<uint8_t>(index);
    if (ItemRoutine draw = As<RoutineItem>(item)->click) draw(item, r->x[i], r->y[i], data);
    return;
  }
  uint8_t kind = ItemKind(ShownItem(item));
  if ((kind == kKindNumber || kind == kKindStringList) && RegisteredAsList(r, i)) {
    FieldLimits limits = FieldLimitsOf(item, data);
    StoreValue(static_cast<int32_t>(limits.minimum + extra));
    return;
  }
  if (kind == kKindSwitch) {
    intptr_t v = extra ? 1 : 0;
    // Undoes the inversion of ReadValue, so that a ticked box stores 0 under style 0x20.
    if (As<SwitchItem>(item)->style & 0x20) v = !v;
    StoreValue(static_cast<int32_t>(v));
    return;
  }
  if (IsValueItem(item->flags)) StoreValue(static_cast<int32_t>(extra));
}

// ---- Refresh.

int RefreshStep(SpecItem* item, int x, int y, DataPtr data) {
  // Finds the controls of the walked item and brings them in line with the data. Item, data and
  // position must all match, since one item can appear in several places. The loop goes on after a
  // match, because a radio list has one control for each choice.
  DialogFormRecord* r = Bridge().current;
  if (!r || !r->dialogWindow) return 0;
  bool hide = Bridge().hidden || (item->flags & kItemGated);
  bool disable = Bridge().disabled != 0;
  for (int i = 0; i < kFormControlsMax; ++i) {
    if (r->items[i] != item || r->data[i] != data || r->x[i] != x || r->y[i] != y) continue;
    int id = i + kFirstDialogControlId;
    host::HWND control = host::GetDlgItem(r->dialogWindow, id);
    if (!control) continue;
    // Reads the control's own style bit. IsWindowVisible would also depend on the parent and
    // report every control hidden while the dialog is not shown.
    bool shown = (static_cast<uint32_t>(host::GetWindowLongA(control, host::GWL_STYLE)) & host::WS_VISIBLE) != 0;
    // Equal here means wrong: a shown control that should be hidden, or the reverse. Windows
    // already in the right state are not touched.
    if (shown == hide) host::ShowWindow(control, hide ? host::SW_HIDE : host::SW_SHOW);
    if ((host::IsWindowEnabled(control) != 0) == disable) host::EnableWindow(control, disable ? 0 : 1);
    if (!IsValueKind(item)) continue;
    intptr_t want = ReadValue(r, i, kDialogCurrentValue, id);
    if (IsTextField(item)) {
      // The field being typed in is left alone: its text and caret stay.
      if (host::GetFocus() == control) continue;
      const char* have = reinterpret_cast<const char*>(r->builder->GetValue(id));
      const char* text = reinterpret_cast<const char*>(want);
      if (std::strncmp(have ? have : "", text ? text : "", kDialogEditValueMax) != 0) r->builder->SetValue(id, want);
      continue;
    }
    // Written only on a difference, which spares the control a needless change.
    if (r->builder->GetValue(id) != want) r->builder->SetValue(id, want);
  }
  return 0;
}

// Walks the form again and updates the record's controls. The record becomes current for that time
// because RefreshStep takes it from the bridge.
void RefreshRecord(DialogFormRecord* r) {
  BridgeState& b = Bridge();
  if (!r || b.refreshNesting) return;
  ++b.refreshNesting;
  ++b.refreshRuns;
  DialogFormRecord* saved = b.current;
  b.current = r;
  WalkRecordForm(r, RefreshStep);
  b.current = saved;
  --b.refreshNesting;
}

// Compares addresses without reading through the pointer, so a document that has been closed
// meanwhile can still be asked about.
bool IsOpenDocument(Document* d) {
  if (!d) return false;
  const std::vector<Document*>& open = OpenDocuments();
  return std::find(open.begin(), open.end(), d) != open.end();
}

// Takes the record off the open list before deleting it. That list is what callbacks check before
// they touch a record. The builder is not deleted here.
void FreeRecord(DialogFormRecord* r) {
  auto& open = Bridge().open;
  open.erase(std::remove(open.begin(), open.end(), r), open.end());
  if (Bridge().current == r) Bridge().current = nullptr;
  delete r;
}

// The header of a new record.
DialogFormRecord* NewRecord(SpecItem* form, void* data, int w, int h, uint32_t flags, DialogBuilder* builder) {
  // The record belongs to the open list until FreeRecord. It keeps the form and data pointers as
  // they are, so both must outlive the dialog.
  auto* r = new DialogFormRecord();
  r->header.head.item.flags = kFormHeaderFlags;
  r->header.head.absoluteData = data;
  r->header.head.w = static_cast<int16_t>(w);
  r->header.head.h = static_cast<int16_t>(h);
  // Puts a routine container between header and form. It passes its child on to the walk's current
  // container step, and FormOfHeader looks through it.
  if (flags & kFormForward) {
    r->forward.item.flags = kKindRoutine;
    r->forward.routine = [](SpecItem* child, int x, int y, DataPtr d) {
      ContainerCallback step = WalkContainerCallback();
      return step && child ? step(child, x, y, d) : 0;
    };
    r->forward.child = form;
    r->header.child = r->forward.spec();
  } else {
    r->header.child = form;
  }
  r->builder = builder;
  r->document = ActiveDocument();
  Bridge().open.push_back(r);
  return r;
}

// Runs the maker walk for one dialog or page. With pageList set, the first string list met makes
// no control and sets the offset for what follows.
void BuildControls(DialogFormRecord* r, bool pageList) {
  BridgeState& b = Bridge();
  DialogFormRecord* saved = b.current;
  b.current = r;
  b.yOffset = 0;
  b.firstItem = pageList;
  WalkRecordForm(r, MakeControl);
  b.firstItem = false;
  b.yOffset = 0;
  b.current = saved;
}

bool MatchesForm(void* owner, void* key) {
  auto* r = static_cast<DialogFormRecord*>(owner);
  auto& open = Bridge().open;
  // The owner is looked up in the open list before it is read, since it may belong to some other
  // dialog or to a freed record.
  if (std::find(open.begin(), open.end(), r) == open.end()) return false;
  return FormOfHeader(&r->header.head.item) == static_cast<SpecItem*>(key);
}

void Place(uint32_t flags, int w, int h, int* x, int* y) {
  // Done before centring, so that the monitor is chosen from the final screen position.
  if (flags & kFormRelative) {
    host::POINT origin = WindowOrigin();
    *x += origin.x;
    *y += origin.y;
  }
  if (flags & kFormCentre) {
    // Centring replaces the given position, which then only picks the monitor. On a work area from
    // 0 to 1024 a width of 400 gives x 312.
    host::RECT work = MonitorRectForPoint(*x, *y);
    *x = (work.left + work.right - w) / 2;
    *y = (work.top + work.bottom - h) / 2;
  }
}

struct PageListFound {
  SpecItem* item = nullptr;
  DataPtr data = nullptr;
};
// Held in a static because an end step has no argument to return its find through.
PageListFound& FoundPageList() {
  static PageListFound found;
  return found;
}

int FindPageList(SpecItem* item, int, int, DataPtr data) {
  if (ItemKind(item) != kKindStringList) return 0;
  FoundPageList() = {item, data};
  return 1;
}

}  // namespace

// ---- Interfaces.

SpecItem* FormOfHeader(SpecItem* header) {
  if (!header) return nullptr;
  SpecItem* at = As<PlacementItem>(header)->child;
  // Follows at most 16 routine containers, so a chain that loops back on itself cannot hang the
  // search.
  for (int guard = 0; at && IsContainer(at->flags) && ContainerKind(at->flags) == kKindRoutine && guard < 16; ++guard)
    at = As<RoutineContainerItem>(at)->child;
  return at;
}

DialogFormRecord* CurrentDialogForm() { return Bridge().current; }

// A copy, so the caller can close forms while going through it.
std::vector<DialogFormRecord*> OpenFormRecords() { return Bridge().open; }

host::HWND OpenFormWindow(SpecItem* form) {
  if (host::HWND w = FindOpenBuilderWindow(MatchesForm, form)) return w;
  return FindOpenSheetWindow(MatchesForm, form);
}

// Returns 1 on every path, also when an open dialog was brought to the front or no builder could
// be made. The builder gets its owner and callback before the controls are made, and is shown
// last.
int OpenFormDialog(const Text& title, SpecItem* form, void* data, int x, int y, int w, int h, uint32_t flags) {
  if (flags & kFormFront) {
    if (host::HWND open = FindOpenBuilderWindow(MatchesForm, form)) {
      host::SetActiveWindow(open);
      host::BringWindowToTop(open);
      return 1;
    }
  }
  Place(flags, w, h, &x, &y);
  DialogBuilder* builder = CreateDialogBuilder(x, y, w, h, title.Get());
  if (!builder) return 1;
  DialogFormRecord* r = NewRecord(form, data, w, h, flags, builder);
  builder->SetOwner(r)->SetCallback(&DialogFormCallback);
  BuildControls(r, false);
  builder->Show();
  return 1;
}

int OpenFormSheet(const Text& title, SpecItem* form, void* data, int x, int y, int w, int h, uint32_t flags) {
  // The page list: the form's first string list.
  DialogFormRecord probe;
  // The probe lives on the stack and is not put on the open list. It only gives the search walk a
  // header to start from.
  probe.header.head.item.flags = kFormHeaderFlags;
  probe.header.head.absoluteData = data;
  probe.header.head.w = static_cast<int16_t>(w);
  probe.header.head.h = static_cast<int16_t>(h);
  probe.header.child = form;
  FoundPageList() = {};
  WalkRecordForm(&probe, FindPageList);
  PageListFound pages = FoundPageList();
  if (!pages.item) return OpenFormDialog(title, form, data, x, y, w, h, flags);
  StringListItem* list = As<StringListItem>(pages.item);
  // Kept because building the pages overwrites the value.
  int32_t current = GetFieldValue(pages.item, pages.data);

  if (flags & kFormFront) {
    if (host::HWND open = FindOpenSheetWindow(MatchesForm, form)) {
      host::SetActiveWindow(open);
      host::BringWindowToTop(open);
      // Pages count from zero, so a list starting at 1 with the value 3 selects page 2.
      host::SendMessageA(open, host::PSM_SETCURSEL, static_cast<host::WPARAM>(current - list->head.minimum), 0);
      return 1;
    }
  }
  CloseAllSheets();
  Place(flags, w, h, &x, &y);
  const char* text = title.Get();
  PropertySheet* sheet = CreatePropertySheet(text ? text : "");
  if (!sheet) return 1;
  // Limits the sheet to kSheetPagesMax pages: a minimum of 1 allows values up to kSheetPagesMax.
  int64_t last = std::min<int64_t>(list->head.maximum, static_cast<int64_t>(list->head.minimum) + kSheetPagesMax - 1);
  for (int64_t i = list->head.minimum; i <= last; ++i) {
    std::string pageTitle = PageEntryText(list, static_cast<int>(i - list->head.minimum));
    DialogBuilder* builder = CreateDialogBuilder(x, y, w, h, pageTitle.c_str());
    if (!builder) break;
    DialogFormRecord* r = NewRecord(form, data, w, h, flags, builder);
    r->pageIndex = static_cast<int16_t>(i);
    r->pageList = pages.item;
    r->pageData = pages.data;
    builder->SetOwner(r)->SetCallback(&DialogFormCallback);
    // The page's value is stored before its controls are made, so that a value switch on the list
    // takes this page's case as the visible one.
    PutFieldValue(pages.item, pages.data, static_cast<int32_t>(i));
    BuildControls(r, true);
    sheet->AddPage(builder);
  }
  // Put back before the sheet is shown, as building left the last page's value in the data.
  PutFieldValue(pages.item, pages.data, current);
  sheet->ShowModeless(current - list->head.minimum);
  return 1;
}

void RefreshDialogControls() { RefreshRecord(Bridge().current); }

void RefreshFormWindows(SpecItem* form) {
  // Goes through a copy, because a refresh can run callbacks that change the open list.
  for (DialogFormRecord* r : std::vector<DialogFormRecord*>(Bridge().open)) {
    if (FormOfHeader(&r->header.head.item) == form && r->dialogWindow) RefreshRecord(r);
  }
}

void CloseCurrentFormDialog() {
  DialogFormRecord* r = Bridge().current;
  if (!r || !r->dialogWindow) return;
  // A page is a child of the sheet, so the sheet is the window to close. The message is posted,
  // not sent: the callback that asked for the closing can finish with its record before the
  // windows go.
  host::HWND target = r->pageIndex >= 0 ? host::GetParent(r->dialogWindow) : r->dialogWindow;
  if (r->pageIndex >= 0)
    host::PostMessageA(target, host::PSM_PRESSBUTTON, host::PSBTN_OK, 0);
  else
    host::PostMessageA(target, host::WM_CLOSE, 0, 0);
}

// Receives everything the builder reports for a control or dialog. Destruction, activation and
// reading are settled early. Drawing, clicks and changes need the form engine, so they run between
// a long set-up and its exact undoing.
intptr_t DialogFormCallback(int code, void* owner, int controlId, intptr_t extra) {
  auto* r = static_cast<DialogFormRecord*>(owner);
  BridgeState& b = Bridge();
  // The pointer is only compared until it is found in the open list, so a late message for a freed
  // record ends here.
  if (!r || std::find(b.open.begin(), b.open.end(), r) == b.open.end()) return 0;
  if (code == kDialogDestroyed) {
    FreeRecord(r);
    return 0;
  }
  if (code == kDialogAction) Input().clickCount = 1;
  if (code == kDialogDoubleClick) {
    code = kDialogAction;
    Input().clickCount = 2;
  }
  if (code == kDialogActivated) {
    r->dialogWindow = static_cast<host::HWND>(extra);
    // All pages share one list value in the data. The page coming up stores its own number before
    // the refresh, so that the form's value switches follow it.
    if (r->pageIndex >= 0 && r->pageList) PutFieldValue(r->pageList, r->pageData, r->pageIndex);
    RefreshRecord(r);
    return 0;
  }
  int i = IndexOf(r, controlId);
  if (i < 0) return 0;
  SpecItem* item = r->items[i];
  if (IsContainer(item->flags)) return 0;

  // Values are read straight from the data.
  if (code == kDialogInitialData || code == kDialogCurrentValue) return ReadValue(r, i, code, controlId);

  // The control's window becomes a temporary port.
  DialogFormRecord* savedCurrent = b.current;
  // Lets a click routine reach this form through RefreshDialogControls or CloseCurrentFormDialog.
  b.current = r;
  DrawingPort& port = Port();
  host::HDC savedDc = port.dc;
  host::HWND savedWindow = port.window;
  WindowRecord* savedRecord = port.record;
  WindowRecord* savedCurrentRecord = CurrentWindowRecord();
  Document* savedDocument = ActiveDocument();
  PortRectangle savedRect = PortRectangleOf();
  int savedFont = port.fontSizeIndex;
  host::HWND control = r->dialogWindow ? host::GetDlgItem(r->dialogWindow, controlId) : 0;
  host::HDC dc = control ? host::GetDC(control) : 0;
  WindowRecord temporary;
  temporary.window = control;
  // The document may have been closed since the dialog was opened; then the active one stays as it
  // is.
  temporary.document = IsOpenDocument(r->document) ? r->document : nullptr;
  port.dc = dc;
  port.window = control;
  port.record = &temporary;
  SetCurrentWindowRecord(&temporary);
  if (temporary.document) SetActiveDocument(temporary.document);
  SetPortRect(0, 0, 32000, 32000);
  SavedWalkState savedWalk = SaveWalkState();
  bool gate = FormGateSwitch();
  FormGateSwitch() = true;
  ++WalkAllCount();
  // Forced because the DC is new: SetFontSize would do nothing for an unchanged index and leave
  // the DC without the font.
  ForceFontSize(1);
  SetCurrentForm(&r->header.head.item);
  bool found = SelectField(item, r->data[i]);
  int runsBefore = b.refreshRuns;

  if (found || Walk().currentItem == item) {
    if (code == kDialogDrawControl || code == kDialogAction) {
      host::RECT client{};
      if (control) host::GetClientRect(control, &client);
      WalkContext& w = Walk();
      // The field is set 3 pixels inside the control: a client area of 106 by 26 gives a field of
      // 100 by 20 at 3, 3. The erase below adds the same border again.
      w.x = static_cast<int16_t>(client.left + 3);
      w.y = static_cast<int16_t>(client.top + 3);
      w.w = static_cast<int16_t>(std::max<int>(0, client.right - client.left - 6));
      w.h = static_cast<int16_t>(std::max<int>(0, client.bottom - client.top - 6));
      w.clipLeft = w.x;
      w.clipTop = w.y;
      w.clipRight = w.x + w.w;
      w.clipBottom = w.y + w.h;
      ApplyClip();
    }
    if (code == kDialogDrawControl && dc) {
      bool emptyRoutine = ItemKind(item) == kKindRoutineObject && !As<RoutineItem>(item)->click;
      const char* caption = ItemKind(item) == kKindSwitch ? As<SwitchItem>(item)->caption.Get() : nullptr;
      bool braced = caption && caption[0] == '{';
      // A disabled control draws in the system's grey text on button face.
      bool grey = control && !host::IsWindowEnabled(control);
      host::COLORREF text = port.defaultTextColor;
      host::COLORREF back = port.defaultBackColor;
      if (grey) {
        port.defaultTextColor = kGreyText;
        port.defaultBackColor = kButtonFace;
      }
      // Skipped for a routine object that takes no click and for a caption starting with a brace;
      // these are drawn over what is already there.
      if (!emptyRoutine && !braced) EraseBox(Walk().x - 3, Walk().y - 3, Walk().w + 6, Walk().h + 6);
      RedrawCurrentField();
      port.defaultTextColor = text;
      port.defaultBackColor = back;
    } else if (code == kDialogAction) {
      // Presents the control's action to the form engine as a plain press of the first button
      // without modifier keys. The click count was set at the top.
      Input().buttons = 1;
      Input().modifiers = 0;
      Input().eventKind = 1;
      if (ItemKind(item) == kKindFrame) {
        // A frame's routine is called directly, with 0, 0 for the position. Other items go through
        // the engine's field click handling.
        if (ItemRoutine click = As<FrameItem>(item)->click) click(item, 0, 0, r->data[i]);
      } else {
        PrepareCurrentField(item);
        HandleFieldClick();
      }
    } else if (code == kDialogValueChanged) {
      WriteValue(r, i, controlId, extra);
    }
  }

  --WalkAllCount();
  FormGateSwitch() = gate;
  RestoreWalkState(savedWalk);
  // The click may have closed the dialog and freed the record, so r is not read again until it is
  // found in the list. The refresh is left out when one ran since runsBefore was taken.
  bool stillOpen = std::find(b.open.begin(), b.open.end(), r) != b.open.end();
  if (stillOpen && (code == kDialogValueChanged || code == kDialogAction) && b.refreshRuns == runsBefore)
    RefreshRecord(r);
  if (dc) host::ReleaseDC(control, dc);
  port.dc = savedDc;
  port.window = savedWindow;
  port.record = savedRecord;
  SetCurrentWindowRecord(savedCurrentRecord);
  // If the click closed the document that was active before, the one active now is kept.
  if (ActiveDocument() != savedDocument && (!savedDocument || IsOpenDocument(savedDocument)))
    SetActiveDocument(savedDocument);
  // The saved rectangle holds a width and height while SetPortRect takes edges: x 10 with width
  // 200 gives a right edge of 210.
  SetPortRect(savedRect.x, savedRect.y, savedRect.x + savedRect.w, savedRect.y + savedRect.h);
  // After the old DC is back, so that the font is selected into that one. A negative index means
  // no size was current, and nothing is selected.
  if (savedFont >= 0) ForceFontSize(savedFont);
  b.current = savedCurrent;
  return 0;
}

void ResetFormDialogsForTesting() {
  // The records go first, so that nothing the closing windows report
  // reaches a form any more (a test's form may be gone already).
  std::vector<DialogFormRecord*> records = Bridge().open;
  std::vector<host::HWND> dialogs;
  // Handles are kept instead of pointers, because destroying a window may delete its builder. The
  // handle is then looked up again before use.
  std::vector<host::ObjectHandle> builders;
  for (DialogFormRecord* r : records) {
    if (r->pageIndex < 0 && r->dialogWindow && host::IsWindow(r->dialogWindow)) dialogs.push_back(r->dialogWindow);
    if (r->builder) builders.push_back(r->builder->Handle());
  }
  for (DialogFormRecord* r : records) FreeRecord(r);
  ResetPropertySheetsForTesting();
  // Sheet pages are not in this list; the sheets were reset just before. A window may already have
  // gone, so each is checked again.
  for (host::HWND d : dialogs)
    if (host::IsWindow(d)) host::DestroyWindow(d);
  // A builder still in the table is one no window took down.
  for (host::ObjectHandle h : builders)
    if (DialogBuilder* builder = BuilderFromHandle(h)) DeleteDialogBuilder(builder);
  BridgeState& b = Bridge();
  b.current = nullptr;
  b.disabled = b.hidden = 0;
  b.group = nullptr;
  b.yOffset = 0;
  b.firstItem = false;
  b.refreshNesting = 0;
  b.refreshRuns = 0;
}

}  // namespace orvandel
