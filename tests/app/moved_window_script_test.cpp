// End to end: the matrix window, open on a part inside the frame, dragged
// by its title bar.  A first run logs the windows' places; a second takes a
// screenshot, drags the title bar in two steps, logs the places again and
// takes a second screenshot.  The window stands moved by the drag, shows at
// its new place the picture it showed at the old one, and the part of the
// old place it left keeps none of its title bar.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "host/gdi/png.h"
#include "host/gdi/surface.h"
#include "host/mem/address_space.h"
#include "host/user/metrics.h"
#include "host/user/window_constants.h"
#include "listed_windows.h"
#include "platform/song_pointers.h"
#include "program_run.h"
#include "scripted_run.h"
#include "song/launches.h"
#include "song/sequences.h"
#include "song/song_block.h"
#include "song/song_files.h"
#include "song/song_header.h"
#include "song/song_layout.h"
#include "tests/song/event_test_support.h"

namespace orvandel {
namespace {

namespace fs = std::filesystem;
using orvandel::testing_support::ListedWindow;

constexpr int32_t kBar = 0xF0000;
constexpr int32_t kQuarter = kBar / 4;
constexpr char kMatrixTitle[] = "Part:Sequence";
constexpr char kOpening[] = "wait 300\nmatrix open 1\nwait 300\n";

class MovedWindowScriptTest : public testing::EventSongFixture {
 protected:
  void SetUp() override {
    EventSongFixture::SetUp();
    dir_ = fs::temp_directory_path() / ("orvandel-moved-window-" + std::to_string(::getpid()));
    fs::create_directories(dir_ / "home");
    WriteSong();
  }
  void TearDown() override {
    fs::remove_all(dir_);
    EventSongFixture::TearDown();
  }

  // One part of four bars on track 1 with two quarter notes, so the matrix
  // shows bars of its own in its picture.
  void WriteSong() {
    const int32_t origin = SongHeaderRef(song).StartOffset();
    const int32_t seq = NewSeqWith({testing::Note(kPositionBar1, 60, 90), testing::Length(kQuarter),
                                    testing::Note(kPositionBar1 + kQuarter, 64, 90), testing::Length(kQuarter)});
    SetSeqLength(GetSeqPtr(seq), 4 * kBar);
    ASSERT_NE(CreateSeqOnTrack(root, origin, seq, 1, false), 0u);
    const uint32_t length = SongFileLength(song);
    ASSERT_GT(length, 0u);
    const uint32_t used = RecvecOf(song) + kEventCellSize - song;
    std::vector<char> bytes(length, 0);
    std::memcpy(bytes.data(), host::HostPtr(song), std::min(length, used));
    std::ofstream out(dir_ / "Part.ZSG", std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  orvandel::testing_support::ProgramRun Run(const std::string& script) {
    return orvandel::testing_support::RunScriptIn(dir_, script, "Part.ZSG");
  }

  fs::path dir_;
};

// The colour most pixels of a row segment have.
uint32_t CommonColour(const host::Surface& s, int y, int x0, int x1) {
  std::map<uint32_t, int> counts;
  for (int x = x0; x < x1; ++x) ++counts[s.At(x, y) & 0xFFFFFFu];
  uint32_t best = 0;
  int most = -1;
  for (const auto& [colour, n] : counts) {
    if (n > most) {
      best = colour;
      most = n;
    }
  }
  return best;
}

int CountColour(const host::Surface& s, int y, int x0, int x1, uint32_t colour) {
  int n = 0;
  for (int x = x0; x < x1; ++x) n += (s.At(x, y) & 0xFFFFFFu) == colour ? 1 : 0;
  return n;
}

TEST_F(MovedWindowScriptTest, AChildWindowDraggedByItsTitleBarIsDrawnAtItsNewPlaceAndLeavesNoTitleBarBehind) {
  orvandel::testing_support::ProgramRun layout = Run(std::string(kOpening) + "log @windows\nlist\n");
  ASSERT_EQ(layout.exitCode, 0) << layout.output;
  const std::vector<ListedWindow> windows = orvandel::testing_support::ListedWindowsAfter(layout.output, "@windows");
  const ListedWindow* found = orvandel::testing_support::FindListed(windows, kMatrixTitle);
  ASSERT_TRUE(found) << layout.output;
  const ListedWindow matrix = *found;
  ASSERT_GT(matrix.width, 200) << layout.output;
  ASSERT_GT(matrix.height, 150) << layout.output;

  // The drag: right and down by a third of the window, so part of the old
  // place is left uncovered on the left and above.
  const int dx = matrix.width / 3, dy = matrix.height / 3;
  const int captionY = matrix.y + host::GetSystemMetrics(host::SM_CYFRAME) + host::GetSystemMetrics(host::SM_CYCAPTION) / 2;
  const int grabX = matrix.x + matrix.width / 2;
  const std::string shots[] = {(dir_ / "before.png").string(), (dir_ / "after.png").string()};
  std::ostringstream s;
  s << kOpening << "screenshot " << shots[0] << "\n";
  s << "down " << grabX << " " << captionY << "\nwait 100\n";
  s << "move " << grabX + dx / 2 << " " << captionY + dy / 2 << "\nwait 100\n";
  s << "move " << grabX + dx << " " << captionY + dy << "\nwait 100\n";
  s << "up " << grabX + dx << " " << captionY + dy << "\nwait 300\n";
  s << "log @moved\nlist\nscreenshot " << shots[1] << "\n";
  orvandel::testing_support::ProgramRun run = Run(s.str());
  ASSERT_EQ(run.exitCode, 0) << run.output;

  const std::vector<ListedWindow> after = orvandel::testing_support::ListedWindowsAfter(run.output, "@moved");
  const ListedWindow* moved = orvandel::testing_support::FindListed(after, kMatrixTitle);
  ASSERT_TRUE(moved) << run.output;
  ASSERT_EQ(moved->x, matrix.x + dx) << run.output;
  ASSERT_EQ(moved->y, matrix.y + dy) << run.output;
  ASSERT_EQ(moved->width, matrix.width);
  ASSERT_EQ(moved->height, matrix.height);

  host::Surface before, now;
  ASSERT_TRUE(host::ReadSurfacePng(shots[0], &before));
  ASSERT_TRUE(host::ReadSurfacePng(shots[1], &now));
  ASSERT_LE(moved->x + moved->width, now.width);
  ASSERT_LE(moved->y + moved->height, now.height);

  // The new place shows the window's picture as the old place showed it:
  // frame, title bar, toolbox and notes.
  int differing = 0;
  for (int y = 0; y < matrix.height; ++y) {
    for (int x = 0; x < matrix.width; ++x) {
      differing += (before.At(matrix.x + x, matrix.y + y) & 0xFFFFFFu) != (now.At(moved->x + x, moved->y + y) & 0xFFFFFFu);
    }
  }
  EXPECT_EQ(differing, 0) << "pixels of the window differ from its picture before the move";

  // The title bar's colour, before the move, along the old title row; after
  // it, on the new title row, and nowhere on the part of the old one left.
  const uint32_t bar = CommonColour(before, captionY, matrix.x, matrix.x + matrix.width);
  EXPECT_GT(CountColour(now, captionY + dy, moved->x, moved->x + moved->width, bar), matrix.width / 2);
  EXPECT_EQ(CountColour(now, captionY, matrix.x, moved->x, bar), 0) << "the old title bar's left part stays";
  EXPECT_GT(CountColour(before, captionY, matrix.x, moved->x, bar), dx / 2) << "where it was before";
}

}  // namespace
}  // namespace orvandel
