#include "platform/key_commands.h"

namespace orvandel {

bool KeyHeld() { return false; }
void KeyRepeatCheck() {}

}  // namespace orvandel
