/*
 * Turns script text into checked steps and runs them one at a time between the program's own
 * messages. Parse splits the lines, looks each command up in the registry and validates it, so the
 * step list is fixed before anything runs. Step then executes the entry at next_, driven either by
 * RunToEnd, which pumps the loop itself, or by IdleHandler, which the program's loop calls when
 * idle. Commands delay the script through waitUntil_ and the hold fields, which both drivers look
 * at between steps. A failed step goes through Fail, which stops the script with exit code 1.
 */
#include "host/automation/script.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <utility>

#include "host/automation.h"
#include "host/automation/script_commands.h"
#include "host/kernel/clock.h"
#include "host/kernel/text_case.h"
#include "host/user.h"

namespace host::automation {
namespace {

std::string Lower(std::string s) { return LowerAscii(std::move(s)); }

// Splits a line into words; "quoted text" is one word (\" inside quotes).
bool Words(const std::string& line, std::vector<std::string>* out, std::string* error) {
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    if (i >= line.size()) break;
    std::string w;
    if (line[i] == '"') {
      ++i;
      bool closed = false;
      while (i < line.size()) {
        if (line[i] == '\\' && i + 1 < line.size()) {
          w += line[i + 1];
          i += 2;
          continue;
        }
        if (line[i] == '"') {
          closed = true;
          ++i;
          break;
        }
        w += line[i++];
      }
      if (!closed) {
        *error = "unterminated quote";
        return false;
      }
    } else {
      while (i < line.size() && line[i] != ' ' && line[i] != '\t') w += line[i++];
    }
    out->push_back(w);
  }
  return true;
}

}  // namespace

std::unique_ptr<Script> Script::Parse(const std::string& text, std::string* error) {
  auto script = std::unique_ptr<Script>(new Script());
  std::istringstream in(text);
  std::string line;
  int number = 0;
  auto fail = [&](const std::string& why) {
    if (error) *error = "line " + std::to_string(number) + ": " + why;
    return nullptr;
  };
  while (std::getline(in, line)) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line[start] == '#') continue;
    std::vector<std::string> words;
    std::string why;
    if (!Words(line, &words, &why)) return fail(why);
    ScriptStep step;
    step.line = number;
    size_t at = 0;
    if (Lower(words[0]) == "in") {
      if (words.size() < 3) return fail("'in' needs a window title and a command");
      step.window = words[1];
      at = 2;
    }
    // With `in "Main" click 5 6` the words are in, Main, click, 5 and 6, so at is 2 and the args
    // are 5 and 6; without a window at stays 0.
    step.command = Lower(words[at]);
    step.args.assign(words.begin() + static_cast<long>(at) + 1, words.end());
    size_t pos = line.find(words[at], start);
    size_t after = pos == std::string::npos ? line.size() : pos + words[at].size();
    step.rest = after < line.size() ? line.substr(line.find_first_not_of(" \t", after) == std::string::npos
                                                      ? line.size()
                                                      : line.find_first_not_of(" \t", after))
                                    : std::string();
    const ScriptCommand* command = FindScriptCommand(step.command);
    if (!command) return fail("unknown command '" + step.command + "'");
    if (!step.window.empty() && !command->takesWindow) return fail("'" + step.command + "' takes no window");
    // The count is tested before check runs, because some check functions index args without
    // testing the size.
    if (step.args.size() < command->minArgs || step.args.size() > command->maxArgs) {
      return fail("wrong number of arguments for '" + step.command + "'");
    }
    // Numbers, keys and the like are checked now so a script fails before it starts.
    if (command->check) {
      std::string why = command->check(step);
      if (!why.empty()) return fail(why);
    }
    script->steps_.push_back(step);
  }
  return script;
}

std::unique_ptr<Script> Script::Load(const std::string& path, std::string* error) {
  std::ifstream f(path, std::ios::binary);
  if (!f) {
    if (error) *error = "cannot read " + path;
    return nullptr;
  }
  std::stringstream ss;
  ss << f.rdbuf();
  // A script is small; refuse anything absurdly large.
  std::string text = ss.str();
  // 1u << 20 is 1,048,576 bytes; a script of exactly that size still passes.
  if (text.size() > (1u << 20)) {
    if (error) *error = path + " is too large for a script";
    return nullptr;
  }
  return Parse(text, error);
}

void Script::Fail(const ScriptStep& step, const std::string& why) {
  AddLog("line " + std::to_string(step.line) + ": FAILED: " + why);
  failed_ = true;
  stopped_ = true;
  exitCode_ = 1;
}

void Script::AddLog(const std::string& line) {
  log_.push_back(line);
  Log(line);
}

bool Script::Waiting() const { return waitUntil_ > ClockMicros(); }

void Script::WaitUntil(int64_t micros) { waitUntil_ = micros; }

void Script::HoldUntil(std::function<bool()> ready, int64_t limitMicros, std::string failure) {
  holdReady_ = std::move(ready);
  holdLimit_ = ClockMicros() + std::max<int64_t>(limitMicros, 0);
  holdFailure_ = std::move(failure);
  holdLine_ = currentLine_;
}

bool Script::HoldEnded() {
  if (!holdReady_) return true;
  // The condition is asked before the clock, so work that has started by the time the limit passes
  // still counts as success.
  if (holdReady_()) {
    holdReady_ = nullptr;
    return true;
  }
  if (ClockMicros() < holdLimit_) return false;
  holdReady_ = nullptr;
  // Fail reads just the line number, so a bare step carrying the line of the command that asked
  // for the hold is enough.
  ScriptStep step;
  step.line = holdLine_;
  Fail(step, holdFailure_);
  return false;
}

void Script::Stop(int exitCode) {
  exitCode_ = exitCode;
  stopped_ = true;
  PostQuitMessage(exitCode_);
}

bool Script::Execute(const ScriptStep& s) {
  currentLine_ = s.line;
  HWND win = 0;
  if (!s.window.empty()) {
    // The title is looked up when the step runs, not in Parse, since an earlier step may be what
    // opens the window.
    win = FindByTitle(s.window);
    if (!win) {
      Fail(s, "no window titled \"" + s.window + "\"");
      return false;
    }
  }
  const ScriptCommand* command = FindScriptCommand(s.command);
  std::string why;
  if (!command) {
    why = "unknown command '" + s.command + "'";
  } else if (command->steer) {
    why = command->steer(s, win, *this);
  } else if (command->run) {
    why = command->run(s, win);
  }
  if (!why.empty()) Fail(s, why);
  return !stopped_;
}

bool Script::Step() {
  if (Finished()) return false;
  // next_ moves on before Execute because a command may open a dialog with its own loop;
  // IdleHandler then runs inside this call and must find the following step, not this one again.
  // The reference stays valid because steps_ is not changed after Parse.
  const ScriptStep& s = steps_[next_++];
  Execute(s);
  return !Finished();
}

void Script::RunToEnd() {
  while (!Finished()) {
    Step();
    if (Waiting()) {
      RunFor(waitUntil_ - ClockMicros());
    } else if (Holding()) {
      // The time left until the limit bounds the run. HoldEnded then asks once more, and clears
      // the hold or, past the limit, fails the script.
      RunUntil([this] { return !holdReady_ || holdReady_(); }, holdLimit_ - ClockMicros());
      HoldEnded();
    } else {
      RunUntilIdle();
    }
    if (QuitSeen()) break;
  }
  RunUntilIdle();
}

bool Script::IdleHandler() {
  // A wait in progress: let time run to its end, stopping for every message.
  if (Waiting()) {
    WaitUntilClock(waitUntil_, [] { return HasPendingMessages(); });
    return true;
  }
  if (stopped_) return false;
  // A hold: time runs, stopping for every message, until the step's work
  // has started (this handler then runs again, maybe in the loop of the
  // dialog that work opened) or the hold's limit has passed.
  if (!HoldEnded()) {
    if (failed_) return false;
    WaitUntilClock(holdLimit_, [] { return HasPendingMessages(); });
    return true;
  }
  // Tested after the wait and the hold, so either one asked for by the last step still runs its
  // course.
  if (next_ >= steps_.size()) return false;  // the end of the script ends the loop
  Step();
  return !failed_;
}

void Script::InstallAsIdleHandler() {
  Attach();
  SetIdleWaitHandler([this] { return IdleHandler(); });
}

std::unique_ptr<Script> StartScriptFile(const std::string& path) {
  std::string error;
  auto script = Script::Load(path, &error);
  if (!script) {
    std::fprintf(stderr, "script: %s\n", error.c_str());
    return nullptr;
  }
  UseVirtualClock();
  script->InstallAsIdleHandler();
  return script;
}

}  // namespace host::automation
