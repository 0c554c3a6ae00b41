// The script command `document`: saving the active song document the way
// the File menu's Save does, and checking its changed flag.
// Registered when the program starts (and again by its start-up).
// User-interface thread only.
#pragma once

#include <string>
#include <vector>

namespace orvandel {

void RegisterDocumentScriptCommands();
// Runs one document step; "" on success, else the reason.
std::string RunDocumentStep(const std::vector<std::string>& args);

}  // namespace orvandel
