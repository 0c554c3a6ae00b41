// The tempo operations window: where its fields lie and which operation
// shows them, every field change running the operation again, the graph's
// pixels over a small tempo list, "Do It" merging the preview, "Undo"
// taking it back, and "Cancel" (or closing the window) dropping it.
#include "editors/tempo/tempo_window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "editors/tempo/tempo_graph.h"
#include "editors/tempo/tempo_window_script.h"
#include "forms/mouse_input.h"
#include "host/automation.h"
#include "host/gdi.h"
#include "host/user/paint.h"
#include "platform/drawing_port.h"
#include "platform/window_port.h"
#include "song/event_edit.h"
#include "song/list_items.h"
#include "song/tempo_list_marks.h"
#include "song/tempo_map.h"
#include "song/tempo_operation_services.h"
#include "song/undo.h"
#include "tests/platform/window_test_support.h"

namespace orvandel::testing {
namespace {

// Tempos are held in ten-thousandths of a BPM: 60.5 BPM is 605000, and the fine step of 100 used
// below is 0.01 BPM.
constexpr int32_t kBpm = 10000;
constexpr int32_t kBar = kTempoBarLength;
constexpr int32_t kBar1 = kTempoBar1;
// Bars count from 1, so Bar(1) is kBar1 itself and Bar(3) is two bar lengths after it. A range
// from Bar(1) to Bar(3) thus covers two bars and ends where bar 3 begins.
constexpr int32_t Bar(int n) { return kBar1 + (n - 1) * kBar; }

struct Tempo {
  int32_t position;
  int32_t tempo;
  bool operator==(const Tempo&) const = default;
};
// GoogleTest prints failed comparisons through this operator. The bar comes out as a fraction, so
// Bar(4) - kBar / 4 reads as bar 3.75, while the tempo is divided as an integer: 609900 prints as
// 60 BPM.
std::ostream& operator<<(std::ostream& os, const Tempo& t) {
  return os << "{bar " << (t.position - kBar1) / static_cast<double>(kBar) + 1 << ", " << t.tempo / kBpm << " BPM}";
}

std::vector<Tempo> Read(Ptr32 list) {
  std::vector<Tempo> out;
  // The preview list is 0 once it has been dropped, and reading it then gives an empty vector. An
  // empty result therefore stands both for no list and for a list without tempo events.
  if (!list) return out;
  CellSpan span = ListSpan(list);
  for (Ptr32 c = SkipContinuations(span, list); !IsListEnd(span, c); c = NextEvent(span, c)) {
    if (IsTempoEventCell(c))
      out.push_back({PositionOfWord(CellWord(c)), static_cast<int32_t>(CellWord(c + 12) & 0x7FFFFFFF)});
  }
  return out;
}

class TempoWindowTest : public WindowFixture {
 protected:
  void SetUp() override {
    WindowFixture::SetUp();
    ResetTempoWindowForTesting();
    EnsureSongTempoList();
    // The song: 120 BPM from bar 1, 90 BPM from bar 3.
    ASSERT_NE(InsertTempoEvent(0, Bar(3), 90 * kBpm, false), 0u);
    CheckSyncReference(kTempoList, 0, 0);
    // The tests that look at TempoListMarked need a clear mark to start from, as the insertion
    // above may have set it.
    ClearTempoChangedMark();
  }
  void TearDown() override {
    // The window and its preview are dropped before the base fixture takes down what they were
    // opened on.
    ResetTempoWindowForTesting();
    WindowFixture::TearDown();
  }
  // Opens the window over bars 1 to 3 as "Create Constant Tempo" at 60 BPM.
  void OpenConstant() {
    OpenTempoWindow();
    // A failed ASSERT returns from this helper only; the calling test goes on with its next
    // statement.
    ASSERT_NE(TempoWindow(), nullptr);
    SetTempoField(TempoField::kOperation, kTempoConstant);
    SetTempoField(TempoField::kStartPosition, Bar(1));
    SetTempoField(TempoField::kEndPosition, Bar(3));
    SetTempoField(TempoField::kStartTempo, 60 * kBpm);
    // Handles what the field changes left waiting, such as repaints, before a caller looks at the
    // window.
    host::automation::RunUntilIdle();
  }
  static std::vector<Tempo> Preview() { return Read(TempoPreviewEvents()); }
  static std::vector<Tempo> SongTempos() { return Read(ItemEventList(kTempoList, 0)); }
  // A pixel of the window's client area (0x00BBGGRR as the DC gives it).
  static host::COLORREF Shown(int x, int y) {
    WindowRecord* w = TempoWindow();
    // Colours read from the window are masked to 24 bits, so this value equals none of them and a
    // missing window cannot pass for a black, white or red pixel.
    if (!w) return 0xFF000000u;
    host::HDC dc = host::GetDC(w->window);
    host::COLORREF c = host::GetPixel(dc, x, y) & 0x00FFFFFF;
    host::ReleaseDC(w->window, dc);
    return c;
  }
  // Counts the pixels that are not white. The tests compare two counts of the same box instead of
  // expecting an exact number, so the drawing may change in detail.
  static int InkIn(const TempoBox& b) {
    int n = 0;
    for (int y = b.y; y < b.y + b.h; ++y)
      for (int x = b.x; x < b.x + b.w; ++x) n += Shown(x, y) != 0x00FFFFFF;
    return n;
  }
  // The graph's layout as the window draws it.
  static TempoGraphLayout GraphLayout() {
    // The layout is computed inside the window's handler call. The lambda captures nothing, so it
    // leaves its result in the static Layout(), and the caller gets a copy that a later call does
    // not alter.
    CallWindowHandler(TempoWindow(), [] {
      TempoBox b = TempoGraphBox();
      Layout() = LayoutTempoGraph(TempoWindowOperation(), b.x, b.y, b.w, b.h);
    });
    return Layout();
  }
  static TempoGraphLayout& Layout() {
    static TempoGraphLayout layout;
    return layout;
  }
  static void Click(TempoField field, bool rightHalf, bool ctrl = false) {
    TempoBox b = TempoFieldBox(field);
    // Both places lie two pixels inside the box: x + 2 on the left, and x + w - 3 on the right,
    // where x + w - 1 is the last column. The row is the middle of the field.
    int x = rightHalf ? b.x + b.w - 3 : b.x + 2;
    TempoWindowClick(x, b.y + b.h / 2, ctrl);
  }
};

TEST_F(TempoWindowTest, OpeningRunsTheOperationOverTheLocatorsAtTheTemposThere) {
  OpenTempoWindow();
  ASSERT_NE(TempoWindow(), nullptr);
  const TempoOperation& op = TempoWindowOperation();
  EXPECT_EQ(op.startPosition, Bar(1));
  // The range runs past the song's last tempo change at bar 3, which is why the end tempo below is
  // 90 BPM while the start tempo is 120.
  EXPECT_EQ(op.endPosition, Bar(5)) << "the right locator of a new song";
  EXPECT_EQ(op.startTempo, 120 * kBpm);
  EXPECT_EQ(op.endTempo, 90 * kBpm);
  EXPECT_EQ(op.owner, song);
  EXPECT_FALSE(Preview().empty()) << "the preview is there as soon as the window is";
  OpenTempoWindow();
  EXPECT_EQ(TempoWindow()->window, host::GetActiveWindow()) << "opened again it comes to the front";
}

TEST_F(TempoWindowTest, FieldsLieWhereTheyAreHitAndOnlyTheirOperationsShowThem) {
  struct Case {
    TempoField field;
    // 0x31 has bits 0, 4 and 5 set, so the density field belongs to operations 0, 4 and 5; 0x0C
    // gives the scale field to operations 2 and 3.
    uint8_t shownFor;  // bit n: operation n
  };
  const Case cases[] = {
      {TempoField::kStartPosition, 0x3F}, {TempoField::kEndPosition, 0x3F}, {TempoField::kStartTempo, 0x03},
      {TempoField::kEndTempo, 0x01},      {TempoField::kCurveType, 0x01},   {TempoField::kCurvature, 0x01},
      {TempoField::kDensity, 0x31},       {TempoField::kScale, 0x0C},       {TempoField::kNewEndPosition, 0x08},
      {TempoField::kRandomize, 0x20},     {TempoField::kContinue, 0x03},    {TempoField::kDoIt, 0x3F},
      {TempoField::kOperation, 0x3F},
  };
  OpenTempoWindow();
  for (int operation = 0; operation < 6; ++operation) {
    SetTempoField(TempoField::kOperation, operation);
    ASSERT_EQ(TempoWindowOperation().operation, operation);
    for (const Case& c : cases) {
      bool shown = (c.shownFor >> operation) & 1;
      TempoBox b = TempoFieldBox(c.field);
      EXPECT_EQ(TempoFieldShown(c.field), shown) << "operation " << operation << " field " << int(c.field);
      // The box of a hidden field keeps its place, but its centre must answer kNone. This also
      // means that no field shown for the same operation may cover that centre.
      EXPECT_EQ(TempoFieldAt(b.x + b.w / 2, b.y + b.h / 2), shown ? c.field : TempoField::kNone)
          << "operation " << operation << " field " << int(c.field);
    }
  }
  EXPECT_EQ(TempoFieldAt(TempoGraphBox().x + 5, TempoGraphBox().y + 5), TempoField::kNone);
  // The loop ends on operation 5, which hides the scale field, yet its label can still be asked
  // for. The label follows the operation, and the curvature label below follows the curve type.
  EXPECT_STREQ(TempoFieldLabel(TempoField::kScale), "Scale[%]:");
  SetTempoField(TempoField::kOperation, kTempoStretch);
  EXPECT_STREQ(TempoFieldLabel(TempoField::kScale), "Stretch[%]:");
  SetTempoField(TempoField::kOperation, kTempoCurve);
  SetTempoField(TempoField::kCurveType, 2);
  EXPECT_STREQ(TempoFieldLabel(TempoField::kCurvature), "Width:");
}

TEST_F(TempoWindowTest, EveryFieldChangeRunsTheOperationAgain) {
  OpenConstant();
  // The operation writes its constant tempo at the start and a closing event at the end, which
  // puts back the tempo the song has there, 90 BPM at bar 3.
  EXPECT_EQ(Preview(), (std::vector<Tempo>{{Bar(1), 60 * kBpm}, {Bar(3), 90 * kBpm}}));
  // Clicks step the field (left half down, right half up, Ctrl the fine
  // step) and each one rebuilds the preview.
  struct Case {
    TempoField field;
    bool rightHalf;
    bool ctrl;
    std::vector<Tempo> preview;
  };
  // The rows build on each other, so their order matters. The start tempo goes from 60 up one BPM
  // to 61, then down a fine step to 610000 - 100 = 609900. The end goes from bar 3 to bar 4 and
  // back by a quarter of a bar, and last the start moves to bar 2.
  const std::vector<Case> cases = {
      {TempoField::kStartTempo, true, false, {{Bar(1), 61 * kBpm}, {Bar(3), 90 * kBpm}}},
      {TempoField::kStartTempo, false, true, {{Bar(1), 61 * kBpm - 100}, {Bar(3), 90 * kBpm}}},
      {TempoField::kEndPosition, true, false, {{Bar(1), 61 * kBpm - 100}, {Bar(4), 90 * kBpm}}},
      {TempoField::kEndPosition, false, true, {{Bar(1), 61 * kBpm - 100}, {Bar(4) - kBar / 4, 90 * kBpm}}},
      {TempoField::kStartPosition, true, false, {{Bar(2), 61 * kBpm - 100}, {Bar(4) - kBar / 4, 90 * kBpm}}},
  };
  for (const Case& c : cases) {
    Click(c.field, c.rightHalf, c.ctrl);
    EXPECT_EQ(Preview(), c.preview) << "field " << int(c.field);
  }
  // The check box drops the closing event; the operation row steps on.
  Click(TempoField::kContinue, true);
  EXPECT_EQ(Preview(), (std::vector<Tempo>{{Bar(2), 61 * kBpm - 100}}));
  Click(TempoField::kOperation, true);
  EXPECT_EQ(TempoWindowOperation().operation, kTempoScale);
  // -500000 is -50 %, at 10000 to the percent. Scaling works on the song's own tempos, not on the
  // constant preview before it: 120 becomes 60 at bar 2 and 90 becomes 45 at bar 3. The closing
  // event is back although the check box is still ticked, because that box belongs to operations 0
  // and 1.
  SetTempoField(TempoField::kScale, -500000);
  EXPECT_EQ(Preview(), (std::vector<Tempo>{{Bar(2), 60 * kBpm}, {Bar(3), 45 * kBpm}, {Bar(4) - kBar / 4, 90 * kBpm}}))
      << "scaled by -50 %, the old tempo back at the end";
  // Display fields and values outside the range change nothing.
  EXPECT_FALSE(SetTempoField(TempoField::kAverageTempo, 1));
  EXPECT_FALSE(SetTempoField(TempoField::kStartTime, 1));
  SetTempoField(TempoField::kOperation, kTempoConstant);
  // Position 0 lies before bar 1, so the start is held at the first event's position.
  SetTempoField(TempoField::kStartPosition, 0);
  EXPECT_EQ(TempoFieldValue(TempoField::kStartPosition), kBar1) << "no range before the tempo list's first event";
  // A value of 1 would be a ten-thousandth of a BPM; it is raised to the lowest tempo allowed,
  // which the field shows as 0.05.
  SetTempoField(TempoField::kStartTempo, 1);
  EXPECT_EQ(TempoFieldValue(TempoField::kStartTempo), kMinTempoValue);
  EXPECT_EQ(TempoFieldText(TempoField::kStartTempo), "0.05");
}

TEST_F(TempoWindowTest, ClicksAndDragsOnTheWindowStepTheFieldUnderTheMouse) {
  OpenConstant();
  host::HWND hwnd = TempoWindow()->window;
  TempoBox tempo = TempoFieldBox(TempoField::kStartTempo);
  // A click in the left half: one BPM down.
  host::automation::ClickClient(hwnd, host::POINT{tempo.x + 3, tempo.y + tempo.h / 2});
  // Gives the window time to handle the click before the field is read.
  host::automation::RunFor(100'000);
  EXPECT_EQ(TempoFieldValue(TempoField::kStartTempo), 59 * kBpm);
  // Pressed in the right half (one up), then dragged 40 pixels up in steps
  // of 5 while the button stays down: ten steps more.  The poll routine
  // plays the drag.
  static int polls;
  // The poll routine below captures nothing, so the count and the starting row reach it through
  // statics. They are set anew here on each run.
  static int pressY;
  polls = 0;
  pressY = tempo.y + 4;
  // Polls 1 to 8 raise the mouse by 5 pixels each, 40 in all; poll 9 holds it there with the
  // button down, and from poll 10 the button is up, which lets the drag end. The mouse finishes 36
  // pixels above the top of the field, so the stepping must go on outside its box.
  SetMousePollRoutine([](InputState& state) {
    ++polls;
    state.mouseY = static_cast<int16_t>(pressY - 5 * std::min(polls, 8));
    state.buttons = polls <= 9 ? kButtonLeft : 0;
  });
  // The press itself takes 59 to 60 BPM, and the 40 pixels add ten steps, one for every 4 pixels,
  // which makes 70. The call comes back after the drag is over, so the results can be checked
  // straight away.
  TempoWindowClick(tempo.x + tempo.w - 3, pressY, false);
  // Removed so that the clicks that follow are not driven by the drag's mouse positions.
  SetMousePollRoutine(nullptr);
  EXPECT_GE(polls, 9);
  EXPECT_EQ(TempoFieldValue(TempoField::kStartTempo), 70 * kBpm);
  EXPECT_EQ(Preview().front(), (Tempo{Bar(1), 70 * kBpm})) << "the preview follows the drag";
  // The curve-type icons and the operation row through the window too.
  TempoBox op = TempoFieldBox(TempoField::kOperation);
  host::automation::ClickClient(hwnd, host::POINT{op.x + 3, op.y + op.h / 2});
  host::automation::RunFor(100'000);
  EXPECT_EQ(TempoWindowOperation().operation, kTempoCurve);
  TempoBox types = TempoFieldBox(TempoField::kCurveType);
  // The icons are aimed at 8 pixels in from the left, in the middle and 8 pixels in from the
  // right, for types 0, 1 and 2. Each click after the first must change the type left by the one
  // before it.
  for (int type : {2, 1, 0}) {
    int x = types.x + 8 + type * (types.w - 16) / 2;
    EXPECT_EQ(TempoCurveTypeAt(x, types.y + 8), type);
    host::automation::ClickClient(hwnd, host::POINT{x, types.y + 8});
    host::automation::RunFor(100'000);
    EXPECT_EQ(TempoWindowOperation().curveType, type);
  }
}

TEST_F(TempoWindowTest, TheFieldsShowPositionsTimesAndTheAverageOfThePreview) {
  OpenConstant();
  EXPECT_EQ(TempoFieldText(TempoField::kStartPosition), "1 1 1 1");
  EXPECT_EQ(TempoFieldText(TempoField::kEndPosition), "3 1 1 1");
  // Two bars at 120 BPM are four seconds.
  EXPECT_EQ(TempoFieldText(TempoField::kEndTime), "00:00:04:00");
  // The end time above comes from the song's 120 BPM, while the average comes from the preview at
  // 60 BPM, so the two fields deliberately draw on different lists.
  EXPECT_EQ(TempoFieldText(TempoField::kAverageTempo), "60.00") << "the range as the preview plays it";
  // Over bars 1-4 the constant tempo replaces the song's 90 BPM as well.
  SetTempoField(TempoField::kEndPosition, Bar(5));
  EXPECT_EQ(TempoFieldText(TempoField::kAverageTempo), "60.00");
  // Scaled by -50 %: two bars at 60 and two at 45 BPM, not the song's
  // 120 and 90.
  SetTempoField(TempoField::kOperation, kTempoScale);
  SetTempoField(TempoField::kScale, -500000);
  // The average is total length over total time, not the mean of the two tempos. Eight beats at 60
  // BPM take 8 s and eight at 45 BPM take about 10.67 s; sixteen beats in 18.67 s are about 51.4
  // BPM, inside the bounds below, whereas the plain mean of 52.5 would fall outside.
  const int64_t frames = TempoSpanFrames(2 * kBar, 60 * kBpm) + TempoSpanFrames(2 * kBar, 45 * kBpm);
  EXPECT_EQ(TempoFieldValue(TempoField::kAverageTempo), AverageTempo(4 * kBar, frames, 0));
  EXPECT_LT(TempoFieldValue(TempoField::kAverageTempo), 52 * kBpm);
  EXPECT_GT(TempoFieldValue(TempoField::kAverageTempo), 51 * kBpm);
}

TEST_F(TempoWindowTest, TheGraphShowsTheSongsStepsAndThePreviewOverThem) {
  OpenConstant();
  WindowRecord* w = TempoWindow();
  ASSERT_NE(w, nullptr);
  // The pixels are read back from the window, so it has to be fully repainted first.
  host::InvalidateRect(w->window, nullptr, host::FALSE);
  host::automation::RunUntilIdle();
  TempoGraphLayout g = GraphLayout();
  EXPECT_EQ(g.scale.bottomBpm, 40) << "60 BPM - 10 rounded down to 20s";
  EXPECT_EQ(g.scale.topBpm, 180);
  // The number of label steps over the scale may not exceed the text rows that fit into the plot's
  // height, or the labels would overlap.
  EXPECT_EQ(g.labelStepBpm > 0 && (g.scale.topBpm - g.scale.bottomBpm) / g.labelStepBpm <= g.plotH / g.rowHeight,
            true);
  // COLORREF keeps red in the lowest byte, so 0x000000FF is red and not blue.
  const host::COLORREF white = 0x00FFFFFF, black = 0x00000000, red = 0x000000FF;
  // Three columns before bar 1 show the song's curve without the preview, and five after bar 3
  // stay clear of the vertical step there. The two ASSERTs below make sure that both columns lie
  // inside the plot.
  int before = TempoGraphColumnOf(g, Bar(1)) - 3;   // in front of the range
  int inside = TempoGraphColumnOf(g, Bar(2));       // the preview at 60 BPM
  int after = TempoGraphColumnOf(g, Bar(3)) + 5;    // the song's 90 BPM after the range
  ASSERT_GT(before, g.plotX);
  ASSERT_LT(after, g.plotX + g.plotW);
  EXPECT_EQ(Shown(before, TempoGraphRow(g, 120 * kBpm)), black);
  EXPECT_EQ(Shown(inside, TempoGraphRow(g, 60 * kBpm)), red) << "the preview in the highlight colour";
  EXPECT_EQ(Shown(inside, TempoGraphRow(g, 120 * kBpm)), black) << "the song's own curve under it";
  // Neither curve runs at 90 BPM in bar 2, so this row must stay background; it shows that the
  // black and red found above are lines and not filled areas.
  EXPECT_EQ(Shown(inside, TempoGraphRow(g, 90 * kBpm)), white);
  EXPECT_EQ(Shown(after, TempoGraphRow(g, 90 * kBpm)), black);
  EXPECT_EQ(Shown(after, TempoGraphRow(g, 60 * kBpm)), white) << "no preview after its closing event";
  // The song's step down at bar 3 is a vertical line from 120 to 90 BPM.
  int step = TempoGraphColumnOf(g, Bar(3));
  // These tempos lie strictly between 90 and 120, so the horizontal parts of the curve cannot
  // supply the black pixels. The preview's own step, from 60 to 90, ends below them.
  for (int bpm : {95, 100, 110, 115}) EXPECT_EQ(Shown(step, TempoGraphRow(g, bpm * kBpm)), black) << bpm;
  // The check box shows its state.
  TempoBox box = TempoFieldBox(TempoField::kContinue);
  int off = InkIn(box);
  SetTempoField(TempoField::kContinue, 1);
  host::automation::RunUntilIdle();
  EXPECT_GT(InkIn(box), off) << "the ticked box has more ink";
}

TEST_F(TempoWindowTest, TheGraphKeepsToItsScaleForFastAndSlowSongs) {
  struct Case {
    int32_t tempo;  // the preview's
    int32_t bottom, top;
  };
  // The scale covers at least 80 to 160 BPM, widened by 10 below and 30 above and then rounded
  // down to a multiple of 20. So 80 - 10 = 70 gives 60, and 160 + 30 = 190 gives 180. At 400 BPM
  // the top is 430, rounded to 420; at 30 BPM the bottom is exactly 20.
  const Case cases[] = {
      {100 * kBpm, 60, 180},   // inside 80..160: the plain scale
      {30 * kBpm, 20, 180},    // slower: the bottom follows
      {400 * kBpm, 60, 420},   // faster: the top follows
      {5000 * kBpm, 60, 1020}, // the top held at 1000 BPM (+ 30, rounded)
  };
  OpenConstant();
  for (const Case& c : cases) {
    SetTempoField(TempoField::kStartTempo, c.tempo);
    TempoGraphLayout g = GraphLayout();
    EXPECT_EQ(g.scale.bottomBpm, c.bottom) << c.tempo / kBpm;
    EXPECT_EQ(g.scale.topBpm, c.top) << c.tempo / kBpm;
    // Rows count downwards, so the bottom tempo falls on the plot's last row and the top tempo on
    // its first.
    EXPECT_EQ(TempoGraphRow(g, c.bottom * kBpm), g.plotY + g.plotH - 1);
    EXPECT_EQ(TempoGraphRow(g, c.top * kBpm), g.plotY);
    EXPECT_EQ(TempoGraphRow(g, 9000 * kBpm), g.plotY) << "held inside the plot";
  }
  struct Step {
    int32_t span, rows, step;
  };
  // The step grows until the labels fit. For 120 BPM in 6 rows a step of 10 would need twelve
  // labels, while 20 needs six; in 2 rows six are still too many, and the step becomes 100.
  for (Step s : {Step{120, 20, 10}, Step{120, 6, 20}, Step{120, 2, 100}, Step{960, 10, 100}, Step{40, 30, 2},
                 Step{1000, 1, 1000}})
    EXPECT_EQ(TempoLabelStep(s.span, s.rows), s.step) << s.span << " BPM in " << s.rows << " rows";
}

TEST_F(TempoWindowTest, DoItMergesThePreviewAndUndoTakesItBack) {
  // An event inside the range gives the merge something to remove; with only bars 1 and 3 the
  // replacement of inner events would go untested.
  ASSERT_NE(InsertTempoEvent(0, Bar(2), 100 * kBpm, false), 0u);
  CheckSyncReference(kTempoList, 0, 0);
  const std::vector<Tempo> old = SongTempos();
  ASSERT_EQ(old, (std::vector<Tempo>{{Bar(1), 120 * kBpm}, {Bar(2), 100 * kBpm}, {Bar(3), 90 * kBpm}}));
  OpenConstant();
  EXPECT_EQ(SongTempos(), old) << "the preview alone changes nothing";
  TempoBox doIt = TempoFieldBox(TempoField::kDoIt);
  TempoWindowClick(doIt.x + 5, doIt.y + 5, false);
  // The closing event meets the song's own event at bar 3, and only one of them may remain there.
  EXPECT_EQ(SongTempos(), (std::vector<Tempo>{{Bar(1), 60 * kBpm}, {Bar(3), 90 * kBpm}}))
      << "the events of the range replaced by the preview's";
  EXPECT_TRUE(TempoListMarked());
  EXPECT_TRUE(LastUndoConcernsTempoList());
  EXPECT_NE(TempoWindow(), nullptr) << "the window stays for the next operation";
  EXPECT_FALSE(Preview().empty());

  Answer(2);  // "Undo", should the question be asked
  TempoBox undo = TempoFieldBox(TempoField::kUndo);
  TempoWindowClick(undo.x + 5, undo.y + 5, false);
  EXPECT_EQ(SongTempos(), old);
  EXPECT_FALSE(LastUndoConcernsTempoList());
  // With nothing of the tempo list's to undo the button does nothing.
  alerts().clear();
  // The alerts were emptied just before, so one found afterwards could only come from this second
  // press.
  TempoWindowClick(undo.x + 5, undo.y + 5, false);
  EXPECT_EQ(SongTempos(), old);
  EXPECT_TRUE(alerts().empty());
}

TEST_F(TempoWindowTest, CancelAndClosingDropThePreviewAndLeaveTheSongAlone) {
  const std::vector<Tempo> old = SongTempos();
  for (bool cancel : {true, false}) {
    OpenConstant();
    ASSERT_FALSE(Preview().empty());
    if (cancel) {
      TempoBox b = TempoFieldBox(TempoField::kCancel);
      TempoWindowClick(b.x + 5, b.y + 5, false);
    } else {
      // The message is only queued here; the window closes when the loop runs below, so the checks
      // have to come after it.
      host::PostMessageA(TempoWindow()->window, host::WM_CLOSE, 0, 0);
    }
    host::automation::RunUntilIdle();
    EXPECT_EQ(TempoWindow(), nullptr) << (cancel ? "Cancel" : "close");
    EXPECT_EQ(TempoPreviewEvents(), 0u) << (cancel ? "Cancel" : "close");
    // The operation must let go of its song too, not only lose its preview list.
    EXPECT_EQ(TempoWindowOperation().owner, 0u);
    EXPECT_EQ(SongTempos(), old);
    EXPECT_FALSE(TempoListMarked());
  }
}

TEST_F(TempoWindowTest, WithoutASongTheMenuCommandIsOffAndOpensNothing) {
  // Called with 0x100 the command only reports whether it is available, and with 0 it is carried
  // out. The single alert counted below shows that asking, even without a song, raises none.
  EXPECT_EQ(TempoOperationsMenuCmd(0x100), 1);
  SetCurrentSong(0);
  EXPECT_EQ(TempoOperationsMenuCmd(0x100), 0);
  TempoOperationsMenuCmd(0);
  EXPECT_EQ(TempoWindow(), nullptr);
  ASSERT_EQ(alerts().size(), 1u);
  EXPECT_NE(alerts()[0].find("No Song Active"), std::string::npos);
  // Puts the song back for the fixture's TearDown.
  SetCurrentSong(song);
}

TEST_F(TempoWindowTest, TheScriptCommandSetsAndReadsFields) {
  struct Case {
    std::vector<std::string> args;
    std::string answer;  // "" for success
  };
  // The steps run in order on one window, so the first is refused because "open" has not come yet,
  // and later rows see the values set before them. "6o" ends in a letter and is refused as a
  // whole, bars start at 1, and scale is refused because operation 1 does not show it.
  const std::vector<Case> cases = {
      {{"set", "start-tempo", "60"}, "tempo-window: the window is not open"},
      {{"open"}, ""},
      {{"set", "operation", "1"}, ""},
      {{"set", "start-bar", "1"}, ""},
      {{"set", "end-bar", "3"}, ""},
      {{"set", "start-tempo", "60.5"}, ""},
      {{"expect", "start-tempo", "60.50"}, ""},
      {{"expect", "end-bar", "3 1 1 1"}, ""},
      {{"expect", "start-tempo", "61.00"}, "tempo-window: start-tempo shows \"60.50\", not \"61.00\""},
      {{"set", "start-tempo", "6o"}, "tempo-window set start-tempo: bad value 6o"},
      {{"set", "end-bar", "0"}, "tempo-window set end-bar: bad value 0"},
      {{"set", "density", "1.5"}, "tempo-window set density: bad value 1.5"},
      {{"set", "scale", "10"}, "tempo-window: scale is not shown for this operation"},
      {{"set", "colour", "1"}, "unknown tempo-window field: colour"},
      {{"press", "do-it"}, "unknown tempo-window action: press"},
      {{"set", "continue", "on"}, ""},
      {{"expect", "continue", "1"}, ""},
  };
  for (const Case& c : cases) {
    std::string answer = RunTempoWindowStep(c.args);
    EXPECT_EQ(answer, c.answer) << c.args[0] << " " << (c.args.size() > 1 ? c.args[1] : "");
  }
  // The refused steps must leave no trace: 60.5 BPM is 605000, and with "continue" on there is no
  // closing event, so a single event remains.
  EXPECT_EQ(Preview(), (std::vector<Tempo>{{Bar(1), 60 * kBpm + 5000}}));
}

}  // namespace
}  // namespace orvandel::testing
