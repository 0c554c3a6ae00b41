#include "host/mm/alsa_midi.h"

#if defined(ORVANDEL_HAVE_ALSA)

#include <alsa/asoundlib.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "host/kernel/clock.h"
#include "host/mm/midi_event_check.h"
#include "host/mm/midi_faults.h"
#include "host/mm/sounding_notes.h"
#include "host/mm/system_midi_backend.h"
#include "host/mm/system_midi_devices.h"

namespace host {
namespace {

constexpr const char* kSequencerDevice = "/dev/snd/seq";
// The largest message the port calls send (a SysEx of 64 KiB) and some room
// for the event's head: what the sequencer's read buffer takes at once.
constexpr size_t kReadBuffer = kMaxMidiInputEvent + 1024;
// Input pool cells (the kernel's largest): how much a sender may have
// waiting for the input thread.
constexpr size_t kInputPool = 2000;
// A message the encoder of a long message that is no SysEx holds at once.
constexpr size_t kEncoderBuffer = 256;
constexpr size_t kMaxLongMessage = 65536;

// alsa-lib's own error lines stay quiet: the backend reports what matters
// in its own words.
void QuietAlsa(const char*, int, const char*, int, const char*, ...) {}

bool DeviceGoneError(int err) { return err == -ENODEV || err == -EBADFD || err == -ENXIO || err == -EPIPE; }

struct OutDevice : SystemOutputDevice {
  int port = -1;
  SoundingNotes notes;                    // under the send lock
  snd_midi_event_t* encoder = nullptr;    // under the send lock
};

struct InDevice : SystemInputDevice {
  int port = -1;
};

class AlsaMidi final : public SystemMidiBackend<AlsaMidiPorts, OutDevice, InDevice> {
 public:
  explicit AlsaMidi(const MidiPortNames& names) : SystemMidiBackend(names) { readBytes_.resize(kMaxMidiInputEvent); }

  ~AlsaMidi() override {
    stop_.store(true, std::memory_order_release);
    if (wakeFd_ >= 0) {
      uint64_t one = 1;
      ssize_t written = write(wakeFd_, &one, sizeof one);
      (void)written;
    }
    if (inputThread_.joinable()) inputThread_.join();
    for (OutDevice& d : outs_) {
      if (d.encoder) snd_midi_event_free(d.encoder);
    }
    if (decoder_) snd_midi_event_free(decoder_);
    if (seq_) snd_seq_close(seq_);
    if (wakeFd_ >= 0) close(wakeFd_);
  }

  bool Start(const AlsaMidiOptions& options, std::string* why) {
    snd_lib_error_set_handler(QuietAlsa);
    int err = snd_seq_open(&seq_, "default", SND_SEQ_OPEN_DUPLEX, SND_SEQ_NONBLOCK);
    if (err < 0) {
      seq_ = nullptr;
      return Fail(std::string("cannot open the ALSA sequencer: ") + snd_strerror(err), why);
    }
    snd_seq_set_client_name(seq_, options.clientName.c_str());
    client_ = snd_seq_client_id(seq_);
    snd_seq_set_input_buffer_size(seq_, kReadBuffer);
    snd_seq_set_client_pool_input(seq_, kInputPool);
    for (OutDevice& d : outs_) {
      d.port = snd_seq_create_simple_port(seq_, d.name.c_str(), SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ,
                                          SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_APPLICATION);
      if (d.port < 0) return Fail("cannot create the output port \"" + d.name + "\"", why);
      if (snd_midi_event_new(kEncoderBuffer, &d.encoder) < 0) return Fail("out of memory", why);
    }
    for (InDevice& d : ins_) {
      d.port = snd_seq_create_simple_port(seq_, d.name.c_str(), SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE,
                                          SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_APPLICATION);
      if (d.port < 0) return Fail("cannot create the input port \"" + d.name + "\"", why);
    }
    if (snd_midi_event_new(kMaxMidiInputEvent, &decoder_) < 0) return Fail("out of memory", why);
    snd_midi_event_no_status(decoder_, 1);
    PrepareWriteBuffer();
    wakeFd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (wakeFd_ < 0) return Fail(std::string("eventfd: ") + std::strerror(errno), why);
    inputThread_ = std::thread([this] { InputThreadMain(); });
    inputThreadId_.store(inputThread_.get_id(), std::memory_order_release);
    return true;
  }

  // ---- MidiBackend (the sending; the devices are SystemMidiBackend's) ----

  void SendShort(UINT device, const BYTE* bytes, size_t count, int64_t) override {
    OutDevice* d = Writable(device);
    if (!d) return;
    Lock lock(sendLock_);
    SendEncoded(*d, bytes, count);
  }

  void SendLong(UINT device, const BYTE* bytes, size_t count, int64_t) override {
    OutDevice* d = Writable(device);
    if (!d || count == 0) return;
    Lock lock(sendLock_);
    if (count >= 2 && count <= kMaxLongMessage && bytes[0] == 0xF0 && bytes[count - 1] == 0xF7) {
      // A whole SysEx: one event.
      snd_seq_event_t ev;
      snd_seq_ev_clear(&ev);
      snd_seq_ev_set_sysex(&ev, static_cast<unsigned>(count), const_cast<BYTE*>(bytes));
      Write(*d, ev);
      return;
    }
    SendEncoded(*d, bytes, count);
  }

  void ResetOutput(UINT device, int64_t) override {
    OutDevice* d = Writable(device);
    if (!d) return;
    Lock lock(sendLock_);
    snd_midi_event_reset_encode(d->encoder);
    d->notes.Reset([&](const BYTE* bytes, size_t count) {
      Encode(*d, bytes, count);
      return true;
    });
  }

  int64_t LongMessageMicros(UINT, size_t) override { return 0; }

  // ---- AlsaMidiPorts ----

  int ClientId() const override { return client_; }
  int OutputPort(UINT device) const override { return device < outs_.size() ? outs_[device].port : -1; }
  int InputPort(UINT device) const override { return device < ins_.size() ? ins_[device].port : -1; }
  bool SequencerGone() const override { return gone_.load(std::memory_order_acquire); }

 private:
  // A spin lock around the sequencer's write side and the encoders: the
  // port calls send one message at a time, so it never spins for long.
  class Lock {
   public:
    explicit Lock(std::atomic_flag& flag) : flag_(flag) {
      while (flag_.test_and_set(std::memory_order_acquire)) {
      }
    }
    ~Lock() { flag_.clear(std::memory_order_release); }

   private:
    std::atomic_flag& flag_;
  };

  // alsa-lib copies an event with data into a buffer of its own, grown when
  // needed; growing it once for the largest message here, on the opening
  // thread, keeps the engine threads from allocating.  The event goes to a
  // port of our own client that does not exist, so nobody receives it.
  void PrepareWriteBuffer() {
    std::vector<BYTE> data(kMaxLongMessage, 0);
    data.front() = 0xF0;
    data.back() = 0xF7;
    snd_seq_event_t ev;
    snd_seq_ev_clear(&ev);
    snd_seq_ev_set_sysex(&ev, static_cast<unsigned>(data.size()), data.data());
    snd_seq_ev_set_source(&ev, 0);
    snd_seq_ev_set_dest(&ev, static_cast<unsigned char>(client_), 254);
    snd_seq_ev_set_direct(&ev);
    (void)snd_seq_event_output_direct(seq_, &ev);
  }

  OutDevice* Writable(UINT device) {
    if (device >= outs_.size() || gone_.load(std::memory_order_acquire)) return nullptr;
    OutDevice& d = outs_[device];
    return d.open.load(std::memory_order_acquire) ? &d : nullptr;
  }

  // Under the send lock: encodes the bytes into events and writes each.
  void SendEncoded(OutDevice& d, const BYTE* bytes, size_t count) {
    Encode(d, bytes, count);
    d.notes.Note(bytes, count);
  }

  void Encode(OutDevice& d, const BYTE* bytes, size_t count) {
    snd_seq_event_t ev;
    snd_seq_ev_clear(&ev);
    for (size_t i = 0; i < count; ++i) {
      int done = snd_midi_event_encode_byte(d.encoder, bytes[i], &ev);
      if (done < 0) {
        snd_midi_event_reset_encode(d.encoder);
        NoteMidiSendFailure();
        return;
      }
      if (done == 0) continue;
      if (ev.type != SND_SEQ_EVENT_NONE) Write(d, ev);
      snd_seq_ev_clear(&ev);
    }
  }

  // Under the send lock.
  void Write(OutDevice& d, snd_seq_event_t& ev) {
    snd_seq_ev_set_source(&ev, static_cast<unsigned char>(d.port));
    snd_seq_ev_set_subs(&ev);
    snd_seq_ev_set_direct(&ev);
    int err = snd_seq_event_output_direct(seq_, &ev);
    if (err >= 0) return;
    if (DeviceGoneError(err)) SequencerWent();
    else NoteMidiSendFailure();
  }

  void SequencerWent() {
    if (gone_.exchange(true, std::memory_order_acq_rel)) return;
    CloseDevicesForGoneServer();
  }

  void InputThreadMain() {
    BecomeInputThread("ALSA MIDI input thread");
    int count = snd_seq_poll_descriptors_count(seq_, POLLIN);
    if (count < 0 || count > 7) count = count < 0 ? 0 : 7;
    pollfd fds[8];
    count = snd_seq_poll_descriptors(seq_, fds, static_cast<unsigned>(count), POLLIN);
    fds[count].fd = wakeFd_;
    fds[count].events = POLLIN;
    fds[count].revents = 0;
    while (!stop_.load(std::memory_order_acquire) && !gone_.load(std::memory_order_acquire)) {
      int ready = poll(fds, static_cast<nfds_t>(count + 1), 1000);
      if (ready < 0 && errno != EINTR) break;
      for (int i = 0; i < count; ++i) {
        if (fds[i].revents & (POLLERR | POLLHUP | POLLNVAL)) SequencerWent();
      }
      ReadEvents();
    }
  }

  void ReadEvents() {
    for (;;) {
      snd_seq_event_t* ev = nullptr;
      int err = snd_seq_event_input(seq_, &ev);
      if (err == -EAGAIN) return;
      if (err == -ENOSPC) {
        CountDroppedMidiInput();  // larger than the read buffer: lost
        continue;
      }
      if (err < 0) {
        if (DeviceGoneError(err)) SequencerWent();
        return;
      }
      if (ev) Handle(*ev, ClockMicros());
    }
  }

  void Handle(const snd_seq_event_t& ev, int64_t micros) {
    InDevice* d = nullptr;
    for (InDevice& in : ins_) {
      if (in.port == ev.dest.port) d = &in;
    }
    if (!d) return;
    long count = 0;
    if (ev.type == SND_SEQ_EVENT_SYSEX) {
      // Another program's SysEx: bounded before its bytes are copied.
      if (ev.data.ext.len == 0 || ev.data.ext.len > kMaxMidiInputEvent || !ev.data.ext.ptr) {
        CountDroppedMidiInput();
        return;
      }
      count = static_cast<long>(ev.data.ext.len);
      std::memcpy(readBytes_.data(), ev.data.ext.ptr, static_cast<size_t>(count));
    } else {
      snd_midi_event_reset_decode(decoder_);
      count = snd_midi_event_decode(decoder_, readBytes_.data(), static_cast<long>(readBytes_.size()), &ev);
      if (count == -ENOENT) return;  // no MIDI message: a notice of the sequencer
      if (count <= 0) {
        CountDroppedMidiInput();
        return;
      }
    }
    d->Deliver(readBytes_.data(), static_cast<size_t>(count), micros);
  }

  snd_seq_t* seq_ = nullptr;
  int client_ = -1;
  snd_midi_event_t* decoder_ = nullptr;  // input thread only
  std::vector<BYTE> readBytes_;          // input thread only
  std::atomic_flag sendLock_ = ATOMIC_FLAG_INIT;
  int wakeFd_ = -1;
  std::thread inputThread_;
  std::atomic<bool> stop_{false};
};

}  // namespace

bool AlsaMidiBuiltIn() { return true; }

bool AlsaSequencerAvailable(std::string* why) {
  if (access(kSequencerDevice, F_OK) != 0) {
    if (why) *why = std::string("the kernel has no ALSA sequencer (no ") + kSequencerDevice + ")";
    return false;
  }
  snd_lib_error_set_handler(QuietAlsa);
  snd_seq_t* seq = nullptr;
  int err = snd_seq_open(&seq, "default", SND_SEQ_OPEN_DUPLEX, SND_SEQ_NONBLOCK);
  if (err < 0) {
    if (why) *why = std::string("cannot open the ALSA sequencer: ") + snd_strerror(err);
    return false;
  }
  snd_seq_close(seq);
  return true;
}

std::unique_ptr<AlsaMidiPorts> OpenAlsaMidiBackend(const AlsaMidiOptions& options, std::string* why) {
  std::string reason;
  if (!AlsaSequencerAvailable(&reason)) {
    if (why) *why = reason;
    return nullptr;
  }
  auto backend = std::make_unique<AlsaMidi>(options.ports);
  if (!backend->Start(options, &reason)) {
    if (why) *why = reason;
    return nullptr;
  }
  return backend;
}

}  // namespace host

#else  // without alsa-lib

namespace host {

bool AlsaMidiBuiltIn() { return false; }

bool AlsaSequencerAvailable(std::string* why) {
  if (why) *why = "the ALSA sequencer backend is not built in";
  return false;
}

std::unique_ptr<AlsaMidiPorts> OpenAlsaMidiBackend(const AlsaMidiOptions&, std::string* why) {
  if (why) *why = "the ALSA sequencer backend is not built in";
  return nullptr;
}

}  // namespace host

#endif
