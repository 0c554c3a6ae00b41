// A scripted run of the program for the end-to-end tests: a scratch folder
// of the test's own with a home inside, a script written into it, and the
// program started there with `--script` and that script.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>

#include "program_run.h"

namespace orvandel::testing_support {

// Writes `text` as the script "script.txt" in `dir` and answers its path.
inline std::string WriteScript(const std::filesystem::path& dir, const std::string& text) {
  std::filesystem::path path = dir / "script.txt";
  std::ofstream(path) << text;
  return path.string();
}

// Runs the program in `dir` (ORVANDEL_HOME `dir`/home) with the script
// `text` and, behind it, the shell words `arguments` (files to open).
inline ProgramRun RunScriptIn(const std::filesystem::path& dir, const std::string& text,
                              const std::string& arguments = "") {
  std::string words = "--script '" + WriteScript(dir, text) + "'";
  if (!arguments.empty()) words += " " + arguments;
  return RunProgramIn(dir, dir / "home", words);
}

// A scratch folder `dir_` of the test's own (`folderName`, then the process
// id) with a home inside, made before each test and removed after it.
class ScriptedRunTest : public ::testing::Test {
 protected:
  explicit ScriptedRunTest(std::string folderName) : folderName_(std::move(folderName)) {}
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() / (folderName_ + "-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_ / "home");
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // Runs the program in the folder with the script `text`, then
  // `arguments`.
  ProgramRun RunScript(const std::string& text, const std::string& arguments = "") {
    return RunScriptIn(dir_, text, arguments);
  }

  std::filesystem::path dir_;

 private:
  std::string folderName_;
};

}  // namespace orvandel::testing_support
