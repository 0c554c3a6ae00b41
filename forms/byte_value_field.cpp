/*
 * Answers a field's messages for one data byte. Drawing, reading and storing use the byte
 * directly, with null data read as 0 and not written; changes, the popup and clicks go to the
 * shared field code, using the walk and locate state.
 */
#include "forms/byte_value_field.h"

#include <cstdint>

#include "forms/field_values.h"
#include "forms/hit_testing.h"
#include "forms/popup_list_window.h"
#include "forms/value_display.h"
#include "forms/walk_context.h"

namespace orvandel {

int32_t ByteValueFieldProc(int message, int32_t value1, int32_t value2, SpecItem* item, DataPtr data) {
  switch (message) {
    case kMsgDraw:
      DrawValue(data ? data[0] : 0, 3, value1, value2);
      return 0;
    case kMsgGetValue: return data ? data[0] : 0;
    case kMsgPutValue:
      // Keeps the low 8 bits: 300 is stored as 44.
      if (data) data[0] = static_cast<uint8_t>(value1);
      return 0;
    case kMsgChange: return SetFieldValueDirect(static_cast<uint16_t>(value1), value2);
    case kMsgMaximum: return 127;
    case kMsgChanged: {
      const WalkContext& w = Walk();
      if (w.changeRoutine && !w.changeIsClickFilter) w.changeRoutine(value1, value2, 0);
      return 0;
    }
    case kMsgStartsDrag: return 1;
    case kMsgPopupOpening:
      PopupListForObject(item, Walk().x, Walk().y, data);
      return 1;
    case kMsgClick: {
      if (!item) return 0;
      MessageRoutine own = As<MessageItem>(item)->routine;
      const int32_t x = Walk().x, y = Walk().y;
      LocateFilters& f = Locate();
      f.foundHook = own;
      f.hookAnswer = 0;
      f.tag = Walk().tag;
      // The hook, its cleared answer and the tag must be set before this search; the second search
      // runs only when nothing is found at the position.
      bool found = SelectFieldAt(item, data, x, y);
      if (!found) found = SelectField(item, data);
      // Read before the reset below clears it.
      const int32_t answer = found ? f.hookAnswer : 0;
      f.foundHook = nullptr;  // the hook is this locate's only
      f.hookAnswer = 0;
      return answer;
    }
    default: return 0;
  }
}

}  // namespace orvandel
