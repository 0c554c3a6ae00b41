/*
 * Owns the single preferences image and its changed flag; each is a function-local static that
 * starts zeroed and is ready at first use. Views made by Preferences() write straight into this
 * image without setting the flag, so code that changes a setting must call SetPreferencesChanged
 * itself.
 */
#include "platform/preferences.h"

#include <array>

namespace orvandel {
namespace {

std::array<uint8_t, kPreferencesSize>& Record() {
  static std::array<uint8_t, kPreferencesSize> record{};
  return record;
}

bool& ChangedFlag() {
  static bool changed = false;
  return changed;
}

}  // namespace

std::span<uint8_t, kPreferencesSize> PreferencesRecord() { return std::span<uint8_t, kPreferencesSize>(Record()); }

void ClearPreferencesRecord() { Record().fill(0); }

void SetPreferencesChanged() { ChangedFlag() = true; }
bool PreferencesChanged() { return ChangedFlag(); }
void ClearPreferencesChanged() { ChangedFlag() = false; }

// A view of an id out of range gives an assignment equal to KeyAssignment{}.
KeyAssignment KeyAssignmentRef::Get() const {
  KeyAssignment a;
  a.key = Key();
  a.modifiers = Modifiers();
  for (int i = 0; i < 3; ++i) a.midi[i] = Midi(i);
  a.flags = Flags();
  return a;
}

void KeyAssignmentRef::Put(const KeyAssignment& value) const {
  SetKey(value.key);
  SetModifiers(value.modifiers);
  for (int i = 0; i < 3; ++i) SetMidi(i, value.midi[i]);
  SetFlags(value.flags);
}

}  // namespace orvandel
