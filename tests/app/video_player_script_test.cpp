// End to end: a song opened from the command line, "Video Player..." from
// the Options menu answered with a movie made here (each frame showing its
// number), a locate to bar 2 shows the frame of 2 s, two seconds of Play
// the frame 2 s on, and closing the window closes the movie.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/dshow/filter_graph.h"
#include "host/gdi/png.h"
#include "host/gdi/surface.h"
#include "played_notes.h"
#include "program_run.h"
#include "scripted_run.h"
#include "tests/host/movie_test_support.h"

namespace {

namespace fs = std::filesystem;

// Runs the whole program from a text script and judges it from outside, by its exit code, its log,
// the pictures it saves and the sound it captures. A test first puts a generated movie and a small
// MIDI song in dir_, then writes their paths and the commands into one script string and hands it
// to RunScript. What the script saved is read only after the run has ended with exit code 0.
// Expected frames rest on one sum: at 120 beats a minute a bar of four quarters lasts 2 s, which
// is 50 frames at 25 a second.
class VideoPlayerScriptTest : public orvandel::testing_support::ScriptedRunTest {
 protected:
  VideoPlayerScriptTest() : ScriptedRunTest("orvandel-video") {}
};

// Turns a saved picture back into the frame number drawn in it. A picture that can't be read gives
// -10, which lies outside the frames the tests expect, so a missing screenshot fails the
// comparison instead of passing for a real frame.
int ShotFrame(const std::string& path) {
  host::Surface shot;
  if (!host::ReadSurfacePng(path, &shot)) return -10;
  std::vector<uint32_t> px(shot.pixels.begin(), shot.pixels.end());
  // Keeps the 24 colour bits and clears the top byte, so 0xFF102030 becomes 0x00102030 and the
  // number is read from colour alone.
  for (uint32_t& p : px) p &= 0xFFFFFFu;
  return host::movie_testing::FrameNumberOf(px, shot.width, shot.height);
}

TEST_F(VideoPlayerScriptTest, TheMovieFollowsALocateAndPlay) {
  // A build without decoding or a machine without the tool skips the test, as neither says
  // anything about the player's behaviour.
  if (!host::MovieDecodingBuiltIn()) GTEST_SKIP() << "built without movie decoding";
  if (!host::movie_testing::HaveFfmpegTool()) GTEST_SKIP() << "no ffmpeg tool to make the movies";
  const std::string movie = (dir_ / "film.avi").string();
  // 200 frames at 25 a second make 8 s of film, so the frames looked for, 50 and 100, lie well
  // inside it.
  ASSERT_TRUE(host::movie_testing::MakeMovie(movie, {200, "25", "mpeg4", nullptr, 25}));
  {
    // The inner block ends the stream's life here, so the song is flushed and closed before the
    // program opens it.
    std::ofstream out(dir_ / "Tune.MID", std::ios::binary);
    // The second note, at quarter 16, lies 8 s into the song, well beyond the 4 s that playing
    // reaches.
    out << orvandel::testing_support::QuarterNotesMidiFile({{0, 0x3C}, {16, 0x3E}});
  }
  const std::string atBar2 = (dir_ / "bar2.png").string(), later = (dir_ / "later.png").string();
  // The second picture is taken before the stop command, so it catches the movie while it is still
  // running. The waits give the window time to open and to draw the located frame.
  const std::string script = "wait 300\n"
                             "menu \"ORVANDEL \" \"Options/Video Player...\"\n"
                             "choose-file \"" + movie + "\"\n"
                             "wait 300\n"
                             "expect-window \"film.avi\"\n"
                             "transport locate 2\n"
                             "wait 300\n"
                             "in \"Movie Picture\" screenshot " + atBar2 + "\n"
                             "transport play\n"
                             "wait 2000\n"
                             "in \"Movie Picture\" screenshot " + later + "\n"
                             "transport stop\n"
                             "wait 200\n"
                             "close \"film.avi\"\n"
                             "wait 300\n"
                             "expect-gone \"film.avi\"\n";
  orvandel::testing_support::ProgramRun run = RunScript(script, "Tune.MID");
  // Stops here on a failed script, because the pictures may then be absent or come from the wrong
  // moment.
  ASSERT_EQ(run.exitCode, 0) << run.output;
  // Bar 2 is 2 s after bar 1 (120 BPM), where the movie starts: frame 50.
  EXPECT_EQ(ShotFrame(atBar2), 50) << run.output;
  // Two seconds of Play later: frame 100 (within a frame of the start).
  const int played = ShotFrame(later);
  // 2 s of Play add 50 frames to the located 50. A frame lasts 40 ms, so one frame either way
  // allows for that much drift in the script's timing.
  EXPECT_GE(played, 99) << run.output;
  EXPECT_LE(played, 101) << run.output;
}

// A press held on the movie's picture reaches the video window, which
// opens its zoom popup.
TEST_F(VideoPlayerScriptTest, APressHeldOnThePictureOpensTheZoomPopup) {
  if (!host::MovieDecodingBuiltIn()) GTEST_SKIP() << "built without movie decoding";
  if (!host::movie_testing::HaveFfmpegTool()) GTEST_SKIP() << "no ffmpeg tool to make the movies";
  const std::string movie = (dir_ / "film.avi").string();
  // 50 frames are enough here, as the song is neither located nor played.
  ASSERT_TRUE(host::movie_testing::MakeMovie(movie, {50, "25", "mpeg4", nullptr, 25}));
  {
    std::ofstream out(dir_ / "Tune.MID", std::ios::binary);
    out << orvandel::testing_support::QuarterNotesMidiFile({{0, 0x3C}, {16, 0x3E}});
  }
  // The windows are listed twice, before the press and while the button is still down. Escape and
  // the release come after the second list, so they can't remove the popup before it is recorded.
  const std::string script = "wait 300\n"
                             "menu \"ORVANDEL \" \"Options/Video Player...\"\n"
                             "choose-file \"" + movie + "\"\n"
                             "wait 300\n"
                             "log before\n"
                             "list\n"
                             "in \"Movie Picture\" down 20 20\n"
                             "wait 400\n"
                             "log popup\n"
                             "list\n"
                             "key esc\n"
                             "up 0 0\n"
                             "wait 300\n";
  orvandel::testing_support::ProgramRun run = RunScript(script, "Tune.MID");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const size_t before = run.output.find("before\n"), popup = run.output.find("popup\n");
  ASSERT_NE(before, std::string::npos) << run.output;
  ASSERT_NE(popup, std::string::npos) << run.output;
  // The length popup - before is unsigned. With the marks reversed it would wrap to a huge value,
  // and the slice would run to the end of the output.
  ASSERT_LT(before, popup) << run.output;
  // A popup menu window is there while the press is held, none before.
  EXPECT_EQ(run.output.substr(before, popup - before).find("#32768"), std::string::npos) << run.output;
  // Menu windows have the system class name #32768. Searching from the second mark onwards keeps
  // the first list out of this check.
  EXPECT_NE(run.output.find("#32768", popup), std::string::npos) << run.output;
}

// The SMPTE start set in "Video Settings..." before the movie is opened:
// the movie's first frame lies at bar 2 (2 s), so bar 3 shows frame 50 and
// two seconds of Play from there frame 100.
TEST_F(VideoPlayerScriptTest, TheSmpteStartSetInTheSettingsDialogPlacesTheMovie) {
  if (!host::MovieDecodingBuiltIn()) GTEST_SKIP() << "built without movie decoding";
  if (!host::movie_testing::HaveFfmpegTool()) GTEST_SKIP() << "no ffmpeg tool to make the movies";
  const std::string movie = (dir_ / "film.avi").string();
  ASSERT_TRUE(host::movie_testing::MakeMovie(movie, {200, "25", "mpeg4", nullptr, 25}));
  {
    std::ofstream out(dir_ / "Tune.MID", std::ios::binary);
    out << orvandel::testing_support::QuarterNotesMidiFile({{0, 0x3C}, {16, 0x3E}});
  }
  const std::string atBar3 = (dir_ / "bar3.png").string(), later = (dir_ / "later.png").string();
  // The dialog's controls: 101 the SMPTE start, 102 "Enable Audio of Video".
  const std::string script = "wait 300\n"
                             "menu \"ORVANDEL \" \"Options/Video Settings...\"\n"
                             "wait 200\n"
                             "expect-dialog \"Video Player Settings\"\n"
                             "set-text 101 \"00:00:02:00.00\"\n"
                             "wait 100\n"
                             "close \"Video Player Settings\"\n"
                             "wait 200\n"
                             "menu \"ORVANDEL \" \"Options/Video Player...\"\n"
                             "choose-file \"" + movie + "\"\n"
                             "wait 300\n"
                             "expect-window \"film.avi\"\n"
                             "transport locate 3\n"
                             "wait 300\n"
                             "in \"Movie Picture\" screenshot " + atBar3 + "\n"
                             "transport play\n"
                             "wait 2000\n"
                             "in \"Movie Picture\" screenshot " + later + "\n"
                             "transport stop\n"
                             "wait 200\n"
                             "close \"film.avi\"\n"
                             "wait 300\n"
                             "expect-gone \"film.avi\"\n";
  // The settings dialog is closed before the movie is chosen, so the start time has to outlast the
  // dialog and be applied when the movie opens.
  orvandel::testing_support::ProgramRun run = RunScript(script, "Tune.MID");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  // Bar 3 begins 4 s into the song. Less the 2 s start, that is 2 s of film, or frame 50; with the
  // start ignored it would be frame 100.
  EXPECT_EQ(ShotFrame(atBar3), 50) << run.output;
  const int played = ShotFrame(later);
  EXPECT_GE(played, 99) << run.output;
  EXPECT_LE(played, 101) << run.output;
}

// "Enable Audio of Video" switched on in "Video Settings...": the movie's
// tone is in the captured mix while the song plays, and silent once it
// stops.
TEST_F(VideoPlayerScriptTest, WithAudioOnTheMoviesSoundIsHeardWhileTheSongPlays) {
  if (!host::MovieDecodingBuiltIn()) GTEST_SKIP() << "built without movie decoding";
  if (!host::movie_testing::HaveFfmpegTool()) GTEST_SKIP() << "no ffmpeg tool to make the movies";
  const std::string movie = (dir_ / "tone.avi").string();
  // The fourth value gives this movie a sound track of 16-bit samples; the other tests pass
  // nullptr there.
  ASSERT_TRUE(host::movie_testing::MakeMovie(movie, {200, "25", "mpeg4", "pcm_s16le", 25}));
  {
    std::ofstream out(dir_ / "Tune.MID", std::ios::binary);
    out << orvandel::testing_support::QuarterNotesMidiFile({{0, 0x3C}, {16, 0x3E}});
  }
  const std::string mix = (dir_ / "mix.wav").string();
  // Capture starts 500 ms before Play and ends 500 ms after Stop. In the recording the song
  // therefore plays from about 0.5 s to 2.0 s, with a quiet stretch on both sides for the checks
  // below.
  const std::string script = "wait 300\n"
                             "menu \"ORVANDEL \" \"Options/Video Settings...\"\n"
                             "wait 200\n"
                             "press 102\n"
                             "wait 100\n"
                             "close \"Video Player Settings\"\n"
                             "wait 200\n"
                             "menu \"ORVANDEL \" \"Options/Video Player...\"\n"
                             "choose-file \"" + movie + "\"\n"
                             "wait 300\n"
                             "expect-window \"tone.avi\"\n"
                             "transport locate 1\n"
                             "wait 200\n"
                             "audio-capture " + mix + "\n"
                             "wait 500\n"
                             "transport play\n"
                             "wait 1500\n"
                             "transport stop\n"
                             "wait 500\n"
                             "audio-capture-stop\n"
                             "close \"tone.avi\"\n"
                             "wait 300\n";
  orvandel::testing_support::ProgramRun run = RunScript(script, "Tune.MID");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const std::vector<uint8_t> bytes = host::movie_testing::FileBytes(mix);
  // A plain WAV header takes 44 bytes. More than that means there are samples, and that the header
  // bytes read next exist.
  ASSERT_GT(bytes.size(), 44u) << run.output;
  // The sample rate is stored at offset 24, lowest byte first: 44 AC 00 00 gives 0xAC44, which is
  // 44100.
  const uint32_t rate = static_cast<uint32_t>(bytes[24] | bytes[25] << 8 | bytes[26] << 16 | bytes[27] << 24);
  // A rate of 0 would make the time windows below empty, and the silence checks would pass without
  // looking at a sample.
  ASSERT_GT(rate, 0u);
  std::vector<int16_t> left;
  // Steps over 4 bytes, one 16-bit sample for each of two channels, and keeps the first. The cast
  // restores the sign, so FF FF becomes -1, and an incomplete group at the end is dropped.
  for (size_t i = 44; i + 4 <= bytes.size(); i += 4) left.push_back(static_cast<int16_t>(bytes[i] | bytes[i + 1] << 8));
  // Largest absolute sample between two times. The end is clipped to the recording, so a window
  // wholly past it gives 0, the same as silence.
  auto peak = [&](double fromSeconds, double toSeconds) {
    int p = 0;
    for (size_t i = static_cast<size_t>(fromSeconds * rate); i < std::min(left.size(), size_t(toSeconds * rate)); ++i)
      p = std::max(p, std::abs(static_cast<int>(left[i])));
    return p;
  };
  // Counts sign changes between neighbouring samples, which measures pitch whatever the loudness.
  // Starting one sample late keeps left[i - 1] valid even for a window from 0.
  auto crossings = [&](double fromSeconds, double toSeconds) {
    int n = 0;
    for (size_t i = static_cast<size_t>(fromSeconds * rate) + 1; i < std::min(left.size(), size_t(toSeconds * rate));
         ++i)
      if ((left[i - 1] < 0) != (left[i] < 0)) ++n;
    return n;
  };
  // Makes sure the window after Stop holds at least 0.3 s of real samples, since an empty one
  // would look silent.
  ASSERT_GT(left.size(), static_cast<size_t>(2.4 * rate)) << run.output;
  // Silent before Play; the tone (440 Hz: 880 sign changes a second) while
  // the song plays; silent again after Stop.
  EXPECT_EQ(peak(0.0, 0.45), 0);
  // The window starts 0.2 s after Play and ends 0.1 s before Stop, leaving room for delays at both
  // ends.
  EXPECT_GT(peak(0.7, 1.9), 2000);
  // Over this one second, 10 sign changes either way allow the tone to be about 5 Hz off.
  EXPECT_NEAR(crossings(0.7, 1.7), 880, 10);
  EXPECT_EQ(peak(2.1, 2.45), 0);
}

}  // namespace
