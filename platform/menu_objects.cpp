// ENTRY POINT: see menu_objects.h.
#include "platform/menu_objects.h"

namespace orvandel {

int DrawMenuObject(SpecItem*, int, int, DataPtr) { return 0; }
int DrawMenuBarObject(SpecItem*, int, int, DataPtr) { return 0; }

}  // namespace orvandel
