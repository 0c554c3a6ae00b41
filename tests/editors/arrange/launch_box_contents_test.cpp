// What tall Launch boxes show inside: the alias text (and the orphan's),
// the parameter row's fields side by side through the walk, the events in
// miniature (note glyphs by pitch, group lines, controller and pitch-bend
// bars), and the live display of recorded events on the record track.
#include "editors/arrange/launch_box_contents.h"

#include "song/slot_pool.h"
#include "tests/editors/arrange/launch_box_support.h"

namespace orvandel::testing {
namespace {


class LaunchContentsTest : public ArrangeDrawingTest {
 protected:
  // Appends cells to a sequence in front of its end marker.
  void AddCells(int32_t seq, const std::vector<std::pair<uint32_t, uint16_t>>& cells) {
    dirty();
    Ptr32 first = SeqEvents(seq);
    const uint32_t at = first - GetSeqPtr(seq);
    ASSERT_EQ(InsertEventSpace(first, static_cast<int32_t>(cells.size())), 0);
    first = GetSeqPtr(seq) + at;
    for (size_t i = 0; i < cells.size(); ++i) {
      host::Store32(first + i * kEventCellSize, 0, cells[i].first);
      host::Store16(first + i * kEventCellSize, 4, cells[i].second);
    }
    EndSongEdit();
  }
  static uint32_t At(int beat, uint8_t status) {
    return static_cast<uint32_t>(kBarOnePosition + (beat * 960 << 8)) | status;
  }
  static std::pair<uint32_t, uint16_t> NoteAt(int beat, int pitch) {
    return {At(beat, 0x90), static_cast<uint16_t>(pitch << 8 | 100)};
  }
  static std::pair<uint32_t, uint16_t> LengthCell() { return {0xFFFF1080u, 0}; }
  int BlackIn(int x0, int y0, int w, int h) {
    int n = 0;
    for (int j = y0; j < y0 + h; ++j)
      for (int i = x0; i < x0 + w; ++i) n += Pixel(i, j) == kBlack;
    return n;
  }
};

TEST_F(LaunchContentsTest, AliasTextNamesTheSourceAndItsPlace) {
  const int32_t source = Place(2, 3, 1, "Verse", 5);
  SequenceRef s(GetSeqPtr(source));
  s.SetTrackNumber(TrackWord(2));
  s.SetAbsoluteStart(kBarOnePosition + 2 * kBar);
  s.SetParent(folder);
  SequenceRef(GetSeqPtr(folder)).SetMarkedName(' ', "Song");
  ASSERT_GT(folder, 4);
  AliasText one = AliasTextOf(source, false);
  EXPECT_STREQ(one.first, "-> Verse, Track 2, Bar 3 in Song");
  EXPECT_STREQ(one.second, "");
  AliasText two = AliasTextOf(source, true);
  EXPECT_STREQ(two.first, "-> Verse, Track 2, Bar 3");
  EXPECT_STREQ(two.second, "in Song");
  // The root's parents (numbers 4 and below) are not named.
  s.SetParent(4);
  EXPECT_STREQ(AliasTextOf(source, true).second, "");
  // A slot without a sequence, or a number outside the song's slots.
  EXPECT_STREQ(AliasTextOf(32760, false).first, "*Orphan Alias!");
  EXPECT_STREQ(AliasTextOf(-8, false).first, "*Orphan Alias!");
  DeleteSequence(source);
  EXPECT_STREQ(AliasTextOf(source, false).first, "*Orphan Alias!");
}

TEST_F(LaunchContentsTest, TallAliasBoxesShowTheirTextAndOrphansTheirs) {
  rowHeight = 36;
  const int32_t source = Place(1, 1, 2, "Verse", 6);
  const int32_t alias = Place(2, 1, 2, "Alias", 6);
  const int32_t orphan = Place(3, 1, 2, "Orphan", 6);
  SequenceRef(GetSeqPtr(alias)).SetAlias(source);
  SequenceRef(GetSeqPtr(orphan)).SetAlias(32760);
  DrawRows();
  // The interior below the name line holds text for both aliases and is
  // blank in the plain sequence's box (no events).
  const int x = BarX(1) + 2, w = 2 * kBarPixels - 4;
  EXPECT_EQ(BlackIn(x, RowY(1) + 17, w, 14), 0);
  EXPECT_GT(BlackIn(x, RowY(2) + 17, w, 14), 10);
  EXPECT_GT(BlackIn(x, RowY(3) + 17, w, 14), 10);
  // The separator under the name line of unselected boxes.
  EXPECT_EQ(Pixel(BarX(1) + 20, RowY(1) + 15), kBlack);
}

std::vector<std::tuple<int, int, int, int, int32_t, DataPtr>>& FieldsSeen() {
  static std::vector<std::tuple<int, int, int, int, int32_t, DataPtr>> seen;
  return seen;
}
int RecordField(SpecItem*, int x, int y, DataPtr data) {
  FieldsSeen().push_back({x, y, Walk().w, Walk().h, Walk().tag, data});
  return 0;
}

TEST_F(LaunchContentsTest, ParameterRowLaysFieldsSideBySideThroughTheWalk) {
  static RoutineItem field{SpecItem{kKindRoutineObject}, nullptr, nullptr};
  ParameterBoxRow rows[3] = {
      {field.spec(), 2, Text("Transpose"), 0, 0},
      {field.spec(), 4, Text("Velocity"), -4, kRowSecondData},
      {field.spec(), 6, Text("Delay"), 30, 0},
  };
  uint8_t block1[16] = {}, block2[16] = {};
  FieldsSeen().clear();
  Walk().drawing = 1;
  Walk().w = 400;
  Walk().h = 9;
  WalkEndItemCallback() = RecordField;
  SetFontSize(100);
  const int cw = Port().charWidth;
  const int end = DrawParameterRow(rows, 100, 50, block1, block2, 3, nullptr, nullptr);
  WalkEndItemCallback() = nullptr;
  ASSERT_EQ(FieldsSeen().size(), 3u);
  const int w1 = 60, w2 = 4 * cw, w3 = 30;
  EXPECT_EQ(std::get<0>(FieldsSeen()[0]), 122);
  EXPECT_EQ(std::get<0>(FieldsSeen()[1]), 122 + w1 + 26);
  EXPECT_EQ(std::get<0>(FieldsSeen()[2]), 122 + w1 + 26 + w2 + 26);
  EXPECT_EQ(end, 122 + w1 + w2 + w3 + 3 * 26);
  EXPECT_EQ(std::get<2>(FieldsSeen()[1]), w2) << "a negative width counts characters";
  for (int i = 0; i < 3; ++i) EXPECT_EQ(std::get<4>(FieldsSeen()[i]), i) << "the walk's tag is the row";
  EXPECT_EQ(std::get<5>(FieldsSeen()[0]), block1 + 2);
  EXPECT_EQ(std::get<5>(FieldsSeen()[1]), block2 + 4) << "flag 0x0200 takes the second block";
  EXPECT_EQ(std::get<5>(FieldsSeen()[2]), block1 + 6);
  // The top line and the three-letter labels are drawn.
  EXPECT_EQ(Pixel(150, 50), kBlack);
  EXPECT_GT(BlackIn(102, 51, 18, 8), 3);
  // Values stop at the clip's right edge; the count limits the rows.
  FieldsSeen().clear();
  WalkEndItemCallback() = RecordField;
  SetClip(0, 0, 122 + w1 + 26, kHeight);
  DrawParameterRow(rows, 100, 50, block1, block2, 3, nullptr, nullptr);
  EXPECT_EQ(FieldsSeen().size(), 1u);
  SetClip(0, 0, kWidth, kHeight);
  FieldsSeen().clear();
  DrawParameterRow(rows, 100, 50, block1, block2, 2, nullptr, nullptr);
  EXPECT_EQ(FieldsSeen().size(), 2u);
  FieldsSeen().clear();
  DrawParameterRow(rows, 100, 50, block1, block2, 9, nullptr, nullptr);
  EXPECT_EQ(FieldsSeen().size(), 3u) << "never more than the rows given";
  WalkEndItemCallback() = nullptr;
}

TEST_F(LaunchContentsTest, RowsOfTwentySevenShowTheParameterStrip) {
  rowHeight = 27;
  Place(1, 1, 2, "A", 6);
  DrawRows();
  // The strip's top line under the name line; the area below is erased.
  EXPECT_EQ(Pixel(BarX(1) + 40, RowY(1) + 16), kBlack);
  EXPECT_EQ(Pixel(BarX(1) + 40, RowY(1) + 22), kWhite);
}

TEST_F(LaunchContentsTest, MiniatureNotesByPitchWithGroupLines) {
  Walk().drawing = 1;
  Walk().w = 400;
  Walk().h = 30;
  const int32_t seq = Place(1, 1, 4, "A", 0);
  // Two notes a beat apart, then one three bars later: two groups.
  AddCells(seq, {NoteAt(0, 72), LengthCell(), NoteAt(1, 60), LengthCell(), NoteAt(13, 84), LengthCell()});
  DrawEventMiniature(10, 100, SeqEvents(seq), 0, 0);
  const int beat = kBarPixels / 4;
  // Pitch 72: (84 - 72) / 3 = 4 rows down, the small glyph (not above 10).
  EXPECT_EQ(Pixel(10 + 2, 100 + 4 + 1), kBlack);
  EXPECT_EQ(Pixel(10 + 2, 100 + 4 + 3), kWhite) << "three rows high";
  // Pitch 60: 8 rows down.
  EXPECT_EQ(Pixel(10 + beat + 2, 100 + 8 + 1), kBlack);
  // Pitch 84 at beat 13: the top row.
  EXPECT_EQ(Pixel(10 + 13 * beat + 2, 100 + 1), kBlack);
  // The first group is closed by three lines at y + 10 from its first x - 2
  // to its last x + 6.
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(Pixel(10 + beat, 100 + 10 + 2 * i), kBlack) << i;
    EXPECT_EQ(Pixel(10 + beat + 8, 100 + 10 + 2 * i), kWhite) << i;
  }
  EXPECT_EQ(Pixel(10 + beat, 100 + 11), kWhite);
}

TEST_F(LaunchContentsTest, MiniatureControllerAndPitchBendBars) {
  Walk().drawing = 1;
  Walk().w = 400;
  Walk().h = 40;
  const int32_t seq = Place(1, 1, 4, "A", 0);
  // A controller at 127 (full height), pitch bend at 0 (down from the
  // middle to the bottom ... by value x h / 127 - h / 2).
  AddCells(seq, {{At(2, 0xB0), static_cast<uint16_t>(7 << 8 | 127)}, {At(4, 0xE0), static_cast<uint16_t>(0)}});
  DrawEventMiniature(10, 100, SeqEvents(seq), 0, 0);
  const int beat = kBarPixels / 4;
  EXPECT_EQ(Pixel(10 + 2 * beat, 100 + 1), kBlack);
  EXPECT_EQ(Pixel(10 + 2 * beat, 100 + 39), kBlack);
  EXPECT_EQ(Pixel(10 + 4 * beat, 100 + 19), kWhite);
  EXPECT_EQ(Pixel(10 + 4 * beat, 100 + 25), kBlack);
  EXPECT_EQ(Pixel(10 + 4 * beat, 100 + 39), kBlack);
  // With flag bit 0 the area is not erased first.
  FillBox(300, 100, 4, 4);
  DrawEventMiniature(10, 100, SeqEvents(seq), 0, kMiniatureKeepArea);
  EXPECT_EQ(Pixel(301, 101), kBlack);
  DrawEventMiniature(10, 100, SeqEvents(seq), 0, 0);
  EXPECT_EQ(Pixel(301, 101), kWhite);
}

TEST_F(LaunchContentsTest, RecordedEventsAppearOnTheRecordTrackRow) {
  SongHeaderRef(song).SetRecordFolder(static_cast<int16_t>(folder));
  SongHeaderRef(song).SetRecordTrack(2);
  EditorWindowRef(window_->address()).SetZoomV(17);  // rows of 21
  const int32_t take = Place(1, 1, 4, "Take", 0);
  AddCells(take, {NoteAt(0, 72), LengthCell(), NoteAt(2, 72), LengthCell()});
  Ptr32 first = SeqEvents(take);
  Ptr32 last = first + 2 * kEventCellSize;
  const int top = GetTrackRowTop(window_->address(), 2);
  DrawRecordedEvents(first, last);
  const int beat = kBarPixels / 4;
  EXPECT_EQ(Pixel(BarX(1) + 2, top + 4 + 1), kBlack);
  EXPECT_EQ(Pixel(BarX(1) + 2 * beat + 2, top + 4 + 1), kBlack);
  EXPECT_FALSE(EditorWindowRef(window_->address()).PositionLineShown()) << "a hidden line stays hidden";
  // A window on another folder shows nothing.
  host::RECT all{0, 0, kWidth, kHeight};
  host::FillRect(Port().dc, &all, static_cast<host::HBRUSH>(host::GetStockObject(host::WHITE_BRUSH)));
  SongHeaderRef(song).SetRecordFolder(static_cast<int16_t>(SongHeaderRef(song).RootFolder()));
  DrawRecordedEvents(first, last);
  EXPECT_EQ(InkIn(0, 0, 300, 200), 0);
}

TEST_F(LaunchContentsTest, TakesOfThePoolAreFramedOnTheirTrackRows) {
  SongHeaderRef(song).SetRecordFolder(static_cast<int16_t>(folder));
  EditorWindowRef(window_->address()).SetZoomV(17);  // rows of 21
  SetActiveSong(song);
  RefillMasterpointerPool();
  const int32_t take = GivePooledSlotToTake(3);
  ASSERT_GT(take, 0);
  ASSERT_NE(GetOrCreateObject(kSequenceList, take, 0), 0u);
  AddCells(take, {NoteAt(4, 72), LengthCell(), NoteAt(8, 72), LengthCell()});
  const int beat = kBarPixels / 4;
  const int top = GetTrackRowTop(window_->address(), 3);
  Walk().drawing = 1;
  DrawRecordingTakes();
  // The frame from the first event's x to the last's + 6, its notes inside.
  EXPECT_EQ(Pixel(BarX(1) + 6 * beat, top + 1), kBlack);
  EXPECT_EQ(Pixel(BarX(1) + 8 * beat + 6, top + 10), kBlack);
  EXPECT_EQ(Pixel(BarX(1) + 8 * beat + 10, top + 10), kWhite);
  EXPECT_EQ(Pixel(BarX(1) + 4 * beat + 2, top + 2 + 4 + 1), kBlack);
  EXPECT_EQ(InkIn(0, GetTrackRowTop(window_->address(), 1), kWidth, 2 * 21), 0) << "other rows stay empty";
  ClearMasterpointerPool();
  SetActiveSong(0);
}

}  // namespace
}  // namespace orvandel::testing
