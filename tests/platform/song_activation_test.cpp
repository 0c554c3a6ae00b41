// Song activation, the default objects and the engine start.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <optional>
#include <string>

#include "engine/engine_start.h"
#include "engine/midi_input_parser.h"
#include "engine/midi_ports.h"
#include "engine/midi_timer.h"
#include "engine/output_routing.h"
#include "engine/play_nodes.h"
#include "engine/song_activation.h"
#include "host/kernel/clock.h"
#include "host/mm/mm_timer.h"
#include "host/mm/virtual_midi.h"
#include "song/default_objects.h"
#include "song/environment_object.h"
#include "song/list_item.h"
#include "tests/platform/song_file_support.h"

namespace orvandel::testing {
namespace {

// Activates songs and starts and stops the sequencer engine against virtual devices, then reads
// the results back from the song block, the engine's state and the recorded alerts. The base
// fixture supplies a freshly loaded `song`; SetUp adds a frozen clock, one virtual input and two
// outputs. Tests make the song current before they look up its objects, and bring it to the top or
// start the engine where they need that. Preferences, active song and ports are shared by the
// whole process, so TearDown puts them back before the base fixture ends.
class SongActivationTest : public SongFileFixture {
 protected:
  // The engine start opens real ports: virtual ones, in virtual time (the
  // timer chain fires only when a test advances the clock), with the port
  // keys written into a home of the test's own.
  void SetUp() override {
    SongFileFixture::SetUp();
    std::string pattern = (std::filesystem::temp_directory_path() / "orvandel-start-XXXXXX").string();
    // mkdtemp overwrites the six X's in place, so it needs the string's own buffer, and home_ is
    // copied only afterwards.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    home_ = pattern;
    // The base SetUp has already pointed ORVANDEL_HOME at its own folder, so this normally saves
    // that path. The two homes nest: TearDown restores this one first, then the base restores the
    // process's.
    if (const char* old = getenv("ORVANDEL_HOME")) oldHome_ = old;
    setenv("ORVANDEL_HOME", home_.c_str(), 1);
    host::UseVirtualClock(1'000'000);
    host::ResetMultimediaTimer();
    ASSERT_TRUE(host::ConfigureVirtualMidi(host::MidiPortNames{{"In A"}, {"Out A", "Out B"}}));
  }
  void TearDown() override {
    // No song may be active once the base fixture ends, so the song is taken out first, while the
    // engine can still be running.
    TopSong(0);
    ShutdownSequencerEngine();
    Preferences().SetSharedOptions(0);
    Preferences().SetEngineOptions(0);
    SetResetSendsMixerReset(false);
    TakeMixerResetRequest();
    host::ResetMultimediaTimer();
    host::UseRealClock();
    host::ConfigureVirtualMidi(host::MidiPortNames{{}, {"MIDI Out 1", "MIDI Out 2"}});
    if (oldHome_) setenv("ORVANDEL_HOME", oldHome_->c_str(), 1);
    else unsetenv("ORVANDEL_HOME");
    std::error_code ec;
    std::filesystem::remove_all(home_, ec);
    SongFileFixture::TearDown();
  }
  std::string home_;
  std::optional<std::string> oldHome_;
  // Reads at most 32 bytes, so a name without a terminating zero in that range does not run on
  // into the bytes behind it.
  std::string ObjectName(int32_t n) {
    EnvObjectRef o(GetEnvObject(n));
    return std::string(reinterpret_cast<const char*>(o.NameField()), strnlen(reinterpret_cast<const char*>(o.NameField()), 32));
  }
};

TEST_F(SongActivationTest, ANewSongHasItsDefaultObjects) {
  SetCurrentSong(song);
  EnvObjectRef click(GetEnvObject(12));
  EXPECT_EQ(click.Type(), 9);
  EXPECT_EQ(ObjectName(12), " MIDI Click");
  EXPECT_EQ(click.X(), 336);
  EXPECT_EQ(click.ObjectFlags() & 1, 1);
  int instruments = 0, automation = 0;
  // Every fourth object number from 64 to 128 makes 17 objects: n = 64 gives i = 1, n = 128 gives
  // i = 17. The last one is the automation object, at X = 7 + 16 * 48 = 775.
  for (int32_t n = 64; n < 64 + 4 * 17; n += 4) {
    EnvObjectRef o(GetEnvObject(n));
    ASSERT_EQ(o.Type(), 0) << n;
    InstrumentPartRef part(o.Address());
    int i = (n - 64) / 4 + 1;
    EXPECT_EQ(o.X(), 7 + (i - 1) * 48) << n;
    EXPECT_EQ(o.Y(), 79) << n;
    EXPECT_EQ(part.Port(), 1) << n;
    if (i <= 16) {
      ++instruments;
      EXPECT_EQ(ObjectName(n), " *New ") << n;
      EXPECT_EQ(part.Channel(), i - 1) << n;
      // Both tables are indexed by the zero-based channel, since instrument i plays on channel i -
      // 1.
      static const uint16_t programs[16] = {0, 33, 3, 4, 48, 50, 11, 28, 16, 0, 7, 45, 61, 73, 83, 97};
      static const int16_t icons[16] = {3, 78, 4, 2, 108, 262, 112, 63, 52, 13, 178, 106, 124, 139, 176, 263};
      EXPECT_EQ(part.Program(), programs[i - 1]) << n;
      EXPECT_EQ(o.Icon(), icons[i - 1]) << n;
      // Odd colour numbers with one left out: i = 5 gives 9 and i = 6 gives 13, so 11 is skipped.
      EXPECT_EQ(o.ColorIndex(), i <= 5 ? 2 * i - 1 : 2 * i + 1) << n;
    } else {
      ++automation;
      EXPECT_EQ(ObjectName(n), " Automation");
      // The cast compares the low byte alone, so the check holds whether the accessor returns the
      // channel signed or unsigned.
      EXPECT_EQ(static_cast<uint8_t>(part.Channel()), 255);
      EXPECT_EQ(o.Icon(), 304);
    }
  }
  EXPECT_EQ(instruments, 16);
  EXPECT_EQ(automation, 1);
  EnvObjectRef wave(GetEnvObject(32));
  EXPECT_EQ(wave.Type(), 21);
  EXPECT_EQ(ObjectName(32), " WAVE");
  EXPECT_EQ(wave.Icon(), 262);
  EXPECT_EQ(wave.X(), 300);
}

TEST_F(SongActivationTest, OldInstrumentIconsAreConvertedOnceOnLoad) {
  SetCurrentSong(song);
  EnvObjectRef(GetEnvObject(0)).SetIcon(286);
  // Loading the song may already have run this job, so the test compares against a count taken
  // here and not against zero.
  int renumbered = ObjectListJobRuns(1038);
  alerts().clear();
  CreateDefaultObjects();
  EXPECT_EQ(alerts(), std::vector<std::string>{"[1][Instrument Icons converted][Exit]"});
  EXPECT_EQ(ObjectListJobRuns(1038), renumbered + 1);
  EXPECT_EQ(EnvObjectRef(GetEnvObject(0)).Icon(), 307);
  alerts().clear();
  CreateDefaultObjects();
  EXPECT_TRUE(alerts().empty()) << "once";
}

TEST_F(SongActivationTest, TheLoadStepsRunTheObjectListJobs) {
  SetCurrentSong(song);
  // The conversion renumbers every later icon, not only object 0's.
  EnvObjectRef(GetEnvObject(0)).SetIcon(286);
  // Both icons move by the same 21: 286 becomes 307 and 290 becomes 311.
  EnvObjectRef(GetEnvObject(32)).SetIcon(290);
  // The repair clears a slot that leads to the sequence list.
  ASSERT_GT(ListSize(kEnvObjectList), 4u * 40);
  // List slots are four bytes wide, so this is slot 40; the size check before it makes sure the
  // slot exists.
  Ptr32 slot = ListStart(song, kEnvObjectList) + 4 * 40;
  ListSlotRef(slot).SetItem(PseqOf(song));
  CreateDefaultObjects();
  EXPECT_EQ(EnvObjectRef(GetEnvObject(32)).Icon(), 311);
  EXPECT_EQ(EnvObjectRef(GetEnvObject(0)).Icon(), 307);
  EXPECT_EQ(ListSlotRef(slot).Item(), NullObjectOf(song));
}

TEST_F(SongActivationTest, TopSong) {
  SetCurrentSong(song);
  SongHeaderRef(song).SetSmpteFormat(3);
  EXPECT_EQ(TopSong(song), song);
  EXPECT_EQ(ActiveSong(), song);
  EXPECT_EQ(PlayingSong(), song);
  EXPECT_EQ(SongHeaderRef(song).ActiveState(), 1);
  EXPECT_EQ(AppliedSmpteFormat(), 3);
  EXPECT_EQ(ReadBusyByte(song), kBusyRebuild) << "the engine rebuilds its nodes";
  EXPECT_GT(CachedSongEndTime(), CachedSongStartTime());
  // The active song again: nothing happens.
  WriteBusyByte(song, kBusyValid);
  // The busy byte was just set to valid, so a second activation that asked for a rebuild would
  // show up in the next check.
  EXPECT_EQ(TopSong(song), song);
  EXPECT_EQ(ReadBusyByte(song), kBusyValid);
  // An illegal block is refused and no song is active.
  Ptr32 junk = MakeSongBlock(4096);
  alerts().clear();
  EXPECT_EQ(TopSong(junk), 0u);
  EXPECT_EQ(alerts(), std::vector<std::string>{"[3][Can't top this illegal song][Abort]"});
  EXPECT_EQ(ActiveSong(), 0u);
  EXPECT_EQ(PlayingSong(), 0u);
}

TEST_F(SongActivationTest, PortsAreReleasedInTheBackgroundOnlyWhenAsked) {
  // The argument is true when the program goes to the background and false when it comes back.
  AppActivationHook(true);
  EXPECT_FALSE(MidiPortsOpen()) << "nothing before the engine started";
  ASSERT_EQ(InitSequencerEngine(), 0);
  EXPECT_TRUE(SequencerEngineStarted());
  EXPECT_TRUE(MidiPortsOpen());
  EXPECT_EQ(MidiOutputRecordCount(), 2) << "the real devices are open";
  EXPECT_TRUE(MidiTimerRunning());
  EXPECT_EQ(TempoRateLimit(), 0xFFFFFF);
  EXPECT_EQ(host::Load32(SharedEmptyList()), kEndMarker);
  struct Case {
    uint8_t option;
    uint8_t playing;
    bool openInBackground;
  };
  SetCurrentSong(song);
  TopSong(song);
  // Bit 0x04 asks for the release, but a playing song overrides it: only the case with the bit set
  // and playing 0 closes the ports.
  for (Case c : {Case{0, 0, true}, Case{0x04, 0, false}, Case{0x04, 1, true}}) {
    Preferences().SetSharedOptions(c.option);
    SongHeaderRef(song).SetPlaying(c.playing);
    AppActivationHook(true);
    EXPECT_EQ(MidiPortsOpen(), c.openInBackground) << int{c.option} << " " << int{c.playing};
    EXPECT_EQ(MidiOutputRecordCount(), c.openInBackground ? 2 : 0);
    EXPECT_EQ(MidiTimerRunning(), c.openInBackground);
    AppActivationHook(false);
    EXPECT_TRUE(MidiPortsOpen()) << "coming back reopens them";
    EXPECT_EQ(MidiOutputRecordCount(), 2);
  }
  SongHeaderRef(song).SetPlaying(0);
  ShutdownSequencerEngine();
  EXPECT_FALSE(SequencerEngineStarted());
  EXPECT_FALSE(MidiPortsOpen());
  EXPECT_EQ(MidiOutputRecordCount(), 0);
  EXPECT_FALSE(MidiTimerRunning());
}

// What the start sets up for the engine besides the ports: the input cable
// back to 1, the play-node pool, and the reset's mixer option taken from
// the Preferences engine byte.
TEST_F(SongActivationTest, TheStartPreparesInputNodesAndTheResetOption) {
  struct Case {
    uint8_t engineByte;
    bool mixerReset;
  };
  // Bit 0x04 alone decides: 0x05 contains it and asks for the mixer reset, 0x03 does not.
  for (Case c : {Case{0x04, true}, Case{0x00, false}, Case{0x03, false}, Case{0x05, true}}) {
    Preferences().SetEngineOptions(c.engineByte);
    // Values other than 1 on two different inputs, so that reading 1 afterwards proves the start
    // wrote them.
    InputParserState(0).cable.store(5);
    InputParserState(9).cable.store(2);
    ASSERT_EQ(InitSequencerEngine(), 0);
    EXPECT_EQ(InputParserState(0).cable.load(), 1) << int{c.engineByte};
    EXPECT_EQ(InputParserState(9).cable.load(), 1);
    EXPECT_EQ(FreePlayNodeCount(), kPlayNodePoolSize) << "the pool exists before the timer runs";
    EXPECT_EQ(ActivePlayNodeCount(), 0);
    // None of the cases sets bit 0x80, so it must come from the start itself.
    EXPECT_EQ(Preferences().EngineOptions() & 0x80, 0x80);
    // Drops a request left from earlier, so the check below sees only what SendResetMessages asked
    // for.
    TakeMixerResetRequest();
    SendResetMessages();
    EXPECT_EQ(TakeMixerResetRequest(), c.mixerReset) << int{c.engineByte};
    ShutdownSequencerEngine();
    EXPECT_FALSE(MidiPortsOpen());
  }
}

TEST_F(SongActivationTest, ObjectHelpers) {
  const int16_t icons[16] = {3, 112, 52, 63, 78, 108, 262, 124, 142, 139, 176, 263, 265, 228, 250, 264};
  // Each group of eight programs shares an icon: 33 / 8 = 4 gives 78. The default instruments do
  // not always follow this table; program 3 has icon 4 there but 3 here.
  for (int program = 0; program < 128; ++program) EXPECT_EQ(IconForGmProgram(program), icons[program / 8]) << program;
  EXPECT_EQ(CopyText(Text("Automation"), 4), "Auto");
  SetCurrentSong(song);
  int32_t n = CreateNamedObject(6, 10, 20, Text("Staff"), 0);
  ASSERT_GT(n, 0);
  EXPECT_EQ(LastCreatedObject(), n);
  // The stored name gains a leading space, as the default objects' names have.
  EXPECT_EQ(ObjectName(n), " Staff");
  // Style codes of type-6 objects.
  Ptr32 object = GetEnvObject(n);
  struct Case {
    uint8_t flags, code, upgraded;
  };
  // An upgrade keeps bit 7, sets 0x30 and clears the rest: 45 is 0x2D and becomes 0x30, 0x85
  // becomes 0xB0. Code 46, code 0xC5 and an object with flag 0x80 stay as they are.
  for (Case c : {Case{0, 0, 0x30}, Case{0, 45, 0x30 | (45 & 0xB0)}, Case{0, 46, 46}, Case{0, 47, 0x30 | (47 & 0xB0)},
                 Case{0, 0x85, 0xB0}, Case{0, 0xC5, 0xC5}, Case{0x80, 5, 5}}) {
    host::Store8(object, 64, c.flags);
    host::Store8(object, 69, c.code);
    UpgradeObjectStyles();
    EXPECT_EQ(host::Load8(object, 69), c.upgraded) << int{c.code};
  }
}

}  // namespace
}  // namespace orvandel::testing
