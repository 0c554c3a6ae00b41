// The script command that runs the transport handlers on the top song, so
// that a script (or a test through the automation interface) plays,
// stops and locates a song headless:
//   transport play|stop|pause|rewind|forward|start|record
//   transport locate BAR
//   transport expect-playing|expect-stopped|expect-recording,
//   transport expect-bar BAR, transport expect-takes N
// Registered with the automation's commands when the program starts (and
// again by the engine start).
// User-interface thread only.
#pragma once

#include <string>
#include <vector>

namespace orvandel {

void RegisterTransportScriptCommands();
// Runs one transport step on the top song; "" on success, else the reason.
std::string RunTransportStep(const std::vector<std::string>& args);

}  // namespace orvandel
