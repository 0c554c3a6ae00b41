// Script commands for dialogs.
#include "host/automation/script_commands.h"

namespace host::automation {

void RegisterDialogScriptCommands() {}

}  // namespace host::automation
