// The script command that runs the File menu's MIDI export while the
// menus' enabled states are not refreshed (the item stays greyed):
//   midi-file export             runs "Export Selection as MIDI File..." on
//                                the top song once the current step has
//                                ended; the next line waits until the export
//                                has begun, so its Save dialog is open for it
//   midi-file expect-result N    fails unless the last export answered N
//                                (0 written, -128 cancelled, ...)
// Registered with the automation's commands when the program starts.
// User-interface thread only.
#pragma once

#include <string>
#include <vector>

namespace host::automation {
class ScriptControl;
}  // namespace host::automation

namespace orvandel {

void RegisterMidiFileScriptCommands();
// Runs one step; "" on success, else the reason.  With the running
// script, an export holds its next line until the export has begun.
std::string RunMidiFileStep(const std::vector<std::string>& args, host::automation::ScriptControl* script = nullptr);

}  // namespace orvandel
