// The automation script: a tiny line-based language for driving the program
// (`--script FILE`).  The format is described in docs/automation-script.md.
//
// A script runs in one of two ways: installed as the idle-wait handler of
// the program's own message loop (InstallAsIdleHandler: each time the loop
// finds nothing to do, the next step runs), or driven by a test, which runs
// it to its end with the automation's loop (RunToEnd).
//
// User-interface thread only: engine threads never call anything here.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/types.h"

namespace host::automation {

struct ScriptStep {
  int line = 0;
  std::string command;             // lower case
  std::string window;              // the "in" window title, empty for screen coordinates
  std::vector<std::string> args;   // the remaining words ("quoted words" unquoted)
  std::string rest;                // the raw text after the command (for type and log)
};

// What a running script lets a command do to it.
class ScriptControl {
 public:
  // Holds the next step until the clock reaches `micros`.
  virtual void WaitUntil(int64_t micros) = 0;
  // Holds the next step until `ready` answers true, for a step whose work
  // starts later in the program's loop (a dialog it opens from a timer or
  // the idle hook): time runs meanwhile, timers and everything due running
  // at their own time, and `ready` is asked again after every message, in
  // whatever loop runs them (a dialog's own loop too).  When `limitMicros`
  // of time have passed without it, the script fails with `failure`.
  virtual void HoldUntil(std::function<bool()> ready, int64_t limitMicros, std::string failure) = 0;
  // Ends the script (and the program's loop) with the exit code.
  virtual void Stop(int exitCode) = 0;
  // A line for the script's log and the automation log.
  virtual void AddLog(const std::string& line) = 0;

 protected:
  ~ScriptControl() = default;
};

class Script final : public ScriptControl {
 public:
  // Parses a script; on a syntax error answers null and sets `error` to
  // "line N: ...".
  static std::unique_ptr<Script> Parse(const std::string& text, std::string* error);
  static std::unique_ptr<Script> Load(const std::string& path, std::string* error);

  // Runs the next step; answers false when the script has ended (after the
  // last step, after stop, or after a failed expectation).
  bool Step();
  // The wait the current step asked for is still running.
  bool Waiting() const;
  // The current step's hold (HoldUntil) has not yet seen its condition.
  bool Holding() const { return static_cast<bool>(holdReady_); }
  // Runs every step with the automation's loop (the test is the loop).
  void RunToEnd();
  // Makes the script the idle-wait handler of the program's own loop.  The
  // script object must outlive the loop.
  void InstallAsIdleHandler();

  bool Finished() const { return next_ >= steps_.size() || stopped_; }
  bool Failed() const { return failed_; }
  int ExitCode() const { return exitCode_; }
  // The lines this script wrote (`log`, `list`, failures); the automation
  // log (script_commands.h) has them too, with what the host showed.
  const std::vector<std::string>& LogLines() const { return log_; }
  const std::vector<ScriptStep>& Steps() const { return steps_; }

 private:
  // What the steering commands (wait, log, stop) do to the script.
  void WaitUntil(int64_t micros) override;
  void HoldUntil(std::function<bool()> ready, int64_t limitMicros, std::string failure) override;
  void Stop(int exitCode) override;
  void AddLog(const std::string& line) override;

  bool Execute(const ScriptStep& step);
  // Asks the hold's condition: answers true when the next step may run
  // (the hold ended, or there is none), false while it holds; past its
  // limit the script fails.
  bool HoldEnded();
  void Fail(const ScriptStep& step, const std::string& why);
  bool IdleHandler();

  std::vector<ScriptStep> steps_;
  size_t next_ = 0;
  int64_t waitUntil_ = 0;
  std::function<bool()> holdReady_;
  int64_t holdLimit_ = 0;
  std::string holdFailure_;
  int holdLine_ = 0;
  int currentLine_ = 0;
  bool stopped_ = false;
  bool failed_ = false;
  int exitCode_ = 0;
  std::vector<std::string> log_;
};

// Runs a script file in the program: loads it, installs it as the idle-wait
// handler and switches to virtual time on the calling thread.  Answers null
// (and writes the reason to stderr) when the file cannot be read or parsed.
std::unique_ptr<Script> StartScriptFile(const std::string& path);

}  // namespace host::automation
