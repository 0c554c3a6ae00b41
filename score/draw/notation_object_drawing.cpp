// ENTRY POINT: see notation_object_drawing.h.
#include "score/draw/notation_object_drawing.h"

namespace orvandel {

void DrawTextObject(DisplayObjectRef) {}
void DrawScoreSymbol(DisplayObjectRef) {}
void DrawChordBeams(DisplayObjectRef) {}
void DrawChordTies(DisplayObjectRef) {}
void DrawAttachedSymbols(DisplayObjectRef) {}

}  // namespace orvandel
