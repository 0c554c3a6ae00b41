// The editors' 3D look: etched lines, raised edges and bitmap frames
// around fields and boxes, indented areas, and the colour phases of a
// field.  The etched lines draw while drawing is on; the field and box
// frames only when the draw flags ask for frames too.  The clip is saved
// and restored around every bitmap frame.  User-interface thread only.
#pragma once

namespace orvandel {

// Three lines at y, y + 1, y + 2 (columns at x, x + 1, x + 2): the
// standard text colour, then grey 0x3000, then grey 0x6000; the fore
// colour is kept.
void DrawEtchedHorizontal(int x, int y, int length);
void DrawEtchedVertical(int x, int y, int length);
// The first frame set (style 79) as a raised edge along a length.
void DrawRaisedHorizontal(int x, int y, int length);
void DrawRaisedVertical(int x, int y, int length);
// The second frame set (style 511) around a field; the first set (style
// 255) around a box.
void DrawFieldFrame(int x, int y, int w, int h);
void DrawBoxFrame(int x, int y, int w, int h);
// The current item box moves 1 down and 5 right and gets 14 narrower;
// the end moves it 14 down and puts x and width back.
void BeginIndentedArea();
void EndIndentedArea();

// Colour phases of a field: 0 and 2 push fore and back and select field
// fore on field back; 6 selects them without pushing; 1 and 3 pop fore
// and back; 4 pushes fore and selects the highlighted fore; 5 pops fore.
void SetFieldColors(int phase);

}  // namespace orvandel
