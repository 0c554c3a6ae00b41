/*
 * Keeps a single program-wide count, starting at zero, handed out by reference.
 */
#include "platform/ui_lock.h"

namespace orvandel {

int& UiLockCount() {
  static int count = 0;
  return count;
}

}  // namespace orvandel
