// Recording on virtual ports in virtual time, as the program runs it: the
// engine start opens the ports and the timer chain, the input arrives at an
// input port, the Record command starts a pass and Stop takes it.  A pass
// becomes a take with note lengths on the record track under a new selected
// Launch; punch, cycle and Record Repeat passes; a record-track change while
// recording; the track-instrument helpers, take names and the thru
// selection.
#include "engine/recording.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <string>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <string>
#include "engine/engine_start.h"
#include "engine/input_ring.h"
#include "engine/locate.h"
#include "engine/midi_input_parser.h"
#include "engine/midi_ports.h"
#include "engine/patch_names.h"
#include "engine/record_area.h"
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
#include "tests/engine/recording_fixture.h"

namespace orvandel::recording_testing {
namespace {

TEST_F(RecordingTest, APassBecomesATakeWithNoteLengthsOnTheRecordTrack) {
  RecordFromStop();
  InjectAt(100, {0x90, 60, 100});
  InjectAt(300, {0x80, 60, 0});
  InjectAt(500, {0x90, 64, 90});
  InjectAt(600, {0x90, 67, 80});
  InjectAt(800, {0x80, 64, 0});
  InjectAt(900, {0x90, 67, 0});  // a note-on with velocity 0 ends it too
  RunMs(1000);
  StopAndTake();
  EXPECT_EQ(SongHeaderRef(song).Recording(), 0);
  std::vector<PlacedTake> takes = Takes();
  ASSERT_EQ(takes.size(), 1u);
  EXPECT_EQ(takes[0].track, 1);
  EXPECT_TRUE(takes[0].selected) << "the new Launch is selected";
  int64_t start = (takes[0].songPosition - kBar1) / kTicks;
  // The pass starts with the first engine tick after the command, within
  // the timer's period.
  EXPECT_NEAR(start, TicksOf(100), 16) << "the take starts at its first note";
  std::vector<TakeNote> notes = NotesOf(takes[0].sequence);
  ASSERT_EQ(notes.size(), 3u) << "the note-offs became lengths";
  const TakeNote expected[] = {{60, 100, 0, TicksOf(200)}, {64, 90, TicksOf(400), TicksOf(300)},
                               {67, 80, TicksOf(500), TicksOf(300)}};
  for (size_t k = 0; k < 3; ++k) {
    EXPECT_EQ(notes[k].key, expected[k].key) << k;
    EXPECT_EQ(notes[k].velocity, expected[k].velocity) << k;
    EXPECT_NEAR(notes[k].position, expected[k].position, 2) << k;
    EXPECT_NEAR(notes[k].length, expected[k].length, 2) << k;
  }
  EXPECT_EQ(SongHeaderRef(song).LastChosenSequence(), static_cast<uint32_t>(root));
  EXPECT_EQ(SongHeaderRef(song).LastLaunchSequence(), static_cast<uint32_t>(takes[0].sequence));
  bool thru = false;
  for (const testing::PortMessage& m : Log(1)) thru |= m.bytes == Bytes{0x90, 60, 100};
  EXPECT_TRUE(thru) << "the input played thru the record track's instrument";
}

// A SysEx of 64 KiB arriving at once fills the input ring long before it
// ends: what the ring had no room for is lost, and the SysEx with it.  The
// take keeps what arrived whole, before and after it, and never a SysEx
// without its end.
TEST_F(RecordingTest, ASysExThatLostCellsStaysOutOfTheTake) {
  const Bytes huge = SysEx(65534, 0);
  ASSERT_EQ(huge.size(), 65536u);
  const Bytes small = SysEx(20, 5);
  RecordFromStop();
  InjectAt(100, {0x90, 60, 100});
  InjectAt(150, {0x80, 60, 0});
  InjectAt(200, huge);
  InjectAt(400, {0x90, 62, 90});
  InjectAt(500, {0x80, 62, 0});
  InjectAt(600, small);
  InjectAt(700, {0x90, 64, 80});
  InjectAt(800, {0x80, 64, 0});
  RunMs(1000);
  StopAndTake();
  EXPECT_GT(DroppedInputEntries(), 0) << "the ring ran full (the idle poll reports it)";
  std::vector<PlacedTake> takes = Takes();
  ASSERT_EQ(takes.size(), 1u);
  std::vector<TakeEvent> events = EventsOf(takes[0].sequence);
  std::vector<uint8_t> statuses;
  for (const TakeEvent& e : events) statuses.push_back(e.status);
  EXPECT_EQ(statuses, (std::vector<uint8_t>{0x90, 0x90, 0xF0, 0x90}));
  for (const TakeEvent& e : events) {
    if (e.status != 0xF0) continue;
    EXPECT_TRUE(e.ended) << "no SysEx without its end mark";
    EXPECT_EQ(e.sysEx, DataOf(small));
  }
}

// A SysEx still arriving when the pass stops, and one arriving across a
// cycle jump, are not recorded in part: no take holds a SysEx without its
// end, and the cells arriving after the cut land nowhere.
TEST_F(RecordingTest, ASysExCutByTheEndOfThePassStaysOut) {
  UseTwoInputPortsWithSmallBuffers();
  RecordFromStop();
  InjectAt(100, {0x90, 60, 100});
  InjectAt(150, {0x80, 60, 0});
  // 2400 bytes in pieces of 40, one every 10 ms from 600 ms to 1190 ms:
  // the pass stops in the middle, after a note of the other port.
  InjectInPieces(600, SysEx(2398, 3), 40, 0);
  InjectAt(800, {0x91, 70, 100}, 1);
  InjectAt(850, {0x81, 70, 0}, 1);
  RunMs(900);
  StopAndTake();
  RunMs(600);  // the rest arrives after the stop
  std::vector<PlacedTake> takes = Takes();
  ASSERT_EQ(takes.size(), 1u);
  std::vector<TakeEvent> events = EventsOf(takes[0].sequence);
  std::vector<uint8_t> statuses;
  for (const TakeEvent& e : events) statuses.push_back(e.status);
  EXPECT_EQ(statuses, (std::vector<uint8_t>{0x90, 0x91})) << "the notes only";
  // The next pass records a whole SysEx of the same port again (the takes
  // of the record track may be packed into one sequence).
  const Bytes again = SysEx(30, 9);
  InjectAt(100, again);
  InjectAt(200, {0x90, 62, 90});
  InjectAt(250, {0x80, 62, 0});
  RecordFromStop();
  RunMs(300);
  StopAndTake();
  std::vector<TakeEvent> all;
  for (const PlacedTake& t : Takes()) {
    std::vector<TakeEvent> e = EventsOf(t.sequence);
    all.insert(all.end(), e.begin(), e.end());
  }
  int sysEx = 0;
  int notes = 0;
  for (const TakeEvent& e : all) {
    notes += e.status == 0x90;
    if (e.status != 0xF0) continue;
    ++sysEx;
    EXPECT_TRUE(e.ended);
    EXPECT_EQ(e.sysEx, DataOf(again));
  }
  EXPECT_EQ(sysEx, 1);
  EXPECT_EQ(notes, 2);
}

// Two input ports at once: the SysEx of each is recorded whole while the
// other port's notes and SysEx arrive in between, each after the events
// that came before it.
TEST_F(RecordingTest, SysExFromTwoPortsAtOnceIsRecordedWholeEach) {
  UseTwoInputPortsWithSmallBuffers();
  const Bytes first = SysEx(1198, 1);   // port 0, from 100 ms to 290 ms, 60 bytes every 10 ms
  const Bytes second = SysEx(178, 40);  // port 1, from 150 ms to 200 ms, 30 bytes every 10 ms
  RecordFromStop();
  InjectInPieces(100, first, 60, 0);
  InjectAt(125, {0x91, 40, 100}, 1);
  InjectAt(140, {0x81, 40, 0}, 1);
  InjectInPieces(150, second, 30, 1);
  InjectAt(230, {0x91, 43, 90}, 1);
  InjectAt(240, {0x81, 43, 0}, 1);
  InjectAt(320, {0x90, 50, 80}, 0);
  InjectAt(340, {0x80, 50, 0}, 0);
  RunMs(500);
  StopAndTake();

  std::vector<PlacedTake> takes = Takes();
  ASSERT_EQ(takes.size(), 1u);
  std::vector<TakeEvent> events = EventsOf(takes[0].sequence);
  std::vector<uint8_t> statuses;
  for (const TakeEvent& e : events) statuses.push_back(e.status);
  // Port 0's SysEx began first; port 1's notes and its whole SysEx came
  // while it was still arriving; port 0's note after its end.
  EXPECT_EQ(statuses, (std::vector<uint8_t>{0xF0, 0x91, 0xF0, 0x91, 0x90}));
  for (size_t k = 1; k < events.size(); ++k) EXPECT_LE(events[k - 1].position, events[k].position) << k;
  ASSERT_EQ(events.size(), 5u);
  EXPECT_TRUE(events[0].ended);
  EXPECT_EQ(events[0].sysEx, DataOf(first));
  EXPECT_TRUE(events[2].ended);
  EXPECT_EQ(events[2].sysEx, DataOf(second));
  EXPECT_EQ(NotesOf(takes[0].sequence).size(), 3u);
  for (const TakeNote& n : NotesOf(takes[0].sequence)) EXPECT_GT(n.length, 0) << "note " << n.key << " has its length";
}

TEST_F(RecordingTest, AnEmptyPassPlacesNothing) {
  struct Case {
    const char* name;
    uint8_t options;  // +309
    uint8_t restart;  // +235
    bool announced;
  };
  const Case cases[] = {
      {"quiet", 0x00, 1, false},
      {"announce without the restart switch", 0x10, 0, false},
      {"announced", 0x10, 1, true},
  };
  for (const Case& c : cases) {
    SongHeaderRef(song).SetRecordOptions(c.options);
    SongHeaderRef(song).SetRecordRestart(c.restart);
    ResetChangeNotices();
    ASSERT_EQ(PrepareRecording(), 1) << c.name;
    EXPECT_EQ(SongHeaderRef(song).Recording(), 1);
    EXPECT_LT(RecordWindowStart(), RecordWindowEnd()) << "the record window opened";
    StopRecording();
    EXPECT_EQ(SongHeaderRef(song).Recording(), 0) << c.name;
    EXPECT_GT(RecordWindowStart(), RecordWindowEnd()) << "the record window closed";
    EXPECT_TRUE(Takes().empty()) << c.name;
    bool posted = false;
    // The events notice of the folder (merged with the removal notices).
    for (const Notice& n : Notices()) posted |= (n.code == CN_EVENTS || n.code == CN_EVENTS_REMOVED) && n.value == root;
    EXPECT_EQ(posted, c.announced) << c.name;
  }
}

TEST_F(RecordingTest, PunchRecordsOnlyInsideTheRecordWindow) {
  SongHeaderRef shown = SongBlockRef(song).Display();
  shown.SetLeftLocator(kBar1 + kBar);       // 2 s in
  shown.SetRightLocator(kBar1 + 2 * kBar);  // 4 s in
  SongHeaderRef(song).SetPunch(1);
  SongHeaderRef(song).SetCycle(0);
  UpdateLocatorMarkers();
  RecordFromStop();
  EXPECT_EQ(RecordWindowStart(), kBar1 + kBar);
  EXPECT_EQ(RecordWindowEnd(), kBar1 + 2 * kBar);
  InjectAt(500, {0x90, 50, 70});
  InjectAt(700, {0x80, 50, 0});
  InjectAt(2500, {0x90, 60, 100});
  InjectAt(2700, {0x80, 60, 0});
  InjectAt(4500, {0x90, 70, 90});
  InjectAt(4700, {0x80, 70, 0});
  RunMs(5000);
  StopAndTake();
  std::vector<PlacedTake> takes = Takes();
  ASSERT_EQ(takes.size(), 1u);
  std::vector<TakeNote> notes = NotesOf(takes[0].sequence);
  ASSERT_EQ(notes.size(), 1u) << "only the note inside the punch range";
  EXPECT_EQ(notes[0].key, 60);
  EXPECT_NEAR(notes[0].length, TicksOf(200), 2);
}

TEST_F(RecordingTest, RecordFromBeyondThePunchRangeStartsAtThePunchIn) {
  SongHeaderRef shown = SongBlockRef(song).Display();
  shown.SetLeftLocator(kBar1 + 2 * kBar);
  shown.SetRightLocator(kBar1 + 4 * kBar);
  SongHeaderRef(song).SetPunch(1);
  SongHeaderRef(song).SetCycle(0);
  UpdateLocatorMarkers();
  LocateSongPosition(kBar1 + 8 * kBar, 0);
  RecordCommand(0);
  EXPECT_EQ(SongHeaderRef(song).Position(), kBar1 + 2 * kBar);
  EXPECT_EQ(SongHeaderRef(song).Playing(), 1);
}

TEST_F(RecordingTest, CycleRecordingMakesOneTakePerTurnWithMaterial) {
  SongHeaderRef shown = SongBlockRef(song).Display();
  shown.SetLeftLocator(kBar1);
  shown.SetRightLocator(kBar1 + kBar);  // a turn of 2 s
  shown.SetCycle(1);
  shown.SetPunch(0);
  CycleCommand();
  RecordFromStop();
  // Notes in turns 1, 2 and 4; none in turn 3.
  for (int turn : {0, 1, 3}) {
    uint8_t key = static_cast<uint8_t>(60 + turn);
    InjectAt(turn * 2000 + 500, {0x90, key, 100});
    InjectAt(turn * 2000 + 900, {0x80, key, 0});
  }
  for (int ms = 0; ms < 7500; ms += 250) {
    RunMs(250);
    uperiodic();  // the idle poll places the takes of the turns
  }
  StopAndTake();
  EXPECT_EQ(TakeCount(), 3) << "one take per turn that held material";
  // Each take was placed selected on the record track, so the passes are
  // merged into one object there.
  std::vector<PlacedTake> takes = Takes();
  ASSERT_EQ(takes.size(), 1u);
  EXPECT_EQ(takes[0].track, 1);
  std::vector<TakeNote> notes = NotesOf(takes[0].sequence);
  ASSERT_EQ(notes.size(), 3u);
  std::vector<int> keys;
  for (const TakeNote& n : notes) {
    keys.push_back(n.key);
    EXPECT_NEAR(n.length, TicksOf(400), 2) << n.key;
    EXPECT_NEAR(n.position, notes[0].position, 3) << "each turn starts at the left locator";
  }
  std::sort(keys.begin(), keys.end());
  EXPECT_EQ(keys, (std::vector<int>{60, 61, 63}));
}

TEST_F(RecordingTest, RecordWhileRecordingReturnsToTheStartAndKeepsTheInterruptedTake) {
  RecordFromStop();
  InjectAt(200, {0x90, 60, 100});
  InjectAt(400, {0x80, 60, 0});
  RunMs(1000);
  RecordCommand(0);
  EXPECT_LT(SongHeaderRef(song).Position(), kBar1 + TicksOf(100) * kTicks) << "back to the record start";
  EXPECT_EQ(SongHeaderRef(song).Recording(), 1);
  InjectAt(300, {0x90, 62, 90});
  InjectAt(500, {0x80, 62, 0});
  RunMs(1000);
  StopAndTake();
  EXPECT_EQ(TakeCount(), 2) << "the interrupted pass and the new one";
  std::vector<PlacedTake> takes = Takes();
  ASSERT_EQ(takes.size(), 1u) << "both selected on the record track: merged";
  std::vector<TakeNote> notes = NotesOf(takes[0].sequence);
  ASSERT_EQ(notes.size(), 2u);
  std::vector<int> keys{notes[0].key, notes[1].key};
  std::sort(keys.begin(), keys.end());
  EXPECT_EQ(keys, (std::vector<int>{60, 62}));
  // The first pass starts with the first engine tick after the command,
  // within the timer's period; the second at once.
  EXPECT_NEAR(std::abs(notes[1].position - notes[0].position), TicksOf(100), 16) << "both from the record start";
}

TEST_F(RecordingTest, ARecordTrackChangeWhileRecordingPlacesThePartSoFarAndRecordsOn) {
  RecordFromStop();
  InjectAt(100, {0x90, 60, 100});
  InjectAt(300, {0x80, 60, 0});
  RunMs(500);
  SetRecordTrack(2, root);
  EXPECT_EQ(SongHeaderRef(song).RecordTrack(), 2);
  EXPECT_EQ(SongHeaderRef(song).Recording(), 1) << "recording goes on";
  EXPECT_EQ(ThruObject(), kTrackTwoObject) << "thru follows the new track's instrument";
  std::vector<PlacedTake> part = Takes();
  ASSERT_EQ(part.size(), 1u) << "the part so far is placed at once";
  EXPECT_EQ(part[0].track, 1);
  InjectAt(100, {0x90, 62, 90});
  InjectAt(300, {0x80, 62, 0});
  RunMs(500);
  StopAndTake();
  std::vector<PlacedTake> takes = Takes();
  ASSERT_EQ(takes.size(), 2u);
  for (const PlacedTake& t : takes) {
    std::vector<TakeNote> notes = NotesOf(t.sequence);
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].key, t.track == 1 ? 60 : 62) << t.track;
  }
  bool thruOnTwo = false;
  for (const testing::PortMessage& m : Log(2)) thruOnTwo |= m.bytes == Bytes{0x91, 62, 90};
  EXPECT_TRUE(thruOnTwo) << "the second note went thru track 2's instrument";
}

TEST_F(RecordingTest, PreparingIsRefusedWithoutARecordTarget) {
  struct Case {
    const char* name;
    int16_t folder, track;
    int16_t result;
    const char* alert;
  };
  const Case cases[] = {
      {"no folder", -1, 1, 0, "[1][No Recording Track|specified][Cancel]"},
      {"no track", static_cast<int16_t>(root), 0, 0, "[1][No Recording Track|specified][Cancel]"},
      {"both", static_cast<int16_t>(root), 1, 1, nullptr},
  };
  for (const Case& c : cases) {
    AlertLog::Texts().clear();
    SongHeaderRef(song).SetRecordFolder(c.folder);
    SongHeaderRef(song).SetRecordTrack(c.track);
    EXPECT_EQ(PrepareRecording(), c.result) << c.name;
    EXPECT_EQ(SongHeaderRef(song).Recording(), c.result) << c.name;
    if (c.alert) {
      ASSERT_EQ(AlertLog::Texts().size(), 1u) << c.name;
      EXPECT_EQ(AlertLog::Texts()[0], c.alert);
    } else {
      EXPECT_TRUE(AlertLog::Texts().empty()) << c.name;
      EXPECT_EQ(PrepareRecording(), 1) << "already recording: the recording byte";
      StopRecording();
    }
  }
}

TEST_F(RecordingTest, TakingWithoutAFolderOrTrackPlacesNothing) {
  AlertLog::Texts().clear();
  SongHeaderRef(song).SetRecordFolder(-1);
  EXPECT_EQ(TakeRecording(0), 0);
  ASSERT_EQ(AlertLog::Texts().size(), 1u);
  EXPECT_EQ(AlertLog::Texts()[0], "[3][No Recording Folder|specified!][ABORT]");
  AlertLog::Texts().clear();
  int32_t n = NewSeqWith({testing::Note(kBar1, 60, 100), testing::Length(kQuarter)});
  PlaceTake(n, root, 0, 0, 0);
  ASSERT_EQ(AlertLog::Texts().size(), 1u);
  EXPECT_EQ(AlertLog::Texts()[0], "[3][No Recording Track|specified!][ABORT]");
  EXPECT_TRUE(Takes().empty());
}

TEST_F(RecordingTest, TrackInstrumentHelpers) {
  Ptr32 click = host::Load32(AllocEnvironmentObject(9, -1, -1, 0));
  ASSERT_NE(click, 0u);
  StoreTrackInstrument(3, root, 12);
  struct Case {
    const char* name;
    int32_t track;
    int16_t instrument, channel;
  };
  const Case cases[] = {
      {"an instrument on channel 1", 1, kTrackOneObject, 0},
      {"an instrument on channel 2", 2, kTrackTwoObject, 1},
      {"the MIDI click is no instrument", 3, 12, kNotAnInstrument},
      {"no such track", 99, kNoTrack, kNoTrackChannel},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GetTrackInstrument(c.track, root), c.instrument) << c.name;
    EXPECT_EQ(GetTrackChannelByte(c.track, root), c.channel) << c.name;
  }
  EXPECT_EQ(GetTrackInstrument(1, -1), kNoTrack) << "no folder";
  EXPECT_EQ(GetRecordTrackInstrument(), kTrackOneObject);
  EXPECT_EQ(StoreTrackInstrument(-1, root, kTrackTwoObject), 0) << "a negative track is the record track";
  EXPECT_EQ(GetTrackInstrument(1, root), kTrackTwoObject);
  EXPECT_EQ(StoreTrackInstrument(1, root, 0x8040), kNoTrack) << "bit 15";
  EXPECT_EQ(StoreTrackInstrument(99, root, 64), kNoTrack);
  EXPECT_EQ(GetTrackInstrument(1, root), kTrackTwoObject) << "unchanged by the refusals";
}

TEST_F(RecordingTest, ATakeNameFromADeviceNeverPassesItsField) {
  // An alias-named instrument whose first cable leads to a device object
  // (type 18) with a name length byte far beyond the field.
  Ptr32 deviceSlot = AllocEnvironmentObject(18, -1, 200, 0);
  ASSERT_NE(deviceSlot, 0u);
  Ptr32 instrument = host::Load32(AllocEnvironmentObject(0, 200, 72, 0));
  ASSERT_NE(instrument, 0u);
  Ptr32 device = GetSongItem(song, kEnvObjectList, 200);
  ASSERT_TRUE(InSongBlock(song, device, 103));
  host::Store8(device, 102, 250);
  EnvObjectRef(instrument).SetName(' ', "@alias");
  InstrumentPartRef(instrument).SetProgram(3);
  StoreTrackInstrument(1, root, 72);
  char field[40];
  std::memset(field, 0x5A, sizeof field);
  GetTrackObjectName(1, root, field);
  const char* text = DefaultInstrumentName(72, 3, 0);
  size_t count = std::min<size_t>(std::strlen(text), 31);
  EXPECT_EQ(std::string(field + 1, count), std::string(text, count)) << "the default name from the second byte";
  for (size_t k = 32; k < sizeof field; ++k) EXPECT_EQ(field[k], 0x5A) << "nothing past the 32 bytes, " << k;
  std::memset(field, 0x5A, sizeof field);
  GetTrackObjectName(99, root, field);
  EXPECT_EQ(field[0], 0x5A) << "no track: nothing written";
}

TEST_F(RecordingTest, TheThruObjectFollowsTheRecordTrack) {
  SongHeaderRef h(song);
  Ptr32 two = GetSongItem(song, kEnvObjectList, kTrackTwoObject);
  // The record settings' LaunchParameters: transpose 5, dynamics byte.
  RecordSettings()[18] = 3;
  RecordSettings()[19] = 5;
  RecordSettings()[20] = 6;
  RecordSettings()[21] = 0x86;
  struct Case {
    const char* name;
    int16_t track;
    uint8_t noTranspose;  // the object's +58
    int32_t compared;     // +126
    int32_t object;
    uint8_t transpose;
    bool noThru;          // +303 bit 0
  };
  const Case cases[] = {
      {"track 1", 1, 0, 0, kTrackOneObject, 5, false},
      {"track 2, an object that takes no transpose", 2, 1, 0, kTrackTwoObject, 0, false},
      {"track 2 is the compared object", 2, 0, kTrackTwoObject, kTrackTwoObject, 5, true},
      {"no such track: no thru object, which is +126's 0", 999, 0, 0, 0, 5, true},
  };
  for (const Case& c : cases) {
    h.SetRecordTrack(c.track);
    EnvObjectRef(two).SetNoTranspose(c.noTranspose);
    host::Store32(song, 126, static_cast<uint32_t>(c.compared));
    SelectThruFromRecordTrack();
    EXPECT_EQ(ThruObject(), c.object) << c.name;
    EXPECT_EQ(RecordObjectNumber(), c.object) << c.name;
    if (c.object) {
      EXPECT_EQ(h.RecordInputObject(), GetSongItem(song, kEnvObjectList, c.object)) << c.name;
    }
    EXPECT_EQ(ThruParameters()[0], 3) << c.name;
    EXPECT_EQ(ThruParameters()[1], c.transpose) << c.name;
    EXPECT_EQ((host::Load8(song, 303) & 1) != 0, c.noThru) << c.name;
  }
}

TEST_F(RecordingTest, ThruOffNowIsRefusedInsideTheEditLock) {
  AlertLog::Texts().clear();
  dirty();
  ThruOffNow();
  EndSongEditQuiet();
  ASSERT_EQ(AlertLog::Texts().size(), 1u);
  EXPECT_EQ(AlertLog::Texts()[0], "[1][Can't send 'ThruOff'|during Reorganisation!][EXIT]");
}

TEST_F(RecordingTest, ThruOffNowEndsHeldThruNotes) {
  InjectAt(10, {0x90, 60, 100});
  InjectAt(20, {0x90, 64, 100});
  RunMs(50);
  ASSERT_EQ(HeldNoteCount(), 2);
  for (int p = 0; p < 2; ++p) host::ClearVirtualMidiCapture(static_cast<host::UINT>(p));
  start = host::ClockMicros();
  ThruOffNow();
  RunMs(20);
  std::vector<Bytes> offs;
  for (const testing::PortMessage& m : Log(1)) {
    if (m.bytes.size() == 3 && (m.bytes[0] & 0xF0) != 0xF0) offs.push_back(m.bytes);
  }
  EXPECT_THAT(offs, ::testing::UnorderedElementsAre(Bytes{0x80, 60, 0}, Bytes{0x80, 64, 0}));
  EXPECT_EQ(HeldNoteCount(), 0);
}

}  // namespace
}  // namespace orvandel::recording_testing
