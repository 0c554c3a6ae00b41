// Small frames around one field item, shared by the parameter boxes, the
// mixers and the transport.  Each draws the item in the current item box
// (the walk context's width and height) with DrawSpecEnd; the frame and
// the background are drawn only on a drawing walk that draws backgrounds
// (draw flag kDrawBackgrounds).  User-interface thread only.
#pragma once

#include <cstdint>

#include "forms/form_tree.h"

namespace orvandel {

// The program-wide frame style byte of DrawFieldFramed and DrawFramedField:
// 0 no frame, 2 raised, any other sunken.
uint8_t& FieldFrameStyle();

// The label (a text or text id, resolved) at the left of an inset box
// `width` wide (negative: character widths) and the item's height,
// vertically centred; the item right-aligned in it (a negative item width
// counts character widths).  Answers y + the item's height + 3.
int DrawLabeledField(const Text& label, int width, SpecItem* item, int x, int y, DataPtr data);
// The same with every colour saved and restored around it.
int DrawLabeledFieldBold(const Text& label, int width, SpecItem* item, int x, int y, DataPtr data);
// The item drawn with the size given (negative width: character widths);
// the previous size is put back.
void DrawFieldWithSize(int x, int y, int width, int height, SpecItem* item, DataPtr data);
// In the dark window colours: the box erased, the item drawn, then a frame
// by the frame style byte.  An item marked to draw without its background
// (kItemErasedBackground clear and kItemFramedBackground clear) is only
// drawn.
void DrawFieldFramed(SpecItem* item, int x, int y, DataPtr data);
// DrawFieldFramed with a set frame style switched to raised (2) for the
// call and to sunken (1) afterwards.
void DrawFieldAltFrame(SpecItem* item, int x, int y, DataPtr data);
// The bevelled box style 0x100F under the item.
void DrawFieldOnBevel(SpecItem* item, int x, int y, DataPtr data);
// The box erased under the item unless the item is marked unframed.
void DrawFieldWithBackground(SpecItem* item, int x, int y, DataPtr data);
// The box erased, the item drawn, a raised frame in the standard colours
// when the frame style byte is set.
void DrawFramedField(SpecItem* item, int x, int y, DataPtr data);
// In the display colours (light cyan on dark navy) over box style 0x8001.
void DrawSunkenField(SpecItem* item, int x, int y, DataPtr data);

}  // namespace orvandel
