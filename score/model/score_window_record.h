// The score's own fields of a score window's `EditorWindow` record, in the
// bytes the window layer leaves to each editor (206-257, not copied with
// window layouts).  Read and written only through ScoreWindowRef, the one
// place that knows their offsets.  A view is invalid after any call that
// may move the window's editor block.
#pragma once

#include <cstdint>

#include "host/mem/address_space.h"
#include "host/mem/bytes.h"
#include "platform/editor_window_record.h"

namespace orvandel {

inline constexpr int kScoreOrderTableSize = 19;

// Refresh flags of a score window.
inline constexpr uint32_t kScoreRefreshRelayoutPending = 0x0010;
inline constexpr uint32_t kScoreRefreshFailed = 0x0020;
inline constexpr uint32_t kScoreRefreshNewWindow = 0x01D8;

class ScoreWindowRef {
 public:
  explicit ScoreWindowRef(EditorWindowPtr window) : a_(window) {}
  EditorWindowPtr Address() const { return a_; }

  uint32_t StaffList() const { return host::Load32(a_, kStaffList); }
  void SetStaffList(uint32_t v) const { host::Store32(a_, kStaffList, v); }
  uint32_t LayoutBlock() const { return host::Load32(a_, kLayoutBlock); }
  void SetLayoutBlock(uint32_t v) const { host::Store32(a_, kLayoutBlock, v); }
  int16_t StaffCount() const { return host::LoadS16(a_, kStaffCount); }
  void SetStaffCount(int16_t v) const { host::Store16(a_, kStaffCount, static_cast<uint16_t>(v)); }
  int32_t BuiltSequence() const { return static_cast<int32_t>(host::Load32(a_, kBuiltSequence)); }
  void SetBuiltSequence(int32_t v) const { host::Store32(a_, kBuiltSequence, static_cast<uint32_t>(v)); }
  int16_t InstrumentSelection() const { return host::LoadS16(a_, kSelection); }
  void SetInstrumentSelection(int16_t v) const { host::Store16(a_, kSelection, static_cast<uint16_t>(v)); }
  int32_t TotalHeight() const { return static_cast<int32_t>(host::Load32(a_, kTotalHeight)); }
  void SetTotalHeight(int32_t v) const { host::Store32(a_, kTotalHeight, static_cast<uint32_t>(v)); }
  int16_t LastRow() const { return host::LoadS16(a_, kLastRow); }
  void SetLastRow(int16_t v) const { host::Store16(a_, kLastRow, static_cast<uint16_t>(v)); }
  int32_t LaidOutExtent() const { return static_cast<int32_t>(host::Load32(a_, kExtent)); }
  void SetLaidOutExtent(int32_t v) const { host::Store32(a_, kExtent, static_cast<uint32_t>(v)); }
  uint32_t RefreshFlags() const { return host::Load32(a_, kRefresh); }
  void SetRefreshFlags(uint32_t v) const { host::Store32(a_, kRefresh, v); }
  uint8_t OrderEntry(int i) const { return host::Load8(a_, kOrderTable + static_cast<uint32_t>(i)); }
  void SetOrderEntry(int i, uint8_t v) const { host::Store8(a_, kOrderTable + static_cast<uint32_t>(i), v); }
  uint8_t Headroom() const { return host::Load8(a_, kHeadroom); }
  void SetHeadroom(uint8_t v) const { host::Store8(a_, kHeadroom, v); }
  // The palette's current group (0-12).
  uint8_t PartboxGroup() const { return host::Load8(a_, kPartboxGroup); }
  void SetPartboxGroup(uint8_t v) const { host::Store8(a_, kPartboxGroup, v); }

 private:
  static constexpr uint32_t kStaffList = 206;      // u32: handle of the StaffLine array
  static constexpr uint32_t kLayoutBlock = 210;    // u32: handle of the column table or page layout
  static constexpr uint32_t kStaffCount = 214;     // i16, -1 before the first build
  static constexpr uint32_t kBuiltSequence = 216;  // i32
  static constexpr uint32_t kSelection = 220;      // i16: instrument selection
  static constexpr uint32_t kTotalHeight = 222;    // i32, layout units
  static constexpr uint32_t kLastRow = 226;        // i16
  static constexpr uint32_t kExtent = 228;         // i32: laid-out extent
  static constexpr uint32_t kRefresh = 232;        // u32: refresh flags
  static constexpr uint32_t kOrderTable = 236;     // 19 bytes: the palette's recent groups
  static constexpr uint32_t kHeadroom = 255;       // byte, units of 4 layout units
  static constexpr uint32_t kPartboxGroup = 256;   // byte
  static_assert(kPartboxGroup < 258, "the window layer's field at 258 follows");

  EditorWindowPtr a_;
};

}  // namespace orvandel
