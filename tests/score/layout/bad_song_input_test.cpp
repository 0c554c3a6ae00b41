// Song files with one fault each, opened through the loader and shown in a
// score window: a short global format, a damaged style, a style of nine
// staves, folders that launch each other, a clef beyond the clef table.
// Each gets the repair or alert meant for it and nothing is read outside
// the song (the sanitizer build runs these too).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/handle_memory.h"
#include "platform/window_types.h"
#include "score/layout/current_staff.h"
#include "score/layout/score_relayout.h"
#include "score/layout/score_window_data.h"
#include "score/layout/staff_line_record.h"
#include "score/layout/staff_list_build.h"
#include "score/model/global_format.h"
#include "score/model/global_format_record.h"
#include "score/model/score_style_record.h"
#include "score/model/score_styles.h"
#include "score/model/score_window_record.h"
#include "score/model/style_caches.h"
#include "song/arrangement_compile.h"
#include "song/edit_lock.h"
#include "song/launches.h"
#include "song/list_item.h"
#include "song/list_items.h"
#include "song/sequence_header.h"
#include "song/sequences.h"
#include "song/song_memory.h"
#include "tests/platform/editor_window_support.h"
#include "tests/platform/song_file_support.h"

namespace orvandel::testing {
namespace {

constexpr int32_t kBadBar = 0xF0000;

class BadSongInputTest : public SongFileFixture {
 protected:
  void TearDown() override {
    FreeAllScoreCaches();
    SetStyleCopiesMissing(false);
    SetStylePassFlags(0);
    SongFileFixture::TearDown();
  }
  // A sequence of one bar with a copy of `style`, played on track 1 of the
  // root folder.
  int32_t Played(int32_t style) {
    const int32_t n = NewSequence();
    SetSeqLength(GetSeqPtr(n), kBadBar);
    EXPECT_EQ(StyleToSeq(style, n), 1);
    EXPECT_NE(CreateSeqOnTrack(root, SongHeaderRef(song).StartOffset(), n, 1, false), 0u);
    return n;
  }
  static void GrowItem(SongListId list, int32_t n, int32_t by) {
    const Ptr32 item = GetItem(list, n);
    const uint32_t size = ListItemRef(item).RawSize();
    dirty();
    ASSERT_EQ(ins(item + size, by), 0);
    EndSongEdit();
    std::memset(host::HostPtr(GetItem(list, n) + size), 0, static_cast<size_t>(by));
    ListItemRef(GetItem(list, n)).SetSize(static_cast<int32_t>(size) + by);
  }
  static int32_t StyleNamed(const std::string& name) {
    for (uint32_t off = 0; off < ListSize(kScoreStyleList); off += 4)
      if (IsValidStyle(static_cast<int32_t>(off)) && GetScoreStyle(static_cast<int32_t>(off)).Name() == name)
        return static_cast<int32_t>(off);
    return -1;
  }
  // A score window on `shown` in the loaded song, its staff list built as
  // the relayout pass builds it, every line selected once, then `check`
  // while the window is open.
  static int ShowAndSelectAll(int32_t shown, int* lines, const std::function<void(int32_t)>& check) {
    TestEditorWindow window(static_cast<int16_t>(shown), WT_SCORE);
    EXPECT_EQ(InitScoreWindowData(window.address()), 0);
    EXPECT_GE(PrepareScoreWindow(window.address(), true), 0);
    int built = 0;
    {
      ScoreRelayoutRunningScope running;
      built = BuildStaffList(window.address());
    }
    *lines = ScoreWindowRef(window.address()).StaffCount();
    for (int i = 0; i < *lines; ++i) EXPECT_EQ(SelectStaff(i), 1) << i;
    check(shown);
    CloseScoreWindowData(window.address());
    return built;
  }
};

TEST_F(BadSongInputTest, EachFaultGetsItsRepairOrAlert) {
  struct Case {
    const char* what;
    std::function<int32_t()> spoil;  // answers the sequence to show
    std::vector<std::string> alerts;
    std::function<void(int32_t shown)> check;
  };
  const Case cases[] = {
      {"an item 12 shorter than the global format",
       [this] {
         seqdelete(kGlobalObjectList, kGlobalFormatItem);
         const Ptr32 item = GetOrCreateObject(kGlobalObjectList, kGlobalFormatItem, 100);
         EXPECT_NE(item, 0u);
         std::memset(host::HostPtr(item + 2), 0, 98);
         return Played(4);
       },
       {},
       [](int32_t) {
         ASSERT_EQ(LoadGlobalFormat(), 1);
         const Ptr32 item = GetItem(kGlobalObjectList, kGlobalFormatItem);
         EXPECT_EQ(ListItemRef(item).RawSize(), kGlobalFormatSize);
         EXPECT_EQ(GlobalFormatRef(item).Version(), kGlobalFormatVersion);
         EXPECT_EQ(WorkingFormat().Version(), kGlobalFormatVersion);
       }},
      {"a style claiming more staves than it holds",
       [this] {
         GetScoreStyle(12).SetStaveCount(3);
         return Played(12);
       },
       {"[1][Score Style fixed:|Treble|2][OK]"},
       [](int32_t) { EXPECT_EQ(GetScoreStyle(12).StaveCount(), 1); }},
      {"a style of nine staves",
       [this] {
         const int32_t nine = CreateStyle("Nine", 7);
         GrowItem(kScoreStyleList, nine, 2 * 40);
         ScoreStyleRef s(GetItem(kScoreStyleList, nine));
         s.SetStaveCount(9);
         s.SetCopiedLength(static_cast<uint16_t>(s.Size() - 38));
         return Played(4);
       },
       {"[1][Bad Score Style deleted:|Nine][OK]"},
       [](int32_t) { EXPECT_EQ(StyleNamed("Nine"), -1); }},
      {"folders that launch each other",
       [this] {
         const int32_t a = NewFolder(1), b = NewFolder(1);
         EXPECT_NE(CreateSeqOnTrack(root, SongHeaderRef(song).StartOffset(), a, 1, false), 0u);
         EXPECT_NE(CreateSeqOnTrack(a, SongHeaderRef(song).StartOffset(), b, 1, false), 0u);
         EXPECT_NE(CreateSeqOnTrack(b, SongHeaderRef(song).StartOffset(), a, 1, false), 0u);
         return b;
       },
       {},
       [](int32_t shown) {
         // The placement walk stops; the folder inside shows no staves.
         const StaffListPlacement p = PlaceShownSequence(shown);
         EXPECT_GE(p.limit, p.offset);
       }},
      {"a clef beyond the clef table",
       [this] {
         const int32_t n = Played(4);
         SequenceRef s(GetSeqPtr(n));
         ScoreStyleRef::CopyStave(GetSeqPtr(n) + static_cast<uint32_t>(s.Sevstart() - s.StyleCopyLength()), 0)
             .SetClef(200);
         // The style itself too, as the copy is made again after loading.
         GetScoreStyle(4).Stave(0).SetClef(200);
         return n;
       },
       {},
       [](int32_t) {
         ASSERT_EQ(SelectStaff(0), 1);
         EXPECT_EQ(CurrentStaffLine().Clef(), 2);
         EXPECT_EQ(CurrentStaff().lineCount, 5);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh song for each fault.
    song = MakeSongBlock(kImageBlock);
    ASSERT_EQ(LoadSongImage(song, kImageBlock, LoadMode::kNew), LoadResult::kNewSong);
    SetCurrentSong(song);
    root = SongHeaderRef(song).RootFolder();
    const int32_t shown = c.spoil();
    CompileArrangement();
    const std::vector<uint8_t> bytes = FileImage(song);
    alerts().clear();
    SongPtr loaded = 0;
    ASSERT_EQ(LoadBytes(bytes, &loaded), LoadResult::kLoaded);
    SetCurrentSong(loaded);
    std::vector<std::string> seen = alerts();
    EXPECT_EQ(seen, c.alerts);
    int lines = 0;
    EXPECT_GE(ShowAndSelectAll(shown, &lines, c.check), 0);
  }
}

}  // namespace
}  // namespace orvandel::testing
