#include "host/mm/jack_midi.h"

#if defined(ORVANDEL_HAVE_JACK)

#include <jack/jack.h>
#include <jack/midiport.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <semaphore>
#include <thread>
#include <vector>

#include "host/kernel/clock.h"
#include "host/mm/jack_client.h"
#include "host/mm/midi_event_check.h"
#include "host/mm/midi_event_queue.h"
#include "host/mm/midi_faults.h"
#include "host/mm/sounding_notes.h"
#include "host/mm/system_midi_backend.h"
#include "host/mm/system_midi_devices.h"

namespace host {
namespace {

// Both queues hold this many bytes: thousands of short messages, or a few
// SysEx of the largest size the port calls send.
constexpr size_t kQueueBytes = size_t{1} << 20;

enum RecordKind : uint8_t { kMessage = 0, kReset = 1 };

// Port short names: the configured name, ':' (the client separator) made
// '_', and a number added when another port of the client has it already.
std::string UniqueName(std::string name, std::vector<std::string>& taken) {
  std::replace(name.begin(), name.end(), ':', '_');
  if (name.empty()) name = "port";
  std::string candidate = name;
  for (int n = 2; std::find(taken.begin(), taken.end(), candidate) != taken.end(); ++n) {
    candidate = name + " " + std::to_string(n);
  }
  taken.push_back(candidate);
  return candidate;
}

// One cycle's timing, read once as its process callback starts, so that
// every time and frame of the callback is converted with the same estimate
// (JACK's own conversions read the server's current one each time, which
// moves on when the callback runs into the next cycle).  The conversions
// are JACK's: linear between the cycle's start and the next one's.
struct CycleClock {
  jack_nframes_t first = 0;
  jack_nframes_t frames = 1;
  int64_t start = 0;  // JACK time of `first`
  int64_t next = 1;   // JACK time of `first + frames`

  // The process callback: false when the server gives no estimate.
  bool Read(jack_client_t* client, jack_nframes_t cycleFrames) {
    jack_nframes_t current = 0;
    jack_time_t startUsecs = 0, nextUsecs = 0;
    float periodUsecs = 0;
    if (jack_get_cycle_times(client, &current, &startUsecs, &nextUsecs, &periodUsecs) != 0 || nextUsecs <= startUsecs)
      return false;
    first = current;
    frames = cycleFrames ? cycleFrames : 1;
    start = static_cast<int64_t>(startUsecs);
    next = static_cast<int64_t>(nextUsecs);
    return true;
  }
  jack_nframes_t FrameAt(int64_t time) const {
    double span = static_cast<double>(next - start);
    return first + static_cast<jack_nframes_t>(static_cast<int32_t>(
                       std::lrint(static_cast<double>(time - start) / span * static_cast<double>(frames))));
  }
  int64_t TimeOf(jack_nframes_t frame) const {
    double span = static_cast<double>(next - start);
    int32_t after = static_cast<int32_t>(frame - first);
    return start + std::llrint(static_cast<double>(after) * span / static_cast<double>(frames));
  }
};

struct OutDevice : SystemOutputDevice {
  std::string portName;  // the short name, kept for registering again
  jack_port_t* port = nullptr;
  std::atomic<uint32_t> generation{0};
  // Process callback only.
  SoundingNotes notes;
  void* buffer = nullptr;
  jack_nframes_t nextOffset = 0;
  size_t capacity = 0;  // the largest event an empty buffer takes
};

struct InDevice : SystemInputDevice {
  std::string portName;
  jack_port_t* port = nullptr;
};

// How often the service thread asks for a server that went away,
// and how often it tries the connections of a server that came back whose
// other ends are not there yet (a port registering tries them at once).
constexpr int64_t kReconnectMicros = 500'000;
// The first try waits this long after the server went away: the other
// clients of the process hear it meanwhile (opening a client, even one that
// fails, makes libjack free every client of the process whose server went
// away, which their owners must have closed first).
constexpr int64_t kFirstReconnectMicros = 400'000;
constexpr int64_t kConnectRetryMicros = 1'000'000;

// The retries' clock: the system's monotonic one (the host clock may be
// virtual, standing still while no one moves it).
int64_t SteadyMicros() {
  return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// One connection of one of our ports: the port (outputs first, then
// inputs) and the full name of the port at its other end.
struct PortLink {
  size_t port = 0;
  std::string other;
  int failures = 0;  // tries the server refused (its other end not ready yet)
  bool operator==(const PortLink& o) const { return port == o.port && other == o.other; }
};
// How often a connection the server refuses is tried again, a second apart,
// before it is given up with a line that says so.
constexpr int kConnectTries = 10;

class JackMidi final : public SystemMidiBackend<JackMidiPorts, OutDevice, InDevice>, public JackClientPart {
 public:
  explicit JackMidi(const MidiPortNames& names)
      : SystemMidiBackend(names), outQueue_(kQueueBytes), inQueue_(kQueueBytes) {
    inBytes_.resize(kMaxMidiInputEvent);
  }

  ~JackMidi() override {
    // The threads end first: the service thread would otherwise open the
    // client again once it is closed.
    stop_.store(true, std::memory_order_release);
    inWake_.release();
    serviceWake_.release();
    if (serviceThread_.joinable()) serviceThread_.join();
    if (inputThread_.joinable()) inputThread_.join();
    std::lock_guard lock(clientMutex_);
    CloseClient();
    shared_.reset();  // the last holder closes the client
  }

  bool Start(const JackMidiOptions& options, std::string* why) {
    serverName_ = options.serverName;
    std::vector<std::string> taken;
    for (OutDevice& d : outs_) d.portName = UniqueName(d.name, taken);
    for (InDevice& d : ins_) d.portName = UniqueName(d.name, taken);
    inputThread_ = std::thread([this] { InputThreadMain(); });
    inputThreadId_.store(inputThread_.get_id(), std::memory_order_release);
    std::lock_guard lock(clientMutex_);
    if (!Connect(options.clientName, why)) return false;
    LetJackSpeak();
    serviceThread_ = std::thread([this] { ServiceThreadMain(); });
    return true;
  }

  // ---- the devices: a server that went away is asked again first ----

  MMRESULT OpenOutput(UINT device) override {
    ReconnectNow();
    return SystemMidiBackend::OpenOutput(device);
  }

  MMRESULT OpenInput(UINT device, MidiInputSink* sink) override {
    ReconnectNow();
    return SystemMidiBackend::OpenInput(device, sink);
  }

  // The reconnection and the connections that wait run on the backend's
  // service thread (ServiceConnections), not in the idle poll: a modal
  // dialog holds the poll, never them.

  // ---- MidiBackend (the sending; the devices are SystemMidiBackend's) ----

  void SendShort(UINT device, const BYTE* bytes, size_t count, int64_t micros) override {
    Push(device, kMessage, bytes, count, micros);
  }
  void SendLong(UINT device, const BYTE* bytes, size_t count, int64_t micros) override {
    Push(device, kMessage, bytes, count, micros);
  }

  void ResetOutput(UINT device, int64_t micros) override {
    if (device >= outs_.size()) return;
    // Messages still queued for the device carry the old generation: the
    // process callback drops them, then sends the reset's note-offs.
    outs_[device].generation.fetch_add(1, std::memory_order_acq_rel);
    Push(device, kReset, nullptr, 0, micros);
  }

  int64_t LongMessageMicros(UINT, size_t) override { return 0; }

  // ---- JackMidiPorts ----

  std::string ClientName() const override {
    std::lock_guard lock(clientMutex_);
    return clientName_;
  }
  // The ports of a client whose server went away are not asked (another
  // part may have opened the client again, freeing them).
  std::string OutputPortName(UINT device) const override {
    std::lock_guard lock(clientMutex_);
    if (gone_.load(std::memory_order_acquire)) return "";
    return device < outs_.size() && outs_[device].port ? jack_port_name(outs_[device].port) : "";
  }
  std::string InputPortName(UINT device) const override {
    std::lock_guard lock(clientMutex_);
    if (gone_.load(std::memory_order_acquire)) return "";
    return device < ins_.size() && ins_[device].port ? jack_port_name(ins_[device].port) : "";
  }
  uint32_t PeriodFrames() const override { return period_.load(std::memory_order_acquire); }
  uint32_t SampleRate() const override { return rate_.load(std::memory_order_acquire); }
  int64_t LatencyMicros() const override {
    uint32_t rate = SampleRate();
    return rate ? int64_t{PeriodFrames()} * 1'000'000 / rate : 0;
  }
  uint64_t LateMessages() const override { return late_.load(std::memory_order_relaxed); }
  uint64_t WrittenMessages() const override { return written_.load(std::memory_order_relaxed); }
  bool ServerGone() const override { return gone_.load(std::memory_order_acquire); }
  uint64_t Reconnections() const override { return reconnections_.load(std::memory_order_acquire); }

 private:
  // The host clock counts CLOCK_MONOTONIC microseconds from its own origin;
  // JACK time counts them from the system's.  The offset is measured once,
  // from the closest of a few back-to-back readings.
  void MeasureClockOffset() {
    int64_t best = INT64_MAX;
    int64_t offset = 0;
    for (int i = 0; i < 8; ++i) {
      int64_t a = ClockMicros();
      int64_t j = static_cast<int64_t>(jack_get_time());
      int64_t b = ClockMicros();
      if (b - a < best) {
        best = b - a;
        offset = (a + b) / 2 - j;
      }
    }
    hostMinusJack_.store(offset, std::memory_order_release);
  }

  // Engine threads.  A spin lock makes the queue's one writer of several
  // senders; the port calls already send one at a time, so it never spins
  // for long.
  void Push(UINT device, uint8_t kind, const BYTE* bytes, size_t count, int64_t micros) {
    if (device >= outs_.size() || gone_.load(std::memory_order_acquire)) return;
    OutDevice& d = outs_[device];
    if (!d.open.load(std::memory_order_acquire)) return;
    if (count > outQueue_.MaxPayload() || count > maxEvent_.load(std::memory_order_relaxed)) {
      NoteMidiSendFailure();
      return;
    }
    MidiRecordHead head;
    head.micros = micros;
    head.length = static_cast<uint32_t>(count);
    head.device = static_cast<uint16_t>(device);
    head.kind = kind;
    head.generation = d.generation.load(std::memory_order_acquire);
    while (sendLock_.test_and_set(std::memory_order_acquire)) {
    }
    bool pushed = outQueue_.Push(head, bytes);
    sendLock_.clear(std::memory_order_release);
    if (!pushed) NoteMidiSendFailure();
  }

  // ---- JackClientPart (the shared client's callbacks) ----

  void BufferSizeChanged(uint32_t frames) override { period_.store(frames, std::memory_order_release); }
  void PortRegistered() override {
    portsRegistered_.store(true, std::memory_order_release);
    if (linksWaiting_.load(std::memory_order_acquire)) serviceWake_.release();
  }

  // A JACK thread: no JACK calls here.  The devices stay open: what is sent
  // while no server answers goes nowhere, and once one answers again
  // (Service) it goes to the new ports.
  void ServerWent() override {
    firstTryAfter_.store(SteadyMicros() + kFirstReconnectMicros, std::memory_order_release);
    gone_.store(true, std::memory_order_release);
    SetMidiErrorCode(kMidiErrorJackServerGone);
    inWake_.release();
    serviceWake_.release();
  }

  // The client's notification thread: keeps the list of our ports'
  // connections, which a server that comes back gets again.  A server that
  // is going away changes it no more.
  void PortConnected(uint32_t a, uint32_t b, bool connected) override {
    if (gone_.load(std::memory_order_acquire)) return;
    jack_client_t* client = client_.load(std::memory_order_acquire);
    if (!client) return;
    jack_port_t* pa = jack_port_by_id(client, a);
    jack_port_t* pb = jack_port_by_id(client, b);
    if (!pa || !pb) return;
    const std::string na = jack_port_name(pa);
    const std::string nb = jack_port_name(pb);
    std::lock_guard lock(linksMutex_);
    for (size_t i = 0; i < ourNames_.size(); ++i) {
      if (na != ourNames_[i] && nb != ourNames_[i]) continue;
      PortLink link{i, na == ourNames_[i] ? nb : na};
      auto at = std::find(links_.begin(), links_.end(), link);
      if (connected && at == links_.end()) links_.push_back(link);
      if (!connected && at != links_.end()) links_.erase(at);
      return;
    }
  }

  // ---- connecting (the service thread or the user-interface thread, under
  // clientMutex_) ----

  // Takes the program's client on the server (opened under `name` unless
  // the sink holds it already; a dead one is opened again), registers the
  // ports under their names and attaches to the client's callbacks.  On
  // failure none of our ports is left.
  bool Connect(const std::string& name, std::string* why) {
    if (!shared_) shared_ = SharedJackClient::Open(name, serverName_, why);
    else if (shared_->Gone() && !shared_->Reopen(why)) return false;
    if (!shared_) return false;
    auto* client = static_cast<jack_client_t*>(shared_->Client());
    if (!client) {
      *why = "the JACK client is closed";
      return false;
    }
    client_.store(client, std::memory_order_release);
    generation_ = shared_->Generation();
    std::vector<std::string> names;
    bool registered = true;
    for (OutDevice& d : outs_) {
      d.port = static_cast<jack_port_t*>(shared_->RegisterPort(d.portName, JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput));
      if (!d.port && registered) *why = "cannot register the output port \"" + d.name + "\"";
      registered = registered && d.port;
      if (d.port) names.push_back(jack_port_name(d.port));
    }
    for (InDevice& d : ins_) {
      d.port = static_cast<jack_port_t*>(shared_->RegisterPort(d.portName, JACK_DEFAULT_MIDI_TYPE, JackPortIsInput));
      if (!d.port && registered) *why = "cannot register the input port \"" + d.name + "\"";
      registered = registered && d.port;
      if (d.port) names.push_back(jack_port_name(d.port));
    }
    if (!registered) {
      CloseClient();
      return false;
    }
    {
      std::lock_guard lock(linksMutex_);
      ourNames_ = std::move(names);
    }
    period_.store(jack_get_buffer_size(client), std::memory_order_release);
    rate_.store(jack_get_sample_rate(client), std::memory_order_release);
    MeasureClockOffset();
    gone_.store(false, std::memory_order_release);
    if (!shared_->Attach(this)) {
      CloseClient();
      *why = "the JACK client has no room for another part";
      return false;
    }
    clientName_ = shared_->Name();
    return true;
  }

  // Leaves the client's callbacks (none runs ours when it returns) and
  // parks our ports on a client that is still the live one (it keeps them
  // for our next registration, see SharedJackClient); the ports of a dead
  // client are only forgotten.
  void CloseClient() {
    if (shared_) shared_->Detach(this);
    jack_client_t* client = client_.exchange(nullptr, std::memory_order_acq_rel);
    const bool live = client && shared_ && !shared_->Gone() && shared_->Generation() == generation_;
    for (OutDevice& d : outs_) {
      if (live && d.port) shared_->ReleasePort(d.port, generation_);
      d.port = nullptr;
    }
    for (InDevice& d : ins_) {
      if (live && d.port) shared_->ReleasePort(d.port, generation_);
      d.port = nullptr;
    }
  }

  // A server that went away: our ports leave the dead client, which is
  // closed before another is opened (SharedJackClient::Reopen), and when a
  // server answers the ports come back under the names they had, with what was
  // still queued for the old one dropped and the connections they had made
  // again as their other ends appear.
  void Reconnect() {
    if (!gone_.load(std::memory_order_acquire)) return;
    CloseClient();
    // No process callback runs ours now: the queue's reading side and the
    // devices' note records are this thread's until it is attached again.
    MidiRecordHead head;
    while (outQueue_.Peek(&head)) outQueue_.Pop();
    for (OutDevice& d : outs_) d.notes = SoundingNotes{};
    {
      // The connections the ports had wait for the new ports (the list of
      // live ones starts empty and fills as they are made).
      std::lock_guard lock(linksMutex_);
      for (PortLink& link : links_) {
        if (std::find(waiting_.begin(), waiting_.end(), link) == waiting_.end()) waiting_.push_back(std::move(link));
      }
      links_.clear();
    }
    std::string why;
    if (!Connect(clientName_, &why)) return;
    reconnections_.fetch_add(1, std::memory_order_acq_rel);
    std::fprintf(stderr, "orvandel: the JACK server answers again: ports of \"%s\" registered again\n",
                 clientName_.c_str());
    ConnectWaitingLinks();
  }

  // The service thread: a server that went away is asked for twice a
  // second, connections that wait are tried as ports register and once a
  // second.  It wakes when the server goes and every tenth of a second.
  void ServiceThreadMain() {
    while (!stop_.load(std::memory_order_acquire)) {
      (void)serviceWake_.try_acquire_for(std::chrono::milliseconds(100));
      if (stop_.load(std::memory_order_acquire)) break;
      ServiceConnections();
    }
  }

  void ServiceConnections() {
    const bool gone = gone_.load(std::memory_order_acquire);
    if (!gone && !linksWaiting_.load(std::memory_order_acquire)) return;
    std::lock_guard lock(clientMutex_);
    const int64_t now = SteadyMicros();
    if (gone) {
      if (now < nextReconnect_ || now < firstTryAfter_.load(std::memory_order_acquire)) return;
      nextReconnect_ = now + kReconnectMicros;
      Reconnect();
      return;
    }
    if (portsRegistered_.exchange(false, std::memory_order_acq_rel) || now >= nextLinkTry_) {
      nextLinkTry_ = now + kConnectRetryMicros;
      ConnectWaitingLinks();
    }
  }

  void ReconnectNow() {
    if (!gone_.load(std::memory_order_acquire)) return;
    std::lock_guard lock(clientMutex_);
    nextReconnect_ = SteadyMicros() + kReconnectMicros;
    Reconnect();
  }

  // Makes the waiting connections whose other end exists; those whose
  // other end is not there yet keep waiting.
  void ConnectWaitingLinks() {
    jack_client_t* client = client_.load(std::memory_order_acquire);
    if (!client) return;
    for (size_t i = 0; i < waiting_.size();) {
      const PortLink& link = waiting_[i];
      if (link.port >= ourNames_.size() || !jack_port_by_name(client, link.other.c_str())) {
        ++i;
        continue;
      }
      const std::string& ours = ourNames_[link.port];
      const bool output = link.port < outs_.size();
      // Through the shared client: the sink may ask the server meanwhile.
      int rc = output ? shared_->ConnectPorts(ours, link.other) : shared_->ConnectPorts(link.other, ours);
      if (rc != 0 && rc != EEXIST) {
        // The other end's port may be there before its client is active:
        // the connection is tried again at the next round.
        if (++waiting_[i].failures < kConnectTries) {
          ++i;
          continue;
        }
        std::fprintf(stderr, "orvandel: cannot connect \"%s\" and \"%s\" again\n", ours.c_str(), link.other.c_str());
      }
      waiting_.erase(waiting_.begin() + static_cast<long>(i));
    }
    linksWaiting_.store(!waiting_.empty(), std::memory_order_release);
  }

  // The process callback: real-time, no allocation, no locks.
  void Process(uint32_t frames) override {
    if (gone_.load(std::memory_order_acquire)) return;
    jack_client_t* client = client_.load(std::memory_order_acquire);
    CycleClock cycle;
    if (!cycle.Read(client, frames)) {
      cycle.first = jack_last_frame_time(client);
      cycle.frames = frames ? frames : 1;
      cycle.start = static_cast<int64_t>(jack_frames_to_time(client, cycle.first));
      cycle.next = static_cast<int64_t>(jack_frames_to_time(client, cycle.first + frames));
      if (cycle.next <= cycle.start) cycle.next = cycle.start + 1;
    }
    const int64_t offset = hostMinusJack_.load(std::memory_order_acquire);
    size_t smallest = SIZE_MAX;
    for (OutDevice& d : outs_) {
      d.buffer = jack_port_get_buffer(d.port, frames);
      jack_midi_clear_buffer(d.buffer);
      d.nextOffset = 0;
      d.capacity = jack_midi_max_event_size(d.buffer);
      smallest = std::min(smallest, d.capacity);
    }
    if (smallest != SIZE_MAX) maxEvent_.store(smallest, std::memory_order_relaxed);
    WriteOutput(cycle, frames, offset);
    ReadInput(cycle, frames, offset);
  }

  void WriteOutput(const CycleClock& cycle, jack_nframes_t frames, int64_t offset) {
    const jack_nframes_t first = cycle.first;
    MidiRecordHead head;
    while (outQueue_.Peek(&head)) {
      OutDevice& d = outs_[head.device];
      if (head.generation != d.generation.load(std::memory_order_acquire)) {
        outQueue_.Pop();  // sent before a reset of its device
        continue;
      }
      // Its frame, one period later; frame counts wrap, so compare
      // differences.
      jack_nframes_t due = cycle.FrameAt(head.micros - offset) + frames;
      int32_t ahead = static_cast<int32_t>(due - first);
      if (ahead >= static_cast<int32_t>(frames)) break;  // a later cycle's
      jack_nframes_t at = ahead < 0 ? 0 : static_cast<jack_nframes_t>(ahead);
      if (ahead < 0) late_.fetch_add(1, std::memory_order_relaxed);
      at = std::max(at, d.nextOffset);
      if (head.kind == kReset) {
        bool done = d.notes.Reset([&](const BYTE* bytes, size_t count) { return Write(d, at, bytes, count); });
        if (!done) break;  // the buffer is full: the rest next cycle
        outQueue_.Pop();
        continue;
      }
      if (head.length > d.capacity) {
        outQueue_.Pop();  // never fits a port buffer
        NoteMidiSendFailure();
        continue;
      }
      jack_midi_data_t* space = jack_midi_event_reserve(d.buffer, at, head.length);
      if (!space) break;  // this cycle's buffer is full
      outQueue_.CopyBytes(space);
      d.notes.Note(space, head.length);
      d.nextOffset = at;
      outQueue_.Pop();
      written_.fetch_add(1, std::memory_order_relaxed);
    }
  }

  bool Write(OutDevice& d, jack_nframes_t at, const BYTE* bytes, size_t count) {
    jack_midi_data_t* space = jack_midi_event_reserve(d.buffer, at, count);
    if (!space) return false;
    std::memcpy(space, bytes, count);
    d.nextOffset = at;
    written_.fetch_add(1, std::memory_order_relaxed);
    return true;
  }

  void ReadInput(const CycleClock& cycle, jack_nframes_t frames, int64_t offset) {
    bool any = false;
    for (size_t i = 0; i < ins_.size(); ++i) {
      InDevice& d = ins_[i];
      void* buffer = jack_port_get_buffer(d.port, frames);
      if (!d.open.load(std::memory_order_acquire)) continue;
      uint32_t count = jack_midi_get_event_count(buffer);
      for (uint32_t e = 0; e < count; ++e) {
        jack_midi_event_t event;
        if (jack_midi_event_get(&event, buffer, e) != 0) continue;
        if (event.size == 0 || event.size > kMaxMidiInputEvent || !event.buffer) {
          CountDroppedMidiInput();
          continue;
        }
        MidiRecordHead head;
        head.micros = cycle.TimeOf(cycle.first + event.time) + offset;
        head.length = static_cast<uint32_t>(event.size);
        head.device = static_cast<uint16_t>(i);
        if (inQueue_.Push(head, event.buffer)) any = true;
        else CountDroppedMidiInput();
      }
    }
    if (any) inWake_.release();
  }

  void InputThreadMain() {
    BecomeInputThread("JACK MIDI input thread");
    while (!stop_.load(std::memory_order_acquire)) {
      (void)inWake_.try_acquire_for(std::chrono::milliseconds(100));
      MidiRecordHead head;
      while (inQueue_.Peek(&head)) {
        inQueue_.CopyBytes(inBytes_.data());
        inQueue_.Pop();
        Deliver(head, inBytes_.data());
      }
    }
  }

  void Deliver(const MidiRecordHead& head, const BYTE* bytes) {
    if (head.device >= ins_.size()) return;
    ins_[head.device].Deliver(bytes, head.length, head.micros);
  }

  // Replaced only under clientMutex_ (the service thread, the
  // user-interface thread), while no callback of the client runs ours
  // (detached); read by the process callback and the notification thread.
  std::atomic<jack_client_t*> client_{nullptr};
  // The program's client our ports are on (held under clientMutex_), and
  // the generation of it they were registered on.
  std::shared_ptr<SharedJackClient> shared_;
  uint64_t generation_ = 0;
  // Held by the service thread and the user-interface side (connecting,
  // the port names); never by a JACK thread.
  mutable std::mutex clientMutex_;
  std::string serverName_;
  std::string clientName_;               // under clientMutex_
  int64_t nextReconnect_ = 0;            // under clientMutex_
  int64_t nextLinkTry_ = 0;              // under clientMutex_
  std::vector<PortLink> waiting_;        // under clientMutex_: connections to make again
  std::atomic<bool> linksWaiting_{false};
  std::atomic<int64_t> firstTryAfter_{0};  // SteadyMicros
  std::atomic<bool> portsRegistered_{false};  // some client registered a port
  std::atomic<uint64_t> reconnections_{0};
  // The full names of our ports and their connections, kept by the
  // notification thread.  ourNames_ is written with clientMutex_ held too.
  std::mutex linksMutex_;
  std::vector<std::string> ourNames_;
  std::vector<PortLink> links_;
  MidiEventQueue outQueue_;
  MidiEventQueue inQueue_;
  std::atomic_flag sendLock_ = ATOMIC_FLAG_INIT;
  std::counting_semaphore<> inWake_{0};
  std::thread inputThread_;
  std::counting_semaphore<> serviceWake_{0};
  std::thread serviceThread_;
  std::vector<BYTE> inBytes_;  // input thread only
  std::atomic<bool> stop_{false};
  std::atomic<int64_t> hostMinusJack_{0};
  std::atomic<uint32_t> period_{0};
  std::atomic<uint32_t> rate_{0};
  std::atomic<size_t> maxEvent_{SIZE_MAX};
  std::atomic<uint64_t> late_{0};
  std::atomic<uint64_t> written_{0};
};

}  // namespace

bool JackMidiBuiltIn() { return true; }

bool JackServerAnswers(const std::string& serverName, std::string* why) {
  uint32_t status = 0;
  void* client = OpenJackClientQuietly("orvandel-probe", serverName, &status);
  if (!client) {
    if (why) *why = NoJackServerReason(serverName, status);
    return false;
  }
  CloseJackClient(client, false);
  return true;
}

std::unique_ptr<JackMidiPorts> OpenJackMidiBackend(const JackMidiOptions& options, std::string* why) {
  std::string reason;
  auto backend = std::make_unique<JackMidi>(options.ports);
  if (!backend->Start(options, &reason)) {
    if (why) *why = reason;
    return nullptr;
  }
  return backend;
}

}  // namespace host

#else  // without libjack

namespace host {

bool JackMidiBuiltIn() { return false; }

bool JackServerAnswers(const std::string&, std::string* why) {
  if (why) *why = "JACK MIDI is not built in";
  return false;
}

std::unique_ptr<JackMidiPorts> OpenJackMidiBackend(const JackMidiOptions&, std::string* why) {
  if (why) *why = "JACK MIDI is not built in";
  return nullptr;
}

}  // namespace host

#endif
