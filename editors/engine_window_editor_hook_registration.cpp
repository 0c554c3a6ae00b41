#include "editors/engine_window_editor_hook_registration.h"

#include <cstdint>

#include "editors/event_list/list_delete.h"
#include "editors/event_list/list_edit_commands.h"
#include "engine/engine_window_hooks.h"
#include "platform/window_types.h"

namespace orvandel {

void RegisterEngineWindowEditorHooks() {
  EngineWindowHooks& hooks = EngineWindowHooksTable();
  hooks.openTempoList = []() { OpenEventFloatCmd(0); };
  // An empty take deletes no track: the guard holds the arrange's delete
  // of the current track off.
  hooks.deleteRecordFolderSelection = [](int32_t folder) {
    RaiseTrackDeleteGuard();
    const int32_t position = ListDeleteCommand(folder, WT_ARRANGE, 0);
    LowerTrackDeleteGuard();
    return position;
  };
}

}  // namespace orvandel
