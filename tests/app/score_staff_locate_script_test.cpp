// End to end: a song of one part (a whole note C4 in bar 1 and an E4 in
// bar 2) is opened from the command line and shown in a score window on the
// song's folder.  Clicks with the mouse on the staff, beside the heads the
// window's `score heads` gives: Ctrl+click locates the song at the bar
// clicked; Ctrl+double click opens the part's event list; a double click
// shows the part itself in the score window.  A Ctrl+click beside every
// staff changes neither the song position nor the windows.  (Ctrl is held
// a moment before the click, so that the press sees it.)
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

#include "host/mem/address_space.h"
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
using testing_support::ListedWindow;
using testing_support::ListedWindowsAfter;

constexpr int32_t kStaffClickBar = 0xF0000;

struct StaffClickHead {
  int pitch = 0, tick = 0, x = 0, y = 0;
};
// The heads of the `score heads` lines after the log line `from`.
std::vector<StaffClickHead> StaffClickHeads(const std::string& output, const std::string& from) {
  std::vector<StaffClickHead> out;
  const size_t begin = output.find(from);
  if (begin == std::string::npos) return out;
  std::istringstream in(output.substr(begin));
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
      if (word == "at") words >> h.x >> h.y;
    }
    out.push_back(h);
  }
  return out;
}
// The titles of the program's windows in a `list` after `from`, in order.
std::vector<std::string> Titles(const std::string& output, const std::string& from) {
  std::vector<std::string> out;
  for (const ListedWindow& w : ListedWindowsAfter(output, from))
    if (w.className == "MdiChild") out.push_back(w.title);
  std::sort(out.begin(), out.end());
  return out;
}

class ScoreStaffLocateScriptTest : public testing::EventSongFixture {
 protected:
  void SetUp() override {
    EventSongFixture::SetUp();
    dir_ = fs::temp_directory_path() / ("orvandel-score-staff-click-" + std::to_string(::getpid()));
    fs::create_directories(dir_ / "home");
    const int32_t origin = SongHeaderRef(song).StartOffset();
    const int32_t part = NewSeqWith({testing::Note(kPositionBar1, 60, 90), testing::Length(kStaffClickBar),
                                     testing::Note(kPositionBar1 + kStaffClickBar, 64, 90),
                                     testing::Length(kStaffClickBar)});
    SetSeqLength(GetSeqPtr(part), 2 * kStaffClickBar);
    ASSERT_NE(CreateSeqOnTrack(root, origin, part, 1, false), 0u);
    const uint32_t length = SongFileLength(song);
    ASSERT_GT(length, 0u);
    const uint32_t used = RecvecOf(song) + kEventCellSize - song;
    std::vector<char> bytes(length, 0);
    std::memcpy(bytes.data(), host::HostPtr(song), std::min(length, used));
    std::ofstream out(dir_ / "Staff.ZSG", std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  void TearDown() override {
    fs::remove_all(dir_);
    EventSongFixture::TearDown();
  }
  orvandel::testing_support::ProgramRun Run(const std::string& script) {
    return orvandel::testing_support::RunScriptIn(dir_, script, "Staff.ZSG");
  }
  // The first run: the heads and the windows once the score window is open.
  void Layout() {
    orvandel::testing_support::ProgramRun first =
        Run("wait 200\nlog @windows\nlist\nscore open\nwait 300\nlog @heads\nscore heads\nlog @score\nlist\n");
    ASSERT_EQ(first.exitCode, 0) << first.output;
    heads_ = StaffClickHeads(first.output, "@heads");
    ASSERT_EQ(heads_.size(), 2u) << first.output;
    ASSERT_EQ(heads_[1].tick - heads_[0].tick, 3840) << first.output;
    ASSERT_GT(heads_[1].x, heads_[0].x) << first.output;
    // C4 to E4 is two staff steps.
    step_ = (heads_[0].y - heads_[1].y) / 2;
    ASSERT_GT(step_, 0) << first.output;
    // The score window is the child the score command added.
    const std::vector<std::string> before = Titles(first.output, "@windows");
    const std::vector<std::string> after = Titles(first.output, "@score");
    ASSERT_EQ(after.size(), before.size() + 1) << first.output;
    for (const std::string& t : after)
      if (std::find(before.begin(), before.end(), t) == before.end()) scoreTitle_ = t;
    ASSERT_FALSE(scoreTitle_.empty()) << first.output;
    opened_ = after;
  }
  // A point on the staff above the head of bar `k`, four steps up (G4 and
  // B4, on the staff), where the whole note draws nothing.
  std::string OnStaff(size_t k, int dx = 0) const {
    return std::to_string(heads_[k].x + dx) + " " + std::to_string(heads_[k].y - 4 * step_);
  }
  std::string In() const { return "in \"" + scoreTitle_ + "\" "; }

  fs::path dir_;
  std::vector<StaffClickHead> heads_;
  int step_ = 0;
  std::string scoreTitle_;
  std::vector<std::string> opened_;
};

TEST_F(ScoreStaffLocateScriptTest, CtrlClickLocatesCtrlDoubleClickOpensTheListADoubleClickTheSequence) {
  ASSERT_NO_FATAL_FAILURE(Layout());
  // The event list on the part is titled as a window on the part is.
  const std::string listTitle = scoreTitle_.substr(0, scoreTitle_.find(':')) + ":Sequence";
  std::ostringstream s;
  s << "wait 200\nscore open\nwait 300\n"
    << "transport expect-bar 1\n"
    // Beside every staff, far below the score: nothing happens.
    << "keydown ctrl\nwait 100\n" << In() << "click " << heads_[1].x << " 2000\nwait 100\nkeyup ctrl\nwait 200\n"
    << "transport expect-bar 1\n"
    << "log @beside\nlist\n"
    // Ctrl+click on the staff of bar 2, a pixel left of its head (the head
    // stands just past the bar line: within half a sixteenth of the bar's
    // start, which the song's division grid snaps to).
    << "keydown ctrl\nwait 100\n" << In() << "click " << OnStaff(1, -1) << "\nwait 100\nkeyup ctrl\nwait 300\n"
    << "transport expect-bar 2\n"
    // Ctrl+double click: the part's event list.
    << "keydown ctrl\nwait 100\n" << In() << "dblclick " << OnStaff(0) << "\nwait 100\nkeyup ctrl\nwait 400\n"
    << "log @listed\nlist\n"
    // A double click, with the event list closed: the part.
    << "close \"" << listTitle << "\"\nwait 300\n"
    << In() << "dblclick " << OnStaff(0) << "\nwait 400\n"
    << "log @opened\nlist\nscore heads\n";
  orvandel::testing_support::ProgramRun run = Run(s.str());
  ASSERT_EQ(run.exitCode, 0) << run.output;

  EXPECT_EQ(Titles(run.output, "@beside"), opened_) << "no window opened or closed: " << run.output;
  // One more window, an event list on the part.
  const std::vector<std::string> listed = Titles(run.output, "@listed");
  ASSERT_EQ(listed.size(), opened_.size() + 1) << run.output;
  std::vector<std::string> added;
  for (const std::string& t : listed)
    if (std::find(opened_.begin(), opened_.end(), t) == opened_.end()) added.push_back(t);
  ASSERT_EQ(added.size(), 1u) << run.output;
  EXPECT_EQ(added[0], listTitle) << run.output;
  // The double click turned the score window to the part: the folder's
  // title is gone, the window names the part and still shows both heads.
  const std::vector<std::string> after = Titles(run.output, "@opened");
  EXPECT_EQ(after.size(), opened_.size()) << "the list closed, no other window: " << run.output;
  EXPECT_EQ(std::count(after.begin(), after.end(), scoreTitle_), 0) << run.output;
  EXPECT_EQ(std::count(after.begin(), after.end(), listTitle), 1) << run.output;
  EXPECT_EQ(StaffClickHeads(run.output, "@opened").size(), 2u) << run.output;
}

}  // namespace
}  // namespace orvandel
