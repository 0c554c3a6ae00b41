/*
 * Holds the single table of routines through which windows reach the editors, looks up content
 * installers by type in its fixed rows, and builds window titles through its title hook.
 */
#include "platform/editor_window_hooks.h"

#include "platform/editor_windows.h"
#include "song/arrangement_compile.h"

namespace orvandel {

EditorWindowHooks& EditorWindowHooksTable() {
  static EditorWindowHooks hooks;
  return hooks;
}

// Assigns into the existing table, so references to it stay valid; the content installers are
// cleared too.
void ResetEditorWindowHooksForTesting() { EditorWindowHooksTable() = EditorWindowHooks{}; }

void SetEditorContentInstaller(uint16_t type, EditorContentInstaller installer) {
  if (type == 0) return;
  auto& rows = EditorWindowHooksTable().contentInstallers;
  // All rows are searched for the type before a free one is taken, which keeps each type in one
  // row.
  for (auto& row : rows) {
    if (row.first == type) {
      row.second = installer;
      return;
    }
  }
  for (auto& row : rows) {
    if (row.first == 0) {
      row = {type, installer};
      return;
    }
  }
}

EditorContentInstaller EditorContentInstallerOf(uint16_t type) {
  if (type == 0) return nullptr;
  for (const auto& row : EditorWindowHooksTable().contentInstallers) {
    if (row.first == type) return row.second;
  }
  return nullptr;
}

std::string WindowTitleOf(EditorWindowPtr window, int32_t sequence) {
  char title[kTitleBufferSize];
  title[0] = 0;
  EditorWindowHooksTable().buildWindowTitle(title, sizeof title, window, sequence);
  return title;
}

void UpdateWindowTitle(EditorWindowPtr window) {
  if (!IsEditorWindow(window)) return;
  if (CompileNeeded()) CompileArrangement();
  char title[kTitleBufferSize];
  // Ends the buffer first, so a hook that writes nothing leaves an empty title.
  title[0] = 0;
  EditorWindowHooksTable().buildWindowTitle(title, sizeof title, window, EditorWindowRef(window).Sequence());
  SetUniqueWindowTitle(title);
}

}  // namespace orvandel
