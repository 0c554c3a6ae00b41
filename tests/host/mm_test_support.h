// Shared fixture of the multimedia tests: a fresh home folder, virtual time,
// the virtual MIDI backend with its default ports, and a recorder of port
// callbacks.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "host/kernel/clock.h"
#include "host/mm.h"

namespace host::mm_testing {

// What one callback received, with where and when.
struct Call {
  HANDLE port = 0;
  UINT message = 0;
  DWORD_PTR instance = 0;
  DWORD_PTR param1 = 0;
  DWORD_PTR param2 = 0;
  int64_t micros = 0;
  std::thread::id thread;
  std::vector<BYTE> data;  // for headers: the bytes recorded (input) or sent (output) when called
};

class Recorder {
 public:
  void Add(Call call) {
    std::lock_guard lock(mutex_);
    calls_.push_back(std::move(call));
  }
  std::vector<Call> Calls() {
    std::lock_guard lock(mutex_);
    return calls_;
  }
  std::vector<Call> Calls(UINT message) {
    std::lock_guard lock(mutex_);
    std::vector<Call> out;
    for (const Call& c : calls_) {
      if (c.message == message) out.push_back(c);
    }
    return out;
  }
  void Clear() {
    std::lock_guard lock(mutex_);
    calls_.clear();
  }

 private:
  std::mutex mutex_;
  std::vector<Call> calls_;
};

// The callback tests pass to the open calls; the instance data is the
// Recorder.  Headers of MOM_DONE and MIM_LONGDATA/MIM_LONGERROR keep their
// bytes.
inline void RecordingCallback(HANDLE port, UINT message, DWORD_PTR instance, DWORD_PTR param1, DWORD_PTR param2) {
  Call call{port, message, instance, param1, param2, ClockMicros(), std::this_thread::get_id(), {}};
  if (message == MIM_LONGDATA || message == MIM_LONGERROR) {
    auto* header = reinterpret_cast<MIDIHDR*>(param1);
    call.data.assign(header->lpData, header->lpData + header->dwBytesRecorded);
  } else if (message == MOM_DONE) {
    auto* header = reinterpret_cast<MIDIHDR*>(param1);
    call.data.assign(header->lpData, header->lpData + header->dwBufferLength);
  }
  reinterpret_cast<Recorder*>(instance)->Add(std::move(call));
}

inline DWORD_PTR InstanceOf(Recorder& recorder) { return reinterpret_cast<DWORD_PTR>(&recorder); }

// A header with its own buffer.
struct Buffer {
  explicit Buffer(size_t size, std::vector<BYTE> bytes = {}) : storage(size, 0) {
    std::copy(bytes.begin(), bytes.end(), storage.begin());
    header.lpData = reinterpret_cast<char*>(storage.data());
    header.dwBufferLength = static_cast<DWORD>(bytes.empty() ? size : bytes.size());
  }
  std::vector<BYTE> storage;
  MIDIHDR header;
};

// A test that opens ports keeps them: ClosePorts resets and closes every
// one of them, whatever the test did with them.
class OpenedMidiPortsTest : public ::testing::Test {
 protected:
  HMIDIOUT OpenOut(UINT device, Recorder* recorder = nullptr) {
    HMIDIOUT h = 0;
    MMRESULT r = recorder ? midiOutOpen(&h, device, RecordingCallback, InstanceOf(*recorder), CALLBACK_FUNCTION)
                          : midiOutOpen(&h, device, nullptr, 0, CALLBACK_NULL);
    EXPECT_EQ(r, MMSYSERR_NOERROR);
    if (h) outs_.push_back(h);
    return h;
  }

  HMIDIIN OpenIn(UINT device, Recorder* recorder, DWORD extraFlags = 0) {
    HMIDIIN h = 0;
    EXPECT_EQ(midiInOpen(&h, device, RecordingCallback, InstanceOf(*recorder), CALLBACK_FUNCTION | extraFlags),
              MMSYSERR_NOERROR);
    if (h) ins_.push_back(h);
    return h;
  }

  void ClosePorts() {
    for (HMIDIIN in : ins_) {
      midiInReset(in);
      midiInClose(in);
    }
    for (HMIDIOUT out : outs_) {
      midiOutReset(out);
      midiOutClose(out);
    }
  }

  std::vector<HMIDIIN> ins_;
  std::vector<HMIDIOUT> outs_;
};

class MmTest : public OpenedMidiPortsTest {
 protected:
  void SetUp() override {
    namespace fs = std::filesystem;
    std::string pattern = (fs::temp_directory_path() / "orvandel-mm-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    home_ = pattern;
    if (const char* old = getenv("ORVANDEL_HOME")) oldHome_ = old;
    setenv("ORVANDEL_HOME", home_.c_str(), 1);
    UseVirtualClock(1'000'000);
    ResetMultimediaTimer();
    ASSERT_TRUE(ConfigureVirtualMidi(MidiPortNames{{"MIDI In 1", "MIDI In 2"}, {"MIDI Out 1", "MIDI Out 2"}}));
  }

  void TearDown() override {
    // Leave no port open for the next test, whatever this one did.
    ClosePorts();
    ResetMultimediaTimer();
    UseRealClock();
    if (oldHome_) setenv("ORVANDEL_HOME", oldHome_->c_str(), 1);
    else unsetenv("ORVANDEL_HOME");
    std::error_code ec;
    std::filesystem::remove_all(home_, ec);
  }

  // Objects a port may still call back or write into until TearDown has
  // closed it: they live as long as the fixture.
  template <class T, class... Args>
  T& Keep(Args&&... args) {
    auto object = std::make_shared<T>(std::forward<Args>(args)...);
    kept_.push_back(object);
    return *object;
  }

  std::vector<std::shared_ptr<void>> kept_;
  std::string home_;
  std::optional<std::string> oldHome_;
};

}  // namespace host::mm_testing
