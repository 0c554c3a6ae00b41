// ENTRY POINT: see environment_object_lists.h.
#include "engine/environment_object_lists.h"

#include "engine/instrument_box.h"

namespace orvandel {

void ResendObject(int32_t number, bool force) {
  if (!force) return;
  SendObjectParameters(number);
}

}  // namespace orvandel
