// The palette's groups and entries, the selection of groups and entries
// per window and program-wide, and the insertion of each group's entry
// into a staff: the template bytes, the event inserted, the signature
// entries, the note-head and attached-symbol drops, the pedal alternation
// and the drag that ends in another window.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "editors/common/time_axis.h"
#include "editors/event_list/default_events.h"
#include "forms/mouse_input.h"
#include "forms/walk_context.h"
#include "host/mem/address_space.h"
#include "platform/editor_windows.h"
#include "platform/preferences.h"
#include "score/draw/attached_symbols.h"
#include "score/draw/glyph_drawing.h"
#include "score/edit/score_points.h"
#include "score/layout/score_window_data.h"
#include "score/model/score_symbol_cells.h"
#include "score/model/score_window_record.h"
#include "score/partbox/partbox.h"
#include "score/partbox/partbox_insert.h"
#include "score/window/score_window_core.h"
#include "song/event_cells.h"
#include "song/signature_state.h"
#include "song/undo.h"
#include "tests/score/layout/page_layout_support.h"
#include "tests/score/score_window_view.h"

namespace orvandel::testing {
namespace {

// Filled through RecordRedraw, which SetUp installs as the palette's redrawer. SetUp empties the
// list after the palette has been initialised, so a test that counts entries sees its own redraws
// and none from an earlier test.
std::vector<PartboxRedraw> g_redraws;
void RecordRedraw(const PartboxRedraw& r) { g_redraws.push_back(r); }

// A slur's or hairpin's template cells as a drop at the point leaves them:
// both points shifted by the point's offsets.
std::vector<Cell> TwoPointCellsDroppedAt(const PartboxTemplate& t, const ScorePoint& p) {
  // The shift is done in a scratch copy because ScoreSymbolCellsRef works on cells at an address,
  // not on the template's own array. The copy uses the event layout: a 32-bit word at the start of
  // each cell and the 16-bit data four bytes behind it, with kEventCellSize as the stride.
  const uint32_t bytes = kEventCellSize * static_cast<uint32_t>(t.cellCount);
  const host::Addr32 a = host::SpaceAlloc(bytes, true);
  // The function returns a value, so gtest's ASSERT macros cannot be used here. A failed
  // allocation is recorded and an empty list returned, and the callers' size checks against the
  // template then stop the test.
  EXPECT_NE(a, 0u);
  if (!a) return {};
  for (int i = 0; i < t.cellCount; ++i) {
    host::Store32(a, kEventCellSize * static_cast<uint32_t>(i), t.cells[i].word);
    host::Store16(a, kEventCellSize * static_cast<uint32_t>(i) + 4, t.cells[i].data);
  }
  const ScoreSymbolCellsRef r(a);
  // Kind 64 is a slur and anything else is treated as a hairpin, so this helper suits the entries
  // of group 8 alone. The two objects pack their points differently and need different accessors.
  const bool slur = t.item.kind == 64;
  // The offsets are added to the points the template already holds, so the shape stays and the
  // whole object moves. Both ends get the same shift. The hairpin sums are cast back because
  // adding int16_t values yields an int.
  for (int k = 0; k < 2; ++k) {
    if (slur) r.SetSlurPoint(k, r.SlurPointX(k) + p.xOffset, r.SlurPointY(k) + p.yOffset);
    else
      r.SetHairpinPoint(k, static_cast<int16_t>(r.HairpinPointX(k) + p.xOffset),
                        static_cast<int16_t>(r.HairpinPointY(k) + p.yOffset));
  }
  std::vector<Cell> out;
  for (int i = 0; i < t.cellCount; ++i)
    out.push_back({host::Load32(a, kEventCellSize * static_cast<uint32_t>(i)),
                   host::Load16(a, kEventCellSize * static_cast<uint32_t>(i) + 4)});
  // The cells have been copied into the vector by now, so the result does not depend on the
  // scratch block.
  host::SpaceFree(a);
  return out;
}

// Fixture for the palette tests. ShowNotes puts a known staff into the window, X and Y turn
// musical places into window pixels, Drop runs one insertion, and Events, Others and Bytes read
// the sequence back at three levels of detail.
class PartboxTest : public PageLayoutFixture {
 protected:
  void SetUp() override {
    PageLayoutFixture::SetUp();
    // The selected entries, the insert state and the default events are program-wide, so they are
    // put back before each test. InitPartbox has to come after the reset, and the redraw recorder
    // goes in last so that setting up records nothing.
    ResetPartboxForTesting();
    ResetPartboxInsertForTesting();
    ResetDefaultEvents();
    InitPartbox(0);
    ResetUndoForTesting();
    Preferences().SetUndoUnasked(true);
    g_redraws.clear();
    SetPartboxRedrawerForTesting(RecordRedraw);
  }
  void TearDown() override {
    // Undoes the program-wide settings from SetUp before the base fixture goes down. The recorder
    // is removed here as well, so later tests do not report into g_redraws.
    Preferences().SetUndoUnasked(false);
    ResetUndoForTesting();
    SetPartboxRedrawerForTesting(nullptr);
    ResetPartboxInsertForTesting();
    ResetPartboxForTesting();
    PageLayoutFixture::TearDown();
  }
  EditorWindowPtr W() { return window->address(); }
  // A one-stave sequence of four quarter notes (pitch 72 and up), shown
  // in the linear view and interpreted.
  void ShowNotes() {
    // With 960 ticks to the quarter the notes start at ticks 0, 960, 1920 and 2880, and the next
    // bar at 3840. The tick numbers in the tests below refer to these places.
    n_ = Staff(Bars(1, 4, 72), 2);
    Show(n_);
    ScoreWindowRef(W()).SetHeadroom(250);
    ASSERT_EQ(BuildStaffList(W()), 0);
    ViewFromTheTopLeft(W());
    InterpretStaff(0, 0x7F000000, 0);
  }
  // Window y of a height counted in half staff spaces down from the top line: 0 is the top line, 4
  // the middle line, and negative values lie above the staff. Staff 0 is selected first because
  // CurrentStaff depends on the selection. The space is at least one pixel, and halves are rounded
  // towards zero: with a space of 7 pixels, 3 halves give 3 * 7 / 2 = 10. The 64-bit product keeps
  // the scaling from overflowing.
  int Y(int halves) {
    EXPECT_EQ(SelectStaff(0), 1);
    const int ppi = ScoreScale().ppi;
    const int s = std::max(1, CurrentStaff().staffSpace * ppi / 1024);
    return static_cast<int>(int64_t{Line(0).Y()} * ppi / 1024) + halves * s / 2;
  }
  int X(int tick) { return ClockToX(W(), At(tick)); }
  // The events of the shown sequence as cell lists.
  std::vector<std::vector<Cell>> Events() {
    // Each inner list starts with the event's head cell, followed by its continuation cells, so
    // its size is the event's cell count. The end marker is not included. The result is a copy and
    // stays valid when a later drop changes the sequence.
    std::vector<std::vector<Cell>> out;
    const Ptr32 first = SequenceRef(GetSeqPtr(n_)).Events();
    const CellSpan span = ListSpan(first);
    for (Ptr32 c = first; !IsListEnd(span, c); c = NextEvent(span, c)) {
      std::vector<Cell> e;
      // NextEvent steps over continuation cells to the next head, so the cells between the two
      // addresses belong to this event.
      for (Ptr32 k = c; k < NextEvent(span, c); k += kEventCellSize) e.push_back({CellWord(k), CellData(k)});
      out.push_back(e);
    }
    return out;
  }
  // The events of the sequence that are no notes (status other than 0x9n).
  std::vector<std::vector<Cell>> Others() {
    // The status is in the high nibble of the head word's low byte. Masking with 0xF0 ignores the
    // channel, so notes of all channels are left out.
    std::vector<std::vector<Cell>> out;
    for (auto& e : Events())
      if ((e[0].word & 0xF0) != 0x90) out.push_back(e);
    return out;
  }
  // Places entry `entry` of `group` at the point and inserts it.
  int Drop(int group, int entry, int x, int y, bool ctrl = false) {
    // Runs the three steps of an insertion without the mouse: build the template, find its place
    // at the pixel, commit it. The place is handed on even when nothing was found, and the commit
    // then returns 0, as the note-head test shows with a drop far from any head.
    PartboxTemplate t = BuildPartboxTemplate(W(), group, entry, ctrl);
    const PartboxPlace p = PlacePartboxTemplate(W(), t, x, y);
    return CommitPartboxInsert(W(), t, p);
  }
  // The bytes of the shown sequence's events, end marker included.
  std::vector<uint8_t> Bytes() {
    // ListBytes does not count the end marker, so one cell is added. Comparing raw bytes is
    // stricter than comparing Events, since a changed or misplaced end marker shows up too.
    const Ptr32 list = SeqEvents(n_);
    const int32_t n = ::orvandel::ListBytes(list) + static_cast<int32_t>(kEventCellSize);
    const uint8_t* p = host::HostPtr(list);
    return std::vector<uint8_t>(p, p + n);
  }
  int32_t n_ = 0;
};

// ---- the table ----

TEST_F(PartboxTest, EveryGroupHoldsItsEntriesInOrder) {
  struct Row {
    int group;
    std::vector<PartboxEntry> entries;
  };
  // An entry is kind, value and glyph. In group 10 the first two are the numerator and the code of
  // the denominator, so {3, 2} is 3/4. Groups 5, 6 and 9 follow a pattern and are checked by the
  // loops below, and group 7 has its own test because its glyphs come from start-up.
  const std::vector<Row> rows = {
      {0, {{0, 0, 0x0E00}, {0, 1, 0x0E01}, {0, 2, 0x0E02}, {0, 3, 0x0E03}, {0, 4, 0x0E04}, {0, 5, 0x0E05}}},
      {1, {{1, 1, 0x0E08}, {1, 2, 0x0E09}, {1, 3, 0x0E0A}, {1, 4, 0x0E0B}, {1, 5, 0x0E0C}}},
      {2, {{2, 0, 0x0E0E}, {2, 1, 0x0E0F}, {2, 2, 0x0E10}, {2, 3, 0x0E11}, {2, 4, 0x0E12}}},
      {3, {{0, 64, 0x0700}, {0, 0, 0x0701}}},
      {4, {{0, 0, 0x0100}, {0, 1, 0x0100}, {0, 2, 0x0101}, {0, 3, 0x0101}, {0, 4, 0x0101}, {0, 7, 0x0102}}},
      {8, {{65, 0, 0x1000}, {65, 1, 0x1001}, {64, 0, 0x100A}, {64, 1, 0x100B}}},
      {10, {{0, 3, 0x050D}, {2, 2, 0x8242}, {3, 2, 0x8243}, {4, 2, 0x8244}, {6, 3, 0x8266}, {0, 2, 0x82E0}, {0, 1, 0x82E1}}},
      {11, {{56, 4, 0x0F00}, {56, 2, 0x0F01}, {56, 8, 0x0F02}, {56, 1, 0x0F03}, {56, 6, 0x0F04}}},
      {12, {{66, 0, 0x0D00}, {66, 1, 0x0D01}, {66, 19, 0x0D13}, {66, 3, 0x0D03}, {66, 2, 0x0D02}, {66, 8, 0x0D08}, {66, 4, 0x0D04}}},
  };
  for (const Row& r : rows) {
    ASSERT_EQ(PartboxEntryCount(r.group), static_cast<int>(r.entries.size())) << "group " << r.group;
    for (size_t i = 0; i < r.entries.size(); ++i)
      EXPECT_EQ(PartboxEntryAt(r.group, static_cast<int>(i)), r.entries[i]) << "group " << r.group << " entry " << i;
    // One index past the last entry must give the end kind rather than a neighbouring group's
    // entry.
    EXPECT_EQ(PartboxEntryAt(r.group, static_cast<int>(r.entries.size())).kind, kPartboxEntryEnd);
  }
  // Symbols by value (9 before 8), heads (0 drawn black), keys 0-14.
  const int symbols[] = {0, 1, 2, 3, 4, 5, 6, 7, 9, 8, 10};
  // Because 9 comes before 8, an index in this group is not always its value: index 8 holds value
  // 9 with glyph 0x0609, and index 9 holds value 8. Tests that pass an entry number mean the
  // index.
  ASSERT_EQ(PartboxEntryCount(5), 11);
  for (int i = 0; i < 11; ++i) {
    EXPECT_EQ(PartboxEntryAt(5, i).kind, 62);
    EXPECT_EQ(PartboxEntryAt(5, i).value, symbols[i]);
    EXPECT_EQ(PartboxEntryAt(5, i).glyph, 0x0600 + symbols[i]);
  }
  const int heads[] = {0, 12, 4, 5, 6, 7, 8, 9};
  ASSERT_EQ(PartboxEntryCount(6), 8);
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(PartboxEntryAt(6, i).value, heads[i]);
    // The glyph is normally 0x0200 plus the value, so head 12 has 0x020C. Value 0 is the exception
    // and uses 0x0202.
    EXPECT_EQ(PartboxEntryAt(6, i).glyph, heads[i] == 0 ? 0x0202 : 0x0200 + heads[i]);
  }
  ASSERT_EQ(PartboxEntryCount(9), 15);
  for (int k = 0; k < 15; ++k) EXPECT_EQ(PartboxEntryAt(9, k), (PartboxEntry{2, static_cast<uint8_t>(k), static_cast<uint16_t>(0x1013 + k)}));
  // Out of range.
  EXPECT_EQ(PartboxEntryCount(13), 0);
  // The groups are numbered 0 to 12, so 13 and -1 are the nearest numbers outside. Both must give
  // a count of 0, and an entry looked up outside its range has the end kind.
  EXPECT_EQ(PartboxEntryCount(-1), 0);
  EXPECT_EQ(PartboxEntryAt(13, 0).kind, kPartboxEntryEnd);
  EXPECT_EQ(PartboxEntryAt(0, -1).kind, kPartboxEntryEnd);
}

TEST_F(PartboxTest, StartUpStoresItsValueAndGivesAttachedSymbolsTheirGlyphs) {
  // SetUp has already started the palette with 0. Finding 77 in each group shows that a second
  // start replaces the stored value.
  InitPartbox(77);
  EXPECT_TRUE(PartboxInitialized());
  for (int g = 0; g < kPartboxGroupCount; ++g) EXPECT_EQ(PartboxGroup(g).startValue, 77) << g;
  // Values 1 and 2 have no entry, so from index 1 on the value is the index plus 2. Index 2 gives
  // value 4, which is why the template test expects 0x4304 for it.
  const int values[] = {0, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};
  ASSERT_EQ(PartboxEntryCount(7), 12);
  for (int i = 0; i < 12; ++i) {
    EXPECT_EQ(PartboxEntryAt(7, i).kind, 67);
    EXPECT_EQ(PartboxEntryAt(7, i).value, values[i]);
    EXPECT_EQ(PartboxEntryAt(7, i).glyph, AttachedSymbolGlyph(values[i])) << i;
    // Without this check the comparison above would also pass if both sides were 0.
    EXPECT_NE(PartboxEntryAt(7, i).glyph, 0) << i;
  }
}

TEST_F(PartboxTest, SelectedEntriesStartAsGivenAndStayInRange) {
  // One start index for each of the 13 groups. Other tests build on these: group 5 starts at 5,
  // which is the old entry reported when a different one is chosen.
  const int initial[] = {3, 3, 3, 0, 1, 5, 2, 5, 0, 7, 0, 0, 4};
  for (int g = 0; g < kPartboxGroupCount; ++g) EXPECT_EQ(PartboxSelectedEntry(g), initial[g]) << g;
  SetPartboxSelectedEntry(3, 1);
  EXPECT_EQ(PartboxSelectedEntry(3), 1);
  SetPartboxSelectedEntry(3, 2);  // group 3 has two entries
  EXPECT_EQ(PartboxSelectedEntry(3), 1);
  // A group out of range is ignored when written and reads as entry 0.
  SetPartboxSelectedEntry(20, 0);
  EXPECT_EQ(PartboxSelectedEntry(20), 0);
}

// ---- groups per window ----

TEST_F(PartboxTest, ChoosingAGroupMovesItToTheFrontUnlessTheOrderIsFixed) {
  ShowNotes();
  ScoreWindowRef w(W());
  // Reads the first six places of the window's recent list afresh at each call, so the steps below
  // can compare the order before and after a choice.
  auto list = [&] {
    std::vector<int> v;
    for (int i = 0; i < 6; ++i) v.push_back(PartboxRecentGroup(W(), i));
    return v;
  };
  EXPECT_EQ(list(), (std::vector<int>{0, 1, 2, 3, 4, 5}));
  EXPECT_EQ(SelectPartboxGroup(W(), 4, true), 1);
  EXPECT_EQ(PartboxWindowGroup(W()), 4);
  // The chosen group is taken out of its place and put in front, and the groups that stood before
  // it move back by one. Group 5 stood behind 4 and stays where it is.
  EXPECT_EQ(list(), (std::vector<int>{4, 0, 1, 2, 3, 5}));
  EXPECT_EQ(SelectPartboxGroup(W(), 2, true), 1);
  EXPECT_EQ(list(), (std::vector<int>{2, 4, 0, 1, 3, 5}));
  // Without reorder only the group changes.
  EXPECT_EQ(SelectPartboxGroup(W(), 9, false), 1);
  EXPECT_EQ(PartboxWindowGroup(W()), 9);
  EXPECT_EQ(list(), (std::vector<int>{2, 4, 0, 1, 3, 5}));
  // The fixed-order flag keeps the list.
  EditorWindowRef(W()).SetViewFlags(static_cast<uint16_t>(EditorWindowRef(W()).ViewFlags() | kPartboxViewFixedOrder));
  // The flag wins over the reorder argument, which is true here. The window's group still changes.
  EXPECT_EQ(SelectPartboxGroup(W(), 5, true), 1);
  EXPECT_EQ(PartboxWindowGroup(W()), 5);
  EXPECT_EQ(list(), (std::vector<int>{2, 4, 0, 1, 3, 5}));
  // Refused groups change nothing.
  EXPECT_EQ(SelectPartboxGroup(W(), 13, true), 0);
  EXPECT_EQ(SelectPartboxGroup(W(), -1, true), 0);
  EXPECT_EQ(PartboxWindowGroup(W()), 5);
  // Every accepted choice redrew the whole palette.
  ASSERT_EQ(g_redraws.size(), 4u);
  for (const PartboxRedraw& r : g_redraws) {
    EXPECT_EQ(r.window, W());
    EXPECT_EQ(r.group, -1);
  }
}

TEST_F(PartboxTest, ARestoredWindowGetsAValidGroupAndRecentList) {
  ShowNotes();
  ScoreWindowRef w(W());
  // One stored state and what the check must make of it. The group and the list are mended
  // separately: a bad group becomes 0 and leaves a good list alone, and a bad list goes back to
  // counting order and leaves a good group alone.
  struct Case {
    uint8_t group;
    std::vector<uint8_t> list;
    bool mended;
    int groupAfter;
    bool listKept;
  };
  std::vector<uint8_t> permuted(kPartboxRecentCount);
  // The reversed order is valid but differs from counting order, so a list that was kept can be
  // told from one that was rebuilt.
  for (int i = 0; i < kPartboxRecentCount; ++i) permuted[i] = static_cast<uint8_t>(kPartboxRecentCount - 1 - i);
  std::vector<uint8_t> repeated = permuted;
  // Copying one place over its neighbour makes a group appear twice and another not at all,
  // although each number on its own is in range.
  repeated[3] = repeated[4];
  std::vector<uint8_t> outside = permuted;
  outside[0] = 19;
  const std::vector<Case> cases = {
      {12, permuted, false, 12, true},
      {13, permuted, true, 0, true},
      {255, permuted, true, 0, true},
      {7, repeated, true, 7, false},
      {7, outside, true, 7, false},
  };
  for (const Case& c : cases) {
    // The group and the full list are written for each case, so nothing mended in the previous
    // case carries over.
    w.SetPartboxGroup(c.group);
    for (int i = 0; i < kPartboxRecentCount; ++i) w.SetOrderEntry(i, c.list[static_cast<size_t>(i)]);
    EXPECT_EQ(CheckPartboxWindowState(W()), c.mended);
    EXPECT_EQ(w.PartboxGroup(), c.groupAfter);
    for (int i = 0; i < kPartboxRecentCount; ++i)
      EXPECT_EQ(w.OrderEntry(i), c.listKept ? c.list[static_cast<size_t>(i)] : i) << i;
  }
  // The window's own start checks the same.
  w.SetPartboxGroup(40);
  w.SetOrderEntry(0, 77);
  ASSERT_EQ(InitScoreWindowData(W()), 0);
  EXPECT_EQ(w.PartboxGroup(), 0);
  EXPECT_EQ(w.OrderEntry(0), 0);
}

TEST_F(PartboxTest, ChoosingAnEntryRedrawsTheOldAndTheNewOne) {
  ShowNotes();
  EXPECT_EQ(SetPartboxEntry(W(), 5, 8), 1);
  EXPECT_EQ(PartboxWindowGroup(W()), 5);
  EXPECT_EQ(PartboxSelectedEntry(5), 8);
  // The argument 8 is an index, and the entry found there has value 9.
  EXPECT_EQ(CurrentPartboxEntry(W()), (PartboxEntry{62, 9, 0x0609}));
  // The choice also changed the window's group, yet it gives one redraw, carrying the group with
  // its old and new entry.
  ASSERT_EQ(g_redraws.size(), 1u);
  EXPECT_EQ(g_redraws[0].group, 5);
  EXPECT_EQ(g_redraws[0].oldEntry, 5);
  EXPECT_EQ(g_redraws[0].newEntry, 8);
  // Out of range: refused, nothing redrawn.
  EXPECT_EQ(SetPartboxEntry(W(), 5, 11), 0);
  EXPECT_EQ(SetPartboxEntry(W(), 13, 0), 0);
  EXPECT_EQ(PartboxSelectedEntry(5), 8);
  EXPECT_EQ(g_redraws.size(), 1u);
}

// ---- templates ----

TEST_F(PartboxTest, EachGroupBuildsItsTemplate) {
  ShowNotes();
  InsertDefaults().channel = 3;
  InsertDefaults().velocity = 90;
  const DefaultEventCell note = DefaultEvent(kDefaultEntryNote);
  // A note's data holds the pitch in the high byte and the velocity in the low byte, and the
  // word's low nibble holds the channel. The expected cell keeps the pitch and status of the
  // default event and takes velocity 90 and channel 3 from the insert defaults.
  const uint16_t noteData = static_cast<uint16_t>((note.data & 0xFF00) | 90);
  const uint32_t noteWord = (note.word & 0xFFFFFFF0u) | 3;
  using C = PartboxTemplateCell;
  struct Case {
    int group, entry;
    bool ctrl;
    std::vector<C> cells;
    int32_t grid;
    int placing;
    int offsetX, offsetY;
    int nearest;
    const char* label;
  };
  // Lengths are stored negated in units of 256 to the tick. For the quarter, 0x3C000 is 960 ticks,
  // and 0x800 - 0x3C000 gives -952 ticks, or 0xFFFC4880 with the low byte 0x80. In group 8,
  // 0xFF664000 is -0x99C000, which is 39360 ticks. The two slurs differ in the sign of the data in
  // their point cells, since 0xFFF0 is -16. Ctrl turns group 7 from a change to a note into an
  // event of its own, which is why one case has no cells and the next has two.
  const std::vector<Case> cases = {
      // Quarter note: 0x3C000 less 8 ticks, the grid the value.
      {0, 2, false, {{noteWord, noteData}, {(0x800u - 0x3C000u) | 0x80u, 0}}, 0x3C000, 1, 0, 0, 0, "Insert"},
      // Triplet eighth: 0xA0000 >> 2; no snap to chords.
      {1, 1, false, {{noteWord, noteData}, {(0x800u - 0x28000u) | 0x80u, 0}}, 0x28000, 0, 0, 0, 0, "Insert"},
      // Dotted half: 0x168000 >> 1, the grid 0x1E0000 >> 1.
      {2, 1, false, {{noteWord, noteData}, {(0x800u - 0xB4000u) | 0x80u, 0}}, 0xF0000, 1, 0, 0, 0, "Insert"},
      {3, 0, false, {{0xB3, 0x4040}, {0x80000000u, 0}}, 0, 1, 0, 0, 0, "Insert"},
      {3, 1, false, {{0xB3, 0x4000}, {0x80000000u, 0}}, 0, 1, 0, 0, 0, "Insert"},
      {4, 5, false, {{0x70, 0x5007}, {0x80000000u, 0}}, 0x780000, 1, 12, 0, 0, "Insert"},
      {5, 8, false, {{0x70, 0x3E09}, {0x80000000u, 0}}, 0, 1, 0, 0, 0, "Insert"},
      {6, 1, false, {}, 0, 1, 0, 0, kNearestHead, "Change Head"},
      {7, 2, false, {}, 0, 1, 0, 0, kNearestAttached, "Attach Symbol"},
      {7, 2, true, {{0x70, 0x4304}, {0x80000000u, 0}}, 0, 1, 0, 0, 0, "Insert"},
      {8, 0, false, {{0x70, 0x4100}, {0xFF664000u, 0x0000}, {0x80000000u, 0}, {0x80080000u, 0}}, 0x780000, 1, 0, 5, 0, "Insert"},
      {8, 1, false, {{0x70, 0x4101}, {0xFF664000u, 0x0100}, {0x80000000u, 0}, {0x80080000u, 0}}, 0x780000, 1, 0, 5, 0, "Insert"},
      {8, 2, false,
       {{0x70, 0x4000}, {0xFF664000u, 0x8000}, {0xC0000180u, 0xFFF0}, {0xC0003E80u, 0xFFF0}, {0xC0000000u, 0}},
       0x780000, 1, 0, 4, 0, "Insert"},
      {8, 3, false,
       {{0x70, 0x4001}, {0xFF664000u, 0x8000}, {0xC0000180u, 16}, {0xC0003E80u, 16}, {0xC0000000u, 0}},
       0x780000, 1, 0, 4, 0, "Insert"},
      {9, 3, false, {{0x70, 0x0203}}, 0x780000, 1, 12, 0, 0, "Insert"},
      {10, 4, false, {{0x70, 0x0603}}, 0x780000, 0, 8, 0, 0, "Insert"},
      {11, 2, false, {{0x70, 0x3808}}, 0x780000, 1, 0, 0, 0, "Insert"},
      {12, 2, false, {{0x70, 0x4213}, {0x80000000u, 0}}, 0, 1, 0, 0, 0, "Insert"},
  };
  for (const Case& c : cases) {
    const PartboxTemplate t = BuildPartboxTemplate(W(), c.group, c.entry, c.ctrl);
    SCOPED_TRACE(::testing::Message() << "group " << c.group << " entry " << c.entry << (c.ctrl ? " ctrl" : ""));
    // The count has to match before the loop, because the cells are compared by the expected
    // list's indices.
    ASSERT_EQ(t.cellCount, static_cast<int>(c.cells.size()));
    for (size_t i = 0; i < c.cells.size(); ++i) {
      EXPECT_EQ(t.cells[i].word, c.cells[i].word) << "cell " << i;
      EXPECT_EQ(t.cells[i].data, c.cells[i].data) << "cell " << i;
    }
    EXPECT_EQ(t.grid, c.grid);
    EXPECT_EQ(t.placing, c.placing);
    EXPECT_EQ(t.offsetX, c.offsetX);
    EXPECT_EQ(t.offsetY, c.offsetY);
    EXPECT_EQ(t.nearestMode, c.nearest);
    EXPECT_STREQ(t.label, c.label);
  }
  // The diatonic-insert flag adds placing bit 1; velocity 0 gives 64.
  EditorWindowRef(W()).SetViewFlags(static_cast<uint16_t>(EditorWindowRef(W()).ViewFlags() | kScoreViewDiatonicInsert));
  InsertDefaults().velocity = 0;
  const PartboxTemplate t = BuildPartboxTemplate(W(), 0, 2, false);
  // Bit 0 was already set for group 0, so 1 becomes 3. Group 1 has no bit 0 and ends up with 2
  // below.
  EXPECT_EQ(t.placing, 3);
  EXPECT_EQ(t.cells[0].data & 0xFF, 64);
  EXPECT_EQ(BuildPartboxTemplate(W(), 1, 0, false).placing, 2);
}

// ---- inserting ----

TEST_F(PartboxTest, AQuarterNoteGoesToTheStaffWithItsLengthAndIsSelected) {
  ShowNotes();
  const size_t before = Events().size();
  // Clears the name first, so that finding "Insert" afterwards can only come from the drop.
  SetUndoName("");
  // Between the second and third note, on the middle line.
  ASSERT_EQ(Drop(0, 2, X(1440), Y(4)), 1);
  const auto events = Events();
  ASSERT_EQ(events.size(), before + 1);
  const std::vector<Cell>* inserted = nullptr;
  // Bit 15 of the head's data marks a selected event. The drop leaves the new note selected, which
  // is how the tests tell it from the four already there.
  for (const auto& e : events)
    if ((e[0].data & 0x8000) && (e[0].word & 0xF0) == 0x90) inserted = &e;
  ASSERT_NE(inserted, nullptr) << "the new note is selected";
  ASSERT_GE(inserted->size(), 2u);
  // A quarter of 960 ticks less the 8 ticks the template takes off.
  EXPECT_EQ(NoteLengthOfCell((*inserted)[1].word), 952 * kTicks);
  EXPECT_EQ((*inserted)[1].word & 0xFF, 0x80u);
  EXPECT_EQ((*inserted)[0].data & 0xFF, 64) << "velocity 64 without a default";
  EXPECT_EQ((*inserted)[0].word & 0x0F, 0u);
  // Snapped to the chords around it: the second or third note's position.
  const int32_t at = PositionOfWord((*inserted)[0].word);
  // Tick 1440 is exactly halfway between the two notes, so either neighbour is accepted.
  EXPECT_TRUE(at == At(960) || at == At(1920)) << std::hex << at;
  EXPECT_STREQ(GetUndoName(), "Insert");
  // The entry became the window's current one.
  EXPECT_EQ(PartboxWindowGroup(W()), 0);
  EXPECT_EQ(PartboxSelectedEntry(0), 2);
}

TEST_F(PartboxTest, AnInsertedNoteTakesTheInsertDefaults) {
  ShowNotes();
  InsertDefaults().channel = 5;
  InsertDefaults().velocity = 33;
  // Entry 3 is half the quarter of entry 2, which is 480 ticks, so the length cell must hold 472.
  ASSERT_EQ(Drop(0, 3, X(960), Y(6)), 1);
  // The loop checks selected events only and would pass without checking anything if there were
  // none. The flag rules that out.
  bool found = false;
  for (const auto& e : Events())
    if (e[0].data & 0x8000) {
      found = true;
      EXPECT_EQ(e[0].data & 0xFF, 33);
      EXPECT_EQ(NoteLengthOfCell(e[1].word), (480 - 8) * kTicks);
    }
  EXPECT_TRUE(found);
}

TEST_F(PartboxTest, PedalDownThenAgainFromTheSameEntryGivesPedalUp) {
  ShowNotes();
  // Entry 0 has value 64 and entry 1 value 0. A commit from this group moves the selection to the
  // other entry, so reading the selected entry before each drop gives 64 first and 0 next, and the
  // second drop brings the selection back to 0.
  SetPartboxSelectedEntry(3, 0);
  ASSERT_EQ(Drop(3, PartboxSelectedEntry(3), X(0), Y(12)), 1);
  EXPECT_EQ(PartboxSelectedEntry(3), 1) << "switched to pedal up";
  ASSERT_EQ(Drop(3, PartboxSelectedEntry(3), X(1920), Y(12)), 1);
  EXPECT_EQ(PartboxSelectedEntry(3), 0);
  const auto others = Others();
  ASSERT_EQ(others.size(), 2u);
  EXPECT_EQ(others[0][0].word & 0xFF, 0xB0u);
  // The head data is controller 64 in the high byte and the value in the low byte. Bit 15 is
  // masked off because a just inserted event is selected.
  EXPECT_EQ(others[0][0].data & 0x7FFF, 0x4040);
  EXPECT_EQ(others[1][0].data & 0x7FFF, 0x4000);
  ASSERT_EQ(others[0].size(), 2u) << "with its continuation cell";
  EXPECT_TRUE(IsContinuationWord(others[0][1].word));
  EXPECT_LT(PositionOfWord(others[0][0].word), PositionOfWord(others[1][0].word));
}

TEST_F(PartboxTest, SymbolClefAndTwoPointEntriesInsertTheirCells) {
  ShowNotes();
  struct Case {
    int group, entry;
    bool ctrl;
    uint16_t data;
    size_t cells;
  };
  const std::vector<Case> cases = {
      {5, 0, false, 0x3E00, 2},  // segno
      {12, 1, false, 0x4201, 2},
      {7, 3, true, 0x4305, 2},   // Ctrl: an independent symbol event
      {4, 2, false, 0x5002, 2},  // a clef change
      {8, 0, false, 0x4100, 4},  // a crescendo (meta 65, a hairpin)
      {8, 2, false, 0x4000, 5},  // a slur (meta 64) bending down
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "group " << c.group << " entry " << c.entry);
    // The cases pile up in one sequence without undo, so each compares with the count just before
    // its own drop.
    const size_t before = Others().size();
    ASSERT_EQ(Drop(c.group, c.entry, X(960), Y(-2), c.ctrl), 1);
    const auto others = Others();
    ASSERT_EQ(others.size(), before + 1);
    const std::vector<Cell>* e = nullptr;
    // The selection bit matters as well as the data, since it marks the event that this drop has
    // just inserted.
    for (const auto& o : others)
      if ((o[0].data & 0x7FFF) == c.data && (o[0].data & 0x8000)) e = &o;
    ASSERT_NE(e, nullptr);
    EXPECT_EQ((*e)[0].word & 0xF0, 0x70u);
    EXPECT_EQ(e->size(), c.cells);
  }
}

// The selected event of the shown sequence whose first data byte is `kind`.
std::vector<Cell> SelectedMeta(const std::vector<std::vector<Cell>>& events, int kind) {
  // Looks for status 0x70 with the kind in the data's high byte. The mask 0x7F removes the
  // selection bit from that byte: data 0xC100 gives 0xC1, and then 0x41, which is 65. The result
  // is a copy of the event, or an empty list if none matches, which the callers' size checks
  // catch.
  for (const auto& e : events)
    if ((e[0].data & 0x8000) && (e[0].word & 0xF0) == 0x70 && ((e[0].data >> 8) & 0x7F) == kind) return e;
  return {};
}

TEST_F(PartboxTest, InTheLinearViewClefsAndTwoPointObjectsKeepTheTemplatesLength) {
  ShowNotes();
  struct Case {
    int group, entry, kind;
    uint32_t lengthWord;
  };
  const Case cases[] = {{4, 1, 80, 0x80000000u}, {8, 0, 65, 0xFF664000u}, {8, 3, 64, 0xFF664000u}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "group " << c.group << " entry " << c.entry);
    ASSERT_EQ(Drop(c.group, c.entry, X(2880), Y(-2)), 1);
    const std::vector<Cell> e = SelectedMeta(Events(), c.kind);
    ASSERT_GE(e.size(), 2u);
    // There is no line end to stop at in this view, so the length cell must come through exactly
    // as the template has it: zero for the clef and 0x99C000, negated, for the hairpin and the
    // slur.
    EXPECT_EQ(e[1].word, c.lengthWord);
  }
}

TEST_F(PartboxTest, InPageViewClefsAndTwoPointObjectsEndWithTheirLine) {
  // Sixteen bars are needed because the test uses the second line of the page layout. This
  // replaces ShowNotes, so showing the staff, setting the view and interpreting are repeated here
  // for the page view.
  n_ = Staff(Bars(16, 4, 72), 16);
  PageView(n_);
  ViewFromTheTopLeft(W());
  InterpretStaff(0, 0x7F000000, 0);
  ASSERT_EQ(Build(), 1);
  const auto lines = Lines();
  ASSERT_GE(lines.size(), 2u);
  const LineRecordRef line = lines[1];
  // If the line were longer than the template's length, nothing would have to be shortened and the
  // length check below would prove nothing.
  ASSERT_LT(line.End() - line.Start(), 0x99C000) << "a line shorter than the templates' ten bars";
  const PageRecordRef page = FindPageAtPosition(Layout(), line.Start());
  const auto staves = Staves(line);
  ASSERT_EQ(staves.size(), 1u);
  const auto columns = Columns(line);
  ASSERT_GE(columns.size(), 4u);
  const int ppi = ScoreScale().ppi;
  const int y = static_cast<int>((int64_t{staves[0].Y()} + page.Top()) * ppi / 1024);
  // The third column lies inside the line, so part of the line is left behind the drop.
  const int x = PageLinePositionToX(W(), line.Address(), columns[2].position);
  ASSERT_EQ(SelectStaff(0), 1);
  // Added to an event's position to get the position the window and its lines use. Going from a
  // line's end back to the sequence therefore subtracts it.
  const int32_t toWindow = CurrentStaff().eventToWindow;
  struct Case {
    int group, entry, kind;
    uint8_t lowByte;
  };
  // A bass clef, a crescendo and a slur bending up.
  const Case cases[] = {{4, 1, 80, 0x00}, {8, 0, 65, 0x00}, {8, 3, 64, 0x00}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "group " << c.group << " entry " << c.entry);
    const std::vector<uint8_t> before = Bytes();
    const PartboxTemplate t = BuildPartboxTemplate(W(), c.group, c.entry, false);
    ScorePoint p;
    // Works out the expected point on its own, with the offsets, grid and placing that the
    // template asks for. It has to happen before the drop changes the sequence.
    ASSERT_EQ(ScorePointFromWindow(W(), x + t.offsetX, y + t.offsetY, &p, -1, t.grid, t.placing), 1);
    ASSERT_EQ(Drop(c.group, c.entry, x, y), 1);
    const std::vector<Cell> e = SelectedMeta(Events(), c.kind);
    ASSERT_GE(e.size(), 2u);
    const int32_t at = PositionOfWord(e[0].word) + toWindow;
    EXPECT_GE(at, line.Start());
    EXPECT_LT(at, line.End());
    EXPECT_TRUE(IsContinuationWord(e[1].word));
    // The low byte of a length cell is not part of the length, so the expected distance to the
    // line's end is cut to whole ticks as well.
    EXPECT_EQ(NoteLengthOfCell(e[1].word), (line.End() - at) & ~0xFF) << "ends with its line";
    EXPECT_EQ(e[1].word & 0xFF, c.lowByte);
    // The cells behind the length cell are the template's, a two-point
    // object's points at the point's offsets.
    ASSERT_EQ(e.size(), static_cast<size_t>(t.cellCount));
    std::vector<Cell> expected;
    for (int i = 0; i < t.cellCount; ++i) expected.push_back({t.cells[i].word, t.cells[i].data});
    if (c.group == 8) expected = TwoPointCellsDroppedAt(t, p);
    ASSERT_EQ(expected.size(), e.size());
    // Starts at 2 because the head and the length cell were checked above. A clef has two cells,
    // so the loop does nothing for it.
    for (int i = 2; i < t.cellCount; ++i) {
      EXPECT_EQ(e[static_cast<size_t>(i)].word, expected[static_cast<size_t>(i)].word) << i;
      EXPECT_EQ(e[static_cast<size_t>(i)].data, expected[static_cast<size_t>(i)].data) << i;
    }
    // Takes the drop back, so the next case meets the same staff, and shows that the shortened
    // insert undoes completely.
    DoUndo();
    EXPECT_EQ(Bytes(), before);
  }
  // A drop where nothing of the line is left keeps one tick.
  PartboxTemplate t = BuildPartboxTemplate(W(), 8, 2, false);
  PartboxPlace place = PlacePartboxTemplate(W(), t, x, y);
  ASSERT_TRUE(place.found);
  ASSERT_TRUE(place.onPageLine);
  EXPECT_EQ(place.lineEnd, line.End() - toWindow);
  // Moves the line's end onto the drop itself, which leaves a length of 0. The commit must raise
  // it to kMinNoteLength.
  place.lineEnd = place.position;
  ASSERT_EQ(CommitPartboxInsert(W(), t, place), 1);
  const std::vector<Cell> e = SelectedMeta(Events(), 64);
  ASSERT_GE(e.size(), 2u);
  EXPECT_EQ(NoteLengthOfCell(e[1].word), kMinNoteLength);
  // Other groups are not shortened: a symbol keeps its empty cell.
  ASSERT_EQ(Drop(5, 0, x, y), 1);
  const std::vector<Cell> segno = SelectedMeta(Events(), 62);
  ASSERT_EQ(segno.size(), 2u);
  EXPECT_EQ(segno[1].word, 0x80000000u);
}

TEST_F(PartboxTest, EachDropInsertsTheBytesItsTemplateAndThePointGive) {
  ShowNotes();
  InsertDefaults().velocity = 77;
  // What the second cell takes from the drop point: nothing, the x and y offsets, or the height
  // alone. With kPoints the cells are instead compared with TwoPointCellsDroppedAt, since both
  // ends of the object move.
  enum Fields { kNone, kOffsets, kHeight, kPoints };
  struct Case {
    int group, entry;
    bool ctrl;
    int halves;
    uint8_t status;
    bool pitch;     // the head takes the point's pitch
    Fields fields;  // what the second cell takes from the point
  };
  const Case cases[] = {
      {0, 2, false, 4, 0x90, true, kNone},      {1, 1, false, 3, 0x90, true, kNone},
      {2, 1, false, 5, 0x90, true, kNone},      {3, 0, false, 12, 0xB0, false, kHeight},
      {3, 1, false, 12, 0xB0, false, kHeight},  {4, 1, false, 4, 0x70, false, kNone},
      {5, 4, false, -2, 0x70, false, kOffsets}, {7, 6, true, -3, 0x70, false, kOffsets},
      {8, 0, false, -5, 0x70, false, kPoints},  {8, 1, false, 10, 0x70, false, kPoints},
      {8, 2, false, 10, 0x70, false, kPoints},  {8, 3, false, -5, 0x70, false, kPoints},
      {12, 5, false, -4, 0x70, false, kOffsets},
  };
  // A drop moves the selection to the new event, so the old events can differ in bit 15 alone. The
  // lambda takes the lists by value and clears the bit in its own copy before the comparison.
  auto unselected = [](std::vector<std::vector<Cell>> events) {
    for (auto& e : events) e[0].data &= 0x7FFF;
    return events;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "group " << c.group << " entry " << c.entry);
    const PartboxTemplate t = BuildPartboxTemplate(W(), c.group, c.entry, c.ctrl);
    ASSERT_GT(t.cellCount, 0);
    const int x = X(2880), y = Y(c.halves);
    ScorePoint p;
    // The point is computed before the drop, from the same pixel and template settings, so it can
    // serve as the expected value for the cells checked below.
    ASSERT_EQ(ScorePointFromWindow(W(), x + t.offsetX, y + t.offsetY, &p, -1, t.grid, t.placing), 1);
    const auto before = unselected(Events());
    ASSERT_EQ(Drop(c.group, c.entry, x, y, c.ctrl), 1);
    // The one selected event is the new one; the others are as they were.
    const Ptr32 first = SequenceRef(GetSeqPtr(n_)).Events();
    const CellSpan span = ListSpan(first);
    Ptr32 inserted = 0;
    int selected = 0;
    for (Ptr32 e = first; !IsListEnd(span, e); e = NextEvent(span, e))
      if (IsCellSelected(e)) {
        inserted = e;
        ++selected;
      }
    ASSERT_EQ(selected, 1);
    ASSERT_EQ(CountEventCells(inserted), t.cellCount);
    auto after = unselected(Events());
    // Takes the new event out of the list by its head cell. What remains must equal the earlier
    // list in order and content, so a drop that moved or altered another event fails here.
    const auto at = std::find_if(after.begin(), after.end(), [&](const std::vector<Cell>& e) {
      return e[0].word == CellWord(inserted) && e[0].data == (CellData(inserted) & 0x7FFF);
    });
    ASSERT_NE(at, after.end());
    after.erase(at);
    EXPECT_EQ(after, before);
    // The head: the snapped position, the staff's channel or voice, the
    // template's data (the point's pitch for notes), selected.
    EXPECT_EQ(CellWord(inserted), static_cast<uint32_t>(p.snapped) | c.status);
    // For a note the template gives the velocity in the low byte and the drop point gives the
    // pitch in the high byte. The other kinds keep the template's data as it is.
    const uint16_t data = c.pitch ? static_cast<uint16_t>((t.cells[0].data & 0x00FF) | (p.pitch << 8)) : t.cells[0].data;
    EXPECT_EQ(CellData(inserted), data | 0x8000);
    if (c.pitch) {
      EXPECT_EQ(CellData(inserted) & 0xFF, 77);
    }
    // The continuation cells: the template's, with what the point gives.
    const ScoreSymbolCellsRef fields(inserted);
    // A slur or hairpin: both points at the point's offsets.
    const std::vector<Cell> points = c.fields == kPoints ? TwoPointCellsDroppedAt(t, p) : std::vector<Cell>{};
    if (c.fields == kPoints) {
      ASSERT_EQ(points.size(), static_cast<size_t>(t.cellCount));
      // A drop without a vertical offset would leave the points as the template has them, and the
      // shift could not be seen.
      EXPECT_NE(p.yOffset, 0) << "a height off the top line";
    }
    for (int i = 1; i < t.cellCount; ++i) {
      const Ptr32 cell = inserted + kEventCellSize * static_cast<uint32_t>(i);
      if (c.fields == kPoints) {
        EXPECT_EQ(CellWord(cell), points[static_cast<size_t>(i)].word) << "cell " << i;
        EXPECT_EQ(CellData(cell), points[static_cast<size_t>(i)].data) << "cell " << i;
        continue;
      }
      // Only the cell right behind the head takes the offsets. It is checked through the field
      // accessors, and later cells must equal the template's.
      if (i == 1 && c.fields != kNone) {
        EXPECT_TRUE(IsContinuationWord(CellWord(cell)));
        EXPECT_EQ(fields.YOffset(), p.yOffset) << "the height or the vertical offset";
        if (c.fields == kOffsets) {
          EXPECT_EQ(fields.XOffset(), p.xOffset);
        }
        continue;
      }
      EXPECT_EQ(CellWord(cell), t.cells[i].word) << "cell " << i;
      EXPECT_EQ(CellData(cell), t.cells[i].data) << "cell " << i;
    }
  }
}

TEST_F(PartboxTest, KeyTimeAndBarLineEntriesGoToTheSignatureSequence) {
  ShowNotes();
  const int32_t item = SequenceRef(GetSeqPtr(n_)).Signature();
  // The count of events that are not notes has to stay the same, because these entries are stored
  // in the sequence that Signature names and not in the staff.
  const size_t before = Others().size();
  // D major (key 9) at the second bar.
  ASSERT_EQ(Drop(9, 9, X(3840 + 10), Y(4)), 1);
  // 3/4 at the second bar.
  ASSERT_EQ(Drop(10, 2, X(3840 + 10), Y(4)), 1);
  SignatureState s;
  // Asks just after the start of the second bar, where both drops must be in force. The code is a
  // power of two, so 2 means quarters and 3/4 reads as numerator 3 with code 2.
  GetSignatureState(At(3840) + 100, n_, s);
  EXPECT_EQ(s.numerator, 3);
  EXPECT_EQ(s.code, 2);
  EXPECT_EQ(s.key & 0x0F, 9);
  EXPECT_EQ(Others().size(), before) << "nothing in the staff's own sequence";
  // 2/2 as its symbol at bar 1.
  ASSERT_EQ(Drop(10, 6, X(10), Y(4)), 1);
  GetSignatureState(At(100), n_, s);
  // The entry itself holds numerator 0 and code 1. The state must nevertheless report 2/2.
  EXPECT_EQ(s.numerator, 2);
  EXPECT_EQ(s.code, 1);
  // The dialog entry opens the dialog at the drop instead.
  int32_t dialogItem = -1, dialogAt = -1;
  // The hook's lambda captures nothing, so it reaches the two locals through these static
  // pointers.
  static int32_t* gi;
  static int32_t* ga;
  gi = &dialogItem;
  ga = &dialogAt;
  PartboxTimeSignatureDialog() = [](int32_t i, int32_t p) {
    *gi = i;
    *ga = p;
  };
  // The drop reports 1 although its work is to call the dialog hook with the signature item and
  // the position.
  ASSERT_EQ(Drop(10, 0, X(3840 + 10), Y(4)), 1);
  EXPECT_EQ(dialogItem, item);
  EXPECT_GT(dialogAt, 0);
  (void)item;
}

TEST_F(PartboxTest, HeadsAndAttachedSymbolsChangeOnlyTheNoteDroppedOn) {
  ShowNotes();
  // Static so that the lambdas can use it without a capture. The heads hook adds 100 and the
  // accents hook 200, so a recorded number tells which hook ran and with what value.
  static std::vector<int> calls;
  calls.clear();
  PartboxNoteHeads() = [](int v) { calls.push_back(100 + v); };
  PartboxAccents() = [](int v) { calls.push_back(200 + v); };
  const size_t before = Events().size();
  // Far from any head: nothing found, nothing inserted.
  EXPECT_EQ(Drop(6, 1, X(480), Y(-30)), 0);
  EXPECT_TRUE(calls.empty());
  // On the first note's head: the search walks the laid-out staff.
  RefreshScoreWindow(W());
  ClipTheWalkWide();
  PartboxTemplate t = BuildPartboxTemplate(W(), 6, 1, false);
  PartboxPlace found;
  // Tries a small grid of points around the first note, from 12 half spaces above the top line to
  // 16 below it, and stops at the first hit. The test therefore does not depend on the head's
  // exact pixel.
  for (int h = -12; h <= 16 && !found.found; ++h)
    for (int dx = 0; dx <= 8 && !found.found; dx += 2) found = PlacePartboxTemplate(W(), t, X(0) + dx, Y(h));
  ASSERT_TRUE(found.found);
  EXPECT_EQ(CommitPartboxInsert(W(), t, found), 1);
  ASSERT_EQ(calls.size(), 1u);
  // 100 for the heads hook plus 12, the value of entry 1 in group 6.
  EXPECT_EQ(calls[0], 112);
  EXPECT_TRUE(CellData(found.note) & 0x8000) << "the note is selected first";
  // An attached symbol finds the nearest note within reach.
  PartboxTemplate a = BuildPartboxTemplate(W(), 7, 1, false);
  const PartboxPlace near = PlacePartboxTemplate(W(), a, X(0) + 4, Y(-4));
  ASSERT_TRUE(near.found);
  EXPECT_EQ(CommitPartboxInsert(W(), a, near), 1);
  ASSERT_EQ(calls.size(), 2u);
  // 200 for the accents hook plus 3, the value of entry 1 in group 7.
  EXPECT_EQ(calls[1], 203);
  EXPECT_EQ(Events().size(), before);
}

TEST_F(PartboxTest, EveryTemplateInsertUndoesToTheBytesBefore) {
  ShowNotes();
  struct Case {
    int group, entry;
    bool ctrl;
    int halves;
  };
  const Case cases[] = {{0, 2, false, 4}, {1, 1, false, 3}, {2, 0, false, 5}, {3, 0, false, 12}, {4, 2, false, 4},
                        {5, 1, false, -2}, {7, 4, true, -2}, {8, 1, false, -2}, {8, 3, false, 10}, {12, 6, false, -4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "group " << c.group << " entry " << c.entry);
    const std::vector<uint8_t> before = Bytes();
    ASSERT_EQ(Drop(c.group, c.entry, X(1440), Y(c.halves), c.ctrl), 1);
    EXPECT_STREQ(GetUndoName(), "Insert");
    // Shows that the drop really added something. Without it a drop that did nothing would pass
    // the comparison after the undo.
    EXPECT_GT(Bytes().size(), before.size());
    DoUndo();
    EXPECT_EQ(Bytes(), before);
  }
}

// ---- the drag ----

std::vector<std::pair<int, int>> g_path;
// Index of the next point PathPoll hands out. A test that sets a new path must put it back to 0.
size_t g_step = 0;
// Stands in for the mouse during a drag. Each poll moves to the next point with the button held,
// and once the path is used up the button is released. The coordinates are left alone then, so the
// release happens at the last point.
void PathPoll(InputState& in) {
  if (g_step < g_path.size()) {
    in.mouseX = static_cast<int16_t>(g_path[g_step].first);
    in.mouseY = static_cast<int16_t>(g_path[g_step].second);
    in.buttons = 1;
    ++g_step;
  } else {
    in.buttons = 0;
  }
}

TEST_F(PartboxTest, TheDragInsertsWhereTheButtonIsReleased) {
  ShowNotes();
  // InsertPartboxEntry is given a group and an entry but no window, so the test makes its window
  // the current one.
  SetCurrentEditorWindow(W());
  EditorWindowRef(W()).SetWidth(3000);
  EditorWindowRef(W()).SetHeight(2000);
  PartboxPointerInOtherWindow() = [](EditorWindowPtr) { return false; };
  g_path = {{X(0), Y(4)}, {X(960) + 1, Y(4)}, {X(1920) + 1, Y(4)}};
  g_step = 0;
  SetMousePollRoutine(PathPoll);
  // The button must be down when the call starts, as it is at the beginning of a real drag.
  Input().buttons = 1;
  const size_t before = Events().size();
  EXPECT_EQ(InsertPartboxEntry(0, 2), 1);
  SetMousePollRoutine(nullptr);
  const auto events = Events();
  ASSERT_EQ(events.size(), before + 1);
  for (const auto& e : events)
    if (e[0].data & 0x8000) {
      // The path passed over tick 960 as well. Finding the note at 1920, one pixel before the
      // release point, shows that the last point counts and that it was snapped.
      EXPECT_EQ(PositionOfWord(e[0].word), At(1920));
    }
  SetCurrentEditorWindow(0);
}

TEST_F(PartboxTest, ADragIntoAnotherWindowOrAwayFromTheStavesInsertsNothing) {
  ShowNotes();
  SetCurrentEditorWindow(W());
  EditorWindowRef(W()).SetWidth(3000);
  EditorWindowRef(W()).SetHeight(2000);
  const size_t before = Events().size();
  // Into another score window.
  static int polls;
  polls = 0;
  // The first two polls say the pointer is still in this window and the third says it has left.
  // The path stays on the staff throughout, so the hook alone is what ends the drag without an
  // insert.
  PartboxPointerInOtherWindow() = [](EditorWindowPtr) { return ++polls > 2; };
  g_path = {{X(960), Y(4)}, {X(960), Y(4)}, {X(960), Y(4)}, {X(960), Y(4)}};
  g_step = 0;
  SetMousePollRoutine(PathPoll);
  Input().buttons = 1;
  EXPECT_EQ(InsertPartboxEntry(0, 2), 0);
  EXPECT_EQ(Events().size(), before);
  // Released outside the drop area after being on a staff.
  PartboxPointerInOtherWindow() = [](EditorWindowPtr) { return false; };
  // The first point is a valid place on the staff, the second lies outside the window. The place
  // found earlier must not be used for the release.
  g_path = {{X(960), Y(4)}, {-400, -400}};
  g_step = 0;
  // The first drag ended before PathPoll ran through its path or after it released the button, so
  // the button is set again for the second one. The poll routine is still installed.
  Input().buttons = 1;
  EXPECT_EQ(InsertPartboxEntry(0, 2), 0);
  SetMousePollRoutine(nullptr);
  EXPECT_EQ(Events().size(), before);
  SetCurrentEditorWindow(0);
}

}  // namespace
}  // namespace orvandel::testing
