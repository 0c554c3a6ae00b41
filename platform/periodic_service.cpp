#include "platform/periodic_service.h"

#include "engine/monitor_ring.h"
#include "engine/sequencer_idle_poll.h"
#include "forms/field_values.h"
#include "forms/form_walker.h"
#include "forms/hit_testing.h"
#include "forms/hover_walk.h"
#include "forms/item_drawing.h"
#include "forms/mouse_input.h"
#include "forms/scrolling.h"
#include "host/user/input.h"
#include "platform/alerts.h"
#include "platform/editor_view_state.h"
#include "platform/key_commands.h"
#include "platform/tick_clock.h"
#include "platform/ui_lock.h"
#include "platform/window_updates.h"
#include "song/change_notices.h"
#include "song/change_queue.h"

namespace orvandel {
namespace {

inline constexpr uint32_t kPollTicks = 6;  // 30 ms

struct ServiceState {
  uint32_t nextPollTick = 0;
  uint8_t pollTickFlag = 0;
};

ServiceState& State() {
  static ServiceState state;
  return state;
}

bool AnyMouseButtonDown() {
  return (host::GetAsyncKeyState(host::VK_LBUTTON) & 0x8000) != 0 ||
         (host::GetAsyncKeyState(host::VK_RBUTTON) & 0x8000) != 0 ||
         (host::GetAsyncKeyState(host::VK_MBUTTON) & 0x8000) != 0;
}

}  // namespace

void PeriodicServicePass() {
  ServiceState& q = State();
  // 1. Skipped calls.
  if (UperiodicSkipCount()) {
    --UperiodicSkipCount();
    HoverHit() = false;
    ToolUnderMouse() = 0;
    return;
  }
  // 2. Nothing runs while an alert is up.
  q.pollTickFlag = 0;
  if (UiLockCount() != 0) return;
  // 3. The engine poll, also before a refused re-entry.
  if (!EnginePollRunning()) {
    uint32_t now = TickCount();
    if (static_cast<int32_t>(now - q.nextPollTick) >= 0 && PopupDrawDepth() == 0 && !UperiodicRunning()) {
      q.pollTickFlag = 1;
      q.nextPollTick = now + kPollTicks;
    }
    SetEnginePollRunning(true);
    SequencerIdlePoll();
    SetEnginePollRunning(false);
  }
  // 4. Re-entry.
  if (UperiodicRunning()) {
    Alert(1, "[1][Reentrant in uperiodic!][EXIT]");
    return;
  }
  SetUperiodicRunning(true);
  // 5. Scroll ranges and key repeat.
  if (!AnyMouseButtonDown()) ForgetScrollRangeWindow();
  if (KeyHeld()) KeyRepeatCheck();
  // 6. The walk state of whatever this pass interrupted.
  SavedWalkState saved = SaveWalkState();
  ToolUnderMouse() = 0;
  HoverHit() = false;
  bool dispatching = PopupListCount() == 0 && PopupDrawDepth() == 0;
  if (dispatching) {
    // 7. The buffers change roles; what was posted since the last pass is
    // dispatched, what is posted from here on goes into the other buffer.
    SwapChangeBuffers();
    // 8. Reactions and the update pass.
    ProcessChangeNotices(DispatchBuffer());
    uint32_t monitorLimit = TakeMonitorRingPassEnd();
    if (NoticesLost()) {
      ClearNoticesLost();
      InvalidateAllWindows();
    }
    UpdateAllWindows();
    SetMonitorRingReadPosition(monitorLimit);
  } else {
    // 9. While a popup value list is open only the hover item is tracked.
    // The buffers keep their roles, so the notices posted meanwhile are
    // dispatched by the first pass after the popup closes.
    RunHoverWalk();
  }
  // 10. The dispatched buffer reads as empty from now on.
  EndDispatchBuffer();
  // 11.
  RestoreWalkState(saved);
  SetUperiodicRunning(false);
}

uint8_t PollTickFlag() { return State().pollTickFlag; }

void ResetPeriodicService() {
  State() = ServiceState{};
  HoverHit() = false;
}

}  // namespace orvandel
