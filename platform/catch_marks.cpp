#include "platform/catch_marks.h"

#include "platform/preferences.h"
#include "platform/window_updates.h"
#include "song/change_notices.h"
#include "song/notice_codes.h"

namespace orvandel {
namespace {

int calls = 0;
EditorWindowPtr excluded = 0;

constexpr uint8_t kViewNoCatch = 0x20;        // view byte 1
constexpr uint8_t kViewCatch = 0x01;          // view byte 4 (byte 109)

void CatchOn(EditorWindowPtr window) {
  if (!window || window == excluded) return;
  EditorWindowRef view(window);
  if (view.ViewByte(1) & kViewNoCatch) return;
  // The window's Catch switch, which a floating event list (view byte 2
  // bit 0x04) also reads directly: view byte 4 bit 0x01.
  view.SetViewByte(4, static_cast<uint8_t>(view.ViewByte(4) | kViewCatch));
}

void MarkWindows() {
  ForEachEditorWindow(CatchOn);
  PostCurWindowNotice(CN_POSITION, 0);
}

}  // namespace

void MarkWindowsOnPlay() {
  ++calls;
  if (Preferences().NoCatchOnPlay()) return;
  MarkWindows();
}

void MarkWindowsOnLocate() {
  if (Preferences().NoCatchOnLocate()) return;
  MarkWindows();
}

void SetCatchExclusionWindow(EditorWindowPtr window) { excluded = window; }

int MarkWindowsOnPlayCallCount() { return calls; }

}  // namespace orvandel
