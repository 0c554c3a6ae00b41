// The lines and handles of a lane over small lists: slants, steps by kind
// and by distance, line-mark runs as one line, note beams to their ends.
#include "editors/hyper/lane_segments.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "platform/handle_memory.h"

namespace orvandel::testing {
namespace {

class LaneFigureTest : public ::testing::Test {
 protected:
  // Builds a list of the cells and an end word, fills a box from the fixture's drag and view
  // fields, and figures the lane. The list stays allocated afterwards. A test that calls this
  // again must first dispose handle_ and set it to 0, or the old list leaks; without the 0,
  // TearDown could dispose it a second time.
  LaneFigure Figure(const std::vector<std::pair<uint32_t, uint16_t>>& cells, const LaneEvent& lane,
                    bool join = true) {
    handle_ = NewHandleClear(static_cast<uint32_t>((cells.size() + 1) * kEventCellSize));
    // This is an EXPECT because gtest's fatal ASSERT cannot be used in a function that returns a
    // value.
    EXPECT_NE(handle_, 0u);
    const Ptr32 list = HandleData(handle_);
    for (size_t i = 0; i < cells.size(); ++i) {
      EventCellRef(list + static_cast<uint32_t>(i * kEventCellSize)).Set(cells[i].first, cells[i].second);
    }
    EventCellRef(list + static_cast<uint32_t>(cells.size() * kEventCellSize)).Set(0x7F000000u, 0);
    const CellSpan span{list, list + static_cast<uint32_t>((cells.size() + 1) * kEventCellSize)};
    LaneBox box;
    box.top = 100;
    box.height = 36;
    box.offset = 3840 * 10;  // the Launch starts ten pixels in
    // One pixel is 3840 units. With the offset added, position 0 is at x 10 and 15360 at x 14, the
    // figures used in the expected lines.
    box.xOf = [](int32_t position) { return position / 3840; };
    box.join = join;
    box.replace = replace_;
    box.replaceFrom = replaceFrom_;
    box.replaceTo = replaceTo_;
    box.replaceValue = replaceValue_;
    box.limited = limited_;
    box.viewFrom = viewFrom_;
    box.viewTo = viewTo_;
    return FigureLane(span, list, lane, box);
  }
  void TearDown() override {
    if (handle_) DisposeHandle(handle_);
  }
  Handle handle_ = 0;
  // These fields keep their values between calls of Figure, so a test that changes its mind has to
  // reset them.
  bool replace_ = false;
  int32_t replaceFrom_ = 0, replaceTo_ = 0;
  int replaceValue_ = 0;
  bool limited_ = false;
  int32_t viewFrom_ = 0, viewTo_ = 0;
};

// The status is ORed into the low byte, so the position must be a multiple of 256, as 3840 and its
// multiples are.
uint32_t FigureAt(int32_t position, uint8_t status) { return static_cast<uint32_t>(position) | status; }
uint16_t FigureCtl(int number, int value) { return static_cast<uint16_t>((number << 8) | value); }

// A step is two lines, level at the old value and then upright at the new event's x: 983040 units
// are 256 pixels, so the corner is at 266. Up to 61440 units, or with values one apart, a single
// slanted line is drawn. Without join the far pair slants too.
TEST_F(LaneFigureTest, NearPointsSlantFarPointsStep) {
  const LaneEvent volume = MakeLaneEvent(0x10, 7, 0);
  struct {
    const char* name;
    int32_t second;
    int secondValue;
    bool join;
    std::vector<LaneLine> lines;
  } const cases[] = {
      {"near", 15360, 0, true, {{10, 103, 14, 133}}},
      {"a sixteenth exactly", 61440, 0, true, {{10, 103, 26, 133}}},
      {"far", 983040, 0, true, {{10, 103, 266, 103}, {266, 103, 266, 133}}},
      {"far, one apart", 983040, 126, true, {{10, 103, 266, LaneYOfValue(126, 100, 36)}}},
      {"far, not joined", 983040, 0, false, {{10, 103, 266, 133}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LaneFigure f = Figure({{FigureAt(0, 0xB0), FigureCtl(7, 127)}, {FigureAt(c.second, 0xB0), FigureCtl(7, c.secondValue)}}, volume, c.join);
    EXPECT_EQ(f.lines, c.lines);
    ASSERT_EQ(f.handles.size(), 2u);
    // The handle's corner is one pixel left of and above its point at 10, 103.
    EXPECT_EQ(f.handles[0].x0, 9);
    EXPECT_EQ(f.handles[0].y0, 102);
    EXPECT_EQ(f.firstValue, 127);
    DisposeHandle(handle_);
    handle_ = 0;
  }
}

TEST_F(LaneFigureTest, ProgramsAndSustainStepEvenWhenNear) {
  for (const LaneEvent& lane : {MakeLaneEvent(0x10, kLaneProgram, 0), MakeLaneEvent(0x10, 64, 0)}) {
    // The cells must carry the lane's own status to match it. The mask on lane.number below keeps
    // the number to seven bits, for a program lane's kLaneAnyNumber too.
    const uint8_t status = (lane.status & 0xF0) == 0xC0 ? 0xC0 : 0xB0;
    LaneFigure f = Figure({{FigureAt(0, status), FigureCtl(lane.number & 0x7F, 127)}, {FigureAt(3840, status), FigureCtl(lane.number & 0x7F, 0)}},
                          lane);
    // The events are one pixel apart, far below the distance at which volume would step.
    EXPECT_EQ(f.lines, (std::vector<LaneLine>{{10, 103, 11, 103}, {11, 103, 11, 133}}));
    DisposeHandle(handle_);
    handle_ = 0;
  }
}

// The run's inner values 2 and 4 lie well off the straight line to 127, so drawing each event
// would show a bend. One line goes from the unmarked start at x 10 to the last marked event at x
// 22, and the next unmarked event follows as usual.
TEST_F(LaneFigureTest, AMarkedRunIsOneLineToItsLastEvent) {
  const uint16_t m = kLaneLineMark;
  LaneFigure f = Figure({{FigureAt(0, 0xB0), FigureCtl(1, 0)},
                         {FigureAt(15360, 0xB0), static_cast<uint16_t>(FigureCtl(1, 2) | m)},
                         {FigureAt(30720, 0xB0), static_cast<uint16_t>(FigureCtl(1, 4) | m)},
                         {FigureAt(46080, 0xB0), static_cast<uint16_t>(FigureCtl(1, 127) | m)},
                         {FigureAt(61440, 0xB0), FigureCtl(1, 127)}},
                        MakeLaneEvent(0x10, 1, 0));
  EXPECT_EQ(f.lines, (std::vector<LaneLine>{{10, 133, 22, 103}, {22, 103, 26, 103}}));
  EXPECT_EQ(f.handles.size(), 3u) << "the run's inner events have no handles";
}

TEST_F(LaneFigureTest, NotesAreBeamsToTheirEnds) {
  LaneFigure f = Figure({{FigureAt(0, 0x90), FigureCtl(60, 127)},
                         {MakeNoteLengthCell(61440, 0x80), 0},
                         {FigureAt(3840, 0x90), FigureCtl(62, 0)},  // a note-off: not of the lane
                         {FigureAt(7680, 0x90), FigureCtl(64, 64)},
                         {MakeNoteLengthCell(3840, 0x80), 0}},
                        MakeLaneEvent(0x10, kLaneVelocity, 0));
  // A beam is level at the note's velocity, from its start to its start plus length: 61440 units
  // make 16 pixels, from 10 to 26. Beams are not joined to one another.
  EXPECT_EQ(f.lines, (std::vector<LaneLine>{{10, 103, 26, 103},
                                            {12, LaneYOfValue(64, 100, 36), 13, LaneYOfValue(64, 100, 36)}}));
}

TEST_F(LaneFigureTest, AnEmptyLaneHasNoFigure) {
  LaneFigure f = Figure({{FigureAt(0, 0xB0), FigureCtl(1, 5)}}, MakeLaneEvent(0x10, 7, 0));
  EXPECT_TRUE(f.lines.empty());
  EXPECT_TRUE(f.handles.empty());
  // With no event of the lane there is no first value, and -1 cannot be mistaken for one.
  EXPECT_EQ(f.firstValue, -1);
}

// The list is not edited during a drag; the figure leaves out the events in the range and adds the
// new point at its end. The range excludes that end, so in the first case the event at 11520 stays
// and shares x 13 with the new point, giving two handles at 12.
TEST_F(LaneFigureTest, ADragIsFiguredAsTheRangeReplaced) {
  const LaneEvent volume = MakeLaneEvent(0x10, 7, 0);
  const std::vector<std::pair<uint32_t, uint16_t>> cells = {{FigureAt(0, 0xB0), FigureCtl(7, 127)},
                                                            {FigureAt(3840, 0xB0), FigureCtl(7, 0)},
                                                            {FigureAt(7680, 0xB0), FigureCtl(7, 0)},
                                                            {FigureAt(11520, 0xB0), FigureCtl(7, 127)}};
  struct {
    const char* name;
    int32_t from, to;
    std::vector<int> handleXs;
  } const cases[] = {
      {"the middle two replaced by one at the range end", 3840, 11520, {9, 12, 12}},
      {"an empty range adds the point among the others", 5000, 5000, {9, 10, 10, 11, 12}},
      {"a range past the last event adds the point at the end", 20000, 38400, {9, 10, 11, 12, 19}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    replace_ = true;
    replaceFrom_ = c.from;
    replaceTo_ = c.to;
    replaceValue_ = 64;
    LaneFigure f = Figure(cells, volume);
    std::vector<int> xs;
    for (const LaneLine& h : f.handles) xs.push_back(h.x0);
    EXPECT_EQ(xs, c.handleXs);
    DisposeHandle(handle_);
    handle_ = 0;
  }
  // Only the replacement: an empty lane gets its one point.
  LaneFigure f = Figure({}, volume);
  ASSERT_EQ(f.handles.size(), 1u);
  EXPECT_EQ(f.firstValue, 64);
}

TEST_F(LaneFigureTest, ALimitedViewFiguresItsPointsWithOneEachSide) {
  const LaneEvent volume = MakeLaneEvent(0x10, 7, 0);
  std::vector<std::pair<uint32_t, uint16_t>> cells;
  for (int i = 0; i < 10; ++i) cells.push_back({FigureAt(i * 3840, 0xB0), FigureCtl(7, 10 * i)});
  limited_ = true;
  // The view starts 100 units after event 3, which puts that event outside. It is kept
  // nonetheless, so that the line entering the view has its start.
  viewFrom_ = 3 * 3840 + 100;
  viewTo_ = 6 * 3840;
  LaneFigure f = Figure(cells, volume);
  std::vector<int> xs;
  for (const LaneLine& h : f.handles) xs.push_back(h.x0 + 1);
  // Points 4 .. 6 inside, 3 leading in, 7 after (x = i + 10).
  EXPECT_EQ(xs, (std::vector<int>{13, 14, 15, 16, 17}));
  EXPECT_EQ(f.firstValue, 0) << "the label still goes by the lane's first value";
  // A drag's point beyond the view shows as the point after it.
  DisposeHandle(handle_);
  handle_ = 0;
  replace_ = true;
  // The range begins one unit after event 5 and ends one after event 9, so 5 stays and 6 to 9 are
  // replaced. The new point is then the first one after the view, at x 19.
  replaceFrom_ = 5 * 3840 + 1;
  replaceTo_ = 9 * 3840 + 1;
  replaceValue_ = 127;
  f = Figure(cells, volume);
  xs.clear();
  for (const LaneLine& h : f.handles) xs.push_back(h.x0 + 1);
  EXPECT_EQ(xs, (std::vector<int>{13, 14, 15, 19}));
  DisposeHandle(handle_);
  handle_ = 0;
  // Notes that end before the view are left out, longer ones stay.
  replace_ = false;
  // The view is still limited to 11620 .. 23040. The first note ends at 3840 and is dropped; the
  // second runs from 3840 to 34560, across the whole view, and keeps its handle at x 11.
  f = Figure({{FigureAt(0, 0x90), FigureCtl(60, 100)}, {MakeNoteLengthCell(3840, 0x80), 0},
              {FigureAt(3840, 0x90), FigureCtl(62, 100)}, {MakeNoteLengthCell(8 * 3840, 0x80), 0}},
             MakeLaneEvent(0x10, kLaneVelocity, 0));
  ASSERT_EQ(f.handles.size(), 1u);
  EXPECT_EQ(f.handles[0].x0 + 1, 11);
}

}  // namespace
}  // namespace orvandel::testing
