#include "host/automation/script_commands.h"

#include <map>
#include <mutex>

namespace host::automation {
namespace {

struct Registry {
  std::mutex mutex;
  std::map<std::string, ScriptCommand> commands;
  bool builtinsAdded = false;
};

Registry& R() {
  static Registry r;
  return r;
}

struct LogStore {
  std::mutex mutex;
  std::vector<std::string> lines;
};

LogStore& L() {
  static LogStore l;
  return l;
}

void AddBuiltins() {
  RegisterMenuScriptCommands();
  RegisterDialogScriptCommands();
  RegisterCommonDialogScriptCommands();
  RegisterMidiScriptCommands();
}

}  // namespace

void RegisterScriptCommand(ScriptCommand command) {
  std::lock_guard<std::mutex> lock(R().mutex);
  std::string name = command.name;
  R().commands[name] = std::move(command);
}

const ScriptCommand* FindScriptCommand(const std::string& name) {
  bool add = false;
  {
    std::lock_guard<std::mutex> lock(R().mutex);
    if (!R().builtinsAdded) {
      R().builtinsAdded = true;
      add = true;
    }
  }
  if (add) AddBuiltins();
  std::lock_guard<std::mutex> lock(R().mutex);
  auto it = R().commands.find(name);
  // Entries are never erased, only replaced by a new registration before the
  // script runs, so the address stays valid while a script uses it.
  return it == R().commands.end() ? nullptr : &it->second;
}

void Log(const std::string& line) {
  std::lock_guard<std::mutex> lock(L().mutex);
  L().lines.push_back(line);
}

std::vector<std::string> LogLines() {
  std::lock_guard<std::mutex> lock(L().mutex);
  return L().lines;
}

void ClearLog() {
  std::lock_guard<std::mutex> lock(L().mutex);
  L().lines.clear();
}

}  // namespace host::automation
