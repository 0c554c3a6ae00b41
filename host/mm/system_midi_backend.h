// What the system MIDI backends (the ALSA sequencer and JACK) do alike as
// backends: the devices by number with their capability records, opening
// and closing them (refused while the server is gone), closing them all
// when it goes (the ALSA backend; JACK keeps them open for a server that
// answers again), and the input thread's identity and real-time report.
// Each backend derives from SystemMidiBackend with its own port interface
// and device records and adds how bytes move.
#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "host/mm/midi_backend.h"
#include "host/mm/midi_faults.h"
#include "host/mm/realtime_threads.h"
#include "host/mm/system_midi_devices.h"
#include "host/mm/virtual_midi.h"

namespace host {

// `Ports` is the backend's interface (a MidiBackend); `Out` and `In` derive
// from SystemOutputDevice and SystemInputDevice.
template <class Ports, class Out, class In>
class SystemMidiBackend : public Ports {
 public:
  // ---- MidiBackend ----

  UINT OutputCount() override { return static_cast<UINT>(outs_.size()); }
  UINT InputCount() override { return static_cast<UINT>(ins_.size()); }

  bool OutputCaps(UINT device, MIDIOUTCAPS* caps) override {
    if (device >= outs_.size()) return false;
    FillSystemOutputCaps(outs_[device].name, caps);
    return true;
  }

  bool InputCaps(UINT device, MIDIINCAPS* caps) override {
    if (device >= ins_.size()) return false;
    FillSystemInputCaps(ins_[device].name, caps);
    return true;
  }

  MMRESULT OpenOutput(UINT device) override {
    if (device >= outs_.size()) return MMSYSERR_BADDEVICEID;
    return outs_[device].Open(gone_.load(std::memory_order_acquire));
  }

  void CloseOutput(UINT device) override {
    if (device < outs_.size()) outs_[device].Close();
  }

  MMRESULT OpenInput(UINT device, MidiInputSink* sink) override {
    if (device >= ins_.size()) return MMSYSERR_BADDEVICEID;
    return ins_[device].Open(sink, gone_.load(std::memory_order_acquire));
  }

  void CloseInput(UINT device) override {
    if (device >= ins_.size()) return;
    ins_[device].Close(std::this_thread::get_id() == inputThreadId_.load(std::memory_order_acquire));
  }

  // ---- the backends' port interfaces ----

  std::thread::id InputThreadId() const override { return inputThreadId_.load(std::memory_order_acquire); }
  RealTimeInfo InputThreadInfo() const override {
    std::lock_guard lock(infoMutex_);
    return inputInfo_;
  }

 protected:
  // A device of each name, in the order of the lists.
  explicit SystemMidiBackend(const MidiPortNames& names) : outs_(names.outputs.size()), ins_(names.inputs.size()) {
    for (size_t i = 0; i < names.outputs.size(); ++i) outs_[i].name = names.outputs[i];
    for (size_t i = 0; i < names.inputs.size(); ++i) ins_[i].name = names.inputs[i];
  }

  // For a failing start: `reason` into `why`, false.
  static bool Fail(const std::string& reason, std::string* why) {
    *why = reason;
    return false;
  }

  // The first thing the input thread does: it names itself the input
  // thread and asks for real-time scheduling as `what`, and keeps what it
  // got for InputThreadInfo.
  void BecomeInputThread(const char* what) {
    inputThreadId_.store(std::this_thread::get_id(), std::memory_order_release);
    RealTimeInfo info = MakeThreadRealTime(what, kMidiInputThreadPriority);
    std::lock_guard lock(infoMutex_);
    inputInfo_ = info;
  }

  // The server has gone: every device is closed and the MIDI error code
  // says which side it hit (input when only inputs were open).  Callers
  // set gone_ themselves.
  void CloseDevicesForGoneServer() {
    bool outputs = false;
    bool inputs = false;
    for (Out& d : outs_) outputs |= d.open.exchange(false, std::memory_order_acq_rel);
    for (In& d : ins_) inputs |= d.open.exchange(false, std::memory_order_acq_rel);
    SetMidiErrorCode(inputs && !outputs ? kMidiErrorInput : kMidiErrorOutput);
  }

  std::vector<Out> outs_;
  std::vector<In> ins_;
  std::atomic<bool> gone_{false};  // the server has gone: no device opens again
  std::atomic<std::thread::id> inputThreadId_{};

 private:
  mutable std::mutex infoMutex_;
  RealTimeInfo inputInfo_;
};

}  // namespace host
