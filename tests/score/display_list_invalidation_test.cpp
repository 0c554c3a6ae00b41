// Which display lists a change notice empties or cuts, shared lists of
// several windows, and lists kept across edits equal to lists built from
// scratch.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "engine/windows/environment_object_lists.h"
#include "host/mem/bytes.h"
#include "platform/editor_window_record.h"
#include "score/layout/display_list_clearing.h"
#include "score/layout/display_lists.h"
#include "score/layout/linear_columns.h"
#include "score/layout/score_relayout.h"
#include "score/layout/score_window_data.h"
#include "score/model/score_window_record.h"
#include "score/window/score_change_listener.h"
#include "score/window/score_window_core.h"
#include "song/change_notices.h"
#include "song/change_queue.h"
#include "song/event_edit.h"
#include "song/launch_record.h"
#include "song/launches.h"
#include "song/notice_codes.h"
#include "tests/score/layout/notation_test_support.h"

namespace orvandel::testing {
namespace {

// A buffer of notices as a pass hands it to the listener.
struct NoticeBuffer {
  uint8_t bytes[kChangeBufferSize + 2] = {};
  uint32_t used = 0;
  void Add(NoticeCode code, int32_t value, uint32_t first = 0, uint32_t second = 0, uint32_t window = 0) {
    NoticeRef n(bytes + used);
    n.setCode(code);
    n.setSize(kNoticeLongSize);
    n.setSong(CurrentSong());
    n.setValue(value);
    n.setWindow(window);
    n.setFirst(first);
    n.setSecond(second);
    used += kNoticeLongSize;
  }
};

void Send(NoticeCode code, int32_t value, uint32_t first = 0, uint32_t second = 0) {
  NoticeBuffer b;
  b.Add(code, value, first, second);
  ScoreChangeListener(b.bytes);
}

class InvalidationTest : public NotationFixture {
 protected:
  // Two sequences of four bars, both interpreted in full.
  void SetUp() override {
    NotationFixture::SetUp();
    std::vector<Cell> cells;
    for (int i = 0; i < 16; ++i) {
      auto note = NoteAt(i * 960, 67 + i % 5, 960);
      cells.insert(cells.end(), note.begin(), note.end());
    }
    a = Staff(cells, 4);
    b = Staff(cells, 4);
    SequenceRef(GetSeqPtr(a)).SetInstrument(70);
    SequenceRef(GetSeqPtr(b)).SetInstrument(71);
    Fill(a);
    Fill(b);
  }
  void Fill(int32_t n) {
    Show(n);
    ASSERT_EQ(InterpretStaff(0, 0x7F000000, 0), kInterpretFinished);
  }
  Handle ListOfSequence(int32_t n) { return Stave(n).DisplayList(); }
  bool Empty(int32_t n) { return DisplayListEmpty(ListOfSequence(n)); }
  // Changes the first note's pitch in the song's memory.
  void EditFirstNote(int32_t n) {
    const Ptr32 note = EventAt(n, 0);
    host::Store16(note, 4, static_cast<uint16_t>((host::Load16(note, 4) & 0x00FF) | (80 << 8)));
  }
  int32_t a = 0, b = 0;
};

TEST_F(InvalidationTest, EachRowOfTheListener) {
  struct Row {
    NoticeCode code;
    int which;  // value: 0 the first sequence, -1 all, 2 the instrument of the first, 3 flags 0x80, 4 flags 0
    bool edit;  // the first note of the first sequence changed before
    bool firstEmpty, secondEmpty;
  };
  const Row rows[] = {
      {CN_EVENTS, 0, true, true, false},
      {CN_EVENTS_REMOVED, 0, true, true, false},
      {CN_SEQUENCE_CONTENT, 0, true, true, false},
      {CN_EVENTS, 0, false, false, false},  // nothing changed: the list stays
      {CN_EVENTS, -1, false, true, true},
      {CN_OBJECT_GEOMETRY, 0, false, true, false},
      {CN_TRANSPORT_FIELDS, 0, false, true, true},
      {CN_SIGNATURE, 0, false, true, true},
      {CN_SCORE_SYMBOLS, 0, false, true, true},
      {CN_TEXT_STYLE, 0, false, true, true},
      {CN_SEQUENCE_PARAMS, 0, false, true, false},
      {CN_SCORE_LAYOUT, 3, false, true, true},
      {CN_SCORE_LAYOUT, 4, false, false, false},
      {CN_INSTRUMENT_STAVES, 2, false, true, false},
      {CN_TEMPO_LIST, 0, false, false, false},
      {CN_SCORE_REFRESH, 0, false, false, false},
      {static_cast<NoticeCode>(CN_EVENTS | CN_FINAL), 0, true, true, false},
      {static_cast<NoticeCode>(CN_SIGNATURE | CN_INTERIM), 0, false, true, true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(::testing::Message() << "code " << r.code << " value kind " << r.which);
    Fill(a);
    Fill(b);
    ASSERT_FALSE(Empty(a));
    if (r.edit) EditFirstNote(a);
    const int32_t value = r.which == 0 ? a : r.which == -1 ? -1 : r.which == 2 ? 70 : r.which == 3 ? 0x80 : 0;
    Send(r.code, value);
    EXPECT_EQ(Empty(a), r.firstEmpty);
    EXPECT_EQ(Empty(b), r.secondEmpty);
    if (r.edit) {
      const Ptr32 note = EventAt(a, 0);
      host::Store16(note, 4, static_cast<uint16_t>((host::Load16(note, 4) & 0x00FF) | (67 << 8)));
    }
  }
}

// Notice 1047: the score-font memory block is forgotten and made anew at its
// next use; the display lists stay.
TEST_F(InvalidationTest, TheScoreFontBlockIsForgotten) {
  const Handle before = GetScoreFontMem();
  ASSERT_TRUE(IsValidHandle(before));
  host::Store8(HandleData(before), 0, 0x5A);
  Send(CN_SCORE_FONTS_FORGOTTEN, 0);
  EXPECT_FALSE(Empty(a));
  EXPECT_FALSE(Empty(b));
  const Handle after = GetScoreFontMem();
  ASSERT_TRUE(IsValidHandle(after));
  EXPECT_EQ(host::Load8(HandleData(after), 0), 0) << "a new, cleared block";
  ReleaseScoreFontMem();
}

TEST_F(InvalidationTest, ChangedListsAskForARelayoutOfTheScoreWindows) {
  Show(a);
  RunScoreRelayoutPass();
  ASSERT_FALSE(ScoreRelayoutRequested());
  Send(CN_TEMPO_LIST, 0);
  EXPECT_FALSE(ScoreRelayoutRequested());
  Send(CN_SIGNATURE, 0);
  EXPECT_TRUE(ScoreRelayoutRequested());
  RunScoreRelayoutPass();
  EXPECT_FALSE(ScoreRelayoutRequested());
  // A window marked for relayout gets its staff list and its columns.
  ScoreWindowRef w(window->address());
  w.SetRefreshFlags(w.RefreshFlags() | kScoreRefreshRelayoutPending);
  w.SetLaidOutExtent(0);
  EditorWindowRef(window->address()).SetWidth(30000);
  RelayoutScoreWindow(window->address());
  EXPECT_EQ(w.RefreshFlags() & kScoreRefreshRelayoutPending, 0u);
  EXPECT_EQ(ColumnCount(window->address()), 16);
}

TEST_F(InvalidationTest, CountdownsAndDelayedNotices) {
  struct Row {
    NoticeCode code;
    int32_t value;
    NoticeCode posted;  // 0: none
    int32_t postedValue;
  };
  const Row rows[] = {
      {CN_DELAYED, 0, CN_RESEND_OBJECTS, 0},
      {CN_DELAYED, 2, 0, 0},
      {CN_SCORE_COUNTDOWN, 0, CN_SCORE_COUNTDOWN_END, 0},
      {CN_SCORE_COUNTDOWN, 3, CN_SCORE_COUNTDOWN, 2},
      {CN_SCORE_COUNTDOWN_ALT, -1, CN_SCORE_COUNTDOWN_END, -1},
      {CN_SCORE_COUNTDOWN_ALT, 1, CN_SCORE_COUNTDOWN, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(::testing::Message() << "code " << r.code << " value " << r.value);
    ResetChangeQueue();
    ResetChangeNotices();
    NoticeBuffer buffer;
    buffer.Add(r.code, r.value, 0x1234560, 0x2345670, 0x4440);
    ScoreChangeListener(buffer.bytes);
    const auto posted = Notices();
    if (r.posted == 0) {
      EXPECT_TRUE(posted.empty());
      continue;
    }
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].code, r.posted);
    EXPECT_EQ(posted[0].value, r.postedValue);
    EXPECT_EQ(posted[0].first, 0x1234560u);
    EXPECT_EQ(posted[0].second, 0x2345670u);
  }
}

TEST_F(InvalidationTest, FolderNoticesClearTheLaunchedSequence) {
  const int32_t folder = NewFolder(2);
  const Ptr32 launchA = CreateSeqOnTrack(folder, SongHeaderRef(song).StartOffset(), a, 1, false);
  ASSERT_NE(launchA, 0u);
  const uint32_t launchOffset = launchA - SeqEvents(folder);
  ASSERT_NE(CreateSeqOnTrack(folder, SongHeaderRef(song).StartOffset(), b, 2, false), 0u);
  Fill(a);
  Fill(b);
  // The first object a launch of the folder: only its sequence.
  Send(CN_EVENTS, folder, SeqEvents(folder) + launchOffset);
  EXPECT_TRUE(Empty(a));
  EXPECT_FALSE(Empty(b));
  // No object: the whole folder.
  Fill(a);
  Send(CN_EVENTS, folder);
  EXPECT_TRUE(Empty(a));
  EXPECT_TRUE(Empty(b));
  // An object that is no launch of the folder changes nothing.
  Fill(a);
  Fill(b);
  Send(CN_EVENTS, folder, EventAt(a, 0));
  EXPECT_FALSE(Empty(a));
  EXPECT_FALSE(Empty(b));
}

TEST_F(InvalidationTest, CyclicFolderWalksEnd) {
  // A damaged song: a folder that launches itself through another folder.
  const int32_t outer = NewFolder(1), inner = NewFolder(1);
  ASSERT_NE(CreateSeqOnTrack(outer, SongHeaderRef(song).StartOffset(), inner, 1, false), 0u);
  ASSERT_NE(CreateSeqOnTrack(inner, SongHeaderRef(song).StartOffset(), outer, 1, false), 0u);
  ASSERT_NE(CreateSeqOnTrack(inner, SongHeaderRef(song).StartOffset(), a, 1, false), 0u);
  ClearDisplayLists(outer, 0);
  EXPECT_TRUE(Empty(a));
  static int visits = 0;
  visits = 0;
  const int count = ForEachSequenceInFolder(outer, false, [](int32_t) { ++visits; });
  EXPECT_EQ(count, visits);
  EXPECT_GE(count, 1);
}

TEST_F(InvalidationTest, TwoWindowsShareOneList) {
  Show(a);
  const Handle first = ListOf(0);
  TestEditorWindow other(static_cast<int16_t>(a), WT_SCORE);
  ASSERT_EQ(InitScoreWindowData(other.address()), 0);
  ASSERT_GE(PrepareScoreWindow(other.address(), true), 0);
  ASSERT_EQ(BuildStaffList(other.address()), 0);
  ASSERT_EQ(SelectStaff(0), 1);
  EXPECT_EQ(CurrentStaff().list, first);
  // An edit empties the one list: both windows interpret it again.
  EditFirstNote(a);
  Send(CN_EVENTS, a);
  EXPECT_TRUE(DisplayListEmpty(first));
  ASSERT_EQ(InterpretStaff(0, 0x7F000000, 0), kInterpretFinished);
  const std::string text = Dump(0);
  EXPECT_NE(text.find("chord 69 0 v64 st01 hd00 bm00 [2 a1 c11]"), std::string::npos) << text;  // the new pitch
  ASSERT_GE(PrepareScoreWindow(window->address(), true), 0);
  EXPECT_EQ(Dump(0), text);
}

TEST_F(InvalidationTest, ClosingAWindowFreesOnlyTheListsNoShownSequenceShows) {
  Show(a);
  TestEditorWindow other(static_cast<int16_t>(b), WT_SCORE);
  ASSERT_EQ(InitScoreWindowData(other.address()), 0);
  ASSERT_GE(PrepareScoreWindow(other.address(), true), 0);
  ASSERT_EQ(BuildStaffList(other.address()), 0);
  // The window on a goes while b stays shown (the shown sequence given, as
  // the window that stays open would show it): a's list is freed, none of
  // b's.
  const int freed = InvalidateLinkedScoreCaches(window->address(), b, 0);
  EXPECT_EQ(freed, 1);
  EXPECT_EQ(ListOfSequence(a), 0u);
  EXPECT_FALSE(Empty(b));
  // Still shown by the given sequence: kept.
  Show(a);
  Fill(a);
  EXPECT_EQ(InvalidateLinkedScoreCaches(window->address(), a, 0), 0);
  EXPECT_FALSE(Empty(a));
}

TEST_F(InvalidationTest, AClosedWindowTakesTheListsOfItsStaves) {
  // The fixture's window shows a; a second window shows b and closes: b's
  // list goes with it, a's stays.
  Show(a);
  ASSERT_NE(ListOfSequence(a), 0u);
  ASSERT_NE(ListOfSequence(b), 0u);
  {
    TestEditorWindow other(static_cast<int16_t>(b), WT_SCORE);
    ASSERT_EQ(InitScoreWindowData(other.address()), 0);
    ASSERT_GE(PrepareScoreWindow(other.address(), true), 0);
    ASSERT_EQ(BuildStaffList(other.address()), 0);
    CloseScoreWindowData(other.address());
    EXPECT_EQ(ListOfSequence(b), 0u);
    EXPECT_NE(ListOfSequence(a), 0u);
    EXPECT_EQ(ScoreWindowRef(other.address()).StaffList(), 0u);
  }
  // The window on a closes: its list goes too.
  CloseScoreWindowData(window->address());
  EXPECT_EQ(ListOfSequence(a), 0u);
}

TEST_F(InvalidationTest, TheRefreshFreesTheListsTheWindowNoLongerShows) {
  SetScoreWindowRedrawerForTesting([](EditorWindowPtr, uint32_t) {});
  SetScoreWindowCloserForTesting([](EditorWindowPtr) {});
  struct Case {
    bool switchToB;  // the window shows b before the refresh
    bool aKept;
  };
  for (Case c : {Case{false, true}, Case{true, false}}) {
    Fill(a);
    ASSERT_NE(ListOfSequence(a), 0u);
    EditorWindowRef(window->address()).SetSequence(static_cast<int16_t>(c.switchToB ? b : a));
    ScoreWindowRef w(window->address());
    w.SetRefreshFlags(w.RefreshFlags() | kRefreshFreeLists);
    RefreshScoreWindow(window->address());
    EXPECT_EQ(ListOfSequence(a) != 0, c.aKept) << "switched to b: " << c.switchToB;
    EXPECT_EQ(ScoreWindowRef(window->address()).RefreshFlags() & kRefreshFreeLists, 0u);
  }
  SetScoreWindowRedrawerForTesting(nullptr);
  SetScoreWindowCloserForTesting(nullptr);
}

TEST_F(InvalidationTest, AHandleFromAFileIsNeverUsed) {
  // A handle value left in the style copy by a saved song.
  Stave(a).SetDisplayList(0x00123456);
  ForEachStyleCache(kForgetStyleCaches);
  EXPECT_EQ(Stave(a).DisplayList(), 0u);
  Stave(a).SetDisplayList(0x00123456);
  Show(a);
  ASSERT_EQ(SelectStaff(0), 1);
  EXPECT_NE(CurrentStaff().list, 0x00123456u);
  EXPECT_TRUE(IsScoreDisplayList(CurrentStaff().list));
}

// A two-staff fixture edited at random: after each edit and the notice it
// posts, the lists kept and interpreted on equal lists built from scratch.
class RandomEditTest : public NotationFixture {
 protected:
  struct Note {
    int tick, key, length;
    uint8_t naming;
  };
  std::vector<Cell> CellsOf(const std::vector<Note>& notes) {
    std::vector<Note> sorted = notes;
    std::stable_sort(sorted.begin(), sorted.end(), [](const Note& x, const Note& y) { return x.tick < y.tick; });
    std::vector<Cell> cells;
    for (const Note& n : sorted) {
      auto c = NoteAt(n.tick, n.key, n.length, n.naming ? std::vector<Cell>{Attribute(0x82, n.naming, 0, 0)} : std::vector<Cell>{});
      cells.insert(cells.end(), c.begin(), c.end());
    }
    return cells;
  }
  void Rewrite(int32_t n, const std::vector<Note>& notes) {
    DeleteAllEvents(kSequenceList, n, kDeleteKeepCaches);
    Append(n, CellsOf(notes));
  }
  // Every list interpreted to its end, then the column table over them;
  // the lists' bytes and the table's last.
  std::vector<std::vector<uint8_t>> AllLists() {
    std::vector<std::vector<uint8_t>> lists;
    for (int line = 0; line < StaffCount(); ++line) {
      EXPECT_EQ(InterpretStaff(line, 0x7F000000, 0), kInterpretFinished);
      const Handle list = ListOf(line);
      const uint8_t* p = HandleBytes(list);
      lists.emplace_back(p, p + DisplayListUsedBytes(list));
    }
    EditorWindowRef(window->address()).SetWidth(32000);
    ScoreWindowRef(window->address()).SetLaidOutExtent(0);
    LayoutLinearColumns(window->address());
    const Handle table = ScoreWindowRef(window->address()).LayoutBlock();
    const uint8_t* t = HandleBytes(table);
    lists.emplace_back(t, t + kColumnSize * static_cast<uint32_t>(ColumnCount(window->address()) + 1));
    return lists;
  }
};

TEST_F(RandomEditTest, ListsAfterEditsEqualListsFromScratch) {
  std::mt19937 random(55);
  constexpr int kBars = 300;
  std::vector<Note> notes;
  for (int bar = 0; bar < kBars; ++bar) {
    for (int k = 0; k < 6; ++k) {
      const int tick = bar * 3840 + static_cast<int>(random() % 8) * 480;
      notes.push_back({tick, 40 + static_cast<int>(random() % 48), 240 * (1 + static_cast<int>(random() % 8)), 0});
    }
  }
  const int32_t n = Staff(CellsOf(notes), kBars, 4);
  Show(n);
  ASSERT_EQ(StaffCount(), 2);
  AllLists();
  int kept = 0;
  for (int edit = 0; edit < 200; ++edit) {
    SCOPED_TRACE(edit);
    const size_t i = random() % notes.size();
    switch (random() % 6) {
      case 0:
        notes.push_back({static_cast<int>(random() % (kBars * 3840 / 120)) * 120, 40 + static_cast<int>(random() % 48), 480, 0});
        break;
      case 1:
        notes.erase(notes.begin() + static_cast<long>(i));
        break;
      case 2:
        notes[i].tick = std::max(0, notes[i].tick + (static_cast<int>(random() % 9) - 4) * 240);
        break;
      case 3:
        notes[i].key = std::clamp(notes[i].key + static_cast<int>(random() % 5) - 2, 0, 127);
        break;
      case 4:
        notes[i].length += 240 * static_cast<int>(1 + random() % 4);
        break;
      default:
        notes[i].naming = static_cast<uint8_t>(random() % 8);
        break;
    }
    Rewrite(n, notes);
    Send(CN_EVENTS, n);
    for (int line = 0; line < 2; ++line) kept += DisplayListEmpty(ListOf(line)) ? 0 : 1;
    const auto resumed = AllLists();
    for (int line = 0; line < 2; ++line) EmptyDisplayList(ListOf(line));
    const auto scratch = AllLists();
    ASSERT_EQ(resumed, scratch);
  }
  // Most edits kept the lists up to the edit.
  EXPECT_GT(kept, 200);
}

}  // namespace
}  // namespace orvandel::testing
