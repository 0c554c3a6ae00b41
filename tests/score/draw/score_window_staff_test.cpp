// A score window's current staff (SelectStaff and its locked form), the
// instruments of its folder and the names of its selection, the switch of
// its shown sequence, its zoom steps and the walk over its sequences.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "host/mem/bytes.h"
#include "platform/handle_memory.h"
#include "platform/window_types.h"
#include "score/draw/glyph_drawing.h"
#include "score/layout/current_staff.h"
#include "score/layout/instrument_selection.h"
#include "score/layout/interpretation.h"
#include "score/layout/score_relayout.h"
#include "score/layout/score_window_data.h"
#include "score/layout/score_window_sequence.h"
#include "score/layout/staff_line_record.h"
#include "score/layout/staff_list.h"
#include "score/layout/staff_list_build.h"
#include "score/layout/staff_names.h"
#include "score/model/global_format.h"
#include "score/model/global_format_record.h"
#include "score/model/score_styles.h"
#include "score/model/score_window_record.h"
#include "score/model/style_caches.h"
#include "song/arrangement_compile.h"
#include "song/environment_object.h"
#include "song/environment_objects.h"
#include "song/event_search.h"
#include "song/launch_record.h"
#include "song/launches.h"
#include "song/list_items.h"
#include "song/notice_codes.h"
#include "song/sequence_header.h"
#include "song/sequences.h"
#include "song/track_tables.h"
#include "tests/platform/editor_window_support.h"
#include "tests/score/layout/score_song_fixture.h"
#include "tests/song/event_test_support.h"

namespace orvandel::testing {
namespace {

// The second placement of a test goes here, one bar behind the one at position 0.
constexpr int32_t kStaffBar = kScoreTestBar;

// The tests build a small arrangement, open a score window on one of its sequences and look at the
// staff lines, flags and notices that result. The window's own record, its staff list and the
// current staff are global or song data, so a test that opens a window also closes its data at the
// end.
class ScoreWindowStaffTest : public ScoreSongFixture {
 protected:
  // A score window on `shown`, prepared and built.
  static void Open(TestEditorWindow& window) {
    // The data must exist before the window is prepared, and the window must be prepared before
    // its lines are built. An ASSERT that fails in this helper leaves the helper alone, not the
    // test, so the tests check the staff count or the selection themselves before they rely on it.
    ASSERT_EQ(InitScoreWindowData(window.address()), 0);
    ASSERT_GE(PrepareScoreWindow(window.address(), true), 0);
    ASSERT_EQ(BuildStaffList(window.address()), 0);
  }
  static std::vector<int16_t> Entries(Handle list) {
    std::vector<int16_t> out;
    for (int i = 0; i < InstrumentListCount(list); ++i) out.push_back(InstrumentListEntry(list, i));
    return out;
  }
};

TEST_F(ScoreWindowStaffTest, SelectStaffLoadsTheLineItsEntryListAndMeasures) {
  const int32_t folder = NewFolder(1);
  const int32_t n = Piano();
  Place(root, folder, 1, 0);
  // The last argument places the piano with a transposition of 3. It adds to the stave's own 2
  // below, which makes 5 for the upper staff and 3 for the lower one.
  Place(folder, n, 1, 0, 3);
  CompileArrangement();
  CopyStave(n, 0).SetTranspose(2);
  CopyStave(n, 0).SetLowestPitch(60);
  CopyStave(n, 1).SetClef(200);  // beyond the clef table: a treble clef's five lines
  TestEditorWindow window(static_cast<int16_t>(folder), WT_SCORE);
  Open(window);
  ScoreWindowRef w(window.address());
  ASSERT_EQ(w.StaffCount(), 2);

  // The pitch limits are moved back by the placement's 3, not by the stave's own transposition.
  // The split at 60 becomes 57 for the upper staff, whose top is 127 - 3 = 124. The lower staff
  // ends just below, at 59 - 3 = 56, and its bottom stays at 0 instead of going negative.
  struct Expect {
    int index;
    int lowest, highest, transposition, barLineMode;
  };
  for (Expect e : {Expect{0, 57, 124, 5, 2}, Expect{1, 0, 56, 3, 1}}) {
    SCOPED_TRACE(e.index);
    ASSERT_EQ(SelectStaff(e.index), 1);
    const CurrentStaffState& s = CurrentStaff();
    EXPECT_EQ(s.index, e.index);
    EXPECT_EQ(s.sequence, n);
    EXPECT_EQ(s.firstEvent, SeqEvents(n));
    // The current line is compared by its row with the record in the window's list, while the
    // address of that live record is checked separately below.
    EXPECT_EQ(CurrentStaffLine().Row(), StaffLineRef::At(HandleData(w.StaffList()), e.index).Row());
    EXPECT_EQ(CurrentStaveEntry().LowestPitch(), CopyStave(n, e.index).LowestPitch());
    EXPECT_EQ(s.staveEntry, CopyStave(n, e.index).Address());
    EXPECT_EQ(s.pitchLow, e.lowest);
    EXPECT_EQ(s.pitchHigh, e.highest);
    EXPECT_EQ(s.transposition, e.transposition);
    EXPECT_EQ(s.barLineMode, e.barLineMode);
    EXPECT_EQ(s.lineCount, 5);
    // What interpretation reads: the live line, its extent in the window,
    // the events' offset into it, the stave's fields and its size.
    const StaffLineRef live = StaffLineRef::At(HandleData(w.StaffList()), e.index);
    EXPECT_TRUE(s.valid);
    EXPECT_EQ(s.line, live.Address());
    EXPECT_EQ(s.start, static_cast<int32_t>(live.Start()));
    EXPECT_EQ(s.end, static_cast<int32_t>(live.End()));
    // Events count from the start of their sequence and lines from the window's origin. A line
    // that starts right at kStaffListOrigin therefore has the offset 0.
    EXPECT_EQ(s.eventToWindow, s.start - kStaffListOrigin);
    EXPECT_EQ(s.span.begin, SeqEvents(n));
    EXPECT_GE(s.span.end, s.span.begin);
    EXPECT_NE(s.signatureFirst, 0u);
    EXPECT_EQ(s.staveIndex, e.index);
    EXPECT_EQ(s.staveLowestPitch, CopyStave(n, e.index).LowestPitch());
    EXPECT_EQ(s.staveTransposition, CopyStave(n, e.index).Transpose());
    EXPECT_EQ(s.clef, 2) << "a clef beyond the table reads as treble";
    EXPECT_EQ(s.staffSpace, CurrentStaffMetrics().staffSpace);
    EXPECT_EQ(ScoreScale().staffSizeIndex, 8);
    // Five lines enclose four spaces, so the staff is four pixel spaces high, measured from its
    // top line at 0.
    const int pixels = CurrentStaffMetrics().pixelSpace;
    EXPECT_EQ(s.extentTop, 0);
    EXPECT_EQ(s.extentHeight, 4 * pixels);
    // The format gives the bracket measure in sixteenths of a staff space: a value of 16 is one
    // whole space. The product is formed before the division, so small values are not lost.
    EXPECT_EQ(s.bracketMeasure, WorkingFormat().BracketMeasure() * CurrentStaffMetrics().staffSpace / 16);
    // The stave's list: empty, written from its start, up to 50 bytes
    // before its end.
    ASSERT_TRUE(IsScoreDisplayList(s.list));
    EXPECT_EQ(s.list, CopyStave(n, e.index).DisplayList());
    EXPECT_EQ(s.listBegin, HandleData(s.list));
    EXPECT_EQ(s.listWrite, s.listBegin);
    // The limit lies 50 bytes before the end, which leaves room behind it. The write position
    // equals the beginning because selecting a staff does not fill the list.
    EXPECT_EQ(s.listLimit, s.listBegin + GetHandleSize(s.list) - 50);
  }
  // A line outside the list, or one whose stave its copy does not hold.
  EXPECT_EQ(SelectStaff(2), -1);
  StaffLineRef::At(HandleData(w.StaffList()), 1).SetStaveIndex(5);
  EXPECT_EQ(SelectStaff(1), -1);
  // None.
  EXPECT_EQ(SelectStaff(kSelectNoStaff), 1);
  EXPECT_EQ(CurrentStaff().index, kSelectNoStaff);
  EXPECT_EQ(CurrentStaff().list, 0u);
  CloseScoreWindowData(window.address());
}

TEST_F(ScoreWindowStaffTest, SelectStaffLockedTellsWhetherItLockedTheList) {
  const int32_t n = Piano();
  TestEditorWindow window(static_cast<int16_t>(n), WT_SCORE);
  Open(window);
  // The answer tells who owns the lock. With 1 this call locked the list and its caller must
  // unlock it; with 2 the lock was there before, and unlocking would take it away from an outer
  // caller.
  ASSERT_EQ(SelectStaffLocked(0), 1) << "locked now: the caller unlocks";
  const Handle list = CurrentStaff().list;
  EXPECT_TRUE(IsHandleLocked(list));
  EXPECT_EQ(SelectStaffLocked(0), 2) << "locked already";
  HUnlock(list);
  EXPECT_EQ(SelectStaffLocked(0), 1);
  HUnlock(list);
  // A line that does not exist gives a negative answer, which has to be told apart from 1 and 2
  // before any unlocking.
  EXPECT_LT(SelectStaffLocked(7), 0);
  EXPECT_EQ(SelectStaffLocked(kSelectNoStaff), 2) << "no list, nothing to unlock";
  CloseScoreWindowData(window.address());
}

// Interpretation runs only on a line whose events and list are both
// loaded; a line still waiting for its style keeps its list (drawing reads
// it) and a folder line has none, and neither stays locked.
TEST_F(ScoreWindowStaffTest, OnlyALineWithEventsAndAListIsInterpreted) {
  const int32_t n = Piano();
  const int32_t folder = NewFolder(1);
  TestEditorWindow window(static_cast<int16_t>(n), WT_SCORE);
  Open(window);
  ASSERT_EQ(SelectStaff(0), 1);
  ASSERT_TRUE(CurrentStaff().valid);
  const Handle list = CurrentStaff().list;
  // Interpretation locks the list for its work. The check below makes sure that the lock is gone
  // again once it returns.
  EXPECT_EQ(InterpretStaff(0, kInterpretFinished, 0), kInterpretFinished);
  EXPECT_FALSE(IsHandleLocked(list));

  SequenceRef(GetSeqPtr(n)).SetStyleWaiting(true);
  // The staff is selected again because the current staff holds what was loaded last. With the
  // style still awaited, the events are missing, so the first event is 0 and the line does not
  // count as valid.
  ASSERT_EQ(SelectStaff(0), 1);
  EXPECT_FALSE(CurrentStaff().valid);
  EXPECT_EQ(CurrentStaff().firstEvent, 0u);
  EXPECT_EQ(CurrentStaff().list, list);
  EXPECT_EQ(InterpretStaff(0, kInterpretFinished, 0), kInterpretNoStaff);
  EXPECT_FALSE(IsHandleLocked(list)) << "the list locked for the attempt is unlocked again";
  // The flag is taken back so that the next part fails for one reason alone, the line being a
  // folder.
  SequenceRef(GetSeqPtr(n)).SetStyleWaiting(false);

  // Only the line's record is changed to name the folder. Selecting it finds a folder without a
  // display list, which is why the locked form answers 2: there is nothing for the caller to
  // unlock.
  StaffLineRef::At(HandleData(ScoreWindowRef(window.address()).StaffList()), 0).SetSequence(folder);
  ASSERT_EQ(SelectStaff(0), 1);
  EXPECT_TRUE(CurrentStaff().folder);
  EXPECT_FALSE(CurrentStaff().valid);
  EXPECT_EQ(CurrentStaff().list, 0u);
  EXPECT_EQ(SelectStaffLocked(0), 2);
  EXPECT_EQ(InterpretStaff(0, kInterpretFinished, 0), kInterpretNoStaff);
  CloseScoreWindowData(window.address());
}

TEST_F(ScoreWindowStaffTest, CollectInstrumentsByTrackThroughUnassignedTracksAndSelection) {
  const int32_t outer = NewFolder(5), inner = NewFolder(2);
  // Instrument 68 stands on tracks 1 and 3 but may appear once in the result. Track 4 has no
  // instrument and holds the inner folder, and track 5 gets an object of kind 3, which must not be
  // listed.
  SetTrack(outer, 1, 68);
  SetTrack(outer, 2, 72);
  SetTrack(outer, 3, 68);
  SetTrack(outer, 4, kStaffListNoInstrument);
  // The allocation returns an address, but a track stores an object's number, which is its
  // distance from the start of the environment list.
  const int32_t kind3 = static_cast<int32_t>(AllocEnvironmentObject(3, -1, -1, 0) -
                                             ListStart(CurrentSong(), kEnvObjectList));
  SetTrack(outer, 5, static_cast<int16_t>(kind3));
  SetTrack(inner, 1, 76);
  SetTrack(inner, 2, kStaffListNoInstrument);
  Place(outer, inner, 4, 0);
  Place(inner, outer, 2, 0);  // a cycle: each folder is walked once
  struct Case {
    const char* what;
    int flags;
    int16_t selection;
    std::vector<int16_t> expected;
  };
  // A selection of 0 means all instruments, a negative value the single instrument with that
  // number, and a positive one an instrument set. So -72 leaves just 72, while 8 filters nothing
  // here. Going through track 4 adds the inner folder's 76 after the outer folder's own.
  const Case cases[] = {
      {"track order, each once, without kinds 3 and 17", 0, 0, {68, 72}},
      {"through the tracks without an instrument", kCollectThroughNoInstrument, 0, {68, 72, 76}},
      {"a single instrument", 0, -72, {72}},
      {"a single instrument the folder lacks", 0, -99, {}},
      {"the selection ignored", kCollectIgnoreSelection, -72, {68, 72}},
      {"an instrument set counts as all", 0, 8, {68, 72}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Handle list = CollectInstruments(outer, c.flags, c.selection);
    ASSERT_NE(list, 0u);
    // The handle has the same size however many instruments it holds, so the count has to come
    // from the entries and not from the size.
    EXPECT_EQ(GetHandleSize(list), kInstrumentListBytes);
    EXPECT_EQ(Entries(list), c.expected);
    // Entries are 16 bits wide and -1 closes the list. With {68, 72} the end mark stands at byte
    // 4, and in an empty list at byte 0.
    EXPECT_EQ(host::LoadS16(HandleData(list), static_cast<uint32_t>(2 * c.expected.size())), -1);
    // The list belongs to the caller, who must dispose of it, also when it holds no entries.
    DisposeHandle(list);
  }
  // A plain sequence has no tracks.
  const Handle none = CollectInstruments(Piano(), kCollectThroughNoInstrument, 0);
  // A sequence without tracks still yields a list, just an empty one, so callers need no separate
  // case for it.
  EXPECT_EQ(InstrumentListCount(none), 0);
  DisposeHandle(none);
}

TEST_F(ScoreWindowStaffTest, SelectionNamesAndInstrumentSets) {
  const Ptr32 set = GetOrCreateObject(kInstrumentSetList, 4, 60);
  ASSERT_NE(set, 0u);
  const char name[] = "Strings";
  // The name is stored from byte 14 on. The loop runs to sizeof, so the closing zero goes in as
  // well.
  for (uint32_t i = 0; i < sizeof name; ++i) host::Store8(set, 14 + i, static_cast<uint8_t>(name[i]));
  ASSERT_NE(GetOrCreateObject(kInstrumentSetList, 8, 60), 0u);
  // Creating set 8 and deleting it leaves a slot that exists but is free. That is the difference
  // between "(deleted)" and "(unknown)" below.
  seqdelete(kInstrumentSetList, 8);
  // Sets are numbered in steps of 4, so 6 lies between two slots, and the list's size is the first
  // number past its end.
  const int32_t slots = static_cast<int32_t>(ListSize(kInstrumentSetList));
  // An instrument shows as beside a staff: its own name, or the program
  // name its device gives it.
  const int32_t named = kFirstFreeObjectNumber + 8, device = kFirstFreeObjectNumber + 12;
  ASSERT_NE(AllocEnvironmentObject(18, -1, device, 128), 0u);
  ASSERT_NE(AllocEnvironmentObject(0, -1, named, 0), 0u);
  EnvObjectRef(GetEnvObject(named)).SetName(' ', "Cello");
  const int32_t cabled = kFirstFreeObjectNumber + 16;
  // This instrument hangs on the device, unlike the one before. Its own name "Own" must give way
  // to the program name the device supplies.
  ASSERT_NE(AllocEnvironmentObject(0, device, cabled, 0), 0u);
  EnvObjectRef(GetEnvObject(cabled)).SetName(' ', "Own");
  // The device names its programs with up to ten characters (its entry
  // name length, written where its record's view reads it).
  host::Store8(GetEnvObject(device), Type18PartRef::kBytesThroughEntryNameLength - 1, 10);
  std::string deviceName;
  ASSERT_TRUE(DeviceProgramName(cabled, &deviceName));
  // The expected name comes from DeviceProgramName itself, so an empty one is ruled out first;
  // otherwise the comparison could succeed without saying anything.
  ASSERT_FALSE(deviceName.empty());
  struct Case {
    int32_t value;
    std::string name;
  };
  // The sign decides what a value names: 0 is all instruments, a positive number a set and a
  // negative one a single instrument. Numbers that lead to no object are answered with a text and
  // not with a failure.
  const Case cases[] = {
      {0, "ALL INSTS."}, {4, "Strings"},   {8, "(deleted)"},
      {6, "(unknown)"},  {slots, "(unknown)"}, {-named, "Cello"}, {-cabled, deviceName},
      {-0x12345, "(unknown)"},
  };
  for (const Case& c : cases) EXPECT_EQ(InstrumentSelectionName(c.value), c.name) << c.value;
  EXPECT_EQ(GetInstrumentSet(4).Address(), GetItem(kInstrumentSetList, 4));
  EXPECT_EQ(GetInstrumentSet(4).Name(), "Strings");
  // The freed one, and numbers naming no set, give the empty set.
  for (int32_t n : {0, 8, 6, slots}) {
    SCOPED_TRACE(n);
    EXPECT_FALSE(IsInstrumentSet(n));
    EXPECT_EQ(GetInstrumentSet(n).Count(), 0);
    EXPECT_EQ(GetInstrumentSet(n).Name(), "");
  }
}

TEST_F(ScoreWindowStaffTest, SwitchingTheShownSequenceFreesOnlyWhatLeavesTheWindow) {
  const int32_t folder = NewFolder(1);
  const int32_t a = Piano(), b = Piano();
  Place(folder, a, 1, 0);
  Place(folder, b, 1, kStaffBar);
  CompileArrangement();
  TestEditorWindow window(static_cast<int16_t>(folder), WT_SCORE);
  Open(window);
  ASSERT_EQ(ScoreWindowRef(window.address()).StaffCount(), 4);
  ASSERT_TRUE(IsScoreDisplayList(CopyStave(a, 0).DisplayList()));
  ASSERT_TRUE(IsScoreDisplayList(CopyStave(b, 1).DisplayList()));
  // The flags are cleared first so that the comparison below sees exactly what the switch itself
  // raises.
  ScoreWindowRef(window.address()).SetRefreshFlags(0);
  // Going from the folder to a alone takes b out of the window. The lists of both of b's staves
  // must go, while a's list stays because the new view shows it too.
  SetScoreSequence(window.address(), a);
  EXPECT_EQ(EditorWindowRef(window.address()).Sequence(), a);
  EXPECT_EQ(ScoreWindowRef(window.address()).RefreshFlags(), kScoreRefreshNewSequence);
  EXPECT_TRUE(IsScoreDisplayList(CopyStave(a, 0).DisplayList())) << "still shown";
  EXPECT_FALSE(IsScoreDisplayList(CopyStave(b, 0).DisplayList()));
  EXPECT_FALSE(IsScoreDisplayList(CopyStave(b, 1).DisplayList()));
  CloseScoreWindowData(window.address());
}

TEST_F(ScoreWindowStaffTest, ZoomStepsKeepTheCornerAndFollowEachOther) {
  const int32_t n = Piano();
  TestEditorWindow window(static_cast<int16_t>(n), WT_SCORE);
  Open(window);
  EditorWindowRef record(window.address());
  struct Case {
    const char* what;
    uint16_t viewFlags;
    int h, v;
    bool changed;
    int hAfter, vAfter;
    uint32_t refresh;
  };
  // Each round starts from steps 5 and 5. In the second, raising the vertical step to 8 pulls the
  // horizontal one down to 2; in the third, both requests are cut to 10 and the horizontal one
  // ends at 0. With the view flag set, both steps are stored as asked and the refresh flag is
  // raised instead.
  const Case cases[] = {
      {"the same steps: nothing", 0, 5, 5, false, 5, 5, 0},
      {"vertical zoom: the horizontal follows", 0, 5, 8, true, 2, 8, 0},
      {"limited to 10", 0, 12, 12, true, 0, 10, 0},
      {"mode 0x1000: the extent refreshed", kScoreViewZoomRefresh, 3, 7, true, 3, 7, kScoreRefreshExtent},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    record.SetViewFlags(c.viewFlags);
    record.SetZoomH(5);
    record.SetZoomV(5);
    record.SetScrollX(1000);
    record.SetScrollY(600);
    ScoreWindowRef(window.address()).SetRefreshFlags(0);
    EXPECT_EQ(SetScoreZoomSteps(window.address(), c.h, c.v), c.changed);
    EXPECT_EQ(record.ZoomH(), c.hAfter);
    EXPECT_EQ(record.ZoomV(), c.vAfter);
    // The scroll positions follow the steps asked for, limited to 10, and not the horizontal step
    // stored in the end. In the second case that step ends at 2, yet the request was 5 as before,
    // so the horizontal position stays at 1000.
    const int h = std::min(c.h, 10), v = std::min(c.v, 10);
    EXPECT_EQ(record.ScrollX(), c.changed ? 1000 * ZoomStepPpi(h) / ZoomStepPpi(5) : 1000);
    EXPECT_EQ(record.ScrollY(), c.changed ? 600 * ZoomStepPpi(v) / ZoomStepPpi(5) : 600);
    EXPECT_EQ(ScoreWindowRef(window.address()).RefreshFlags(), c.refresh);
    if (c.changed) {
      // The total height is kept in units of 1024 to the inch and turned into pixels by the step's
      // resolution and a shift by 10. A height of 2048 at 72 dots would be 144 pixels.
      EXPECT_EQ(record.CachedHeight(),
                static_cast<uint32_t>(ScoreWindowRef(window.address()).TotalHeight() * ZoomStepPpi(v) >> 10));
    }
  }
  // The last case left the zoom flag set in the window, so it is cleared before closing.
  record.SetViewFlags(0);
  CloseScoreWindowData(window.address());
}

TEST_F(ScoreWindowStaffTest, ShownSequencesEachOnceOrOnlyTheSelected) {
  const int32_t folder = NewFolder(2);
  const int32_t a = Piano(), b = Piano();
  // Sequence a is placed twice on the same track, yet it must be visited once. The selection is
  // put on b's placement, so the two kinds of walk give different results.
  Place(folder, a, 1, 0);
  Place(folder, a, 1, kStaffBar);
  Place(folder, b, 2, 0);
  Place(root, folder, 1, 0);
  CompileArrangement();
  ASSERT_NE(FindSeqLaunch(b), 0u);
  SetCellSelected(FindSeqLaunch(b), true);
  TestEditorWindow window(static_cast<int16_t>(folder), WT_SCORE);
  Open(window);
  // The callback captures nothing and can reach the vector only because it is static. For the same
  // reason the vector outlives a run and is emptied before each walk.
  static std::vector<int32_t> seen;
  auto collect = [](int32_t sequence, void*) { seen.push_back(sequence); };
  seen.clear();
  EXPECT_EQ(ForEachShownSequence(window.address(), 0, collect, nullptr), 2);
  EXPECT_EQ(seen, (std::vector<int32_t>{a, b}));
  seen.clear();
  EXPECT_EQ(ForEachShownSequence(window.address(), 1, collect, nullptr), 1);
  EXPECT_EQ(seen, (std::vector<int32_t>{b}));
  CloseScoreWindowData(window.address());
}

TEST_F(ScoreWindowStaffTest, ChoosingAnInstrumentSelectsItAndRebuilds) {
  const int32_t folder = NewFolder(2);
  SetTrack(folder, 1, 68);
  SetTrack(folder, 2, 72);
  Place(folder, Piano(), 1, 0);
  Place(folder, Piano(), 2, 0);
  TestEditorWindow window(static_cast<int16_t>(folder), WT_SCORE);
  Open(window);
  ASSERT_EQ(ScoreWindowRef(window.address()).StaffCount(), 4);
  ResetChangeNotices();
  ScoreWindowRef(window.address()).SetRefreshFlags(0);
  // The instrument is passed as a plain number and stored negated, since a positive selection
  // would name an instrument set. The notice carries the stored form, -72.
  ChooseInstrumentSelection(window.address(), 72);
  EXPECT_EQ(ScoreWindowRef(window.address()).InstrumentSelection(), -72);
  EXPECT_EQ(ScoreWindowRef(window.address()).RefreshFlags() & kScoreRefreshNewSequence, kScoreRefreshNewSequence);
  ASSERT_EQ(NoticesOf(CN_INSTRUMENT_SELECTION).size(), 1u);
  EXPECT_EQ(NoticesOf(CN_INSTRUMENT_SELECTION)[0].value, -72);
  // Choosing raises the refresh flag; the test then builds the lines itself. Of the four lines of
  // two pianos, the two on the track with 72 remain.
  ASSERT_EQ(BuildStaffList(window.address()), 0);
  EXPECT_EQ(ScoreWindowRef(window.address()).StaffCount(), 2) << "only the chosen instrument's track";
  CloseScoreWindowData(window.address());
}

TEST_F(ScoreWindowStaffTest, SettingAnInstrumentGloballyAsksFirst) {
  const int32_t a = NewFolder(2), b = NewFolder(1);
  SetTrack(a, 1, 1000);
  SetTrack(a, 2, 72);
  SetTrack(b, 1, 1000);
  const std::string question = "[1][Set instrument globally|in whole song?][Cancel|OK]";
  struct Case {
    int answer;
    int changed;
    int16_t after;
  };
  // The answer is the number of the button, counted from 1, so 1 is Cancel and 2 is OK. Cancel has
  // to come first: after OK no track has instrument 1000 any more, and a cancelled call would
  // prove nothing.
  for (Case c : {Case{1, 0, 1000}, Case{2, 2, 1004}}) {
    SCOPED_TRACE(c.answer);
    alerts().clear();
    ResetChangeNotices();
    Answer(c.answer);
    EXPECT_EQ(SetInstrumentGlobally(1000, 1004), c.changed);
    EXPECT_EQ(alerts(), std::vector<std::string>{question});
    EXPECT_EQ(TrackEntryRef(GetTrackEntry(GetSeqPtr(a), 1)).Instrument(), c.after);
    EXPECT_EQ(TrackEntryRef(GetTrackEntry(GetSeqPtr(b), 1)).Instrument(), c.after);
    // The second track of a has another instrument and must keep it in both rounds.
    EXPECT_EQ(TrackEntryRef(GetTrackEntry(GetSeqPtr(a), 2)).Instrument(), 72);
    EXPECT_EQ(NoticesOf(CN_TRACKS).size(), c.changed ? 2u : 0u);
  }
  // The same instrument: no question.
  alerts().clear();
  // Track 2 does use 72, so the early return comes from the two numbers being equal and not from
  // finding no track.
  EXPECT_EQ(SetInstrumentGlobally(72, 72), 0);
  EXPECT_TRUE(alerts().empty());
}

}  // namespace
}  // namespace orvandel::testing
