// Figures for starting the program: the program is started as a process,
// headless, with a one-line script, and timed from the start to its exit
// (p50 and max of the runs, and the largest resident size a run reached).
// A small program (`cmake --version`, else `true`) runs the same way in the
// same run, for scale: on a busy machine both grow.  It reports; it never
// fails on timing (it exits 1 only when the program does not end cleanly).
//
//   startup_benchmark              20 runs
//   startup_benchmark --runs N
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

struct Run {
  double ms = 0;
  long maxRssKiB = 0;
  bool ok = false;
};

// Starts argv[0] with argv and the environment `env`, output thrown away.
Run TimeProcess(const std::vector<std::string>& args, const std::vector<std::string>& env) {
  std::vector<char*> argv, envp;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  Run run;
  Clock::time_point start = Clock::now();
  pid_t pid = 0;
  int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return run;
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid) return run;
  run.ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  run.maxRssKiB = usage.ru_maxrss;
  run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return run;
}

void Report(const char* what, std::vector<Run> runs) {
  std::vector<double> ms;
  long rss = 0;
  for (const Run& r : runs) {
    ms.push_back(r.ms);
    rss = std::max(rss, r.maxRssKiB);
  }
  std::sort(ms.begin(), ms.end());
  std::printf("%-28s p50 %8.2f ms  max %8.2f ms  max resident %6.1f MiB  (%zu runs)\n", what, ms[ms.size() / 2],
              ms.back(), static_cast<double>(rss) / 1024.0, ms.size());
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 20;
  for (int i = 1; i + 1 < argc; i += 2)
    if (std::strcmp(argv[i], "--runs") == 0) runs = std::max(1, std::atoi(argv[i + 1]));

  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / ("orvandel_startup_" + std::to_string(getpid()));
  fs::create_directories(dir / "home");
  fs::path script = dir / "one_line.txt";
  std::ofstream(script) << "idle\n";

  std::vector<std::string> env;
  for (char** e = environ; *e; ++e)
    if (std::strncmp(*e, "ORVANDEL_HOME=", 14) != 0 && std::strncmp(*e, "DISPLAY=", 8) != 0) env.emplace_back(*e);
  env.push_back("ORVANDEL_HOME=" + (dir / "home").string());

  const std::vector<std::string> program = {ORVANDEL_PROGRAM, "--script", script.string()};
  std::vector<std::string> peer = {"cmake", "--version"};
  if (!TimeProcess(peer, env).ok) peer = {"true"};

  // One start first, unmeasured: it writes the settings a first run writes,
  // and brings the program's pages into the page cache.
  bool clean = TimeProcess(program, env).ok;
  std::vector<Run> ours, theirs;
  for (int i = 0; i < runs; ++i) {
    // Side by side, so that both meet the same load.
    Run r = TimeProcess(program, env);
    clean = clean && r.ok;
    ours.push_back(r);
    theirs.push_back(TimeProcess(peer, env));
  }
  std::printf("headless start to the end of a one-line script\n");
  Report("orvandel --script", ours);
  Report((peer[0] + (peer.size() > 1 ? " " + peer[1] : "")).c_str(), theirs);
  fs::remove_all(dir);
  if (!clean) {
    std::fprintf(stderr, "startup_benchmark: the program did not end cleanly\n");
    return 1;
  }
  return 0;
}
