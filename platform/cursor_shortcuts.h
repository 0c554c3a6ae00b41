// Two program cursors set by name: the dot cursor of exact placing and the
// cursor the program shows while it starts.  User-interface thread only.
#pragma once

namespace orvandel {

// Cursor shape 13.
void SetDotCursor();
// Cursor shape 16 (set by the start-up once the documents are cleared).
void SetStartCursor();

}  // namespace orvandel
