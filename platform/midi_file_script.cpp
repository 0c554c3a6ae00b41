#include "platform/midi_file_script.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "host/automation/script.h"
#include "host/automation/script_commands.h"
#include "platform/deferred_calls.h"
#include "platform/midi_file_export_command.h"
#include "platform/song_pointers.h"
#include "song/song_block.h"

namespace orvandel {
namespace {

constexpr int kNoExportYet = 1;
int lastResult = kNoExportYet;
// Set when the posted export has begun (its checks, alerts and Save dialog
// are then under way): the script's next line waits for it.
bool exportStarted = false;
// How long the next line waits for the export to begin: it begins at the
// next turn of the idle hook, unless a modal dialog holds the hook.
constexpr int64_t kExportStartLimitMicros = 1'000'000;

std::string Check(const std::vector<std::string>& args) {
  if (args.empty()) return "midi-file needs export or expect-result N";
  if (args[0] == "export") return args.size() == 1 ? "" : "midi-file export takes no value";
  if (args[0] == "expect-result") {
    if (args.size() != 2) return "midi-file expect-result needs a number";
    char* end = nullptr;
    std::strtol(args[1].c_str(), &end, 10);
    if (!end || *end || args[1].empty()) return "midi-file expect-result needs a number, not " + args[1];
    return "";
  }
  return "unknown midi-file action: " + args[0];
}

// Runs from the idle hook, outside the script step, so that the Save
// dialog's own loop runs the next lines.
void ExportNow(uintptr_t) {
  exportStarted = true;
  SongPtr top = ActiveSong();
  if (!IsSong(top)) {
    lastResult = kNoExportYet;
    return;
  }
  CurrentSongScope scope(top);
  lastResult = ExportMidiFile();
}

[[maybe_unused]] const bool kMidiFileCommandRegistered = (RegisterMidiFileScriptCommands(), true);

}  // namespace

std::string RunMidiFileStep(const std::vector<std::string>& args, host::automation::ScriptControl* script) {
  std::string problem = Check(args);
  if (!problem.empty()) return problem;
  if (args[0] == "export") {
    if (!IsSong(ActiveSong())) return "midi-file: no song is open";
    exportStarted = false;
    if (!PostCall(&ExportNow, 0)) return "midi-file: the deferred calls are full";
    // The next line (choose-file, cancel-dialog) finds the Save dialog open.
    if (script) {
      script->HoldUntil([] { return exportStarted; }, kExportStartLimitMicros,
                        "midi-file: the export did not begin within a second (a modal dialog holds the idle hook)");
    }
    return "";
  }
  int want = static_cast<int>(std::strtol(args[1].c_str(), nullptr, 10));
  if (lastResult == kNoExportYet) return "midi-file: no export has run";
  if (lastResult != want) return "midi-file: the export answered " + std::to_string(lastResult) + ", not " + args[1];
  return "";
}

void RegisterMidiFileScriptCommands() {
  host::automation::ScriptCommand c;
  c.name = "midi-file";
  c.minArgs = 1;
  c.maxArgs = 2;
  c.check = [](const host::automation::ScriptStep& step) { return Check(step.args); };
  c.steer = [](const host::automation::ScriptStep& step, host::HWND, host::automation::ScriptControl& script) {
    return RunMidiFileStep(step.args, &script);
  };
  c.usage = "midi-file export|expect-result N";
  c.help = "runs the File menu's Export Selection as MIDI File... on the top song (its Save dialog then open), or "
           "fails unless the last export answered N";
  c.section = "Program commands";
  host::automation::RegisterScriptCommand(c);
}

}  // namespace orvandel
