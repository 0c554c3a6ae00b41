// The radio-button list's value routine: see form_dialogs.h.
#include <algorithm>

#include "forms/mouse_input.h"
#include "forms/walk_context.h"
#include "platform/cell_text.h"
#include "platform/drawing_port.h"
#include "platform/drawing_primitives.h"
#include "platform/form_dialogs.h"

namespace orvandel {
namespace {

constexpr int kRadioButtonSize = 12;
constexpr int kRadioTextOffset = 16;
constexpr int kRadioLeastPitch = 14;

// Leaves at least 2 pixels between the 12-pixel buttons: a line height of 11 still gives a pitch
// of 14.
int RadioListPitch() { return std::max<int>(Port().lineHeight, kRadioLeastPitch); }

// Our button picture: a framed 12 x 12 square, a 6 x 6 dot inside when
// chosen.
void DrawRadioButton(int x, int y, bool chosen) {
  // Erased first, because a redraw must remove the dot of a button no longer chosen.
  EraseBox(x, y, kRadioButtonSize, kRadioButtonSize);
  FrameBox(x + 1, y + 1, kRadioButtonSize - 2, kRadioButtonSize - 2);
  if (chosen) FillBox(x + 3, y + 3, kRadioButtonSize - 6, kRadioButtonSize - 6);
}

bool InsideRadioChoice(int x, int y, int width, int pitch, int choice, int mx, int my) {
  const int top = y + choice * pitch;
  // Half-open on both axes, so neighbours share no pixel: with y 100 and pitch 14, choice 1 takes
  // my from 114 to 127.
  return mx >= x && mx < x + width && my >= top && my < top + pitch;
}

}  // namespace

// While the walk is drawing this paints the list; otherwise it follows a mouse press. It answers 1
// only when the byte at data has changed. The item must be the head of a RadioListItem, as the
// cast relies on it.
int RadioListRoutine(SpecItem* item, int x, int y, DataPtr data) {
  if (!item || !data) return 0;
  const RadioListItem* list = reinterpret_cast<const RadioListItem*>(item);
  const int count = std::max<int>(0, list->count);
  const int pitch = RadioListPitch();
  if (Walk().drawing) {
    for (int i = 0; i < count; ++i) {
      const int top = y + i * pitch;
      DrawRadioButton(x, top, *data == i);
      if (list->choices) DrawTextAt(x + kRadioTextOffset, top, list->choices[i]);
    }
    return 0;
  }
  // The widest text decides the width a choice takes.
  int width = kRadioTextOffset + std::max<int>(0, list->extraWidth);
  for (int i = 0; i < count && list->choices; ++i) width = std::max(width, kRadioTextOffset + TextWidth(list->choices[i]));
  const InputState& in = Input();
  auto under = [&]() {
    for (int i = 0; i < count; ++i)
      if (InsideRadioChoice(x, y, width, pitch, i, in.mouseX, in.mouseY)) return i;
    return -1;
  };
  if (under() < 0) return 0;
  // Each choice in turn: the button under the mouse is inverted until the
  // buttons are released.
  int shown = -1;
  // The body runs before the buttons are asked, so even a very short click is tracked once.
  do {
    const int now = under();
    if (now != shown) {
      // Inverting the same box twice restores it, which is how the old highlight is removed.
      if (shown >= 0) InvertBox(x, y + shown * pitch, kRadioButtonSize, kRadioButtonSize);
      if (now >= 0) InvertBox(x, y + now * pitch, kRadioButtonSize, kRadioButtonSize);
      shown = now;
    }
  } while (MouseButtons() != 0);
  const int released = under();
  if (shown >= 0) InvertBox(x, y + shown * pitch, kRadioButtonSize, kRadioButtonSize);
  // Letting go outside the list, or on the current choice, leaves the data alone.
  if (released < 0 || *data == released) return 0;
  *data = static_cast<uint8_t>(released);
  for (int i = 0; i < count; ++i) DrawRadioButton(x, y + i * pitch, *data == i);
  return 1;
}

}  // namespace orvandel
