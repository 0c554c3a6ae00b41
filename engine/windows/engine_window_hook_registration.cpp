/*
 * Fills the engine's hook table with window, popup, splash and mixer routines, so that the engine
 * reaches them through pointers. Registration only assigns entries, so running it again leaves the
 * same table. Some entries are plain function addresses, others captureless lambdas, several of
 * which supply or look up the arguments of the call.
 */
#include "engine/windows/engine_window_hook_registration.h"

#include "engine/engine_window_hooks.h"
#include "engine/windows/environment_object_lists.h"
#include "engine/windows/midi_mixer.h"
#include "engine/windows/track_mixer.h"
#include "engine/windows/transport_fields.h"
#include "engine/windows/transport_window.h"
#include "forms/mouse_input.h"
#include "platform/key_commands_window.h"
#include "platform/menu_items.h"
#include "platform/preferences_windows.h"
#include "platform/selection_windows.h"
#include "platform/splash.h"
#include "platform/window_types.h"

namespace orvandel {

void RegisterEngineWindowHooks() {
  EngineWindowHooks& hooks = EngineWindowHooksTable();
  hooks.openPreferencesPage = OpenPreferencesPage;
  hooks.setStartupStatus = [](const char* text) { SetSplashStatus(text); };
  hooks.clearStartupStatus = []() { ClearSplashStatus(); };
  hooks.openWindowOfTemplateIndex = [](int templateIndex) {
    // A window type of 0 means that the index has no window, and nothing opens.
    if (const uint16_t type = WindowTypeOfIndex(templateIndex)) OpenWindowForSelection(type);
  };
  hooks.openKeyCommandsWindow = []() { OpenKeyCommandsListWindow(); };
  // The mouse position is read when the popup opens, not when the hook is stored.
  hooks.openRecordPopup = []() { PopupMenuAt(RecordPopupTree(), Input().mouseX, Input().mouseY, nullptr); };
  hooks.openClickPopup = []() { PopupMenuAt(ClickPopupTree(), Input().mouseX, Input().mouseY, nullptr); };
  // The recording fields are on the Song Settings sheet's first page (with
  // the click switches).
  hooks.openRecordingOptions = []() { SongSettingsCommand(0); };
  hooks.redrawTransportMemoryField = RedrawTransportMemoryField;
  hooks.updateTrackMixerFlags = UpdateTrackMixerFlags;
  hooks.sendToRecordInstrument = SendToRecordInstrument;
  hooks.resendObject = ResendObject;
  // The lambda leaves out the second parameter, so callers of the hook get the name alone.
  hooks.objectDisplayName = [](host::Addr32 object) { return ObjectDisplayName(object); };
}

}  // namespace orvandel
