/*
 * Answers alerts with their default while any scope is alive.
 */
#include "song/quiet_alerts.h"

#include "platform/alerts.h"

namespace orvandel {
namespace {
// A count, not a flag, so nested scopes stay quiet until the outermost ends.
int quietCount = 0;  // user-interface thread
}  // namespace

int AlertUnlessQuiet(int defaultButton, const char* text) {
  if (quietCount > 0) return defaultButton;
  return Alert(defaultButton, text);
}

bool AlertsQuiet() { return quietCount > 0; }
int QuietAlertCount() { return quietCount; }

QuietAlertScope::QuietAlertScope() { ++quietCount; }
QuietAlertScope::~QuietAlertScope() { --quietCount; }

}  // namespace orvandel
