// The port mixer on captured virtual ports: what each control sends (mute,
// volume, program with bank, the RPN, NRPN and XG part rows, the portamento
// switch), the master section's SysEx in each mode, the reset and its
// question, where SendToRecordInstrument routes, the record's creation and
// defaults, the instruments that follow the mixer and the masks the panel
// takes.
#include "engine/windows/midi_mixer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/engine_commands.h"
#include "engine/midi_timer.h"
#include "engine/mixer_messages.h"
#include "engine/mixer_tracking.h"
#include "engine/patch_name_tables.h"
#include "engine/patch_names.h"
#include "engine/recording.h"
#include "engine/windows/mixer_panel.h"
#include "song/environment_object.h"
#include "song/list_items.h"
#include "song/sequences.h"
#include "song/song_header.h"
#include "tests/engine/playback_fixture.h"

namespace orvandel {
namespace {

using Bytes = std::vector<uint8_t>;

// Guards mixerCommands. The observer takes it too, so let the engine run before locking, never
// while holding it: std::mutex is not recursive, and an observer called on the same thread would
// block on it.
std::mutex mixerCommandsMutex;
std::vector<EngineCommand> mixerCommands;
// Appends a copy of each command the engine reports. It is a free function writing to a
// namespace-level list, so commands outlive a test unless the fixture clears them.
void RecordMixerCommand(const EngineCommand& c) {
  std::lock_guard lock(mixerCommandsMutex);
  mixerCommands.push_back(c);
}

// A song whose record track plays instrument 40 on port 1, with the mixer showing port 1 as well.
// Tests drive the mixer, then read the bytes on the virtual ports through Sent or the engine
// commands through Codes.
class MidiMixerTest : public testing::PlaybackFixture {
 protected:
  static constexpr int32_t kInstrument = 40;

  // The song's record track and instrument are set before the mixer port is selected and its
  // record made. The observer goes in last and Clear follows, so nothing sent during setup counts
  // in a test.
  void SetUp() override {
    PlaybackFixture::SetUp();
    ResetMixerPanelForTesting();
    SongHeaderRef(song).SetRecordFolder(static_cast<int16_t>(root));
    SongHeaderRef(song).SetRecordTrack(1);
    // Channel -1 stands for any channel, so mixer events on port 1 go through this instrument
    // whatever channel they carry.
    Instrument(kInstrument, -1, 1);
    ASSERT_EQ(StoreTrackInstrument(1, root, kInstrument), 0);
    SelectMixerPort(1);
    record = MidiMixerRecord();
    ASSERT_NE(record, 0u);
    {
      // The list is shared by all tests of the program, so commands left by an earlier one are
      // dropped before the observer is installed.
      std::lock_guard lock(mixerCommandsMutex);
      mixerCommands.clear();
    }
    SetEngineCommandObserver(RecordMixerCommand);
    StartMidiTimer();
    Clear();
  }
  void TearDown() override {
    // The observer goes first, so whatever the base fixture does while closing down is not
    // recorded.
    SetEngineCommandObserver(nullptr);
    PlaybackFixture::TearDown();
  }

  // Starts a fresh observation. It runs the engine before emptying the captures, so messages still
  // on their way land in the old capture and not in the next expectation.
  void Clear() {
    Run(5'000);
    for (int p = 0; p < 5; ++p) host::ClearVirtualMidiCapture(static_cast<host::UINT>(p));
    std::lock_guard lock(mixerCommandsMutex);
    mixerCommands.clear();
  }
  // What a port sent: short messages, or only the long ones.
  std::vector<Bytes> Sent(int port, bool longOnly = false) {
    // Lets pending output arrive before reading. Nothing is removed from the capture, so a second
    // call returns the same messages again, and a test that wants only new ones calls Clear
    // between steps.
    Run(20'000);
    std::vector<Bytes> out;
    // Mixer ports count from 1 and the captures from 0: port 1 reads capture 0.
    for (const host::CapturedMidi& m : host::VirtualMidiCapture(static_cast<host::UINT>(port - 1))) {
      if (m.kind == host::CapturedMidi::Kind::Reset) continue;
      // Keeps a message when being long matches what was asked for. SysEx therefore never shows up
      // in the default list, and short messages never in the long one.
      if ((m.kind == host::CapturedMidi::Kind::Long) != longOnly) continue;
      out.push_back(m.bytes);
    }
    return out;
  }
  // The codes of the commands reported since the last Clear, oldest first. The engine runs before
  // the lock is taken, since the observer needs the same mutex.
  std::vector<int> Codes() {
    Run(20'000);
    std::lock_guard lock(mixerCommandsMutex);
    std::vector<int> out;
    for (const EngineCommand& c : mixerCommands) out.push_back(c.code);
    return out;
  }
  // Looks up the record of the selected port at each call, so after a port change it means another
  // record, while the record member keeps the address found in SetUp.
  MidiMixerRecordRef Rec() { return MidiMixerRecordRef(CurrentMixerRecord()); }
  void SetRowController(MixerRow row, uint8_t number) { Rec().SetRowController(row, number); }

  // Port 1's mixer record as SetUp found or made it, before any test changed a value.
  host::Addr32 record = 0;
};

TEST_F(MidiMixerTest, MutingSendsVolumeZeroAndUnmutingTheStoredVolume) {
  // The field says where the value is stored and the word says what is sent: status 0xB2, a
  // control change on channel index 2, with controller 7, the volume.
  SetMixerField(MidiMixerRecordRef::VolumeField(2), MixerFieldWord(0xB2, 7), 90);
  EXPECT_EQ(Sent(1), (std::vector<Bytes>{{0xB2, 7, 90}}));
  Clear();
  // The mute flag travels in the same value as the volume. 90 with the bit set sends 0, yet the 90
  // is still there for unmuting.
  SetMixerField(MidiMixerRecordRef::VolumeField(2), MixerFieldWord(0xB2, 7), 90 | kMixerMuteBit);
  EXPECT_EQ(Sent(1), (std::vector<Bytes>{{0xB2, 7, 0}})) << "muted";
  Clear();
  // The fader moved while muted: still silent, the new volume kept.
  SetMixerField(MidiMixerRecordRef::VolumeField(2), MixerFieldWord(0xB2, 7), 70 | kMixerMuteBit);
  EXPECT_EQ(Sent(1), (std::vector<Bytes>{{0xB2, 7, 0}}));
  Clear();
  SetMixerField(MidiMixerRecordRef::VolumeField(2), MixerFieldWord(0xB2, 7), 70);
  EXPECT_EQ(Sent(1), (std::vector<Bytes>{{0xB2, 7, 70}})) << "unmuted: the stored volume";
  EXPECT_TRUE(Sent(2).empty()) << "only the mixer's port";
}

// Row controllers such as 122 or 135 are never sent under their own number. They select a
// parameter, whose number goes out first (98 and 99, or 100 and 101), followed by the value in 38
// and 6.
TEST_F(MidiMixerTest, RpnAndNrpnRowsSendTheirFourControllersInOrder) {
  struct Case {
    uint8_t controller;
    uint8_t value;
    std::vector<Bytes> sent;
  };
  // The value is 14 bits wide, low seven bits in controller 38 and high seven in 6. For example
  // 8255 = 64 * 128 + 63 gives 63 and 64, and 8192 = 64 * 128 gives 0 and 64.
  const Case cases[] = {
      // RPN 0/0 at full: 16383, data LSB 127 and MSB 127.
      {122, 127, {{0xB0, 100, 0}, {0xB0, 101, 0}, {0xB0, 38, 127}, {0xB0, 6, 127}}},
      // CS1x vibrato rate, NRPN 1/8, at 0.
      {124, 0, {{0xB0, 98, 8}, {0xB0, 99, 1}, {0xB0, 38, 0}, {0xB0, 6, 0}}},
      // EG release, NRPN 1/102, at 64: 8192.
      {129, 64, {{0xB0, 98, 102}, {0xB0, 99, 1}, {0xB0, 38, 0}, {0xB0, 6, 64}}},
      // AWE LFO 1 frequency, NRPN 127/1 over 8192..8319: 64 -> 8255.
      {135, 64, {{0xB0, 98, 1}, {0xB0, 99, 127}, {0xB0, 38, 63}, {0xB0, 6, 64}}},
  };
  for (const Case& c : cases) {
    // The row must hold the same controller number as the word passed to SetMixerField on the next
    // line.
    SetRowController(MixerRow::A, c.controller);
    SetMixerField(MidiMixerRecordRef::RowField(MixerRow::A, 0), MixerFieldWord(0xB0, c.controller), c.value);
    EXPECT_EQ(Sent(1), c.sent) << int(c.controller);
    Clear();
  }
}

TEST_F(MidiMixerTest, XgPartRowsSendTheirSysExThroughTheRecordInstrument) {
  SetRowController(MixerRow::B, 131);  // EQ high gain, XG part parameter 0x73
  SetMixerField(MidiMixerRecordRef::RowField(MixerRow::B, 4), MixerFieldWord(0xB4, 131), 127);
  // After the fixed header come the part (4, the channel index), the parameter 0x73 and the row's
  // value unchanged. This goes to one port, unlike a mode change, which reaches all five.
  EXPECT_EQ(Sent(1, true), (std::vector<Bytes>{{0xF0, 0x43, 0x10, 0x4C, 0x08, 4, 0x73, 127, 0xF7}}));
  EXPECT_TRUE(Sent(2, true).empty());
}

TEST_F(MidiMixerTest, ProgramChangesCarryTheChannelsBankAndProgram) {
  // The record stores bank + 1, so 3 means bank 2. The event's data word carries that same byte
  // above the program: 3 * 256 + 17 = 785.
  Rec().SetBankByte(5, 3);
  SetMixerField(MidiMixerRecordRef::ProgramField(5), MixerFieldWord(0xC5, 0), 17);
  Run(20'000);
  // Held until the end of the test, because the last command is read straight from the shared
  // list.
  std::lock_guard lock(mixerCommandsMutex);
  ASSERT_FALSE(mixerCommands.empty());
  EventCellRef cell(mixerCommands.back().pointer);
  EXPECT_EQ(cell.Status(), 0xC5);
  EXPECT_EQ(cell.Data(), 3 << 8 | 17) << "data byte 1 the bank + 1, data byte 2 the program";
}

TEST_F(MidiMixerTest, GeneralMidiSendsNoSysEx) {
  ASSERT_EQ(Rec().Mode(), kMixerModeGM);
  // Every master field is set once, the mode to 0 and the effects to 3. Neither a long message on
  // any port nor an engine command may follow.
  for (MixerMaster field : {MixerMaster::kMode, MixerMaster::kReverb, MixerMaster::kReverbTime, MixerMaster::kChorus,
                            MixerMaster::kVariation}) {
    SetMixerMaster(field, field == MixerMaster::kMode ? 0 : 3);
  }
  for (int port = 1; port <= 5; ++port) EXPECT_TRUE(Sent(port, true).empty()) << port;
  EXPECT_TRUE(Codes().empty());
}

TEST_F(MidiMixerTest, SwitchingToGsSendsTheResetAndTheModesEffects) {
  SetMixerMaster(MixerMaster::kMode, kMixerModeGS);
  // The byte before 0xF7 is a checksum that brings the address and data bytes to a multiple of
  // 128. For the reverb type, 0x40 + 0x01 + 0x30 + 4 = 117, so it is 11. For the time of 64 the
  // sum is 181, or 53 past 128, so it is 75.
  const std::vector<Bytes> expected = {
      {0xF0, 0x41, 0x10, 0x42, 0x12, 0x40, 0x00, 0x7F, 0x00, 0x41, 0xF7},
      {0xF0, 0x41, 0x10, 0x42, 0x12, 0x40, 0x01, 0x30, 4, 11, 0xF7},
      {0xF0, 0x41, 0x10, 0x42, 0x12, 0x40, 0x01, 0x34, 64, (11 - 64) & 0x7F, 0xF7},
      {0xF0, 0x41, 0x10, 0x42, 0x12, 0x40, 0x01, 0x38, 1, 6, 0xF7},
  };
  for (int port = 1; port <= 5; ++port) EXPECT_EQ(Sent(port, true), expected) << "every port: " << port;
  // The mode change also writes the effects it sent into the record, so the panel shows what the
  // devices were told.
  EXPECT_EQ(Rec().Reverb(), 4);
  EXPECT_EQ(Rec().ReverbTime(), 64);
  EXPECT_EQ(Rec().Chorus(), 1);
}

TEST_F(MidiMixerTest, SwitchingToXgSendsSystemOnAndShowsHallAndChorus) {
  SetMixerMaster(MixerMaster::kMode, kMixerModeXG);
  const std::vector<Bytes> expected = {
      {0xF0, 0x43, 0x10, 0x4C, 0x00, 0x00, 0x7E, 0x00, 0xF7},
      {0xF0, 0x43, 0x10, 0x4C, 0x02, 0x01, 0x00, 1, 0, 0xF7},
      {0xF0, 0x43, 0x10, 0x4C, 0x02, 0x01, 0x02, 18, 0xF7},
      {0xF0, 0x43, 0x10, 0x4C, 0x02, 0x01, 0x20, 65, 0, 0xF7},
  };
  EXPECT_EQ(Sent(3, true), expected);
  // The record holds an index into the choice table, not the two type bytes sent in the SysEx, so
  // the name is looked up through that index.
  EXPECT_STREQ(XgReverbChoices()[Rec().Reverb()].name, "Hall 1");
  EXPECT_STREQ(XgChorusChoices()[Rec().Chorus()].name, "Chorus 1");
  EXPECT_EQ(Rec().BankByte(9), 47) << "channel 10's bank";
  // Its program change goes out through the record instrument, which
  // sends the bank (47 is bank 46) by the song's bank-select method.
  EXPECT_EQ(Sent(1), (std::vector<Bytes>{{0xB9, 0, 0}, {0xB9, 32, 46}, {0xC9, 0}}));
}

TEST_F(MidiMixerTest, GsReverbTimeChecksumsWrapAt128) {
  // Written straight into the record, not through SetMixerMaster, so no reset goes out and the
  // capture holds just the two reverb times.
  Rec().SetMode(kMixerModeGS);
  SetMixerMaster(MixerMaster::kReverbTime, 11);
  SetMixerMaster(MixerMaster::kReverbTime, 12);
  std::vector<Bytes> sent = Sent(1, true);
  ASSERT_EQ(sent.size(), 2u);
  // Byte 9 is the checksum, (11 - value) & 0x7F for this address. The value 11 gives 0 and 12
  // gives -1 & 0x7F = 127, so the byte stays within seven bits on both sides of the wrap.
  EXPECT_EQ(sent[0][9], 0);
  EXPECT_EQ(sent[1][9], 127);
}

TEST_F(MidiMixerTest, ResetAsksFirstAndCancelChangesNothing) {
  Rec().SetVolume(0, 20);
  Rec().SetRow(MixerRow::A, 0, 99);
  // The answer is queued before the call that asks, as the number of the button counted from 1: 1
  // is Cancel, 2 is OK.
  testing::AlertLog::Answers().push_back(1);  // Cancel
  EXPECT_FALSE(ResetMixer(Rec()));
  ASSERT_EQ(testing::AlertLog::Texts().size(), 1u);
  EXPECT_EQ(testing::AlertLog::Texts()[0], "[1][Reset Mixer?][Cancel|OK]");
  EXPECT_EQ(Rec().Volume(0), 20);
  EXPECT_TRUE(Codes().empty());

  testing::AlertLog::Answers().push_back(2);  // OK
  EXPECT_TRUE(ResetMixer(Rec()));
  EXPECT_EQ(Rec().Volume(0), 100);
  EXPECT_EQ(Rec().Row(MixerRow::A, 0), 0);
  EXPECT_EQ(Rec().Row(MixerRow::C, 0), 64) << "row C is the filter cutoff (74)";
  std::vector<Bytes> sent = Sent(1);
  // The values go out channel by channel: pan, volume, then rows A, B and C. Message i of channel
  // c is at c * 5 + i, so the last one, channel 15's cutoff, is at 15 * 5 + 4 = 79.
  ASSERT_EQ(sent.size(), 16u * 5u) << "five values a channel, each sent";
  EXPECT_EQ(sent[0], (Bytes{0xB0, 10, 64}));
  EXPECT_EQ(sent[1], (Bytes{0xB0, 7, 100}));
  EXPECT_EQ(sent[2], (Bytes{0xB0, 91, 0}));
  EXPECT_EQ(sent[3], (Bytes{0xB0, 93, 0}));
  EXPECT_EQ(sent[4], (Bytes{0xB0, 74, 64}));
  EXPECT_EQ(sent[79], (Bytes{0xBF, 74, 64}));
}

TEST_F(MidiMixerTest, TheRecordInstrumentDecidesTheRoute) {
  struct Case {
    const char* what;
    int channel;
    int port;
    bool onTrack;
    std::vector<int> codes;
  };
  // The event is on channel index 3 and the mixer on port 1. Code 6 appears when the record
  // instrument takes the event, which needs its port to match and its channel to be 3 or -1. Code
  // 19 appears when the event goes directly to the mixer's port.
  const Case cases[] = {
      {"any channel on the mixer's port: through it", -1, 1, true, {6}},
      {"the event's channel: through it", 3, 1, true, {6}},
      {"another channel: to the port", 4, 1, true, {19}},
      {"another port: to the mixer's port", 3, 2, true, {19}},
      {"no instrument: nothing", 3, 1, false, {}},
  };
  for (const Case& c : cases) {
    InstrumentPartRef part(GetSongEnvObject(song, kInstrument));
    part.SetChannel(static_cast<int8_t>(c.channel));
    part.SetPort(static_cast<uint8_t>(c.port));
    // Instrument 0 leaves the record track without one.
    ASSERT_EQ(StoreTrackInstrument(1, root, c.onTrack ? kInstrument : 0), 0);
    // Changing the instrument may itself send something, so the count starts only here.
    Clear();
    SendToRecordInstrument(MixerChannelEvent(0xB3, 11, 5));
    EXPECT_EQ(Codes(), c.codes) << c.what;
  }
  // Now the mixer moves instead of the instrument. The last case left the track empty, so the
  // instrument is put back; its channel is still 3, and only the port differs.
  SelectMixerPort(2);
  InstrumentPartRef(GetSongEnvObject(song, kInstrument)).SetPort(1);
  ASSERT_EQ(StoreTrackInstrument(1, root, kInstrument), 0);
  Clear();
  SendToRecordInstrument(MixerChannelEvent(0xB3, 11, 5));
  EXPECT_EQ(Sent(2), (std::vector<Bytes>{{0xB3, 11, 5}})) << "straight to the mixer's port 2";
  EXPECT_TRUE(Sent(1).empty());
}

TEST_F(MidiMixerTest, PortamentoTimeSwitchesPortamentoOnEveryPort) {
  SetRowController(MixerRow::A, 5);
  // Sets the portamento time, controller 5, through row A of channel 0.
  auto set = [&](uint8_t v) { SetMixerField(MidiMixerRecordRef::RowField(MixerRow::A, 0), MixerFieldWord(0xB0, 5), v); };
  set(40);
  EXPECT_EQ(Sent(2), (std::vector<Bytes>{{0xB0, 65, 127}})) << "on, to every port";
  // Controller 65 precedes the time and is sent only when the time goes from zero to nonzero or
  // back. The time itself goes to the mixer's port alone, which is why port 2 saw just the switch.
  EXPECT_EQ(Sent(1), (std::vector<Bytes>{{0xB0, 65, 127}, {0xB0, 5, 40}}));
  Clear();
  set(50);
  EXPECT_EQ(Sent(1), (std::vector<Bytes>{{0xB0, 5, 50}})) << "stays on";
  Clear();
  set(0);
  EXPECT_EQ(Sent(1), (std::vector<Bytes>{{0xB0, 65, 0}, {0xB0, 5, 0}}));
}

TEST_F(MidiMixerTest, ANewOrShortRecordGetsTheDefaults) {
  MidiMixerRecordRef r(record);
  EXPECT_EQ(r.Size(), kMidiMixerRecordBytes);
  EXPECT_EQ(r.Volume(0), 100);
  EXPECT_EQ(r.Row(MixerRow::D, 15), 64);
  EXPECT_EQ(r.Row(MixerRow::C, 7), 64);
  EXPECT_EQ(r.Row(MixerRow::A, 7), 0);
  EXPECT_EQ(r.WaveStrip(), 100);
  EXPECT_EQ(r.RowController(MixerRow::C), 74);
  EXPECT_EQ(r.RowController(MixerRow::B), 93);
  EXPECT_EQ(r.RowController(MixerRow::A), 91);
  EXPECT_EQ(r.RowController(MixerRow::D), 10);
  EXPECT_EQ(r.Byte127(), 32);
  EXPECT_EQ(GetSongItem(song, kGlobalObjectList, 80), record) << "port 1 keeps item 80";

  // A record of port 3 that a song holds too short is grown and filled.
  dirty();
  // Port 3's record is item 88, after 80 for port 1 and 84 for port 2. It is made here with 100
  // bytes, less than a full record.
  ASSERT_NE(GetOrCreateObject(kGlobalObjectList, 88, 100), 0u);
  EndSongEdit();
  SelectMixerPort(3);
  // The lookup by port reports a short record as 0 and leaves it alone. MidiMixerRecord is the
  // call that repairs it.
  EXPECT_EQ(MixerRecordOfPort(3), 0u) << "too short to use";
  host::Addr32 grown = MidiMixerRecord();
  ASSERT_NE(grown, 0u);
  EXPECT_EQ(MidiMixerRecordRef(grown).Size(), kMidiMixerRecordBytes);
  EXPECT_EQ(MidiMixerRecordRef(grown).Volume(3), 100);
  EXPECT_EQ(MixerRecordOfPort(3), grown);

  // Controller numbers a song left at 0 are filled again.
  MidiMixerRecordRef(grown).SetRowController(MixerRow::B, 0);
  // Called for its effect: even a record of full size has its zero row controllers filled in.
  MidiMixerRecord();
  EXPECT_EQ(MidiMixerRecordRef(MixerRecordOfPort(3)).RowController(MixerRow::B), 93);
}

TEST_F(MidiMixerTest, BytesFromASongOutsideTheTablesSendNothing) {
  struct Case {
    uint8_t mode;
    MixerMaster field;
    int value;
  };
  // Besides an unknown mode, these are indexes past the ends of the effect tables, a negative one,
  // and a variation in GS mode. Each must be refused before a table is read.
  const Case cases[] = {
      {7, MixerMaster::kMode, 7},        {kMixerModeGS, MixerMaster::kReverb, 8}, {kMixerModeGS, MixerMaster::kChorus, 200},
      {kMixerModeXG, MixerMaster::kReverb, 12}, {kMixerModeXG, MixerMaster::kVariation, 43},
      {kMixerModeXG, MixerMaster::kChorus, -1}, {kMixerModeGS, MixerMaster::kVariation, 1},
  };
  for (const Case& c : cases) {
    Rec().SetMode(c.mode);
    // Called directly so that the value reaches the message builder as it stands.
    SendMixerSysEx(c.field, c.value);
    EXPECT_TRUE(Sent(1, true).empty()) << int(c.mode) << " " << int(c.field) << " " << c.value;
  }
  Rec().SetRowController(MixerRow::A, 200);  // no controller has this number
  SetMixerField(MidiMixerRecordRef::RowField(MixerRow::A, 0), MixerFieldWord(0xB0, 200), 10);
  EXPECT_TRUE(Sent(1).empty());
}

TEST_F(MidiMixerTest, InstrumentsOnThePortAndChannelFollowTheMixer) {
  InstrumentPartRef part(GetSongEnvObject(song, kInstrument));
  part.SetChannel(6);
  // Bit 7 of the volume and bit 15 of the program are flags beside the value. The mixer may
  // replace only the bits below them.
  part.SetVolume(0x80 | 5);
  part.SetPan(20);
  part.SetProgram(0x8000);
  Instrument(44, 7, 1);  // another channel
  InsertTrack(root, -1, 44);
  const uint8_t otherVolume = InstrumentPartRef(GetSongEnvObject(song, 44)).Volume();
  Rec().SetBankByte(6, 2);
  Rec().SetProgram(6, 9);
  Rec().SetRow(MixerRow::D, 6, 30);
  ResetChangeNotices();
  // Only the volume is set here, but the update copies the channel's program, bank and pan from
  // the record too. The program becomes 0x8000 + 2 * 256 + 9 = 0x8209.
  SetMixerField(MidiMixerRecordRef::VolumeField(6), MixerFieldWord(0xB6, 7), 77);
  part = InstrumentPartRef(GetSongEnvObject(song, kInstrument));
  EXPECT_EQ(part.Volume(), 0x80 | 77) << "bit 7 kept";
  EXPECT_EQ(part.Pan(), 30);
  EXPECT_EQ(part.Program(), 0x8000 | 2 << 8 | 9);
  EXPECT_EQ(InstrumentPartRef(GetSongEnvObject(song, 44)).Volume(), otherVolume) << "another channel";
  // The same values once more: the update returns whether it changed an instrument, so it returns
  // false.
  EXPECT_FALSE(UpdateInstrumentsFromMixer(1, 6, 2 << 8 | 9, 77, 30)) << "nothing left to change";
}

TEST_F(MidiMixerTest, TheInstrumentBoxsChangesReachTheRecord) {
  InstrumentPartRef part(GetSongEnvObject(song, kInstrument));
  part.SetChannel(4);
  part.SetVolume(66);
  part.SetPan(0x80);  // no pan
  part.SetProgram(3 << 8 | 12);
  // Taking the mask empties it, so the bits checked below come from this one change.
  Rec().TakeMask(MixerMask::kChangedKinds);
  MixerObjectChanged(GetSongEnvObject(song, kInstrument));
  EXPECT_EQ(Rec().Volume(4), 66);
  EXPECT_EQ(Rec().Row(MixerRow::D, 4), 64) << "no pan: the row keeps its value";
  EXPECT_EQ(Rec().Program(4), 12);
  EXPECT_EQ(Rec().BankByte(4), 3);
  // The pan bit is missing because 0x80 means the instrument has no pan to pass on.
  EXPECT_EQ(Rec().Mask(MixerMask::kChangedKinds), kMixerKindVolume | kMixerKindProgram);
  EXPECT_EQ(Rec().Mask(MixerMask::kChangedChannels), 1 << 4);
}

TEST_F(MidiMixerTest, TheActivityLightCountsDownAndClearsItsChannelBit) {
  MidiMixerRecordRef r = Rec();
  // The activity byte first holds the status of the message sent, with bit 7 set. The next step
  // picks the light from it and replaces it with a countdown from 20.
  r.SetActivity(2, 0x92);
  r.OrMask(MixerMask::kActiveChannels, 1 << 2);
  EXPECT_EQ(StepMixerLight(r, 2, false), MixerLight::On3) << "a note-on";
  EXPECT_EQ(r.Activity(2), 20);
  int steps = 0;
  while (StepMixerLight(r, 2, false) == MixerLight::Stays) ++steps;
  // Nineteen steps bring the count from 20 to 1 with the light unchanged. The twentieth ends the
  // loop and clears the channel's active bit.
  EXPECT_EQ(steps, 19);
  EXPECT_EQ(r.Mask(MixerMask::kActiveChannels), 0);
  r.SetActivity(3, 0xB3);
  EXPECT_EQ(StepMixerLight(r, 3, false), MixerLight::On2);
  EXPECT_EQ(StepMixerLight(r, 3, true), MixerLight::Dark) << "a full redraw darkens";
}

TEST_F(MidiMixerTest, TheUpdatePassRedrawsWhatTheEngineReported) {
  EXPECT_EQ(MixerContent(0, 0), 0);
  EXPECT_TRUE(LastMixerPass().full) << "the first pass draws everything";
  MixerContent(0, 0);
  EXPECT_FALSE(LastMixerPass().drawn) << "nothing changed since";
  // The engine sent a volume on channel 3 and a note on channel 5.
  Ptr32 cells = MixerChannelEvent(0xB3, 7, 55);
  SetPlayingSong(song);
  TrackSentMessage(1, cells);
  // A note changes no mixer value, so channel 5 appears among the active channels but not among
  // the changed ones.
  TrackSentMessage(1, MixerChannelEvent(0x95, 60, 100));
  MixerContent(0, 0);
  const MixerPass& pass = LastMixerPass();
  EXPECT_TRUE(pass.drawn);
  EXPECT_FALSE(pass.full);
  EXPECT_EQ(pass.changedChannels, 1 << 3);
  EXPECT_EQ(pass.changedKinds, kMixerKindVolume);
  EXPECT_EQ(pass.activeChannels, 1 << 3 | 1 << 5);
  EXPECT_EQ(Rec().Volume(3), 55);
  // The pass takes the change masks, so a change is drawn once. The active bits stay until the
  // lights have counted down.
  EXPECT_EQ(Rec().Mask(MixerMask::kChangedChannels), 0) << "taken";
  EXPECT_EQ(Rec().Mask(MixerMask::kChangedKinds), 0);
  EXPECT_EQ(Rec().Mask(MixerMask::kActiveChannels), 1 << 3 | 1 << 5) << "kept for the lights";
  EXPECT_EQ(Rec().Activity(5), 20) << "the light went on";
}

TEST_F(MidiMixerTest, ClicksOnThePanelsControls) {
  // Clicks the middle of a control's box, so the test does not depend on the panel's layout.
  auto click = [](MixerBox b) { return MixerPanelClick(b.x + b.w / 2, b.y + b.h / 2); };
  Rec().SetVolume(6, 80);
  ASSERT_TRUE(click(MixerControlBox(MixerControl::Mute, 6)));
  EXPECT_TRUE(Rec().Muted(6));
  EXPECT_EQ(Sent(1), (std::vector<Bytes>{{0xB6, 7, 0}}));
  Clear();
  ASSERT_TRUE(click(MixerControlBox(MixerControl::Mute, 6)));
  EXPECT_EQ(Sent(1), (std::vector<Bytes>{{0xB6, 7, 80}}));
  Clear();
  ASSERT_TRUE(click(MixerControlBox(MixerControl::Mode)));
  EXPECT_EQ(Rec().Mode(), kMixerModeGS);
  std::vector<Bytes> sent = Sent(1, true);
  ASSERT_FALSE(sent.empty());
  EXPECT_EQ(sent[0], (Bytes{0xF0, 0x41, 0x10, 0x42, 0x12, 0x40, 0x00, 0x7F, 0x00, 0x41, 0xF7}));
  // Comes last because from here on Rec() would mean port 2's record.
  ASSERT_TRUE(click(MixerControlBox(MixerControl::Port)));
  EXPECT_EQ(MixerPanel().port, 2);
  EXPECT_EQ(MixerPanel().item, 84);
  EXPECT_NE(MixerRecordOfPort(2), 0u) << "the port's record made";
  EXPECT_FALSE(MixerPanelClick(1, 1)) << "the background";
}

// The engine sets mask bits on the timer thread while the panel takes
// them: in every round each of the 16 bits is set once, and the takes of
// the round together hold all 16.
TEST_F(MidiMixerTest, MaskBitsSetWhileThePanelTakesThemAreKept) {
  MidiMixerRecordRef r = Rec();
  r.TakeMask(MixerMask::kChangedChannels);
  constexpr int kRounds = 500;
  // The two counters keep the threads in step: started lets the engine begin a round, and finished
  // says all 16 of its bits are set.
  std::atomic<int> started{0}, finished{0};
  std::thread engine([&] {
    for (int round = 1; round <= kRounds; ++round) {
      while (started.load() < round) {
      }
      // The bits are set one at a time to give the panel's takes many chances to fall between
      // them. A take that read and cleared in two steps would lose a bit set in between.
      for (int b = 0; b < 16; ++b) r.OrMask(MixerMask::kChangedChannels, static_cast<uint16_t>(1u << b));
      finished.store(round);
    }
  });
  int complete = 0;
  for (int round = 1; round <= kRounds; ++round) {
    uint16_t seen = 0;
    started.store(round);
    while (finished.load() < round) seen |= r.TakeMask(MixerMask::kChangedChannels);
    // One more take after the round is finished, for bits set after the loop's last take.
    seen |= r.TakeMask(MixerMask::kChangedChannels);
    complete += seen == 0xFFFF;
  }
  // The thread uses the counters and the record reference of this test, so it must end before they
  // go out of scope.
  engine.join();
  EXPECT_EQ(complete, kRounds);
}

TEST_F(MidiMixerTest, ProgramFieldsNameProgramsByTheSongsMethodAndBank) {
  // The bank index of method 12 that selects its effect voices (MSB 64).
  int effects = -1;
  // Stops at the first bank whose select pair has MSB 64. The index is searched for, so the test
  // holds wherever the table lists that bank.
  for (int i = 0; i < XgBankCount12() && effects < 0; ++i) {
    uint8_t msb = 0, lsb = 0;
    if (XgBankSelectPair(12, i, &msb, &lsb) && msb == 64) effects = i;
  }
  // Without this, an index of -1 would turn into bank byte 0 in the cases below, which is the
  // value they use for no bank.
  ASSERT_GE(effects, 0);
  struct Case {
    uint8_t method;
    int channel;
    uint8_t bankByte;  // bank + 1
    const PatchNameTable* names;
  };
  // Channel index 9 gets the drum sets whatever its bank, except with method 12. There the bank
  // decides, on the drum channel as on any other, and the effect bank means nothing to method 0.
  const Case cases[] = {
      {0, 0, 0, &kGeneralMidiNames},
      {0, 9, 0, &kGsDrumSetNames},  // channel 10: the drum sets
      {0, 9, 5, &kGsDrumSetNames},
      {14, 9, 0, &kGsDrumSetNames},
      {12, 9, 0, &kGeneralMidiNames},  // not with method 12
      {12, 3, static_cast<uint8_t>(effects + 1), &kCs1xEffectNames},
      {12, 9, static_cast<uint8_t>(effects + 1), &kCs1xEffectNames},
      {0, 3, static_cast<uint8_t>(effects + 1), &kGeneralMidiNames},
  };
  for (const Case& c : cases) {
    SongHeaderRef(song).SetBankSelectMethod(c.method);
    Rec().SetBankByte(c.channel, c.bankByte);
    // Compares addresses: the very table must be returned, not one with equal names.
    EXPECT_EQ(&MixerProgramNames(Rec(), c.channel), c.names) << int(c.method) << " " << c.channel << " " << int(c.bankByte);
  }
}

}  // namespace
}  // namespace orvandel
