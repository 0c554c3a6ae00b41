// The staff list of a score window built from a folder's tracks: instrument
// order, rows, links, transposition through launches, hidden launches, the
// placement of the shown sequence in the song.
#include <gtest/gtest.h>

#include <cstdint>

#include "platform/handle_memory.h"
#include "platform/window_types.h"
#include "score/draw/glyph_drawing.h"
#include "score/layout/score_block_pointers.h"
#include "score/layout/score_relayout.h"
#include "score/layout/score_window_data.h"
#include "score/layout/score_window_queries.h"
#include "score/layout/staff_line_record.h"
#include "score/layout/staff_list.h"
#include "score/layout/staff_list_build.h"
#include "score/model/global_format.h"
#include "score/model/score_styles.h"
#include "score/model/score_window_record.h"
#include "score/model/style_caches.h"
#include "score/window/score_window_core.h"
#include "song/arrangement_compile.h"
#include "song/launch_record.h"
#include "song/launches.h"
#include "song/sequence_header.h"
#include "song/sequences.h"
#include "song/track_tables.h"
#include "tests/platform/editor_window_support.h"
#include "tests/score/layout/score_song_fixture.h"
#include "tests/song/event_test_support.h"

namespace orvandel::testing {
namespace {

// Song trees are built from piano sequences and folders, and the tests check what the staff list
// build and the functions around it make of them. Launches are placed first and CompileArrangement
// is run after the last of them, before anything is built or asked. Where a window is built,
// InitScoreWindowData or PrepareScoreWindow gives it its buffers, BuildStaffList or the relayout
// step fills the list, and CloseScoreWindowData drops the data. The build leaves its results in
// the window record and the list behind its handle, which the expectations and the shown-in-window
// queries read. Display options and style pass flags are global, so a value set in the middle of a
// test holds for the calls after it.
constexpr int32_t kBuildBar = kScoreTestBar;

// Adds nothing to the song fixture but a suite name. The unnamed namespace reopened at the end of
// the file is the same one, so the test there can use this class too.
class StaffListBuildTest : public ScoreSongFixture {};

TEST_F(StaffListBuildTest, FolderShowsItsTracksByInstrument) {
  const int32_t folder = NewFolder(3);
  // The track without an instrument lies between the two that have one, so a list kept in plain
  // track order would not match the lines expected below.
  SetTrack(folder, 1, 68);
  SetTrack(folder, 2, kStaffListNoInstrument);
  SetTrack(folder, 3, 72);
  const int32_t a = Piano(), b = Piano(), c = Piano(), d = Piano(), e = Piano(), inner = NewFolder(1);
  // Transpositions add up through the launches: the 3 given here and the 5 given to c make the 8
  // expected of c, while a, b and e keep 3.
  Place(root, folder, 1, 2 * kBuildBar, 3);
  Place(folder, a, 1, 0);
  Place(folder, b, 1, kBuildBar);  // right after a: the same rows, linked
  Place(folder, c, 2, kBuildBar, 5);
  Place(folder, d, 3, 0).SetMute(0x01);  // muted: hidden while muted launches are not shown
  Place(folder, e, 3, 0);
  Place(folder, inner, 3, 0);  // one folder level only
  Place(inner, Piano(), 1, 0);
  CompileArrangement();

  TestEditorWindow window(static_cast<int16_t>(folder), WT_SCORE);
  ASSERT_EQ(InitScoreWindowData(window.address()), 0);
  ScoreWindowRef w(window.address());
  ASSERT_EQ(BuildStaffList(window.address()), 0);
  // Each piano sequence fills two staves, so c, a, b and e make 8 lines. The muted d and the
  // sequence inside the inner folder add none.
  ASSERT_EQ(w.StaffCount(), 8);
  EXPECT_EQ(w.BuiltSequence(), folder);
  const int32_t offset = 0x960000 + 2 * kBuildBar;  // the folder's launch in the root
  struct Expect {
    int32_t sequence;
    int16_t row;
    int16_t track;
    int16_t transposition;
    uint32_t start;
    int16_t previous;
    int16_t next;
  };
  const Expect lines[] = {
      // The tracks without an instrument first, then instrument by instrument in track order.
      {c, 1, 0, 8, offset + kBuildBar, -1, -1}, {c, 2, 0, 8, offset + kBuildBar, -1, -1},
      {a, 3, 1, 3, offset, -1, 4},              {a, 4, 1, 3, offset, -1, 5},
      {b, 3, 1, 3, offset + kBuildBar, 2, -1},  {b, 4, 1, 3, offset + kBuildBar, 3, -1},
      {e, 5, 2, 3, offset, -1, -1},             {e, 6, 2, 3, offset, -1, -1},
  };
  Ptr32 begin = HandleData(w.StaffList());
  for (int i = 0; i < 8; ++i) {
    SCOPED_TRACE(i);
    StaffLineRef line = StaffLineRef::At(begin, i);
    EXPECT_EQ(line.Sequence(), lines[i].sequence);
    EXPECT_EQ(line.Row(), lines[i].row);
    EXPECT_EQ(line.Track(), lines[i].track);
    EXPECT_EQ(line.Transposition(), lines[i].transposition);
    EXPECT_EQ(line.Start(), lines[i].start);
    EXPECT_EQ(line.End(), lines[i].start + kBuildBar);
    EXPECT_EQ(line.Previous(), lines[i].previous);
    EXPECT_EQ(line.Next(), lines[i].next);
  }
  EXPECT_EQ(w.LastRow(), 6);
  // The total height ends where the last line does: its own Y plus the space below it.
  EXPECT_EQ(w.TotalHeight(), StaffLineRef::At(begin, 7).Y() + StaffLineRef::At(begin, 7).SpaceBelow());

  // Showing muted launches brings d onto the third instrument's rows.
  WorkingFormat().SetDisplayOptions(0x01);
  ASSERT_EQ(BuildStaffList(window.address()), 0);
  EXPECT_EQ(w.StaffCount(), 10);
  // A single-instrument selection shows only that instrument's tracks
  // (after the tracks without one); an instrument set shows all.
  struct Selection {
    // A negative selection names one instrument. With muted launches still shown, -72 gives c's 2
    // lines and 4 of d and e, -68 gives c's 2 and 4 of a and b. The set 8 gives all 10 lines, and
    // the selection reads 0 after the build.
    int16_t selection;
    int16_t count;
    int16_t after;
  };
  for (Selection s : {Selection{-72, 6, -72}, Selection{-68, 6, -68}, Selection{8, 10, 0}}) {
    SCOPED_TRACE(s.selection);
    w.SetInstrumentSelection(s.selection);
    ASSERT_EQ(BuildStaffList(window.address()), 0);
    EXPECT_EQ(w.StaffCount(), s.count);
    EXPECT_EQ(w.InstrumentSelection(), s.after);
  }
  CloseScoreWindowData(window.address());
}

TEST_F(StaffListBuildTest, PlacementWalksUpTheParents) {
  // A root start other than zero shows up in every expected offset and limit, so a walk that left
  // out the root's own start would fail each case.
  SequenceRef(GetSeqPtr(root)).SetAbsoluteStart(0x1000);
  const int32_t outer = NewFolder(1), inner = NewFolder(1);
  const int32_t leaf = Piano();
  SetSeqLength(GetSeqPtr(outer), 8 * kBuildBar);
  SetSeqLength(GetSeqPtr(inner), 2 * kBuildBar);
  SetSeqLength(GetSeqPtr(leaf), 4 * kBuildBar);
  // In bars, the leaf starts at 1 + 3 + 1 = 5 and is transposed by 2 - 7 + 1 = -4. Its end in the
  // inner folder would be bar 1 + 4 = 5, but that folder is 2 bars long, so the limit becomes 2 +
  // 3 + 1 = 6.
  Place(root, outer, 1, kBuildBar, 2);
  Place(outer, inner, 1, 3 * kBuildBar, -7);
  Place(inner, leaf, 1, kBuildBar, 1);
  CompileArrangement();
  struct Case {
    int32_t sequence;
    int32_t offset;
    int32_t limit;
    int16_t transposition;
  };
  const Case cases[] = {
      // The leaf's limit is cut to the inner folder's length after bar 1, then moved by the launches above.
      {leaf, 0x960000 + 5 * kBuildBar + 0x1000, 0x960000 + 2 * kBuildBar + 4 * kBuildBar + 0x1000, -4},
      {inner, 0x960000 + 4 * kBuildBar + 0x1000, 0x960000 + 6 * kBuildBar + 0x1000, -5},
      {outer, 0x960000 + kBuildBar + 0x1000, 0x960000 + 9 * kBuildBar + 0x1000, 2},
      {root, 0x960000 + 0x1000, 0x960000 + GetSeqLength(root) + 0x1000, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sequence);
    const StaffListPlacement p = PlaceShownSequence(c.sequence);
    EXPECT_EQ(p.offset, c.offset);
    EXPECT_EQ(p.limit, c.limit);
    EXPECT_EQ(p.transposition, c.transposition);
  }
}

TEST_F(StaffListBuildTest, PlainSequenceTrashAndMissingCopies) {
  const int32_t n = Piano();
  Place(root, n, 1, kBuildBar);
  CompileArrangement();
  TestEditorWindow window(static_cast<int16_t>(n), WT_SCORE);
  ASSERT_EQ(InitScoreWindowData(window.address()), 0);
  ScoreWindowRef w(window.address());
  ASSERT_EQ(BuildStaffList(window.address()), 0);
  // The window shows a sequence that is no folder, so the list holds just its own two staves,
  // still placed by its launch in the root.
  EXPECT_EQ(w.StaffCount(), 2);
  EXPECT_EQ(StaffLineRef::At(HandleData(w.StaffList()), 0).Start(), 0x960000u + kBuildBar);
  EXPECT_EQ(StaffLineRef::At(HandleData(w.StaffList()), 0).Row(), 1);

  // A pending style pass asks for the relayout pass.
  SetStylePassFlags(kStylePassPending);
  // A result of 1 means the list has to be built again later: the window is marked in its refresh
  // flags and the pass itself is requested. A result of 0 means the list stands.
  EXPECT_EQ(BuildStaffList(window.address()), 1);
  EXPECT_NE(w.RefreshFlags() & kScoreRefreshRelayoutPending, 0u);
  EXPECT_TRUE(ScoreRelayoutRequested());
  // Cleared so that the 1 expected next comes from the missing style copy and not from this flag.
  SetStylePassFlags(0);

  // A sequence without a style copy: the same.
  const int32_t bare = NewSequence();
  window.Show(bare);
  EXPECT_EQ(BuildStaffList(window.address()), 1);
  EXPECT_EQ(w.StaffCount(), 0);

  // The trash folder shows nothing, 1000 units tall.
  window.Show(0);
  EXPECT_EQ(BuildStaffList(window.address()), 0);
  EXPECT_EQ(w.StaffCount(), 0);
  EXPECT_EQ(w.TotalHeight(), kStaffListTrashHeight);
  CloseScoreWindowData(window.address());
}

TEST_F(StaffListBuildTest, LastEventBarCountsWholeNotesFromTheStartOffset) {
  // The result is a length from the start offset, not a position, and is at least one bar. An
  // event 5 units into the third bar gives 3 bars; an event before the start offset gives the same
  // single bar as no events at all.
  struct Case {
    int32_t position;  // -1: no events
    int32_t bar;
  };
  for (Case c : {Case{-1, kBuildBar}, Case{0x960000, kBuildBar}, Case{0x960000 + 2 * kBuildBar + 5, 3 * kBuildBar},
                 Case{0x100, kBuildBar}}) {
    SCOPED_TRACE(c.position);
    const int32_t n = c.position < 0 ? NewSeqWith({}) : NewSeqWith({Controller(c.position, 7, 1)});
    EXPECT_EQ(LastEventBar(n), c.bar);
  }
}

TEST_F(StaffListBuildTest, PrepareMakesTheBuffersOnceAndTheWindowCurrent) {
  TestEditorWindow other(static_cast<int16_t>(root));  // an arrange window
  EXPECT_EQ(PrepareScoreWindow(other.address(), false), -1);
  TestEditorWindow window(static_cast<int16_t>(root), WT_SCORE);
  ScoreWindowRef w(window.address());
  // 1 means the buffers were made by this call, 0 that they were there already, and -1 that the
  // window cannot be prepared.
  EXPECT_EQ(PrepareScoreWindow(window.address(), false), 1);
  EXPECT_EQ(PrepareScoreWindow(window.address(), true), 0);
  EXPECT_EQ(CurrentScoreWindow(), window.address());
  EXPECT_EQ(CurrentScoreWindowBlocks().staffList, w.StaffList());
  EXPECT_EQ(CurrentScoreWindowBlocks().layout, w.LayoutBlock());
  // The current window's blocks hold the list's data address next to its handle, so both have to
  // match this window's list.
  EXPECT_EQ(CurrentScoreWindowBlocks().staff.begin, HandleData(w.StaffList()));
  CloseScoreWindowData(window.address());
  // Closing the current window's data also clears the current window and its blocks, which would
  // otherwise still name the closed list.
  EXPECT_EQ(CurrentScoreWindow(), 0u);
  EXPECT_EQ(CurrentScoreWindowBlocks().staffList, 0u);
  // A window marked failed stays unprepared.
  w.SetRefreshFlags(kScoreRefreshFailed);
  EXPECT_EQ(PrepareScoreWindow(window.address(), false), -1);
  EXPECT_EQ(w.StaffList(), 0u);
}

// The pass's step for each open score window.
TEST_F(StaffListBuildTest, RelayoutStepRebuildsTheMarkedScoreWindowsOnly) {
  const int32_t n = Piano();
  Place(root, n, 1, 0);
  CompileArrangement();
  TestEditorWindow marked(static_cast<int16_t>(n), WT_SCORE);
  TestEditorWindow quiet(static_cast<int16_t>(n), WT_SCORE);
  ASSERT_EQ(PrepareScoreWindow(marked.address(), false), 1);  // a new window asks for a relayout
  ASSERT_EQ(PrepareScoreWindow(quiet.address(), false), 1);
  ScoreWindowRef q(quiet.address());
  // Both windows show the same sequence and were prepared alike, so this flag is the one thing
  // that tells them apart in the step.
  q.SetRefreshFlags(q.RefreshFlags() & ~kScoreRefreshRelayoutPending);
  RelayoutScoreWindow(marked.address());
  RelayoutScoreWindow(quiet.address());
  ScoreWindowRef m(marked.address());
  EXPECT_EQ(m.StaffCount(), 2);
  EXPECT_EQ(m.BuiltSequence(), n);
  EXPECT_EQ(m.RefreshFlags() & kScoreRefreshRelayoutPending, 0u);
  // -1 is the count of a prepared window whose list was never built, as distinct from 0 for a list
  // built empty.
  EXPECT_EQ(q.StaffCount(), -1);
  // The quiet window was prepared last and stepped last, yet the marked one is current: the step
  // makes a window current when it rebuilds it and leaves the current window alone when it skips
  // one.
  EXPECT_EQ(CurrentScoreWindow(), marked.address());
  // Marked again, with a staff-list rebuild asked, while a copy is missing:
  // rebuilt, and marked for the next pass.
  SequenceRef(GetSeqPtr(n)).SetStyleCopyLength(0);
  m.SetRefreshFlags(m.RefreshFlags() | kScoreRefreshRelayoutPending | kRefreshStaffList);
  RelayoutScoreWindow(marked.address());
  EXPECT_EQ(m.StaffCount(), 0);
  EXPECT_NE(m.RefreshFlags() & kScoreRefreshRelayoutPending, 0u);
  EXPECT_TRUE(ScoreRelayoutRequested());
  CloseScoreWindowData(marked.address());
  CloseScoreWindowData(quiet.address());
}

TEST_F(StaffListBuildTest, QueriesAnswerFromTheBuiltLines) {
  const int32_t folder = NewFolder(2);
  SetTrack(folder, 1, 68);
  SetTrack(folder, 2, 72);
  const int32_t a = Piano(), b = Piano(), unshown = Piano();
  Place(folder, a, 1, 0);
  Place(folder, b, 2, 0);
  CompileArrangement();
  const int16_t styleOfA = SequenceRef(GetSeqPtr(a)).ScoreStyle();
  TestEditorWindow window(static_cast<int16_t>(folder), WT_SCORE);
  ASSERT_EQ(PrepareScoreWindow(window.address(), false), 1);
  EXPECT_FALSE(SequenceShownInWindow(a, window.address())) << "nothing built yet";
  ASSERT_EQ(BuildStaffList(window.address()), 0);
  EXPECT_TRUE(SequenceShownInWindow(a, window.address()));
  EXPECT_TRUE(SequenceShownInWindow(b, window.address()));
  EXPECT_FALSE(SequenceShownInWindow(unshown, window.address()));
  EXPECT_TRUE(InstrumentShownInWindow(SequenceRef(GetSeqPtr(a)).Instrument(), window.address()));
  // The folder's tracks were given 68 and 72, so no line can carry 76.
  EXPECT_FALSE(InstrumentShownInWindow(76, window.address()));
  EXPECT_TRUE(StyleShownInWindow(styleOfA, window.address()));
  EXPECT_FALSE(StyleShownInWindow(static_cast<int16_t>(styleOfA + 400), window.address()));
  // A count beyond the list is bounded by it.
  ScoreWindowRef(window.address()).SetStaffCount(30000);
  // Asked of a sequence that is not in the list, because a search that finds a match could stop
  // before it reached the false count.
  EXPECT_FALSE(SequenceShownInWindow(unshown, window.address()));
  TestEditorWindow arrange(static_cast<int16_t>(folder));
  // The window is on the same folder but is not a score window, so the answer is no.
  EXPECT_FALSE(SequenceShownInWindow(a, arrange.address()));
  CloseScoreWindowData(window.address());
}

TEST_F(StaffListBuildTest, StaffVisibleUnderTheWindowsSequence) {
  const int32_t folder = NewFolder(1), inner = NewFolder(1);
  const int32_t child = Piano(), muted = Piano(), deepChild = Piano(), outside = Piano();
  Place(root, folder, 1, 0);
  Place(folder, child, 1, 0);
  Place(folder, muted, 1, kBuildBar).SetMute(0x01);
  Place(folder, inner, 1, 2 * kBuildBar);
  Place(inner, deepChild, 1, 0);
  Place(root, outside, 1, kBuildBar);
  CompileArrangement();
  const int16_t own = SequenceRef(GetSeqPtr(child)).Instrument();
  struct Case {
    const char* name;
    int32_t sequence;
    // 0 stands for all instruments, a negative value for the one instrument of that number, a
    // positive one for an instrument set. The window's own sequence is visible even with 8, which
    // refuses the child.
    int16_t selection;
    // Deep also looks inside folders within the window's sequence, but does not reach launches
    // that lie beside it in the root.
    bool deep;
    bool visible;
  };
  const Case cases[] = {
      {"the window's own sequence", folder, 8, false, true},
      {"a child, all instruments", child, 0, false, true},
      {"a child, its own instrument", child, static_cast<int16_t>(-own), false, true},
      {"a child, another instrument", child, static_cast<int16_t>(-(own + 4)), false, false},
      {"a child, an instrument set", child, 8, false, false},
      {"a muted launch", muted, 0, false, false},
      {"two levels down", deepChild, 0, false, false},
      {"two levels down, deep", deepChild, 0, true, true},
      {"outside the window's sequence", outside, 0, true, false},
      {"no sequence", 9996, 0, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(StaffVisibleUnder(c.sequence, folder, c.selection, c.deep), c.visible);
  }
  WorkingFormat().SetDisplayOptions(0x01);  // muted launches shown
  // The same arguments as the muted case above, so the display option alone turns the answer.
  EXPECT_TRUE(StaffVisibleUnder(muted, folder, 0, false));
}

}  // namespace
}  // namespace orvandel::testing

namespace orvandel::testing {
namespace {

TEST_F(StaffListBuildTest, TheLinearViewGetsItsDocumentHeightAndAScrollWithinIt) {
  const int32_t n = Piano();
  Place(root, n, 1, kBuildBar);
  CompileArrangement();
  TestEditorWindow window(static_cast<int16_t>(n), WT_SCORE);
  ASSERT_EQ(InitScoreWindowData(window.address()), 0);
  EditorWindowRef record(window.address());
  ScoreWindowRef w(window.address());
  struct Case {
    uint8_t zoom;
    int32_t scroll;
  };
  // The last case starts scrolled far beyond the document, so the build has to pull the position
  // back.
  for (const Case& c : {Case{4, 0}, Case{8, 0}, Case{4, 9'999'999}}) {
    record.SetZoomV(c.zoom);
    record.SetScrollY(c.scroll);
    // Zeroed so that the height compared below can only come from this build.
    record.SetCachedHeight(0);
    ASSERT_EQ(BuildStaffList(window.address()), 0);
    // The height is scaled by the zoom step and divided by 1024 with the shift. The product is
    // taken in 64 bits because it could overflow 32.
    const uint32_t expected = static_cast<uint32_t>((int64_t{w.TotalHeight()} * ZoomStepPpi(c.zoom)) >> 10);
    EXPECT_GT(expected, 0u);
    EXPECT_EQ(record.CachedHeight(), expected) << "zoom " << int{c.zoom};
    EXPECT_LE(record.ScrollY(), static_cast<int32_t>(expected)) << "scroll kept within the document";
    EXPECT_GE(record.ScrollY(), 0);
  }
  // The page view's height comes from its page layout.
  record.SetViewFlags(static_cast<uint16_t>(record.ViewFlags() | 0x0800));
  // An arbitrary value that has to survive: in the page view the staff list build leaves the
  // cached height alone.
  record.SetCachedHeight(12345);
  ASSERT_EQ(BuildStaffList(window.address()), 0);
  EXPECT_EQ(record.CachedHeight(), 12345u);
  CloseScoreWindowData(window.address());
}

}  // namespace
}  // namespace orvandel::testing
