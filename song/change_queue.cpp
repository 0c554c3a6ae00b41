#include "song/change_queue.h"

#include <array>
#include <cstring>

#include "platform/ui_lock.h"
#include "song/change_notices.h"
#include "song/open_songs.h"

namespace orvandel {
namespace {

struct QueueState {
  // Each buffer has room for the end mark after its last byte.
  std::array<std::array<uint8_t, kChangeBufferSize + 2>, 2> buffers{};
  int fill = 1;  // the second buffer is the first fill buffer
  uint16_t fillIndex = 0;
  uint8_t skipCount = 0;
  bool running = false;
  bool enginePollRunning = false;
  bool draining = false;  // making room for a notice that does not fit
  int popupListCount = 0;
  int popupDrawDepth = 0;
  bool noticesLost = false;
  uint32_t epoch = 0;  // counts every move of the fill buffer's records
};

QueueState& Q() {
  static QueueState state;
  return state;
}

uint8_t* Fill() { return Q().buffers[static_cast<size_t>(Q().fill)].data(); }
uint8_t* Dispatch() { return Q().buffers[static_cast<size_t>(1 - Q().fill)].data(); }

void WriteEndMark(uint8_t* buffer, uint32_t at) { NoticeRef(buffer + at).setCode(CN_END); }

// Squeezes the cancelled records out of the fill buffer.
void SqueezeCancelledNotices() {
  uint8_t* buffer = Fill();
  uint32_t read = 0;
  uint32_t write = 0;
  uint32_t limit = Q().fillIndex;
  while (read + 4 <= limit) {
    NoticeRef n(buffer + read);
    uint16_t size = n.size();
    if (n.code() == CN_END || (size != kNoticeShortSize && size != kNoticeLongSize) || read + size > limit) break;
    if (n.code() != CN_CANCELLED) {
      if (write != read) std::memmove(buffer + write, buffer + read, size);
      write += size;
    }
    read += size;
  }
  Q().fillIndex = static_cast<uint16_t>(write);
  WriteEndMark(buffer, write);
}

// True when a pass would dispatch the fill buffer now.
bool DispatchingPassCanRun() {
  const QueueState& q = Q();
  return !q.running && !q.enginePollRunning && q.skipCount == 0 && UiLockCount() == 0 && q.popupListCount == 0 &&
         q.popupDrawDepth == 0;
}

// The fill buffer's notices are given up: their songs are marked modified
// and every window redraws in full at the next update pass.
void LoseFillBuffer() {
  ForEachNotice(Fill(), [](NoticeRef n) {
    if (NoticeMarksSongModified(n.code())) MarkSongModified(n.song());
  });
  Q().noticesLost = true;
  ++Q().epoch;
  Q().fillIndex = 0;
  WriteEndMark(Fill(), 0);
}

// Makes room for a record of `size` bytes at the fill index: first the
// duplicates are dropped and squeezed out, then one dispatching pass runs
// when it can; only when neither helps are the pending notices given up.
void MakeRoom(uint16_t size) {
  QueueState& q = Q();
  auto fits = [&] { return q.fillIndex + size < kChangeBufferSize; };
  if (q.draining) {
    if (!fits()) LoseFillBuffer();
    return;
  }
  q.draining = true;
  ++q.epoch;
  DropDuplicateNotices();
  SqueezeCancelledNotices();
  if (!fits() && DispatchingPassCanRun()) uperiodic();
  q.draining = false;
  if (!fits()) LoseFillBuffer();
}

}  // namespace

uint8_t* FillBuffer() { return Fill(); }
uint8_t* DispatchBuffer() { return Dispatch(); }
uint16_t FillIndex() { return Q().fillIndex; }

void SetFillIndex(uint16_t index) {
  uint16_t at = index < kChangeBufferSize ? index : 0;
  ++Q().epoch;
  Q().fillIndex = at;
  WriteEndMark(Fill(), at);
}

uint8_t* AllocChangeNotice(NoticeCode code, uint16_t size, uint32_t window, uint32_t song) {
  if (size != kNoticeShortSize) size = kNoticeLongSize;
  QueueState& q = Q();
  if (q.fillIndex + size >= kChangeBufferSize) MakeRoom(size);
  uint8_t* buffer = Fill();
  uint32_t at = q.fillIndex;
  uint32_t end = at + size;
  std::memset(buffer + at, 0, size);
  WriteEndMark(buffer, end);
  NoticeRef n(buffer + at);
  n.setCode(code);
  n.setSize(size);
  n.setSmallValue(0);
  n.setWindow(window);
  n.setSong(song);
  q.fillIndex = static_cast<uint16_t>(end);
  return buffer + at;
}

uint8_t* AllocChangeNotice18(NoticeCode code, uint32_t window, uint32_t song, int32_t value) {
  uint8_t* n = AllocChangeNotice(code, kNoticeShortSize, window, song);
  NoticeRef(n).setValue(value);
  return n;
}

uint8_t* AllocChangeNotice26(NoticeCode code, uint32_t window, uint32_t song, int32_t value, uint32_t first,
                             uint32_t second) {
  uint8_t* n = AllocChangeNotice(code, kNoticeLongSize, window, song);
  NoticeRef notice(n);
  notice.setValue(value);
  notice.setFirst(first);
  notice.setSecond(second);
  return n;
}

uint32_t ChangeQueueEpoch() { return Q().epoch; }

bool ChangeQueueNearlyFull() { return Q().fillIndex > kChangeQueueNearlyFullBytes; }

void DrainChangesIfQueueFull() {
  if (!ChangeQueueNearlyFull() || Q().running) return;
  ++Q().epoch;
  DropDuplicateNotices();
  uperiodic();
}

void uperiodic() {
  if (PeriodicServiceHook().pass) PeriodicServiceHook().pass();
}

PeriodicServiceHooks& PeriodicServiceHook() {
  static PeriodicServiceHooks hooks;
  return hooks;
}

void SwapChangeBuffers() {
  QueueState& q = Q();
  q.fill = 1 - q.fill;
  ++q.epoch;
  q.fillIndex = 0;
  WriteEndMark(Fill(), 0);
}

void EndDispatchBuffer() { WriteEndMark(Dispatch(), 0); }

uint8_t& UperiodicSkipCount() { return Q().skipCount; }
bool UperiodicRunning() { return Q().running; }
bool EnginePollRunning() { return Q().enginePollRunning; }
int& PopupListCount() { return Q().popupListCount; }
int& PopupDrawDepth() { return Q().popupDrawDepth; }
bool NoticesLost() { return Q().noticesLost; }
void ClearNoticesLost() { Q().noticesLost = false; }
void SetUperiodicRunning(bool running) { Q().running = running; }
void SetEnginePollRunning(bool running) { Q().enginePollRunning = running; }

void ResetChangeQueue() {
  const uint32_t epoch = Q().epoch + 1;
  Q() = QueueState{};
  Q().epoch = epoch;
  if (PeriodicServiceHook().reset) PeriodicServiceHook().reset();
}

}  // namespace orvandel
