/*
 * Passes both requests on to the engine's hook table, which is fetched anew at each call.
 */
#include "engine/recording_services.h"

#include "engine/engine_window_hooks.h"
#include "platform/window_hooks.h"

namespace orvandel {

void OpenRecordPopup() { EngineWindowHooksTable().openRecordPopup(); }
void OpenRecordingOptions() { EngineWindowHooksTable().openRecordingOptions(); }

}  // namespace orvandel
