// End to end: a score settings dialog opened by the script shows the song's
// global format, a press on one of its check boxes writes the bit into the
// song's item 12, the dialog opened again differs from the first only in
// that box's row, and the saved song shows the same dialog when it is
// opened again.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "host/gdi/png.h"
#include "host/gdi/surface.h"
#include "program_run.h"
#include "scripted_run.h"
#include "song_file_image.h"

namespace {

class ScoreSettingsScriptTest : public orvandel::testing_support::ScriptedRunTest {
 protected:
  ScoreSettingsScriptTest() : ScriptedRunTest("orvandel-score-settings") {}
  std::string Shot(const char* name) const { return (dir_ / name).string(); }
};

// The rows where two pictures of the same size differ (-1, -1 for none).
struct Band {
  int top = -1, bottom = -1;
};
Band DifferingRows(const host::Surface& a, const host::Surface& b) {
  Band band;
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x)
      if (a.At(x, y) != b.At(x, y)) {
        if (band.top < 0) band.top = y;
        band.bottom = y;
        break;
      }
  return band;
}

TEST_F(ScoreSettingsScriptTest, ADialogShowsTheSongsValuesAndWritesItsEdits) {
  orvandel::testing_support::WriteFileBytes(dir_ / "Song.ZSG", orvandel::testing_support::SongFileAtBar(1));
  const std::string title = "\"Score: Clefs & Signatures\"";
  orvandel::testing_support::ProgramRun edit = RunScript(
      "wait 200\n"
      "score expect-format-byte 1075 0\n"
      "score settings 3\n"
      "expect-dialog " + title + "\n"
      "in " + title + " screenshot " + Shot("before.png") + "\n"
      "in " + title + " press \"Hide Bar Lines\"\n"
      "close " + title + "\n"
      "expect-gone " + title + "\n"
      "score settings 3\n"
      "in " + title + " screenshot " + Shot("after.png") + "\n"
      "score expect-format-byte 1075 128\n"
      "document save\n",
      "Song.ZSG");
  ASSERT_EQ(edit.exitCode, 0) << edit.output;
  host::Surface before, after;
  ASSERT_TRUE(host::ReadSurfacePng(Shot("before.png"), &before));
  ASSERT_TRUE(host::ReadSurfacePng(Shot("after.png"), &after));
  ASSERT_EQ(before.width, after.width);
  ASSERT_EQ(before.height, after.height);
  const Band changed = DifferingRows(before, after);
  ASSERT_GE(changed.top, 0) << "the box shows its new state";
  EXPECT_LT(changed.bottom - changed.top, 20) << "only the pressed box's row changed";

  // Opened again, the song has the bit and the dialog shows it as it was
  // left.
  orvandel::testing_support::ProgramRun reopen = RunScript(
      "wait 200\n"
      "score expect-format-byte 1075 128\n"
      "score settings 3\n"
      "in " + title + " screenshot " + Shot("again.png") + "\n",
      "Song.ZSG");
  ASSERT_EQ(reopen.exitCode, 0) << reopen.output;
  host::Surface again;
  ASSERT_TRUE(host::ReadSurfacePng(Shot("again.png"), &again));
  ASSERT_EQ(again.width, after.width);
  ASSERT_EQ(again.height, after.height);
  EXPECT_EQ(DifferingRows(after, again).top, -1) << "the reopened dialog looks as it was left";
}

TEST_F(ScoreSettingsScriptTest, AStepOutsideTheDialogsFails) {
  orvandel::testing_support::WriteFileBytes(dir_ / "Song.ZSG", orvandel::testing_support::SongFileAtBar(1));
  orvandel::testing_support::ProgramRun run = RunScript("wait 200\nscore settings 6\n", "Song.ZSG");
  EXPECT_NE(run.exitCode, 0);
  EXPECT_NE(run.output.find("score settings needs a dialog number from 0 to 5"), std::string::npos) << run.output;
  orvandel::testing_support::ProgramRun wrong = RunScript("wait 200\nscore expect-format-byte 1075 7\n", "Song.ZSG");
  EXPECT_EQ(wrong.exitCode, 1) << wrong.output;
  EXPECT_NE(wrong.output.find("byte 1075 of the global format is 0"), std::string::npos) << wrong.output;
}

}  // namespace
