#include "platform/help_menu_script.h"

#include "host/automation/script_commands.h"
#include "platform/app_startup.h"

namespace orvandel {
namespace {

// The About command's code for the "&About ^0..." item and the Upgrade
// command's for "Upgrade...".
constexpr int kAboutCode = 1;
constexpr int kUpgradeCode = 99;

std::string CheckHelpMenuArgs(const std::vector<std::string>& args) {
  if (args.size() != 1) return "help-menu needs about or upgrade";
  if (args[0] != "about" && args[0] != "upgrade") return "unknown help-menu item: " + args[0];
  return "";
}

// Registered when the program starts, before a script given on the command
// line is parsed.
[[maybe_unused]] const bool kHelpMenuCommandRegistered = (RegisterHelpMenuScriptCommands(), true);

}  // namespace

std::string RunHelpMenuStep(const std::vector<std::string>& args) {
  std::string problem = CheckHelpMenuArgs(args);
  if (!problem.empty()) return problem;
  AboutCommand(args[0] == "about" ? kAboutCode : kUpgradeCode);
  return "";
}

void RegisterHelpMenuScriptCommands() {
  host::automation::ScriptCommand c;
  c.name = "help-menu";
  c.minArgs = 1;
  c.maxArgs = 1;
  c.check = [](const host::automation::ScriptStep& step) { return CheckHelpMenuArgs(step.args); };
  c.run = [](const host::automation::ScriptStep& step, host::HWND) { return RunHelpMenuStep(step.args); };
  c.usage = "help-menu about|upgrade";
  c.help = "chooses the Help menu's About item (the splash as about box, which stays until clicked) or its "
           "Upgrade... item (the upgrades window)";
  c.section = "Program commands";
  host::automation::RegisterScriptCommand(c);
}

}  // namespace orvandel
