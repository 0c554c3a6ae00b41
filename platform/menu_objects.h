// Menus drawn inside windows: the vertical menu (kind 0x94) and the menu bar
// object (kind 0x93) of a form.
//
// ENTRY POINT.  The menu work replaces this with the walk and drawing of the
// entries.  What is here: the form walker hands the containers over; they
// draw and walk nothing yet and answer 0 (the walk goes on).
#pragma once

#include "forms/form_tree.h"

namespace orvandel {

int DrawMenuObject(SpecItem* item, int x, int y, DataPtr data);
int DrawMenuBarObject(SpecItem* item, int x, int y, DataPtr data);

}  // namespace orvandel
