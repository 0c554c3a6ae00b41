// End to end: a song file named on the command line records a take from
// injected input and is saved; a second start opens the saved file, which
// holds the take, and plays it for two bars: its notes come where they were
// played.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "host/mem/bytes.h"
#include "platform/handle_memory.h"
#include "platform/song_pointers.h"
#include "program_run.h"
#include "scripted_run.h"
#include "song/song_files.h"

namespace {

namespace fs = std::filesystem;
using namespace orvandel;  // NOLINT(google-build-using-namespace)

// The file of a new song, standing at bar 1.
std::vector<uint8_t> NewSongAtBarOne() {
  InitMemory();
  constexpr uint32_t kSize = 200000;
  Handle h = NewHandleClear(kSize);
  // Locked before its address is taken, since `block` is used as a plain address until the handle
  // is disposed of.
  HLock(h);
  Ptr32 block = HandleData(h);
  LoadSongImage(block, kSize, LoadMode::kNew);
  uint32_t length = SongFileLength(block);
  std::vector<uint8_t> bytes(length, 0);
  // The copy stops six bytes past the address `RecvecOf` gives, or at the file length if that is
  // smaller, so it cannot overrun `bytes`; whatever lies behind it stays zero from the vector's
  // construction.
  std::memcpy(bytes.data(), host::HostPtr(block), std::min(length, RecvecOf(block) + 6 - block));
  // Clears the current song before its block is disposed of, so it does not go on naming freed
  // memory; `bytes` is already a copy.
  SetCurrentSong(0);
  DisposeHandle(h);
  return bytes;
}

// Both runs of the test work on the same "Tune.ZSG" in the scratch folder: `SetUp` writes it, the
// first run saves over it and the second opens the result.
class SongTakeRoundTripTest : public orvandel::testing_support::ScriptedRunTest {
 protected:
  SongTakeRoundTripTest() : ScriptedRunTest("orvandel-takefile") {}
  void SetUp() override {
    // The base makes `dir_`, so it has to run before the song can be written there.
    ScriptedRunTest::SetUp();
    std::vector<uint8_t> file = NewSongAtBarOne();
    std::ofstream out(dir_ / "Tune.ZSG", std::ios::binary);
    out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
  }
  // Each script gets a file name of its own, so the second run does not overwrite the first one's
  // script. The temporary stream closes at the end of its statement, which puts the whole text on
  // disk before the program starts.
  orvandel::testing_support::ProgramRun Run(const std::string& name, const std::string& text) {
    fs::path path = dir_ / name;
    std::ofstream(path) << text;
    return orvandel::testing_support::RunProgramIn(dir_, dir_ / "home", "--script '" + path.string() + "' Tune.ZSG");
  }
  // A file that cannot be opened gives an empty vector, not an error.
  std::vector<char> FileBytes() {
    std::ifstream in(dir_ / "Tune.ZSG", std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // The lines `  MS: BYTES` of a port listing.
  static std::vector<std::pair<double, std::string>> Capture(const std::string& output) {
    std::vector<std::pair<double, std::string>> out;
    std::istringstream lines(output);
    std::string line;
    while (std::getline(lines, line)) {
      size_t colon = line.find(": ");
      if (line.rfind("  ", 0) != 0 || colon == std::string::npos) continue;
      char* end = nullptr;
      double ms = std::strtod(line.c_str() + 2, &end);
      // The number must end exactly at the colon: "  100.5: 90 3C 64" gives 100.5 and "90 3C 64",
      // while an indented line with other text before the colon is skipped.
      if (end != line.c_str() + colon) continue;
      out.emplace_back(ms, line.substr(colon + 2));
    }
    return out;
  }
};

TEST_F(SongTakeRoundTripTest, ARecordedTakeIsSavedAndPlaysAfterReopening) {
  const std::vector<char> before = FileBytes();
  // The injection times include the 2000 ms count-in, so 2100 is a note 100 ms into bar 1. The
  // wait of 3200 outlasts the last event at 2950.
  orvandel::testing_support::ProgramRun record = Run("record.txt",
                                                     "wait 200\n"
                                                     "transport expect-takes 0\n"
                                                     "transport locate 1\n"
                                                     "transport record\n"
                                                     "wait 50\n"
                                                     // After the one-bar count-in (2 s at 120).
                                                     "inject-midi-in 0 2100 90 3C 64\n"
                                                     "inject-midi-in 0 2600 80 3C 00\n"
                                                     "inject-midi-in 0 2700 90 40 50\n"
                                                     "inject-midi-in 0 2950 90 40 00\n"
                                                     "wait 3200\n"
                                                     "transport stop\n"
                                                     "wait 100\n"
                                                     "transport expect-takes 1\n"
                                                     "document save\n"
                                                     "document expect-unchanged\n");
  // Fatal, because the second run depends on the file this one saved.
  ASSERT_EQ(record.exitCode, 0) << record.output;
  ASSERT_NE(FileBytes(), before) << "the save wrote the file";

  // The reopened file holds the take; played from bar 1 for two bars of
  // 4/4 at its tempo of 120, it sends Start on the first tick and 24 clocks
  // a quarter note.
  orvandel::testing_support::ProgramRun play = Run("play.txt",
                                                   "wait 200\n"
                                                   "transport expect-takes 1\n"
                                                   "transport locate 1\n"
                                                   "transport expect-bar 1\n"
                                                   "clear-midi-out 0\n"
                                                   "transport play\n"
                                                   "wait 4000\n"
                                                   "transport stop\n"
                                                   "list-midi-out 0\n");
  ASSERT_EQ(play.exitCode, 0) << play.output;
  std::vector<std::pair<double, std::string>> sent = Capture(play.output);
  ASSERT_FALSE(sent.empty()) << play.output;
  EXPECT_EQ(sent.front().second, "FA") << play.output;
  EXPECT_LT(sent.front().first, 5.0) << "Start goes out with the first tick";
  int clocks = 0;
  double last = -1;
  for (const auto& [ms, bytes] : sent) {
    if (bytes != "F8") continue;
    if (last >= 0) {
      // At 120 a quarter note lasts 500 ms, and 500 / 24 is 20.83 ms.
      EXPECT_NEAR(ms - last, 20.83, 1.0) << "at " << ms;
    }
    last = ms;
    // Adds one only for clocks before 4000 ms; later ones, sent before the stop takes effect, are
    // still checked for spacing. Two bars give 2 * 4 * 24 = 192.
    clocks += ms < 4000.0;
  }
  EXPECT_EQ(clocks, 2 * 4 * 24) << play.output;
  // The take's notes come where they were played, counted from bar 1.
  std::vector<std::pair<double, std::string>> notes;
  for (const auto& [ms, bytes] : sent) {
    // Leaves out clock, Start, Stop and song position; the last is matched by prefix because data
    // bytes follow it.
    if (bytes != "F8" && bytes != "FA" && bytes != "FC" && bytes.rfind("F2", 0) != 0) notes.emplace_back(ms, bytes);
  }
  // Fatal, because the code below indexes `notes` and the four expected entries together.
  ASSERT_EQ(notes.size(), 4u) << play.output;
  // The injected times less the 2000 ms count-in.
  const std::pair<double, std::string> expected[] = {
      {100, "90 3C 64"}, {600, "80 3C 00"}, {700, "90 40 50"}, {950, "90 40 00"}};
  // The first note's delay is bounded by itself, then taken off every note, so the 3 ms tolerance
  // applies to the spacing between notes: with a shift of 4, the second may come at 601 to 607.
  const double shift = notes[0].first - expected[0].first;
  EXPECT_GE(shift, 0.0);
  EXPECT_LT(shift, 100.0) << "the take starts where its first note was played";
  for (size_t i = 0; i < notes.size(); ++i) {
    EXPECT_EQ(notes[i].second, expected[i].second) << i;
    EXPECT_NEAR(notes[i].first - shift, expected[i].first, 3.0) << i;
  }
}

}  // namespace
