// The help file and the about box: the Help menu's commands and the about
// and upgrade codes of the frame's menu.  User-interface thread only.
#pragma once

#include <string>

namespace orvandel {

// The help file of a language number ("<program folder>ORVANDEL  <name>.HLP").
std::string HelpFilePath(int language);
// Mode 0 contents (HELP_FINDER), 1 search (HELP_PARTIALKEY with an empty
// key), 2 help on help (HELP_HELPONHELP); falls back to the English file
// when the language's own file is missing.  Calls WinHelpA with the frame
// window, the path and the command (the host records the request), and
// answers the path.
std::string OpenHelp(int mode);
bool FileExists(const std::string& path);
// Code 1 shows the splash as the about box (until it is clicked), code 99
// opens the upgrades window; other codes do nothing.
inline constexpr int kAboutCommandAbout = 1;
inline constexpr int kAboutCommandUpgrade = 99;
void AboutCommand(int code);

}  // namespace orvandel
