// The preferences file: loading, upgrading and writing the preferences
// record (platform/preferences.h).
//
// ENTRY POINT.  The preferences work replaces this with the file
// "Varno32.prf" in the home folder, the defaults and the upgrade steps.
// What is here keeps the start-up and shutdown calls in their place: the
// record stays as it is at start, and nothing is written because nothing
// changed.
#pragma once

namespace orvandel {

void LoadPreferences();
void UpgradePreferences();
// Writes the preferences when they changed since they were loaded.
void WritePreferences();
bool PreferencesChanged();

}  // namespace orvandel
