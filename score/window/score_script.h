// The script's `score` command: the score's state of the active song for
// end-to-end runs (its styles, its global format's version) and a score
// window opened on it with its staff list built.
#pragma once

#include <string>
#include <vector>

namespace orvandel {

// Runs one `score` step; "" when it passed, else why it failed.
std::string RunScoreStep(const std::vector<std::string>& args);
void RegisterScoreScriptCommands();

}  // namespace orvandel
