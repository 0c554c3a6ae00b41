// The track mixer on captured virtual ports: which strips a folder shows,
// what an instrument's mixer state and the strip controls send, the mixer
// areas added to old instruments, the bank modes, the Ctrl-click defaults,
// the activity light's countdown and the change word shared with the
// engine.
#include "engine/windows/track_mixer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "engine/midi_timer.h"
#include "engine/recording.h"
#include "forms/mouse_input.h"
#include "platform/window_types.h"
#include "song/change_queue.h"
#include "song/environment_object.h"
#include "song/environment_objects.h"
#include "song/event_cells.h"
#include "song/launch_record.h"
#include "song/notice_codes.h"
#include "song/sequence_header.h"
#include "song/sequences.h"
#include "song/song_header.h"
#include "song/song_memory.h"
#include "song/track_objects.h"
#include "song/track_tables.h"
#include "tests/engine/playback_fixture.h"
#include "tests/platform/editor_window_support.h"

namespace orvandel {
namespace {

using Bytes = std::vector<uint8_t>;

// Each test starts from a root folder with four tracks and no instruments. A test creates numbered
// instruments, puts them on tracks, calls the mixer functions with the view, and compares the
// captured MIDI or the stored song values with what it expects.
class TrackMixerTest : public testing::PlaybackFixture {
 protected:
  void SetUp() override {
    PlaybackFixture::SetUp();
    // Row 0 is zeroed before the call that assigns the rows' controllers, so each test begins with
    // the rows 7, 10, 91, 93, 74, 5, 71.
    SongHeaderRef(song).SetMixerController(0, 0);
    SetTrackMixerControllers();
    StartMidiTimer();
    view.folder = root;
    view.visibleWidth = 200;
    // Four tracks, each playing "no output" until a test gives it an
    // instrument.
    while (GetTrackCount(root) > 4) ASSERT_EQ(DeleteTrackAndRenumber(root, GetTrackCount(root)), 0);
    for (int32_t t = 1; t <= 4; ++t) ASSERT_EQ(StoreTrackInstrument(t, root, 0), 0);
  }
  void TearDown() override {
    // The activity light test sets this phase in the shared input state, which the fixture object
    // does not own, so it is put back here.
    Input().blinkPhase = 0;
    PlaybackFixture::TearDown();
  }

  // Runs the clock for 5 ms first, so that messages still on their way land in the capture before
  // it is emptied and do not turn up in the next Sent().
  void Clear() {
    Run(5'000);
    for (int p = 0; p < 5; ++p) host::ClearVirtualMidiCapture(static_cast<host::UINT>(p));
  }
  // Takes a port counted from 1, while the captures count from 0, so Sent(1) reads capture 0.
  // Running 20 ms lets queued output arrive. Long messages are left out. The capture is not
  // emptied, so without a Clear() in between a second call returns the earlier messages again.
  std::vector<Bytes> Sent(int port) {
    Run(20'000);
    std::vector<Bytes> out;
    for (const host::CapturedMidi& m : host::VirtualMidiCapture(static_cast<host::UINT>(port - 1))) {
      if (m.kind == host::CapturedMidi::Kind::Short) out.push_back(m.bytes);
    }
    return out;
  }
  // Assigns the objects to tracks 1, 2, 3 and so on. Tracks past the end of the list keep what
  // they had, so a short list after a longer one leaves the old instruments on the last tracks.
  void Tracks(std::initializer_list<int32_t> objects) {
    int32_t t = 1;
    for (int32_t o : objects) ASSERT_EQ(StoreTrackInstrument(t++, root, o), 0);
  }
  // Looks the object up afresh on each call, because inserting or removing song data can move
  // records. For an object without a mixer area the address is 0 and the reference tests false.
  MixerAreaRef Area(int32_t number) { return MixerAreaRef(MixerAreaOf(GetSongEnvObject(song, number))); }
  // The object numbers of the shown strips, in the order of the strips.
  std::vector<int32_t> StripObjects() {
    std::vector<int32_t> out;
    for (const TrackStrip& s : TrackStrips(view)) out.push_back(s.object);
    return out;
  }

  // GoogleTest builds a new fixture for each test, so a folder, filter or window set here by one
  // test does not reach the next.
  TrackMixerView view;
};

// A strip stands on the last track that plays its object: with 40, 44, 40, 44 the strips of 40 and
// 44 belong to tracks 3 and 4.
TEST_F(TrackMixerTest, TracksSharingOneInstrumentShowOneStrip) {
  for (int32_t n : {40, 44, 48, 52}) Instrument(n, 1, 1);
  struct Case {
    std::vector<int32_t> tracks;
    std::vector<int32_t> strips;
  };
  const Case cases[] = {
      {{40, 40, 40, 40}, {40}},
      {{40, 44, 40, 44}, {40, 44}},
      {{40, 44, 48, 52}, {40, 44, 48, 52}},
  };
  for (const Case& c : cases) {
    for (size_t i = 0; i < c.tracks.size(); ++i) {
      ASSERT_EQ(StoreTrackInstrument(static_cast<int32_t>(i + 1), root, c.tracks[i]), 0);
    }
    EXPECT_EQ(StripObjects(), c.strips);
  }
  // The strips run left to right from the label column.
  std::vector<TrackStrip> strips = TrackStrips(view);
  // The last case is still in place here, with four different instruments, so strips[0] and
  // strips[1] both exist.
  EXPECT_EQ(strips[0].x, kLabelColumnWidth);
  EXPECT_EQ(strips[1].x, kLabelColumnWidth + TrackStripWidth(0));

  Tracks({40, 40, 40, 40});
  // The walk looks a strip up by track number or by object number. Track 1 plays object 40 too,
  // yet has no strip of its own.
  EXPECT_EQ(WalkTrackStrips(view, kWalkTrackX, 1), kNoStrip) << "track 4 holds the shared strip";
  EXPECT_EQ(WalkTrackStrips(view, kWalkTrackX, 4), kLabelColumnWidth);
  EXPECT_EQ(WalkTrackStrips(view, kWalkObjectX, 40), kLabelColumnWidth);
  // Object 44 still exists, but no track plays it any more.
  EXPECT_EQ(WalkTrackStrips(view, kWalkObjectX, 44), kNoStrip);
}

TEST_F(TrackMixerTest, OtherObjectTypesFollowTheFilter) {
  Instrument(40, 1, 1);
  ASSERT_NE(AllocEnvironmentObject(9, -1, 60, 0), 0u);  // a MIDI click
  Tracks({40, 60});
  // The bit hides the other types, so a filter of 0 shows the most. Tracks 3 and 4 play object 0
  // and give no strip under either filter.
  view.filter = kFilterOtherTypes;
  EXPECT_EQ(StripObjects(), (std::vector<int32_t>{40}));
  view.filter = 0;
  EXPECT_EQ(StripObjects(), (std::vector<int32_t>{40, 60}));
}

TEST_F(TrackMixerTest, ANegativeChannelSendsNothing) {
  Instrument(40, -1, 1);
  SendInstrumentMixerState(40, 0);
  // There is no Clear() before the call, so this also covers anything sent on port 1 since the
  // set-up.
  EXPECT_TRUE(Sent(1).empty());
}

// Channels count from 0 here: channel 3 gives the status bytes 0xB3 and 0xC3. The full state is
// bank LSB, bank MSB, program, then the seven rows in order.
TEST_F(TrackMixerTest, AnInstrumentsStateGoesOutOnItsChannel) {
  Instrument(40, 3, 1);
  MixerAreaRef a = Area(40);
  ASSERT_TRUE(a);
  a.SetBankMsb(1);
  a.SetBankLsb(2);
  InstrumentPartRef(GetSongEnvObject(song, 40)).SetProgram(9);
  const uint8_t values[kTrackMixerRows] = {90, 30, 11, 12, 13, 14, 15};
  // A row keeps its controller value in the high byte of a 16-bit word: 90 is stored as 0x5A00 and
  // goes out as 90.
  for (int i = 0; i < kTrackMixerRows; ++i) a.SetRow(i, static_cast<uint16_t>(values[i] << 8));
  const std::vector<Bytes> rows = {{0xB3, 7, 90}, {0xB3, 10, 30}, {0xB3, 91, 11}, {0xB3, 93, 12},
                                   {0xB3, 74, 13}, {0xB3, 5, 14}, {0xB3, 71, 15}};
  struct Case {
    uint32_t skip;
    std::vector<Bytes> sent;
  };
  std::vector<Bytes> all = {{0xB3, 32, 2}, {0xB3, 0, 1}, {0xC3, 9}};
  all.insert(all.end(), rows.begin(), rows.end());
  // Dropping the first two messages removes the bank pair and leaves the program change in front
  // of the rows.
  std::vector<Bytes> noBank(all.begin() + 2, all.end());
  std::vector<Bytes> noProgram = {{0xB3, 32, 2}, {0xB3, 0, 1}};
  noProgram.insert(noProgram.end(), rows.begin(), rows.end());
  // Bits 0 to 6 of the skip word leave out single rows. 0x7D is 1111101 in binary, so only bit 1
  // is clear and only row 1, pan, is sent.
  const Case cases[] = {
      {0, all},
      {kSkipBank, noBank},
      {kSkipProgram, noProgram},
      {kSkipBank | kSkipProgram | 0x7D, {{0xB3, 10, 30}}},
  };
  for (const Case& c : cases) {
    Clear();
    SendInstrumentMixerState(40, c.skip);
    EXPECT_EQ(Sent(1), c.sent) << std::hex << c.skip;
  }
  // A bank mode other than 0 sends no separate bank MSB.
  EnvObjectRef(GetSongEnvObject(song, 40)).SetObjectFlags(0x40);
  // Flag 0x40 puts an instrument without a cable in bank mode 2. With 0x7F skipping all seven rows
  // and the program skipped as well, the bank LSB is all that can remain.
  Clear();
  SendInstrumentMixerState(40, kSkipProgram | 0x7F);
  EXPECT_EQ(Sent(1), (std::vector<Bytes>{{0xB3, 32, 2}}));
}

TEST_F(TrackMixerTest, OldInstrumentsGetAMixerAreaOnce) {
  Instrument(40, 2, 1);
  Ptr32 slot = AllocEnvironmentObject(0, 40, 44, 0);  // with a cable to 40
  ASSERT_NE(slot, 0u);
  // Make both records as older songs keep them: an 82-byte fixed part.
  for (int32_t n : {40, 44}) {
    Ptr32 o = GetSongEnvObject(song, n);
    dirty();
    // A negative count removes bytes: the 50 bytes of the area go, and the cable of object 44
    // closes up behind the 82-byte part.
    ASSERT_EQ(ins(o + kInstrumentMixerArea, -static_cast<int32_t>(kMixerAreaBytes)), 0);
    // The address is fetched again because the removal may have moved the record. Both size fields
    // must then shrink to match: object 44 goes from 136 bytes to 86, with 82 of them fixed.
    o = GetSongEnvObject(song, n);
    EnvObjectRef(o).SetSize(static_cast<uint16_t>(EnvObjectRef(o).Size() - kMixerAreaBytes));
    EnvObjectRef(o).SetFixedSize(static_cast<int16_t>(kInstrumentMixerArea));
    EndSongEdit();
    // Without an area, volume, pan and program exist only in the instrument part. These are the
    // values the new area must take over. Pan carries an extra bit 0x80 to show that it is dropped
    // on the way.
    InstrumentPartRef(o).SetVolume(90);
    InstrumentPartRef(o).SetPan(0x80 | 30);
    InstrumentPartRef(o).SetProgram(5);
    ASSERT_EQ(MixerAreaOf(o), 0u);
  }
  Tracks({40, 44, 40});
  SongHeaderRef(song).SetMixerController(0, 0);
  // The result counts the records extended, not the tracks: three tracks play two instruments, so
  // it is 2.
  EXPECT_EQ(EnsureMixerAreas(root), 2);
  for (int32_t n : {40, 44}) {
    Ptr32 o = GetSongEnvObject(song, n);
    // The 82 old bytes plus the 50 of the area.
    EXPECT_EQ(EnvObjectRef(o).FixedSize(), 132) << n;
    MixerAreaRef a = Area(n);
    ASSERT_TRUE(a) << n;
    EXPECT_EQ(a.Row(0), 90 << 8);
    EXPECT_EQ(a.Row(1), 30 << 8);
    // Row 4 has no counterpart among the old values set above, so it gets a default of 64, stored
    // in the high byte as 0x4000.
    EXPECT_EQ(a.Row(4), 0x4000);
    EXPECT_EQ(a.Program(), 5u);
    EXPECT_EQ(a.ChangeWord(), 0u);
  }
  Ptr32 withCable = GetSongEnvObject(song, 44);
  // The 132 fixed bytes plus one cable of 4 bytes.
  EXPECT_EQ(EnvObjectRef(withCable).Size(), 136);
  EXPECT_EQ(EnvCableRef(withCable + 132).Destination(), 40) << "the cable moved behind the area";
  EXPECT_EQ(SongHeaderRef(song).MixerController(0), 7) << "the controllers set";
  EXPECT_EQ(SongHeaderRef(song).MixerController(6), 71);
  EXPECT_EQ(EnsureMixerAreas(root), 0) << "added once";
}

// Asks for the mode of object 44 while changing only object 80, to which 44 is cabled. Object 40
// has no cable and is judged by its own flags.
TEST_F(TrackMixerTest, BankModeFollowsTheObjectAndItsFirstCable) {
  ASSERT_NE(AllocEnvironmentObject(18, -1, 80, 100), 0u);
  Instrument(40, 1, 1);
  ASSERT_NE(AllocEnvironmentObject(0, 80, 44, 0), 0u);  // an instrument cabled to the type-18 object
  struct Case {
    uint8_t byte;
    uint8_t flags;
    int mode;
  };
  // A byte of 255 leaves the choice to flag 0x40, giving mode 2 or 0. Other values decide by
  // themselves: 5 gives mode 1, and 0 gives mode 0 even with the flag set.
  const Case cases[] = {{255, 0x40, 2}, {255, 0, 0}, {5, 0, 1}, {0, 0x40, 0}};
  for (const Case& c : cases) {
    Ptr32 o = GetSongEnvObject(song, 80);
    host::Store8(o, 97, c.byte);
    EnvObjectRef(o).SetObjectFlags(c.flags);
    EXPECT_EQ(BankMode(44), c.mode) << int(c.byte) << " " << int(c.flags);
  }
  EXPECT_EQ(BankMode(40), 0);
  EnvObjectRef(GetSongEnvObject(song, 40)).SetObjectFlags(0x40);
  EXPECT_EQ(BankMode(40), 2);
}

TEST_F(TrackMixerTest, CtrlClickSetsAControllersDefault) {
  Instrument(40, 3, 1);
  Tracks({40});
  struct Case {
    uint8_t controller;
    uint8_t modifiers;
    std::vector<Bytes> sent;
  };
  // Modifier 0x08 is Ctrl alone. The defaults sent are 100 for volume, 64 for pan and 0 for
  // controller 91.
  const Case cases[] = {
      {7, 0x08, {{0xB3, 7, 100}}},
      {10, 0x08, {{0xB3, 10, 64}}},
      {91, 0x08, {{0xB3, 91, 0}}},
      {7, 0x0C, {}},  // Shift and Ctrl: not exactly Ctrl
      {7, 0x00, {}},
  };
  for (const Case& c : cases) {
    Clear();
    // The result says whether the click selected the track, not whether it sent anything, so it is
    // true for the last two cases as well.
    EXPECT_TRUE(TrackStripClick(view, 1, 40, TrackFieldWord(0xB3, c.controller), c.modifiers, false));
    EXPECT_EQ(Sent(1), c.sent) << int(c.controller) << " " << int(c.modifiers);
  }
  EXPECT_EQ(SongHeaderRef(song).RecordTrack(), 1);
  EXPECT_EQ(InstrumentPartRef(GetSongEnvObject(song, 40)).Pan() & 0x7F, 64) << "pan follows while not recording";
  EXPECT_EQ(TrackControllerDefault(72), 64);
  EXPECT_EQ(TrackControllerDefault(75), 0);
  EXPECT_EQ(TrackControllerDefault(8), 64);
}

// Whether a click on a strip selects its track: while recording the
// window's permission decides, otherwise the window's strip-select byte
// (negative: no selection); a view without a window record selects.
TEST_F(TrackMixerTest, AStripClickSelectsItsTrackByRecordingAndTheWindowsSelectByte) {
  Instrument(40, 3, 1);
  Tracks({40});
  // Supplies a real window record, since the select byte is read from the record at view.window.
  testing::TestEditorWindow window(static_cast<int16_t>(root), WT_MIXER);
  struct Case {
    bool withWindow;
    uint8_t selectByte;
    bool recording;
    bool allowsWhileRecording;
    bool selects;
  };
  // The select byte is signed: 0x7F is 127 and selects, 0x80 is -128 and does not. While recording
  // the byte has no say: 0xFF selects with permission, and 0x00 does not without it.
  const Case cases[] = {
      {true, 0x00, false, false, true},  {true, 0x7F, false, false, true},  {true, 0x80, false, true, false},
      {true, 0xFF, false, true, false},  {true, 0xFF, true, true, true},    {true, 0x00, true, false, false},
      {false, 0x00, false, false, true}, {false, 0x00, true, false, false},
  };
  for (const Case& c : cases) {
    SongHeaderRef(song).SetRecordFolder(static_cast<int16_t>(root));
    // Track 3 is preset so that the outcomes differ: a click that selects leaves 1 here, one that
    // does not leaves 3.
    SongHeaderRef(song).SetRecordTrack(3);
    EditorWindowRef(window.address()).SetStripSelect(static_cast<int8_t>(c.selectByte));
    SongHeaderRef(song).SetRecording(c.recording ? 1 : 0);
    view.window = c.withWindow ? window.address() : 0;
    const bool selected = TrackStripClick(view, 1, 40, TrackFieldWord(0xB3, 91), 0, c.allowsWhileRecording);
    // Recording ends straight after the click, so the next case prepares its record folder and
    // track with recording off.
    SongHeaderRef(song).SetRecording(0);
    const std::string label = std::to_string(c.withWindow) + " " + std::to_string(c.selectByte) + " " +
                              std::to_string(c.recording) + " " + std::to_string(c.allowsWhileRecording);
    EXPECT_EQ(selected, c.selects) << label;
    EXPECT_EQ(SongHeaderRef(song).RecordTrack(), c.selects ? 1 : 3) << label;
    EXPECT_EQ(EditorWindowRef(window.address()).StripSelect(), static_cast<int8_t>(c.selectByte)) << label;
  }
  // The window is a local and is destroyed before the fixture, so the view must not keep its
  // address.
  view.window = 0;
}

// A strip click selects its track as the track list does: the track
// becomes the record track and, unless Ctrl is held, its Launches are the
// selection (Shift adds them to it).
TEST_F(TrackMixerTest, AStripClickSelectsItsTracksLaunchesUnlessCtrlIsHeld) {
  Instrument(40, 3, 1);
  Instrument(44, 4, 1);
  Tracks({40, 44});
  // The sequence number is kept instead of the Launch's address, and the Launch is found again by
  // that number at each check.
  const int32_t onOne = LaunchRef(Place({testing::Note(kBar1, 60, 90), testing::Length(kQuarter)}, kBar, 1, kBar1, 40)).Sequence();
  const int32_t onTwo = LaunchRef(Place({testing::Note(kBar1, 62, 90), testing::Length(kQuarter)}, kBar, 2, kBar1, 44)).Sequence();
  auto selected = [this](int32_t n) { return IsCellSelected(FindLaunch(n)); };
  struct Case {
    int32_t track;
    int32_t object;
    uint8_t modifiers;
    bool oneSelected, twoSelected;
  };
  // The cases build on one another and must stay in this order. After the first only track 1's
  // Launch is selected, Ctrl moves just the record track, the plain click replaces the selection,
  // and Shift extends it.
  const Case cases[] = {
      {1, 40, 0, true, false},           // the track's Launches only
      {2, 44, kModCtrl, true, false},    // Ctrl: the selection stays
      {2, 44, 0, false, true},
      {1, 40, kModShift, true, true},    // Shift adds them
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(TrackStripClick(view, c.track, c.object, TrackFieldWord(0xB3, 91), c.modifiers, false));
    EXPECT_EQ(SongHeaderRef(song).RecordTrack(), c.track) << c.track << " " << int(c.modifiers);
    EXPECT_EQ(SongHeaderRef(song).RecordFolder(), root);
    EXPECT_EQ(selected(onOne), c.oneSelected) << c.track << " " << int(c.modifiers);
    EXPECT_EQ(selected(onTwo), c.twoSelected) << c.track << " " << int(c.modifiers);
  }
}

TEST_F(TrackMixerTest, BankFieldsSendTheBankPairThenTheProgram) {
  Instrument(40, 2, 1);
  // The high byte of the program word is the bank LSB plus 1 and the low bits are the program, so
  // this is LSB 3 with program 7.
  InstrumentPartRef(GetSongEnvObject(song, 40)).SetProgram(4 << 8 | 7);  // a program word with a bank
  Area(40).SetBankMsb(3);
  Clear();
  // Changing one bank byte sends the whole group: the MSB 3 from the area, the new LSB 9, then
  // program 7 again. The MSB goes first here, unlike in SendInstrumentMixerState.
  SetTrackMixerValue(40, TrackFieldWord(0xB2, 32), 9);
  EXPECT_EQ(Sent(1), (std::vector<Bytes>{{0xB2, 0, 3}, {0xB2, 32, 9}, {0xC2, 7}}));
  EXPECT_EQ(InstrumentPartRef(GetSongEnvObject(song, 40)).Program(), 10 << 8 | 7) << "bank = LSB + 1";
  Clear();
  // A new program goes out alone, without the bank pair.
  SetTrackMixerValue(40, TrackFieldWord(0xC2, 0), 21);
  EXPECT_EQ(Sent(1), (std::vector<Bytes>{{0xC2, 21}}));
  EXPECT_EQ(InstrumentPartRef(GetSongEnvObject(song, 40)).Program() & 0x7F, 21);
}

TEST_F(TrackMixerTest, TheActivityLightStaysLitForFourBlinkPhases) {
  Instrument(40, 3, 1);
  Tracks({40});
  MixerAreaRef a = Area(40);
  // What the engine does for an event on the channel.
  InstrumentPartRef(GetSongEnvObject(song, 40)).SetLastStatus(0x93);
  InstrumentPartRef(GetSongEnvObject(song, 40)).OrChangeFlags(static_cast<uint16_t>(kAreaLightDark));
  Input().blinkPhase = 1;
  // The walk moves the requests from the low half of the change word, which the engine sets, into
  // the high half. UpdateTrackMixerFlags then acts on the high half and clears it.
  WalkTrackStrips(view, kWalkUpdate, 0);
  EXPECT_EQ(a.High(), kAreaLightDark) << "moved into the redraw half";
  UpdateTrackMixerFlags();
  EXPECT_EQ(a.Activity(), 4);
  EXPECT_EQ(a.High(), 0);
  int phases = 0;
  for (; phases < 10; ++phases) {
    WalkTrackStrips(view, kWalkUpdate, 0);
    // The request has to be read between the two calls, because the update clears it.
    uint16_t requested = a.High();
    UpdateTrackMixerFlags();
    // Leaving the loop skips the increment, so a count of 4 means four passes went by before the
    // fifth asked for the dark light.
    if (requested == kAreaLightDark) break;
  }
  EXPECT_EQ(phases, 4) << "redraw, redraw, redraw, then dark";
  EXPECT_EQ(a.Activity(), 0);
  EXPECT_TRUE(TakeTrackMixerRedrawMark());
}

TEST_F(TrackMixerTest, NoticesOfTheShownFolderRedrawItsStrips) {
  constexpr uint32_t kWindow = 0x1234;
  std::vector<uint8_t> buffer(kChangeBufferSize + 2, 0);
  struct Notice {
    NoticeCode code;
    uint32_t window;
    uint32_t song;
    int32_t value;
    uint32_t first;
  };
  // Writes the notices one after another at a fixed stride. The whole buffer is zeroed first, so
  // that notices of a longer earlier list are not read again after a shorter one. The length is
  // not checked against the buffer.
  auto fill = [&](std::initializer_list<Notice> notices) {
    std::fill(buffer.begin(), buffer.end(), 0);
    uint32_t at = 0;
    for (const Notice& n : notices) {
      NoticeRef r(buffer.data() + at);
      r.setCode(n.code);
      r.setSize(kNoticeLongSize);
      r.setWindow(n.window);
      r.setSong(n.song);
      r.setValue(n.value);
      r.setFirst(n.first);
      at += kNoticeLongSize;
    }
  };
  const uint32_t other = song + 0x100;
  // Each notice misses in one respect only: the first names another folder of this song, the
  // second the same folder number in another song.
  fill({{CN_TRACKS, 0, song, root + 4, 0}, {CN_TRACKS, 0, other, root, 0}});
  EXPECT_FALSE(TrackMixerNotices(view, kWindow, buffer.data(), false).redrawStrips) << "another folder, another song";
  fill({{InterimForm(CN_TRACKS), 0, song, root, 0}});
  EXPECT_TRUE(TrackMixerNotices(view, kWindow, buffer.data(), false).redrawStrips) << "an interim notice as its base";
  // For track notices the value is the folder and the first item is the track. Only track 3 is
  // left, because the second notice carries this window's own number and the third names another
  // folder.
  fill({{CN_TRACK_INSTRUMENT, 0, song, root, 3}, {CN_TRACK, kWindow, song, root, 2}, {CN_TRACK, 0, song, root + 4, 1}});
  TrackMixerUpdate u = TrackMixerNotices(view, kWindow, buffer.data(), false);
  EXPECT_EQ(u.tracks, (std::vector<int32_t>{3})) << "not from this window, only the shown folder";
  EXPECT_FALSE(u.redrawStrips);
  fill({{CN_OBJECT_NAME, kWindow, song, 0, 0}});
  EXPECT_FALSE(TrackMixerNotices(view, kWindow, buffer.data(), false).redrawStrips) << "its own change";
  fill({{CN_OBJECT_NAME, 0, song, 0, 0}});
  EXPECT_TRUE(TrackMixerNotices(view, kWindow, buffer.data(), false).redrawStrips);

  view.folder = 0;
  fill({{CN_LINK, 0, song, root, 0}});
  EXPECT_EQ(TrackMixerNotices(view, kWindow, buffer.data(), false).followedFolder, -1) << "not linked";
  // A linked view follows: the call reports the folder and also changes the view itself, which the
  // next check confirms.
  EXPECT_EQ(TrackMixerNotices(view, kWindow, buffer.data(), true).followedFolder, root);
  EXPECT_EQ(view.folder, root);
}

TEST_F(TrackMixerTest, ADoubleClickOnTheFolderStripShowsAFolderOfTheShownOne) {
  auto folder = [&]() {
    int32_t n = NewSeqWith({});
    SequenceRef h(GetSeqPtr(n));
    // The flag is added to the existing ones, so the sequence's other flags stay.
    h.SetFlags(static_cast<uint16_t>(h.Flags() | kSeqFlagFolder));
    return n;
  };
  int32_t first = folder(), second = folder();
  int32_t plain = NewSeqWith({});
  int32_t start = SongHeaderRef(song).StartOffset();
  // The plain sequence comes earliest and on the first track, so the test would notice if any
  // Launch, and not just a folder's, were accepted.
  ASSERT_NE(CreateSeqOnTrack(root, start, plain, 1, false), 0u);
  ASSERT_NE(CreateSeqOnTrack(root, start + kBar, first, 2, false), 0u);
  ASSERT_NE(CreateSeqOnTrack(root, start + 2 * kBar, second, 3, false), 0u);
  // Both strips are made by hand and are on the same track. The object number, 16 or 40, is what
  // the double click is meant to tell apart.
  const TrackStrip folderStrip{2, 16, 3, 0, 32};
  const TrackStrip other{2, 40, 0, 0, 52};
  EXPECT_FALSE(TrackStripDoubleClick(view, other)) << "only object 16's strip";
  EXPECT_TRUE(TrackStripDoubleClick(view, folderStrip));
  EXPECT_EQ(view.folder, first) << "no Launch selected: the first folder Launch";
  // The double click has moved the view into the first folder, so it is set back before the second
  // try.
  view.folder = root;
  Ptr32 launch = FindLaunch(second);
  ASSERT_NE(launch, 0u);
  // Selects the Launch by setting the bit in its cell directly and keeping the rest of the data
  // word.
  EventCellRef(launch).SetData(static_cast<uint16_t>(EventCellRef(launch).Data() | kSelectedBit));
  EXPECT_TRUE(TrackStripDoubleClick(view, folderStrip));
  EXPECT_EQ(view.folder, second) << "the selected one";
}

// The engine sets change bits on the timer thread while the window takes
// the low half: in every round each of the low half's bits is set once, and
// the takes of the round together hold all of them.
TEST_F(TrackMixerTest, ChangeBitsSetWhileTheWindowTakesThemAreKept) {
  Instrument(40, 3, 1);
  InstrumentPartRef part(GetSongEnvObject(song, 40));
  MixerAreaRef a = Area(40);
  constexpr int kRounds = 500;
  // These two counters keep the threads in step: the engine thread waits until a round is started,
  // and the window side takes bits until that round is finished.
  std::atomic<int> started{0}, finished{0};
  std::thread engine([&] {
    for (int round = 1; round <= kRounds; ++round) {
      while (started.load() < round) {
      }
      // Sixteen separate updates give the takes many chances to fall between two of them.
      for (int b = 0; b < 16; ++b) part.OrChangeFlags(static_cast<uint16_t>(1u << b));
      finished.store(round);
    }
  });
  int complete = 0;
  for (int round = 1; round <= kRounds; ++round) {
    uint16_t seen = 0;
    started.store(round);
    while (finished.load() < round) seen |= a.TakeLow();
    // Bits set after the loop's last take but before the round was marked finished are still in
    // the low half, so one more take is needed.
    seen |= a.TakeLow();
    // The engine thread is waiting for the next round at this point, so this write does not
    // compete with its updates.
    a.SetHigh(seen);
    // Adds 1 only if all 16 bits arrived. A single lost bit leaves the total below kRounds.
    complete += seen == 0xFFFF;
  }
  engine.join();
  EXPECT_EQ(complete, kRounds);
}

TEST_F(TrackMixerTest, ARowsControllerChangeSaysWhatToRedraw) {
  struct Case {
    int row, number;
    TrackRowRedraw redraw;
    int rowAfter;  // the row's controller afterwards
  };
  // Rows start as 7, 10, 91, 93, 74, 5, 71.
  const Case cases[] = {
      {2, 10, TrackRowRedraw::Labels, 10},  {2, 10, TrackRowRedraw::None, 10},   // unchanged
      {2, 130, TrackRowRedraw::Window, 130}, {2, 131, TrackRowRedraw::Window, 131},
      {2, 5, TrackRowRedraw::Window, 5},     {6, 162, TrackRowRedraw::Labels, 162},
      {3, 163, TrackRowRedraw::None, 93},    {3, -1, TrackRowRedraw::None, 93},    // no such controller
      {1, 11, TrackRowRedraw::None, 10},     {0, 11, TrackRowRedraw::None, 7},     // volume and pan are fixed
      {7, 11, TrackRowRedraw::None, -1},     {-1, 11, TrackRowRedraw::None, -1},  // no such row
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SetTrackMixerRowController(c.row, c.number), c.redraw) << c.row << " " << c.number;
    // A rowAfter of -1 marks a row that does not exist. Cast to unsigned, row -1 would become a
    // huge index, so nothing is read back for it.
    if (c.rowAfter >= 0) {
      EXPECT_EQ(SongHeaderRef(song).MixerController(static_cast<uint32_t>(c.row)), c.rowAfter) << c.row << " " << c.number;
    }
  }
  EXPECT_EQ(SongHeaderRef(song).MixerController(4), 74) << "other rows keep theirs";
  // A song whose row holds a number outside the list shows an empty label.
  SongHeaderRef(song).SetMixerController(3, 200);
  // Volume, row 0, comes last in the list. Row 3 keeps its place as an empty string between its
  // neighbours and does not drop out.
  EXPECT_EQ(TrackMixerLabels(kTrackMixerViewFlags),
            (std::vector<std::string>{"Bank MSB (32)", "Bank LSB (0)", "Portamento", "", "Pan", "Volume"}));
}

}  // namespace
}  // namespace orvandel
