// ENTRY POINT: see notation_object_drawing.h.
#include "score/draw/notation_object_drawing.h"

namespace orvandel {

void DrawClefObject(DisplayObjectRef) {}
void DrawKeySignatureObject(DisplayObjectRef) {}
void DrawTimeSignatureObject(DisplayObjectRef) {}
void DrawBarObject(DisplayObjectRef) {}
void DrawTextObject(DisplayObjectRef) {}
void SelectStaffLineColour(int) {}
void SelectSequenceBoxColour(bool) {}

}  // namespace orvandel
