// The shared helpers that show environment objects in lists and pick them.
//
// ENTRY POINT.  The object-list work replaces this file.  What is here is
// `ResendObject` as far as the track list needs it: a forced resend of an
// instrument-like object (types 0, 5, 18, 21) sends its program, volume and
// pan through the instrument box's sends; the window and option checks of
// an unforced resend and the mixer state of other objects come with the
// object lists, so an unforced resend sends nothing yet.
// User-interface thread.
#pragma once

#include "host/mem/address_space.h"

namespace orvandel {

void ResendObject(int32_t number, bool force);

}  // namespace orvandel
