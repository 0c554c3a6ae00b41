// The ruler strip's clicks, with presses and drags played in virtual time:
// the bands by strip height, new ranges, moves, edges, the short click that
// switches a band off, equal locators, the skip cycle's info text, the drop
// band, locating with the double click, and the sequence handles with
// their undo names, the least length and the score's apply at release.
#include "editors/common/ruler_clicks.h"
#include "editors/common/ruler_drawing.h"
#include "editors/common/ruler_strip.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "editors/common/catch_switch.h"
#include "editors/common/position_line.h"
#include "editors/common/time_axis.h"
#include "editors/common/toolbox.h"
#include "engine/locate.h"
#include "engine/scrub_playback.h"
#include "engine/transport_operations.h"
#include "forms/editor_frame.h"
#include "forms/mouse_input.h"
#include "host/kernel/clock.h"
#include "platform/editor_windows.h"
#include "platform/tick_clock.h"
#include "platform/window_types.h"
#include "song/arrangement_compile.h"
#include "song/event_search.h"
#include "song/event_selection.h"
#include "song/launch_record.h"
#include "song/launches.h"
#include "song/sequence_header.h"
#include "song/song_header.h"
#include "song/undo.h"
#include "tests/platform/editor_window_support.h"
#include "tests/song/bar_positions.h"
#include "tests/song/event_test_support.h"

namespace orvandel::testing {
namespace {

constexpr int kStripTop = 0;
constexpr int kHeader = 30;  // F = 8: cycle band to 18, drop band 8 .. 17
constexpr int kBarPixels = 80;  // zoom 10: 48 ticks per pixel, 3840 ticks a bar

// The played mouse: held for `hold` polls at the press, then along the
// path (one point a poll), then released.  Each poll is one UI tick.
struct Played {
  std::vector<std::pair<int, int>> path;
  int hold = 0;
  int polls = 0;
  std::vector<int32_t> lengthsSeen;  // a sequence's length during the drag
  int32_t watched = -1;
  bool scrubbed = false;  // scrub playback ran at a poll
};
Played& Play() {
  static Played p;
  return p;
}
void PlayPoll(InputState& s) {
  host::AdvanceVirtualClock(5000);
  Played& p = Play();
  ++p.polls;
  p.scrubbed |= ScrubPlaybackActive();
  if (p.watched >= 0) p.lengthsSeen.push_back(SequenceRef(GetSeqPtr(p.watched)).Length());
  const int k = p.polls - p.hold;
  if (k <= 0) return;
  if (k <= static_cast<int>(p.path.size())) {
    s.mouseX = static_cast<int16_t>(p.path[static_cast<size_t>(k - 1)].first);
    s.mouseY = static_cast<int16_t>(p.path[static_cast<size_t>(k - 1)].second);
    return;
  }
  s.buttons = 0;
}

class RulerClicksTest : public EventSongFixture {
 protected:
  void SetUp() override {
    EventSongFixture::SetUp();
    ResetTransportForTesting();
    ResetLocateStateForTesting();
    ResetTimeAxisForTesting();
    Input() = InputState{};
    Play() = Played{};
    SetMousePollRoutine(PlayPoll);
    arrange = std::make_unique<TestEditorWindow>(static_cast<int16_t>(root), WT_ARRANGE);
    Shape(arrange->address());
    SetCurrentEditorWindow(arrange->address());
  }
  void TearDown() override {
    SetMousePollRoutine(nullptr);
    SetCurrentEditorWindow(0);
    Input() = InputState{};
    arrange.reset();
    ResetUndoForTesting();
    EventSongFixture::TearDown();
  }
  static void Shape(EditorWindowPtr window) {
    EditorFrameRef w(window);
    w.SetWidth(900);
    w.SetHeight(400);
    w.SetHeaderHeight(kHeader);
    w.SetZoomH(10);
    w.SetZoomV(10);
  }
  EditorWindowPtr window() const { return arrange->address(); }
  SongHeaderRef Engine() { return SongHeaderRef(song); }
  SongHeaderRef Shown() { return SongBlockRef(song).Display(); }
  // The window x of bar n (plus a few pixels) and the absolute position
  // of bar n in the arrange.
  static int X(int bar, int plus = 0) { return 10 + (bar - 1) * kBarPixels + plus; }
  int32_t Abs(int bar) { return Bar(bar) + WindowSeqStartOf(window()); }
  void SetLocators(int left, int right, bool cycle) {
    Shown().SetLeftLocator(Abs(left));
    Shown().SetRightLocator(Abs(right));
    Shown().SetCycle(cycle ? 1 : 0);
    CycleCommand();
    ApplyLocatorEdit(LocatorField::kLeft);
  }
  // A press at (x, y) with the modifiers, held for `hold` polls, dragged
  // along the path and released.
  void Press(int x, int y, int hold, std::vector<std::pair<int, int>> path, uint16_t modifiers = 0,
             int clicks = 1, EditorWindowPtr in = 0) {
    Play().path = std::move(path);
    Play().hold = hold;
    Play().polls = 0;
    InputState& s = Input();
    s.mouseX = static_cast<int16_t>(x);
    s.mouseY = static_cast<int16_t>(y);
    s.buttons = kButtonLeft;
    s.modifiers = modifiers;
    s.clickCount = static_cast<int16_t>(clicks);
    s.eventKind = kEventMousePress;
    s.mouseDownTick = static_cast<int32_t>(TickCount());
    RulerClickAt(in ? in : window(), kStripTop);
  }
  static constexpr int kHold = 60;  // polls: more than 50 ticks

  std::unique_ptr<TestEditorWindow> arrange;
};

TEST_F(RulerClicksTest, TheBandsFollowTheStripHeight) {
  struct Case {
    int height, dy;
    bool dropShown;
    uint16_t modifiers;
    RulerAction want;
  };
  const Case cases[] = {
      // H 30: F 8.
      {30, 5, true, 0, RulerAction::kCycleBand},   {30, 8, true, 0, RulerAction::kDropBand},
      {30, 17, true, 0, RulerAction::kDropBand},   {30, 18, true, 0, RulerAction::kCycleBand},
      {30, 19, true, 0, RulerAction::kLocate},     {30, 10, false, 0, RulerAction::kCycleBand},
      {30, 2, false, kModCtrl, RulerAction::kDropBand},
      {30, 2, false, kModCtrl | kModRightButton, RulerAction::kCycleBand},
      {30, 25, false, kModCtrl, RulerAction::kDropBand},  // Ctrl picks the drop band anywhere
      // H 20: F 5; H 16: F 4.
      {20, 4, true, 0, RulerAction::kCycleBand},   {20, 5, true, 0, RulerAction::kDropBand},
      {20, 11, true, 0, RulerAction::kDropBand},   {20, 12, true, 0, RulerAction::kCycleBand},
      {20, 13, true, 0, RulerAction::kLocate},     {16, 9, true, 0, RulerAction::kDropBand},
      {16, 10, false, 0, RulerAction::kCycleBand}, {16, 11, false, 0, RulerAction::kLocate},
      // 15 and lower: no bands.
      {15, 2, true, kModCtrl, RulerAction::kLocate}, {12, 0, false, 0, RulerAction::kLocate},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "H " << c.height << " dy " << c.dy << " mods " << c.modifiers);
    EditorFrameRef(window()).SetHeaderHeight(static_cast<int16_t>(c.height));
    Shown().SetPunch(c.dropShown ? 1 : 0);
    EXPECT_EQ(RulerActionAt(window(), 40, X(3), 40 + c.dy, c.modifiers), c.want);
  }
}

TEST_F(RulerClicksTest, TheHandlesLieBesideBarOneAndTheSequenceEnd) {
  const int32_t seq = NewSeqWith({Note(Bar(1), 60, 90), Length(0x1000)});
  ASSERT_NE(CreateSeqOnTrack(root, SongHeaderRef(song).StartOffset() + kBar, seq, 1, false), 0u);
  SetSeqLength(GetSeqPtr(seq), 4 * kBar);
  TestEditorWindow matrix(static_cast<int16_t>(seq), WT_MATRIX);
  Shape(matrix.address());
  struct Case {
    int x, dy;
    RulerAction want;
  };
  const Case cases[] = {
      {X(5), 5, RulerAction::kEndHandle},      {X(5, 24), 16, RulerAction::kEndHandle},
      {X(5, 25), 5, RulerAction::kCycleBand},  {X(5, -1), 5, RulerAction::kCycleBand},
      {X(5), 17, RulerAction::kCycleBand},     {X(1, -1), 5, RulerAction::kStartHandle},
      {X(1, -24), 5, RulerAction::kStartHandle}, {X(1), 5, RulerAction::kCycleBand},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RulerActionAt(matrix.address(), 0, c.x, c.dy, 0), c.want) << c.x << " " << c.dy;
  }
}

TEST_F(RulerClicksTest, AHeldDragSetsANewRangeAndSwitchesTheCycleOn) {
  SetCatch(window(), true);
  Press(X(3, 3), 4, kHold, {{X(4, 3), 4}, {X(6, 3), 4}, {X(6, 5), 30}});
  EXPECT_TRUE(Shown().Cycle());
  EXPECT_TRUE(Engine().Cycle());
  EXPECT_EQ(Engine().LeftLocator(), Abs(3));
  EXPECT_EQ(Engine().RightLocator(), Abs(6)) << "the end follows the drag, snapped to the bar";
  EXPECT_FALSE(InfoLineShown());
  EXPECT_EQ(EditorWindowRef(window()).ViewByte(4) & 0x01, 0x01) << "catch restored";
}

TEST_F(RulerClicksTest, MovesEdgesShiftAndTheShortClick) {
  SetLocators(3, 6, true);
  // Inside the range in the upper part: the whole range moves by bars.
  Press(X(4, 40), 2, kHold, {{X(5, 40), 2}, {X(6, 40), 2}});
  EXPECT_EQ(Engine().LeftLocator(), Abs(5));
  EXPECT_EQ(Engine().RightLocator(), Abs(8));
  // Inside, in the lower part (below F + 1 = 9) within 8 pixels of the
  // right edge: the edge alone.
  Press(X(8, -6), 12, kHold, {{X(9, 6), 12}, {X(10, 2), 12}});
  EXPECT_EQ(Engine().LeftLocator(), Abs(5));
  EXPECT_EQ(Engine().RightLocator(), Abs(10));
  // Shift, not held: the nearer edge (the left half: the start) drags.
  Press(X(6), 4, 0, {{X(4, 2), 4}}, kModShift);
  EXPECT_EQ(Engine().LeftLocator(), Abs(4));
  EXPECT_EQ(Engine().RightLocator(), Abs(10));
  // A move never takes an edge below 0.
  Press(X(5), 2, kHold, {{-5000, 2}});
  EXPECT_GE(Engine().LeftLocator(), 0);
  EXPECT_EQ(Engine().RightLocator() - Engine().LeftLocator(), Abs(10) - Abs(4));
  // A short click on the band that was on switches it off.
  Press(X(6), 4, 0, {});
  EXPECT_FALSE(Shown().Cycle());
  EXPECT_FALSE(Engine().Cycle());
  // ... and one on a band that was off switches it on.
  Press(X(6), 4, 0, {});
  EXPECT_TRUE(Shown().Cycle());
}

TEST_F(RulerClicksTest, EqualLocatorsSwitchTheCycleOffAndASkipCycleSaysSo) {
  SetLocators(3, 6, true);
  // The right edge onto the left one.
  Press(X(6, -2), 12, kHold, {{X(4, 2), 12}, {X(3, 2), 12}});
  EXPECT_EQ(Shown().LeftLocator(), Shown().RightLocator());
  EXPECT_FALSE(Shown().Cycle());
  EXPECT_FALSE(Engine().Cycle());
  // A right locator left of the left one: a skip cycle.
  SetLocators(5, 8, true);
  Press(X(8, -2), 12, kHold, {{X(3, 2), 12}});
  EXPECT_EQ(Engine().RightLocator(), Abs(3));
  EXPECT_TRUE(Engine().Cycle());
  const std::string skip = LocatorInfoText(false);
  EXPECT_NE(skip.find("  at"), std::string::npos) << skip;
  EXPECT_NE(skip.find(" Skip"), std::string::npos) << skip;
  SetLocators(3, 5, true);
  const std::string plain = LocatorInfoText(false);
  EXPECT_EQ(plain.find(" Skip"), std::string::npos) << plain;
  EXPECT_EQ(plain.rfind("Cycle", 0), 0u) << plain;
  EXPECT_NE(plain.find("Length"), std::string::npos) << plain;
}

TEST_F(RulerClicksTest, TheDropBandEditsTheDropRangeWithBothSwitchesOn) {
  SetLocators(2, 9, true);
  // Ctrl: the drop band, off before, so it switches on and a new range is
  // dragged.
  Press(X(3, 2), 4, kHold, {{X(5, 2), 4}}, kModCtrl);
  EXPECT_TRUE(Shown().Punch());
  EXPECT_TRUE(Engine().Punch());
  EXPECT_EQ(Engine().PunchIn(), Abs(3));
  EXPECT_EQ(Engine().PunchOut(), Abs(5));
  EXPECT_EQ(Engine().LeftLocator(), Abs(2)) << "the locators stay";
  EXPECT_EQ(Engine().RightLocator(), Abs(9));
  // With the cycle off the drop band edits the locators: a new range
  // outside them.
  Shown().SetCycle(0);
  CycleCommand();
  Press(X(10, 2), 10, kHold, {{X(11, 2), 10}});
  EXPECT_EQ(Engine().LeftLocator(), Abs(10));
  EXPECT_EQ(Engine().RightLocator(), Abs(11));
  EXPECT_EQ(Engine().PunchIn(), Abs(3));
}

TEST_F(RulerClicksTest, AClickBelowTheBandsLocatesAndADoubleClickStartsAndStops) {
  Press(X(5), 25, 0, {});
  EXPECT_EQ(Engine().Position(), Abs(5));
  EXPECT_EQ(LastLocateTarget(), Abs(5));
  EXPECT_FALSE(Engine().Playing());
  EXPECT_EQ(WindowBeingPositioned(), 0u) << "only during the update pass";
  Press(X(7), 25, 0, {}, 0, 2);
  EXPECT_TRUE(Engine().Playing());
  EXPECT_EQ(LastLocateTarget(), Abs(7));
  Press(X(2), 25, 0, {}, 0, 2);
  EXPECT_FALSE(Engine().Playing());
  EXPECT_EQ(LastLocateTarget(), Abs(2));
  // Held: the song position follows the mouse with audible scrubbing
  // until the release; the song, stopped at the press, stops again with
  // its cycle as it was, and the last position is remembered.
  SetLocators(10, 11, true);
  const uint8_t cycle = Engine().Cycle();
  Play().scrubbed = false;
  Press(X(2), 25, kHold + 25, {{X(4), 25}, {X(6), 25}});
  EXPECT_TRUE(Play().scrubbed) << "the drag scrubbed";
  EXPECT_EQ(LastLocateTarget(), Abs(6));
  EXPECT_EQ(Engine().Position(), Abs(6));
  EXPECT_FALSE(ScrubPlaybackActive()) << "the scrub ended with the release";
  EXPECT_FALSE(Engine().Playing());
  EXPECT_EQ(Engine().Cycle(), cycle);
}

TEST_F(RulerClicksTest, TheEndHandleSetsTheLengthAsOneUndoStepAndNeverBelowOneTick) {
  const int32_t seq = NewSeqWith({Note(Bar(1), 60, 90), Length(0x1000)});
  ASSERT_NE(CreateSeqOnTrack(root, SongHeaderRef(song).StartOffset() + kBar, seq, 1, false), 0u);
  SetSeqLength(GetSeqPtr(seq), 4 * kBar);
  TestEditorWindow matrix(static_cast<int16_t>(seq), WT_MATRIX);
  Shape(matrix.address());
  SetCurrentEditorWindow(matrix.address());
  Press(X(5, 3), 5, 0, {{X(6, 3), 5}, {X(7, 3), 5}}, 0, 1, matrix.address());
  EXPECT_EQ(SequenceRef(GetSeqPtr(seq)).Length(), 6 * kBar);
  EXPECT_STREQ(GetUndoName(), "Right Limit");
  EXPECT_FALSE(NoticesOf(CN_OBJECT_GEOMETRY).empty());
  DoUndo();
  EXPECT_EQ(SequenceRef(GetSeqPtr(seq)).Length(), 4 * kBar) << "the undo step restores the length";
  // Far left of bar 1: the end stays after the start (the drag keeps one
  // tick, the sequence its own least length).
  Press(X(5, 3), 5, 0, {{X(1, -300), 5}}, 0, 1, matrix.address());
  EXPECT_EQ(SequenceRef(GetSeqPtr(seq)).Length(), std::max(kLeastHandleLength, kSeqLengthMin));
}

TEST_F(RulerClicksTest, TheStartHandleSelectsTheLaunchAndNamesItsStep) {
  const int32_t seq = NewSeqWith({Note(Bar(3), 60, 90), Length(0x1000)});
  Ptr32 launch = CreateSeqOnTrack(root, SongHeaderRef(song).StartOffset() + 2 * kBar, seq, 1, false);
  ASSERT_NE(launch, 0u);
  SetSeqLength(GetSeqPtr(seq), 4 * kBar);
  CompileArrangement();
  ASSERT_NE(FindSeqLaunch(seq), 0u);
  TestEditorWindow matrix(static_cast<int16_t>(seq), WT_MATRIX);
  Shape(matrix.address());
  SetCurrentEditorWindow(matrix.address());
  EXPECT_FALSE(IsCellSelected(FindSeqLaunch(seq)));
  Press(X(1, -3), 5, 0, {{X(1, -3), 5}}, 0, 1, matrix.address());
  EXPECT_TRUE(IsCellSelected(FindSeqLaunch(seq)));
  EXPECT_STREQ(GetUndoName(), "Left Limit");
  // A bar to the right: the Launch moves by a bar and the note keeps its
  // song time (a bar earlier inside the sequence).
  const int32_t before = PositionOfWord(CellWord(FindSeqLaunch(seq)));
  Press(X(1, -3), 5, 0, {{X(2, -3), 5}}, 0, 1, matrix.address());
  CompileArrangement();
  EXPECT_EQ(PositionOfWord(CellWord(FindSeqLaunch(seq))), before + kBar);
  EXPECT_EQ(PositionOfWord(CellWord(EventAt(seq, 0))), Bar(2));
  EXPECT_STREQ(GetUndoName(), "Left Limit");
}

TEST_F(RulerClicksTest, TheRootFoldersHandlesAreTheSongsStartAndEnd) {
  const int32_t end = Engine().End();
  SetSeqLength(GetSeqPtr(root), 8 * kBar);
  Press(X(9, 3), 5, 0, {{X(11, 3), 5}});
  EXPECT_STREQ(GetUndoName(), "Song End");
  EXPECT_EQ(SequenceRef(GetSeqPtr(root)).Length(), 10 * kBar);
  EXPECT_EQ(Engine().End(), Bar(11) + RootFolderStart()) << "the last position plus the root's start";
  EXPECT_NE(Engine().End(), end);
  Press(X(1, -3), 5, 0, {{X(1, -3), 5}});
  EXPECT_STREQ(GetUndoName(), "Song Start");
  // A bar to the right: the song start moves by it and the song end by the
  // opposite amount; the root's events move with the start, so that their
  // song time and the place the window shows them stay.
  const int32_t seq = NewSeqWith({Note(Bar(1), 60, 90), Length(0x1000)});
  ASSERT_NE(CreateSeqOnTrack(root, SongHeaderRef(song).StartOffset() + 4 * kBar, seq, 1, false), 0u);
  CompileArrangement();
  const int32_t startBefore = Engine().StartOffset();
  const int32_t endBefore = Engine().End();
  const int32_t launchBefore = PositionOfWord(CellWord(EventAt(root, 0)));
  const int32_t songTimeBefore = GetSeqStart(seq);
  const int32_t shownBefore = GetEventDisplayPosition(EventAt(root, 0), 0);
  Press(X(1, -3), 5, 0, {{X(2, -3), 5}});
  CompileArrangement();
  EXPECT_EQ(Engine().StartOffset(), startBefore + kBar);
  EXPECT_EQ(Shown().StartOffset(), startBefore + kBar);
  EXPECT_EQ(Engine().End(), endBefore - kBar);
  EXPECT_EQ(PositionOfWord(CellWord(EventAt(root, 0))), launchBefore + kBar) << "counted from the new start";
  EXPECT_EQ(GetSeqStart(seq), songTimeBefore) << "its song time stays";
  EXPECT_EQ(GetEventDisplayPosition(EventAt(root, 0), 0), shownBefore) << "shown where it was";
}

TEST_F(RulerClicksTest, AScoreWindowAppliesTheHandleDragAtTheRelease) {
  const int32_t seq = NewSeqWith({Note(Bar(1), 60, 90), Length(0x1000)});
  ASSERT_NE(CreateSeqOnTrack(root, SongHeaderRef(song).StartOffset() + kBar, seq, 1, false), 0u);
  SetSeqLength(GetSeqPtr(seq), 4 * kBar);
  TestEditorWindow score(static_cast<int16_t>(seq), WT_SCORE);
  Shape(score.address());
  SetCurrentEditorWindow(score.address());
  Play().watched = seq;
  Press(X(5, 3), 5, 0, {{X(6, 3), 5}, {X(8, 3), 5}}, 0, 1, score.address());
  ASSERT_FALSE(Play().lengthsSeen.empty());
  for (int32_t length : Play().lengthsSeen) EXPECT_EQ(length, 4 * kBar) << "only shown while dragging";
  EXPECT_EQ(SequenceRef(GetSeqPtr(seq)).Length(), 7 * kBar);
  EXPECT_EQ(SeqHandleDrag().end, 0) << "the shown offsets go at the release";
}

}  // namespace
}  // namespace orvandel::testing
