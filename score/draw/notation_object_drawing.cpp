/*
 * Defines DrawTextObject with an empty body, so calling it draws nothing.
 */
#include "score/draw/notation_object_drawing.h"

namespace orvandel {

void DrawTextObject(DisplayObjectRef) {}

}  // namespace orvandel
