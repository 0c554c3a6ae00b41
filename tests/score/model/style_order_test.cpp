// The name order of score styles, copies of styles, the mapping of a style
// from another song and the clearing of copied headers' caches.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/song_pointers.h"
#include "score/model/score_copies.h"
#include "score/model/score_styles.h"
#include "score/model/style_order.h"
#include "song/list_items.h"
#include "song/sequence_header.h"
#include "song/sequences.h"
#include "song/song_block.h"
#include "song/song_header.h"
#include "tests/song/song_fixture.h"

namespace orvandel::testing {
namespace {

// Checks how styles are ordered, duplicated and carried between songs, and how sequences follow
// their style. Each test starts from a new song with its default styles; those that need a foreign
// source build a second song and make it current only inside a scope. Style numbers are offsets
// that mean something only in their own song, so anything taken across has to be mapped. Sequences
// hold both a style number and a copy of the style, and the later tests check that the two are
// brought into line.
class StyleOrderTest : public SongFixture {
 protected:
  void SetUp() override {
    SongFixture::SetUp();
    InitNewSongInBlock();
    alerts().clear();
  }
  static std::vector<std::string> NamesInOrder() {
    std::vector<std::string> names;
    // Passing -1 asks for the first style. The limit of 100 names ends the loop even if the links
    // ran in a circle, so the test would fail instead of hanging.
    for (int32_t n = NextStyleInOrder(-1); n >= 0 && names.size() < 100; n = NextStyleInOrder(n))
      names.push_back(GetScoreStyle(n).Name());
    return names;
  }
  static int32_t StyleNamed(const std::string& name) {
    // The validity check comes first because the list can hold entries that are no style.
    for (uint32_t off = 0; off < ListSize(kScoreStyleList); off += 4)
      if (IsValidStyle(static_cast<int32_t>(off)) && GetScoreStyle(static_cast<int32_t>(off)).Name() == name)
        return static_cast<int32_t>(off);
    return -1;
  }
  // A second new song in a block of its own.
  SongPtr OtherSong() {
    // The scope makes the new block current for the set-up only; afterwards the fixture's song is
    // the current one again.
    SongPtr other = MakeSongBlock(kBlockSize);
    CurrentSongScope scope(other);
    InitNewSongInBlock();
    return other;
  }
};

TEST_F(StyleOrderTest, StylesSortByNameWithTheFirstOnTop) {
  CreateStyle("apple", 1);
  CreateStyle("Zither", 1);
  // Case is ignored, so "apple" stands before "Bass". By name alone it would also precede "Auto",
  // which stays on top as the first style.
  EXPECT_EQ(NamesInOrder(), (std::vector<std::string>{"Auto", "apple", "Bass", "Piano", "Treble", "Zither"}));
  StyleOrder all = SortStyles(false);
  // The count includes "Auto", but first and last name the ends of the sorted part below it.
  EXPECT_EQ(all.count, 6);
  EXPECT_EQ(GetScoreStyle(all.first).Name(), "apple");
  EXPECT_EQ(GetScoreStyle(all.last).Name(), "Zither");
}

TEST_F(StyleOrderTest, LinksFromTheSongNeverLoopTheWalk) {
  // Links written by a damaged file: a cycle and a link to no style.
  GetScoreStyle(4).SetNextInOrder(8);
  GetScoreStyle(8).SetNextInOrder(4);
  GetScoreStyle(12).SetNextInOrder(0x7FFC);
  // The four default styles each appear once, although 4 and 8 point at each other.
  EXPECT_EQ(NamesInOrder().size(), 4u);
  EXPECT_EQ(NextStyleInOrder(0x7FFC), -1);
  // Set again so that the check does not depend on what the full walk left in the link.
  GetScoreStyle(12).SetNextInOrder(0x7FFC);
  EXPECT_EQ(NextStyleInOrder(12), -1);
}

TEST_F(StyleOrderTest, AddedStylesLoseTheirRunTimeFields) {
  int32_t source = CreateStyle("*Strings", 2);
  // A mere marker value, not a real list: the copy must drop it without using it as a handle.
  GetScoreStyle(source).Stave(1).SetDisplayList(0x12345678);
  int32_t copy = AddStyle(source, 1);
  ASSERT_GE(copy, 0);
  // With 1 as second argument the copy gets a new name but keeps the leading asterisk; with 0,
  // below, the name is taken over whole.
  EXPECT_EQ(GetScoreStyle(copy).Name(), "*copied");
  EXPECT_EQ(GetScoreStyle(copy).Stave(1).DisplayList(), 0u);
  EXPECT_EQ(GetScoreStyle(copy).Stave(1).Clef(), GetScoreStyle(source).Stave(1).Clef());
  EXPECT_EQ(GetScoreStyle(AddStyle(source, 0)).Name(), "*Strings");
}

TEST_F(StyleOrderTest, StylesOfAnotherSongAreReusedOrCopiedUnderAUniqueName) {
  SongPtr other = OtherSong();
  int32_t equal = -1, strings = -1, changed = -1;
  {
    CurrentSongScope scope(other);
    equal = CreateStyle("Piano.4", 2);  // equal to Piano apart from its suffix
    strings = CreateStyle("Strings", 3);
    changed = CreateStyle("Piano", 2);
    GetScoreStyle(changed).Stave(0).SetClef(kClefTreble8);
  }
  // Counted in the fixture's song, since the scope has ended.
  int before = StyleCount();
  EXPECT_EQ(MapStyleIntoSong(other, equal), StyleNamed("Piano"));
  EXPECT_EQ(StyleCount(), before);
  int32_t mapped = MapStyleIntoSong(other, strings);
  EXPECT_EQ(GetScoreStyle(mapped).Name(), "Strings");
  EXPECT_EQ(GetScoreStyle(mapped).StaveCount(), 3);
  // The clef differs from the Piano here, so the style cannot be reused, and as its name is taken
  // it gets a suffix.
  EXPECT_EQ(GetScoreStyle(MapStyleIntoSong(other, changed)).Name(), "Piano.1");
  EXPECT_EQ(MapStyleIntoSong(other, 0x7FFC), -1);
  // A style that already belongs to the current song keeps its number.
  EXPECT_EQ(MapStyleIntoSong(song, 8), 8);
}

TEST_F(StyleOrderTest, CopiedHeadersLoseTheirListsAndTakeTheMappedStyle) {
  SongPtr other = OtherSong();
  int32_t sourceSeq = -1;
  Ptr32 sourceHeader = 0;
  {
    CurrentSongScope scope(other);
    int32_t strings = CreateStyle("Strings", 3);
    sourceSeq = NewSequence();
    ASSERT_EQ(StyleToSeq(strings, sourceSeq), 1);
    sourceHeader = GetSeqPtr(sourceSeq);
    SequenceRef s(sourceHeader);
    ScoreStyleRef::CopyStave(sourceHeader + static_cast<uint32_t>(s.Sevstart() - s.StyleCopyLength()), 2)
        .SetDisplayList(0xABCD);
  }
  int32_t target = NewSequence();
  ASSERT_EQ(CopyObjectContents(other, kSequenceList, sourceSeq, kSequenceList, target), 0);
  // Looked up after the copying, which may have changed the header's place and size.
  SequenceRef copied(GetSeqPtr(target));
  EXPECT_EQ(GetScoreStyle(copied.ScoreStyle()).Name(), "Strings");
  host::Addr32 copy = GetSeqPtr(target) + static_cast<uint32_t>(copied.Sevstart() - copied.StyleCopyLength());
  EXPECT_EQ(ScoreStyleRef::CopyStave(copy, 2).DisplayList(), 0u);
}

TEST_F(StyleOrderTest, SequencesWithoutAStyleGetTheDefault) {
  int32_t a = NewSequence(), b = NewSequence();
  SequenceRef(GetSeqPtr(a)).SetScoreStyle(0x7FFC);
  SequenceRef(GetSeqPtr(b)).SetScoreStyle(8);
  // Only the sequence whose number names no style is changed; the one on style 8 keeps it.
  AssignDefaultStyle(0);
  EXPECT_EQ(SequenceRef(GetSeqPtr(a)).ScoreStyle(), 0);
  EXPECT_EQ(SequenceRef(GetSeqPtr(b)).ScoreStyle(), 8);
  SequenceRef(GetSeqPtr(a)).SetScoreStyle(0x7FFC);
  NameFirstStyleAuto();
  int32_t autoStyle = StyleNamed("Auto Style");
  // The style found is not the one at offset 0, so the sequence ends up on a different style than
  // after the call above.
  ASSERT_GT(autoStyle, 0);
  EXPECT_EQ(SequenceRef(GetSeqPtr(a)).ScoreStyle(), autoStyle);
  EXPECT_EQ(SequenceRef(GetSeqPtr(b)).ScoreStyle(), 8);
}

TEST_F(StyleOrderTest, StyleToSeqAllRecopiesTheSequencesOfAStyle) {
  int32_t piano = StyleNamed("Piano"), bass = StyleNamed("Bass");
  int32_t a = NewSequence(), b = NewSequence(), c = NewSequence();
  StyleToSeq(piano, a);
  StyleToSeq(piano, b);
  StyleToSeq(bass, c);
  GetScoreStyle(piano).Stave(0).SetClef(kClefTreble8);
  // Changing the clef touched the style alone. This call renews the copies in a and b, the two
  // sequences on Piano, and returns their number; -1 takes in c as well and gives 3.
  EXPECT_EQ(StyleToSeqAll(piano), 2);
  SequenceRef s(GetSeqPtr(a));
  EXPECT_EQ(ScoreStyleRef::CopyStave(GetSeqPtr(a) + static_cast<uint32_t>(s.Sevstart() - s.StyleCopyLength()), 0).Clef(),
            kClefTreble8);
  EXPECT_EQ(StyleToSeqAll(-1), 3);
}

}  // namespace
}  // namespace orvandel::testing
