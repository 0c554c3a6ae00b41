// The movie player over a movie made here: the codes of its construction,
// the cued first frame, the late start of a movie whose song position lies
// before its start (and its cancel by a stop), seeks, the zoom on the
// native size, the error texts, the song time in milliseconds and the
// frame rate of each SMPTE format.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/song_activation.h"
#include "host/dshow/filter_graph.h"
#include "host/kernel/clock.h"
#include "media/movie_player.h"
#include "tests/host/movie_test_support.h"
#include "tests/host/window_test_support.h"

namespace orvandel {
namespace {

namespace fs = std::filesystem;
using host::movie_testing::FrameNumberOf;

// The two movies are made once for the suite, in a directory named with the process id so that
// runs side by side keep apart. Both have 50 frames at 25 a second, 2 s in all, so the frame due
// at a time is ms * 25 / 1000 rounded down: 100 ms gives frame 2.
class MoviePlayerTest : public host::testing_support::WindowTest {
 protected:
  static void SetUpTestSuite() {
    dir_ = fs::temp_directory_path() / ("orvandel-player-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    // Returning here leaves made_ false. SetUp repeats both checks before it asserts made_, so a
    // build or machine without the means skips the tests, and only a movie that could not be made
    // fails them.
    if (!host::MovieDecodingBuiltIn() || !host::movie_testing::HaveFfmpegTool()) return;
    made_ = host::movie_testing::MakeMovie(Path("movie.avi"), {50, "25", "mpeg4", nullptr, 12}) &&
            host::movie_testing::MakeMovie(Path("sound.avi"), {50, "25", "mpeg4", "pcm_s16le", 12});
  }
  static void TearDownTestSuite() { fs::remove_all(dir_); }
  void SetUp() override {
    // The base set-up comes before the skips because TearDown also runs for a skipped test.
    WindowTest::SetUp();
    if (!host::MovieDecodingBuiltIn()) GTEST_SKIP() << "built without movie decoding";
    if (!host::movie_testing::HaveFfmpegTool()) GTEST_SKIP() << "no ffmpeg tool to make the movies";
    ASSERT_TRUE(made_);
  }
  static std::string Path(const std::string& name) { return (dir_ / name).string(); }
  // Reads the number out of the picture itself, so the tests check what is shown and not only the
  // time the graph reports. -2 means the graph has no current frame.
  static int Frame(VideoPlayer* p) {
    host::MovieFrame f;
    if (!p->Graph()->CurrentFrame(&f)) return -2;
    return FrameNumberOf(f.pixels, f.width, f.height);
  }
  static inline fs::path dir_;
  static inline bool made_ = false;
};

TEST_F(MoviePlayerTest, OpeningAnswersTheCodesOfItsSteps) {
  struct Case {
    std::string path;
    bool audio;
    int32_t want;
  };
  // The file exists, so opening gets past the "not found" step and fails on the content.
  host::movie_testing::WriteFileBytes(Path("junk.avi"), std::vector<uint8_t>(3000, 0x11));
  std::vector<uint8_t> sound = host::movie_testing::FileBytes(Path("sound.avi"));
  // Makes a copy whose sound cannot be decoded. In an AVI chunk the data follows 8 bytes of id and
  // size, so the stream type stands at i + 8; the video stream's header does not match "auds" and
  // is passed over. The bound i + 80 also keeps the compares inside the data.
  for (size_t i = 0; i + 80 < sound.size(); ++i) {
    if (std::memcmp(&sound[i], "strh", 4) == 0 && std::memcmp(&sound[i + 8], "auds", 4) == 0) {
      for (size_t j = i + 8; j + 8 < sound.size(); ++j)
        if (std::memcmp(&sound[j], "strf", 4) == 0) {
          // The format chunk's data begins with its tag, low byte first: the two bytes make it
          // 0x1234. The pictures are untouched, so the same file still opens when audio is off.
          sound[j + 8] = 0x34;
          sound[j + 9] = 0x12;
          break;
        }
      break;
    }
  }
  host::movie_testing::WriteFileBytes(Path("bad-sound.avi"), sound);
  const Case cases[] = {
      {Path("movie.avi"), true, 0},          {Path("missing.avi"), true, kVideoFileNotFound},
      {Path("junk.avi"), true, kVideoUnsupported}, {Path("bad-sound.avi"), true, kVideoAudioFailed},
      {Path("bad-sound.avi"), false, 0},     {Path("sound.avi"), false, 0},
      {Path("sound.avi"), true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path + (c.audio ? " with audio" : " without"));
    VideoPlayer* p = nullptr;
    EXPECT_EQ(OpenVideo(c.path, c.audio, &p), c.want);
    // A player comes back from a failed open too, and GetVideoState repeats the code of the
    // failure. Each case therefore has to be closed, whatever its code.
    ASSERT_NE(p, nullptr);
    bool running = true;
    EXPECT_EQ(GetVideoState(p, &running), c.want);
    EXPECT_FALSE(running);
    if (c.want == 0) {
      EXPECT_EQ(p->State(), 1);  // cued: paused
      EXPECT_EQ(Frame(p), 0);
      // 50 frames at 25 a second are 2000 ms; the tolerance is one frame.
      EXPECT_NEAR(p->DurationMs(), 2000, 40);
      EXPECT_EQ(p->NativeWidth(), 160);
      EXPECT_EQ(p->NativeHeight(), 120);
      EXPECT_EQ(p->Caption(), fs::path(c.path).filename().string());
      // Without audio the sound is out of the graph; with it the movie's
      // sound plays through the sound layer.
      if (!c.audio) {
        EXPECT_FALSE(p->Graph()->Source()->HasAudio());
        EXPECT_EQ(p->Graph()->Sound(), nullptr);
      } else {
        // movie.avi has no sound track, so asking for audio gives it no sound object either.
        EXPECT_EQ(p->Graph()->Sound() != nullptr, c.path == Path("sound.avi"));
      }
    }
    // The close takes the address of the pointer and clears it, so a second close through the same
    // variable answers kVideoInvalidPointer, as at the end of this test.
    EXPECT_EQ(CloseVideo(&p), 0);
    EXPECT_EQ(p, nullptr);
  }
  // No player: 2 from every function.
  int32_t ms = 0;
  bool running = false;
  EXPECT_EQ(StartVideo(nullptr), kVideoInvalidPointer);
  EXPECT_EQ(StopVideo(nullptr), kVideoInvalidPointer);
  EXPECT_EQ(SetVideoPosition(nullptr, 5), kVideoInvalidPointer);
  EXPECT_EQ(GetVideoPosition(nullptr, &ms), kVideoInvalidPointer);
  EXPECT_EQ(SetVideoZoom(nullptr, 2.0), kVideoInvalidPointer);
  EXPECT_EQ(SetVideoOwner(nullptr, 0), kVideoInvalidPointer);
  EXPECT_EQ(GetVideoState(nullptr, &running), kVideoInvalidPointer);
  VideoPlayer* none = nullptr;
  EXPECT_EQ(CloseVideo(&none), kVideoInvalidPointer);
}

TEST_F(MoviePlayerTest, AMovieBeforeItsStartRunsLateFromItsFirstFrame) {
  VideoPlayer* p = nullptr;
  ASSERT_EQ(OpenVideo(Path("movie.avi"), false, &p), 0);
  // The song 2 s before the movie's start, Play.
  SetVideoPosition(p, -2000);
  // Running is the player's answer from here on, although the graph itself is not started until
  // the song time reaches 0.
  StartVideo(p);
  bool running = false;
  GetVideoState(p, &running);
  EXPECT_TRUE(running);
  int32_t ms = 0;
  GetVideoPosition(p, &ms);
  EXPECT_EQ(ms, -2000);
  // The virtual clock counts microseconds: 500'000 is 500 ms, and -2000 + 500 gives -1500.
  host::AdvanceVirtualClock(500'000);
  GetVideoPosition(p, &ms);
  EXPECT_EQ(ms, -1500);  // runs up towards 0
  EXPECT_NE(p->Graph()->State(), host::FilterState::kRunning);
  EXPECT_EQ(Frame(p), 0);
  // 100 ms past the start: the worker starts the movie on its own thread,
  // and the advance returns once it has, however slowly the worker runs.
  host::AdvanceVirtualClock(1'600'000);
  EXPECT_EQ(p->Graph()->State(), host::FilterState::kRunning);  // and on: the player is closed below
  GetVideoPosition(p, &ms);
  EXPECT_EQ(ms, 100);
  EXPECT_EQ(Frame(p), 2);
  // Seeks while running, and beyond the end.
  SetVideoPosition(p, 1000);
  // The clock does not move between the seek and this check, so the frame is exact: 1000 * 25 /
  // 1000 = 25.
  EXPECT_EQ(Frame(p), 25);
  StopVideo(p);
  SetVideoPosition(p, 99999);
  int64_t at = 0;
  p->Graph()->GetCurrentPosition(&at);
  // Graph positions are in units of 100 ns, 10000 to the millisecond. The seek past the end is
  // held at the duration, which shows the last of the frames 0 to 49.
  EXPECT_EQ(at / 10000, p->DurationMs());
  EXPECT_EQ(Frame(p), 49);
  CloseVideo(&p);
}

TEST_F(MoviePlayerTest, AStopDuringTheStartDelayCancelsTheStart) {
  VideoPlayer* p = nullptr;
  ASSERT_EQ(OpenVideo(Path("movie.avi"), false, &p), 0);
  SetVideoPosition(p, -1000);
  StartVideo(p);
  // 700 ms of the delay are left at the stop; the 2 s that follow go well past the moment the
  // start was due.
  host::AdvanceVirtualClock(300'000);
  StopVideo(p);
  // A start still pending would be made before the advance returns.
  host::AdvanceVirtualClock(2'000'000);
  EXPECT_NE(p->Graph()->State(), host::FilterState::kRunning);
  bool running = true;
  GetVideoState(p, &running);
  EXPECT_FALSE(running);
  EXPECT_EQ(Frame(p), 0);
  // Closed while a start is pending: the worker ends with it.
  SetVideoPosition(p, -5000);
  StartVideo(p);
  EXPECT_EQ(CloseVideo(&p), 0);
}

TEST_F(MoviePlayerTest, ZoomSizesTheOwnerOnTheNativeSize) {
  host::testing_support::RegisterTestClass("VideoOwner");
  // A popup without border or caption has no frame around its client area, so its window rectangle
  // can be compared with the zoomed movie size directly.
  host::HWND owner = MakeTopLevel("VideoOwner", "owner", host::RECT{20, 20, 400, 300}, host::WS_POPUP | host::WS_VISIBLE);
  VideoPlayer* p = nullptr;
  ASSERT_EQ(OpenVideo(Path("movie.avi"), false, &p), 0);
  EXPECT_EQ(SetVideoOwner(p, owner), 0);
  char title[64] = {};
  host::GetWindowTextA(owner, title, sizeof title);
  EXPECT_STREQ(title, "movie.avi");
  // Each zoom counts from the native 160 x 120 and not from the size before it: 80 x 60, then 160
  // x 120, then 320 x 240.
  for (double z : {0.5, 1.0, 2.0}) {
    SCOPED_TRACE(z);
    EXPECT_EQ(SetVideoZoom(p, z), 0);
    host::RECT r{};
    host::GetWindowRect(owner, &r);
    EXPECT_EQ(r.right - r.left, static_cast<int>(160 * z));
    EXPECT_EQ(r.bottom - r.top, static_cast<int>(120 * z));
    host::RECT child{};
    host::GetClientRect(p->Graph()->VideoWindow(), &child);
    host::RECT client{};
    host::GetClientRect(owner, &client);
    EXPECT_EQ(child.right, client.right);
    EXPECT_EQ(child.bottom, client.bottom);
  }
  EXPECT_EQ(SetVideoOwner(p, 0), 0);
  EXPECT_EQ(p->Graph()->VideoWindow(), 0u);
  CloseVideo(&p);
}

TEST(MovieTimes, SongTimeInMillisecondsAndTheFrameRateOfEachFormat) {
  struct Case {
    int format;
    int32_t units, ms;
  };
  // A frame has 80 units, so a second has 1920, 2000 or 2400 of them, and 2397.6 at 29.97 frames;
  // 23976 units make a whole 10 s there. 3 units at 2000 a second are 1.5 ms and round to 2.
  const Case cases[] = {
      {0, 1920, 1000}, {1, 2000, 1000}, {2, 2400, 1000}, {3, 2400, 1000}, {4, 23976, 10000}, {5, 23976, 10000},
      {1, 3, 2},       {1, -2000, -1000}, {0, 0, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(FrameTimeToMs(c.units, c.format), c.ms) << c.format << " " << c.units;
  // Frames per second times 10000, which keeps 29.97 a whole number: 299700.
  const int32_t rates[] = {240000, 250000, 300000, 300000, 299700, 299700};
  for (int f = 0; f < 6; ++f) {
    SetSmpteFormat(static_cast<uint8_t>(f));
    EXPECT_EQ(VideoFrameRate(), rates[f]) << f;
  }
  // The format is shared state that outlasts the loop, which leaves it at 5.
  SetSmpteFormat(1);
  const std::pair<int32_t, const char*> texts[] = {{2, "Invalid Pointer Argument"},
                                                   {5, "File not found"},
                                                   {7, "Format not supported or other error."},
                                                   {10, "IGraphBuilder not supported"},
                                                   {14, "IMediaPosition not supported"},
                                                   {3, ""},
                                                   {15, ""}};
  for (const auto& [code, text] : texts) EXPECT_STREQ(VideoErrorText(code), text) << code;
  EXPECT_EQ(ShowVideoError(0), 0);
  EXPECT_EQ(ShowVideoError(1), 1);
  EXPECT_EQ(ShowVideoError(20), 20);
}

}  // namespace
}  // namespace orvandel
