// The video window over a song and a movie made here: it opens the stored
// movie (a SMPTE start of 0 becoming bar 1's time), shows the frame of the
// song's time minus the start after a locate, runs and pauses with the
// song (a start before the SMPTE start running the movie late), corrects a
// drift beyond 200 ms only, and closes its movie with itself; a movie that
// cannot be opened shows its error, empties the path and closes the window.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "engine/engine_clock.h"
#include "engine/song_activation.h"
#include "forms/form_tree.h"
#include "host/automation/script.h"
#include "host/kernel/clock.h"
#include "host/user/dialog_manager.h"
#include "host/user/window_calls.h"
#include "host/user/window_constants.h"
#include "media/movie_player.h"
#include "media/windows/video_settings_dialog.h"
#include "media/windows/video_window.h"
#include "platform/deferred_calls.h"
#include "platform/form_dialogs.h"
#include "platform/song_pointers.h"
#include "platform/window_types.h"
#include "song/list_item.h"
#include "song/list_items.h"
#include "song/song_header.h"
#include "song/tempo_map.h"
#include "tests/engine/windows/program_window_fixture.h"
#include "tests/host/movie_test_support.h"

namespace orvandel {
namespace {

namespace fs = std::filesystem;
constexpr int32_t kBar1 = 0x960000;
constexpr int32_t kBar = 0xF0000;  // a 4/4 bar: 2 s at 120 BPM

class VideoWindowTest : public testing::ProgramWindowFixture {
 protected:
  void SetUp() override {
    ProgramWindowFixture::SetUp();
    if (!host::MovieDecodingBuiltIn()) GTEST_SKIP() << "built without movie decoding";
    if (!host::movie_testing::HaveFfmpegTool()) GTEST_SKIP() << "no ffmpeg tool to make the movies";
    dir_ = home_ / "movies";
    fs::create_directories(dir_);
    ASSERT_TRUE(host::movie_testing::MakeMovie(Path("film.avi"), {150, "25", "mpeg4", nullptr, 25}));
    SetSmpteFormat(1);
  }
  void CloseWindows() override {
    if (WindowRecord* r = VideoWindow()) CloseWindowRecord(r);
  }
  void ResetWindowState() override { SetPlayingSong(0); }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }

  WindowRecord* OpenStored(const std::string& path) {
    VideoSettingsRef s = GetVideoSettings();
    EXPECT_TRUE(s);
    EXPECT_TRUE(s.SetPath(path));
    OpenMovieAgain();
    host::automation::RunUntilIdle();
    return VideoWindow();
  }
  static int Shown(WindowRecord* r) {
    VideoWindowState* st = VideoStateOf(r);
    if (!st || !st->player) return -3;
    host::MovieFrame f;
    if (!st->player->Graph()->CurrentFrame(&f)) return -2;
    return host::movie_testing::FrameNumberOf(f.pixels, f.width, f.height);
  }
  void Locate(WindowRecord* r, int32_t position) {
    SongHeaderRef(song).SetPosition(position);
    SyncVideoPosition(r, 1);
  }
  fs::path dir_;
};

TEST_F(VideoWindowTest, TheStoredMovieOpensAndShowsTheFrameOfEachLocate) {
  WindowRecord* r = OpenStored(Path("film.avi"));
  ASSERT_NE(r, nullptr);
  VideoWindowState* st = VideoStateOf(r);
  ASSERT_NE(st, nullptr);
  ASSERT_NE(st->player, nullptr);
  EXPECT_TRUE(MovieOpen());
  // A SMPTE start of 0 became bar 1's time.
  EXPECT_EQ(GetVideoSettings().SmpteStart(), static_cast<int32_t>(PositionToTime(kBar1)));
  EXPECT_EQ(st->smpteStart, GetVideoSettings().SmpteStart());
  // Bar 1 shows the first frame, bar 2 (2 s on) frame 50, bar 3 frame 100.
  const std::pair<int32_t, int> locates[] = {{kBar1, 0}, {kBar1 + kBar, 50}, {kBar1 + 2 * kBar, 100},
                                             {kBar1 + kBar / 4, 12}, {kBar1, 0}};
  for (const auto& [position, frame] : locates) {
    Locate(r, position);
    EXPECT_EQ(Shown(r), frame) << std::hex << position;
  }
  // The window closes with its movie.
  CloseWindowRecord(r);
  host::automation::RunUntilIdle();
  EXPECT_EQ(VideoWindow(), nullptr);
  EXPECT_FALSE(MovieOpen());
}

TEST_F(VideoWindowTest, PlayRunsTheMovieStopPausesItAndOnlyARealDriftIsCorrected) {
  WindowRecord* r = OpenStored(Path("film.avi"));
  ASSERT_NE(r, nullptr);
  VideoPlayer* p = VideoStateOf(r)->player;
  ASSERT_NE(p, nullptr);
  Locate(r, kBar1 + kBar / 2);  // 1 s in: frame 25
  SetPlayingSong(song);
  SongHeaderRef(song).SetPlaying(1);
  SyncVideoPlayState(r);
  bool running = false;
  GetVideoState(p, &running);
  EXPECT_TRUE(running);
  host::AdvanceVirtualClock(1'000'000);
  EXPECT_EQ(Shown(r), 50);
  // The song 150 ms away: not corrected; 250 ms: corrected.
  int32_t before = 0;
  GetVideoPosition(p, &before);
  SongHeaderRef(song).SetPosition(kBar1 + kBar + kBar * 15 / 200);  // 2.15 s
  SyncVideoPosition(r, 0);
  int32_t after = 0;
  GetVideoPosition(p, &after);
  EXPECT_NEAR(after, before, 5);
  SongHeaderRef(song).SetPosition(kBar1 + kBar + kBar * 25 / 200);  // 2.25 s
  SyncVideoPosition(r, 0);
  GetVideoPosition(p, &after);
  EXPECT_EQ(after, 2250);
  // Stop: paused.
  SongHeaderRef(song).SetPlaying(0);
  SyncVideoPlayState(r);
  GetVideoState(p, &running);
  EXPECT_FALSE(running);
}

TEST_F(VideoWindowTest, APlayBeforeTheSmpteStartRunsTheMovieLate) {
  WindowRecord* r = OpenStored(Path("film.avi"));
  ASSERT_NE(r, nullptr);
  VideoPlayer* p = VideoStateOf(r)->player;
  // The movie starts at bar 3; the song plays from bar 2, 2 s before.
  VideoSettingsRef s = GetVideoSettings();
  s.SetSmpteStart(static_cast<int32_t>(PositionToTime(kBar1 + 2 * kBar)));
  VideoStateOf(r)->smpteStart = s.SmpteStart();
  Locate(r, kBar1 + kBar);
  int32_t ms = 0;
  GetVideoPosition(p, &ms);
  EXPECT_EQ(ms, -2000);
  SetPlayingSong(song);
  SongHeaderRef(song).SetPlaying(1);
  SyncVideoPlayState(r);
  host::AdvanceVirtualClock(1'000'000);
  GetVideoPosition(p, &ms);
  EXPECT_EQ(ms, -1000);
  EXPECT_EQ(Shown(r), 0);
  host::AdvanceVirtualClock(1'400'000);
  for (int i = 0; i < 2000 && p->Graph()->State() != host::FilterState::kRunning; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_EQ(Shown(r), 10);  // 400 ms after the start
  SongHeaderRef(song).SetPlaying(0);
  SyncVideoPlayState(r);
}

TEST_F(VideoWindowTest, ThePopupZoomsTheWindowOnTheNativeSize) {
  WindowRecord* r = OpenStored(Path("film.avi"));
  ASSERT_NE(r, nullptr);
  auto* tree = As<ButtonItem>(VideoPopupTree());
  ASSERT_EQ(tree->menu.size(), 5u);
  const char* labels[] = {" 0.5 Size", " Original Size", " 2x Size", "-", " Center"};
  for (size_t i = 0; i < 5; ++i) EXPECT_STREQ(As<MenuCommandItem>(tree->menu[i])->label.c_str(), labels[i]);
  struct Case {
    int arg, width, height;
  };
  // " Center" changes nothing: the size of the entry before it stays.
  const Case cases[] = {{2, 320, 240}, {0, 80, 60}, {1, 160, 120}, {2, 320, 240}, {9, 320, 240}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arg);
    auto* item = As<MenuCommandItem>(tree->menu[c.arg == 9 ? 4 : static_cast<size_t>(c.arg)]);
    item->command(item->value);
    host::RECT w{};
    host::GetWindowRect(r->window, &w);
    EXPECT_EQ(w.right - w.left, c.width);
    EXPECT_EQ(w.bottom - w.top, c.height);
  }
}

// Each movie that cannot be opened: its message box with the code's text,
// the path emptied, the window closed, the song's other settings kept.  A
// sound track that cannot be decoded fails only with the audio switch on.
TEST_F(VideoWindowTest, AMovieThatCannotOpenShowsItsErrorAndTheWindowCloses) {
  host::movie_testing::WriteFileBytes(Path("junk.avi"), std::vector<uint8_t>(4000, 0x42));
  ASSERT_TRUE(host::movie_testing::MakeMovie(Path("sound.avi"), {25, "25", "mpeg4", "pcm_s16le", 25}));
  std::vector<uint8_t> sound = host::movie_testing::FileBytes(Path("sound.avi"));
  std::vector<uint8_t> cut(sound.begin(), sound.begin() + 120);
  host::movie_testing::WriteFileBytes(Path("cut.avi"), cut);
  bool patched = false;
  for (size_t i = 0; i + 80 < sound.size() && !patched; ++i) {
    if (std::memcmp(&sound[i], "strh", 4) != 0 || std::memcmp(&sound[i + 8], "auds", 4) != 0) continue;
    for (size_t j = i + 8; j + 8 < sound.size(); ++j)
      if (std::memcmp(&sound[j], "strf", 4) == 0) {
        sound[j + 8] = 0x34;  // an unknown format tag
        sound[j + 9] = 0x12;
        patched = true;
        break;
      }
  }
  ASSERT_TRUE(patched);
  host::movie_testing::WriteFileBytes(Path("bad-sound.avi"), sound);
  struct Case {
    const char* name;
    bool audio;
    int32_t code;  // 0: it opens
  };
  const Case cases[] = {{"missing.avi", false, kVideoFileNotFound}, {"junk.avi", false, kVideoUnsupported},
                        {"cut.avi", false, kVideoUnsupported},      {"bad-sound.avi", true, kVideoAudioFailed},
                        {"bad-sound.avi", false, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VideoSettingsRef s = GetVideoSettings();
    s.SetAudioEnabled(c.audio);
    s.SetSmpteStart(12345);
    std::string error;
    auto script = host::automation::Script::Parse(
        "expect-dialog \"Video - Error !\"\nexpect-text -1 \"" + std::string(VideoErrorText(c.code)) +
            "\"\npress \"OK\"\n",
        &error);
    ASSERT_TRUE(script) << error;
    if (c.code) script->InstallAsIdleHandler();
    WindowRecord* r = OpenStored(Path(c.name));
    EXPECT_NE(r, nullptr);
    if (c.code == 0) {
      ASSERT_NE(VideoStateOf(r)->player, nullptr);
      EXPECT_EQ(VideoStateOf(r)->player->Graph()->Sound(), nullptr);  // silent
      EXPECT_EQ(Shown(r), 0);
      CloseWindowRecord(r);
      host::automation::RunUntilIdle();
      continue;
    }
    EXPECT_TRUE(script->Finished());
    EXPECT_FALSE(script->Failed());
    for (const std::string& line : script->LogLines()) ADD_FAILURE() << line;
    // Its close was queued: it goes when the idle hook runs the queue.
    RunDeferredCalls();
    host::automation::RunUntilIdle();
    EXPECT_EQ(VideoWindow(), nullptr);
    EXPECT_EQ(GetVideoSettings().Path(), "");
    EXPECT_EQ(GetVideoSettings().SmpteStart(), 12345);
    EXPECT_EQ(GetVideoSettings().AudioEnabled(), c.audio);
    EXPECT_FALSE(MovieOpen());
  }
}

TEST_F(VideoWindowTest, SettingsAreMadeOnFirstUseAndAShortItemGrows) {
  // An item of an older song, 100 bytes, its path in place.
  Ptr32 old = GetOrCreateObject(kGlobalObjectList, kVideoSettingsItem, 100);
  ASSERT_NE(old, 0u);
  std::memcpy(host::HostPtr(old + 2), "old.avi", 8);
  VideoSettingsRef s = GetVideoSettings();
  ASSERT_TRUE(s);
  EXPECT_EQ(ListItemRef(s.Address()).Size(), kVideoSettingsBytes);
  EXPECT_EQ(s.Path(), "old.avi");
  EXPECT_EQ(s.SmpteStart(), 0);  // the grown part is zero
  // A path of 260 characters does not fit with its zero: refused.
  EXPECT_FALSE(s.SetPath(std::string(260, 'a')));
  EXPECT_TRUE(s.SetPath(std::string(259, 'a')));
  // A field without a zero is ended inside it.
  std::memset(host::HostPtr(s.Address() + 2), 'b', kVideoPathBytes);
  VideoSettingsRef again = GetVideoSettings();
  EXPECT_EQ(again.Path(), std::string(259, 'b'));
}

// In every SMPTE format the movie position is the song time less the SMPTE
// start, in milliseconds: at locates, while playing and stopped, for a
// start before the SMPTE start and during a scrub.
TEST_F(VideoWindowTest, TheMovieFollowsTheSongInEverySmpteFormat) {
  for (uint8_t format = 0; format <= 5; ++format) {
    SCOPED_TRACE(static_cast<int>(format));
    SongHeaderRef(song).SetSmpteFormat(format);
    SetSmpteFormat(format);
    GetVideoSettings().SetSmpteStart(0);  // bar 1's time in this format
    WindowRecord* r = OpenStored(Path("film.avi"));
    ASSERT_NE(r, nullptr);
    VideoPlayer* p = VideoStateOf(r)->player;
    ASSERT_NE(p, nullptr);
    auto position = [&] {
      int32_t ms = 0;
      GetVideoPosition(p, &ms);
      return ms;
    };
    // The song time less the start, as the format counts its units.
    auto target = [&](int32_t songPosition) {
      const int64_t units = static_cast<int64_t>(PositionToTime(songPosition)) - VideoStateOf(r)->smpteStart;
      const double perSecond = format <= 3 ? 80.0 * (format == 0 ? 24 : format == 1 ? 25 : 30) : 2397.6;
      return static_cast<int32_t>(std::lround(static_cast<double>(units) * 1000.0 / perSecond));
    };
    // Locates.
    for (int32_t at : {kBar1 + kBar, kBar1 + kBar / 4, kBar1 + 2 * kBar}) {
      Locate(r, at);
      EXPECT_EQ(position(), target(at));
      EXPECT_NEAR(position(), static_cast<int64_t>(at - kBar1) * 2000 / kBar, 1);  // 120 BPM: a bar is 2 s
      EXPECT_EQ(Shown(r), position() * 25 / 1000);
    }
    // Play from bar 2 for 1 s, then Stop: held.
    Locate(r, kBar1 + kBar);
    SetPlayingSong(song);
    SongHeaderRef(song).SetPlaying(1);
    SyncVideoPlayState(r);
    host::AdvanceVirtualClock(1'000'000);
    EXPECT_EQ(position(), target(kBar1 + kBar) + 1000);
    SongHeaderRef(song).SetPlaying(0);
    SyncVideoPlayState(r);
    host::AdvanceVirtualClock(500'000);
    // Stopped, the player answers the position last asked for; the movie
    // itself holds where it was.
    int64_t held = 0;
    p->Graph()->GetCurrentPosition(&held);
    EXPECT_EQ(held / 10000, target(kBar1 + kBar) + 1000);
    EXPECT_EQ(Shown(r), (target(kBar1 + kBar) + 1000) * 25 / 1000);
    // A scrub moves the movie to the song at once, even within 200 ms.
    SetPositionLimit(kBar1 + 3 * kBar);
    SongHeaderRef(song).SetPosition(kBar1 + kBar + kBar / 20);  // 2.1 s
    SyncVideoPosition(r, 0);
    EXPECT_EQ(position(), target(kBar1 + kBar + kBar / 20));
    SetPositionLimit(kDefaultPositionLimit);
    // The SMPTE start at bar 2, the song played from bar 1: the movie
    // runs up from -2 s and starts from its first frame 2 s later.
    VideoSettingsRef settings = GetVideoSettings();
    settings.SetSmpteStart(static_cast<int32_t>(PositionToTime(kBar1 + kBar)));
    VideoStateOf(r)->smpteStart = settings.SmpteStart();
    Locate(r, kBar1);
    EXPECT_EQ(position(), target(kBar1));
    EXPECT_NEAR(position(), -2000, 1);
    SongHeaderRef(song).SetPlaying(1);
    SyncVideoPlayState(r);
    host::AdvanceVirtualClock(1'000'000);
    EXPECT_EQ(position(), target(kBar1) + 1000);
    host::AdvanceVirtualClock(1'500'000 - target(kBar1) - 2000);
    for (int i = 0; i < 2000 && p->Graph()->State() != host::FilterState::kRunning; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(Shown(r), 12);  // 500 ms after the movie's start
    SongHeaderRef(song).SetPlaying(0);
    SyncVideoPlayState(r);
    CloseWindowRecord(r);
    host::automation::RunUntilIdle();
    ASSERT_EQ(VideoWindow(), nullptr);
  }
}

// The control of a class in the dialog (the first), or 0.
host::HWND ControlOfClass(host::HWND dialog, const char* className) {
  for (host::HWND w = host::GetWindow(dialog, host::GW_CHILD); w; w = host::GetWindow(w, host::GW_HWNDNEXT)) {
    char name[32] = {};
    host::GetClassNameA(w, name, sizeof name);
    if (std::strcmp(name, className) == 0) return w;
  }
  return 0;
}

std::string ControlText(host::HWND w) {
  char text[64] = {};
  host::GetWindowTextA(w, text, sizeof text);
  return text;
}

void RunScript(const std::string& text) {
  std::string error;
  auto script = host::automation::Script::Parse(text, &error);
  ASSERT_TRUE(script) << error;
  script->RunToEnd();
  EXPECT_FALSE(script->Failed());
}

TEST_F(VideoWindowTest, TheSettingsDialogShowsTheStartAndMovesTheOpenMovieToATypedOne) {
  WindowRecord* r = OpenStored(Path("film.avi"));
  ASSERT_NE(r, nullptr);
  Locate(r, kBar1 + 2 * kBar);  // bar 3: 4 s after the start, frame 100
  ASSERT_EQ(Shown(r), 100);
  EXPECT_EQ(VideoCommand(3), 0);
  const host::HWND dialog = OpenFormWindow(VideoSettingsForm());
  ASSERT_NE(dialog, 0u);
  EXPECT_EQ(host::WindowText(dialog), kVideoSettingsTitle);
  // Its content is 250 x 70 pixels (the builder adds its margins).
  host::RECT box{};
  host::GetClientRect(dialog, &box);
  EXPECT_NEAR(box.right, kVideoSettingsWidth, 10);
  EXPECT_NEAR(box.bottom, kVideoSettingsHeight, 10);
  // A second "Video Settings..." brings the same dialog to the front.
  VideoCommand(3);
  EXPECT_EQ(OpenFormWindow(VideoSettingsForm()), dialog);
  const host::HWND field = ControlOfClass(dialog, "Edit");
  const host::HWND check = ControlOfClass(dialog, "Button");
  ASSERT_NE(field, 0u);
  ASSERT_NE(check, 0u);
  // The start shown is bar 1's time, as the time code shows it.
  char want[32] = {};
  FormatTimecode(want, GetVideoSettings().SmpteStart(), TimecodeSetting());
  EXPECT_EQ(ControlText(field), std::string(want).substr(0, kSmpteStartTextLength));
  // The start typed one bar (2 s) later: bar 3 now shows frame 50.
  const int32_t later = GetVideoSettings().SmpteStart() + 2 * 2000;
  char typed[32] = {};
  FormatTimecode(typed, later, TimecodeSetting());
  RunScript("set-text " + std::to_string(host::GetDlgCtrlID(field)) + " \"" + std::string(typed + 1) + "\"\n");
  EXPECT_EQ(GetVideoSettings().SmpteStart(), later);
  EXPECT_EQ(VideoStateOf(r)->smpteStart, later);
  EXPECT_EQ(Shown(r), 50);
  // The audio switch is stored at once; the open movie keeps its sound
  // choice until it is opened again.
  const bool audio = GetVideoSettings().AudioEnabled();
  EXPECT_EQ(host::IsDlgButtonChecked(dialog, host::GetDlgCtrlID(check)) != 0, audio);
  RunScript("press " + std::to_string(host::GetDlgCtrlID(check)) + "\n");
  EXPECT_EQ(GetVideoSettings().AudioEnabled(), !audio);
  EXPECT_EQ(Shown(r), 50);
  host::DestroyWindow(dialog);
}

TEST_F(VideoWindowTest, TheSettingsDialogNeedsASong) {
  EXPECT_EQ(VideoCommand(3 | 0x100), 1);
  CurrentSongScope none(0);
  EXPECT_EQ(VideoCommand(3 | 0x100), 0);
  VideoCommand(3);
  EXPECT_EQ(OpenFormWindow(VideoSettingsForm()), 0u);
}

}  // namespace
}  // namespace orvandel
