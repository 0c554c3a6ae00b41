// Dragging score objects: the deltas and the one-direction limit, the time
// shift's parts, the handle vector, the repeat-ending rules, and drags run
// through the note click routine with scripted mouse input over a laid-out
// staff: time and pitch together, the limit toggled by Shift, Ctrl copies,
// a chord heard through MIDI Thru, a release beside every staff.  Each
// drag is checked in the sequence's cells and undone back to exact bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "editors/common/time_axis.h"
#include "forms/mouse_input.h"
#include "forms/walk_context.h"
#include "host/mem/address_space.h"
#include "platform/preferences.h"
#include "score/draw/drawing_pass.h"
#include "score/draw/glyph_drawing.h"
#include "score/edit/drag_info.h"
#include "score/edit/dragged_notes.h"
#include "score/edit/hit_region_clicks.h"
#include "score/edit/score_changes.h"
#include "score/edit/score_drag.h"
#include "score/edit/score_points.h"
#include "score/edit/score_selection.h"
#include "score/model/score_symbol_cells.h"
#include "score/window/score_draw_pass.h"
#include "score/window/score_window_core.h"
#include "song/arrangement_compile.h"
#include "song/change_notices.h"
#include "song/change_queue.h"
#include "song/edit_lock.h"
#include "song/event_edit.h"
#include "song/event_selection.h"
#include "song/launch_record.h"
#include "song/launches.h"
#include "song/list_items.h"
#include "song/notice_codes.h"
#include "song/signature_sequence.h"
#include "song/song_header.h"
#include "song/song_layout.h"
#include "song/undo.h"
#include "song/value_change_services.h"
#include "tests/score/layout/notation_test_support.h"
#include "tests/score/model/text_event_support.h"
#include "tests/score/score_window_view.h"
#include "tests/song/global_text_cells.h"

namespace orvandel::testing {
namespace {

constexpr int32_t kSixteenthPos = 61440;

// ---- Pure rules ----

ScorePoint Point(int32_t snapped, int pitch, int y, int x) {
  ScorePoint p;
  p.staffLine = 0;
  p.snapped = snapped;
  p.pitch = static_cast<int16_t>(pitch);
  p.yOffset = static_cast<int16_t>(y);
  p.xOffset = static_cast<int16_t>(x);
  return p;
}

TEST(ScoreDragRules, DeltasBetweenLocations) {
  const ScorePoint start = Point(kBar1, 60, 0, 3);
  struct Case {
    ScorePoint now;
    bool valid, chord;
    int flags;
    DragDeltas want;
  };
  const Case cases[] = {
      {Point(kBar1 + kQ, 64, 16, 5), true, false, 0, {kQ, 4, 2, 16}},
      {Point(kBar1 + kQ, 64, 16, 5), true, true, 0, {kQ, 4, 0, 16}},    // chords keep no horizontal shift
      {Point(kBar1 - kQ, 40, -8, 3), true, false, 0x08, {-kQ, -20, 0, -4}},  // halved vertical
      {Point(kBar1 + kQ, 64, 16, 5), false, false, 0, {}},             // invalid: all 0
      {Point(kBar1, 127, 0, 3), true, false, 0, {0, 67, 0, 0}},
  };
  for (const Case& c : cases) EXPECT_EQ(DragDeltasBetween(start, c.now, c.valid, c.chord, c.flags), c.want);
  // The transposition is limited to -127..127.
  ScorePoint low = Point(kBar1, 0, 0, 0), high = Point(kBar1, 127, 0, 0);
  high.pitch = 300;
  EXPECT_EQ(DragDeltasBetween(low, high, true, false, 0).transpose, 127);
  EXPECT_EQ(DragDeltasBetween(high, low, true, false, 0).transpose, -127);
}

TEST(ScoreDragRules, OneDirectionLimit) {
  struct Case {
    DragDeltas in, out;
  };
  const Case cases[] = {
      // 2 sixteenths right and half a staff space down: horizontal (1 < 2).
      {{2 * kSixteenthPos, -1, 3, -8}, {2 * kSixteenthPos, 0, 3, 0}},
      // 1 sixteenth right and a whole staff space down: vertical.
      {{kSixteenthPos, -2, 3, -16}, {0, -2, 0, -16}},
      // Equal: vertical.
      {{kSixteenthPos, 1, 0, 8}, {0, 1, 0, 8}},
      {{-3 * kSixteenthPos, 5, 0, 15}, {-3 * kSixteenthPos, 0, 0, 0}},
      {{}, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(LimitToOneDirection(c.in), c.out);
}

TEST(ScoreDragRules, TimeShiftParts) {
  struct Case {
    int32_t ticks;
    int32_t bars, beats, divisions, rest;
    int formats[4];
  };
  const Case cases[] = {
      {-960, 0, -1, 0, 0, {3, 10, 10, 11}},   // minus one beat: 0 bars, -1 beat
      {3840 + 2 * 960 + 240 + 5, 1, 2, 1, 5, {3, 10, 10, 11}},
      {-5, 0, 0, 0, -5, {3, 2, 2, 11}},
      {0, 0, 0, 0, 0, {3, 2, 2, 11}},
      {-(2 * 3840 + 7), -2, 0, 0, 7, {3, 10, 10, 11}},
      {480, 0, 0, 2, 0, {3, 2, 10, 11}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ticks);
    const TimeShiftParts p = SplitTimeShift(c.ticks * 256, 240);
    EXPECT_EQ(p.value[0], c.bars);
    EXPECT_EQ(p.value[1], c.beats);
    EXPECT_EQ(p.value[2], c.divisions);
    EXPECT_EQ(p.value[3], c.rest);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(p.format[i], c.formats[i]) << i;
  }
  // Another division length.
  EXPECT_EQ(SplitTimeShift(320 * 256, 160).value[2], 2);
}

TEST(ScoreDragRules, InfoLineTexts) {
  EXPECT_STREQ(DragInfoLabel(kInfoTranspose), "Transpose:");
  EXPECT_STREQ(DragInfoLabel(kInfoHorizontal), "Hor. Shift:");
  EXPECT_STREQ(DragInfoLabel(kInfoVertical), "Vert.Shift:");
  EXPECT_STREQ(DragInfoLabel(kInfoTimeShift), "Time Shift:");
  EXPECT_STREQ(DragInfoLabel(kInfoRelativeSize), "Rel. Size:");
  EXPECT_STREQ(DragInfoLabel(kInfoNoRow), "");
  EXPECT_STREQ(DragInfoLabel(9), "");
  // Minus one beat: the bars show no sign, the beats "-1".
  const std::string t = DragInfoValueText(kInfoTimeShift, -960 * 256);
  const size_t bar = t.find('|');
  ASSERT_NE(bar, std::string::npos);
  EXPECT_EQ(t.substr(0, bar).find('-'), std::string::npos) << t;
  const std::string beats = t.substr(bar + 1, t.find('|', bar + 1) - bar - 1);
  EXPECT_NE(beats.find("-"), std::string::npos) << t;
  EXPECT_NE(beats.find("1"), std::string::npos) << t;
  // A signed offset: "+" before a positive value, "-" before a negative.
  const std::string up = DragInfoValueText(kInfoTranspose, 4), down = DragInfoValueText(kInfoVertical, -12);
  EXPECT_EQ(up.find('+'), 0u) << up;
  EXPECT_EQ(up.back(), '4') << up;
  EXPECT_NE(down.find('-'), std::string::npos) << down;
  EXPECT_EQ(down.substr(down.size() - 2), "12") << down;
  EXPECT_EQ(DragInfoValueText(kInfoNoRow, 5), "");
}

TEST(ScoreDragRules, HandleVector) {
  struct Case {
    int px, py, space, flags;
    int x, y;
  };
  const Case cases[] = {
      {10, 0, 10, 0, 16, 0},          // one staff space
      {5, -5, 10, 0, 8, -8},          // rounded to the nearest
      {10, 10, 10, 0x800, 12, 12},    // one scaling flag: 8/10
      {10, 10, 10, 0x1000 | 0x10000, 12, 12},
      {10, 10, 10, 0x800 | 0x1000 | 0x10000, 16, 16},  // all three: none
      {0, 0, 10, 0, 0, 0},
  };
  for (const Case& c : cases) {
    const HandleVector h = MakeHandleVector(c.px, c.py, c.space, c.flags);
    EXPECT_EQ(h.x, c.x);
    EXPECT_EQ(h.y, c.y);
    EXPECT_EQ(h.squared, int64_t{c.x} * c.x + int64_t{c.y} * c.y);
    EXPECT_GE(h.length, 1);
  }
  EXPECT_EQ(MakeHandleVector(30, 40, 16, 0).length, 40 + 15);
}

TEST(ScoreDragRules, RepeatEndingPositionAndLength) {
  EXPECT_EQ(MovedRepeatEndingPosition(kBar1, 960), kBar1 + 960 * 256);
  EXPECT_EQ(MovedRepeatEndingPosition(kBar1, -(kBar1 / 256)), kBar1) << "never to 0";
  EXPECT_EQ(MovedRepeatEndingPosition(0x7EF00000, 0x10000), 0x7EF00000) << "never past the list's end";
  constexpr int32_t kBarTicks = 3840;
  EXPECT_EQ(ChangedRepeatEndingLength(0xF0000, -kBarTicks), 0xF0000) << "0 becomes one bar";
  EXPECT_EQ(ChangedRepeatEndingLength(0xF0000, -2 * kBarTicks), 0xF0000);
  EXPECT_EQ(ChangedRepeatEndingLength(0xF0000, kBarTicks), 0x1E0000);
  EXPECT_EQ(ChangedRepeatEndingLength(127 * 0xF0000, kBarTicks), 0x7800000) << "exactly 128 bars stays";
  EXPECT_EQ(ChangedRepeatEndingLength(128 * 0xF0000, kBarTicks), 0xF00000) << "beyond 128 bars: 16 bars";
}

// ---- Scripted drags ----

struct DragStep {
  int x, y;
  uint16_t modifiers = 0;
  uint8_t shiftPresses = 0;
};
std::vector<DragStep>& Script() {
  static std::vector<DragStep> s;
  return s;
}
size_t& ScriptAt() {
  static size_t at = 0;
  return at;
}
void ScriptedPoll(InputState& in) {
  const std::vector<DragStep>& s = Script();
  if (ScriptAt() >= s.size()) {
    in.buttons = 0;
    return;
  }
  const DragStep& step = s[ScriptAt()++];
  in.mouseX = static_cast<int16_t>(step.x);
  in.mouseY = static_cast<int16_t>(step.y);
  in.modifiers = step.modifiers;
  in.shiftAloneCount = step.shiftPresses;
  in.buttons = kButtonLeft;
}

// Every note head the regions pass hands out.
class HeadRecorder : public ScoreWalkSink {
 public:
  void Region(SpecItem* d, int x, int y, int w, int h, DataPtr data) override {
    if (d != &ScoreHitRegions().note.item || !data) return;
    heads.push_back({host::ToAddr32(data), x + w / 2, y + h / 2, ScoreDraw().currentLine});
  }
  struct Head {
    Ptr32 note;
    int x, y, line;
  };
  std::vector<Head> heads;
};

class ScoreDragTest : public NotationFixture {
 protected:
  void SetUp() override {
    NotationFixture::SetUp();
    ResetScoreSelectionForTesting();
    ResetScoreDragForTesting();
    ResetScoreChangesForTesting();
    ResetScorePointsForTesting();
    ResetDraggedNotesForTesting();
    ResetScoreClicksForTesting();
    ResetUndoForTesting();
    ResetChangeQueue();
    Preferences().SetUndoUnasked(true);
    Preferences().SetLimitDragOneDirection(false);
    ScoreClicks().clickHeld = [] { return true; };
    Input().modifiers = 0;
    CurrentTool() = kToolPointer;
  }
  void TearDown() override {
    SetMousePollRoutine(nullptr);
    Input() = InputState{};
    Preferences().SetUndoUnasked(false);
    Preferences().SetLimitDragOneDirection(false);
    ResetScoreClicksForTesting();
    ResetScoreDragForTesting();
    ResetDraggedNotesForTesting();
    ResetScorePointsForTesting();
    ResetUndoForTesting();
    ResetScoreSelectionForTesting();
    NotationFixture::TearDown();
  }
  void Ready(int32_t n) {
    seq = n;
    Show(n);
    ViewFromTheTopLeft(window->address());
    RefreshScoreWindow(window->address());
    ASSERT_GT(StaffCount(), 0);
    ClipTheWalkWide();
    HeadRecorder rec;
    ScoreDrawPassIn(window->address(), kPassRegions, &rec);
    heads = rec.heads;
    ASSERT_FALSE(heads.empty());
    ResetChangeQueue();
  }
  const HeadRecorder::Head& HeadOf(Ptr32 note) {
    for (const auto& h : heads)
      if (h.note == note) return h;
    ADD_FAILURE() << "no head";
    return heads.front();
  }
  // The pixel staff space of line 0.
  int Space() {
    EXPECT_EQ(SelectStaff(0), 1);
    return std::max(1, CurrentStaff().staffSpace * ScoreScale().ppi / 1024);
  }
  // The window x of a tick of the staff.
  int XAt(int tick) { return ClockToX(window->address(), At(tick)); }
  // The scripted mouse pressed at (x, y), to follow the steps.
  static void PressAt(int x, int y, const std::vector<DragStep>& steps) {
    Script() = steps;
    ScriptAt() = 0;
    SetMousePollRoutine(&ScriptedPoll);
    Input().mouseX = static_cast<int16_t>(x);
    Input().mouseY = static_cast<int16_t>(y);
  }
  // The sequence's slur: its last symbol event (0 when none).
  Ptr32 LastSymbol() {
    Ptr32 found = 0;
    for (int k = 0; Ptr32 e = EventAt(seq, k); ++k)
      if ((CellStatus(e) & 0xF0) == 0x70) found = e;
    return found;
  }
  // Presses on the note's head, follows the steps and releases.
  void Drag(Ptr32 note, const std::vector<DragStep>& steps, uint16_t pressModifiers = 0) {
    const HeadRecorder::Head& h = HeadOf(note);
    PressAt(h.x, h.y, steps);
    Input().modifiers = pressModifiers;
    Input().buttons = kButtonLeft;
    Input().clickCount = 1;
    ASSERT_EQ(SelectStaff(h.line), 1);
    ClickNote(nullptr, h.x, h.y, host::HostPtr(note));
    SetMousePollRoutine(nullptr);
    Input().modifiers = 0;
  }
  // The pitch the point mapping gives at a window point of line 0.
  int PitchAt(int x, int y) {
    ScorePoint p;
    EXPECT_EQ(ScorePointFromWindow(window->address(), x, y, &p, 0, 0, 0), 1);
    return p.pitch;
  }
  std::vector<uint8_t> Bytes() {
    const Ptr32 list = SeqEvents(seq);
    const int32_t n = orvandel::ListBytes(list) + static_cast<int32_t>(kEventCellSize);
    const uint8_t* p = host::HostPtr(list);
    return std::vector<uint8_t>(p, p + n);
  }
  struct NoteSeen {
    int32_t tick;
    int pitch;
    bool selected;
    bool operator==(const NoteSeen&) const = default;
  };
  std::vector<NoteSeen> Notes() {
    std::vector<NoteSeen> out;
    for (const Cell& c : Cells(seq)) {
      if (c.word & 0x80000000u || (c.word & 0xF0) != 0x90) continue;
      out.push_back({static_cast<int32_t>((c.word & 0x7FFFFF00u) - kBar1) / kTicks, (c.data >> 8) & 0x7F, (c.data & 0x8000) != 0});
    }
    return out;
  }

  // Only event k of the sequence selected.
  void SeqEventsSelect(int k) {
    DeselectSeq(seq, false);
    SetCellSelected(EventAt(seq, k), true);
  }

  int32_t seq = 0;
  std::vector<HeadRecorder::Head> heads;
};

TEST_F(ScoreDragTest, TimeAndPitchTogetherThenUndoGivesTheBytesBack) {
  Ready(Staff(NoteLine(0, 960, 4, 960, {67, 67, 67, 67}), 2));
  const Ptr32 second = EventAt(seq, 1);
  const HeadRecorder::Head h = HeadOf(second);
  // Select first, so that the bytes before hold the selection the click makes.
  ASSERT_EQ(SelectScoreObjectEx(h.line, second, false, true), 1);
  const std::vector<uint8_t> before = Bytes();
  const int up = 2 * Space();
  const int want = PitchAt(h.x, h.y - up) - PitchAt(h.x, h.y);
  ASSERT_GT(want, 0);
  Drag(second, {{h.x, h.y}, {h.x + (XAt(960 + 480) - XAt(960)), h.y - up / 2}, {h.x + (XAt(960 + 960) - XAt(960)), h.y - up}, {h.x + (XAt(960 + 960) - XAt(960)), h.y - up}});
  EXPECT_EQ(LastScoreDrag().last.time, kQ);
  EXPECT_EQ(LastScoreDrag().last.transpose, want);
  EXPECT_STREQ(GetUndoName(), "Drag");
  const std::vector<NoteSeen> after = Notes();
  ASSERT_EQ(after.size(), 4u);
  EXPECT_EQ(after[0], (NoteSeen{0, 67, false}));
  // The moved note stands beside the third one, the list in order (equal
  // positions: pitches from 64 up descending).
  const std::vector<NoteSeen> want4 = {{0, 67, false}, {1920, 67 + want, true}, {1920, 67, false}, {2880, 67, false}};
  EXPECT_EQ(after, want4);
  // The info line showed the drop.
  EXPECT_EQ(LastDragInfo().title, "Drag");
  EXPECT_EQ(LastDragInfo().label[0], "Transpose:");
  EXPECT_EQ(LastDragInfo().label[1], "Time Shift:");
  EXPECT_NE(LastDragInfo().event, 0u);
  DoUndo();
  EXPECT_EQ(Bytes(), before);
}

TEST_F(ScoreDragTest, TheLimitAndShiftTogglingIt) {
  Ready(Staff(NoteLine(0, 960, 4, 960, {67, 67, 67, 67}), 2));
  Preferences().SetLimitDragOneDirection(true);
  const Ptr32 first = EventAt(seq, 0);
  const HeadRecorder::Head h = HeadOf(first);
  const int down = Space();  // a staff space: 2 half spaces
  struct Case {
    uint8_t presses;
    bool keepsPitch, keepsTime;
  };
  // Four sixteenths right, a space down (2 < 4): horizontal when limited.
  const Case cases[] = {{0, false, true}, {1, true, true}, {2, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.presses));
    ResetUndoForTesting();
    ASSERT_GE(SelectScoreObjectEx(h.line, first, false, true), 0);
    const std::vector<uint8_t> before = Bytes();
    Drag(first, {{h.x, h.y}, {h.x + (XAt(0 + 960) - XAt(0)), h.y + down, 0, c.presses}, {h.x + (XAt(0 + 960) - XAt(0)), h.y + down, 0, c.presses}});
    const DragDeltas d = LastScoreDrag().last;
    EXPECT_EQ(d.time != 0, c.keepsTime);
    EXPECT_EQ(d.time, c.keepsTime ? 4 * kSixteenthPos : 0);
    ASSERT_NE(PitchAt(h.x, h.y + down), PitchAt(h.x, h.y));
    if (c.keepsPitch) EXPECT_EQ(d.transpose, PitchAt(h.x, h.y + down) - PitchAt(h.x, h.y)) << "both directions";
    else EXPECT_EQ(d.transpose, 0);
    DoUndo();
    EXPECT_EQ(Bytes(), before);
  }
}

TEST_F(ScoreDragTest, CtrlCopyLeavesTheOriginals) {
  Ready(Staff(NoteLine(0, 960, 4, 960, {67, 69, 71, 72}), 2));
  const Ptr32 first = EventAt(seq, 0);
  const HeadRecorder::Head h = HeadOf(first);
  ASSERT_EQ(SelectScoreObjectEx(h.line, first, false, true), 1);
  const std::vector<uint8_t> before = Bytes();
  Drag(first, {{h.x, h.y, kModCtrl}, {h.x + (XAt(0 + 3840) - XAt(0)), h.y, kModCtrl}, {h.x + (XAt(0 + 3840) - XAt(0)), h.y, kModCtrl}});
  EXPECT_TRUE(LastScoreDrag().copy);
  EXPECT_STREQ(GetUndoName(), "Copy and Drag");
  EXPECT_EQ(LastDragInfo().title, "Copy");
  const std::vector<NoteSeen> after = Notes();
  const std::vector<NoteSeen> want = {
      {0, 67, false}, {960, 69, false}, {1920, 71, false}, {2880, 72, false}, {3840, 67, true}};
  EXPECT_EQ(after, want);
  DoUndo();
  EXPECT_EQ(Bytes(), before);
}

TEST_F(ScoreDragTest, AChordHeardThroughMidiThru) {
  // A three-note chord with its middle note selected, then a quarter rest's
  // worth of other notes.
  Ready(Staff(Join({NoteAt(0, 60, 960), NoteAt(0, 64, 960), NoteAt(0, 67, 960), NoteAt(1920, 72, 960)}), 2));
  window->SetViewByte(4, static_cast<uint8_t>(EditorWindowRef(window->address()).ViewByte(4) | 0x10));
  const Ptr32 middle = EventAt(seq, 1);
  ASSERT_EQ(Data1OfWord(CellData(middle)), 64);
  const HeadRecorder::Head h = HeadOf(middle);
  ASSERT_EQ(SelectScoreObjectEx(h.line, middle, false, true), 1);
  const std::vector<uint8_t> before = Bytes();
  const int up = 2 * Space();
  const int t = PitchAt(h.x, h.y - up) - PitchAt(h.x, h.y);
  ASSERT_GT(t, 0);
  Drag(middle, {{h.x, h.y - up}, {h.x + (XAt(0 + 960) - XAt(0)), h.y - up}, {h.x + (XAt(0 + 960) - XAt(0)), h.y - up}});
  PlayedNote sent[64];
  const int n = SentDraggedNotes(sent, 64);
  const std::vector<PlayedNote> got(sent, sent + n);
  const uint8_t on = 0x90;
  const std::vector<PlayedNote> want = {
      // Moving only vertically: the whole chord, the selected note moved.
      {on, static_cast<uint8_t>(64 + t), 100}, {on, 60, 100}, {on, 67, 100},
      // Once the time shift is not 0: the old notes end, the selected one alone.
      {on, static_cast<uint8_t>(64 + t), 0}, {on, 60, 0}, {on, 67, 0}, {on, static_cast<uint8_t>(64 + t), 100},
      // The release ends it.
      {on, static_cast<uint8_t>(64 + t), 0}};
  EXPECT_EQ(got, want);
  EXPECT_EQ(SoundingDraggedNotes(), 0);
  DoUndo();
  EXPECT_EQ(Bytes(), before);
}

TEST_F(ScoreDragTest, AReleaseBesideEveryStaffChangesNothing) {
  Ready(Staff(NoteLine(0, 960, 4, 960, {67, 67, 67, 67}), 2));
  const Ptr32 first = EventAt(seq, 0);
  const HeadRecorder::Head h = HeadOf(first);
  ASSERT_EQ(SelectScoreObjectEx(h.line, first, false, true), 1);
  const std::vector<uint8_t> before = Bytes();
  SetUndoName("Earlier");
  // Far below the document, then left of every staff's range.
  Drag(first, {{h.x, h.y}, {h.x + (XAt(0 + 960) - XAt(0)), 2000000}, {-20000, h.y}, {-20000, h.y}});
  EXPECT_FALSE(LastScoreDrag().last.Any());
  EXPECT_GT(LastScoreDrag().passes, 0);
  EXPECT_EQ(Bytes(), before);
  EXPECT_STREQ(GetUndoName(), "Earlier");
  // No event, an event of no shown list: nothing starts.
  EXPECT_EQ(DragScoreObject(0), 0);
  const Ptr32 foreign = host::SpaceAlloc(32, true);
  EXPECT_EQ(DragScoreObject(foreign), 0);
  EXPECT_FALSE(LastScoreDrag().started);
  host::SpaceFree(foreign);
  EXPECT_EQ(Bytes(), before);
}

// A folder of two parts on two staves: a note dragged onto the other
// part's staff (or released there) is no valid place, whatever passes lay
// on its own staff before; and a change with nothing selected changes
// nothing.
TEST_F(ScoreDragTest, ADragOntoAnotherSequencesStaffChangesNothing) {
  const int32_t folder = NewFolder(2);
  const int32_t upper = Staff(NoteLine(0, 960, 4, 960, {72, 72, 72, 72}), 2);
  const int32_t lower = Staff(NoteLine(0, 960, 4, 960, {60, 60, 60, 60}), 2);
  ASSERT_TRUE(LaunchRef(CreateSeqOnTrack(folder, SongHeaderRef(song).StartOffset(), upper, 1, false)));
  ASSERT_TRUE(LaunchRef(CreateSeqOnTrack(folder, SongHeaderRef(song).StartOffset(), lower, 2, false)));
  SetSeqLength(GetSeqPtr(folder), 8 * kQ);
  ASSERT_TRUE(LaunchRef(CreateSeqOnTrack(root, SongHeaderRef(song).StartOffset(), folder, 1, false)));
  CompileArrangement();
  Ready(folder);
  ASSERT_EQ(StaffCount(), 2);
  const Ptr32 first = EventAt(upper, 0);
  const HeadRecorder::Head h = HeadOf(first);
  const HeadRecorder::Head other = HeadOf(EventAt(lower, 1));
  ASSERT_NE(h.line, other.line);
  auto cells = [&] { return std::make_pair(Cells(upper), Cells(lower)); };
  const auto before = cells();
  SetUndoName("Earlier");
  struct Case {
    const char* name;
    std::vector<DragStep> steps;
  };
  const int right = XAt(960) - XAt(0);
  const Case cases[] = {
      {"StraightOntoTheOtherStaff", {{h.x + right, other.y}, {h.x + right, other.y}}},
      {"AlongItsOwnStaffThenOntoTheOther", {{h.x + right, h.y - 4}, {h.x + right, other.y}}},
      {"IntoAnotherWindowFarAway", {{h.x + right, h.y}, {-30000, -30000}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetCellSelected(EventAt(upper, 0), false);
    Drag(EventAt(upper, 0), c.steps);
    EXPECT_FALSE(LastScoreDrag().last.Any());
    EXPECT_TRUE(LastScoreDrag().started);
    EXPECT_STREQ(GetUndoName(), "Earlier");
    // The drag's click selected the note: apart from its mark, nothing
    // changed in either part.
    SetCellSelected(EventAt(upper, 0), false);
    EXPECT_EQ(cells(), before);
  }
  // Nothing selected: no change reaches a sequence.
  DeselectAllInScore(window->address(), true);
  EXPECT_EQ(ApplyScoreChange(960, kScoreChangeTime, CN_SEQUENCE_CONTENT), 0);
  EXPECT_EQ(ApplyScoreChange(5, kScoreChangeTranspose, 0), 0);
  EXPECT_EQ(cells(), before);
}

TEST_F(ScoreDragTest, ApplyScoreChangeOverTheSignatureSequence) {
  Ready(Staff(NoteLine(0, 960, 4, 960, {67, 67, 67, 67}), 4));
  SetBarLineEvent(0, kBar1 + 4 * kQ, -1, false);
  const Ptr32 signatures = ListItemEvents(song, kSignatureList, 0);
  ASSERT_NE(signatures, 0u);
  const CellSpan span = ListSpan(signatures);
  Ptr32 ending = 0;
  for (Ptr32 c = signatures; !IsListEnd(span, c); c = NextEvent(span, c))
    if ((CellStatus(c) & 0xF0) == 0x70 && Data1OfWord(CellData(c)) == 76) ending = c;
  ASSERT_NE(ending, 0u);
  SetCellSelected(ending, true);
  const uint16_t data = CellData(ending);
  ResetChangeQueue();
  // The vertical shift moves the ending's second data byte, bit 7 kept.
  EXPECT_EQ(ApplyScoreChange(3, kScoreChangeVertical, CN_SIGNATURE), 0);
  EXPECT_EQ(CellData(ending), static_cast<uint16_t>((data & 0xFF80) | std::min(127, (data & 0x7F) + 3)));
  bool posted = false;
  ForEachNotice(FillBuffer(), [&](NoticeRef r) { posted = posted || r.code() == CN_SIGNATURE; });
  EXPECT_TRUE(posted);
  // Any nonzero notice argument announces the signature sequence with its
  // own notice, and 0 announces nothing.
  struct NoticeCase {
    NoticeCode given;
    bool signature;
  };
  for (const NoticeCase& c : {NoticeCase{CN_SEQUENCE_CONTENT, true}, NoticeCase{CN_EVENTS, true}, NoticeCase{0, false}}) {
    ResetChangeQueue();
    ApplyScoreChange(-1, kScoreChangeVertical, c.given);
    int signature = 0, window = 0;
    ForEachNotice(FillBuffer(), [&](NoticeRef r) {
      signature += r.code() == CN_SIGNATURE;
      window += r.code() == c.given && r.value() == kNoSequence;
    });
    EXPECT_EQ(signature, c.signature ? 1 : 0) << c.given;
    EXPECT_EQ(window, 0) << "the argument is no notice of its own: " << c.given;
  }
  // A time shift of one bar.
  const int32_t at = PositionOfWord(CellWord(ending));
  ApplyScoreChange(3840, kScoreChangeTime, 0);
  Ptr32 moved = 0;
  for (Ptr32 c = signatures; !IsListEnd(span, c); c = NextEvent(span, c))
    if ((CellStatus(c) & 0xF0) == 0x70 && Data1OfWord(CellData(c)) == 76) moved = c;
  ASSERT_NE(moved, 0u);
  EXPECT_EQ(PositionOfWord(CellWord(moved)), at + 4 * kQ);
  // An unselected ending stays.
  SetCellSelected(moved, false);
  ApplyScoreChange(3840, kScoreChangeTime, 0);
  EXPECT_EQ(PositionOfWord(CellWord(moved)), at + 4 * kQ);
  // The score's undo step takes the signature sequence with the staves
  // while it holds a selection: the ending comes back with one undo.
  SetCellSelected(moved, true);
  auto signatureBytes = [&] {
    const Ptr32 list = ListItemEvents(song, kSignatureList, 0);
    const uint8_t* p = host::HostPtr(list);
    return std::vector<uint8_t>(p, p + orvandel::ListBytes(list) + kEventCellSize);
  };
  const std::vector<uint8_t> signaturesBefore = signatureBytes();
  const std::vector<uint8_t> staffBefore = Bytes();
  PrepareScoreUndo("Drag");
  ApplyScoreChange(3840, kScoreChangeTime, CN_SEQUENCE_CONTENT);
  ApplyScoreChange(2, kScoreChangeVertical, 0);
  ASSERT_NE(signatureBytes(), signaturesBefore);
  DoUndo();
  EXPECT_EQ(signatureBytes(), signaturesBefore);
  EXPECT_EQ(Bytes(), staffBefore);
}

// Global texts (the page's titles and footers) dragged on their own staff:
// up is a positive vertical shift, the horizontal one counts only with Alt
// or the palette tool; one undo step "Drag"; no movement changes nothing.
TEST_F(ScoreDragTest, GlobalTextsDragVerticallyAndWithAltHorizontally) {
  Ready(Staff(NoteLine(0, 960, 4, 960, {67, 67, 67, 67}), 2));
  ASSERT_NO_FATAL_FAILURE(AppendGlobalTextCells(TextEventCells({.kind = 60, .text = "Title"})));
  auto text = [] { return ItemEventList(kGlobalObjectList, kGlobalTextItem); };
  auto horizontal = [&] { return static_cast<int16_t>(host::Load16(text(), 6)); };
  auto vertical = [&] { return static_cast<int16_t>(host::Load16(text(), 10)); };
  SetCellSelected(text(), true);
  struct Case {
    const char* name;
    int dx, dy;  // pixels the pointer moves
    uint16_t modifiers;
    uint8_t tool;
    int horizontalSign, verticalSign;  // of the shifts applied (0: none)
  };
  const Case cases[] = {
      {"Up", 9, -20, 0, kToolPointer, 0, 1},
      {"DownAndRightWithAlt", 30, 20, kModAlt, kToolPointer, 1, -1},
      {"LeftWithThePaletteTool", -30, 0, 0, kToolScorePalette, -1, 0},
      {"SidewaysWithoutAltIsNoDrag", 40, 0, 0, kToolPointer, 0, 0},
      {"NoMovement", 0, 0, 0, kToolPointer, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetUndoForTesting();
    SetUndoName("Earlier");
    const int16_t h0 = horizontal(), v0 = vertical();
    const std::vector<Cell> before = Cells(seq);
    PressAt(100, 100, {{100 + c.dx / 2, 100 + c.dy / 2, c.modifiers}, {100 + c.dx, 100 + c.dy, c.modifiers}});
    Input().modifiers = c.modifiers;
    Input().buttons = kButtonLeft;
    CurrentTool() = c.tool;
    ASSERT_EQ(SelectStaff(kSelectGlobalTexts), 1);
    const int changed = DragScoreObject(text());
    SetMousePollRoutine(nullptr);
    Input().modifiers = 0;
    CurrentTool() = kToolPointer;
    const DragDeltas d = LastScoreDrag().last;
    const bool moves = c.horizontalSign != 0 || c.verticalSign != 0;
    EXPECT_EQ(changed, moves ? 1 : 0);
    EXPECT_EQ(d.time, 0);
    EXPECT_EQ(d.transpose, 0);
    EXPECT_EQ((d.horizontal > 0) - (d.horizontal < 0), c.horizontalSign);
    EXPECT_EQ((d.vertical > 0) - (d.vertical < 0), c.verticalSign);
    EXPECT_EQ(horizontal(), h0 + d.horizontal);
    EXPECT_EQ(vertical(), v0 + d.vertical);
    EXPECT_EQ(Cells(seq), before) << "the staff's unselected notes stay";
    if (!moves) {
      EXPECT_STREQ(GetUndoName(), "Earlier");
      continue;
    }
    EXPECT_STREQ(GetUndoName(), "Drag");
    // The step saves the global text list beside the shown sequence: it can
    // be undone.
    EXPECT_EQ(std::string(GetUndoText()).find("Can't Undo"), std::string::npos) << GetUndoText();
    EXPECT_EQ(LastDragInfo().title, "Drag");
    const bool sideways = (c.modifiers & kModAlt) || c.tool == kToolScorePalette;
    EXPECT_EQ(LastDragInfo().label[0], sideways ? "Hor. Shift:" : "");
    EXPECT_EQ(LastDragInfo().label[1], "Vert.Shift:");
  }
}

TEST_F(ScoreDragTest, TheDragsAnswersReachTheValueChangesOnlyWhileItApplies) {
  Ready(Staff(NoteLine(0, 960, 4, 960, {67, 67, 67, 67}), 2));
  EXPECT_EQ(ScoreDragMask(), 0xFFFFFFFFu);
  EXPECT_EQ(ScoreScaleX(), 256);
  EXPECT_FALSE(ScoreAttributeMode());
  SetScoreDragAnswers({true, true, -1, 0x08, 0, 0});
  EXPECT_TRUE(ScoreAttributeMode());
  EXPECT_TRUE(ScoreDirectionExcludes());
  EXPECT_EQ(ScoreDirectionSign(), -1);
  EXPECT_EQ(ScoreDragMask(), 0x08u);
  EXPECT_EQ(ScoreScaleY(), 0);
  ClearScoreDragAnswers();
  EXPECT_FALSE(ScoreDirectionExcludes());
  EXPECT_EQ(ScoreDragMask(), 0xFFFFFFFFu);
  // A drag leaves them cleared.
  const Ptr32 first = EventAt(seq, 0);
  const HeadRecorder::Head h = HeadOf(first);
  Drag(first, {{h.x, h.y}, {h.x + (XAt(0 + 960) - XAt(0)), h.y}});
  EXPECT_EQ(LastScoreDrag().last.time, kQ);
  EXPECT_EQ(ScoreDragMask(), 0xFFFFFFFFu);
  EXPECT_FALSE(ScoreAttributeMode());
}

}  // namespace
}  // namespace orvandel::testing

namespace orvandel::testing {
namespace {

// A slur (meta 64) from tick 0 to 1920 over the notes, its points' offsets
// biased as the song keeps them.
std::vector<Cell> SlurCells(int x1, int y1, int x2, int y2, int place, int height) {
  // The start point's offsets in the high halves of cells 2 and 3 (biased
  // by 0x4000), the control points (place along the slur, height) in their
  // low halves and data words, the end point plain in cell 4.
  auto biased = [](int v) { return (0x8000u | ((static_cast<uint32_t>(v) + 0x4000u) & 0x7FFFu)) << 16; };
  auto low = [](int v) { return static_cast<uint32_t>(v) & 0xFFFFu; };
  return {{static_cast<uint32_t>(At(0)) | 0x70u, static_cast<uint16_t>(64 << 8)},
          {MakeNoteLengthCell(1920 * kTicks, 0), 0},
          {biased(x1) | low(place), static_cast<uint16_t>(height)},
          {biased(y1) | low(16384 - place), static_cast<uint16_t>(height)},
          {0x80000000u | low(x2), static_cast<uint16_t>(y2)}};
}

TEST_F(ScoreDragTest, TheEndHandleOfASlurWithTheTimeFixedMovesOnlyItsEndPoint) {
  Ready(Staff(Join({SlurCells(0, 8, 0, 8, 384, 24), NoteLine(0, 960, 4, 960, {67, 67, 67, 67})}), 2));
  Ptr32 slur = LastSymbol();
  ASSERT_NE(slur, 0u);
  ASSERT_EQ(SelectScoreObjectEx(0, slur, false, true), 1);
  const std::vector<Cell> cellsBefore = Cells(seq);
  const std::vector<uint8_t> before = Bytes();
  const int x = XAt(1920), y = heads.front().y, s = Space();
  PressAt(x, y, {{x, y}, {x + s, y - s / 2}, {x + 2 * s, y - s}, {x + 2 * s, y - s}});
  ASSERT_EQ(SelectStaff(0), 1);
  const int changed = DragObjectHandle(slur, kDragEndPoint | kDragTimeFixed, 0, 0);
  SetMousePollRoutine(nullptr);
  EXPECT_EQ(changed, 1);
  EXPECT_EQ(ScoreDragFlags(), 0) << "the flags go with the drag";
  EXPECT_EQ(ScorePointCache().fixedPosition, 0) << "the pinned time too";
  const DragDeltas d = LastScoreDrag().last;
  EXPECT_EQ(d.time, 0);
  EXPECT_GT(d.horizontal, 24);
  EXPECT_GT(d.vertical, 8);
  slur = LastSymbol();
  ASSERT_NE(slur, 0u);
  const ScoreSymbolCellsRef cells(slur);
  EXPECT_EQ(PositionOfWord(CellWord(slur)), At(0));
  EXPECT_EQ(NoteLengthOfCell(CellWord(slur + 6)), 1920 * kTicks);
  EXPECT_EQ(cells.SlurPointX(0), 0);
  EXPECT_EQ(cells.SlurPointY(0), 8);
  EXPECT_EQ(cells.SlurPointX(1), d.horizontal);
  EXPECT_EQ(cells.SlurPointY(1), 8 + d.vertical);
  EXPECT_EQ(cells.SlurControlPlace(0), 384) << "the control points stay";
  EXPECT_EQ(cells.SlurControlPlace(1), 16000);
  EXPECT_EQ(cells.SlurControlHeight(0), 24);
  EXPECT_EQ(cells.SlurControlHeight(1), 24);
  EXPECT_STREQ(GetUndoName(), "Drag");
  DoUndo();
  EXPECT_EQ(Bytes(), before);
  (void)cellsBefore;
}

// The whole slur dragged (no handle): both points take the graphic
// shift; the control points (placed along the line between them) and the
// length cell stay.
TEST_F(ScoreDragTest, ASlurDraggedWholeMovesBothPointsAndKeepsItsLength) {
  Ready(Staff(Join({SlurCells(0, 8, 0, 8, 384, 24), NoteLine(0, 960, 4, 960, {67, 67, 67, 67})}), 2));
  Ptr32 slur = LastSymbol();
  ASSERT_NE(slur, 0u);
  ASSERT_EQ(SelectScoreObjectEx(0, slur, false, true), 1);
  const uint32_t lengthWord = CellWord(slur + 6);
  const uint16_t lengthData = CellData(slur + 6);
  const std::vector<uint8_t> before = Bytes();
  const int x = XAt(0), y = heads.front().y, s = Space();
  // Up by a staff space and a little to the right, less than a grid step.
  PressAt(x, y, {{x, y}, {x + s / 2, y - s}, {x + s / 2, y - s}});
  ASSERT_EQ(SelectStaff(0), 1);
  const int changed = DragScoreObject(slur);
  SetMousePollRoutine(nullptr);
  const DragDeltas d = LastScoreDrag().last;
  ASSERT_EQ(changed, 1);
  ASSERT_TRUE(d.horizontal != 0 || d.vertical != 0) << "the drag gave a graphic shift";
  slur = LastSymbol();
  ASSERT_NE(slur, 0u);
  EXPECT_EQ(CellWord(slur + 6), lengthWord) << "the length cell is no shape cell";
  EXPECT_EQ(CellData(slur + 6), lengthData);
  const ScoreSymbolCellsRef cells(slur);
  EXPECT_EQ(cells.SlurPointX(0), d.horizontal);
  EXPECT_EQ(cells.SlurPointY(0), 8 + d.vertical);
  EXPECT_EQ(cells.SlurPointX(1), d.horizontal);
  EXPECT_EQ(cells.SlurPointY(1), 8 + d.vertical);
  EXPECT_EQ(cells.SlurControlPlace(0), 384) << "the control points stay";
  EXPECT_EQ(cells.SlurControlPlace(1), 16000);
  EXPECT_EQ(cells.SlurControlHeight(0), 24);
  EXPECT_EQ(cells.SlurControlHeight(1), 24);
  DoUndo();
  EXPECT_EQ(Bytes(), before);
}

// A change no drag set up (the parameter box's offsets): a selected slur
// and a selected hairpin move their two points; their length cells and the
// slur's control points stay.
TEST_F(ScoreDragTest, AShapesOffsetsChangedOutsideADragMoveOnlyItsPoints) {
  // A hairpin (meta 65): its point cells hold plain signed words.
  std::vector<Cell> hairpin = SlurCells(0, 8, 0, 8, 384, 24);
  hairpin[0].data = static_cast<uint16_t>(65 << 8);
  hairpin[2] = {0x80000000u, 8};
  hairpin[3] = {0x80000000u, 8};
  hairpin.pop_back();
  Ready(Staff(Join({SlurCells(0, 8, 0, 8, 384, 24), hairpin, NoteLine(0, 960, 4, 960, {67, 67, 67, 67})}), 2));
  auto shapes = [&] {
    std::vector<Ptr32> out;
    for (int k = 0; Ptr32 e = EventAt(seq, k); ++k)
      if ((CellStatus(e) & 0xF0) == 0x70) out.push_back(e);
    return out;
  };
  ASSERT_EQ(shapes().size(), 2u);
  for (Ptr32 e : shapes()) SetCellSelected(e, true);
  struct Case {
    int code;
    int32_t value;
  };
  const Case cases[] = {{kScoreChangeHorizontal, 12}, {kScoreChangeVertical, -7}, {kScoreChangeHorizontal, -20},
                        {kScoreChangeVertical, 5}};
  int x = 0, y = 8;
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "code " << c.code << " by " << c.value);
    std::vector<std::pair<uint32_t, uint16_t>> lengths;
    for (Ptr32 e : shapes()) lengths.push_back({CellWord(e + 6), CellData(e + 6)});
    ASSERT_EQ(ApplyScoreChange(c.value, c.code, 0), 1);
    (c.code == kScoreChangeHorizontal ? x : y) += c.value;
    const std::vector<Ptr32> now = shapes();
    ASSERT_EQ(now.size(), 2u);
    for (size_t i = 0; i < now.size(); ++i) {
      const Ptr32 e = now[i];
      const bool slur = Data1OfWord(CellData(e)) == 64;
      EXPECT_EQ(CellWord(e + 6), lengths[i].first) << "the length cell is no shape cell";
      EXPECT_EQ(CellData(e + 6), lengths[i].second);
      const ScoreSymbolCellsRef cells(e);
      for (int k = 0; k < 2; ++k) {
        EXPECT_EQ(slur ? cells.SlurPointX(k) : cells.HairpinPointX(k), x) << (slur ? "slur" : "hairpin") << " point " << k;
        EXPECT_EQ(slur ? cells.SlurPointY(k) : cells.HairpinPointY(k), y) << (slur ? "slur" : "hairpin") << " point " << k;
      }
      if (slur) {
        EXPECT_EQ(cells.SlurControlPlace(0), 384) << "the control points stay";
        EXPECT_EQ(cells.SlurControlPlace(1), 16000);
        EXPECT_EQ(cells.SlurControlHeight(0), 24);
        EXPECT_EQ(cells.SlurControlHeight(1), 24);
      }
    }
    EXPECT_EQ(ScoreDragMask(), 0xFFFFFFFFu) << "the plain answers go with the change";
  }
}

TEST_F(ScoreDragTest, TheHandleFlagsTurnATimeShiftIntoALengthChange) {
  Ready(Staff(NoteLine(0, 960, 4, 960, {67, 69, 71, 72}), 2));
  struct Case {
    int flags;
    int32_t tick, length;  // of the second note afterwards
  };
  const Case cases[] = {
      {kDragEndPoint, 960, 1920},    // the end moves: longer
      {kDragStartPoint, 1920, 0},    // the start moves: later and shorter
      {kDragTimeFixed, 960, 960},    // nothing
      {kDragTimeFixed | kDragEndPoint, 960, 960},
      {0, 1920, 960},                // the whole note
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    ResetUndoForTesting();
    SeqEventsSelect(1);
    const std::vector<uint8_t> before = Bytes();
    PrepareScoreUndo("Drag");
    SetScoreDragFlags(c.flags);
    ApplyScoreChange(960, kScoreChangeTime, CN_SEQUENCE_CONTENT);
    SetScoreDragFlags(0);
    Ptr32 second = 0;
    for (int k = 0; Ptr32 e = EventAt(seq, k); ++k)
      if (Data1OfWord(CellData(e)) == 69) second = e;
    ASSERT_NE(second, 0u);
    EXPECT_EQ(PositionOfWord(CellWord(second)), At(c.tick));
    const int32_t length = NoteLengthOfCell(CellWord(second + kEventCellSize));
    if (c.length > 0) EXPECT_EQ(length, c.length * kTicks);
    else EXPECT_EQ(length, kMinNoteLength) << "shortened to the least length";
    DoUndo();
    EXPECT_EQ(Bytes(), before);
  }
}

}  // namespace
}  // namespace orvandel::testing

namespace orvandel::testing {
namespace {

TEST_F(ScoreDragTest, TenThousandSelectedNotesMoveTogetherAndUndoInOneStep) {
  std::vector<Cell> cells;
  for (int i = 0; i < 10000; ++i) {
    const auto n = NoteAt(i * 24, 40 + i % 40, 24);
    cells.insert(cells.end(), n.begin(), n.end());
  }
  seq = Staff(cells, 63);
  Show(seq);
  ASSERT_GT(StaffCount(), 0);
  ASSERT_EQ(SelectStaff(0), 1);
  SelectAll(SeqEvents(seq));
  const std::vector<uint8_t> before = Bytes();
  PrepareScoreUndo("Drag");
  EXPECT_EQ(ApplyScoreChange(960, kScoreChangeTime, CN_SEQUENCE_CONTENT), 1);
  EXPECT_EQ(ApplyScoreChange(-3, kScoreChangeTranspose, 0), 1);
  const std::vector<NoteSeen> after = Notes();
  ASSERT_EQ(after.size(), 10000u);
  for (size_t i = 0; i < after.size(); i += 997) {
    EXPECT_EQ(after[i], (NoteSeen{static_cast<int32_t>(i) * 24 + 960, 37 + static_cast<int>(i % 40), true})) << i;
  }
  DoUndo();
  EXPECT_EQ(Bytes(), before);
  // A global-text drag released where it began changes nothing.
  EXPECT_EQ(DragGlobalTexts(0), 0);
  EXPECT_FALSE(LastScoreDrag().last.Any());
  EXPECT_EQ(Bytes(), before);
}

}  // namespace
}  // namespace orvandel::testing
