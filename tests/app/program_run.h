// Runs the program as a user starts it from a shell, and collects what it
// prints.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>

namespace orvandel::testing_support {

// `path` in single quotes: one word of the program's command line (no
// single quote may be in it).
inline std::string SingleQuoted(const std::filesystem::path& path) {
  std::string word = "'";
  word += path.string();
  word += '\'';
  return word;
}

struct ProgramRun {
  int exitCode = -1;
  std::string output;  // standard output and standard error
};

// With ORVANDEL_E2E_LOG naming a folder, appends a run's exit code and
// output (its automation log) to <folder>/<Suite>.<Test>.log, the run's
// folder written as $DIR and the tests' working folder as $CWD, so that the
// logs of two builds compare with `diff -r`.
inline void KeepRunLog(const std::filesystem::path& dir, const ProgramRun& run) {
  const char* folder = std::getenv("ORVANDEL_E2E_LOG");
  if (!folder || !*folder) return;
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = test ? std::string(test->test_suite_name()) + "." + test->name() : "outside-a-test";
  for (char& c : name) {
    if (c == '/') c = '_';
  }
  std::string text = run.output;
  const std::pair<std::string, std::string> places[] = {{dir.string(), "$DIR"},
                                                        {std::filesystem::current_path().string(), "$CWD"}};
  for (const auto& [from, to] : places) {
    if (from.empty()) continue;
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
      text.replace(at, from.size(), to);
    }
  }
  std::ofstream(std::filesystem::path(folder) / (name + ".log"), std::ios::app)
      << "=== exit " << run.exitCode << "\n" << text << "\n";
}

// Runs the program in the folder `dir` with ORVANDEL_HOME `home` and the
// shell words `arguments`; waits for its end.
inline ProgramRun RunProgramIn(const std::filesystem::path& dir, const std::filesystem::path& home,
                               const std::string& arguments) {
  std::string command = "cd '" + dir.string() + "' && ORVANDEL_HOME='" + home.string() + "' '" ORVANDEL_PROGRAM "' " +
                        arguments + " 2>&1";
  ProgramRun run;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return run;
  char buffer[256];
  while (std::fgets(buffer, sizeof buffer, pipe)) run.output += buffer;
  int status = ::pclose(pipe);
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  KeepRunLog(dir, run);
  return run;
}

}  // namespace orvandel::testing_support
