// The sample player window open over a song with real wave files: what it
// shows at the places the row layout gives (checked in its pixels), the
// view switches, the waveform against a picture computed here from the
// key's overview, the open dialog and the remove alert, both Initialize
// entries, region drags to each limit and their snap, and a Tune change
// heard in the captured mix.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "forms/mouse_input.h"
#include "host/automation/script.h"
#include "host/dsound/audio_output.h"
#include "host/kernel/clock.h"
#include "media/wave/peak_overview.h"
#include "media/wave/wave_file.h"
#include "media/wave/wave_player_interface.h"
#include "media/windows/wave_picture.h"
#include "media/windows/wave_player_window.h"
#include "platform/deferred_calls.h"
#include "platform/window_types.h"
#include "song/default_objects.h"
#include "song/edit_lock.h"
#include "song/environment_object.h"
#include "song/sequences.h"
#include "tests/engine/windows/program_window_fixture.h"
#include "tests/media/media_test_support.h"

namespace orvandel {
namespace {

using media_testing::WaveSpec;

// The drag the mouse poll plays: x positions, one per poll, then the
// release.
struct WaveDragScript {
  std::vector<int> xs;
  int y = 0;
  size_t polls = 0;
};
WaveDragScript& WaveDrag() {
  static WaveDragScript d;
  return d;
}
void PlayWaveDrag(InputState& in) {
  WaveDragScript& d = WaveDrag();
  if (d.polls < d.xs.size()) {
    in.mouseX = static_cast<int16_t>(d.xs[d.polls]);
    in.mouseY = static_cast<int16_t>(d.y);
    in.buttons = kButtonLeft;
  } else {
    in.buttons = 0;
  }
  ++d.polls;
}

class WavePlayerWindowTest : public testing::ProgramWindowFixture {
 protected:
  void SetUp() override {
    host::StopAudioOutput();
    ProgramWindowFixture::SetUp();
    host::StartNullAudioForTesting(48000, 256);
    dir_ = home_ / "waves";
    std::filesystem::create_directories(dir_);
  }
  void StopInput() override { SetMousePollRoutine(nullptr); }
  void CloseWindows() override {
    if (WindowRecord* r = WavePlayerWindow()) CloseWindowRecord(r);
  }
  void ResetWindowState() override {
    ResetWavePlayerWindowForTesting();
    DestroyWavePlayer();
    CloseAllWaveFiles();
    host::StopAudioOutput();
  }

  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  // A 16-bit mono file of `frames` frames at 44.1 kHz whose values the
  // function gives.
  std::string Wave(const std::string& name, int32_t frames, const std::function<int(int32_t)>& value,
                   uint16_t channels = 1, uint32_t rate = 44100, uint16_t bits = 16) {
    WaveSpec s;
    s.channels = channels;
    s.bits = bits;
    s.rate = rate;
    s.data = media_testing::Samples(s, frames, [&](int32_t f, int) { return bits == 8 ? 128 + value(f) / 256 : value(f); });
    media_testing::WriteBytes(Path(name), media_testing::WaveBytes(s));
    return Path(name);
  }
  static int Sine(int32_t f, double period, int level = 20000) {
    return static_cast<int>(std::lround(level * std::sin(2 * M_PI * f / period)));
  }

  // The window opened by its menu command.
  WindowRecord* Open() {
    EXPECT_EQ(WavePlayerCommand(0x100), 1);
    WavePlayerCommand(0);
    host::automation::RunUntilIdle();
    WindowRecord* r = WavePlayerWindow();
    EXPECT_NE(r, nullptr);
    return r;
  }
  // A key given its file through the open dialog, answered by a script.
  void Choose(WindowRecord* r, int key, const std::string& path) {
    std::string error;
    script_ = host::automation::Script::Parse("choose-file \"" + path + "\"\n", &error);
    ASSERT_TRUE(script_) << error;
    script_->InstallAsIdleHandler();
    chosenKey = key;
    CallWindowHandler(r, [] { WaveFileClick(chosenKey, false); });
    host::automation::RunUntilIdle();
  }
  void Paint(WindowRecord* r) {
    host::InvalidateRect(r->window, nullptr, host::FALSE);
    host::UpdateWindow(r->window);
  }
  WaveRowLayout Layout(WindowRecord* r, int* h) {
    WaveRowLayout l;
    layoutOut = &l;
    heightOut = h;
    layoutRecord = r;
    CallWindowHandler(r, [] { *layoutOut = WavePlayerRowLayout(layoutRecord, heightOut); });
    return l;
  }
  int Ink(WindowRecord* r, int x, int y, int w, int h) {
    std::vector<host::COLORREF> px = Pixels(r, x, y, w, h);
    int ink = 0;
    for (host::COLORREF c : px) ink += c != host::RGB(255, 255, 255);
    return ink;
  }
  // Wave Display switched on at zoom 1 (512 pixels) in a window wide
  // enough for it: the waveform's box as painted.
  WaveFieldBox ShowWaveDisplay(WindowRecord* r, int* h) {
    chosenKey = kWaveViewWaveDisplay;
    CallWindowHandler(r, [] { ViewCommand(chosenKey); });
    EditorWindowRef(FindEditorWindow(r)).SetZoomH(1);
    host::SetWindowPos(r->window, 0, 0, 0, 1100, 400, host::SWP_NOMOVE | host::SWP_NOZORDER);
    Paint(r);
    WaveRowLayout l = Layout(r, h);
    const WaveFieldBox* box = l.Find(WaveField::kWaveDisplay);
    return box ? *box : WaveFieldBox{};
  }
  WavePlayerWindowRef View(WindowRecord* r) { return WavePlayerWindowRef(FindEditorWindow(r)); }

  static inline int chosenKey = 0;
  static inline int pressX = 0, pressY = 0;
  static inline WaveRowLayout* layoutOut = nullptr;
  static inline int* heightOut = nullptr;
  static inline WindowRecord* layoutRecord = nullptr;
  std::filesystem::path dir_;
  std::unique_ptr<host::automation::Script> script_;
};

TEST_F(WavePlayerWindowTest, TheMenuCommandMakesTheObjectAndOpensOneWindow) {
  WindowRecord* r = Open();
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(EnvObjectRef(WavePlayerObject()).Type(), kSamplePlayerObjectType);
  EditorWindowRef w(FindEditorWindow(r));
  EXPECT_EQ(w.Type(), WT_WAVEPLAYER);
  EXPECT_EQ(w.ObjectNumber(), kSamplePlayerObjectNumber);
  EXPECT_EQ(View(r).Switches(), kWaveViewParameters | kWaveViewKeyboard);
  char title[64] = {};
  host::GetWindowTextA(r->window, title, sizeof title);
  // Titled with the object's name.
  EXPECT_EQ(std::string(title), "WAVE");
  EXPECT_EQ(r->localMenuBar, WavePlayerLocalMenuBar());
  // Again: the same window comes to the front.
  WavePlayerCommand(0);
  host::automation::RunUntilIdle();
  int open = 0;
  for (WindowRecord* x : LiveWindowRecords()) {
    EditorWindowPtr e = FindEditorWindow(x);
    open += e && EditorWindowRef(e).Type() == WT_WAVEPLAYER;
  }
  EXPECT_EQ(open, 1);
}

TEST_F(WavePlayerWindowTest, RowsShowNamesAndFieldsWhereTheLayoutPutsThem) {
  WindowRecord* r = Open();
  ASSERT_NE(r, nullptr);
  Choose(r, 64, Wave("Bell.one.wav", 22050, [](int32_t f) { return Sine(f, 100); }));
  WaveKeyRecordRef rec = WaveKeyRecordOf(64);
  ASSERT_TRUE(rec);
  EXPECT_EQ(std::string(rec.PathText()), Path("Bell.one.wav"));
  EXPECT_EQ(rec.FileFrames(), 22050);
  EXPECT_TRUE(rec.Flags() & WaveKeyRecordRef::kFlagFreerun);
  Paint(r);
  int h = 0;
  WaveRowLayout l = Layout(r, &h);
  const int y64 = WaveRowTop(64, h), y65 = WaveRowTop(65, h), y66 = WaveRowTop(66, h);
  // Key 64 shows its name, Tune, Start and Length; 65 (no record) only
  // its note name.
  const WaveFieldBox* file = l.Find(WaveField::kFileName);
  const WaveFieldBox* tune = l.Find(WaveField::kTune);
  const WaveFieldBox* length = l.Find(WaveField::kLength);
  ASSERT_TRUE(file && tune && length);
  EXPECT_GT(Ink(r, file->x, y64, file->w, h), 0);
  EXPECT_EQ(Ink(r, file->x, y65, file->w, h), 0);
  EXPECT_GT(Ink(r, tune->x, y64, tune->w, h), 0);
  EXPECT_GT(Ink(r, length->x, y64, length->w, h), 0);
  EXPECT_EQ(Ink(r, tune->x, y65, l.contentWidth - tune->x, h), 0);
  // The keyboard: the black key of F# (66) is ink at its left, the white
  // key of F (65) is not.
  EXPECT_EQ(Pixel(r, 10, y66 + h / 2), host::RGB(0, 0, 0));
  EXPECT_EQ(Pixel(r, 10, y65 + h / 2), host::RGB(255, 255, 255));
  // The header's labels over the left column and the groups.
  EXPECT_GT(Ink(r, file->x, 0, 40, kWaveHeaderHeight - 1), 0);
  EXPECT_GT(Ink(r, tune->x, 0, tune->w, kWaveHeaderHeight - 1), 0);
  // Only Tune .. Trigger, nothing of File Info or a waveform.
  EXPECT_EQ(l.Find(WaveField::kFormat), nullptr);
  EXPECT_EQ(l.Find(WaveField::kWaveDisplay), nullptr);
}

TEST_F(WavePlayerWindowTest, EachViewSwitchTurnsItsGroupOnAndOff) {
  WindowRecord* r = Open();
  ASSERT_NE(r, nullptr);
  Choose(r, 67, Wave("st.wav", 4410, [](int32_t f) { return Sine(f, 50); }, 2, 44100, 16));
  Choose(r, 62, Wave("mono8.wav", 2205, [](int32_t f) { return Sine(f, 50); }, 1, 22050, 8));
  struct Case {
    int bit;
    WaveField field;
  };
  const Case cases[] = {{kWaveViewFileInfo, WaveField::kFormat},
                        {kWaveViewWaveDisplay, WaveField::kWaveDisplay},
                        {kWaveViewParameters, WaveField::kTune}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bit);
    const bool was = View(r).Switches() & c.bit;
    EXPECT_EQ(ViewCommand(c.bit | 0x200), was ? 1 : 0);
    CallWindowHandler(r, [] {});
    chosenKey = c.bit;
    CallWindowHandler(r, [] { ViewCommand(chosenKey); });
    host::automation::RunUntilIdle();
    EXPECT_EQ((View(r).Switches() & c.bit) != 0, !was);
    Paint(r);
    int h = 0;
    WaveRowLayout l = Layout(r, &h);
    const WaveFieldBox* b = l.Find(c.field);
    EXPECT_EQ(b != nullptr, !was);
    if (b) {
      EXPECT_GT(Ink(r, b->x, WaveRowTop(67, h), b->w, h), 0);
    }
    chosenKey = c.bit;
    CallWindowHandler(r, [] { ViewCommand(chosenKey); });
    EXPECT_EQ((View(r).Switches() & c.bit) != 0, was);
  }
  // File Info's texts for a 16-bit stereo and an 8-bit mono file.
  WaveKeyRecordRef st = WaveKeyRecordOf(67), m8 = WaveKeyRecordOf(62);
  EXPECT_EQ(WaveFormatText(st), "16bit");
  EXPECT_EQ(WaveChannelsText(st), "Stereo");
  EXPECT_EQ(WaveSampleRateText(st.SampleRate()), " 44.1 kHz");
  EXPECT_EQ(WaveSizeText(st.FileFrames()), "   4410");
  EXPECT_EQ(WaveFormatText(m8), " 8bit");
  EXPECT_EQ(WaveChannelsText(m8), " Mono");
  EXPECT_EQ(WaveSampleRateText(m8.SampleRate()), " 22.0 kHz");
  // Keyboard off: a 154-pixel column, the note names at its left edge.
  chosenKey = kWaveViewKeyboard;
  CallWindowHandler(r, [] { ViewCommand(chosenKey); });
  Paint(r);
  int h = 0;
  WaveRowLayout l = Layout(r, &h);
  EXPECT_EQ(l.leftWidth, 154);
  EXPECT_GT(Ink(r, 0, WaveRowTop(66, h), 40, h), 0);  // "F#" right-aligned in the first 40 pixels
  EXPECT_EQ(Pixel(r, 2, WaveRowTop(66, h) + h / 2), host::RGB(255, 255, 255));  // no black key
}

TEST_F(WavePlayerWindowTest, TheWaveformMatchesAPictureComputedFromTheOverview) {
  WindowRecord* r = Open();
  ASSERT_NE(r, nullptr);
  // 256 frames per block, one block per column: a sine whose level rises.
  const int32_t frames = 256 * 200;
  Choose(r, 69, Wave("sine.wav", frames, [](int32_t f) { return Sine(f, 2000, 100 + f / 2); }));
  WaveKeyRecordRef rec = WaveKeyRecordOf(69);
  ASSERT_TRUE(WaveRecordHasFile(rec));
  // Zoom 1: 512 pixels, 508 inside, f = 256: 200 columns.
  int h = 0;
  const WaveFieldBox box512 = ShowWaveDisplay(r, &h);
  const WaveFieldBox* box = &box512;
  ASSERT_EQ(box->w, 512);
  Handle overview = GetKeyOverview(69);
  ASSERT_NE(overview, 0u);
  PeakOverviewRef ov(HandleData(overview));
  ASSERT_EQ(ov.Frames(), frames);
  const int iw = box->w - 4, ih = h - 4, c = ih / 2;
  const int ix = box->x + 2, iy = WaveRowTop(69, h) + 2;
  int mismatches = 0, inked = 0;
  for (int x = 0; x < iw; ++x) {
    for (int y = 0; y < ih; ++y) {
      bool want = false;
      if (x < 200) {
        const int top = std::clamp(c - ov.Maximum(static_cast<uint32_t>(x)) * c / 128, 0, ih - 1);
        const int bottom = std::clamp(c - ov.Minimum(static_cast<uint32_t>(x)) * c / 128, 0, ih - 1);
        want = (y >= top && y <= bottom) || y == c;
      }
      // The region (the whole file) is framed just outside its columns:
      // column 200 (and -1 and the rows above and below, outside the
      // inner box).
      if (x == 200) {
        EXPECT_EQ(Pixel(r, ix + x, iy + y), host::RGB(0, 0, 0)) << y;
        continue;
      }
      const bool ink = Pixel(r, ix + x, iy + y) == host::RGB(0, 0, 0);
      mismatches += ink != want;
      inked += ink;
    }
  }
  EXPECT_EQ(mismatches, 0);
  EXPECT_GT(inked, 200);
  int cached = -1;
  EXPECT_TRUE(WaveformCached(&cached));
  EXPECT_EQ(cached, 69);

  // A region over columns 50..150: outside it the picture is dimmed with
  // the dot pattern, inside it stays whole.
  rec.SetRegionStart(50 * 256);
  rec.SetRegionLength(100 * 256);
  Paint(r);
  int dimmedAway = 0, keptInside = 0, inkInside = 0;
  for (int x = 0; x < 200; ++x) {
    for (int y = 1; y < ih - 1; ++y) {
      if (x == 49 || x == 150) continue;  // the region's frame
      const int top = std::clamp(c - ov.Maximum(static_cast<uint32_t>(x)) * c / 128, 0, ih - 1);
      const int bottom = std::clamp(c - ov.Minimum(static_cast<uint32_t>(x)) * c / 128, 0, ih - 1);
      const bool want = (y >= top && y <= bottom) || y == c;
      if (!want) continue;
      const bool ink = Pixel(r, ix + x, iy + y) == host::RGB(0, 0, 0);
      const uint8_t pattern = (y & 1) ? 0x77 : 0xDD;
      const bool dotted = pattern & (0x80u >> (x & 7));
      if (x < 50 || x >= 150) {
        EXPECT_EQ(ink, dotted) << x << "," << y;
        dimmedAway += !ink;
      } else {
        inkInside += 1;
        keptInside += ink;
      }
    }
  }
  EXPECT_GT(dimmedAway, 0);
  EXPECT_EQ(keptInside, inkInside);
}

TEST_F(WavePlayerWindowTest, ATinyBoxOrAFileWithoutOverviewDrawsSafely) {
  WindowRecord* r = Open();
  ASSERT_NE(r, nullptr);
  Choose(r, 60, Wave("short.wav", 100, [](int32_t f) { return Sine(f, 20); }));
  WaveKeyRecordRef rec = WaveKeyRecordOf(60);
  ASSERT_TRUE(WaveRecordHasFile(rec));
  CallWindowHandler(r, [] {
    WaveKeyRecordRef rec = WaveKeyRecordOf(60);
    // Boxes of 4 pixels or less draw nothing and divide by nothing.
    for (int w : {0, 1, 4}) DrawWaveDisplay(60, rec, 300, 50, w, 20, false);
    for (int h : {0, 4}) DrawWaveDisplay(60, rec, 300, 50, 100, h, false);
  });
  EXPECT_EQ(Ink(r, 300, 50, 8, 20), 0);
  // 100 frames in a 204-pixel box: the region ends in column 0, nothing
  // framed.
  WaveRegionColumns cols = WaveRegionColumnsOf(rec.FileFrames(), rec.RegionStart(), rec.RegionLength(), 204);
  EXPECT_EQ(cols.framesPerPixel, 256);
  EXPECT_EQ(cols.end, 0);
}

TEST_F(WavePlayerWindowTest, RemoveFileClearsTheKeySpanAfterTheAlert) {
  WindowRecord* r = Open();
  ASSERT_NE(r, nullptr);
  const std::string path = Wave("drum.wav", 4000, [](int32_t f) { return Sine(f, 40); });
  for (int key : {61, 62, 63, 64, 65}) Choose(r, key, path);
  WaveKeyRecordRef rec = WaveKeyRecordOf(64);
  rec.SetParameter(WaveKeyRecordRef::kClearBelowParameter, 2);
  rec.SetParameter(WaveKeyRecordRef::kClearAboveParameter, 1);
  auto assigned = [&](int key) {
    dirty();
    WaveKeyRecordRef scratch(AddWaveKeyRecord(WavePlayerObject(), 100));
    EndSongEdit();
    return GetWaveKeyInfo(key, scratch) == 0;
  };
  // Cancel: nothing changes.
  alerts().clear();
  Answer(2);
  CallWindowHandler(r, [] { WaveFileClick(64, true); });
  ASSERT_EQ(alerts().size(), 1u);
  EXPECT_NE(alerts()[0].find("Remove File"), std::string::npos);
  EXPECT_NE(alerts()[0].find(path), std::string::npos);
  EXPECT_FALSE(rec.PathEmpty());
  EXPECT_TRUE(assigned(64));
  // OK: keys 62 to 65 are cleared, 61 keeps its file; the path and both
  // span bytes are emptied.
  rec = WaveKeyRecordOf(64);
  Answer(1);
  CallWindowHandler(r, [] { WaveFileClick(64, true); });
  rec = WaveKeyRecordOf(64);
  EXPECT_TRUE(rec.PathEmpty());
  EXPECT_EQ(rec.Parameter(WaveKeyRecordRef::kClearBelowParameter), 0);
  EXPECT_EQ(rec.Parameter(WaveKeyRecordRef::kClearAboveParameter), 0);
  for (int key : {62, 63, 64, 65}) EXPECT_FALSE(assigned(key)) << key;
  EXPECT_TRUE(assigned(61));
  // A right click on a key without a file asks nothing.
  alerts().clear();
  CallWindowHandler(r, [] { WaveFileClick(66, true); });
  EXPECT_TRUE(alerts().empty());
}

TEST_F(WavePlayerWindowTest, RemoveFileHoldsTheSpanToTheKeysThereAre) {
  WindowRecord* r = Open();
  ASSERT_NE(r, nullptr);
  const std::string path = Wave("edge.wav", 4000, [](int32_t f) { return Sine(f, 40); });
  for (int key : {1, 126}) {
    Choose(r, key, path);
    WaveKeyRecordRef rec = WaveKeyRecordOf(key);
    ASSERT_TRUE(WaveRecordHasFile(rec));
    rec.SetParameter(WaveKeyRecordRef::kClearBelowParameter, 200);
    rec.SetParameter(WaveKeyRecordRef::kClearAboveParameter, 200);
    chosenKey = key;
    Answer(1);
    CallWindowHandler(r, [] { WaveFileClick(chosenKey, true); });
    EXPECT_TRUE(WaveKeyRecordOf(key).PathEmpty());
  }
}

TEST_F(WavePlayerWindowTest, APathLongerThanItsFieldIsRefusedWhole) {
  WindowRecord* r = Open();
  ASSERT_NE(r, nullptr);
  std::filesystem::path deep = dir_;
  while (deep.string().size() < 230) deep /= "folder_with_a_long_name";
  std::filesystem::create_directories(deep);
  const std::string path = (deep / "long.wav").string();
  WaveSpec s;
  s.bits = 16;
  s.data = media_testing::Samples(s, 100, [](int32_t, int) { return 0; });
  media_testing::WriteBytes(path, media_testing::WaveBytes(s));
  alerts().clear();
  Choose(r, 63, path);
  ASSERT_EQ(alerts().size(), 1u);
  EXPECT_NE(alerts()[0].find("too long"), std::string::npos);
  EXPECT_FALSE(WaveKeyRecordOf(63));  // no record was made for it
}

TEST_F(WavePlayerWindowTest, InitializeResetsParametersOrDeletesEveryAssignment) {
  WindowRecord* r = Open();
  ASSERT_NE(r, nullptr);
  const std::string path = Wave("init.wav", 8000, [](int32_t f) { return Sine(f, 80); });
  Choose(r, 60, path);
  Choose(r, 71, path);
  WaveKeyRecordRef a = WaveKeyRecordOf(60);
  a.SetParameter(0, 3);
  a.SetParameter(6, 9);
  ASSERT_TRUE(SetWaveField(60, WaveField::kTune, 700));
  EXPECT_EQ(WaveKeyRecordOf(60).Tune(), 700);
  CallWindowHandler(r, [] { InitializeCommand(0); });
  a = WaveKeyRecordOf(60);
  EXPECT_EQ(a.Parameter(0), 64);
  EXPECT_EQ(a.Parameter(6), 100);
  EXPECT_EQ(std::string(a.PathText()), path);  // still assigned
  int32_t info = GetWaveKeyInfo(60, a);
  EXPECT_EQ(info, 0);
  CallWindowHandler(r, [] { InitializeCommand(1); });
  EXPECT_TRUE(WaveKeyRecordOf(60).PathEmpty());
  EXPECT_TRUE(WaveKeyRecordOf(71).PathEmpty());
  EXPECT_NE(GetWaveKeyInfo(60, WaveKeyRecordOf(60)), 0);
  EXPECT_NE(GetWaveKeyInfo(71, WaveKeyRecordOf(71)), 0);
}

TEST_F(WavePlayerWindowTest, RegionDragsStopAtTheirLimitsAndSnapOnRelease) {
  WindowRecord* r = Open();
  ASSERT_NE(r, nullptr);
  // A sine of period 1000 frames, rising through zero at 0, 1000, 2000 ...
  const int32_t frames = 256 * 400;
  Choose(r, 65, Wave("drag.wav", frames, [](int32_t f) { return Sine(f, 1000); }));
  int h = 0;
  const WaveFieldBox shown = ShowWaveDisplay(r, &h);
  ASSERT_EQ(shown.field, WaveField::kWaveDisplay);
  const WaveFieldBox* box = &shown;
  const int ix = box->x + 2, y = WaveRowTop(65, h);
  const int32_t f = 102400 / 508 > 256 ? 102400 / 508 : 256;
  ASSERT_EQ(f, 256);
  struct Case {
    const char* what;
    int32_t start, length;  // before
    int fromColumn;
    int toX;                // where the mouse goes (window x)
    int32_t wantStart, wantLength;
  };
  // f = 256; the snap moves a start back to the last rising crossing
  // (1, 1001, 2001, ...) and an end forward to the next falling one
  // (999, 1999, ...).
  const Case cases[] = {
      // Start handle far right: one f before the end (30720 - 256 =
      // 30464), snapped back to 30001; the end stays at 30720 and snaps
      // forward to 30999.
      {"start to the right", 10240, 20480, 40, ix + 600, 30001, 998},
      // Start handle far left: 0, where nothing lies before to snap to.
      {"start to the left", 10240, 20480, 40, ix - 10, 0, 30999},
      // End handle beyond the file's end: the end is the file's end (no
      // snap after it); the start snaps back from 10240 to 10001.
      {"end to the right", 10240, 20480, 120, ix + 600, 10001, frames - 10001},
      // Middle to the right: the end at the file's end, the start moved to
      // 81920 and snapped back to 81001.
      {"middle to the right", 10240, 20480, 80, ix + 600, 81001, frames - 81001},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WaveKeyRecordRef rec = WaveKeyRecordOf(65);
    rec.SetRegionStart(c.start);
    rec.SetRegionLength(c.length);
    Paint(r);
    const int fromX = ix + c.fromColumn;
    WaveDrag() = WaveDragScript{{fromX + (c.toX - fromX) / 2, c.toX, c.toX}, y + h / 2};
    SetMousePollRoutine(PlayWaveDrag);
    pressX = fromX;
    pressY = y + h / 2;
    // A left press as the window's mouse-down slot receives one.
    CallWindowHandler(r, [] {
      Input().mouseX = static_cast<int16_t>(pressX);
      Input().mouseY = static_cast<int16_t>(pressY);
      Input().buttons = kButtonLeft;
      Input().clickCount = 1;
      CurrentWindowRecord()->slots[kSlotMouseDown](0, 0, 0);
    });
    SetMousePollRoutine(nullptr);
    rec = WaveKeyRecordOf(65);
    EXPECT_EQ(rec.RegionStart(), c.wantStart);
    EXPECT_EQ(rec.RegionLength(), c.wantLength);
  }
}

TEST_F(WavePlayerWindowTest, AFieldChangedDuringADragIsAppliedOnceAfterTheRelease) {
  WindowRecord* r = Open();
  ASSERT_NE(r, nullptr);
  Choose(r, 70, Wave("defer.wav", 44100, [](int32_t f) { return Sine(f, 441); }));
  WaveKeyRecordRef rec = WaveKeyRecordOf(70);
  // With the button held, class 1 is queued once and not applied.
  SetMousePollRoutine([](InputState& in) { in.buttons = kButtonLeft; });
  rec.SetRegionStart(500000);  // beyond the file: ClampRegion would hold it
  WaveParChanged(70, kWaveParRegion);
  WaveParChanged(70, kWaveParRegion);
  EXPECT_EQ(PendingCallCount(), 1u);
  EXPECT_EQ(WaveKeyRecordOf(70).RegionStart(), 500000);
  // A trigger change (class 2) applies at once even while held.
  SetWaveField(70, WaveField::kTrigger, 0);
  EXPECT_FALSE(WaveKeyRecordOf(70).Flags() & WaveKeyRecordRef::kFlagFreerun);
  SetMousePollRoutine(nullptr);
  RunDeferredCalls();
  EXPECT_EQ(PendingCallCount(), 0u);
  rec = WaveKeyRecordOf(70);
  EXPECT_LE(rec.RegionStart(), rec.FileFrames());
  EXPECT_LE(rec.RegionStart() + rec.RegionLength(), rec.FileFrames());
}

// The frequency of the captured mix around a frame: rising zero
// crossings of the left channel in a window, per second.
double CapturedWaveFrequency(const std::vector<int16_t>& s, int64_t from, int64_t frames) {
  int crossings = 0;
  int64_t first = -1, last = -1;
  for (int64_t i = from + 1; i < from + frames && 2 * i < static_cast<int64_t>(s.size()); ++i) {
    if (s[static_cast<size_t>(2 * (i - 1))] <= 0 && s[static_cast<size_t>(2 * i)] > 0) {
      if (first < 0) first = i;
      last = i;
      ++crossings;
    }
  }
  if (crossings < 2) return 0;
  return (crossings - 1) * 48000.0 / static_cast<double>(last - first);
}

TEST_F(WavePlayerWindowTest, ATuneChangeWhilePlayingIsHeardAtOnce) {
  WindowRecord* r = Open();
  ASSERT_NE(r, nullptr);
  // Two seconds of a 480 Hz sine at 48 kHz (100 frames a period).
  Choose(r, 69, Wave("tone.wav", 96000, [](int32_t f) { return Sine(f, 100, 12000); }, 1, 48000, 16));
  WaveKeyRecordRef rec = WaveKeyRecordOf(69);
  rec.SetHighVelocity(127);
  ASSERT_TRUE(SetWaveField(69, WaveField::kTune, 0));
  const std::string capture = (dir_ / "mix.wav").string();
  ASSERT_TRUE(host::StartAudioCapture(capture));
  const int64_t t0 = host::ClockMicros();
  WavePlayerMidiIn(0x90, 69, 127, 0);
  host::AdvanceVirtualClock(400'000);
  // An octave up, typed while the song plays (no button held): the key is
  // loaded again at once, and the song's next note, right after, sounds
  // at the new pitch.
  ASSERT_TRUE(SetWaveField(69, WaveField::kTune, 1200));
  const int64_t changed = host::ClockMicros() - t0;
  WavePlayerMidiIn(0x90, 69, 127, 0);
  host::AdvanceVirtualClock(400'000);
  host::StopAudioCapture();
  std::vector<int16_t> s = media_testing::CaptureSamples(capture);
  const int64_t at = changed * 48 / 1000;
  EXPECT_NEAR(CapturedWaveFrequency(s, at - 12000, 9600), 480.0, 10.0);
  EXPECT_NEAR(CapturedWaveFrequency(s, at + 2400, 9600), 960.0, 20.0);
  // Dragging the same field with the button held changes nothing heard
  // until the release.
  ASSERT_TRUE(host::StartAudioCapture(capture));
  const int64_t t1 = host::ClockMicros();
  SetMousePollRoutine([](InputState& in) { in.buttons = kButtonLeft; });
  WaveKeyRecordOf(69).SetTune(0);
  WaveParChanged(69, kWaveParRegion);
  WavePlayerMidiIn(0x90, 69, 127, 0);
  host::AdvanceVirtualClock(300'000);
  SetMousePollRoutine(nullptr);
  RunDeferredCalls();
  const int64_t released = host::ClockMicros() - t1;
  WavePlayerMidiIn(0x90, 69, 127, 0);
  host::AdvanceVirtualClock(300'000);
  host::StopAudioCapture();
  s = media_testing::CaptureSamples(capture);
  const int64_t rel = released * 48 / 1000;
  EXPECT_NEAR(CapturedWaveFrequency(s, rel - 9600, 7200), 960.0, 20.0);
  EXPECT_NEAR(CapturedWaveFrequency(s, rel + 2400, 7200), 480.0, 10.0);
}

}  // namespace
}  // namespace orvandel
