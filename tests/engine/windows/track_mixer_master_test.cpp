// The port mixer's master section in the track mixer: where it stands in
// the label column, which of its fields each module mode shows, what a
// drag and a right-button click on them send on captured virtual ports,
// and the window's pixels before and after the mode changes elsewhere.
#include "engine/windows/track_mixer_master.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/midi_timer.h"
#include "engine/mixer_record.h"
#include "engine/recording.h"
#include "engine/windows/midi_mixer.h"
#include "engine/windows/mixer_panel_controls.h"
#include "engine/windows/track_mixer_window.h"
#include "forms/mouse_input.h"
#include "host/gdi.h"
#include "host/user/paint.h"
#include "platform/editor_windows.h"
#include "song/environment_object.h"
#include "song/environment_objects.h"
#include "song/song_header.h"
#include "song/track_objects.h"
#include "song/track_tables.h"
#include "tests/engine/windows/program_window_fixture.h"
#include "tests/engine/windows/track_mixer_fixture.h"

namespace orvandel {
namespace {

int masterRepaints = 0;
void CountRepaint() { ++masterRepaints; }

class TrackMixerMasterTest : public testing::TrackMixerFixture {
 protected:
  void SetUp() override {
    TrackMixerFixture::SetUp();
    ResetMixerPanelForTesting();
    SelectMixerPort(1);
    ASSERT_NE(MidiMixerRecord(), 0u);
    ASSERT_NO_FATAL_FAILURE(StartOnTwoTracks());
    Instrument(40, 3, 1);
    ASSERT_EQ(StoreTrackInstrument(1, root, 40), 0);
    ASSERT_EQ(StoreTrackInstrument(2, root, 40), 0);
    Clear();
  }
  // The SysEx messages of the first port (the master section's go to
  // every port).
  std::vector<Bytes> SentLong() { return SentOfKind(host::CapturedMidi::Kind::Long); }
  MidiMixerRecordRef Rec() { return MidiMixerRecordRef(CurrentMixerRecord()); }
  MixerBox Box(MixerControl control) {
    std::optional<MixerMasterPlace> place = TrackMixerMasterPlace(view);
    EXPECT_TRUE(place.has_value());
    return place ? MixerMasterBox(control, *place) : MixerBox{};
  }
  bool Press(MixerControl control, std::vector<int> moves, uint8_t modifiers = 0) {
    const MixerBox b = Box(control);
    return PressAndDrag(b.x + b.w / 2, b.y + b.h / 2, std::move(moves), modifiers);
  }
};

TEST_F(TrackMixerMasterTest, TheSectionStandsInTheLabelColumnBelowItsLabels) {
  std::vector<TrackMixerLabel> labels = TrackMixerLabelColumn(view);
  ASSERT_FALSE(labels.empty());
  std::optional<MixerMasterPlace> place = TrackMixerMasterPlace(view);
  ASSERT_TRUE(place.has_value());
  const MixerBox area = TrackMixerMasterArea(*place);
  EXPECT_GE(area.x, view.x);
  EXPECT_LE(area.x + area.w, view.x + kLabelColumnWidth) << "inside the column";
  EXPECT_GE(area.y, labels.back().y + labels.back().h) << "below the last label";
  EXPECT_LE(area.y + area.h, view.y + view.height);
  std::vector<TrackStrip> strips = TrackStrips(view);
  ASSERT_FALSE(strips.empty());
  EXPECT_GE(strips.front().x, area.x + area.w) << "no strip under it";
  // Its fields do not overlap and each lies inside the area.
  const MixerControl order[] = {MixerControl::Reverb, MixerControl::ReverbTime, MixerControl::Chorus,
                                MixerControl::Variation, MixerControl::Mode, MixerControl::Reset};
  for (size_t i = 0; i < std::size(order); ++i) {
    const MixerBox b = MixerMasterBox(order[i], *place);
    EXPECT_GT(b.w, 0) << i;
    EXPECT_GE(b.y, area.y) << i;
    EXPECT_LE(b.y + b.h, area.y + area.h) << i;
    if (i > 0) {
      const MixerBox before = MixerMasterBox(order[i - 1], *place);
      EXPECT_GE(b.y, before.y + before.h) << i;
    }
  }
  // A view without its label column shows no master section.
  TrackMixerView bare = view;
  bare.filter |= kFilterNoLabels;
  EXPECT_FALSE(TrackMixerMasterPlace(bare).has_value());
}

TEST_F(TrackMixerMasterTest, EachModeShowsItsFieldsWhereThePressFindsThem) {
  struct Case {
    MixerControl control;
    bool gm, gs, xg;
  };
  const Case cases[] = {
      {MixerControl::Reverb, false, true, true},    {MixerControl::ReverbTime, false, true, true},
      {MixerControl::Chorus, false, true, true},    {MixerControl::Variation, false, false, true},
      {MixerControl::Mode, true, true, true},       {MixerControl::Reset, true, true, true},
  };
  for (const Case& c : cases) {
    const MixerBox b = Box(c.control);
    const bool shown[] = {c.gm, c.gs, c.xg};
    for (uint8_t mode : {kMixerModeGM, kMixerModeGS, kMixerModeXG}) {
      Rec().SetMode(mode);
      for (auto [x, y] : {std::pair{b.x, b.y}, std::pair{b.x + b.w - 1, b.y + b.h - 1}}) {
        std::optional<MixerControl> hit = TrackMixerMasterControlAt(view, x, y);
        EXPECT_EQ(hit.has_value(), shown[mode]) << int(c.control) << " mode " << int(mode);
        if (hit) {
          EXPECT_EQ(*hit, c.control) << int(c.control) << " mode " << int(mode);
        }
      }
      EXPECT_FALSE(TrackMixerMasterControlAt(view, b.x + b.w, b.y).has_value()) << "right of the field";
    }
  }
}

TEST_F(TrackMixerMasterTest, ADragOnTheReverbTimeSendsEachNewValueAsSysEx) {
  Rec().SetMode(kMixerModeGS);
  Rec().SetReverbTime(60);
  masterRepaints = 0;
  // The form engine's value drag: one step per 2 pixels.
  ASSERT_TRUE(Press(MixerControl::ReverbTime, {4, 4, 10, 200}));
  EXPECT_EQ(Rec().ReverbTime(), 127) << "clamped at the top";
  auto gs = [](int v) {
    return Bytes{0xF0, 0x41, 0x10, 0x42, 0x12, 0x40, 0x01, 0x34, static_cast<uint8_t>(v),
                 static_cast<uint8_t>((11 - v) & 0x7F), 0xF7};
  };
  EXPECT_EQ(SentLong(), (std::vector<Bytes>{gs(62), gs(65), gs(127)})) << "one message per change";
  // Through the shared press the window's repaint runs after each change.
  Clear();
  Rec().SetReverbTime(10);
  const MixerBox b = Box(MixerControl::ReverbTime);
  StartDrag(b.y + b.h / 2, {-6, -30});
  EXPECT_TRUE(MixerMasterPress(MixerControl::ReverbTime, b, b.y + b.h / 2, false, CountRepaint));
  SetMousePollRoutine(nullptr);
  EXPECT_EQ(Rec().ReverbTime(), 0);
  EXPECT_EQ(masterRepaints, 2);
  EXPECT_EQ(SentLong(), (std::vector<Bytes>{gs(7), gs(0)}));
  // In General MIDI the field is not there: the press falls through and
  // nothing is sent.
  Clear();
  Rec().SetMode(kMixerModeGM);
  Rec().SetReverbTime(30);
  EXPECT_FALSE(TrackMixerMasterControlAt(view, b.x + 1, b.y + 1).has_value());
  Press(MixerControl::ReverbTime, {5, 5});
  EXPECT_EQ(Rec().ReverbTime(), 30);
  EXPECT_TRUE(SentLong().empty());
}

TEST_F(TrackMixerMasterTest, TheRightButtonStepsTheModeAndSendsItsMessages) {
  ASSERT_EQ(Rec().Mode(), kMixerModeGM);
  const int16_t recordTrack = SongHeaderRef(song).RecordTrack();
  EXPECT_TRUE(Press(MixerControl::Mode, {}, static_cast<uint8_t>(kModRightButton)));
  EXPECT_EQ(Rec().Mode(), kMixerModeGS);
  std::vector<Bytes> sent = SentLong();
  ASSERT_FALSE(sent.empty());
  EXPECT_EQ(sent.front(), (Bytes{0xF0, 0x41, 0x10, 0x42, 0x12, 0x40, 0x00, 0x7F, 0x00, 0x41, 0xF7})) << "the GS reset";
  EXPECT_EQ(SongHeaderRef(song).RecordTrack(), recordTrack) << "no strip was clicked";
}

// ---- In the open window ----

class TrackMixerMasterPaintTest : public testing::TrackMixerWindowFixture {
 protected:
  void SetUp() override {
    TrackMixerWindowFixture::SetUp();
    ResetMixerPanelForTesting();
  }
  void CloseWindows() override {
    if (window_ && IsLiveWindowRecord(window_)) CloseWindowRecord(window_);
  }
  WindowRecord* window_ = nullptr;
};

TEST_F(TrackMixerMasterPaintTest, TheWindowDrawsTheModesFieldsAndRedrawsThemAfterAChangeElsewhere) {
  Ptr32 slot = AllocEnvironmentObject(0, -1, 40, 0);
  ASSERT_NE(slot, 0u);
  ASSERT_EQ(StoreTrackInstrument(1, root, 40), 0);
  window_ = OpenWindowOfType(WT_MIXER, root);
  ASSERT_NE(window_, nullptr);
  host::automation::RunUntilIdle();
  ASSERT_NE(CurrentMixerRecord(), 0u) << "the full draw made the port's record";
  TrackMixerView* view = TrackMixerViewOf(window_);
  ASSERT_NE(view, nullptr);
  std::optional<MixerMasterPlace> place = TrackMixerMasterPlace(*view);
  ASSERT_TRUE(place.has_value());
  // The pixels of a field's box.
  auto row = [&](MixerControl control) {
    const MixerBox b = MixerMasterBox(control, *place);
    return Pixels(window_, b.x, b.y, b.w, b.h);
  };
  auto uniform = [](const std::vector<host::COLORREF>& p) { return InkOf(p) == 0; };
  // General MIDI: the mode popup and "Reset" are drawn, the effect fields
  // are not.
  EXPECT_FALSE(uniform(row(MixerControl::Mode))) << "the mode popup";
  EXPECT_FALSE(uniform(row(MixerControl::Reset))) << "the Reset button";
  const std::vector<host::COLORREF> gmReverb = row(MixerControl::Reverb);
  const std::vector<host::COLORREF> gmMode = row(MixerControl::Mode);
  EXPECT_TRUE(uniform(gmReverb)) << "no reverb field in General MIDI";
  // The mode changes outside the window (as the port mixer would): the
  // window's update pass repaints its master section.
  MidiMixerRecordRef(CurrentMixerRecord()).SetMode(kMixerModeXG);
  CallWindowFunction(window_, [](int32_t, int32_t) -> int32_t {
    return CurrentWindowRecord()->slots[kSlotUpdate](0, 0, 0);
  });
  host::RECT update{};
  ASSERT_TRUE(host::GetUpdateRect(window_->window, &update, host::FALSE));
  const MixerBox area = TrackMixerMasterArea(*place);
  EXPECT_LE(update.left, area.x);
  EXPECT_GE(update.right, area.x + area.w);
  EXPECT_LE(update.top, area.y);
  EXPECT_GE(update.bottom, area.y + area.h);
  host::automation::RunUntilIdle();
  EXPECT_FALSE(uniform(row(MixerControl::Reverb))) << "XG shows the reverb";
  EXPECT_FALSE(uniform(row(MixerControl::Variation))) << "and the variation";
  EXPECT_NE(row(MixerControl::Mode), gmMode) << "the mode popup reads XG";
  // Nothing changed since: the next update pass asks for no repaint.
  CallWindowFunction(window_, [](int32_t, int32_t) -> int32_t {
    return CurrentWindowRecord()->slots[kSlotUpdate](0, 0, 0);
  });
  EXPECT_FALSE(host::GetUpdateRect(window_->window, &update, host::FALSE));
}

}  // namespace
}  // namespace orvandel
