/*
 * Finds and opens the help file for the chosen language, and runs the about and upgrade commands.
 * OpenHelp builds a path, tests it with FileExists and hands the result to WinHelpA. AboutCommand
 * stands apart and shares no state with it.
 */
#include "platform/help_and_about.h"

#include "host/kernel/files.h"
#include "host/kernel/folders.h"
#include "host/kernel/handles.h"
#include "host/user/shell_records.h"
#include "host/user/structs.h"
#include "platform/frame_window.h"
#include "platform/splash.h"
#include "platform/text_tables.h"
#include "platform/upgrades_window.h"

namespace orvandel {

std::string HelpFilePath(int language) {
  const char* name = LanguageName(language);
  // A language number without a name gives the English path.
  return host::ProgramFolder() + "ORVANDEL  " + (name ? name : "English") + ".HLP";
}

// Tests by opening for reading, so a file that exists but cannot be opened counts as missing.
bool FileExists(const std::string& path) {
  host::HANDLE file = host::CreateFileA(path.c_str(), host::GENERIC_READ, host::FILE_SHARE_READ, nullptr,
                                        host::OPEN_EXISTING, 0, 0);
  if (file == host::INVALID_HANDLE_VALUE) return false;
  host::CloseHandle(file);
  return true;
}

std::string OpenHelp(int mode) {
  int language = ChooseLanguage();
  std::string path = HelpFilePath(language);
  // The English path is not tested in turn, so the path returned may name no file.
  if (!FileExists(path) && language != kLanguageEnglish) path = HelpFilePath(kLanguageEnglish);
  // Contents and search window, the search dialog (with an empty key in
  // the 32-bit space), or help on help.
  host::UINT command = mode == 1 ? host::HELP_PARTIALKEY : mode == 2 ? host::HELP_HELPONHELP : host::HELP_FINDER;
  // WinHelpA gets only this string's address, so it must outlive the call.
  host::SpaceString emptyKey("");
  host::DWORD data = command == host::HELP_PARTIALKEY ? emptyKey.addr() : 0;
  host::WinHelpA(FrameWindow(), path.c_str(), command, data);
  return path;
}

void AboutCommand(int code) {
  if (code == kAboutCommandAbout) ShowSplashUntilDone("Vers. 4.0.4");
  if (code == kAboutCommandUpgrade) OpenUpgradesWindow();
}

}  // namespace orvandel
