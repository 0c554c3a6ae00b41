// The score's upgrade of older songs by the file's format version, and the
// after-load pass through the loader: styles repaired, style copies made
// again, display-list handles of the file forgotten, the header's version
// left as loading set it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "host/mem/bytes.h"
#include "score/model/score_style_record.h"
#include "score/model/score_styles.h"
#include "score/model/song_upgrade.h"
#include "score/model/style_caches.h"
#include "song/event_cells.h"
#include "song/list_items.h"
#include "song/sequence_header.h"
#include "song/sequences.h"
#include "song/song_files.h"
#include "song/song_header.h"
#include "tests/platform/song_file_support.h"

namespace orvandel::testing {
namespace {

constexpr uint32_t kUpgradeContinuation = 0x80000000u;

Cell Meta(int32_t position, int kind, int low = 0) {
  return {static_cast<uint32_t>(position) | 0x70u, static_cast<uint16_t>(kind << 8 | low)};
}
Cell More(uint32_t low24 = 0, uint16_t data = 0) { return {kUpgradeContinuation | low24, data}; }

class SongUpgradeTest : public SongFileFixture {
 protected:
  static int32_t StyleNamed(const std::string& name) {
    for (uint32_t off = 0; off < ListSize(kScoreStyleList); off += 4)
      if (IsValidStyle(static_cast<int32_t>(off)) && GetScoreStyle(static_cast<int32_t>(off)).Name() == name)
        return static_cast<int32_t>(off);
    return -1;
  }
  // The cells of the k-th event.
  int CellsOf(int32_t n, int k) { return CountEventCells(EventAt(n, k)); }
  // Style 12 ("Treble", one stave) made to claim two staves.
  static void DamageStyle() { GetScoreStyle(12).SetStaveCount(2); }
  static std::string Fixed() { return "[1][Score Style fixed:|Treble|2][OK]"; }
};

TEST_F(SongUpgradeTest, OldTextEventsGetTheirFourthHeaderCellWithinTheirOwnCells) {
  // A text of three header cells and a text cell; a text of a single cell
  // (damaged: its layout writes reach 24 bytes in); a note behind each.
  const int32_t n = NewSeqWith({Meta(0x960000, 60, 5), More(0x0A0B0C, 0x0102), More(0x112233, 0x4455),
                                More(0x000041, 0), Note(0x970000, 62, 90), Length(1000), Meta(0x980000, 60, 7),
                                Note(0x990000, 64, 80), Length(1000)});
  const Ptr32 first = EventAt(n, 0);
  const uint8_t byte6 = host::Load8(first, 6);
  UpgradeSongForScore(2);
  struct Expect {
    int event;
    int cells;
  };
  for (Expect e : {Expect{0, 5}, Expect{2, 4}}) {
    SCOPED_TRACE(e.event);
    const Ptr32 text = EventAt(n, e.event);
    ASSERT_NE(text, 0u);
    EXPECT_EQ(CellStatus(text), 0x70);
    EXPECT_EQ(CellsOf(n, e.event), e.cells);
    EXPECT_EQ(host::Load16(text, 8), 0x8000u);
    EXPECT_EQ(host::Load16(text, 20), 0x8000u);
    EXPECT_EQ(host::Load16(text, 16), 0u);
    EXPECT_EQ(host::Load16(text, 18), 0u);
    EXPECT_EQ(host::Load8(text, 13), 0u);
    for (int c = 1; c < e.cells; ++c) EXPECT_TRUE(IsContinuationWord(CellWord(text + 6 * c))) << c;
  }
  // The first text: the cell went in 12 bytes from its start, the old third
  // cell and the text cell follow it.
  const Ptr32 text = EventAt(n, 0);
  EXPECT_EQ(host::Load16(text, 22), static_cast<uint16_t>((byte6 & 0x7F) - 10));
  EXPECT_EQ(CellData(text + 24), 0u);
  EXPECT_EQ(CellWord(text + 24), kUpgradeContinuation | 0x000041u) << "the text cell moved behind the new one";
  // The notes behind the texts are untouched.
  for (int k : {1, 3}) {
    SCOPED_TRACE(k);
    EXPECT_EQ(CellStatus(EventAt(n, k)), 0x90);
  }
  EXPECT_EQ(Data1OfWord(CellData(EventAt(n, 1))), 62);
  EXPECT_EQ(Data1OfWord(CellData(EventAt(n, 3))), 64);
}

TEST_F(SongUpgradeTest, EachVersionTakesItsSteps) {
  struct Case {
    int v;
    bool text, lyric, autoStyle, defaultStyle, repaired, newer;
  };
  const Case cases[] = {
      {0, true, true, true, true, true, false},      {2, true, true, true, true, true, false},
      {3, false, true, true, true, true, false},     {5, false, true, true, true, true, false},
      {6, false, false, true, true, true, false},    {7, false, false, false, true, true, false},
      {8, false, false, false, false, true, false},  {10, false, false, false, false, true, false},
      {11, false, false, false, false, true, false}, {12, false, false, false, false, false, false},
      {13, false, false, false, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.v);
    // A fresh song each time.
    SongPtr fresh = MakeSongBlock(kImageBlock);
    ASSERT_EQ(LoadSongImage(fresh, kImageBlock, LoadMode::kNew), LoadResult::kNewSong);
    SetCurrentSong(fresh);
    const int32_t n = NewSeqWith({Meta(0x960000, 60), More(), More(), Meta(0x970000, 61), More(), More(0x000000),
                                  More()});
    SequenceRef(GetSeqPtr(n)).SetScoreStyle(200);  // names no style
    DamageStyle();
    alerts().clear();
    UpgradeSongForScore(c.v);
    EXPECT_EQ(CellsOf(n, 0), c.text ? 4 : 3);
    const Ptr32 lyric = EventAt(n, 1);
    EXPECT_EQ(host::Load8(lyric, 15), c.lyric ? 129u : 0x80u);
    const int32_t autoStyle = StyleNamed("Auto Style");
    EXPECT_EQ(autoStyle >= 0, c.autoStyle);
    const int16_t style = SequenceRef(GetSeqPtr(n)).ScoreStyle();
    if (c.autoStyle) {
      EXPECT_EQ(style, autoStyle);
    } else if (c.defaultStyle) {
      EXPECT_EQ(style, 0) << "the first style";
    } else {
      EXPECT_EQ(style, 200);
    }
    std::vector<std::string> expected;
    if (c.newer) expected.push_back("[1][This Song was created with|a newer ^P version.|13 -> 12][OK]");
    if (c.repaired) expected.push_back(Fixed());
    EXPECT_EQ(alerts(), expected);
    EXPECT_EQ(SongHeaderRef(fresh).Version(), 1200) << "the header keeps the loader's version";
  }
}

TEST_F(SongUpgradeTest, LoadingRepairsStylesAndMakesEveryCopyAgain) {
  const int32_t piano = StyleNamed("Piano"), bass = StyleNamed("Bass");
  const int32_t n = NewSeqWith({Note(0x960000, 40, 100), Length(1000)});
  ASSERT_EQ(StyleToSeq(piano, n), 1);
  // A stale copy (the style changed, the copy not) holding handle values of
  // the run that saved it.
  SequenceRef(GetSeqPtr(n)).SetScoreStyle(static_cast<int16_t>(bass));
  SequenceRef seq(GetSeqPtr(n));
  const Ptr32 copy = GetSeqPtr(n) + static_cast<uint32_t>(seq.Sevstart() - seq.StyleCopyLength());
  ScoreStyleRef::CopyStave(copy, 0).SetDisplayList(0x00ABCDE0u);
  ScoreStyleRef::CopyStave(copy, 1).SetDisplayList(0x00ABCDF0u);
  DamageStyle();
  struct Case {
    int16_t fileVersion;
    bool autoStyle;
  };
  for (Case c : {Case{1200, false}, Case{1050, false}}) {
    SCOPED_TRACE(c.fileVersion);
    std::vector<uint8_t> bytes = FileImage(song);
    host::Store16(bytes.data() + 4, static_cast<uint16_t>(c.fileVersion));
    alerts().clear();
    const int lists = ScoreDisplayListCount();
    SongPtr loaded = 0;
    ASSERT_EQ(LoadBytes(bytes, &loaded), LoadResult::kLoaded);
    EXPECT_EQ(LoadedFileVersion(), c.fileVersion);
    EXPECT_EQ(SongHeaderRef(loaded).Version(), 1200);
    // One repair (the after-load check finds the style fine again).
    EXPECT_EQ(std::count(alerts().begin(), alerts().end(), Fixed()), 1);
    EXPECT_EQ(GetScoreStyle(12).StaveCount(), 1);
    SequenceRef after(GetSeqPtr(n));
    EXPECT_EQ(after.ScoreStyle(), bass);
    EXPECT_EQ(after.StyleCopyLength(), 54) << "copied again from its style";
    const Ptr32 again = GetSeqPtr(n) + static_cast<uint32_t>(after.Sevstart() - 54);
    EXPECT_EQ(ScoreStyleRef::CopyStave(again, 0).DisplayList(), 0u) << "the file's handle forgotten";
    EXPECT_EQ(ScoreStyleRef::CopyStave(again, 0).Clef(), kClefBass);
    EXPECT_EQ(ScoreDisplayListCount(), lists) << "nothing of the file disposed or made";
    EXPECT_EQ(Data1OfWord(CellData(EventAt(n, 0))), 40);
    EXPECT_EQ(StyleNamed("Auto Style") >= 0, c.autoStyle);
    SetCurrentSong(song);
  }
}

}  // namespace
}  // namespace orvandel::testing
