// The input state every layer reads: the mouse and modifiers as the last
// mouse message left them (the one `InputState`), and the program-wide flags
// of a field interaction in progress.  Plain state: the polls and tracking
// loops that update the mouse state are forms/mouse_input.h and
// forms/mouse_tracking.h, the field clicks that set the flags
// forms/field_clicks.h, the hit testing that clears the stale flag
// forms/hit_testing.h.  User-interface thread only.
#pragma once

#include <cstdint>

#include "host/types.h"

namespace orvandel {

inline constexpr uint8_t kButtonLeft = 1;
inline constexpr uint8_t kButtonRight = 2;
inline constexpr uint8_t kButtonMiddle = 4;
inline constexpr uint16_t kModShift = 0x04;
inline constexpr uint16_t kModCtrl = 0x08;
inline constexpr uint16_t kModAlt = 0x10;
inline constexpr uint16_t kModRightButton = 0x20;
inline constexpr uint8_t kEventMousePress = 1;
inline constexpr uint8_t kEventIdle = 3;
inline constexpr uint8_t kEventBlink = 13;
// The most rounds a held-button loop runs.
inline constexpr int kAutoRepeatRounds = 99999;

struct InputState {
  uint16_t buttons = 0;    // kButton* bits; set only from mouse messages
  uint16_t modifiers = 0;  // kMod* bits
  host::WPARAM keyWord = 0;  // wParam of the last mouse message
  int32_t screenX = 0, screenY = 0;  // last mouse position on the screen
  int16_t mouseX = 0, mouseY = 0;    // client coordinates of the port's window
  int16_t moved = 0;                 // polls in a row that saw the mouse move
  host::HWND lastWindow = 0;         // window and lParam of the last message handled
  host::LPARAM lastLParam = 0;
  int16_t pollNesting = 0;  // non-zero while a poll runs
  int32_t captureCount = 0;
  int32_t mouseDownTick = 0;  // when the current click began
  int16_t clickCount = 0;     // 1 single, 2 double click
  uint8_t shiftAloneCount = 0;
  bool shiftAlone = false;
  int32_t lastStep = 1;  // ButtonStep's last single-button step
  // Drag limits: per axis an amount and a limit, and the reference position.
  int16_t dragAmountX = 0, dragAmountY = 0;
  int16_t dragLimitX = 0, dragLimitY = 0;
  int16_t dragRefX = 0, dragRefY = 0;
  // Idle tick data.
  int32_t tick = 0;
  int32_t nextServiceTick = 0;
  uint8_t serviceFlag = 0;  // 1 on the idle ticks that fall every 30 ms
  int32_t lastBlinkTick = 0;
  int32_t blinkCountdown = 0;  // counted down by the ticks between blinks
  uint8_t blinkPhase = 0;
  uint8_t eventKind = 0;  // the form engine's event code: 1 press, 3 idle, 13 blink
};
InputState& Input();

// ---- The flags of a field interaction ----

// Set while the mouse drags a value field; edit-class notices posted then
// are coalesced as interim notices.
bool& ValueDragFlag();
// Non-zero while a field interaction (a tracked press) is in progress;
// the key dispatcher then answers that a key is not used.
uint16_t& FieldTrackingWord();
// Set while a field click is handled; the idle poll then leaves the pending
// interim notice alone.
bool& FieldClickActive();
// When set, the next FieldUnderMouse walks the form even if the mouse is
// still over the current field (a song edit may have moved what is drawn
// there); the idle routine sets it whenever no button is down.  It is the
// hit-test cache flag and the hover retest flag in one (EndSongEdit sets
// it).  ResetHitTestingForTesting clears it.
uint16_t& FieldHitStale();

}  // namespace orvandel
