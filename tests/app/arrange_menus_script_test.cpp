// End to end: a song file with two selected objects is opened from the
// command line; the script runs the arrange window's Track and Functions
// menus from the bar (Create, Snap Objects, Tie Objects), then Edit's Undo,
// and saves.  The saved file, read back with the song loader, holds the
// new track and the snapped objects, and the undone tie left their lengths
// as the snap made them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "program_run.h"
#include "scripted_run.h"
#include "song/event_search.h"
#include "song/launches.h"
#include "song/song_files.h"
#include "song/song_header.h"
#include "song/song_pointers.h"
#include "song/track_objects.h"
#include "tests/song/event_test_support.h"

namespace orvandel {
namespace {

namespace fs = std::filesystem;

constexpr int32_t kBar = 0xF0000;
constexpr int32_t kQuarter = kBar / 4;

// Where an object starts, counted from bar 1, and how long it is.
struct Placed {
  int32_t start;
  int32_t length;
  bool operator==(const Placed&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Placed& p) { return os << "{" << p.start << ", " << p.length << "}"; }

class ArrangeMenusScriptTest : public testing::EventSongFixture {
 protected:
  void SetUp() override {
    EventSongFixture::SetUp();
    dir_ = fs::temp_directory_path() / ("orvandel-arrange-menus-" + std::to_string(::getpid()));
    fs::create_directories(dir_ / "home");
  }
  void TearDown() override {
    fs::remove_all(dir_);
    EventSongFixture::TearDown();
  }

  int32_t Origin() { return SongHeaderRef(song).StartOffset(); }
  // A selected object of one bar on track 1.
  int32_t Object(int32_t at) {
    int32_t seq = NewSeqWith({testing::Note(kPositionBar1, 60, 90), testing::Length(0x1000)});
    Ptr32 launch = CreateSeqOnTrack(root, Origin() + at, seq, 1, false);
    EXPECT_NE(launch, 0u);
    SetSeqLength(GetSeqPtr(seq), kBar);
    SetCellSelected(launch, true);
    return seq;
  }
  // The objects of the current song's root folder in list order.
  std::vector<Placed> Objects() {
    std::vector<Placed> out;
    SongPtr current = CurrentSong();
    int32_t folder = SongHeaderRef(current).RootFolder();
    int32_t origin = SongHeaderRef(current).StartOffset();
    Ptr32 list = Events(folder);
    if (!list) return out;
    CellSpan span = ListSpan(list);
    for (Ptr32 c = SkipContinuations(span, list); !IsListEnd(span, c); c = NextEvent(span, c)) {
      if (CellStatus(c) != kStatusLaunch) continue;
      out.push_back({PositionOfWord(CellWord(c)) - origin, GetSeqLength(LaunchRef(c).Sequence())});
    }
    return out;
  }
  void WriteSongFile() {
    uint32_t length = SongFileLength(song);
    ASSERT_GT(length, 0u);
    uint32_t used = RecvecOf(song) + kEventCellSize - song;
    std::vector<char> bytes(length, 0);
    std::memcpy(bytes.data(), host::HostPtr(song), std::min(length, used));
    std::ofstream out(dir_ / "Tune.ZSG", std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  // Loads the file into a block of its own and makes it the current song.
  void LoadSavedFile() {
    std::ifstream in(dir_ / "Tune.ZSG", std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(bytes.size(), 0u);
    const uint32_t size = static_cast<uint32_t>(bytes.size()) + kBigBlock;
    Ptr32 block = MakeSongBlock(size);
    std::memcpy(host::HostPtr(block), bytes.data(), bytes.size());
    SetCurrentSong(block);
    ASSERT_EQ(LoadSongImage(block, size, LoadMode::kOpen, static_cast<uint32_t>(bytes.size())), LoadResult::kLoaded);
    ASSERT_TRUE(IsSong(CurrentSong()));
  }
  orvandel::testing_support::ProgramRun Run(const std::string& script) {
    return orvandel::testing_support::RunScriptIn(dir_, script, "Tune.ZSG");
  }
  fs::path dir_;
};

TEST_F(ArrangeMenusScriptTest, TrackAndFunctionsMenusThenUndoAreInTheSavedSong) {
  Object(1 * kBar + kQuarter);      // a quarter into bar 2
  Object(3 * kBar + 2 * kQuarter);  // half a bar into bar 4
  const int32_t tracks = GetTrackCount(root);
  ASSERT_GT(tracks, 0);
  ASSERT_EQ(Objects(), (std::vector<Placed>{{kBar + kQuarter, kBar}, {3 * kBar + 2 * kQuarter, kBar}}));
  WriteSongFile();

  orvandel::testing_support::ProgramRun run = Run(
      "wait 300\n"
      "log menus\n"
      "list-menu \"ORVANDEL \" \"Functions\"\n"
      "menu \"ORVANDEL \" \"Track/Create\"\n"
      "menu \"ORVANDEL \" \"Functions/Snap Objects\"\n"
      "menu \"ORVANDEL \" \"Functions/Tie Objects\"\n"
      "log undo\n"
      "list-menu \"ORVANDEL \" \"Edit\"\n"
      "menu \"ORVANDEL \" \"Edit/ Undo Tie Objects\"\n"
      "press \"Undo\"\n"
      "document save\n");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(run.output.find("  Snap Objects id 30"), std::string::npos) << "the Functions menu is on the bar";
  EXPECT_NE(run.output.find("alert [2][ Undo Tie Objects?][Cancel|Undo]"), std::string::npos)
      << "Undo names the last step: " << run.output;

  LoadSavedFile();
  EXPECT_EQ(GetTrackCount(SongHeaderRef(CurrentSong()).RootFolder()), tracks + 1) << run.output;
  // Snapped to the starts of their bars, their notes kept at their song
  // time, so each object now reaches as far as before; the tie (the first
  // object up to the second, two bars) was undone.
  EXPECT_EQ(Objects(), (std::vector<Placed>{{kBar, kBar + kQuarter}, {3 * kBar, kBar + 2 * kQuarter}})) << run.output;
}

}  // namespace
}  // namespace orvandel
