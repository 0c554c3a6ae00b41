// ENTRY POINT: see byte_value_field.h.
#include "forms/byte_value_field.h"

#include <cstdio>

#include "platform/drawing_primitives.h"

namespace orvandel {

int32_t ByteValueFieldProc(int message, int32_t value1, int32_t value2, SpecItem*, DataPtr data) {
  switch (message) {
    case kMsgGetValue: return data ? data[0] : 0;
    case kMsgPutValue:
      if (data) data[0] = static_cast<uint8_t>(value1);
      return 0;
    case kMsgMinimum: return 0;
    case kMsgMaximum: return 127;
    case kMsgDraw: {
      char text[8];
      std::snprintf(text, sizeof(text), "%d", data ? data[0] : 0);
      DrawTextAt(value1, value2, text);
      return 0;
    }
    default: return 0;
  }
}

}  // namespace orvandel
