/*
 * Starts and releases the drawing objects of the platform and form layers by calling the routine
 * of each owner; the release routines nest, so that the wider ones take in the narrower ones.
 */
#include "forms/drawing_objects.h"

#include "forms/bitmap_skins.h"
#include "forms/skin_elements.h"
#include "forms/text_fonts.h"
#include "platform/brush_table.h"
#include "platform/cursors.h"
#include "platform/frame_bitmaps.h"
#include "platform/knob_drawing.h"
#include "platform/pattern_fill.h"
#include "platform/port_colours.h"

namespace orvandel {

void InitScreenBrushes() {
  InitBrushTable();
  InitFontTable();
  SetCursorShape(kCursorArrow);
}

void FreeColourBrushes() {
  FreeColourBrushRows();
  ReleaseAllBitmaps();
}

void ReleaseAllBitmaps() {
  ReleaseCachedBitmaps();
  ReleaseFrameBitmaps();
  ReleaseKnobBitmaps();
  ReleaseSkinBitmaps();
}

void ReleaseSkinBitmaps() {
  ReleaseSkinTableBitmaps();
  ReleaseSkinElementBitmaps();
}

void FreeDrawingObjects() {
  FreePatternBrushes();
  FreePalette();
  // Releases the bitmaps too, through ReleaseAllBitmaps, so they need no call of their own here.
  FreeColourBrushes();
  FreePrivateColourBrushes();
  FreeAllFonts();
  FillPattern8(0, 0, 0, 0, nullptr);  // the byte-pattern fill's brush
}

}  // namespace orvandel
