// The movie layer over the test's own movies (made with the ffmpeg tool,
// each frame showing its number): RenderFile's answers and every refusal,
// durations and sizes, the cued first frame, exact seeks, the clocked
// position, the audio renderer taken out, and the video window showing
// the frame of the current position.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "host/dshow/filter_graph.h"
#include "host/dsound/audio_output.h"
#include "host/gdi.h"
#include "host/kernel/clock.h"
#include "host/user/paint.h"
#include "host/user/window_calls.h"
#include "tests/host/movie_test_support.h"
#include "tests/host/window_test_support.h"

namespace host {
namespace {

namespace fs = std::filesystem;
using movie_testing::FrameNumberOf;
using movie_testing::MakeMovie;
using movie_testing::MovieSpec;

struct MovieCase {
  const char* name;
  MovieSpec spec;
  double fps;
  bool audio;
};
const MovieCase kMovies[] = {
    {"mpeg4.avi", {50, "25", "mpeg4", nullptr, 12}, 25.0, false},
    {"mpeg4-pcm.avi", {50, "25", "mpeg4", "pcm_s16le", 12}, 25.0, true},
    {"mpeg4-aac.mp4", {48, "24", "mpeg4", "aac", 12}, 24.0, true},
    {"mjpeg.mov", {60, "30000/1001", "mjpeg", nullptr, 12}, 30000.0 / 1001.0, false},
    {"mjpeg-pcm.mov", {60, "30000/1001", "mjpeg", "pcm_s16le", 12}, 30000.0 / 1001.0, true},
};

class MovieLayerTest : public testing_support::WindowTest {
 protected:
  static void SetUpTestSuite() {
    dir_ = fs::temp_directory_path() / ("orvandel-movies-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    if (!MovieDecodingBuiltIn() || !movie_testing::HaveFfmpegTool()) return;
    for (const MovieCase& m : kMovies) made_ &= MakeMovie((dir_ / m.name).string(), m.spec);
  }
  static void TearDownTestSuite() { fs::remove_all(dir_); }
  void SetUp() override {
    WindowTest::SetUp();
    if (!MovieDecodingBuiltIn()) GTEST_SKIP() << "built without movie decoding";
    if (!movie_testing::HaveFfmpegTool()) GTEST_SKIP() << "no ffmpeg tool to make the movies";
    ASSERT_TRUE(made_);
  }
  static std::string Path(const std::string& name) { return (dir_ / name).string(); }
  std::unique_ptr<FilterGraph> Graph(const std::string& path, HRESULT* result) {
    HRESULT created = E_FAIL;
    std::unique_ptr<FilterGraph> g = CoCreateFilterGraph(&created);
    EXPECT_EQ(created, S_OK);
    *result = g ? g->RenderFile(path) : E_FAIL;
    return g;
  }
  static int FrameOf(FilterGraph& g) {
    MovieFrame f;
    if (!g.CurrentFrame(&f)) return -2;
    return FrameNumberOf(f.pixels, f.width, f.height);
  }
  static void SeekMs(FilterGraph& g, int64_t ms) {
    int64_t at = ms * 10000;
    ASSERT_EQ(g.SetPositions(&at, AM_SEEKING_AbsolutePositioning, &at, AM_SEEKING_NoPositioning), S_OK);
  }

  static inline fs::path dir_;
  static inline bool made_ = true;
};

TEST_F(MovieLayerTest, EachMovieRendersWithItsDurationSizeAndFirstFrame) {
  for (const MovieCase& m : kMovies) {
    SCOPED_TRACE(m.name);
    HRESULT r = E_FAIL;
    std::unique_ptr<FilterGraph> g = Graph(Path(m.name), &r);
    ASSERT_EQ(r, S_OK);
    int32_t w = 0, h = 0;
    EXPECT_EQ(g->get_Width(&w), S_OK);
    EXPECT_EQ(g->get_Height(&h), S_OK);
    EXPECT_EQ(w, movie_testing::kMovieWidth);
    EXPECT_EQ(h, movie_testing::kMovieHeight);
    EXPECT_EQ(g->SetTimeFormat(TIME_FORMAT_MEDIA_TIME), S_OK);
    int64_t duration = 0;
    ASSERT_EQ(g->GetDuration(&duration), S_OK);
    const double seconds = m.spec.frames / m.fps;
    // Within two frames of the frames' span (a sound track may run a
    // little longer).
    EXPECT_NEAR(static_cast<double>(duration) / 1e7, seconds, 2.0 / m.fps + (m.audio ? 0.1 : 0.0));
    EXPECT_NEAR(g->Source()->FrameRate(), m.fps, 0.01);
    EXPECT_EQ(g->Source()->HasAudio(), m.audio);
    // Cued on its first frame.
    EXPECT_EQ(FrameOf(*g), 0);
    // A second file into the same graph is refused.
    EXPECT_EQ(g->RenderFile(Path(m.name)), E_UNEXPECTED);
  }
}

TEST_F(MovieLayerTest, SeeksAreExactForwardAndBack) {
  for (const MovieCase& m : kMovies) {
    SCOPED_TRACE(m.name);
    HRESULT r = E_FAIL;
    std::unique_ptr<FilterGraph> g = Graph(Path(m.name), &r);
    ASSERT_EQ(r, S_OK);
    const int last = m.spec.frames - 1;
    // Frame k is shown from k / fps on: a table of targets in the middle
    // of frames, across key frames, backwards and forwards.
    for (int k : {0, 1, 11, 12, 13, 40, 5, 24, 23, last, 2, last - 1, 0}) {
      const double ms = (k + 0.5) * 1000.0 / m.fps;
      SeekMs(*g, static_cast<int64_t>(ms));
      int64_t at = 0;
      ASSERT_EQ(g->GetCurrentPosition(&at), S_OK);
      EXPECT_EQ(at, static_cast<int64_t>(ms) * 10000);
      EXPECT_EQ(FrameOf(*g), k) << "at " << ms << " ms";
    }
    // Beyond the end: held to the duration, the last frame.
    int64_t duration = 0;
    g->GetDuration(&duration);
    int64_t far = duration + 50'000'000;
    g->SetPositions(&far, AM_SEEKING_AbsolutePositioning, nullptr, AM_SEEKING_NoPositioning);
    int64_t at = 0;
    g->GetCurrentPosition(&at);
    EXPECT_EQ(at, duration);
    EXPECT_EQ(FrameOf(*g), last);
    int64_t before = -5'000'000;
    g->SetPositions(&before, AM_SEEKING_AbsolutePositioning, nullptr, AM_SEEKING_NoPositioning);
    EXPECT_EQ(FrameOf(*g), 0);
  }
}

TEST_F(MovieLayerTest, ThePositionFollowsTheHostClockWhileRunning) {
  HRESULT r = E_FAIL;
  std::unique_ptr<FilterGraph> g = Graph(Path("mpeg4.avi"), &r);
  ASSERT_EQ(r, S_OK);
  EXPECT_EQ(g->Run(), S_OK);
  EXPECT_EQ(g->State(), FilterState::kRunning);
  AdvanceVirtualClock(1'000'000);
  int64_t at = 0;
  g->GetCurrentPosition(&at);
  EXPECT_EQ(at, 10'000'000);
  EXPECT_EQ(FrameOf(*g), 25);
  EXPECT_EQ(g->Pause(), S_OK);
  AdvanceVirtualClock(500'000);
  g->GetCurrentPosition(&at);
  EXPECT_EQ(at, 10'000'000);  // paused: held
  SeekMs(*g, 400);
  g->Run();
  AdvanceVirtualClock(200'000);
  g->GetCurrentPosition(&at);
  EXPECT_EQ(at, 6'000'000);
  EXPECT_EQ(FrameOf(*g), 15);
  // Running past the end stays at the end.
  AdvanceVirtualClock(5'000'000);
  int64_t duration = 0;
  g->GetDuration(&duration);
  g->GetCurrentPosition(&at);
  EXPECT_EQ(at, duration);
  EXPECT_EQ(g->Stop(), S_OK);
  EXPECT_EQ(g->State(), FilterState::kStopped);
}

TEST_F(MovieLayerTest, TheAudioRendererCanBeTakenOut) {
  HRESULT r = E_FAIL;
  std::unique_ptr<FilterGraph> g = Graph(Path("mpeg4-pcm.avi"), &r);
  ASSERT_EQ(r, S_OK);
  ASSERT_TRUE(g->Source()->HasAudio());
  // A filter with exactly one pin, an input whose connection is "auds".
  int disconnected = 0;
  for (BaseFilter* f : g->EnumFilters()) {
    std::vector<Pin*> pins = f->EnumPins();
    if (pins.size() != 1 || pins[0]->Direction() != PINDIR_INPUT) continue;
    std::string major;
    if (pins[0]->ConnectionMajorType(&major) == S_OK && major == "auds") {
      EXPECT_EQ(pins[0]->Disconnect(), S_OK);
      ++disconnected;
      EXPECT_EQ(pins[0]->ConnectionMajorType(&major), VFW_E_NOT_CONNECTED);
    }
  }
  EXPECT_EQ(disconnected, 1);
  EXPECT_FALSE(g->Source()->HasAudio());
  EXPECT_EQ(FrameOf(*g), 0);  // the picture plays on
  // A movie without sound has no audio renderer.
  std::unique_ptr<FilterGraph> silent = Graph(Path("mpeg4.avi"), &r);
  ASSERT_EQ(r, S_OK);
  EXPECT_EQ(silent->EnumFilters().size(), 2u);
}

// The capture's left channel.
std::vector<int16_t> CapturedLeft(const std::string& path) {
  std::vector<uint8_t> bytes = movie_testing::FileBytes(path);
  std::vector<int16_t> left;
  for (size_t i = 44; i + 4 <= bytes.size(); i += 4) {
    int16_t v = 0;
    std::memcpy(&v, &bytes[i], 2);
    left.push_back(v);
  }
  return left;
}

// Loudest sample in [from, to) frames.
int PeakIn(const std::vector<int16_t>& s, size_t from, size_t to) {
  int peak = 0;
  for (size_t i = from; i < std::min(to, s.size()); ++i) peak = std::max(peak, std::abs(static_cast<int>(s[i])));
  return peak;
}

// The first frame at or after `from` louder than a tenth of the tone.
size_t OnsetAfter(const std::vector<int16_t>& s, size_t from) {
  for (size_t i = from; i < s.size(); ++i)
    if (std::abs(static_cast<int>(s[i])) > 400) return i;
  return s.size();
}

// How like the movie's tone (440 Hz, 1/8 of full scale) at movie time
// `seconds` the frames from `at` on are: the normalised correlation over
// 0.1 s.
double LikeTheToneAt(const std::vector<int16_t>& s, size_t at, double seconds) {
  double dot = 0, a = 0, b = 0;
  for (size_t n = 0; n < 4800 && at + n < s.size(); ++n) {
    const double want = std::sin(2 * M_PI * 440.0 * (seconds + static_cast<double>(n) / 48000.0));
    dot += want * s[at + n];
    a += want * want;
    b += static_cast<double>(s[at + n]) * s[at + n];
  }
  return a > 0 && b > 0 ? dot / std::sqrt(a * b) : 0;
}

// The movie's sound is heard while the graph runs, from the position it
// runs from: silent before Run, during a pause and after Stop, the tone
// again from a seek's time, in each container and sound format.
TEST_F(MovieLayerTest, TheSoundFollowsRunPauseAndSeek) {
  // The PCM tracks sound sample for sample at the movie's time; the AAC
  // track's encoder delay shifts its tone by a part of a period (its
  // timing is held to the onsets).
  struct Case {
    const char* name;
    double lag;       // seconds
    int peakMargin;   // the coded track's overshoot
    double likeness;  // the least correlation with the tone
  };
  const Case cases[] = {{"mpeg4-pcm.avi", 0, 60, 0.98},
                        {"mpeg4-aac.mp4", 27 / 48000.0, 800, 0.75},
                        {"mjpeg-pcm.mov", 0, 60, 0.98}};
  for (const Case& c : cases) {
    const char* name = c.name;
    const double lag = c.lag;
    SCOPED_TRACE(name);
    StartNullAudioForTesting(48000, 256);
    const std::string capture = Path(std::string(name) + ".wav");
    ASSERT_TRUE(StartAudioCapture(capture));
    const int64_t t0 = ClockMicros();
    HRESULT r = E_FAIL;
    std::unique_ptr<FilterGraph> g = Graph(Path(name), &r);
    ASSERT_EQ(r, S_OK);
    ASSERT_NE(g->Sound(), nullptr);
    AdvanceVirtualClock(200'000);
    const int64_t runAt = ClockMicros() - t0;
    g->Run();
    AdvanceVirtualClock(1'000'000);
    g->Pause();
    AdvanceVirtualClock(300'000);
    SeekMs(*g, 730);
    const int64_t resumeAt = ClockMicros() - t0;
    g->Run();
    AdvanceVirtualClock(500'000);
    g->Stop();
    AdvanceVirtualClock(300'000);
    StopAudioCapture();
    const std::vector<int16_t> s = CapturedLeft(capture);
    auto frame = [](int64_t micros) { return static_cast<size_t>(micros * 48 / 1000); };
    ASSERT_GT(s.size(), frame(2'200'000));
    // Silent before Run.
    EXPECT_EQ(PeakIn(s, 0, frame(runAt)), 0);
    // The tone from the movie's start while running.
    const size_t first = OnsetAfter(s, frame(runAt));
    EXPECT_LT(first, frame(runAt + 20'000));
    // The tone at 1/8 of full scale, the mono track at -3 dB a channel.
    EXPECT_NEAR(PeakIn(s, first, first + 4800), 2896, c.peakMargin);
    EXPECT_GT(LikeTheToneAt(s, first + 4800, 0.1 + lag), c.likeness);
    // Silent while paused (after the one period the mixer had taken).
    EXPECT_EQ(PeakIn(s, frame(runAt + 1'020'000), frame(resumeAt)), 0);
    // From the seek's time after the second Run.
    const size_t again = OnsetAfter(s, frame(resumeAt));
    EXPECT_LT(again, frame(resumeAt + 20'000));
    EXPECT_GT(LikeTheToneAt(s, again, 0.73 + lag), c.likeness);
    // Silent after Stop.
    EXPECT_EQ(PeakIn(s, frame(resumeAt + 520'000), s.size()), 0);
    g.reset();
    StopAudioOutput();
  }
}

// Without its audio renderer the movie plays silent.
TEST_F(MovieLayerTest, AMovieWithoutItsAudioRendererIsSilent) {
  StartNullAudioForTesting(48000, 256);
  const std::string capture = Path("silent.wav");
  ASSERT_TRUE(StartAudioCapture(capture));
  HRESULT r = E_FAIL;
  std::unique_ptr<FilterGraph> g = Graph(Path("mpeg4-pcm.avi"), &r);
  ASSERT_EQ(r, S_OK);
  ASSERT_NE(g->Sound(), nullptr);
  for (BaseFilter* f : g->EnumFilters())
    for (Pin* p : f->EnumPins())
      if (p->Direction() == PINDIR_INPUT) {
        std::string major;
        if (p->ConnectionMajorType(&major) == S_OK && major == "auds") p->Disconnect();
      }
  EXPECT_EQ(g->Sound(), nullptr);
  g->Run();
  AdvanceVirtualClock(1'000'000);
  EXPECT_EQ(FrameOf(*g), 25);  // the picture plays on
  g->Stop();
  StopAudioCapture();
  const std::vector<int16_t> s = CapturedLeft(capture);
  EXPECT_GT(s.size(), 40'000u);
  EXPECT_EQ(PeakIn(s, 0, s.size()), 0);
  g.reset();
  StopAudioOutput();
}

// The frames come from a queue decoded ahead on the graph's thread: every
// frame exact while playing on, no more than the queue's frames decoded
// ahead of the one shown, frames passed over counted as dropped, a jump
// back exact again.
TEST_F(MovieLayerTest, FramesAreDecodedAheadIntoABoundedQueue) {
  HRESULT r = E_FAIL;
  std::unique_ptr<FilterGraph> g = Graph(Path("mpeg4.avi"), &r);
  ASSERT_EQ(r, S_OK);
  EXPECT_EQ(g->Frames(), nullptr);
  EXPECT_EQ(FrameOf(*g), 0);
  ASSERT_NE(g->Frames(), nullptr);
  const size_t frameBytes = static_cast<size_t>(movie_testing::kMovieWidth) * movie_testing::kMovieHeight * 4;
  g->Run();
  for (int n = 1; n < 30; ++n) {
    AdvanceVirtualClock(40'000);
    EXPECT_EQ(FrameOf(*g), n);
  }
  EXPECT_EQ(g->Frames()->Dropped(), 0u);
  // The thread fills the queue and stops there.
  for (int i = 0; i < 200 && g->Source()->DecodedFrames() < 29u + kQueuedFrames; ++i) usleep(1000);
  usleep(20'000);
  EXPECT_LE(g->Source()->DecodedFrames(), 29u + kQueuedFrames + 1);
  EXPECT_GE(g->Frames()->Bytes(), frameBytes * 2);
  EXPECT_LE(g->Frames()->Bytes(), frameBytes * (kQueuedFrames + 1));
  // Three frames on at a time: two of every three are never shown.
  const uint64_t droppedBefore = g->Frames()->Dropped();
  for (int n = 32; n < 45; n += 3) {
    AdvanceVirtualClock(120'000);
    EXPECT_EQ(FrameOf(*g), n);
  }
  EXPECT_EQ(g->Frames()->Dropped() - droppedBefore, 10u);
  // Back to an earlier frame, and far ahead: exact.
  g->Pause();
  for (int n : {5, 40, 13, 0, 49}) {
    SeekMs(*g, n * 40 + 20);
    EXPECT_EQ(FrameOf(*g), n);
  }
}

// The sound track read on its own: a time before the movie's start gives
// that much silence first, the tone then from its first sample; reads at
// the end give what is left, then nothing; a movie without a track that
// decodes has none.
TEST_F(MovieLayerTest, TheSoundTrackReadsFromATime) {
  EXPECT_EQ(OpenMovieAudio(Path("mpeg4.avi"), 48000), nullptr);
  EXPECT_EQ(OpenMovieAudio(Path("missing.avi"), 48000), nullptr);
  EXPECT_EQ(OpenMovieAudio(Path("mpeg4-pcm.avi"), 100), nullptr);  // no such output rate
  std::unique_ptr<MovieAudio> audio = OpenMovieAudio(Path("mpeg4-pcm.avi"), 48000);
  ASSERT_NE(audio, nullptr);
  EXPECT_EQ(audio->Rate(), 48000);
  std::vector<int16_t> s(2 * 9600);
  ASSERT_TRUE(audio->Seek(-100'000));
  ASSERT_EQ(audio->Read(s.data(), 9600), 9600);
  for (size_t i = 0; i < 2 * 4800; ++i) ASSERT_EQ(s[i], 0) << i;
  // The movie's first samples: sin(0) = 0, then the tone (1/8 of full
  // scale, the mono track in both channels at -3 dB).
  int peak = 0;
  for (size_t i = 2 * 4800; i < s.size(); i += 2) {
    peak = std::max(peak, std::abs(static_cast<int>(s[i])));
    EXPECT_EQ(s[i], s[i + 1]);
  }
  const double level = 4096 / std::sqrt(2.0);
  EXPECT_NEAR(peak, level, 40);
  EXPECT_NEAR(s[2 * 4801], level * std::sin(2 * M_PI * 440.0 / 48000.0), 2);
  // The whole track (the movie's 2 s to its last coded frame), then 10 ms
  // before its end: 480 frames, then nothing.
  ASSERT_TRUE(audio->Seek(0));
  int64_t total = 0;
  for (int got; (got = audio->Read(s.data(), 9600)) > 0;) total += got;
  EXPECT_NEAR(static_cast<double>(total), 96000, 1100);
  ASSERT_TRUE(audio->Seek((total - 480) * 1'000'000 / 48000));
  EXPECT_NEAR(audio->Read(s.data(), 9600), 480, 2);
  EXPECT_EQ(audio->Read(s.data(), 9600), 0);
  // Read again from a time inside: as from the start plus that time.
  ASSERT_TRUE(audio->Seek(500'000));
  ASSERT_EQ(audio->Read(s.data(), 480), 480);
  EXPECT_NEAR(s[2 * 1], level * std::sin(2 * M_PI * 440.0 * (0.5 + 1.0 / 48000.0)), 2);
}

// The bytes of the "strf" chunk that follows the "auds" stream header.
size_t AudioFormatTagAt(const std::vector<uint8_t>& avi) {
  for (size_t i = 0; i + 80 < avi.size(); ++i) {
    if (std::memcmp(&avi[i], "strh", 4) == 0 && std::memcmp(&avi[i + 8], "auds", 4) == 0) {
      for (size_t j = i + 8; j + 8 < avi.size(); ++j)
        if (std::memcmp(&avi[j], "strf", 4) == 0) return j + 8;
    }
  }
  return 0;
}

TEST_F(MovieLayerTest, BadMoviesAreRefused) {
  std::vector<uint8_t> good = movie_testing::FileBytes(Path("mpeg4.avi"));
  ASSERT_GT(good.size(), 4000u);
  movie_testing::WriteFileBytes(Path("garbage.avi"), std::vector<uint8_t>(5000, 0x5A));
  movie_testing::WriteFileBytes(Path("cut-header.avi"), std::vector<uint8_t>(good.begin(), good.begin() + 100));
  // No video: a sound file.
  ASSERT_EQ(std::system(("ffmpeg -hide_banner -loglevel error -y -f lavfi -i sine=duration=1 -c:a aac \"" +
                         Path("sound-only.mp4") + "\"").c_str()),
            0);
  // Frames over 8192 pixels on a side.
  MovieSpec wide{2, "25", "mjpeg", nullptr, 1, 8200, 16};
  ASSERT_TRUE(MakeMovie(Path("wide.avi"), wide));
  // Playlists and concatenations naming another file, an image sequence,
  // and a playlist naming a local address the test listens on.
  const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(listener, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(::listen(listener, 4), 0);
  socklen_t length = sizeof address;
  ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
  const std::string url = "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/x.ts";
  std::ofstream(Path("list.m3u8")) << "#EXTM3U\n#EXT-X-TARGETDURATION:10\n#EXTINF:10,\n" << Path("mpeg4.avi")
                                   << "\n#EXT-X-ENDLIST\n";
  std::ofstream(Path("net.m3u8")) << "#EXTM3U\n#EXT-X-TARGETDURATION:10\n#EXTINF:10,\n" << url << "\n#EXT-X-ENDLIST\n";
  std::ofstream(Path("parts.ffconcat")) << "ffconcat version 1.0\nfile '" << Path("mpeg4.avi") << "'\n";
  ASSERT_EQ(std::system(("ffmpeg -hide_banner -loglevel error -y -f lavfi -i color=c=red:s=32x32:d=1 -frames:v 1 \"" +
                         Path("image.png") + "\"").c_str()),
            0);
  struct Case {
    const char* name;
    HRESULT want;
  };
  const Case cases[] = {
      {"missing.avi", VFW_E_NOT_FOUND},          {"garbage.avi", VFW_E_UNSUPPORTED_STREAM},
      {"cut-header.avi", VFW_E_UNSUPPORTED_STREAM}, {"sound-only.mp4", VFW_E_UNSUPPORTED_STREAM},
      {"wide.avi", VFW_E_UNSUPPORTED_STREAM},    {"list.m3u8", VFW_E_UNSUPPORTED_STREAM},
      {"net.m3u8", VFW_E_UNSUPPORTED_STREAM},    {"parts.ffconcat", VFW_E_UNSUPPORTED_STREAM},
      {"image.png", VFW_E_UNSUPPORTED_STREAM},   {"", VFW_E_NOT_FOUND},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HRESULT r = S_OK;
    std::unique_ptr<FilterGraph> g = Graph(c.name[0] ? Path(c.name) : std::string(""), &r);
    EXPECT_EQ(r, c.want);
    ASSERT_TRUE(g);
    EXPECT_EQ(g->Source(), nullptr);
    int32_t w = 0;
    EXPECT_EQ(g->get_Width(&w), E_UNEXPECTED);
    EXPECT_EQ(g->Run(), E_UNEXPECTED);
  }
  // Nothing connected to the address.
  timeval none{0, 0};
  fd_set ready;
  FD_ZERO(&ready);
  FD_SET(listener, &ready);
  EXPECT_EQ(::select(listener + 1, &ready, nullptr, nullptr, &none), 0);
  ::close(listener);

  // A sound track that cannot be decoded: the picture renders, the sound
  // does not.
  std::vector<uint8_t> sound = movie_testing::FileBytes(Path("mpeg4-pcm.avi"));
  const size_t tag = AudioFormatTagAt(sound);
  ASSERT_GT(tag, 0u);
  sound[tag] = 0x34;
  sound[tag + 1] = 0x12;  // an unknown format tag
  movie_testing::WriteFileBytes(Path("bad-sound.avi"), sound);
  HRESULT r = S_OK;
  std::unique_ptr<FilterGraph> g = Graph(Path("bad-sound.avi"), &r);
  EXPECT_EQ(r, VFW_S_AUDIO_NOT_RENDERED);
  ASSERT_TRUE(g && g->Source());
  EXPECT_FALSE(g->Source()->HasAudio());
  EXPECT_EQ(FrameOf(*g), 0);
}

// A header-only AVI of one 16 x 16 MJPEG stream without frames whose
// stream header says `length` units of `scale`/`rate` seconds.
std::vector<uint8_t> AviWithStreamLength(uint32_t scale, uint32_t rate, uint32_t length) {
  std::vector<uint8_t> out;
  out.reserve(256);
  auto word = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  auto tag = [&](const char* t) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(t[i]));
  };
  auto sizeAt = [&](size_t at) {
    const uint32_t size = static_cast<uint32_t>(out.size() - at - 4);
    for (int i = 0; i < 4; ++i) out[at + static_cast<size_t>(i)] = static_cast<uint8_t>(size >> (8 * i));
  };
  tag("RIFF");
  const size_t riff = out.size();
  word(0);
  tag("AVI ");
  tag("LIST");
  const size_t hdrl = out.size();
  word(0);
  tag("hdrl");
  tag("avih");
  word(56);
  for (uint32_t v : {40000u, 0u, 0u, 0x10u, 1u, 0u, 1u, 0u, 16u, 16u, 0u, 0u, 0u, 0u}) word(v);
  tag("LIST");
  const size_t strl = out.size();
  word(0);
  tag("strl");
  tag("strh");
  word(56);
  tag("vids");
  tag("MJPG");
  for (uint32_t v : {0u, 0u, 0u, scale, rate, 0u, length, 0u, 0u, 0u, 0u, 16u << 16 | 16u}) word(v);
  tag("strf");
  word(40);
  for (uint32_t v : {40u, 16u, 16u, 1u | 24u << 16, 0x47504A4Du, 0u, 0u, 0u, 0u, 0u}) word(v);
  sizeAt(strl);
  sizeAt(hdrl);
  tag("LIST");
  word(4);
  tag("movi");
  sizeAt(riff);
  return out;
}

// Headers whose durations do not fit the graph's units (about 292 000 years
// of microseconds, a tenth of that in 100-nanosecond units) or overflow
// the rescaling: the movie is taken to last at most its longest, and its
// duration and positions stay whole, non-negative numbers.
TEST_F(MovieLayerTest, AHeaderDurationPastTheLongestMovieIsCutToIt) {
  struct Case {
    const char* name;
    uint32_t scale, rate, length;
  };
  const Case cases[] = {
      {"long.avi", 2147, 1, 0xFFFFFFFFu},        // 9.2e18 microseconds
      {"overflow.avi", 0x7FFFFFFF, 1, 0xFFFFFFFFu},  // more than 64 bits hold
      {"plain.avi", 1, 25, 50},                    // two seconds
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    movie_testing::WriteFileBytes(Path(c.name), AviWithStreamLength(c.scale, c.rate, c.length));
    HRESULT r = E_FAIL;
    std::unique_ptr<FilterGraph> g = Graph(Path(c.name), &r);
    ASSERT_TRUE(g);
    if (r != S_OK) {
      EXPECT_EQ(r, VFW_E_UNSUPPORTED_STREAM);
      continue;
    }
    const bool plain = c.scale == 1;
    int64_t duration = -1;
    ASSERT_EQ(g->GetDuration(&duration), S_OK);
    EXPECT_EQ(duration, plain ? int64_t{20'000'000} : kMovieMaxDurationMicros * 10);
    for (int64_t at : {INT64_MAX, duration, duration / 2, int64_t{-1}}) {
      int64_t position = at;
      ASSERT_EQ(g->SetPositions(&position, AM_SEEKING_AbsolutePositioning, nullptr, AM_SEEKING_NoPositioning), S_OK);
      int64_t now = -1;
      ASSERT_EQ(g->GetCurrentPosition(&now), S_OK);
      EXPECT_GE(now, 0);
      EXPECT_LE(now, duration);
    }
  }
}

TEST_F(MovieLayerTest, AMovieCutInTheMiddlePlaysToTheCutAndHoldsItsLastFrame) {
  // An AVI cut at half its bytes: the frames before the cut, no index.
  std::vector<uint8_t> avi = movie_testing::FileBytes(Path("mpeg4.avi"));
  movie_testing::WriteFileBytes(Path("cut.avi"), std::vector<uint8_t>(avi.begin(), avi.begin() + avi.size() / 2));
  HRESULT r = E_FAIL;
  std::unique_ptr<FilterGraph> g = Graph(Path("cut.avi"), &r);
  ASSERT_EQ(r, S_OK);
  SeekMs(*g, 100);
  EXPECT_EQ(FrameOf(*g), 2);
  // Beyond the cut: the last frame there is, again and again.
  SeekMs(*g, 1900);
  const int held = FrameOf(*g);
  EXPECT_GT(held, 5);
  EXPECT_LT(held, 49);
  SeekMs(*g, 1950);
  EXPECT_EQ(FrameOf(*g), held);
}

TEST_F(MovieLayerTest, TheVideoWindowShowsTheFrameOfThePositionAtItsSize) {
  testing_support::RegisterTestClass("MovieOwner", 0, 0, &testing_support::LoggingProc, COLOR_WINDOW + 1);
  HWND owner = MakeTopLevel("MovieOwner", "owner", RECT{10, 10, 600, 500});
  ASSERT_NE(owner, 0u);
  HRESULT r = E_FAIL;
  std::unique_ptr<FilterGraph> g = Graph(Path("mpeg4.avi"), &r);
  ASSERT_EQ(r, S_OK);
  EXPECT_EQ(g->put_WindowStyle(WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN), S_OK);
  EXPECT_EQ(g->put_Owner(owner), S_OK);
  ASSERT_NE(g->VideoWindow(), 0u);
  EXPECT_EQ(GetParent(g->VideoWindow()), owner);
  // Twice the native size.
  EXPECT_EQ(g->SetWindowPosition(0, 0, 320, 240), S_OK);
  EXPECT_EQ(g->put_WindowState(SW_SHOW), S_OK);
  auto shown = [&]() {
    automation::RunUntilIdle();
    HDC dc = GetDC(g->VideoWindow());
    std::vector<uint32_t> px(320 * 240);
    for (int y = 0; y < 240; ++y)
      for (int x = 0; x < 320; ++x) {
        const COLORREF c = GetPixel(dc, x, y);
        px[static_cast<size_t>(y * 320 + x)] = ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
      }
    ReleaseDC(g->VideoWindow(), dc);
    return FrameNumberOf(px, 320, 240);
  };
  EXPECT_EQ(shown(), 0);
  SeekMs(*g, 500);
  EXPECT_EQ(shown(), 12);
  // Running: after a second of virtual time the window shows 25 frames on.
  g->Run();
  AdvanceVirtualClock(1'000'000);
  EXPECT_EQ(shown(), 37);
  g->Pause();
  EXPECT_EQ(g->put_Owner(0), S_OK);
  EXPECT_EQ(g->VideoWindow(), 0u);
}

}  // namespace
}  // namespace host
