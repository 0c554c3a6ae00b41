// The script's commands, one row each in a registry found by name when a
// script is parsed: the script's own commands (input, waits, expectations,
// the log: script_builtins.cpp) and those of the parts of the host that have
// something to drive (menus, dialogs, common dialogs).  A row carries the
// command's shape, its checks and actions, and its line in the reference
// (docs/automation-script.md), which a test compares with the rows.
//
// User-interface thread only, except the automation log (Log, LogLines,
// ClearLog: thread-safe, but they lock and allocate, so engine threads never
// call them either).
#pragma once

#include <cstdint>
#include <functional>
#include <cstdio>
#include <string>
#include <vector>

#include "host/automation/script.h"
#include "host/types.h"

namespace host::automation {

struct ScriptCommand {
  std::string name;  // lower case
  size_t minArgs = 0;
  size_t maxArgs = 0;
  bool takesWindow = false;  // may follow `in "TITLE"`
  // Checks the arguments when the script is parsed; answers "" when they are
  // good, otherwise the reason (the script then does not start).  May be empty.
  std::function<std::string(const ScriptStep&)> check;
  // Runs the step; `window` is the `in` window (0 when none was given).
  // Answers "" on success, otherwise the reason the step failed (the script
  // then ends with exit code 1).
  std::function<std::string(const ScriptStep&, HWND window)> run;
  // The reference: how the command is written (`usage`, e.g.
  // "click X Y [left|right|middle]"), what it does (`help`), and the
  // heading of the reference's section whose table lists it.
  std::string usage = {};
  std::string help = {};
  std::string section = {};
  // For the commands that steer the script itself (wait, log, stop): runs
  // the step with the running script's controls, in place of `run`.
  std::function<std::string(const ScriptStep&, HWND window, ScriptControl& script)> steer = nullptr;
};

// Adds a command (a later registration of the same name replaces it).
// Every row of the host gives usage, help and section.
void RegisterScriptCommand(ScriptCommand command);
// The registered command of that name, or null.  Registers the host's
// commands on first use.
const ScriptCommand* FindScriptCommand(const std::string& name);
// The host's commands: the rows the registration functions below add (run
// on first use), in the order they add them.  These are the rows the
// reference lists; a command registered later (a test's) is found by name
// but not listed.  A part of the host that adds commands puts its
// registration function in that list (AddBuiltins in script_commands.cpp).
std::vector<ScriptCommand> ScriptCommands();

// The automation log: the script's `log` and `list` lines, failures, and what
// the host shows the user (every dialog's title and texts).  Tests and the
// script runner read it.  Thread-safe.
void Log(const std::string& line);
std::vector<std::string> LogLines();
void ClearLog();
// Writes the lines logged so far to `out`, and from now on every line as it
// is logged (each with its newline, flushed); nullptr stops it.  The program run without a
// script prints its log so with --print-log: it may run until a signal
// ends it, and who reads its output sees each line when it happens.
void EchoLog(std::FILE* out);

// Registration functions of the parts of the host; each adds its commands.
void RegisterScriptBuiltinCommands();
void RegisterMenuScriptCommands();
void RegisterDialogScriptCommands();
void RegisterCommonDialogScriptCommands();
void RegisterMidiScriptCommands();

}  // namespace host::automation
