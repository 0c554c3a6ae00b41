/*
 * Checks how time signatures, keys and bar-line events are stored in a song's signature list and
 * what lookups read back from it. Events go in through the add and set calls, or as raw cells
 * where a test needs damage or exact bytes, and are then read both as stored cells and as the
 * state or bar grid at a position. Positions count in 1/256 ticks, with bar 1 at 0x960000, ten 4/4
 * bars after 0. The bar grid is one shared value, so SetBarBeatGrid has to run before
 * CurrentBarGrid is read. Alerts and change notices pile up across calls, so they are cleared
 * where earlier ones would upset a count.
 */
#include <gtest/gtest.h>

#include <vector>

#include "song/event_edit.h"
#include "song/signature_sequence.h"
#include "song/signature_state.h"
#include "tests/song/bar_positions.h"
#include "tests/song/event_test_support.h"

namespace orvandel::testing {
namespace {

// The low byte of an event's word holds its status, so 0x100 is the smallest step a stored
// position can take.
constexpr int32_t kSignatureTick = 0x100;

class SignatureTest : public EventSongFixture {
 protected:
  // Fetched anew for each use, since an insertion may move the list and leave an older address
  // stale.
  Ptr32 List() { return ItemEventList(kSignatureList, 0); }

  // Copies the cells up to, but without, the end marker; with no list the result is empty. A cell
  // is six bytes: a 32-bit word and 16 bits of data.
  std::vector<Cell> SignatureCells() {
    std::vector<Cell> out;
    Ptr32 list = List();
    Ptr32 end = list ? ListEndMarker(ListSpan(list)) : 0;
    for (Ptr32 c = list; c && c < end; c += kEventCellSize) out.push_back({host::Load32(c), host::Load16(c, 4)});
    return out;
  }

  // The first cells of the time signatures (or key signatures) in order.
  std::vector<Cell> EventsOf(uint8_t status) {
    std::vector<Cell> out;
    for (const Cell& c : SignatureCells()) {
      // A set high bit marks a continuation cell. Its low byte is payload that could look like a
      // status by chance, so it is left out before the status is compared.
      if (!(c.word & 0x80000000u) && (c.word & 0xFF) == status) out.push_back(c);
    }
    return out;
  }

  // Raw cells appended in front of the list's end marker.
  void AppendRaw(const std::vector<Cell>& cells) {
    Ptr32 end = ListEndMarker(ListSpan(List()));
    ASSERT_NE(end, 0u);
    // The insertion point is remembered as an offset from the item, because making room may move
    // the item; the address is worked out again after InsertEventSpace.
    uint32_t offset = end - GetItem(kSignatureList, 0);
    dirty();
    ASSERT_EQ(InsertEventSpace(end, static_cast<int32_t>(cells.size())), 0);
    end = GetItem(kSignatureList, 0) + offset;
    for (size_t i = 0; i < cells.size(); ++i) {
      host::Store32(end + i * kEventCellSize, 0, cells[i].word);
      host::Store16(end + i * kEventCellSize, 4, cells[i].data);
    }
    // Closes the edit that dirty() opened, once the new cells hold their values.
    EndSongEdit();
  }

  void SelectAllSignatures() {
    Ptr32 list = List();
    CellSpan span = ListSpan(list);
    // Steps event by event, not cell by cell, and starts behind any leading continuation cells, so
    // the selection is set on first cells only.
    for (Ptr32 c = SkipContinuations(span, list); !IsListEnd(span, c); c = NextEvent(span, c))
      SetCellSelected(c, true);
  }

  // One note at bar 1 is enough: the grid test needs a sequence whose own start it can move, not
  // its contents.
  int32_t NotesSequenceForGrid() { return NewSeqWith({Note(kPositionBar1, 60, 100), Length(240 * 0x100)}); }

  SignatureState At(int32_t position) {
    SignatureState st;
    GetSignatureState(position, kSignatureOfRoot, st);
    return st;
  }

  // The 0-based bar index of a position in the state in force there.
  int64_t BarIndexAt(int32_t position) {
    SignatureState st = At(position);
    // Whole bars since the governing signature are added to that signature's own index. The
    // default 4/4 stands at 0 with index -10, and Bar(7) lies 16 bars further on, which gives 6.
    // The subtraction is done in 64 bits so that it cannot overflow.
    return st.barIndex + (int64_t{position} - st.start) / st.barLength;
  }
};

TEST_F(SignatureTest, NewSongReadsFourFourFromBarOneInCMajor) {
  std::vector<Cell> times = EventsOf(kStatusTimeSignature);
  ASSERT_EQ(times.size(), 1u);
  EXPECT_EQ(times[0].word, 0x10u);  // on the first bar line at or after 0
  // The high byte is the numerator, the low byte the denominator as a power of two: code 2 means
  // quarters.
  EXPECT_EQ(times[0].data, (4 << 8) | 2);
  ASSERT_EQ(EventsOf(kStatusKeySignature).size(), 1u);
  EXPECT_EQ(EventsOf(kStatusKeySignature)[0].word, 0x20u);

  SignatureState st = At(kPositionBar1);
  EXPECT_EQ(st.numerator, 4);
  EXPECT_EQ(st.code, 2);
  // A whole note is 0xF0000, so code 2 shifts it down to 0x3C000, and four such beats make the bar
  // length below.
  EXPECT_EQ(st.beatLength, 0x3C000);
  EXPECT_EQ(st.barLength, 0xF0000);
  EXPECT_EQ(st.divisionLength, 240 << 8);
  EXPECT_EQ(st.key, kKeyCMajor);
  EXPECT_NE(st.timeSignature, 0u);
  EXPECT_NE(st.keySignature, 0u);
  EXPECT_EQ(st.nextTimeChange, kNoChange);
  EXPECT_EQ(BarIndexAt(kPositionBar1), 0);
  EXPECT_EQ(BarIndexAt(Bar(7)), 6);

  SetBarBeatGrid(kPositionBar1, -1, 0);
  const BarGrid& grid = CurrentBarGrid();
  // The grid counts whole ticks where the state counts 1/256 ticks: 3840 << 8 is the bar length
  // 0xF0000.
  EXPECT_EQ(grid.barTicks, 3840);
  EXPECT_EQ(grid.beatTicks, 960);
  EXPECT_EQ(grid.divisionTicks, 240);
  EXPECT_EQ(grid.barIndex + (kPositionBar1 - kPositionBar1 - grid.start) / (grid.barTicks << 8), 0);
  EXPECT_TRUE(alerts().empty());
}

TEST_F(SignatureTest, ThreeFourAtBarThreeCountsOnFromBarIndexTwo) {
  ASSERT_NE(AddTimeSignature(0, Bar(3), 3, 2, 0, 0, false), 0u);
  SignatureState before = At(Bar(2));
  EXPECT_EQ(before.numerator, 4);
  EXPECT_EQ(before.nextTimeChangeAbsolute, Bar(3));
  SignatureState st = At(Bar(3));
  EXPECT_EQ(st.numerator, 3);
  EXPECT_EQ(st.startAbsolute, Bar(3));
  // The index counts from 0 at bar 1, so the two 4/4 bars before the change give 2.
  EXPECT_EQ(st.barIndex, 2);
  EXPECT_EQ(st.barLength, 0xB4000);
  // Bar 3 plus two 3/4 bars is bar index 4.
  EXPECT_EQ(BarIndexAt(Bar(3) + 2 * 0xB4000), 4);
  // Looked up by bar index: index 3 lies in the 3/4 part.
  SignatureState byBar;
  // A negative position is read as a negated bar index. -3 asks for index 3, past the change at
  // index 2, while -1 asks for index 1, which is still 4/4.
  GetSignatureState(-3, kSignatureOfRoot, byBar);
  EXPECT_EQ(byBar.numerator, 3);
  GetSignatureState(-1, kSignatureOfRoot, byBar);
  EXPECT_EQ(byBar.numerator, 4);
}

TEST_F(SignatureTest, SignatureOffTheBarLineMovesToTheNearestOne) {
  struct Case {
    int32_t position;
    int32_t expected;
  };
  // The midpoint belongs to the later bar: 0x78000 past bar 3 goes on to bar 4, and one step of
  // 0x100 less goes back to bar 3.
  const Case cases[] = {
      {Bar(3) + 100 * kSignatureTick, Bar(3)},
      {Bar(3) + kBar / 2 - kSignatureTick, Bar(3)},
      {Bar(3) + kBar / 2, Bar(4)},
      {Bar(4) - 10 * kSignatureTick, Bar(4)},
  };
  for (const Case& c : cases) {
    // Each case starts from the default signatures, so the bar lines are those of 4/4 and the
    // added event is the second one in the list.
    InitSongSignatures();
    Ptr32 e = AddTimeSignature(0, c.position, 3, 2, 0, 0, false);
    ASSERT_NE(e, 0u) << std::hex << c.position;
    EXPECT_EQ(PositionOfWord(CellWord(e)), c.expected) << std::hex << c.position;
    std::vector<Cell> times = EventsOf(kStatusTimeSignature);
    ASSERT_EQ(times.size(), 2u);
    // Clearing the status byte leaves the position alone.
    EXPECT_EQ(static_cast<int32_t>(times[1].word & ~0xFFu), c.expected);
    // The requested place is kept.
    EXPECT_EQ(host::Load32(e + kEventCellSize), static_cast<uint32_t>(-c.position));
  }
}

TEST_F(SignatureTest, RepeatOfTheGoverningSignatureIsRemoved) {
  // The arguments are legal; 0 is returned because the new event only repeats the 4/4 already in
  // force and is dropped again.
  EXPECT_EQ(AddTimeSignature(0, Bar(5), 4, 2, 0, 0, false), 0u);
  EXPECT_EQ(EventsOf(kStatusTimeSignature).size(), 1u);
  // A different one stays, and the same one after it goes again.
  ASSERT_NE(AddTimeSignature(0, Bar(5), 6, 3, 0, 0, false), 0u);
  // Bar(6) lies 0xF0000 past bar 5 while 6/8 bars are 0xB4000 long, so this request is off the bar
  // line too. It still goes as a repeat.
  EXPECT_EQ(AddTimeSignature(0, Bar(6), 6, 3, 0, 0, false), 0u);
  EXPECT_EQ(EventsOf(kStatusTimeSignature).size(), 2u);
  // Replacing at the same bar keeps one event there.
  ASSERT_NE(AddTimeSignature(0, Bar(5), 5, 2, 0, 0, false), 0u);
  ASSERT_EQ(EventsOf(kStatusTimeSignature).size(), 2u);
  EXPECT_EQ(At(Bar(5)).numerator, 5);
}

TEST_F(SignatureTest, KeyAtBarOneReplacesEveryKeyThereAndStandsAtZero) {
  ASSERT_NE(AddKeySignature(0, Bar(3), 9, false), 0u);
  // Ten ticks before bar 1 counts as bar 1, and a key there is stored at position 0. It takes the
  // place of the default C major key.
  ASSERT_NE(AddKeySignature(0, kPositionBar1 - 10 * kSignatureTick, 3, false), 0u);
  std::vector<Cell> keys = EventsOf(kStatusKeySignature);
  ASSERT_EQ(keys.size(), 2u);
  EXPECT_EQ(keys[0].word, 0x20u);
  // The key sits in the high byte; the mask leaves out the top bit, which is no part of it.
  EXPECT_EQ(keys[0].data & 0x7FFF, 3 << 8);
  EXPECT_EQ(keys[1].word, static_cast<uint32_t>(Bar(3)) | 0x20u);
  EXPECT_EQ(At(Bar(2)).key, 3);
  EXPECT_EQ(At(Bar(3)).key, 9);
  EXPECT_EQ(At(Bar(2)).nextKeyChangeAbsolute, Bar(3));
  // Out of range keys are refused.
  EXPECT_EQ(AddKeySignature(0, Bar(4), 15, false), 0u);
}

// A key code carries the mode in bit 4 (16): a minor key keeps it beside
// its sharps or flats, readers see the key and the mode apart, and a minor
// key differs from the major one of the same signature.
TEST_F(SignatureTest, MinorKeysKeepTheirModeBeside) {
  constexpr int kMinor = 16;
  ASSERT_NE(AddKeySignature(0, Bar(2), 8 | kMinor, false), 0u);  // E minor
  ASSERT_NE(AddKeySignature(0, Bar(3), 8, false), 0u);           // G major: not a repeat of E minor
  EXPECT_EQ(AddKeySignature(0, Bar(4), 8, false), 0u) << "a repeat of G major goes in normalisation";
  ASSERT_NE(AddKeySignature(0, Bar(5), 0 | kMinor, false), 0u);  // A flat minor
  std::vector<Cell> keys = EventsOf(kStatusKeySignature);
  ASSERT_EQ(keys.size(), 4u) << "C major, E minor, G major, A flat minor";
  EXPECT_EQ(keys[1].data & 0x7FFF, (8 | kMinor) << 8);
  EXPECT_EQ(keys[2].data & 0x7FFF, 8 << 8);
  // A stored 16 is key 0 with the mode bit, not a key number of its own, so the lookup at Bar(5)
  // must give key 0 and minor.
  EXPECT_EQ(keys[3].data & 0x7FFF, kMinor << 8);
  struct Case {
    int32_t at;
    int key;
    bool minor;
  };
  for (const Case& c : {Case{Bar(1), kKeyCMajor, false}, Case{Bar(2), 8, true}, Case{Bar(3), 8, false},
                        Case{Bar(4), 8, false}, Case{Bar(5), 0, true}}) {
    SCOPED_TRACE(c.at);
    EXPECT_EQ(At(c.at).key, c.key);
    EXPECT_EQ(At(c.at).keyMinor, c.minor);
  }
  // The major key rules stand: codes beyond 14 without the mode bit, or
  // beyond 14 + 16 with it, are refused.
  for (int refused : {15, 15 | kMinor, 31, 32, 32 | 7, 0x47, -1}) {
    SCOPED_TRACE(refused);
    // 15 | 16 fails because its key part is still 15. 32 | 7 and 0x47 have a legal key in their
    // low bits but carry a bit above the mode bit, which must not be masked away silently.
    EXPECT_EQ(AddKeySignature(0, Bar(6), refused, false), 0u);
  }
}

TEST_F(SignatureTest, DeletingEverySignatureLeavesFourFourAndCMajor) {
  ASSERT_NE(AddTimeSignature(0, Bar(3), 3, 2, 0, 0, false), 0u);
  ASSERT_NE(AddTimeSignature(0, Bar(5), 7, 3, 0, 0, false), 0u);
  ASSERT_NE(AddKeySignature(0, Bar(4), 10, false), 0u);
  ASSERT_NE(AddKeySignature(0, 0, 2, false), 0u);
  SetBarLineEvent(0, Bar(6), 3, false);
  // This selects the default time signature as well, so the deletion leaves neither kind behind
  // and a 4/4 and a C major have to be put back.
  SelectAllSignatures();
  // Empties the queue so that the count below covers the deletion alone.
  ResetChangeQueue();
  EXPECT_TRUE(DeleteSelectedSignatures(kSignatureList, 0, true));
  ASSERT_EQ(EventsOf(kStatusTimeSignature).size(), 1u);
  ASSERT_EQ(EventsOf(kStatusKeySignature).size(), 1u);
  EXPECT_EQ(EventsOf(0x70).size(), 0u);
  for (int32_t p : {Bar(1), Bar(4), Bar(9)}) {
    SignatureState st = At(p);
    EXPECT_EQ(st.numerator, 4);
    EXPECT_EQ(st.code, 2);
    EXPECT_EQ(st.key, kKeyCMajor);
  }
  EXPECT_EQ(BarIndexAt(Bar(9)), 8);
  // One notice stands for the whole deletion, not one for each event removed.
  EXPECT_EQ(NoticesOf(CN_SIGNATURE).size(), 1u);
  // Nothing selected: nothing changes.
  EXPECT_FALSE(DeleteSelectedSignatures(kSignatureList, 0, true));
}

TEST_F(SignatureTest, BeatGroupLengthFollowsTheEighthNoteSignatures) {
  struct Case {
    int numerator, code;
    int32_t group;
  };
  // In 6/8 and 9/8 three eighths of 0x1E000 form a group of 0x5A000. 5/8 groups by the quarter,
  // 0x3C000, and 1/8 has room for a single eighth only. 6/16 shows that the numerator 6 alone does
  // not give the dotted group.
  const Case cases[] = {{6, 3, 0x5A000}, {9, 3, 0x5A000}, {1, 3, 0x1E000}, {5, 3, 0x3C000},
                        {3, 2, 0x3C000}, {6, 4, 0x3C000}};
  for (const Case& c : cases) {
    InitSongSignatures();
    ASSERT_NE(AddTimeSignature(0, Bar(2), c.numerator, c.code, 0, 0, false), 0u);
    SignatureState st = At(Bar(2));
    EXPECT_EQ(st.beatGroupLength, c.group) << c.numerator << "/" << c.code;
    EXPECT_EQ(st.beatLength, 0xF0000 >> c.code);
  }
}

TEST_F(SignatureTest, DivisionComesFromTheSignatureOrTheSong) {
  ASSERT_NE(AddTimeSignature(0, Bar(3), 3, 2, 3, 0, false), 0u);  // its own: 960 ticks
  EXPECT_EQ(At(Bar(3)).divisionLength, 960 << 8);
  EXPECT_EQ(At(Bar(2)).divisionLength, 240 << 8);
  // Bar(2) is governed by the default signature, which follows the song's setting. The setting is
  // read at lookup, so the new value shows without an edit of the list.
  SongHeaderRef(song).SetDivision(9);
  EXPECT_EQ(At(Bar(2)).divisionLength, 120 << 8);
  SongHeaderRef(song).SetDivision(200);  // out of range: the sixteenth
  EXPECT_EQ(At(Bar(2)).divisionLength, 240 << 8);
}

TEST_F(SignatureTest, BarLineEventsAndRepeatEndings) {
  ResetChangeQueue();
  SetBarLineEvent(0, Bar(2) + 10 * kSignatureTick + 0x33, 3, true);
  // The low byte 0x33 of the first request was dropped to make room for the status, so this call
  // meets the same place and replaces kind 3 with 5.
  SetBarLineEvent(0, Bar(2) + 10 * kSignatureTick, 5, true);  // the same event again
  SetBarLineEvent(0, Bar(2) + 10 * kSignatureTick, -2, true);  // a repeat ending beside it
  SetBarLineEvent(0, 0x100000, 4, true);              // before bar 1: at bar 1
  std::vector<Cell> metas = EventsOf(0x70);
  ASSERT_EQ(metas.size(), 3u);
  EXPECT_EQ(metas[0], (Cell{static_cast<uint32_t>(kPositionBar1) + 0x70, (56 << 8) | 4}));
  EXPECT_EQ(metas[1], (Cell{static_cast<uint32_t>(Bar(2) + 10 * kSignatureTick) + 0x70, (56 << 8) | 5}));
  // A negative kind is stored under 76 instead of 56, with -2 cut to the byte 0xFE. That
  // difference lets it stand beside the kind 5 event at the same position.
  EXPECT_EQ(metas[2], (Cell{static_cast<uint32_t>(Bar(2) + 10 * kSignatureTick) + 0x70, (76 << 8) | 0xFE}));
  // Four calls give four notices although only three events remain: the replacement is announced
  // too.
  EXPECT_EQ(NoticesOf(CN_SCORE_SYMBOLS).size(), 4u);
  SignatureState st;
  int bits = GetSignatureState(Bar(2) + 10 * kSignatureTick, kSignatureOfRoot, st);
  EXPECT_TRUE(bits & kAtBarLine);
  // The governing time signature began earlier than this position, so only the bar-line bit is
  // set.
  EXPECT_FALSE(bits & kAtTimeSignature);
  EXPECT_EQ(st.barLineKind, 5);
  EXPECT_EQ(st.barLinePosition, Bar(2) + 10 * kSignatureTick);
  EXPECT_EQ(st.repeatEndingPosition, Bar(2) + 10 * kSignatureTick);
  EXPECT_NE(st.repeatEndingEvent, 0u);
}

TEST_F(SignatureTest, SignatureDiffersComparesNumeratorAndCodeOnly) {
  std::vector<Cell> cells = {{0x10, (4 << 8) | 2}, {0x10, 0x8000 | (4 << 8) | 2}, {0x10, (3 << 8) | 2},
                             {0x10, (4 << 8) | 3}};
  AppendRaw(cells);
  Ptr32 end = ListEndMarker(ListSpan(List()));
  // The list is looked up after the insertion, and the four raw cells stand directly in front of
  // its end marker, six bytes apart.
  Ptr32 base = end - 4 * kEventCellSize;
  // These two differ only in the top bit of the data, which the comparison ignores.
  EXPECT_EQ(SignatureDiffers(base, base + 6), 0);
  EXPECT_EQ(SignatureDiffers(base, base + 12), 3);
  EXPECT_EQ(SignatureDiffers(base, base + 18), 3);
}

// Signature lists come from song files: damaged events are read as 4/4 in
// C major and never index a table, shift or divide.
TEST_F(SignatureTest, DamagedSignatureEventsReadAsFourFourAndCMajor) {
  // A whole time signature takes four cells here, a key two and a bar-line event one. The
  // truncated one at the end has only its first cell, so a reader using fixed offsets would run on
  // to the end marker.
  const std::vector<Cell> damaged = {
      // numerator 0
      {static_cast<uint32_t>(Bar(2)) | 0x10, 2}, Continuation(1), Continuation(0), Continuation(),
      // denominator code 200, division index 99
      {static_cast<uint32_t>(Bar(3)) | 0x10, (3 << 8) | 200}, {0x80000000u, 0}, Continuation(0x63FF),
      Continuation(),
      // a key above 14 (low four bits 15) and one far above
      {static_cast<uint32_t>(Bar(3)) | 0x20, 15 << 8}, Continuation(),
      {static_cast<uint32_t>(Bar(4)) | 0x20, 0x7F << 8}, Continuation(),
      // a time signature whose requested place is no negated position
      {static_cast<uint32_t>(Bar(5)) | 0x10, (5 << 8) | 2}, {0x80000001u, 0x7FFF}, Continuation(), Continuation(),
      // bar-line repeats
      {static_cast<uint32_t>(Bar(6)) | 0x70, (56 << 8) | 1}, {static_cast<uint32_t>(Bar(6)) | 0x70, (56 << 8) | 2},
      // a truncated time signature at the end of the list
      {static_cast<uint32_t>(Bar(7)) | 0x10, (127 << 8) | 6},
  };
  AppendRaw(damaged);
  // Besides the damaged bars this asks for a position near the top of the range and, through the
  // negative values, for bar indices 5 and 40000, where the bar arithmetic is under most strain.
  for (int32_t p : {Bar(2), Bar(3), Bar(4), Bar(5), Bar(7) + kBar, 0x7F000000, -5, -40000}) {
    SignatureState st;
    GetSignatureState(p, kSignatureOfRoot, st);
    EXPECT_GE(st.numerator, 1);
    EXPECT_LE(st.code, kMaxDenominatorCode);
    EXPECT_LE(st.key, kMaxKey);
    EXPECT_GT(st.barLength, 0);
    EXPECT_GT(st.divisionLength, 0);
    // The grid derives its own tick counts from the state, so a zero length there has to be ruled
    // out separately.
    SetBarBeatGrid(p, -1, 0);
    EXPECT_GT(CurrentBarGrid().barTicks, 0);
    EXPECT_GT(CurrentBarGrid().divisionTicks, 0);
  }
  SignatureState st = At(Bar(2));
  EXPECT_EQ(st.numerator, 4);
  EXPECT_EQ(st.code, 2);
  EXPECT_EQ(At(Bar(3)).key, kKeyCMajor);
  EXPECT_EQ(At(Bar(4)).key, kKeyCMajor);
  EXPECT_FALSE(alerts().empty());  // the illegal signatures were reported

  // For this damaged list the result is 1.
  EXPECT_EQ(NormalizeSignatureSequence(0), 1);
  // Every time signature left is whole and on a bar line of the one before.
  for (const Cell& c : EventsOf(kStatusTimeSignature)) {
    EXPECT_EQ(c.word & 0xFF, 0x10u);
  }
  // Of the two bar-line events at Bar(6) one is left.
  EXPECT_EQ(EventsOf(0x70).size(), 1u);
  // After normalisation the list must still take an ordinary edit and a full deletion.
  ASSERT_NE(AddTimeSignature(0, Bar(9), 2, 1, 0, 0, false), 0u);
  SelectAllSignatures();
  EXPECT_TRUE(DeleteSelectedSignatures(kSignatureList, 0, false));
  EXPECT_EQ(At(Bar(9)).numerator, 4);
}

TEST_F(SignatureTest, IllegalArgumentsAreRefused) {
  EXPECT_EQ(AddTimeSignature(0, Bar(2), 0, 2, 0, 0, false), 0u);
  EXPECT_EQ(AddTimeSignature(0, Bar(2), 3, 7, 0, 0, false), 0u);
  EXPECT_EQ(AddTimeSignature(0, Bar(2), 200, 2, 0, 0, false), 0u);
  // The refused calls left the list with its default signature alone.
  EXPECT_EQ(EventsOf(kStatusTimeSignature).size(), 1u);
  // Drops alerts from the calls above, so that exactly the two for the missing item are counted.
  alerts().clear();
  EXPECT_EQ(AddTimeSignature(8, Bar(2), 3, 2, 0, 0, false), 0u);  // no such item
  EXPECT_EQ(AddKeySignature(8, Bar(2), 3, false), 0u);
  ASSERT_EQ(alerts().size(), 2u);
  EXPECT_EQ(alerts()[0], "[1][could not add Signature][Cancel]");
  EXPECT_EQ(alerts()[1], "[1][could not add|Key Signature][Cancel]");
}

TEST_F(SignatureTest, FirstSignatureOfAnEmptyListStandsOnItsFirstBarLine) {
  // The default list is removed and an empty one made, so no 4/4 is there to supply bar lines for
  // the new signature.
  seqdelete(kSignatureList, 0);
  GetOrCreateObject(kSignatureList, 0, 1);
  Ptr32 e = AddTimeSignature(0, Bar(1), 3, 2, 0, 0, false);  // 3/4: 0x960000 / 0xB4000 = 13 bars
  ASSERT_NE(e, 0u);
  // Bar 1 must stay a bar line, so 13 whole 3/4 bars are counted back from it: 0x960000 - 13 *
  // 0xB4000 = 0x3C000. In 4/4 the same rule gives exactly 0, as ten bars fit without a rest.
  EXPECT_EQ(PositionOfWord(CellWord(e)), kPositionBar1 - 13 * 0xB4000);
  // The second cell keeps the bar index as a signed 16-bit value; -13 makes bar 1 index 0.
  EXPECT_EQ(static_cast<int16_t>(host::Load16(e + kEventCellSize, 4)), -13);
  EXPECT_EQ(BarIndexAt(kPositionBar1), 0);
  EXPECT_EQ(BarIndexAt(kPositionBar1 + 0xB4000), 1);
}

TEST_F(SignatureTest, GridCountsFromTheSequenceStartExceptForTransportFields) {
  int32_t s = NotesSequenceForGrid();
  SequenceRef(GetSeqPtr(s)).SetAbsoluteStart(0x100000);
  struct Case {
    Ptr32 valueAddress;
    int32_t offset;
  };
  const Ptr32 display = SongBlockRef(song).Display().Address();
  // The cases sit on both sides of each edge: display offsets 38 to 270 count from the song's
  // start, while 37, 271 and a null address count from the sequence's start.
  const Case cases[] = {{0, 0x100000},           {display + 37, 0x100000}, {display + 38, 0},
                        {display + 270, 0},      {display + 271, 0x100000}};
  for (const Case& c : cases) {
    SetBarBeatGrid(kPositionBar1, s, c.valueAddress);
    EXPECT_EQ(CurrentBarGrid().offset, c.offset) << c.valueAddress - display;
  }
  SignatureState st;
  GetSignatureState(kPositionBar1, s, st);
  // The sequence begins 0x100000 into the song, so a signature at song position 0 lies that far
  // before it; startAbsolute stays in song positions.
  EXPECT_EQ(st.start, -0x100000);  // the song's first bar line, seen from the sequence
  EXPECT_EQ(st.startAbsolute, 0);
}

}  // namespace
}  // namespace orvandel::testing
