// End to end: the sample player window of a song opened from a MIDI file.
// A double click on a key row's file cell opens one Open dialog; the file
// chosen there is the key's, and the song is changed by it, so that Quit
// asks its question.  A press that reaches the window while the dialog is
// open (its owner waits) starts nothing.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "desktop_run.h"
#include "host/gdi/png.h"
#include "host/gdi/surface.h"
#include "host/user/metrics.h"
#include "host/user/window_constants.h"
#include "program_run.h"
#include "scripted_run.h"
#include "three_part_song.h"

// (A namespace of its own: the unity builds put the test files together.)
namespace sample_player_window_script_test {
namespace {

namespace fs = std::filesystem;
using orvandel::testing_support::Differing;
using orvandel::testing_support::FindProgram;
using orvandel::testing_support::ReadXwd;
using orvandel::testing_support::RunTool;
using orvandel::testing_support::Started;
using orvandel::testing_support::StartXvfb;

// A short mono 16-bit WAV file of a square wave.
std::vector<uint8_t> SquareWave() {
  const uint32_t rate = 48000, frames = 4800;
  std::vector<uint8_t> out;
  auto put32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  auto put16 = [&](uint16_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
  };
  out.insert(out.end(), {'R', 'I', 'F', 'F'});
  put32(36 + 2 * frames);
  out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  put32(16);
  put16(1);
  put16(1);
  put32(rate);
  put32(2 * rate);
  put16(2);
  put16(16);
  out.insert(out.end(), {'d', 'a', 't', 'a'});
  put32(2 * frames);
  for (uint32_t i = 0; i < frames; ++i) put16(static_cast<uint16_t>((i / 50) % 2 ? 8000 : -8000));
  return out;
}

size_t Count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
  return n;
}

class SamplePlayerWindowScriptTest : public orvandel::testing_support::ScriptedRunTest {
 protected:
  SamplePlayerWindowScriptTest() : ScriptedRunTest("orvandel-sample-player-window") {}
  void SetUp() override {
    ScriptedRunTest::SetUp();
    const std::vector<uint8_t> song = orvandel::testing_support::three_part_song::SourceFile();
    std::ofstream(dir_ / "Three.MID", std::ios::binary)
        .write(reinterpret_cast<const char*>(song.data()), static_cast<std::streamsize>(song.size()));
    const std::vector<uint8_t> wave = SquareWave();
    std::ofstream(dir_ / "click.wav", std::ios::binary)
        .write(reinterpret_cast<const char*>(wave.data()), static_cast<std::streamsize>(wave.size()));
  }
};

// The first row's file cell (the top key's), in the window's client pixels.
constexpr char kFileCell[] = "140 20";

TEST_F(SamplePlayerWindowScriptTest, ADoubleClickOpensOneDialogAndTheChosenFileMakesQuitAsk) {
  orvandel::testing_support::ProgramRun run = RunScript(std::string(
      "wait 300\n"
      "menu \"ORVANDEL \" \"Options/WavePlayer...\"\n"
      "wait 300\n"
      "document expect-unchanged\n"
      "in \"WAVE\" dblclick ") + kFileCell + "\n"
      "wait 300\n"
      "expect-active \"Open\"\n"
      // A press on the window under the dialog reaches nothing.
      "in \"WAVE\" click " + kFileCell + "\n"
      "wait 300\n"
      "choose-file \"click.wav\"\n"
      "wait 300\n"
      "log chosen\n"
      "list\n"
      "document expect-changed\n"
      "key ctrl+q\n"
      "wait 300\n"
      "press \"Don't save\"\n"
      "wait 300\n",
      "Three.MID");
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(Count(run.output, "common-dialog open"), 1u) << run.output;
  // No dialog is left once the file is chosen, until Quit asks.
  const size_t chosen = run.output.find("chosen\n");
  const size_t asked = run.output.find("alert [2][Save Changes to \"");
  ASSERT_NE(chosen, std::string::npos) << run.output;
  ASSERT_NE(asked, std::string::npos) << run.output;
  ASSERT_LT(chosen, asked) << run.output;
  EXPECT_EQ(run.output.substr(chosen, asked - chosen).find("#32770"), std::string::npos) << run.output;
}

// The box of the window "WAVE" from a scripted run's `list` line.
struct Box {
  int x = 0, y = 0, w = 0, h = 0;
};
std::optional<Box> WaveBox(const std::string& output) {
  const size_t at = output.find("\"WAVE\" MdiChild ");
  Box b;
  if (at == std::string::npos ||
      std::sscanf(output.c_str() + at, "\"WAVE\" MdiChild %d,%d %dx%d", &b.x, &b.y, &b.w, &b.h) != 4)
    return std::nullopt;
  return b;
}

// The screen point of the first row's file cell, from a scripted run's
// `list` line of the window "WAVE" (its frame, then its client pixels).
std::optional<std::pair<int, int>> FileCellOnScreen(const std::string& output) {
  const size_t at = output.find("\"WAVE\" MdiChild ");
  int x = 0, y = 0;
  if (at == std::string::npos || std::sscanf(output.c_str() + at, "\"WAVE\" MdiChild %d,%d", &x, &y) != 2)
    return std::nullopt;
  const int frameX = host::GetSystemMetrics(host::SM_CXFRAME);
  const int frameY = host::GetSystemMetrics(host::SM_CYFRAME) + host::GetSystemMetrics(host::SM_CYCAPTION);
  return std::make_pair(x + frameX + 140, y + frameY + 20);
}

// The program on the desktop (real time, the X11 presenter), opening
// `file`, its automation log printed at its end into `log`.
pid_t StartOnDisplay(const fs::path& dir, const std::string& display, const fs::path& home, const fs::path& log) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (::chdir(dir.c_str()) != 0) ::_exit(127);
    ::setenv("DISPLAY", display.c_str(), 1);
    ::setenv("ORVANDEL_HOME", home.c_str(), 1);
    ::setenv("ORVANDEL_MIDI", "virtual", 1);
    ::setenv("ORVANDEL_AUDIO", "null", 1);
    const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(out, 1);
    ::dup2(out, 2);
    ::execl(ORVANDEL_PROGRAM, ORVANDEL_PROGRAM, "--print-log", "Three.MID", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  return pid;
}

// The started program: killed at the end of the scope unless it ended.
struct StartedProgram {
  pid_t pid = 0;
  bool ended = false;
  StartedProgram(const StartedProgram&) = delete;
  StartedProgram& operator=(const StartedProgram&) = delete;
  explicit StartedProgram(pid_t p) : pid(p) {}
  ~StartedProgram() {
    if (ended || pid <= 0) return;
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
  }
  // Waits (`seconds` at most) for its end: its exit code, -1 while it
  // still runs.
  int WaitForEnd(int seconds) {
    for (int i = 0; i < seconds * 50 && !ended; ++i) {
      int status = 0;
      if (::waitpid(pid, &status, WNOHANG) == pid) {
        ended = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -2;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return -1;
  }
};

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// On the desktop, with the mouse and keys: a double click on the file cell
// opens one dialog, drawn in front (the Open dialog is the active window,
// so the typed name goes into it); the chosen file makes Ctrl+Q ask its
// question, whose "Don't save" ends the program.  In a second start a
// SIGTERM with the Open dialog up cancels it and quits the normal way.
TEST_F(SamplePlayerWindowScriptTest, OnTheDesktopOneDialogOpensAndQuitAndSigtermStillWork) {
#ifndef ORVANDEL_HAVE_X11
  GTEST_SKIP() << "built without the X11 presenter (no libX11 headers)";
#endif
  const std::optional<std::string> xvfb = FindProgram("Xvfb"), xdotool = FindProgram("xdotool");
  if (!xvfb || !xdotool) GTEST_SKIP() << "needs Xvfb and xdotool (./dev installs them)";
  const std::optional<std::string> xwd = FindProgram("xwd");
  if (!xwd) GTEST_SKIP() << "needs xwd (./dev installs it)";
  const std::string shot = (dir_ / "wave.png").string();
  orvandel::testing_support::ProgramRun scripted = RunScript(
      "wait 300\n"
      "menu \"ORVANDEL \" \"Options/WavePlayer...\" keys\n"
      "wait 300\n"
      "list\n"
      "screenshot " + shot + "\n",
      "Three.MID");
  ASSERT_EQ(scripted.exitCode, 0) << scripted.output;
  const std::optional<std::pair<int, int>> cell = FileCellOnScreen(scripted.output);
  const std::optional<Box> wave = WaveBox(scripted.output);
  ASSERT_TRUE(cell && wave) << scripted.output;
  host::Surface expected;
  ASSERT_TRUE(host::ReadSurfacePng(shot, &expected));
  const std::string at = std::to_string(cell->first) + " " + std::to_string(cell->second);

  std::optional<Started> server;
  const std::string display = StartXvfb(*xvfb, &server);
  ASSERT_FALSE(display.empty()) << "Xvfb did not start";
  auto xdo = [&](const std::string& words) {
    RunTool(display, *xdotool + " " + words);
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
  };
  // Starts the program, waits until it serves its DDE service and opens
  // the sample player window with Alt+O, W.
  auto start = [&](const fs::path& home, const fs::path& log) {
    fs::create_directories(home);
    const pid_t pid = StartOnDisplay(dir_, display, home, log);
    for (int i = 0; i < 400 && !fs::exists(home / "dde" / "orvandel.sock"); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
    std::this_thread::sleep_for(std::chrono::milliseconds(3000));
    std::string window;
    for (int i = 0; i < 50 && window.empty(); ++i) {
      std::istringstream found(RunTool(display, *xdotool + " search --class orvandel"));
      found >> window;
      if (window.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    if (!window.empty()) xdo("windowfocus " + window);
    // Alt+O, W until the desktop shows the window as the scripted run did
    // (its title bar and header row).
    const std::string xwdFile = (dir_ / "desktop.xwd").string();
    for (int attempt = 0; attempt < 5; ++attempt) {
      xdo("key alt+o");
      xdo("key w");
      host::Surface shown;
      if (!RunTool(display, *xwd + " -silent -id " + window + " -out '" + xwdFile + "' && echo ok").empty() &&
          ReadXwd(xwdFile, &shown) && Differing(shown, expected, wave->x, wave->y, wave->x + wave->w, wave->y + 40) < 40)
        break;
      xdo("key Escape");
      xdo("key Escape");
    }
    return pid;
  };

  {
    const fs::path log = dir_ / "first.log";
    StartedProgram program(start(dir_ / "desktop-home-1", log));
    xdo("mousemove " + at + " click --repeat 2 --delay 80 1");
    xdo("type click.wav");
    xdo("key Return");
    xdo("key ctrl+q");
    xdo("key d");  // "Don't save"
    EXPECT_EQ(program.WaitForEnd(10), 0) << ReadAll(log);
    const std::string output = ReadAll(log);
    EXPECT_EQ(Count(output, "common-dialog open"), 1u) << output;
    EXPECT_NE(output.find("alert [2][Save Changes to \""), std::string::npos) << output;
  }
  {
    const fs::path log = dir_ / "second.log";
    StartedProgram program(start(dir_ / "desktop-home-2", log));
    xdo("mousemove " + at + " click --repeat 2 --delay 80 1");
    ::kill(program.pid, SIGTERM);
    EXPECT_EQ(program.WaitForEnd(10), 0) << ReadAll(log);
    const std::string output = ReadAll(log);
    EXPECT_EQ(Count(output, "common-dialog open"), 1u) << output;
  }
}

}  // namespace
}  // namespace sample_player_window_script_test
