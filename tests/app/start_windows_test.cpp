// The windows the program shows after its start with a new song, seen as a
// user sees them: the window list and screenshots of a script run.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/windows/transport_window.h"
#include "host/gdi/png.h"
#include "host/gdi/surface.h"
#include "host/gdi/syscolor.h"
#include "host/user/metrics.h"
#include "host/user/window_constants.h"
#include "listed_windows.h"
#include "program_run.h"

namespace {

namespace fs = std::filesystem;
using orvandel::testing_support::ListedWindow;
using orvandel::testing_support::ListedWindowsAfter;
using orvandel::testing_support::OfClass;


class StartWindowsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("orvandel-start-windows-" + std::to_string(::getpid()));
    fs::create_directories(dir_ / "home");
  }
  void TearDown() override { fs::remove_all(dir_); }

  fs::path dir_;
};

// A screenshot's pixels as 0x00RRGGBB, and the walks that find where a
// colour starts and how far it runs.
struct Shot {
  host::Surface surface;
  uint32_t At(int x, int y) const { return surface.At(x, y) & 0xFFFFFFu; }
  // The first point from (x, y) in steps (dx, dy) whose pixel is `colour`;
  // -1 when none is met within `limit` steps.
  int FindFrom(int x, int y, int dx, int dy, uint32_t colour, int limit) const {
    for (int i = 0; i < limit; ++i, x += dx, y += dy) {
      if (x < 0 || y < 0 || x >= surface.width || y >= surface.height) return -1;
      if (At(x, y) == colour) return dx ? x : y;
    }
    return -1;
  }
  // How many pixels from (x, y) in steps (dx, dy) have `colour`.
  int RunFrom(int x, int y, int dx, int dy, uint32_t colour) const {
    int n = 0;
    while (x >= 0 && y >= 0 && x < surface.width && y < surface.height && At(x, y) == colour) {
      ++n;
      x += dx;
      y += dy;
    }
    return n;
  }
};

constexpr uint32_t kWhite = 0xFFFFFF;

uint32_t Rgb(host::COLORREF c) { return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF); }

// The right and bottom edges of an arrange window's content, found in the
// shot from its listed window rectangle: the content below its rows is
// white; from the middle of the window the white runs right to the
// vertical bar, and down (a little left of the bar) to the horizontal
// bar, whose light top line adds one white row to the run.
struct Found {
  int right = -1, bottom = -1;  // the first pixel past the white run
};
Found ContentEdgesOf(const Shot& shot, const ListedWindow& window) {
  Found f;
  const int midY = window.y + window.height / 2, midX = window.x + window.width / 2;
  if (shot.At(midX, midY) != kWhite) return f;
  f.right = midX + shot.RunFrom(midX, midY, 1, 0, kWhite);
  f.bottom = midY + shot.RunFrom(f.right - 20, midY, 0, 1, kWhite);
  return f;
}

TEST_F(StartWindowsTest, TheNewSongShowsTheArrangeInTheMdiClientAndTheTransportFloating) {
  const std::string start = (dir_ / "start.png").string(), after = (dir_ / "after.png").string();
  // The arrange of the new song is titled after the song; its size box is
  // the bottom-right corner of its client area.
  std::ofstream(dir_ / "script.txt") << "wait 100\n"
                                        "log start\n"
                                        "list\n"
                                        "screenshot " << start << "\n"
                                        "in \"SONG\" drag 796 436 836 466\n"
                                        "log after\n"
                                        "list\n"
                                        "screenshot " << after << "\n";
  orvandel::testing_support::ProgramRun run =
      orvandel::testing_support::RunProgramIn(dir_, dir_ / "home", "--script '" + (dir_ / "script.txt").string() + "'");
  ASSERT_EQ(run.exitCode, 0) << run.output;

  // The window list: the frame, its MDI client, the arrange as the one MDI
  // child under it, and the transport as a top-level popup of the program.
  std::vector<ListedWindow> before = ListedWindowsAfter(run.output, "start");
  std::vector<ListedWindow> mdiClients = OfClass(before, "MDICLIENT"), children = OfClass(before, "MdiChild"),
                      popups = OfClass(before, "Dialog");
  ASSERT_EQ(mdiClients.size(), 1u) << run.output;
  ASSERT_EQ(children.size(), 1u) << run.output;
  ASSERT_EQ(popups.size(), 1u) << run.output;
  const ListedWindow mdi = mdiClients[0], arrange = children[0], transport = popups[0];
  EXPECT_EQ(arrange.title, "SONG");
  EXPECT_EQ(arrange.depth, mdi.depth + 1) << "the arrange lies in the MDI client";
  EXPECT_EQ(transport.depth, 0u) << "the transport is a top-level window";

  Shot shot;
  ASSERT_TRUE(host::ReadSurfacePng(start, &shot.surface));
  const uint32_t workspace = Rgb(host::GetSysColor(host::COLOR_APPWORKSPACE));
  // The MDI client's client area starts where its workspace colour does:
  // below the arrange, and right of it.
  const int mdiLeft = shot.FindFrom(mdi.x, arrange.y + arrange.height + 10, 1, 0, workspace, 20);
  const int mdiTop = shot.FindFrom(arrange.x + arrange.width + 20, mdi.y, 0, 1, workspace, 20);
  ASSERT_GE(mdiLeft, mdi.x);
  ASSERT_GE(mdiTop, mdi.y);
  // The arrange's client: 800 x 440 at (10, 44) of the MDI client, inside
  // its frame; its content ends at its scroll bars.
  const int vBar = host::GetSystemMetrics(host::SM_CXVSCROLL), hBar = host::GetSystemMetrics(host::SM_CYHSCROLL);
  Found client = ContentEdgesOf(shot, arrange);
  EXPECT_EQ(client.right - mdiLeft, 10 + 800 - vBar);
  EXPECT_EQ(client.bottom - mdiTop, 44 + 440 - hBar + 1);
  const int clientTop = client.bottom - (440 - hBar + 1);
  EXPECT_GT(mdiLeft + 10, arrange.x);
  EXPECT_GT(clientTop, arrange.y + 10) << "a caption above the client";
  EXPECT_LE(client.right + vBar, arrange.x + arrange.width);
  EXPECT_LE(client.bottom, arrange.y + arrange.height);
  EXPECT_NE(shot.At(arrange.x, clientTop + 100), workspace) << "the arrange's frame";
  EXPECT_EQ(shot.At(arrange.x - 2, clientTop + 100), workspace);
  EXPECT_EQ(shot.At(arrange.x + arrange.width + 2, clientTop + 100), workspace);
  // The transport: measured by its size level and options, centred at the
  // bottom of the screen (cascaded by 8 pixels for the one MDI child), its
  // content drawn over the client (no longer plain white).
  orvandel::TransportWindowState measured;
  orvandel::MeasureTransport(measured);
  const int side = (transport.width - measured.clientWidth) / 2;
  EXPECT_GE(side, 0);
  EXPECT_EQ(transport.x + side, measured.x + 8);
  EXPECT_LE(transport.y + transport.height, 1024);
  EXPECT_GT(transport.y + transport.height, 1024 - 16) << "at the bottom of the screen";
  const int toolTop = transport.y + transport.height - side - measured.clientHeight;
  EXPECT_GT(toolTop, transport.y) << "a caption above the client";
  EXPECT_LT(toolTop - transport.y, clientTop - arrange.y);
  EXPECT_NE(shot.At(transport.x + 100, transport.y + 2), kWhite) << "the transport's caption";

  // The size-box drag grew the arrange by 40 x 30, as the list and the
  // screen show; its place and the transport stay.
  std::vector<ListedWindow> later = ListedWindowsAfter(run.output, "after");
  std::vector<ListedWindow> grownList = OfClass(later, "MdiChild"), popupsLater = OfClass(later, "Dialog");
  ASSERT_EQ(grownList.size(), 1u) << run.output;
  ASSERT_EQ(popupsLater.size(), 1u) << run.output;
  const ListedWindow grown = grownList[0];
  EXPECT_EQ(grown.x, arrange.x);
  EXPECT_EQ(grown.y, arrange.y);
  EXPECT_EQ(grown.width, arrange.width + 40) << run.output;
  EXPECT_EQ(grown.height, arrange.height + 30) << run.output;
  EXPECT_EQ(popupsLater[0].x, transport.x);
  EXPECT_EQ(popupsLater[0].y, transport.y);
  Shot next;
  ASSERT_TRUE(host::ReadSurfacePng(after, &next.surface));
  Found grownClient = ContentEdgesOf(next, grown);
  EXPECT_EQ(grownClient.right - mdiLeft, 10 + 840 - vBar);
  EXPECT_EQ(grownClient.bottom - mdiTop, 44 + 470 - hBar + 1);
  EXPECT_EQ(next.At(grown.x + grown.width + 2, clientTop + 100), workspace);
  EXPECT_EQ(popupsLater[0].width, transport.width) << "the transport is still shown";
  EXPECT_EQ(popupsLater[0].height, transport.height);
}

}  // namespace
