/*
 * Turns the bytes of an input device into midiIn callbacks. The backend calls InPort::Receive,
 * which splits the bytes into messages: short ones are batched, SysEx bytes fill the buffers
 * queued by midiInAddBuffer, and a full or finished buffer goes back through the callback. One
 * lock covers a whole delivery, so start, stop and reset from other threads wait for it; another
 * covers only the buffer ring, so a callback can add buffers. A port is opened, given buffers and
 * started; its queue has to be empty before it can be closed.
 */
#include "host/mm/midi_in.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>

#include "host/handle_table.h"
#include "host/kernel/clock.h"
#include "host/mm/midi_backend.h"
#include "host/mm/midi_out.h"
#include "host/mm/midi_parse.h"
#include "host/mm/midi_port_calls.h"

namespace host {
namespace {

// Short messages of one arrival held back so all but the last can be marked
// MIM_MOREDATA.
constexpr size_t kShortBatch = 32;

// One open input device. The calls below work on a shared_ptr to it, so a port closed on another
// thread lives until the last running call lets go.
class InPort final : public MidiInputSink {
 public:
  HMIDIIN handle = 0;
  UINT device = 0;
  MIDICALLBACK callback = nullptr;
  DWORD_PTR instance = 0;
  bool ioStatus = false;
  MidiBackend* backend = nullptr;
  bool closed = false;  // under the ports' lock

  std::atomic<bool> started{false};
  std::atomic<int64_t> startMicros{0};
  std::atomic<size_t> dropped{0};

  void Receive(const BYTE* bytes, size_t count, int64_t micros) override;

  // Takes delivery for the calling thread, unless it is delivering already
  // (a callback calling back into the port).
  std::unique_lock<std::mutex> HoldDelivery() {
    std::unique_lock<std::mutex> lock(deliveryMutex_, std::defer_lock);
    // The mutex is not recursive, so a callback that stops its own port would deadlock on it. On
    // the delivering thread the returned lock therefore owns nothing, and the caller relies on the
    // lock Receive holds.
    if (deliveringThread_.load(std::memory_order_acquire) != std::this_thread::get_id()) lock.lock();
    return lock;
  }

  // Under HoldDelivery.
  void ResetSplitter() { splitter_.Reset(); }

  MMRESULT Queue(MIDIHDR* header) {
    std::lock_guard lock(queueMutex_);
    if (count_ == buffers_.size()) return MMSYSERR_NOMEM;
    header->dwBytesRecorded = 0;
    MarkMidiHeaderQueued(header);
    // Stored behind the last queued buffer, wrapping at the array's end: with head_ on the last
    // slot and count_ 1, the new one goes to slot 0. The header is reset and marked first, because
    // the input thread may fill it as soon as the lock is released.
    buffers_[(head_ + count_) % buffers_.size()] = header;
    ++count_;
    return MMSYSERR_NOERROR;
  }

  size_t Queued() {
    std::lock_guard lock(queueMutex_);
    return count_;
  }

  // Takes the first queued buffer: always, or only when it holds bytes.
  MIDIHDR* TakeFirst(bool onlyWithBytes) {
    std::lock_guard lock(queueMutex_);
    if (count_ == 0) return nullptr;
    MIDIHDR* header = buffers_[head_];
    // An empty buffer keeps its place at the front, ready for the next SysEx.
    if (onlyWithBytes && header->dwBytesRecorded == 0) return nullptr;
    head_ = (head_ + 1) % buffers_.size();
    --count_;
    return header;
  }

  DWORD Stamp(int64_t micros) const {
    // Whole milliseconds since midiInStart: started at 5,000,000 and received at 5,012,900 gives
    // 12. Bytes that arrived before the start get 0 instead of a huge unsigned value.
    int64_t ms = (micros - startMicros.load(std::memory_order_acquire)) / 1000;
    return static_cast<DWORD>(ms < 0 ? 0 : ms);
  }

  void Call(UINT message, DWORD_PTR param1, DWORD_PTR param2) {
    if (callback) callback(handle, message, instance, param1, param2);
  }

  void ReturnBuffer(MIDIHDR* header, UINT message, DWORD stamp) {
    // Marked done before the callback, since midiInAddBuffer turns away a header whose
    // MHDR_INQUEUE is still set and the callback may want to queue it again.
    MarkMidiHeaderDone(header);
    Call(message, reinterpret_cast<DWORD_PTR>(header), stamp);
  }

 private:
  struct PendingShort {
    DWORD message;
    bool error;
  };

  void FlushShorts(DWORD stamp, bool moreFollows);
  void SysExByte(BYTE byte, DWORD stamp, bool ends);

  std::mutex deliveryMutex_;  // held while bytes are delivered
  std::atomic<std::thread::id> deliveringThread_{};
  MidiStreamSplitter splitter_;  // under deliveryMutex_
  // Filled only by Receive, so also under deliveryMutex_, and empty again when it returns.
  std::array<PendingShort, kShortBatch> shorts_{};
  size_t shortCount_ = 0;

  std::mutex queueMutex_;  // the queued buffers; never held across a callback
  std::array<MIDIHDR*, kMaxQueuedInputBuffers> buffers_{};
  size_t head_ = 0;
  size_t count_ = 0;
};

void InPort::FlushShorts(DWORD stamp, bool moreFollows) {
  for (size_t i = 0; i < shortCount_; ++i) {
    const PendingShort& p = shorts_[i];
    if (p.error) {
      Call(MIM_ERROR, p.message, stamp);
      continue;
    }
    // With MIDI_IO_STATUS, three held messages go out as two MIM_MOREDATA and a final MIM_DATA; if
    // moreFollows is set, the third is MIM_MOREDATA too. Without that flag each is MIM_DATA.
    bool more = ioStatus && (i + 1 < shortCount_ || moreFollows);
    Call(more ? MIM_MOREDATA : MIM_DATA, p.message, stamp);
  }
  shortCount_ = 0;
}

void InPort::SysExByte(BYTE byte, DWORD stamp, bool ends) {
  MIDIHDR* full = nullptr;
  {
    std::lock_guard lock(queueMutex_);
    // With no buffer queued the byte is only counted, and MidiInDroppedBytes reports the total.
    if (count_ == 0) {
      dropped.fetch_add(1, std::memory_order_relaxed);
      return;
    }
    MIDIHDR* header = buffers_[head_];
    header->lpData[header->dwBytesRecorded++] = static_cast<char>(byte);
    // A long SysEx spreads over several buffers: 10 bytes into buffers of 4 come back as 4, 4 and
    // 2.
    if (ends || header->dwBytesRecorded >= header->dwBufferLength) {
      full = header;
      head_ = (head_ + 1) % buffers_.size();
      --count_;
    }
  }
  if (full) {
    // Short messages held so far came before this byte, so they go out before the buffer. Both
    // happen after queueMutex_ is released, as the callback may call midiInAddBuffer, which takes
    // it.
    FlushShorts(stamp, false);
    ReturnBuffer(full, MIM_LONGDATA, stamp);
  }
}

void InPort::Receive(const BYTE* bytes, size_t count, int64_t micros) {
  std::lock_guard lock(deliveryMutex_);
  deliveringThread_.store(std::this_thread::get_id(), std::memory_order_release);
  const DWORD stamp = Stamp(micros);
  for (size_t i = 0; i < count; ++i) {
    // Tested for each byte, because a callback made inside this loop may stop the port; the
    // remaining bytes are then ignored.
    if (!started.load(std::memory_order_acquire)) break;
    MidiParseResult r = splitter_.Feed(bytes[i]);
    for (size_t e = 0; e < r.count; ++e) {
      const MidiParseEvent& ev = r.events[e];
      switch (ev.kind) {
        case MidiParseEvent::Kind::Short:
        case MidiParseEvent::Kind::Error:
          // The message about to be stored follows the full batch, hence `true`: of 33 messages,
          // the first 32 are flushed here and the last one at the end.
          if (shortCount_ == shorts_.size()) FlushShorts(stamp, true);
          shorts_[shortCount_++] = PendingShort{ev.message, ev.kind == MidiParseEvent::Kind::Error};
          break;
        case MidiParseEvent::Kind::SysExByte:
          SysExByte(ev.byte, stamp, false);
          break;
        case MidiParseEvent::Kind::SysExEnd:
          SysExByte(ev.byte, stamp, true);
          break;
        case MidiParseEvent::Kind::SysExAborted:
          // A SysEx cut short hands back what it had recorded as MIM_LONGERROR; if the first
          // buffer holds nothing, there is no callback.
          if (MIDIHDR* header = TakeFirst(true)) {
            FlushShorts(stamp, false);
            ReturnBuffer(header, MIM_LONGERROR, stamp);
          }
          break;
      }
    }
  }
  FlushShorts(stamp, false);
  // Cleared while the lock is still held; a stale id would let this thread skip the lock in a
  // later HoldDelivery.
  deliveringThread_.store(std::thread::id(), std::memory_order_release);
}

struct InState {
  std::mutex mutex;
  HandleTable<InPort> handles{HandleKind::MidiIn};
  std::array<std::shared_ptr<InPort>, kMaxMidiDevices> open;
};

InState& S() {
  static InState* state = new InState;
  return *state;
}

}  // namespace

UINT midiInGetNumDevs() { return MidiDeviceCount(CurrentMidiBackend().InputCount()); }

MMRESULT midiInGetDevCaps(UINT device, MIDIINCAPS* caps, UINT size) {
  return GetMidiDevCaps(device, caps, size, &MidiBackend::InputCount, &MidiBackend::InputCaps);
}

MMRESULT midiInOpen(HMIDIIN* handle, UINT device, MIDICALLBACK callback, DWORD_PTR instance, DWORD flags) {
  if (!handle) return MMSYSERR_INVALPARAM;
  *handle = 0;
  if (MMRESULT code = CheckMidiOpenFlags(flags, MIDI_IO_STATUS, callback)) return code;
  MidiBackend& backend = CurrentMidiBackend();
  if (device >= MidiDeviceCount(backend.InputCount())) return MMSYSERR_BADDEVICEID;

  InState& s = S();
  std::shared_ptr<InPort> port;
  {
    std::lock_guard lock(s.mutex);
    // A device has at most one open port; the check and the entry made below share one lock, so
    // two openers cannot both pass.
    if (s.open[device]) return MMSYSERR_ALLOCATED;
    port = std::make_shared<InPort>();
    port->device = device;
    port->callback = MidiOpenCallback(flags, callback);
    port->instance = instance;
    port->ioStatus = (flags & MIDI_IO_STATUS) != 0;
    port->backend = &backend;
    port->handle = s.handles.Add(port);
    if (!port->handle) return MMSYSERR_NOMEM;
    if (MMRESULT code = backend.OpenInput(device, port.get())) {
      // The handle was added before the backend was asked, so a refusal has to take it out again.
      s.handles.Remove(port->handle);
      return code;
    }
    s.open[device] = port;
  }
  CountOpenMidiPort(1);
  *handle = port->handle;
  // Called after the lock is released and the handle is written, so the callback can already use
  // the port.
  port->Call(MIM_OPEN, 0, 0);
  return MMSYSERR_NOERROR;
}

MMRESULT midiInClose(HMIDIIN handle) {
  InState& s = S();
  std::shared_ptr<InPort> port = s.handles.Get(handle);
  if (!port) return MMSYSERR_INVALHANDLE;
  {
    std::lock_guard lock(s.mutex);
    if (port->closed) return MMSYSERR_INVALHANDLE;
    // Queued buffers still belong to the port; midiInReset hands them back and so clears the way
    // for closing.
    if (port->Queued() > 0) return MIDIERR_STILLPLAYING;
    port->closed = true;
    port->started.store(false, std::memory_order_release);
    // The local `port` keeps the sink alive through CloseInput after this reference is gone.
    s.open[port->device].reset();
    s.handles.Remove(handle);
  }
  // After this the backend delivers nothing more to the port.
  port->backend->CloseInput(port->device);
  // Counted down only after the backend has closed the device, so InstallMidiBackend keeps
  // refusing until then.
  CountOpenMidiPort(-1);
  port->Call(MIM_CLOSE, 0, 0);
  return MMSYSERR_NOERROR;
}

MMRESULT midiInPrepareHeader(HMIDIIN handle, MIDIHDR* header, UINT size) {
  std::shared_ptr<InPort> port = S().handles.Get(handle);
  if (!port) return MMSYSERR_INVALHANDLE;
  if (!ValidMidiHeader(header, size) || !header->lpData || header->dwBufferLength == 0) return MMSYSERR_INVALPARAM;
  return PrepareMidiHeader(header, [&] { return port->backend->PrepareInputHeader(port->device); });
}

MMRESULT midiInUnprepareHeader(HMIDIIN handle, MIDIHDR* header, UINT size) {
  std::shared_ptr<InPort> port = S().handles.Get(handle);
  if (!port) return MMSYSERR_INVALHANDLE;
  return UnprepareMidiHeader(header, size);
}

MMRESULT midiInAddBuffer(HMIDIIN handle, MIDIHDR* header, UINT size) {
  std::shared_ptr<InPort> port = S().handles.Get(handle);
  if (!port) return MMSYSERR_INVALHANDLE;
  if (!ValidMidiHeader(header, size)) return MMSYSERR_INVALPARAM;
  DWORD flags = MidiHeaderFlags(header).load(std::memory_order_acquire);
  if (!(flags & MHDR_PREPARED)) return MIDIERR_UNPREPARED;
  if (flags & MHDR_INQUEUE) return MIDIERR_STILLPLAYING;
  if (!header->lpData || header->dwBufferLength == 0) return MMSYSERR_INVALPARAM;
  if (MMRESULT code = port->backend->AddInputBuffer(port->device)) return code;
  return port->Queue(header);
}

MMRESULT midiInStart(HMIDIIN handle) {
  std::shared_ptr<InPort> port = S().handles.Get(handle);
  if (!port) return MMSYSERR_INVALHANDLE;
  auto hold = port->HoldDelivery();
  // Starting a running port changes nothing; its time stamps go on from the first start.
  if (!port->started.load(std::memory_order_acquire)) {
    port->ResetSplitter();
    port->startMicros.store(ClockMicros(), std::memory_order_release);
    port->started.store(true, std::memory_order_release);
  }
  return MMSYSERR_NOERROR;
}

MMRESULT midiInStop(HMIDIIN handle) {
  std::shared_ptr<InPort> port = S().handles.Get(handle);
  if (!port) return MMSYSERR_INVALHANDLE;
  auto hold = port->HoldDelivery();
  port->started.store(false, std::memory_order_release);
  port->ResetSplitter();
  // Only a partly filled buffer goes back, as MIM_LONGDATA; empty ones stay queued for the next
  // start.
  if (MIDIHDR* header = port->TakeFirst(true)) port->ReturnBuffer(header, MIM_LONGDATA, port->Stamp(ClockMicros()));
  return MMSYSERR_NOERROR;
}

MMRESULT midiInReset(HMIDIIN handle) {
  std::shared_ptr<InPort> port = S().handles.Get(handle);
  if (!port) return MMSYSERR_INVALHANDLE;
  auto hold = port->HoldDelivery();
  port->started.store(false, std::memory_order_release);
  port->ResetSplitter();
  // One stamp serves all buffers, which go back in the order they were queued, empty ones
  // included.
  const DWORD stamp = port->Stamp(ClockMicros());
  while (MIDIHDR* header = port->TakeFirst(false)) port->ReturnBuffer(header, MIM_LONGDATA, stamp);
  return MMSYSERR_NOERROR;
}

size_t MidiInDroppedBytes(HMIDIIN handle) {
  std::shared_ptr<InPort> port = S().handles.Get(handle);
  return port ? port->dropped.load(std::memory_order_relaxed) : 0;
}

int MidiInDevice(HMIDIIN handle) {
  std::shared_ptr<InPort> port = S().handles.Get(handle);
  // Device 0 is valid, so an unknown handle answers -1.
  return port ? static_cast<int>(port->device) : -1;
}

}  // namespace host
