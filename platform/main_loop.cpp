/*
 * Takes messages from the queue and offers each to the property sheets, the dialogs and the MDI
 * accelerators before normal dispatch, while a timer routine does the periodic work. The system
 * timer calls that routine, and during playback the loop calls it too. Both routes and the setters
 * share one static state, so all of this belongs on a single thread.
 */
#include "platform/main_loop.h"

#include <atomic>

#include "forms/mouse_input.h"
#include "host/kernel/clock.h"
#include "host/user/input.h"
#include "host/user/mdi.h"
#include "host/user/message_queue.h"
#include "host/user/messages.h"
#include "host/user/window_calls.h"
#include "media/movie_player.h"
#include "platform/alerts.h"
#include "platform/app_hooks.h"
#include "platform/child_windows.h"
#include "platform/cursors.h"
#include "platform/deferred_calls.h"
#include "platform/editor_window_hooks.h"
#include "platform/frame_window.h"
#include "platform/program_identity.h"
#include "platform/property_sheets.h"
#include "platform/score_drawing_flag.h"
#include "platform/song_document_commands.h"
#include "platform/song_pointers.h"
#include "platform/window_manager.h"
#include "song/song_layout.h"

namespace orvandel {
namespace {

struct LoopState {
  host::DWORD lastSelfDrivenTime = 0;  // message time of the last self-driven timer call
  bool timerBusy = false;              // the timer routine's re-entry flag
  bool movingOrSizing = false;
  int selfDrivenTicks = 0;
  host::POINT lastMouse{};
};

LoopState& State() {
  static LoopState state;
  return state;
}

// The top song plays: the loop polls instead of waiting.
bool TopSongPlaying() {
  SongPtr song = PlayingSong();
  return song && SongHeaderRef(song).Playing() != 0;
}

bool IsModifierKey(host::WPARAM vk) {
  return vk == host::VK_SHIFT || vk == host::VK_CONTROL || vk == host::VK_MENU;
}

}  // namespace

void SetMovingOrSizing(bool active) { State().movingOrSizing = active; }
bool MovingOrSizing() { return State().movingOrSizing; }
bool UiTimerRunning() { return State().timerBusy; }
int SelfDrivenTicks() { return State().selfDrivenTicks; }
host::POINT LastLoopMousePosition() { return State().lastMouse; }

void IdleInWindow() {
  IdleTick();
  EditorWindowHooksTable().relayoutDirtyScoreWindows();
}

// An open modal dialog holds back everything here, deferred calls included. With neither an active
// nor a floating window the deferred calls still run.
void IdleHook() {
  if (ModalDialogOpen()) return;
  WindowRecord* record = ActiveWindowRecord();
  if (!record) record = ActiveFloatingWindowRecord();
  if (record) CallWindowHandler(record, IdleInWindow);
  RunDeferredCalls();
}

void UiTimerTick(host::HWND, host::UINT, host::UINT, host::DWORD) {
  LoopState& s = State();
  // If the idle work dispatches messages, the timer can arrive again inside it; the nested call
  // ends here, leaving modifiers and cursor untouched.
  if (s.timerBusy || AlertOpen() || ScoreDrawingFlag().load(std::memory_order_acquire) != 0) return;
  s.timerBusy = true;
  GetModifierKeys();
  if (WindowRecordExists() && Hooks().idleHook) Hooks().idleHook();
  s.timerBusy = false;
  if (!s.movingOrSizing) UpdateCursorUnderMouse();
}

int OpenCommandLineFile() {
  int result = OpenFileByName(CommandLine());
  if (!DocumentActive()) AutoloadSong();
  return result;
}

host::BOOL RunMessageLoop() {
  LoopState& s = State();
  RegisterWheelMessages();
  ArrowCursor();
  host::HWND frame = FrameWindow();
  host::SetTimer(frame, kUiTimerId, kUiTimerPeriodMs, UiTimerTick);
  host::ShowWindow(frame, ShowFlag());
  OpenCommandLineFile();

  host::BOOL result = 1;
  host::MSG msg{};
  while (!QuitRequested()) {
    if (TopSongPlaying() && !MovieOpen()) {
      result = host::PeekMessageA(&msg, 0, 0, 0, host::PM_REMOVE);
      if (!result) {
        // The self-driven call follows the last message's time, not the
        // clock: without messages no further call is made.
        host::DWORD time = host::GetMessageTime();
        // Unsigned subtraction survives the wrap of the message time: from 0xFFFFFFFC to 6 gives
        // 10, enough for a call.
        if (time - s.lastSelfDrivenTime >= kUiTimerPeriodMs) {
          s.lastSelfDrivenTime = time;
          // Counts the call even when the timer routine returns early, for example during an
          // alert.
          ++s.selfDrivenTicks;
          UiTimerTick(frame, 0, 0, time);
        }
        // In virtual time nothing arrives by itself: the wait lets the
        // automation or the script move time on (and ends the loop when
        // they have nothing more to give).
        if (host::IsVirtualClock() && !host::WaitMessage()) break;
        // No message was fetched, so msg may still hold the previous one and must not be
        // dispatched again.
        continue;
      }
    } else {
      result = host::GetMessageA(&msg, 0, 0, 0);
      // Zero means WM_QUIT and a negative result an error. PeekMessage reports WM_QUIT as an
      // ordinary message, hence the separate test below.
      if (result <= 0) break;
    }
    s.lastMouse = msg.pt;
    SetLastMousePosition(msg.pt);
    NoteInput();
    if (msg.message == host::WM_QUIT) break;
    // Runs before routing, so it also happens for keys that a sheet, dialog or accelerator then
    // takes.
    if ((msg.message == host::WM_KEYDOWN || msg.message == host::WM_SYSKEYDOWN) && !IsModifierKey(msg.wParam)) {
      MenuCommand(ActiveWindowRecord(), -1);
    }
    // The first taker ends the chain, and a message taken here gets no TranslateMessage, so its
    // key produces no second character message.
    if (RouteSheetMessage(&msg) || IsDialogMessageAny(&msg) || host::TranslateMDISysAccel(MdiClientWindow(), &msg)) {
      continue;
    }
    host::TranslateMessage(&msg);
    host::DispatchMessageA(&msg);
  }
  return result;
}

// Clears the busy flag as well, but does not stop the frame's timer.
void ResetMainLoopForTesting() {
  State() = LoopState{};
  ResetQuitRequestForTesting();
  ResetModifierKeysForTesting();
}

}  // namespace orvandel
