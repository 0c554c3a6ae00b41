// End to end: a song file of one part opens in the arrange window, the
// vertical zoom makes its rows tall and `lane show 1 7 0` has the part's box
// show its volume lane.  A first run logs two points of the lane; a second
// run draws a ramp between them with a held press and saves the song; a
// third run opens the saved file and its lane holds the same events.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "host/mem/address_space.h"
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
#include "three_part_song.h"

namespace orvandel {
namespace {

namespace fs = std::filesystem;
using testing_support::three_part_song::Listed;
using testing_support::three_part_song::ListedLaunches;

constexpr int32_t kSavedLaneBar = 0xF0000;

struct SavedLaneEvent {
  int bar = 0, tick = 0, value = 0, marked = 0;
  auto Key() const { return std::make_tuple(bar, tick, value, marked); }
};
// The `lane list` events after the log line `from`, up to the next log
// line starting with '@'.
std::vector<SavedLaneEvent> SavedLaneEvents(const std::string& output, const std::string& from) {
  std::vector<SavedLaneEvent> out;
  std::istringstream in(output);
  std::string line;
  bool inside = false;
  while (std::getline(in, line)) {
    if (line.rfind("@", 0) == 0) {
      inside = line == from;
      continue;
    }
    const size_t at = line.find("lane-event ");
    if (!inside || at == std::string::npos) continue;
    std::istringstream words(line.substr(at + 11));
    std::string word;
    SavedLaneEvent e;
    while (words >> word) {
      if (word == "bar") words >> e.bar;
      if (word == "tick") words >> e.tick;
      if (word == "value") words >> e.value;
      if (word == "marked") words >> e.marked;
    }
    out.push_back(e);
  }
  return out;
}
std::vector<std::pair<int, int>> SavedLanePoints(const std::string& output) {
  std::vector<std::pair<int, int>> out;
  std::istringstream in(output);
  std::string line;
  while (std::getline(in, line)) {
    const size_t at = line.find("point ");
    if (at == std::string::npos) continue;
    std::istringstream words(line.substr(at + 6));
    int x = 0, y = 0;
    if (words >> x >> y) out.push_back({x, y});
  }
  return out;
}

class LaneSavedScriptTest : public testing::EventSongFixture {
 protected:
  void SetUp() override {
    EventSongFixture::SetUp();
    dir_ = fs::temp_directory_path() / ("orvandel-lane-saved-" + std::to_string(::getpid()));
    fs::create_directories(dir_ / "home");
    // A part of two bars on track 1 with a quarter note at bar 1.
    const int32_t origin = SongHeaderRef(song).StartOffset();
    const int32_t part =
        NewSeqWith({testing::Note(kPositionBar1, 60, 90), testing::Length(kSavedLaneBar / 4)});
    SetSeqLength(GetSeqPtr(part), 2 * kSavedLaneBar);
    ASSERT_NE(CreateSeqOnTrack(root, origin, part, 1, false), 0u);
    const uint32_t length = SongFileLength(song);
    ASSERT_GT(length, 0u);
    const uint32_t used = RecvecOf(song) + kEventCellSize - song;
    std::vector<char> bytes(length, 0);
    std::memcpy(bytes.data(), host::HostPtr(song), std::min(length, used));
    std::ofstream out(dir_ / "Lane.ZSG", std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  void TearDown() override {
    fs::remove_all(dir_);
    EventSongFixture::TearDown();
  }
  orvandel::testing_support::ProgramRun Run(const std::string& script) {
    return orvandel::testing_support::RunScriptIn(dir_, script, "Lane.ZSG");
  }
  // Eight clicks on the arrange window's vertical zoom button (at the right
  // edge above the horizontal scroll bar) make its rows tall; then the
  // part's box shows its volume lane.
  static std::string Opening() {
    std::string lines = "wait 300\n";
    for (int i = 0; i < 8; ++i) lines += "in \"Lane\" click " + std::to_string(800 - 8) + " " + std::to_string(440 - 26) + "\n";
    return lines + "wait 300\nlane show 1 7 0\nwait 300\n";
  }

  fs::path dir_;
};

TEST_F(LaneSavedScriptTest, ARampDrawnInABoxsLaneIsSavedAndOpensAgain) {
  orvandel::testing_support::ProgramRun layout =
      Run(Opening() + "arrange list\nlane point 1 1 240 100\nlane point 1 1 2400 20\n");
  ASSERT_EQ(layout.exitCode, 0) << layout.output;
  const std::vector<Listed> boxes = ListedLaunches(layout.output);
  ASSERT_EQ(boxes.size(), 1u) << layout.output;
  const Listed box = boxes.front();
  ASSERT_TRUE(box.boxed) << layout.output;
  ASSERT_GT(box.h, 30) << "tall rows: " << layout.output;
  const std::vector<std::pair<int, int>> p = SavedLanePoints(layout.output);
  ASSERT_EQ(p.size(), 2u) << layout.output;
  ASSERT_GT(p[1].first, p[0].first) << layout.output;

  std::ostringstream script;
  script << Opening() << "click " << box.x + box.w / 2 << " " << box.y + 6 << "\nwait 700\n"
         << "down " << p[0].first << " " << p[0].second << "\nwait 400\n";
  for (int k = 1; k <= 4; ++k)
    script << "move " << p[0].first + (p[1].first - p[0].first) * k / 4 << " "
           << p[0].second + (p[1].second - p[0].second) * k / 4 << "\nwait 30\n";
  script << "up " << p[1].first << " " << p[1].second << "\nwait 300\n"
         << "log @drawn\nlane list 1\n"
         << "document save\ndocument expect-unchanged\n";
  orvandel::testing_support::ProgramRun run = Run(script.str());
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const std::vector<SavedLaneEvent> drawn = SavedLaneEvents(run.output, "@drawn");
  ASSERT_GE(drawn.size(), 3u) << "a ramp: " << run.output;
  EXPECT_EQ(drawn.back().marked, 0) << "the release's event ends the ramp";
  for (size_t i = 0; i + 1 < drawn.size(); ++i) {
    EXPECT_EQ(drawn[i].marked, 1) << i;
    if (i > 0) {
      EXPECT_LT(drawn[i].value, drawn[i - 1].value) << i;
    }
  }

  orvandel::testing_support::ProgramRun reopened = Run(Opening() + "log @reopened\nlane list 1\n");
  ASSERT_EQ(reopened.exitCode, 0) << reopened.output;
  const std::vector<SavedLaneEvent> saved = SavedLaneEvents(reopened.output, "@reopened");
  ASSERT_EQ(saved.size(), drawn.size()) << reopened.output;
  for (size_t i = 0; i < saved.size(); ++i) EXPECT_EQ(saved[i].Key(), drawn[i].Key()) << i;
}

}  // namespace
}  // namespace orvandel
