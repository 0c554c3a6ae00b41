// TranslateMessage: characters from key messages on the US keyboard.
#include "host/user/input.h"
#include "host/user/input_state.h"
#include "host/user/message_queue.h"
#include "host/user/messages.h"

namespace host {

// Works only on key-down messages. A letter's case comes from Shift and Caps Lock; the character
// message is posted beside the key message and does not replace it.
BOOL TranslateMessage(const MSG* msg) {
  if (!msg || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)) return FALSE;
  UINT vk = msg->wParam;
  bool shift = GetKeyState(VK_SHIFT) < 0;
  bool ctrl = GetKeyState(VK_CONTROL) < 0;
  bool alt = msg->message == WM_SYSKEYDOWN;
  bool caps = (GetKeyState(VK_CAPITAL) & 1) != 0;
  char c = 0;
  if (vk >= 'A' && vk <= 'Z') {
    // Shift and Caps Lock cancel each other: with both on, vk 65 gives 65 + 32 = 97, 'a'.
    bool upper = shift != caps;
    c = static_cast<char>(upper ? vk : vk + 32);
    // Ctrl+C gives 67 - 65 + 1 = 3.
    if (ctrl && !alt) c = static_cast<char>(vk - 'A' + 1);
  } else if (ctrl && !alt) {
    if (vk == VK_OEM_4) c = 27;
    else if (vk == VK_OEM_5) c = 28;
    else if (vk == VK_OEM_6) c = 29;
    else if (vk == VK_RETURN) c = 10;
    else if (vk == VK_BACK) c = 127;
    else if (vk == VK_SPACE) c = ' ';
    else return FALSE;
  } else {
    c = CharacterForKey(vk, shift);
  }
  if (!c) return FALSE;
  MSG m = *msg;
  m.message = alt ? WM_SYSCHAR : WM_CHAR;
  // The cast keeps codes above 127 from being sign-extended.
  m.wParam = static_cast<unsigned char>(c);
  wm::PostFront(m);
  return TRUE;
}

}  // namespace host
