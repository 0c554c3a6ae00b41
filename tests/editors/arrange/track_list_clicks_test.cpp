// The arrange track list's clicks: selecting a track (its Launches, the
// locators with the cycle, Ctrl), moving and copying tracks by rows,
// the drag of the number column with injected mouse input (a reorder and
// the delete by a drop into the side column), the switch, the append
// item, the check of the Launches' track numbers with its alerts, and the
// arrange window's key commands over the same tracks.
#include "editors/arrange/track_list_clicks.h"

#include <string>
#include <vector>

#include "editors/arrange/launch_track_checks.h"
#include "editors/arrange/track_list_drawing.h"
#include "engine/windows/track_flag.h"
#include "forms/editor_frame.h"
#include "forms/mouse_input.h"
#include "forms/mouse_tracking.h"
#include "forms/popup_list_window.h"
#include "forms/small_icons.h"
#include "host/automation.h"
#include "platform/deferred_calls.h"
#include "platform/key_command_routines.h"
#include "song/environment_object.h"
#include "song/environment_objects.h"
#include "song/event_cells.h"
#include "song/event_selection.h"
#include "song/launch_record.h"
#include "song/list_item.h"
#include "song/track_objects.h"
#include "tests/editors/arrange/launch_box_support.h"

namespace orvandel::testing {
namespace {

std::vector<std::string>& TrackListAlerts() {
  static std::vector<std::string> alerts;
  return alerts;
}
int RecordTrackListAlert(int defaultButton, const std::string& text) {
  TrackListAlerts().push_back(text);
  return defaultButton;
}

std::vector<int>& DrawnIcons() {
  static std::vector<int> icons;
  return icons;
}
void NoteDrawnIcon(int, int, int icon, int) { DrawnIcons().push_back(icon); }

class TrackListClicksTest : public ArrangeDrawingTest {
 protected:
  void SetUp() override {
    ArrangeDrawingTest::SetUp();
    SetAlertObserver(&RecordTrackListAlert);
    TrackListAlerts().clear();
    EditorFrameRef(window_->address()).SetTrackListWidth(kListWidth);
    EditorWindowRef(window_->address()).SetZoomV(17);  // rows of 21
    // Six tracks, track k playing instrument 100 + 4k.
    while (GetTrackCount(folder) < 6) ASSERT_GT(InsertTrack(folder, -1, 64), 0);
    for (int k = 1; k <= 6; ++k) Entry(k).SetInstrument(static_cast<int16_t>(100 + 4 * k));
    SongHeaderRef(song).SetRecordFolder(static_cast<int16_t>(folder));
    SongHeaderRef(song).SetRecordTrack(1);
  }
  void TearDown() override {
    SetMousePollRoutine(nullptr);
    Input() = InputState{};
    ArrangeDrawingTest::TearDown();
  }
  // A new folder of six tracks, track k playing instrument 100 + 4k.
  void NewFolderOfSixTracks() {
    folder = NewSequence();
    ASSERT_GT(folder, 0);
    SequenceRef(GetSeqPtr(folder)).SetFlags(SequenceRef(GetSeqPtr(folder)).Flags() | kSeqFlagFolder);
    SequenceRef(GetSeqPtr(folder)).SetLength(16 * kBar);
    for (int i = 0; i < 6; ++i) ASSERT_GT(InsertTrack(folder, -1, 64), 0);
    for (int k = 1; k <= 6; ++k) Entry(k).SetInstrument(static_cast<int16_t>(100 + 4 * k));
  }
  TrackEntryRef Entry(int k) { return TrackEntryRef(GetTrackEntry(GetSeqPtr(folder), k)); }
  std::vector<int> Instruments() {
    std::vector<int> v;
    for (int k = 1; k <= GetTrackCount(folder); ++k) v.push_back(Entry(k).Instrument());
    return v;
  }
  int TrackOf(int32_t seq) { return LaunchRef(LaunchOf(seq)).Track(); }
  bool Selected(int32_t seq) { return IsCellSelected(LaunchOf(seq)); }
  int MouseYOfRow(int row) { return GetTrackRowTop(window_->address(), row) + 5; }

  static constexpr int kListWidth = 160;
};

TEST_F(TrackListClicksTest, SelectTrackMakesItTheRecordTrackAndSelectsItsLaunches) {
  const int32_t a = Place(2, 1, 1, "a", 5), b = Place(2, 5, 1, "b", 5), c = Place(3, 9, 1, "c", 5);
  SelectTrack(2, folder, 0);
  EXPECT_EQ(SongHeaderRef(song).RecordTrack(), 2);
  EXPECT_TRUE(Selected(a));
  EXPECT_TRUE(Selected(b));
  EXPECT_FALSE(Selected(c));
  // Ctrl: the record track moves, the selection stays.
  SelectTrack(3, folder, kModCtrl);
  EXPECT_EQ(SongHeaderRef(song).RecordTrack(), 3);
  EXPECT_TRUE(Selected(a));
  EXPECT_FALSE(Selected(c));
  // Limited to the folder's tracks.
  SelectTrack(40, folder, kModCtrl);
  EXPECT_EQ(SongHeaderRef(song).RecordTrack(), 6);
  SelectTrack(-3, -1, kModCtrl);
  EXPECT_EQ(SongHeaderRef(song).RecordTrack(), 1);
}

TEST_F(TrackListClicksTest, WithTheCycleOnlyLaunchesBetweenTheLocatorsAreSelected) {
  const int32_t a = Place(2, 1, 1, "a", 5), b = Place(2, 5, 1, "b", 5), c = Place(2, 9, 1, "c", 5);
  SongHeaderRef h(song);
  const int32_t start = SequenceRef(GetSeqPtr(folder)).AbsoluteStart();
  h.SetLeftLocator(StoredAt(5) + start);
  h.SetRightLocator(StoredAt(7) + start);
  h.SetCycle(1);
  SelectTrack(2, folder, 0);
  EXPECT_FALSE(Selected(a));
  EXPECT_TRUE(Selected(b));
  EXPECT_FALSE(Selected(c));
  h.SetCycle(0);
}

TEST_F(TrackListClicksTest, MovingAndCopyingTracksByRows) {
  struct Case {
    int source, target;
    bool copy;
    std::vector<int> instruments;  // the tracks afterwards
    int made;                      // the new track
    int selectedTrack, otherTrack; // where the selected and the unselected Launch end
  };
  const Case cases[] = {
      // Track 2 to row 5: it stands at row 5 with all its Launches.
      {2, 5, false, {104, 112, 116, 120, 108, 124}, 5, 5, 5},
      // With Ctrl the old track stays; only the selected Launch moves.
      {2, 5, true, {104, 108, 112, 116, 108, 120, 124}, 5, 5, 2},
      // Up: track 5 to row 2.
      {5, 2, false, {104, 120, 108, 112, 116, 124}, 2, 2, 2},
      {5, 2, true, {104, 120, 108, 112, 116, 120, 124}, 2, 2, 6},
      // Onto its own row: nothing.
      {3, 3, false, {104, 108, 112, 116, 120, 124}, -1, 3, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.source << " to " << c.target << (c.copy ? " copy" : ""));
    NewFolderOfSixTracks();
    const int32_t picked = Place(c.source, 1, 1, "picked", 5);
    const int32_t other = Place(c.source, 5, 1, "other", 5);
    SelectRange(folder, 0, 0, 0, 0, false);  // nothing selected
    ClickSelect(SeqEvents(folder), LaunchOf(picked), 0, true);
    EXPECT_EQ(MoveTrackToRow(folder, c.source, c.target, c.copy), c.made);
    EXPECT_EQ(Instruments(), c.instruments);
    EXPECT_EQ(TrackOf(picked), c.selectedTrack);
    EXPECT_EQ(TrackOf(other), c.otherTrack);
    // The copied entry starts without a Launch count of its own.
    if (c.made > 0) {
      EXPECT_EQ(Entry(c.made).LaunchCount(), 0);
    }
  }
}

TEST_F(TrackListClicksTest, DraggingTheNumberMovesTheTrackToTheRowUnderTheMouse) {
  const int32_t seq = Place(2, 1, 1, "s", 5);
  static int polls;
  static int targetY;
  polls = 0;
  targetY = MouseYOfRow(4);
  SetMousePollRoutine([](InputState& s) {
    ++polls;
    s.mouseX = 40;
    s.mouseY = static_cast<int16_t>(targetY);
    s.buttons = polls <= 4 ? kButtonLeft : 0;
  });
  Input().mouseX = 40;
  Input().mouseY = static_cast<int16_t>(MouseYOfRow(2));
  Input().buttons = kButtonLeft;
  Input().clickCount = 1;
  Walk().tag = 2;
  // The inverted frame leaves the window's pixels as they were.
  auto pixels = [this] {
    std::vector<host::COLORREF> v;
    for (int y = kRowsTop; y < kRowsTop + 6 * rowHeight; y += 3)
      for (int x = 0; x < kListWidth + 4; x += 3) v.push_back(Pixel(x, y));
    return v;
  };
  const std::vector<host::COLORREF> before = pixels();
  ClickTrackNumber(TrackNumberItem(), 0, 0, nullptr);
  EXPECT_EQ(pixels(), before);
  EXPECT_EQ(Instruments(), (std::vector<int>{104, 112, 116, 108, 120, 124}));
  EXPECT_EQ(TrackOf(seq), 4);
  EXPECT_EQ(SongHeaderRef(song).RecordTrack(), 4) << "the target track is selected";
  EXPECT_EQ(TrackDragFrameRow(), 0) << "the frame is gone";
}

TEST_F(TrackListClicksTest, ADropIntoTheSideColumnDeletesTheTrack) {
  EditorWindowRef w(window_->address());
  w.SetFrameFlags(w.FrameFlags() | kFrameOwnContent);
  w.SetLeftHeaderWidth(96);
  const int left = ContentLeft(window_->address());
  ASSERT_EQ(left, 96) << "the side column's right edge";
  static int polls;
  static int dropX;
  polls = 0;
  dropX = left - kTrackDeleteMargin - 2;
  SetMousePollRoutine([](InputState& s) {
    ++polls;
    s.mouseX = static_cast<int16_t>(dropX);
    s.buttons = polls <= 3 ? kButtonLeft : 0;
  });
  Input().mouseX = static_cast<int16_t>(left + 20);
  Input().mouseY = static_cast<int16_t>(MouseYOfRow(3));
  Input().buttons = kButtonLeft;
  Input().clickCount = 1;
  Walk().tag = 3;
  ClickTrackNumber(TrackNumberItem(), 0, 0, nullptr);
  EXPECT_EQ(Instruments(), (std::vector<int>{104, 108, 116, 120, 124})) << "track 3 is gone";
  // A release just inside the margin moves nothing and deletes nothing.
  const size_t count = Instruments().size();
  polls = 0;
  dropX = left - kTrackDeleteMargin + 1;
  Input().buttons = kButtonLeft;
  Input().mouseY = static_cast<int16_t>(MouseYOfRow(2));
  Walk().tag = 2;
  ClickTrackNumber(TrackNumberItem(), 0, 0, nullptr);
  EXPECT_EQ(Instruments().size(), count);
}

TEST_F(TrackListClicksTest, TheSwitchTogglesTheTrackFlagAndItsLaunches) {
  const int32_t seq = Place(3, 1, 1, "s", 5);
  Input().buttons = 0;
  Input().modifiers = 0;
  Walk().tag = 3;
  ClickTrackSwitch(TrackSwitchItem(), 0, 0, nullptr);
  EXPECT_TRUE(TrackFlag(folder, 3));
  EXPECT_EQ(LaunchRef(LaunchOf(seq)).Mute() & 0x10, 0x10) << "the track's Launches fall silent";
  ClickTrackSwitch(TrackSwitchItem(), 0, 0, nullptr);
  EXPECT_FALSE(TrackFlag(folder, 3));
  EXPECT_EQ(LaunchRef(LaunchOf(seq)).Mute() & 0x10, 0);
}

// In the mixer the switch acts on the mixer's current track (the record
// track) as the right button does, whatever row the walk names: every
// track of the folder, with Ctrl every track playing that instrument;
// nothing when the record track lies in another folder.
TEST_F(TrackListClicksTest, TheMixersSwitchActsOnItsCurrentTrackAsTheRightButton) {
  EditorWindowRef(window_->address()).SetType(WT_MIXER);
  Entry(5).SetInstrument(Entry(3).Instrument());
  auto flags = [&] {
    std::vector<bool> v;
    for (int k = 1; k <= 6; ++k) v.push_back(TrackFlag(folder, k));
    return v;
  };
  SongHeaderRef(song).SetRecordTrack(3);
  Input().buttons = 0;
  Walk().tag = 6;
  Input().modifiers = kModCtrl;
  ClickTrackSwitch(TrackSwitchItem(), 0, 0, nullptr);
  EXPECT_EQ(flags(), (std::vector<bool>{false, false, true, false, true, false})) << "tracks 3 and 5 play one instrument";
  Input().modifiers = 0;
  ClickTrackSwitch(TrackSwitchItem(), 0, 0, nullptr);
  EXPECT_EQ(flags(), std::vector<bool>(6, false)) << "track 3's flag inverted on every track";
  ClickTrackSwitch(TrackSwitchItem(), 0, 0, nullptr);
  EXPECT_EQ(flags(), std::vector<bool>(6, true));
  // The record track in another folder: the mixer has no current track here.
  SongHeaderRef(song).SetRecordFolder(static_cast<int16_t>(folder + 4));
  ClickTrackSwitch(TrackSwitchItem(), 0, 0, nullptr);
  EXPECT_EQ(flags(), std::vector<bool>(6, true));
  SongHeaderRef(song).SetRecordFolder(static_cast<int16_t>(folder));
  EditorWindowRef(window_->address()).SetType(WT_ARRANGE);
}

TEST_F(TrackListClicksTest, ADoubleClickBelowTheRowsAppendsATrack) {
  Input().buttons = 0;
  Input().clickCount = 1;
  AppendTrackOnDoubleClick(AppendTrackItem(), 0, 0, nullptr);
  EXPECT_EQ(GetTrackCount(folder), 6);
  Input().clickCount = 2;
  AppendTrackOnDoubleClick(AppendTrackItem(), 0, 0, nullptr);
  EXPECT_EQ(GetTrackCount(folder), 7);
}

TEST_F(TrackListClicksTest, TheNameClickSelectsAndADoubleClickOpensTheObject) {
  const int32_t seq = Place(4, 1, 1, "s", 5);
  Input().buttons = 0;
  Input().clickCount = 1;
  Walk().tag = 4;
  ClickInstrumentName(TrackNameItem(), 0, 0, nullptr);
  EXPECT_EQ(SongHeaderRef(song).RecordTrack(), 4);
  EXPECT_TRUE(Selected(seq));
  TrackListRequestLog() = TrackListRequests{};
  Input().clickCount = 2;
  ClickInstrumentName(TrackNameItem(), 0, 0, nullptr);
  EXPECT_EQ(TrackListRequestLog().openObject, 1);
  EXPECT_EQ(TrackListRequestLog().object, 116);
}

TEST_F(TrackListClicksTest, TheIconClickChoosesTheObjectsIconFromItsList) {
  const int32_t object = Entry(4).Instrument();
  Ptr32 address = GetEnvObject(object);
  if (!address) {
    Ptr32 slot = AllocEnvironmentObject(0, -1, object, 0);
    ASSERT_NE(slot, 0u);
    address = ListSlotRef(slot).Item();
  }
  ASSERT_EQ(GetEnvObject(object), address);
  EnvObjectRef(address).SetIcon(7);
  // The list's item draws its value as that icon.
  std::vector<int>& drawn = DrawnIcons();
  drawn.clear();
  const SmallIconObserver old = SetSmallIconObserver(&NoteDrawnIcon);
  uint8_t bytes[2] = {12, 0};
  As<CustomValueType>(TrackIconFieldItem())->draw(TrackIconFieldItem(), 0, 0, bytes);
  EXPECT_EQ(drawn, std::vector<int>{12});
  // A value beyond the icons is kept inside them.
  As<CustomValueType>(TrackIconFieldItem())->set(TrackIconFieldItem(), bytes, 4000);
  EXPECT_EQ(As<CustomValueType>(TrackIconFieldItem())->get(TrackIconFieldItem(), bytes), kSmallIconLast);

  TrackListRequestLog() = TrackListRequests{};
  Input().mouseX = 30;
  Input().mouseY = static_cast<int16_t>(MouseYOfRow(4));
  Input().clickCount = 1;
  Walk().tag = 4;
  ClickTrackIcon(TrackIconItem(), 0, 0, nullptr);
  EXPECT_EQ(TrackListRequestLog().iconList, 1);
  EXPECT_EQ(TrackListRequestLog().object, object);
  ASSERT_TRUE(IsPopupListOpen());
  const host::HWND list = PopupListBox();
  EXPECT_EQ(host::SendMessageA(list, host::LB_GETCOUNT, 0, 0), kSmallIconLast);
  EXPECT_EQ(host::SendMessageA(list, host::LB_GETCURSEL, 0, 0), 6) << "icon 7's entry";
  SetSmallIconObserver(old);
  // Down and Return choose the next icon.
  host::automation::KeyPress(host::VK_DOWN);
  host::automation::KeyPress(host::VK_RETURN);
  host::automation::RunUntilIdle();
  RunDeferredCalls();
  host::automation::RunUntilIdle();
  EXPECT_FALSE(IsPopupListOpen());
  EXPECT_EQ(EnvObjectRef(GetEnvObject(object)).Icon(), 8);

  // A row past the folder's tracks has no object: no list.
  Walk().tag = 99;
  ClickTrackIcon(TrackIconItem(), 0, 0, nullptr);
  EXPECT_EQ(TrackListRequestLog().iconList, 2);
  EXPECT_FALSE(IsPopupListOpen());
}

TEST_F(TrackListClicksTest, LaunchTrackNumbersAreCheckedAndFollowTheirTracks) {
  const int32_t a = Place(2, 1, 1, "a", 5), b = Place(3, 5, 1, "b", 5), c = Place(4, 9, 1, "c", 5);
  Entry(3).SetFlags3(static_cast<uint8_t>(Entry(3).Flags3() | 1));
  CheckLaunchTrackNumbers(folder - 4);
  EXPECT_TRUE(TrackListAlerts().empty());
  EXPECT_EQ(LaunchRef(LaunchOf(a)).Instrument(), 108);
  EXPECT_EQ(LaunchRef(LaunchOf(b)).Mute() & 0x10, 0x10);
  EXPECT_EQ(LaunchRef(LaunchOf(a)).Mute() & 0x10, 0);
  // A track word that is not negative, checked each time the folder is.
  // (The broken Launches are no longer found by their sequence: their
  // addresses are kept; nothing changes sizes meanwhile.)
  const LaunchRef brokenA(LaunchOf(a)), brokenB(LaunchOf(b));
  brokenA.SetTrackWord(0);
  brokenB.SetTrackWord(5);
  for (int pass = 0; pass < 2; ++pass) {
    TrackListAlerts().clear();
    CheckLaunchTrackNumbers(folder - 4);
    EXPECT_EQ(TrackListAlerts(), std::vector<std::string>{kLaunchWithoutTrackAlert}) << "one alert for both";
  }
  // The track table shrank under a Launch on track 6: two entries go.
  brokenA.SetTrack(1);
  brokenB.SetTrack(1);
  ASSERT_NE(LaunchOf(a), 0u);
  LaunchRef(LaunchOf(c)).SetTrack(6);
  ASSERT_EQ(DeleteTrack(folder, 5), 5);
  ASSERT_EQ(DeleteTrack(folder, 5), 5) << "the entries go, the Launch's word stays";
  ASSERT_EQ(GetTrackCount(folder), 4);
  TrackListAlerts().clear();
  CheckLaunchTrackNumbers(folder - 4);
  EXPECT_EQ(TrackListAlerts(), std::vector<std::string>{kLaunchTrackTooHighAlert});
  EXPECT_EQ(LaunchRef(LaunchOf(c)).Track(), 6) << "left as it is";
  // A Launch marked to be placed again is not reported.
  LaunchRef(LaunchOf(c)).SetTrackWord(static_cast<int16_t>(TrackWord(6) - kTrackReplaceMark));
  TrackListAlerts().clear();
  CheckLaunchTrackNumbers(folder - 4);
  EXPECT_TRUE(TrackListAlerts().empty());
}

TEST_F(TrackListClicksTest, TheArrangeKeysMoveTheRecordTrackAndCreateAndDeleteTracks) {
  const int32_t a = Place(2, 1, 1, "a", 5), b = Place(2, 5, 1, "b", 5), c = Place(3, 1, 1, "c", 5);
  Input().buttons = 0;
  Input().modifiers = 0;
  // Next track: track 2 becomes the record track with its Launches selected.
  EXPECT_EQ(ArrangeKeyCommand(1), 0);
  EXPECT_EQ(SongHeaderRef(song).RecordTrack(), 2);
  EXPECT_TRUE(Selected(a));
  EXPECT_TRUE(Selected(b));
  EXPECT_FALSE(Selected(c));
  ArrangeKeyCommand(1);
  EXPECT_EQ(SongHeaderRef(song).RecordTrack(), 3);
  EXPECT_TRUE(Selected(c));
  EXPECT_FALSE(Selected(a));
  ArrangeKeyCommand(0);
  EXPECT_EQ(SongHeaderRef(song).RecordTrack(), 2);
  // Previous and next object on the record track.
  SelectRange(folder, 0, 0, 0, 0, false);
  ArrangeKeyCommand(3);
  EXPECT_TRUE(Selected(a));
  EXPECT_FALSE(Selected(b));
  ArrangeKeyCommand(3);
  EXPECT_TRUE(Selected(b));
  EXPECT_FALSE(Selected(a));
  ArrangeKeyCommand(2);
  EXPECT_TRUE(Selected(a));
  // Create Track after the record track, Delete Track the record track.
  EXPECT_EQ(ArrangeKeyCommand(4), 0);
  EXPECT_EQ(GetTrackCount(folder), 7);
  SelectTrack(6, folder, kModCtrl);
  EXPECT_EQ(ArrangeKeyCommand(5), 0);
  EXPECT_EQ(GetTrackCount(folder), 6);
  // The first track stays the first whatever the steps up.
  for (int i = 0; i < 8; ++i) ArrangeKeyCommand(0);
  EXPECT_EQ(SongHeaderRef(song).RecordTrack(), 1);
}

}  // namespace
}  // namespace orvandel::testing
