// Script commands for the common dialogs and property sheets; each row
// carries its usage and help, which the reference lists.
#include <cstdlib>

#include "host/automation/common_dialogs.h"
#include "host/automation/script_commands.h"
#include "host/user/property_sheet.h"

namespace host::automation {
namespace {

// At most three digits and nothing else, so atoi cannot overflow: "0" and "255" pass, "256" fails
// on its value, "1000" on its length, and "-1" or an empty word before any conversion. Leading
// zeros are accepted, "007" being 7.
bool IsByte(const std::string& s) {
  if (s.empty() || s.size() > 3 || s.find_first_not_of("0123456789") != std::string::npos) return false;
  return std::atoi(s.c_str()) <= 255;
}

// The size of choose-font: a whole number of points, 1 to 999.
bool IsPointSize(const std::string& s) {
  // Three digits cap the size at 999. "0" and "000" pass the digit test, so the final comparison
  // is what refuses them.
  return !s.empty() && s.size() <= 3 && s.find_first_not_of("0123456789") == std::string::npos &&
         std::atoi(s.c_str()) > 0;
}

// The words after the size: "bold" and "italic", each at most once.
bool FontStyleWords(const ScriptStep& s, bool* bold, bool* italic) {
  *bold = *italic = false;
  // Arguments 0 and 1 are the face and the size, so the style words begin at 2; with only those
  // two given the loop does not run and both flags stay false.
  for (size_t i = 2; i < s.args.size(); ++i) {
    // Points at the caller's flag for this word, or at nothing for an unknown word. The flag
    // doubles as the "already seen" mark, so "bold italic" and "italic bold" pass while "bold
    // bold" fails on its second word.
    bool* word = s.args[i] == "bold" ? bold : s.args[i] == "italic" ? italic : nullptr;
    if (!word || *word) return false;
    *word = true;
  }
  return true;
}

}  // namespace

// Each check answers "" to accept a step. The run functions index args and call atoi without
// testing anything again, so they rely on the argument counts of their row and on its check.
void RegisterCommonDialogScriptCommands() {
  constexpr const char* kSection = "Common dialogs and property sheets";
  RegisterScriptCommand(ScriptCommand{
      "choose-file", 1, 1, false,
      [](const ScriptStep& s) { return s.args[0].empty() ? std::string("choose-file needs a path") : std::string(); },
      [](const ScriptStep& s, HWND) { return ChooseFile(s.args[0]); }, "choose-file \"PATH\"",
      "the open Open or Save dialog: PATH goes into the name field and OK is pressed; PATH may be relative to the "
      "listed folder, absolute, a folder (which is then listed) or a pattern with * or ? (which filters the list)",
      kSection});
  RegisterScriptCommand(ScriptCommand{
      "cancel-dialog", 0, 0, false, nullptr, [](const ScriptStep&, HWND) { return CancelDialog(); }, "cancel-dialog",
      "presses Cancel of the innermost common dialog, else of the active property sheet, else of the active dialog",
      kSection});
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
      },
      "choose-color R G B", "the open colour dialog: red, green, blue (0-255) and OK", kSection});
  RegisterScriptCommand(ScriptCommand{
      "choose-font", 2, 4, false,
      [](const ScriptStep& s) {
        bool bold = false, italic = false;
        if (s.args[0].empty() || !IsPointSize(s.args[1]) || !FontStyleWords(s, &bold, &italic)) {
          return std::string("choose-font needs FACE SIZE [bold] [italic]");
        }
        return std::string();
      },
      [](const ScriptStep& s, HWND) {
        bool bold = false, italic = false;
        // The check keeps nothing from its own parse, so the words are read again here. The result
        // can be dropped because the same words were already accepted.
        FontStyleWords(s, &bold, &italic);
        return ChooseFontFace(s.args[0], std::atoi(s.args[1].c_str()), bold, italic);
      },
      "choose-font FACE SIZE [bold] [italic]",
      "the open font dialog: the face (quoted when it has blanks), the size in points, bold and italic on when named "
      "(off otherwise), and OK",
      kSection});
  RegisterScriptCommand(ScriptCommand{
      "page", 1, 1, true, nullptr, [](const ScriptStep& s, HWND window) {
        // A null window means the step named none, and SwitchSheetPage then picks the sheet
        // itself. A named window of another type is refused here, where its title is at hand for
        // the message.
        if (window && !IsPropertySheet(window)) return std::string("\"") + s.window + "\" is not a property sheet";
        return SwitchSheetPage(window, s.args[0]);
      },
      "[in \"TITLE\"] page NAME|N",
      "switches a property sheet (the named one, else the active one) to the page whose tab reads NAME (case and '&' "
      "ignored), or to page N (from 0)",
      kSection});
}

}  // namespace host::automation
