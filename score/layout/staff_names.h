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

// The program name a device with its own program-name list gives an
// object: the device found along the object's first cables (the object
// itself, or one or two cables on, of type 18) names the object's program
// word and channel, cut at the device's entry name length (at most 31
// characters).  False when the object reaches no such device, or the
// device's record (by its own size) is too short to hold its length byte.
bool DeviceProgramName(int32_t object, std::string* name);

}  // namespace orvandel
