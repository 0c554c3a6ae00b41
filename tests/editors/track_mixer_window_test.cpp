// The track mixer window's strips under the mouse on captured virtual
// ports: each control is hit where it is drawn and sends what it stands
// for, drags follow the mouse, Ctrl-clicks give the defaults, the text
// fields step, the keys step the field pressed last, and a double click on
// the folder strip changes folder.
#include "engine/windows/track_mixer_window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "editors/event_list/event_list_editing.h"
#include "engine/midi_timer.h"
#include "engine/recording.h"
#include "engine/windows/track_mixer_value_items.h"
#include "forms/mouse_input.h"
#include "forms/popup_list_window.h"
#include "host/user/input.h"
#include "platform/popup_choice.h"
#include "platform/window_commands.h"
#include "platform/window_manager.h"
#include "song/change_queue.h"
#include "song/environment_object.h"
#include "song/environment_objects.h"
#include "song/notice_codes.h"
#include "song/song_header.h"
#include "song/track_objects.h"
#include "song/track_tables.h"
#include "tests/engine/windows/track_mixer_fixture.h"

namespace orvandel {
namespace {

class TrackMixerWindowTest : public testing::TrackMixerFixture {
 protected:
  void SetUp() override {
    TrackMixerFixture::SetUp();
    // The preview note an earlier test's click on an event list row left
    // sounding is forgotten: its note-off, sent once the preview is ended,
    // would be taken for this test's own message.
    ResetEventListEditingForTesting();
    SongHeaderRef(song).SetMixerController(0, 0);
    SetTrackMixerControllers();
    ASSERT_NO_FATAL_FAILURE(StartOnTwoTracks());
    Instrument(40, 3, 1);
    Instrument(44, 5, 1);
    ASSERT_EQ(StoreTrackInstrument(1, root, 40), 0);
    ASSERT_EQ(StoreTrackInstrument(2, root, 44), 0);
    ASSERT_EQ(TrackMixerContent(view), 2);
    Clear();
  }
  std::vector<Bytes> Sent() { return SentOfKind(host::CapturedMidi::Kind::Short); }
  MixerAreaRef Area(int32_t number) { return MixerAreaRef(MixerAreaOf(GetSongEnvObject(song, number))); }
  // The strip of an object and its field of a kind (and row).
  TrackStripField Field(int32_t object, TrackFieldKind kind, int row = -1) {
    for (const TrackStrip& s : TrackStrips(view)) {
      if (s.object != object) continue;
      for (const TrackStripField& f : TrackStripFields(view, s)) {
        if (f.kind == kind && (row < 0 || f.row == row)) return f;
      }
    }
    ADD_FAILURE() << "no field " << int(kind) << " row " << row << " on " << object;
    return {};
  }
  // Presses a field (dx from its middle) and plays the moves.
  void Press(const TrackStripField& f, std::vector<int> m, uint8_t modifiers = 0, int dx = 0) {
    EXPECT_TRUE(PressAndDrag(f.x + f.w / 2 + dx, f.y + f.h / 2, std::move(m), modifiers));
  }
};

TEST_F(TrackMixerWindowTest, EveryControlIsHitWhereItIsDrawnAndCarriesItsMessage) {
  struct Case {
    TrackFieldKind kind;
    int row;
    uint32_t word;  // on the channel of object 44
  };
  const uint8_t ch = static_cast<uint8_t>(InstrumentPartRef(GetSongEnvObject(song, 44)).Channel() & 0x0F);
  const uint8_t b = static_cast<uint8_t>(0xB0 | ch), c = static_cast<uint8_t>(0xC0 | ch);
  // The window's fixed view shows program, both banks, rows 2 and 3
  // (reverb 91, chorus 93), pan and volume; rows 4..6 are hidden.
  const Case cases[] = {
      {TrackFieldKind::Program, -1, TrackFieldWord(c, 0)},   {TrackFieldKind::BankLsb, -1, TrackFieldWord(b, 32)},
      {TrackFieldKind::BankMsb, -1, TrackFieldWord(b, 0)},   {TrackFieldKind::Knob, 2, TrackFieldWord(b, 91)},
      {TrackFieldKind::Knob, 3, TrackFieldWord(b, 93)},      {TrackFieldKind::Knob, 1, TrackFieldWord(b, 10)},
      {TrackFieldKind::Fader, 0, TrackFieldWord(b, 7)},
  };
  std::vector<TrackStrip> strips = TrackStrips(view);
  ASSERT_EQ(strips.size(), 2u);
  std::vector<TrackStripField> fields = TrackStripFields(view, strips[1]);
  ASSERT_EQ(fields.size(), std::size(cases)) << "rows 4 to 6 hidden";
  for (size_t i = 0; i < fields.size(); ++i) {
    const TrackStripField& f = fields[i];
    EXPECT_EQ(f.kind, cases[i].kind) << i;
    EXPECT_EQ(f.row, cases[i].row) << i;
    EXPECT_EQ(f.fieldWord, cases[i].word) << i;
    for (auto [x, y] : {std::pair{f.x, f.y}, std::pair{f.x + f.w - 1, f.y + f.h - 1}}) {
      std::optional<TrackMixerHit> hit = TrackMixerHitAt(view, x, y);
      ASSERT_TRUE(hit.has_value()) << i;
      EXPECT_EQ(hit->strip.object, 44);
      EXPECT_EQ(hit->field.kind, f.kind) << i;
      EXPECT_EQ(hit->field.row, f.row) << i;
    }
    if (i > 0) {
      EXPECT_GE(f.y, fields[i - 1].y + fields[i - 1].h) << "fields do not overlap";
    }
  }
  EXPECT_LE(fields.back().y + fields.back().h, view.y + view.height);
  EXPECT_FALSE(TrackMixerHitAt(view, strips[0].x + 2, view.y + 5).has_value()) << "the strip's head";
  EXPECT_TRUE(TrackStripAt(view, strips[0].x + 2, view.y + 5).has_value());
  EXPECT_FALSE(TrackStripAt(view, 5, view.y + 100).has_value()) << "the label column";
}

// The knobs and the fader take the form engine's value drag: one step per
// 2 pixels of vertical travel, each change sent at once.
TEST_F(TrackMixerWindowTest, DraggingAKnobOrTheFaderSendsEachNewValue) {
  const uint8_t b = static_cast<uint8_t>(0xB0 | (InstrumentPartRef(GetSongEnvObject(song, 40)).Channel() & 0x0F));
  Area(40).SetRow(2, 20 << 8);
  Press(Field(40, TrackFieldKind::Knob, 2), {6, 6, 12, -40});
  EXPECT_EQ(Sent(), (std::vector<Bytes>{{b, 91, 23}, {b, 91, 26}, {b, 91, 0}}));
  EXPECT_EQ(Area(40).RowValue(2), 0);
  Clear();
  const TrackStripField fader = Field(40, TrackFieldKind::Fader, 0);
  const int travel = (fader.h - 16) & ~1;
  Area(40).SetRow(0, 60 << 8);
  Press(fader, {20, travel});
  EXPECT_EQ(Sent(), (std::vector<Bytes>{{b, 7, 70}, {b, 7, static_cast<uint8_t>(std::min(127, 60 + travel / 2))}}));
  EXPECT_EQ(InstrumentPartRef(GetSongEnvObject(song, 40)).Volume() & 0x7F, std::min(127, 60 + travel / 2))
      << "the instrument's volume follows";
  EXPECT_EQ(SongHeaderRef(song).RecordTrack(), 1) << "the strip's track is selected";
}

// Ctrl-clicks give a controller its default; the program field's left
// press opens its list and sends nothing, and then '+' and '-' step the
// program (the field pressed last) and send it.
TEST_F(TrackMixerWindowTest, CtrlClicksGiveDefaultsAndKeysStepTheFieldPressedLast) {
  const uint8_t ch = static_cast<uint8_t>(InstrumentPartRef(GetSongEnvObject(song, 44)).Channel() & 0x0F);
  const uint8_t b = static_cast<uint8_t>(0xB0 | ch), c = static_cast<uint8_t>(0xC0 | ch);
  struct Case {
    TrackFieldKind kind;
    int row;
    uint8_t modifiers;
    std::vector<Bytes> sent;
  };
  Area(44).SetRow(0, 30 << 8);
  Area(44).SetRow(1, 10 << 8);
  InstrumentPartRef(GetSongEnvObject(song, 44)).SetProgram(5);
  const Case cases[] = {
      {TrackFieldKind::Fader, 0, kModCtrl, {{b, 7, 100}}},
      {TrackFieldKind::Knob, 1, kModCtrl, {{b, 10, 64}}},
      {TrackFieldKind::Knob, 1, kModCtrl | kModShift, {}},  // not exactly Ctrl: a press without a move
      {TrackFieldKind::Program, -1, 0, {}},                  // the list opens
  };
  for (const Case& k : cases) {
    Clear();
    Press(Field(44, k.kind, k.row), {}, k.modifiers);
    EXPECT_EQ(Sent(), k.sent) << int(k.kind) << " " << int(k.modifiers);
  }
  EXPECT_TRUE(IsPopupListOpen()) << "the program's list";
  CancelPopupList();
  EXPECT_EQ(SongHeaderRef(song).RecordTrack(), 2);
  struct Key {
    uint32_t key;
    uint16_t modifiers;
    int program;
  };
  const Key keys[] = {{host::VK_ADD, 0, 6}, {host::VK_ADD, kModShift, 16}, {host::VK_SUBTRACT, 0, 15}};
  for (const Key& k : keys) {
    Clear();
    ASSERT_EQ(TranslateKey(k.key, 0), 1);
    Input().modifiers = k.modifiers;
    EXPECT_EQ(TrackMixerValueFieldKey(CurrentWindowRecord()), 0) << k.key;
    Input().modifiers = 0;
    EXPECT_EQ(InstrumentPartRef(GetSongEnvObject(song, 44)).Program() & 0x7F, k.program);
    EXPECT_EQ(Sent(), (std::vector<Bytes>{{c, static_cast<uint8_t>(k.program)}})) << k.key;
  }
  ForgetTrackMixerKeyField();
  EXPECT_EQ(TrackMixerValueFieldKey(CurrentWindowRecord()), -2) << "no field pressed";
}

// Each value a window's strip changes posts an object notice from that
// window, so the other track-mixer windows redraw their strips and the
// window itself does not.
TEST_F(TrackMixerWindowTest, AChangeInOneWindowMakesTheOthersRedrawTheirStrips) {
  constexpr uint32_t kThisWindow = 0x5100, kOtherWindow = 0x5200;
  view.window = kThisWindow;
  Area(44).SetRow(2, 20 << 8);
  struct Case {
    TrackFieldKind kind;
    int row;
    uint8_t modifiers;
    std::vector<int> moves;
    int dx;
    int notices;  // one per change
  };
  const Case cases[] = {
      {TrackFieldKind::Knob, 2, 0, {6}, 0, 1},
      {TrackFieldKind::Fader, 0, kModCtrl, {}, 0, 1},
      {TrackFieldKind::Knob, 1, kModCtrl | kModShift, {}, 0, 0},  // no change
      {TrackFieldKind::Program, -1, kModRightButton, {4}, 0, 1},  // the right button drags
      {TrackFieldKind::BankLsb, -1, kModRightButton, {8}, 0, 1},
  };
  for (const Case& c : cases) {
    SetFillIndex(0);
    Press(Field(44, c.kind, c.row), c.moves, c.modifiers, c.dx);
    const std::string label = std::to_string(int(c.kind)) + " " + std::to_string(c.row);
    int notices = 0;
    ForEachNotice(FillBuffer(), [&](NoticeRef n) {
      if (NoticeBaseCode(n.code()) != CN_OBJECT_NAME) return;
      ++notices;
      EXPECT_EQ(n.window(), kThisWindow) << label;
      EXPECT_EQ(n.song(), song) << label;
    });
    EXPECT_EQ(notices, c.notices) << label;
    TrackMixerView other = view;
    other.window = kOtherWindow;
    EXPECT_EQ(TrackMixerNotices(other, kOtherWindow, FillBuffer(), false).redrawStrips, c.notices > 0) << label;
    EXPECT_FALSE(TrackMixerNotices(view, kThisWindow, FillBuffer(), false).redrawStrips) << label;
  }
  SetFillIndex(0);
  view.window = 0;
}

TEST_F(TrackMixerWindowTest, TheSamplePlayersPanAndVolumeFollowTheMouseAndSendNothing) {
  // The sample player on a third track, in a view whose filter shows
  // objects other than instruments.
  Ptr32 slot = AllocEnvironmentObject(21, -1, 60, 0);
  ASSERT_NE(slot, 0u);
  ASSERT_GT(EnvObjectRef(host::Load32(slot)).Size(), 76u) << "the player keeps its pan, volume and redraw bytes";
  InsertTrack(root, -1, 0);
  ASSERT_EQ(StoreTrackInstrument(3, root, 60), 0);
  auto player = [&] { return GetSongEnvObject(song, 60); };
  host::Store8(player(), 74, 0x80 | 90);  // volume, bit 7 kept
  host::Store8(player(), 75, 64);         // pan
  host::Store8(player(), 76, 0);
  view.filter = 0;
  ASSERT_EQ(TrackStrips(view).size(), 3u);
  Clear();

  struct Case {
    TrackFieldKind kind;
    uint8_t modifiers;
    int dx;
    std::vector<int> moves;
    int panAfter, volumeAfter;
  };
  const Case cases[] = {
      {TrackFieldKind::SamplePan, 0, 5, {}, 65, 90},             // right half: one up
      {TrackFieldKind::SamplePan, 0, -5, {8, 12}, 70, 90},       // left half: one down, then 2 pixels a step
      {TrackFieldKind::SampleVolume, 0, 5, {-40}, 70, 71},       // one up, then twenty down
      {TrackFieldKind::SampleVolume, kModCtrl, 0, {}, 70, 100},  // Ctrl: the volume's default
      {TrackFieldKind::SamplePan, kModCtrl, 0, {}, 64, 100},     // and the pan's
  };
  for (const Case& k : cases) {
    host::Store8(player(), 76, 0);
    Press(Field(60, k.kind), k.moves, k.modifiers, k.dx);
    EXPECT_EQ(host::Load8(player(), 75), k.panAfter) << int(k.kind) << " " << k.dx;
    EXPECT_EQ(host::Load8(player(), 74), 0x80 | k.volumeAfter) << int(k.kind) << " " << k.dx;
    EXPECT_EQ(host::Load8(player(), 76) & 0x03, 0x03) << "the strip asks for its redraw";
    EXPECT_EQ(SongHeaderRef(song).RecordTrack(), 3);
  }
  EXPECT_EQ(Sent(), std::vector<Bytes>{}) << "the sample player sends no MIDI";
  // The update walk takes the redraw bits.
  EXPECT_GE(WalkTrackStrips(view, kWalkUpdate, 0), 1);
  EXPECT_EQ(host::Load8(player(), 76) & 0x03, 0);
  // A sample-player strip whose object is no sample player gets no sample
  // fields.
  std::vector<TrackStrip> strips = TrackStrips(view);
  ASSERT_EQ(strips.size(), 3u);
  TrackStrip shortPlayer = strips[2];
  shortPlayer.object = 40;  // an instrument is no sample player
  for (const TrackStripField& f : TrackStripFields(view, shortPlayer)) {
    EXPECT_NE(f.kind, TrackFieldKind::SamplePan);
    EXPECT_NE(f.kind, TrackFieldKind::SampleVolume);
  }
}

TEST_F(TrackMixerWindowTest, AnEqualiserRowShowsGainAndFrequencyFieldsThatSendTheirPartMessages) {
  // Row 2 takes the low band (130), row 3 the high band (131).
  SongHeaderRef(song).SetMixerController(2, kEqLowController);
  SongHeaderRef(song).SetMixerController(3, kEqHighController);
  const uint8_t ch = static_cast<uint8_t>(InstrumentPartRef(GetSongEnvObject(song, 44)).Channel() & 0x0F);
  const uint8_t b = static_cast<uint8_t>(0xB0 | ch);
  std::vector<TrackStrip> strips = TrackStrips(view);
  ASSERT_EQ(strips.size(), 2u);
  struct Shown {
    TrackFieldKind kind;
    int row;
    uint32_t word;
  };
  const Shown shown[] = {
      {TrackFieldKind::Program, -1, 0},
      {TrackFieldKind::BankLsb, -1, 0},
      {TrackFieldKind::BankMsb, -1, 0},
      {TrackFieldKind::EqGain, 2, TrackFieldWord(b, 130)},
      {TrackFieldKind::EqFrequency, 2, TrackFieldWord(b, 161) | kFieldSecondValue},
      {TrackFieldKind::EqGain, 3, TrackFieldWord(b, 131)},
      {TrackFieldKind::EqFrequency, 3, TrackFieldWord(b, 162) | kFieldSecondValue},
      {TrackFieldKind::Knob, 1, TrackFieldWord(b, 10)},
      {TrackFieldKind::Fader, 0, TrackFieldWord(b, 7)},
  };
  std::vector<TrackStripField> fields = TrackStripFields(view, strips[1]);
  ASSERT_EQ(fields.size(), std::size(shown));
  for (size_t i = 0; i < fields.size(); ++i) {
    EXPECT_EQ(fields[i].kind, shown[i].kind) << i;
    EXPECT_EQ(fields[i].row, shown[i].row) << i;
    if (shown[i].word) {
      EXPECT_EQ(fields[i].fieldWord, shown[i].word) << i;
    }
    if (i > 0) {
      EXPECT_GE(fields[i].y, fields[i - 1].y + fields[i - 1].h) << "fields do not overlap";
    }
  }
  // Each field steps by its half and sends its own part parameter (gain
  // 0x72 / 0x73, frequency 0x76 / 0x77), keeping the other value of the
  // row.
  struct Case {
    TrackFieldKind kind;
    int row;
    int dx;
    uint8_t parameter, value;
    uint16_t rowAfter;
  };
  Area(44).SetRow(2, 64 << 8 | 20);
  Area(44).SetRow(3, 70 << 8 | 90);
  const Case cases[] = {
      {TrackFieldKind::EqGain, 2, 5, 0x72, 65, 65 << 8 | 20},
      {TrackFieldKind::EqFrequency, 2, -5, 0x76, 19, 65 << 8 | 19},
      {TrackFieldKind::EqFrequency, 3, 5, 0x77, 91, 70 << 8 | 91},
      {TrackFieldKind::EqGain, 3, -5, 0x73, 69, 69 << 8 | 91},
  };
  for (const Case& c : cases) {
    Clear();
    Press(Field(44, c.kind, c.row), {}, 0, c.dx);
    Run(20'000);
    std::vector<Bytes> sent;
    for (const host::CapturedMidi& m : host::VirtualMidiCapture(0)) sent.push_back(m.bytes);
    EXPECT_EQ(sent, (std::vector<Bytes>{{0xF0, 0x43, 0x10, 0x4C, 0x08, ch, c.parameter, c.value, 0xF7}}))
        << int(c.kind) << " row " << c.row;
    EXPECT_EQ(Area(44).Row(c.row), c.rowAfter) << int(c.kind) << " row " << c.row;
    EXPECT_EQ(TrackFieldValue(44, Field(44, c.kind, c.row)), c.value);
  }
  EXPECT_EQ(Area(44).Row(2), 65 << 8 | 19) << "the other row kept its values";
}

}  // namespace
}  // namespace orvandel
