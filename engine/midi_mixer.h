// The GM, GS and XG mixer panel.
//
// ENTRY POINT.  The mixer work replaces this file.  What is here is the call
// the instrument box makes after an instrument's program, volume or pan
// changed, so the mixer can show the new values: it only counts the calls
// for now.  User-interface thread.
#pragma once

#include "host/mem/address_space.h"

namespace orvandel {

void MixerObjectChanged(host::Addr32 object);
// Calls so far (tests).
int MixerObjectChangeCount();

}  // namespace orvandel
