// The bytes of an `EditorWindow` that the event list owns: the kind filter,
// the hide-continuation byte, the view bytes, the catch-and-link byte, the
// row height, the list font, the copy of the last clicked event and the
// first event drawn at the top.
//
// `EventListWindowRef` extends the frame's view (forms/editor_frame.h) and is
// the only code that knows the offsets of these bytes.  A view holds the
// record's 32-bit address: it is invalid after any call that may move the
// editor block.  Accessors are inline and never allocate.
#pragma once

#include <cstdint>

#include "forms/editor_frame.h"
#include "host/mem/bytes.h"

namespace orvandel {

// View byte 1.
inline constexpr uint8_t kListView1SysExHex = 0x01;
// View byte 2.
inline constexpr uint8_t kListView2ScrollToSelection = 0x01;
inline constexpr uint8_t kListView2TexturedTempo = 0x02;
inline constexpr uint8_t kListView2Bare = 0x04;
inline constexpr uint8_t kListView2Objects = 0x10;
inline constexpr uint8_t kListView2Cycle = 0x20;
// View byte 3.
inline constexpr uint8_t kListView3TempoList = 0x01;
inline constexpr uint8_t kListView3White = 0x10;
inline constexpr uint8_t kListView3EndPositions = 0x40;
// The catch-and-link byte (view byte 4).
inline constexpr uint8_t kListCatch = 0x01;
inline constexpr uint8_t kListLinkSelection = 0x02;
inline constexpr uint8_t kListLinkPlaying = 0x04;
inline constexpr uint8_t kListThru = 0x10;

class EventListWindowRef : public EditorFrameRef {
 public:
  explicit EventListWindowRef(EditorWindowPtr window) : EditorFrameRef(window) {}

  // The kind filter: a signed word, bit k hides status nibble 8 + k, the
  // sign the kinds below 0x80.
  int16_t FilterMask() const { return static_cast<int16_t>(ViewWord()); }
  void SetFilterMask(int16_t v) const { SetViewWord(static_cast<uint16_t>(v)); }
  // Bit 0: continuation cells get no rows of their own.
  uint8_t HideContinuation() const { return host::Load8(Address(), kHideAt); }
  void SetHideContinuation(uint8_t v) const { host::Store8(Address(), kHideAt, v); }
  uint8_t View1() const { return ViewByte(1); }
  uint8_t View2() const { return ViewByte(2); }
  void SetView2(uint8_t v) const { SetViewByte(2, v); }
  uint8_t View3() const { return ViewByte(3); }
  uint8_t CatchAndLink() const { return ViewByte(4); }
  void SetCatchAndLink(uint8_t v) const { SetViewByte(4, v); }
  int16_t RowHeight() const { return host::LoadS16(Address(), kRowHeightAt); }
  void SetRowHeight(int16_t v) const { host::Store16(Address(), kRowHeightAt, static_cast<uint32_t>(v)); }
  int16_t ListFont() const { return host::LoadS16(Address(), kListFontAt); }
  void SetListFont(int16_t v) const { host::Store16(Address(), kListFontAt, static_cast<uint32_t>(v)); }
  // The copy of the last clicked event: its first word and its data word.
  uint32_t ClickedWord() const { return host::Load32(Address(), kClickedWordAt); }
  uint16_t ClickedData() const { return host::Load16(Address(), kClickedDataAt); }
  void SetClicked(uint32_t word, uint16_t data) const {
    host::Store32(Address(), kClickedWordAt, word);
    host::Store16(Address(), kClickedDataAt, data);
  }
  // The byte offset, from the list's first cell, of the first event drawn
  // (the stepping starts there); -1 before the first drawing.
  int32_t FirstShownOffset() const { return host::LoadS32(Address(), kFirstShownAt); }
  void SetFirstShownOffset(int32_t v) const { host::Store32(Address(), kFirstShownAt, static_cast<uint32_t>(v)); }

 private:
  static constexpr uint32_t kHideAt = 172;         // byte
  static constexpr uint32_t kRowHeightAt = 174;    // i16
  static constexpr uint32_t kListFontAt = 176;     // i16: font size index
  static constexpr uint32_t kClickedWordAt = 178;  // u32
  static constexpr uint32_t kClickedDataAt = 182;  // u16
  static constexpr uint32_t kFirstShownAt = 184;   // i32
};

}  // namespace orvandel
