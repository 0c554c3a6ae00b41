#include "engine/play_nodes.h"

namespace orvandel {

// Entry point: there are no play nodes yet, so there is nothing to visit.
bool WalkActiveCallbackNodes(const std::function<void(CallbackNodeView&)>&) { return true; }

}  // namespace orvandel
