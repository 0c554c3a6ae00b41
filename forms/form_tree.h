// Form trees: the static descriptions of every window, panel, parameter box,
// in-window menu, menu bar and dialog wrapper.
//
// A tree is made of items.  Every item begins with a 16-bit flags word whose
// low byte holds the kind:
//   - bit 0x80 set: a container; its kind is flags & 0x9F;
//   - otherwise bit 0x10 set: a value item bound to a bit field of the data;
//   - otherwise: a fixed object.
// Value items and fixed objects together are end items; their kind is
// flags & 0xDF.  Each kind has its own record type below; every record
// begins with a `SpecItem` (directly or through its head), so a `SpecItem*`
// names any item and `As<T>` gives the record of its kind.
//
// Containers of kinds 0x80 to 0x8F carry a `ContainerHead`: a data offset
// added to the data handed down (or an absolute data block with flag 0x40),
// and a box relative to the parent's origin (absolute with flag 0x20), where
// a width or height of 0 takes the parent's and is written back at the first
// walk.  Containers of kinds 0x90 to 0x9F keep the parent's origin, size and
// data.  The children of a list are a span of item pointers; the walker
// caches in the tree what it derives (list counts, array cell counts, sizes).
//
// Trees are mutable static data: the walker writes the cached values, the
// switchable panel its object's disabled bits, press tracking bit 0x8000, and
// `Text` fields resolve their TextIDs in place.  User-interface thread only.
#pragma once

#include <cstdint>
#include <span>
#include <type_traits>

#include "platform/editor_window_record.h"
#include "platform/text.h"

namespace orvandel {

struct SpecItem;
struct WalkContext;
struct IconRecord;  // a one-bit glyph record of the drawing primitives

// The data address a walk hands down: any data block in host memory (a song
// block or an editor window in the 32-bit space, or a program global).
using DataPtr = uint8_t*;

// The data address `offset` bytes from `base`, computed without pointer
// arithmetic on a possibly null base.
inline DataPtr OffsetData(DataPtr base, int32_t offset) {
  return reinterpret_cast<DataPtr>(reinterpret_cast<uintptr_t>(base) +
                                   static_cast<uintptr_t>(static_cast<intptr_t>(offset)));
}

// ---- routines ---------------------------------------------------------------

// A walk's container callback and end-item callback.  A non-zero answer
// stops the walk: every container hands it up unchanged.
using ContainerCallback = int (*)(SpecItem* item, int x, int y, DataPtr data);
using EndItemCallback = int (*)(SpecItem* item, int x, int y, DataPtr data);
// A routine container's routine, called instead of a walk of its child.
using ContainerRoutine = int (*)(SpecItem* child, int x, int y, DataPtr data);
// A change routine: (new value, old value, 0) after a field's value changed.
using FieldChangeRoutine = int (*)(int32_t newValue, int32_t oldValue, int32_t zero);
// Called with the walk context when a field is made current by a click.
using ActivationRoutine = void (*)(WalkContext* context);
// The click and draw routines of fixed objects: (item, x, y, data).
using ItemRoutine = int (*)(SpecItem* item, int x, int y, DataPtr data);
// The routine of a message item: (message, value 1, value 2, item, data).
using MessageRoutine = int32_t (*)(int message, int32_t value1, int32_t value2, SpecItem* item, DataPtr data);
// A menu command: called with the item's value; with 0x100 added it only
// answers whether it is enabled, with 0x200 whether its check mark is on.
using MenuHandler = int (*)(int value);
// A walker of a whole item list (WalkItems' routine form).
using ItemListRoutine = int (*)(SpecItem* const* items, int x, int y, DataPtr data);

// The routines of a custom value type.
using CustomDrawRoutine = void (*)(SpecItem* item, int x, int y, DataPtr data);
using CustomChangeRoutine = int (*)(int mode, int32_t amount);
using CustomSetRoutine = void (*)(SpecItem* item, DataPtr data, int32_t value);
using CustomGetRoutine = int32_t (*)(SpecItem* item, DataPtr data);
// The text routine: mode 0 writes the current field's value as editable
// text into the buffer of `size` bytes (zero-ended) and answers its length
// (a negative answer leaves the text to the generic formatter, its
// magnitude a width hint; 0 refuses typed entry); mode 1 parses the buffer
// and answers the value.
using CustomTextRoutine = int32_t (*)(int mode, char* buffer, int size);

// ---- flag bits ----------------------------------------------------------------

inline constexpr uint16_t kItemContainer = 0x0080;
inline constexpr uint16_t kItemValue = 0x0010;
// Containers: x and y absolute; end items: an own change routine (numbers,
// string lists, switches).
inline constexpr uint16_t kItemAbsoluteBox = 0x0020;
inline constexpr uint16_t kItemOwnChange = 0x0020;
// Containers: the data is absolute; part of the kind of 'Q', 'T' and 'W'.
inline constexpr uint16_t kItemAbsoluteData = 0x0040;
// End items: inverted after drawing; buttons and menu entries draw in text
// mode 4, and a menu entry asks its command whether it is enabled.
inline constexpr uint16_t kItemHighlight = 0x0100;
inline constexpr uint16_t kItemAskEnabled = 0x0100;
// Menu entries ask their command for the check mark.  Menu entries keep
// both asking bits here, in the flags word; their value word keeps the
// handler value and the disabled bit.
inline constexpr uint16_t kItemAskCheck = 0x0200;
inline constexpr uint16_t kItemFramedBackground = 0x0800;
inline constexpr uint16_t kItemErasedBackground = 0x1000;
// End items: the change step stores the old value back before the change
// routine runs.
inline constexpr uint16_t kItemKeepOldValue = 0x2000;
// End items: hover-sensitive; placements: greyed after drawing.
inline constexpr uint16_t kItemHover = 0x4000;
inline constexpr uint16_t kItemGrey = 0x4000;
// A window object with both bits is disabled.
inline constexpr uint16_t kItemDisabled = 0x6000;
// Walked only while the gate switch is on; also the pressed item's mark.
inline constexpr uint16_t kItemGated = 0x8000;

// ---- kinds --------------------------------------------------------------------

enum : uint8_t {
  kKindPlacement = 0x80,
  kKindClippedList = 0x81,
  kKindHArray = 0x82,
  kKindVArray = 0x83,
  kKindWindowObject = 0x84,
  kKindList = 0x85,
  kKindShadow = 0x86,
  kKindRoutine = 0x90,
  kKindContextOverride = 0x91,
  kKindPassThrough = 0x92,
  kKindMenuBar = 0x93,
  kKindMenuObject = 0x94,
  kKindPassThrough2 = 0x95,
  kKindOverlay = 0x96,
  kKindSwitchablePanel = 0x97,
  kKindPopupList = 0x98,
  kKindValueSwitch = 0x99,
};
// The dialog wrapper: a placement with absolute box and data (flags 224).
inline constexpr uint16_t kDialogWrapperFlags = 0x00E0;

enum : uint8_t {
  kKindNumber = 0x10,
  kKindStringList = 0x12,
  kKindSlider = 0x18,
  kKindBar = 0x19,
  kKindVScrollBar = 0x1A,
  kKindHScrollBar = 0x1B,
  kKindSwitch = 0x51,  // 'Q'
  kKindCustom = 0x54,  // 'T'
  kKindMessage = 0x57,  // 'W'
};
// Full kind bytes (flags & 0xFF) with an own change routine.
inline constexpr uint8_t kKindNumberOwnChange = 0x30;
inline constexpr uint8_t kKindStringListOwnChange = 0x32;
inline constexpr uint8_t kKindSwitchOwnChange = 0x71;

enum : uint8_t {
  kKindText = 0,
  kKindBoxedText = 1,
  kKindIcon = 2,
  kKindDataText = 3,
  kKindColorBox = 8,
  kKindButton = 9,  // in menu trees: a menu entry with a list of items
  kKindMenuEntry = 10,  // in menu trees: a menu item
  kKindRoutineObject = 11,
  kKindFrame = 12,
};

// ---- the items ---------------------------------------------------------------

struct SpecItem {
  uint16_t flags = 0;
};

constexpr bool IsContainer(uint16_t flags) { return (flags & kItemContainer) != 0; }
constexpr bool IsValueItem(uint16_t flags) { return !IsContainer(flags) && (flags & kItemValue) != 0; }
constexpr uint8_t ContainerKind(uint16_t flags) { return static_cast<uint8_t>(flags & 0x9F); }
constexpr uint8_t EndKind(uint16_t flags) { return static_cast<uint8_t>(flags & 0xDF); }

// The record of kind T that begins with `item`.
template <class T>
T* As(SpecItem* item) {
  static_assert(std::is_standard_layout_v<T>);
  return reinterpret_cast<T*>(item);
}
template <class T>
const T* As(const SpecItem* item) {
  static_assert(std::is_standard_layout_v<T>);
  return reinterpret_cast<const T*>(item);
}

using ItemRun = std::span<SpecItem* const>;

// Head of the containers 0x80 to 0x8F.
struct ContainerHead {
  SpecItem item;
  int32_t data = 0;              // offset added to the data handed down
  void* absoluteData = nullptr;  // the data block with flag 0x40
  int16_t x = 0, y = 0, w = 0, h = 0;
};

// 0x80 placement, 0x86 shadow: one child at the new origin.
struct PlacementItem {
  ContainerHead head;
  SpecItem* child = nullptr;
  constexpr SpecItem* spec() { return &head.item; }
};
using ShadowItem = PlacementItem;

// 0x85 list and 0x81 clipped list: the children of the run in turn.  A count
// of 0 or less becomes the run's length at the first walk; the clipped list
// is skipped outside the clip, and its data length serves the data-range
// redraw.
struct ListItem {
  ContainerHead head;
  int16_t count = 0;
  uint16_t fillStyle = 0;
  uint16_t word = 0;
  uint32_t dataLength = 0;  // clipped lists only
  ItemRun run{};
  constexpr SpecItem* spec() { return &head.item; }
};

// 0x82 horizontal and 0x83 vertical array: one child walked once per cell.
struct ArrayItem {
  ContainerHead head;
  uint16_t fillStyle = 0;
  int16_t cellCount = 0;  // computed at every walk from the size and the step
  uint16_t step = 0;      // cell size in pixels
  int16_t dataStep = 0;   // bytes the data advances per cell
  int16_t cellWidth = 0;  // the child's width (0x82) or height (0x83) when non-zero
  uint16_t spare = 0;
  SpecItem* child = nullptr;
  constexpr SpecItem* spec() { return &head.item; }
};

// 0x84 window object: an `EditorWindow` record of the 32-bit space, whose
// first bytes are a container head (flags, box).  The walker reads and
// writes the record's flags and box; this item's own flags only name the
// kind.  The editor frame walks the window's own form.
struct WindowObjectItem {
  SpecItem item{kKindWindowObject};
  EditorWindowPtr window = 0;
  constexpr SpecItem* spec() { return &item; }
};

// 0x90 routine container.
struct RoutineContainerItem {
  SpecItem item{kKindRoutine};
  ContainerRoutine routine = nullptr;
  SpecItem* child = nullptr;
  constexpr SpecItem* spec() { return &item; }
};

// 0x91 context override: the child walked with the walk context's change
// routine replaced (flag 0x40) and its activation routine replaced (0x20).
struct ContextOverrideItem {
  SpecItem item{kKindContextOverride};
  FieldChangeRoutine change = nullptr;
  ActivationRoutine activation = nullptr;
  SpecItem* child = nullptr;
  constexpr SpecItem* spec() { return &item; }
};

// 0x92, 0x95 pass-through.  The data word of a 0x92 item may hold a routine
// the hover walk calls with the item before it walks the child.
struct PassThroughItem {
  SpecItem item{kKindPassThrough};
  SpecItem* child = nullptr;
  ContainerRoutine hoverRoutine = nullptr;
  constexpr SpecItem* spec() { return &item; }
};

// 0x96 overlay and 0x97 switchable panel: a child and a second subtree;
// options bit 0 decides whether the child is walked when not drawing.
struct OverlayItem {
  SpecItem item{kKindOverlay};
  SpecItem* child = nullptr;
  SpecItem* second = nullptr;
  uint8_t options = 0;
  constexpr SpecItem* spec() { return &item; }
};
using SwitchablePanelItem = OverlayItem;

// 0x98 value-list container: the value item's values as a column of
// entries, one under the other, each drawn by the value item itself.
struct PopupListItem {
  SpecItem item{kKindPopupList};
  SpecItem* child = nullptr;  // the value item whose values are shown
  int16_t fontIndex = 0;      // the font size index of the entries
  int16_t entryWidth = 0, entryHeight = 0;
  constexpr SpecItem* spec() { return &item; }
};

// 0x99 switch by value: the value of `valueItem` read from the data picks
// one of the runs.  The data is `absoluteData` when set, else the data
// handed down plus `data`.
struct ValueSwitchItem {
  SpecItem item{kKindValueSwitch};
  SpecItem* valueItem = nullptr;
  int32_t data = 0;
  void* absoluteData = nullptr;
  std::span<const ItemRun> runs{};
  constexpr SpecItem* spec() { return &item; }
};

// 0x93 menu bar and 0x94 vertical menu inside a window; 0x09 entries of
// menu trees (a title with a list of items) share the button's record.
struct MenuContainerItem {
  SpecItem item{kKindMenuBar};
  ItemRun children{};
  Text text{};
  uint16_t value = 0;  // low byte: number of children, 0 up to the end
  constexpr SpecItem* spec() { return &item; }
};

// ---- value items ----------------------------------------------------------

// The fields every value item of kinds 0x10 to 0x1B begins with.  The bit
// field: bit position 1-based (0: the whole byte), width code = bits - 1;
// a negative minimum makes the field signed.
struct ValueHead {
  SpecItem item{kKindNumber};
  int32_t minimum = 0;
  int32_t maximum = 0;
  uint16_t format = 0;  // the display format code
  uint8_t bitPosition = 0;
  uint8_t widthCode = 7;
};

// 0x10 number, 0x1A and 0x1B scroll bars (their data is the position).
struct ValueItem {
  ValueHead head;
  int16_t displayOffset = 0;
  uint16_t options = 0;
  FieldChangeRoutine ownChange = nullptr;  // with flag 0x20
  constexpr SpecItem* spec() { return &head.item; }
};

// 0x12 string list: the format word holds the options (low byte) and the
// entry width (high byte).
struct StringListItem {
  ValueHead head{{kKindStringList}};
  Text list{};
  FieldChangeRoutine ownChange = nullptr;  // with flag 0x20
  constexpr SpecItem* spec() { return &head.item; }
  uint8_t listOptions() const { return static_cast<uint8_t>(head.format); }
  uint8_t entryWidth() const { return static_cast<uint8_t>(head.format >> 8); }
};

// 0x18 slider or fader.  A negative style is laid out at the first draw.
struct SliderItem {
  ValueHead head{{kKindSlider}};
  int16_t style = -1;
  int16_t travel = 0;
  int16_t bodyX = 0, bodyY = 0, bodyW = 0, bodyH = 0;
  int16_t numberOffset = 0;
  int16_t zeroPoint = 0;
  constexpr SpecItem* spec() { return &head.item; }
};

// 0x19 bar with number.
struct BarItem {
  ValueHead head{{kKindBar}};
  int16_t style = -1;
  int16_t barWidthCopy = 0;
  int16_t numberWidth = 0;
  int16_t bodyY = 0;
  int16_t barWidth = 0, barHeight = 0;
  int16_t numberOffset = 0;
  constexpr SpecItem* spec() { return &head.item; }
};

// 'Q' switch: the data byte ANDed with the mask.  Style bits 0-2 the icon
// state when on, 3-5 when off, 0x20 inverted, 0x40 check box with caption,
// 0x80 the press display runs the change first.
struct SwitchItem {
  SpecItem item{kKindSwitch};
  uint8_t style = 0;
  uint8_t mask = 1;
  Text caption{};
  const IconRecord* icon = nullptr;
  FieldChangeRoutine ownChange = nullptr;  // with flag 0x20 (kind 0x71)
  constexpr SpecItem* spec() { return &item; }
};

// 'T' custom value type: five routines and the plain value item that holds
// range and bits (the generic get, set and change when a routine is null).
struct CustomValueType {
  SpecItem item{kKindCustom};
  CustomDrawRoutine draw = nullptr;
  CustomChangeRoutine change = nullptr;
  CustomSetRoutine set = nullptr;
  CustomGetRoutine get = nullptr;
  CustomTextRoutine text = nullptr;
  ValueItem inner;
  constexpr SpecItem* spec() { return &item; }
};

// 'W' message item.
struct MessageItem {
  SpecItem item{kKindMessage};
  MessageRoutine routine = nullptr;
  constexpr SpecItem* spec() { return &item; }
};

// Messages of 'W' items.
enum : int {
  kMsgDraw = 128,
  kMsgGetValue = 129,
  kMsgPutValue = 130,
  kMsgLocated = 131,
  kMsgChange = 132,
  kMsgMinimum = 133,
  kMsgMaximum = 134,
  kMsgDisplayOffset = 135,
  kMsgChanged = 136,
  kMsgStartsDrag = 137,
  kMsgOnBody = 138,
  kMsgOffersPopup = 139,
  kMsgPopupWidth = 140,
  kMsgPopupOpening = 143,
  kMsgClick = 144,
};

// ---- fixed objects --------------------------------------------------------

// The own box of kinds 0, 1 and 2 (relative to the parent's origin).
struct ItemBox {
  int16_t x = 0, y = 0, w = 0, h = 0;
};

struct TextItem {  // 0
  SpecItem item{kKindText};
  Text text{};
  uint32_t spare = 0;
  ItemBox box{};
  constexpr SpecItem* spec() { return &item; }
};

struct BoxedTextItem {  // 1
  SpecItem item{kKindBoxedText};
  Text text{};
  uint8_t spare = 0;
  uint8_t textFlags = 0;
  uint16_t boxStyle = 0;
  ItemBox box{};
  constexpr SpecItem* spec() { return &item; }
};

struct IconItem {  // 2
  SpecItem item{kKindIcon};
  const uint8_t* strip = nullptr;  // one-bit image strip
  uint8_t mode = 0;
  uint8_t spare = 0;
  int16_t offset = 0;
  ItemBox box{};
  constexpr SpecItem* spec() { return &item; }
};

struct DataTextItem {  // 3: the field's data is the text
  SpecItem item{kKindDataText};
  constexpr SpecItem* spec() { return &item; }
};

struct ColorBoxItem {  // 8
  SpecItem item{kKindColorBox};
  ItemRoutine click = nullptr;
  uint16_t style = 0;
  constexpr SpecItem* spec() { return &item; }
};

// 9 button (its menu is what a popup menu is built from); in menu trees the
// same record is a menu entry: a title with its list of items and the value
// word (low byte: number of children, 0 up to the end).
struct ButtonItem {
  SpecItem item{kKindButton};
  ItemRun menu{};
  Text label{};
  uint16_t buttonFlags = 0;  // 0x2000 check column with triangle, 0x8000 disabled
  constexpr SpecItem* spec() { return &item; }
};
using MenuEntryItem = ButtonItem;

// 10 menu entry of a form, and the menu item of menu trees: the command, the
// label (a first character 0xFB shows the check mark) and the value word
// (low 7 bits the handler value, 0x8000 disabled).
struct MenuCommandItem {
  SpecItem item{kKindMenuEntry};
  MenuHandler command = nullptr;
  Text label{};
  uint16_t value = 0;
  constexpr SpecItem* spec() { return &item; }
};
inline constexpr uint16_t kMenuValueMask = 0x007F;
inline constexpr uint16_t kMenuDisabled = 0x8000;

struct RoutineItem {  // 11
  SpecItem item{kKindRoutineObject};
  ItemRoutine click = nullptr;
  ItemRoutine draw = nullptr;
  constexpr SpecItem* spec() { return &item; }
};

struct FrameItem {  // 12
  SpecItem item{kKindFrame};
  ItemRoutine click = nullptr;
  uint16_t style = 0;  // 0xFFFF rounded frame, 0xFFFE icon button, else a box style
  Text text{};
  const IconRecord* icon = nullptr;
  uint8_t textFlags = 0;  // 0x10: no press confirmation
  constexpr SpecItem* spec() { return &item; }
};
inline constexpr uint8_t kFrameNoPressConfirm = 0x10;

// Whether an end item of this kind carries its own box (kinds 0 to 2).
constexpr bool HasOwnBox(uint16_t flags) {
  uint8_t kind = EndKind(flags);
  return (kind & 0x18) == 0 && kind != kKindDataText;
}
// The own box of an end item with HasOwnBox, else null.
const ItemBox* OwnBoxOf(const SpecItem* item);

}  // namespace orvandel
