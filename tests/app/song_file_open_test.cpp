// End to end: a song file named on the command line is opened by the
// program, becomes the song the engine plays, and a script runs the
// transport handlers on it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/mem/bytes.h"
#include "platform/handle_memory.h"
#include "platform/song_pointers.h"
#include "program_run.h"
#include "scripted_run.h"
#include "song/song_files.h"

namespace {

using namespace orvandel;  // NOLINT(google-build-using-namespace)

constexpr int32_t kBar7 = 0x960000 + 6 * 0xF0000;

// The file of a new song whose saved position is bar 7.
std::vector<uint8_t> NewSongFile() {
  InitMemory();
  constexpr uint32_t kSize = 200000;
  Handle h = NewHandleClear(kSize);
  HLock(h);
  Ptr32 block = HandleData(h);
  LoadSongImage(block, kSize, LoadMode::kNew);
  SongHeaderRef(block).SetSavedPosition(kBar7);
  uint32_t length = SongFileLength(block);
  std::vector<uint8_t> bytes(length, 0);
  std::memcpy(bytes.data(), host::HostPtr(block), std::min(length, RecvecOf(block) + 6 - block));
  SetCurrentSong(0);
  return bytes;
}

class SongFileOpenTest : public orvandel::testing_support::ScriptedRunTest {
 protected:
  SongFileOpenTest() : ScriptedRunTest("orvandel-songopen") {}
};

TEST_F(SongFileOpenTest, TheCommandLineSongIsOpenedAndTheScriptRunsItsTransport) {
  std::vector<uint8_t> file = NewSongFile();
  ASSERT_GT(file.size(), 2032u);
  {
    std::ofstream out(dir_ / "Tune.ZSG", std::ios::binary);
    out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
  }
  orvandel::testing_support::ProgramRun run = RunScript(
      "wait 200\n"
      "transport expect-bar 7\n"
      "transport expect-stopped\n"
      "transport play\n"
      "wait 100\n"
      "transport expect-playing\n"
      "transport stop\n"
      "transport expect-stopped\n"
      "transport locate 3\n"
      "transport expect-bar 3\n",
      "Tune.ZSG");
  EXPECT_EQ(run.exitCode, 0) << run.output;
}

TEST_F(SongFileOpenTest, WithoutAFileANewSongStandsAtBarOne) {
  orvandel::testing_support::ProgramRun run =
      RunScript("wait 200\ntransport expect-bar 1\ntransport expect-bar 7\n");
  EXPECT_NE(run.exitCode, 0) << "the last step fails: " << run.output;
  EXPECT_NE(run.output.find("not at bar 7"), std::string::npos) << run.output;
  EXPECT_EQ(run.output.find("not at bar 1"), std::string::npos) << run.output;
}

}  // namespace
