// ENTRY POINTS: see frame_editor_calls.h.
#include "forms/frame_editor_calls.h"

#include "platform/editor_services.h"

namespace orvandel {
namespace {

struct EditorCalls {
  int parentFolder = 0;
  int dragMovement = 0;
  int catchOff = 0;
  int eraseLine = 0;
};

EditorCalls& C() {
  static EditorCalls calls;
  return calls;
}

}  // namespace

void ComputeToolbarHeight(EditorWindowPtr window) {
  EditorWindowRef w(window);
  if (w.IsRecord() && w.ToolbarHeight() < 0) w.SetToolbarHeight(0);
}
void GoToParentFolder(EditorWindowPtr) { ++C().parentFolder; }
int GoToParentFolderCalls() { return C().parentFolder; }
int DragOutlineOffset(int) { return C().dragMovement; }
void SetDragOutlineOffsetForTesting(int movement) { C().dragMovement = movement; }
void CatchOffForTimeWindow(EditorWindowPtr window) {
  ++C().catchOff;
  SwitchCatchOff(window, 0);
}
void CatchOffForScoreFollow(EditorWindowPtr window) {
  ++C().catchOff;
  SwitchCatchOff(window, 1);
}
int CatchOffCalls() { return C().catchOff; }
void EraseSongPositionLine(EditorWindowPtr) { ++C().eraseLine; }
int EraseSongPositionLineCalls() { return C().eraseLine; }
void ListScrollLimits(EditorWindowPtr) {}
void ResetFrameEditorCallsForTesting() { C() = EditorCalls{}; }

}  // namespace orvandel
