// End to end: the program's transport window as a user sees it.  The
// window is measured by its size level, drawn with its fields where the
// layout puts them (checked in a screenshot), and a click on its Play and
// Stop buttons runs the transport.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/windows/transport_drawing.h"
#include "engine/windows/transport_window.h"
#include "host/gdi/png.h"
#include "host/gdi/surface.h"
#include "listed_windows.h"
#include "measured_transport.h"
#include "program_run.h"
#include "scripted_run.h"

namespace {

namespace fs = std::filesystem;
using orvandel::testing_support::ListedWindow;
using orvandel::testing_support::ListedWindowsAfter;
using orvandel::testing_support::OfClass;
using orvandel::TransportField;

class TransportWindowRunTest : public orvandel::testing_support::ScriptedRunTest {
 protected:
  TransportWindowRunTest() : ScriptedRunTest("orvandel-transport-run") {}
};

TEST_F(TransportWindowRunTest, TheTransportIsDrawnWhereItsLayoutSaysAndItsButtonsRunTheSong) {
  // The window's measure and layout at the default level and options, as
  // the program computes them with the same fonts.
  const orvandel::TransportWindowState state = orvandel::testing_support::MeasuredTransportOfANewRun();
  const orvandel::TransportMetrics metrics = orvandel::TransportMetricsOf(state.sizeLevel);
  const orvandel::TransportLayout layout = orvandel::LayoutTransport(
      4, 3, state.clientWidth - 8, state.clientHeight - 6,
      static_cast<uint16_t>(state.options | orvandel::kTransportWindowLayout), metrics, {});
  const orvandel::TransportBox play = layout.Of(TransportField::kPlay), stop = layout.Of(TransportField::kStop);
  const orvandel::TransportBox activity = layout.Of(TransportField::kActivity);
  ASSERT_TRUE(play.shown && stop.shown);

  // First a look at the window's place, then the run that clicks.
  orvandel::testing_support::ProgramRun look = RunScript("wait 200\nlog windows\nlist\n");
  ASSERT_EQ(look.exitCode, 0) << look.output;
  const std::vector<ListedWindow> dialogs = OfClass(ListedWindowsAfter(look.output, "windows"), "Dialog");
  ASSERT_FALSE(dialogs.empty()) << look.output;
  const int wx = dialogs[0].x, wy = dialogs[0].y, ww = dialogs[0].width, wh = dialogs[0].height;
  // The client lies centred between the side frames, on the bottom frame.
  ASSERT_GE(ww, state.clientWidth);
  const int side = (ww - state.clientWidth) / 2;
  const int cx = wx + side, cy = wy + wh - side - state.clientHeight;
  auto at = [&](const orvandel::TransportBox& b) {
    return std::to_string(cx + b.x + b.w / 2) + " " + std::to_string(cy + b.y + b.h / 2);
  };

  const std::string before = (dir_ / "before.png").string(), playing = (dir_ / "playing.png").string();
  orvandel::testing_support::ProgramRun run = RunScript("wait 200\n"
                                                        "transport expect-stopped\n"
                                                        "screenshot " + before + "\n"
                                                        "click " + at(play) + "\n"
                                                        "wait 300\n"
                                                        "transport expect-playing\n"
                                                        "screenshot " + playing + "\n"
                                                        "click " + at(stop) + "\n"
                                                        "wait 100\n"
                                                        "transport expect-stopped\n");
  ASSERT_EQ(run.exitCode, 0) << run.output;

  host::Surface shot, shotPlaying;
  ASSERT_TRUE(host::ReadSurfacePng(before, &shot));
  ASSERT_TRUE(host::ReadSurfacePng(playing, &shotPlaying));
  auto rgb = [](const host::Surface& s, int x, int y) { return s.At(x, y) & 0xFFFFFFu; };
  const uint32_t black = 0x000000;
  // The Play glyph (a triangle in the text colour) fills the button's middle;
  // the face around it is not ink.
  EXPECT_EQ(rgb(shot, cx + play.x + play.w / 2, cy + play.y + play.h / 2), black);
  EXPECT_NE(rgb(shot, cx + play.x + 3, cy + play.y + 3), black);
  // Stopped, the Stop button shows pressed and Play not; playing, the other
  // way round: the pressed face is grey where the raised one is not.
  const uint32_t playFaceBefore = rgb(shot, cx + play.x + 3, cy + play.y + play.h - 4);
  const uint32_t playFaceAfter = rgb(shotPlaying, cx + play.x + 3, cy + play.y + play.h - 4);
  EXPECT_NE(playFaceBefore, playFaceAfter) << "the Play button went down";
  // Before any input the received line shows "No In": ink in its cells.
  if (activity.shown) {
    int ink = 0;
    for (int y = cy + activity.y; y < cy + activity.y + 10; ++y)
      for (int x = cx + activity.x; x < cx + activity.x + activity.w; ++x) ink += rgb(shot, x, y) == black;
    EXPECT_GT(ink, 10) << "the empty text of the received line";
  }
}

}  // namespace
