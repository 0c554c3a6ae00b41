// Runs the program as a user starts it from a shell, and collects what it
// prints.
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace orvandel::testing_support {

struct ProgramRun {
  int exitCode = -1;
  std::string output;  // standard output and standard error
};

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
  return run;
}

}  // namespace orvandel::testing_support
