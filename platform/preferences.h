// The preferences record: the 12524-byte image that the preferences file
// holds byte for byte.
//
// For now only the record itself: 12524 bytes held by the program, zeroed at
// start, with byte accessors and the offsets read so far.  Loading the file,
// the defaults, upgrading and saving come with the preferences module.
#pragma once

#include <cstdint>
#include <span>

namespace orvandel {

inline constexpr uint32_t kPreferencesSize = 12524;

// Field offsets.
inline constexpr uint32_t kPrefLanguage = 8848;  // signed byte: 1 default, 2-9 a language number

// The whole record.
std::span<uint8_t, kPreferencesSize> PreferencesRecord();

// One byte of the record; reads outside it answer 0, writes outside it are
// ignored.
uint8_t PrefByte(uint32_t offset);
int8_t PrefSignedByte(uint32_t offset);
void SetPrefByte(uint32_t offset, uint8_t value);

// Zeroes the whole record (the state at start).
void ClearPreferencesRecord();

}  // namespace orvandel
