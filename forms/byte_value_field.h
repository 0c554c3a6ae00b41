// The message routine of a 'W' field that shows one data byte from 0 to
// 127 (fields hand it the messages they do not answer themselves).
//
// 128 draws the byte (display code 3) at (value 1, value 2); 129 answers
// the byte; 130 stores value 1; 132 changes the field (SetFieldValueDirect
// with mode value 1 and amount value 2); 134 answers 127; 136 runs the
// walk context's change routine with (value 1, value 2); 137 answers 1 (the
// field is dragged); 144 makes the field of the data current, first at the
// current position with the current tag, then anywhere, with the item's
// own routine as the locate hook, and answers the hook's answer to
// message 131 when the field was found (0: the click goes on).  143
// opens the field's popup value list at the current item's position
// (PopupListForObject) and answers 1.  Other messages answer 0.
// User-interface thread.
#pragma once

#include <cstdint>

#include "forms/form_tree.h"

namespace orvandel {

int32_t ByteValueFieldProc(int message, int32_t value1, int32_t value2, SpecItem* item, DataPtr data);

}  // namespace orvandel
