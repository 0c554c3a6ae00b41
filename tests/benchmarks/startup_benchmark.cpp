// Figures for starting the program: the program is started as a process,
// headless, with a one-line script, and timed from the start to its exit
// (p50 and max of the runs, and the largest resident size a run reached).
// A small program (`cmake --version`, else `true`) runs the same way in the
// same run, for scale: on a busy machine both grow; the ratio of the
// medians is printed.  The CPU time (user and system) of the runs is given
// too: a loaded machine stretches it less than the wall time.  It runs twice: with the fonts installed (or those
// of the FONTCONFIG_FILE the run names, other than the test run's own) and with a small font set (a
// fontconfig file naming the folder of the Liberation fonts alone), each
// with the number of font families it holds, so that a start that grows
// with the fonts shows.  It reports; it never fails on timing (it exits 1
// only when the program does not end cleanly).
//
//   startup_benchmark              20 runs of each
//   startup_benchmark --runs N
#include <fcntl.h>
#include <fontconfig/fontconfig.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <stdlib.h>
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
  double cpuMs = 0;  // user and system time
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
  run.cpuMs = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
              static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
  run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return run;
}

double Report(const char* what, const std::vector<Run>& runs) {
  std::vector<double> ms, cpu;
  long rss = 0;
  for (const Run& r : runs) {
    ms.push_back(r.ms);
    cpu.push_back(r.cpuMs);
    rss = std::max(rss, r.maxRssKiB);
  }
  std::sort(ms.begin(), ms.end());
  std::sort(cpu.begin(), cpu.end());
  std::printf("  %-20s p50 %8.2f ms  max %8.2f ms  CPU p50 %7.2f ms  max resident %5.1f MiB  (%zu runs)\n", what,
              ms[ms.size() / 2], ms.back(), cpu[cpu.size() / 2], static_cast<double>(rss) / 1024.0, ms.size());
  return ms[ms.size() / 2];
}

// The scalable families a configuration lists (the default one, which
// follows FONTCONFIG_FILE, for an empty file name).
int CountFamilies(const std::string& configFile) {
  FcConfig* config = nullptr;
  if (configFile.empty()) {
    config = FcInitLoadConfigAndFonts();
  } else {
    config = FcConfigCreate();
    if (config && (!FcConfigParseAndLoad(config, reinterpret_cast<const FcChar8*>(configFile.c_str()), FcTrue) ||
                   !FcConfigBuildFonts(config))) {
      FcConfigDestroy(config);
      config = nullptr;
    }
  }
  if (!config) return 0;
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  FcObjectSet* os = FcObjectSetBuild(FC_FAMILY, nullptr);
  FcFontSet* set = FcFontList(config, pattern, os);
  int families = set ? set->nfont : 0;
  if (set) FcFontSetDestroy(set);
  FcObjectSetDestroy(os);
  FcPatternDestroy(pattern);
  FcConfigDestroy(config);
  return families;
}

// The folder of the file the default configuration takes for a family.
std::string FolderOfFamily(const char* family) {
  FcConfig* config = FcInitLoadConfigAndFonts();
  if (!config) return {};
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
  FcConfigSubstitute(config, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(config, pattern, &result);
  std::string folder;
  FcChar8* file = nullptr;
  FcChar8* matched = nullptr;
  if (match && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch &&
      FcPatternGetString(match, FC_FAMILY, 0, &matched) == FcResultMatch &&
      std::strcmp(reinterpret_cast<const char*>(matched), family) == 0)
    folder = std::filesystem::path(reinterpret_cast<const char*>(file)).parent_path().string();
  if (match) FcPatternDestroy(match);
  FcPatternDestroy(pattern);
  FcConfigDestroy(config);
  return folder;
}

// Runs the program and the peer side by side; false when a start of the
// program did not end cleanly.
bool Measure(const char* title, const std::vector<std::string>& program, const std::vector<std::string>& peer,
             const std::vector<std::string>& env, int runs) {
  // One start first, unmeasured: it writes the settings a first run writes,
  // fills a new font cache and brings the program's pages into the page
  // cache.
  bool clean = TimeProcess(program, env).ok;
  std::vector<Run> ours, theirs;
  for (int i = 0; i < runs; ++i) {
    // Side by side, so that both meet the same load.
    Run r = TimeProcess(program, env);
    clean = clean && r.ok;
    ours.push_back(r);
    theirs.push_back(TimeProcess(peer, env));
  }
  std::printf("%s\n", title);
  const double a = Report("orvandel --script", ours);
  const double b = Report((peer[0] + (peer.size() > 1 ? " " + peer[1] : "")).c_str(), theirs);
  if (b > 0) std::printf("  ratio of the medians: %.2f\n", a / b);
  return clean;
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

  // The run setup linked into every benchmark names the test run's font
  // set when the caller named none: that one is no font set installed, and
  // the first run goes without it (the default configuration).
  if (const char* fonts = std::getenv("FONTCONFIG_FILE"); fonts && std::strcmp(fonts, ORVANDEL_TEST_FONTS) == 0)
    ::unsetenv("FONTCONFIG_FILE");
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e)
    if (std::strncmp(*e, "ORVANDEL_HOME=", 14) != 0 && std::strncmp(*e, "DISPLAY=", 8) != 0) env.emplace_back(*e);
  env.push_back("ORVANDEL_HOME=" + (dir / "home").string());

  const std::vector<std::string> program = {ORVANDEL_PROGRAM, "--script", script.string()};
  std::vector<std::string> peer = {"cmake", "--version"};
  if (!TimeProcess(peer, env).ok) peer = {"true"};

  std::printf("headless start to the end of a one-line script\n");
  const int installed = CountFamilies("");
  bool clean = Measure(("fonts installed: " + std::to_string(installed) + " families").c_str(), program, peer, env,
                       runs);

  const std::string liberation = FolderOfFamily("Liberation Sans");
  if (liberation.empty()) {
    std::printf("small font set: skipped (no Liberation fonts found)\n");
  } else {
    fs::path conf = dir / "small_fonts.conf";
    std::ofstream(conf) << "<?xml version=\"1.0\"?>\n<fontconfig>\n  <dir>" << liberation << "</dir>\n  <cachedir>"
                        << (dir / "font_cache").string() << "</cachedir>\n</fontconfig>\n";
    std::vector<std::string> smallEnv;
    for (const std::string& e : env)
      if (e.compare(0, 16, "FONTCONFIG_FILE=") != 0) smallEnv.push_back(e);
    smallEnv.push_back("FONTCONFIG_FILE=" + conf.string());
    const int small = CountFamilies(conf.string());
    clean = Measure(("small font set: " + std::to_string(small) + " families").c_str(), program, peer, smallEnv,
                    runs) && clean;
  }
  fs::remove_all(dir);
  if (!clean) {
    std::fprintf(stderr, "startup_benchmark: the program did not end cleanly\n");
    return 1;
  }
  return 0;
}
