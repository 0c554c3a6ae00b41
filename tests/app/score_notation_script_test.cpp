// End to end: a Standard MIDI File with one treble track in G major and
// 3/4 is opened with --script, a score window is opened on the song's root
// folder and its picture taken; the notation checker finds the staff in the
// screenshot, derives its staff space and reads the line start as a
// musician would: the clef, G major's sharp on the top line and the two
// figures of the time signature.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/gdi/png.h"
#include "host/gdi/surface.h"
#include "program_run.h"
#include "scripted_run.h"
#include "tests/score/notation_checker.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}
Bytes Chunk(const char* tag, const Bytes& body) {
  const uint32_t n = static_cast<uint32_t>(body.size());
  return Cat({Bytes(tag, tag + 4), {uint8_t(n >> 24), uint8_t(n >> 16), uint8_t(n >> 8), uint8_t(n)}, body});
}

// Division 480: tempo 120, 3/4 and G major; a track "Treble" of quarters
// G B D, two eighths C B and quarters A G.
Bytes TrebleInGMajor() {
  Bytes conductor = {0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20, 0x00, 0xFF, 0x58, 0x04, 0x03, 0x02, 0x18,
                     0x08, 0x00, 0xFF, 0x59, 0x02, 0x01, 0x00, 0x00, 0xFF, 0x2F, 0x00};
  Bytes track = {0x00, 0xFF, 0x03, 0x06, 'T', 'r', 'e', 'b', 'l', 'e'};
  const std::pair<uint8_t, uint16_t> notes[] = {{67, 480}, {71, 480}, {74, 480}, {72, 240},
                                                {71, 240}, {69, 480}, {67, 480}};
  for (auto [pitch, ticks] : notes) {
    track.insert(track.end(), {0x00, 0x90, pitch, 100});
    if (ticks >= 128) track.push_back(static_cast<uint8_t>(0x80 | (ticks >> 7)));
    track.insert(track.end(), {static_cast<uint8_t>(ticks & 0x7F), 0x80, pitch, 0});
  }
  track.insert(track.end(), {0x00, 0xFF, 0x2F, 0x00});
  return Cat({Chunk("MThd", {0, 1, 0, 2, 0x01, 0xE0}), Chunk("MTrk", conductor), Chunk("MTrk", track)});
}

class ScoreNotationScriptTest : public orvandel::testing_support::ScriptedRunTest {
 protected:
  ScoreNotationScriptTest() : ScriptedRunTest("orvandel-score-notation") {}
};

TEST_F(ScoreNotationScriptTest, TheScoreWindowShowsTheClefTheKeyAndTheTimeSignature) {
  {
    std::ofstream out(dir_ / "Tune.MID", std::ios::binary);
    const Bytes file = TrebleInGMajor();
    out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
  }
  const std::string shot = (dir_ / "score.png").string();
  orvandel::testing_support::ProgramRun run = RunScript(
      "wait 200\n"
      "score open\n"
      "score expect-staff-lines 1\n"
      "wait 300\n"
      "in \"SONG:1\" screenshot " + shot + "\n",
      "Tune.MID");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  host::Surface picture;
  ASSERT_TRUE(host::ReadSurfacePng(shot, &picture)) << run.output;
  // Ink: the dark pixels (black notation, the staff lines' colour).
  const orvandel::testing::InkPicture ink{picture.width, picture.height, [&](int x, int y) {
                                            const uint32_t c = picture.At(x, y);
                                            const int r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
                                            return 30 * r + 59 * g + 11 * b < 100 * 128;
                                          }};
  const std::vector<orvandel::testing::FoundStaff> staves = orvandel::testing::FindStaves(ink, 200);
  ASSERT_EQ(staves.size(), 1u) << "the score window shows one staff";
  const orvandel::testing::FoundStaff& staff = staves[0];
  EXPECT_GE(staff.space, 2);
  const orvandel::testing::LineStartFindings f = orvandel::testing::ReadLineStartGroups(ink, staff);
  EXPECT_TRUE(f.clef) << "line start: " << f.Describe();
  EXPECT_TRUE(f.sharpOnTopLine) << "line start: G major's sharp: " << f.Describe();
  EXPECT_TRUE(f.numerator && f.denominator) << "line start: 3/4: " << f.Describe();
}

}  // namespace
