// The change queue, and the entry to the periodic service `uperiodic`.
//
// Every edit announces what it changed by posting a change notice into the
// fill buffer of the change queue.  `uperiodic` runs from the idle hook and
// from every modal and mouse-tracking loop: it lets the engine side post its
// transport notices, swaps the fill and dispatch buffers, has the song model
// react to the dispatched notices and lets every window redraw what they
// name (or, while a popup value list is open, tracks the hover item).  Its
// pass belongs to the windows (platform/periodic_service.h) and is reached
// from here through a hook that the program fills at start; while none is
// registered `uperiodic` does nothing.
//
// A notice record (all fields little-endian, packed back to back):
//   +0 i16 code, +2 i16 size (18 or 26), +4 i16 small value,
//   +6 u32 window (or first argument), +10 u32 song, +14 i32 value,
//   +18 u32 first event or object, +22 u32 second (26-byte records only).
// A zero code after the last record ends the list.
//
// User-interface thread only.
#pragma once

#include <cstdint>
#include <cstring>

#include "host/mem/bytes.h"
#include "song/notice_codes.h"

namespace orvandel {

inline constexpr uint16_t kChangeBufferSize = 1080;
// Bytes of a buffer in use above which the queue counts as nearly full.
inline constexpr uint16_t kChangeQueueNearlyFullBytes = 720;

inline constexpr uint16_t kNoticeShortSize = 18;
inline constexpr uint16_t kNoticeLongSize = 26;

// A view of one notice record in a buffer (or of the pending copy).
class NoticeRef {
 public:
  explicit NoticeRef(uint8_t* record) : p_(record) {}
  uint8_t* data() const { return p_; }
  explicit operator bool() const { return p_ != nullptr; }

  NoticeCode code() const { return host::LoadS16(p_ + kNoticeCode); }
  void setCode(NoticeCode c) const { host::Store16(p_ + kNoticeCode, static_cast<uint16_t>(c)); }
  uint16_t size() const { return host::Load16(p_ + kNoticeSize); }
  void setSize(uint16_t v) const { host::Store16(p_ + kNoticeSize, v); }
  int16_t smallValue() const { return host::LoadS16(p_ + kNoticeSmallValue); }
  void setSmallValue(int16_t v) const { host::Store16(p_ + kNoticeSmallValue, static_cast<uint16_t>(v)); }
  uint32_t window() const { return host::Load32(p_ + kNoticeWindow); }
  void setWindow(uint32_t v) const { host::Store32(p_ + kNoticeWindow, v); }
  uint32_t song() const { return host::Load32(p_ + kNoticeSong); }
  void setSong(uint32_t v) const { host::Store32(p_ + kNoticeSong, v); }
  int32_t value() const { return host::LoadS32(p_ + kNoticeValue); }
  void setValue(int32_t v) const { host::Store32(p_ + kNoticeValue, static_cast<uint32_t>(v)); }
  bool isLong() const { return size() == kNoticeLongSize; }
  // First and second event or object; 0 in an 18-byte record.
  uint32_t first() const { return isLong() ? host::Load32(p_ + kNoticeFirst) : 0; }
  uint32_t second() const { return isLong() ? host::Load32(p_ + kNoticeSecond) : 0; }
  // Set the two of a 26-byte record.
  void setFirst(uint32_t v) const { host::Store32(p_ + kNoticeFirst, v); }
  void setSecond(uint32_t v) const { host::Store32(p_ + kNoticeSecond, v); }
  // Copies the small value and everything from the value on (as far as
  // `from`'s size reaches) from another record of the same size.
  void copyPayloadFrom(NoticeRef from) const {
    std::memcpy(p_ + kNoticeSmallValue, from.p_ + kNoticeSmallValue, 2);
    std::memcpy(p_ + kNoticeValue, from.p_ + kNoticeValue, from.size() - kNoticeValue);
  }

 private:
  static constexpr uint32_t kNoticeCode = 0;
  static constexpr uint32_t kNoticeSize = 2;
  static constexpr uint32_t kNoticeSmallValue = 4;
  static constexpr uint32_t kNoticeWindow = 6;
  static constexpr uint32_t kNoticeSong = 10;
  static constexpr uint32_t kNoticeValue = 14;
  static constexpr uint32_t kNoticeFirst = 18;
  static constexpr uint32_t kNoticeSecond = 22;
  uint8_t* p_;
};

// Calls f(NoticeRef) for each record of a notice buffer, up to its end mark.
// The walk stops at a record whose size is not 18 or 26 or that would run
// past the buffer, so a damaged buffer is never read out of bounds.
template <class F>
void ForEachNotice(uint8_t* buffer, F&& f) {
  uint32_t at = 0;
  while (at + 4 <= kChangeBufferSize) {
    NoticeRef n(buffer + at);
    if (n.code() == CN_END) return;
    uint16_t size = n.size();
    if ((size != kNoticeShortSize && size != kNoticeLongSize) || at + size > kChangeBufferSize) return;
    f(n);
    at += size;
  }
}

// The two buffers.  Each has room for one more 16-bit word (the end mark)
// after its 1080 bytes.
uint8_t* FillBuffer();
uint8_t* DispatchBuffer();
// Byte offset of the next record in the fill buffer.
uint16_t FillIndex();
// Sets the fill index back (the song model discards the fill buffer's
// notices with 0); an end mark is written there.
void SetFillIndex(uint16_t index);

// Reserves `size` (18 or 26) bytes at the fill index and writes code, size,
// a zero small value, the window (or first argument) and the song; the end
// mark follows.  A record that does not fit first has the buffer drained
// (duplicates dropped and cancelled records squeezed out; then one
// `uperiodic` pass when one can run); only when that cannot make room is the
// buffer restarted, and then the songs of the lost notices are marked
// modified and every window is made to redraw at the next pass.
uint8_t* AllocChangeNotice(NoticeCode code, uint16_t size, uint32_t window, uint32_t song);
uint8_t* AllocChangeNotice18(NoticeCode code, uint32_t window, uint32_t song, int32_t value);
uint8_t* AllocChangeNotice26(NoticeCode code, uint32_t window, uint32_t song, int32_t value, uint32_t first,
                             uint32_t second);

// Changes whenever the fill buffer's records move or go: a pass swapped
// the buffers, a drain squeezed them, the fill index was set.  A record
// position saved under one value is valid only while it stays the same.
uint32_t ChangeQueueEpoch();
// True when more than 720 bytes of the fill buffer are used.
bool ChangeQueueNearlyFull();
// When the fill buffer is nearly full and no pass is running: duplicates are
// dropped and `uperiodic` runs once.
void DrainChangesIfQueueFull();

// One pass of the periodic service, through its hook.
void uperiodic();

// The periodic service's hook: its pass and the reset of its own values
// (ResetChangeQueue calls it).  Empty slots do nothing.
struct PeriodicServiceHooks {
  void (*pass)() = nullptr;
  void (*reset)() = nullptr;
};
PeriodicServiceHooks& PeriodicServiceHook();

// Program-wide values of the periodic service that the queue reads: a full
// buffer runs a dispatching pass only when one can run now.
uint8_t& UperiodicSkipCount();   // this many coming calls return at once
bool UperiodicRunning();         // a pass is running
bool EnginePollRunning();        // SequencerIdlePoll runs from a pass
int& PopupListCount();           // open popup value lists
int& PopupDrawDepth();           // non-zero while a popup entry is drawn
// The pass's own settings of them.
void SetUperiodicRunning(bool running);
void SetEnginePollRunning(bool running);

// The pass's steps on the buffers: the buffers change roles (the fill
// index back to 0), and the dispatched buffer reads as empty.
void SwapChangeBuffers();
void EndDispatchBuffer();
// Set when notices were lost to a full buffer: every window redraws in the
// next update pass (cleared by that pass).
bool NoticesLost();
void ClearNoticesLost();

// Back to the start state: both buffers empty, the first buffer the dispatch
// buffer, every value above cleared, and the periodic service's own values
// through its hook.  Song loading and tests use it.
void ResetChangeQueue();

}  // namespace orvandel
