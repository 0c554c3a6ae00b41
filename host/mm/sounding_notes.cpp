/*
 * Keeps one bit per channel and key, set and cleared by Note and scanned by AnySounding.
 */
#include "host/mm/sounding_notes.h"

namespace host {

void SoundingNotes::Note(const BYTE* bytes, size_t count) {
  if (count < 3) return;
  const BYTE kind = bytes[0] & 0xF0;
  if (kind != 0x80 && kind != 0x90) return;
  const int channel = bytes[0] & 0x0F;
  const BYTE key = bytes[1] & 0x7F;
  // Key 100 is bit 36 (100 % 64) of word 1 (100 / 64).
  const uint64_t bit = uint64_t{1} << (key % 64);
  if (kind == 0x90 && bytes[2] != 0) keys_[channel][key / 64] |= bit;
  else keys_[channel][key / 64] &= ~bit;
}

bool SoundingNotes::AnySounding() const {
  for (const auto& channel : keys_) {
    if (channel[0] | channel[1]) return true;
  }
  return false;
}

}  // namespace host
