// ENTRY POINT: see preferences_file.h.
#include "platform/preferences_file.h"

namespace orvandel {

void LoadPreferences() {}
void UpgradePreferences() {}
void WritePreferences() {
  if (!PreferencesChanged()) return;
}
bool PreferencesChanged() { return false; }

}  // namespace orvandel
