// Recording on virtual ports in virtual time where the windows take part:
// Record Repeat deletes the selected take through the arrange, a take is
// named after the display name of its track's instrument, and the Record
// and metronome click keys run through the key dispatcher.
#include <gtest/gtest.h>

#include <cstdint>

#include "engine/recording.h"
#include "platform/key_commands.h"
#include "platform/preferences.h"
#include "song/song_header.h"
#include "tests/engine/recording_fixture.h"

namespace orvandel::recording_testing {
namespace {

TEST_F(RecordingTest, RecordRepeatDeletesTheSelectedTakeAndRecordsFromItsStart) {
  RecordFromStop();
  InjectAt(600, {0x90, 60, 100});
  InjectAt(800, {0x80, 60, 0});
  RunMs(1000);
  StopAndTake();
  std::vector<PlacedTake> first = Takes();
  ASSERT_EQ(first.size(), 1u);
  ASSERT_TRUE(first[0].selected);
  RecordCommand(1);
  EXPECT_EQ(SongHeaderRef(song).Recording(), 1);
  EXPECT_EQ(SongHeaderRef(song).Playing(), 1);
  EXPECT_TRUE(Takes().empty()) << "the selected take is gone";
  EXPECT_EQ(GetSeqPtr(first[0].sequence), NullObjectOf(song)) << "with its sequence";
  EXPECT_EQ(SongHeaderRef(song).Position(), first[0].songPosition & ~0xFF) << "from the deleted take's start";
  EXPECT_EQ(RecordStartPosition(), first[0].songPosition);
  InjectAt(100, {0x90, 64, 90});
  InjectAt(300, {0x80, 64, 0});
  RunMs(500);
  StopAndTake();
  std::vector<PlacedTake> again = Takes();
  ASSERT_EQ(again.size(), 1u);
  ASSERT_EQ(NotesOf(again[0].sequence).size(), 1u);
  EXPECT_EQ(NotesOf(again[0].sequence)[0].key, 64);
}

TEST_F(RecordingTest, TakesAreNamedAfterTheirTrack) {
  EnvObjectRef(GetSongItem(song, kEnvObjectList, kTrackOneObject)).SetName(' ', "Lead Synth");
  struct Case {
    const char* name;
    int instrumentOnTrack;     // -1: no object
    bool selectedNamedLaunch;  // a selected Launch on the record track named "Verse"
    uint16_t program;
    std::string expected;
    const char* alert;
  };
  // Program 6 of no bank on channel 1: the General MIDI name.
  const std::string programName(kGeneralMidiNames.Entry(5), kPatchNameLength);
  const Case cases[] = {
      {"an instrument without a program: its display name", kTrackOneObject, false, 0x0080, " Lead Synth", nullptr},
      {"an instrument with a program: its program name", kTrackOneObject, false, 0x0005, programName, nullptr},
      {"the name of the selected Launch of the same instrument", kTrackOneObject, true, 0x0080, "Verse", nullptr},
      {"no instrument: the name stays", 2000, false, 0, "Keep", "[1][Undefined Recording Track][EXIT]"},
  };
  for (const Case& c : cases) {
    AlertLog::Texts().clear();
    DeselectSeq(root, false);
    // Placing moves memory: the object is looked up afresh.
    InstrumentPartRef(GetSongItem(song, kEnvObjectList, kTrackOneObject)).SetProgram(c.program);
    StoreTrackInstrument(1, root, c.instrumentOnTrack);
    if (c.selectedNamedLaunch) {
      int32_t verse = NewSeqWith({testing::Note(kBar1, 40, 100), testing::Length(kQuarter)});
      SequenceRef(GetSeqPtr(verse)).SetName("Verse");
      Ptr32 launch = CreateSeqOnTrack(root, SongHeaderRef(song).StartOffset(), verse, 1, false);
      ASSERT_NE(launch, 0u);
      LaunchRef(launch).SetInstrument(c.instrumentOnTrack);
      SetCellSelected(launch, true);
    }
    TakeRecording(0);  // nothing pending: only the record track's selected Launch is remembered
    int32_t take = NewSeqWith({testing::Note(kBar1 + kBar, 60, 100), testing::Length(kQuarter)});
    SequenceRef(GetSeqPtr(take)).SetName("Keep");
    PlaceTake(take, root, 1, 0, 0);
    EXPECT_EQ(SequenceRef(GetSeqPtr(take)).Name(), c.expected) << c.name;
    if (c.alert) {
      ASSERT_EQ(AlertLog::Texts().size(), 1u) << c.name;
      EXPECT_EQ(AlertLog::Texts()[0], c.alert);
    }
  }
}

TEST_F(RecordingTest, AnAliasObjectGivesItsDisplayNameTheNameOfItsTarget) {
  // An alias-named instrument that sends no program (bit 7 of byte +76)
  // whose first cable leads to an instrument on channel 10: the track's
  // name is the target's, with the channel in place of its star, as the
  // object lists show it.
  Ptr32 targetSlot = AllocEnvironmentObject(0, -1, 208, 0);
  ASSERT_NE(targetSlot, 0u);
  Ptr32 aliasSlot = AllocEnvironmentObject(0, 208, 212, 0);
  ASSERT_NE(aliasSlot, 0u);
  Ptr32 target = GetSongItem(song, kEnvObjectList, 208);
  Ptr32 alias = GetSongItem(song, kEnvObjectList, 212);
  ASSERT_NE(target, 0u);
  ASSERT_NE(alias, 0u);
  EnvObjectRef(target).SetName(' ', "Synth *");
  InstrumentPartRef(target).SetChannel(9);
  EnvObjectRef(alias).SetName(' ', "@alias");
  InstrumentPartRef(alias).SetProgram(static_cast<uint16_t>((InstrumentPartRef(alias).Program() & 0xFF00) | 0x80));
  StoreTrackInstrument(1, root, 212);
  char field[40];
  std::memset(field, 0x5A, sizeof field);
  GetTrackObjectName(1, root, field);
  EXPECT_STREQ(field, " Synth 10");
  for (size_t k = 32; k < sizeof field; ++k) EXPECT_EQ(field[k], 0x5A) << "nothing past the 32 bytes, " << k;
}

// The Record and metronome click keys, run as the key dispatcher runs
// them: the keys are given to the two commands for the test and put back
// after it.
class RecordingKeysTest : public RecordingTest {
 protected:
  static constexpr int kRecordId = 7;
  static constexpr int kClickId = 474;
  static constexpr uint8_t kAllMods = kKeyModCtrl | kKeyModAlt | kKeyModShift;
  void SetUp() override {
    RecordingTest::SetUp();
    savedRecord_ = KeyAssignmentRef(kRecordId).Get();
    savedClick_ = KeyAssignmentRef(kClickId).Get();
    KeyAssignmentRef(kRecordId).Put(RecordKey());
    KeyAssignmentRef(kClickId).Put(ClickKey());
    ResetKeyCommandsForTesting();
  }
  void TearDown() override {
    KeyAssignmentRef(kRecordId).Put(savedRecord_);
    KeyAssignmentRef(kClickId).Put(savedClick_);
    ResetKeyCommandsForTesting();
    RecordingTest::TearDown();
  }
  static KeyAssignment RecordKey() { return KeyAssignment{'r', kAllMods, {}, 0}; }
  static KeyAssignment ClickKey() { return KeyAssignment{'k', kAllMods, {}, 0}; }
  int32_t Press(const KeyAssignment& key) {
    ResetKeyCommandsForTesting();
    return HandleKeyCommandFor(0, key);
  }
  KeyAssignment savedRecord_, savedClick_;
};

TEST_F(RecordingKeysTest, TheRecordKeyStartsAPassThatBecomesATake) {
  ASSERT_EQ(SongHeaderRef(song).Recording(), 0);
  EXPECT_NE(Press(RecordKey()), -2);
  ASSERT_EQ(SongHeaderRef(song).Recording(), 1);
  EXPECT_EQ(SongHeaderRef(song).Playing(), 1);
  InjectAt(100, {0x90, 60, 100});
  InjectAt(300, {0x80, 60, 0});
  RunMs(500);
  StopAndTake();
  EXPECT_EQ(SongHeaderRef(song).Recording(), 0);
  ASSERT_EQ(Takes().size(), 1u);
  EXPECT_EQ(NotesOf(Takes()[0].sequence).size(), 1u);
}

TEST_F(RecordingKeysTest, TheClickKeyFlipsTheSwitchOfTheCurrentMode) {
  struct Case {
    bool recording;
    uint8_t before;
    uint8_t after;
  };
  const Case cases[] = {
      {false, 0x10, 0x11}, {false, 0x13, 0x12},  // bit 0: click while playing
      {true, 0x10, 0x12},  {true, 0x13, 0x11},   // bit 1: no click while recording
  };
  for (const Case& c : cases) {
    SongHeaderRef(song).SetClickSwitches(c.before);
    if (c.recording) RecordFromStop();
    EXPECT_NE(Press(ClickKey()), -2);
    EXPECT_EQ(SongHeaderRef(song).ClickSwitches(), c.after) << c.recording << " " << int{c.before};
    if (c.recording) StopAndTake();
  }
}

}  // namespace
}  // namespace orvandel::recording_testing
