// Scripts the next outline drag for tests: at the drag's first poll of the
// mouse the pointer moves `dy` pixels down from where it is and the button
// comes up, so the drag answers a movement of dy.
#pragma once

#include "forms/mouse_input.h"

namespace orvandel::testing {

inline int& ScriptedOutlineDy() {
  static int dy = 0;
  return dy;
}

inline void MoveByScriptedDyAndRelease(InputState& in) {
  in.mouseY = static_cast<decltype(in.mouseY)>(in.mouseY + ScriptedOutlineDy());
  ScriptedOutlineDy() = 0;
  in.buttons = 0;
}

// Until EndScriptedOutlineDrag the mouse polls run the script.
inline void ScriptOutlineDrag(int dy) {
  ScriptedOutlineDy() = dy;
  SetMousePollRoutine(MoveByScriptedDyAndRelease);
}
inline void EndScriptedOutlineDrag() {
  ScriptedOutlineDy() = 0;
  SetMousePollRoutine(nullptr);
}

}  // namespace orvandel::testing
