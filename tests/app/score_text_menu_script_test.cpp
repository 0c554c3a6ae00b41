// End to end: a Standard MIDI File with a lyric on its one note is shown in
// a score window; the script selects all from the Edit menu, and the score
// window's Text menu on the frame's bar shows the lyric's size, face and
// font checked; choosing a size, a face and a font from it changes the
// lyric, and the menus opened again show the new values; "Text Font"
// through the font dialog sets the size the lyric then shows, and "Text
// Styles" opens the Text Styles window, whose menu makes a new style.  The lyric
// drawn after the size change takes more ink than before.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "host/gdi/png.h"
#include "host/gdi/surface.h"
#include "lyric_song_file.h"
#include "program_run.h"
#include "scripted_run.h"
#include "song_file_image.h"

// (A namespace of its own: the unity builds put the test files together.)
namespace score_text_menu_script_test {
namespace {

// The dark pixels (selected or not) right of a picture's left third, where
// the window's panels stand.
int InkPixels(const host::Surface& s) {
  int ink = 0;
  for (int y = 0; y < s.height; ++y)
    for (int x = s.width / 3; x < s.width; ++x) {
      const uint32_t c = s.At(x, y);
      const int r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
      ink += 30 * r + 59 * g + 11 * b < 100 * 128 ? 1 : 0;
    }
  return ink;
}

class ScoreTextMenuScriptTest : public orvandel::testing_support::ScriptedRunTest {
 protected:
  ScoreTextMenuScriptTest() : ScriptedRunTest("orvandel-score-text-menu") {}
};

TEST_F(ScoreTextMenuScriptTest, TheTextMenuShowsAndChangesTheSelectedLyric) {
  orvandel::testing_support::WriteFileBytes(dir_ / "Lyric.MID", orvandel::testing_support::LyricOnANoteFile("Lalala"));
  const std::string before = (dir_ / "before.png").string();
  const std::string after = (dir_ / "after.png").string();
  const std::string styles = (dir_ / "text_styles.png").string();
  const std::string styled = (dir_ / "text_styles_new.png").string();
  const std::string bar = "menu \"ORVANDEL \" ";
  const std::string expect = "expect-menu \"ORVANDEL \" ";
  orvandel::testing_support::ProgramRun run = RunScript(
      "wait 200\n"
      "score open\n"
      "score expect-staff-lines 1\n"
      "wait 300\n"
      "in \"From Lyric:1\" screenshot " + before + "\n" +
      bar + "\"Edit/Select All\"\n"
      "wait 100\n" +
      expect + "\"Text/Size/10\" checked\n" +
      expect + "\"Text/Size/18\" unchecked\n" +
      expect + "\"Text/Face/Plain\" checked\n" +
      expect + "\"Text/Face/Bold\" unchecked\n" +
      expect + "\"Text/Font/Courier New\" unchecked\n" +
      expect + "\"Text/Text Font\" enabled\n" +
      bar + "\"Text/Size/18\"\n"
      "wait 100\n" +
      expect + "\"Text/Size/18\" checked\n" +
      expect + "\"Text/Size/10\" unchecked\n" +
      bar + "\"Text/Face/Bold\"\n"
      "wait 100\n" +
      expect + "\"Text/Face/Bold\" checked\n" +
      expect + "\"Text/Face/Plain\" unchecked\n" +
      bar + "\"Text/Font/Courier New\"\n"
      "wait 100\n" +
      expect + "\"Text/Font/Courier New\" checked\n"
      "wait 300\n"
      "in \"From Lyric:1\" screenshot " + after + "\n" +
      // "Text Font" sets the Plain Text style's font and size through the
      // font dialog: the lyric's size follows.
      bar + "\"Text/Text Font\"\n"
      "choose-font \"Courier New\" 14\n"
      "wait 100\n" +
      expect + "\"Text/Size/14\" checked\n" +
      expect + "\"Text/Size/18\" unchecked\n" +
      // "Text Styles" opens the Text Styles window, whose own menu then
      // stands on the bar.
      bar + "\"Text/Text Styles\"\n"
      "wait 200\n"
      "in \"From Lyric Text Styles\" screenshot " + styles + "\n" +
      bar + "\"Text Styles/New Text Style\"\n"
      "wait 200\n"
      "in \"From Lyric Text Styles\" screenshot " + styled + "\n",
      "Lyric.MID");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  host::Surface first, second;
  ASSERT_TRUE(host::ReadSurfacePng(before, &first)) << run.output;
  ASSERT_TRUE(host::ReadSurfacePng(after, &second)) << run.output;
  host::Surface table, grown;
  ASSERT_TRUE(host::ReadSurfacePng(styles, &table)) << run.output;
  ASSERT_TRUE(host::ReadSurfacePng(styled, &grown)) << run.output;
  ASSERT_EQ(table.width, grown.width);
  // The new style's row (its name, font, size and face boxes) below the
  // system styles.
  EXPECT_GT(InkPixels(grown), InkPixels(table) + 50) << run.output;
  // At 18 points and bold the lyric takes more ink than at 10.
  EXPECT_GT(InkPixels(second), InkPixels(first) + 50) << run.output;
}

}  // namespace
}  // namespace score_text_menu_script_test
