// For the tests of the system MIDI backends (the ALSA sequencer, JACK): a
// fixture closing the ports a test opens and leaving the backend after it,
// waiting for the callbacks of a recorder, and notes a periodic timer
// plays.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

#include "host/kernel/clock.h"
#include "host/mm.h"
#include "tests/host/mm_test_support.h"

namespace host::mm_testing {

class SystemMidiTest : public OpenedMidiPortsTest {
 protected:
  // Resets and closes every port the test opened, then makes the virtual
  // backend the current one again: the backend may go after this.
  void CloseBackendPorts() {
    ClosePorts();
    InstallMidiBackend(nullptr);
  }

  // Waits (up to five seconds) until the recorder has `count` calls of
  // `message`.
  static bool WaitForCalls(Recorder& recorder, UINT message, size_t count) {
    for (int i = 0; i < 500; ++i) {
      if (recorder.Calls(message).size() >= count) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }

  // Headers the ports may still hold until ClosePorts has closed them.
  Buffer& KeepBuffer(size_t size, std::vector<BYTE> bytes = {}) {
    buffers_.push_back(std::make_unique<Buffer>(size, std::move(bytes)));
    return *buffers_.back();
  }

  // Declared before the backend of the test's fixture: they outlive it and
  // the ports CloseBackendPorts closes.
  Recorder recorder_;
  std::vector<std::unique_ptr<Buffer>> buffers_;
};

// What a timer callback sends: note 60 + k at the k-th tick of a periodic
// event, with the host time it was sent at, for `Notes` ticks.
template <int Notes>
struct TimerNotes {
  static constexpr int kNotes = Notes;
  HMIDIOUT out = 0;
  std::atomic<int> next{0};
  std::array<std::atomic<int64_t>, kNotes> sentAt{};

  static void Tick(UINT, UINT, DWORD_PTR user, DWORD_PTR, DWORD_PTR) {
    auto* p = reinterpret_cast<TimerNotes*>(user);
    int k = p->next.load();
    if (k >= kNotes) return;
    p->sentAt[k].store(ClockMicros());
    midiOutShortMsg(p->out, 0x90u | (DWORD{60u + static_cast<DWORD>(k)} << 8) | (DWORD{100} << 16));
    p->next.store(k + 1);
  }
};

}  // namespace host::mm_testing
