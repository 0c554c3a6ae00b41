// Selecting in the score: the nearest-note scoring, click selection
// (exclusive, Shift, a click inside a multiple selection, attached
// symbols), the band pass over head positions the layout gives, the notice
// batching and its window-wide notice, deleting selected attribute cells,
// keeping only score events, select all and the shown selection's range,
// and the launch marks up a folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "editors/common/toolbox.h"
#include "editors/common/zoom.h"
#include "forms/editor_frame.h"
#include "forms/mouse_input.h"
#include "forms/walk_context.h"
#include "host/mem/address_space.h"
#include "platform/song_pointers.h"
#include "score/draw/drawing_pass.h"
#include "score/edit/hit_region_clicks.h"
#include "score/edit/score_selection.h"
#include "score/layout/current_staff.h"
#include "score/layout/interpretation.h"
#include "score/layout/score_window_data.h"
#include "score/window/score_draw_pass.h"
#include "score/window/score_window_core.h"
#include "song/arrangement_compile.h"
#include "song/change_notices.h"
#include "song/change_queue.h"
#include "song/edit_lock.h"
#include "song/event_cells.h"
#include "song/event_edit.h"
#include "song/event_search.h"
#include "song/launch_record.h"
#include "song/launches.h"
#include "song/list_items.h"
#include "song/sequences.h"
#include "song/song_header.h"
#include "song/song_layout.h"
#include "song/song_memory.h"
#include "tests/score/layout/page_layout_support.h"
#include "tests/score/model/text_event_support.h"
#include "tests/score/score_window_view.h"
#include "tests/song/global_text_cells.h"

namespace orvandel::testing {
namespace {

constexpr uint32_t kMore = 0x80000000u;

// Every note head the regions pass hands out: its event and box.
class SelectionHeadRecorder : public ScoreWalkSink {
 public:
  void Region(SpecItem* d, int x, int y, int w, int h, DataPtr data) override {
    if (d != &ScoreHitRegions().note.item || !data) return;
    heads.push_back({host::ToAddr32(data), x, y, w, h, ScoreDraw().currentLine});
  }
  struct Head {
    Ptr32 note;
    int x, y, w, h, line;
  };
  std::vector<Head> heads;
};

class ScoreSelectionTest : public NotationFixture {
 protected:
  void SetUp() override {
    NotationFixture::SetUp();
    ResetScoreSelectionForTesting();
    ResetChangeQueue();
    Input().modifiers = 0;
  }
  void TearDown() override {
    Input().modifiers = 0;
    ResetScoreSelectionForTesting();
    NotationFixture::TearDown();
  }
  // Shows `n`, interprets every staff and records the heads.
  void Ready(int32_t n) {
    Show(n);
    ViewFromTheTopLeft(window->address());
    RefreshScoreWindow(window->address());
    ASSERT_GT(StaffCount(), 0);
    ClipTheWalkWide();
    SelectionHeadRecorder rec;
    ScoreDrawPassIn(window->address(), kPassRegions, &rec);
    heads = rec.heads;
    ASSERT_FALSE(heads.empty());
    ResetChangeQueue();
  }
  std::vector<Ptr32> Events(int32_t n) {
    std::vector<Ptr32> out;
    const Ptr32 first = SeqEvents(n);
    const CellSpan span = ListSpan(first);
    for (Ptr32 c = first; !IsListEnd(span, c); c = NextEvent(span, c)) out.push_back(c);
    return out;
  }
  std::vector<int> Selected(int32_t n) {
    std::vector<int> out;
    std::vector<Ptr32> e = Events(n);
    for (size_t i = 0; i < e.size(); ++i)
      if (IsCellSelected(e[i])) out.push_back(static_cast<int>(i));
    return out;
  }
  struct Posted {
    NoticeCode code;
    int32_t value;
    uint32_t first, second;
    bool operator==(const Posted&) const = default;
  };
  std::vector<Posted> Notices() {
    std::vector<Posted> out;
    ForEachNotice(FillBuffer(), [&](NoticeRef n) { out.push_back({n.code(), n.value(), n.first(), n.second()}); });
    return out;
  }
  const SelectionHeadRecorder::Head& HeadOf(Ptr32 note) {
    for (const auto& h : heads)
      if (h.note == note) return h;
    ADD_FAILURE() << "no head";
    return heads.front();
  }
  // The band one pixel round the heads of two notes, the first on the
  // left.
  host::RECT BandAroundHeads(Ptr32 first, Ptr32 second) {
    const SelectionHeadRecorder::Head& a = HeadOf(first);
    const SelectionHeadRecorder::Head& b = HeadOf(second);
    return {a.x - 1, std::min(a.y, b.y) - 1, b.x + b.w + 1, std::max(a.y + a.h, b.y + b.h) + 1};
  }
  // A folder (`folder`) of `count` one-staff sequences of two bars
  // (`parts`, sequence k on track k + 1 from key `firstKey + k * keyStep`),
  // shown from the root.
  void ShowFolder(int count, int firstKey, int keyStep) {
    folder = NewFolder(count);
    for (int k = 0; k < count; ++k) {
      const int32_t s = Staff(Bars(1, 2, firstKey + k * keyStep), 1);
      ASSERT_TRUE(LaunchRef(CreateSeqOnTrack(folder, SongHeaderRef(song).StartOffset(), s, k + 1, false)));
      parts.push_back(s);
    }
    SetSeqLength(GetSeqPtr(folder), 4 * kQ);
    ASSERT_TRUE(LaunchRef(CreateSeqOnTrack(root, SongHeaderRef(song).StartOffset(), folder, 1, false)));
    CompileArrangement();
    ASSERT_NO_FATAL_FAILURE(Ready(folder));
    ASSERT_EQ(StaffCount(), count);
  }
  std::vector<SelectionHeadRecorder::Head> heads;
  int32_t folder = -1;
  std::vector<int32_t> parts;
};

TEST_F(ScoreSelectionTest, NearestNoteScoringByMode) {
  ScoreDraw().space = 8;
  struct Case {
    int mode;
    int dx, dy;  // the offered head's centre from the point
    bool found;
  };
  const Case cases[] = {
      {1, 0, 0, true},   {1, 3, 0, true},  {1, 6, 0, false}, {1, 0, 3, true},  {1, 0, 4, false},
      {2, 6, 0, true},   {2, 30, 0, true}, {2, 31, 0, false}, {2, 0, 128, true}, {2, 0, 129, false},
      {3, 20, 20, true}, {0, 0, 0, false}, {4, 0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "mode " << c.mode << " dx " << c.dx << " dy " << c.dy);
    BeginNearestNote(100, 100, c.mode);
    OfferNoteToNearest(100 + c.dx, 100 + c.dy, 0x1000, 10);
    EXPECT_EQ(NearestNoteFound().note != 0, c.found);
  }
  // Half a staff space below and level beats half a head width beside.
  BeginNearestNote(100, 100, 2);
  OfferNoteToNearest(105, 100, 0x2000, 10);
  OfferNoteToNearest(100, 104, 0x3000, 10);
  EXPECT_EQ(NearestNoteFound().note, 0x3000u);
  EXPECT_EQ(NearestNoteFound().score, 4);
  // An equal score does not replace the best.
  OfferNoteToNearest(100, 96, 0x4000, 10);
  EXPECT_EQ(NearestNoteFound().note, 0x3000u);
}

TEST_F(ScoreSelectionTest, FindNearestNoteOnTheLaidOutStaff) {
  const int32_t n = Staff(Bars(1, 4, 72), 1);
  ASSERT_NO_FATAL_FAILURE(Ready(n));
  for (const auto& h : heads) {
    SCOPED_TRACE(::testing::Message() << "head at " << h.x << "," << h.y);
    const int cx = h.x + h.w / 2, cy = h.y + h.h / 2;
    EXPECT_EQ(FindNearestNote(window->address(), cx, cy, 1), h.note);
    EXPECT_EQ(CurrentStaff().index, h.line);
    EXPECT_EQ(FindNearestNote(window->address(), cx, cy + 3 * h.h, 1), 0u) << "off the head in mode 1";
    EXPECT_EQ(FindNearestNote(window->address(), cx, cy + 3 * h.h, 2), h.note) << "in reach in mode 2";
  }
  EXPECT_EQ(FindNearestNote(window->address(), heads[0].x, heads[0].y, 5), 0u);
}

TEST_F(ScoreSelectionTest, ClicksSelectExclusivelyOrToggleWithShift) {
  const int32_t n = Staff(Bars(1, 4, 72), 1);
  ASSERT_NO_FATAL_FAILURE(Ready(n));
  std::vector<Ptr32> e = Events(n);
  ASSERT_EQ(e.size(), 4u);
  struct Case {
    int event;
    uint16_t modifiers;
    std::vector<int> selected;
  };
  const Case steps[] = {
      {0, 0, {0}}, {2, 0, {2}}, {1, kModShift, {1, 2}}, {3, kModShift, {1, 2, 3}},
      // A click inside the multiple selection keeps it.
      {2, 0, {1, 2, 3}}, {2, kModShift, {1, 3}}, {0, 0, {0}},
  };
  for (const Case& c : steps) {
    SCOPED_TRACE(::testing::Message() << "event " << c.event << " modifiers " << c.modifiers);
    Input().modifiers = c.modifiers;
    SelectScoreObject(0, e[static_cast<size_t>(c.event)], true);
    EXPECT_EQ(Selected(n), c.selected);
  }
}

TEST_F(ScoreSelectionTest, TheNoteClickRoutineSelectsThroughTheServices) {
  const int32_t n = Staff(Bars(1, 4, 72), 1);
  ASSERT_NO_FATAL_FAILURE(Ready(n));
  ResetScoreClicksForTesting();
  ScoreClicks().playEvent = [](DataPtr) {};
  ScoreClicks().clickHeld = [] { return false; };
  const std::vector<Ptr32> e = Events(n);
  ASSERT_EQ(SelectStaff(0), 1);
  ClickNote(nullptr, 0, 0, host::HostPtr(e[1]));
  EXPECT_EQ(Selected(n), std::vector<int>{1});
  const std::vector<Posted> posted = Notices();
  ASSERT_FALSE(posted.empty());
  EXPECT_EQ(posted.back().code, CN_SELECTION);
  EXPECT_EQ(posted.back().value, n);
  EXPECT_EQ(posted.back().first, e[1]);
  ResetScoreClicksForTesting();
}

TEST_F(ScoreSelectionTest, AnAttachedSymbolHasItsOwnMarkAndGoesAloneWhenDeleted) {
  const int32_t n = Staff(Join({NoteAt(0, 72, 960, {Attribute(0x81, 1, 0, 0), Attribute(0x82, 2, 0, 0)}),
                                NoteAt(960, 74, 960)}),
                         1);
  ASSERT_NO_FATAL_FAILURE(Ready(n));
  const Ptr32 note = Events(n)[0];
  const Ptr32 first = note + 12, second = note + 18;
  const CellSpan span = ListSpan(SeqEvents(n));
  EXPECT_EQ(NoteOfAttributeCell(span, first), note);
  EXPECT_EQ(NoteOfAttributeCell(span, second), note);
  EXPECT_EQ(NoteOfAttributeCell(span, note + 6), 0u) << "the length cell is no attribute cell";
  EXPECT_EQ(NoteOfAttributeCell(span, note), 0u);
  SelectScoreObjectEx(0, first, true, true);
  EXPECT_TRUE(IsAttributeSelected(first));
  EXPECT_FALSE(IsAttributeSelected(second));
  EXPECT_TRUE(Selected(n).empty()) << "the note itself stays unselected";
  const uint32_t secondWord = CellWord(second);
  const uint16_t secondData = CellData(second);
  ASSERT_TRUE(DeleteSelectedScoreEvents(kSequenceList, n, true));
  const std::vector<Ptr32> after = Events(n);
  ASSERT_EQ(after.size(), 2u) << "the notes stay";
  EXPECT_EQ(CountEventCells(after[0]), 3);
  EXPECT_EQ(CellWord(after[0] + 12), secondWord) << "the kept cell moved down";
  EXPECT_EQ(CellData(after[0] + 12), secondData);
  EXPECT_EQ(Notices().back().code, CN_EVENTS_REMOVED);
  EXPECT_EQ(Notices().back().value, n);
  // Nothing selected: nothing goes.
  EXPECT_FALSE(DeleteSelectedScoreEvents(kSequenceList, n, true));
}

TEST_F(ScoreSelectionTest, DeletingASelectedNoteTakesItsCells) {
  const int32_t n = Staff(Join({NoteAt(0, 72, 960, {Attribute(0x81, 1, 0, 0)}), NoteAt(960, 74, 960)}), 1);
  const std::vector<Ptr32> e = Events(n);
  SetCellSelected(e[0], true);
  ASSERT_TRUE(DeleteSelectedScoreEvents(kSequenceList, n, false));
  const std::vector<Ptr32> after = Events(n);
  ASSERT_EQ(after.size(), 1u);
  EXPECT_EQ(Data1OfWord(CellData(after[0])), 74);
}

TEST_F(ScoreSelectionTest, OnlyScoreEventsKeepTheirMarks) {
  const int32_t n = NewSeqWith({{0x00960000u | 0x90, 0x4864},
                                {kMore | 0xFFFF1080u, 0},
                                {0x00960000u | 0xB0, 0x4040},   // sustain
                                {0x00960000u | 0xB0, 0x0740},   // volume
                                {0x00960000u | 0xC0, 0x0500},   // program
                                {0x00960000u | 0x71, 0x0102},   // meta
                                {0x00960000u | 0xE0, 0x0040}});  // pitch bend
  for (Ptr32 c : Events(n)) SetCellSelected(c, true);
  EXPECT_TRUE(DeselectNonScoreEvents(n));
  EXPECT_EQ(Selected(n), (std::vector<int>{0, 1, 4}));
  EXPECT_FALSE(DeselectNonScoreEvents(n)) << "nothing more changes";
}

TEST_F(ScoreSelectionTest, TheFifthNoticeBecomesOneForTheWindow) {
  PostNoticeWithEvents(CN_SIGNATURE, 0, 7, 0, 0);  // before the operation
  ResetSelectionNotices();
  for (int i = 0; i < 4; ++i) PostSelectionNotice(CN_EVENT_SELECTION, 10 + i, 0, 0);
  EXPECT_EQ(Notices().size(), 5u);
  PostSelectionNotice(CN_EVENT_SELECTION, 20, 0, 0);
  PostSelectionNotice(CN_SELECTION, 21, 0, 0);
  const std::vector<Posted> posted = Notices();
  ASSERT_EQ(posted.size(), 2u);
  EXPECT_EQ(posted[0], (Posted{CN_SIGNATURE, 7, 0, 0})) << "another operation's notice stays";
  EXPECT_EQ(posted[1], (Posted{CN_EVENT_SELECTION, kNoSequence, 0, 0}));
  EXPECT_TRUE(SelectionNotices().overflow);
}

TEST_F(ScoreSelectionTest, NoRewindAcrossAMoveOfTheFillBuffer) {
  ResetSelectionNotices();
  for (int i = 0; i < 4; ++i) PostSelectionNotice(CN_EVENT_SELECTION, 10 + i, 0, 0);
  // The records moved (a pass or a drain); then another operation posts.
  SetFillIndex(0);
  PostNoticeWithEvents(CN_SIGNATURE, 0, 7, 0, 0);
  PostNoticeWithEvents(CN_SIGNATURE, 0, 8, 0, 0);
  PostSelectionNotice(CN_EVENT_SELECTION, 20, 0, 0);
  const std::vector<Posted> posted = Notices();
  ASSERT_EQ(posted.size(), 3u);
  EXPECT_EQ(posted[0].value, 7);
  EXPECT_EQ(posted[1].value, 8);
  EXPECT_EQ(posted[2], (Posted{CN_EVENT_SELECTION, kNoSequence, 0, 0}));
}

TEST_F(ScoreSelectionTest, ABandTogglesWhatItMeetsAndNamesTheSequence) {
  const int32_t n = Staff(Bars(1, 4, 72), 1);
  ASSERT_NO_FATAL_FAILURE(Ready(n));
  const std::vector<Ptr32> e = Events(n);
  const host::RECT band = BandAroundHeads(e[1], e[2]);
  EXPECT_EQ(SelectInBand(window->address(), band), 2);
  EXPECT_EQ(Selected(n), (std::vector<int>{1, 2}));
  std::vector<Posted> posted = Notices();
  ASSERT_FALSE(posted.empty());
  EXPECT_EQ(posted[0], (Posted{CN_SELECTION, n, e[1], e[2]}));
  // Again (as with Shift): the band toggles them off.
  ResetChangeQueue();
  EXPECT_EQ(SelectInBand(window->address(), band), 2);
  EXPECT_TRUE(Selected(n).empty());
  // A band beside every staff changes nothing and posts nothing.
  ResetChangeQueue();
  EXPECT_EQ(SelectInBand(window->address(), host::RECT{3000, 3000, 3100, 3100}), 0);
  EXPECT_TRUE(Notices().empty());
}

// The scripted mouse of a band: the press point is where the test left
// the input; each poll takes the next point, then the buttons come up.
std::vector<host::POINT>& BandScript() {
  static std::vector<host::POINT> s;
  return s;
}
size_t& BandScriptAt() {
  static size_t at = 0;
  return at;
}
void BandPoll(InputState& in) {
  if (BandScriptAt() >= BandScript().size()) {
    in.buttons = 0;
    return;
  }
  const host::POINT p = BandScript()[BandScriptAt()++];
  in.mouseX = static_cast<int16_t>(p.x);
  in.mouseY = static_cast<int16_t>(p.y);
  in.moved = 1;
  in.buttons = kButtonLeft;
}

TEST_F(ScoreSelectionTest, ADraggedBandSelectsWhatItCoversWhicheverWayItIsDrawn) {
  const int32_t n = Staff(Bars(1, 4, 72), 1);
  ASSERT_NO_FATAL_FAILURE(Ready(n));
  const std::vector<Ptr32> e = Events(n);
  const host::RECT band = BandAroundHeads(e[1], e[2]);
  const int left = band.left, top = band.top, right = band.right, bottom = band.bottom;
  struct Case {
    const char* name;
    host::POINT press;
    std::vector<host::POINT> moves;
    uint16_t modifiers;
    int preselect;  // an event selected before the band (-1 none)
    std::vector<int> selected;
  };
  const std::vector<Case> cases = {
      // From the bottom right to the top left, through a larger band.
      {"Backwards", {right, bottom}, {{right - 40, top - 30}, {left, top}}, 0, -1, {1, 2}},
      // Shift toggles: the same band again takes them off, and keeps the
      // selection outside it.
      {"ShiftToggles", {left, top}, {{right, bottom}}, kModShift, 3, {3}},
      // Without Shift a band first deselects what lies outside it.
      {"AloneDeselectsFirst", {left, top}, {{right, bottom}}, 0, 0, {1, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.preselect >= 0) SetCellSelected(e[static_cast<size_t>(c.preselect)], true);
    ResetChangeQueue();
    BandScript() = c.moves;
    BandScriptAt() = 0;
    SetMousePollRoutine(&BandPoll);
    Input().mouseX = static_cast<int16_t>(c.press.x);
    Input().mouseY = static_cast<int16_t>(c.press.y);
    Input().modifiers = c.modifiers;
    Input().buttons = kButtonLeft;
    CurrentTool() = kToolPointer;
    RubberBandSelect(window->address());
    SetMousePollRoutine(nullptr);
    Input().modifiers = 0;
    EXPECT_EQ(BandScriptAt(), c.moves.size());
    EXPECT_EQ(Selected(n), c.selected);
    // The band kept in window pixels, ordered.
    const host::RECT& r = LastRubberBand();
    EXPECT_EQ(r.left, left);
    EXPECT_EQ(r.top, top);
    EXPECT_EQ(r.right, right);
    EXPECT_EQ(r.bottom, bottom);
    EXPECT_EQ(RubberBandTrackedIn(), 0u) << "no band is dragged any more";
  }
}

// The modifiers held when the band's buttons come up.
uint16_t& BandReleaseModifiers() {
  static uint16_t m = 0;
  return m;
}
void BandPollReleasing(InputState& in) {
  BandPoll(in);
  if (in.buttons == 0) in.modifiers = BandReleaseModifiers();
}

TEST_F(ScoreSelectionTest, ABandZoomsWithAltOrTheMagnifierAndSelectsOtherwise) {
  const int32_t n = Staff(Bars(1, 4, 72), 1);
  ASSERT_NO_FATAL_FAILURE(Ready(n));
  const std::vector<Ptr32> e = Events(n);
  const host::RECT band = BandAroundHeads(e[1], e[2]);
  const int left = band.left, top = band.top, right = band.right, bottom = band.bottom;
  EditorWindowRef w(window->address());
  w.SetWidth(800);
  w.SetHeight(600);
  const uint8_t zoom = w.ZoomV();
  FrameRect content;
  GetContentRect(window->address(), &content, 0);
  ASSERT_GT(content.h, 4 * (bottom - top)) << "a band that the zoom makes fill the window";
  struct Case {
    const char* name;
    uint16_t pressModifiers, releaseModifiers;
    uint8_t tool;
    std::vector<int> selected;  // event 3 is selected before the band
    bool zooms;
  };
  const Case cases[] = {
      {"Plain", 0, 0, kToolPointer, {1, 2}, false},
      {"AltAtTheStartZoomsAlone", kModAlt, kModAlt, kToolPointer, {3}, true},
      {"AltAtTheReleaseSelectsThenZooms", 0, kModAlt, kToolPointer, {1, 2}, true},
      {"TheMagnifierZoomsAlone", 0, 0, kToolMagnifier, {3}, true},
      {"AltWithShiftIsNoZoom", kModAlt | kModShift, kModAlt | kModShift, kToolPointer, {1, 2, 3}, false},
      {"AltWithCtrlAtTheReleaseIsNoZoom", 0, kModAlt | kModCtrl, kToolPointer, {1, 2}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (Ptr32 ev : e) SetCellSelected(ev, false);
    SetCellSelected(e[3], true);
    w.SetZoomV(zoom);
    ResetMagnifierHistory();
    BandScript() = {{right, bottom}};
    BandScriptAt() = 0;
    BandReleaseModifiers() = c.releaseModifiers;
    SetMousePollRoutine(&BandPollReleasing);
    Input().mouseX = static_cast<int16_t>(left);
    Input().mouseY = static_cast<int16_t>(top);
    Input().modifiers = c.pressModifiers;
    Input().buttons = kButtonLeft;
    CurrentTool() = c.tool;
    RubberBandSelect(window->address());
    SetMousePollRoutine(nullptr);
    Input().modifiers = 0;
    CurrentTool() = kToolPointer;
    EXPECT_EQ(Selected(n), c.selected);
    EXPECT_EQ(w.ZoomV() != zoom, c.zooms) << "zoom step " << int{w.ZoomV()} << " from " << int{zoom};
    // Back to the laid-out staff of the other cases.
    w.SetZoomV(zoom);
    w.SetScrollX(0);
    w.SetScrollY(0);
    RefreshScoreWindow(window->address());
  }
}

TEST_F(ScoreSelectionTest, RubberBandTestEdgesAreInclusive) {
  const int32_t n = Staff(Bars(1, 4, 72), 1);
  ASSERT_NO_FATAL_FAILURE(Ready(n));
  ASSERT_EQ(SelectStaff(0), 1);
  const Ptr32 note = Events(n)[0];
  BeginRubberBandNotices();
  // The band of the last pass was cleared; one set by hand.
  SelectInBand(window->address(), host::RECT{3000, 3000, 3000, 3000});
  ASSERT_EQ(SelectStaff(0), 1);
  EXPECT_TRUE(RubberBandTest(note, 2990, 2990, 10, 10));
  EXPECT_TRUE(IsCellSelected(note));
  EXPECT_FALSE(RubberBandTest(note, 2989, 2989, 10, 10));
  EXPECT_TRUE(IsCellSelected(note));
  EXPECT_TRUE(RubberBandTest(note, 3000, 3000, 5, 5));
  EXPECT_FALSE(IsCellSelected(note));
}

TEST_F(ScoreSelectionTest, SelectAllKeepsScoreEventsAndTheRangeSpansThem) {
  const int32_t n = Staff(Join({Bars(1, 4, 72), {{static_cast<uint32_t>(At(1000)) | 0xC0, 0x0500}}}), 1);
  ASSERT_NO_FATAL_FAILURE(Ready(n));
  EXPECT_EQ(ScoreSelectAll(0), 4);
  const std::vector<Ptr32> e = Events(n);
  int32_t lo = INT32_MAX, hi = INT32_MIN;
  for (Ptr32 c : e) {
    const bool note = (CellStatus(c) & 0xF0) == 0x90;
    EXPECT_EQ(IsCellSelected(c), note) << "only the notes, not the program change";
    if (!note) continue;
    lo = std::min(lo, PositionOfWord(CellWord(c)));
    hi = std::max(hi, PositionOfWord(CellWord(c)));
  }
  int32_t start = 0, end = 0;
  EXPECT_EQ(ShownSelectionRange(&start, &end), 4);
  EXPECT_EQ(start, lo);
  EXPECT_EQ(end, hi);
  EXPECT_EQ(ScoreSelectAll(1), 4);
  EXPECT_TRUE(Selected(n).empty());
  EXPECT_EQ(ShownSelectionRange(&start, &end), 0);
  EXPECT_EQ(start, 0);
}

TEST_F(ScoreSelectionTest, AClickInAFolderMarksTheLaunchesUpTheTree) {
  // A folder of three sequences, shown from the root.
  ASSERT_NO_FATAL_FAILURE(ShowFolder(3, 67, 1));
  SelectScoreObjectEx(1, Events(parts[1])[0], true, true);
  EXPECT_TRUE(IsSeqLaunchSelected(parts[1]));
  EXPECT_FALSE(IsSeqLaunchSelected(parts[0]));
  // Another sequence, exclusively: the first one's selection and mark go.
  SelectScoreObjectEx(2, Events(parts[2])[1], true, true);
  EXPECT_TRUE(IsSeqLaunchSelected(parts[2]));
  EXPECT_FALSE(IsSeqLaunchSelected(parts[1]));
  EXPECT_TRUE(Selected(parts[1]).empty());
  EXPECT_EQ(Selected(parts[2]), std::vector<int>{1});
  // Deselecting all clears the marks of the shown tree.
  DeselectAllInScore(window->address(), true);
  for (int32_t s : parts) {
    EXPECT_FALSE(IsSeqLaunchSelected(s));
    EXPECT_TRUE(Selected(s).empty());
  }
  // A band over all three: every part selected, one notice per sequence.
  ResetChangeQueue();
  const int toggled = SelectInBand(window->address(), host::RECT{-1000, -1000, 4000, 4000});
  EXPECT_GE(toggled, 6);
  // The signature events every staff draws toggle once: they end selected.
  ASSERT_EQ(SelectStaff(0), 1);
  const Ptr32 signatures = CurrentStaff().signatureFirst;
  ASSERT_NE(signatures, 0u);
  EXPECT_EQ(toggled - 6, CountSelected(signatures));
  int selections = 0;
  for (const Posted& p : Notices()) selections += (p.code == CN_SELECTION || p.code == CN_EVENT_SELECTION) && p.value >= 0;
  EXPECT_GE(selections, 3);
  for (int32_t s : parts) EXPECT_EQ(Selected(s).size(), 2u);
}

// The two lists that are no staff: a click on a signature event (staff -1)
// or a global text (staff -2) selects it alone, the staves' selection goes;
// deleting their selection tells the window what went.
TEST_F(ScoreSelectionTest, SignatureAndGlobalTextClicksAndDeletes) {
  const int32_t n = Staff(Bars(1, 4, 72), 1);
  // The text first: its insertion moves the lists behind it.
  ASSERT_NO_FATAL_FAILURE(AppendGlobalTextCells(TextEventCells({.kind = 60, .text = "Title"})));
  ASSERT_NO_FATAL_FAILURE(Ready(n));
  auto global = [] { return ItemEventList(kGlobalObjectList, kGlobalTextItem); };
  auto signature = [&] { return ListItemEvents(song, kSignatureList, 0); };
  ASSERT_NE(signature(), 0u);
  // Nothing selected but one note.
  {
    const CellSpan span = ListSpan(signature());
    for (Ptr32 c = signature(); !IsListEnd(span, c); c = NextEvent(span, c)) SetCellSelected(c, false);
  }
  const Ptr32 note = Events(n)[2];
  SetCellSelected(note, true);
  // A global text, exclusively: the note's selection goes, the text's comes.
  ResetChangeQueue();
  EXPECT_EQ(SelectScoreObjectEx(kStaffGlobalTexts, global(), false, true), 1);
  EXPECT_TRUE(IsCellSelected(global()));
  EXPECT_TRUE(Selected(n).empty());
  std::vector<Posted> posted = Notices();
  ASSERT_EQ(posted.size(), 2u);
  EXPECT_EQ(posted[0], (Posted{CN_EVENT_SELECTION, n, note, 0}));
  EXPECT_EQ(posted[1], (Posted{CN_SELECTION, -1, global(), 0}));
  // A signature event, exclusively: the text's selection goes.
  ResetChangeQueue();
  EXPECT_EQ(SelectScoreObjectEx(kStaffSignatures, signature(), false, true), 1);
  EXPECT_TRUE(IsCellSelected(signature()));
  EXPECT_FALSE(IsCellSelected(global()));
  posted = Notices();
  ASSERT_EQ(posted.size(), 2u);
  EXPECT_EQ(posted[0], (Posted{CN_SELECTION, -1, global(), 0}));
  EXPECT_EQ(posted[1], (Posted{CN_SELECTION, kNoSequence, signature(), 0}));
  // With Shift the text is added; an object of another list is no object.
  ResetChangeQueue();
  EXPECT_EQ(SelectScoreObjectEx(kStaffGlobalTexts, global(), false, false), 1);
  EXPECT_TRUE(IsCellSelected(signature()));
  EXPECT_TRUE(IsCellSelected(global()));
  EXPECT_EQ(SelectScoreObjectEx(kStaffGlobalTexts, note, false, false), 1);
  EXPECT_FALSE(IsCellSelected(note)) << "a note is no global text";
  // Deleting a list's selection, with the notice the window hears.
  struct Case {
    SongListId list;
    int32_t item;
    NoticeCode code;
    int32_t value;
  };
  SetCellSelected(Events(n)[0], true);
  const Case cases[] = {
      {kGlobalObjectList, kGlobalTextItem, CN_EVENTS_REMOVED, CurrentStaff().sequence},
      {kSequenceList, n, CN_EVENTS_REMOVED, n},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.list);
    ResetChangeQueue();
    ASSERT_TRUE(DeleteSelectedScoreEvents(c.list, c.item, true));
    posted = Notices();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].code, c.code);
    EXPECT_EQ(posted[0].value, c.value);
    EXPECT_FALSE(DeleteSelectedScoreEvents(c.list, c.item, true)) << "nothing selected any more";
  }
  EXPECT_TRUE(IsListEnd(ListSpan(global()), global())) << "the text went";
  EXPECT_EQ(Events(n).size(), 3u);
}

// A folder of `count` one-staff sequences shown from the root.
class ScoreFolderSelectionTest : public ScoreSelectionTest {
 protected:
  void Folder(int count) { ShowFolder(count, 60, 2); }
  std::vector<bool> Marks() {
    std::vector<bool> out;
    for (int32_t s : parts) out.push_back(IsSeqLaunchSelected(s));
    return out;
  }
  // The launches of the folder, in order.
  std::vector<Ptr32> Launches() {
    std::vector<Ptr32> out;
    for (int32_t s : parts) out.push_back(FindSeqLaunch(s));
    return out;
  }
};

TEST_F(ScoreFolderSelectionTest, ABandOverEverySequenceMarksEachLaunch) {
  ASSERT_NO_FATAL_FAILURE(Folder(3));
  // Selected by a click in the first sequence: only its launch is marked.
  SelectScoreObjectEx(0, Events(parts[0])[0], true, true);
  EXPECT_EQ(Marks(), (std::vector<bool>{true, false, false}));
  // A band over all three (as with Shift: nothing deselected first) marks
  // all three launches, not only the last one the walk reached.
  ResetSelectionNotices();
  SelectInBand(window->address(), host::RECT{-1000, -1000, 4000, 4000});
  for (int32_t s : parts) EXPECT_FALSE(Selected(s).empty());
  EXPECT_EQ(Marks(), (std::vector<bool>{true, true, true}));
  // A band over the second staff alone, from a clear selection.
  DeselectAllInScore(window->address(), true);
  EXPECT_EQ(Marks(), (std::vector<bool>{false, false, false}));
  const std::vector<Ptr32> e = Events(parts[1]);
  const host::RECT band = BandAroundHeads(e[0], e[1]);
  ResetSelectionNotices();
  SelectInBand(window->address(), band);
  EXPECT_EQ(Selected(parts[1]), (std::vector<int>{0, 1}));
  EXPECT_TRUE(Selected(parts[0]).empty());
  EXPECT_EQ(Marks(), (std::vector<bool>{false, true, false}));
}

TEST_F(ScoreFolderSelectionTest, AClickInsideASelectionOverTwoSequencesKeepsBothMarks) {
  ASSERT_NO_FATAL_FAILURE(Folder(3));
  const Ptr32 a = Events(parts[0])[0], b = Events(parts[2])[1];
  SelectScoreObjectEx(0, a, true, true);
  Input().modifiers = kModShift;
  SelectScoreObject(2, b, true);
  Input().modifiers = 0;
  EXPECT_EQ(Marks(), (std::vector<bool>{true, false, true}));
  ResetChangeQueue();
  // The click that starts a drag of the selection.
  EXPECT_EQ(SelectScoreObjectEx(2, b, true, true), 0);
  EXPECT_TRUE(IsCellSelected(a));
  EXPECT_TRUE(IsCellSelected(b));
  EXPECT_EQ(Marks(), (std::vector<bool>{true, false, true}));
  const std::vector<Posted> posted = Notices();
  ASSERT_EQ(posted.size(), 1u);
  EXPECT_EQ(posted[0], (Posted{CN_SELECTION, parts[2], b, 0}));
}

TEST_F(ScoreFolderSelectionTest, FolderMarkNoticesNameUpToTwoLaunches) {
  ASSERT_NO_FATAL_FAILURE(Folder(4));
  const std::vector<Ptr32> launches = Launches();
  struct Case {
    const char* name;
    std::vector<int> marked;  // marked before
    bool select;
    int except;               // -1 none
    int changed;
    uint32_t first, second;   // the notice's events (0 none)
  };
  const Case cases[] = {
      {"OneCleared", {2}, false, -1, 1, launches[2], 0},
      {"TwoCleared", {0, 3}, false, -1, 2, launches[0], launches[3]},
      // More than two: the notice goes out all the same, without events.
      {"FourSet", {}, true, -1, 4, 0, 0},
      {"AllButTheExceptionCleared", {0, 1, 2, 3}, false, 1, 3, 0, 0},
      {"TheExceptionSetAlone", {}, false, 3, 1, launches[3], 0},
      {"NothingChanges", {}, false, -1, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (size_t i = 0; i < launches.size(); ++i)
      SetCellSelected(launches[i], std::find(c.marked.begin(), c.marked.end(), static_cast<int>(i)) != c.marked.end());
    ResetChangeQueue();
    ResetSelectionNotices();
    EXPECT_EQ(SetFolderLaunchSelection(folder, c.select, c.except >= 0 ? launches[static_cast<size_t>(c.except)] : 0), c.changed);
    for (size_t i = 0; i < launches.size(); ++i)
      EXPECT_EQ(IsCellSelected(launches[i]), static_cast<int>(i) == c.except || (c.except < 0 && c.select) ||
                                                 (c.except >= 0 && c.select))
          << "launch " << i;
    const std::vector<Posted> posted = Notices();
    if (c.changed == 0) {
      EXPECT_TRUE(posted.empty());
      continue;
    }
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0], (Posted{CN_EVENT_SELECTION, folder, c.first, c.second}));
  }
}

TEST_F(ScoreFolderSelectionTest, ABandOverSixSequencesPostsOneNoticeForTheWindow) {
  ASSERT_NO_FATAL_FAILURE(Folder(6));
  PostNoticeWithEvents(CN_SIGNATURE, 0, 7, 0, 0);  // another operation's
  BandScript() = {{4000, 4000}};
  BandScriptAt() = 0;
  SetMousePollRoutine(&BandPoll);
  Input().mouseX = 0;
  Input().mouseY = 0;
  Input().buttons = kButtonLeft;
  CurrentTool() = kToolPointer;
  RubberBandSelect(window->address());
  SetMousePollRoutine(nullptr);
  for (int32_t s : parts) EXPECT_EQ(Selected(s).size(), 2u);
  EXPECT_EQ(Marks(), std::vector<bool>(6, true));
  const std::vector<Posted> posted = Notices();
  ASSERT_EQ(posted.size(), 2u);
  EXPECT_EQ(posted[0], (Posted{CN_SIGNATURE, 7, 0, 0})) << "the earlier notice stays";
  EXPECT_EQ(posted[1].value, kNoSequence);
  EXPECT_EQ(posted[1].first, 0u);
  EXPECT_TRUE(posted[1].code == CN_SELECTION || posted[1].code == CN_EVENT_SELECTION);
  EXPECT_TRUE(SelectionNotices().overflow);
}

TEST_F(ScoreFolderSelectionTest, ADeselectionTellsTheChangesAndTheEmptyClick) {
  ASSERT_NO_FATAL_FAILURE(Folder(2));
  const std::vector<Ptr32> e = Events(parts[0]);
  SetCellSelected(e[0], true);
  SetCellSelected(e[1], true);
  ResetChangeQueue();
  // Staff 0's own list, no object: its two changes, then the empty click.
  SelectScoreObjectEx(0, 0, false, true);
  EXPECT_TRUE(Selected(parts[0]).empty());
  const std::vector<Posted> posted = Notices();
  ASSERT_EQ(posted.size(), 2u);
  EXPECT_EQ(posted[0], (Posted{CN_EVENT_SELECTION, parts[0], e[0], e[1]}));
  EXPECT_EQ(posted[1], (Posted{CN_SELECTION, parts[0], 0, 0}));
}

}  // namespace
}  // namespace orvandel::testing
