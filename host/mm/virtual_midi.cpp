/*
 * Simulates MIDI ports in memory: outputs log what is sent to them, and inputs play back injected
 * bytes at set clock times. The devices are built on first use from the settings, or earlier by an
 * explicit configuration, and one mutex guards them together with the delivery state. Injected
 * bytes wait in a heap per device until the clock source or the input thread finds the earliest
 * due and passes it to the sink with the mutex released. The free functions at the end forward to
 * the single backend object.
 */
#include "host/mm/virtual_midi.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>

#include "host/kernel/clock.h"
#include "host/kernel/profile.h"

namespace host {
namespace {

constexpr size_t kCaptureRecords = 16384;
constexpr size_t kCaptureBytes = 1u << 20;
constexpr size_t kInjectRecords = 2048;
constexpr size_t kInjectPiece = 256;
// A byte takes ten bits on the wire (start, eight data, stop), which at 31250 baud is 320 µs.
constexpr int64_t kDefaultWireMicrosPerByte = 320;

// A failure planned by a test and used up call by call: with tries at 2, two calls to Take answer
// the code and the third answers MMSYSERR_NOERROR.
struct Failure {
  MMRESULT code = MMSYSERR_NOERROR;
  int tries = 0;

  // Answers the code while tries remain, else MMSYSERR_NOERROR.
  MMRESULT Take() {
    if (tries <= 0) return MMSYSERR_NOERROR;
    --tries;
    return code;
  }
};

// One log entry; offset and length mark its part of the device's byte block, and 32 bits suffice
// because the block is 1 MiB.
struct CaptureRecord {
  int64_t micros;
  CapturedMidi::Kind kind;
  uint32_t offset;
  uint32_t length;
};

struct OutDevice {
  std::string name;
  WORD mid = MM_UNMAPPED;
  WORD pid = MM_PID_UNMAPPED;
  bool open = false;
  Failure failOpen;
  Failure failPrepare;
  std::vector<CaptureRecord> records;  // capacity kCaptureRecords, never grown past it
  // kCaptureBytes, allocated with the device and never cleared: only bytes
  // a capture wrote are read back.  A block this large comes as pages the
  // system maps on first touch, so a port that captures nothing costs no
  // page, and the capture (on the engine thread) never allocates: at most
  // it touches a page for the first time.
  std::unique_ptr<BYTE[]> bytes;
  // Bytes of the block filled so far, which is also where the next capture starts; it never
  // exceeds kCaptureBytes.
  size_t used = 0;
  size_t dropped = 0;
  int64_t origin = 0;
};

// One piece of injected input. The seq breaks ties between equal due times, so the pieces of a
// long injection stay in order.
struct InjectRecord {
  int64_t due = 0;
  uint64_t seq = 0;
  uint16_t length = 0;
  BYTE data[kInjectPiece];
};

// Orders the heap so its front is the earliest record (then the first
// injected).
bool Later(const InjectRecord& a, const InjectRecord& b) { return a.due != b.due ? a.due > b.due : a.seq > b.seq; }

struct InDevice {
  std::string name;
  WORD mid = MM_UNMAPPED;
  WORD pid = MM_PID_UNMAPPED;
  bool open = false;
  MidiInputSink* sink = nullptr;
  Failure failOpen;
  Failure failPrepare;
  Failure failAdd;
  std::vector<InjectRecord> pending;  // a heap, capacity kInjectRecords
};

// Splits at each bar and trims spaces, keeping empty names: "A| B" gives "A" and "B", while "A||B"
// gives three names with an empty one in the middle. Empty text gives no names at all, not one
// empty name.
std::vector<std::string> SplitNames(const std::string& text) {
  std::vector<std::string> names;
  if (text.empty()) return names;
  size_t start = 0;
  for (;;) {
    size_t bar = text.find('|', start);
    std::string name = text.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
    size_t first = name.find_first_not_of(' ');
    size_t last = name.find_last_not_of(' ');
    name = first == std::string::npos ? std::string() : name.substr(first, last - first + 1);
    // The cut leaves room for the terminating null in a szPname of MAXPNAMELEN characters.
    if (name.size() > MAXPNAMELEN - 1) name.resize(MAXPNAMELEN - 1);
    names.push_back(name);
    if (bar == std::string::npos) break;
    start = bar + 1;
  }
  return names;
}

// The public methods take mutex_ themselves, and so do Capture and InputThreadMain. The mutex is
// not recursive, so the helpers marked as under the lock must not lock it, and code holding it
// must not call a public method.
class VirtualMidi final : public MidiBackend {
 public:
  UINT OutputCount() override {
    std::lock_guard lock(mutex_);
    EnsureConfigured();
    return static_cast<UINT>(outs_.size());
  }
  UINT InputCount() override {
    std::lock_guard lock(mutex_);
    EnsureConfigured();
    return static_cast<UINT>(ins_.size());
  }

  bool OutputCaps(UINT device, MIDIOUTCAPS* caps) override {
    std::lock_guard lock(mutex_);
    EnsureConfigured();
    if (device >= outs_.size()) return false;
    const OutDevice& d = outs_[device];
    *caps = MIDIOUTCAPS{};
    caps->wMid = d.mid;
    caps->wPid = d.pid;
    caps->vDriverVersion = 0x0100;
    CopyPortName(d.name, caps->szPname);
    caps->wTechnology = MOD_MIDIPORT;
    caps->wVoices = 0;
    caps->wNotes = 0;
    caps->wChannelMask = 0xFFFF;
    caps->dwSupport = 0;
    return true;
  }

  bool InputCaps(UINT device, MIDIINCAPS* caps) override {
    std::lock_guard lock(mutex_);
    EnsureConfigured();
    if (device >= ins_.size()) return false;
    const InDevice& d = ins_[device];
    *caps = MIDIINCAPS{};
    caps->wMid = d.mid;
    caps->wPid = d.pid;
    caps->vDriverVersion = 0x0100;
    CopyPortName(d.name, caps->szPname);
    caps->dwSupport = 0;
    return true;
  }

  MMRESULT OpenOutput(UINT device) override {
    std::lock_guard lock(mutex_);
    EnsureConfigured();
    if (device >= outs_.size()) return MMSYSERR_BADDEVICEID;
    OutDevice& d = outs_[device];
    if (d.open) return MMSYSERR_ALLOCATED;
    // Comes after the check for an open device, so an attempt answered with MMSYSERR_ALLOCATED
    // uses up none of the planned failures.
    if (MMRESULT code = d.failOpen.Take()) return code;
    d.open = true;
    return MMSYSERR_NOERROR;
  }

  void CloseOutput(UINT device) override {
    std::lock_guard lock(mutex_);
    if (device < outs_.size()) outs_[device].open = false;
  }

  MMRESULT PrepareOutputHeader(UINT device) override {
    std::lock_guard lock(mutex_);
    if (device >= outs_.size()) return MMSYSERR_BADDEVICEID;
    return outs_[device].failPrepare.Take();
  }

  void SendShort(UINT device, const BYTE* bytes, size_t count, int64_t micros) override {
    Capture(device, CapturedMidi::Kind::Short, bytes, count, micros);
  }
  void SendLong(UINT device, const BYTE* bytes, size_t count, int64_t micros) override {
    Capture(device, CapturedMidi::Kind::Long, bytes, count, micros);
  }
  void ResetOutput(UINT device, int64_t micros) override {
    Capture(device, CapturedMidi::Kind::Reset, nullptr, 0, micros);
  }

  int64_t LongMessageMicros(UINT, size_t count) override {
    std::lock_guard lock(mutex_);
    // With the default of 320, a message of 10 bytes takes 3200 µs.
    return wireMicrosPerByte_ * static_cast<int64_t>(count);
  }

  MMRESULT OpenInput(UINT device, MidiInputSink* sink) override {
    std::lock_guard lock(mutex_);
    EnsureConfigured();
    if (device >= ins_.size()) return MMSYSERR_BADDEVICEID;
    InDevice& d = ins_[device];
    if (d.open) return MMSYSERR_ALLOCATED;
    if (MMRESULT code = d.failOpen.Take()) return code;
    d.open = true;
    d.sink = sink;
    // Done under the same lock that set the sink, so delivery is arranged before the open is
    // reported as successful.
    EnsureDelivery();
    return MMSYSERR_NOERROR;
  }

  void CloseInput(UINT device) override {
    std::unique_lock lock(mutex_);
    if (device >= ins_.size()) return;
    ins_[device].open = false;
    ins_[device].sink = nullptr;
    // The sink must not be called once this returns.
    cv_.wait(lock, [&] {
      // Waits out a delivery in progress on this device. A sink that closes its own device from
      // within Receive is let through, because it would otherwise wait for itself to return.
      return deliveringDevice_ != static_cast<int>(device) || deliveringThread_ == std::this_thread::get_id();
    });
  }

  MMRESULT PrepareInputHeader(UINT device) override {
    std::lock_guard lock(mutex_);
    if (device >= ins_.size()) return MMSYSERR_BADDEVICEID;
    return ins_[device].failPrepare.Take();
  }

  MMRESULT AddInputBuffer(UINT device) override {
    std::lock_guard lock(mutex_);
    if (device >= ins_.size()) return MMSYSERR_BADDEVICEID;
    return ins_[device].failAdd.Take();
  }

  // ---- configuration and test access ----

  bool Configure(const MidiPortNames& names) {
    if (names.inputs.size() > kMaxVirtualMidiPorts || names.outputs.size() > kMaxVirtualMidiPorts) return false;
    std::lock_guard lock(mutex_);
    // ApplyNames destroys the device records, so it must not run while a port is in use.
    if (AnyMidiPortOpen()) return false;
    ApplyNames(names);
    return true;
  }

  bool SetIds(MidiDirection direction, UINT device, WORD mid, WORD pid) {
    std::lock_guard lock(mutex_);
    // Without this, the first later use would build the devices from the settings and lose the ids
    // set here.
    EnsureConfigured();
    if (direction == MidiDirection::Out) {
      if (device >= outs_.size()) return false;
      outs_[device].mid = mid;
      outs_[device].pid = pid;
    } else {
      if (device >= ins_.size()) return false;
      ins_[device].mid = mid;
      ins_[device].pid = pid;
    }
    return true;
  }

  bool Fail(MidiDirection direction, UINT device, MidiCall call, MMRESULT code, int tries) {
    std::lock_guard lock(mutex_);
    EnsureConfigured();
    Failure* failure = nullptr;
    if (direction == MidiDirection::Out) {
      if (device >= outs_.size() || call == MidiCall::AddBuffer) return false;
      failure = call == MidiCall::Open ? &outs_[device].failOpen : &outs_[device].failPrepare;
    } else {
      if (device >= ins_.size()) return false;
      InDevice& d = ins_[device];
      failure = call == MidiCall::Open ? &d.failOpen : call == MidiCall::Prepare ? &d.failPrepare : &d.failAdd;
    }
    failure->code = code;
    // A negative count is stored as 0, which removes the failure.
    failure->tries = tries > 0 ? tries : 0;
    return true;
  }

  void SetWireMicrosPerByte(int64_t micros) {
    std::lock_guard lock(mutex_);
    wireMicrosPerByte_ = micros > 0 ? micros : 0;
  }

  std::vector<CapturedMidi> CaptureOf(UINT device) {
    std::lock_guard lock(mutex_);
    EnsureConfigured();
    std::vector<CapturedMidi> out;
    if (device >= outs_.size()) return out;
    const OutDevice& d = outs_[device];
    out.reserve(d.records.size());
    for (const CaptureRecord& r : d.records) {
      CapturedMidi c;
      c.micros = r.micros;
      c.kind = r.kind;
      c.bytes.assign(d.bytes.get() + r.offset, d.bytes.get() + r.offset + r.length);
      out.push_back(std::move(c));
    }
    return out;
  }

  void ClearCapture(UINT device) {
    std::lock_guard lock(mutex_);
    EnsureConfigured();
    if (device >= outs_.size()) return;
    OutDevice& d = outs_[device];
    // Clearing keeps the vector's capacity, so later captures still need no allocation. The byte
    // block is left as it is, since setting used to 0 is enough to write over it.
    d.records.clear();
    d.used = 0;
    d.dropped = 0;
    d.origin = ClockMicros();
  }

  int64_t CaptureOrigin(UINT device) {
    std::lock_guard lock(mutex_);
    EnsureConfigured();
    return device < outs_.size() ? outs_[device].origin : 0;
  }

  size_t CaptureDropped(UINT device) {
    std::lock_guard lock(mutex_);
    EnsureConfigured();
    return device < outs_.size() ? outs_[device].dropped : 0;
  }

  bool Inject(UINT device, int64_t at, const std::vector<BYTE>& bytes) {
    std::lock_guard lock(mutex_);
    EnsureConfigured();
    if (device >= ins_.size()) return false;
    InDevice& d = ins_[device];
    // Rounds up: 600 bytes make (600 + 255) / 256 = 3 pieces of 256, 256 and 88 bytes. No bytes
    // make no pieces, and the call still succeeds.
    size_t pieces = (bytes.size() + kInjectPiece - 1) / kInjectPiece;
    // Checked for all pieces before the first is queued, so an injection goes in whole or not at
    // all.
    if (d.pending.size() + pieces > kInjectRecords) return false;
    for (size_t i = 0; i < pieces; ++i) {
      InjectRecord r;
      r.due = at;
      r.seq = nextSeq_++;
      size_t from = i * kInjectPiece;
      r.length = static_cast<uint16_t>(std::min(kInjectPiece, bytes.size() - from));
      std::memcpy(r.data, bytes.data() + from, r.length);
      d.pending.push_back(r);
      std::push_heap(d.pending.begin(), d.pending.end(), Later);
    }
    EnsureDelivery();
    // The input thread may be sleeping until a later record is due; waking it lets it choose
    // again.
    cv_.notify_all();
    return true;
  }

  size_t Pending(UINT device) {
    std::lock_guard lock(mutex_);
    EnsureConfigured();
    if (device >= ins_.size()) return 0;
    size_t bytes = 0;
    // A record leaves the heap before its sink is called, so bytes being delivered are no longer
    // counted.
    for (const InjectRecord& r : ins_[device].pending) bytes += r.length;
    return bytes;
  }

 private:
  // Under the lock.
  void EnsureConfigured() {
    if (configured_) return;
    ApplyNames(ReadMidiPortSettings());
  }

  // Under the lock.
  void ApplyNames(const MidiPortNames& names) {
    // Set for an explicit configuration too, so that EnsureConfigured does not replace its devices
    // with those from the settings.
    configured_ = true;
    outs_.clear();
    ins_.clear();
    for (const std::string& name : names.outputs) {
      OutDevice& d = outs_.emplace_back();
      d.name = name;
      d.records.reserve(kCaptureRecords);
      // Plain new leaves the bytes uninitialised; std::make_unique would zero them and so touch
      // every page.
      d.bytes.reset(new BYTE[kCaptureBytes]);
      d.origin = ClockMicros();
    }
    for (const std::string& name : names.inputs) {
      InDevice& d = ins_.emplace_back();
      d.name = name;
      d.pending.reserve(kInjectRecords);
    }
    wireMicrosPerByte_ = kDefaultWireMicrosPerByte;
  }

  void Capture(UINT device, CapturedMidi::Kind kind, const BYTE* bytes, size_t count, int64_t micros) {
    std::lock_guard lock(mutex_);
    // Before the first configuration outs_ is empty, so whatever is sent then is ignored.
    if (device >= outs_.size()) return;
    OutDevice& d = outs_[device];
    // Subtracting from the capacity cannot wrap, as used stays within it, whereas adding a huge
    // count to used could. With 100 bytes left, a message of 100 fits and one of 101 is counted as
    // dropped.
    if (d.records.size() >= kCaptureRecords || count > kCaptureBytes - d.used) {
      ++d.dropped;
      return;
    }
    // A reset comes with a null pointer and no bytes, and memcpy must not be given null even for a
    // length of 0.
    if (count) std::memcpy(d.bytes.get() + d.used, bytes, count);
    d.records.push_back(CaptureRecord{micros, kind, static_cast<uint32_t>(d.used), static_cast<uint32_t>(count)});
    d.used += count;
  }

  // Under the lock: the clock source for virtual time and the thread for
  // real time.
  void EnsureDelivery() {
    if (!clockSource_) {
      ClockSource source;
      source.nextDue = [this] {
        std::lock_guard lock(mutex_);
        int device = EarliestDevice();
        // INT64_MAX stands for nothing pending.
        return device < 0 ? INT64_MAX : ins_[device].pending.front().due;
      };
      source.runDue = [this](int64_t now) {
        std::unique_lock lock(mutex_);
        int device = EarliestDevice();
        // Looks up the earliest record again, because the lock was free since nextDue and the
        // queues may have changed. One call delivers at most one record.
        if (device >= 0 && ins_[device].pending.front().due <= now) DeliverFront(lock, device, now);
      };
      clockSource_ = AddClockSource(std::move(source));
    }
    if (!threadStarted_ && !IsVirtualClock()) {
      threadStarted_ = true;
      // The detached thread uses this object for as long as it runs, which holds because V() never
      // destroys it.
      std::thread([this] { InputThreadMain(); }).detach();
    }
  }

  // Under the lock: the device whose next injected bytes are due first.
  int EarliestDevice() const {
    int best = -1;
    for (size_t i = 0; i < ins_.size(); ++i) {
      if (ins_[i].pending.empty()) continue;
      // Later is true when the best so far comes after this one. The seq numbers are shared by the
      // devices, so records due at the same time go out in the order injected across devices too.
      if (best < 0 || Later(ins_[best].pending.front(), ins_[i].pending.front())) best = static_cast<int>(i);
    }
    return best;
  }

  // Takes the device's earliest record and hands it to the sink with the
  // lock released.
  void DeliverFront(std::unique_lock<std::mutex>& lock, int device, int64_t now) {
    InDevice& d = ins_[device];
    std::pop_heap(d.pending.begin(), d.pending.end(), Later);
    InjectRecord& r = d.pending.back();
    BYTE data[kInjectPiece];
    size_t length = r.length;
    // Copied to the stack because the record is about to be popped, and Inject may rearrange the
    // heap while the lock is released.
    std::memcpy(data, r.data, length);
    d.pending.pop_back();
    // The record is already gone from the heap here, so input that falls due on a closed device is
    // lost, not kept for the next open.
    MidiInputSink* sink = d.open ? d.sink : nullptr;
    if (!sink) return;  // a closed device hears nothing
    // Both marks must be set before the lock is released, or CloseInput could return while the
    // sink is still being called.
    deliveringDevice_ = device;
    deliveringThread_ = std::this_thread::get_id();
    lock.unlock();
    sink->Receive(data, length, now);
    lock.lock();
    deliveringDevice_ = -1;
    deliveringThread_ = std::thread::id();
    // Wakes a CloseInput waiting for this delivery; the input thread waits on the same condition
    // variable, so notifying just one waiter could miss it.
    cv_.notify_all();
  }

  void InputThreadMain() {
    std::unique_lock lock(mutex_);
    for (;;) {
      // In virtual time the thread takes no records and leaves them to the clock source's runDue.
      int device = IsVirtualClock() ? -1 : EarliestDevice();
      if (device < 0) {
        // The time limit makes the loop look at the clock mode again, as nothing here signals a
        // change of it.
        cv_.wait_for(lock, std::chrono::milliseconds(100));
        continue;
      }
      int64_t wait = ins_[device].pending.front().due - ClockMicros();
      if (wait > 0) {
        // A record due at 5000 when the clock reads 4200 gives a wait of 800 µs. The loop then
        // starts over, since the wait may end early or an earlier record may have been injected.
        cv_.wait_for(lock, std::chrono::microseconds(wait));
        continue;
      }
      // The sink is given the time of delivery, which may be later than the time the record was
      // due.
      DeliverFront(lock, device, ClockMicros());
    }
  }

  std::mutex mutex_;
  std::condition_variable cv_;
  bool configured_ = false;
  std::vector<OutDevice> outs_;
  std::vector<InDevice> ins_;
  int64_t wireMicrosPerByte_ = kDefaultWireMicrosPerByte;
  // Not restarted when the devices are replaced, so the numbers go on rising for the life of the
  // backend.
  uint64_t nextSeq_ = 1;
  int clockSource_ = 0;
  bool threadStarted_ = false;
  int deliveringDevice_ = -1;
  std::thread::id deliveringThread_;
};

VirtualMidi& V() {
  // Never destroyed: its input thread may still wait on it at exit.
  static VirtualMidi* backend = new VirtualMidi;
  return *backend;
}

}  // namespace

MidiBackend& VirtualMidiBackend() { return V(); }

MidiPortNames ReadMidiPortSettings() {
  MidiPortNames names;
  char buffer[4096];
  // GetProfileString answers this default when the key is absent, which tells a missing key (two
  // default ports) from an empty value (no ports).
  const char* kMissing = "\x01";
  GetProfileString("HostMidi", "In", kMissing, buffer, sizeof buffer);
  if (std::strcmp(buffer, kMissing) == 0) names.inputs = {"MIDI In 1", "MIDI In 2"};
  else names.inputs = SplitNames(buffer);
  GetProfileString("HostMidi", "Out", kMissing, buffer, sizeof buffer);
  if (std::strcmp(buffer, kMissing) == 0) names.outputs = {"MIDI Out 1", "MIDI Out 2"};
  else names.outputs = SplitNames(buffer);
  // ApplyNames does not check the count on first use, and Configure refuses longer lists, so the
  // lists are cut to the limit here.
  if (names.inputs.size() > kMaxVirtualMidiPorts) names.inputs.resize(kMaxVirtualMidiPorts);
  if (names.outputs.size() > kMaxVirtualMidiPorts) names.outputs.resize(kMaxVirtualMidiPorts);
  return names;
}

bool ConfigureVirtualMidi(const MidiPortNames& names) { return V().Configure(names); }
bool ReloadVirtualMidiSettings() { return V().Configure(ReadMidiPortSettings()); }

bool SetVirtualMidiIds(MidiDirection direction, UINT device, WORD manufacturer, WORD product) {
  return V().SetIds(direction, device, manufacturer, product);
}

bool FailVirtualMidiCall(MidiDirection direction, UINT device, MidiCall call, MMRESULT code, int tries) {
  return V().Fail(direction, device, call, code, tries);
}

void SetVirtualMidiWireMicrosPerByte(int64_t micros) { V().SetWireMicrosPerByte(micros); }

std::vector<CapturedMidi> VirtualMidiCapture(UINT device) { return V().CaptureOf(device); }
void ClearVirtualMidiCapture(UINT device) { V().ClearCapture(device); }
int64_t VirtualMidiCaptureOrigin(UINT device) { return V().CaptureOrigin(device); }
size_t VirtualMidiCaptureDropped(UINT device) { return V().CaptureDropped(device); }

bool InjectVirtualMidiInput(UINT device, int64_t atMicros, const std::vector<BYTE>& bytes) {
  return V().Inject(device, atMicros, bytes);
}
size_t PendingVirtualMidiInput(UINT device) { return V().Pending(device); }

}  // namespace host
