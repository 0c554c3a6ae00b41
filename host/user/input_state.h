// Between the message queue and input routing (not for the program).
#pragma once

#include "host/types.h"
#include "host/user/structs.h"

namespace host::wm {

// Input as it arrives from the automation or a presenter, before it is
// given to a window.
struct RawInput {
  enum Kind : uint8_t { MouseMove, MouseDown, MouseUp, Wheel, KeyDown, KeyUp, DropFiles };
  Kind kind = MouseMove;
  int button = 0;  // 0 left, 1 right, 2 middle
  POINT pt;        // screen position
  int wheel = 0;
  UINT vk = 0;
  UINT scan = 0;
  bool extended = false;
  DWORD time = 0;
  HGLOBAL drop = 0;  // DropFiles: the drop handle
};

// The key-state change a key or button message makes when it is taken.
struct KeyEffect {
  int vk = -1;
  bool down = false;
};

// Gives raw input to a window: answers false when no window takes it.
bool RouteInput(const RawInput& in, MSG* out, KeyEffect* effect);
// Mouse activation of a button-down being taken; false when the click is eaten.
bool MouseActivateOnTake(const MSG& msg);
void ApplyKeyEffect(const KeyEffect& effect);
// Queues raw input (any thread).
void QueueRawInput(const RawInput& in);
// Puts a message at the front of the queue.
void PostFront(const MSG& m);


}  // namespace host::wm
