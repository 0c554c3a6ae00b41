/*
 * Answers questions about window records from one shared state object, created on first use. The
 * front, floating and current pointers are returned as stored, without a check against the live
 * list. Editor windows are found in both directions: from a record down its form tree, and from a
 * window back to its record by searching the live list.
 */
#include "platform/window_records.h"

#include <algorithm>

namespace orvandel {

WindowRecordState& WindowRecordRegistry() {
  static WindowRecordState state;
  return state;
}

WindowRecord* FrontWindow() { return WindowRecordRegistry().front; }
WindowRecord* FrontFloatingWindow() { return WindowRecordRegistry().frontFloating; }
WindowRecord* CurrentWindowRecord() { return WindowRecordRegistry().current; }
void SetCurrentWindowRecord(WindowRecord* record) { WindowRecordRegistry().current = record; }
WindowRecord* ActiveWindowRecord() { return WindowRecordRegistry().front; }
WindowRecord* ActiveFloatingWindowRecord() { return WindowRecordRegistry().frontFloating; }
bool WindowRecordExists() { return WindowRecordRegistry().recordMade; }

// Compares addresses without reading the record, so a pointer to a freed record may be passed. A
// new record at the same address passes too, which is why UpdateAllWindows also compares
// objectHandle.
bool IsLiveWindowRecord(const WindowRecord* record) {
  if (!record) return false;
  const auto& live = WindowRecordRegistry().live;
  return std::find(live.begin(), live.end(), record) != live.end();
}

std::vector<WindowRecord*> LiveWindowRecords() { return WindowRecordRegistry().live; }

WindowRecord* OwnerOfEditorWindow(EditorWindowPtr window) {
  if (!window) return nullptr;
  for (WindowRecord* r : WindowRecordRegistry().live) {
    if (r->editorTree && r->editorTree->object.window == window) return r;
  }
  return nullptr;
}

EditorWindowPtr FindEditorWindow(const WindowRecord* record) {
  if (!record) return 0;
  SpecItem* item = record->form;
  // Tests at most eight items, so a chain of children that loops still ends; a window object below
  // more than seven containers is not found.
  for (int depth = 0; item && depth < 8; ++depth) {
    uint8_t kind = ContainerKind(item->flags);
    if (!IsContainer(item->flags)) return 0;
    if (kind == kKindWindowObject) {
      EditorWindowPtr w = As<WindowObjectItem>(item)->window;
      return IsEditorWindow(w) ? w : 0;
    }
    if (kind == kKindOverlay || kind == kKindSwitchablePanel) {
      item = As<OverlayItem>(item)->child;
      continue;
    }
    return 0;
  }
  return 0;
}

EditorWindowPtr CurEditorWindow() { return FindEditorWindow(CurrentWindowRecord()); }
EditorWindowPtr TopEditorWindow() { return FindEditorWindow(FrontWindow()); }
bool HasCurEditorWindow() { return CurEditorWindow() != 0; }
bool IsTopWindowCurrent() { return FrontWindow() && FrontWindow() == CurrentWindowRecord(); }

}  // namespace orvandel
