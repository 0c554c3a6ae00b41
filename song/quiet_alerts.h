// Quiet alerts: while long operations build song data without the user
// (the MIDI file import, filling the undo and clipboard images, creating
// items with the alerts of `ins` suppressed), a program-wide suppression
// count is raised; alerts of the quiet kind are then answered with their
// default and not shown.
#pragma once

#include <cstdint>

namespace orvandel {

// The alert unless the suppression count is raised; then `defaultButton`.
int AlertUnlessQuiet(int defaultButton, const char* text);
bool AlertsQuiet();
int QuietAlertCount();

// Raises the suppression count for its lifetime.
class QuietAlertScope {
 public:
  QuietAlertScope();
  ~QuietAlertScope();
  QuietAlertScope(const QuietAlertScope&) = delete;
  QuietAlertScope& operator=(const QuietAlertScope&) = delete;
};

}  // namespace orvandel
