// The event list's update pass: one table of notice codes (ours and
// others', own and not, interim forms, the list modes) against what the
// window does; a notice of another song makes no reaction at all; a linked
// window's switches.
#include "editors/event_list/event_list_updates.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "editors/event_list/event_list_display.h"
#include "editors/event_list/event_list_view.h"
#include "editors/event_list/event_list_window.h"
#include "platform/editor_windows.h"
#include "platform/song_pointers.h"
#include "platform/window_types.h"
#include "song/change_queue.h"
#include "song/notice_codes.h"
#include "song/sequence_header.h"
#include "song/sequences.h"
#include "song/song_header.h"
#include "tests/platform/editor_window_support.h"
#include "tests/song/event_test_support.h"

namespace orvandel::testing {
namespace {

// Who posted the notice. NoticeFor turns this into the poster field: the fixture window's own
// address for kOwn, 0x1234 for kOther and 0 for kNobody. The same code and value can call for a
// different reaction depending on the poster.
enum class From { kOther, kOwn, kNobody };
// Which sequence the notice's value field refers to, resolved only at run time because the
// sequence numbers exist only after SetUp. kNegative becomes -1, which the table rows treat as
// every sequence. kZero becomes a plain 0.
enum class Value { kOurs, kNegative, kZero, kOther };

// One table row: the fields a notice is built from, and the complete reaction expected. The
// comparison covers the whole reaction, so a flag that is set but not listed in the row fails it
// too.
struct Case {
  const char* what;
  NoticeCode code;
  Value value;
  From from;
  int16_t smallValue;
  // When true, the notice's first field holds the first cell of seq; otherwise it holds 0. This
  // decides between kListDrawNamed and kListDrawAll in the selection rows.
  bool named;  // the notice names an event
  EventListReaction expected;
};

// Expected reaction for a full redraw. It starts from a default reaction, so every other field has
// to stay at its default for the comparison to pass.
EventListReaction All(uint16_t flags = kListRedrawAll) {
  EventListReaction r;
  r.redrawAll = true;
  r.allFlags = flags;
  return r;
}
// Counterpart of All for redrawing rows only. The flags have no default because the rows differ in
// them: all, named, selected, or rows and frames.
EventListReaction Rows(uint16_t flags) {
  EventListReaction r;
  r.redrawRows = true;
  r.rowFlags = flags;
  return r;
}
// Lets a table row add flags to a base reaction inside an initializer. The reaction is taken by
// value, so the change touches only this copy, and the plain function pointer means that the
// lambdas passed here cannot capture anything.
EventListReaction With(EventListReaction r, void (*change)(EventListReaction&)) {
  change(r);
  return r;
}

// Fixture with two sequences under the same parent and one event list window showing the first. A
// sequence number other than the window's can therefore name a real sequence, which the rows for
// "elsewhere" and the link switches need.
class EventListUpdatesTest : public EventSongFixture {
 protected:
  void SetUp() override {
    EventSongFixture::SetUp();
    // The note is created selected, while the one in the other sequence is not.
    seq = NewSeqWith({Note(kPositionBar1, 60, 90, true), Length(0x1000)});
    other = NewSeqWith({Note(kPositionBar1, 62, 90), Length(0x1000)});
    SequenceRef(GetSeqPtr(seq)).SetParent(root);
    SequenceRef(GetSeqPtr(other)).SetParent(root);
    window = std::make_unique<TestEditorWindow>(static_cast<int16_t>(seq), WT_EVENT_LIST);
    SetCurrentEditorWindow(window->address());
  }
  void TearDown() override {
    // The current window is cleared before the window object is destroyed, so the editor state
    // never points at a freed window. The base fixture is torn down last because the window was
    // built on its song.
    SetCurrentEditorWindow(0);
    window.reset();
    EventSongFixture::TearDown();
  }
  // Builds a notice in the shared record and returns a reference to it, not a copy. The next call
  // overwrites the same bytes, so a notice has to be used before another is built. It carries the
  // fixture's song, which a test can change afterwards.
  NoticeRef Notice(NoticeCode code, int32_t value, uint32_t poster, int16_t smallValue, uint32_t first) {
    // Clearing the record first keeps fields of the previous notice from leaking into this one.
    std::memset(record_, 0, sizeof record_);
    NoticeRef n(record_);
    n.setCode(code);
    n.setSize(kNoticeLongSize);
    n.setSmallValue(smallValue);
    n.setWindow(poster);
    n.setSong(song);
    n.setValue(value);
    n.setFirst(first);
    return n;
  }
  NoticeRef NoticeFor(const Case& c) {
    const int32_t value = c.value == Value::kOurs       ? seq
                          : c.value == Value::kNegative ? -1
                          : c.value == Value::kZero     ? 0
                                                        : other;
    // 0x1234 only has to differ from the window's address to count as another window.
    const uint32_t poster = c.from == From::kOwn ? window->address() : c.from == From::kOther ? 0x1234 : 0;
    return Notice(c.code, value, poster, c.smallValue, c.named ? EventAt(seq, 0) : 0);
  }
  EventListWindowRef W() const { return EventListWindowRef(window->address()); }
  // Checks each row against the same window, with no reset in between, so whatever modes the test
  // set beforehand apply to the whole table. A failed row prints its description and the remaining
  // rows still run.
  void RunTable(const Case* cases, size_t count) {
    for (size_t k = 0; k < count; ++k) {
      const Case& c = cases[k];
      EXPECT_EQ(EventListReactionTo(window->address(), NoticeFor(c)), c.expected) << c.what;
    }
  }

  int32_t seq = 0, other = 0;
  std::unique_ptr<TestEditorWindow> window;
  uint8_t record_[kNoticeLongSize + 2] = {};
};

TEST_F(EventListUpdatesTest, EachCodeOfASequenceListReactsAsItsRowSays) {
  // The window has no list mode, catch or link bits set here. For example, "own content" sends the
  // value seq with the window's own address and expects only kListRowsAndFrames; the same notice
  // from 0x1234 also sets unlessScrolledForOther. An empty {} means that the notice must cause
  // nothing.
  const Case cases[] = {
      {"events from another window", CN_EVENTS, Value::kOurs, From::kOther, 0, false,
       With(All(), [](EventListReaction& r) { r.catchOff = r.scrollToSelection = true; })},
      {"own events", CN_EVENTS, Value::kOurs, From::kOwn, 0, false, All()},
      {"events of every sequence", CN_EVENTS, Value::kNegative, From::kOther, 0, false, All()},
      {"events elsewhere", CN_EVENTS, Value::kOther, From::kOther, 0, false, All()},
      {"removed while the sequence exists", CN_EVENTS_REMOVED, Value::kOurs, From::kOther, 0, false, All()},
      {"tracks", CN_TRACKS, Value::kOurs, From::kOther, 0, false, {}},
      {"full redraw", CN_FULL_REDRAW, Value::kOurs, From::kOther, 0, false, {}},
      {"track instrument", CN_TRACK_INSTRUMENT, Value::kOurs, From::kOther, 0, false, {}},
      {"track", CN_TRACK, Value::kOurs, From::kOther, 0, false, {}},
      {"tempo list, ours", CN_TEMPO_LIST, Value::kNegative, From::kOther, 0, false,
       With(Rows(kListDrawAll), [](EventListReaction& r) { r.scrollToNextSelected = r.transportFields = true; })},
      {"tempo list, elsewhere", CN_TEMPO_LIST, Value::kOther, From::kOther, 0, false,
       With(Rows(kListDrawAll), [](EventListReaction& r) { r.transportFields = true; })},
      {"tempo outside tempo-list mode", CN_TEMPO, Value::kNegative, From::kOther, 0, false, {}},
      {"transport fields", CN_TRANSPORT_FIELDS, Value::kNegative, From::kOther, 0, false,
       With(Rows(kListDrawAll), [](EventListReaction& r) { r.transportFields = true; })},
      {"record area", CN_RECORD_AREA, Value::kNegative, From::kOther, 0, false,
       With({}, [](EventListReaction& r) { r.recordTake = true; })},
      {"position without catch", CN_POSITION, Value::kNegative, From::kOther, 0, false, {}},
      {"named selection, own", CN_SELECTION, Value::kOurs, From::kOwn, 0, true,
       With(Rows(kListDrawNamed), [](EventListReaction& r) { r.rememberNamed = true; })},
      {"selection of every sequence", CN_SELECTION, Value::kNegative, From::kOther, 0, false,
       With(Rows(kListDrawAll), [](EventListReaction& r) { r.rememberNamed = true; })},
      {"selection for ours from elsewhere", CN_SELECTION, Value::kOurs, From::kOther, 0, true,
       With(Rows(kListDrawNamed),
            [](EventListReaction& r) { r.rememberNamed = r.catchOff = r.rowsUnlessScrolled = true; })},
      {"event selection for ours", CN_EVENT_SELECTION, Value::kOurs, From::kOther, 0, false,
       With(Rows(kListDrawAll), [](EventListReaction& r) { r.rememberNamed = r.catchOff = r.rowsUnlessScrolled = true; })},
      {"selection elsewhere", CN_SELECTION, Value::kOther, From::kOther, 0, false, {}},
      {"a name", CN_SEQUENCE_NAME, Value::kOther, From::kOther, 0, false,
       With(Rows(kListDrawAll), [](EventListReaction& r) { r.retitle = true; })},
      {"content from another window", CN_SEQUENCE_CONTENT, Value::kOurs, From::kOther, 0, false,
       With(Rows(kListRowsAndFrames), [](EventListReaction& r) { r.unlessScrolledForOther = true; })},
      {"own content", CN_SEQUENCE_CONTENT, Value::kOurs, From::kOwn, 0, false, Rows(kListRowsAndFrames)},
      {"interim content", InterimForm(CN_SEQUENCE_CONTENT), Value::kOurs, From::kOwn, 0, false, Rows(kListDrawSelected)},
      {"interim geometry", InterimForm(CN_OBJECT_GEOMETRY), Value::kNegative, From::kOther, 0, false,
       Rows(kListDrawSelected)},
      {"geometry elsewhere", CN_OBJECT_GEOMETRY, Value::kOther, From::kOther, 0, false, {}},
      {"parameter 39", CN_SEQUENCE_PARAMS, Value::kOurs, From::kOther, 39, false, Rows(kListDrawAll)},
      {"parameter 41", CN_SEQUENCE_PARAMS, Value::kOurs, From::kOther, 41, false, Rows(kListDrawAll)},
      {"parameter 40", CN_SEQUENCE_PARAMS, Value::kOurs, From::kOther, 40, false, {}},
      {"link without the link bit", CN_LINK, Value::kOther, From::kOther, 0, false, {}},
      {"signature", CN_SIGNATURE, Value::kNegative, From::kOther, 0, false, Rows(kListDrawAll)},
      {"final object parameters", FinalForm(CN_OBJECT_PARAMS), Value::kNegative, From::kOther, 0, false,
       Rows(kListDrawAll)},
      {"plain object parameters", CN_OBJECT_PARAMS, Value::kNegative, From::kOther, 0, false, {}},
      {"interim events: dispatched as events", InterimForm(CN_EVENTS), Value::kOurs, From::kOwn, 0, false, All()},
      {"interim signature: dispatched as signature", InterimForm(CN_SIGNATURE), Value::kNegative, From::kOther, 0,
       false, Rows(kListDrawAll)},
      {"blink", CN_BLINK, Value::kNegative, From::kOther, 0, false, {}},
  };
  RunTable(cases, std::size(cases));
}

TEST_F(EventListUpdatesTest, ModesChangeTheRowsOfTempoPositionAndRecordArea) {
  // Tempo-list mode: the tempo redraws all, and a removal never closes.
  W().SetViewByte(3, kListView3TempoList);
  // Both bits stay set through all the tables below. Here they show that tempo-list mode takes
  // precedence over the link bit: the position is followed, but showPlaying stays off.
  W().SetCatchAndLink(kListCatch | kListLinkPlaying);
  const Case tempo[] = {
      {"tempo", CN_TEMPO, Value::kNegative, From::kOther, 0, false, All()},
      {"position: no playing sequence in tempo mode", CN_POSITION, Value::kNegative, From::kOther, 0, false,
       With({}, [](EventListReaction& r) { r.followPosition = true; })},
  };
  RunTable(tempo, std::size(tempo));
  // A sequence list with catch and a link bit: the playing sequence, forced
  // when the notice carries a value.
  W().SetViewByte(3, 0);
  // The two rows differ only in the value, 0 against -1, and only the nonzero one adds
  // forcePlaying.
  const Case linked[] = {
      {"position", CN_POSITION, Value::kZero, From::kOther, 0, false,
       With({}, [](EventListReaction& r) { r.followPosition = r.showPlaying = true; })},
      {"position with a value", CN_POSITION, Value::kNegative, From::kOther, 0, false,
       With({}, [](EventListReaction& r) { r.followPosition = r.showPlaying = r.forcePlaying = true; })},
  };
  RunTable(linked, std::size(linked));
  // The object list: no follow, no recording take.
  W().SetView2(kListView2Objects);
  // Catch and link are still on, so the empty position reaction comes from the object list mode
  // alone.
  const Case objects[] = {
      {"position", CN_POSITION, Value::kNegative, From::kOther, 0, false, {}},
      {"record area", CN_RECORD_AREA, Value::kNegative, From::kOther, 0, false, {}},
  };
  RunTable(objects, std::size(objects));
  // While the song records into the sequence the window shows: no follow.
  W().SetView2(0);
  // Two things are set up together: the song is recording, and its last launched sequence is the
  // one in the window. The position notice below is the one that was followed in the linked table.
  SongHeaderRef(song).SetRecording(1);
  SongHeaderRef(song).SetLastLaunchSequence(static_cast<uint32_t>(seq));
  const Case recording[] = {{"position", CN_POSITION, Value::kNegative, From::kOther, 0, false, {}}};
  RunTable(recording, std::size(recording));
  SongHeaderRef(song).SetRecording(0);
}

TEST_F(EventListUpdatesTest, AnotherSongsNoticeAndARemovedSequence) {
  // Apart from the song this is an ordinary events notice for the shown sequence, which would
  // redraw everything. The changed song alone must suppress it.
  NoticeRef n = Notice(CN_EVENTS, seq, 0, 0, 0);
  n.setSong(song + 16);
  EXPECT_EQ(EventListReactionTo(window->address(), n), EventListReaction{}) << "another song";
  // The sequence slot empty: the window closes.
  window->Show(0x7000);
  // Closing stands alone, without any redraw. The same code gives a full redraw in the big table,
  // where the window's sequence still exists.
  EventListReaction close;
  close.close = true;
  EXPECT_EQ(EventListReactionTo(window->address(), Notice(CN_EVENTS_REMOVED, -1, 0, 0, 0)), close);
  // ... but a tempo list keeps its item.
  W().SetViewByte(3, kListView3TempoList);
  EXPECT_EQ(EventListReactionTo(window->address(), Notice(CN_EVENTS_REMOVED, -1, 0, 0, 0)), All());
}

TEST_F(EventListUpdatesTest, ALinkedWindowSwitchesToTheSequenceItIsSent) {
  // Without this bit the table above expects no reaction to a link notice or to a selection in
  // another sequence.
  W().SetCatchAndLink(kListLinkSelection);
  EventListReaction to;
  to.switchTo = other;
  // A link notice carries the target sequence in its first field, with the value left at 0,
  // whereas the selection notice further down carries it in the value. The call only reports the
  // switch: the window still shows seq afterwards, which the next checks depend on.
  EXPECT_EQ(EventListReactionTo(window->address(), Notice(CN_LINK, 0, 0x1234, 0, static_cast<uint32_t>(other))), to);
  // The shown one, a missing one and a number out of range: no switch.
  for (uint32_t carried : {static_cast<uint32_t>(seq), 0x6FFFu, 0x12345678u})
    EXPECT_EQ(EventListReactionTo(window->address(), Notice(CN_LINK, 0, 0x1234, 0, carried)), EventListReaction{})
        << carried;
  // A selection notice of another window for another sequence: the link
  // target, with the scroll to the selection.
  EventListReaction selection;
  selection.switchTo = other;
  selection.switchScrollsToSelection = true;
  EXPECT_EQ(EventListReactionTo(window->address(), Notice(CN_SELECTION, other, 0x1234, 0, 0)), selection);
  // The switch itself: the sequence, the scroll back to the top.
  W().SetScrollY(300);
  // Carries out the switch that the checks above only asked about. The scroll position is set to
  // 300 beforehand so that the return to 0 can be seen, and the cached height must read 0 so that
  // no height from the previous list remains.
  SwitchListToSequence(window->address(), other, false);
  EXPECT_EQ(W().Sequence(), other);
  EXPECT_EQ(W().ScrollY(), 0);
  EXPECT_EQ(W().CachedHeight(), 0u);
}

}  // namespace
}  // namespace orvandel::testing
