// Script commands for the common dialogs and property sheets:
//   choose-file "PATH"      answers the open Open or Save dialog with PATH
//   cancel-dialog           presses Cancel of the open common dialog or sheet
//   choose-color R G B      answers the open colour dialog
//   [in "SHEET"] page NAME|N  switches a property sheet's page
#include <cstdlib>

#include "host/automation/common_dialogs.h"
#include "host/automation/script_commands.h"
#include "host/user/property_sheet.h"

namespace host::automation {
namespace {

bool IsByte(const std::string& s) {
  if (s.empty() || s.size() > 3 || s.find_first_not_of("0123456789") != std::string::npos) return false;
  return std::atoi(s.c_str()) <= 255;
}

}  // namespace

void RegisterCommonDialogScriptCommands() {
  RegisterScriptCommand(ScriptCommand{
      "choose-file", 1, 1, false,
      [](const ScriptStep& s) { return s.args[0].empty() ? std::string("choose-file needs a path") : std::string(); },
      [](const ScriptStep& s, HWND) { return ChooseFile(s.args[0]); }});
  RegisterScriptCommand(ScriptCommand{"cancel-dialog", 0, 0, false, nullptr,
                                      [](const ScriptStep&, HWND) { return CancelDialog(); }});
  RegisterScriptCommand(ScriptCommand{
      "choose-color", 3, 3, false,
      [](const ScriptStep& s) {
        for (const std::string& a : s.args) {
          if (!IsByte(a)) return std::string("choose-color needs R G B from 0 to 255");
        }
        return std::string();
      },
      [](const ScriptStep& s, HWND) {
        return ChooseColorRgb(std::atoi(s.args[0].c_str()), std::atoi(s.args[1].c_str()),
                              std::atoi(s.args[2].c_str()));
      }});
  RegisterScriptCommand(ScriptCommand{
      "page", 1, 1, true, nullptr, [](const ScriptStep& s, HWND window) {
        if (window && !IsPropertySheet(window)) return std::string("\"") + s.window + "\" is not a property sheet";
        return SwitchSheetPage(window, s.args[0]);
      }});
}

}  // namespace host::automation
