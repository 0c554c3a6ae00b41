// The name of an instrument object as the score shows it: beside a staff,
// as the instrument selection's name and when the names of an instrument
// set are measured.  User-interface thread only.
#pragma once

#include <cstdint>
#include <string>

namespace orvandel {

// The longest device program name shown.
inline constexpr size_t kStaffDeviceNameLength = 31;

// For an environment object: the program name of the device it reaches
// when that device has its own program-name list (cut at the length the
// object gives, at most 31 characters); the 14-character program name of
// an instrument (type 0 or 5) with a program set and an empty name or the
// name "*"; else its display name without its mark character.  Empty for
// an object that is not there.
std::string StaffNameText(int32_t object);

// ENTRY POINT.  The program name a device's own program-name list gives
// an object (the devices' name lists are not built yet): none.  False
// when the object reaches no such device.
bool DeviceProgramName(int32_t object, std::string* name);

}  // namespace orvandel
