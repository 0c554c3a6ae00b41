/*
 * Keeps two process-wide stores, each behind its own mutex: the table of script commands and the
 * automation log. A lookup or listing first runs the host's registration functions once, and these
 * call back into RegisterScriptCommand, which notes their order. Log appends a line and, while an
 * echo stream is set, writes it there too.
 */
#include "host/automation/script_commands.h"

#include "host/dsound/audio_output.h"

#include <cstdio>
#include <map>
#include <mutex>

#include "host/automation/ui_log.h"
#include "host/dsound/audio_output.h"

namespace host::automation {
namespace {

struct Registry {
  std::mutex mutex;
  std::map<std::string, ScriptCommand> commands;
  std::vector<std::string> hostOrder;  // the host's commands, in registration order
  bool builtinsAdded = false;
  bool addingBuiltins = false;
};

// A function-local static is built on first use, so start-up code can reach it whatever order the
// files are initialised in.
Registry& R() {
  static Registry r;
  return r;
}

struct LogStore {
  std::mutex mutex;
  std::vector<std::string> lines;
  std::FILE* echo = nullptr;
};

LogStore& L() {
  static LogStore l;
  return l;
}

// The log hears what the window layer shows from the start.
[[maybe_unused]] const bool kListening = (ListenToUi(), true);

void AddBuiltins() {
  RegisterScriptBuiltinCommands();
  RegisterMenuScriptCommands();
  RegisterDialogScriptCommands();
  RegisterCommonDialogScriptCommands();
  RegisterMidiScriptCommands();
  RegisterAudioScriptCommands();
}

void EnsureBuiltins() {
  bool add = false;
  {
    std::lock_guard<std::mutex> lock(R().mutex);
    if (!R().builtinsAdded) {
      R().builtinsAdded = true;
      add = true;
    }
  }
  if (!add) return;
  {
    std::lock_guard<std::mutex> lock(R().mutex);
    R().addingBuiltins = true;
  }
  // Runs with the mutex free, because RegisterScriptCommand locks it for each command and one
  // thread can't lock a std::mutex twice.
  AddBuiltins();
  std::lock_guard<std::mutex> lock(R().mutex);
  R().addingBuiltins = false;
}

}  // namespace

void RegisterScriptCommand(ScriptCommand command) {
  std::lock_guard<std::mutex> lock(R().mutex);
  std::string name = command.name;
  // A name registered twice during this pass keeps its first place and is listed once.
  if (R().addingBuiltins && !R().commands.contains(name)) R().hostOrder.push_back(name);
  R().commands[name] = std::move(command);
}

const ScriptCommand* FindScriptCommand(const std::string& name) {
  EnsureBuiltins();
  std::lock_guard<std::mutex> lock(R().mutex);
  auto it = R().commands.find(name);
  // Entries are never erased, only replaced by a new registration before the
  // script runs, so the address stays valid while a script uses it.
  return it == R().commands.end() ? nullptr : &it->second;
}

std::vector<ScriptCommand> ScriptCommands() {
  EnsureBuiltins();
  std::lock_guard<std::mutex> lock(R().mutex);
  std::vector<ScriptCommand> out;
  out.reserve(R().hostOrder.size());
  // Commands are not erased, so at() finds each name; a command replaced later shows its new row
  // in the old place.
  for (const std::string& name : R().hostOrder) out.push_back(R().commands.at(name));
  return out;
}

void Log(const std::string& line) {
  std::lock_guard<std::mutex> lock(L().mutex);
  L().lines.push_back(line);
  if (L().echo) {
    std::fprintf(L().echo, "%s\n", line.c_str());
    std::fflush(L().echo);
  }
}

// The lock is held from setting the stream to the end of the replay, so a line logged meanwhile is
// neither lost nor printed twice.
void EchoLog(std::FILE* out) {
  std::lock_guard<std::mutex> lock(L().mutex);
  L().echo = out;
  if (!out) return;
  for (const std::string& line : L().lines) std::fprintf(out, "%s\n", line.c_str());
  std::fflush(out);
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
