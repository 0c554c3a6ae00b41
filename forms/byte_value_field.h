// The default message routine of a byte-valued form field.
//
// ENTRY POINT.  The form engine's work replaces this with the whole routine
// (pop-up, click, notify).  What is here answers what the fields that hand
// their other messages to it need: the value is the byte at the data
// address, stored as it is given; the range is 0 to 127; drawing writes the
// value in decimal at the given point (value 1 x, value 2 y).  Other
// messages answer 0.  User-interface thread.
#pragma once

#include <cstdint>

#include "forms/form_tree.h"

namespace orvandel {

int32_t ByteValueFieldProc(int message, int32_t value1, int32_t value2, SpecItem* item, DataPtr data);

}  // namespace orvandel
