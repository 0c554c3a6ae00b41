// The arrange window's update pass: one table of notice codes (with their
// interim and final forms, ours and others', own and not) against what the
// window redraws; a notice of another song makes no reaction at all.
#include "editors/arrange/arrange_updates.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "editors/common/draw_flags.h"
#include "editors/common/window_sequences.h"
#include "platform/editor_windows.h"
#include "platform/song_pointers.h"
#include "platform/window_types.h"
#include "song/change_queue.h"
#include "song/launch_record.h"
#include "song/launches.h"
#include "song/notice_codes.h"
#include "song/sequence_header.h"
#include "song/sequences.h"
#include "song/song_header.h"
#include "tests/platform/editor_window_support.h"
#include "tests/song/event_test_support.h"

namespace orvandel::testing {
namespace {

// Who posted a case's notice and what it names.
enum class NoticeFrom { kOther, kOwn };
// Resolved by NoticeFor against the fixture: kFolder is the sequence the window shows, kNegative
// is -1, which names no single sequence, and kOtherSequence is a second folder the window does not
// show.
enum class NoticeValue { kFolder, kNegative, kOtherSequence };

// One row of the table test. The first fields are turned into a notice record by NoticeFor;
// expected is the complete reaction, so a row also states what must stay untouched. An empty
// expected value means the notice is ignored.
struct NoticeCase {
  const char* what;
  NoticeCode code;
  NoticeValue value;
  NoticeFrom from;
  // Refines the code for some notices. With CN_EVENTS, 5 turns a content redraw into a locator
  // redraw; with CN_EVENT_SELECTION, CN_EVENTS here raises the content flags from 4 to 6. The
  // other rows leave it 0.
  int16_t smallValue;
  // When false the first event is 0. For the two selection codes this decides the flags: 64 with a
  // Launch named, 4 without one.
  bool withLaunch;  // the notice's first event: a Launch of the folder
  ArrangeReaction expected;
};

// The parameter box is part of every content redraw expected here, so it is fixed rather than
// passed. The scroll argument mostly separates posters: a change to the folder's events posted
// elsewhere scrolls to the selection, while the window's own change does not.
ArrangeReaction ContentRedraw(uint16_t flags, bool scroll, bool locator = false) {
  ArrangeReaction r;
  r.contentRedraw = true;
  r.contentFlags = flags;
  r.parameterBox = true;
  r.scrollToSelection = scroll;
  r.locatorRange = locator;
  return r;
}
// A content redraw that also follows. It builds on ContentRedraw, so the parameter box is expected
// here too and the locator range stays off.
ArrangeReaction SelectionRedraw(uint16_t flags, bool scroll) {
  ArrangeReaction r = ContentRedraw(flags, scroll);
  r.follow = true;
  return r;
}
// Sets the full redraw and its flags and leaves everything else at its default, so a case needing
// more, such as the instrument box, adds it through Changed.
ArrangeReaction FullRedrawWith(uint16_t flags) {
  ArrangeReaction r;
  r.fullRedraw = true;
  r.fullFlags = flags;
  return r;
}
// The code tells which locator change caused the redraw. Locators, cycle and punch pass their own
// notice code on; solo, sync mode, signature and the like expect 0.
ArrangeReaction LocatorRedraw(int code) {
  ArrangeReaction r;
  r.locatorRange = true;
  r.locatorCode = code;
  return r;
}
// A geometry change can move the end of the content, so the cached width is expected to be dropped
// along with the full redraw.
ArrangeReaction GeometryRedraw(bool locator) {
  ArrangeReaction r = FullRedrawWith(0x2006);
  r.locatorRange = locator;
  r.clearCachedWidth = true;
  return r;
}
// Takes the reaction by value, edits the copy and returns it, so a table row can extend a base
// reaction in one expression. The parameter is a plain function pointer, so only lambdas without
// captures fit.
ArrangeReaction Changed(ArrangeReaction r, void (*change)(ArrangeReaction&)) {
  change(r);
  return r;
}

// Sets up a song with two folders and an arrange window showing the first. Tests build a notice
// with Notice or NoticeFor, hand it to ArrangeReactionTo with the window's address and compare the
// reaction returned. The window outlives each call, so a zoom, view byte or sequence set on it
// lasts until the test ends.
class ArrangeUpdatesTest : public EventSongFixture {
 protected:
  void SetUp() override {
    EventSongFixture::SetUp();
    // Four tracks, so the track numbers 1 and 3 used below are real rows.
    folder = NewFolder(4);
    other = NewFolder(2);
    // Both lie in the root folder (a sequence without a parent lies in the
    // trash and fails the window's check).
    SequenceRef(GetSeqPtr(folder)).SetParent(root);
    SequenceRef(GetSeqPtr(other)).SetParent(root);
    window = std::make_unique<TestEditorWindow>(static_cast<int16_t>(folder), WT_ARRANGE);
    EditorWindowRef(window->address()).SetZoomV(14);  // rows of 18 pixels
    // Done after the window exists and before any notice is handled; TearDown takes it back.
    SetCurrentEditorWindow(window->address());
    ResetDrawFlags();
  }
  void TearDown() override {
    // The current window is cleared before the window is destroyed, so no stale address stays
    // current, and the window goes before the song whose folder it shows.
    SetCurrentEditorWindow(0);
    window.reset();
    EventSongFixture::TearDown();
  }

  // A 26-byte notice of the current song.
  NoticeRef Notice(NoticeCode code, int32_t value, uint32_t poster, int16_t smallValue, uint32_t first) {
    // The buffer is shared by all notices of a test, so bytes left from the previous one must go
    // first. It also means a NoticeRef is good only until the next call: building a second notice
    // overwrites the first.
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
  // Translates a table row into a record using the fixture's live values, which is why the rows
  // hold enums instead of sequence numbers and addresses.
  NoticeRef NoticeFor(const NoticeCase& c, Ptr32 launch) {
    const int32_t value = c.value == NoticeValue::kFolder ? folder : c.value == NoticeValue::kNegative ? -1 : other;
    // An own notice carries this window's address as its poster; any other carries 0, so no second
    // window is needed.
    const uint32_t poster = c.from == NoticeFrom::kOwn ? window->address() : 0;
    return Notice(c.code, value, poster, c.smallValue, c.withLaunch ? launch : 0);
  }

  int32_t folder = 0, other = 0;
  std::unique_ptr<TestEditorWindow> window;
  uint8_t record_[kNoticeLongSize + 2] = {};
};

// Runs every row against one window at zoom step 14 and never changes the window between rows, so
// the rows do not depend on their order.
TEST_F(ArrangeUpdatesTest, EachCodeRedrawsWhatItConcerns) {
  // A Launch on the folder's first track that plays the other folder, and
  // one in the root that plays this folder.
  const int32_t seq = NewSeqWith({Note(kPositionBar1, 60, 90), Length(0x1000)});
  // Placed on track 1 at the song's start. Rows with withLaunch set name this Launch as the
  // notice's first event.
  Ptr32 inFolder = CreateSeqOnTrack(folder, SongHeaderRef(song).StartOffset(), seq, 1, false);
  ASSERT_NE(inFolder, 0u);
  SongHeaderRef(song).SetRecordFolder(static_cast<int16_t>(folder));
  // Rows come in contrasting groups. Interim content for the folder redraws with flags 6 but the
  // final form does nothing, whereas for sequence parameters the final form redraws with 0x0980
  // and the interim one does nothing. Likewise CN_TRACKS concerns only the shown folder, while
  // CN_SEQUENCE_NAME and CN_FULL_REDRAW react even when another sequence is named. When adding a
  // code, add the forms and values that must stay silent as well.
  const NoticeCase cases[] = {
      {"events of the folder", CN_EVENTS, NoticeValue::kFolder, NoticeFrom::kOther, 0, false, ContentRedraw(6, true)},
      {"own events", CN_EVENTS, NoticeValue::kFolder, NoticeFrom::kOwn, 0, false, ContentRedraw(6, false)},
      {"events of every sequence", CN_EVENTS, NoticeValue::kNegative, NoticeFrom::kOwn, 0, false, ContentRedraw(6, false, true)},
      {"events elsewhere", CN_EVENTS, NoticeValue::kOtherSequence, NoticeFrom::kOther, 0, false, {}},
      {"locator sub-code", CN_EVENTS, NoticeValue::kFolder, NoticeFrom::kOther, 5, false, LocatorRedraw(0)},
      {"interim events form", InterimForm(CN_EVENTS), NoticeValue::kFolder, NoticeFrom::kOwn, 0, false, ContentRedraw(6, false)},
      {"content", CN_SEQUENCE_CONTENT, NoticeValue::kFolder, NoticeFrom::kOwn, 0, false, ContentRedraw(6, false)},
      {"interim content, ours", InterimForm(CN_SEQUENCE_CONTENT), NoticeValue::kFolder, NoticeFrom::kOther, 0, false,
       ContentRedraw(6, true)},
      {"interim content, not ours", InterimForm(CN_SEQUENCE_CONTENT), NoticeValue::kOtherSequence, NoticeFrom::kOther, 0,
       false, {}},
      {"final content, ours", FinalForm(CN_SEQUENCE_CONTENT), NoticeValue::kFolder, NoticeFrom::kOther, 0, false, {}},
      {"removed events", CN_EVENTS_REMOVED, NoticeValue::kFolder, NoticeFrom::kOwn, 0, false, ContentRedraw(6, false)},
      {"tracks of the folder", CN_TRACKS, NoticeValue::kFolder, NoticeFrom::kOther, 0, false,
       Changed(FullRedrawWith(0x2105),
            [](ArrangeReaction& r) { r.instrumentBox = r.clearCachedHeight = r.restoreScroll = true; })},
      {"tracks elsewhere", CN_TRACKS, NoticeValue::kOtherSequence, NoticeFrom::kOther, 0, false, {}},
      {"tempo list", CN_TEMPO_LIST, NoticeValue::kNegative, NoticeFrom::kOther, 0, false, SelectionRedraw(4, false)},
      {"locators", CN_LOCATORS, NoticeValue::kNegative, NoticeFrom::kOther, 0, false, LocatorRedraw(CN_LOCATORS)},
      {"cycle", CN_CYCLE, NoticeValue::kNegative, NoticeFrom::kOther, 0, false, LocatorRedraw(CN_CYCLE)},
      {"punch", CN_PUNCH, NoticeValue::kNegative, NoticeFrom::kOther, 0, false, LocatorRedraw(CN_PUNCH)},
      {"solo", CN_SOLO, NoticeValue::kNegative, NoticeFrom::kOther, 0, false, LocatorRedraw(0)},
      {"sync mode", CN_SYNC_MODE, NoticeValue::kNegative, NoticeFrom::kOther, 0, false, LocatorRedraw(0)},
      {"record state", CN_RECORD_STATE, NoticeValue::kNegative, NoticeFrom::kOther, 0, false, LocatorRedraw(0)},
      {"locator range", CN_LOCATOR_RANGE, NoticeValue::kNegative, NoticeFrom::kOther, 0, false, LocatorRedraw(0)},
      {"record display", CN_RECORD_DISPLAY, NoticeValue::kNegative, NoticeFrom::kOther, 0, false,
       Changed({}, [](ArrangeReaction& r) { r.recordingTakes = true; })},
      {"record area while stopped", CN_RECORD_AREA, NoticeValue::kNegative, NoticeFrom::kOther, 0, false, {}},
      {"file dropped here", CN_FILES_DROPPED, NoticeValue::kNegative, NoticeFrom::kOwn, 0, false,
       Changed({}, [](ArrangeReaction& r) { r.pasteDroppedFile = true; })},
      {"file dropped elsewhere", CN_FILES_DROPPED, NoticeValue::kNegative, NoticeFrom::kOther, 0, false, {}},
      {"position", CN_POSITION, NoticeValue::kNegative, NoticeFrom::kOther, 0, false,
       Changed({}, [](ArrangeReaction& r) { r.follow = true; })},
      {"named selection", CN_EVENT_SELECTION, NoticeValue::kFolder, NoticeFrom::kOther, 0, true, SelectionRedraw(64, false)},
      {"selection of changed events", CN_EVENT_SELECTION, NoticeValue::kFolder, NoticeFrom::kOther, CN_EVENTS, false,
       SelectionRedraw(6, false)},
      {"plain selection", CN_EVENT_SELECTION, NoticeValue::kFolder, NoticeFrom::kOther, 0, false, SelectionRedraw(4, false)},
      {"selection elsewhere", CN_EVENT_SELECTION, NoticeValue::kOtherSequence, NoticeFrom::kOther, 0, false, {}},
      {"name", CN_SEQUENCE_NAME, NoticeValue::kOtherSequence, NoticeFrom::kOther, 0, false,
       Changed(FullRedrawWith(0x1108), [](ArrangeReaction& r) { r.retitle = true; })},
      {"geometry of the folder", CN_OBJECT_GEOMETRY, NoticeValue::kFolder, NoticeFrom::kOther, 0, false, GeometryRedraw(true)},
      {"final geometry", FinalForm(CN_OBJECT_GEOMETRY), NoticeValue::kNegative, NoticeFrom::kOther, 0, false, GeometryRedraw(true)},
      {"geometry elsewhere", CN_OBJECT_GEOMETRY, NoticeValue::kOtherSequence, NoticeFrom::kOther, 0, false, {}},
      {"interim geometry, 18-pixel rows", InterimForm(CN_OBJECT_GEOMETRY), NoticeValue::kFolder, NoticeFrom::kOther, 0, false,
       GeometryRedraw(true)},
      {"sequence parameters", CN_SEQUENCE_PARAMS, NoticeValue::kFolder, NoticeFrom::kOther, 0, false, FullRedrawWith(0x0980)},
      {"final sequence parameters", FinalForm(CN_SEQUENCE_PARAMS), NoticeValue::kFolder, NoticeFrom::kOther, 0, false,
       FullRedrawWith(0x0980)},
      {"interim sequence parameters", InterimForm(CN_SEQUENCE_PARAMS), NoticeValue::kFolder, NoticeFrom::kOther, 0, false, {}},
      {"parameters elsewhere", CN_SEQUENCE_PARAMS, NoticeValue::kOtherSequence, NoticeFrom::kOther, 0, false, {}},
      {"full redraw", CN_FULL_REDRAW, NoticeValue::kOtherSequence, NoticeFrom::kOther, 0, false, FullRedrawWith(0x0500)},
      {"object parameters", CN_OBJECT_PARAMS, NoticeValue::kOtherSequence, NoticeFrom::kOther, 0, false,
       Changed(FullRedrawWith(0x0500), [](ArrangeReaction& r) { r.instrumentBox = true; })},
      {"object name", CN_OBJECT_NAME, NoticeValue::kOtherSequence, NoticeFrom::kOther, 0, false,
       Changed(FullRedrawWith(0x0500), [](ArrangeReaction& r) { r.instrumentBox = true; })},
      {"interim object parameters", InterimForm(CN_OBJECT_PARAMS), NoticeValue::kOtherSequence, NoticeFrom::kOther, 0, false,
       {}},
      {"signature", CN_SIGNATURE, NoticeValue::kNegative, NoticeFrom::kOther, 0, false, LocatorRedraw(0)},
      {"track of another folder", CN_TRACK, NoticeValue::kOtherSequence, NoticeFrom::kOther, 0, false,
       Changed({}, [](ArrangeReaction& r) { r.instrumentBox = true; })},
      {"record track", CN_TRACK_INSTRUMENT, NoticeValue::kOtherSequence, NoticeFrom::kOther, 0, false,
       Changed({}, [](ArrangeReaction& r) { r.instrumentBox = r.scrollRecordTrack = true; })},
      {"selection of the folder", CN_SELECTION, NoticeValue::kFolder, NoticeFrom::kOther, 0, false, SelectionRedraw(4, true)},
      {"own selection", CN_SELECTION, NoticeValue::kFolder, NoticeFrom::kOwn, 0, true, SelectionRedraw(64, false)},
      {"selection of another folder", CN_SELECTION, NoticeValue::kOtherSequence, NoticeFrom::kOther, 0, false, {}},
      {"arrangement compiled elsewhere", CN_ARRANGEMENT_COMPILED, NoticeValue::kOtherSequence, NoticeFrom::kOther, 0, false, {}},
      {"arrangement compiled", CN_ARRANGEMENT_COMPILED, NoticeValue::kFolder, NoticeFrom::kOther, 0, false, LocatorRedraw(0)},
      {"link without the link bit", CN_LINK, NoticeValue::kOtherSequence, NoticeFrom::kOther, 0, false, {}},
  };
  for (const NoticeCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Compares the whole reaction, so an unexpected extra redraw fails the row just as a lacking
    // one does.
    EXPECT_EQ(ArrangeReactionTo(window->address(), NoticeFor(c, inFolder)), c.expected);
    // The same notice of another song: nothing at all.
    NoticeRef n = NoticeFor(c, inFolder);
    // Any value other than the current song will do. Everything else in the record stays as in the
    // check above, so the song alone must account for the empty reaction.
    n.setSong(song + 4);
    EXPECT_EQ(ArrangeReactionTo(window->address(), n), ArrangeReaction{});
  }
}

// For CN_TRACK the first-event field carries a track number instead of an event. A notice naming
// the shown folder passes that number on as the row to draw, and -1 stands for all rows.
TEST_F(ArrangeUpdatesTest, ATrackNoticeRedrawsOnlyItsRowOfTheList) {
  for (int32_t track : {1, 3}) {
    ArrangeReaction r = ArrangeReactionTo(window->address(), Notice(CN_TRACK, folder, 0, 0, track));
    EXPECT_TRUE(r.instrumentBox);
    EXPECT_TRUE(r.fullRedraw);
    // The flags are the same as for CN_FULL_REDRAW; only the track field narrows the drawing to a
    // row.
    EXPECT_EQ(r.fullFlags, 0x0500);
    EXPECT_EQ(r.track, track);
  }
  // A track number no row can have redraws every row.
  EXPECT_EQ(ArrangeReactionTo(window->address(), Notice(CN_TRACK, -1, 0, 0, 0x12345)).track, -1);
}

// Interim notices arrive while a change is still under way. The limit lies between 27 and 28
// pixels: steps 17 and 18 still redraw in full, steps 19 and 25 wait for the final form.
TEST_F(ArrangeUpdatesTest, InterimGeometryRedrawsOnlyLowRows) {
  struct Row {
    uint8_t zoom;
    bool redraws;
  };
  // Step 18 gives 27-pixel rows, step 19 28.
  for (Row row : {Row{17, true}, Row{18, true}, Row{19, false}, Row{25, false}}) {
    EditorWindowRef(window->address()).SetZoomV(row.zoom);
    ArrangeReaction r = ArrangeReactionTo(window->address(), Notice(InterimForm(CN_OBJECT_GEOMETRY), folder, 0, 0, 0));
    // The locator range is redrawn at every zoom; only the full redraw depends on row height. The
    // cast makes the zoom print as a number, since a uint8_t would print as a character.
    EXPECT_TRUE(r.locatorRange) << int(row.zoom);
    EXPECT_EQ(r.fullRedraw, row.redraws) << int(row.zoom);
  }
}

// The notice names the root, not the shown folder, so the sequence number alone would rule it out.
// What ties it to the window is the Launch given as its first event, because that Launch plays the
// folder.
TEST_F(ArrangeUpdatesTest, GeometryOfALaunchPlayingTheFolderConcernsIt) {
  // The window shows `folder`; a Launch in the root plays it.
  Ptr32 launch = CreateSeqOnTrack(root, SongHeaderRef(song).StartOffset(), folder, 1, false);
  ASSERT_NE(launch, 0u);
  EXPECT_EQ(ArrangeReactionTo(window->address(), Notice(CN_OBJECT_GEOMETRY, root, 0, 0, launch)), GeometryRedraw(true));
  // The same notice without a Launch has nothing linking it to the folder, so it is ignored.
  EXPECT_EQ(ArrangeReactionTo(window->address(), Notice(CN_OBJECT_GEOMETRY, root, 0, 0, 0)), ArrangeReaction{});
}

// Bit 0 of view byte 4 is catch, bits 1 and 2 are the links. Looking for the playing sequence
// takes catch plus a link: 0x03 and 0x05 qualify, 0x01 has no link, and 0x04 has a link but no
// catch.
TEST_F(ArrangeUpdatesTest, CatchWithALinkBitLooksForThePlayingSequence) {
  struct Bits {
    uint8_t byte4;
    bool looks;
  };
  for (Bits b : {Bits{0x00, false}, Bits{0x01, false}, Bits{0x03, true}, Bits{0x05, true}, Bits{0x04, false}}) {
    window->SetViewByte(4, b.byte4);
    ArrangeReaction r = ArrangeReactionTo(window->address(), Notice(CN_POSITION, 0, 0, 0, 0));
    EXPECT_EQ(r.showPlaying, b.looks) << int(b.byte4);
    // Following is reported whatever the bits say; they only decide whether the playing sequence
    // is looked for.
    EXPECT_TRUE(r.follow);
  }
}

// The first check relies on a new window having no position line shown. Once the flag is set, the
// same notice must no longer ask to follow.
TEST_F(ArrangeUpdatesTest, TheBlinkFollowsOnlyWithoutALine) {
  EXPECT_TRUE(ArrangeReactionTo(window->address(), Notice(CN_BLINK, 0, 0, 0, 0)).followWindow);
  EditorWindowRef(window->address()).SetPositionLineShown(1);
  EXPECT_FALSE(ArrangeReactionTo(window->address(), Notice(CN_BLINK, 0, 0, 0, 0)).followWindow);
}

TEST_F(ArrangeUpdatesTest, AnInvalidSequenceFallsBackToTheRoot) {
  EditorWindowRef(window->address()).SetSequence(6);  // not a multiple of 4
  // The value -1 names no particular sequence, so the reaction must come from the window's own bad
  // sequence number.
  ArrangeReaction r = ArrangeReactionTo(window->address(), Notice(CN_EVENTS_REMOVED, -1, 0, 0, 0));
  EXPECT_TRUE(r.fallBack);
  EXPECT_TRUE(r.fullRedraw);
  // The fallback shows a different folder, so the default flags are expected instead of the
  // narrower set a removed-events notice gives.
  EXPECT_EQ(r.fullFlags, kDrawFlagsDefault);
  // The alert list is emptied without being checked, so this test makes no statement about alerts
  // raised on the way.
  alerts().clear();
}

}  // namespace
}  // namespace orvandel::testing
