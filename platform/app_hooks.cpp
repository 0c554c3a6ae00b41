/*
 * Holds the one hook table, built empty on first use.
 */
#include "platform/app_hooks.h"

namespace orvandel {

AppHooks& Hooks() {
  static AppHooks hooks;
  return hooks;
}

}  // namespace orvandel
