// Script commands added by the parts of the host that have something to
// drive (menus, dialogs, common dialogs).  The script's own commands (input,
// waits, expectations) are built into the script; every other command is
// registered here and found by name when a script is parsed.
#pragma once

#include <functional>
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
};

// Adds a command (a later registration of the same name replaces it).
void RegisterScriptCommand(ScriptCommand command);
// The registered command of that name, or null.  Registers the host's
// commands on first use.
const ScriptCommand* FindScriptCommand(const std::string& name);

// The automation log: the script's `log` and `list` lines, failures, and what
// the host shows the user (every dialog's title and texts).  Tests and the
// script runner read it.  Thread-safe.
void Log(const std::string& line);
std::vector<std::string> LogLines();
void ClearLog();

// Registration functions of the parts of the host; each adds its commands.
void RegisterMenuScriptCommands();
void RegisterDialogScriptCommands();
void RegisterCommonDialogScriptCommands();
void RegisterMidiScriptCommands();

}  // namespace host::automation
