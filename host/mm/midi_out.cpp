/*
 * Sends MIDI output through the backend and gives each long-message header back with MOM_DONE once
 * its computed sending time has passed. midiOutLongMsg stamps a header with a due time and pushes
 * it into the port's ring; the callback thread returns the earliest one in real time, and a
 * registered clock source does so under a virtual clock. One mutex guards the port state and is
 * released around callbacks, while the delivering marker names the port being called back. Close
 * and reset wait on that marker before they touch the port.
 */
#include "host/mm/midi_out.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>

#include "host/handle_table.h"
#include "host/kernel/clock.h"
#include "host/mm/midi_backend.h"
#include "host/mm/midi_parse.h"
#include "host/mm/midi_port_calls.h"

namespace host {
namespace {

constexpr DWORD kMaxLongMessage = 65536;

// The due time is on the ClockMicros scale, in microseconds, like wireFreeAt.
struct Notice {
  MIDIHDR* header = nullptr;
  int64_t due = 0;
};

struct OutPort {
  HMIDIOUT handle = 0;
  UINT device = 0;
  MIDICALLBACK callback = nullptr;
  DWORD_PTR instance = 0;
  MidiBackend* backend = nullptr;
  // A call can fetch the port from the handle table just before midiOutClose takes the lock, so
  // the calls that use the device test this again once they hold the mutex.
  bool closed = false;
  // Headers sent and waiting for their MOM_DONE, oldest first (due times
  // never decrease along the queue).
  std::array<Notice, kMaxQueuedOutputHeaders> queue;
  // Index of the oldest header in the ring. With head 254 and count 3, slots 254, 255 and 0 are
  // taken and the next Push writes slot 1.
  size_t head = 0;
  size_t count = 0;
  int64_t wireFreeAt = INT64_MIN;  // when the device has sent its last long message
  BYTE runningStatus = 0;

  const Notice& Front() const { return queue[head]; }
  // Needs a non-empty queue; callers test count first.
  Notice PopFront() {
    Notice n = queue[head];
    head = (head + 1) % queue.size();
    --count;
    return n;
  }
  // Needs a free slot, which midiOutLongMsg checks. On a full ring this would overwrite the oldest
  // header, and its owner would never get it back.
  void Push(Notice n) {
    queue[(head + count) % queue.size()] = n;
    ++count;
  }
};

struct OutState {
  std::mutex mutex;
  std::condition_variable cv;  // wakes the callback thread; tells waiters a delivery ended
  HandleTable<OutPort> handles{HandleKind::MidiOut};
  std::array<std::shared_ptr<OutPort>, kMaxMidiDevices> open;  // by device
  // Set together with deliveringThread while a callback runs without the lock; null otherwise.
  const OutPort* delivering = nullptr;
  std::thread::id deliveringThread;
  bool threadStarted = false;
  int clockSource = 0;
};

// Never destroyed: the callback thread may still wait on it at exit.
OutState& S() {
  static OutState* state = new OutState;
  return *state;
}

// Under the lock: the open port whose first queued header is due first.
OutPort* EarliestPort(OutState& s) {
  OutPort* best = nullptr;
  for (auto& port : s.open) {
    if (!port || port->count == 0) continue;
    if (!best || port->Front().due < best->Front().due) best = port.get();
  }
  return best;
}

// Call without the mutex: the callback may call midiOutLongMsg, which locks it, and the mutex is
// not recursive.
void SendDone(const OutPort& port, MIDIHDR* header) {
  MarkMidiHeaderDone(header);
  if (port.callback) port.callback(port.handle, MOM_DONE, port.instance, reinterpret_cast<DWORD_PTR>(header), 0);
}

// Returns the first queued header of `port` with the lock released around
// its callback.
void Deliver(std::unique_lock<std::mutex>& lock, OutPort* port) {
  OutState& s = S();
  // Popped before the lock is released, so a reset on another thread cannot return the same header
  // a second time.
  Notice notice = port->PopFront();
  s.delivering = port;
  s.deliveringThread = std::this_thread::get_id();
  lock.unlock();
  SendDone(*port, notice.header);
  lock.lock();
  // The callback may have closed its own port, so from here on nothing reads through the port
  // pointer.
  s.delivering = nullptr;
  s.deliveringThread = std::thread::id();
  s.cv.notify_all();
}

// Under the lock: waits until no other thread is returning a header of
// `port`.
void WaitForDelivery(std::unique_lock<std::mutex>& lock, const OutPort* port) {
  OutState& s = S();
  s.cv.wait(lock, [&] { return s.delivering != port || s.deliveringThread == std::this_thread::get_id(); });
}

void CallbackThreadMain() {
  OutState& s = S();
  std::unique_lock lock(s.mutex);
  for (;;) {
    OutPort* port = IsVirtualClock() ? nullptr : EarliestPort(s);
    if (!port) {
      // The timeout makes the loop look at the clock kind and the queues again even when no
      // notification comes.
      s.cv.wait_for(lock, std::chrono::milliseconds(100));
      continue;
    }
    int64_t wait = port->Front().due - ClockMicros();
    if (wait > 0) {
      s.cv.wait_for(lock, std::chrono::microseconds(wait));
      // The wait gave up the lock, so the port may have been reset or closed, or another may now
      // be due sooner. The choice is made afresh instead of using the old pointer.
      continue;
    }
    Deliver(lock, port);
  }
}

// Under the lock.
void EnsureDelivery(OutState& s) {
  if (!s.clockSource) {
    ClockSource source;
    source.nextDue = [] {
      std::lock_guard lock(S().mutex);
      OutPort* port = EarliestPort(S());
      return port ? port->Front().due : INT64_MAX;
    };
    source.runDue = [](int64_t now) {
      std::unique_lock lock(S().mutex);
      OutPort* port = EarliestPort(S());
      // Returns at most one header per call; those left over show up again through nextDue.
      if (port && port->Front().due <= now) Deliver(lock, port);
    };
    s.clockSource = AddClockSource(std::move(source));
  }
  if (!s.threadStarted) {
    s.threadStarted = true;
    std::thread(CallbackThreadMain).detach();
  }
}

}  // namespace

UINT midiOutGetNumDevs() { return MidiDeviceCount(CurrentMidiBackend().OutputCount()); }

MMRESULT midiOutGetDevCaps(UINT device, MIDIOUTCAPS* caps, UINT size) {
  return GetMidiDevCaps(device, caps, size, &MidiBackend::OutputCount, &MidiBackend::OutputCaps);
}

MMRESULT midiOutOpen(HMIDIOUT* handle, UINT device, MIDICALLBACK callback, DWORD_PTR instance, DWORD flags) {
  if (!handle) return MMSYSERR_INVALPARAM;
  *handle = 0;
  // No extra flag is allowed for output, so MIDI_IO_STATUS answers MMSYSERR_INVALFLAG here.
  if (MMRESULT code = CheckMidiOpenFlags(flags, 0, callback)) return code;
  MidiBackend& backend = CurrentMidiBackend();
  if (device >= MidiDeviceCount(backend.OutputCount())) return MMSYSERR_BADDEVICEID;

  OutState& s = S();
  std::shared_ptr<OutPort> port;
  {
    std::lock_guard lock(s.mutex);
    // The test and the later store into the slot happen under one hold of the lock, so two threads
    // cannot both open the same device.
    if (s.open[device]) return MMSYSERR_ALLOCATED;
    if (MMRESULT code = backend.OpenOutput(device)) return code;
    port = std::make_shared<OutPort>();
    port->device = device;
    port->callback = MidiOpenCallback(flags, callback);
    port->instance = instance;
    port->backend = &backend;
    port->handle = s.handles.Add(port);
    // Without a handle the port is unreachable, so the device just opened is closed again before
    // failing.
    if (!port->handle) {
      backend.CloseOutput(device);
      return MMSYSERR_NOMEM;
    }
    s.open[device] = port;
    EnsureDelivery(s);
  }
  CountOpenMidiPort(1);
  *handle = port->handle;
  // Runs after the handle is stored and the lock released, so the callback can already use the
  // port.
  if (port->callback) port->callback(port->handle, MOM_OPEN, port->instance, 0, 0);
  return MMSYSERR_NOERROR;
}

MMRESULT midiOutClose(HMIDIOUT handle) {
  OutState& s = S();
  std::shared_ptr<OutPort> port = s.handles.Get(handle);
  if (!port) return MMSYSERR_INVALHANDLE;
  {
    std::unique_lock lock(s.mutex);
    if (port->closed) return MMSYSERR_INVALHANDLE;
    if (port->count > 0) return MIDIERR_STILLPLAYING;
    WaitForDelivery(lock, port.get());
    // Waiting releases the lock, and the callback waited for may have queued another header, so
    // the count is tested again.
    if (port->count > 0) return MIDIERR_STILLPLAYING;
    port->closed = true;
    s.open[port->device].reset();
    s.handles.Remove(handle);
    // Closed under the lock, so a new midiOutOpen of this device cannot reach the backend first.
    port->backend->CloseOutput(port->device);
  }
  CountOpenMidiPort(-1);
  if (port->callback) port->callback(port->handle, MOM_CLOSE, port->instance, 0, 0);
  return MMSYSERR_NOERROR;
}

MMRESULT midiOutShortMsg(HMIDIOUT handle, DWORD message) {
  OutState& s = S();
  std::shared_ptr<OutPort> port = s.handles.Get(handle);
  if (!port) return MMSYSERR_INVALHANDLE;
  // Low byte first: 0x7F3C90 gives 90 3C 7F. With running status 0x90, the message 0x7F3C sends
  // the same three bytes, its data starting at index 0.
  BYTE bytes[3] = {static_cast<BYTE>(message), static_cast<BYTE>(message >> 8), static_cast<BYTE>(message >> 16)};
  std::lock_guard lock(s.mutex);
  if (port->closed) return MMSYSERR_INVALHANDLE;
  BYTE status = bytes[0];
  size_t first = 0;  // where the data bytes start in `bytes`
  if (status < 0x80) {
    // Running status: the message holds only data bytes.
    status = port->runningStatus;
    if (status == 0) return MMSYSERR_INVALPARAM;
    first = 0;
  } else {
    first = 1;
  }
  if (status == 0xF0 || status == 0xF7) return MMSYSERR_INVALPARAM;
  size_t dataCount = static_cast<size_t>(MidiDataBytes(status));
  BYTE out[3] = {status, 0, 0};
  // The mask keeps a data byte from going out as a status byte.
  for (size_t i = 0; i < dataCount; ++i) out[1 + i] = bytes[first + i] & 0x7F;
  // Channel statuses are remembered, system common ones clear the memory, and real-time bytes
  // (0xF8 and up) leave it alone.
  if (status < 0xF0) port->runningStatus = status;
  else if (status < 0xF8) port->runningStatus = 0;
  port->backend->SendShort(port->device, out, 1 + dataCount, ClockMicros());
  return MMSYSERR_NOERROR;
}

MMRESULT midiOutPrepareHeader(HMIDIOUT handle, MIDIHDR* header, UINT size) {
  std::shared_ptr<OutPort> port = S().handles.Get(handle);
  if (!port) return MMSYSERR_INVALHANDLE;
  if (!ValidMidiHeader(header, size) || !header->lpData || header->dwBufferLength == 0 ||
      header->dwBufferLength > kMaxLongMessage) {
    return MMSYSERR_INVALPARAM;
  }
  return PrepareMidiHeader(header, [&] { return port->backend->PrepareOutputHeader(port->device); });
}

MMRESULT midiOutUnprepareHeader(HMIDIOUT handle, MIDIHDR* header, UINT size) {
  std::shared_ptr<OutPort> port = S().handles.Get(handle);
  if (!port) return MMSYSERR_INVALHANDLE;
  return UnprepareMidiHeader(header, size);
}

MMRESULT midiOutLongMsg(HMIDIOUT handle, MIDIHDR* header, UINT size) {
  OutState& s = S();
  std::shared_ptr<OutPort> port = s.handles.Get(handle);
  if (!port) return MMSYSERR_INVALHANDLE;
  if (!ValidMidiHeader(header, size)) return MMSYSERR_INVALPARAM;
  {
    std::lock_guard lock(s.mutex);
    if (port->closed) return MMSYSERR_INVALHANDLE;
    DWORD flags = MidiHeaderFlags(header).load(std::memory_order_acquire);
    if (!(flags & MHDR_PREPARED)) return MIDIERR_UNPREPARED;
    if (flags & MHDR_INQUEUE) return MIDIERR_STILLPLAYING;
    DWORD length = header->dwBufferLength;
    // Checked again although preparing did so, because the caller can change these fields in
    // between.
    if (!header->lpData || length == 0 || length > kMaxLongMessage) return MMSYSERR_INVALPARAM;
    if (port->count == port->queue.size()) return MIDIERR_NOTREADY;
    int64_t now = ClockMicros();
    // A message starts when the one before it has left the wire. With now 1000, wireFreeAt 5000
    // and a sending time of 3000, it is due at 8000; on an idle port it would be due at 4000.
    int64_t start = std::max(now, port->wireFreeAt);
    int64_t due = start + port->backend->LongMessageMicros(port->device, length);
    port->wireFreeAt = due;
    MarkMidiHeaderQueued(header);
    port->backend->SendLong(port->device, reinterpret_cast<const BYTE*>(header->lpData), length, now);
    port->Push(Notice{header, due});
  }
  // The callback thread may be sleeping toward a later due time or with nothing queued, so it has
  // to look again.
  s.cv.notify_all();
  return MMSYSERR_NOERROR;
}

MMRESULT midiOutReset(HMIDIOUT handle) {
  OutState& s = S();
  std::shared_ptr<OutPort> port = s.handles.Get(handle);
  if (!port) return MMSYSERR_INVALHANDLE;
  // Headers are collected here under the lock and called back after it is released. The array is
  // as large as the queue, so it holds them all.
  std::array<MIDIHDR*, kMaxQueuedOutputHeaders> returned;
  size_t count = 0;
  {
    std::unique_lock lock(s.mutex);
    if (port->closed) return MMSYSERR_INVALHANDLE;
    WaitForDelivery(lock, port.get());
    while (port->count > 0) returned[count++] = port->PopFront().header;
    int64_t now = ClockMicros();
    // The returned messages no longer occupy the wire, so the next long message is timed from now.
    port->wireFreeAt = now;
    port->runningStatus = 0;
    port->backend->ResetOutput(port->device, now);
  }
  // Each header keeps MHDR_INQUEUE until its own turn. One that a callback queues again goes into
  // the port's ring, not into this list.
  for (size_t i = 0; i < count; ++i) SendDone(*port, returned[i]);
  return MMSYSERR_NOERROR;
}

int MidiOutDevice(HMIDIOUT handle) {
  std::shared_ptr<OutPort> port = S().handles.Get(handle);
  return port ? static_cast<int>(port->device) : -1;
}

}  // namespace host
