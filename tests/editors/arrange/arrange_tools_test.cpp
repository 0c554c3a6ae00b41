// The arrange window's click tools: the zones of a box, the name count-up,
// renaming several Launches, the mute toggle, the removal of a Launch whose
// sequence is gone, and one table of presses on a Launch and on the empty
// area (tool, zone, modifiers, short / held / double) with injected input
// in virtual time, checking the song change, the undo name and that undo
// gives the song's bytes back.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "editors/arrange/arrange_tools.h"
#include "editors/arrange/launch_clicks.h"
#include "editors/arrange/launch_drag.h"
#include "editors/arrange/track_rows.h"
#include "editors/common/scrub_tool.h"
#include "editors/common/toolbox.h"
#include "engine/recording.h"
#include "engine/scrub_playback.h"
#include "forms/editor_frame.h"
#include "forms/frame_editor_calls.h"
#include "forms/mouse_input.h"
#include "forms/mouse_tracking.h"
#include "forms/text_edit_box.h"
#include "host/kernel/clock.h"
#include "host/user/input.h"
#include "platform/drawing_port.h"
#include "platform/drawing_primitives.h"
#include "platform/preferences.h"
#include "platform/tick_clock.h"
#include "song/arrangement_compile.h"
#include "song/change_queue.h"
#include "song/clipboard.h"
#include "song/event_cells.h"
#include "song/event_search.h"
#include "song/event_selection.h"
#include "song/launch_record.h"
#include "song/launches.h"
#include "song/list_items.h"
#include "song/sequence_header.h"
#include "song/track_tables.h"
#include "song/undo.h"
#include "tests/editors/arrange/launch_box_support.h"

namespace orvandel::testing {
namespace {

// ---- Zones ----

TEST(ArrangeZones, LeftAndRightZonesOfABox) {
  struct Case {
    int w, h, mx, my;  // box at (100, 50); mouse relative to it
    int left, right;
  };
  const Case cases[] = {
      // Wide box: 10-pixel zones; the left zone splits at h - h / 2.
      {96, 21, 0, 20, 1, 0},   // lower half of the left zone
      {96, 21, 9, 11, 1, 0},   // h - h / 2 = 11: row 11 is the lower half
      {96, 21, 9, 10, 2, 0},   // above it the upper half
      {96, 21, 10, 15, 0, 0},  // just past the zone
      {96, 21, 86, 20, 0, 1},  // the last ten pixels, bottom part
      {96, 21, 95, 1, 0, 1},   // h - min(h, 20) = 1: row 1 is the bottom part
      {96, 21, 95, 0, 0, 2},   // only row 0 is above it
      {96, 40, 90, 19, 0, 2},  // a high row: the upper 20 pixels drag
      {96, 40, 90, 20, 0, 1},
      {96, 21, 85, 20, 0, 0},
      // Narrow box: w / 3 pixels each side.
      {12, 21, 3, 20, 1, 0},
      {12, 21, 4, 20, 0, 0},
      {12, 21, 8, 20, 0, 1},
      {12, 21, 7, 20, 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LeftZone(100, 50, c.w, c.h, 100 + c.mx, 50 + c.my), c.left) << c.w << "x" << c.h << " at " << c.mx << "," << c.my;
    EXPECT_EQ(RightZone(100, 50, c.w, c.h, 100 + c.mx, 50 + c.my), c.right) << c.w << "x" << c.h << " at " << c.mx << "," << c.my;
  }
}

// ---- Count-up ----

TEST(ArrangeNames, CountUpOfANameEndingInADigit) {
  struct Case {
    std::string name;
    std::string next;  // the same when it does not count
  };
  const std::string long28 = std::string(27, 'x') + "9";
  const std::string long29 = std::string(28, 'x') + "1";
  const Case cases[] = {
      {"Bass1", "Bass2"}, {"Bass9", "Bass10"}, {"Bass10", "Bass11"}, {"A19", "A20"},
      {"A99", "A99"},     {"99", "99"},       {"9", "9"},            {"Take", "Take"},
      {"B0", "B1"},       {"", ""},           {long28, std::string(27, 'x') + "10"},
      {long29, long29},
  };
  for (const Case& c : cases) {
    std::string name = c.name;
    const bool changed = CountUpName(name);
    EXPECT_EQ(name, c.next) << c.name;
    EXPECT_EQ(changed, name != c.name) << c.name;
    EXPECT_LE(name.size(), 31u);
  }
}

// ---- Song fixtures ----

class ArrangeToolsTest : public ArrangeDrawingTest {
 protected:
  void SetUp() override {
    ArrangeDrawingTest::SetUp();
    host::SetFocus(Port().window);
    host::ResetMessageQueueForTesting();
    ResetUndoForTesting();
    Preferences().SetUndoUnasked(true);
    ToolRequests() = ArrangeToolRequests{};
    a = Place(1, 3, 2, "A", 5);
    c = Place(1, 6, 1, "C", 5);
    b = Place(2, 3, 2, "B", 6);
    alerts().clear();
    SetAlertObserver(&Record);
  }
  void TearDown() override {
    SetMousePollObserver(nullptr);
    if (host::GetCapture()) host::ReleaseCapture();
    host::InjectMouseButton(0, false, host::POINT{0, 0});
    MouseButtons();
    Input().clickCount = 0;
    Input().modifiers = 0;
    CurrentTool() = kToolPointer;
    ResetTextEditBoxForTesting();
    Preferences().SetUndoUnasked(false);
    ResetUndoForTesting();
    ArrangeDrawingTest::TearDown();
  }
  static std::vector<std::string>& alerts() {
    static std::vector<std::string> list;
    return list;
  }
  static int Record(int defaultButton, const std::string& text) {
    alerts().push_back(text);
    return defaultButton;
  }
  bool Selected(int32_t seq) { return IsCellSelected(LaunchOf(seq)); }
  void Select(std::initializer_list<int32_t> seqs) {
    DeselectSeq(folder, false);
    for (int32_t s : seqs) SetCellSelected(LaunchOf(s), true);
  }
  uint8_t MuteOf(int32_t seq) { return LaunchRef(LaunchOf(seq)).Mute() & 1; }
  int LaunchCount() {
    int n = 0;
    Ptr32 list = SeqEvents(folder);
    const CellSpan span = ListSpan(list);
    for (Ptr32 e = list; !IsListEnd(span, e); e = NextEvent(span, e))
      if (LaunchRef::IfLaunch(e)) ++n;
    return n;
  }
  // The arrangement as undo must give it back: every event of the folder
  // (a Launch field by field, all but the copied-from word, which a deep
  // copy such as the undo restore sets by design) and, for every Launch,
  // the number, name, length and events of the sequence it plays.
  std::vector<uint8_t> Arrangement() {
    std::vector<uint8_t> out;
    auto bytes = [&out](Ptr32 from, int32_t n) {
      if (!from || n <= 0) return;
      const uint8_t* p = host::HostPtr(from);
      out.insert(out.end(), p, p + n);
    };
    auto put = [&out](int32_t v, int n) {
      for (int k = 0; k < n; ++k) out.push_back(static_cast<uint8_t>(v >> (8 * k)));
    };
    Ptr32 list = SeqEvents(folder);
    const CellSpan span = ListSpan(list);
    for (Ptr32 e = list; !IsListEnd(span, e); e = NextEvent(span, e)) {
      LaunchRef launch = LaunchRef::IfLaunch(e);
      if (!launch) {
        bytes(e, 6 * CountEventCellsIn(span, e));
        continue;
      }
      put(static_cast<int32_t>(CellWord(e)), 4);
      put(CellData(e), 2);
      put(launch.Mute(), 1);
      put(launch.Flags(), 1);
      put(launch.TrackWord(), 2);
      put(launch.Instrument(), 2);
      for (uint32_t k = 0; k < 6; ++k) put(launch.Parameter(k), 1);
      const int32_t seq = launch.Sequence();
      put(seq, 2);
      Ptr32 header = GetSeqPtr(seq);
      if (!header) continue;
      const std::string name = SequenceRef(header).Name();
      out.insert(out.end(), name.begin(), name.end());
      put(SequenceRef(header).Length(), 4);
      Ptr32 events = SeqEvents(seq);
      bytes(events, ListBytes(events));
    }
    return out;
  }
  std::string Describe() {
    std::string out;
    Ptr32 list = SeqEvents(folder);
    const CellSpan span = ListSpan(list);
    for (Ptr32 e = list; !IsListEnd(span, e); e = NextEvent(span, e)) {
      char line[120];
      LaunchRef l = LaunchRef::IfLaunch(e);
      snprintf(line, sizeof line, "[%08x %04x seq %d]", CellWord(e), CellData(e), l ? l.Sequence() : -1);
      out += line;
      if (l && GetSeqPtr(l.Sequence())) {
        out += SequenceRef(GetSeqPtr(l.Sequence())).Name();
        out += " len " + std::to_string(SequenceRef(GetSeqPtr(l.Sequence())).Length()) + " ev " +
               std::to_string(ListBytes(SeqEvents(l.Sequence())));
      }
    }
    return out;
  }
  std::string NameOf(int32_t seq) { return SequenceRef(GetSeqPtr(seq)).Name().substr(1); }

  int32_t a = 0, b = 0, c = 0;
};

TEST_F(ArrangeToolsTest, RenamingSelectedLaunchesCountsUpAndKeeps31Characters) {
  const int32_t d = Place(1, 8, 1, "D", 5);
  Select({a, c, d});
  EXPECT_EQ(RenameSelectedLaunches(folder, "Part9"), 3);
  EXPECT_EQ(NameOf(a), "Part9");
  EXPECT_EQ(NameOf(c), "Part10");
  EXPECT_EQ(NameOf(d), "Part11");
  EXPECT_EQ(NameOf(b), "B") << "not selected";
  // A typed text longer than the field: 31 characters, the mark kept.
  Select({b});
  const std::string typed(40, 'n');
  EXPECT_EQ(RenameSelectedLaunches(folder, typed), 1);
  EXPECT_EQ(NameOf(b), std::string(31, 'n'));
  EXPECT_EQ(SequenceRef(GetSeqPtr(b)).Name()[0], ' ');
  DeselectSeq(folder, false);
  EXPECT_EQ(RenameSelectedLaunches(folder, "X"), 0);
}

TEST_F(ArrangeToolsTest, MuteInvertsTheClickedBitOnEverySelectedLaunch) {
  Select({a, b});
  LaunchRef(LaunchOf(b)).SetMute(1);
  EXPECT_TRUE(ToggleMute(LaunchOf(a), folder, true));
  EXPECT_EQ(MuteOf(a), 1);
  EXPECT_EQ(MuteOf(b), 1) << "set to the clicked one's inverse, not each inverted";
  EXPECT_EQ(MuteOf(c), 0);
  EXPECT_TRUE(ToggleMute(LaunchOf(b), folder, true));
  EXPECT_EQ(MuteOf(a), 0);
  EXPECT_EQ(MuteOf(b), 0);
  // Not a Launch: the alert only with its flag.
  Ptr32 end = ListEndMarker(ListSpan(SeqEvents(folder)));
  EXPECT_FALSE(ToggleMute(end, folder, false));
  EXPECT_TRUE(alerts().empty());
  EXPECT_FALSE(ToggleMute(end, folder, true));
  ASSERT_EQ(alerts().size(), 1u);
  EXPECT_NE(alerts()[0].find("only possible for"), std::string::npos);
}

TEST_F(ArrangeToolsTest, ALaunchOfAFreeSlotIsDeletedAsAnUndoableStep) {
  EXPECT_FALSE(DeleteOrphanLaunch(LaunchOf(a), folder)) << "its sequence exists";
  // A slot beyond the list counts as free too; renaming never writes there.
  LaunchRef(LaunchOf(b)).SetSequence(900);
  Select({});
  SetCellSelected(FindLaunchOfSeq(SeqEvents(folder), 900), true);
  EXPECT_EQ(RenameSelectedLaunches(folder, "Z"), 0);
  EXPECT_TRUE(DeleteOrphanLaunch(FindLaunchOfSeq(SeqEvents(folder), 900), folder));
  ResetUndoForTesting();
  Ptr32 launch = LaunchOf(c);
  const int32_t seqC = c;
  ASSERT_EQ(DeleteSequence(seqC), 0);
  launch = LaunchOf(seqC);
  ASSERT_NE(launch, 0u) << "the Launch stays, its slot free";
  ASSERT_EQ(SequenceSlotState(seqC), kSlotFree);
  const int count = LaunchCount();
  const std::vector<uint8_t> before = Arrangement();
  EXPECT_TRUE(DeleteOrphanLaunch(launch, folder));
  EXPECT_EQ(LaunchCount(), count - 1);
  EXPECT_EQ(LaunchOf(seqC), 0u);
  EXPECT_STREQ(GetUndoName(), "Delete");
  ASSERT_NE(UndoImageHandle(), 0u) << "a step was saved";
  EXPECT_EQ(UndoStepType(), kUndoSequence);
  // Undo gives the folder back as it was, the Launch of the free slot with
  // it.
  DoUndo();
  EXPECT_EQ(LaunchCount(), count);
  EXPECT_NE(LaunchOf(seqC), 0u);
  EXPECT_EQ(Arrangement(), before);
}

// ---- The press table ----

enum class Press { kShort, kHeld, kDouble };
enum class Spot { kMiddle, kLeftLower, kRightBottom, kRightTop, kEmpty };

struct PressCase {
  const char* name;
  uint8_t tool;
  Spot spot;
  uint16_t modifiers;
  Press press;
  std::vector<int> preselected;  // 0 a, 1 b, 2 c
  // Expected afterwards.
  std::vector<bool> selected;  // a, b, c (empty: not checked)
  int launches;                // Launch count (-1: unchanged)
  bool muted;                  // a's mute bit
  const char* undo;            // the undo name ("" none)
  ArrangeToolRequests requests;
};

ArrangeToolRequests Req(int drag, int length, int corner, int band, int divide, int scrub, int rename, int open,
                        int hand = 0) {
  ArrangeToolRequests r;
  r.drag = drag;
  r.length = length;
  r.leftCorner = corner;
  r.rubberBand = band;
  r.divide = divide;
  r.scrub = scrub;
  r.rename = rename;
  r.openEditor = open;
  r.handScroll = hand;
  return r;
}

// One tick of virtual time a poll; the button released after the script's
// ticks.
struct ReleaseScript {
  int releaseAfter = 0;
  uint32_t start = 0;
  bool released = false;
  host::POINT at{};
};
ReleaseScript& Script() {
  static ReleaseScript s;
  return s;
}
void TickPerPoll() {
  ReleaseScript& s = Script();
  host::AdvanceVirtualClock(kMsPerUiTick * 1000);
  if (!s.released && static_cast<int>(TickCount() - s.start) >= s.releaseAfter) {
    host::InjectMouseButton(0, false, s.at);
    s.released = true;
  }
}

class ArrangePressTest : public ArrangeToolsTest, public ::testing::WithParamInterface<PressCase> {};

TEST_P(ArrangePressTest, PressOnALaunchOrTheEmptyArea) {
  const PressCase& pc = GetParam();
  const int32_t seqs[] = {a, b, c};
  DeselectSeq(folder, false);
  for (int i : pc.preselected) SetCellSelected(LaunchOf(seqs[i]), true);
  const std::vector<uint8_t> before = Arrangement();
  const std::string beforeText = Describe();
  const int count = LaunchCount();
  // Launch a's box: bar 3, two bars, row 1.
  WalkContext& walk = Walk();
  walk.x = static_cast<int16_t>(BarX(3));
  walk.y = static_cast<int16_t>(RowY(1));
  walk.w = static_cast<int16_t>(2 * kBarPixels);
  walk.h = static_cast<int16_t>(rowHeight);
  host::POINT at{};
  switch (pc.spot) {
    case Spot::kMiddle: at = {walk.x + walk.w / 2, walk.y + walk.h / 2}; break;
    case Spot::kLeftLower: at = {walk.x + 2, walk.y + walk.h - 2}; break;
    case Spot::kRightBottom: at = {walk.x + walk.w - 2, walk.y + walk.h - 2}; break;
    case Spot::kRightTop: at = {walk.x + walk.w - 2, walk.y}; break;
    case Spot::kEmpty: at = {BarX(10), RowY(1) + 5}; break;
  }
  Script() = ReleaseScript{};
  Script().at = at;
  Script().start = TickCount();
  Script().releaseAfter = pc.press == Press::kHeld ? 80 : 2;
  SetMousePollObserver(&TickPerPoll);
  host::InjectMouseButton(0, true, at);
  MouseButtons();
  Input().eventKind = kEventMousePress;
  StampMouseDown();
  Input().mouseX = static_cast<int16_t>(at.x);
  Input().mouseY = static_cast<int16_t>(at.y);
  Input().modifiers = pc.modifiers;
  Input().clickCount = pc.press == Press::kDouble ? 2 : 1;
  CurrentTool() = pc.tool;
  const int parentCalls = GoToParentFolderCalls();
  if (pc.spot == Spot::kEmpty)
    ClickEmptyArea(EmptyAreaItem(), at.x, at.y, host::HostPtr(SeqEvents(folder)));
  else
    ClickLaunch(LaunchItem(), walk.x, walk.y, host::HostPtr(LaunchOf(a)));
  SetMousePollObserver(nullptr);

  const ArrangeToolRequests& r = ToolRequests();
  EXPECT_EQ(r.drag, pc.requests.drag);
  EXPECT_EQ(r.length, pc.requests.length);
  EXPECT_EQ(r.leftCorner, pc.requests.leftCorner);
  EXPECT_EQ(r.rubberBand, pc.requests.rubberBand);
  EXPECT_EQ(r.divide, pc.requests.divide);
  EXPECT_EQ(r.scrub, pc.requests.scrub);
  EXPECT_EQ(r.rename, pc.requests.rename);
  EXPECT_EQ(r.openEditor, pc.requests.openEditor);
  EXPECT_EQ(r.handScroll, pc.requests.handScroll);
  EXPECT_EQ(LaunchCount(), pc.launches < 0 ? count : pc.launches);
  if (pc.launches < 0) {
    EXPECT_EQ(MuteOf(a), pc.muted ? 1 : 0);
    for (size_t i = 0; i < pc.selected.size(); ++i) EXPECT_EQ(Selected(seqs[i]), pc.selected[i]) << "launch " << i;
  }
  EXPECT_STREQ(GetUndoName(), pc.undo);
  if (pc.press == Press::kDouble && pc.spot == Spot::kEmpty && pc.tool != kToolPencil) {
    EXPECT_EQ(GoToParentFolderCalls(), parentCalls + 1);
  }
  if (*pc.undo) {
    DoUndo();
    EXPECT_EQ(LaunchCount(), count);
    // Undo gives the folder and its sequences back byte for byte (the
    // selection bits included).
    EXPECT_EQ(Arrangement(), before) << beforeText << "\n" << Describe();
  }
}

constexpr uint8_t kT0 = kToolPointer;
const PressCase kPressCases[] = {
    // name, tool, spot, modifiers, press, preselected, selected a b c, launches, muted, undo, requests
    {"PointerShortSelects", kT0, Spot::kMiddle, 0, Press::kShort, {1}, {true, false, false}, -1, false, "", Req(0, 0, 0, 0, 0, 0, 0, 0)},
    {"PointerHeldDrags", kT0, Spot::kMiddle, 0, Press::kHeld, {}, {true, false, false}, -1, false, "", Req(1, 0, 0, 0, 0, 0, 0, 0)},
    {"PointerHeldOnSelectedKeepsOthers", kT0, Spot::kMiddle, 0, Press::kHeld, {0, 1}, {true, true, false}, -1, false, "", Req(1, 0, 0, 0, 0, 0, 0, 0)},
    {"LeftCornerHeld", kT0, Spot::kLeftLower, 0, Press::kHeld, {0}, {true, false, false}, -1, false, "", Req(0, 0, 1, 0, 0, 0, 0, 0)},
    {"LeftCornerShortNothing", kT0, Spot::kLeftLower, 0, Press::kShort, {0}, {true, false, false}, -1, false, "", Req(0, 0, 0, 0, 0, 0, 0, 0)},
    {"LeftCornerCtrlDragsACopy", kT0, Spot::kLeftLower, kModCtrl, Press::kHeld, {0}, {true, false, false}, -1, false, "", Req(1, 0, 0, 0, 0, 0, 0, 0)},
    {"RightBottomLength", kT0, Spot::kRightBottom, 0, Press::kHeld, {0}, {true, false, false}, -1, false, "", Req(0, 1, 0, 0, 0, 0, 0, 0)},
    {"RightTopDrags", kT0, Spot::kRightTop, 0, Press::kHeld, {0}, {true, false, false}, -1, false, "", Req(1, 0, 0, 0, 0, 0, 0, 0)},
    {"DoubleOnSelectedOpens", kT0, Spot::kMiddle, 0, Press::kDouble, {0}, {true, false, false}, -1, false, "", Req(0, 0, 0, 0, 0, 0, 0, 1)},
    {"DoubleSelectsTheTrack", kT0, Spot::kMiddle, 0, Press::kDouble, {1}, {true, false, true}, -1, false, "", Req(0, 0, 0, 0, 0, 0, 0, 0)},
    {"ShiftHeldStartsTheBand", kT0, Spot::kMiddle, kModShift, Press::kHeld, {1}, {true, true, false}, -1, false, "", Req(0, 0, 0, 1, 0, 0, 0, 0)},
    {"ShiftShortDeselects", kT0, Spot::kMiddle, kModShift, Press::kShort, {0, 1}, {false, true, false}, -1, false, "", Req(0, 0, 0, 0, 0, 0, 0, 0)},
    {"PencilHeldDrags", kToolPencil, Spot::kMiddle, 0, Press::kHeld, {}, {true, false, false}, -1, false, "", Req(1, 0, 0, 0, 0, 0, 0, 0)},
    {"MuteShort", kToolMute, Spot::kMiddle, 0, Press::kShort, {0}, {true, false, false}, -1, true, "", Req(0, 0, 0, 0, 0, 0, 0, 0)},
    {"MuteSelectsFirst", kToolMute, Spot::kMiddle, 0, Press::kShort, {1}, {true, false, false}, -1, true, "", Req(0, 0, 0, 0, 0, 0, 0, 0)},
    {"ScissorsHeldDivides", kToolScissors, Spot::kMiddle, 0, Press::kHeld, {0}, {}, 4, false, "Divide", Req(0, 0, 0, 0, 1, 0, 0, 0)},
    {"ScissorsShortSelects", kToolScissors, Spot::kMiddle, 0, Press::kShort, {1}, {true, false, false}, -1, false, "", Req(0, 0, 0, 0, 0, 0, 0, 0)},
    {"TextRenames", kToolText, Spot::kMiddle, 0, Press::kShort, {0}, {true, false, false}, -1, false, "Renaming", Req(0, 0, 0, 0, 0, 0, 1, 0)},
    {"SoloDoubleOpens", kToolSolo, Spot::kMiddle, 0, Press::kDouble, {0}, {}, -1, false, "", Req(0, 0, 0, 0, 0, 0, 0, 1)},
    {"SoloHeldScrubs", kToolSolo, Spot::kMiddle, 0, Press::kHeld, {0}, {}, -1, false, "", Req(0, 0, 0, 0, 0, 1, 0, 0)},
    {"EraserDeletes", kToolEraser, Spot::kMiddle, 0, Press::kShort, {0}, {}, 2, false, "Delete", Req(0, 0, 0, 0, 0, 0, 0, 0)},
    {"GlueMerges", kToolGlue, Spot::kMiddle, 0, Press::kShort, {0, 2}, {}, 2, false, "Merge Objects", Req(0, 0, 0, 0, 0, 0, 0, 0)},
    {"MagnifierOnALaunchBands", kToolMagnifier, Spot::kMiddle, 0, Press::kShort, {0}, {false, false, false}, -1, false, "", Req(0, 0, 0, 1, 0, 0, 0, 0)},
    {"EmptyShortClearsAndBands", kT0, Spot::kEmpty, 0, Press::kShort, {0, 1}, {false, false, false}, -1, false, "", Req(0, 0, 0, 1, 0, 0, 0, 0)},
    {"EmptyShiftKeeps", kT0, Spot::kEmpty, kModShift, Press::kShort, {0, 1}, {true, true, false}, -1, false, "", Req(0, 0, 0, 1, 0, 0, 0, 0)},
    {"EmptyDoubleGoesUp", kT0, Spot::kEmpty, 0, Press::kDouble, {0}, {false, false, false}, -1, false, "", Req(0, 0, 0, 0, 0, 0, 0, 0)},
    {"EmptyCornerHandScrolls", kToolCorner, Spot::kEmpty, 0, Press::kShort, {0}, {true, false, false}, -1, false, "", Req(0, 0, 0, 0, 0, 0, 0, 0, 1)},
    {"EmptyPencilInserts", kToolPencil, Spot::kEmpty, 0, Press::kShort, {0}, {}, 4, false, "Insert", Req(0, 0, 0, 0, 0, 0, 0, 0)},
    {"EmptyPencilHeldDrags", kToolPencil, Spot::kEmpty, 0, Press::kHeld, {}, {}, 4, false, "Insert", Req(1, 0, 0, 0, 0, 0, 0, 0)},
};

INSTANTIATE_TEST_SUITE_P(Presses, ArrangePressTest, ::testing::ValuesIn(kPressCases),
                         [](const ::testing::TestParamInfo<PressCase>& info) { return std::string(info.param.name); });

// The corner handle on the empty area hand-scrolls: after a click without
// movement the loop goes on without the button (the content follows the
// mouse's distance from the click) and ends at the next press.
struct HandScript {
  int polls = 0;
  bool pressedAgain = false;
  host::POINT at{};
};
HandScript& Hand() {
  static HandScript s;
  return s;
}
void HandPoll() {
  HandScript& s = Hand();
  host::AdvanceVirtualClock(kMsPerUiTick * 1000);
  ++s.polls;
  if (s.polls == 2) host::InjectMouseButton(0, false, s.at);                 // the click ends
  if (s.polls == 10) host::InjectMouseMove(host::POINT{s.at.x + 40, s.at.y});  // moved without a button
  if (s.polls == 30 || s.polls == 5000) {                                    // the next press (5000: a hang)
    host::InjectMouseButton(0, true, host::POINT{s.at.x + 40, s.at.y});
    s.pressedAgain = true;
  }
}

TEST_F(ArrangeToolsTest, TheCornerHandleScrollsUntilTheNextPressAfterAClick) {
  EditorFrameRef frame(window_->address());
  // Content 2000 pixels wide in a 300-pixel window.
  frame.SetFrameFlags(frame.FrameFlags() | kFrameHScrollBar | kFrameCachedExtent);
  frame.SetCachedWidth(2000);
  frame.SetWidth(300);
  frame.SetScrollX(0);
  Walk().currentWindow = window_->address();
  const host::POINT at{BarX(4), RowY(1) + 5};
  Hand() = HandScript{};
  Hand().at = at;
  SetMousePollObserver(&HandPoll);
  host::InjectMouseButton(0, true, at);
  MouseButtons();
  Input().eventKind = kEventMousePress;
  StampMouseDown();
  Input().mouseX = static_cast<int16_t>(at.x);
  Input().mouseY = static_cast<int16_t>(at.y);
  Input().modifiers = 0;
  Input().clickCount = 1;
  CurrentTool() = kToolCorner;
  ClickEmptyArea(EmptyAreaItem(), at.x, at.y, host::HostPtr(SeqEvents(folder)));
  SetMousePollObserver(nullptr);
  host::InjectMouseButton(0, false, host::POINT{at.x + 40, at.y});
  MouseButtons();
  EXPECT_EQ(ToolRequests().handScroll, 1);
  EXPECT_TRUE(Hand().pressedAgain);
  EXPECT_LT(Hand().polls, 5000) << "the press after the click ends the loop";
  EXPECT_GE(Hand().polls, 30) << "the release of the click does not";
  EXPECT_GT(frame.ScrollX(), 0) << "the content followed the mouse to the right";
  Walk().currentWindow = 0;
}

}  // namespace
}  // namespace orvandel::testing
namespace orvandel::testing {
namespace {

// The scissors at the division under the mouse, once or (Ctrl) repeated
// along the Launch: a two-bar Launch cut at one beat gives beat-long parts.
TEST_F(ArrangeToolsTest, ScissorsCutAtTheMouseOnceOrRepeated) {
  struct Case {
    int dx;          // pixels right of bar 3
    uint16_t mods;
    int parts;       // Launches on track 1 from a afterwards (c stays)
    int32_t firstLength;
  };
  const Case cases[] = {
      {kBarPixels, 0, 2, kBar},            // at bar 4: two one-bar parts
      {kBarPixels / 4, 0, 2, kBar / 4},    // one beat in
      {kBarPixels / 4, kModCtrl, 8, kBar / 4},  // repeated: eight beats
  };
  for (const Case& cs : cases) {
    SCOPED_TRACE(cs.dx + 1000 * cs.mods);
    Select({a});
    const std::vector<uint8_t> before = Arrangement();
    const std::string beforeText = Describe();
    const int count = LaunchCount();
    Input().mouseX = static_cast<int16_t>(BarX(3) + cs.dx);
    Input().mouseY = static_cast<int16_t>(RowY(1) + 5);
    Input().modifiers = cs.mods;
    Input().buttons = 0;  // released: the loop ends at once
    EXPECT_EQ(DividePositionAt(LaunchOf(a)), StoredAt(3) + cs.dx * 80 * 256);
    ScrubTool(false, LaunchOf(a), true);
    EXPECT_EQ(LaunchCount(), count + cs.parts - 1);
    EXPECT_EQ(GetSeqLength(a), cs.firstLength);
    EXPECT_STREQ(GetUndoName(), "Divide");
    EXPECT_FALSE(ScrubPlaybackActive()) << "scrubbing ended";
    DoUndo();
    EXPECT_EQ(Arrangement(), before) << beforeText << "\n" << Describe();
  }
}

// A held press in the middle of a box, the mouse moved while the button
// is down, then released: every selected Launch moves by the grabbed one's
// snapped time and row deltas, as one undo step "Drag".
struct DragScript {
  std::vector<host::POINT> path;  // one move a poll, then the release
  size_t next = 0;
  bool released = false;
  std::vector<host::UINT> lateKeys;  // pressed one poll before the first move
  bool keysDown = false;
};
DragScript& Path() {
  static DragScript s;
  return s;
}
void MovePerPoll() {
  DragScript& s = Path();
  host::AdvanceVirtualClock(kMsPerUiTick * 1000);
  if (TickCount() - Script().start < 60) return;  // held first
  if (!s.keysDown && !s.lateKeys.empty()) {
    for (host::UINT key : s.lateKeys) host::InjectKey(key, true);
    s.keysDown = true;
    return;
  }
  if (s.next < s.path.size()) {
    host::InjectMouseMove(s.path[s.next++]);
  } else if (!s.released) {
    host::InjectMouseButton(0, false, s.path.back());
    s.released = true;
  }
}

TEST_F(ArrangeToolsTest, AHeldDragMovesTheSelectionBySnappedDeltas) {
  struct Case {
    int dx, dy;        // pixels moved
    int barDelta;      // expected, in bars
    int rowDelta;
  };
  // Zoom step 12 snaps to the beat: 12 pixels; a few pixels stay on it.
  const Case cases[] = {
      {kBarPixels, 0, 1, 0},
      {kBarPixels + 3, 0, 1, 0},
      {2 * kBarPixels, 1000, 2, 1},  // 1000: one row of the window down
      {-kBarPixels, 0, -1, 0},
      {0, 0, 0, 0},
  };
  for (const Case& cs : cases) {
    SCOPED_TRACE(std::to_string(cs.dx) + "," + std::to_string(cs.dy));
    Select({a, c});
    const std::vector<uint8_t> before = Arrangement();
    const int32_t aAt = PositionOfWord(CellWord(LaunchOf(a)));
    const int32_t cAt = PositionOfWord(CellWord(LaunchOf(c)));
    // Rows as the window places them.
    const int top1 = GetTrackRowTop(window_->address(), 1);
    const int rowStep = GetTrackRowTop(window_->address(), 2) - top1;
    ASSERT_GT(rowStep, 0);
    const int dy = cs.dy == 1000 ? rowStep : cs.dy;
    const host::POINT press{BarX(3) + kBarPixels, top1 + rowStep / 2};
    Path() = DragScript{};
    for (int k = 1; k <= 4; ++k) Path().path.push_back(host::POINT{press.x + cs.dx * k / 4, press.y + dy * k / 4});
    Script() = ReleaseScript{};
    Script().start = TickCount();
    SetMousePollObserver(&MovePerPoll);
    host::InjectMouseButton(0, true, press);
    MouseButtons();
    Input().eventKind = kEventMousePress;
    StampMouseDown();
    Input().mouseX = static_cast<int16_t>(press.x);
    Input().mouseY = static_cast<int16_t>(press.y);
    Input().modifiers = 0;
    Input().clickCount = 1;
    CurrentTool() = kToolPointer;
    ResetUndoForTesting();
    WalkContext& walk = Walk();
    walk.x = static_cast<int16_t>(BarX(3));
    walk.y = static_cast<int16_t>(RowY(1));
    walk.w = static_cast<int16_t>(2 * kBarPixels);
    walk.h = static_cast<int16_t>(rowHeight);
    ClickLaunch(LaunchItem(), walk.x, walk.y, host::HostPtr(LaunchOf(a)));
    SetMousePollObserver(nullptr);
    EXPECT_FALSE(LaunchDrag().active);
    EXPECT_EQ(PositionOfWord(CellWord(LaunchOf(a))), aAt + cs.barDelta * kBar);
    EXPECT_EQ(PositionOfWord(CellWord(LaunchOf(c))), cAt + cs.barDelta * kBar) << "moved with it";
    EXPECT_EQ(LaunchRef(LaunchOf(a)).Track(), 1 + cs.rowDelta);
    EXPECT_EQ(LaunchRef(LaunchOf(b)).Track(), 2) << "not selected";
    if (cs.barDelta == 0 && cs.rowDelta == 0) {
      EXPECT_STREQ(GetUndoName(), "");
      continue;
    }
    EXPECT_STREQ(GetUndoName(), "Drag");
    DoUndo();
    EXPECT_EQ(Arrangement(), before);
  }
}

// Ctrl held: the originals stay, copies (each with a sequence of its own)
// move; the user's clipboard keeps what it held; one undo step takes the
// copies away again.
TEST_F(ArrangeToolsTest, ACtrlDragMovesCopiesAndLeavesTheClipboard) {
  Select({b});
  ASSERT_EQ(CopyToClipboard(kClipEvents, folder), 0);
  const int clipKind = ClipboardKind();
  const Handle clip = ClipboardImageHandle();
  const std::vector<uint8_t> clipBytes(host::HostPtr(HandleData(clip)), host::HostPtr(HandleData(clip)) + 256);
  Select({a, c});
  const std::vector<uint8_t> before = Arrangement();
  const int count = LaunchCount();
  ASSERT_NE(LaunchOf(a), 0u) << Describe();
  const int32_t aAt = PositionOfWord(CellWord(LaunchOf(a)));
  const int top1 = GetTrackRowTop(window_->address(), 1);
  const int rowStep = GetTrackRowTop(window_->address(), 2) - top1;
  const host::POINT press{BarX(3) + kBarPixels, top1 + rowStep / 2};
  Path() = DragScript{};
  for (int k = 1; k <= 4; ++k) Path().path.push_back(host::POINT{press.x + kBarPixels * k / 4, press.y});
  Script() = ReleaseScript{};
  Script().start = TickCount();
  SetMousePollObserver(&MovePerPoll);
  host::InjectKey(host::VK_CONTROL, true);
  host::InjectMouseButton(0, true, press);
  MouseButtons();
  Input().eventKind = kEventMousePress;
  StampMouseDown();
  Input().mouseX = static_cast<int16_t>(press.x);
  Input().mouseY = static_cast<int16_t>(press.y);
  Input().clickCount = 1;
  CurrentTool() = kToolPointer;
  WalkContext& walk = Walk();
  walk.x = static_cast<int16_t>(BarX(3));
  walk.y = static_cast<int16_t>(top1);
  walk.w = static_cast<int16_t>(2 * kBarPixels);
  walk.h = static_cast<int16_t>(rowHeight);
  ClickLaunch(LaunchItem(), walk.x, walk.y, host::HostPtr(LaunchOf(a)));
  SetMousePollObserver(nullptr);
  host::InjectKey(host::VK_CONTROL, false);
  MouseButtons();
  EXPECT_EQ(LaunchCount(), count + 2) << Describe();
  ASSERT_NE(LaunchOf(a), 0u) << Describe();
  ASSERT_NE(LaunchOf(c), 0u) << Describe();
  EXPECT_EQ(PositionOfWord(CellWord(LaunchOf(a))), aAt) << "the original stays";
  EXPECT_FALSE(Selected(a));
  EXPECT_FALSE(Selected(c));
  // The copies: selected, a bar later, playing new sequences named as theirs.
  int moved = 0;
  Ptr32 list = SeqEvents(folder);
  const CellSpan span = ListSpan(list);
  for (Ptr32 e = list; !IsListEnd(span, e); e = NextEvent(span, e)) {
    LaunchRef l = LaunchRef::IfLaunch(e);
    if (!l || !IsCellSelected(e)) continue;
    ++moved;
    EXPECT_NE(l.Sequence(), a);
    EXPECT_NE(l.Sequence(), c);
    const std::string name = NameOf(l.Sequence());
    EXPECT_TRUE(name == "A" || name == "C") << name;
    if (name == "A") {
      EXPECT_EQ(PositionOfWord(CellWord(e)), aAt + kBar);
    }
  }
  EXPECT_EQ(moved, 2);
  EXPECT_STREQ(GetUndoName(), "Copy and Drag");
  EXPECT_EQ(ClipboardKind(), clipKind);
  ASSERT_EQ(ClipboardImageHandle(), clip);
  EXPECT_EQ(std::vector<uint8_t>(host::HostPtr(HandleData(clip)), host::HostPtr(HandleData(clip)) + 256), clipBytes);
  DoUndo();
  EXPECT_EQ(LaunchCount(), count);
  EXPECT_EQ(Arrangement(), before);
  ResetClipboardForTesting();
}

// The drag outlines' pen: drawn twice, a line leaves the pixels as they
// were; once, it inverts them.  The end returns to the copy pen.
TEST_F(ArrangeToolsTest, XorDrawingTwiceLeavesThePixels) {
  DrawRows();
  const int y = RowY(1) + rowHeight / 2;
  std::vector<host::COLORREF> before;
  for (int x = BarX(2); x < BarX(6); ++x) before.push_back(Pixel(x, y));
  BeginXorDrawing();
  EXPECT_EQ(Port().penPattern, 0xAAAA);
  EXPECT_EQ(host::GetROP2(Port().dc), host::R2_NOTXORPEN);
  DrawHLine(BarX(2), y, 4 * kBarPixels);
  int changed = 0;
  for (int x = BarX(2); x < BarX(6); ++x) changed += Pixel(x, y) != before[x - BarX(2)];
  EXPECT_GT(changed, kBarPixels) << "the outline shows";
  DrawHLine(BarX(2), y, 4 * kBarPixels);
  EndXorDrawing();
  for (int x = BarX(2); x < BarX(6); ++x) EXPECT_EQ(Pixel(x, y), before[x - BarX(2)]) << x;
  EXPECT_EQ(host::GetROP2(Port().dc), host::R2_COPYPEN);
  EXPECT_EQ(Port().penPattern, 0xFFFF);
}

// The pencil on a row's free space: a Launch on that track at the bar
// under the mouse (rounded down), named after the track's object, the
// only selected event.
TEST_F(ArrangeToolsTest, ThePencilInsertsALaunchAtTheBarUnderTheMouse) {
  Select({a});
  const int top2 = GetTrackRowTop(window_->address(), 2);
  Input().mouseX = static_cast<int16_t>(BarX(10) + kBarPixels - 3);
  Input().mouseY = static_cast<int16_t>(top2 + 3);
  Input().buttons = 0;
  Input().eventKind = kEventIdle;  // not a press: never held
  Input().clickCount = 1;
  CurrentTool() = kToolPencil;
  const int count = LaunchCount();
  ClickEmptyArea(EmptyAreaItem(), Input().mouseX, Input().mouseY, host::HostPtr(SeqEvents(folder)));
  EXPECT_EQ(LaunchCount(), count + 1);
  EXPECT_STREQ(GetUndoName(), "Insert");
  EXPECT_FALSE(Selected(a));
  Ptr32 made = FindSelected(SeqEvents(folder), -1);
  ASSERT_NE(made, 0u);
  EXPECT_EQ(PositionOfWord(CellWord(made)), StoredAt(10));
  EXPECT_EQ(LaunchRef(made).Track(), 2);
  char expected[32] = {};
  GetTrackObjectName(2, folder, expected);
  EXPECT_EQ(NameOf(LaunchRef(made).Sequence()), std::string(expected, strnlen(expected, 31)));
  // Below the rows nothing is inserted.
  ClickEmptyArea(EmptyAreaItem(), Input().mouseX, Input().mouseY, nullptr);
  EXPECT_EQ(LaunchCount(), count + 1);
}

TEST(ArrangeDrag, SnapWordByZoomNoteAndKind) {
  TestEditorWindow window(1, WT_ARRANGE);
  EditorWindowRef w(window.address());
  w.SetZoomH(14);
  EXPECT_EQ(DragSnapWord(window.address(), false, true), 0x502);
  EXPECT_EQ(DragSnapWord(window.address(), true, false), 0x403);
  w.SetZoomH(15);
  EXPECT_EQ(DragSnapWord(window.address(), false, true), 0x501);
  EXPECT_EQ(DragSnapWord(window.address(), false, false), 0x401);
}

}  // namespace
}  // namespace orvandel::testing
#include "editors/arrange/arrange_parameter_box.h"
#include "editors/arrange/arrange_rubber_band.h"
#include "editors/arrange/arrange_updates.h"
#include "editors/arrange/arrange_window.h"
#include "editors/arrange/drag_outlines.h"
#include "editors/arrange/launch_rename.h"
#include "editors/arrange/launch_resize.h"
#include "editors/common/arrange_rows.h"
#include "forms/screen_port.h"
#include "forms/screen_port.h"
#include "forms/walk_clip.h"
#include "host/user/window_calls.h"

namespace orvandel::testing {
namespace {

// The length handle, the left corner, the rubber band, the rename box and
// the outlines, each through a press with injected input in virtual time.
class ArrangeHandleTest : public ArrangeToolsTest {
 protected:
  // The port as a window's: outlines are drawn clipped to it.  Rows about
  // 20 pixels high, so that a vertical move of a row is longer than a
  // beat's width; the pixels compared lie below the info line.
  void SetUp() override {
    ArrangeToolsTest::SetUp();
    SetPortRect(0, 0, kWidth, kHeight);
    int step = 0;
    while (step < 40 && ArrangeTrackHeight(step) < 20) ++step;
    EditorWindowRef(window_->address()).SetZoomV(static_cast<uint8_t>(step));
    rowHeight = ArrangeTrackHeight(step);
    ASSERT_GE(rowHeight, 20);
    pixelsFrom = 25;
  }
  void TearDown() override {
    SetPortRect(0, 0, 0, 0);
    ArrangeToolsTest::TearDown();
  }
  // Presses at `press` (the walk's box is Launch a's), holds it, moves the
  // mouse by (dx, dy) in four steps with `keys` held and releases.
  void Press(host::POINT press, int dx, int dy, const std::vector<host::UINT>& keys, uint8_t tool = kToolPointer,
             bool onLaunch = true, const std::vector<host::UINT>& lateKeys = {}) {
    Path() = DragScript{};
    Path().lateKeys = lateKeys;
    for (int k = 1; k <= 4; ++k) Path().path.push_back(host::POINT{press.x + dx * k / 4, press.y + dy * k / 4});
    Script() = ReleaseScript{};
    Script().start = TickCount();
    SetMousePollObserver(&MovePerPoll);
    for (host::UINT key : keys) host::InjectKey(key, true);
    host::InjectMouseButton(0, true, press);
    MouseButtons();
    Input().eventKind = kEventMousePress;
    StampMouseDown();
    Input().mouseX = static_cast<int16_t>(press.x);
    Input().mouseY = static_cast<int16_t>(press.y);
    Input().clickCount = 1;
    CurrentTool() = tool;
    WalkContext& walk = Walk();
    walk.x = static_cast<int16_t>(BarX(3));
    walk.y = static_cast<int16_t>(Top(1));
    walk.w = static_cast<int16_t>(2 * kBarPixels);
    walk.h = static_cast<int16_t>(rowHeight);
    if (onLaunch)
      ClickLaunch(LaunchItem(), walk.x, walk.y, host::HostPtr(LaunchOf(a)));
    else
      ClickEmptyArea(EmptyAreaItem(), press.x, press.y, host::HostPtr(SeqEvents(folder)));
    SetMousePollObserver(nullptr);
    for (host::UINT key : keys) host::InjectKey(key, false);
    for (host::UINT key : lateKeys) host::InjectKey(key, false);
    MouseButtons();
    Input().modifiers = 0;
  }
  int Top(int32_t row) { return GetTrackRowTop(window_->address(), row); }
  int32_t At(int32_t seq) { return PositionOfWord(CellWord(LaunchOf(seq))); }

 public:
  // The window's pixels from row `pixelsFrom` (the info line, without a
  // status bar, writes into the port's top 25 pixels).
  int pixelsFrom = 0;
  std::vector<host::COLORREF> Pixels() {
    std::vector<host::COLORREF> out;
    for (int y = pixelsFrom; y < kHeight; y += 1)
      for (int x = 0; x < kWidth; x += 3) out.push_back(Pixel(x, y));
    return out;
  }
};

// The bottom of the last ten pixels: the length follows the mouse by the
// beat (zoom 12), for every selected Launch; Shift with Ctrl gives all the
// grabbed one's length; Shift with Alt one tick a pixel; never below one
// tick.  One undo step "Length Change" gives the bytes back.
TEST_F(ArrangeHandleTest, TheLengthHandleChangesEverySelectedLaunch) {
  struct Case {
    const char* name;
    int dx;
    std::vector<host::UINT> keys;      // held from the press
    std::vector<host::UINT> lateKeys;  // pressed once the drag runs
    int32_t aLength, cLength;  // expected afterwards
  };
  const int32_t beat = kBar / 4;
  const Case cases[] = {
      {"a bar right", kBarPixels, {}, {}, 3 * kBar, 2 * kBar},
      {"a beat left", -kBarPixels / 4, {}, {}, 2 * kBar - beat, kBar - beat},
      {"equal length", kBarPixels, {host::VK_SHIFT, host::VK_CONTROL}, {}, 3 * kBar, 3 * kBar},
      {"equal length late", kBarPixels, {}, {host::VK_SHIFT, host::VK_CONTROL}, 3 * kBar, 3 * kBar},
      {"fine: a tick a pixel", 5, {}, {host::VK_SHIFT, host::VK_MENU}, 2 * kBar + 5 * 256, kBar + 5 * 256},
      {"far left stops above 0", -8 * kBarPixels, {}, {}, -1, -1},
      {"unmoved", 0, {}, {}, 2 * kBar, kBar},
  };
  for (const Case& cs : cases) {
    SCOPED_TRACE(cs.name);
    ResetUndoForTesting();
    Select({a, c});
    const std::vector<uint8_t> before = Arrangement();
    ToolRequests() = ArrangeToolRequests{};
    Press(host::POINT{BarX(5) - 2, Top(1) + rowHeight - 2}, cs.dx, 0, cs.keys, kToolPointer, true, cs.lateKeys);
    EXPECT_EQ(ToolRequests().length, 1);
    EXPECT_EQ(ToolRequests().drag, 0);
    if (cs.aLength < 0) {
      EXPECT_GT(GetSeqLength(a), 0);
      EXPECT_LT(GetSeqLength(a), 2 * kBar);
      EXPECT_GT(GetSeqLength(c), 0);
    } else {
      EXPECT_EQ(GetSeqLength(a), cs.aLength);
      EXPECT_EQ(GetSeqLength(c), cs.cLength);
    }
    EXPECT_EQ(GetSeqLength(b), 2 * kBar) << "not selected";
    if (cs.dx == 0) {
      EXPECT_STREQ(GetUndoName(), "") << "nothing changed, no step";
      continue;
    }
    EXPECT_STREQ(GetUndoName(), "Length Change");
    const bool equal = cs.aLength > 0 && cs.cLength == cs.aLength;
    EXPECT_NE(LastDragInfo().find(equal ? "Equal Length" : "Length Change"), std::string::npos) << LastDragInfo();
    DoUndo();
    EXPECT_EQ(Arrangement(), before);
  }
}

// The lower half of the first ten pixels, held: the selected Launches
// start earlier (later) by the snapped movement while their sequences'
// events keep their song time; the outlines leave no pixel behind.
TEST_F(ArrangeHandleTest, TheLeftCornerMovesTheStartAndKeepsTheEvents) {
  // An event one bar into a's sequence.
  Ptr32 events = SeqEvents(a);
  ASSERT_NE(events, 0u);
  struct Case {
    int dx;
    int32_t shift;  // the start moved left by
  };
  const Case cases[] = {{-kBarPixels, kBar}, {kBarPixels / 4, -kBar / 4}, {0, 0}};
  for (const Case& cs : cases) {
    SCOPED_TRACE(cs.dx);
    ResetUndoForTesting();
    Select({a, c});
    DrawRows();
    const std::vector<host::COLORREF> pixels = Pixels();
    const std::vector<uint8_t> before = Arrangement();
    const int32_t aAt = At(a), cAt = At(c);
    const int32_t aLength = GetSeqLength(a);
    ToolRequests() = ArrangeToolRequests{};
    Press(host::POINT{BarX(3) + 2, Top(1) + rowHeight - 2}, cs.dx, 0, {});
    EXPECT_EQ(ToolRequests().leftCorner, 1);
    EXPECT_EQ(At(a), aAt - cs.shift);
    EXPECT_EQ(At(c), cAt - cs.shift) << "every selected Launch";
    EXPECT_EQ(GetSeqLength(a), aLength + cs.shift) << "the end stays";
    EXPECT_EQ(At(b), StoredAt(3)) << "not selected";
    if (cs.shift == 0) {
      EXPECT_STREQ(GetUndoName(), "");
      const std::vector<host::COLORREF> after = Pixels();
      for (size_t i = 0; i < after.size(); ++i)
        if (after[i] != pixels[i]) {
          ADD_FAILURE() << "the outlines are gone, but pixel " << (i % ((kWidth + 2) / 3)) * 3 << ","
                        << pixelsFrom + i / ((kWidth + 2) / 3) << " changed";
          break;
        }
      continue;
    }
    EXPECT_STREQ(GetUndoName(), "Left Corner Change");
    EXPECT_NE(LastDragInfo().find("Left Corner"), std::string::npos);
    DoUndo();
    EXPECT_EQ(Arrangement(), before);
  }
}

// The outlines of the selected Launches: drawn they change pixels, drawn
// again at the same deltas they are gone; moving them from old deltas to
// new ones in one call leaves what drawing at the new deltas alone leaves.
TEST_F(ArrangeHandleTest, DragOutlinesInvertAndEraseThemselves) {
  Select({a, c});
  DrawRows();
  const std::vector<host::COLORREF> clean = Pixels();
  const OutlineDeltas one{kBar, 1, 0}, two{2 * kBar, 0, kBar / 2};
  EXPECT_EQ(DrawDragOutlines(folder, LaunchOf(a), one, nullptr), 2);
  const std::vector<host::COLORREF> atOne = Pixels();
  EXPECT_NE(atOne, clean);
  EXPECT_EQ(DrawDragOutlines(folder, LaunchOf(a), two, &one), 2);
  EXPECT_NE(Pixels(), atOne);
  EXPECT_EQ(DrawDragOutlines(folder, LaunchOf(a), two, &two), 0) << "equal deltas draw nothing";
  EXPECT_EQ(DrawDragOutlines(folder, LaunchOf(a), two, nullptr), 2);
  EXPECT_EQ(Pixels(), clean);
  // Rows above the first are skipped.
  DeselectSeq(folder, false);
  EXPECT_EQ(DrawDragOutlines(folder, 0, one, nullptr), 0);
  Select({b});
  EXPECT_EQ(DrawDragOutlines(folder, 0, OutlineDeltas{0, -2, 0}, nullptr), 0);
  EXPECT_EQ(Pixels(), clean);
}

TEST(ArrangeBand, ABoxMeetsTheBandWhenTheyOverlap) {
  const BandRect band{BandPoint{10, 10}, BandPoint{20, 20}};
  struct Case {
    int x, y, w, h;
    bool meets;
  };
  const Case cases[] = {
      {0, 0, 5, 5, false},   {0, 0, 11, 11, true}, {20, 20, 5, 5, true}, {21, 10, 5, 5, false},
      {12, 12, 2, 2, true},  {0, 0, 40, 40, true}, {12, 12, 0, 5, false}, {10, 21, 5, 5, false},
  };
  for (const Case& c : cases) EXPECT_EQ(BoxMeetsBand(c.x, c.y, c.w, c.h, band), c.meets) << c.x << "," << c.y;
}

// The band from the free space: what it covers is selected when the button
// comes up; with Shift the old selection stays and what the band covers
// flips.
TEST_F(ArrangeHandleTest, TheRubberBandSelectsWhatItCovers) {
  struct Case {
    const char* name;
    std::vector<host::UINT> keys;
    std::vector<int32_t> preselected;
    int rows;  // rows the band goes down
    bool a, b, c;
  };
  const Case cases[] = {
      {"row one", {}, {c}, 0, true, false, false},
      {"two rows", {}, {}, 1, true, true, false},
      {"shift keeps", {host::VK_SHIFT}, {c}, 0, true, false, true},
      {"shift flips", {host::VK_SHIFT}, {a, c}, 1, false, true, true},
  };
  for (const Case& cs : cases) {
    SCOPED_TRACE(cs.name);
    DeselectSeq(folder, false);
    for (int32_t s : cs.preselected) SetCellSelected(LaunchOf(s), true);
    ToolRequests() = ArrangeToolRequests{};
    // From the free space before bar 3 across bar 4 (a and b there, c at 6).
    const host::POINT press{BarX(2), Top(1) + 3};
    Press(press, BarX(4) - BarX(2), cs.rows * (Top(2) - Top(1)), cs.keys, kToolPointer, false);
    EXPECT_EQ(ToolRequests().rubberBand, 1);
    EXPECT_EQ(Selected(a), cs.a);
    EXPECT_EQ(Selected(b), cs.b);
    EXPECT_EQ(Selected(c), cs.c);
    EXPECT_FALSE(LaunchDrag().active);
  }
}

// The text tool opens the box over the Launch on its sequence's name;
// when editing ends every selected Launch is named, counted up; undo
// gives the names back.
TEST_F(ArrangeHandleTest, TheRenameBoxNamesTheSelectedLaunches) {
  const int32_t d = Place(1, 8, 1, "D", 5);
  Select({a, c, d});
  const std::vector<uint8_t> before = Arrangement();
  Input().modifiers = 0;
  Input().clickCount = 1;
  ASSERT_TRUE(RenameLaunchSequence(LaunchOf(a), folder));
  EXPECT_STREQ(GetUndoName(), "Renaming");
  ASSERT_NE(TextEditField(), 0u);
  char shown[64] = {};
  host::GetWindowTextA(TextEditField(), shown, sizeof shown);
  EXPECT_STREQ(shown, "A") << "the box shows the name";
  host::SetWindowTextA(TextEditField(), "Part9");
  EXPECT_EQ(CloseTextEditBox(), 1);
  EXPECT_EQ(NameOf(a), "Part9");
  EXPECT_EQ(NameOf(c), "Part10");
  EXPECT_EQ(NameOf(d), "Part11");
  EXPECT_EQ(NameOf(b), "B");
  DoUndo();
  EXPECT_EQ(Arrangement(), before);
  // Not a Launch, or a Launch of a free slot: no box.
  EXPECT_FALSE(RenameLaunchSequence(ListEndMarker(ListSpan(SeqEvents(folder))), folder));
  // The box's completion names nothing once its song is gone.
  ASSERT_TRUE(RenameLaunchSequence(LaunchOf(a), folder));
  host::SetWindowTextA(TextEditField(), "Gone");
  const SongPtr saved = CurrentSong();
  SetCurrentSong(0);
  CloseTextEditBox();
  SetCurrentSong(saved);
  EXPECT_EQ(NameOf(a), "A");
}

}  // namespace
}  // namespace orvandel::testing
namespace orvandel::testing {
namespace {

class ArrangeDragLockTest : public ArrangeHandleTest {
 protected:
  void TearDown() override {
    Preferences().SetLimitLaunchDrag(false);
    ArrangeHandleTest::TearDown();
  }
};

// The axis lock: a mostly vertical move of more than 3 pixels keeps the
// time, any other the row; Shift pressed alone during the drag flips it.
// Without the lock both deltas go through.
TEST_F(ArrangeDragLockTest, TheAxisLockKeepsTheTimeOrTheRow) {
  struct Case {
    const char* name;
    bool lock;
    int dx, rows;
    std::vector<host::UINT> lateKeys;
    int beatDelta, rowDelta;
  };
  const Case cases[] = {
      {"no lock: both", false, kBarPixels + 5, 1, {}, 4, 1},
      {"lock, mostly across", true, 2 * kBarPixels, 1, {}, 8, 0},
      {"lock, mostly down", true, 8, 1, {}, 0, 1},
      {"no lock, the same move", false, 8, 1, {}, 1, 1},
      {"lock flipped off by Shift", true, kBarPixels, 1, {host::VK_SHIFT}, 4, 1},
      {"Shift turns the lock on", false, 2 * kBarPixels, 1, {host::VK_SHIFT}, 8, 0},
  };
  for (const Case& cs : cases) {
    SCOPED_TRACE(cs.name);
    ResetUndoForTesting();
    Select({a});
    const std::vector<uint8_t> before = Arrangement();
    const int32_t aAt = At(a);
    Preferences().SetLimitLaunchDrag(cs.lock);
    const int rowStep = Top(2) - Top(1);
    Press(host::POINT{BarX(3) + kBarPixels, Top(1) + rowStep / 2}, cs.dx, cs.rows * rowStep, {}, kToolPointer, true,
          cs.lateKeys);
    EXPECT_EQ(At(a), aAt + cs.beatDelta * (kBar / 4));
    EXPECT_EQ(LaunchRef(LaunchOf(a)).Track(), 1 + cs.rowDelta);
    EXPECT_STREQ(GetUndoName(), "Drag");
    EXPECT_NE(LastDragInfo().find("Move Objects"), std::string::npos) << LastDragInfo();
    DoUndo();
    EXPECT_EQ(Arrangement(), before);
  }
}

// The outlines follow the drag over two rows and back; at the release
// they are taken away: a drag that moves nothing leaves every pixel of the
// window as it was.  With Ctrl the info line says "Copy
// Objects".
TEST_F(ArrangeDragLockTest, TheDragsOutlinesLeaveThePixelsAndTheInfoLineNamesTheCopy) {
  Select({a, c});
  // The rows as the window itself draws them (a hover redraw matches).
  RedrawArrangeContent(kContentRedrawFlags);
  SetClip(0, 0, kWidth, kHeight);
  ApplyClip();
  const std::vector<host::COLORREF> clean = Pixels();
  // Out a bar and back: nothing moves.
  Path() = DragScript{};
  const host::POINT press{BarX(3) + kBarPixels, Top(1) + 5};
  Path().path = {host::POINT{press.x + kBarPixels, press.y}, host::POINT{press.x + kBarPixels, press.y + 30},
                 press};
  Script() = ReleaseScript{};
  Script().start = TickCount();
  SetMousePollObserver(&MovePerPoll);
  host::InjectMouseButton(0, true, press);
  MouseButtons();
  Input().eventKind = kEventMousePress;
  StampMouseDown();
  Input().mouseX = static_cast<int16_t>(press.x);
  Input().mouseY = static_cast<int16_t>(press.y);
  Input().clickCount = 1;
  CurrentTool() = kToolPointer;
  EXPECT_EQ(DragSelectedLaunches(LaunchOf(a), 0), -1) << "nothing moved";
  SetMousePollObserver(nullptr);
  const std::vector<host::COLORREF> after = Pixels();
  for (size_t i = 0; i < after.size(); ++i)
    if (after[i] != clean[i]) {
      ADD_FAILURE() << "pixel " << (i % ((kWidth + 2) / 3)) * 3 << "," << pixelsFrom + i / ((kWidth + 2) / 3)
                    << " changed";
      break;
    }
  EXPECT_FALSE(LaunchDragInProgress());
  EXPECT_STREQ(GetUndoName(), "");
  // Ctrl: the info line names the copy.
  Press(host::POINT{BarX(3) + kBarPixels, Top(1) + 5}, kBarPixels, 0, {}, kToolPointer, true, {host::VK_CONTROL});
  EXPECT_NE(LastDragInfo().find("Copy Objects"), std::string::npos) << LastDragInfo();
  EXPECT_STREQ(GetUndoName(), "Copy and Drag");
}

// The axis lock starts from the preferences' bit for Launches (byte 325,
// bit 0x40); the bit above it is the notes' and leaves Launches alone.
TEST_F(ArrangeDragLockTest, TheAxisLockStartsFromItsPreferenceBit) {
  struct Case {
    uint8_t bits;
    bool lock;
  };
  const Case cases[] = {{0x00, false}, {0x40, true}, {0x80, false}, {0xC0, true}, {0xBF, false}};
  for (const Case& c : cases) {
    Preferences().SetOptionBits325(c.bits);
    EXPECT_EQ(DragAxisLockPreference(), c.lock) << int{c.bits};
  }
  Preferences().SetOptionBits325(0);
  Preferences().SetLimitLaunchDrag(true);
  EXPECT_EQ(Preferences().OptionBits325(), 0x40);
}

// Beyond the right edge of the content the window scrolls while the button
// is held there; the Launch lands where the mouse points in the scrolled
// content, a whole number of beats later, and undo gives the bytes back.
TEST_F(ArrangeDragLockTest, ADragPastTheEdgeScrollsTheWindowAndMovesWithIt) {
  EditorFrameRef frame(window_->address());
  frame.SetFrameFlags(frame.FrameFlags() | kFrameHScrollBar | kFrameCachedExtent);
  frame.SetCachedWidth(4000);
  frame.SetScrollX(0);
  Walk().currentWindow = window_->address();
  FrameRect content;
  ASSERT_TRUE(GetContentRect(window_->address(), &content, kContentPane));
  Select({a});
  const std::vector<uint8_t> before = Arrangement();
  const int32_t aAt = At(a);
  const host::POINT press{BarX(3) + 5, Top(1) + 5};
  const host::POINT beyond{content.x + content.w + 6, press.y};
  Path() = DragScript{};
  Path().path.push_back(beyond);
  for (int k = 0; k < 60; ++k) Path().path.push_back(beyond);  // held there
  Script() = ReleaseScript{};
  Script().start = TickCount();
  SetMousePollObserver(&MovePerPoll);
  host::InjectMouseButton(0, true, press);
  MouseButtons();
  Input().eventKind = kEventMousePress;
  StampMouseDown();
  Input().mouseX = static_cast<int16_t>(press.x);
  Input().mouseY = static_cast<int16_t>(press.y);
  Input().clickCount = 1;
  Input().modifiers = 0;
  CurrentTool() = kToolPointer;
  EXPECT_EQ(DragSelectedLaunches(LaunchOf(a), 0), folder);
  SetMousePollObserver(nullptr);
  const int scrolled = frame.ScrollX();
  EXPECT_GT(scrolled, 0) << "the content moved under the mouse";
  const int32_t moved = At(a) - aAt;
  const int32_t beat = kBar / 4;
  EXPECT_EQ(moved % beat, 0) << "snapped to the beat";
  // 80 ticks a pixel: the pixels the mouse went, plus those scrolled.
  const int64_t pointed = int64_t{beyond.x - press.x + scrolled} * 80 * 256;
  EXPECT_LE(std::abs(moved - pointed), beat) << moved << " for " << pointed;
  EXPECT_GT(moved, int64_t{beyond.x - press.x} * 80 * 256 + beat) << "further than the mouse alone";
  EXPECT_FALSE(LaunchDrag().active);
  EXPECT_STREQ(GetUndoName(), "Drag");
  DoUndo();
  EXPECT_EQ(Arrangement(), before);
  Walk().currentWindow = 0;
}

// A Launch that plays a folder is no box of the rows; under a drop it is
// drawn selected (its box inverted) while the mouse is over it and the
// info line reads "Put into   ".  Leaving it again takes the highlight
// away, and a release back at the press leaves every pixel as it was; a
// release over it puts the Launch into that folder on its own track.
TEST_F(ArrangeDragLockTest, AFolderLaunchUnderTheDropIsHighlighted) {
  Ptr32 launch = CreateSeqOnTrack(folder, StoredAt(3), -1, 4, false);
  ASSERT_NE(launch, 0u);
  const int32_t t = LaunchRef(launch).Sequence();
  {
    SequenceRef s(GetSeqPtr(t));
    s.SetFlags(s.Flags() | kSeqFlagFolder);
    s.SetLength(2 * kBar);
    s.SetMarkedName(' ', "T");
    for (int i = 0; i < 2; ++i) ASSERT_GT(InsertTrack(t, -1, 64), 0);
  }
  CompileArrangement();
  Select({a});
  RedrawArrangeContent(kContentRedrawFlags);
  SetClip(0, 0, kWidth, kHeight);
  ApplyClip();
  const std::vector<host::COLORREF> clean = Pixels();
  // Inside T's box, clear of a's outline and guide lines.
  const host::POINT inside{BarX(3) + kBarPixels + 9, Top(4) + rowHeight / 2 + 1};
  const host::COLORREF plain = Pixel(inside.x, inside.y);
  const host::POINT press{BarX(3) + kBarPixels, Top(1) + 5};
  const host::POINT over{press.x, Top(4) + 5};
  struct Seen {
    std::vector<host::COLORREF> pixels;
    std::vector<std::string> infos;
    host::POINT inside{};
  };
  static Seen seen;
  seen = Seen{};
  seen.inside = inside;
  Path() = DragScript{};
  Path().path = {over, over, over, press, press};
  Script() = ReleaseScript{};
  Script().start = TickCount();
  SetMousePollObserver([] {
    if (Path().next > 0) {
      seen.pixels.push_back(Pixel(seen.inside.x, seen.inside.y));
      seen.infos.push_back(LastDragInfo());
    }
    MovePerPoll();
  });
  host::InjectMouseButton(0, true, press);
  MouseButtons();
  Input().eventKind = kEventMousePress;
  StampMouseDown();
  Input().mouseX = static_cast<int16_t>(press.x);
  Input().mouseY = static_cast<int16_t>(press.y);
  Input().clickCount = 1;
  Input().modifiers = 0;
  CurrentTool() = kToolPointer;
  EXPECT_EQ(DragSelectedLaunches(LaunchOf(a), 0), -1) << "back at the press: nothing moves";
  SetMousePollObserver(nullptr);
  ASSERT_GE(seen.pixels.size(), 4u);
  // Polls 1-3 see the passes over T, the last ones the passes back home.
  EXPECT_NE(seen.pixels[1], plain) << "T drawn selected";
  EXPECT_EQ(seen.infos[1].rfind("Put into   ", 0), 0u) << seen.infos[1];
  EXPECT_EQ(seen.pixels.back(), plain) << "the highlight went with the mouse";
  EXPECT_EQ(seen.infos.back().rfind("Move Objects", 0), 0u) << seen.infos.back();
  const std::vector<host::COLORREF> after = Pixels();
  int changed = 0;
  for (size_t i = 0; i < after.size(); ++i) changed += after[i] != clean[i];
  EXPECT_EQ(changed, 0) << "the window's pixels as they were";
  // Released over T: a goes into it, on its own track.
  const std::vector<uint8_t> before = Arrangement();
  ResetUndoForTesting();
  Press(press, 0, over.y - press.y, {});
  EXPECT_EQ(LaunchOf(a), 0u) << "moved out of the window's folder";
  Ptr32 inT = FindLaunchOfSeq(SeqEvents(t), a);
  ASSERT_NE(inT, 0u);
  EXPECT_EQ(LaunchRef(inT).Track(), 1);
  EXPECT_STREQ(GetUndoName(), "Drag");
  DoUndo();
  EXPECT_EQ(Arrangement(), before);
}

}  // namespace
}  // namespace orvandel::testing
