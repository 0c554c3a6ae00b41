/*
 * Fills the lower layers' hook table with routines of the form engine and the windows, so that
 * those layers can call upward through pointers. Small lambdas adapt record lookups to plain
 * handles, and the walk state hooks share one stack, so saves and restores have to be paired.
 */
#include "forms/interface_hook_registration.h"

#include <cstdint>
#include <vector>

#include "forms/mouse_input.h"
#include "forms/mouse_tracking.h"
#include "forms/walk_context.h"
#include "platform/drawing_port.h"
#include "platform/interface_hooks.h"
#include "platform/offscreen_buffer.h"
#include "platform/window_records.h"

namespace orvandel {
namespace {

// The walk states kept around the modal alerts, innermost last.
std::vector<SavedWalkState>& KeptWalkStates() {
  static std::vector<SavedWalkState> kept;
  return kept;
}

}  // namespace

void RegisterInterfaceHooks() {
  InterfaceHooks& hooks = InterfaceHooksTable();
  hooks.editorWindowOwner = [](EditorWindowPtr window) -> uint32_t {
    // A window without an owner record answers handle 0 rather than reading through null.
    const WindowRecord* record = OwnerOfEditorWindow(window);
    return record ? record->objectHandle : 0;
  };
  hooks.nativeStateOf = [](EditorWindowPtr window) -> WindowNativeState* {
    WindowRecord* record = OwnerOfEditorWindow(window);
    return record ? &record->native : nullptr;
  };
  hooks.currentWindowHandle = []() -> host::HWND {
    const WindowRecord* current = CurrentWindowRecord();
    return current ? current->window : 0;
  };
  hooks.windowRecordExists = WindowRecordExists;
  hooks.topEditorWindow = TopEditorWindow;
  hooks.mouseButtons = MouseButtons;
  // The port's window is read when the hook runs, not at registration.
  hooks.beginPortCapture = []() { return BeginWindowCapture(Port().window); };
  hooks.endMouseCapture = EndMouseCapture;
  hooks.stampMouseDown = StampMouseDown;
  hooks.autoRepeatWhileHeld = AutoRepeatWhileHeld;
  hooks.waitMouseUp = WaitMouseUp;
  hooks.releaseIdleOffscreen = ReleaseIdleOffscreen;
  hooks.saveWalkState = []() { KeptWalkStates().push_back(SaveWalkState()); };
  hooks.restoreWalkState = []() {
    // A restore without a matching save changes nothing.
    if (KeptWalkStates().empty()) return;
    // Copied out before the pop, which destroys the stacked element.
    const SavedWalkState state = KeptWalkStates().back();
    KeptWalkStates().pop_back();
    RestoreWalkState(state);
  };
}

}  // namespace orvandel
