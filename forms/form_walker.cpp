#include "forms/form_walker.h"

namespace orvandel {

SavedWalkState SaveWalkState() { return SavedWalkState{}; }
void RestoreWalkState(const SavedWalkState&) {}
void RunHoverWalk() {}

}  // namespace orvandel
