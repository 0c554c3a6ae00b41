// Window layouts: the 142-byte items of a song's `WindowLayoutList` that
// keep one window of a screenset (its type, place, scroll, zoom, view and
// placement), found by screenset, kind and order, and copied to and from an
// `EditorWindow`.
//
// The song is written to disk as its memory image, so an item is a file
// format: `WindowLayoutRef` is the only code that knows its offsets, and
// `StoreWindowToRecord` / `RestoreWindowFromRecord` are the one pair of
// functions that copies fields between an `EditorWindow` and an item.
// Items read from a song file are outside input: a lookup answers only items
// that lie whole inside the song block and say they are 142 bytes long.
//
// A view holds the item's 32-bit address: it is invalid after any call that
// may move song memory (creating, growing or deleting list items).
// User-interface thread only.
#pragma once

#include <cstdint>
#include <cstring>

#include "host/mem/address_space.h"
#include "host/mem/bytes.h"
#include "platform/editor_window_record.h"
#include "song/song_block.h"

namespace orvandel {

inline constexpr uint32_t kWindowLayoutSize = 142;
inline constexpr int16_t kWindowLayoutKind = 2;    // the record kind of every window layout
inline constexpr uint8_t kWindowLayoutFormat = 1;  // byte 9: the type at offset 2 is complete
inline constexpr uint16_t kFrameLayoutType = 0x7FFF;
// Items written without the format byte keep only a template index.
inline constexpr uint16_t kOldLayoutTypeMask = 0x1F;
inline constexpr uint8_t kScreensetLockedBit = 0x01;  // byte 106 of a screenset's order-0 item
// Frame flag of an `EditorWindow` whose state is kept (in the template and
// in screensets).
inline constexpr uint32_t kFrameStateKeptFlag = 0x4000;
inline constexpr char kNoWindowAlert[] = "[3][No Window!][CANCEL]";

// A view of one window-layout item.
class WindowLayoutRef {
 public:
  explicit WindowLayoutRef(host::Addr32 item) : a_(item) {}
  host::Addr32 Address() const { return a_; }
  explicit operator bool() const { return a_ != 0; }

  int16_t Size() const { return host::LoadS16(a_, kWlSize); }
  uint16_t Type() const { return host::Load16(a_, kWlType); }
  void SetType(uint16_t v) const { host::Store16(a_, kWlType, v); }
  int16_t Screenset() const { return host::LoadS16(a_, kWlScreenset); }
  void SetScreenset(int16_t v) const { host::Store16(a_, kWlScreenset, static_cast<uint32_t>(v)); }
  int16_t Kind() const { return host::LoadS16(a_, kWlKind); }
  void SetKind(int16_t v) const { host::Store16(a_, kWlKind, static_cast<uint32_t>(v)); }
  int8_t Order() const { return static_cast<int8_t>(host::Load8(a_, kWlOrder)); }
  void SetOrder(int v) const { host::Store8(a_, kWlOrder, static_cast<uint8_t>(v)); }
  uint8_t Format() const { return host::Load8(a_, kWlFormat); }
  void SetFormat(uint8_t v) const { host::Store8(a_, kWlFormat, v); }
  // The type as it is meant: only the template index for an old item.
  uint16_t EffectiveType() const { return Format() == 0 ? static_cast<uint16_t>(Type() & kOldLayoutTypeMask) : Type(); }
  bool IsFrame() const { return Type() == kFrameLayoutType; }

  int16_t X() const { return host::LoadS16(a_, kWlX); }
  int16_t Y() const { return host::LoadS16(a_, kWlY); }
  int16_t Width() const { return host::LoadS16(a_, kWlWidth); }
  int16_t Height() const { return host::LoadS16(a_, kWlHeight); }
  void SetBox(int x, int y, int width, int height) const {
    host::Store16(a_, kWlX, static_cast<uint32_t>(x));
    host::Store16(a_, kWlY, static_cast<uint32_t>(y));
    host::Store16(a_, kWlWidth, static_cast<uint32_t>(width));
    host::Store16(a_, kWlHeight, static_cast<uint32_t>(height));
  }
  int16_t MaxX() const { return host::LoadS16(a_, kWlMaxX); }
  int16_t MaxY() const { return host::LoadS16(a_, kWlMaxY); }
  void SetMaxPosition(int x, int y) const {
    host::Store16(a_, kWlMaxX, static_cast<uint32_t>(x));
    host::Store16(a_, kWlMaxY, static_cast<uint32_t>(y));
  }
  int16_t MinX() const { return host::LoadS16(a_, kWlMinX); }
  int16_t MinY() const { return host::LoadS16(a_, kWlMinY); }
  void SetMinPosition(int x, int y) const {
    host::Store16(a_, kWlMinX, static_cast<uint32_t>(x));
    host::Store16(a_, kWlMinY, static_cast<uint32_t>(y));
  }
  int16_t ShowCommand() const { return host::LoadS16(a_, kWlShowCommand); }
  void SetShowCommand(int v) const { host::Store16(a_, kWlShowCommand, static_cast<uint32_t>(v)); }
  int16_t HeaderHeight() const { return host::LoadS16(a_, kWlHeaderHeight); }
  void SetHeaderHeight(int16_t v) const { host::Store16(a_, kWlHeaderHeight, static_cast<uint32_t>(v)); }
  uint8_t LockByte() const { return host::Load8(a_, kWlLockByte); }
  void SetLockByte(uint8_t v) const { host::Store8(a_, kWlLockByte, v); }
  // Whether the item holds a minimised or maximised position.
  bool HasPlacement() const { return MinX() || MinY() || MaxX() || MaxY(); }

  // The `EditorWindow` fields the item keeps (the window's offsets in the
  // comments).
  int32_t ScrollX() const { return host::LoadS32(a_, kWlScrollX); }  // +26
  void SetScrollX(int32_t v) const { host::Store32(a_, kWlScrollX, static_cast<uint32_t>(v)); }
  int32_t ScrollY() const { return host::LoadS32(a_, kWlScrollY); }  // +36
  void SetScrollY(int32_t v) const { host::Store32(a_, kWlScrollY, static_cast<uint32_t>(v)); }
  uint32_t State52() const { return host::Load32(a_, kWlState52); }
  void SetState52(uint32_t v) const { host::Store32(a_, kWlState52, v); }
  uint32_t State56() const { return host::Load32(a_, kWlState56); }
  void SetState56(uint32_t v) const { host::Store32(a_, kWlState56, v); }
  // The maximised position's four bytes as one word: the window's +60.
  uint32_t MaxPositionWord() const { return host::Load32(a_, kWlMaxWord); }
  void SetMaxPositionWord(uint32_t v) const { host::Store32(a_, kWlMaxWord, v); }
  int16_t PaneSize76() const { return host::LoadS16(a_, kWlPaneSize76); }
  void SetPaneSize76(int16_t v) const { host::Store16(a_, kWlPaneSize76, static_cast<uint32_t>(v)); }
  int16_t PaneSize78() const { return host::LoadS16(a_, kWlPaneSize78); }
  void SetPaneSize78(int16_t v) const { host::Store16(a_, kWlPaneSize78, static_cast<uint32_t>(v)); }
  // The window's bytes 92 .. 151.
  void ReadViewBlock(uint8_t (&out)[EditorWindowRef::kLayoutViewBlockBytes]) const {
    std::memcpy(out, host::HostPtr(a_ + kWlViewBlock), EditorWindowRef::kLayoutViewBlockBytes);
  }
  void WriteViewBlock(const uint8_t (&in)[EditorWindowRef::kLayoutViewBlockBytes]) const {
    std::memcpy(host::HostPtr(a_ + kWlViewBlock), in, EditorWindowRef::kLayoutViewBlockBytes);
  }
  uint16_t ViewFlags() const { return host::Load16(a_, kWlViewFlags); }  // +204
  void SetViewFlags(uint16_t v) const { host::Store16(a_, kWlViewFlags, v); }
  uint32_t State144() const { return host::Load32(a_, kWlWord144); }
  void SetState144(uint32_t v) const { host::Store32(a_, kWlWord144, v); }
  uint32_t State258() const { return host::Load32(a_, kWlWord258); }
  void SetState258(uint32_t v) const { host::Store32(a_, kWlWord258, v); }
  uint32_t Panes() const { return host::Load32(a_, kWlPanes); }  // +160
  void SetPanes(uint32_t v) const { host::Store32(a_, kWlPanes, v); }
  int16_t FirstPaneSize() const { return host::LoadS16(a_, kWlFirstPaneSize); }  // +164
  void SetFirstPaneSize(int16_t v) const { host::Store16(a_, kWlFirstPaneSize, static_cast<uint32_t>(v)); }
  // Byte 107 and the 14 bytes at the end, which hold 0.
  void ClearUnusedBytes() const {
    host::Store8(a_, kWlByte107, 0);
    std::memset(host::HostPtr(a_ + kWlReserved), 0, kWindowLayoutSize - kWlReserved);
  }

 private:
  static constexpr uint32_t kWlSize = 0;          // i16, 142
  static constexpr uint32_t kWlType = 2;          // u16: WindowType, 0x7FFF for the frame
  static constexpr uint32_t kWlScreenset = 4;     // i16
  static constexpr uint32_t kWlKind = 6;          // i16, 2
  static constexpr uint32_t kWlOrder = 8;         // signed byte
  static constexpr uint32_t kWlFormat = 9;        // byte, 1
  static constexpr uint32_t kWlX = 10;            // i16 (and y 12, width 14, height 16)
  static constexpr uint32_t kWlY = 12;
  static constexpr uint32_t kWlWidth = 14;
  static constexpr uint32_t kWlHeight = 16;
  static constexpr uint32_t kWlScrollX = 18;      // i32: window +26
  static constexpr uint32_t kWlScrollY = 22;      // i32: window +36
  static constexpr uint32_t kWlState52 = 26;      // i32: window +52
  static constexpr uint32_t kWlState56 = 30;      // i32: window +56
  static constexpr uint32_t kWlMaxX = 34;         // i16; with 36 read back as window +60 (kWlMaxWord)
  static constexpr uint32_t kWlMaxWord = 34;      // u32: the two maximised coordinates as one word
  static constexpr uint32_t kWlMaxY = 36;         // i16
  static constexpr uint32_t kWlPaneSize76 = 38;   // i16: window +76
  static constexpr uint32_t kWlPaneSize78 = 40;   // i16: window +78
  static constexpr uint32_t kWlViewBlock = 42;    // 60 bytes: window +92 .. +151
  static constexpr uint32_t kWlHeaderHeight = 102;  // i16: window +88, at most 255
  static constexpr uint32_t kWlViewFlags = 104;     // u16: window +204
  static constexpr uint32_t kWlLockByte = 106;      // byte
  static constexpr uint32_t kWlByte107 = 107;       // byte, 0
  static constexpr uint32_t kWlWord144 = 108;       // u32: window +144
  static constexpr uint32_t kWlWord258 = 112;       // u32: window +258
  static constexpr uint32_t kWlMinX = 116;          // i16
  static constexpr uint32_t kWlMinY = 118;          // i16
  static constexpr uint32_t kWlShowCommand = 120;   // i16
  static constexpr uint32_t kWlPanes = 122;         // u32: window +160
  static constexpr uint32_t kWlFirstPaneSize = 126; // i16: window +164
  static constexpr uint32_t kWlReserved = 128;      // 14 bytes, 0
  static_assert(kWlViewBlock + EditorWindowRef::kLayoutViewBlockBytes == kWlHeaderHeight);

  host::Addr32 a_;
};

// The item number (byte offset in the list) of item `n` when it is a sound
// window-layout item of `song`: it lies whole inside the song block and its
// size field says 142.  0 otherwise (free slots, damaged items).
host::Addr32 WindowLayoutItem(SongPtr song, int32_t n);
// The first item of `song`'s list with that screenset and kind, with that
// type unless `type` is negative, and with that order unless `order` is -1
// (-2: an item whose order byte is negative).  0 when none or no song.
host::Addr32 FindWindowLayoutIn(SongPtr song, int32_t type, int32_t screenset, int32_t kind, int32_t order);
// The same on the current song.
host::Addr32 FindStoredWindowLayout(int32_t type, int32_t screenset, int32_t kind, int32_t order);
// The item number of a layout item of the current song; -1 when it is none.
int32_t WindowLayoutNumber(host::Addr32 item);

// Copies the window's fields into the item at its layout slot, with the low
// byte of `order` as its order.  Only for a window with frame flag 0x4000;
// a value that names no `EditorWindow` shows "[3][No Window!][CANCEL]".
// Answers the item, 0 when nothing was stored.
host::Addr32 StoreWindowToRecord(EditorWindowPtr window, int order);
// Copies the item's fields into the window (a live window or a template):
// the window's layout slot becomes the item's number and its type stays; a
// stored header height that is negative becomes 50 and one of 256 or more
// is shifted right by 8 (and made 40 when that is below 40).  Answers the
// window, 0 when either is missing.
EditorWindowPtr RestoreWindowFromRecord(host::Addr32 layout, EditorWindowPtr window);

}  // namespace orvandel
