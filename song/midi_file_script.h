// The script command that runs the File menu's MIDI export while the
// menus' enabled states are not refreshed (the item stays greyed):
//   midi-file export             runs "Export Selection as MIDI File..." on
//                                the top song once the current step has
//                                ended (its Save dialog is then open for the
//                                next lines)
//   midi-file expect-result N    fails unless the last export answered N
//                                (0 written, -128 cancelled, ...)
// Registered with the automation's commands when the program starts.
// User-interface thread only.
#pragma once

#include <string>
#include <vector>

namespace orvandel {

void RegisterMidiFileScriptCommands();
// Runs one step; "" on success, else the reason.
std::string RunMidiFileStep(const std::vector<std::string>& args);

}  // namespace orvandel
