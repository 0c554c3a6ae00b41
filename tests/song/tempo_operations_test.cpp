/*
 * Tests tempo operations on a song range in two stages: a run builds a preview list of tempo
 * events, and applying that preview replaces the song's own changes in the range. Most tests fill
 * in a TempoOperation, run it and read the preview back as plain position, time and tempo values;
 * those that apply it then ask the song's tempo map what holds at given bars. Range times come
 * from the tempo map as it stands, so a test adds its song tempos before it builds the operation.
 * Undo, thinning, cancelling, lack of memory and the graph are tested on the same song fixture.
 */
#include "song/tempo_operations.h"

#include <gtest/gtest.h>

#include <vector>

#include "song/event_edit.h"
#include "song/event_selection.h"
#include "song/tempo_map.h"
#include "song/tempo_operation_services.h"
#include "song/time_conversion.h"
#include "song/undo.h"
#include "tests/host/window_test_support.h"
#include "tests/song/bar_positions.h"
#include "tests/song/event_test_support.h"

namespace orvandel {
namespace tempo_operations_test {

using orvandel::testing::kBar;
constexpr int32_t kBar1 = 0x960000;
constexpr int32_t kBar2 = kBar1 + kBar;
constexpr int32_t kBar3 = kBar1 + 2 * kBar;
constexpr int32_t kBar4 = kBar1 + 3 * kBar;
// Tempos are held in ten-thousandths of a BPM, so 120 BPM is 1,200,000.
constexpr int32_t kBpm = 10000;

// One tempo event decoded from its cells. The defaulted comparison covers the real time too, so
// comparing two lists also compares their time slots.
struct Tempo {
  int32_t position;
  int32_t frameTime;
  int32_t tempo;
  bool operator==(const Tempo&) const = default;
};
// Lets a failed expectation print readable values. Positions are in hex, and the stream goes back
// to decimal before the time and tempo.
std::ostream& operator<<(std::ostream& os, const Tempo& t) {
  return os << "{" << std::hex << t.position << std::dec << " " << t.frameTime << " " << t.tempo << "}";
}

class TempoOperationTest : public testing::EventSongFixture {
 protected:
  // The changed mark is cleared last, so a mark seen in a test comes from that test's own steps
  // and not from preparing the tempo list.
  void SetUp() override {
    EventSongFixture::SetUp();
    EnsureSongTempoList();
    ClearTempoChangedMark();
  }
  // Decodes a list by walking it from its first event and skipping cells that are not tempo
  // events. A null list reads as empty, so a test that must tell "no list" from "no events" has to
  // look at the pointer as well.
  static std::vector<Tempo> Read(Ptr32 list) {
    std::vector<Tempo> out;
    if (!list) return out;
    CellSpan span = ListSpan(list);
    for (Ptr32 c = SkipContinuations(span, list); !IsListEnd(span, c); c = NextEvent(span, c)) {
      if (!IsTempoEventCell(c)) continue;
      // A tempo event is three cells of 6 bytes: position word at 0, time at 6, tempo at 12. The
      // top bit of the last two words is masked off, which leaves non-negative numbers.
      out.push_back({PositionOfWord(CellWord(c)), static_cast<int32_t>(CellWord(c + 6) & 0x7FFFFFFF),
                     static_cast<int32_t>(CellWord(c + 12) & 0x7FFFFFFF)});
    }
    return out;
  }
  std::vector<Tempo> Preview() { return Read(TempoPreviewEvents()); }
  std::vector<Tempo> SongTempos() { return Read(ItemEventList(kTempoList, 0)); }
  // Puts tempo events into the song's tempo list (after its bar-1 event)
  // and makes their real-time slots right.
  void AddTempos(std::initializer_list<std::pair<int32_t, int32_t>> events) {
    // A failed ASSERT here leaves only this helper; the calling test goes on.
    for (auto [position, tempo] : events) ASSERT_NE(InsertTempoEvent(0, position, tempo, false), 0u);
    CheckSyncReference(kTempoList, 0, 0);
  }
  // The song's tempo list back to its one event at bar 1.
  void ResetTempoList() {
    Ptr32 list = ItemEventList(kTempoList, 0);
    ASSERT_NE(list, 0u);
    // DeleteSelectedEvents works on the selection, so old selections must go first, or events
    // outside the ones picked below could be deleted too.
    DeselectAll(list);
    CellSpan span = ListSpan(list);
    for (Ptr32 c = SkipContinuations(span, list); !IsListEnd(span, c); c = NextEvent(span, c)) {
      // The event at bar 1 itself fails the greater-than test and stays, which is the one event
      // expected at the end.
      if (IsTempoEventCell(c) && PositionOfWord(CellWord(c)) > kBar1) SetCellSelected(c, true);
    }
    DeleteSelectedEvents(kTempoList, 0, 0);
    CheckSyncReference(kTempoList, 0, 0);
    ASSERT_EQ(SongTempos().size(), 1u);
  }
  // Builds an operation whose times match its positions. They are looked up now, so a tempo change
  // made to the song afterwards leaves startTime and endTime stale.
  TempoOperation Range(TempoOperationKind kind, int32_t start, int32_t end) {
    TempoOperation op;
    op.operation = kind;
    op.startPosition = start;
    op.endPosition = end;
    op.startTime = PositionToTime(start);
    op.endTime = PositionToTime(end);
    return op;
  }
};

TEST_F(TempoOperationTest, StepsAndSpans) {
  // Density halves the step each time: 0 is a whole bar, 2 a quarter of a bar. The step stops
  // shrinking at 256 position units, which is one tick.
  EXPECT_EQ(TempoStep(0), kBar);
  EXPECT_EQ(TempoStep(2), kBar / 4);
  EXPECT_EQ(TempoStep(12), 256) << "at least one tick";
  EXPECT_EQ(TempoStep(40), 256);
  // One second at 120 BPM is 1920 ticks: 2000 FrameTime at 25 fps.
  EXPECT_EQ(TempoSpanFrames(1920 * 256, 120 * kBpm), 2000);
  EXPECT_EQ(AverageTempo(1920 * 256, 2000, 0), 120 * kBpm);
  EXPECT_EQ(AverageTempo(0, 2000, 77 * kBpm), 77 * kBpm) << "an empty span keeps the fallback";
  EXPECT_EQ(AverageTempo(1920 * 256, 0, 77 * kBpm), 77 * kBpm) << "an empty time keeps the fallback";
  // 1920 ticks in one time unit instead of 2000 would be 240,000 BPM, or 2,400,000,000 as a stored
  // value, which does not even fit in an int32_t.
  EXPECT_EQ(AverageTempo(1920 * 256, 1, 0), kMaxTempoValue) << "held in range";
}

TEST_F(TempoOperationTest, StraightCurveLiesOnTheLineAtEachStepsMiddle) {
  TempoOperation op = Range(kTempoCurve, kBar1, kBar3);
  op.density = 2;
  op.startTempo = 60 * kBpm;
  op.endTempo = 140 * kBpm;
  RunTempoOperation(op);
  std::vector<Tempo> preview = Preview();
  const int32_t step = TempoStep(2);
  // Two bars in quarter-bar steps give 8 events, and the closing event at the end of the range
  // makes 9.
  ASSERT_EQ(preview.size(), static_cast<size_t>((kBar3 - kBar1) / step + 1));
  for (size_t i = 0; i + 1 < preview.size(); ++i) {
    // Each event holds its tempo for a whole step, so it takes the line's value at the step's
    // middle. The first middle lies 1/16 into the range: 60 + 80/16 = 65 BPM. The 64-bit middle
    // also keeps the product in the next statement from overflowing.
    int64_t middle = int64_t{kBar1} + static_cast<int64_t>(i) * step + step / 2;
    int64_t line = op.startTempo + (op.endTempo - op.startTempo) * (middle - kBar1) / (kBar3 - kBar1);
    EXPECT_EQ(preview[i].position, kBar1 + static_cast<int32_t>(i) * step);
    EXPECT_NEAR(preview[i].tempo, line, 2) << i;
  }
  EXPECT_EQ(preview.back().position, kBar3);
  EXPECT_EQ(preview.back().tempo, 120 * kBpm) << "the old tempo returns at the end";
  // Running records the song the preview belongs to; cancelling sets the owner back to 0.
  EXPECT_EQ(op.owner, song);
}

TEST_F(TempoOperationTest, CurvatureBendsTheCurveAwayFromTheLine) {
  // A positive curvature gives a curve that is not the line but still
  // starts at the start tempo and ends at the end tempo.
  for (int32_t k : {5000, -5000}) {
    TempoOperation op = Range(kTempoCurve, kBar1, kBar3);
    op.density = 3;
    op.startTempo = 60 * kBpm;
    op.endTempo = 140 * kBpm;
    op.curvature = k;
    RunTempoOperation(op);
    std::vector<Tempo> preview = Preview();
    ASSERT_GT(preview.size(), 4u);
    // Density 3 gives 16 steps and a closing event, so mid is 8, the step that starts at bar 2.
    // Its middle is 8.5/16 into the range, where the straight line would be at 102.5 BPM.
    size_t mid = (preview.size() - 1) / 2;
    int64_t middle = int64_t{preview[mid].position} + TempoStep(3) / 2;
    int64_t line = op.startTempo + (op.endTempo - op.startTempo) * (middle - kBar1) / (kBar3 - kBar1);
    EXPECT_GT(std::abs(preview[mid].tempo - line), 2 * kBpm) << k;
    for (const Tempo& t : preview) {
      // The closing event brings back the song's old tempo and is not a point of the curve.
      if (t.position == kBar3) continue;
      EXPECT_GE(t.tempo, 60 * kBpm - kBpm) << k;
      EXPECT_LE(t.tempo, 140 * kBpm + kBpm) << k;
    }
  }
}

TEST_F(TempoOperationTest, CurveTypeTwoReturnsToTheStartTempo) {
  TempoOperation op = Range(kTempoCurve, kBar1, kBar3);
  op.density = 3;
  op.curveType = 2;
  op.curvature = 6000;  // the width
  op.startTempo = 80 * kBpm;
  op.endTempo = 160 * kBpm;
  // Without this flag the closing event would go back to the song's 120 BPM, as in the straight
  // curve's test.
  op.flags = kTempoContinue;
  RunTempoOperation(op);
  std::vector<Tempo> preview = Preview();
  ASSERT_GT(preview.size(), 4u);
  EXPECT_EQ(preview.back().tempo, 80 * kBpm) << "continue keeps the curve's last tempo, the start tempo";
  int32_t highest = 0;
  for (const Tempo& t : preview) highest = std::max(highest, t.tempo);
  EXPECT_GT(highest, 150 * kBpm) << "it rises to the end tempo at the middle";
  // The event before the closing one is the curve's last step, so the curve itself must have come
  // down again, not just the closing event.
  EXPECT_LT(preview[preview.size() - 2].tempo, 90 * kBpm);
}

TEST_F(TempoOperationTest, ConstantTempoAppliedHalvesTheSpeedOverTheRange) {
  TempoOperation op = Range(kTempoConstant, kBar1, kBar3);
  op.startTempo = 60 * kBpm;
  RunTempoOperation(op);
  // One event at bar 1 for the new tempo and one at bar 3 that brings back the old one.
  EXPECT_EQ(Preview().size(), 2u);
  // Taken after the run but before applying: the run writes only the preview, so this is still the
  // old time of bar 4.
  uint32_t before = PositionToTime(kBar4);
  ApplyTempoOperation(op);
  EXPECT_EQ(TempoAtPosition(kBar2), 60 * kBpm);
  EXPECT_EQ(TempoAtPosition(kBar3 + 256), 120 * kBpm);
  // Two bars at half speed take two bars' time longer.
  EXPECT_NEAR(PositionToTime(kBar4), before + 2 * TempoSpanFrames(kBar, 120 * kBpm), 2);
  EXPECT_EQ(std::string(GetUndoName()), "Tempo Operation ");
  EXPECT_EQ(UndoStepType(), kUndoTempo);
  EXPECT_TRUE(LastUndoConcernsTempoList());
  EXPECT_EQ(TempoChangedMark(), 1);
  ASSERT_FALSE(NoticesOf(CN_TEMPO).empty());
  // "Continue with new tempo" writes no closing event.
  op.flags = kTempoContinue;
  RunTempoOperation(op);
  EXPECT_EQ(Preview().size(), 1u);
}

TEST_F(TempoOperationTest, DoItKeepsATempoChangeAtOrJustAfterTheEndOfTheRange) {
  // The song's events up to 30 ticks after the range go: the closing event
  // carries the last of them, not the tempo before the end.
  struct Case {
    TempoOperationKind kind;
    int32_t changeAt;  // the song's 90 BPM change
  };
  // The change lies 0, 20 or 30 ticks after the end, the last being the edge of the cleared
  // stretch.
  const Case cases[] = {
      {kTempoConstant, kBar3},       {kTempoCurve, kBar3},  {kTempoScale, kBar3},
      {kTempoRandomize, kBar3},      {kTempoConstant, kBar3 + 20 * 256},
      {kTempoScale, kBar3 + 30 * 256},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "operation " << int(c.kind) << " change at +" << (c.changeAt - kBar3) / 256);
    // The cases share one song, so each starts again from the single event at bar 1. The change is
    // added before Range looks up the times.
    ResetTempoList();
    AddTempos({{c.changeAt, 90 * kBpm}});
    TempoOperation op = Range(c.kind, kBar1, kBar3);
    op.startTempo = 60 * kBpm;
    op.endTempo = 80 * kBpm;
    op.scale = -500000;
    op.randomizeAmount = 5 * kBpm;
    RunTempoOperation(op);
    ApplyTempoOperation(op);
    // One tick past the change shows that its tempo arrives, and bar 4 shows that it lasts.
    EXPECT_EQ(TempoAtPosition(c.changeAt + 256), 90 * kBpm);
    EXPECT_EQ(TempoAtPosition(kBar4), 90 * kBpm);
  }
}

TEST_F(TempoOperationTest, UndoAfterDoItRestoresTheTempoList) {
  std::vector<Tempo> before = SongTempos();
  TempoOperation op = Range(kTempoConstant, kBar1, kBar3);
  op.startTempo = 60 * kBpm;
  RunTempoOperation(op);
  ApplyTempoOperation(op);
  ASSERT_EQ(TempoAtPosition(kBar2), 60 * kBpm);
  Answer(2);  // "Undo", should the question be asked
  UndoTempoOperation();
  // The comparison includes the time slots, so undo must bring back the real times as well as
  // positions and tempos.
  EXPECT_EQ(SongTempos(), before);
  EXPECT_EQ(TempoAtPosition(kBar2), 120 * kBpm);
  EXPECT_FALSE(LastUndoConcernsTempoList()) << "the step is used up";
}

TEST_F(TempoOperationTest, ScaleByMinusHalfHalvesTheRangeAndRestoresAfterIt) {
  AddTempos({{kBar2, 100 * kBpm}, {kBar4, 90 * kBpm}});
  TempoOperation op = Range(kTempoScale, kBar1, kBar3);
  // The scale is a change in millionths: the factor is 1 + scale / 1,000,000, here 0.5. So 120
  // becomes 60 and 100 becomes 50, while the change at bar 4 lies outside the range and keeps its
  // 90.
  op.scale = -500000;
  RunTempoOperation(op);
  std::vector<Tempo> preview = Preview();
  ASSERT_EQ(preview.size(), 3u);
  EXPECT_EQ(preview[0].tempo, 60 * kBpm);
  EXPECT_EQ(preview[1].tempo, 50 * kBpm);
  EXPECT_EQ(preview[2].position, kBar3);
  EXPECT_EQ(preview[2].tempo, 100 * kBpm) << "the old tempo in force at the end";
  ApplyTempoOperation(op);
  EXPECT_EQ(TempoAtPosition(kBar1 + 256), 60 * kBpm);
  EXPECT_EQ(TempoAtPosition(kBar2 + 256), 50 * kBpm);
  EXPECT_EQ(TempoAtPosition(kBar3 + 256), 100 * kBpm);
  EXPECT_EQ(TempoAtPosition(kBar4 + 256), 90 * kBpm);
}

TEST_F(TempoOperationTest, ScaledTemposStayInRange) {
  TempoOperation op = Range(kTempoScale, kBar1, kBar3);
  op.scale = 2'000'000'000;  // x 2001: far beyond 9999 BPM
  RunTempoOperation(op);
  for (const Tempo& t : Preview()) EXPECT_LE(t.tempo, kMaxTempoValue);
  // A factor of one millionth would turn 120 BPM into a stored value of about 1, so the result is
  // raised to the minimum.
  op.scale = -999'999;
  RunTempoOperation(op);
  EXPECT_EQ(Preview().front().tempo, kMinTempoValue);
}

TEST_F(TempoOperationTest, StretchMovesChangesAwayFromTheStart) {
  AddTempos({{kBar1 + kBar / 4, 100 * kBpm}, {kBar2, 90 * kBpm}});
  TempoOperation op = Range(kTempoStretch, kBar1, kBar3);
  op.scale = 1'000'000;  // doubles
  RunTempoOperation(op);
  // The run works out affectedEnd: the two-bar range doubles to four bars. Each change's distance
  // from the start doubles too, so a quarter bar becomes half a bar and bar 2 moves to bar 3; the
  // tempos are not scaled.
  EXPECT_EQ(op.affectedEnd, kBar1 + 4 * kBar);
  std::vector<Tempo> preview = Preview();
  ASSERT_EQ(preview.size(), 4u);
  EXPECT_EQ(preview[0].position, kBar1);
  EXPECT_EQ(preview[1].position, kBar1 + kBar / 2);
  EXPECT_EQ(preview[2].position, kBar3);
  EXPECT_EQ(preview[2].tempo, 90 * kBpm);
  EXPECT_EQ(preview[3].position, op.affectedEnd);
  EXPECT_EQ(preview[3].tempo, 90 * kBpm);
}

TEST_F(TempoOperationTest, ThinningKeepsOneChangePerBarAndTheRealTimeLength) {
  std::vector<std::pair<int32_t, int32_t>> events;
  for (int i = 1; i < 8; ++i) {
    // Seven changes a quarter bar apart, from 107 to 149 BPM. The fourth falls on bar 2 and the
    // last on 7/4 bars.
    events.push_back({kBar1 + i * kBar / 4, (100 + 7 * i) * kBpm});
  }
  for (auto [p, t] : events) ASSERT_NE(InsertTempoEvent(0, p, t, false), 0u);
  CheckSyncReference(kTempoList, 0, 0);
  uint32_t lastTime = static_cast<uint32_t>(SongTempos().back().frameTime);
  ThinOutTempoChanges(0, 0, 0x7F000000);
  std::vector<Tempo> thinned = SongTempos();
  // The first bar's 120, 107, 114 and 121 BPM become one event, as do the second bar's changes
  // before the last. Each new tempo has to take about as long as those it replaces, or the last
  // change would move in real time.
  ASSERT_EQ(thinned.size(), 3u);
  EXPECT_EQ(thinned[0].position, kBar1);
  EXPECT_EQ(thinned[1].position, kBar2);
  EXPECT_EQ(thinned.back().position, kBar1 + 7 * kBar / 4) << "the last event is kept unchanged";
  EXPECT_EQ(thinned.back().tempo, 149 * kBpm);
  EXPECT_NEAR(thinned.back().frameTime, lastTime, 3) << "the real time up to the last change stays";
  EXPECT_EQ(TempoPreviewEvents(), 0u) << "the preview is dropped";
}

TEST_F(TempoOperationTest, RecordingQuestionPicksTheDensity) {
  AddTempos({{kBar1 + kBar / 4, 100 * kBpm}, {kBar1 + kBar / 2, 110 * kBpm}, {kBar1 + 3 * kBar / 4, 120 * kBpm}});
  Answer(1);  // Constant
  ThinOutAfterTempoRecording();
  ASSERT_EQ(alerts().size(), 1u);
  EXPECT_EQ(alerts()[0], "[1][Tempo Recording|Which tempo resolution?][Constant|Normal|High]");
  // All three changes lie within the first bar, so a resolution of one event per bar leaves
  // nothing between bar 1 and the last one.
  EXPECT_EQ(SongTempos().size(), 2u) << "bar 1 and the last change";
}

TEST_F(TempoOperationTest, RandomizedTemposReachTheEndOnTime) {
  TempoOperation op = Range(kTempoRandomize, kBar1, kBar3);
  op.density = 2;
  op.startTempo = 120 * kBpm;
  op.randomizeAmount = 20 * kBpm;
  RunTempoOperation(op);
  std::vector<Tempo> preview = Preview();
  ASSERT_EQ(preview.size(), 9u);
  for (size_t i = 0; i + 1 < preview.size(); ++i) {
    EXPECT_EQ(preview[i].position, kBar1 + static_cast<int32_t>(i) * TempoStep(2));
    // The limits are wider than 100 to 140 BPM, the start tempo with the amount taken off or
    // added.
    EXPECT_GT(preview[i].tempo, 90 * kBpm);
    EXPECT_LT(preview[i].tempo, 160 * kBpm);
  }
  // The recomputed times of the steps add up to the range's real time.
  int64_t end = preview[preview.size() - 2].frameTime +
                TempoSpanFrames(kBar3 - preview[preview.size() - 2].position, preview[preview.size() - 2].tempo);
  EXPECT_NEAR(end, op.endTime, 8);
}

TEST_F(TempoOperationTest, DoItRemovesOldChangesUpToThirtyTicksAfterTheRange) {
  AddTempos({{kBar2, 100 * kBpm}, {kBar3 + 20 * 256, 90 * kBpm}, {kBar3 + 40 * 256, 80 * kBpm}});
  TempoOperation op = Range(kTempoConstant, kBar1, kBar3);
  op.startTempo = 70 * kBpm;
  op.flags = kTempoContinue;
  RunTempoOperation(op);
  ApplyTempoOperation(op);
  std::vector<Tempo> after = SongTempos();
  // The changes at bar 2 and at 20 ticks past the end are gone, the one at 40 ticks stays.
  // Continue writes no closing event, so 70 BPM holds until that change.
  ASSERT_EQ(after.size(), 2u);
  EXPECT_EQ(after[0].position, kBar1);
  EXPECT_EQ(after[0].tempo, 70 * kBpm);
  EXPECT_EQ(after[1].position, kBar3 + 40 * 256);
}

TEST_F(TempoOperationTest, EmptyRangeWritesNothingAndCancelDropsThePreview) {
  TempoOperation op = Range(kTempoCurve, kBar3, kBar3);
  op.startTempo = 60 * kBpm;
  RunTempoOperation(op);
  // Preview() is also empty for a null list, so this makes sure that a list was made and merely
  // holds no events.
  ASSERT_NE(TempoPreviewEvents(), 0u);
  EXPECT_TRUE(Preview().empty());
  // The tempo window stands in as the window that captured the mouse.
  host::testing_support::RegisterTestClass("TempoWindowStandIn");
  host::HWND window = host::CreateWindowExA(0, "TempoWindowStandIn", "Tempo", host::WS_OVERLAPPEDWINDOW, 0, 0, 200,
                                            100, 0, 0, 0, 0);
  ASSERT_NE(window, host::HWND{});
  // Cancelling closes the window that holds the mouse capture, so the capture must still be set
  // when CancelTempoOperation runs.
  host::SetCapture(window);
  CancelTempoOperation(op);
  host::ReleaseCapture();
  EXPECT_EQ(TempoPreviewEvents(), 0u);
  EXPECT_EQ(op.owner, 0u);
  host::MSG msg;
  // The filter takes only WM_CLOSE, so other messages in the queue cannot be mistaken for it. It
  // has to be read before the window is destroyed.
  ASSERT_TRUE(host::PeekMessageA(&msg, 0, host::WM_CLOSE, host::WM_CLOSE, host::PM_REMOVE)) << "the window is closed";
  EXPECT_EQ(msg.hwnd, window);
  host::DestroyWindow(window);
  host::UnregisterClassA("TempoWindowStandIn", 0);
}

TEST_F(TempoOperationTest, LongPreviewsGrowInChunks) {
  TempoOperation op = Range(kTempoCurve, kBar1, kBar1 + 40 * kBar);
  op.density = 5;  // 32 steps a bar: 1280 events, more than one 200-event chunk
  op.startTempo = 100 * kBpm;
  op.endTempo = 200 * kBpm;
  RunTempoOperation(op);
  std::vector<Tempo> preview = Preview();
  EXPECT_EQ(preview.size(), 40u * 32 + 1);
  Ptr32 list = TempoPreviewEvents();
  // An event takes 18 bytes, so the end marker must follow the last one directly. With 1281
  // events, seven chunks have room for 1400, and the 119 unused places must be given back.
  EXPECT_EQ(ListEndMarker(ListSpan(list)), list + preview.size() * 18) << "no spare room is left";
}

TEST_F(TempoOperationTest, GraphColumnsShowTheStepsOfTheCurve) {
  AddTempos({{kBar2, 100 * kBpm}, {kBar2 + 0x100, 90 * kBpm}, {kBar3, 140 * kBpm}});
  TempoOperation op = Range(kTempoConstant, kBar1, kBar3);
  TempoGraphScale scale;
  scale.axisStart = kBar1;
  // Each column is a quarter bar wide, so column 4 starts at bar 2 and column 8 at bar 3.
  scale.unitsPerPixel = kBar / 4;
  std::vector<TempoGraphColumn> columns = TempoGraphColumns(ItemEventList(kTempoList, 0), op, scale, 10);
  ASSERT_EQ(columns.size(), 10u);
  EXPECT_EQ(columns[0].lowest, 120 * kBpm);
  EXPECT_EQ(columns[3].highest, 120 * kBpm);
  // The column holding bar 2 shows the quick change from 100 to 90.
  EXPECT_EQ(columns[4].lowest, 90 * kBpm);
  EXPECT_EQ(columns[4].highest, 100 * kBpm) << "the change at the column start counts";
  // No change falls in this column, so both values are the tempo carried over from the one before.
  EXPECT_EQ(columns[5].lowest, 90 * kBpm);
  EXPECT_EQ(columns[5].highest, 90 * kBpm);
  EXPECT_EQ(columns[8].lowest, 140 * kBpm);
}

TEST_F(TempoOperationTest, DoItRunsTheCurrentSettingsFirst) {
  TempoOperation op = Range(kTempoConstant, kBar1, kBar3);
  op.startTempo = 60 * kBpm;
  TempoFieldChanged(op);
  EXPECT_EQ(Preview().front().tempo, 60 * kBpm);
  op.startTempo = 90 * kBpm;  // changed without the field's rerun
  // TempoDoIt runs the operation again before applying it. Applying the existing preview would
  // have put the outdated 60 BPM into the song.
  TempoDoIt(op);
  EXPECT_EQ(TempoAtPosition(kBar2), 90 * kBpm);
}

TEST_F(TempoOperationTest, RunningOutOfMemoryEndsThePreviewWithWhatWasWritten) {
  // 1000 bars at 32 steps a bar would take 576,000 bytes: more than the
  // song block holds.
  TempoOperation op = Range(kTempoCurve, kBar1, kBar1 + 1000 * kBar);
  op.density = 5;
  op.startTempo = 100 * kBpm;
  op.endTempo = 200 * kBpm;
  RunTempoOperation(op);
  std::vector<Tempo> preview = Preview();
  EXPECT_GT(preview.size(), 1000u);
  // The full curve would be 32,000 events and a closing one; fewer shows that the run stopped
  // early.
  EXPECT_LT(preview.size(), 32000u);
  Ptr32 list = TempoPreviewEvents();
  ASSERT_NE(list, 0u);
  EXPECT_EQ(ListEndMarker(ListSpan(list)), list + preview.size() * 18) << "the last room was given back";
  EXPECT_TRUE(SongLayoutSound(song));
  // Rising positions show that the shortened preview is still an ordered list without duplicates.
  for (size_t i = 1; i < preview.size(); ++i) EXPECT_GT(preview[i].position, preview[i - 1].position) << i;
  // Dropping it gives the memory back for the next run.
  CancelTempoOperation(op);
  // The end position and its time are changed together, since the run uses the operation as it is
  // given.
  op.endPosition = kBar3;
  op.endTime = PositionToTime(kBar3);
  RunTempoOperation(op);
  EXPECT_EQ(Preview().size(), static_cast<size_t>(2 * 32 + 1));
}

// Needs no song: the scale is worked out from the operation and the numbers passed in. No run has
// filled in affectedEnd, so it is set by hand.
TEST(TempoGraph, ScaleBounds) {
  TempoOperation op;
  op.startPosition = 0x960000;
  op.endPosition = 0x960000 + 16 * 0x10000;
  op.affectedEnd = op.endPosition;
  struct Case {
    int32_t low, high;
    int32_t bottom, top;
  };
  // Stored tempos go in, whole BPM come out. For 100 to 120 the axis shows 60 to 180; 50 and 200
  // push it out to 40 and 220. A low of 5 gives a bottom of 0, and a high of 2000 is cut off at
  // 1020.
  for (Case c : {Case{100 * kBpm, 120 * kBpm, 60, 180}, Case{50 * kBpm, 200 * kBpm, 40, 220},
                 Case{90 * kBpm, 2000 * kBpm, 60, 1020}, Case{5 * kBpm, 100 * kBpm, 0, 180}}) {
    TempoGraphScale g = ComputeTempoGraphScale(op, c.low, c.high, 600, 20);
    EXPECT_EQ(g.bottomBpm, c.bottom) << c.low;
    EXPECT_EQ(g.topBpm, c.top) << c.high;
  }
  TempoGraphScale g = ComputeTempoGraphScale(op, 0, 0, 600, 20);
  int32_t span = 16 * 0x10000;
  // The axis shows a sixteenth of the range before its start and as much after its end, which
  // makes the span / 8 added below.
  EXPECT_EQ(g.axisStart, 0x960000 - span / 16);
  // 600 - 100 - 30 leaves 470 pixels, so 1,179,648 units give 2509 per pixel, rounded down.
  EXPECT_EQ(g.unitsPerPixel, (span + span / 8) / (600 - 5 * 20 - 30));
  // A width of 10 would leave -120 pixels; the expected value is that of a single pixel, so the
  // divisor never becomes zero or negative here.
  EXPECT_EQ(ComputeTempoGraphScale(op, 0, 0, 10, 20).unitsPerPixel, span + span / 8) << "a tiny graph";
}

}  // namespace tempo_operations_test
}  // namespace orvandel
