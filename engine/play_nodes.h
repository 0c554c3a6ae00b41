// The engine's play nodes, as far as the song side walks them.
//
// ENTRY POINT ONLY.  The engine tick's work replaces this with the real
// play-node pool and active list.  Until then no node is ever scheduled, the
// active list holds only its sentinel and the walk visits nothing.
#pragma once

#include <cstdint>
#include <functional>

#include "host/mem/address_space.h"

namespace orvandel {

// What the song side may see and change of one callback node.
struct CallbackNodeView {
  uint8_t scheduleFlags = 0;       // bit 2: the argument points into the song
  host::Addr32* argument = nullptr;  // the pointer handed to the callback
  bool silence = false;            // set by the visitor: replace the routine by the empty one
};

// Walks the active list from its head to its sentinel and hands every
// callback node (kind bit 0) to `visit`.  Answers false when a null link
// ended the walk early.
bool WalkActiveCallbackNodes(const std::function<void(CallbackNodeView&)>& visit);

}  // namespace orvandel
