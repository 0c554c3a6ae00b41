// The `EditorWindow` record: the state of one program window (geometry,
// scroll, frame flags, title, content routine, type, zoom, shown sequence,
// tools, view and link bits).
//
// A live window's record sits in its 600-byte editor block behind a
// 28-byte container item; each window type also has a static template
// image.  Whole stretches are copied between windows, templates and window
// layouts, so the record is kept as bytes in the 32-bit space and every
// field is read by offset.  The offsets here are the fields the window
// layer and the song lookups use; the other bytes belong to the editors.
#pragma once

#include <cstdint>

#include "host/mem/address_space.h"

namespace orvandel {

using EditorWindowPtr = host::Addr32;

inline constexpr uint32_t kEditorWindowSize = 572;
inline constexpr uint32_t kEditorBlockSize = 600;
inline constexpr uint32_t kEditorBlockRecordOffset = 28;  // behind the container item

// Kind byte: live copies 0x84, templates 0xC4; kind & 0x9F == 0x84 for both.
inline constexpr uint8_t kEditorWindowKindLive = 0x84;
inline constexpr uint8_t kEditorWindowKindTemplate = 0xC4;
inline constexpr uint8_t kEditorWindowKindMask = 0x9F;

// ---- Field offsets ----
inline constexpr uint32_t kEwKind = 0;              // byte
inline constexpr uint32_t kEwItemLink = 2;          // u32
inline constexpr uint32_t kEwRoutine = 6;           // u32
inline constexpr uint32_t kEwBoxX = 10;             // i16 (template: next window's position)
inline constexpr uint32_t kEwBoxY = 12;             // i16
inline constexpr uint32_t kEwWidth = 14;            // i16: client width
inline constexpr uint32_t kEwHeight = 16;           // i16: client height
inline constexpr uint32_t kEwResizeWord24 = 24;     // i16, cleared on resize
inline constexpr uint32_t kEwScrollX = 26;          // i32, pixels
inline constexpr uint32_t kEwResizeWord34 = 34;     // i16, cleared on resize
inline constexpr uint32_t kEwScrollY = 36;          // i32, pixels
inline constexpr uint32_t kEwFrameFlags = 40;       // u32
inline constexpr uint32_t kEwLocalMenuBar = 44;     // u32
inline constexpr uint32_t kEwTitle = 48;            // u32: string or TextID
inline constexpr uint32_t kEwLayoutState52 = 52;    // u32 (and 56, 60)
inline constexpr uint32_t kEwCachedWidth = 64;      // u32
inline constexpr uint32_t kEwCachedHeight = 68;     // u32
inline constexpr uint32_t kEwContentRoutine = 72;   // u32
inline constexpr uint32_t kEwPaneSize76 = 76;       // i16 (and 78)
inline constexpr uint32_t kEwHeaderHeight = 88;     // i16
inline constexpr uint32_t kEwToolbarHeight = 90;    // i16, -1 not yet measured
inline constexpr uint32_t kEwType = 92;             // u16: WindowType
inline constexpr uint32_t kEwLayoutSlot = 94;       // u16
inline constexpr uint32_t kEwZoomH = 96;            // byte
inline constexpr uint32_t kEwZoomV = 97;            // byte
inline constexpr uint32_t kEwSequence = 98;         // i16: shown sequence number
inline constexpr uint32_t kEwParameterView = 100;   // i16
inline constexpr uint32_t kEwTool = 102;            // byte
inline constexpr uint32_t kEwViewWord = 104;        // u16: in-place view or kind filter
inline constexpr uint32_t kEwViewBytes = 106;       // four bytes, view byte 1 .. 4
inline constexpr uint32_t kEwObjectNumber = 126;    // i16
inline constexpr uint32_t kEwPositionLineX = 148;   // i16
inline constexpr uint32_t kEwPositionLineY = 150;   // i16
inline constexpr uint32_t kEwPositionLineShown = 154;  // byte
inline constexpr uint32_t kEwPanes = 160;           // u32, non-zero: split
inline constexpr uint32_t kEwFirstPaneSize = 164;   // i16
inline constexpr uint32_t kEwViewFlags = 204;       // u16
inline constexpr uint32_t kEwSharedSettings = 300;  // 256 bytes
inline constexpr uint32_t kEwOpenStamp = 564;       // u32
inline constexpr uint32_t kEwStampByte = 568;       // byte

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
