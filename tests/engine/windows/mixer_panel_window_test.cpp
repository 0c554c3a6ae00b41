// The open port mixer panel as a window: its client size in each style,
// and the update pass that paints what the engine reported in the record
// (checked in the window's pixels and in the masks it takes).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "engine/mixer_messages.h"
#include "engine/mixer_tracking.h"
#include "engine/output_routing.h"
#include "engine/windows/midi_mixer.h"
#include "engine/windows/mixer_panel.h"
#include "forms/bitmap_skins.h"
#include "forms/mouse_input.h"
#include "forms/popup_list_window.h"
#include "forms/skin_elements.h"
#include "host/automation.h"
#include "host/gdi.h"
#include "host/kernel/clock.h"
#include "host/mem/bytes.h"
#include "host/user/control_constants.h"
#include "host/user/input.h"
#include "host/user/messages.h"
#include "host/user/paint.h"
#include "host/user/structs.h"
#include "platform/deferred_calls.h"
#include "platform/dialog_window.h"
#include "platform/preferences.h"
#include "platform/song_pointers.h"
#include "platform/window_helpers.h"
#include "platform/window_manager.h"
#include "song/change_queue.h"
#include "song/environment_object.h"
#include "tests/platform/window_test_support.h"

namespace orvandel {
namespace {

class MixerPanelWindowTest : public testing::WindowFixture {
 protected:
  void SetUp() override {
    WindowFixture::SetUp();
    doc_.songHandle = handles.back();
    OpenDocuments().push_back(&doc_);
    SetActiveDocument(&doc_);
    ResetMixerPanelForTesting();
    SelectMixerPort(1);
    OpenMidiMixer();
    host::automation::RunUntilIdle();
    ASSERT_NE(Panel(), nullptr);
  }
  void TearDown() override {
    SetMixerStyle(MixerStyle::Standard);
    SetPlayingSong(0);
    if (WindowRecord* r = Panel()) CloseWindowRecord(r);
    host::automation::RunUntilIdle();
    ResetMixerPanelForTesting();
    WindowFixture::TearDown();
    host::ResetMessageQueueForTesting();
  }
  static WindowRecord* Panel() {
    WindowRecord* w = DialogWindow();
    return w && IsLiveWindowRecord(w) && w->window ? w : nullptr;
  }
  static MidiMixerRecordRef Rec() { return MidiMixerRecordRef(CurrentMixerRecord()); }
  static host::RECT Client() {
    host::RECT r{};
    host::GetClientRect(Panel()->window, &r);
    return r;
  }
  // Black pixels of a control's box in the panel.
  static int Ink(const MixerBox& b) {
    host::HDC dc = host::GetDC(Panel()->window);
    int n = 0;
    for (int y = b.y; y < b.y + b.h; ++y)
      for (int x = b.x; x < b.x + b.w; ++x) n += (host::GetPixel(dc, x, y) & 0xFFFFFF) == 0;
    host::ReleaseDC(Panel()->window, dc);
    return n;
  }
  // The pixels of a control's box.
  static std::vector<host::COLORREF> Pixels(const MixerBox& b) {
    host::HDC dc = host::GetDC(Panel()->window);
    std::vector<host::COLORREF> out;
    for (int y = b.y; y < b.y + b.h; ++y)
      for (int x = b.x; x < b.x + b.w; ++x) out.push_back(host::GetPixel(dc, x, y) & 0xFFFFFF);
    host::ReleaseDC(Panel()->window, dc);
    return out;
  }
  // One update pass of the program with its 30 ms poll tick due.
  static void Pass() {
    host::Sleep(40);
    uperiodic();
    host::automation::RunUntilIdle();
  }
  Document doc_;
};

TEST_F(MixerPanelWindowTest, ThePanelTakesTheSizeOfItsStyle) {
  struct Case {
    MixerStyle style;
    bool knobs, faders;
  };
  const Case cases[] = {{MixerStyle::Standard, false, false},
                        {MixerStyle::Knobs, true, false},
                        {MixerStyle::Faders, false, true},
                        {MixerStyle::Standard, false, false}};
  for (const Case& c : cases) {
    SetMixerStyle(c.style);
    host::automation::RunUntilIdle();
    const MixerPanelSize size = MixerPanelSizeOf(MixerLayout(c.knobs, c.faders));
    EXPECT_EQ(Client().right, size.w) << int(c.style);
    EXPECT_EQ(Client().bottom, size.h) << int(c.style);
  }
  EXPECT_EQ(Client().right, kMixerPanelWidth);
  EXPECT_EQ(Client().bottom, kMixerPanelHeight);
}

// The fader style draws the skin fader and the texture behind the strips;
// with the skins off the plain fader and the flat grey stay.
TEST_F(MixerPanelWindowTest, TheFaderStyleDrawsTheSkinFaderOverTheTextureUnlessSkinsAreOff) {
  for (bool skinsOff : {false, true}) {
    Preferences().SetDisplayOptions(skinsOff ? 0x08 : 0);
    Rec().SetVolume(3, 100);
    SetMixerStyle(MixerStyle::Standard);
    host::automation::RunUntilIdle();
    SetMixerStyle(MixerStyle::Faders);
    host::automation::RunUntilIdle();
    const MixerBox fader = MixerControlBox(MixerControl::Fader, 3);
    // The skin fader's track in the strip's middle, above its plate (the
    // strips are too narrow for the value on the plate: below 30 pixels).
    ASSERT_LT(fader.w, 30);
    host::HDC dc = host::GetDC(Panel()->window);
    BitmapDesc& track = SkinFaderDesc();
    ASSERT_TRUE(LoadBitmapDesc(&track));
    host::HDC memory = host::CreateCompatibleDC(dc);
    host::HGDIOBJ previous = host::SelectObject(memory, track.bitmap);
    const int tx = fader.x + (fader.w - kSkinFaderWidth) / 2;
    bool trackShown = true;
    for (int i = 0; i < kSkinFaderWidth; ++i)
      for (int j = 0; j < 6; ++j)
        trackShown = trackShown && host::GetPixel(dc, tx + i, fader.y + j) == host::GetPixel(memory, i, j);
    host::SelectObject(memory, previous);
    host::DeleteDC(memory);
    EXPECT_EQ(trackShown, !skinsOff) << "the skin fader's top";
    // The panel's background left of the first strip: textured or flat.
    std::set<host::COLORREF> colours;
    const MixerBox first = MixerControlBox(MixerControl::Fader, 0);
    for (int y = first.y; y < first.y + 40; ++y) colours.insert(host::GetPixel(dc, first.x - 2, y) & 0xFFFFFF);
    host::ReleaseDC(Panel()->window, dc);
    EXPECT_EQ(colours.size() > 1, !skinsOff) << "texture, not the flat grey";
  }
  Preferences().SetDisplayOptions(0);
}

TEST_F(MixerPanelWindowTest, TheUpdatePassPaintsWhatTheEngineSent) {
  SongPtr song = CurrentSong();
  SetPlayingSong(song);
  Pass();
  const MixerBox mute = MixerControlBox(MixerControl::Mute, 3);
  const MixerBox fader = MixerControlBox(MixerControl::Fader, 3);
  const int unmuted = Ink(mute);
  ASSERT_GT(unmuted, 0) << "the panel is painted";

  // The engine sent volume 0 on channel 4 and a note on channel 6 while the
  // strip was muted by a mixer elsewhere: the record holds the mute, the
  // masks say what changed.
  Rec().SetVolume(3, kMixerMuteBit | 90);
  TrackSentMessage(1, MixerChannelEvent(0xB3, 7, 0));
  TrackSentMessage(1, MixerChannelEvent(0x95, 60, 100));
  ASSERT_NE(Rec().Mask(MixerMask::kChangedKinds), 0);
  Pass();
  EXPECT_EQ(Rec().Mask(MixerMask::kChangedKinds), 0) << "the pass took the masks";
  EXPECT_EQ(Rec().Mask(MixerMask::kChangedChannels), 0);
  EXPECT_TRUE(LastMixerPass().drawn);
  EXPECT_FALSE(LastMixerPass().full);
  EXPECT_EQ(LastMixerPass().changedChannels, 1 << 3);
  EXPECT_EQ(LastMixerPass().activeChannels, 1 << 3 | 1 << 5);
  EXPECT_GT(Ink(mute), unmuted) << "the mute switch shows the mute";
  EXPECT_EQ(Rec().Activity(5), 20) << "the light went on";

  // With Shift held the pass leaves the panel alone.
  const std::vector<host::COLORREF> before = Pixels(fader);
  Rec().SetVolume(3, kMixerMuteBit | 0);
  Rec().OrMask(MixerMask::kChangedChannels, 1 << 3);
  Rec().OrMask(MixerMask::kChangedKinds, kMixerKindVolume);
  Input().modifiers = kModShift;
  Pass();
  EXPECT_EQ(Rec().Mask(MixerMask::kChangedKinds), kMixerKindVolume) << "kept for a later pass";
  EXPECT_EQ(Pixels(fader), before);
  Input().modifiers = 0;
  Pass();
  EXPECT_EQ(Rec().Mask(MixerMask::kChangedKinds), 0);
  EXPECT_NE(Pixels(fader), before) << "the fader cap moved to 0";
}

TEST_F(MixerPanelWindowTest, TheWaveStripShowsWhatTheEnginePlayedThroughTheSamplePlayer) {
  const host::Addr32 player = MixerSamplePlayer();
  ASSERT_NE(player, 0u);
  SetPlayingSong(CurrentSong());
  Pass();
  const MixerBox fader = MixerControlBox(MixerControl::WaveFader), pan = MixerControlBox(MixerControl::WavePan);
  const std::vector<host::COLORREF> faderAt100 = Pixels(fader), panAt64 = Pixels(pan);
  // The player's bytes change without a report: the strip waits.
  SamplePlayerPartRef(player).SetVolume(20);
  SamplePlayerPartRef(player).SetPan(127);
  Pass();
  EXPECT_EQ(Pixels(fader), faderAt100);
  EXPECT_EQ(Pixels(pan), panAt64);
  // The engine played a volume through the sample player: the strip is
  // redrawn whole.
  RouteToObject(MixerChannelEvent(0xB0, 7, 20), player);
  Pass();
  EXPECT_NE(Pixels(fader), faderAt100);
  const std::vector<host::COLORREF> panAt127 = Pixels(pan);
  EXPECT_NE(panAt127, panAt64);
  // And so for a pan.
  SamplePlayerPartRef(player).SetPan(0);
  Pass();
  EXPECT_EQ(Pixels(pan), panAt127);
  RouteToObject(MixerChannelEvent(0xB0, 10, 0), player);
  Pass();
  EXPECT_NE(Pixels(pan), panAt127);
  EXPECT_EQ(TakeSamplePlayerMixerChanges(), 0) << "the panel took the reports";
}

// A row's controller chosen from its popup list through the panel's
// window: a click on the row's label opens the list over it with the
// current controller's entry selected, each entry shows its controller's
// name, and Down and Return choose the next controller; a click on the
// mode field opens its list of the three modes, which Escape leaves.
TEST_F(MixerPanelWindowTest, ARowsControllerIsChosenFromItsPopupListByTheKeys) {
  Pass();
  ASSERT_EQ(Rec().RowController(MixerRow::A), 91);
  const MixerBox label = MixerControlBox(MixerControl::LabelA);
  host::automation::ClickClient(Panel()->window, host::POINT{label.x + 4, label.y + 4});
  host::automation::RunUntilIdle();
  ASSERT_TRUE(IsPopupListOpen());
  const host::HWND list = PopupListBox();
  EXPECT_EQ(host::SendMessageA(list, host::LB_GETCOUNT, 0, 0), 163);
  EXPECT_EQ(host::SendMessageA(list, host::LB_GETCURSEL, 0, 0), 91);
  EXPECT_EQ(Rec().RowController(MixerRow::A), 91) << "the opening click chose nothing";
  // The entries' pixels: ink on the paper, a different name a different
  // picture.
  const host::Surface shot = host::automation::Screenshot();
  auto entry = [&](int index) {
    host::MessageBlock<host::RECT> block;
    host::SendMessageA(list, host::LB_GETITEMRECT, static_cast<host::WPARAM>(index), block.lparam());
    const host::RECT r = *block;
    const host::POINT at = host::automation::ClientToScreenPoint(list, host::POINT{r.left, r.top});
    std::vector<uint32_t> px;
    for (int y = 1; y < r.bottom - r.top - 1; ++y)
      for (int x = 1; x < r.right - r.left - 1; ++x) px.push_back(shot.At(at.x + x, at.y + y) & 0xFFFFFF);
    return px;
  };
  const std::vector<uint32_t> e92 = entry(92), e93 = entry(93);
  ASSERT_FALSE(e92.empty());
  EXPECT_GT(std::count_if(e92.begin(), e92.end(), [&](uint32_t p) { return p != e92.front(); }), 10)
      << "the entry shows its name";
  EXPECT_NE(e92, e93);
  host::automation::KeyPress(host::VK_DOWN);
  host::automation::KeyPress(host::VK_RETURN);
  host::automation::RunUntilIdle();
  RunDeferredCalls();
  host::automation::RunUntilIdle();
  EXPECT_FALSE(IsPopupListOpen());
  EXPECT_EQ(Rec().RowController(MixerRow::A), 92);
  EXPECT_EQ(Rec().RowController(MixerRow::B), 93) << "the other rows keep theirs";

  const MixerBox mode = MixerControlBox(MixerControl::Mode);
  host::automation::ClickClient(Panel()->window, host::POINT{mode.x + 4, mode.y + 4});
  host::automation::RunUntilIdle();
  ASSERT_TRUE(IsPopupListOpen());
  EXPECT_EQ(host::SendMessageA(PopupListBox(), host::LB_GETCOUNT, 0, 0), 3);
  host::automation::KeyPress(host::VK_DOWN);
  host::automation::KeyPress(host::VK_ESCAPE);
  host::automation::RunUntilIdle();
  RunDeferredCalls();
  host::automation::RunUntilIdle();
  EXPECT_FALSE(IsPopupListOpen());
  EXPECT_EQ(Rec().Mode(), kMixerModeGM) << "Escape changes nothing";
}

// The panel's key routine through its window: a right press makes the
// program field the key field without opening its list, and the keypad's
// '+' and '-' then step the program.
TEST_F(MixerPanelWindowTest, TheKeypadsPlusAndMinusStepTheFieldPressedLast) {
  Pass();
  Rec().SetProgram(4, 10);
  const MixerBox program = MixerControlBox(MixerControl::Program, 4);
  host::automation::ClickClient(Panel()->window, host::POINT{program.x + 4, program.y + 4},
                                host::automation::Button::Right);
  host::automation::RunUntilIdle();
  EXPECT_FALSE(IsPopupListOpen());
  EXPECT_EQ(Rec().Program(4), 10) << "a press without a move";
  host::automation::KeyPress(host::VK_ADD);
  host::automation::RunUntilIdle();
  EXPECT_EQ(Rec().Program(4), 11);
  host::automation::KeyPress(host::VK_SUBTRACT);
  host::automation::KeyPress(host::VK_SUBTRACT);
  host::automation::RunUntilIdle();
  EXPECT_EQ(Rec().Program(4), 9);
  EXPECT_EQ(Rec().Program(3), 0) << "the other channels keep theirs";
}

// A double click on a knob opens the form engine's typed entry over it;
// Return applies the typed value.
TEST_F(MixerPanelWindowTest, ADoubleClickOnAKnobTypesItsValue) {
  Pass();
  Rec().SetRow(MixerRow::B, 2, 5);
  const MixerBox knob = MixerControlBox(MixerControl::KnobB, 2);
  // Two clicks as a hand makes them: the first press drags the knob until
  // its release (the pending mouse messages are flushed then), the second
  // comes after it.
  host::automation::ClickClient(Panel()->window, host::POINT{knob.x + 4, knob.y + 10});
  host::automation::RunUntilIdle();
  host::automation::ClickClient(Panel()->window, host::POINT{knob.x + 4, knob.y + 10});
  host::automation::RunUntilIdle();
  ASSERT_TRUE(TextEditOpen()) << "the entry is open";
  host::automation::KeyPress(host::VK_BACK);
  host::automation::KeyPress(host::VK_BACK);
  host::automation::KeyPress(host::VK_BACK);
  host::automation::TypeText("77");
  host::automation::KeyPress(host::VK_RETURN);
  host::automation::RunUntilIdle();
  EXPECT_FALSE(TextEditOpen());
  EXPECT_EQ(Rec().Row(MixerRow::B, 2), 77);
}

}  // namespace
}  // namespace orvandel
