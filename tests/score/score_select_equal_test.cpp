// Select equal and select similar: the comparison table, the rules per
// event kind over two shown sequences taken as one selection, the
// signature sequence treated on its own, the event list's window, and the
// window's selection notice.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/editor_windows.h"
#include "score/edit/score_select_equal.h"
#include "score/edit/score_selection.h"
#include "song/change_notices.h"
#include "song/change_queue.h"
#include "song/event_cells.h"
#include "song/event_selection.h"
#include "song/launch_record.h"
#include "song/launches.h"
#include "song/notice_codes.h"
#include "song/sequences.h"
#include "song/signature_sequence.h"
#include "song/song_header.h"
#include "song/song_layout.h"
#include "tests/score/layout/page_layout_support.h"

namespace orvandel::testing {
namespace {

// Packs one event into a cell. The position from At(tick) shares a word with the status, which
// sits in its low byte, and the two data bytes share the other word: 7 and 100 give 0x0764. A
// data2 above 255 would spill into data1.
Cell EqualCell(int tick, uint8_t status, int data1, int data2) {
  return {static_cast<uint32_t>(At(tick)) | status, static_cast<uint16_t>((data1 << 8) | data2)};
}

TEST(SelectEqualRules, TheComparisonTable) {
  // Equal has one column because its rule must come out the same with the signature flag off and
  // on. Similar needs two: status 0x20 expects 1 among ordinary events but 0 in the signature
  // sequence.
  struct Row {
    uint8_t status;
    int equal, similar, similarInSignatures;
  };
  // Notes (0x93) expect rule 1 for both equal and similar, although the fixture tests below want
  // equal to keep the octave and similar to cross it. The rule number alone therefore does not
  // tell the two apart for notes.
  const Row rows[] = {
      {0x00, 0, 0, 0}, {0x10, 3, 0, 0}, {0x20, 3, 1, 0}, {0x30, 0, 0, 0}, {0x40, 0, 0, 0},
      {0x50, 0, 0, 0}, {0x60, 0, 0, 0}, {0x70, 3, 1, 1}, {0x80, 1, 1, 1}, {0x93, 1, 1, 1},
      {0xA0, 1, 0, 0}, {0xBF, 3, 1, 1}, {0xC0, 2, 0, 0}, {0xD0, 2, 0, 0}, {0xE0, 3, 0, 0},
      {0xF0, 0, 0, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(::testing::Message() << "status " << std::hex << int{r.status});
    EXPECT_EQ(SelectEqualRule(r.status, false, false), r.equal);
    EXPECT_EQ(SelectEqualRule(r.status, false, true), r.equal);
    EXPECT_EQ(SelectEqualRule(r.status, true, false), r.similar);
    EXPECT_EQ(SelectEqualRule(r.status, true, true), r.similarInSignatures);
  }
}

// Builds two sequences whose events nearly match: controllers 7/100, 7/90 and 10/100 differ in one
// data byte at a time, so a comparison that looks at too little selects an extra event and fails a
// test.
class ScoreSelectEqualTest : public NotationFixture {
 protected:
  void SetUp() override {
    NotationFixture::SetUp();
    ResetScoreSelectionForTesting();
    // a: notes C4 C5 C3 D4, controllers 7/100 7/90 10/100, programs 5 5/1 6,
    //    pitch bends 0/64 0/65.
    a = Staff(Join({EqualNote(0, 60), EqualNote(240, 72), EqualNote(480, 48), EqualNote(720, 62),
                    {EqualCell(0, 0xB0, 7, 100), EqualCell(240, 0xB0, 7, 90), EqualCell(480, 0xB0, 10, 100),
                     EqualCell(0, 0xC0, 5, 0), EqualCell(240, 0xC0, 5, 1), EqualCell(480, 0xC0, 6, 0),
                     EqualCell(0, 0xE0, 0, 64), EqualCell(240, 0xE0, 0, 65)}}),
              1);
    // b: C4 again, a C6 on another channel, controller 7/100.
    b = Staff(Join({EqualNote(0, 60), NoteAt(240, 84, 240, {}, 3), {EqualCell(0, 0xB0, 7, 100)}}), 1);
    // Both sequences start at the song's origin, on tracks 1 and 2 of one folder. Showing that
    // folder puts them in the window as two staves, which lets a single call work over both.
    folder = NewFolder(2);
    const int32_t origin = SongHeaderRef(song).StartOffset();
    EXPECT_TRUE(LaunchRef(CreateSeqOnTrack(folder, origin, a, 1, false)));
    EXPECT_TRUE(LaunchRef(CreateSeqOnTrack(folder, origin, b, 2, false)));
    SetSeqLength(GetSeqPtr(folder), 4 * kQ);
    EXPECT_TRUE(LaunchRef(CreateSeqOnTrack(root, origin, folder, 1, false)));
    CompileArrangement();
  }
  void TearDown() override {
    // The tests make the fixture's window or a local event list current, and neither outlives its
    // test, so the current window is cleared before the base fixture is torn down.
    SetCurrentEditorWindow(0);
    ResetScoreSelectionForTesting();
    NotationFixture::TearDown();
  }
  static std::vector<Cell> EqualNote(int tick, int key) { return NoteAt(tick, key, 240); }

  // The events of a sequence as "a3" names, selected ones only.
  std::string SelectedNames() {
    std::string out;
    for (int32_t n : {a, b}) {
      // A zero from EventAt marks the end of the sequence and stops the loop.
      for (int k = 0; Ptr32 e = EventAt(n, k); ++k) {
        if (!IsCellSelected(e)) continue;
        out += n == a ? 'a' : 'b';
        out += std::to_string(k);
        out += ' ';
      }
    }
    return out;
  }
  // Clears both sequences first. ScoreSelectEqual only adds to a selection, so events left from an
  // earlier case would show up in the next result.
  void Select(const std::vector<std::pair<int32_t, int>>& events) {
    for (int32_t n : {a, b}) DeselectAll(Events(n));
    for (auto [n, k] : events) SetCellSelected(EventAt(n, k), true);
  }

  int32_t folder = -1, a = -1, b = -1;
};

TEST_F(ScoreSelectEqualTest, EachKindByItsRuleOverEveryShownSequence) {
  Show(folder);
  ASSERT_EQ(StaffCount(), 2);
  // ScoreSelectEqual takes no window argument and works on the current editor window.
  SetCurrentEditorWindow(window->address());
  // Events of a: 0 C4, 1 C5, 2 C3, 3 D4, 4 ctl 7/100, 5 ctl 7/90,
  // 6 ctl 10/100, 7 prg 5, 8 prg 5/1, 9 prg 6, 10 bend 0/64, 11 bend 0/65;
  // of b: 0 C4, 1 C6 (channel 4), 2 ctl 7/100.
  struct Case {
    const char* what;
    // The first number is 0 for a and 1 for b, not a sequence number; the loop below translates it
    // before calling Select.
    std::vector<std::pair<int32_t, int>> selected;
    int similar;
    const char* want;
  };
  // For similar C4, key 60 brings in 72, 48 and 84, which lie whole octaves away, but not 62. The
  // 84 is on another channel, so the channel does not count for notes.
  const std::vector<Case> cases = {
      {"equal C4: only C4s", {{0, 0}}, 0, "a0 b0 "},
      {"similar C4: every C in every octave", {{0, 0}}, 1, "a0 a1 a2 b0 b1 "},
      {"equal ctl 7/100: the same number and value", {{0, 4}}, 0, "a4 b2 "},
      {"similar ctl 7/100: every controller 7", {{0, 4}}, 1, "a4 a5 b2 "},
      {"equal program 5/0: the same pair", {{0, 7}}, 0, "a7 "},
      {"similar program: every program change", {{0, 7}}, 1, "a7 a8 a9 "},
      {"equal bend 0/65", {{0, 11}}, 0, "a11 "},
      {"similar bend: every bend", {{0, 11}}, 1, "a10 a11 "},
      {"two kinds at once", {{0, 3}, {1, 2}}, 0, "a3 a4 b2 "},
      {"the C4 of b counts for a too", {{1, 0}}, 0, "a0 b0 "},
      {"nothing selected: nothing", {}, 1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::pair<int32_t, int>> events;
    for (auto [which, k] : c.selected) events.push_back({which == 0 ? a : b, k});
    Select(events);
    // Emptied after Select and just before the call, so the notices counted below come from
    // ScoreSelectEqual alone.
    ResetChangeQueue();
    ScoreSelectEqual(c.similar);
    EXPECT_EQ(SelectedNames(), c.want);
    // One notice for the window, naming no sequence.
    const std::vector<Notice> notices = NoticesOf(CN_EVENT_SELECTION);
    // This holds for the case with nothing selected too: the notice is expected even when no event
    // changes.
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].window, window->address());
    EXPECT_EQ(notices[0].value, kNoSequence);
  }
}

TEST_F(ScoreSelectEqualTest, SelectingNeverDeselectsAndTheEventListTakesItsOwnSequence) {
  // The event list of a: b's events are not looked at.
  TestEditorWindow list(static_cast<int16_t>(a), WT_EVENT_LIST);
  list.Show(a);
  SetCurrentEditorWindow(list.address());
  Select({{a, 0}, {a, 5}, {b, 1}});
  EXPECT_EQ(ScoreSelectEqual(0), 0) << "no other C4 in a, no other 7/90";
  EXPECT_EQ(SelectedNames(), "a0 a5 b1 ");
  // The result counts newly selected events only: a1, a2 and a4 make 3, while a0 and a5 were
  // selected already.
  EXPECT_EQ(ScoreSelectEqual(1), 3) << "C5, C3 and the other controller 7";
  EXPECT_EQ(SelectedNames(), "a0 a1 a2 a4 a5 b1 ");
}

TEST_F(ScoreSelectEqualTest, TheSignatureSequenceOnItsOwn) {
  ASSERT_TRUE(AddTimeSignature(0, At(3840), 3, 2, 0, 0, false));
  ASSERT_TRUE(AddTimeSignature(0, At(2 * 3840), 5, 2, 0, 0, false));
  // Added last, yet it lands between the two added time signatures. With the time and key
  // signature found ahead of them, the list reads time, key, time, key, time.
  ASSERT_TRUE(AddKeySignature(0, At(3840), 2, false));
  Show(folder);
  SetCurrentEditorWindow(window->address());
  const Ptr32 signatures = ListItemEvents(song, kSignatureList, 0);
  const CellSpan span = ListSpan(signatures);
  std::vector<Ptr32> events;
  for (Ptr32 c = signatures; !IsListEnd(span, c); c = NextEvent(span, c)) events.push_back(c);
  ASSERT_GE(events.size(), 3u);
  // The signature sequence holds time signatures (kind 0x10) and key
  // signatures (kind 0x20); its selection is taken on its own, apart from
  // the sequences'.
  std::string kinds;
  for (Ptr32 e : events) kinds += std::to_string(CellStatus(e) >> 4);
  // The cases below pick events by index, so the test stops here if the order differs.
  ASSERT_EQ(kinds, "12121");
  struct Case {
    const char* what;
    int selected;  // the signature event selected before
    int similar;
    const char* want;  // 1 for each selected signature event after
  };
  const Case cases[] = {
      {"similar key: every key signature", 1, 1, "01010"},
      {"equal key: the same key only", 1, 0, "01000"},
      {"similar time: every time signature", 0, 1, "10101"},
      {"equal time 4/4: the same pair only", 0, 0, "10000"},
      {"equal 3/4", 2, 0, "00100"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A note is selected alongside the signature in every case, so one call has to extend both
    // selections without mixing them.
    Select({{a, 0}});
    // Select clears only a and b, so the signature events are cleared by hand.
    for (Ptr32 e : events) SetCellSelected(e, false);
    SetCellSelected(events[static_cast<size_t>(c.selected)], true);
    ScoreSelectEqual(c.similar);
    std::string got;
    for (Ptr32 e : events) got += IsCellSelected(e) ? "1" : "0";
    EXPECT_EQ(got, c.want);
    EXPECT_EQ(SelectedNames(), c.similar ? "a0 a1 a2 b0 b1 " : "a0 b0 ") << "the sequences by their own selection";
  }
}

TEST_F(ScoreSelectEqualTest, WithoutAWindowNothingHappens) {
  Select({{a, 0}});
  SetCurrentEditorWindow(0);
  // Similar would add other Cs if a window were current; here the count is 0 and a0 stays selected
  // alone.
  EXPECT_EQ(ScoreSelectEqual(1), 0);
  EXPECT_EQ(SelectedNames(), "a0 ");
}

}  // namespace
}  // namespace orvandel::testing
