// End to end: a song of three parts, one note each (C5, G4, E4 on tracks
// 1 to 3), is opened from the command line and shown in one score window
// of three staves.  A press on the first staff's head selects that note
// alone and a press on the middle staff's head then that one alone, the
// last staff's note left unselected both times: each click reaches the
// staff it lands on, not the last staff the window's hit walk went over.
// (In the window as first opened the last staff's head lies below the
// content, behind the horizontal scroll bar, which a press there reaches.)
// Made taller, the window shows the last staff's head too: a press and
// release on it without moving selects that note alone and leaves every
// head at its pitch, its tick and its place.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/song_pointers.h"
#include "program_run.h"
#include "scripted_run.h"
#include "song/event_cells.h"
#include "song/launches.h"
#include "song/sequences.h"
#include "song/song_files.h"
#include "song/song_header.h"
#include "tests/song/event_test_support.h"

namespace orvandel {
namespace {

namespace fs = std::filesystem;

constexpr int32_t kStaffClickBar = 0xF0000;
constexpr int kStaffClickKeys[3] = {72, 67, 64};

struct StaffClickHead {
  int pitch = 0, tick = -1, selected = 0, x = 0, y = 0;
};
// The heads of one `score heads` listing: the lines after `from`, up to
// `to` (the end when empty).
std::vector<StaffClickHead> StaffClickHeads(const std::string& output, const std::string& from, const std::string& to) {
  const size_t begin = output.find(from);
  if (begin == std::string::npos) return {};
  const size_t end = to.empty() ? std::string::npos : output.find(to, begin);
  std::istringstream in(output.substr(begin, end == std::string::npos ? std::string::npos : end - begin));
  std::vector<StaffClickHead> out;
  std::string line;
  while (std::getline(in, line)) {
    const size_t at = line.find("head ");
    if (at == std::string::npos) continue;
    std::istringstream words(line.substr(at));
    std::string word;
    StaffClickHead h;
    while (words >> word) {
      if (word == "head") words >> h.pitch;
      if (word == "tick") words >> h.tick;
      if (word == "selected") words >> h.selected;
      if (word == "at") words >> h.x >> h.y;
    }
    out.push_back(h);
  }
  return out;
}

class ScoreStaffClickScriptTest : public testing::EventSongFixture {
 protected:
  void SetUp() override {
    EventSongFixture::SetUp();
    dir_ = fs::temp_directory_path() / ("orvandel-score-staff-click-" + std::to_string(::getpid()));
    fs::create_directories(dir_ / "home");
    const int32_t origin = SongHeaderRef(song).StartOffset();
    for (int track = 1; track <= 3; ++track) {
      const int32_t part = NewSeqWith({testing::Note(kPositionBar1, kStaffClickKeys[track - 1], 90),
                                       testing::Length(kStaffClickBar / 4)});
      SetSeqLength(GetSeqPtr(part), kStaffClickBar);
      ASSERT_NE(CreateSeqOnTrack(root, origin, part, track, false), 0u);
    }
    const uint32_t length = SongFileLength(song);
    ASSERT_GT(length, 0u);
    const uint32_t used = RecvecOf(song) + kEventCellSize - song;
    std::vector<char> bytes(length, 0);
    std::memcpy(bytes.data(), host::HostPtr(song), std::min(length, used));
    std::ofstream out(dir_ / "Staves.ZSG", std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  void TearDown() override {
    fs::remove_all(dir_);
    EventSongFixture::TearDown();
  }
  orvandel::testing_support::ProgramRun Run(const std::string& script) {
    return orvandel::testing_support::RunScriptIn(dir_, script, "Staves.ZSG");
  }
  fs::path dir_;
};

const std::string kInStavesWindow = "in \"Staves:1\" ";

TEST_F(ScoreStaffClickScriptTest, APressOnTheFirstOrMiddleStaffsHeadSelectsThatNoteAlone) {
  orvandel::testing_support::ProgramRun first = Run("wait 200\nscore open\nwait 300\nlog listed\nscore heads\n");
  ASSERT_EQ(first.exitCode, 0) << first.output;
  const std::vector<StaffClickHead> heads = StaffClickHeads(first.output, "listed", "");
  ASSERT_EQ(heads.size(), 3u) << first.output;
  for (size_t i = 0; i < 3; ++i) {
    ASSERT_EQ(heads[i].pitch, kStaffClickKeys[i]) << "one head per staff, top down: " << first.output;
    ASSERT_EQ(heads[i].selected, 0) << first.output;
  }
  ASSERT_LT(heads[0].y, heads[1].y) << first.output;
  ASSERT_LT(heads[1].y, heads[2].y) << first.output;
  std::ostringstream script;
  script << "wait 200\nscore open\nwait 300\n";
  for (size_t i = 0; i < 2; ++i) {
    script << kInStavesWindow << "down " << heads[i].x << " " << heads[i].y << "\n"
           << kInStavesWindow << "up " << heads[i].x << " " << heads[i].y << "\nwait 300\n"
           << "log pressed " << i << "\nscore heads\n";
  }
  script << "log end\n";
  orvandel::testing_support::ProgramRun run = Run(script.str());
  ASSERT_EQ(run.exitCode, 0) << run.output;
  for (size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(::testing::Message() << "the press on staff " << i);
    const std::vector<StaffClickHead> after =
        StaffClickHeads(run.output, "pressed " + std::to_string(i), i < 1 ? "pressed " + std::to_string(i + 1) : "end");
    ASSERT_EQ(after.size(), 3u) << run.output;
    for (size_t k = 0; k < 3; ++k) {
      EXPECT_EQ(after[k].pitch, kStaffClickKeys[k]) << run.output;
      EXPECT_EQ(after[k].selected, k == i ? 1 : 0) << "head " << after[k].pitch << "\n" << run.output;
    }
  }
}

TEST_F(ScoreStaffClickScriptTest, APressOnTheLastStaffsHeadSelectsItAndMovesNothing) {
  const std::string open = "wait 200\nscore open\nwait 300\nscore size 540 400\nwait 300\n";
  orvandel::testing_support::ProgramRun first = Run(open + "log listed\nscore heads\n");
  ASSERT_EQ(first.exitCode, 0) << first.output;
  const std::vector<StaffClickHead> heads = StaffClickHeads(first.output, "listed", "");
  ASSERT_EQ(heads.size(), 3u) << first.output;
  const StaffClickHead last = heads[2];
  ASSERT_EQ(last.pitch, kStaffClickKeys[2]) << first.output;
  std::ostringstream script;
  script << open << kInStavesWindow << "down " << last.x << " " << last.y << "\n"
         << kInStavesWindow << "up " << last.x << " " << last.y << "\nwait 300\n"
         << "log pressed\nscore heads\nlog end\n";
  orvandel::testing_support::ProgramRun run = Run(script.str());
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const std::vector<StaffClickHead> after = StaffClickHeads(run.output, "pressed", "end");
  ASSERT_EQ(after.size(), 3u) << "no scroll took a head out of the content\n" << run.output;
  for (size_t k = 0; k < 3; ++k) {
    SCOPED_TRACE(::testing::Message() << "head " << k);
    EXPECT_EQ(after[k].pitch, kStaffClickKeys[k]) << run.output;
    EXPECT_EQ(after[k].tick, 0) << run.output;
    EXPECT_EQ(after[k].selected, k == 2 ? 1 : 0) << run.output;
    EXPECT_EQ(after[k].x, heads[k].x) << run.output;
    EXPECT_EQ(after[k].y, heads[k].y) << run.output;
  }
}

}  // namespace
}  // namespace orvandel
