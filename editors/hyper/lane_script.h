// The script commands of the lanes in the front arrange window's boxes
// (N counts the objects of its folder from 1, in event order):
//   lane show N KIND CHANNEL
//                          the Nth object's sequence shows its in-place
//                          lane of KIND (a controller 0-127, 129 pressure,
//                          130 bender, 131 program, 133 velocity) on
//                          CHANNEL (0 the instrument's, any channel
//                          matching; 1-16 that channel)
//   lane list N            logs one line per event of that lane, in event
//                          order:
//     lane-event bar B tick K value V marked M
//   lane point N BAR TICK VALUE
//                          logs "point X Y": the screen point of that
//                          position and value in the object's lane, or
//                          "point none" when the box is out of view or
//                          shows no lane
// Registered when the program starts.  User-interface thread only.
#pragma once

#include <string>
#include <vector>

namespace orvandel {

void RegisterLaneScriptCommands();
// Runs one step; "" on success, else the reason.
std::string RunLaneStep(const std::vector<std::string>& args);

}  // namespace orvandel
