/*
 * Sets two fixed cursor shapes through SetCursorShape, which remembers the number.
 */
#include "platform/cursor_shortcuts.h"

#include "platform/cursors.h"

namespace orvandel {

void SetDotCursor() { SetCursorShape(13); }
void SetStartCursor() { SetCursorShape(16); }

}  // namespace orvandel
