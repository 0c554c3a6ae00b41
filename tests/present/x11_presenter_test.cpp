// The X11 presenter on a real X server (Xvfb): the test program of
// presenter_child.h is shown on it, clicked and typed at through the server
// (xdotool), photographed (xwd) and closed as a window manager closes a
// window.  Skipped when the tools are missing or the presenter is not built.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "host/gdi/png.h"
#include "host/types.h"

#ifdef ORVANDEL_HAVE_X11
#include <X11/Xlib.h>
#endif

namespace {

namespace fs = std::filesystem;
using host::POINT;
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

std::optional<std::string> FindProgram(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path ? path : "/usr/bin:/bin");
  std::string dir;
  while (std::getline(dirs, dir, ':')) {
    fs::path candidate = fs::path(dir.empty() ? "." : dir) / name;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate.string();
  }
  return std::nullopt;
}

// A child process with its stdout on a pipe; killed when dropped.
class Child {
 public:
  Child(const std::vector<std::string>& argv, const std::vector<std::pair<std::string, std::string>>& env,
        int extraFd = -1) {
    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0) return;
    pid_t parent = ::getpid();
    pid_ = ::fork();
    if (pid_ == 0) {
      ::prctl(PR_SET_PDEATHSIG, SIGKILL);
      if (::getppid() != parent) ::_exit(127);
      ::dup2(out[1], 1);
      if (extraFd >= 0) ::fcntl(extraFd, F_SETFD, 0);  // inherited
      for (auto& [k, v] : env) ::setenv(k.c_str(), v.c_str(), 1);
      std::vector<char*> args;
      for (auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
      args.push_back(nullptr);
      ::execv(args[0], args.data());
      ::_exit(127);
    }
    ::close(out[1]);
    fd_ = out[0];
    ::fcntl(fd_, F_SETFL, O_NONBLOCK);
  }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;
  ~Child() {
    if (pid_ > 0 && !exited_) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    if (fd_ >= 0) ::close(fd_);
  }
  bool Started() const { return pid_ > 0 && fd_ >= 0; }

  // The next whole line of output, waiting up to `timeout`.
  std::optional<std::string> ReadLine(milliseconds timeout) {
    auto end = Clock::now() + timeout;
    for (;;) {
      size_t nl = buffer_.find('\n');
      if (nl != std::string::npos) {
        std::string line = buffer_.substr(0, nl);
        buffer_.erase(0, nl + 1);
        all_ += line + "\n";
        return line;
      }
      auto left = std::chrono::duration_cast<milliseconds>(end - Clock::now()).count();
      if (left <= 0 || fd_ < 0) return std::nullopt;
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, static_cast<int>(left)) <= 0) continue;
      char chunk[512];
      ssize_t n = ::read(fd_, chunk, sizeof chunk);
      if (n > 0) {
        buffer_.append(chunk, static_cast<size_t>(n));
      } else if (n == 0) {
        ::close(fd_);
        fd_ = -1;
      }
    }
  }
  // Reads lines until one starts with `prefix`.
  std::optional<std::string> WaitFor(const std::string& prefix, milliseconds timeout) {
    auto end = Clock::now() + timeout;
    while (Clock::now() < end) {
      auto line = ReadLine(std::chrono::duration_cast<milliseconds>(end - Clock::now()));
      if (!line) return std::nullopt;
      if (line->rfind(prefix, 0) == 0) return line;
    }
    return std::nullopt;
  }
  // The exit code, or -1 when it has not ended within `timeout`.
  int Wait(milliseconds timeout) {
    auto end = Clock::now() + timeout;
    while (Clock::now() < end) {
      int status = 0;
      pid_t r = ::waitpid(pid_, &status, WNOHANG);
      if (r == pid_) {
        exited_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      }
      std::this_thread::sleep_for(milliseconds(20));
    }
    return -1;
  }
  const std::string& Output() const { return all_; }

 private:
  pid_t pid_ = -1;
  int fd_ = -1;
  bool exited_ = false;
  std::string buffer_;
  std::string all_;
};

// Runs a short command on the display and answers its output (nullopt when
// it fails or hangs).
std::optional<std::string> RunTool(const std::vector<std::string>& argv, const std::string& display) {
  Child c(argv, {{"DISPLAY", display}});
  if (!c.Started()) return std::nullopt;
  std::string out;
  while (auto line = c.ReadLine(milliseconds(10'000))) out += *line + "\n";
  int code = c.Wait(milliseconds(10'000));
  if (code != 0) return std::nullopt;
  return out;
}

uint32_t Be32(const std::string& b, size_t at) {
  return (uint32_t(uint8_t(b[at])) << 24) | (uint32_t(uint8_t(b[at + 1])) << 16) | (uint32_t(uint8_t(b[at + 2])) << 8) |
         uint32_t(uint8_t(b[at + 3]));
}

// Reads an xwd file of a true-colour window (24 or 32 bits a pixel) into a
// surface; every size and offset in it is checked against the file.
bool ReadXwd(const std::string& path, host::Surface* out) {
  std::ifstream f(path, std::ios::binary);
  std::string b((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  if (b.size() < 100) return false;
  uint32_t headerSize = Be32(b, 0), version = Be32(b, 4), format = Be32(b, 8);
  uint32_t width = Be32(b, 16), height = Be32(b, 20), byteOrder = Be32(b, 28), bpp = Be32(b, 44);
  uint32_t bytesPerLine = Be32(b, 48), redMask = Be32(b, 56), greenMask = Be32(b, 60), blueMask = Be32(b, 64);
  uint32_t colors = Be32(b, 76);
  if (headerSize < 100 || headerSize > b.size() || version != 7 || format != 2) return false;
  if (width == 0 || height == 0 || width > 16384 || height > 16384 || (bpp != 24 && bpp != 32)) return false;
  if (colors > 65536 || bytesPerLine < width * (bpp / 8)) return false;
  uint64_t data = uint64_t(headerSize) + uint64_t(colors) * 12;
  if (data + uint64_t(bytesPerLine) * height > b.size()) return false;
  auto channel = [](uint32_t pixel, uint32_t mask) {
    if (!mask) return 0u;
    int shift = 0;
    while (!((mask >> shift) & 1)) ++shift;
    uint32_t top = mask >> shift;
    return ((pixel & mask) >> shift) * 255 / top;
  };
  *out = host::Surface(static_cast<int>(width), static_cast<int>(height), 0);
  size_t step = bpp / 8;
  for (uint32_t y = 0; y < height; ++y) {
    for (uint32_t x = 0; x < width; ++x) {
      size_t at = size_t(data) + size_t(y) * bytesPerLine + size_t(x) * step;
      uint32_t pixel = 0;
      for (size_t i = 0; i < step; ++i) {
        uint32_t byte = uint8_t(b[at + i]);
        pixel |= byteOrder == 0 ? byte << (8 * i) : byte << (8 * (step - 1 - i));
      }
      out->At(int(x), int(y)) =
          (channel(pixel, redMask) << 16) | (channel(pixel, greenMask) << 8) | channel(pixel, blueMask);
    }
  }
  return true;
}

#ifdef ORVANDEL_HAVE_X11
// What a window manager does when the user closes a window.
bool SendDeleteWindow(const std::string& display, unsigned long window) {
  Display* d = XOpenDisplay(display.c_str());
  if (!d) return false;
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = window;
  e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
  e.xclient.data.l[1] = CurrentTime;
  Status sent = XSendEvent(d, window, False, NoEventMask, &e);
  XSync(d, False);
  XCloseDisplay(d);
  return sent != 0;
}
#else
bool SendDeleteWindow(const std::string&, unsigned long) { return false; }
#endif

// Pixels that differ, leaving out a box around the pointer (a server may
// draw its cursor into the picture).
struct Mismatch {
  long count = 0;
  std::string first;
};
Mismatch Compare(const host::Surface& a, const host::Surface& b, POINT pointer) {
  Mismatch m;
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x) {
      if (std::abs(x - pointer.x) < 40 && std::abs(y - pointer.y) < 40) continue;
      if ((a.At(x, y) & 0xFFFFFF) == (b.At(x, y) & 0xFFFFFF)) continue;
      if (m.count++ == 0) {
        char text[96];
        std::snprintf(text, sizeof text, "%d,%d host %06x desktop %06x", x, y, a.At(x, y) & 0xFFFFFF, b.At(x, y) & 0xFFFFFF);
        m.first = text;
      }
    }
  return m;
}

// Shared memory images, and plain XPutImage requests.
class X11PresenterTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    xvfb_ = FindProgram("Xvfb");
    xdotool_ = FindProgram("xdotool");
    xwd_ = FindProgram("xwd");
#ifndef ORVANDEL_HAVE_X11
    GTEST_SKIP() << "built without the X11 presenter (no libX11 headers)";
#endif
    if (!xvfb_ || !xdotool_ || !xwd_) GTEST_SKIP() << "needs Xvfb, xdotool and xwd (./dev installs them)";
    dir_ = fs::temp_directory_path() / ("orvandel-x11-" + std::to_string(::getpid()));
    fs::create_directories(dir_ / "home");
  }
  void TearDown() override {
    if (!dir_.empty()) fs::remove_all(dir_);
  }

  std::optional<std::string> xvfb_, xdotool_, xwd_;
  fs::path dir_;
};

TEST_P(X11PresenterTest, ShowsTheScreenAndFeedsTheDesktopsInput) {
  // Xvfb picks a free display and writes its number once it accepts clients.
  int ready[2];
  ASSERT_EQ(::pipe2(ready, O_CLOEXEC), 0);
  Child server({*xvfb_, "-displayfd", std::to_string(ready[1]), "-screen", "0", "1400x1100x24", "-nolisten", "tcp",
                "-noreset"},
               {}, ready[1]);
  ::close(ready[1]);
  ASSERT_TRUE(server.Started());
  std::string number;
  {
    auto end = Clock::now() + milliseconds(15'000);
    pollfd p{ready[0], POLLIN, 0};
    while (number.find('\n') == std::string::npos && Clock::now() < end && ::poll(&p, 1, 200) >= 0) {
      char c[16];
      ssize_t n = (p.revents & POLLIN) ? ::read(ready[0], c, sizeof c) : 0;
      if (n > 0) number.append(c, static_cast<size_t>(n));
      if (n == 0 && (p.revents & POLLHUP)) break;
    }
    ::close(ready[0]);
  }
  ASSERT_NE(number.find('\n'), std::string::npos) << "Xvfb did not start";
  const std::string display = ":" + number.substr(0, number.find('\n'));

  std::vector<std::pair<std::string, std::string>> env = {{"DISPLAY", display},
                                                          {"ORVANDEL_HOME", (dir_ / "home").string()},
                                                          {"ORVANDEL_X11_SHM", GetParam() ? "1" : "0"}};
  Child program({"/proc/self/exe", "--presenter-child", dir_.string()}, env);
  ASSERT_TRUE(program.Started());
  auto readyLine = program.WaitFor("ready", milliseconds(15'000));
  ASSERT_TRUE(readyLine) << program.Output();
  int clientX = 0, clientY = 0;
  ASSERT_EQ(std::sscanf(readyLine->c_str(), "ready %d %d", &clientX, &clientY), 2) << *readyLine;
  const POINT client{clientX, clientY};

  // The desktop window: found by its class, titled after the frame.
  std::string window;
  for (auto end = Clock::now() + milliseconds(10'000); window.empty() && Clock::now() < end;) {
    auto found = RunTool({*xdotool_, "search", "--class", "orvandel"}, display);
    if (found && !found->empty()) window = found->substr(0, found->find('\n'));
    if (window.empty()) std::this_thread::sleep_for(milliseconds(50));
  }
  ASSERT_FALSE(window.empty()) << "no desktop window of class orvandel";
  auto name = RunTool({*xdotool_, "getwindowname", window}, display);
  ASSERT_TRUE(name);
  EXPECT_EQ(*name, "Presenter Probe\n");
  auto geometry = RunTool({*xdotool_, "getwindowgeometry", window}, display);
  ASSERT_TRUE(geometry);
  EXPECT_NE(geometry->find("Geometry: 1280x1024"), std::string::npos) << *geometry;

  // Clicks at window (screen) coordinates arrive at client coordinates.
  struct ClickCase {
    POINT screen;
    const char* button;
    std::string expected;
  };
  const ClickCase clicks[] = {
      {{250, 200}, "1", "lbuttondown " + std::to_string(250 - client.x) + " " + std::to_string(200 - client.y) +
                           " Presenter Probe"},
      {{client.x + 7, client.y + 3}, "3", "rbuttondown 7 3 Presenter Probe"},
      {{850, 200}, "1", "lbuttondown "},  // the tool window: a click there goes to it
  };
  for (const ClickCase& c : clicks) {
    ASSERT_TRUE(RunTool({*xdotool_, "mousemove", "--window", window, std::to_string(c.screen.x), std::to_string(c.screen.y),
                     "click", c.button},
                    display));
    auto line = program.WaitFor(c.button[0] == '1' ? "lbuttondown" : "rbuttondown", milliseconds(10'000));
    ASSERT_TRUE(line) << program.Output();
    EXPECT_EQ(line->rfind(c.expected, 0), 0u) << *line;
  }
  // Back to the frame; the pointer stays there, so it has the keyboard.
  ASSERT_TRUE(RunTool({*xdotool_, "mousemove", "--window", window, "300", "300", "click", "1"}, display));
  ASSERT_TRUE(program.WaitFor("lbuttondown", milliseconds(10'000)));
  ASSERT_TRUE(RunTool({*xdotool_, "click", "4"}, display));
  auto wheel = program.WaitFor("wheel", milliseconds(10'000));
  ASSERT_TRUE(wheel) << program.Output();
  EXPECT_EQ(*wheel, "wheel 120");

  // Keys: Shift+a gives the key and, through TranslateMessage, 'A'.
  ASSERT_TRUE(RunTool({*xdotool_, "key", "shift+a"}, display));
  auto keyA = program.WaitFor("keydown 65", milliseconds(10'000));
  ASSERT_TRUE(keyA) << program.Output();
  auto charA = program.WaitFor("char", milliseconds(10'000));
  ASSERT_TRUE(charA) << program.Output();
  EXPECT_EQ(*charA, "char A");

  // The desktop shows the host's screen.
  ASSERT_TRUE(RunTool({*xdotool_, "key", "s"}, display));
  ASSERT_TRUE(program.WaitFor("shot", milliseconds(10'000))) << program.Output();
  host::Surface expected;
  ASSERT_TRUE(host::ReadSurfacePng((dir_ / "host.png").string(), &expected));
  host::Surface shown;
  Mismatch mismatch{1, "no picture"};
  std::string xwdFile = (dir_ / "screen.xwd").string();
  for (auto end = Clock::now() + milliseconds(10'000); mismatch.count && Clock::now() < end;) {
    if (RunTool({*xwd_, "-silent", "-id", window, "-out", xwdFile}, display) && ReadXwd(xwdFile, &shown) &&
        shown.width == expected.width && shown.height == expected.height) {
      mismatch = Compare(expected, shown, POINT{300, 300});
    }
    if (mismatch.count) std::this_thread::sleep_for(milliseconds(100));
  }
  EXPECT_EQ(mismatch.count, 0) << "first: " << mismatch.first;
  ASSERT_EQ(shown.width, 1280);
  // Hidden and shown again, the window has lost its contents (Xvfb keeps no
  // backing store): the presenter redraws them when the server asks.
  ASSERT_TRUE(RunTool({*xdotool_, "windowunmap", "--sync", window}, display));
  ASSERT_TRUE(RunTool({*xdotool_, "windowmap", "--sync", window}, display));
  host::Surface exposed;
  Mismatch afterExpose{1, "no picture"};
  for (auto end = Clock::now() + milliseconds(10'000); afterExpose.count && Clock::now() < end;) {
    if (RunTool({*xwd_, "-silent", "-id", window, "-out", xwdFile}, display) && ReadXwd(xwdFile, &exposed) &&
        exposed.width == expected.width && exposed.height == expected.height) {
      afterExpose = Compare(expected, exposed, POINT{300, 300});
    }
    if (afterExpose.count) std::this_thread::sleep_for(milliseconds(100));
  }
  EXPECT_EQ(afterExpose.count, 0) << "after being shown again, first: " << afterExpose.first;
  // Sample points: the frame's two halves, the tool window and the desktop.
  EXPECT_EQ(shown.At(client.x + 20, client.y + 20), 0xC81E1Eu);
  EXPECT_EQ(shown.At(client.x + 400, client.y + 5), 0x1EBE3Cu);
  EXPECT_EQ(shown.At(client.x + 400, client.y + 25), 0x1428DCu);
  EXPECT_EQ(shown.At(900, 250), 0xF0DC28u);
  EXPECT_EQ(shown.At(5, 1000), expected.At(5, 1000));

  // The desktop's close request goes to the frame, not the tool window above it.
  ASSERT_TRUE(SendDeleteWindow(display, std::stoul(window)));
  auto close = program.WaitFor("close", milliseconds(10'000));
  ASSERT_TRUE(close) << program.Output();
  EXPECT_EQ(*close, "close Presenter Probe");
  EXPECT_EQ(program.Wait(milliseconds(10'000)), 0) << program.Output();
}

INSTANTIATE_TEST_SUITE_P(Images, X11PresenterTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "SharedMemory" : "PutImage"; });

}  // namespace
