#include "forms/change_queue.h"

#include <array>
#include <cstring>

#include "editors/common/toolbox.h"
#include "engine/monitor_ring.h"
#include "engine/sequencer_idle_poll.h"
#include "forms/field_values.h"
#include "forms/form_walker.h"
#include "forms/hit_testing.h"
#include "forms/item_drawing.h"
#include "forms/scrolling.h"
#include "forms/tick_clock.h"
#include "host/user/input.h"
#include "platform/alerts.h"
#include "platform/key_commands.h"
#include "forms/mouse_input.h"
#include "platform/ui_lock.h"
#include "platform/window_updates.h"
#include "song/change_notices.h"
#include "song/open_songs.h"

namespace orvandel {
namespace {

inline constexpr uint32_t kPollTicks = 6;  // 30 ms

struct QueueState {
  // Each buffer has room for the end mark after its last byte.
  std::array<std::array<uint8_t, kChangeBufferSize + 2>, 2> buffers{};
  int fill = 1;  // the second buffer is the first fill buffer
  uint16_t fillIndex = 0;
  uint8_t skipCount = 0;
  bool running = false;
  bool enginePollRunning = false;
  bool draining = false;  // making room for a notice that does not fit
  uint32_t nextPollTick = 0;
  uint8_t pollTickFlag = 0;
  int popupListCount = 0;
  int popupDrawDepth = 0;
  bool hoverHit = false;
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

bool AnyMouseButtonDown() {
  return (host::GetAsyncKeyState(host::VK_LBUTTON) & 0x8000) != 0 ||
         (host::GetAsyncKeyState(host::VK_RBUTTON) & 0x8000) != 0 ||
         (host::GetAsyncKeyState(host::VK_MBUTTON) & 0x8000) != 0;
}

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
  QueueState& q = Q();
  // 1. Skipped calls.
  if (q.skipCount) {
    --q.skipCount;
    q.hoverHit = false;
    ToolUnderMouse() = 0;
    return;
  }
  // 2. Nothing runs while an alert is up.
  q.pollTickFlag = 0;
  if (UiLockCount() != 0) return;
  // 3. The engine poll, also before a refused re-entry.
  if (!q.enginePollRunning) {
    uint32_t now = TickCount();
    if (static_cast<int32_t>(now - q.nextPollTick) >= 0 && q.popupDrawDepth == 0 && !q.running) {
      q.pollTickFlag = 1;
      q.nextPollTick = now + kPollTicks;
    }
    q.enginePollRunning = true;
    SequencerIdlePoll();
    q.enginePollRunning = false;
  }
  // 4. Re-entry.
  if (q.running) {
    Alert(1, "[1][Reentrant in uperiodic!][EXIT]");
    return;
  }
  q.running = true;
  // 5. Scroll ranges and key repeat.
  if (!AnyMouseButtonDown()) ForgetScrollRangeWindow();
  if (KeyHeld()) KeyRepeatCheck();
  // 6. The walk state of whatever this pass interrupted.
  SavedWalkState saved = SaveWalkState();
  ToolUnderMouse() = 0;
  q.hoverHit = false;
  bool dispatching = q.popupListCount == 0 && q.popupDrawDepth == 0;
  if (dispatching) {
    // 7. The buffers change roles; what was posted since the last pass is
    // dispatched, what is posted from here on goes into the other buffer.
    q.fill = 1 - q.fill;
    ++q.epoch;
    q.fillIndex = 0;
    WriteEndMark(Fill(), 0);
    // 8. Reactions and the update pass.
    ProcessChangeNotices(Dispatch());
    uint32_t monitorLimit = TakeMonitorRingPassEnd();
    if (q.noticesLost) {
      q.noticesLost = false;
      InvalidateAllWindows();
    }
    UpdateAllWindows();
    SetMonitorRingReadPosition(monitorLimit);
  } else {
    // 9. While a popup value list is open only the hover item is tracked.
    // The buffers keep their roles, so the notices posted meanwhile are
    // dispatched by the first pass after the popup closes.
    RunHoverWalk();
  }
  // 10. The dispatched buffer reads as empty from now on.
  WriteEndMark(Dispatch(), 0);
  // 11.
  RestoreWalkState(saved);
  q.running = false;
}

int HoverContainer(SpecItem* item, int x, int y, DataPtr data) {
  if (!item) return 0;
  if (IsContainer(item->flags)) {
    uint8_t kind = ContainerKind(item->flags);
    if (kind == kKindPassThrough) {
      if (ContainerRoutine routine = As<PassThroughItem>(item)->hoverRoutine) routine(item, x, y, data);
    }
    if (kind == kKindClippedList) return 0;
  }
  return SpecRecursion(item, x, y, data);
}

int HoverItemCheck(SpecItem* item, int x, int y, DataPtr data) {
  if (!item || !(item->flags & kItemHover)) return 0;
  const WalkContext& w = Walk();
  const InputState& in = Input();
  bool inside = in.mouseX >= x && in.mouseX < x + w.w && in.mouseY >= y && in.mouseY < y + w.h &&
                in.mouseX >= w.clipLeft && in.mouseX < w.clipRight && in.mouseY >= w.clipTop &&
                in.mouseY < w.clipBottom;
  if (inside) {
    if (IsDisabledButtonOrEntry(item)) return 0;
    FieldHitRecord& hit = FieldHit();
    hit.context = w;
    hit.context.currentItem = item;
    hit.context.fieldData = data;
    hit.context.x = static_cast<int16_t>(x);
    hit.context.y = static_cast<int16_t>(y);
    hit.x = x;
    Q().hoverHit = true;
    if (IsValueItem(item->flags)) hit.value = GetFieldValue(item, data);
    return 0;
  }
  constexpr uint16_t kHighlighted = kItemHover | kItemHoverHighlight | kItemHighlight;
  if ((item->flags & kHighlighted) == kHighlighted) {
    item->flags = static_cast<uint16_t>(item->flags & ~kItemHighlight);
    DrawSpecEnd(item, x, y, data);
  }
  return 0;
}

void RunHoverWalk() {
  if (!Walk().formRoot) return;
  WalkCurrentForm(HoverContainer, HoverItemCheck, WALK_HOVER);
}

uint8_t& UperiodicSkipCount() { return Q().skipCount; }
bool UperiodicRunning() { return Q().running; }
bool EnginePollRunning() { return Q().enginePollRunning; }
uint8_t PollTickFlag() { return Q().pollTickFlag; }
int& PopupListCount() { return Q().popupListCount; }
int& PopupDrawDepth() { return Q().popupDrawDepth; }
bool& HoverHit() { return Q().hoverHit; }
bool NoticesLost() { return Q().noticesLost; }

void ResetChangeQueue() {
  const uint32_t epoch = Q().epoch + 1;
  Q() = QueueState{};
  Q().epoch = epoch;
}

}  // namespace orvandel
