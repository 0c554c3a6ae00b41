/*
 * Draws etched lines and bitmap frames, and adjusts the walk's box and colours for indented areas
 * and fields. The two etched directions share one template that sets the colours and calls back
 * for each line. Two sets of calls must be paired by the caller: BeginIndentedArea with
 * EndIndentedArea, and the pushing phases of SetFieldColors with the popping ones.
 */
#include "editors/common/frames_3d.h"

#include "editors/common/draw_flags.h"
#include "editors/common/editor_colors.h"
#include "forms/color_records.h"
#include "forms/walk_clip.h"
#include "forms/walk_context.h"
#include "platform/drawing_primitives.h"
#include "platform/frame_bitmaps.h"

namespace orvandel {

namespace {

constexpr ColorRecord kEtchDark{0x3000, 0x3000, 0x3000};
constexpr ColorRecord kEtchLight{0x6000, 0x6000, 0x6000};
constexpr uint16_t kRaisedStyle = 79;
constexpr uint16_t kFieldFrameStyle = 511;
constexpr uint16_t kBoxFrameStyle = 255;

bool Drawing() { return Walk().drawing != 0; }
bool FramesAsked() { return Drawing() && (ArrangeDrawFlags() & kDrawBackgrounds); }

// The callback gets the offsets 0, 1 and 2 in turn. The drawing test comes before the push, so an
// early return leaves the colour stack balanced.
template <typename Line>
void Etched(Line line) {
  if (!Drawing()) return;
  PushForeColor();
  SetForeColor(StandardTextColor());
  line(0);
  SetForeColor(&kEtchDark);
  line(1);
  SetForeColor(&kEtchLight);
  line(2);
  PopForeColor();
}

struct Indent {
  int16_t x = 0, w = 0;
};
// There is a single slot, so indented areas must not nest: a second begin overwrites the x and
// width kept by the first.
Indent& SavedIndent() {
  static Indent indent;
  return indent;
}

}  // namespace

void DrawEtchedHorizontal(int x, int y, int length) {
  Etched([&](int i) { DrawHLine(x, y + i, length); });
}
void DrawEtchedVertical(int x, int y, int length) {
  Etched([&](int i) { DrawVLine(x + i, y, length); });
}

void DrawRaisedHorizontal(int x, int y, int length) {
  if (!Drawing()) return;
  SavedWalkClip saved;
  // The bitmap is 19 pixels taller than the clip, so its lower edge is cut off. For y 50 and
  // length 30 the clip covers 31 rows and the bitmap 50.
  if (ClipRect(x - 6, y, 9999, length + 1)) DrawFrameBitmapA(x - 6, y, 9999, length + 20, kRaisedStyle);
}
void DrawRaisedVertical(int x, int y, int length) {
  if (!Drawing()) return;
  SavedWalkClip saved;
  // Here the bitmap is 10 pixels wider than the clip, which hides its right edge.
  if (ClipRect(x - 5, y - 7, length + 3, 9999)) DrawFrameBitmapA(x - 5, y - 7, length + 13, 9999, kRaisedStyle);
}

void DrawFieldFrame(int x, int y, int w, int h) {
  if (!FramesAsked()) return;
  SavedWalkClip saved;
  // The frame reaches 5 pixels out on the left, 4 on the right and 3 above and below.
  DrawFrameBitmapB(x - 5, y - 3, w + 9, h + 6, kFieldFrameStyle);
}
void DrawBoxFrame(int x, int y, int w, int h) {
  if (!FramesAsked()) return;
  SavedWalkClip saved;
  DrawFrameBitmapA(x - 6, y - 7, w + 12, h + 14, kBoxFrameStyle);
}

void BeginIndentedArea() {
  WalkContext& walk = Walk();
  SavedIndent() = Indent{walk.x, walk.w};
  walk.y = static_cast<int16_t>(walk.y + 1);
  walk.x = static_cast<int16_t>(walk.x + 5);
  walk.w = static_cast<int16_t>(walk.w - 14);
}
void EndIndentedArea() {
  WalkContext& walk = Walk();
  // The 14 is added to wherever the content left y, which is why y is not saved at the beginning.
  walk.y = static_cast<int16_t>(walk.y + 14);
  walk.x = SavedIndent().x;
  walk.w = SavedIndent().w;
}

void SetFieldColors(int phase) {
  const EditorColorRecords& c = EditorColors();
  // Phases 0 and 2 each need a later 1 or 3, and 4 needs a 5. Phase 6 pushes nothing, so it takes
  // no pop.
  switch (phase) {
    case 0:
    case 2:
      PushColors();
      SetColors(&c.fieldFore, &c.fieldBack);
      break;
    case 6:
      SetColors(&c.fieldFore, &c.fieldBack);
      break;
    case 1:
    case 3:
      PopColors();
      break;
    case 4:
      PushForeColor();
      SetForeColor(&c.fieldForeHighlighted);
      break;
    case 5:
      PopForeColor();
      break;
    default:
      break;
  }
}

}  // namespace orvandel
