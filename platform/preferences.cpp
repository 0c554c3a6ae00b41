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

uint8_t PrefByte(uint32_t offset) { return offset < kPreferencesSize ? Record()[offset] : 0; }

int8_t PrefSignedByte(uint32_t offset) { return static_cast<int8_t>(PrefByte(offset)); }

void SetPrefByte(uint32_t offset, uint8_t value) {
  if (offset < kPreferencesSize) Record()[offset] = value;
}

uint16_t PrefWord(uint32_t offset) {
  return static_cast<uint16_t>(PrefByte(offset) | PrefByte(offset + 1) << 8);
}

void SetPrefWord(uint32_t offset, uint16_t value) {
  if (offset > kPreferencesSize - 2) return;
  SetPrefByte(offset, static_cast<uint8_t>(value));
  SetPrefByte(offset + 1, static_cast<uint8_t>(value >> 8));
}

void ClearPreferencesRecord() { Record().fill(0); }

void SetPreferencesChanged() { ChangedFlag() = true; }
bool PreferencesChanged() { return ChangedFlag(); }
void ClearPreferencesChanged() { ChangedFlag() = false; }

KeyAssignmentRef::KeyAssignmentRef(int id)
    : offset_(id >= 0 && id < kKeyAssignmentCount ? kPrefKeySlot0 + static_cast<uint32_t>(id) * kKeyAssignmentSize
                                                  : 0) {}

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
