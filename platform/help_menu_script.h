// ENTRY POINT.  The script command that chooses the Help menu's "About" and
// "Upgrade..." items while the program's menus from form trees are not
// built:
//   help-menu about      runs the About command (the splash as about box)
//   help-menu upgrade    runs the Upgrade... command (the upgrades window)
// Once the menus exist, a script chooses these items with `menu` like any
// other, and this command can go.  Registered with the automation's
// commands when the program starts.  User-interface thread only.
#pragma once

#include <string>
#include <vector>

namespace orvandel {

void RegisterHelpMenuScriptCommands();
// Runs one step; "" on success, else the reason.
std::string RunHelpMenuStep(const std::vector<std::string>& args);

}  // namespace orvandel
