// End to end: a format-1 Standard MIDI File with three tracks of notes
// opens in the arrange window; while the song plays the track list shows a
// red meter bar in the rows of the tracks that play, where none was before
// the play.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "host/gdi/png.h"
#include "host/gdi/surface.h"
#include "program_run.h"
#include "scripted_run.h"
#include "tests/song/midi_test_files.h"

namespace track_meters_script_test {
namespace {

using Bytes = std::vector<uint8_t>;
using orvandel::testing::Cat;
using orvandel::testing::Chunk;

// Sixteen eighth notes of full velocity on `key` (division 480).
Bytes Track(uint8_t channel, uint8_t key) {
  Bytes t;
  for (int i = 0; i < 16; ++i) {
    t = Cat({t, {0x00, static_cast<uint8_t>(0x90 | channel), key, 127, 0x81, 0x70, static_cast<uint8_t>(0x80 | channel),
                 key, 0}});
  }
  return Cat({t, {0x00, 0xFF, 0x2F, 0x00}});
}

Bytes SourceFile() {
  Bytes conductor = {0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20, 0x00, 0xFF, 0x58, 0x04, 0x04, 0x02, 0x18, 0x08,
                     0x00, 0xFF, 0x2F, 0x00};
  return Cat({Chunk("MThd", {0, 1, 0, 4, 0x01, 0xE0}), Chunk("MTrk", conductor), Chunk("MTrk", Track(0, 60)),
              Chunk("MTrk", Track(1, 36)), Chunk("MTrk", Track(2, 67))});
}

// The rows of the listed Launches: their box's top and height, on the
// screen ("launch ... box X Y W H").
struct Row {
  int x = 0, y = 0, h = 0;
};
std::vector<Row> ListedRows(const std::string& output) {
  std::vector<Row> out;
  std::istringstream in(output);
  std::string line;
  while (std::getline(in, line)) {
    if (line.find("launch \"") == std::string::npos) continue;
    const size_t at = line.find(" box ");
    if (at == std::string::npos) continue;
    std::istringstream words(line.substr(at + 5));
    Row r;
    int w = 0;
    if (words >> r.x >> r.y >> w >> r.h) out.push_back(r);
  }
  return out;
}

// Whether a pixel has the bar's reds: the dark red of a row, or its
// lighter variant in the record track's row (red over equal green and
// blue).
bool BarRed(uint32_t c) {
  const int red = (c >> 16) & 0xFF, green = (c >> 8) & 0xFF, blue = c & 0xFF;
  return red > green + 20 && green == blue;
}

// Pixels of the bar's reds in the band of a row left of its box (the track
// list) that had another colour in the shot before.
int NewRedLeftOf(const host::Surface& before, const host::Surface& after, const Row& r) {
  int n = 0;
  for (int y = r.y; y < r.y + r.h; ++y) {
    for (int x = std::max(0, r.x - 400); x < r.x; ++x) {
      if (!after.Contains(x, y) || !before.Contains(x, y)) continue;
      const uint32_t now = after.At(x, y) & 0xFFFFFFu, then = before.At(x, y) & 0xFFFFFFu;
      n += BarRed(now) && now != then;
    }
  }
  return n;
}

class TrackMetersScriptTest : public orvandel::testing_support::ScriptedRunTest {
 protected:
  TrackMetersScriptTest() : ScriptedRunTest("orvandel-track-meters") {}
};

TEST_F(TrackMetersScriptTest, EveryPlayingTrackShowsItsMeterInTheTrackList) {
  Bytes source = SourceFile();
  {
    std::ofstream out(dir_ / "Three.MID", std::ios::binary);
    out.write(reinterpret_cast<const char*>(source.data()), static_cast<std::streamsize>(source.size()));
  }
  const std::string still = (dir_ / "still.png").string(), playing = (dir_ / "playing.png").string();
  orvandel::testing_support::ProgramRun run = RunScript(
      "wait 300\n"
      "arrange list\n"
      "screenshot " + still + "\n"
      "transport play\n"
      "wait 400\n"
      "screenshot " + playing + "\n"
      "transport stop\n",
      "Three.MID");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const std::vector<Row> rows = ListedRows(run.output);
  ASSERT_EQ(rows.size(), 3u) << run.output;
  ASSERT_LT(rows[0].y, rows[1].y);
  host::Surface before, during;
  ASSERT_TRUE(host::ReadSurfacePng(still, &before));
  ASSERT_TRUE(host::ReadSurfacePng(playing, &during));
  // The tracks after the first: the first is the record track, whose row
  // the record instrument's display refresh redraws on its own while the
  // song plays.
  for (size_t k = 1; k < rows.size(); ++k) {
    const Row& r = rows[k];
    SCOPED_TRACE(k + 1);
    EXPECT_GE(NewRedLeftOf(before, during, r), 10) << "a bar while the track plays";
    EXPECT_EQ(NewRedLeftOf(during, before, r), 0) << "none before the play";
  }
}

}  // namespace
}  // namespace track_meters_script_test
