// The script command that drives the tempo operations window headless:
//   tempo-window open
//   tempo-window set FIELD VALUE
//   tempo-window expect FIELD TEXT
// FIELD: operation (0-5), start-bar, end-bar (bar numbers from 1, bars of
// four quarter notes), start-tempo, end-tempo, randomize (BPM, up to two
// decimals), curve-type (0-2), curvature, width, density, scale, stretch
// (percent, up to two decimals), continue (on|off).  `set` changes the
// field as a click on it does (the operation runs again); `expect` fails
// unless the field shows TEXT.  The buttons are pressed with clicks
// (`in "Tempo Operations" click X Y`).  Registered when the program starts.
// User-interface thread only.
#pragma once

#include <string>
#include <vector>

namespace orvandel {

void RegisterTempoWindowScriptCommands();
// Runs one step; "" on success, else the reason.
std::string RunTempoWindowStep(const std::vector<std::string>& args);

}  // namespace orvandel
