// Resending the root folder's instruments: every track of the root folder
// has its instrument's initial settings sent once more through the engine;
// tracks of other folders and tracks without an object send nothing, and a
// damaged track table is not read past the song.
#include "song/root_instruments.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "engine/engine_clock.h"
#include "engine/engine_commands.h"
#include "engine/midi_ports.h"
#include "engine/midi_timer.h"
#include "host/kernel/clock.h"
#include "host/mm.h"
#include "song/environment_object.h"
#include "song/environment_objects.h"
#include "song/event_cell.h"
#include "song/list_item.h"
#include "song/list_items.h"
#include "song/sequence_header.h"
#include "song/sequences.h"
#include "song/song_header.h"
#include "song/track_tables.h"
#include "tests/song/event_test_support.h"

namespace orvandel {
namespace {

// What the engine sent for an object: its number, the status and data.
struct Sent {
  int32_t object;
  uint8_t status;
  // For a controller the high byte is its number and the low byte its value; for a program change
  // the word is the program itself.
  uint16_t data;
  friend bool operator==(const Sent&, const Sent&) = default;
};
// Lets a failed comparison print readable entries. The object is written before the switch to hex,
// so volume 100 on object 64 reads {64 b0 764}. The stream is set back to decimal at the end.
std::ostream& operator<<(std::ostream& os, const Sent& s) {
  return os << "{" << s.object << " " << std::hex << int(s.status) << " " << s.data << std::dec << "}";
}
// Guards the list that RecordCommand fills and Run empties.
std::mutex sentMutex;
std::vector<Sent> sent;
// Keeps commands with code 12 and drops the others, so the tests can compare whole lists. The
// status and data are copied out of the cell here, and no pointer to it is held after the call.
void RecordCommand(const EngineCommand& c) {
  if (c.code != 12) return;
  std::lock_guard lock(sentMutex);
  sent.push_back(Sent{c.value1, static_cast<uint8_t>(EventCellRef(c.pointer).Word() & 0xFF),
                      EventCellRef(c.pointer).Data()});
}

class RootInstrumentsTest : public testing::EventSongFixture {
 protected:
  void SetUp() override {
    EventSongFixture::SetUp();
    namespace fs = std::filesystem;
    // mkdtemp writes the final name over the X characters, so it needs a writable string; the
    // pattern is the directory's path afterwards.
    std::string pattern = (fs::temp_directory_path() / "orvandel-resend-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    home_ = pattern;
    // Read before the variable is overwritten. TearDown takes an empty string to mean that it was
    // not set.
    if (const char* old = getenv("ORVANDEL_HOME")) oldHome_ = old;
    setenv("ORVANDEL_HOME", home_.c_str(), 1);
    host::UseVirtualClock(1'000'000);
    host::ResetMultimediaTimer();
    ASSERT_TRUE(host::ConfigureVirtualMidi(host::MidiPortNames{{}, {"Synth A"}}));
    ResetEngineCommands();
    ResetEngineClock();
    SetEngineCommandObserver(RecordCommand);
    SetPlayingSong(song);
    OpenMidiPorts();
    // Two instruments (object numbers step by 4): program 7 at volume 100,
    // program 20 at volume 90.
    Instrument(64, 7, 100);
    Instrument(68, 20, 90);
    rootFolder_ = root;
    otherFolder_ = NewFolder(0);
    ASSERT_NE(otherFolder_, rootFolder_);
    // Drops whatever the setup itself sent, so that each test starts with an empty list.
    Run();
  }
  void TearDown() override {
    CloseMidiPorts();
    SetEngineCommandObserver(nullptr);
    host::UseRealClock();
    if (!oldHome_.empty()) setenv("ORVANDEL_HOME", oldHome_.c_str(), 1);
    else unsetenv("ORVANDEL_HOME");
    // With an error code, remove_all reports a failure without throwing, and the rest of the
    // teardown still runs.
    std::error_code ec;
    std::filesystem::remove_all(home_, ec);
    EventSongFixture::TearDown();
  }
  // A failed assertion here leaves only this helper; SetUp goes on and the test is marked as
  // failed.
  void Instrument(int number, uint16_t program, uint8_t volume) {
    Ptr32 slot = AllocEnvironmentObject(0, -1, number, 0);
    ASSERT_NE(slot, 0u);
    InstrumentPartRef part(ListSlotRef(slot).Item());
    part.SetProgram(program);
    part.SetVolume(volume);
    part.SetPan(0x80 | 64);  // pan off: not sent
  }
  // Appends tracks with these instruments to a folder.
  void AddTracks(int32_t folder, const std::vector<int16_t>& instruments) {
    for (int16_t instrument : instruments) {
      int32_t track = InsertTrack(folder, -1, instrument);
      ASSERT_GT(track, 0);
      // The sequence is looked up again after each insertion, not held across it, as the table has
      // just grown.
      SequenceRef(GetSeqPtr(folder)).Track(track).SetInstrument(instrument);
    }
  }
  // Moves the virtual clock on so that the engine works through what is posted, then hands out and
  // clears what was sent since the last call. The clock moves before the lock is taken, because
  // RecordCommand needs the same mutex.
  std::vector<Sent> Run() {
    host::AdvanceVirtualClock(30'000);
    std::lock_guard lock(sentMutex);
    std::vector<Sent> out = sent;
    sent.clear();
    return out;
  }
  std::string home_, oldHome_;
  int32_t rootFolder_ = -1;
  int32_t otherFolder_ = -1;
};

TEST_F(RootInstrumentsTest, EveryRootTrackSendsItsInstrumentAndNothingElseSends) {
  struct Case {
    const char* name;
    std::vector<int16_t> rootTracks;
    std::vector<int16_t> otherTracks;
    int32_t walked;
    std::vector<Sent> sends;
  };
  // An instrument sends its program first and then controller 7, the volume: 7 << 8 | 100 is
  // volume 100.
  const std::vector<Sent> of64 = {{64, 0xC0, 7}, {64, 0xB0, 7 << 8 | 100}};
  const std::vector<Sent> of68 = {{68, 0xC0, 20}, {68, 0xB0, 7 << 8 | 90}};
  std::vector<Sent> both = of64;
  both.insert(both.end(), of68.begin(), of68.end());
  std::vector<Sent> twice = both;
  twice.insert(twice.end(), of64.begin(), of64.end());
  // The walked count is of root tracks, not of sends: the last case walks three tracks and sends
  // nothing.
  const Case cases[] = {
      {"no tracks", {}, {64}, 0, {}},
      {"one track", {64}, {68}, 1, of64},
      {"tracks in order", {64, 68}, {}, 2, both},
      {"an instrument on two tracks is sent for each", {64, 68, 64}, {}, 3, twice},
      {"no object, a channel number, a number beyond the list", {0, -3, 4000}, {64}, 3, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (int32_t folder : {rootFolder_, otherFolder_}) {
      SequenceRef seq(GetSeqPtr(folder));
      // The cases share one song, so both folders are emptied first. Deleting track 1 moves the
      // next one up, and the sequence is fetched anew before its length is read again.
      while (seq.TrackTableLength() > 0) {
        ASSERT_GE(DeleteTrack(folder, 1), 1);
        seq = SequenceRef(GetSeqPtr(folder));
      }
    }
    AddTracks(rootFolder_, c.rootTracks);
    AddTracks(otherFolder_, c.otherTracks);
    // Anything the track changes sent is discarded, so the second Run holds the resend alone.
    Run();
    EXPECT_EQ(ResendRootInstruments(), c.walked);
    EXPECT_EQ(Run(), c.sends);
  }
}

TEST_F(RootInstrumentsTest, TheQuerySendsNothingAndAnswersWhetherASongIsOpen) {
  AddTracks(rootFolder_, {64});
  Run();
  EXPECT_EQ(ResendRootInstruments(kResendQuery), 1);
  EXPECT_TRUE(Run().empty());
  // The query depends on the song alone: it still answers 1 with the timer stopped, and 0 once no
  // song is current.
  StopMidiTimer();
  EXPECT_EQ(ResendRootInstruments(), 0) << "without the engine timer nothing is posted";
  EXPECT_TRUE(Run().empty());
  EXPECT_EQ(ResendRootInstruments(kResendQuery), 1);
  SetCurrentSong(0);
  EXPECT_EQ(ResendRootInstruments(kResendQuery), 0);
  EXPECT_EQ(ResendRootInstruments(), 0);
  EXPECT_TRUE(Run().empty());
  SetCurrentSong(song);
}

TEST_F(RootInstrumentsTest, ADamagedTrackTableIsNotWalked) {
  AddTracks(rootFolder_, {64});
  Run();
  // Track table lengths a damaged file may bring: running past the header's
  // events, no whole number of entries, negative.
  for (int16_t length : {int16_t{0x7FF0}, int16_t{kTrackEntrySize + 3}, int16_t{-14}}) {
    SequenceRef(GetSeqPtr(rootFolder_)).SetTrackTableLength(length);
    EXPECT_EQ(ResendRootInstruments(), 0) << length;
    EXPECT_TRUE(Run().empty()) << length;
  }
  // The same track is walked again once its length is right, which shows that the length alone
  // stopped the walk.
  SequenceRef(GetSeqPtr(rootFolder_)).SetTrackTableLength(kTrackEntrySize);
  EXPECT_EQ(ResendRootInstruments(), 1) << "the sound table again";
}

}  // namespace
}  // namespace orvandel
