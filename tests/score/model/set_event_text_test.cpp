// Writing the text of an event: growing and shrinking a text between two
// events with its neighbours intact, the 21-cell limit, empty texts on
// each kind, new events, refusals, and the notice each list gets.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/mem/bytes.h"
#include "score/model/score_text_events.h"
#include "score/model/text_event_record.h"
#include "song/change_notices.h"
#include "song/change_queue.h"
#include "song/edit_lock.h"
#include "song/event_cells.h"
#include "song/event_edit.h"
#include "song/event_text.h"
#include "song/list_items.h"
#include "song/notice_codes.h"
#include "song/sequences.h"
#include "song/song_header.h"
#include "tests/score/model/text_event_support.h"
#include "tests/song/global_text_cells.h"

namespace orvandel::testing {
namespace {

// Tests SetEventText on small lists of event cells: a test builds a list, writes a text into one
// event, then reads back texts, cell counts and notices. A write can change the number of cells
// and so move what follows, which is why events are looked up again through Events, EventAt or
// ItemEventList. The change queue and the notices are reset just before the call under test, so
// that what is counted afterwards comes from that call.
class SetEventTextTest : public EventSongFixture {
 protected:
  // A sequence: a text "ab", a lyric "neighbour", a note.
  int32_t ThreeEvents() {
    // The text comes first, so any change of its length has to shift both the lyric and the note.
    std::vector<Cell> cells = TextEventCells({.kind = 60, .text = "ab"}, 0x100);
    std::vector<Cell> lyric = TextEventCells({.kind = 61, .text = "neighbour"}, 0x200);
    cells.insert(cells.end(), lyric.begin(), lyric.end());
    AppendNote(cells);
    return NewSeqWith(cells);
  }
  // The text of each event of a sequence ("" for a note) and its cells.
  std::vector<std::string> Texts(int32_t n) {
    std::vector<std::string> out;
    Ptr32 list = Events(n);
    CellSpan span = ListSpan(list);
    for (Ptr32 c = SkipContinuations(span, list); !IsListEnd(span, c); c = NextEvent(span, c)) {
      char text[128];
      // A negative length means the event carries no text at all; an empty text would give 0.
      int length = UnpackEventText(span, c, text);
      // The distance to the next event counts header and text cells together: "ab" reads as
      // "ab/5", four header cells and one of text.
      uint32_t cells = (NextEvent(span, c) - c) / kEventCellSize;
      out.push_back((length < 0 ? std::string("note") : std::string(text)) + "/" + std::to_string(cells));
    }
    return out;
  }
  static constexpr uint32_t kWindow = 0;
};

TEST_F(SetEventTextTest, TextsGrowAndShrinkBetweenTheirNeighbours) {
  struct Case {
    std::string text;
    std::string expected;  // what reads back
    uint32_t cells;        // header and text cells
    NoticeCode notice;
  };
  const std::string thirty(30, 'g');
  // A cell holds six bytes of text, so 30 letters take 5 cells, 7 take 2, and the limit of 21
  // cells ends at 126. An accented letter takes two bytes, which leaves 63 of them. The cases run
  // on the same event, so their order matters: CN_EVENTS is expected only where the text needs
  // more cells than the one before it, as from 1 to 5, and CN_SEQUENCE_CONTENT where it needs the
  // same number or fewer.
  const Case cases[] = {
      {thirty, thirty, 4 + 5, CN_EVENTS},
      {"x", "x", 4 + 1, CN_SEQUENCE_CONTENT},
      {"sixsix", "sixsix", 4 + 1, CN_SEQUENCE_CONTENT},
      {"seven!!", "seven!!", 4 + 2, CN_EVENTS},
      {"\xE9t\xE9", "\xE9t\xE9", 4 + 1, CN_SEQUENCE_CONTENT},
      {std::string(200, 'w'), std::string(126, 'w'), 4 + 21, CN_EVENTS},
      {std::string(100, '\xC4'), std::string(63, '\xC4'), 4 + 21, CN_SEQUENCE_CONTENT},
      {"ab", "ab", 4 + 1, CN_SEQUENCE_CONTENT},
  };
  const int32_t seq = ThreeEvents();
  for (const Case& c : cases) {
    ResetChangeQueue();
    ResetChangeNotices();
    Ptr32 written = SetEventText(kWindow, kSequenceList, seq, Events(seq), c.text.c_str(), false);
    // The result is compared with a fresh lookup, because growing may have moved the list.
    ASSERT_EQ(written, Events(seq)) << c.text;
    EXPECT_EQ(EditLockDepth(), 0) << c.text << ": the lock taken for the cells is given back";
    EXPECT_EQ(Texts(seq), (std::vector<std::string>{c.expected + "/" + std::to_string(c.cells), "neighbour/6",
                                                    "note/2"}))
        << c.text;
    auto notices = Notices();
    ASSERT_EQ(notices.size(), 1u) << c.text;
    EXPECT_EQ(notices[0].code, c.notice) << c.text;
    EXPECT_EQ(notices[0].value, seq);
    EXPECT_EQ(notices[0].first, written);
    // The stored width is the one measuring gives.
    const int16_t width = TextEventHeaderRef(written).MeasuredWidth();
    ASSERT_TRUE(MeasureTextObject(ListSpan(Events(seq)), written));
    EXPECT_EQ(TextEventHeaderRef(written).MeasuredWidth(), width);
    EXPECT_GT(width, 0);
  }
}

TEST_F(SetEventTextTest, AnEmptyTextDeletesATextOrLyricOnly) {
  const int32_t seq = ThreeEvents();
  // With makeNew nothing happens.
  EXPECT_EQ(SetEventText(kWindow, kSequenceList, seq, EventAt(seq, 1), "", true), 0u);
  EXPECT_EQ(Texts(seq), (std::vector<std::string>{"ab/5", "neighbour/6", "note/2"}));
  ResetChangeQueue();
    ResetChangeNotices();
  // The result is 0 for a deletion as well as for a call that did nothing, so only the list and
  // the notice tell the two apart.
  EXPECT_EQ(SetEventText(kWindow, kSequenceList, seq, EventAt(seq, 1), "", false), 0u);
  EXPECT_EQ(Texts(seq), (std::vector<std::string>{"ab/5", "note/2"}));
  auto removed = NoticesOf(CN_EVENTS_REMOVED);
  ASSERT_EQ(removed.size(), 1u);
  EXPECT_EQ(removed[0].value, seq);
  // A null text counts as an empty one.
  EXPECT_EQ(SetEventText(kWindow, kSequenceList, seq, Events(seq), nullptr, false), 0u);
  EXPECT_EQ(Texts(seq), (std::vector<std::string>{"note/2"}));
}

TEST_F(SetEventTextTest, ARepeatEndingKeepsItsEventWithoutText) {
  // A repeat ending of the signature sequence, behind its other events.
  Ptr32 list = ItemEventList(kSignatureList, 0);
  ASSERT_NE(list, 0u);
  Ptr32 end = ListEndMarker(ListSpan(list));
  dirty();
  ASSERT_EQ(InsertEventSpace(end, 2), 0);
  EndSongEdit();
  // The end marker now lies behind the two new cells, so the ending starts two cells before it.
  end = ListEndMarker(ListSpan(ItemEventList(kSignatureList, 0)));
  Ptr32 ending = end - 2 * kEventCellSize;
  SetCellWord(ending, 0x7F0070u);
  // The high byte of the data gives the kind, 76 here, where a text has 60 and a lyric 61.
  SetCellData(ending, 76 << 8);
  // The top bit marks a continuation cell; without it this cell would count as an event of its
  // own.
  SetCellWord(ending + kEventCellSize, 0x80000000u);
  SetCellData(ending + kEventCellSize, 0);
  // Kept as an offset because the first write adds cells and may move the list, which would make
  // the address stale.
  const uint32_t offset = ending - ItemEventList(kSignatureList, 0);
  ResetChangeQueue();
    ResetChangeNotices();
  Ptr32 written = SetEventText(kWindow, kSignatureList, 0, ending, "1.-3.", false);
  ASSERT_NE(written, 0u);
  char text[128];
  CellSpan span = ListSpan(ItemEventList(kSignatureList, 0));
  EXPECT_EQ(UnpackEventText(span, written, text), 5);
  EXPECT_STREQ(text, "1.-3.");
  EXPECT_EQ(NoticesOf(CN_SCORE_SYMBOLS).size(), 1u);
  written = SetEventText(kWindow, kSignatureList, 0, ItemEventList(kSignatureList, 0) + offset, "", false);
  ASSERT_NE(written, 0u);
  span = ListSpan(ItemEventList(kSignatureList, 0));
  // Length 0, not a negative one: the event still exists and can take a text again.
  EXPECT_EQ(UnpackEventText(span, written, text), 0);
  EXPECT_EQ((NextEvent(span, written) - written) / kEventCellSize, 2u) << "no text cells";
}

TEST_F(SetEventTextTest, ANewEventCopiesTheHeaderAndLeavesTheOriginal) {
  const int32_t seq = ThreeEvents();
  // Set on the original so that the check at the end can show the copy dropping it.
  TextEventHeaderRef(Events(seq)).SetSpecialKind(3);
  Ptr32 written = SetEventText(kWindow, kSequenceList, seq, Events(seq), "copy", true);
  ASSERT_NE(written, 0u);
  EXPECT_EQ(Texts(seq), (std::vector<std::string>{"copy/5", "ab/5", "neighbour/6", "note/2"}));
  // The new event is placed in front of the original, at the head of the list.
  EXPECT_EQ(written, Events(seq));
  // The mask removes the status byte and the top bit; position 0x100 is stored shifted up by eight
  // bits, as 0x10000.
  EXPECT_EQ(CellWord(written) & 0x7FFFFF00u, 0x10000u) << "at the event's position";
  EXPECT_EQ(TextEventHeaderRef(written).SpecialKind(), 0) << "a special text becomes an ordinary one";
}

TEST_F(SetEventTextTest, OtherKindsAndDamagedHeadersAreRefused) {
  // The first sequence has a head of kind 59, which takes no text here. The second has kind 60 but
  // only three cells before the note, where a text's header alone has four.
  int32_t chord = NewSeqWith({{0x960070u, 59 << 8}, {0x80800000u, 0}, {0x80000000u, 0}, {0x9A0090u, 60 << 8 | 100},
                              {MakeNoteLengthCell(256, 0x80), 0}});
  int32_t damaged = NewSeqWith({{0x960070u, 60 << 8}, {0x80008000u, 0}, {0x80000000u, 0}, {0x9A0090u, 60 << 8 | 100},
                                {MakeNoteLengthCell(256, 0x80), 0}});
  const int32_t seq = ThreeEvents();
  ResetChangeQueue();
    ResetChangeNotices();
  for (int32_t n : {chord, damaged}) {
    // The cells are compared whole, so a refusal that had already changed part of the event would
    // show.
    const std::vector<Cell> before = Cells(n);
    EXPECT_EQ(SetEventText(kWindow, kSequenceList, n, Events(n), "text", false), 0u);
    EXPECT_EQ(SetEventText(kWindow, kSequenceList, n, EventAt(n, 1), "text", false), 0u) << "a note";
    EXPECT_EQ(Cells(n), before);
  }
  // An event outside the item's list, and a text of item 0.
  EXPECT_EQ(SetEventText(kWindow, kSequenceList, chord, Events(seq), "text", false), 0u);
  // Item 0 is refused in the sequence list, though the signature list takes a text in its item 0.
  EXPECT_EQ(SetEventText(kWindow, kSequenceList, 0, Events(seq), "text", false), 0u);
  EXPECT_TRUE(Notices().empty());
  EXPECT_EQ(Texts(seq), (std::vector<std::string>{"ab/5", "neighbour/6", "note/2"}));
}

TEST_F(SetEventTextTest, TheGlobalTextListGetsTheScoreSymbolsNotice) {
  // The helper can fail with a fatal assertion of its own; the wrapper then ends this test too.
  ASSERT_NO_FATAL_FAILURE(AppendGlobalTextCells(TextEventCells({.kind = 60, .text = "Title"})));
  Ptr32 list = ItemEventList(kGlobalObjectList, 16);
  ResetChangeQueue();
    ResetChangeNotices();
  Ptr32 written = SetEventText(kWindow, kGlobalObjectList, 16, list, "A longer title", false);
  ASSERT_NE(written, 0u);
  char text[128];
  EXPECT_EQ(UnpackEventText(ListSpan(ItemEventList(kGlobalObjectList, 16)), written, text), 14);
  auto notices = Notices();
  ASSERT_EQ(notices.size(), 1u);
  // "A longer title" needs three text cells instead of one. In a sequence such growth gives
  // CN_EVENTS; here the list decides the notice.
  EXPECT_EQ(notices[0].code, CN_SCORE_SYMBOLS);
}

}  // namespace
}  // namespace orvandel::testing
