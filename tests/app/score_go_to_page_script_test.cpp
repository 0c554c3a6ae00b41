// End to end: a long one-staff song is opened with --script, its score
// window switched to the page view and the go-to-page dialog used: the
// typed page's start becomes the song position on OK, Cancel leaves it.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "program_run.h"
#include "scripted_run.h"
#include "song_file_image.h"

// (A namespace of its own: the unity builds put the test files together.)
namespace score_go_to_page_script_test {
namespace {

using Bytes = std::vector<uint8_t>;

void Append(Bytes& out, std::initializer_list<uint8_t> bytes) { out.insert(out.end(), bytes.begin(), bytes.end()); }
void AppendChunk(Bytes& out, const char* tag, const Bytes& body) {
  out.insert(out.end(), tag, tag + 4);
  const uint32_t n = static_cast<uint32_t>(body.size());
  Append(out, {uint8_t(n >> 24), uint8_t(n >> 16), uint8_t(n >> 8), uint8_t(n)});
  out.insert(out.end(), body.begin(), body.end());
}

// Division 480, 4/4: 160 bars of quarter notes C5 in one track, pages
// enough for a page view of several sheets.
Bytes LongTune() {
  Bytes conductor = {0x00, 0xFF, 0x58, 0x04, 0x04, 0x02, 0x18, 0x08, 0x00, 0xFF, 0x2F, 0x00};
  Bytes track = {0x00, 0xFF, 0x03, 0x04, 'L', 'o', 'n', 'g'};
  for (int i = 0; i < 160 * 4; ++i) Append(track, {0x00, 0x90, 72, 100, 0x83, 0x60, 0x80, 72, 0});
  Append(track, {0x00, 0xFF, 0x2F, 0x00});
  Bytes file;
  AppendChunk(file, "MThd", {0, 1, 0, 2, 0x01, 0xE0});
  AppendChunk(file, "MTrk", conductor);
  AppendChunk(file, "MTrk", track);
  return file;
}

class ScoreGoToPageScriptTest : public orvandel::testing_support::ScriptedRunTest {
 protected:
  ScoreGoToPageScriptTest() : ScriptedRunTest("orvandel-score-go-to-page") {}
};

// The dialog's controls: the label (100), the page number (101), OK and
// Cancel.
TEST_F(ScoreGoToPageScriptTest, OKGoesToTheTypedPageAndCancelStays) {
  orvandel::testing_support::WriteFileBytes(dir_ / "Long.MID", LongTune());
  orvandel::testing_support::ProgramRun run = RunScript(
      "wait 200\n"
      "score open\n"
      "score page-view\n"
      "wait 100\n"
      "score go-to-page\n"
      "wait 50\n"
      "expect-dialog \"Go to Page\"\n"
      "in \"Go to Page\" set-text 101 \"2\"\n"
      "wait 20\n"
      "in \"Go to Page\" press \"OK\"\n"
      "wait 50\n"
      "expect-gone \"Go to Page\"\n"
      "score expect-page 2\n"
      "score go-to-page\n"
      "wait 50\n"
      "in \"Go to Page\" set-text 101 \"1\"\n"
      "wait 20\n"
      "in \"Go to Page\" press \"Cancel\"\n"
      "wait 50\n"
      "expect-gone \"Go to Page\"\n"
      "score expect-page 2\n"
      "score go-to-page\n"
      "wait 50\n"
      "in \"Go to Page\" set-text 101 \"1\"\n"
      "wait 20\n"
      "in \"Go to Page\" press \"OK\"\n"
      "wait 50\n"
      "score expect-page 1\n",
      "Long.MID");
  EXPECT_EQ(run.exitCode, 0) << run.output;
}

}  // namespace
}  // namespace score_go_to_page_script_test
