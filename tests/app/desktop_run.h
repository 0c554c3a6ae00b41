// The program on the desktop of an X server for the end-to-end tests: an
// Xvfb of the test's own, the tools that drive and photograph it (xdotool,
// xwd) found on the PATH, and the program started there in real time with
// the X11 presenter.  A test compares the photographs with the screenshots
// of a scripted run that took the same steps.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "host/gdi/surface.h"

namespace orvandel::testing_support {

// The path of an executable on the PATH; none when it is not installed.
inline std::optional<std::string> FindProgram(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path ? path : "/usr/bin:/bin");
  std::string dir;
  while (std::getline(dirs, dir, ':')) {
    const std::filesystem::path candidate = std::filesystem::path(dir.empty() ? "." : dir) / name;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate.string();
  }
  return std::nullopt;
}

// A process this test started: asked to end (SIGTERM) and, when it has
// not ended a few seconds later, killed.
class Started {
 public:
  explicit Started(pid_t pid) : pid_(pid) {}
  Started(const Started&) = delete;
  Started& operator=(const Started&) = delete;
  ~Started() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    for (int i = 0; i < 250; ++i) {
      if (::waitpid(pid_, nullptr, WNOHANG) == pid_) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  pid_t pid() const { return pid_; }

 private:
  pid_t pid_;
};

// Xvfb on a display it picks itself (its number written to a pipe); the
// display's name, empty when it did not start.
inline std::string StartXvfb(const std::string& xvfb, std::optional<Started>* server) {
  int fds[2];
  if (::pipe(fds) != 0) return "";
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(fds[1], 3);
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, 1);
    ::dup2(null, 2);
    ::execl(xvfb.c_str(), "Xvfb", "-displayfd", "3", "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
            static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(fds[1]);
  server->emplace(pid);
  std::string number;
  char c = 0;
  while (::read(fds[0], &c, 1) == 1 && c != '\n') number += c;
  ::close(fds[0]);
  return number.empty() ? "" : ":" + number;
}

// The program started in `dir` on `display` with the home `home`, opening
// `file`; its output goes nowhere.
inline pid_t StartProgramOnDisplay(const std::filesystem::path& dir, const std::string& display,
                                   const std::filesystem::path& home, const std::string& file) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (::chdir(dir.c_str()) != 0) ::_exit(127);
    ::setenv("DISPLAY", display.c_str(), 1);
    ::setenv("ORVANDEL_HOME", home.c_str(), 1);
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, 1);
    ::dup2(null, 2);
    ::execl(ORVANDEL_PROGRAM, ORVANDEL_PROGRAM, file.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  return pid;
}

// Runs a tool on the display and answers its output.
inline std::string RunTool(const std::string& display, const std::string& words) {
  std::string out;
  FILE* pipe = ::popen(("DISPLAY=" + display + " " + words + " 2>/dev/null").c_str(), "r");
  if (!pipe) return out;
  char buffer[256];
  while (std::fgets(buffer, sizeof buffer, pipe)) out += buffer;
  ::pclose(pipe);
  return out;
}

// An xwd image of a true-colour window (32 bits a pixel) as a surface.
inline bool ReadXwd(const std::string& path, host::Surface* out) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  const std::streamoff size = in ? static_cast<std::streamoff>(in.tellg()) : 0;
  if (size < 100 || size > (std::streamoff{1} << 30)) return false;
  std::vector<uint8_t> d(static_cast<size_t>(size));
  in.seekg(0);
  if (!in.read(reinterpret_cast<char*>(d.data()), size)) return false;
  if (d.size() < 100) return false;
  auto word = [&](size_t i) {
    return static_cast<uint32_t>(d[4 * i]) << 24 | static_cast<uint32_t>(d[4 * i + 1]) << 16 |
           static_cast<uint32_t>(d[4 * i + 2]) << 8 | d[4 * i + 3];
  };
  const uint32_t header = word(0), width = word(4), height = word(5), byteOrder = word(7), bitsPerPixel = word(11),
                 bytesPerLine = word(12), colors = word(19);
  if (bitsPerPixel != 32 || width == 0 || height == 0 || width > 8192 || height > 8192) return false;
  const size_t start = static_cast<size_t>(header) + static_cast<size_t>(colors) * 12;
  if (start + static_cast<size_t>(bytesPerLine) * height > d.size() || bytesPerLine < 4 * width) return false;
  *out = host::Surface(static_cast<int>(width), static_cast<int>(height), 0);
  for (uint32_t y = 0; y < height; ++y) {
    for (uint32_t x = 0; x < width; ++x) {
      const uint8_t* p = &d[start + static_cast<size_t>(y) * bytesPerLine + 4 * x];
      const uint32_t v = byteOrder == 0 ? (p[0] | p[1] << 8 | p[2] << 16) : (p[3] | p[2] << 8 | p[1] << 16);
      out->At(static_cast<int>(x), static_cast<int>(y)) = v;
    }
  }
  return true;
}

// The pixels of an area that differ between two images (colour only); a
// pixel outside either image counts as differing.
inline int Differing(const host::Surface& a, const host::Surface& b, int x0, int y0, int x1, int y1) {
  int n = 0;
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      if (!a.Contains(x, y) || !b.Contains(x, y) || (a.At(x, y) & 0xFFFFFFu) != (b.At(x, y) & 0xFFFFFFu)) ++n;
    }
  }
  return n;
}

// The first pixel of an area (row by row) that differs between two images,
// described with both colours; empty when none does.
inline std::string FirstDiffering(const host::Surface& a, const host::Surface& b, int x0, int y0, int x1, int y1) {
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      if (!a.Contains(x, y) || !b.Contains(x, y)) return "(" + std::to_string(x) + "," + std::to_string(y) + ") outside";
      if ((a.At(x, y) & 0xFFFFFFu) == (b.At(x, y) & 0xFFFFFFu)) continue;
      char text[80];
      std::snprintf(text, sizeof text, "(%d,%d) %06X against %06X", x, y, a.At(x, y) & 0xFFFFFFu, b.At(x, y) & 0xFFFFFFu);
      return text;
    }
  }
  return "";
}

}  // namespace orvandel::testing_support
