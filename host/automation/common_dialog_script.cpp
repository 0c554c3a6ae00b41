// Script commands for common dialogs.
#include "host/automation/script_commands.h"

namespace host::automation {

void RegisterCommonDialogScriptCommands() {}

}  // namespace host::automation
