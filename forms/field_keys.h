// Keys on the current field: the window's key routine, '+' and '-' steps,
// typed digits, Return and Escape in dialogs, and the arrow keys' move to
// the nearest field.
//
// Digit entry: while the digit-entry timer runs (4 s after the last digit)
// a typed digit is appended to the number typed so far, otherwise it
// starts a new number; a number above the field's maximum ends the entry,
// so the next digit starts again.
//
// User-interface thread only.
#pragma once

#include <cstdint>

namespace orvandel {

// Navigation keys of KeyNavigate: Return and the arrow keys' scan codes
// times 256.
inline constexpr int kNavigateReturn = 13;
inline constexpr int kNavigateUp = 0x4800;
inline constexpr int kNavigateLeft = 0x4B00;
inline constexpr int kNavigateRight = 0x4D00;
inline constexpr int kNavigateDown = 0x5000;
// The digit-entry time in user-interface ticks (5 ms each).
inline constexpr uint32_t kDigitEntryTicks = 800;

// The key of the current key event on the current field: 0 handled, -1
// handled and stop, -2 not used.  '+' and '-' find the field in the
// current form first; a field made current while no form is walked
// (formRoot null: a window that draws its own fields) is stepped as it
// stands.
int FieldKeyDown();
// Makes the nearest value field in the key's direction current (Return:
// the default button's frame); whether another field became current.
bool KeyNavigate(int key);

// The number typed so far with this digit.
int32_t DigitEntry(int digit);
// Ends a digit entry in progress: the next digit starts a new number.
void ResetDigitEntry();
// How often ResetDigitEntry ran (tests).
int DigitEntryResets();
// The sign of the digit entry (a fresh start clears it).
bool& DigitEntryNegative();

// Tests: no digit entry running, no resets counted.
void ResetFieldKeysForTesting();

}  // namespace orvandel
