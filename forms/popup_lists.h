// Popup value lists: the list container (kind 0x98) of a form and the lists
// a value field opens.
//
// ENTRY POINT.  The popup-list work replaces this with the container walk,
// the list window and its choice.  What is here: the walker hands the
// container over and its child is walked where it stands, as a pass-through.
#pragma once

#include "forms/form_tree.h"

namespace orvandel {

int PopupListRecursion(SpecItem* item, int x, int y, DataPtr data);

}  // namespace orvandel

namespace orvandel {


}  // namespace orvandel
