// The matrix window on the screen: the key axis (row heights, the pitch
// under a y, the scroll to a pitch), the velocity colours and lines, the
// bars at zoom 5 and 12 checked at their computed rows and columns, the
// selected-only pass, the walk that ends past the clip, notes without a
// length, the hit walk's note items and the keyboard column.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include <vector>

#include "editors/arrange/arrange_window.h"
#include "editors/common/draw_flags.h"
#include "editors/common/window_sequences.h"
#include "editors/matrix/matrix_notes.h"
#include "editors/matrix/matrix_window.h"
#include "forms/walk_context.h"
#include "platform/offscreen_buffer.h"
#include "platform/window_manager.h"
#include "song/change_notices.h"
#include "song/environment_object.h"
#include "song/environment_objects.h"
#include "song/event_cells.h"
#include "song/event_value_changes.h"
#include "song/sequence_header.h"
#include "tests/editors/matrix/matrix_fixture.h"

namespace orvandel::testing {
namespace {

// ---- the key axis ----

TEST(MatrixKeyAxis, RowHeightsByZoomAndPitchRowsRoundTrip) {
  const int heights[] = {3, 4, 5, 6, 7, 8, 10, 16};
  for (int zoom = 5; zoom <= 12; ++zoom) EXPECT_EQ(MatrixRowHeight(zoom), heights[zoom - 5]) << zoom;
  EXPECT_EQ(MatrixRowHeight(0), 3) << "a byte below the range takes its first step";
  EXPECT_EQ(MatrixRowHeight(200), 16);
}

TEST(MatrixKeyAxis, VelocityColoursBySixteens) {
  struct Case {
    int velocity, entry;
  };
  const Case cases[] = {{0, 7},   {15, 7},  {16, 10}, {31, 10}, {32, 12},  {47, 12}, {48, 14}, {63, 14},
                        {64, 17}, {79, 17}, {80, 21}, {95, 21}, {96, 23}, {111, 23}, {112, 1}, {127, 1}, {255, 1}};
  for (const Case& c : cases) EXPECT_EQ(VelocityColourEntry(c.velocity), c.entry) << c.velocity;
}

TEST(MatrixKeyAxis, ScrollTargetOfAPitch) {
  struct Case {
    int32_t scroll, visible;
    int h, pitch;
    int32_t target;  // -1: already visible
  };
  const Case cases[] = {
      {500, 200, 16, 127, 0},            // the top row: back to 0
      {0, 200, 16, 127, -1},             // already at the top
      {0, 200, 16, 116, -1},             // row 11 x 16 = 176 .. 192 inside 0 .. 200
      {0, 200, 16, 115, 192 - 92},       // row 192 .. 208 sticks out: centred
      {1000, 200, 16, 0, 2032 - 92},     // the last row
      {0, 100, 3, 60, 67 * 3 - 48},      // zoom 5
      {2000, 0, 16, 60, 67 * 16 + 8},    // no visible height: the row alone
  };
  for (const Case& c : cases)
    EXPECT_EQ(PitchScrollTarget(c.scroll, c.visible, c.h, c.pitch), c.target) << c.scroll << " " << c.pitch;
}

TEST(MatrixKeyAxis, VelocityLineLengthAndRows) {
  struct Case {
    NoteBar bar;
    VelocityLine line;
  };
  const Case cases[] = {
      {{10, 20, 100, 16, 127, false, true}, {14, 24, 1, 92}},   // 92 x 127 / 128 + 1
      {{10, 20, 100, 16, 127, false, false}, {14, 23, 2, 92}},  // coloured, unselected: two rows
      {{10, 20, 100, 16, 127, true, false}, {14, 24, 1, 92}},
      {{10, 20, 100, 7, 0, false, true}, {14, 24, 1, 1}},       // velocity 0: one pixel
      {{10, 20, 100, 6, 127, false, true}, {0, 0, 0, 0}},       // 6 rows: no line
      {{10, 20, 4, 16, 127, false, true}, {14, 24, 1, 1}},      // narrower than the inset
  };
  for (const Case& c : cases) {
    const VelocityLine line = VelocityLineOf(c.bar);
    EXPECT_EQ(line.length, c.line.length) << c.bar.w << " " << c.bar.h;
    EXPECT_EQ(line.rows, c.line.rows) << c.bar.w << " " << c.bar.h;
    if (c.line.length > 0) {
      EXPECT_EQ(line.x, c.line.x);
      EXPECT_EQ(line.firstRow, c.line.firstRow);
    }
  }
  EXPECT_EQ(NoteBarStyle(false, true), 0xA008);
  EXPECT_EQ(NoteBarStyle(true, true), 0xA00F);
  EXPECT_EQ(NoteBarStyle(false, false), 0x7008);
  EXPECT_EQ(NoteBarStyle(true, false), 0x900F);
}

// ---- the window ----

class MatrixDrawingTest : public MatrixWindowFixture {
 protected:
  void SetUp() override {
    MatrixWindowFixture::SetUp();
    seq = NewSeqWith({Note(Bar(1), 60, 64), Length(kBar), Note(Bar(2), 62, 127, true), Length(kBar),
                      Note(Bar(3), 64, 15), Length(kBar), Note(Bar(3), 66, 100), {kNoLengthCell, 0}});
  }
  void StopInput() override {
    SetNoteBarObserver(nullptr);
    WalkEndItemCallback() = nullptr;
  }
  void ShowZoom(int zoom, bool white) {
    EditorWindowRef w(Window());
    w.SetZoomV(static_cast<uint8_t>(zoom));
    w.SetZoomH(12);
    w.SetScrollX(0);
    w.SetViewByte(3, white ? kMatrixWhiteBackground : 0);
    w.SetScrollY(0);
    ScrollToPitch(Window(), 0, 62, false);
    Redraw();
  }
  int32_t seq = 0;
};

TEST_F(MatrixDrawingTest, ANewWindowGetsTheKeyboardColumnRulerAndNotesOnlyFilter) {
  Open(seq);
  Redraw();
  EditorFrameRef w(Window());
  EXPECT_EQ(w.TrackListWidth(), kMatrixKeyboardWidth);
  EXPECT_EQ(w.HeaderHeight(), kMatrixRulerHeight);
  EXPECT_EQ(static_cast<int16_t>(EditorWindowRef(Window()).ViewWord()), kMatrixKindMask);
  EXPECT_EQ(static_cast<int>(EditorWindowRef(Window()).CachedHeight()), 128 * MatrixRowHeight(Window()));
  // The template was scrolled so that the first note's row shows.
  const FrameRect box = Content();
  EXPECT_GE(RowY(60), box.y);
  EXPECT_LE(RowY(60) + MatrixRowHeight(Window()), box.y + box.h);
}

TEST_F(MatrixDrawingTest, BarsAtZoomTwelveOnTheColouredBackground) {
  Open(seq);
  ShowZoom(12, false);
  const int h = 16;
  // Velocity 64: colour 17, its two velocity rows at y + 3 and y + 4.
  const int y60 = RowY(60), x1 = XOf(Bar(1)), w = XOf(Bar(2)) - x1;
  EXPECT_EQ(At(x1 + w / 2, y60 + 10), EntryRgb(17));
  const int line = (w - 8) * 64 / 128 + 1;
  EXPECT_EQ(At(x1 + 4, y60 + 3), 0u);
  EXPECT_EQ(At(x1 + 4 + line - 1, y60 + 4), 0u);
  EXPECT_EQ(At(x1 + 4 + line + 1, y60 + 4), EntryRgb(17)) << "the line ends at its length";
  // The selected note (velocity 127): filled in the text colour, its line
  // in the velocity colour on row y + 4.
  const int y62 = RowY(62), x2 = XOf(Bar(2));
  EXPECT_EQ(At(x2 + w / 2, y62 + 10), 0u);
  EXPECT_EQ(At(x2 + 4, y62 + 4), EntryRgb(1));
  // Velocity 15: colour 7.
  EXPECT_EQ(At(XOf(Bar(3)) + w / 2, RowY(64) + 10), EntryRgb(7));
  // The note without a length is not drawn: its row stays background.
  EXPECT_NE(At(XOf(Bar(3)) + 2, RowY(66) + h / 2), EntryRgb(21));
  // Between the bars' rows nothing is drawn (row 61 lies between them).
  EXPECT_NE(At(x1 + w / 2, RowY(61) + h / 2), EntryRgb(17));
}

TEST_F(MatrixDrawingTest, BarsAtZoomFiveArePlainBoxes) {
  Open(seq);
  ShowZoom(5, true);
  const int y60 = RowY(60), x1 = XOf(Bar(1)), w = XOf(Bar(2)) - x1;
  // Rows of 3 pixels: the box (x, y, w, 2) in the velocity colour, no line.
  EXPECT_EQ(At(x1 + 1, y60), EntryRgb(17));
  EXPECT_EQ(At(x1 + w / 2, y60 + 1), EntryRgb(17));
  EXPECT_NE(At(x1 + w / 2, y60 + 2), EntryRgb(17)) << "the row's last pixel stays free";
  // The selected one in the text colour.
  EXPECT_EQ(At(XOf(Bar(2)) + w / 2, RowY(62)), 0u);
}

TEST_F(MatrixDrawingTest, KeyboardColumnAndGridAreDrawn) {
  Open(seq);
  EditorWindowRef(Window()).SetViewByte(3, kMatrixGrid);
  ShowZoom(12, true);
  const FrameRect box = Content();
  const int list = EditorFrameRef(Window()).TrackListWidth();
  // The keyboard column: black and white keys side by side.
  EXPECT_GT(InkOf(Pixels(record, box.x - list + 2, box.y, list - 4, 64)), 20);
  // The bar line of bar 5 in a row no note uses.
  const int x5 = XOf(Bar(5));
  const int y = RowY(63) + 5;
  ASSERT_GT(y, box.y);
  EXPECT_NE(At(x5, y), At(x5 + 3, y)) << "the bar line";
  EXPECT_NE(At(x5 + 12, y), At(x5 + 15, y)) << "a beat line at zoom 12";
  EXPECT_NE(At(x5 + 12, y), At(x5, y)) << "beats lighter than bars";
}

TEST_F(MatrixDrawingTest, TheKeyboardNamesTheKeysOfAMappedInstrument) {
  const int32_t drums = 68;
  ASSERT_NE(AllocEnvironmentObject(5, -1, drums, 0), 0u);
  Ptr32 object = GetEnvObject(drums);
  ASSERT_NE(object, 0u);
  InitMappedInstrument(object, -1);
  auto name = [&](int key, const char* text) {
    uint8_t* field = MappedPartRef(object).Row(static_cast<uint32_t>(key)).NameField();
    std::memset(field, 0, kKeyRowNameBytes);
    std::memcpy(field, text, std::strlen(text));
  };
  Open(seq);
  host::MoveWindow(record->window, 0, 0, 700, 640, host::TRUE);
  host::automation::RunUntilIdle();
  ShowZoom(12, true);
  EditorWindowRef(Window()).SetScrollY(PitchRowOffset(Window(), 52));
  const FrameRect box = Content();
  const int list = EditorFrameRef(Window()).TrackListWidth();
  // The label of the octave's C sits at its bottom row (36), of its F just
  // above the F's label line; the octave above (C 48) for comparison.
  auto column = [&](int topPitch, int bottomPitch) {
    Redraw();
    return Pixels(record, box.x - list + 2, RowY(topPitch), list - 4, RowY(bottomPitch) + 16 - RowY(topPitch));
  };
  ASSERT_GE(RowY(48), box.y);
  ASSERT_LE(RowY(36) + 16, box.y + box.h);
  const auto plainC = column(38, 36), plainAbove = column(50, 48);
  SequenceRef(GetSeqPtr(seq)).SetInstrument(static_cast<int16_t>(drums));
  name(36, "Kick");
  name(48, "Tom");
  const auto kick = column(38, 36), tomAbove = column(50, 48);
  name(36, "Rimshot");
  const auto rim = column(38, 36), tomAgain = column(50, 48);
  EXPECT_NE(kick, plainC) << "the key's name instead of the note name";
  EXPECT_NE(rim, kick) << "the name comes from the key's row";
  EXPECT_NE(tomAbove, plainAbove);
  EXPECT_EQ(tomAgain, tomAbove) << "another key's row leaves the label alone";
  // A plain instrument again: the note names come back.
  SequenceRef(GetSeqPtr(seq)).SetInstrument(0);
  EXPECT_EQ(column(38, 36), plainC);
}

struct Recorded {
  std::vector<NoteBar> bars;
};
Recorded& Log() {
  static Recorded log;
  return log;
}
void Record(const NoteBar& bar, Ptr32) { Log().bars.push_back(bar); }

TEST_F(MatrixDrawingTest, TheSelectedOnlyPassDrawsOnlySelectedNotes) {
  Open(seq);
  ShowZoom(12, true);
  SetNoteBarObserver(&Record);
  Log().bars.clear();
  RedrawMatrixContent(Window(), kMatrixDrawSelected);
  ASSERT_EQ(Log().bars.size(), 1u);
  EXPECT_TRUE(Log().bars[0].selected);
  EXPECT_EQ(Log().bars[0].velocity, 127);
  EXPECT_EQ(Log().bars[0].y, RowY(62));
  Log().bars.clear();
  RedrawMatrixContent(Window(), kMatrixDrawNotes);
  EXPECT_EQ(Log().bars.size(), 3u) << "every note with a length";
}

std::vector<int>& NestingAtBars() {
  static std::vector<int> nesting;
  return nesting;
}
void RecordNesting(const NoteBar&, Ptr32) { NestingAtBars().push_back(OffscreenNesting()); }
// A content redraw with the window's own drawing port, as its handlers draw.
uint16_t& PassFlags() {
  static uint16_t flags = 0;
  return flags;
}
void RedrawPass() { RedrawMatrixContent(CurrentEditorWindow(), PassFlags()); }

TEST_F(MatrixDrawingTest, PassesFiveAndSixDrawOffscreenAndShowTheSamePicture) {
  Open(seq);
  ShowZoom(12, true);
  const FrameRect box = Content();
  // The content without its last column, which the frame's edge shares.
  const auto shown = Pixels(record, box.x, box.y, box.w - 1, box.h);
  SetNoteBarObserver(&RecordNesting);
  struct Case {
    uint16_t flags;
    bool offscreen;
  };
  const Case cases[] = {{kMatrixDrawNotes, false}, {kMatrixOffscreenErase, true}, {kMatrixOffscreenPass, true},
                        {kMatrixDrawSelected, false}, {0x0085, false}};
  int outside = -1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    EXPECT_EQ(IsOffscreenPass(c.flags), c.offscreen);
    NestingAtBars().clear();
    PassFlags() = c.flags;
    CallWindowHandler(record, &RedrawPass);
    ASSERT_FALSE(NestingAtBars().empty());
    if (outside < 0) outside = NestingAtBars().front();
    for (int n : NestingAtBars()) EXPECT_EQ(n, outside + (c.offscreen ? 1 : 0));
    EXPECT_EQ(OffscreenNesting(), 0) << "every bracket closed";
  }
  // The buffer reaches the window: the erase-and-draw pass shows what the
  // full redraw showed.
  PassFlags() = kMatrixOffscreenErase;
  CallWindowHandler(record, &RedrawPass);
  EXPECT_EQ(Pixels(record, box.x, box.y, box.w - 1, box.h), shown);
}

TEST_F(MatrixDrawingTest, TheWalkEndsAtTheFirstNotePastTheClip) {
  // Two hundred notes a bar apart: only the first few lie in the window.
  std::vector<Cell> cells;
  for (int i = 0; i < 200; ++i) {
    cells.push_back(Note(Bar(1 + i), 60, 90));
    cells.push_back(Length(kBeat));
  }
  const int32_t many = NewSeqWith(cells);
  Open(many);
  ShowZoom(12, true);
  SetNoteBarObserver(&Record);
  Log().bars.clear();
  RedrawMatrixContent(Window(), kMatrixDrawNotes);
  const MatrixWalkStats stats = LastMatrixWalk();
  EXPECT_TRUE(stats.endedPastClip);
  EXPECT_LT(stats.visited, 40);
  EXPECT_EQ(stats.drawn, static_cast<int>(Log().bars.size()));
  // Every bar drawn starts left of the clip's right edge plus the margin.
  const FrameRect box = Content();
  for (const NoteBar& bar : Log().bars) EXPECT_LE(bar.x, box.x + box.w + kMatrixClipMargin);
  // Scrolled right: the notes left of the clip less the margin are skipped.
  EditorWindowRef(Window()).SetScrollX(2000);
  Log().bars.clear();
  RedrawMatrixContent(Window(), kMatrixDrawNotes);
  ASSERT_FALSE(Log().bars.empty());
  for (const NoteBar& bar : Log().bars) EXPECT_GE(bar.x + bar.w, box.x - kMatrixClipMargin);
}

// Two hundred notes a bar apart on pitch 60, each a beat long, with a
// note on pitch 62 behind the one of bar `at` (a beat long unless given),
// and the window scrolled so that bar 100 is at the content's left edge.
class MatrixReachTest : public MatrixDrawingTest {
 protected:
  int32_t Open200(int at, int32_t length = kBeat) {
    std::vector<Cell> cells;
    for (int i = 1; i <= 200; ++i) {
      cells.push_back(Note(Bar(i), 60, 90));
      cells.push_back(Length(kBeat));
      if (i != at) continue;
      cells.push_back(Note(Bar(i), 62, 90));
      cells.push_back(Length(length));
    }
    const int32_t many = NewSeqWith(cells);
    Open(many);
    ShowZoom(12, true);
    EditorWindowRef(Window()).SetScrollX(XOf(Bar(100)) - Content().x);
    SetNoteBarObserver(&Record);
    return many;
  }
  // The bars of a notes pass.
  std::vector<NoteBar> Drawn() {
    Log().bars.clear();
    RedrawMatrixContent(Window(), kMatrixDrawNotes);
    return Log().bars;
  }
  int OnRow(const std::vector<NoteBar>& bars, int pitch) {
    return static_cast<int>(std::count_if(bars.begin(), bars.end(), [&](const NoteBar& b) { return b.y == RowY(pitch); }));
  }
  // The pitch-60 notes whose bar lies within the clip and its margin, as a
  // walk over every note would find them.
  int ExpectedOnRow60() {
    const FrameRect box = Content();
    int n = 0;
    for (int i = 1; i <= 200; ++i) {
      const int x0 = XOf(Bar(i)), x1 = XOf(Bar(i) + kBeat);
      if (x1 >= box.x - kMatrixClipMargin && x0 <= box.x + box.w + kMatrixClipMargin) ++n;
    }
    return n;
  }
  // The pitch-60 notes up to the first that starts right of the clip and
  // its margin.
  int NotesUpToPastTheClip() {
    const FrameRect box = Content();
    int n = 0;
    for (int i = 1; i <= 200 && XOf(Bar(i)) <= box.x + box.w + kMatrixClipMargin; ++i) ++n;
    return n + 1;
  }
  // Where the note on pitch 62 is.
  Ptr32 Note62(int32_t many) {
    const Ptr32 list = SeqEvents(many);
    const CellSpan span = ListSpan(list);
    for (Ptr32 c = SkipContinuations(span, list); !IsListEnd(span, c); c = NextEvent(span, c))
      if ((CellStatus(c) & 0xF0) == 0x90 && Data1OfWord(CellData(c)) == 62) return c;
    return 0;
  }
};

TEST_F(MatrixReachTest, TheWalkStartsNearTheClipAndStillDrawsALongNoteFromFarBefore) {
  // A note at bar 50 sixty bars long reaches into the view from 50 bars
  // before it.
  Open200(50, 60 * kBar);
  const std::vector<NoteBar> bars = Drawn();
  EXPECT_EQ(OnRow(bars, 62), 1) << "the long note";
  EXPECT_EQ(OnRow(bars, 60), ExpectedOnRow60());
  // A walk from the list's first event meets every note up to the first
  // past the clip; this one began at bar 37 or so.
  EXPECT_LT(LastMatrixWalk().visited, NotesUpToPastTheClip() - 30);
  // Short notes only: the walk begins just before the clip.
  CloseWindows();
  Open200(10);
  const std::vector<NoteBar> shortOnes = Drawn();
  EXPECT_EQ(OnRow(shortOnes, 62), 0);
  EXPECT_EQ(OnRow(shortOnes, 60), ExpectedOnRow60());
  EXPECT_LT(LastMatrixWalk().visited, 40);
}

TEST_F(MatrixReachTest, ANoteLengthenedByAnEditIsDrawnWhereItNowReaches) {
  const int32_t many = Open200(10);
  ASSERT_EQ(OnRow(Drawn(), 62), 0);
  // The length tool's edit: the value change, then its notice.
  const Ptr32 note = Note62(many);
  ASSERT_NE(note, 0u);
  ASSERT_EQ(ChangeEventValue(note, 95 * kBar / 256, kValueLength | kValueAbsolute), 0);
  PostChangeNotice(CN_SEQUENCE_CONTENT, 0, many, 0, note, 0);
  const std::vector<NoteBar> longer = Drawn();
  EXPECT_EQ(OnRow(longer, 62), 1);
  EXPECT_EQ(OnRow(longer, 60), ExpectedOnRow60());
  // Shortened again: gone from the view.
  ASSERT_EQ(ChangeEventValue(Note62(many), kBeat / 256, kValueLength | kValueAbsolute), 0);
  PostChangeNotice(CN_SEQUENCE_CONTENT, 0, many, 0, Note62(many), 0);
  EXPECT_EQ(OnRow(Drawn(), 62), 0);
}

TEST_F(MatrixReachTest, ALengthWrittenWithoutANoticeOnANoteInViewMakesTheWalkTakeTheNotesBefore) {
  const int32_t many = Open200(10);
  ASSERT_EQ(OnRow(Drawn(), 62), 0);
  // Both lengths written straight into their cells, no notice: the note in
  // view is longer than any the window measured, so the notes before the
  // walk's start are looked at too.
  const Ptr32 note = Note62(many);
  SetCellWord(note + kEventCellSize, MakeNoteLengthCell(95 * kBar, 0x80));
  const Ptr32 inView = SeqEvents(many) + 2 * kEventCellSize * 101;  // the pitch-60 note of bar 101
  ASSERT_EQ(PositionOfWord(CellWord(inView)), Bar(101));
  SetCellWord(inView + kEventCellSize, MakeNoteLengthCell(96 * kBar, 0x80));
  EXPECT_EQ(OnRow(Drawn(), 62), 1);
  // And the next redraw measures the list again.
  EXPECT_EQ(OnRow(Drawn(), 62), 1);
}

struct MatrixItemsMet {
  std::vector<Ptr32> notes;
  int empty = 0, keyboard = 0;
};
MatrixItemsMet& Items() {
  static MatrixItemsMet met;
  return met;
}
int Meet(SpecItem* item, int, int, DataPtr data) {
  if (item == MatrixNoteItem()) Items().notes.push_back(host::ToAddr32(data));
  if (item == MatrixEmptyItem()) ++Items().empty;
  if (item == MatrixKeyboardItem()) ++Items().keyboard;
  return 0;
}

TEST_F(MatrixDrawingTest, TheHitWalkOffersTheEmptyAreaThenEveryVisibleNote) {
  Open(seq);
  ShowZoom(12, true);
  Items() = MatrixItemsMet{};
  WalkContext& walk = Walk();
  const WalkContext saved = walk;
  walk.drawing = 0;
  const FrameRect box = Content();
  walk.clipLeft = box.x, walk.clipTop = box.y, walk.clipRight = box.x + box.w, walk.clipBottom = box.y + box.h;
  walk.w = static_cast<int16_t>(box.w);
  walk.h = static_cast<int16_t>(box.h);
  WalkEndItemCallback() = &Meet;
  DrawMatrixNotes(Window(), box.x, box.y, seq, kDrawFlagsDefault);
  walk.w = 50;
  DrawMatrixKeyboard(Window(), box.x - 50, box.y, nullptr);
  WalkEndItemCallback() = nullptr;
  walk = saved;
  EXPECT_EQ(Items().empty, 1);
  EXPECT_EQ(Items().keyboard, 1);
  ASSERT_EQ(Items().notes.size(), 3u);
  EXPECT_EQ(Data1OfWord(CellData(Items().notes[0])), 60);
  EXPECT_EQ(Data1OfWord(CellData(Items().notes[2])), 64);
}

TEST_F(MatrixDrawingTest, PitchAtYAnswersTheRowsAndHoldsOutsideThem) {
  Open(seq);
  ShowZoom(10, true);
  const FrameRect box = Content();
  const int h = MatrixRowHeight(Window());
  for (int pitch : {0, 1, 59, 60, 61, 126, 127}) {
    EXPECT_EQ(PitchAtY(Window(), box.y, RowY(pitch)), pitch) << "first pixel of " << pitch;
    EXPECT_EQ(PitchAtY(Window(), box.y, RowY(pitch) + h - 1), pitch) << "last pixel of " << pitch;
  }
  EXPECT_EQ(PitchAtY(Window(), box.y, RowY(127) - 500), 127);
  EXPECT_EQ(PitchAtY(Window(), box.y, RowY(0) + 500), 0);
  EXPECT_EQ(PitchAtY(Window(), RowY(60) + 1), 60) << "with the window's own content box";
}

// The side column's corner: the catch switch and the link switch (21 x 21,
// bound to the window's catch and link bits) and, with the view bit, the
// sunken song-setting field at the column's right edge.
TEST_F(MatrixDrawingTest, TheSideColumnShowsTheSwitchesAndTheSongField) {
  Open(seq);
  EditorWindowRef w(Window());
  w.SetLeftHeaderWidth(120);
  w.SetViewByte(3, kMatrixSongFieldBit);
  w.SetViewByte(4, 0);
  Redraw();
  const FrameRect content = Content();
  EditorFrameRef f(Window());
  const int cx = content.x - f.TrackListWidth() - f.LeftHeaderWidth();
  const int cy = content.y - f.HeaderHeight();
  auto shot = [&](int x, int y, int wd, int ht) {
    std::vector<host::COLORREF> px;
    for (int j = 0; j < ht; ++j)
      for (int i = 0; i < wd; ++i) px.push_back(At(x + i, y + j));
    return px;
  };
  const int catchX = cx + kCatchSwitchInset, linkX = catchX + kMatrixLinkSwitchOffset, top = cy + kCatchSwitchInset;
  const std::vector<host::COLORREF> catchOff = shot(catchX, top, kCatchSwitchSize, kCatchSwitchSize);
  const std::vector<host::COLORREF> linkOff = shot(linkX, top, kLinkSwitchSize, kLinkSwitchSize);
  const host::COLORREF background = At(cx + 2, cy + f.HeaderHeight() - 4);
  EXPECT_NE(std::count(catchOff.begin(), catchOff.end(), background), static_cast<long>(catchOff.size()))
      << "the catch switch is drawn";
  EXPECT_NE(std::count(linkOff.begin(), linkOff.end(), background), static_cast<long>(linkOff.size()))
      << "the link switch is drawn";
  // Each switch shows its own bit.
  w.SetViewByte(4, kLinkCatch);
  Redraw();
  EXPECT_NE(shot(catchX, top, kCatchSwitchSize, kCatchSwitchSize), catchOff);
  EXPECT_EQ(shot(linkX, top, kLinkSwitchSize, kLinkSwitchSize), linkOff);
  w.SetViewByte(4, kLinkArrangeSelection);
  Redraw();
  EXPECT_EQ(shot(catchX, top, kCatchSwitchSize, kCatchSwitchSize), catchOff);
  EXPECT_NE(shot(linkX, top, kLinkSwitchSize, kLinkSwitchSize), linkOff);
  // The field: three character widths, its right end 3 pixels in from the
  // column's right edge, level with the switches and right of them.
  const FrameRect field = MatrixSongFieldBox(Window(), cx, cy);
  ASSERT_GT(field.w, 0);
  EXPECT_EQ(field.x + field.w, cx + f.LeftHeaderWidth() - 3);
  EXPECT_EQ(field.y, top);
  EXPECT_EQ(field.h, kCatchSwitchSize);
  EXPECT_GT(field.x, linkX + kLinkSwitchSize);
  const std::vector<host::COLORREF> withField = shot(field.x - 1, field.y - 1, field.w + 2, field.h + 2);
  // The sunken frame one pixel outside the box differs from its inside.
  EXPECT_NE(At(field.x - 1, field.y + field.h / 2), At(field.x + field.w / 2, field.y + field.h / 2));
  EXPECT_NE(At(field.x + field.w / 2, field.y - 1), At(field.x + field.w / 2, field.y + field.h / 2));
  // Without the bit: no field (the corner shows the transport instead).
  w.SetViewByte(3, 0);
  EXPECT_EQ(MatrixSongFieldBox(Window(), cx, cy).w, 0);
  Redraw();
  EXPECT_NE(shot(field.x - 1, field.y - 1, field.w + 2, field.h + 2), withField);
  // A header under 12 pixels shows no field.
  w.SetViewByte(3, kMatrixSongFieldBit);
  f.SetHeaderHeight(11);
  EXPECT_EQ(MatrixSongFieldBox(Window(), cx, cy).w, 0);
  f.SetHeaderHeight(kMatrixRulerHeight);
}

}  // namespace
}  // namespace orvandel::testing
