// The track switch of the track mixer's strips on captured virtual ports:
// a click mutes the strip's track, so the engine no longer plays its
// Launches, and a second click lets it play again; the right button sets
// every track of the folder, with Ctrl every track of the instrument; other
// windows hear of the change.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "engine/recording.h"
#include "engine/windows/track_flag.h"
#include "engine/windows/track_mixer_window.h"
#include "forms/mouse_input.h"
#include "song/change_queue.h"
#include "song/environment_object.h"
#include "song/environment_objects.h"
#include "song/launch_record.h"
#include "song/notice_codes.h"
#include "song/song_header.h"
#include "song/track_objects.h"
#include "song/track_tables.h"
#include "tests/engine/playback_fixture.h"

namespace orvandel {
namespace {

using testing::DueMicros;
using testing::Length;
using testing::Note;

class TrackMixerSwitchTest : public testing::PlaybackFixture {
 protected:
  static constexpr uint32_t kWindow = 0x4321;

  void SetUp() override {
    PlaybackFixture::SetUp();
    SongHeaderRef(song).SetMixerController(0, 0);
    SetTrackMixerControllers();
    view.folder = root;
    view.visibleWidth = 300;
    view.height = 420;
    view.window = kWindow;
    while (GetTrackCount(root) > 3) ASSERT_EQ(DeleteTrackAndRenumber(root, GetTrackCount(root)), 0);
    Instrument(72, 3, 1);
    Instrument(76, 5, 1);
    // Tracks 1 and 3 play instrument 72, track 2 instrument 76: the folder
    // shows two strips, 72's on track 3.
    ASSERT_EQ(StoreTrackInstrument(1, root, 72), 0);
    ASSERT_EQ(StoreTrackInstrument(2, root, 76), 0);
    ASSERT_EQ(StoreTrackInstrument(3, root, 72), 0);
    seq1 = LaunchSequence(Place({Note(kBar1, 60, 90), Length(kQuarter)}, kBar, 1, kBar1, 72));
    seq2 = LaunchSequence(Place({Note(kBar1, 62, 91), Length(kQuarter)}, kBar, 2, kBar1, 76));
    ASSERT_EQ(TrackMixerContent(view), 2);
  }
  void TearDown() override {
    SetMousePollRoutine(nullptr);
    PlaybackFixture::TearDown();
  }
  int32_t LaunchSequence(Ptr32 launch) { return launch ? LaunchRef(launch).Sequence() : -1; }

  // Clicks the switch of the strip of `track` with the modifiers.
  void ClickSwitch(int32_t track, uint8_t modifiers = 0) {
    for (const TrackStrip& s : TrackStrips(view)) {
      if (s.track != track) continue;
      std::optional<TrackStripField> f = TrackSwitchField(view, s);
      ASSERT_TRUE(f.has_value());
      std::optional<TrackMixerHit> hit = TrackMixerHitAt(view, f->x + f->w / 2, f->y + f->h / 2);
      ASSERT_TRUE(hit.has_value());
      ASSERT_EQ(hit->field.kind, TrackFieldKind::Switch);
      EXPECT_TRUE(TrackMixerPress(view, f->x + f->w / 2, f->y + f->h / 2, modifiers, 1, true));
      return;
    }
    ADD_FAILURE() << "no strip of track " << track;
  }
  std::vector<bool> Flags() {
    std::vector<bool> out;
    for (int32_t t = 1; t <= GetTrackCount(root); ++t) out.push_back(TrackFlag(root, t));
    return out;
  }
  // The keys of the notes that sound when the song plays its first bar.
  std::set<int> Heard() {
    Play();
    Run(DueMicros(960) + 20'000);
    Finish();
    std::set<int> keys;
    for (const testing::PortMessage& m : Log(1)) {
      if (m.bytes.size() == 3 && (m.bytes[0] & 0xF0) == 0x90 && m.bytes[2] > 0) keys.insert(m.bytes[1]);
    }
    return keys;
  }

  TrackMixerView view;
  int32_t seq1 = -1, seq2 = -1;
};

TEST_F(TrackMixerSwitchTest, TheSwitchMutesItsTrackAndTheEngineNoLongerPlaysIt) {
  ASSERT_EQ(Heard(), (std::set<int>{60, 62})) << "both tracks play before any click";
  struct Case {
    int32_t track;
    std::vector<bool> flags;
    std::set<int> heard;
  };
  // Track 1's note is key 60, track 2's key 62; track 3 has no Launch and
  // its strip is instrument 72's, so the first click is on track 2.
  const Case cases[] = {
      {2, {false, true, false}, {60}},
      {3, {false, true, true}, {60}},
      {2, {false, false, true}, {60, 62}},
  };
  for (const Case& c : cases) {
    ClickSwitch(c.track);
    EXPECT_EQ(Flags(), c.flags) << "click on track " << c.track;
    const bool muted = TrackFlag(root, 2);
    EXPECT_EQ((LaunchRef(FindLaunch(seq2)).Mute() & 0x10) != 0, muted) << "the Launch carries its track's flag";
    EXPECT_EQ(Heard(), c.heard) << "click on track " << c.track;
    EXPECT_EQ(SongHeaderRef(song).RecordTrack(), c.track) << "the click selects the strip's track";
  }
  // Track 1 itself muted (through the track flag routine, as the arrange's
  // switch does) silences key 60.
  EXPECT_TRUE(ToggleTrackFlag(0, root, 1, 0));
  EXPECT_NE(LaunchRef(FindLaunch(seq1)).Mute() & 0x10, 0);
  EXPECT_EQ(Heard(), (std::set<int>{62}));
}

TEST_F(TrackMixerSwitchTest, TheRightButtonSetsEveryTrackOfTheFolderAndWithCtrlOfTheInstrument) {
  struct Case {
    int32_t track;
    uint8_t modifiers;
    std::vector<bool> before, after;
  };
  const Case cases[] = {
      // The right button: every track takes the inverse of this track's flag.
      {2, kModRightButton, {false, false, false}, {true, true, true}},
      {2, kModRightButton, {false, true, false}, {false, false, false}},
      // With Ctrl: only the tracks of this track's instrument (72: 1 and 3).
      {3, kModRightButton | kModCtrl, {false, true, false}, {true, true, true}},
      {3, kModRightButton | kModCtrl, {true, false, true}, {false, false, false}},
      {2, kModRightButton | kModCtrl, {true, false, true}, {true, true, true}},
      // Shift with the left button is a plain click.
      {2, kModShift, {true, false, true}, {true, true, true}},
  };
  for (const Case& c : cases) {
    for (int32_t t = 1; t <= 3; ++t) {
      TrackEntryRef e(GetTrackEntry(GetSeqPtr(root), t));
      e.SetFlags3(static_cast<uint8_t>(c.before[static_cast<size_t>(t - 1)] ? 0x81 : 0x80));
    }
    ClickSwitch(c.track, c.modifiers);
    EXPECT_EQ(Flags(), c.after) << "track " << c.track << " modifiers " << int(c.modifiers);
    for (int32_t t = 1; t <= 3; ++t) {
      EXPECT_EQ(TrackEntryRef(GetTrackEntry(GetSeqPtr(root), t)).Flags3() & 0x80, 0x80) << "the other bits stay";
    }
  }
}

TEST_F(TrackMixerSwitchTest, OtherWindowsRedrawTheChangedStripsAndTheClickingWindowSkipsItsOwnNotice) {
  constexpr uint32_t kOther = 0x9999;
  struct Case {
    uint8_t modifiers;
    bool all;  // every strip of the other window redraws
  };
  for (const Case& c : {Case{0, false}, Case{kModRightButton, true}, Case{kModRightButton | kModCtrl, true}}) {
    uperiodic();  // the queue starts empty
    ClickSwitch(2, c.modifiers);
    TrackMixerView other = view;
    other.window = kOther;
    TrackMixerUpdate u = TrackMixerNotices(other, kOther, FillBuffer(), false);
    EXPECT_EQ(u.redrawStrips, c.all) << int(c.modifiers);
    EXPECT_EQ(u.tracks, c.all ? std::vector<int32_t>{} : std::vector<int32_t>{2}) << int(c.modifiers);
    TrackMixerUpdate own = TrackMixerNotices(view, kWindow, FillBuffer(), false);
    EXPECT_FALSE(own.redrawStrips) << int(c.modifiers);
    EXPECT_TRUE(own.tracks.empty()) << int(c.modifiers);
  }
}

TEST_F(TrackMixerSwitchTest, TheSamplePlayerHasNoSwitchAndAMissingTrackChangesNothing) {
  Ptr32 slot = AllocEnvironmentObject(21, -1, 60, 0);
  ASSERT_NE(slot, 0u);
  ASSERT_EQ(StoreTrackInstrument(1, root, 60), 0);
  view.filter = 0;
  int players = 0;
  for (const TrackStrip& s : TrackStrips(view)) {
    if (s.type != 21) {
      EXPECT_TRUE(TrackSwitchField(view, s).has_value()) << "track " << s.track;
      continue;
    }
    ++players;
    EXPECT_FALSE(TrackSwitchField(view, s).has_value());
  }
  EXPECT_EQ(players, 1);
  for (int32_t track : {0, -1, 4, 99}) {
    EXPECT_FALSE(ToggleTrackFlag(0, root, track, 0)) << track;
    EXPECT_FALSE(TrackFlag(root, track)) << track;
  }
  EXPECT_FALSE(ToggleTrackFlag(0, 0x7FF0, 1, 0)) << "no such folder";
  EXPECT_EQ(Flags(), (std::vector<bool>{false, false, false}));
}

}  // namespace
}  // namespace orvandel
