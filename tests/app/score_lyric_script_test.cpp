// End to end: a Standard MIDI File whose track carries a lyric on its one
// note is opened with --script and shown in a score window; in the
// screenshot the lyric's ink stands below the staff, centred on the note's
// head.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "host/gdi/png.h"
#include "host/gdi/surface.h"
#include "lyric_song_file.h"
#include "program_run.h"
#include "scripted_run.h"
#include "song_file_image.h"
#include "tests/score/draw/notation_checker.h"

// (A namespace of its own: the unity builds put the test files together.)
namespace score_lyric_script_test {
namespace {

class ScoreLyricScriptTest : public orvandel::testing_support::ScriptedRunTest {
 protected:
  ScoreLyricScriptTest() : ScriptedRunTest("orvandel-score-lyric") {}
};

TEST_F(ScoreLyricScriptTest, AnImportedLyricIsDrawnCentredUnderItsNote) {
  orvandel::testing_support::WriteFileBytes(dir_ / "Lyric.MID", orvandel::testing_support::LyricOnANoteFile("Lah"));
  const std::string shot = (dir_ / "lyric.png").string();
  orvandel::testing_support::ProgramRun run = RunScript(
      "wait 200\n"
      "score open\n"
      "score expect-staff-lines 1\n"
      "wait 300\n"
      "in \"From Lyric:1\" screenshot " + shot + "\n",
      "Lyric.MID");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  host::Surface picture;
  ASSERT_TRUE(host::ReadSurfacePng(shot, &picture)) << run.output;
  namespace t = orvandel::testing;
  // The content's left edge: the window's panels (parameter box, Partbox)
  // stand left of it with long dark rows of their own.  Along a row just
  // under the content's top, its background runs from the right leftwards
  // to that edge.
  const int backgroundRow = 40;
  const uint32_t background = picture.At(picture.width - 40, backgroundRow);
  int contentLeft = picture.width - 40;
  while (contentLeft > 0 && picture.At(contentLeft - 1, backgroundRow) == background) --contentLeft;
  const t::InkPicture ink{picture.width, picture.height, [&](int x, int y) {
                            if (x < contentLeft) return false;
                            const uint32_t c = picture.At(x, y);
                            const int r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
                            return 30 * r + 59 * g + 11 * b < 100 * 128;
                          }};
  // The song is one bar long: its staff runs a little over a hundred pixels.
  const std::vector<t::FoundStaff> staves = t::FindStaves(ink, 60);
  ASSERT_EQ(staves.size(), 1u) << "one staff";
  const t::FoundStaff& s = staves[0];
  ASSERT_GE(s.space, 2);
  // The lyric's ink: below the staff (from a space under the bottom line),
  // within the staff's width right of the clef, whose tail reaches below
  // the staff.
  // Only near-black pixels count: below the content the window shows its
  // darker background.
  auto black = [&](int x, int y) {
    const uint32_t c = picture.At(x, y);
    return ((c >> 16) & 0xFF) < 80 && ((c >> 8) & 0xFF) < 80 && (c & 0xFF) < 80;
  };
  int left = picture.width, right = -1, top = picture.height, bottom = -1;
  for (int y = s.Bottom() + s.space; y < std::min(picture.height, s.Bottom() + 8 * s.space); ++y) {
    // A row black over most of the staff's width is the content's edge.
    int run = 0;
    for (int x = s.left; x < s.right; ++x) run += black(x, y) ? 1 : 0;
    if (run > (s.right - s.left) / 2) break;
    for (int x = s.left + 4 * s.space; x < s.right; ++x)
      if (black(x, y)) {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
  }
  ASSERT_GE(right, left) << "ink below the staff";
  EXPECT_GT(right - left, 2 * s.space) << "three letters wide";
  EXPECT_LT(bottom - top, 4 * s.space) << "one line of text";
  // Centred on the note: the half note's open head on G4 (six half spaces
  // below the top line) stands over the lyric's middle, and nothing of it
  // stands over either end of the lyric.
  const int middle = (left + right) / 2;
  const int half = std::max(1, s.space / 2);
  EXPECT_GT(t::InkAround(ink, s, middle - half, middle + half, 6, half), 0) << "a head over the lyric's middle";
  EXPECT_EQ(t::InkAround(ink, s, left, left + 1, 6, half), 0) << "the head does not reach the lyric's left end";
  EXPECT_EQ(t::InkAround(ink, s, right - 1, right, 6, half), 0) << "nor its right end";
}

}  // namespace
}  // namespace score_lyric_script_test
