#include "song/undo.h"

namespace orvandel {

// Entry points: the undo image comes with the undo work.
Handle UndoImageHandle() { return 0; }
void ReattachUndoImage() {}

}  // namespace orvandel
