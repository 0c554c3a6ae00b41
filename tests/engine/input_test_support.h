// A song, the MIDI input side at rest and the calls it makes into routing
// recorded, for the tests of the input parser, the input ring, the
// sequencer input and the record area.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <mutex>
#include <vector>

#include "engine/engine_commands.h"
#include "engine/environment_objects.h"
#include "engine/external_sync.h"
#include "engine/input_ring.h"
#include "engine/input_routing_services.h"
#include "engine/midi_input_parser.h"
#include "engine/record_area.h"
#include "engine/sequencer_input.h"
#include "song/event_cell.h"
#include "song/song_header.h"
#include "tests/song/song_fixture.h"

namespace orvandel::testing {

// One ring entry as a reader sees it.
struct RingCell {
  uint32_t word = 0;
  uint16_t data = 0;
  uint8_t port = 0;
  friend bool operator==(const RingCell&, const RingCell&) = default;
};

inline std::ostream& operator<<(std::ostream& os, const RingCell& c) {
  return os << std::hex << "{" << c.word << ", " << c.data << ", port " << int{c.port} << "}" << std::dec;
}

struct RoutingLog {
  static std::mutex& Mutex() {
    static std::mutex m;
    return m;
  }
  static std::vector<InputRoutingCall>& Calls() {
    static std::vector<InputRoutingCall> calls;
    return calls;
  }
  static void Observe(const InputRoutingCall& call) {
    std::lock_guard lock(Mutex());
    Calls().push_back(call);
  }
  // The calls of one kind, in order.
  static std::vector<InputRoutingCall> Of(InputRoutingCall::Kind kind) {
    std::lock_guard lock(Mutex());
    std::vector<InputRoutingCall> out;
    for (const InputRoutingCall& c : Calls()) {
      if (c.kind == kind) out.push_back(c);
    }
    return out;
  }
  static void Clear() {
    std::lock_guard lock(Mutex());
    Calls().clear();
  }
};

class InputFixture : public SongFixture {
 protected:
  void SetUp() override {
    SongFixture::SetUp();
    ResetInputRing();
    ResetInputParsers();
    ResetSequencerInput();
    ResetRecordArea();
    ResetSyncEntryCalls();
    RoutingLog::Clear();
    previous_ = SetInputRoutingObserver(&RoutingLog::Observe);
    SongHeaderRef(song).SetPosition(0x980000);
    SetPlayingSong(song);
  }
  void TearDown() override {
    SetInputRoutingObserver(previous_);
    ResetInputRing();
    ResetInputParsers();
    ResetSequencerInput();
    ResetRecordArea();
    ResetEngineCommands();
    SongFixture::TearDown();
  }

  static void Feed(int port, std::initializer_list<int> bytes) {
    for (int b : bytes) MidiInPortByte(port, static_cast<uint8_t>(b));
  }
  static void Feed(std::initializer_list<int> bytes) { Feed(0, bytes); }
  static void Feed(int port, const std::vector<int>& bytes) {
    for (int b : bytes) MidiInPortByte(port, static_cast<uint8_t>(b));
  }

  // Consumes every entry through the user-interface reader.
  static std::vector<RingCell> PopAll() {
    std::vector<RingCell> out;
    while (host::Addr32 e = PopRecordEvent(1)) {
      out.push_back(RingCell{host::Load32(e, 0), static_cast<uint16_t>(host::Load16(e, 4)), PoppedEventPort()});
    }
    return out;
  }

  // The cells from `from` up to (not including) recvec.
  std::vector<RingCell> RecordedSince(host::Addr32 from) const {
    std::vector<RingCell> out;
    for (host::Addr32 a = from; a < SongHeaderRef(song).Recvec(); a += 6) {
      out.push_back(RingCell{host::Load32(a, 0), static_cast<uint16_t>(host::Load16(a, 4)), 0});
    }
    return out;
  }

  InputRoutingObserver previous_ = nullptr;
};

}  // namespace orvandel::testing
