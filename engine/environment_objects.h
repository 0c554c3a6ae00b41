// Environment objects: creation of objects in a song's object list.
//
// ENTRY POINT ONLY, apart from the current instrument number.  The
// environment-object work of the engine replaces `AllocEnvironmentObject`
// with the full allocator (fixed object numbers, cables, replacing an object
// in its slot, the creation alerts, the type table with its parameter
// boxes).  What is here does the least a new song needs: it creates an
// object of a type at a wanted number (or the first free number from 64)
// and writes the common part of the record (size, type, fixed-part size,
// the table's geometry, layer, icon, the -1 at +18 and the name).
#pragma once

#include <cstdint>

#include "host/mem/address_space.h"

namespace orvandel {

// Creates an object; answers the address of its slot in the EnvObjectList,
// 0 on failure.  `wantedNumber` < 0: any free number from 64.  A cable
// destination is not written yet (entry point).
host::Addr32 AllocEnvironmentObject(int type, int cableDestination, int wantedNumber, int size);

// The object number of the current instrument (the object the record input
// goes to); -1 when none is chosen.  Program-wide, user-interface thread.
int CurrentInstrumentNumber();
void SetCurrentInstrumentNumber(int number);

}  // namespace orvandel
