/*
 * Draws one form item at a time with a label, box, bevel or frame around it. All the drawing
 * functions lead to DrawFramedItem, which does nothing for a null item or off a drawing walk. The
 * item's size travels in the walk context's w and h, so a function that changes them puts them
 * back before it returns. The frame style is one static byte shared by all callers;
 * DrawFieldAltFrame changes it around its call to DrawFieldFramed.
 */
#include "editors/common/field_frames.h"

#include <algorithm>

#include "editors/common/draw_flags.h"
#include "editors/common/editor_colors.h"
#include "forms/color_records.h"
#include "forms/item_drawing.h"
#include "forms/walk_context.h"
#include "platform/cell_text.h"
#include "platform/drawing_port.h"
#include "platform/drawing_primitives.h"
#include "platform/widget_rendering.h"

namespace orvandel {

namespace {

constexpr uint16_t kFieldBevelStyle = 0x100F;
constexpr uint16_t kFieldSunkenStyle = 0x8001;
constexpr uint8_t kFieldFrameRaised = 2;
constexpr uint8_t kFieldFrameSunken = 1;
constexpr int kFieldLabelGap = 3;

bool FieldBackgroundsDrawn() { return Walk().drawing != 0 && (ArrangeDrawFlags() & kDrawBackgrounds) != 0; }
// With 8-pixel characters a width of -5 becomes 40 pixels. A character width of 0 counts as 1, so
// a negative width never collapses to nothing.
int FieldCells(int width) { return width < 0 ? -width * std::max<int>(Port().charWidth, 1) : width; }
// A null item answers false, so callers still erase and frame its empty box.
bool FieldUnframed(const SpecItem* item) {
  return item && !(item->flags & (kItemFramedBackground | kItemErasedBackground));
}

// The item at x, y in the walk's box; the box is put back afterwards.
void DrawFramedItem(SpecItem* item, int x, int y, DataPtr data) {
  if (!item || !Walk().drawing) return;
  DrawSpecEnd(item, x, y, data);
}

void FieldFrame(int x, int y, int w, int h, uint8_t style) {
  if (style == kFieldFrameRaised) DrawRaisedFrame(x, y, w, h);
  else if (style != 0) DrawSunkenFrame(x, y, w, h);
}

}  // namespace

uint8_t& FieldFrameStyle() {
  static uint8_t style = 0;
  return style;
}

int DrawLabeledField(const Text& label, int width, SpecItem* item, int x, int y, DataPtr data) {
  WalkContext& walk = Walk();
  const int16_t savedW = walk.w;
  const int boxW = FieldCells(width);
  const int itemW = FieldCells(savedW);
  const int itemH = walk.h;
  if (FieldBackgroundsDrawn()) {
    DrawInsetBox(x, y, boxW, itemH);
    DrawTextAt(x + 1, y + (itemH - Port().lineHeight + 1) / 2, label);
  }
  // The item is handed its width in pixels, since walk.w may still hold a negative character
  // count.
  walk.w = static_cast<int16_t>(itemW);
  DrawFramedItem(item, x + boxW - itemW, y, data);
  walk.w = savedW;
  // The answer does not depend on drawing, so a walk that draws nothing lays out the same rows.
  return y + itemH + kFieldLabelGap;
}

int DrawLabeledFieldBold(const Text& label, int width, SpecItem* item, int x, int y, DataPtr data) {
  PushAllColors();
  const int below = DrawLabeledField(label, width, item, x, y, data);
  PopAllColors();
  return below;
}

void DrawFieldWithSize(int x, int y, int width, int height, SpecItem* item, DataPtr data) {
  WalkContext& walk = Walk();
  const int16_t savedW = walk.w, savedH = walk.h;
  walk.w = static_cast<int16_t>(FieldCells(width));
  walk.h = static_cast<int16_t>(height);
  DrawFramedItem(item, x, y, data);
  walk.w = savedW;
  walk.h = savedH;
}

void DrawFieldFramed(SpecItem* item, int x, int y, DataPtr data) {
  if (FieldUnframed(item)) {
    DrawFramedItem(item, x, y, data);
    return;
  }
  PushColors();
  SetForeColor(&EditorColors().parameterBoxFore);
  SetBackColor(&EditorColors().parameterBoxBack);
  // The size is taken before the item is drawn, so the erased box and the frame match even if the
  // item's drawing alters the walk's size.
  const int w = Walk().w, h = Walk().h;
  if (FieldBackgroundsDrawn()) EraseBox(x, y, w, h);
  DrawFramedItem(item, x, y, data);
  // The frame follows the item so that the item cannot paint over it.
  if (FieldBackgroundsDrawn()) FieldFrame(x, y, w, h, FieldFrameStyle());
  PopColors();
}

void DrawFieldAltFrame(SpecItem* item, int x, int y, DataPtr data) {
  // Style 0 means frames are off, and this call must not switch them on for later fields.
  if (FieldFrameStyle() == 0) {
    DrawFieldFramed(item, x, y, data);
    return;
  }
  FieldFrameStyle() = kFieldFrameRaised;
  DrawFieldFramed(item, x, y, data);
  // The style is left at 1 even if it was 2 before the call; this is not a save and restore.
  FieldFrameStyle() = kFieldFrameSunken;
}

void DrawFieldOnBevel(SpecItem* item, int x, int y, DataPtr data) {
  if (FieldBackgroundsDrawn()) DrawBox(x, y, Walk().w, Walk().h, kFieldBevelStyle);
  DrawFramedItem(item, x, y, data);
}

void DrawFieldWithBackground(SpecItem* item, int x, int y, DataPtr data) {
  if (FieldBackgroundsDrawn() && !FieldUnframed(item)) EraseBox(x, y, Walk().w, Walk().h);
  DrawFramedItem(item, x, y, data);
}

void DrawFramedField(SpecItem* item, int x, int y, DataPtr data) {
  const int w = Walk().w, h = Walk().h;
  if (FieldBackgroundsDrawn()) EraseBox(x, y, w, h);
  DrawFramedItem(item, x, y, data);
  // Here the style byte is just an on/off switch: style 1 gives a raised frame too, unlike in
  // DrawFieldFramed.
  if (FieldBackgroundsDrawn() && FieldFrameStyle() != 0) DrawRaisedFrame(x, y, w, h);
}

void DrawSunkenField(SpecItem* item, int x, int y, DataPtr data) {
  PushColors();
  SetForeColor(&kLightCyanColor);
  SetBackColor(&kDarkNavyColor);
  if (FieldBackgroundsDrawn()) DrawBox(x, y, Walk().w, Walk().h, kFieldSunkenStyle);
  DrawFramedItem(item, x, y, data);
  PopColors();
}

}  // namespace orvandel
