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
  uint8_t savedCatch = 0;
};

constexpr int kCatchByte = 4;
constexpr uint8_t kCatchBit = 0x01;

EditorCalls& EditorCallsS() {
  static EditorCalls calls;
  return calls;
}

}  // namespace

void ComputeToolbarHeight(EditorWindowPtr window) {
  EditorWindowRef w(window);
  if (w.IsRecord() && w.ToolbarHeight() < 0) w.SetToolbarHeight(0);
}
void GoToParentFolder(EditorWindowPtr) { ++EditorCallsS().parentFolder; }
int GoToParentFolderCalls() { return EditorCallsS().parentFolder; }
int DragOutlineOffset(int) { return EditorCallsS().dragMovement; }
void SetDragOutlineOffsetForTesting(int movement) { EditorCallsS().dragMovement = movement; }
void CatchOffForTimeWindow(EditorWindowPtr window) {
  ++EditorCallsS().catchOff;
  SwitchCatchOff(window, 0);
}
void CatchOffForScoreFollow(EditorWindowPtr window) {
  ++EditorCallsS().catchOff;
  SwitchCatchOff(window, 1);
}
void SaveCatch(EditorWindowPtr window) {
  EditorWindowRef w(window);
  EditorCallsS().savedCatch = w.IsRecord() ? static_cast<uint8_t>(w.ViewByte(kCatchByte) & kCatchBit) : 0;
}
void CatchOff(EditorWindowPtr window) {
  EditorWindowRef w(window);
  if (w.IsRecord()) w.SetViewByte(kCatchByte, static_cast<uint8_t>(w.ViewByte(kCatchByte) & ~kCatchBit));
}
void RestoreCatch(EditorWindowPtr window) {
  EditorWindowRef w(window);
  if (!w.IsRecord()) return;
  w.SetViewByte(kCatchByte, static_cast<uint8_t>((w.ViewByte(kCatchByte) & ~kCatchBit) | EditorCallsS().savedCatch));
}
int CatchOffCalls() { return EditorCallsS().catchOff; }
void EraseSongPositionLine(EditorWindowPtr) { ++EditorCallsS().eraseLine; }
int EraseSongPositionLineCalls() { return EditorCallsS().eraseLine; }
void ListScrollLimits(EditorWindowPtr) {}
void ResetFrameEditorCallsForTesting() { EditorCallsS() = EditorCalls{}; }

}  // namespace orvandel
