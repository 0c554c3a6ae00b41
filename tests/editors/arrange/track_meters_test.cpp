// The track activity meters: the meter byte of a monitored event, the
// rows the ring's entries reach (the folder's own Launches, nested folders
// up to five deep, stale and foreign entries skipped), one pass of a meter
// over its whole life (bar, shrink, hold, number; the icons' times), and
// the bars drawn in the track list.
#include "editors/arrange/track_meters.h"

#include "editors/arrange/track_list_drawing.h"
#include "engine/monitor_ring.h"
#include "forms/editor_frame.h"
#include "platform/font_cache.h"
#include "platform/periodic_service.h"
#include "song/change_queue.h"
#include "tests/editors/arrange/launch_box_support.h"

namespace orvandel::testing::track_meters_test {
namespace {

host::COLORREF ScreenColour(const ColorRecord& c) { return host::RGB(c.red >> 8, c.green >> 8, c.blue >> 8); }

class TrackMetersTest : public ArrangeDrawingTest {
 protected:
  void SetUp() override {
    ArrangeDrawingTest::SetUp();
    EditorFrameRef(window_->address()).SetTrackListWidth(kListWidth);
    EditorWindowRef(window_->address()).SetZoomV(17);  // rows of 21
    SetActiveSong(song);
    ResetMonitorRing();
    // The window's font, whose character cells size the meters.
    SetFontSize(2);
    ASSERT_GE(Port().charWidth, 5);
    // Each take in the folder, as the arrangement's compile leaves it.
    for (int track = 1; track <= 4; ++track) {
      seqs[track] = Place(track, track, 1, "Take", 5);
      SequenceRef(GetSeqPtr(seqs[track])).SetParent(folder);
    }
  }
  void TearDown() override {
    SetActiveSong(0);
    ResetMonitorRing();
    ArrangeDrawingTest::TearDown();
  }
  // The entries written since the ring was last read, collected into the
  // window's meter bytes.
  int Collect() {
    const uint32_t from = MonitorRingReadPosition(), to = TakeMonitorRingPassEnd();
    const int set = CollectMeterEvents(TrackMeterBytes(window_->address()), folder, from, to);
    SetMonitorRingReadPosition(to);
    return set;
  }
  int8_t Meter(int row) { return TrackMeterBytes(window_->address())[static_cast<size_t>(row - 1)]; }
  void Note(int track, uint8_t velocity) { WriteMonitorEntry(LaunchOf(seqs[track]), 0x90, 60, velocity); }
  static constexpr int kListWidth = 160;
  int32_t seqs[5] = {};
};

TEST(TrackMeterBytes, TheByteOfAnEntryByStatusAndVelocity) {
  struct Case {
    uint8_t status, data2;
    int8_t byte;
  };
  const Case cases[] = {
      {0x90, 127, -64}, {0x90, 1, -1},    {0x90, 2, -1},    {0x90, 3, -2},    {0x90, 0, 1},
      {0x90, 0xFF, -64}, {0x80, 64, -32}, {0xA0, 9, -117},  {0xB0, 7, -116},  {0xC0, 0, -115},
      {0xD0, 1, -114},  {0xE0, 64, -113}, {0xF0, 0, -112},  {0xFF, 0, -112},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MeterByteFor(c.status, c.data2), c.byte) << std::hex << int{c.status} << " " << int{c.data2};
  }
}

TEST(TrackMeterSteps, OnePassOfAMeterByItsByte) {
  using K = MeterStep::Kind;
  struct Case {
    int8_t v;
    int width, rowHeight;
    MeterStep step;
  };
  const Case cases[] = {
      // Full level: the whole meter less one pixel, less the two edge pixels.
      {-64, 22, 21, {K::kBar, 19, false, 19}},
      {-64, 40, 21, {K::kBar, 37, false, 37}},
      // Lower levels: a third of the level while 2 x width < 65, else a half.
      {-30, 22, 21, {K::kBar, 8, true, 8}},
      {-30, 40, 21, {K::kBar, 13, true, 13}},
      // Velocity 1: level 1, raised to 5, a bar of 3 pixels.
      {-1, 22, 21, {K::kBar, 3, true, 3}},
      {-63, 22, 21, {K::kBar, 19, true, 19}},
      // Icons: a program change stays longer; none in low rows.
      {-115, 22, 21, {K::kIcon, 12, false, 86}},
      {-116, 22, 21, {K::kIcon, 11, false, 72}},
      {-112, 22, 21, {K::kIcon, 15, false, 72}},
      {-115, 22, 8, {K::kNone, 0, false, 86}},
      // Shrinking, the hold, the end.
      {19, 22, 21, {K::kErase, 18, false, 18}},
      {2, 22, 21, {K::kErase, 1, false, 1}},
      {1, 22, 21, {K::kErase, 0, false, 110}},
      {110, 22, 21, {K::kNone, 0, false, 109}},
      {66, 22, 21, {K::kNone, 0, false, 65}},
      {65, 22, 21, {K::kClear, 0, false, 0}},
      {86, 22, 21, {K::kNone, 0, false, 85}},
      {0, 22, 21, {K::kNone, 0, false, 0}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StepMeter(c.v, c.width, c.rowHeight), c.step) << int{c.v} << " width " << c.width;
  }
}

TEST(TrackMeterSteps, TheLivesOfANoteAndOfTheIcons) {
  // Passes from the new byte to 0, by kind of step.
  struct Life {
    int erase = 0, none = 0, clear = 0, passes = 0;
  };
  auto live = [](int8_t v) {
    Life life;
    while (v != 0 && life.passes < 1000) {
      const MeterStep s = StepMeter(v, 22, 21);
      v = s.next;
      ++life.passes;
      if (s.kind == MeterStep::kErase) ++life.erase;
      if (s.kind == MeterStep::kNone) ++life.none;
      if (s.kind == MeterStep::kClear) ++life.clear;
    }
    return life;
  };
  // A full note: the bar pass, 19 one-pixel steps, 45 passes of the empty
  // box, then the number.
  const Life note = live(-64);
  EXPECT_EQ(note.erase, 19);
  EXPECT_EQ(note.none, 45);
  EXPECT_EQ(note.clear, 1);
  // A note-on of velocity 0 goes to the hold at once.
  const Life silent = live(1);
  EXPECT_EQ(silent.erase, 1);
  EXPECT_EQ(silent.none, 45);
  // A program change's icon stays 21 passes, other events' 7.
  EXPECT_EQ(live(-115).none, 21);
  EXPECT_EQ(live(-116).none, 7);
  EXPECT_EQ(live(-112).none, 7);
}

TEST(TrackMeterGeometry, TheMeterOverTheNumberColumn) {
  struct Case {
    int rowHeight, charWidth;
    MeterBox box;
  };
  const Case cases[] = {
      {21, 7, {12, 106, 22, 9}},
      {10, 7, {12, 100, 22, 9}},
      {9, 6, {12, 100, 19, 8}},
      {6, 6, {12, 100, 19, 5}},
  };
  for (const Case& c : cases) {
    const MeterBox b = MeterBoxOf(10, 100, c.rowHeight, c.charWidth);
    EXPECT_EQ(b.x, c.box.x);
    EXPECT_EQ(b.y, c.box.y) << c.rowHeight;
    EXPECT_EQ(b.w, c.box.w);
    EXPECT_EQ(b.m, c.box.m) << c.rowHeight;
  }
}

TEST_F(TrackMetersTest, RingEntriesReachTheRowsOfTheirLaunches) {
  Note(3, 100);
  WriteMonitorEntry(LaunchOf(seqs[1]), 0xB0, 7, 90);
  WriteMonitorEntry(LaunchOf(seqs[2]), 0xC0, 4, 0);
  Note(4, 0);
  EXPECT_EQ(Collect(), 4);
  EXPECT_EQ(Meter(3), -50);
  EXPECT_EQ(Meter(1), -116);
  EXPECT_EQ(Meter(2), -115);
  EXPECT_EQ(Meter(4), 1);
}

TEST_F(TrackMetersTest, EntriesThatNameNoLaunchOfTheSongAreSkipped) {
  const Ptr32 launch = LaunchOf(seqs[2]);
  WriteMonitorEntry(0, 0x90, 60, 100);                         // the root node
  WriteMonitorEntry(song + kSongBytes + 64, 0x90, 60, 100);    // beyond the song: gone stale
  WriteMonitorEntry(launch + kEventCellSize, 0x90, 60, 100);   // inside a Launch, no Launch
  WriteMonitorEntry(host::kSpaceEnd - 8, 0x90, 60, 100);       // the end of the space
  EXPECT_EQ(Collect(), 0);
  // A Launch whose sequence went is skipped too.
  LaunchRef(launch).SetSequence(4000);
  Note(2, 100);
  EXPECT_EQ(Collect(), 0);
  for (int row = 1; row <= 4; ++row) EXPECT_EQ(Meter(row), 0) << row;
}

TEST_F(TrackMetersTest, ARepeatOfTheSameSequenceIsReadOnce) {
  Note(2, 127);
  Note(2, 20);
  Note(1, 40);
  Note(2, 60);
  EXPECT_EQ(Collect(), 3);
  EXPECT_EQ(Meter(2), -30) << "the last of the separate runs";
  EXPECT_EQ(Meter(1), -20);
}

TEST_F(TrackMetersTest, NoMetersForASongThatDoesNotPlay) {
  SetActiveSong(0);
  Note(1, 100);
  EXPECT_EQ(Collect(), 0);
  EXPECT_EQ(Meter(1), 0);
}

TEST_F(TrackMetersTest, NestedFoldersUpToFiveDeepReachTheirTrack) {
  // The sequence of track 1's Launch hangs below a chain of folders; the
  // last folder of the chain lies on track 3 of the window's folder.
  struct Case {
    int depth;
    int16_t lastWord;
    int row;  // 0: no meter
  };
  const Case cases[] = {
      {0, 0, 1}, {1, TrackWord(3), 3}, {5, TrackWord(3), 3}, {6, TrackWord(3), 0},
      {2, TrackWord(378), 378}, {2, TrackWord(379), 0}, {2, 5, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.depth);
    std::fill(TrackMeterBytes(window_->address()).begin(), TrackMeterBytes(window_->address()).end(), int8_t{0});
    int32_t below = folder;
    for (int k = 0; k < c.depth; ++k) {
      const int32_t f = NewSequence();
      ASSERT_GT(f, 0);
      SequenceRef(GetSeqPtr(f)).SetParent(below);
      SequenceRef(GetSeqPtr(f)).SetTrackNumber(k == 0 ? c.lastWord : TrackWord(1));
      below = f;
    }
    SequenceRef(GetSeqPtr(seqs[1])).SetParent(below);
    Note(1, 127);
    const int set = Collect();
    EXPECT_EQ(set, c.row ? 1 : 0);
    if (c.row) {
      EXPECT_EQ(Meter(c.row), -64);
    }
    // A different sequence first, so the next case is read.
    Note(2, 1);
    Collect();
  }
}

TEST_F(TrackMetersTest, AFedRingFillsTheBytesAndTheMetersCountDownPassByPass) {
  // Notes and controllers on the four tracks, then passes.
  Note(1, 127);
  WriteMonitorEntry(LaunchOf(seqs[2]), 0xB0, 7, 100);
  Note(3, 1);
  WriteMonitorEntry(LaunchOf(seqs[4]), 0xC0, 3, 0);
  ASSERT_EQ(Collect(), 4);
  const int w = 3 * std::max<int>(Port().charWidth, 1) + 1;
  StepTrackMeters(window_->address());
  EXPECT_EQ(Meter(1), std::min(64, w - 1) - 2);
  EXPECT_EQ(Meter(2), 72);
  EXPECT_EQ(Meter(3), 3);
  EXPECT_EQ(Meter(4), 86);
  StepTrackMeters(window_->address());
  EXPECT_EQ(Meter(1), std::min(64, w - 1) - 3) << "one pixel a pass";
  EXPECT_EQ(Meter(2), 71);
  EXPECT_EQ(Meter(3), 2);
  EXPECT_EQ(Meter(4), 85);
  for (int pass = 0; pass < 200; ++pass) StepTrackMeters(window_->address());
  for (int row = 1; row <= 4; ++row) EXPECT_EQ(Meter(row), 0) << row;
}

TEST_F(TrackMetersTest, TheBarIsDrawnInRedOverTheNumberColumnAndShrinks) {
  Note(2, 127);
  ASSERT_EQ(Collect(), 1);
  StepTrackMeters(window_->address());
  const int h = TrackHeightOf(window_->address());
  const MeterBox box = MeterBoxOf(0, GetTrackRowTop(window_->address(), 2), h, std::max<int>(Port().charWidth, 1));
  const int length = Meter(2);
  ASSERT_GT(length, 4);
  const int barX = box.x + 1;
  const int midY = box.y + (box.m - 2) / 2;
  const host::COLORREF red = ScreenColour(MeterBarColour(false, false));
  EXPECT_EQ(Pixel(barX, midY), red);
  EXPECT_EQ(Pixel(barX + 2, midY), red);
  EXPECT_EQ(Pixel(barX + 1, midY), kBlack) << "alternate columns";
  EXPECT_NE(Pixel(barX + length, midY), red) << "the bar ends at its length";
  // Each pass takes the last column away: after length - e passes the
  // red column e is gone, the first one stays.
  const int e = (length - 1) % 2 == 0 ? length - 1 : length - 2;
  for (int pass = 0; pass < length - e; ++pass) StepTrackMeters(window_->address());
  EXPECT_NE(Pixel(barX + e, midY), red);
  EXPECT_EQ(Pixel(barX + e - 2, midY), red);
  EXPECT_EQ(Pixel(barX, midY), red);
  // Rows without a meter are left alone.
  const MeterBox other = MeterBoxOf(0, GetTrackRowTop(window_->address(), 1), h, std::max<int>(Port().charWidth, 1));
  EXPECT_NE(Pixel(other.x + 1, other.y + (other.m - 2) / 2), red);
}

TEST_F(TrackMetersTest, TheRecordTracksRowUsesTheHighlightColours) {
  SongHeaderRef header(song);
  header.SetRecordFolder(folder);
  header.SetRecordTrack(3);
  Note(3, 127);
  Note(2, 127);
  ASSERT_EQ(Collect(), 2);
  StepTrackMeters(window_->address());
  const int h = TrackHeightOf(window_->address());
  const int cw = std::max<int>(Port().charWidth, 1);
  const MeterBox lit = MeterBoxOf(0, GetTrackRowTop(window_->address(), 3), h, cw);
  const MeterBox plain = MeterBoxOf(0, GetTrackRowTop(window_->address(), 2), h, cw);
  EXPECT_EQ(Pixel(lit.x + 1, lit.y + 3), ScreenColour(MeterBarColour(true, false)));
  EXPECT_EQ(Pixel(plain.x + 1, plain.y + 3), ScreenColour(MeterBarColour(false, false)));
  EXPECT_NE(ScreenColour(MeterBarColour(true, false)), ScreenColour(MeterBarColour(false, false)));
}

TEST_F(TrackMetersTest, TheUpdatePassCollectsTheRingButStepsOnlyOnTheServiceTick) {
  Note(1, 127);
  TakeMonitorRingPassEnd();
  ASSERT_EQ(PollTickFlag(), 0) << "no service tick outside the periodic service";
  DrawTrackMeters(window_->address());
  EXPECT_EQ(Meter(1), -64) << "collected, not stepped";
  // Another window type neither collects nor steps.
  TestEditorWindow list(static_cast<int16_t>(folder), WT_EVENT_LIST);
  DrawTrackMeters(list.address());
  EXPECT_EQ(TrackMeterBytes(list.address())[0], 0);
}

}  // namespace
}  // namespace orvandel::testing::track_meters_test
