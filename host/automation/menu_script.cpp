// Script commands for menus.
#include "host/automation/script_commands.h"

namespace host::automation {

void RegisterMenuScriptCommands() {}

}  // namespace host::automation
