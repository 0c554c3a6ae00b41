// The score's default display values of a mapped (drum) instrument's keys:
// for the 30 keys from 35 (the bass drums up to the congas) the staff step,
// the drum group (the global format's drum group names: kick, snare, hi-hat,
// toms, cymbals, congas, cowbells, bongos) and the note head.  They are
// kept in the tail of each key row, after its name.  User-interface thread
// only.
#pragma once

#include <cstdint>

#include "host/mem/address_space.h"

namespace orvandel {

inline constexpr int kDrumMapFirstKey = 35;
inline constexpr int kDrumMapDefaultKeys = 30;

// Writes the defaults into a mapped instrument record; a record too short
// for the key rows, or of another type, is left alone.
void InitDrumMapDefaults(host::Addr32 object);

}  // namespace orvandel
