// Score styles: the defaults of a new song, the bounds of style numbers and
// records, the repair of damaged records, the copy into sequences with the
// header resized, the automatic choice by pitch range, equal styles and
// unique names.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "host/mem/bytes.h"
#include "score/model/score_styles.h"
#include "song/edit_lock.h"
#include "song/event_cells.h"
#include "song/event_edit.h"
#include "song/list_items.h"
#include "song/sequence_header.h"
#include "song/sequences.h"
#include "song/song_block.h"
#include "song/song_header.h"
#include "song/song_memory.h"
#include "tests/song/song_fixture.h"

namespace orvandel::testing {
namespace {

// Runs the score style functions on a complete new song, so a test starts with the default styles
// in the list and no alerts pending. A style number is a byte offset into that list in steps of
// four; tests find the default styles by name and keep the number. A number without a valid record
// reads as the empty template, so a damaged record is reached through GetItem instead. Edits that
// insert or delete bytes shift song memory, which is why addresses are fetched again after them.
class ScoreStyleTest : public SongFixture {
 protected:
  // A whole new song: its default objects, folders and styles.
  void SetUp() override {
    SongFixture::SetUp();
    InitNewSongInBlock();
    // Alerts raised while the song is built would otherwise appear in the exact list a test
    // compares.
    alerts().clear();
  }
  // The style named so (its number), -1 when none.
  static int32_t StyleNamed(const std::string& name) {
    // The validity check comes first because GetScoreStyle answers an invalid number with the
    // template, whose own name could then match. With equal names the lowest number wins.
    for (uint32_t off = 0; off < ListSize(kScoreStyleList); off += 4)
      if (IsValidStyle(static_cast<int32_t>(off)) && GetScoreStyle(static_cast<int32_t>(off)).Name() == name)
        return static_cast<int32_t>(off);
    return -1;
  }
  // A note of `pitch` at `position` in a sequence.
  static void AddNote(int32_t sequence, uint32_t position, int pitch) {
    Ptr32 cell = InsertEventCells(GetSeqPtr(sequence), 1, position, 0);
    // A fatal assertion leaves only this helper; the calling test runs on.
    ASSERT_NE(cell, 0u);
    // The status takes the low byte of the word, so the position must have that byte clear:
    // 0x960000 becomes 0x960090.
    SetCellWord(cell, position | 0x90);
    // The pitch goes into the high byte, where Pitches reads it back: pitch 64 gives 0x4064.
    SetCellData(cell, static_cast<uint16_t>(pitch << 8 | 100));
  }
  static std::vector<int> Pitches(int32_t sequence) {
    std::vector<int> out;
    CellSpan span = ListSpan(SequenceRef(GetSeqPtr(sequence)).Events());
    // Steps from event to event, not cell to cell, so the inner cells of a longer event are not
    // taken for notes. The mask accepts a note status with any low four bits.
    for (Ptr32 c = SkipContinuations(span, span.begin); !IsListEnd(span, c); c = NextEvent(span, c))
      if ((CellStatus(c) & 0xF0) == 0x90) out.push_back(Data1OfWord(CellData(c)));
    return out;
  }
  // Grows a style record by n bytes (its size field follows).
  static void GrowStyle(int32_t number, int32_t n) {
    ScoreStyleRef s(GetItem(kScoreStyleList, number));
    uint16_t size = s.Size();
    dirty();
    ASSERT_EQ(ins(s.Address() + size, n), 0);
    EndSongEdit();
    // The insertion may have moved the record, so the old reference is not used again.
    ScoreStyleRef grown(GetItem(kScoreStyleList, number));
    std::memset(host::HostPtr(grown.Address() + size), 0, static_cast<size_t>(n));
    // Only the size field follows the growth; stave count and copied length keep their old values
    // for the test to damage or leave.
    grown.SetSize(static_cast<uint16_t>(size + n));
  }
};

TEST_F(ScoreStyleTest, ANewSongHasItsFourDefaultStyles) {
  struct Expected {
    const char* name;
    int staves;
    uint8_t clef;
  };
  const Expected expected[] = {{"Auto", 1, kClefTreble}, {"Piano", 2, kClefTreble}, {"Bass", 1, kClefBass},
                               {"Treble", 1, kClefTreble}};
  EXPECT_EQ(StyleCount(), 4);
  for (const Expected& e : expected) {
    SCOPED_TRACE(e.name);
    int32_t n = StyleNamed(e.name);
    ASSERT_GE(n, 0);
    ScoreStyleRef s = GetScoreStyle(n);
    EXPECT_EQ(s.StaveCount(), e.staves);
    // A record is 52 bytes plus 40 for each stave, and its copied part is 38 bytes shorter: Piano
    // has 132 and 94, the one-stave styles 92 and 54.
    EXPECT_EQ(s.Size(), 52 + 40 * e.staves);
    EXPECT_EQ(s.CopiedLength(), s.Size() - 38);
    EXPECT_EQ(s.Kind(), kStyleKindNormal);
    StaveEntryRef first = s.Stave(0);
    EXPECT_EQ(first.Clef(), e.clef);
    EXPECT_TRUE(first.Shown());
    EXPECT_EQ(first.SizeByte(), 8);
    EXPECT_EQ(first.Channel(), 0xFF);
    EXPECT_EQ(first.SplitPitch(), 60);
    EXPECT_EQ(first.VoiceByte(), 1);
    EXPECT_EQ(first.StemBeamTuplet(), 8);
  }
  ScoreStyleRef piano = GetScoreStyle(StyleNamed("Piano"));
  // The two staves meet without gap or overlap: 60 is the lowest pitch of the first, 59 the
  // highest of the second.
  EXPECT_EQ(piano.Stave(0).LowestPitch(), 60);
  EXPECT_EQ(piano.Stave(1).Flags(), 0x3F);
  EXPECT_EQ(piano.Stave(1).BracketBits(), 0x38);
  EXPECT_EQ(piano.Stave(1).Clef(), kClefBass);
  EXPECT_EQ(piano.Stave(1).HighestPitch(), 59);
  EXPECT_EQ(piano.Stave(1).SpaceAbove(), 50);
  // A second call leaves a song with styles alone.
  CreateDefaultStyles();
  EXPECT_EQ(StyleCount(), 4);
}

TEST_F(ScoreStyleTest, NumbersThatNameNoRecordGiveTheEmptyTemplate) {
  int32_t freeSlot = CreateStyle("Gone", 1);
  ASSERT_GE(freeSlot, 0);
  seqdelete(kScoreStyleList, freeSlot);
  // Among these, 2 falls between two slots, -4 lies before the list, and freeSlot once named a
  // style whose record has been deleted.
  for (int32_t n : {0x8000, 0x8004, 2, -4, 4000, freeSlot}) {
    SCOPED_TRACE(n);
    EXPECT_FALSE(IsValidStyle(n));
    ScoreStyleRef s = GetScoreStyle(n);
    EXPECT_EQ(s.Address(), StyleTemplate(0).Address());
    EXPECT_EQ(s.Name(), "NEW STYLE");
    EXPECT_EQ(s.StaveCount(), 0);
    EXPECT_EQ(s.Size(), 52);
  }
  // Number 0 is a real style, the first slot, and must not be taken for "none".
  EXPECT_TRUE(IsValidStyle(0));
}

TEST_F(ScoreStyleTest, ARecordTooShortForItsStavesIsNotRead) {
  int32_t n = CreateStyle("Short", 1);
  ScoreStyleRef s = GetScoreStyle(n);
  // Five staves would need 52 + 5 * 40 = 252 bytes.
  s.SetStaveCount(5);  // claims 5 staves in 92 bytes
  EXPECT_FALSE(IsValidStyle(n));
  EXPECT_EQ(GetScoreStyle(n).Address(), StyleTemplate(0).Address());
  // GetScoreStyle would hand out the template by now, and the write would change that instead of
  // the record.
  ScoreStyleRef(GetItem(kScoreStyleList, n)).SetStaveCount(200);
  EXPECT_FALSE(IsValidStyle(n));
}

TEST_F(ScoreStyleTest, CreatedStylesRepeatTheSecondStaveAndAreBounded) {
  int32_t four = CreateStyle("Four", 4);
  ScoreStyleRef s = GetScoreStyle(four);
  EXPECT_EQ(s.StaveCount(), 4);
  EXPECT_EQ(s.Size(), 52 + 160);
  EXPECT_EQ(s.Stave(3).Clef(), kClefBass);
  EXPECT_EQ(s.Stave(3).Flags(), 0x3F);
  // The stave count is held to 1 through 7: 12 becomes 7 and -3 becomes 1.
  EXPECT_EQ(GetScoreStyle(CreateStyle("Many", 12)).StaveCount(), 7);
  EXPECT_EQ(GetScoreStyle(CreateStyle("Negative", -3)).StaveCount(), 1);
  // The name is cut to 23 characters, and the trailing space counts as the last of them.
  EXPECT_EQ(GetScoreStyle(CreateStyle("A name far longer than twenty-three", 1)).Name(), "A name far longer than ");
}

TEST_F(ScoreStyleTest, CheckStyleRepairsOrDeletesDamagedRecords) {
  // Claims 3 staves, sized for 2: recounted.
  int32_t recount = CreateStyle("Recount", 2);
  // The size decides: 132 bytes hold (132 - 52) / 40 = 2 staves, so the repair lowers the count to
  // 2.
  ScoreStyleRef(GetItem(kScoreStyleList, recount)).SetStaveCount(3);
  // Claims 2 staves, sized for 3: cut.
  int32_t cut = CreateStyle("Cut", 3);
  // Here the count fits in the record, so it stays and the 172 bytes are cut to 132.
  ScoreStyleRef(GetItem(kScoreStyleList, cut)).SetStaveCount(2);
  // Claims 5 staves in a size that is no whole number of staves: deleted.
  int32_t bad = CreateStyle("Bad", 1);
  // 92 + 10 = 102 bytes leave 50 behind the fixed part, which is one stave and a quarter, so no
  // count can be derived from the size.
  GrowStyle(bad, 10);
  ScoreStyleRef(GetItem(kScoreStyleList, bad)).SetStaveCount(5);
  // Nine staves, sized for them: more than a style may have, deleted.
  int32_t nine = CreateStyle("Nine", 7);
  // Seven staves take 332 bytes; 80 more make 412, exactly nine staves, so only the upper limit
  // can reject this record.
  GrowStyle(nine, 80);
  ScoreStyleRef(GetItem(kScoreStyleList, nine)).SetStaveCount(9);
  // Only the copied length is wrong: fixed in place.
  int32_t copied = CreateStyle("Copied", 1);
  // The right value for 92 bytes is 92 - 38 = 54.
  ScoreStyleRef(GetItem(kScoreStyleList, copied)).SetCopiedLength(7);
  int32_t fine = CreateStyle("Fine", 2);

  alerts().clear();
  EXPECT_EQ(CheckStyle(recount), 1);
  EXPECT_EQ(GetScoreStyle(recount).StaveCount(), 2);
  EXPECT_EQ(CheckStyle(cut), 1);
  EXPECT_EQ(GetScoreStyle(cut).Size(), 132);
  EXPECT_EQ(GetScoreStyle(cut).CopiedLength(), 94);
  EXPECT_EQ(CheckStyle(bad), -1);
  EXPECT_FALSE(IsValidStyle(bad));
  EXPECT_EQ(CheckStyle(nine), -1);
  EXPECT_EQ(CheckStyle(copied), 1);
  EXPECT_EQ(GetScoreStyle(copied).CopiedLength(), 54);
  EXPECT_EQ(CheckStyle(fine), 0);
  const std::vector<std::string> expected = {
      "[1][Score Style fixed:|Recount|2][OK]", "[1][Score Style fixed:|Cut|1][OK]",
      "[1][Bad Score Style deleted:|Bad][OK]", "[1][Bad Score Style deleted:|Nine][OK]",
      "[1][Score Style fixed:|Copied|1][OK]"};
  // One alert for each repair or deletion, in the order of the calls; the sound style "Fine" adds
  // none.
  EXPECT_EQ(alerts(), expected);
  // The repair leaves the first style alone, even damaged.
  ScoreStyleRef(GetItem(kScoreStyleList, 0)).SetStaveCount(4);
  alerts().clear();
  RepairAllStyles();
  EXPECT_EQ(CheckStyle(0), 0);
  EXPECT_EQ(ScoreStyleRef(GetItem(kScoreStyleList, 0)).StaveCount(), 4);
  EXPECT_TRUE(alerts().empty());
}

TEST_F(ScoreStyleTest, StyleToSeqResizesTheHeaderWithTheEventsIntact) {
  int32_t seq = NewSequence();
  ASSERT_GT(seq, 0);
  AddNote(seq, 0x960000, 64);
  AddNote(seq, 0x9A0000, 67);
  Ptr32 header = GetSeqPtr(seq);
  // Both values are taken before the copy, since the expected header growth is the difference
  // between the new and the old copy length.
  int16_t sevstart = SequenceRef(header).Sevstart();
  int16_t copy = SequenceRef(header).StyleCopyLength();
  int32_t piano = StyleNamed("Piano"), bass = StyleNamed("Bass");

  ASSERT_EQ(StyleToSeq(piano, seq), 1);
  header = GetSeqPtr(seq);
  SequenceRef s(header);
  EXPECT_EQ(s.ScoreStyle(), piano);
  EXPECT_EQ(s.StyleCopyLength(), 94);
  EXPECT_EQ(s.Sevstart(), sevstart + 94 - copy);
  // The style copy is the last part of the header and ends where the events begin, so it is found
  // by going back 94 bytes from Sevstart.
  EXPECT_EQ(std::memcmp(host::HostPtr(header + static_cast<uint32_t>(s.Sevstart() - 94)),
                        host::HostPtr(GetScoreStyle(piano).CopiedPart()), 94),
            0);
  EXPECT_EQ(Pitches(seq), (std::vector<int>{64, 67}));
  EXPECT_EQ(ScoreStyleRef::CopyStave(header + static_cast<uint32_t>(s.Sevstart() - 94), 1).Clef(), kClefBass);

  // A shorter style shrinks the copy again.
  ASSERT_EQ(StyleToSeq(bass, seq), 1);
  header = GetSeqPtr(seq);
  EXPECT_EQ(SequenceRef(header).StyleCopyLength(), 54);
  // Going from two staves to one takes 94 - 54 = 40 bytes out of the header again.
  EXPECT_EQ(SequenceRef(header).Sevstart(), sevstart + 54 - copy);
  EXPECT_EQ(Pitches(seq), (std::vector<int>{64, 67}));
  // The same style again: nothing moves.
  ASSERT_EQ(StyleToSeq(bass, seq), 1);
  EXPECT_EQ(SequenceRef(GetSeqPtr(seq)).Sevstart(), sevstart + 54 - copy);
}

TEST_F(ScoreStyleTest, AStyleGoneGivesTheAutomaticChoice) {
  int32_t seq = NewSequence();
  int32_t gone = CreateStyle("Gone", 2);
  seqdelete(kScoreStyleList, gone);
  ASSERT_EQ(StyleToSeq(gone, seq), 1);
  // An empty sequence counts as a treble range: the first one-stave treble
  // style.
  EXPECT_EQ(SequenceRef(GetSeqPtr(seq)).ScoreStyle(), StyleNamed("Auto"));
  // A song without any style copies nothing.
  for (uint32_t off = 0; off < ListSize(kScoreStyleList); off += 4) seqdelete(kScoreStyleList, static_cast<int32_t>(off));
  // Number 4 was a style before the loop. With the list empty there is nothing for the automatic
  // choice to fall back on, so the result is 0.
  EXPECT_EQ(StyleToSeq(4, seq), 0);
}

TEST_F(ScoreStyleTest, ADamagedCopyLengthInTheHeaderCountsAsNoCopy) {
  int32_t seq = NewSequence();
  Ptr32 header = GetSeqPtr(seq);
  int16_t sevstart = SequenceRef(header).Sevstart();
  SequenceRef(header).SetStyleCopyLength(7000);  // more than the header holds
  ASSERT_EQ(StyleToSeq(StyleNamed("Treble"), seq), 1);
  // The false length is taken as 0, not subtracted: the header grows by the full 54 bytes.
  EXPECT_EQ(SequenceRef(GetSeqPtr(seq)).Sevstart(), sevstart + 54);
  EXPECT_EQ(SequenceRef(GetSeqPtr(seq)).StyleCopyLength(), 54);
}

TEST_F(ScoreStyleTest, PitchRangesChooseStyleTypes) {
  struct Case {
    int lowest, highest, type;
  };
  // The range 127 to 0 is the one without notes and counts as treble. The last three cases lie
  // close to the limits: raising the lowest pitch from 55 to 56 turns piano into treble, and
  // lowering the highest from 65 to 63 then gives bass.
  for (Case c : {Case{40, 80, kStyleTypePiano}, Case{60, 90, kClefTreble}, Case{30, 50, kClefBass},
                 Case{20, 40, kClefBass8}, Case{80, 100, kClefTreble8}, Case{127, 0, kClefTreble},
                 Case{55, 65, kStyleTypePiano}, Case{56, 63, kClefBass}, Case{56, 65, kClefTreble}})
    EXPECT_EQ(StyleTypeForPitchRange(c.lowest, c.highest), c.type) << c.lowest << "-" << c.highest;
  int32_t low = NewSequence(), high = NewSequence();
  AddNote(low, 0x960000, 40);
  AddNote(low, 0x960000, 80);
  AddNote(high, 0x960000, 60);
  AddNote(high, 0x960000, 90);
  EXPECT_EQ(AutoStyleByRange(low), StyleNamed("Piano"));
  // Both "Auto" and "Treble" have one treble stave; the first in the list is taken.
  EXPECT_EQ(AutoStyleByRange(high), StyleNamed("Auto"));
  int32_t bassLine = NewSequence();
  AddNote(bassLine, 0x960000, 36);
  AddNote(bassLine, 0x960000, 52);
  EXPECT_EQ(AutoStyleByRange(bassLine), StyleNamed("Bass"));
}

TEST_F(ScoreStyleTest, EqualStylesAndUniqueNames) {
  EXPECT_EQ(MakeNameUnique("Unique", 23), "Unique");
  EXPECT_EQ(MakeNameUnique("Piano", 23), "Piano.1");
  int32_t copy = CreateStyle("Piano.1", 2);
  EXPECT_EQ(MakeNameUnique("Piano", 23), "Piano.2");
  // An existing number is counted up, not extended to "Piano.1.1".
  EXPECT_EQ(MakeNameUnique("Piano.1", 23), "Piano.2");
  // The limit shortens the base, never the number: "Piano.2" has seven characters, so one letter
  // goes.
  EXPECT_EQ(MakeNameUnique("Piano", 6), "Pian.2");
  // The names differ, so equality rests on the contents alone.
  EXPECT_TRUE(EqualStyles(GetScoreStyle(StyleNamed("Piano")), GetScoreStyle(copy)));
  GetScoreStyle(copy).Stave(1).SetClef(kClefTreble);
  EXPECT_FALSE(EqualStyles(GetScoreStyle(StyleNamed("Piano")), GetScoreStyle(copy)));
  EXPECT_FALSE(EqualStyles(GetScoreStyle(StyleNamed("Bass")), GetScoreStyle(StyleNamed("Treble"))));
  // These two agree in every field the first test compares, yet they do not count as equal.
  EXPECT_FALSE(EqualStyles(GetScoreStyle(StyleNamed("Auto")), GetScoreStyle(StyleNamed("Treble"))));
}

}  // namespace
}  // namespace orvandel::testing
