// The `EditorWindow` record: the state of one program window (geometry,
// scroll, frame flags, title, content routine, type, zoom, shown sequence,
// tools, view and link bits).
//
// A live window's record sits in its 600-byte editor block behind a
// 28-byte container item; each window type also has a static template
// image.  Whole stretches are copied between windows, templates and window
// layouts, so the record is kept as bytes in the 32-bit space and read
// through `EditorWindowRef`, the only code that knows the offsets below.
// They are the fields the window layer and the song lookups use; the other
// bytes belong to the editors, each of which adds a view of its own.
//
// A view holds the record's 32-bit address: it is invalid after any call
// that may move memory (freeing or resizing the editor block).  Accessors
// are inline and never allocate.
#pragma once

#include <cstdint>
#include <cstring>

#include "host/mem/address_space.h"
#include "host/mem/bytes.h"

namespace orvandel {

using EditorWindowPtr = host::Addr32;

inline constexpr uint32_t kEditorWindowSize = 572;
inline constexpr uint32_t kEditorBlockSize = 600;

// Kind byte: live copies 0x84, templates 0xC4; kind & 0x9F == 0x84 for both.
inline constexpr uint8_t kEditorWindowKindLive = 0x84;
inline constexpr uint8_t kEditorWindowKindTemplate = 0xC4;
inline constexpr uint8_t kEditorWindowKindMask = 0x9F;

// ---- WindowType ----
inline constexpr uint16_t kWindowTypeOneSequence = 0x2000;
inline constexpr uint16_t kWindowTypeTimeAxis = 0x4000;
inline constexpr uint16_t kWindowTypeToolbar = 0x1000;
inline constexpr uint16_t kWindowTypeIndexMask = 0x3F;

// ---- View bytes (1-based, as the editors count them) ----
// Byte 2: 0x10 environment-object list, 0x20 cycle list.
inline constexpr uint8_t kView2ObjectList = 0x10;
inline constexpr uint8_t kView2CycleList = 0x20;
// Byte 3: 0x01 tempo-list mode.
inline constexpr uint8_t kView3TempoList = 0x01;

// A view of an editor-window record (live copy or template).
class EditorWindowRef {
 public:
  explicit EditorWindowRef(EditorWindowPtr window) : a_(window) {}
  EditorWindowPtr Address() const { return a_; }
  explicit operator bool() const { return a_ != 0; }

  // Whether the whole record lies in the 32-bit space and its kind byte
  // names a record of this kind (live or template).
  bool IsRecord() const {
    if (a_ < host::kSpaceStart || a_ > host::kSpaceEnd - kEditorWindowSize) return false;
    return (Kind() & kEditorWindowKindMask) == kEditorWindowKindLive;
  }

  uint8_t Kind() const { return host::Load8(a_, kEwKind); }
  void SetKind(uint8_t v) const { host::Store8(a_, kEwKind, v); }
  // The form item's flags word, as the form walker reads it: the kind in
  // its low byte.
  uint16_t ItemFlags() const { return host::Load16(a_, kEwKind); }
  void SetItemFlags(uint16_t v) const { host::Store16(a_, kEwKind, v); }
  uint32_t ItemLink() const { return host::Load32(a_, kEwItemLink); }
  void SetItemLink(uint32_t v) const { host::Store32(a_, kEwItemLink, v); }
  uint32_t Routine() const { return host::Load32(a_, kEwRoutine); }
  void SetRoutine(uint32_t v) const { host::Store32(a_, kEwRoutine, v); }
  int16_t BoxX() const { return host::LoadS16(a_, kEwBoxX); }
  void SetBoxX(int16_t v) const { host::Store16(a_, kEwBoxX, static_cast<uint32_t>(v)); }
  int16_t BoxY() const { return host::LoadS16(a_, kEwBoxY); }
  void SetBoxY(int16_t v) const { host::Store16(a_, kEwBoxY, static_cast<uint32_t>(v)); }
  int16_t Width() const { return host::LoadS16(a_, kEwWidth); }
  void SetWidth(int16_t v) const { host::Store16(a_, kEwWidth, static_cast<uint32_t>(v)); }
  int16_t Height() const { return host::LoadS16(a_, kEwHeight); }
  void SetHeight(int16_t v) const { host::Store16(a_, kEwHeight, static_cast<uint32_t>(v)); }
  int16_t ResizeWord24() const { return host::LoadS16(a_, kEwResizeWord24); }
  void SetResizeWord24(int16_t v) const { host::Store16(a_, kEwResizeWord24, static_cast<uint32_t>(v)); }
  int32_t ScrollX() const { return host::LoadS32(a_, kEwScrollX); }
  void SetScrollX(int32_t v) const { host::Store32(a_, kEwScrollX, static_cast<uint32_t>(v)); }
  int16_t ResizeWord34() const { return host::LoadS16(a_, kEwResizeWord34); }
  void SetResizeWord34(int16_t v) const { host::Store16(a_, kEwResizeWord34, static_cast<uint32_t>(v)); }
  int32_t ScrollY() const { return host::LoadS32(a_, kEwScrollY); }
  void SetScrollY(int32_t v) const { host::Store32(a_, kEwScrollY, static_cast<uint32_t>(v)); }
  uint32_t FrameFlags() const { return host::Load32(a_, kEwFrameFlags); }
  void SetFrameFlags(uint32_t v) const { host::Store32(a_, kEwFrameFlags, v); }
  uint32_t LocalMenuBar() const { return host::Load32(a_, kEwLocalMenuBar); }
  void SetLocalMenuBar(uint32_t v) const { host::Store32(a_, kEwLocalMenuBar, v); }
  uint32_t Title() const { return host::Load32(a_, kEwTitle); }
  void SetTitle(uint32_t v) const { host::Store32(a_, kEwTitle, v); }
  // Editor state kept in window layouts (52, 56, 60, 144, 258).
  uint32_t LayoutState52() const { return host::Load32(a_, kEwLayoutState52); }
  void SetLayoutState52(uint32_t v) const { host::Store32(a_, kEwLayoutState52, v); }
  uint32_t LayoutState56() const { return host::Load32(a_, kEwLayoutState56); }
  void SetLayoutState56(uint32_t v) const { host::Store32(a_, kEwLayoutState56, v); }
  uint32_t LayoutState60() const { return host::Load32(a_, kEwLayoutState60); }
  void SetLayoutState60(uint32_t v) const { host::Store32(a_, kEwLayoutState60, v); }
  uint32_t LayoutState144() const { return host::Load32(a_, kEwLayoutState144); }
  void SetLayoutState144(uint32_t v) const { host::Store32(a_, kEwLayoutState144, v); }
  uint32_t LayoutState258() const { return host::Load32(a_, kEwLayoutState258); }
  void SetLayoutState258(uint32_t v) const { host::Store32(a_, kEwLayoutState258, v); }
  uint32_t CachedWidth() const { return host::Load32(a_, kEwCachedWidth); }
  void SetCachedWidth(uint32_t v) const { host::Store32(a_, kEwCachedWidth, v); }
  uint32_t CachedHeight() const { return host::Load32(a_, kEwCachedHeight); }
  void SetCachedHeight(uint32_t v) const { host::Store32(a_, kEwCachedHeight, v); }
  uint32_t ContentRoutine() const { return host::Load32(a_, kEwContentRoutine); }
  void SetContentRoutine(uint32_t v) const { host::Store32(a_, kEwContentRoutine, v); }
  int16_t PaneSize76() const { return host::LoadS16(a_, kEwPaneSize76); }
  void SetPaneSize76(int16_t v) const { host::Store16(a_, kEwPaneSize76, static_cast<uint32_t>(v)); }
  int16_t PaneSize78() const { return host::LoadS16(a_, kEwPaneSize78); }
  void SetPaneSize78(int16_t v) const { host::Store16(a_, kEwPaneSize78, static_cast<uint32_t>(v)); }
  int16_t LeftHeaderWidth() const { return host::LoadS16(a_, kEwLeftHeaderWidth); }
  void SetLeftHeaderWidth(int16_t v) const { host::Store16(a_, kEwLeftHeaderWidth, static_cast<uint32_t>(v)); }
  int16_t ToolbarHeight() const { return host::LoadS16(a_, kEwToolbarHeight); }
  void SetToolbarHeight(int16_t v) const { host::Store16(a_, kEwToolbarHeight, static_cast<uint32_t>(v)); }
  uint16_t Type() const { return host::Load16(a_, kEwType); }
  void SetType(uint16_t v) const { host::Store16(a_, kEwType, v); }
  uint16_t LayoutSlot() const { return host::Load16(a_, kEwLayoutSlot); }
  void SetLayoutSlot(uint16_t v) const { host::Store16(a_, kEwLayoutSlot, v); }
  uint8_t ZoomH() const { return host::Load8(a_, kEwZoomH); }
  void SetZoomH(uint8_t v) const { host::Store8(a_, kEwZoomH, v); }
  uint8_t ZoomV() const { return host::Load8(a_, kEwZoomV); }
  void SetZoomV(uint8_t v) const { host::Store8(a_, kEwZoomV, v); }
  int16_t Sequence() const { return host::LoadS16(a_, kEwSequence); }
  void SetSequence(int16_t v) const { host::Store16(a_, kEwSequence, static_cast<uint32_t>(v)); }
  int16_t ParameterView() const { return host::LoadS16(a_, kEwParameterView); }
  void SetParameterView(int16_t v) const { host::Store16(a_, kEwParameterView, static_cast<uint32_t>(v)); }
  uint8_t Tool() const { return host::Load8(a_, kEwTool); }
  void SetTool(uint8_t v) const { host::Store8(a_, kEwTool, v); }
  void SetToolByte2(uint8_t v) const { host::Store8(a_, kEwToolByte2, v); }
  uint8_t LeftButtonTool() const { return host::Load8(a_, kEwLeftButtonTool); }
  void SetLeftButtonTool(uint8_t v) const { host::Store8(a_, kEwLeftButtonTool, v); }
  uint8_t RightButtonTool() const { return host::Load8(a_, kEwRightButtonTool); }
  void SetRightButtonTool(uint8_t v) const { host::Store8(a_, kEwRightButtonTool, v); }
  uint16_t ViewWord() const { return host::Load16(a_, kEwViewWord); }
  void SetViewWord(uint16_t v) const { host::Store16(a_, kEwViewWord, v); }
  int8_t StripSelect() const { return static_cast<int8_t>(host::Load8(a_, kEwStripSelect)); }
  void SetStripSelect(int8_t v) const { host::Store8(a_, kEwStripSelect, static_cast<uint8_t>(v)); }
  int16_t ObjectNumber() const { return host::LoadS16(a_, kEwObjectNumber); }
  void SetObjectNumber(int16_t v) const { host::Store16(a_, kEwObjectNumber, static_cast<uint32_t>(v)); }
  // What a transport's template does not keep of its window: the modes in
  // the low four bits of byte 124 and bits 3-6 of byte 126.
  void ClearTransportTemplateModes() const {
    host::Store8(a_, kEwObjectNumber, static_cast<uint8_t>(host::Load8(a_, kEwObjectNumber) & ~0x78));
    host::Store8(a_, kEwTransportModes, static_cast<uint8_t>(host::Load8(a_, kEwTransportModes) & 0xF0));
  }
  int16_t PositionLineX() const { return host::LoadS16(a_, kEwPositionLineX); }
  void SetPositionLineX(int16_t v) const { host::Store16(a_, kEwPositionLineX, static_cast<uint32_t>(v)); }
  int16_t PositionLineY() const { return host::LoadS16(a_, kEwPositionLineY); }
  void SetPositionLineY(int16_t v) const { host::Store16(a_, kEwPositionLineY, static_cast<uint32_t>(v)); }
  // The page view's position line height (pixels).
  int16_t PositionLineHeight() const { return host::LoadS16(a_, kEwPositionLineHeight); }
  void SetPositionLineHeight(int16_t v) const { host::Store16(a_, kEwPositionLineHeight, static_cast<uint32_t>(v)); }
  uint8_t PositionLineShown() const { return host::Load8(a_, kEwPositionLineShown); }
  void SetPositionLineShown(uint8_t v) const { host::Store8(a_, kEwPositionLineShown, v); }
  // The two redraw-state bytes after the line's shown flag (index 0, 1),
  // cleared when a window's view is set up again.
  uint8_t RedrawStateByte(int index) const { return host::Load8(a_, RedrawStateAt(index)); }
  void SetRedrawStateByte(int index, uint8_t v) const { host::Store8(a_, RedrawStateAt(index), v); }
  void ClearRedrawState() const {
    SetRedrawStateByte(0, 0);
    SetRedrawStateByte(1, 0);
  }
  uint32_t Panes() const { return host::Load32(a_, kEwPanes); }
  void SetPanes(uint32_t v) const { host::Store32(a_, kEwPanes, v); }
  int16_t FirstPaneSize() const { return host::LoadS16(a_, kEwFirstPaneSize); }
  void SetFirstPaneSize(int16_t v) const { host::Store16(a_, kEwFirstPaneSize, static_cast<uint32_t>(v)); }
  uint16_t ViewFlags() const { return host::Load16(a_, kEwViewFlags); }
  void SetViewFlags(uint16_t v) const { host::Store16(a_, kEwViewFlags, v); }
  uint32_t OpenStamp() const { return host::Load32(a_, kEwOpenStamp); }
  void SetOpenStamp(uint32_t v) const { host::Store32(a_, kEwOpenStamp, v); }
  uint8_t StampByte() const { return host::Load8(a_, kEwStampByte); }
  void SetStampByte(uint8_t v) const { host::Store8(a_, kEwStampByte, v); }

  // View byte 1 .. 4 (unchecked index).
  uint8_t ViewByte(int index) const { return host::Load8(a_, kEwViewBytes + static_cast<uint32_t>(index - 1)); }
  void SetViewByte(int index, uint8_t v) const { host::Store8(a_, kEwViewBytes + static_cast<uint32_t>(index - 1), v); }
  // The 256 bytes of settings every window type shares.
  EditorWindowPtr SharedSettings() const { return a_ + kEwSharedSettings; }

  // The fields as the form engine binds them: the scroll positions (the
  // data of the frame's scroll bar items, their total 6 and thumb 2 bytes
  // before) and the four bytes of the mouse-button tools.
  uint8_t* ScrollXField() const { return host::HostPtr(a_ + kEwScrollX); }
  uint8_t* ScrollYField() const { return host::HostPtr(a_ + kEwScrollY); }
  uint8_t* ButtonToolsField() const { return host::HostPtr(a_ + kEwLeftButtonTool); }
  uint8_t* ParameterViewField() const { return host::HostPtr(a_ + kEwParameterView); }
  // View byte 1 .. 4 as a field (the catch switch is bound to byte 4).
  uint8_t* ViewByteField(int index) const { return host::HostPtr(a_ + kEwViewBytes + static_cast<uint32_t>(index - 1)); }
  static constexpr uint32_t kButtonToolsBytes = 4;

  // The 60 bytes 92 .. 151 (type, layout slot, zooms, sequence, view,
  // tools, view and link bits) that a window layout keeps whole.
  static constexpr uint32_t kLayoutViewBlockBytes = 60;
  void ReadLayoutViewBlock(uint8_t (&out)[kLayoutViewBlockBytes]) const {
    std::memcpy(out, host::HostPtr(a_ + kEwLayoutViewBlock), kLayoutViewBlockBytes);
  }
  void WriteLayoutViewBlock(const uint8_t (&in)[kLayoutViewBlockBytes]) const {
    std::memcpy(host::HostPtr(a_ + kEwLayoutViewBlock), in, kLayoutViewBlockBytes);
  }

  // Copies the state a template keeps of a closing window: x, y, width and
  // height, the scroll positions, the words at 52, 56 and 60, the pane
  // sizes, the 80 bytes from the type on (92 .. 171), the header column
  // and the view flags.
  void CopyWindowStateFrom(EditorWindowRef window) const {
    Copy(window, kEwBoxX, 8);
    Copy(window, kEwScrollX, 4);
    Copy(window, kEwScrollY, 4);
    Copy(window, kEwLayoutState52, 12);
    Copy(window, kEwPaneSize76, 4);
    Copy(window, kEwType, 80);
    Copy(window, kEwLeftHeaderWidth, 2);
    Copy(window, kEwViewFlags, 2);
  }

 private:
  void Copy(EditorWindowRef from, uint32_t offset, uint32_t count) const {
    std::memmove(host::HostPtr(a_ + offset), host::HostPtr(from.a_ + offset), count);
  }

  // ---- Field offsets ----
  static constexpr uint32_t kEwKind = 0;              // byte
  static constexpr uint32_t kEwItemLink = 2;          // u32
  static constexpr uint32_t kEwRoutine = 6;           // u32
  static constexpr uint32_t kEwBoxX = 10;             // i16 (template: next window's position)
  static constexpr uint32_t kEwBoxY = 12;             // i16
  static constexpr uint32_t kEwWidth = 14;            // i16: client width
  static constexpr uint32_t kEwHeight = 16;           // i16: client height
  static constexpr uint32_t kEwResizeWord24 = 24;     // i16, cleared on resize
  static constexpr uint32_t kEwScrollX = 26;          // i32, pixels
  static constexpr uint32_t kEwResizeWord34 = 34;     // i16, cleared on resize
  static constexpr uint32_t kEwScrollY = 36;          // i32, pixels
  static constexpr uint32_t kEwFrameFlags = 40;       // u32
  static constexpr uint32_t kEwLocalMenuBar = 44;     // u32
  static constexpr uint32_t kEwTitle = 48;            // u32: string or TextID
  static constexpr uint32_t kEwLayoutState52 = 52;    // u32
  static constexpr uint32_t kEwLayoutState56 = 56;    // u32
  static constexpr uint32_t kEwLayoutState60 = 60;    // u32
  static constexpr uint32_t kEwCachedWidth = 64;      // u32
  static constexpr uint32_t kEwCachedHeight = 68;     // u32
  static constexpr uint32_t kEwContentRoutine = 72;   // u32
  // 76 and 78, the two sizes kept in layouts, are the frame's track-list
  // width (the left ruler) and its header height (the top ruler).
  static constexpr uint32_t kEwPaneSize76 = 76;       // i16
  static constexpr uint32_t kEwPaneSize78 = 78;       // i16
  // The header column: the frame's left header width (the x offset of the
  // content with frame flag 0x2000), kept in layouts.
  static constexpr uint32_t kEwLeftHeaderWidth = 88;  // i16
  static constexpr uint32_t kEwToolbarHeight = 90;    // i16, -1 not yet measured
  static constexpr uint32_t kEwType = 92;             // u16: WindowType
  static constexpr uint32_t kEwLayoutSlot = 94;       // u16
  static constexpr uint32_t kEwZoomH = 96;            // byte
  static constexpr uint32_t kEwZoomV = 97;            // byte
  static constexpr uint32_t kEwSequence = 98;         // i16: shown sequence number
  static constexpr uint32_t kEwParameterView = 100;   // i16
  static constexpr uint32_t kEwTool = 102;            // byte
  static constexpr uint32_t kEwToolByte2 = 103;       // byte after the tool byte (1 in a floating event list)
  static constexpr uint32_t kEwViewWord = 104;        // u16: in-place view or kind filter
  static constexpr uint32_t kEwViewBytes = 106;       // four bytes, view byte 1 .. 4
  // Signed byte: while it is negative a click on a track mixer's strip does
  // not select the strip's track (outside recording).
  static constexpr uint32_t kEwStripSelect = 121;
  static constexpr uint32_t kEwTransportModes = 124;  // byte: the transport's modes in the low four bits
  static constexpr uint32_t kEwObjectNumber = 126;    // i16; in a transport, bits 3-6 of its low byte are modes
  static constexpr uint32_t kEwLeftButtonTool = 132;  // byte; the two bytes after it belong to the tools too
  static constexpr uint32_t kEwRightButtonTool = 133; // byte
  static constexpr uint32_t kEwLayoutState144 = 144;  // u32
  static constexpr uint32_t kEwPositionLineX = 148;   // i16
  static constexpr uint32_t kEwPositionLineY = 150;   // i16
  static constexpr uint32_t kEwPositionLineHeight = 152;  // i16
  static constexpr uint32_t kEwPositionLineShown = 154;  // byte
  static constexpr uint32_t kEwRedrawState = 155;     // two bytes
  static constexpr uint32_t RedrawStateAt(int index) { return kEwRedrawState + (index > 0 ? 1u : 0u); }
  static constexpr uint32_t kEwPanes = 160;           // u32, non-zero: split
  static constexpr uint32_t kEwFirstPaneSize = 164;   // i16
  static constexpr uint32_t kEwViewFlags = 204;       // u16
  static constexpr uint32_t kEwLayoutState258 = 258;  // u32
  static constexpr uint32_t kEwSharedSettings = 300;  // 256 bytes
  static constexpr uint32_t kEwOpenStamp = 564;       // u32
  static constexpr uint32_t kEwStampByte = 568;       // byte
  // The stretch a window layout keeps whole: bytes 92 .. 151.
  static constexpr uint32_t kEwLayoutViewBlock = kEwType;

  EditorWindowPtr a_;
};

// A view of a window's 600-byte editor block: a 28-byte container item
// (kind 151, its child pointer to byte 28, child count 1), then the
// window's record.
class EditorBlockRef {
 public:
  explicit EditorBlockRef(host::Addr32 block) : a_(block) {}
  host::Addr32 Address() const { return a_; }
  // The window's record behind the container item.
  EditorWindowPtr Record() const { return a_ + kRecordAt; }
  // Writes the container item: its kind, its child (the record) and its
  // child count.
  void SetUpContainer() const {
    host::Store8(a_, kContainerKindAt, kContainerKind);
    host::Store32(a_, kContainerChildAt, Record());
    host::Store16(a_, kContainerCountAt, 1);
  }
  uint8_t ContainerKind() const { return host::Load8(a_, kContainerKindAt); }
  host::Addr32 ContainerChild() const { return host::Load32(a_, kContainerChildAt); }
  uint16_t ContainerCount() const { return host::Load16(a_, kContainerCountAt); }

 private:
  static constexpr uint8_t kContainerKind = 151;
  static constexpr uint32_t kContainerKindAt = 0;    // byte
  static constexpr uint32_t kContainerChildAt = 2;   // u32
  static constexpr uint32_t kContainerCountAt = 26;  // u16
  static constexpr uint32_t kRecordAt = 28;
  static_assert(kRecordAt + kEditorWindowSize == kEditorBlockSize);
  host::Addr32 a_;
};

// Whether the address names a record of this kind (live or template).
bool IsEditorWindow(EditorWindowPtr window);
uint16_t EditorWindowType(EditorWindowPtr window);
// The shown-sequence field as it stands.
int16_t EditorWindowShownSequence(EditorWindowPtr window);
// Its sequence number when its type shows one sequence (bit 0x2000), else -1.
int32_t EditorWindowSeq(EditorWindowPtr window);
// View byte 1 .. 4 (0 for any other index or for no record).
uint8_t EditorWindowViewByte(EditorWindowPtr window, int index);

}  // namespace orvandel
