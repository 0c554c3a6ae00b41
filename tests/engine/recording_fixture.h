// The recording tests' fixture: the engine started on virtual ports in
// virtual time with two instrument tracks in the record folder, input
// injected at an input port, and the takes and their events read back.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/engine_start.h"
#include "engine/input_ring.h"
#include "engine/locate.h"
#include "engine/midi_input_parser.h"
#include "engine/midi_ports.h"
#include "engine/patch_names.h"
#include "engine/record_area.h"
#include "engine/recording.h"
#include "engine/recording_services.h"
#include "engine/sequencer_idle_poll.h"
#include "engine/sequencer_input.h"
#include "engine/transport_operations.h"
#include "host/mm/virtual_midi.h"
#include "platform/preferences.h"
#include "song/change_queue.h"
#include "song/edit_lock.h"
#include "song/event_edit.h"
#include "song/event_selection.h"
#include "song/launch_record.h"
#include "song/slot_pool.h"
#include "song/song_files.h"
#include "song/track_objects.h"
#include "tests/engine/playback_fixture.h"

namespace orvandel::recording_testing {

using testing::AlertLog;
using Bytes = std::vector<uint8_t>;

// One recorded note of a take: key, velocity, position in the take and
// length, in ticks.
struct TakeNote {
  int key = 0;
  int velocity = 0;
  int64_t position = 0;
  int64_t length = 0;
};

// A Launch of the record folder.
struct PlacedTake {
  int32_t track = 0;
  int32_t sequence = 0;
  bool selected = false;
  int32_t songPosition = 0;  // where its sequence's bar 1 plays
};

constexpr int32_t kTicks = 256;
constexpr int kTrackOneObject = 64;
constexpr int kTrackTwoObject = 68;
// Ticks per millisecond at the default 120 BPM (960 ticks a half second).
constexpr double kTicksPerMs = 960.0 / 500.0;

class RecordingTest : public testing::PlaybackFixture {
 protected:
  void SetUp() override {
    PlaybackFixture::SetUp();
    StopMidiTimer();
    CloseMidiPorts();
    host::ConfigureVirtualMidi({inputs_, {"Out A", "Out B"}});
    ResetInputRing();
    ResetInputParsers();
    ResetSequencerInput();
    ResetRecordArea();
    ResetRecordingForTesting();
    ResetTransportForTesting();
    savedInstrument_ = CurrentInstrumentNumber();
    savedSettings_ = RecordSettings();
    ASSERT_EQ(InitSequencerEngine(), 0);
    SetPlayingSong(song);
    SetActiveSong(song);
    SongHeaderRef h(song);
    h.SetPreRoll(0);
    h.SetField302(0);
    h.SetClickSwitches(0);
    Instrument(kTrackOneObject, 0, 1);
    Instrument(kTrackTwoObject, 1, 2);
    SetTrackInstrument(root, 1, kTrackOneObject);
    SetTrackInstrument(root, 2, kTrackTwoObject);
    h.SetRecordFolder(static_cast<int16_t>(root));
    h.SetRecordTrack(1);
    SelectThruFromRecordTrack();
    Run(10'000);
  }
  void TearDown() override {
    SongHeaderRef(song).SetPlaying(0);
    SongHeaderRef(song).SetRecording(0);
    ShutdownSequencerEngine();
    ClearMasterpointerPool();
    ResetInputRing();
    ResetInputParsers();
    ResetSequencerInput();
    ResetRecordArea();
    ResetRecordingForTesting();
    // The thru selection made the record track's instrument the current
    // one: later tests expect none.
    SetCurrentInstrumentNumber(savedInstrument_);
    // The thru parameters a test chose would play the next test's thru
    // notes transposed.
    RecordSettings() = savedSettings_;
    PlaybackFixture::TearDown();
  }
  int savedInstrument_ = -1;
  std::array<uint8_t, kRecordSettingsBytes> savedSettings_{};
  // The input ports the engine opens.
  std::vector<std::string> inputs_ = {"Keys"};

  // Bytes arriving at the input port `ms` milliseconds from now.
  void InjectAt(int64_t ms, const Bytes& bytes, host::UINT port = 0) {
    ASSERT_TRUE(host::InjectVirtualMidiInput(port, host::ClockMicros() + ms * 1000, bytes));
  }
  void RunMs(int64_t ms) { Run(ms * 1000); }

  // Starts a pass from the stopped transport and notes the song position it
  // starts from.
  void RecordFromStop() {
    RecordCommand(0);
    ASSERT_EQ(SongHeaderRef(song).Recording(), 1);
    ASSERT_EQ(SongHeaderRef(song).Playing(), 1);
  }
  void StopAndTake() {
    SetTransportClickCount(1);
    StopButton();
    RunMs(20);
  }

  std::vector<PlacedTake> Takes() {
    std::vector<PlacedTake> out;
    Ptr32 first = ItemEventList(kSequenceList, root);
    CellSpan span = ListSpan(first);
    int32_t offset = SongHeaderRef(song).StartOffset();
    for (Ptr32 c = SkipContinuations(span, first); !IsListEnd(span, c); c = NextEvent(span, c)) {
      LaunchRef l = LaunchRef::IfLaunch(c);
      if (!l) continue;
      out.push_back({l.Track(), l.Sequence(), IsCellSelected(c), PositionOfWord(CellWord(c)) + kBar1 - offset});
    }
    return out;
  }

  std::vector<TakeNote> NotesOf(int32_t sequence) {
    std::vector<TakeNote> out;
    Ptr32 first = ItemEventList(kSequenceList, sequence);
    CellSpan span = ListSpan(first);
    for (Ptr32 c = SkipContinuations(span, first); !IsListEnd(span, c); c = NextEvent(span, c)) {
      if ((CellStatus(c) & 0xF0) != 0x90) continue;
      TakeNote n;
      n.key = Data1OfWord(CellData(c));
      n.velocity = Data2OfWord(CellData(c));
      n.position = (PositionOfWord(CellWord(c)) - kBar1) / kTicks;
      uint32_t next = CellWord(c + kEventCellSize);
      n.length = IsContinuationWord(next) ? NoteLengthOfCell(next) / kTicks : -1;
      out.push_back(n);
    }
    return out;
  }

  static int64_t TicksOf(int64_t ms) { return static_cast<int64_t>(ms * kTicksPerMs); }

  // The events of a take in list order, each as its status and, for a
  // SysEx, its bytes unpacked (F0 and F7 left out) and whether its last
  // cell carries the end mark.
  struct TakeEvent {
    uint8_t status = 0;
    int64_t position = 0;  // ticks in the take
    Bytes sysEx;
    bool ended = false;
  };
  std::vector<TakeEvent> EventsOf(int32_t sequence) {
    std::vector<TakeEvent> out;
    Ptr32 first = ItemEventList(kSequenceList, sequence);
    CellSpan span = ListSpan(first);
    for (Ptr32 c = SkipContinuations(span, first); !IsListEnd(span, c); c = NextEvent(span, c)) {
      TakeEvent e;
      e.status = CellStatus(c);
      e.position = (PositionOfWord(CellWord(c)) - kBar1) / kTicks;
      if (e.status == 0xF0) {
        e.sysEx = {static_cast<uint8_t>(Data1OfWord(CellData(c))), static_cast<uint8_t>(CellData(c) & 0x7F)};
        for (Ptr32 k = c + kEventCellSize; k < NextEvent(span, c); k += kEventCellSize) {
          const uint8_t* b = host::HostPtr(k);
          int n = (b[5] & 0x80) ? (b[5] & 7) : 6;
          for (int i = 0; i < n && i < 6; ++i) e.sysEx.push_back(static_cast<uint8_t>(b[i] & 0x7F));
          e.ended = (b[4] & 0x80) != 0;
        }
      }
      out.push_back(e);
    }
    return out;
  }
  // A SysEx message: F0, `length` data bytes counting up from `seed`, F7.
  static Bytes SysEx(size_t length, int seed) {
    Bytes b{0xF0};
    for (size_t i = 0; i < length; ++i) b.push_back(static_cast<uint8_t>((seed + i) & 0x7F));
    b.push_back(0xF7);
    return b;
  }
  static Bytes DataOf(const Bytes& message) { return Bytes(message.begin() + 1, message.end() - 1); }

  // The engine again with two input ports whose buffers hold 128 bytes: a
  // SysEx reaches the engine a buffer at a time while it arrives.
  void UseTwoInputPortsWithSmallBuffers() {
    ShutdownSequencerEngine();
    inputs_ = {"Keys", "Pads"};
    host::ConfigureVirtualMidi({inputs_, {"Out A", "Out B"}});
    ASSERT_EQ(InitSequencerEngine(), 0);
    StopMidiInput();
    ASSERT_TRUE(StartMidiInput(16, 128));
    SetPlayingSong(song);
    SetActiveSong(song);
    SelectThruFromRecordTrack();
    RunMs(10);
  }
  // A message arriving in pieces of `piece` bytes, one every 10 ms from `ms`.
  void InjectInPieces(int64_t ms, const Bytes& message, size_t piece, host::UINT port) {
    for (size_t at = 0; at < message.size(); at += piece) {
      InjectAt(ms + static_cast<int64_t>(at / piece) * 10,
               Bytes(message.begin() + static_cast<std::ptrdiff_t>(at),
                     message.begin() + static_cast<std::ptrdiff_t>(std::min(at + piece, message.size()))),
               port);
    }
  }
};

}  // namespace orvandel::recording_testing
