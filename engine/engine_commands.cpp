#include "engine/engine_commands.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "engine/engine_tick.h"
#include "engine/midi_input_parser.h"
#include "engine/midi_timer.h"
#include "engine/record_area.h"
#include "engine/record_runs.h"
#include "host/kernel/clock.h"
#include "host/mem/bytes.h"
#include "host/mem/global_heap.h"
#include "platform/alerts.h"
#include "platform/text.h"
#include "song/environment_objects.h"
#include "song/event_cell.h"
#include "song/event_cells.h"
#include "song/song_block.h"
#include "song/song_header.h"

namespace orvandel {
namespace {

constexpr int kEntryCode = 0;
constexpr int kEntrySize = 2;
constexpr int kEntryPointer = 4;
constexpr int kEntryValue1 = 8;
constexpr int kEntryValue2 = 12;
constexpr int kEntryValue3 = 16;
constexpr int kEndCodeBytes = 2;

constexpr int64_t kMicrosPerUiTick = 5000;
constexpr int64_t kFirstWaitTicks = 2200;
constexpr int64_t kWaitTicks = 200;
constexpr int64_t kIdleWaitTicks = 150;
constexpr uint32_t kEndWord = 0x7FFFFFFFu;

// ---- The list: one writer (user interface), one reader (the tick) ----
// `listState` holds the published length in its low 16 bits and the bytes
// the reader has run in its high 16 bits.  The writer writes an entry
// behind the published bytes (which the reader never reads) and publishes
// it by a compare-exchange that raises the length; the reader, after
// running [run, published), either empties the list (nothing new came) or
// records how far it ran.  A writer whose compare-exchange fails because
// the reader emptied the list meanwhile writes its entry again at the new
// end.
uint8_t listBytes[kEngineCommandListBytes];
std::atomic<uint32_t> listState{0};

uint32_t Published(uint32_t state) { return state & 0xFFFF; }
uint32_t RunUpTo(uint32_t state) { return state >> 16; }

// ---- Posts of negative codes from any thread: a bounded multi-producer
// queue (each slot's sequence tells whose turn it is).  A slot keeps its
// sequence minus its index, so the zeroed start state is the empty queue.
struct OffThreadSlot {
  std::atomic<uint32_t> sequence{0};
  EngineCommand command;
};
uint32_t SlotSequence(const OffThreadSlot& slot, uint32_t index) {
  return slot.sequence.load(std::memory_order_acquire) + index;
}
void SetSlotSequence(OffThreadSlot& slot, uint32_t index, uint32_t sequence) {
  slot.sequence.store(sequence - index, std::memory_order_release);
}
OffThreadSlot offThread[kOffThreadCommandSlots];
std::atomic<uint32_t> offThreadEnqueue{0};
std::atomic<uint32_t> offThreadDequeue{0};  // the reader's alone
std::atomic<int> offThreadDropped{0};

std::atomic<int16_t> reentryCounter{0};
std::atomic<bool> firstWait{true};
std::atomic<bool> firstIdleLoss{true};
std::atomic<int> timerLost{0};
std::atomic<bool> endPreviewRequested{false};
std::atomic<bool> commandPlaying{false};
std::atomic<bool> flushRequested{false};
std::atomic<EngineCommandObserver> observer{nullptr};

// Preview events: a ring of buffers, so that a buffer is written again only
// long after the engine ran the command that points at it (the list holds
// at most four 20-byte entries).
constexpr int kPreviewBuffers = 8;
constexpr uint32_t kPreviewBufferBytes = 3 * kEventCellSize;
host::Addr32 previewBuffers = 0;
int nextPreview = 0;
host::Addr32 lastPreview = 0;
bool previewSpacing = false;
int32_t previewOffset = 0;

bool SongPlaysSomething() { return IsSong(PlayingSong()); }

bool OffThreadEnqueue(const EngineCommand& command) {
  uint32_t pos = offThreadEnqueue.load(std::memory_order_relaxed);
  for (;;) {
    uint32_t index = pos % kOffThreadCommandSlots;
    OffThreadSlot& slot = offThread[index];
    uint32_t seq = SlotSequence(slot, index);
    int32_t diff = static_cast<int32_t>(seq - pos);
    if (diff == 0) {
      if (offThreadEnqueue.compare_exchange_weak(pos, pos + 1, std::memory_order_relaxed)) {
        slot.command = command;
        SetSlotSequence(slot, index, pos + 1);
        return true;
      }
    } else if (diff < 0) {
      return false;  // full
    } else {
      pos = offThreadEnqueue.load(std::memory_order_relaxed);
    }
  }
}

bool OffThreadDequeue(EngineCommand* command) {
  uint32_t pos = offThreadDequeue.load(std::memory_order_relaxed);
  uint32_t index = pos % kOffThreadCommandSlots;
  OffThreadSlot& slot = offThread[index];
  if (SlotSequence(slot, index) != pos + 1) return false;
  *command = slot.command;
  SetSlotSequence(slot, index, pos + kOffThreadCommandSlots);
  offThreadDequeue.store(pos + 1, std::memory_order_relaxed);
  return true;
}

void WriteEntry(uint32_t offset, const EngineCommand& c) {
  uint8_t* at = listBytes + offset;
  auto put16 = [&](int field, uint16_t v) { std::memcpy(at + field, &v, 2); };
  auto put32 = [&](int field, uint32_t v) { std::memcpy(at + field, &v, 4); };
  put16(kEntryCode, static_cast<uint16_t>(c.code));
  put16(kEntrySize, static_cast<uint16_t>(c.size));
  put32(kEntryPointer, c.pointer);
  put32(kEntryValue1, static_cast<uint32_t>(c.value1));
  if (c.size == 20) {
    put32(kEntryValue2, c.value2);
    put32(kEntryValue3, c.value3);
  }
  uint16_t end = 0;
  std::memcpy(at + c.size, &end, kEndCodeBytes);
}

EngineCommand ReadEntry(uint32_t offset) {
  const uint8_t* at = listBytes + offset;
  EngineCommand c;
  std::memcpy(&c.code, at + kEntryCode, 2);
  std::memcpy(&c.size, at + kEntrySize, 2);
  std::memcpy(&c.pointer, at + kEntryPointer, 4);
  std::memcpy(&c.value1, at + kEntryValue1, 4);
  if (c.size == 20) {
    std::memcpy(&c.value2, at + kEntryValue2, 4);
    std::memcpy(&c.value3, at + kEntryValue3, 4);
  }
  return c;
}

bool HasRoom(int size) {
  return Published(listState.load(std::memory_order_acquire)) + static_cast<uint32_t>(size) + kEndCodeBytes <=
         kEngineCommandListBytes;
}

void Publish(const EngineCommand& c) {
  uint32_t state = listState.load(std::memory_order_acquire);
  for (;;) {
    uint32_t at = Published(state);
    WriteEntry(at, c);
    uint32_t desired = (state & 0xFFFF0000u) | (at + static_cast<uint32_t>(c.size));
    if (listState.compare_exchange_weak(state, desired, std::memory_order_acq_rel, std::memory_order_acquire)) return;
  }
}

void RunCommand(const EngineCommand& c) {
  if (EngineCommandObserver o = observer.load(std::memory_order_acquire)) o(c);
  switch (c.code) {
    case 1:
      RaiseRoutingBudget(50);
      FlushNoteOffs();
      break;
    case 5:
      SendResetMessages();
      break;
    case 6:
    case 12: {
      commandPlaying.store(true, std::memory_order_relaxed);
      PlayEventThroughNode(c.pointer, c.value1, c.value2);
      if (c.code == 6 && (c.value2 == 0 || c.value2 == kInputNodeId)) {
        // Recorded at the song position when it lies in the record window.
        SongPtr song = PlayingSong();
        if (IsSong(song) && c.pointer && host::InSpace(c.pointer, 2 * kEventCellSize)) {
          int32_t position = SongHeaderRef(song).Position();
          if (RecordWindowRef(song).Contains(position)) RecordPlaybackRun(c.pointer, position);
        }
      }
      commandPlaying.store(false, std::memory_order_relaxed);
      break;
    }
    case 7:
      ReleaseHeldKeys();
      break;
    case 8:
      SendAllChannelsMessage(c.pointer);
      break;
    case 9:
      SendToEveryPort(c.pointer);
      break;
    case 13:
      RouteCommandToObject(c.pointer, c.value1);
      break;
    case 19:
      SendToPort(c.pointer, c.value1);
      break;
    default:  // 2, 3, 4, 10, 11, 14..18 and unknown codes do nothing
      break;
  }
}

// Waits on the host clock (virtual in tests) until `ready` or the
// deadline, looking again every millisecond: the reader frees room on
// another thread without waking anyone.
template <class Ready>
bool WaitFor(int64_t ticks, Ready ready) {
  int64_t deadline = host::ClockMicros() + ticks * kMicrosPerUiTick;
  for (;;) {
    if (ready()) return true;
    int64_t now = host::ClockMicros();
    if (now >= deadline) return false;
    if (host::WaitUntilClock(std::min(now + 1000, deadline), ready)) return true;
  }
}

bool ListEmpty() {
  uint32_t s = listState.load(std::memory_order_acquire);
  return Published(s) == RunUpTo(s);
}

host::Addr32 NextPreviewBuffer() {
  if (!previewBuffers) previewBuffers = host::GlobalAlloc(host::GPTR, kPreviewBuffers * kPreviewBufferBytes);
  if (!previewBuffers) return 0;
  host::Addr32 b = previewBuffers + static_cast<uint32_t>(nextPreview) * kPreviewBufferBytes;
  nextPreview = (nextPreview + 1) % kPreviewBuffers;
  lastPreview = b;
  return b;
}

// Fills a preview buffer: the event, its length cell when it has one, the
// end word.
host::Addr32 FillPreview(int32_t position, int32_t status, int32_t data1, int32_t velocity, int32_t length) {
  host::Addr32 b = NextPreviewBuffer();
  if (!b) return 0;
  EventCellRef cell(b);
  cell.Set(static_cast<uint32_t>(position & ~0xFF) | static_cast<uint8_t>(status),
           static_cast<uint16_t>((data1 & 0x7F) << 8 | (velocity & 0xFF)));
  if (length > 0) {
    cell.Next(1).Set(MakeNoteLengthCell(length, kNoReleaseVelocity), 0);
    cell.Next(2).Set(kEndWord, 0);
  } else {
    cell.Next(1).Set(kEndWord, 0);
  }
  return b;
}

}  // namespace

int EngineCommandSize(int code) {
  code = code < 0 ? -code : code;
  return code == 6 || code == 12 || code == 18 || code == 19 ? 20 : 12;
}

int16_t PostEngineCommand(int code) {
  if (code == 1) endPreviewRequested.store(true, std::memory_order_relaxed);
  return PostEngineRecord(code, 0, 0, 0, 0);
}

int16_t PostEngineCommandPtr(int code, uint32_t pointer) { return PostEngineRecord(code, pointer, 0, 0, 0); }

int16_t PostEngineCommandArgs(int code, uint32_t pointer, int32_t value1, uint32_t value2) {
  return PostEngineRecord(code, pointer, value1, value2, 0);
}

int16_t PostEngineRecord(int code, uint32_t pointer, int32_t value1, uint32_t value2, uint32_t value3) {
  if (code == 0 || code > 32767 || code < -32767) return 1;  // 0 is the end code
  int size = EngineCommandSize(code);
  if (!SongPlaysSomething()) return 0;
  EngineCommand entry{static_cast<int16_t>(code < 0 ? -code : code), static_cast<int16_t>(size), pointer, value1,
                      value2, value3};
  if (code < 0) {
    if (OffThreadEnqueue(entry)) return 0;
    offThreadDropped.fetch_add(1, std::memory_order_relaxed);
    return 1;
  }
  if (reentryCounter.fetch_add(1, std::memory_order_acq_rel) != 0) return 1;
  if (!HasRoom(size)) {
    bool first = firstWait.exchange(false, std::memory_order_relaxed);
    if (!WaitFor(first ? kFirstWaitTicks : kWaitTicks, [size] { return HasRoom(size); })) {
      EngineTimerLost();
      reentryCounter.store(0, std::memory_order_release);
      return 1;
    }
  }
  Publish(entry);
  if (reentryCounter.load(std::memory_order_acquire) != 1) Alert(1, "[1][Warning|Reentrant in multitask][EXIT]");
  reentryCounter.store(0, std::memory_order_release);
  return 0;
}

int16_t WaitEngineIdle() {
  if (!SongPlaysSomething() || ListEmpty()) return 0;
  if (WaitFor(kIdleWaitTicks, ListEmpty)) return 0;
  if (firstIdleLoss.exchange(false, std::memory_order_relaxed)) {
    EngineTimerLost();
    return 0;
  }
  return 1;
}

void EngineTimerLost() {
  int losses = timerLost.fetch_add(1, std::memory_order_relaxed) + 1;
  if (losses == 1) return;
  if (losses <= 3) Alert(1, Text(MakeTextID('H', "zm")));
  StartMidiTimer();
}

void RunEngineCommands() {
  if (flushRequested.exchange(false, std::memory_order_acq_rel)) FlushNoteOffs();
  // Posts from the other threads, as many as were there when we came.
  EngineCommand c;
  for (int n = 0; n < kOffThreadCommandSlots && OffThreadDequeue(&c); ++n) RunCommand(c);
  uint32_t state = listState.load(std::memory_order_acquire);
  uint32_t end = Published(state);
  uint32_t at = RunUpTo(state);
  if (at == end) return;
  while (at + 4 <= end) {
    EngineCommand entry = ReadEntry(at);
    if (entry.code == 0 || (entry.size != 12 && entry.size != 20) || at + static_cast<uint32_t>(entry.size) > end) break;
    RunCommand(entry);
    at += static_cast<uint32_t>(entry.size);
  }
  // Remove what we ran: all of it when nothing new came, else up to `end`.
  uint32_t current = listState.load(std::memory_order_acquire);
  for (;;) {
    uint32_t desired = Published(current) == end ? 0 : (end << 16) | Published(current);
    if (listState.compare_exchange_weak(current, desired, std::memory_order_acq_rel, std::memory_order_acquire)) break;
  }
}

void RequestNoteOffFlush() { flushRequested.store(true, std::memory_order_release); }

int16_t SendEventNow(int32_t objectAndFlags, uint32_t value2, uint32_t node, host::Addr32 event, int32_t status,
                     int32_t data1, int32_t data2, int32_t length) {
  int code = ObjectBoxSending() ? 12 : 6;
  if (objectAndFlags & 0x8000) return static_cast<int16_t>(code);
  if (node == 0) node = kInputNodeId;
  int32_t object = objectAndFlags & 0xFFFF;
  int32_t velocity = data2;
  if (event) {
    EventCellRef cell(event);
    uint32_t word = cell.Word();
    if (StatusOfWord(word) >= 0xF0) {
      WaitEngineIdle();
      int16_t r = PostEngineRecord(code, event, object, node, value2);
      WaitEngineIdle();
      return r;
    }
    status = StatusOfWord(word);
    data1 = Data1OfWord(cell.Data());
    velocity = Data2OfWord(cell.Data());
    uint32_t next = cell.Next(1).Word();
    length = (status & 0xF0) == 0x90 && IsContinuationWord(next) ? NoteLengthOfCell(next) : 0;
  }
  if ((status & 0xF0) < 0x50) return 0;
  bool channelMessage = status >= 0x80 && status < 0xF0;
  if (velocity > 127) velocity = channelMessage ? velocity & 0x7F : std::min(velocity, 255);
  if (velocity < 0) velocity = 0;
  WaitEngineIdle();
  SongPtr song = PlayingSong();
  bool playing = IsSong(song) && SongHeaderRef(song).Playing() != 0;
  int32_t position = IsSong(song) ? SongHeaderRef(song).Position() & ~0xFF : 0;
  if (previewSpacing && !playing) {
    previewOffset += 256;
    position += previewOffset;
  }
  bool noteOn = (status & 0xF0) == 0x90 && velocity > 0;
  if (!noteOn) {
    host::Addr32 b = FillPreview(position, status, data1, velocity, 0);
    return b ? PostEngineRecord(code, b, object, node, value2) : 1;
  }
  if (playing && length <= 0) {
    // The engine schedules the note-off of a note with a length.
    host::Addr32 b = FillPreview(position, status, data1, velocity, std::max(length, 256));
    return b ? PostEngineRecord(code, b, object, node, value2) : 1;
  }
  host::Addr32 on = FillPreview(position, status, data1, velocity, 0);
  if (!on) return 1;
  int16_t r = PostEngineRecord(code, on, object, node, value2);
  if (length > 0) return r;  // the caller ends the note itself
  host::Sleep(2 * 5);  // a short moment (two user-interface ticks)
  // The note-off goes into a buffer of its own: the note-on's may not have
  // been played yet.
  host::Addr32 off = FillPreview(position, status, data1, 0, 0);
  if (!off) return 1;
  int16_t r2 = PostEngineRecord(code, off, object, node, value2);
  return r != 0 ? r : r2;
}

int EngineCommandsPending() {
  uint32_t s = listState.load(std::memory_order_acquire);
  return static_cast<int>(Published(s) - RunUpTo(s));
}

int EngineTimerLostCount() { return timerLost.load(std::memory_order_relaxed); }
int DroppedOffThreadCommands() { return offThreadDropped.load(std::memory_order_relaxed); }
bool TakeEndPreviewRequest() { return endPreviewRequested.exchange(false, std::memory_order_relaxed); }
bool CommandPlaying() { return commandPlaying.load(std::memory_order_relaxed); }
void SetPreviewSpacing(bool enabled) {
  previewSpacing = enabled;
  previewOffset = 0;
}
host::Addr32 PreviewEventBuffer() { return lastPreview; }

void ResetEngineCommands() {
  listState.store(0, std::memory_order_release);
  std::memset(listBytes, 0, sizeof(listBytes));
  for (OffThreadSlot& slot : offThread) slot.sequence.store(0, std::memory_order_relaxed);
  offThreadEnqueue.store(0, std::memory_order_relaxed);
  offThreadDequeue.store(0, std::memory_order_relaxed);
  offThreadDropped.store(0, std::memory_order_relaxed);
  reentryCounter.store(0, std::memory_order_relaxed);
  firstWait.store(true, std::memory_order_relaxed);
  firstIdleLoss.store(true, std::memory_order_relaxed);
  timerLost.store(0, std::memory_order_relaxed);
  endPreviewRequested.store(false, std::memory_order_relaxed);
  commandPlaying.store(false, std::memory_order_relaxed);
  flushRequested.store(false, std::memory_order_relaxed);
  nextPreview = 0;
  lastPreview = 0;
  previewSpacing = false;
  previewOffset = 0;
}

EngineCommandObserver SetEngineCommandObserver(EngineCommandObserver o) {
  return observer.exchange(o, std::memory_order_acq_rel);
}

int32_t MidiResetCommand(uint32_t) {
  PostEngineCommand(1);
  PostEngineCommand(5);
  return 0;
}

}  // namespace orvandel
