// The click routines of the score's regions by tool, modifier and click
// kind: what each asks of the selection, hover frame, drag, event list,
// preview and insertion services, the edge constraints of a special text
// and the constraint flags put back after the drag.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "forms/mouse_input.h"
#include "forms/mouse_tracking.h"
#include "forms/walk_context.h"
#include "host/mem/address_space.h"
#include "score/edit/hit_region_clicks.h"
#include "song/event_cells.h"

namespace orvandel::testing {
namespace {

// The fake services are lambdas without captures, so they reach the running test through these
// globals. SetUp points this one at the fixture's own list, and NoteCall needs that to have
// happened, since it dereferences the pointer unchecked.
std::vector<std::string>* g_clickCalls = nullptr;
bool g_clickHeld = false;
int g_clickGroup = 0;
uint32_t g_clickFlags = 0;
// Copy of the constraint flags taken inside the two drag services. By the time a click routine
// returns, the flags may have been put back, so their value during the drag can only be checked
// from this copy.
uint32_t g_clickFlagsAtDrag = 0;

void NoteCall(const std::string& s) { g_clickCalls->push_back(s); }

class HitRegionClicksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_clickCalls = &calls_;
    g_clickHeld = false;
    g_clickGroup = 0;
    g_clickFlags = 0x20;
    ResetScoreClicksForTesting();
    ScoreClickServices& s = ScoreClicks();
    s.selectObject = [](DataPtr) { NoteCall("select"); };
    s.clearSelection = [] { NoteCall("clear"); };
    s.startText = [](int, int) { NoteCall("text"); };
    s.insertPaletteObject = [](int, int) { NoteCall("insert"); };
    s.paletteGroup = [] { return g_clickGroup; };
    // The box is written into the record, so comparing the calls also checks the frame's geometry.
    // The other services drop their arguments and record only that they ran, and in which order.
    s.setHoverFrame = [](int x, int y, int w, int h) {
      NoteCall("frame " + std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(w) + "," + std::to_string(h));
    };
    s.clearHoverFrame = [] { NoteCall("unframe"); };
    s.dragHitObject = [](DataPtr) {
      g_clickFlagsAtDrag = g_clickFlags;
      NoteCall("drag hit");
    };
    s.dragScoreObject = [](DataPtr) {
      g_clickFlagsAtDrag = g_clickFlags;
      NoteCall("drag");
    };
    // Getter and setter share one variable, so a value the click routine sets before a drag is
    // what the drag service sees, and what it restores stays visible to the test.
    s.dragConstraints = [] { return g_clickFlags; };
    s.setDragConstraints = [](uint32_t f) { g_clickFlags = f; };
    s.openEventList = [](int32_t) { NoteCall("event list"); };
    s.playEvent = [](DataPtr) { NoteCall("play"); };
    s.clickHeld = [] { return g_clickHeld; };
    s.waitMouseUp = [] { NoteCall("wait"); };
    s.selectSequenceAndBand = [](DataPtr) { NoteCall("select sequence, band"); };
    s.enterSequence = [](DataPtr) { NoteCall("enter sequence"); };
    event_ = host::SpaceAlloc(64, true);
    // Size of the clicked object, which gives the note's hover frame and the bottom edge of the
    // symbol box in the tests below.
    Walk().w = 10;
    Walk().h = 20;
  }
  // The services are reset before g_clickCalls becomes null, so no recorder is left installed that
  // would write through it. Tool, modifiers and click count are global too and would leak into the
  // next test.
  void TearDown() override {
    ResetScoreClicksForTesting();
    Input().modifiers = 0;
    Input().clickCount = 0;
    CurrentTool() = 0;
    host::SpaceFree(event_);
    g_clickCalls = nullptr;
  }
  static void Press(uint8_t tool, int clicks, bool alt, bool held) {
    CurrentTool() = tool;
    Input().clickCount = static_cast<int16_t>(clicks);
    Input().modifiers = alt ? kModAlt : 0;
    g_clickHeld = held;
  }
  std::vector<std::string> calls_;
  host::Addr32 event_ = 0;
};

TEST_F(HitRegionClicksTest, ANoteClickSelectsThenPlaysDragsOrOpensTheEventList) {
  struct Case {
    uint8_t tool;
    int clicks;
    bool alt, held;
    int group;
    std::vector<std::string> calls;
  };
  // The click is at 100,50 on a 10 by 20 object and the frame stands 2 pixels out on each side:
  // 100 - 2, 50 - 2, 10 + 4, 20 + 4.
  const std::string frame = "frame 98,48,14,24";
  // For a single click with the pointer, holding the button decides between playing and dragging,
  // and the frame is removed before the drag. Alt or the palette tool turns the drag into one of
  // the hit object, which on a double click starts without the button held and without removing
  // the frame. The pencil inserts for group 3 but acts on the note for group 2.
  const Case cases[] = {
      {kToolPointer, 1, false, false, 0, {frame, "select", "play"}},
      {kToolPointer, 1, false, true, 0, {frame, "select", "unframe", "drag"}},
      {kToolPointer, 1, true, true, 0, {frame, "select", "unframe", "drag hit"}},
      {kToolScorePalette, 1, false, true, 0, {frame, "select", "unframe", "drag hit"}},
      {kToolPointer, 2, false, false, 0, {frame, "select", "event list", "wait"}},
      {kToolPointer, 2, true, false, 0, {frame, "select", "drag hit"}},
      {kToolScorePalette, 2, false, false, 0, {frame, "select", "drag hit"}},
      {kToolVelocity, 1, false, false, 0, {frame, "select", "play"}},
      {kToolPencil, 1, false, false, 2, {frame, "select", "play"}},
      {kToolPencil, 1, false, false, 3, {"insert"}},
      {kToolEraser, 1, false, false, 0, {"select", "clear"}},
      {kToolText, 1, false, false, 0, {"text"}},
      {5, 1, false, false, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "tool " << int{c.tool} << " clicks " << c.clicks << " alt " << c.alt
                                      << " held " << c.held << " group " << c.group);
    calls_.clear();
    g_clickGroup = c.group;
    Press(c.tool, c.clicks, c.alt, c.held);
    EXPECT_EQ(ClickNote(nullptr, 100, 50, host::HostPtr(event_)), 0);
    EXPECT_EQ(calls_, c.calls);
  }
}

TEST_F(HitRegionClicksTest, AnAttachedSymbolClickSelectsItsCell) {
  struct Case {
    uint8_t tool;
    std::vector<std::string> calls;
  };
  const Case cases[] = {
      {kToolPointer, {"select"}},     {kToolScorePalette, {"select"}}, {kToolEraser, {"select", "clear"}},
      {kToolText, {"text"}},          {kToolPencil, {"insert"}},      {kToolVelocity, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int{c.tool});
    calls_.clear();
    // The button counts as held, so the pointer cases also show that no drag follows the
    // selection.
    Press(c.tool, 1, false, true);
    ClickAttachedSymbol(nullptr, 0, 0, host::HostPtr(event_));
    EXPECT_EQ(calls_, c.calls);
  }
}

TEST_F(HitRegionClicksTest, ASpecialTextDraggedByAnEdgeIsConstrainedAndTheFlagsComeBack) {
  // The box is 20 pixels high from y 100.
  struct Case {
    uint8_t type;
    int mouseY;
    bool alt;
    uint32_t flags;
    const char* drag;
  };
  // The box spans y 100 to 120. A press at 104 still takes the top edge and 105 does not; 116
  // takes the bottom edge. In the middle the flags are cleared for the drag, so 0x20 must not show
  // up there.
  const Case cases[] = {
      {73, 96, false, kConstrainTopEdge, "drag hit"},      // above the box
      {73, 104, false, kConstrainTopEdge, "drag hit"},     // 4 below its top
      {73, 105, false, 0, "drag"},                         // the middle
      {73, 116, false, kConstrainBottomEdge, "drag hit"},  // 4 above its bottom
      {73, 125, false, kConstrainBottomEdge, "drag hit"},  // below it
      {73, 110, true, 0, "drag hit"},                      // Alt: the hit object
      {62, 100, false, 0x20, "drag hit"},                  // other symbols keep the flags
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "type " << int{c.type} << " y " << c.mouseY);
    SetCellWord(event_, 0x70);
    // The symbol type sits in the high byte of the data word: type 73 gives 0x4901, type 62 gives
    // 0x3E01.
    SetCellData(event_, static_cast<uint16_t>(c.type << 8 | 1));
    calls_.clear();
    // Set again for each case to a nonzero value, so that a routine failing to restore the flags
    // is caught in its own case.
    g_clickFlags = 0x20;
    Press(kToolPointer, 1, c.alt, true);
    // The edge is judged from the pointer's position in the input state, while the arguments of
    // the click give the top left of the box.
    Input().mouseY = static_cast<int16_t>(c.mouseY);
    ClickScoreSymbol(nullptr, 50, 100, host::HostPtr(event_));
    EXPECT_EQ(calls_, (std::vector<std::string>{"select", c.drag}));
    EXPECT_EQ(g_clickFlagsAtDrag, c.flags);
    EXPECT_EQ(g_clickFlags, 0x20u);
  }
  // Without constraint flags another symbol drags with the selection.
  calls_.clear();
  // The cell still holds type 62 from the last case, so only the flags differ from it: 0x20 gave a
  // drag of the hit object, 0 gives the plain drag.
  g_clickFlags = 0;
  Press(kToolPointer, 1, false, true);
  ClickScoreSymbol(nullptr, 50, 100, host::HostPtr(event_));
  EXPECT_EQ(calls_, (std::vector<std::string>{"select", "drag"}));
  // A short click only selects; the eraser selects and clears.
  calls_.clear();
  Press(kToolPointer, 1, false, false);
  ClickScoreSymbol(nullptr, 50, 100, host::HostPtr(event_));
  EXPECT_EQ(calls_, (std::vector<std::string>{"select"}));
  calls_.clear();
  Press(kToolEraser, 1, false, false);
  ClickScoreSymbol(nullptr, 50, 100, host::HostPtr(event_));
  EXPECT_EQ(calls_, (std::vector<std::string>{"select", "clear"}));
}

TEST_F(HitRegionClicksTest, ASequenceBoxAnswersOnlyThePointerTools) {
  struct Case {
    uint8_t tool;
    int clicks;
    std::vector<std::string> calls;
  };
  // Click count separates selecting from entering, and the palette tool enters like the pointer.
  // The remaining tools must leave the record empty, even the text tool on a double click.
  const Case cases[] = {
      {kToolPointer, 1, {"select sequence, band"}},
      {kToolScorePalette, 2, {"enter sequence"}},
      {kToolPointer, 2, {"enter sequence"}},
      {kToolEraser, 1, {}},
      {kToolPencil, 1, {}},
      {kToolText, 2, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << int{c.tool} << " " << c.clicks);
    calls_.clear();
    Press(c.tool, c.clicks, false, false);
    ClickSequenceBox(nullptr, 0, 0, host::HostPtr(event_));
    EXPECT_EQ(calls_, c.calls);
  }
}

}  // namespace
}  // namespace orvandel::testing
