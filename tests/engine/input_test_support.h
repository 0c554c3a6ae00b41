// A song, the MIDI input side at rest and what reaches objects through the
// real routing recorded, for the tests of the input parser, the input ring, the
// sequencer input and the record area.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <initializer_list>
#include <mutex>
#include <vector>

#include "engine/engine_clock.h"
#include "engine/engine_commands.h"
#include "engine/engine_tick.h"
#include "engine/external_sync.h"
#include "engine/input_ring.h"
#include "engine/midi_input_parser.h"
#include "engine/output_routing.h"
#include "engine/play_nodes.h"
#include "engine/playback_neighbours.h"
#include "engine/record_area.h"
#include "engine/sequencer_input.h"
#include "song/environment_objects.h"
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

// What reached an object through the real routing: the fixture puts its
// own handler in place of the instrument handler (type 0, where the thru
// and the released keys go through the input node) and of the Sequencer
// Input object's handler (type 14, where the Physical Input's cables
// lead), so nothing goes on to a port.
struct InputRoutingCall {
  enum class Kind : uint8_t { kPlay, kRoute };
  Kind kind = Kind::kPlay;
  uint32_t word = 0;  // the event's first cell
  uint16_t data = 0;
  uint32_t nextWord = 0;  // its second cell
  uint16_t nextData = 0;
  host::Addr32 object = 0;
  int32_t objectNumber = 0;  // the input node's
  uint32_t time = 0;         // the event time
  bool singleCellSysEx = false;
  int16_t budget = 0;  // the routing budget the delivery left
};

inline constexpr int kCapturedInstrumentType = 0;
inline constexpr int kCapturedSequencerInputType = 14;

struct RoutingLog {
  using Hook = void (*)(const InputRoutingCall& call);
  static std::mutex& Mutex() {
    static std::mutex m;
    return m;
  }
  static std::vector<InputRoutingCall>& Calls() {
    static std::vector<InputRoutingCall> calls;
    return calls;
  }
  // Run after each call is logged, on the thread that routed (null none).
  static std::atomic<Hook>& AfterCall() {
    static std::atomic<Hook> hook{nullptr};
    return hook;
  }
  static void Log(InputRoutingCall::Kind kind, host::Addr32 event, host::Addr32 object) {
    InputRoutingCall call;
    call.kind = kind;
    if (event && host::InSpace(event, 2 * kEventCellSize)) {
      EventCellRef c(event);
      call.word = c.Word();
      call.data = c.Data();
      call.nextWord = c.Next().Word();
      call.nextData = c.Next().Data();
    }
    call.object = object;
    call.objectNumber = InputNode()->objectNumber;
    call.time = EventTime();
    call.singleCellSysEx = SingleCellSysExDepth() > 0;
    call.budget = RoutingBudget();
    {
      std::lock_guard lock(Mutex());
      Calls().push_back(call);
    }
    if (Hook hook = AfterCall().load()) hook(call);
  }
  static void Instrument(host::Addr32 event, host::Addr32 object) { Log(InputRoutingCall::Kind::kPlay, event, object); }
  static void SequencerInput(host::Addr32 event, host::Addr32 object) {
    Log(InputRoutingCall::Kind::kRoute, event, object);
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
    ResetExternalSync();
    // The clock at rest: a locate an earlier test made leaves it forcing
    // its reference position, which the parser's stamp would read in place
    // of the song's.
    ResetEngineClock();
    RoutingLog::Clear();
    RoutingLog::AfterCall().store(nullptr);
    StartEngineTick();
    previousInstrument_ = SetObjectHandler(kCapturedInstrumentType, &RoutingLog::Instrument);
    previousSequencerInput_ = SetObjectHandler(kCapturedSequencerInputType, &RoutingLog::SequencerInput);
    ClearCycleJumpOption();
    SongHeaderRef(song).SetPosition(0x980000);
    SetPlayingSong(song);
  }
  void TearDown() override {
    SetObjectHandler(kCapturedInstrumentType, previousInstrument_);
    SetObjectHandler(kCapturedSequencerInputType, previousSequencerInput_);
    RoutingLog::AfterCall().store(nullptr);
    SetEventTime(0);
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

  ObjectHandler previousInstrument_ = nullptr;
  ObjectHandler previousSequencerInput_ = nullptr;
};

}  // namespace orvandel::testing
