// The score window's parameter boxes: the row set each selection gives,
// the values and the differ mask, relative and absolute edits of the
// selection, the one undo step per selection, the insert defaults that
// reach the next palette note, the title clicks and the sequence box.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "forms/field_values.h"
#include "forms/mouse_input.h"
#include "host/mem/bytes.h"
#include "platform/preferences.h"
#include "score/edit/text_object_edit.h"
#include "score/model/score_text_events.h"
#include "score/model/text_event_record.h"
#include "score/partbox/partbox.h"
#include "score/partbox/partbox_insert.h"
#include "score/partbox/score_left_panel.h"
#include "score/partbox/score_param_box.h"
#include "score/partbox/score_param_state.h"
#include "score/window/score_window_core.h"
#include "song/change_notices.h"
#include "song/change_queue.h"
#include "song/event_cells.h"
#include "song/event_edit.h"
#include "song/list_items.h"
#include "song/notice_codes.h"
#include "song/undo.h"
#include "tests/score/layout/page_layout_support.h"
#include "tests/score/model/text_event_support.h"

namespace orvandel::testing {
namespace {

// The flags of each box redraw asked for, in order. It sits outside the fixture so that the hook
// set in SetUp can reach it without capturing anything.
std::vector<uint32_t> g_boxRedraws;

// Tests here follow one path: ShowCells puts a staff into the window, Select marks events by
// index, and a gathering (UpdateScoreParamState) turns the selection into the window's
// ScoreParamState. The tests then read that state or pass an edit through the Apply functions. An
// edit relies on the last gathering for its row set, for whether values differ and for whether a
// new undo step is due, so the selection has to be gathered before editing.
class ScoreParamStateTest : public PageLayoutFixture {
 protected:
  void SetUp() override {
    PageLayoutFixture::SetUp();
    ResetScoreParamsForTesting();
    ResetPartboxInsertForTesting();
    ResetUndoForTesting();
    Preferences().SetUndoUnasked(true);
    g_boxRedraws.clear();
    ParamBoxRedraw() = [](EditorWindowPtr, uint32_t flags) { g_boxRedraws.push_back(flags); };
    Input().modifiers = 0;
  }
  // The preference, the undo step and the modifiers live outside the fixture, so they are put back
  // here. The title click test, for one, ends with Shift still set.
  void TearDown() override {
    Preferences().SetUndoUnasked(false);
    ResetUndoForTesting();
    Input().modifiers = 0;
    ResetScoreParamsForTesting();
    ResetPartboxInsertForTesting();
    PageLayoutFixture::TearDown();
  }
  EditorWindowPtr W() { return window->address(); }
  // A staff of the cells, shown.
  void ShowCells(const std::vector<Cell>& cells) {
    n_ = Staff(cells, 2);
    Show(n_);
  }
  // Index i is the i-th event and not the i-th cell, because NextEvent passes over continuation
  // cells. Call it again after an edit instead of keeping the old addresses.
  std::vector<Ptr32> EventsOf() {
    std::vector<Ptr32> out;
    const Ptr32 first = SeqEvents(n_);
    const CellSpan span = ListSpan(first);
    for (Ptr32 c = first; !IsListEnd(span, c); c = NextEvent(span, c)) out.push_back(c);
    return out;
  }
  // Replaces the whole selection of the shown staff, so an empty list deselects everything there.
  // Global texts are in another list and keep their selection. The indexes are not checked against
  // the number of events.
  void Select(std::initializer_list<int> which) {
    const auto e = EventsOf();
    for (Ptr32 c : e) SetCellSelected(c, false);
    for (int i : which) SetCellSelected(e[static_cast<size_t>(i)], true);
  }
  // Gathers afresh and returns a reference to the window's own state, not a copy. A later
  // gathering therefore changes what an earlier reference shows.
  const ScoreParamState& State() {
    UpdateScoreParamState(W(), false);
    return ParamStateOf(W());
  }
  int32_t n_ = 0;
};

// A meta event at tick `tick` of a kind and value with `more` continuation cells.
std::vector<Cell> Meta(int tick, int kind, int value, int more, int voice = 0) {
  // The first cell carries the position, status 0x70 and the voice in its word, and the kind above
  // the value in its data: kind 62 with value 3 gives 0x3E03.
  std::vector<Cell> cells = {{static_cast<uint32_t>(At(tick)) | 0x70u | static_cast<uint32_t>(voice),
                              static_cast<uint16_t>((kind << 8) | value)}};
  // A set top bit marks a continuation cell, which belongs to the event before it.
  for (int i = 0; i < more; ++i) cells.push_back({0x80000000u, 0});
  return cells;
}
// A controller event with number 64 in the high data byte, followed by one continuation cell.
// Value 64 gives the data 0x4040.
std::vector<Cell> Pedal(int tick, int value) {
  return {{static_cast<uint32_t>(At(tick)) | 0xB0u, static_cast<uint16_t>((64 << 8) | value)}, {0x80000000u, 0}};
}

TEST_F(ScoreParamStateTest, EachSelectionGivesItsRowSet) {
  // 0-1 notes, 2 text, 3 pedal, 4 symbol 62, 5 chord symbol, 6 hairpin,
  // 7 slur, 8 a bar-line meta, 9 a controller.
  ShowCells(Join({NoteAt(0, 60, 480), NoteAt(960, 64, 480), Meta(1200, 60, 0, 3), Pedal(1300, 64),
                  Meta(1400, 62, 3, 1), Meta(1500, 58, 0, 2), Meta(1600, 64, 0, 4), Meta(1700, 65, 0, 3),
                  Meta(1800, 56, 2, 0), {{static_cast<uint32_t>(At(1900)) | 0xB0u, 0x0740}}}));
  struct Case {
    std::vector<int> selected;
    int set;
    int rows;
    const char* title;
  };
  // Objects of one family get a set of their own, and kinds 64 and 65 share set 8. Mixed families
  // fall back to set 5, as do a lone bar-line meta and a plain controller. The count in the title
  // is right-aligned in three places.
  const std::vector<Case> cases = {
      {{}, 0, 2, "Insert Defaults"},
      {{0}, 1, 4, "  1 Notes sel."},
      {{0, 1}, 1, 4, "  2 Notes sel."},
      {{2}, 2, 3, "  1 Texts sel."},
      {{0, 2}, 5, 4, "  2 Events sel."},
      {{3}, 6, 4, "  1 Pedals sel."},
      {{4}, 4, 4, "  1 Symbols sel."},
      {{5}, 7, 4, "  1 Chords sel."},
      {{6, 7}, 8, 3, "  2 Symbols sel."},
      {{8}, 5, 4, "  1 Events sel."},
      {{9}, 5, 4, "  1 Events sel."},
      {{3, 4}, 5, 4, "  2 Events sel."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "set " << c.set << " of " << c.selected.size());
    const auto e = EventsOf();
    // Select takes an initializer list and the case holds a vector, so the same clearing and
    // marking is written out here.
    for (Ptr32 x : e) SetCellSelected(x, false);
    for (int i : c.selected) SetCellSelected(e[static_cast<size_t>(i)], true);
    const ScoreParamState& s = State();
    EXPECT_EQ(s.Set(), c.set);
    EXPECT_TRUE(s.setCode & kParamSetValid);
    EXPECT_EQ(s.eventCount, static_cast<int>(c.selected.size()));
    EXPECT_EQ(ObjectRowSet(s.Set()).count, c.rows);
    EXPECT_EQ(ObjectBoxTitle(s.Set(), s.eventCount), c.title);
    // The rows built for the window must agree in number with the table's rows for that set.
    EXPECT_EQ(ObjectBoxRows(W()).size(), static_cast<size_t>(c.rows));
  }
}

TEST_F(ScoreParamStateTest, TheRowSetsHoldTheirRowsAndCodes) {
  struct Row {
    int set, row;
    const char* label;
    int offset, code;
  };
  // The offset is the value's place in the state, and sets may share one: 34 holds the length in
  // set 1 and the zone in set 9. Codes are shared too, as code 4 stands for Velocity in set 0 and
  // Symbol in set 4, so a code means something only together with its set.
  const std::vector<Row> rows = {
      {0, 0, "Channel", 16, 0},  {0, 1, "Velocity", 18, 4},   {1, 1, "Pitch", 30, 53},      {1, 3, "Length", 34, 6},
      {2, 1, "vert. pos.", 42, 55}, {2, 2, "hor. pos.", 40, 54}, {4, 1, "Symbol", 32, 4}, {6, 1, "Value", 32, 4},
      {7, 3, "Align", 28, 64 | 0x100}, {9, 3, "Pages", 36, 80}, {9, 4, "Zone", 34, 79},
  };
  for (const Row& r : rows) {
    const ParamRow& p = ObjectRowSet(r.set).rows[r.row];
    EXPECT_STREQ(p.label, r.label) << r.set << "/" << r.row;
    EXPECT_EQ(p.offset, r.offset) << r.set << "/" << r.row;
    EXPECT_EQ(p.code, r.code) << r.set << "/" << r.row;
  }
  // Set 3 is a valid number without rows, unlike 99, which lies past the end of the table.
  EXPECT_EQ(ObjectRowSet(3).count, 0);
  EXPECT_EQ(ObjectRowSet(99).count, ObjectRowSet(9).count) << "clamped to the table";
  // Four and more digits write over the blank.
  EXPECT_EQ(ObjectBoxTitle(1, 1234), "1234Notes sel.");
  EXPECT_EQ(ObjectBoxTitle(9, 45), " 45 Texts sel.");
}

TEST_F(ScoreParamStateTest, NoteValuesAndTheRowsThatDiffer) {
  ShowCells(Join({NoteAt(0, 60, 480, {}, 2), NoteAt(960, 67, 480, {}, 2)}));
  const auto e = EventsOf();
  // The pitch sits in the high data byte and the velocity in the low one. Writing both leaves the
  // second note at pitch 67 with velocity 80 against the first note's 100.
  SetCellData(e[1], static_cast<uint16_t>((67 << 8) | 80));
  Select({0, 1});
  const ScoreParamState& s = State();
  // Each value shown is that of the first selected note, while the differ mask tells whether
  // another selected note disagrees. Pitch shows 60 and is marked because the second note has 67.
  EXPECT_EQ(s.Value(kParamChannel), 2);
  EXPECT_EQ(s.Value(kParamPitch), 60);
  EXPECT_EQ(s.Value(kParamVelocity), 100);
  EXPECT_EQ(s.Value(kParamLength), 480);
  EXPECT_FALSE(s.Differs(kParamChannel));
  EXPECT_TRUE(s.Differs(kParamPitch));
  EXPECT_TRUE(s.Differs(kParamVelocity));
  EXPECT_FALSE(s.Differs(kParamLength));
  EXPECT_EQ(s.sequenceCount, 1);
  EXPECT_EQ(s.sequence, n_);
}

TEST_F(ScoreParamStateTest, RelativeAndAbsoluteVelocityEdits) {
  ShowCells(Join({NoteAt(0, 60, 480), NoteAt(960, 67, 480)}));
  auto e = EventsOf();
  // The notes now start at velocities 100 and 80, so the velocity row differs and a plain edit of
  // it moves both by the same amount.
  SetCellData(e[1], static_cast<uint16_t>((67 << 8) | 80));
  Select({0, 1});
  UpdateScoreParamState(W(), false);
  // The velocity row is relative while the values differ: +10 for both.
  EXPECT_EQ(ApplyObjectParamIn(W(), 2, 110, 100, false), 1);
  // The edit passed 110 as the new value and 100 as the old, a difference of 10, which takes the
  // second note from 80 to 90.
  e = EventsOf();
  EXPECT_EQ(CellData(e[0]) & 0x7F, 110);
  EXPECT_EQ(CellData(e[1]) & 0x7F, 90);
  // With a modifier both get the typed value.
  UpdateScoreParamState(W(), false);
  EXPECT_EQ(ApplyObjectParamIn(W(), 2, 70, 110, true), 1);
  e = EventsOf();
  EXPECT_EQ(CellData(e[0]) & 0x7F, 70);
  EXPECT_EQ(CellData(e[1]) & 0x7F, 70);
  // Now that they agree, a plain edit is absolute too.
  UpdateScoreParamState(W(), false);
  // The mask is as old as the last gathering. Without the gathering just above, the row would
  // still count as differing after both notes had become 70.
  EXPECT_FALSE(ParamStateOf(W()).Differs(kParamVelocity));
  EXPECT_EQ(ApplyObjectParamIn(W(), 2, 75, 70, false), 1);
  e = EventsOf();
  EXPECT_EQ(CellData(e[0]) & 0x7F, 75);
  EXPECT_EQ(CellData(e[1]) & 0x7F, 75);
  // The pitches move by the transposition.
  UpdateScoreParamState(W(), false);
  ASSERT_TRUE(ParamStateOf(W()).Differs(kParamPitch));
  // 62 against 60 is a step of two semitones, so the second note goes from 67 to 69 and the
  // interval between them is kept.
  EXPECT_EQ(ApplyObjectParamIn(W(), 1, 62, 60, false), 1);
  e = EventsOf();
  EXPECT_EQ((CellData(e[0]) >> 8) & 0x7F, 62);
  EXPECT_EQ((CellData(e[1]) >> 8) & 0x7F, 69);
}

TEST_F(ScoreParamStateTest, EditsOnOneSelectionShareOneUndoStep) {
  ShowCells(Join({NoteAt(0, 60, 480), NoteAt(960, 67, 480)}));
  Select({0, 1});
  UpdateScoreParamState(W(), false);
  // The name is emptied first, so that the name found after the edit must come from the edit
  // itself.
  SetUndoName("");
  ASSERT_EQ(ApplyObjectParamIn(W(), 2, 90, 100, true), 1);
  EXPECT_STREQ(GetUndoName(), "Velocity");
  // This name is a marker: a second undo step would replace it with "Length".
  SetUndoName("Other");
  ASSERT_EQ(ApplyObjectParamIn(W(), 3, 240, 480, true), 1);
  EXPECT_STREQ(GetUndoName(), "Other") << "the second edit makes no new step";
  // A new gathering (a new selection) arms it again.
  UpdateScoreParamState(W(), false);
  ASSERT_EQ(ApplyObjectParamIn(W(), 3, 120, 240, true), 1);
  EXPECT_STREQ(GetUndoName(), "Length");
  // Undo names by code.
  EXPECT_STREQ(ParamUndoName(4, 1), "Velocity");
  // Code 4 is the velocity in set 1 but the symbol in set 4, so the set decides whether there is a
  // name, and null means there is none.
  EXPECT_EQ(ParamUndoName(4, 4), nullptr);
  EXPECT_STREQ(ParamUndoName(53, 1), "Transpose");
  EXPECT_EQ(ParamUndoName(53, 6), nullptr);
  EXPECT_STREQ(ParamUndoName(54, 2), "Graphic Shift");
  EXPECT_STREQ(ParamUndoName(55, 8), "Graphic Shift");
  EXPECT_STREQ(ParamUndoName(64 | 0x100, 7), "Text Alignment");
  EXPECT_STREQ(ParamUndoName(79, 9), "Global Text Edit");
  EXPECT_STREQ(ParamUndoName(80, 9), "Global Text Edit");
}

TEST_F(ScoreParamStateTest, ASeriesOfEditsOnOneSelectionUndoesInOneStep) {
  ShowCells(Join({NoteAt(0, 60, 480), NoteAt(960, 67, 480)}));
  Select({0, 1});
  // Walks the list on every call, so the values read after the undo come from the events as they
  // stand then.
  auto velocities = [&] {
    std::vector<int> v;
    for (Ptr32 c : EventsOf()) v.push_back(CellData(c) & 0x7F);
    return v;
  };
  const std::vector<int> before = velocities();
  // One gathering serves all three edits. Another one between them would arm a new step, and the
  // single undo would then stop short of the first velocities.
  UpdateScoreParamState(W(), false);
  ASSERT_EQ(ApplyObjectParamIn(W(), 2, 90, 100, true), 1);
  ASSERT_EQ(ApplyObjectParamIn(W(), 2, 80, 90, true), 1);
  ASSERT_EQ(ApplyObjectParamIn(W(), 2, 70, 80, true), 1);
  EXPECT_EQ(velocities(), (std::vector<int>{70, 70}));
  // The velocities went from 100 through 90 and 80 to 70, and one undo has to return them to 100,
  // not to 80.
  DoUndo();
  EXPECT_EQ(velocities(), before) << "the three edits went in one step";
}

TEST_F(ScoreParamStateTest, ASelectedLyricGivesTheTextToolItsKindAndStyle) {
  // Event 1 is of kind 61, which is gathered as a lyric, and event 2 is of kind 60, an ordinary
  // text. Both give row set 2, so the row set alone cannot tell them apart.
  ShowCells(Join({NoteAt(0, 60, 480), Meta(480, 61, 0, 3), Meta(960, 60, 0, 3)}));
  const auto e = EventsOf();
  TextEventHeaderRef(e[1]).SetStyle(8);
  TextEventHeaderRef(e[2]).SetStyle(12);
  // Starts from the default parameters, so the check after selecting the note would notice
  // anything written by that gathering.
  SetGatheredTextParametersForTesting(GatheredTextParams{});
  // A note alone leaves them.
  Select({0});
  UpdateScoreParamState(W(), false);
  EXPECT_FALSE(GatheredTextParameters().lyric);
  EXPECT_EQ(GatheredTextParameters().style, 0);
  Select({1});
  UpdateScoreParamState(W(), false);
  EXPECT_EQ(ParamStateOf(W()).Set(), 2);
  EXPECT_TRUE(GatheredTextParameters().lyric);
  EXPECT_EQ(GatheredTextParameters().style, 8);
  Select({2});
  UpdateScoreParamState(W(), false);
  EXPECT_FALSE(GatheredTextParameters().lyric);
  EXPECT_EQ(GatheredTextParameters().style, 12);
  // Nothing selected keeps the last ones.
  Select({});
  UpdateScoreParamState(W(), false);
  EXPECT_EQ(GatheredTextParameters().style, 12);
  // These parameters outlive the window's state, so the default is put back for the tests that
  // follow.
  SetGatheredTextParametersForTesting(GatheredTextParams{});
}

TEST_F(ScoreParamStateTest, InsertDefaultsChangeNoEventButTheNextPaletteNote) {
  ShowCells(Join({NoteAt(0, 60, 480)}));
  Select({});
  const ScoreParamState& s = State();
  ASSERT_EQ(s.Set(), 0);
  // The existing note's data is kept for comparison, because an edit with nothing selected must go
  // to the insert defaults alone.
  const uint16_t before = CellData(EventsOf()[0]);
  // In set 0 row 1 is the velocity and row 0 the channel, unlike set 1, where the velocity is row
  // 2.
  EXPECT_EQ(ApplyObjectParamIn(W(), 1, 45, 0, false), 1);
  EXPECT_EQ(ApplyObjectParamIn(W(), 0, 9, 0, false), 1);
  EXPECT_EQ(CellData(EventsOf()[0]), before);
  EXPECT_EQ(InsertDefaults().velocity, 45);
  EXPECT_EQ(InsertDefaults().channel, 9);
  // A palette note takes the defaults when its template is built: the velocity into the low data
  // byte and the channel into the low four bits of the word.
  const PartboxTemplate t = BuildPartboxTemplate(W(), 0, 2, false);
  EXPECT_EQ(t.cells[0].data & 0xFF, 45);
  EXPECT_EQ(t.cells[0].word & 0x0F, 9u);
  // The box shows them after the next gathering.
  EXPECT_EQ(State().Value(kParamVelocity), 45);
  EXPECT_EQ(State().Value(kParamChannel), 9);
}

TEST_F(ScoreParamStateTest, TitleClicksSelectAllOrDeselect) {
  ShowCells(Join({NoteAt(0, 60, 480), NoteAt(960, 67, 480)}));
  Select({});
  UpdateScoreParamState(W(), false);
  // What a plain click does depends on the gathered state: with nothing selected it selects all,
  // otherwise it deselects. Hence the gathering before each click.
  ObjectBoxTitleClick(W());
  for (Ptr32 c : EventsOf()) EXPECT_TRUE(IsCellSelected(c));
  UpdateScoreParamState(W(), false);
  ObjectBoxTitleClick(W());
  for (Ptr32 c : EventsOf()) EXPECT_FALSE(IsCellSelected(c));
  // With Shift the similar objects are asked for.
  static int similar;
  // The counter is static so that the hook can reach it without capturing, and it is set to zero
  // here because a static keeps its value if the test runs again.
  similar = 0;
  ParamSelectSimilar() = [](EditorWindowPtr) { ++similar; };
  Select({0});
  UpdateScoreParamState(W(), false);
  Input().modifiers = kModShift;
  ObjectBoxTitleClick(W());
  EXPECT_EQ(similar, 1);
  // The sequence box renames its one sequence.
  static int renames;
  renames = 0;
  ParamRenameSequence() = [](EditorWindowPtr) { ++renames; };
  SeqBoxTitleClick(W());
  EXPECT_EQ(renames, 1);
}

TEST_F(ScoreParamStateTest, TheSequenceBoxSetsQuantizationAndStyleWithTheirNotices) {
  ShowCells(Join({NoteAt(0, 60, 480)}));
  const ScoreParamState& s = State();
  // The quantization is the low byte of the score setting, so the high byte is masked off in each
  // comparison.
  EXPECT_EQ(s.Value(kParamQuantize), SequenceRef(GetSeqPtr(n_)).ScoreSetting() & 0xFF);
  EXPECT_EQ(SequenceBoxTitle(s), SequenceRef(GetSeqPtr(n_)).Name());
  // The queue is emptied so that the notices found below can come only from the edit that follows.
  ResetChangeQueue();
  SetUndoName("");
  ASSERT_EQ(ApplySequenceParamIn(W(), 1, 7), 1);
  EXPECT_EQ(SequenceRef(GetSeqPtr(n_)).ScoreSetting() & 0xFF, 7);
  EXPECT_STREQ(GetUndoName(), "Sequence Parameter");
  bool params = false, score = false;
  ForEachNotice(FillBuffer(), [&](NoticeRef n) {
    if (n.code() == CN_SEQUENCE_PARAMS && n.value() == n_) params = true;
    if (n.code() == CN_SEQUENCE_SCORE) score = true;
  });
  EXPECT_TRUE(params);
  // A new quantization is reported as a parameter change alone. The score notice belongs to the
  // style edit further down.
  EXPECT_FALSE(score);
  // Emptied again, so that a score notice found after the next edit must be the style's.
  ResetChangeQueue();
  UpdateScoreParamState(W(), false);
  ASSERT_EQ(ApplySequenceParamIn(W(), 0, -8), 1);
  EXPECT_EQ(SequenceRef(GetSeqPtr(n_)).ScoreStyle(), 0) << "a negative style becomes 0";
  ForEachNotice(FillBuffer(), [&](NoticeRef n) {
    if (n.code() == CN_SEQUENCE_SCORE) score = true;
  });
  EXPECT_TRUE(score);
  // The title texts.
  ScoreParamState blank;
  // A state that counts no sequence is titled "Default", one sequence gives its name, and several
  // give their number, right-aligned in four places with no blank after it.
  EXPECT_EQ(SequenceBoxTitle(blank), "Default");
  blank.sequenceCount = 3;
  EXPECT_EQ(SequenceBoxTitle(blank), "   3Sequences sel.");
}

TEST_F(ScoreParamStateTest, RowSelectionIsKeptInTheWindowAndRedrawsTheBoxes) {
  ShowCells(Join({NoteAt(0, 60, 480)}));
  // Each box has one byte of this value, with the fold bit at the top and the selected row below
  // it. Row 3 of a folded box thus reads 0x80 | 3 = 0x83.
  EditorWindowRef(W()).SetParameterView(static_cast<int16_t>(0x8080));
  SelectObjectBoxRow(W(), 3);
  SelectSeqBoxRow(W(), 1);
  EXPECT_EQ(ObjectBoxRow(W()), 0x83) << "the fold bit stays";
  EXPECT_EQ(SeqBoxRow(W()), 0x81);
  // Each selected row asks for one redraw, with mask 3073. The refresh at the end uses 3072,
  // without the lowest bit.
  EXPECT_EQ(g_boxRedraws, (std::vector<uint32_t>{3073, 3073}));
  SelectObjectBoxRow(W(), 3);
  EXPECT_EQ(g_boxRedraws.size(), 2u) << "no change, no redraw";
  // The window's refresh gathers and redraws the values.
  RefreshScoreParameterBox(W());
  EXPECT_EQ(g_boxRedraws.back(), 3072u);
}

// One drawing of the window's frame: the mask it was asked with and the part of the left panel
// that was due at that moment. The equality lets whole sequences of drawings be compared.
struct PanelRedraw {
  uint32_t mask;
  LeftPanelPart part;
  bool operator==(const PanelRedraw&) const = default;
};
std::vector<PanelRedraw> g_panelRedraws;

TEST_F(ScoreParamStateTest, TheBoxesAloneAreRedrawnUnlessTheirNumberOfRowsChanged) {
  ShowCells(Join({NoteAt(0, 60, 480), NoteAt(480, 64, 480), Pedal(960, 64), Meta(1440, 60, 0, 3)}));
  // The boxes' own redraw through the window's frame.
  ParamBoxRedraw() = nullptr;
  ResetScoreParamsForTesting();
  g_panelRedraws.clear();
  // The part is asked for inside the callback because the answer holds only while the frame draws.
  // Afterwards LeftPanelPartToDraw gives the whole panel again.
  SetScoreWindowRedrawerForTesting([](EditorWindowPtr window, uint32_t mask) {
    g_panelRedraws.push_back({mask, LeftPanelPartToDraw(window)});
    if (g_panelRedraws.back().part == LeftPanelPart::kParamBoxes) {
      EXPECT_EQ(ParamBoxesOnlyWindow(), window);
    }
  });
  ScoreWindowState* state = ScoreWindowStateOf(W());
  ASSERT_NE(state, nullptr);
  // Before the panel was drawn whole once, every drawing is whole.
  state->paletteOffset = -1;
  // The same selection is gathered twice, so the number of rows cannot be the reason for the
  // second whole drawing. The offset of -1 is.
  Select({0});
  UpdateScoreParamState(W(), true);
  UpdateScoreParamState(W(), true);
  EXPECT_EQ(g_panelRedraws, (std::vector<PanelRedraw>{{3072, LeftPanelPart::kWhole}, {3072, LeftPanelPart::kWhole}}));
  // An offset other than -1 stands for a panel that has been drawn, which makes drawing the boxes
  // alone possible.
  state->paletteOffset = 200;
  g_panelRedraws.clear();
  struct Step {
    std::initializer_list<int> selection;
    int set;
    LeftPanelPart part;
  };
  // Two notes: the same four rows; nothing: the two insert defaults; a
  // pedal: four rows; a text: three; the text again.
  const Step steps[] = {{{0, 1}, 1, LeftPanelPart::kParamBoxes}, {{}, 0, LeftPanelPart::kWhole},
                        {{2}, 6, LeftPanelPart::kWhole},          {{0}, 1, LeftPanelPart::kParamBoxes},
                        {{3}, 2, LeftPanelPart::kWhole},          {{3}, 2, LeftPanelPart::kParamBoxes}};
  // Each step is judged against the one before it, so their order matters. Starting from the
  // note's four rows, the counts run 4, 2, 4, 4, 3, 3. The step from the pedal to a note changes
  // the set from 6 to 1 but keeps four rows, so the boxes alone are enough.
  for (const Step& step : steps) {
    SCOPED_TRACE(step.set);
    Select(step.selection);
    UpdateScoreParamState(W(), true);
    EXPECT_EQ(ParamStateOf(W()).Set(), step.set);
    // Taking the last element of an empty vector is undefined, so the test stops here if no redraw
    // came.
    ASSERT_FALSE(g_panelRedraws.empty());
    EXPECT_EQ(g_panelRedraws.back(), (PanelRedraw{3072, step.part}));
  }
  // A row chosen: the boxes alone.
  SelectObjectBoxRow(W(), 2);
  EXPECT_EQ(g_panelRedraws.back(), (PanelRedraw{3073, LeftPanelPart::kParamBoxes}));
  EXPECT_EQ(ParamBoxesOnlyWindow(), 0u) << "only while the frame draws";
  // Any other drawing is whole; a palette selection change the palette.
  EXPECT_EQ(LeftPanelPartToDraw(W()), LeftPanelPart::kWhole);
  // A pending palette change for this window narrows the drawing to the palette. The empty record
  // assigned below ends that.
  PendingPartboxRedraw() = PartboxRedraw{W(), 5, 1, 2};
  EXPECT_EQ(LeftPanelPartToDraw(W()), LeftPanelPart::kPalette);
  PendingPartboxRedraw() = PartboxRedraw{};
  SetScoreWindowRedrawerForTesting(nullptr);
}

TEST_F(ScoreParamStateTest, TheBoxRowsReadAndWriteTheStatesSixteenBitValues) {
  ShowCells(Join({NoteAt(0, 60, 480)}));
  // This test gathers nothing: it writes the set and the values straight into the window's state,
  // which is the same memory that the rows' fields address.
  ScoreParamState& s = ParamStateOf(W());
  struct Case {
    int set, row;
    int16_t value;
  };
  // The negative offset -250 and the length 1920 need the full signed 16 bits. A field that was
  // narrower or unsigned would give back another number.
  const Case cases[] = {
      {2, 0, 5}, {2, 1, -250}, {2, 2, 300}, {9, 3, 3}, {9, 4, 4}, {7, 3, 2}, {1, 3, 1920}, {6, 1, 127},
  };
  for (const Case& c : cases) {
    // The row set is chosen by the set code alone, so no matching selection is needed on the
    // staff.
    s.setCode = static_cast<uint16_t>(kParamSetValid | c.set);
    const ParamRow& p = ObjectRowSet(c.set).rows[c.row];
    s.SetValue(p.offset, c.value);
    const std::vector<ParameterBoxRow> rows = ObjectBoxRows(W());
    ASSERT_LT(static_cast<size_t>(c.row), rows.size());
    const ParameterBoxRow& r = rows[static_cast<size_t>(c.row)];
    ASSERT_NE(r.field, nullptr) << c.set << "/" << c.row;
    EXPECT_EQ(r.dataOffset, p.offset);
    EXPECT_EQ(GetFieldValue(r.field, s.values + r.dataOffset), c.value) << c.set << "/" << c.row;
    // Now the other way round: one less is written through the field and read back from the state,
    // so -250 becomes -251.
    PutFieldValue(r.field, s.values + r.dataOffset, c.value - 1);
    EXPECT_EQ(s.Value(p.offset), c.value - 1) << c.set << "/" << c.row;
  }
  // The empty rows of mixed selections have no field.
  s.setCode = kParamSetValid | 5;
  for (const ParameterBoxRow& r : ObjectBoxRows(W())) EXPECT_EQ(r.field, nullptr);
  // The sequence box: the style and the quantization.
  s.SetValue(kParamStyle, 8);
  s.SetValue(kParamQuantize, 11);
  // The order matches the row numbers that ApplySequenceParamIn takes: row 0 is the style and row
  // 1 the quantization.
  const std::vector<ParameterBoxRow> seq = SeqBoxRows();
  ASSERT_EQ(seq.size(), 2u);
  EXPECT_EQ(GetFieldValue(seq[0].field, s.values + seq[0].dataOffset), 8);
  EXPECT_EQ(GetFieldValue(seq[1].field, s.values + seq[1].dataOffset), 11);
}

}  // namespace
}  // namespace orvandel::testing

namespace orvandel::testing {
namespace {

// The song's global text list with texts of a zone and page choice each.
class GlobalTextParamTest : public ScoreParamStateTest {
 protected:
  // The zone is stored in three bits and the page choice is edited in three, so both should stay
  // within 0 to 7.
  struct Global {
    const char* text;
    int zone, pages;
  };
  // Appends the cells of all texts as one block, then sets each text's zone and pages and returns
  // the address of its first cell. The cells are written from the head of the list, so it has to
  // be empty beforehand.
  std::vector<Ptr32> PutGlobals(const std::vector<Global>& texts) {
    std::vector<Ptr32> out;
    EXPECT_NE(GetOrCreateObject(kGlobalObjectList, 16, 0), 0u);
    std::vector<Cell> all;
    // Texts may take different numbers of cells, so the index of each one's first cell is noted
    // while the block is put together.
    std::vector<size_t> starts;
    for (const Global& g : texts) {
      starts.push_back(all.size());
      for (const Cell& c : TextEventCells({.kind = 60, .text = g.text})) all.push_back(c);
    }
    // The space is opened in front of the end marker, which therefore stays last in the list.
    const Ptr32 end = ListEndMarker(ListSpan(ItemEventList(kGlobalObjectList, 16)));
    dirty();
    EXPECT_EQ(InsertEventSpace(end, static_cast<int32_t>(all.size())), 0);
    EndSongEdit();
    // The list's address is looked up again after the insertion instead of relying on where it was
    // before.
    const Ptr32 list = ItemEventList(kGlobalObjectList, 16);
    for (size_t i = 0; i < all.size(); ++i) {
      SetCellWord(list + i * kEventCellSize, all[i].word);
      SetCellData(list + i * kEventCellSize, all[i].data);
    }
    for (size_t i = 0; i < texts.size(); ++i) {
      const Ptr32 e = list + static_cast<uint32_t>(starts[i] * kEventCellSize);
      // The zone goes into bits 4 to 6, under a top bit that is set: zone 2 gives 0xA0 and zone 4
      // gives 0xC0.
      host::Store8(e, 15, static_cast<uint8_t>(0x80 | texts[i].zone << 4));
      host::Store8(e, 20, static_cast<uint8_t>(texts[i].pages));
      out.push_back(e);
    }
    // Measured as the song keeps them (a change measures again).
    for (Ptr32 e : out) MeasureTextObjectInList(e);
    // The size covers the texts' cells without the end marker. ListBytes reads this many bytes.
    size_ = static_cast<uint32_t>(all.size()) * kEventCellSize;
    return out;
  }
  // A snapshot of the global texts, read from wherever the list stands at the time of the call.
  // Before PutGlobals has run the size is 0 and the snapshot empty.
  std::vector<uint8_t> ListBytes() {
    const Ptr32 list = ItemEventList(kGlobalObjectList, 16);
    std::vector<uint8_t> b(size_);
    for (uint32_t i = 0; i < size_; ++i) b[i] = host::Load8(list, i);
    return b;
  }
  uint32_t size_ = 0;
};

TEST_F(GlobalTextParamTest, SelectedGlobalTextsGiveTheirOwnRowSet) {
  ShowCells(Join({NoteAt(0, 60, 480), Meta(480, 60, 0, 3)}));
  const auto g = PutGlobals({{"Title", 2, 1}, {"Footer", 4, 5}});
  struct Case {
    std::vector<int> staff;   // selected events of the shown staff
    std::vector<int> global;  // selected global texts
    int set;
    int count;
  };
  // Global texts alone give set 9, while one staff text among them brings the set back to 2, whose
  // rows suit both. The count adds up the selected events of both lists.
  const std::vector<Case> cases = {
      {{}, {0}, 9, 1},
      {{}, {0, 1}, 9, 2},
      {{1}, {0}, 2, 2},    // a staff text first: the texts' set stays 2
      {{0}, {0}, 5, 2},    // a note and a global text
      {{}, {}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "set " << c.set << " of " << c.count);
    Select({});
    // Select clears only the staff, so the global texts have to be deselected on their own.
    for (Ptr32 e : g) SetCellSelected(e, false);
    const auto e = EventsOf();
    for (int i : c.staff) SetCellSelected(e[static_cast<size_t>(i)], true);
    for (int i : c.global) SetCellSelected(g[static_cast<size_t>(i)], true);
    const ScoreParamState& s = State();
    EXPECT_EQ(s.Set(), c.set);
    EXPECT_EQ(s.eventCount, c.count);
  }
  Select({});
  SetCellSelected(g[0], true);
  SetCellSelected(g[1], false);
  // Both "one" and "two" refer to the same state, so everything about the single text has to be
  // checked before the next gathering.
  const ScoreParamState& one = State();
  EXPECT_EQ(ObjectBoxTitle(one.Set(), one.eventCount), "  1 Texts sel.");
  EXPECT_EQ(ObjectRowSet(9).count, 5);
  EXPECT_EQ(one.Value(kParamLength), 2) << "the zone";
  EXPECT_EQ(one.Value(kParamPages), 1);
  // With a single event there is nothing to disagree with, so no bit from bit 8 up may be set.
  EXPECT_EQ(one.differ >> 8, 0u);
  SetCellSelected(g[1], true);
  const ScoreParamState& two = State();
  // The texts have zones 2 and 4 and pages 1 and 5, so both rows are marked, while the stave row
  // is the same for the two.
  EXPECT_TRUE(two.Differs(kParamLength));
  EXPECT_TRUE(two.Differs(kParamPages));
  EXPECT_FALSE(two.Differs(kParamStave));
}

TEST_F(GlobalTextParamTest, ZoneAndPagesEditsWriteOnlyTheirBits) {
  ShowCells(Join({NoteAt(0, 60, 480)}));
  const auto g = PutGlobals({{"Title", 2, 1}, {"Footer", 4, 5}});
  Select({});
  for (Ptr32 e : g) SetCellSelected(e, true);
  // Taken after the selection is made, so that only the two edits lie between this snapshot and
  // the later one.
  const std::vector<uint8_t> before = ListBytes();
  UpdateScoreParamState(W(), false);
  ASSERT_EQ(ParamStateOf(W()).Set(), 9);
  // Rows 3 "Pages" and 4 "Zone"; the values differ, yet a choice is
  // written as it stands, never as a difference.
  struct Edit {
    int row, value, old;
    const char* name;
  };
  // The old values would show a relative edit: zone 3 against 2 would turn zones 2 and 4 into 3
  // and 5, and pages 4 against 1 would turn 1 and 5 into 4 and 8. Both texts must instead end with
  // zone 3 and pages 4.
  const std::vector<Edit> edits = {{4, 3, 2, "Global Text Edit"}, {3, 4, 1, "Global Text Edit"}};
  SetUndoName("");
  for (const Edit& x : edits) {
    SCOPED_TRACE(x.row);
    ApplyObjectParamIn(W(), x.row, x.value, x.old, false);
    EXPECT_STREQ(GetUndoName(), x.name);
  }
  for (Ptr32 e : g) {
    EXPECT_EQ(TextEventHeaderRef(e).Zone(), 3);
    EXPECT_EQ(TextEventHeaderRef(e).Pages(), 4);
    // The bits beside the fields stay.
    EXPECT_EQ(host::Load8(e, 15) & 0x8F, 0x80);
  }
  std::vector<uint8_t> after = ListBytes();
  // The expected bytes are built from the earlier snapshot, so each bit outside the two fields
  // must match what was there before.
  std::vector<uint8_t> expected = before;
  for (Ptr32 e : g) {
    const uint32_t at = e - ItemEventList(kGlobalObjectList, 16);
    // The mask 0x8F clears bits 4 to 6 alone, and zone 3 then adds 0x30: a byte of 0xA0 becomes
    // 0xB0. The pages take the low three bits of byte 20, so 5 becomes 4.
    expected[at + 15] = static_cast<uint8_t>((expected[at + 15] & 0x8F) | 3 << 4);
    expected[at + 20] = static_cast<uint8_t>((expected[at + 20] & 0xF8) | 4);
  }
  // Only the two fields changed, every other byte of the list stands.
  ASSERT_EQ(after.size(), expected.size());
  for (size_t i = 0; i < after.size(); ++i) EXPECT_EQ(after[i], expected[i]) << "byte " << i;
}

}  // namespace
}  // namespace orvandel::testing

namespace orvandel::testing {
namespace {

// The staff's cells up to and with the end marker.
std::vector<uint8_t> SequenceBytes(int32_t n) {
  const Ptr32 first = SeqEvents(n);
  const Ptr32 end = ListEndMarker(ListSpan(first));
  EXPECT_NE(end, 0u);
  // The range ends one cell past the end marker's address, so the marker itself is compared as
  // well, and a list of another length gives a vector of another size.
  return std::vector<uint8_t>(host::HostPtr(first), host::HostPtr(end + kEventCellSize));
}

TEST_F(GlobalTextParamTest, EditsOfGlobalTextsUndoInOneStepToTheExactBytes) {
  ShowCells(Join({NoteAt(0, 60, 480), Meta(480, 60, 0, 3)}));
  const auto g = PutGlobals({{"Title", 2, 1}, {"Footer", 4, 5}});
  // Each case makes several edits after a single gathering, so they share one step and one DoUndo
  // has to take all of them back.
  struct Case {
    const char* what;
    std::vector<int> staff;  // selected events of the staff besides both global texts
    int set;
    std::vector<std::vector<int>> edits;  // row, new value, old value
  } cases[] = {
      // Zone, pages and the vertical offset of the global texts.
      {"global texts", {}, 9, {{4, 3, 2}, {3, 4, 1}, {1, 12, 0}}},
      // A staff text with them: the offsets reach both lists.
      {"a staff text and the global texts", {1}, 2, {{1, -8, 0}, {2, 20, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Select({});
    const auto e = EventsOf();
    for (int i : c.staff) SetCellSelected(e[static_cast<size_t>(i)], true);
    for (Ptr32 t : g) SetCellSelected(t, true);
    // Both lists are recorded in each case, so the first one also proves that edits of global
    // texts, and their undo, leave the staff as it was.
    const std::vector<uint8_t> listBefore = ListBytes();
    const std::vector<uint8_t> staffBefore = SequenceBytes(n_);
    UpdateScoreParamState(W(), false);
    ASSERT_EQ(ParamStateOf(W()).Set(), c.set);
    for (const std::vector<int>& x : c.edits) ApplyObjectParamIn(W(), x[0], x[1], x[2], true);
    // Had the edits changed nothing, the comparison after the undo would hold without proving
    // anything.
    ASSERT_NE(ListBytes(), listBefore) << "the edits reached the global texts";
    if (!c.staff.empty()) {
      ASSERT_NE(SequenceBytes(n_), staffBefore);
    }
    // A selected global text makes it this kind of step even when a staff text is edited too, and
    // the step must then restore both lists.
    EXPECT_EQ(UndoStepType(), kUndoGlobalTexts);
    DoUndo();
    EXPECT_EQ(ListBytes(), listBefore);
    EXPECT_EQ(SequenceBytes(n_), staffBefore);
  }
  // Without a selected global text the step is the shown sequence's alone.
  Select({1});
  // The global texts are still selected from the last case, and the step would otherwise be of
  // their kind again.
  for (Ptr32 t : g) SetCellSelected(t, false);
  UpdateScoreParamState(W(), false);
  ApplyObjectParamIn(W(), 1, 4, 0, true);
  EXPECT_EQ(UndoStepType(), kUndoFolderHeader);
}

}  // namespace
}  // namespace orvandel::testing
