// The port mixer panel's controls on captured virtual ports: which control
// a point hits in each mode, the popup lists and what choosing an entry
// sends, the rows' controller lists, and the drags on knobs, faders and
// value fields.
#include "engine/windows/mixer_panel_controls.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <vector>

#include "engine/midi_timer.h"
#include "engine/mixer_messages.h"
#include "engine/mixer_tables.h"
#include "engine/output_routing.h"
#include "engine/recording.h"
#include "engine/windows/midi_mixer.h"
#include "engine/windows/mixer_value_items.h"
#include "forms/field_clicks.h"
#include "forms/field_values.h"
#include "forms/mouse_input.h"
#include "forms/popup_list_window.h"
#include "forms/value_lists.h"
#include "forms/walk_context.h"
#include "host/mem/bytes.h"
#include "host/user/input.h"
#include "media/wave/wave_player_interface.h"
#include "platform/popup_choice.h"
#include "platform/window_commands.h"
#include "song/environment_object.h"
#include "song/song_header.h"
#include "tests/engine/playback_fixture.h"

namespace orvandel {
namespace {

using Bytes = std::vector<uint8_t>;

// The mouse of a drag: the press point, then the moves (pixels upwards
// from the press) one per poll, then the release.
std::vector<int> dragMoves;
int dragPressY = 0;
size_t dragPolls = 0;
uint16_t dragButton = kButtonLeft;
void PlayDrag(InputState& in) {
  if (dragPolls < dragMoves.size()) {
    in.mouseY = static_cast<int16_t>(dragPressY - dragMoves[dragPolls]);
    in.buttons = dragButton;
  } else {
    in.buttons = 0;
  }
  ++dragPolls;
}

// What the sample player was asked to play (the engine's timer thread
// calls it).
std::mutex waveMutex;
std::vector<Bytes> waveCalls;
void ObserveWave(int32_t status, int32_t data1, int32_t data2, int32_t) {
  std::lock_guard lock(waveMutex);
  waveCalls.push_back({static_cast<uint8_t>(status), static_cast<uint8_t>(data1), static_cast<uint8_t>(data2)});
}

class MixerPanelControlsTest : public testing::PlaybackFixture {
 protected:
  static constexpr int32_t kInstrument = 40;

  void SetUp() override {
    PlaybackFixture::SetUp();
    ResetMixerPanelForTesting();
    SongHeaderRef(song).SetRecordFolder(static_cast<int16_t>(root));
    SongHeaderRef(song).SetRecordTrack(1);
    Instrument(kInstrument, -1, 1);
    ASSERT_EQ(StoreTrackInstrument(1, root, kInstrument), 0);
    SelectMixerPort(1);
    ASSERT_NE(MidiMixerRecord(), 0u);
    StartMidiTimer();
    Clear();
  }
  void TearDown() override {
    SetMousePollRoutine(nullptr);
    SetWavePlayerObserver(nullptr);
    SetMixerStyle(MixerStyle::Standard);
    // What the Wave strip played is reported to the panel; no other test
    // sees it.
    Run(20'000);
    TakeSamplePlayerMixerChanges();
    PlaybackFixture::TearDown();
  }
  // What the sample player got since the last call.
  std::vector<Bytes> TakeWave() {
    Run(20'000);
    std::lock_guard lock(waveMutex);
    std::vector<Bytes> out;
    out.swap(waveCalls);
    return out;
  }
  void Clear() {
    Run(5'000);
    for (int p = 0; p < 5; ++p) host::ClearVirtualMidiCapture(static_cast<host::UINT>(p));
  }
  std::vector<Bytes> Sent(int port, bool longOnly) {
    Run(20'000);
    std::vector<Bytes> out;
    for (const host::CapturedMidi& m : host::VirtualMidiCapture(static_cast<host::UINT>(port - 1))) {
      if (m.kind == host::CapturedMidi::Kind::Reset) continue;
      if ((m.kind == host::CapturedMidi::Kind::Long) != longOnly) continue;
      out.push_back(m.bytes);
    }
    return out;
  }
  MidiMixerRecordRef Rec() { return MidiMixerRecordRef(CurrentMixerRecord()); }
  // Presses the middle of a control with a button and plays the drag.
  void Drag(MixerControl control, int channel, std::vector<int> moves, uint16_t button = kButtonLeft) {
    MixerBox b = MixerControlBox(control, channel);
    dragMoves = std::move(moves);
    dragPolls = 0;
    dragButton = button;
    dragPressY = b.y + b.h / 2;
    SetMousePollRoutine(PlayDrag);
    Input().mouseY = static_cast<int16_t>(dragPressY);
    Input().buttons = button;
    EXPECT_TRUE(MixerPanelPress(b.x + b.w / 2, dragPressY, button == kButtonRight));
    SetMousePollRoutine(nullptr);
    Input().buttons = 0;
  }
};

TEST_F(MixerPanelControlsTest, EveryControlIsFoundInsideItsBoxAndTheMastersFieldsFollowTheMode) {
  const MixerControl strip[] = {MixerControl::Mute,  MixerControl::KnobA, MixerControl::KnobB,   MixerControl::KnobC,
                                MixerControl::KnobD, MixerControl::Fader, MixerControl::Program, MixerControl::Bank};
  for (int channel : {0, 7, 15}) {
    for (MixerControl c : strip) {
      MixerBox b = MixerControlBox(c, channel);
      for (auto [x, y] : {std::pair{b.x, b.y}, std::pair{b.x + b.w - 1, b.y + b.h - 1}}) {
        std::optional<MixerHit> hit = MixerControlAt(x, y);
        ASSERT_TRUE(hit.has_value()) << int(c) << " " << channel;
        EXPECT_EQ(*hit, (MixerHit{c, channel})) << int(c) << " " << channel;
      }
    }
  }
  struct Case {
    MixerControl control;
    bool gm, gs, xg;
  };
  const Case master[] = {
      {MixerControl::Port, true, true, true},       {MixerControl::Mode, true, true, true},
      {MixerControl::Reset, true, true, true},      {MixerControl::LabelC, true, true, true},
      {MixerControl::Reverb, false, true, true},    {MixerControl::ReverbTime, false, true, true},
      {MixerControl::Chorus, false, true, true},    {MixerControl::Variation, false, false, true},
  };
  for (const Case& c : master) {
    const bool shown[] = {c.gm, c.gs, c.xg};
    for (uint8_t mode = 0; mode <= 2; ++mode) {
      Rec().SetMode(mode);
      MixerBox b = MixerControlBox(c.control);
      std::optional<MixerHit> hit = MixerControlAt(b.x + b.w / 2, b.y + b.h / 2);
      EXPECT_EQ(hit.has_value() && hit->control == c.control, shown[mode]) << int(c.control) << " mode " << int(mode);
    }
  }
  EXPECT_FALSE(MixerControlAt(1, 1).has_value()) << "the background";
}

TEST_F(MixerPanelControlsTest, PopupListsHoldTheChoicesOfTheMode) {
  struct Case {
    MixerPopup popup;
    uint8_t mode;
    size_t count;
    const char* first;
    const char* last;
  };
  const Case cases[] = {
      {MixerPopup::Mode, kMixerModeGM, 3, "GM", "XG"},
      {MixerPopup::Port, kMixerModeGM, 4, "Port 0", "Port 3"},
      {MixerPopup::Reverb, kMixerModeGS, 8, "Room 1", "PanDelay"},
      {MixerPopup::Chorus, kMixerModeGS, 8, "Chorus 1", "Delay 2"},
      {MixerPopup::Reverb, kMixerModeXG, 12, "off", "Basement"},
      {MixerPopup::Chorus, kMixerModeXG, 12, "off", "Flanger 3"},
      {MixerPopup::Variation, kMixerModeXG, 43, "no Variat.", "Auto Wah"},
      {MixerPopup::Controller, kMixerModeGM, 163, "Bank MSB", " EQ2 Freq   "},
      {MixerPopup::Reverb, kMixerModeGM, 0, nullptr, nullptr},
      {MixerPopup::Variation, kMixerModeGS, 0, nullptr, nullptr},
  };
  for (const Case& c : cases) {
    std::vector<std::string> entries = MixerPopupEntries(c.popup, c.mode);
    ASSERT_EQ(entries.size(), c.count) << int(c.popup) << " " << int(c.mode);
    if (!c.count) continue;
    EXPECT_EQ(entries.front(), c.first);
    EXPECT_EQ(entries.back(), c.last);
  }
  std::vector<std::string> controllers = MixerPopupEntries(MixerPopup::Controller, kMixerModeGM);
  EXPECT_EQ(controllers[7], "Volume");
  EXPECT_EQ(controllers[121], "--- RPN ------");
  EXPECT_EQ(controllers[122], " Bender Sens. ");
}

TEST_F(MixerPanelControlsTest, ChoosingAnEntryStoresItAndSendsTheModesMessage) {
  struct Case {
    uint8_t mode;
    MixerPopup popup;
    int index;
    MixerMaster field;
    Bytes sysex;  // empty: nothing sent
  };
  const Case cases[] = {
      // XG reverb "Hall 2" 1/1, chorus "Chorus 4" 65/8, variation "Auto Wah" 78/0.
      {kMixerModeXG, MixerPopup::Reverb, 2, MixerMaster::kReverb, {0xF0, 0x43, 0x10, 0x4C, 0x02, 0x01, 0x00, 1, 1, 0xF7}},
      {kMixerModeXG, MixerPopup::Chorus, 4, MixerMaster::kChorus, {0xF0, 0x43, 0x10, 0x4C, 0x02, 0x01, 0x20, 65, 8, 0xF7}},
      {kMixerModeXG, MixerPopup::Variation, 42, MixerMaster::kVariation,
       {0xF0, 0x43, 0x10, 0x4C, 0x02, 0x01, 0x40, 78, 0, 0xF7}},
      // GS chorus 3: the macro with checksum (7 - 3).
      {kMixerModeGS, MixerPopup::Chorus, 3, MixerMaster::kChorus, {0xF0, 0x41, 0x10, 0x42, 0x12, 0x40, 0x01, 0x38, 3, 4, 0xF7}},
      // GS reverb 6 ("Delay"): checksum 15 - 6.
      {kMixerModeGS, MixerPopup::Reverb, 6, MixerMaster::kReverb, {0xF0, 0x41, 0x10, 0x42, 0x12, 0x40, 0x01, 0x30, 6, 9, 0xF7}},
  };
  for (const Case& c : cases) {
    Rec().SetMode(c.mode);
    Clear();
    ChooseMixerPopupEntry(c.popup, MixerRow::A, c.index);
    EXPECT_EQ(Rec().Master(c.field), c.index);
    EXPECT_EQ(MixerPopupCurrent(c.popup, MixerRow::A), c.index);
    const std::vector<Bytes> sent = Sent(1, true);
    ASSERT_EQ(sent.size(), 1u) << int(c.popup) << " " << c.index;
    EXPECT_EQ(sent[0], c.sysex) << int(c.popup) << " " << c.index;
  }
  // An index beyond the mode's list changes and sends nothing.
  Rec().SetMode(kMixerModeGS);
  Rec().SetReverb(2);
  Clear();
  ChooseMixerPopupEntry(MixerPopup::Reverb, MixerRow::A, 8);
  ChooseMixerPopupEntry(MixerPopup::Variation, MixerRow::A, 0);
  ChooseMixerPopupEntry(MixerPopup::Mode, MixerRow::A, -1);
  EXPECT_EQ(Rec().Reverb(), 2);
  EXPECT_EQ(Rec().Mode(), kMixerModeGS);
  EXPECT_TRUE(Sent(1, true).empty());
  // The port list makes the chosen port's record current.
  ChooseMixerPopupEntry(MixerPopup::Port, MixerRow::A, 3);
  EXPECT_EQ(MixerPanel().port, 3);
  EXPECT_EQ(MixerPanel().item, 88);
  EXPECT_NE(MixerRecordOfPort(3), 0u);
  ChooseMixerPopupEntry(MixerPopup::Port, MixerRow::A, 4);
  EXPECT_EQ(MixerPanel().port, 3) << "no fifth port";
}

TEST_F(MixerPanelControlsTest, ARowTakesAControllerFromItsListAndItsKnobSendsIt) {
  // The row's controller field lists the 163 controllers; a value chosen
  // from it (as the list applies it) becomes the row's; turning row A's
  // knob to the top with controller 122 then sends RPN 0/0 with data entry
  // 127, 127.
  SpecItem* item = MixerValueItem(MixerControl::LabelA);
  DataPtr data = MixerValueData(MixerControl::LabelA);
  EXPECT_EQ(ListEntryCount(item), 163);
  const MixerBox box = MixerControlBox(MixerControl::LabelA);
  for (int number : {10, 162, 0, 122}) {
    const SavedWalkState saved = SaveWalkState();
    SetFieldValueAt(kSetAbsolute, number, item, data, box.x, box.y, box.w, box.h, nullptr, nullptr);
    RestoreWalkState(saved);
    EXPECT_EQ(Rec().RowController(MixerRow::A), number);
  }
  EXPECT_EQ(Rec().RowController(MixerRow::B), 93) << "the other rows keep theirs";
  Rec().SetRow(MixerRow::A, 0, 110);
  Clear();
  Drag(MixerControl::KnobA, 0, {20, 40});
  EXPECT_EQ(Rec().Row(MixerRow::A, 0), 127);
  std::vector<Bytes> sent = Sent(1, false);
  ASSERT_GE(sent.size(), 4u);
  EXPECT_EQ(std::vector<Bytes>(sent.end() - 4, sent.end()),
            (std::vector<Bytes>{{0xB0, 100, 0}, {0xB0, 101, 0}, {0xB0, 38, 127}, {0xB0, 6, 127}}));
}

// The value fields take the form engine's value drag: one step per 2
// pixels of vertical travel, each change sent at once.
TEST_F(MixerPanelControlsTest, DragsStepTheValueByTheMouseAndSendEachNewValue) {
  // Row A is reverb send (91) on channel 4.
  Rec().SetRow(MixerRow::A, 4, 10);
  Drag(MixerControl::KnobA, 4, {4, 4, 24, -16});
  EXPECT_EQ(Sent(1, false), (std::vector<Bytes>{{0xB4, 91, 12}, {0xB4, 91, 22}, {0xB4, 91, 2}}))
      << "one message per change";
  Clear();
  Drag(MixerControl::KnobA, 4, {-60});
  EXPECT_EQ(Rec().Row(MixerRow::A, 4), 0) << "held at 0";
  EXPECT_EQ(Sent(1, false), (std::vector<Bytes>{{0xB4, 91, 0}}));
  Clear();
  Rec().SetVolume(2, 50);
  Drag(MixerControl::Fader, 2, {20, 200});
  EXPECT_EQ(Rec().Volume(2), 127);
  EXPECT_EQ(Sent(1, false), (std::vector<Bytes>{{0xB2, 7, 60}, {0xB2, 7, 127}})) << "held at 127";
  Clear();
  // A muted channel keeps its mute while the fader moves and stays silent.
  Rec().SetVolume(3, 40 | kMixerMuteBit);
  Drag(MixerControl::Fader, 3, {-100});
  EXPECT_EQ(Rec().Volume(3), kMixerMuteBit | 0);
  EXPECT_EQ(Sent(1, false), (std::vector<Bytes>{{0xB3, 7, 0}}));
  Clear();
  // The program field is dragged with the right button (the left opens its
  // list); the program change goes out.
  Rec().SetProgram(6, 10);
  Drag(MixerControl::Program, 6, {8}, kButtonRight);
  EXPECT_EQ(Rec().Program(6), 14);
  const std::vector<Bytes> sent = Sent(1, false);
  ASSERT_FALSE(sent.empty());
  EXPECT_EQ(sent.back(), (Bytes{0xC6, 14}));
  // The reverb time where the mode shows it.
  Rec().SetMode(kMixerModeGS);
  Rec().SetReverbTime(64);
  Clear();
  Drag(MixerControl::ReverbTime, 0, {6});
  EXPECT_EQ(Rec().ReverbTime(), 67);
  const std::vector<Bytes> time = Sent(1, true);
  ASSERT_FALSE(time.empty());
  EXPECT_EQ(time.back(), (Bytes{0xF0, 0x41, 0x10, 0x42, 0x12, 0x40, 0x01, 0x34, 67, (11 - 67) & 0x7F, 0xF7}));
}

// Each value field's item: its range, its shown offset, and whether a press
// drags it or opens its list.
TEST_F(MixerPanelControlsTest, EachValueItemAnswersItsRangeAndHowAPressTakesIt) {
  Rec().SetMode(kMixerModeXG);
  Rec().SetRowController(MixerRow::D, 10);
  Rec().SetRowController(MixerRow::A, 91);
  struct Case {
    MixerControl control;
    bool field;
    int32_t maximum, offset;
    bool dragged, popup;
  };
  const Case cases[] = {
      {MixerControl::KnobA, true, 127, 0, true, false},     {MixerControl::KnobD, true, 127, -64, true, false},
      {MixerControl::Fader, true, 127, 0, true, false},     {MixerControl::Program, true, 127, 0, true, true},
      {MixerControl::Bank, true, 128, 0, true, true},       {MixerControl::ReverbTime, true, 127, 0, true, false},
      {MixerControl::WavePan, true, 127, -64, true, false}, {MixerControl::WaveFader, true, 127, 0, true, false},
      {MixerControl::Mode, true, 2, 0, false, true},        {MixerControl::Reverb, true, 11, 0, false, true},
      {MixerControl::Variation, true, 42, 0, false, true},  {MixerControl::LabelB, true, 162, 0, false, true},
      {MixerControl::Port, true, 3, 0, false, true},        {MixerControl::Mute, false, 0, 0, false, false},
      {MixerControl::Reset, false, 0, 0, false, false},     {MixerControl::Style, false, 0, 0, false, false},
      {MixerControl::WaveMute, false, 0, 0, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.control));
    SpecItem* item = MixerValueItem(c.control, 5);
    ASSERT_EQ(item != nullptr, c.field);
    if (!item) continue;
    const std::optional<MixerHit> hit = MixerHitOfItem(item);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->control, c.control);
    DataPtr data = MixerValueData(c.control);
    ASSERT_NE(data, nullptr);
    const SavedWalkState saved = SaveWalkState();
    EnterFieldContext(item, data, 0, 0, 20, 16, nullptr);
    const FieldLimits limits = FieldLimitsOf(item, data);
    EXPECT_EQ(limits.minimum, 0);
    EXPECT_EQ(limits.maximum, c.maximum);
    EXPECT_EQ(GetDisplayOffset(item), c.offset);
    EXPECT_EQ(IsDraggableField(item), c.dragged);
    EXPECT_EQ(IsPopupField(item), c.popup);
    RestoreWalkState(saved);
  }
  EXPECT_NE(MixerValueItem(MixerControl::KnobA, 0), MixerValueItem(MixerControl::KnobA, 1)) << "one item a channel";
  EXPECT_EQ(MixerHitOfItem(MixerValueItem(MixerControl::Program, 9)), (MixerHit{MixerControl::Program, 9}));
  EXPECT_FALSE(MixerHitOfItem(nullptr).has_value());
  // A value stored through the item keeps the byte's own bits.
  Rec().SetVolume(1, kMixerMuteBit | 20);
  PutFieldValue(MixerValueItem(MixerControl::Fader, 1), MixerValueData(MixerControl::Fader), 90);
  EXPECT_EQ(Rec().Volume(1), kMixerMuteBit | 90);
  EXPECT_EQ(GetFieldValue(MixerValueItem(MixerControl::Fader, 1), MixerValueData(MixerControl::Fader)), 90);
}

// '+' and '-' step the value field pressed last (by 10 with Shift) and each
// step is sent.
TEST_F(MixerPanelControlsTest, KeysStepTheFieldPressedLastAndSendIt) {
  Rec().SetProgram(2, 5);
  // A press without a move: the field is the key field and keeps its value.
  Drag(MixerControl::Program, 2, {}, kButtonRight);
  ASSERT_EQ(MixerKeyField(), (MixerHit{MixerControl::Program, 2}));
  EXPECT_EQ(Rec().Program(2), 5);
  Clear();
  struct Key {
    uint32_t key;
    uint16_t modifiers;
    int program;
  };
  const Key keys[] = {{host::VK_ADD, 0, 6}, {host::VK_ADD, kModShift, 16}, {host::VK_SUBTRACT, 0, 15},
                      {host::VK_SUBTRACT, kModShift, 5}};
  std::vector<Bytes> expected;
  for (const Key& k : keys) {
    SCOPED_TRACE(k.key);
    ASSERT_EQ(TranslateKey(k.key, 0), 1);
    Input().modifiers = k.modifiers;
    EXPECT_EQ(MixerValueFieldKey(), 0) << "the key was used";
    Input().modifiers = 0;
    EXPECT_EQ(Rec().Program(2), k.program);
    expected.push_back(Bytes{0xC2, static_cast<uint8_t>(k.program)});
  }
  std::vector<Bytes> programs;
  for (const Bytes& b : Sent(1, false))
    if (!b.empty() && b[0] == 0xC2) programs.push_back(b);
  EXPECT_EQ(programs, expected);
  // The key field follows the press: a knob then.
  Rec().SetRow(MixerRow::B, 9, 100);
  Drag(MixerControl::KnobB, 9, {});
  Clear();
  ASSERT_EQ(TranslateKey(host::VK_ADD, 0), 1);
  EXPECT_EQ(MixerValueFieldKey(), 0);
  EXPECT_EQ(Rec().Row(MixerRow::B, 9), 101);
  EXPECT_EQ(Sent(1, false), (std::vector<Bytes>{{0xB9, 93, 101}}));
  // Without a field pressed the key is not used.
  ForgetMixerKeyField();
  EXPECT_EQ(MixerValueFieldKey(), -2);
}

TEST_F(MixerPanelControlsTest, TheRightButtonStepsAPopupFieldAndTheLeftOpensItsList) {
  MixerBox mode = MixerControlBox(MixerControl::Mode);
  EXPECT_TRUE(MixerPanelPress(mode.x + 2, mode.y + 2, true));
  EXPECT_EQ(Rec().Mode(), kMixerModeGS);
  std::vector<Bytes> sent = Sent(1, true);
  ASSERT_FALSE(sent.empty());
  EXPECT_EQ(sent[0], (Bytes{0xF0, 0x41, 0x10, 0x42, 0x12, 0x40, 0x00, 0x7F, 0x00, 0x41, 0xF7}));
  // The left button opens the list over the field and changes nothing
  // until an entry is chosen.
  Clear();
  MixerBox reverb = MixerControlBox(MixerControl::Reverb);
  EXPECT_TRUE(MixerPanelPress(reverb.x + 2, reverb.y + 2, false));
  EXPECT_TRUE(IsPopupListOpen());
  EXPECT_EQ(Rec().Reverb(), 4) << "as the GS reset left it";
  EXPECT_TRUE(Sent(1, true).empty());
  CancelPopupList();
  // The right button wraps past the last entry.
  Rec().SetMode(kMixerModeXG);
  EXPECT_TRUE(MixerPanelPress(mode.x + 2, mode.y + 2, true));
  EXPECT_EQ(Rec().Mode(), kMixerModeGM);
  MixerBox label = MixerControlBox(MixerControl::LabelD);
  EXPECT_TRUE(MixerPanelPress(label.x + 2, label.y + 2, true));
  EXPECT_EQ(Rec().RowController(MixerRow::D), 11) << "pan steps to the next number";
}

TEST_F(MixerPanelControlsTest, TheWaveStripChangesTheSamplePlayerAndPlaysThroughIt) {
  const host::Addr32 player = MixerSamplePlayer();
  ASSERT_NE(player, 0u) << "every song has its sample player";
  SamplePlayerPartRef(player).SetPan(64);
  SamplePlayerPartRef(player).SetVolume(0x80 | 40);  // bit 7 is the player's own
  SetWavePlayerObserver(ObserveWave);
  TakeWave();
  // The value drag: one step per 2 pixels.
  const int travel = MixerControlBox(MixerControl::WaveFader).h - 16;
  const uint8_t up = static_cast<uint8_t>(40 + travel / 4);

  struct Case {
    MixerControl control;
    std::vector<int> moves;  // a drag; none: a click
    int pan, volume;         // the player's bytes after
    bool muted;              // the record's Wave strip after
    std::vector<Bytes> played;
  };
  const Case cases[] = {
      {MixerControl::WavePan, {4, 10}, 69, 0x80 | 40, false, {{0xB0, 10, 66}, {0xB0, 10, 69}}},
      {MixerControl::WavePan, {-200}, 0, 0x80 | 40, false, {{0xB0, 10, 0}}},
      {MixerControl::WaveFader, {travel / 2}, 0, 0x80 | up, false, {{0xB0, 7, up}}},
      {MixerControl::WaveMute, {}, 0, 0x80 | up, true, {{0xB0, 7, 0}}},
      // The fader moves while muted: the player stays silent.
      {MixerControl::WaveFader, {-travel / 2}, 0, 0x80 | 40, true, {{0xB0, 7, 0}}},
      {MixerControl::WaveMute, {}, 0, 0x80 | 40, false, {{0xB0, 7, 40}}},
  };
  for (const Case& c : cases) {
    if (c.moves.empty()) {
      const MixerBox b = MixerControlBox(c.control);
      EXPECT_TRUE(MixerPanelClick(b.x + b.w / 2, b.y + b.h / 2));
    } else {
      Drag(c.control, 0, c.moves);
    }
    const int at = static_cast<int>(&c - cases);
    EXPECT_EQ(SamplePlayerPartRef(player).Pan(), c.pan) << at;
    EXPECT_EQ(SamplePlayerPartRef(player).Volume(), c.volume) << at;
    EXPECT_EQ((Rec().WaveStrip() & kMixerMuteBit) != 0, c.muted) << at;
    EXPECT_EQ(Rec().WaveStrip() & 0x7F, 100) << at << " the strip's byte keeps its other bits";
    EXPECT_EQ(TakeWave(), c.played) << at;
  }
  EXPECT_TRUE(Sent(1, false).empty()) << "the Wave strip sends nothing to the mixer's port";
  for (int ch = 0; ch < 16; ++ch) EXPECT_FALSE(Rec().Muted(ch)) << ch;

  // Without a sample player the strip is not there.
  EnvObjectRef(player).SetType(0);
  for (MixerControl c : {MixerControl::WavePan, MixerControl::WaveMute, MixerControl::WaveFader}) {
    const MixerBox b = MixerControlBox(c);
    EXPECT_EQ(MixerControlAt(b.x + b.w / 2, b.y + b.h / 2), std::nullopt) << int(c);
    EXPECT_FALSE(MixerPanelClick(b.x + b.w / 2, b.y + b.h / 2)) << int(c);
  }
  EXPECT_FALSE(Rec().WaveStrip() & kMixerMuteBit);
  EnvObjectRef(player).SetType(21);
}

TEST_F(MixerPanelControlsTest, TheResetSetsTheSamplePlayersPanAndVolumeAndPlaysThem) {
  const host::Addr32 player = MixerSamplePlayer();
  ASSERT_NE(player, 0u);
  SamplePlayerPartRef(player).SetPan(20);
  SamplePlayerPartRef(player).SetVolume(30);
  SetWavePlayerObserver(ObserveWave);
  TakeWave();
  testing::AlertLog::Answers().push_back(2);  // OK
  ASSERT_TRUE(ResetMixer(Rec()));
  EXPECT_EQ(SamplePlayerPartRef(player).Pan(), 64);
  EXPECT_EQ(SamplePlayerPartRef(player).Volume(), 100);
  EXPECT_EQ(TakeWave(), (std::vector<Bytes>{{0xB0, 10, 64}, {0xB0, 7, 100}}));
}

TEST_F(MixerPanelControlsTest, EachStyleLaysOutItsStripsAndTheStyleFieldSwitchesIt) {
  struct Case {
    MixerStyle style;
    int stripWidth, stripSpacing, faderHeight, programHeight;
  };
  const Case cases[] = {
      {MixerStyle::Standard, 29, 30, 84, 54},
      {MixerStyle::Knobs, 34, 34, 84, 61},
      {MixerStyle::Faders, 29, 30, 120, 54},
  };
  const MixerControl strip[] = {MixerControl::Mute, MixerControl::KnobA, MixerControl::KnobD, MixerControl::Fader,
                                MixerControl::Program, MixerControl::Bank};
  const MixerControl single[] = {MixerControl::Port,      MixerControl::Mode,    MixerControl::Reset,
                                 MixerControl::Style,     MixerControl::LabelA,  MixerControl::WavePan,
                                 MixerControl::WaveMute,  MixerControl::WaveFader};
  for (const Case& c : cases) {
    SetMixerStyle(c.style);
    EXPECT_EQ(CurrentMixerStyle(), c.style);
    const MixerPanelLayout l = CurrentMixerLayout();
    EXPECT_EQ(l.stripWidth, c.stripWidth);
    EXPECT_EQ(MixerControlBox(MixerControl::Mute, 1).x - MixerControlBox(MixerControl::Mute, 0).x, c.stripSpacing);
    EXPECT_EQ(MixerControlBox(MixerControl::Fader, 3).h, c.faderHeight);
    EXPECT_EQ(MixerControlBox(MixerControl::Program, 3).h, c.programHeight);
    // Every control lies inside the panel and is found at its middle.
    const MixerPanelSize size = MixerPanelSizeOf(l);
    auto check = [&](MixerControl control, int channel) {
      const MixerBox b = MixerControlBox(control, channel);
      EXPECT_GE(b.x, 0);
      EXPECT_LE(b.x + b.w, size.w) << int(control) << " " << channel;
      EXPECT_LE(b.y + b.h, size.h) << int(control) << " " << channel;
      EXPECT_EQ(MixerControlAt(b.x + b.w / 2, b.y + b.h / 2), (MixerHit{control, channel}))
          << int(c.style) << " " << int(control) << " " << channel;
    };
    for (MixerControl control : single) check(control, 0);
    for (MixerControl control : strip) {
      check(control, 0);
      check(control, 15);
    }
    // The Wave strip stands right of the master section.
    EXPECT_GE(MixerControlBox(MixerControl::WaveMute).x,
              MixerControlBox(MixerControl::Mode).x + MixerControlBox(MixerControl::Mode).w);
  }
  EXPECT_EQ(MixerPanelSizeOf(MixerLayout(false, false)).w, kMixerPanelWidth);
  EXPECT_EQ(MixerPanelSizeOf(MixerLayout(false, false)).h, kMixerPanelHeight);
  EXPECT_GT(MixerPanelSizeOf(MixerLayout(true, false)).w, kMixerPanelWidth) << "the wider strips widen the panel";
  EXPECT_GT(MixerPanelSizeOf(MixerLayout(false, true)).h, kMixerPanelHeight) << "the taller faders heighten it";

  // The style field: its list, a click steps it, a choice sets it.
  SetMixerStyle(MixerStyle::Standard);
  EXPECT_EQ(MixerPopupEntries(MixerPopup::Style, kMixerModeGM), (std::vector<std::string>{"Standard", "Knobs", "Faders"}));
  const MixerBox style = MixerControlBox(MixerControl::Style);
  EXPECT_TRUE(MixerPanelClick(style.x + 2, style.y + 2));
  EXPECT_EQ(CurrentMixerStyle(), MixerStyle::Knobs);
  EXPECT_EQ(MixerPopupCurrent(MixerPopup::Style, MixerRow::A), 1);
  ChooseMixerPopupEntry(MixerPopup::Style, MixerRow::A, 2);
  EXPECT_EQ(CurrentMixerStyle(), MixerStyle::Faders);
  ChooseMixerPopupEntry(MixerPopup::Style, MixerRow::A, 3);
  EXPECT_EQ(CurrentMixerStyle(), MixerStyle::Faders) << "outside the list: nothing";
  EXPECT_TRUE(MixerPanelClick(style.x + 2, style.y + 2));
  EXPECT_EQ(CurrentMixerStyle(), MixerStyle::Standard) << "the step wraps";
  // A style switch sends nothing and the next pass draws everything.
  MixerContent(0, 0);
  SetMixerStyle(MixerStyle::Knobs);
  MixerContent(0, 0);
  EXPECT_TRUE(LastMixerPass().full);
  EXPECT_TRUE(Sent(1, false).empty());
  EXPECT_TRUE(Sent(1, true).empty());
}

}  // namespace
}  // namespace orvandel
