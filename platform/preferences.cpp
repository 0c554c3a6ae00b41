#include "platform/preferences.h"

#include <array>

namespace orvandel {
namespace {

std::array<uint8_t, kPreferencesSize>& Record() {
  static std::array<uint8_t, kPreferencesSize> record{};
  return record;
}

}  // namespace

std::span<uint8_t, kPreferencesSize> PreferencesRecord() { return std::span<uint8_t, kPreferencesSize>(Record()); }

uint8_t PrefByte(uint32_t offset) { return offset < kPreferencesSize ? Record()[offset] : 0; }

int8_t PrefSignedByte(uint32_t offset) { return static_cast<int8_t>(PrefByte(offset)); }

void SetPrefByte(uint32_t offset, uint8_t value) {
  if (offset < kPreferencesSize) Record()[offset] = value;
}

void ClearPreferencesRecord() { Record().fill(0); }

}  // namespace orvandel
