// Object placement, sizing and splitting.
//
// ENTRY POINT.  The object-placement work replaces this file.  What is here
// is the memory of the last deleted Launch's sequence (name, instrument and
// absolute position) that deleting events keeps for it.
#pragma once

#include <cstdint>
#include <string>

namespace orvandel {

struct RememberedLaunch {
  std::string name;
  int16_t instrument = 0;
  int32_t position = 0;
  bool valid = false;
};

// Remembers the sequence of a deleted Launch.
void RememberLaunchName(const std::string& name, int16_t instrument, int32_t position);
const RememberedLaunch& LastRememberedLaunch();

}  // namespace orvandel
