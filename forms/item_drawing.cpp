/*
 * Draws a form's end items on the current port, choosing the routine by the item's kind.
 * DrawSpecEnd paints the background, hands value items to DrawValueKind and the others to
 * DrawFixed, and inverts a highlighted item last. The size comes from the shared walk context,
 * which must already describe the item, while position and data are arguments. Value items other
 * than message items store those arguments back in the context, which lets RedrawCurrentField
 * repeat the draw. Sliders, bars, scroll bars and some lists also keep derived values in their
 * item or data, so a first draw can change them.
 */
#include "forms/item_drawing.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

#include "forms/field_values.h"
#include "forms/form_boxes.h"
#include "forms/form_walker.h"
#include "forms/item_draw_services.h"
#include "forms/scroll_bar_data.h"
#include "forms/value_display.h"
#include "forms/walk_context.h"
#include "forms/widget_drawing.h"
#include "host/gdi.h"
#include "platform/alerts.h"
#include "platform/bitmap_drawing.h"
#include "platform/boxed_text.h"
#include "platform/cell_text.h"
#include "platform/drawing_port.h"
#include "platform/drawing_primitives.h"
#include "platform/menu_item_states.h"
#include "platform/param_box_rows.h"
#include "platform/text_tables.h"
#include "platform/widget_rendering.h"

namespace orvandel {
namespace {

// Fill patterns of the bars (DrawBox style words).
constexpr uint16_t kPatternFilled = 15;
constexpr uint16_t kPatternEmpty = 1;
constexpr uint16_t kPatternZeroLine = 8;
constexpr uint16_t kNumberBoxStyle = 0x8001;
constexpr int kTextPrefixLimit = 99;
constexpr int kLabelLimit = 64;
constexpr int kCheckColumn = 12;
constexpr uint8_t kCheckMark = 0xFB;
// While the port's text mode is 99, button and menu entry drawing leave it alone. Otherwise they
// set it to transparent for a highlighted item and to 0 when done.
constexpr uint16_t kTextModeUntouched = 99;
constexpr int kSegmentLabelLimit = 50;

// The popup arrow: a filled triangle pointing down, one 16-bit row each.
constexpr std::array<uint16_t, kPopupArrowHeight> kPopupArrowRows = {
    0xFFE0, 0x7FC0, 0x3F80, 0x1F00, 0x0E00, 0x0400};
// The down arrow of an empty-label button.
constexpr std::array<uint16_t, kDownArrowHeight> kDownArrowRows = {0xFE00, 0x7C00, 0x3800, 0x1000};

struct DrawState {
  ItemDrawObserver observer = nullptr;
  bool popupEntry = false;
};
DrawState& S() {
  static DrawState state;
  return state;
}

// Tells the installed observer, if there is one, the name and numbers of a drawing step; without
// an observer it costs one test.
void Note(const char* primitive, int a = 0, int b = 0, int c = 0, int d = 0) {
  if (S().observer) S().observer(primitive, a, b, c, d);
}

void Erase(int x, int y, int w, int h) {
  // Callers pass leftover strips such as w.h - LineHeight(), which can be zero or negative; those
  // are dropped here, before the observer hears of them.
  if (w < 1 || h < 1) return;
  Note("EraseBox", x, y, w, h);
  EraseBox(x, y, w, h);
}
void Box(int x, int y, int w, int h, uint16_t style) {
  if (w < 1 || h < 1) return;
  Note("DrawBox", x, y, w, h);
  Note("DrawBoxStyle", style);
  DrawBox(x, y, w, h, style);
}
void Text(int x, int y, const char* text) {
  if (!text) return;
  Note("DrawText", x, y, TextWidth(text));
  DrawTextAt(x, y, text);
}

int LineHeight() { return Port().lineHeight; }

// A run of 16-bit rows drawn in the text colour (set bits) over the box.
void DrawRows(int x, int y, int w, const uint16_t* rows, int count) {
  // The highest bit of a row is its leftmost pixel, and columns past the sixteenth are not drawn.
  for (int j = 0; j < count; ++j)
    for (int i = 0; i < w && i < 16; ++i)
      if (rows[j] & (0x8000u >> i)) FillBox(x + i, y + j, 1, 1);
}

// ---- value kinds --------------------------------------------------------------

void DrawNumber(ValueItem* item, int32_t value, int x, int y) {
  // The sum is formed in 64 bits so that a large value plus its offset cannot overflow a signed
  // 32-bit addition; it is narrowed only afterwards.
  int32_t shown = static_cast<int32_t>(static_cast<int64_t>(value) + item->displayOffset);
  Note("DrawValue", shown, item->head.format, x, y);
  if (item->options & 1) {
    // The font size index is put back after the draw, so that later items on the same port are not
    // affected.
    int previous = Port().fontSizeIndex;
    SetFontSize(101);
    DrawValue(shown, item->head.format, x, y);
    SetFontSize(previous);
  } else {
    DrawValue(shown, item->head.format, x, y);
  }
}

// The list text of a string list: a TextID becomes the zero that ends its
// first sub-string, so that the rest reads as a zero-separated list.
StringList ListOf(StringListItem* item) {
  // The item itself is rewritten to point at the list text, so the change outlasts this draw. When
  // no text follows the first sub-string, the item keeps its TextID.
  if (item->list.HoldsTextID()) {
    const char* first = ResolveTextID(item->list.Id());
    const char* tail = ResolveTextTail(item->list);
    if (tail && tail != first && *tail) item->list = orvandel::Text(tail - 1);
  }
  // Both ends of the range count, so 0 to 3 makes four entries. A reversed range gives 0, and the
  // count stops at 255 because it is stored in one byte.
  int64_t count = static_cast<int64_t>(item->head.maximum) - item->head.minimum + 1;
  return StringList{item->list, static_cast<uint8_t>(std::clamp<int64_t>(count, 0, 255))};
}

void DrawStringList(StringListItem* item, int32_t value, int x, int y) {
  const WalkContext& w = Walk();
  const int width = item->entryWidth();
  const uint8_t options = item->listOptions();
  StringList list = ListOf(item);
  bool outside = value > item->head.maximum || value < item->head.minimum;
  // Entries are counted from the minimum: with a range of 5 to 9, value 7 is entry 2. A value
  // outside the range takes entry 0 of the dash list instead, so the item's own list is never
  // indexed out of range.
  int16_t index = outside ? 0 : static_cast<int16_t>(static_cast<int64_t>(value) - item->head.minimum);
  static const StringList kDashList{orvandel::Text("\0-------------------------------------------"), 1};
  const StringList& shown = outside ? kDashList : list;

  if (options & 0x20) {
    std::array<const char*, kSegmentLabelLimit> labels{};
    // Labels past the array's fifty places are left out, and an entry without a string shows a
    // dash, so no null pointer reaches the row drawing.
    int n = std::min<int>(list.count, kSegmentLabelLimit);
    for (int i = 0; i < n; ++i) {
      int entryWidth = width;
      const char* e = GetListString(static_cast<int16_t>(i), &entryWidth, list);
      labels[static_cast<size_t>(i)] = e ? e : DashText(1);
    }
    Note("DrawSegmentRow", x, y, w.w, index);
    DrawSegmentRow(x, y, w.w, std::span<const char* const>(labels.data(), static_cast<size_t>(n)), width, index,
                   0, static_cast<int>(std::min<int64_t>(static_cast<int64_t>(item->head.maximum) - item->head.minimum,
                                                         kSegmentLabelLimit)));
    return;
  }
  if (options & 0x01) {
    SetFontSize(1);
    int ty = y + (w.h - 7) / 2;
    Note("DrawListString", x, ty, index, outside);
    DrawListStringStripped(index, width, shown, x, ty);
    SetFontSize(2);
  } else {
    // The shared field width is lent to the string drawing for this item only and must be
    // restored, as it outlives the call.
    int16_t saved = ListFieldWidth();
    ListFieldWidth() = w.w;
    int ty = y + (w.h - LineHeight() + 1) / 2;
    Note("DrawListString", x, ty, index, outside);
    DrawListStringStripped(index, width, shown, x, ty);
    ListFieldWidth() = saved;
  }
  // The arrow takes the last 11 pixels and needs one more as a gap: in a field 100 wide it starts
  // at x + 89 and is drawn only when FittedResult() is at most 88. A popup's own entries get none.
  if ((options & 0x10) && !S().popupEntry && w.w - 12 >= FittedResult())
    DrawPopupArrow(x + w.w - 11, y + (w.h - 6) / 2);
}

// The bar of a slider's body: `level` pixels from the bottom (or the top).
void DrawSliderBody(SliderItem* s, int32_t value, int x, int y) {
  const int bx = x + s->bodyX, by = y + s->bodyY, bw = s->bodyW, bh = s->bodyH;
  const int32_t minimum = s->head.minimum, maximum = s->head.maximum;
  const int travel = s->travel;
  const int level = BarLevel(value, minimum, maximum, travel);
  const uint16_t style = static_cast<uint16_t>(s->style);
  const uint16_t faderBits = style & 0xA00;
  // Exactly one of the bits 0x200 and 0x800 selects the fader; neither or both lead to the bar
  // drawing below.
  if (faderBits == 0x200 || faderBits == 0x800) {
    Note("DrawVFader", bx, by, bw, bh);
    Note("FaderPosition", level);
    DrawVFader(bx, by, bw, bh, level);
    return;
  }
  const int32_t zero = s->zeroPoint;
  // A zero point strictly inside the range makes the bar grow both ways from a zero line. With a
  // range of -50 to 50, zero 0, by 0 and both body height and travel 100, the line is at row 49.
  // Value 20 has level 70 and fills rows 29 to 48; value -20 has level 30 and fills rows 50 to 69.
  if (zero > minimum && zero < maximum) {
    const int bottom = by + bh;
    const int zeroLevel = BarLevel(zero, minimum, maximum, travel);
    // Both rows are held inside the body, so a value outside the range, or a travel longer than
    // the body, cannot paint beyond it.
    const int zeroY = std::clamp(bottom - 1 - zeroLevel, by, bottom - 1);
    const int levelY = std::clamp(bottom - 1 - level, by, bottom - 1);
    if (level > zeroLevel) {
      Box(bx, by, bw, levelY - by, kPatternEmpty);
      Box(bx, levelY, bw, zeroY - levelY, kPatternFilled);
      Box(bx, zeroY, bw, 1, kPatternZeroLine);
      Erase(bx, zeroY + 1, bw, bottom - zeroY - 1);
    } else if (level == zeroLevel) {
      Erase(bx, by, bw, zeroY - by);
      Box(bx, zeroY, bw, 1, kPatternFilled);
      Erase(bx, zeroY + 1, bw, bottom - zeroY - 1);
    } else {
      Box(bx, by, bw, zeroY - by, kPatternEmpty);
      Box(bx, zeroY, bw, 1, kPatternZeroLine);
      Box(bx, zeroY + 1, bw, levelY - zeroY, kPatternFilled);
      Erase(bx, levelY + 1, bw, bottom - levelY - 1);
    }
    if (faderBits == 0) {
      Note("FrameBox", bx + 1, by + 1, bw - 2, bh - 2);
      FrameBox(bx + 1, by + 1, bw - 2, bh - 2);
    }
    return;
  }
  // From the bottom up to the level, or from the top down to it.
  const bool fromTop = zero >= maximum && zero > minimum;
  // With the zero point at or above the maximum, the two patterns change places. For a range of
  // -100 to 0 with zero 0 and travel 100, value -30 has level 70 and the filled pattern is the one
  // for the part above it.
  const uint16_t upper = fromTop ? kPatternFilled : kPatternEmpty;
  const uint16_t lower = fromTop ? kPatternEmpty : kPatternFilled;
  if (faderBits == 0xA00) {
    Note("DrawSplitBar", bx, by, bw, bh);
    Note("SplitLevel", level);
    DrawSplitBar(bx, by, bw, bh, level, upper, lower);
  } else {
    Note("DrawFramedSplitBar", bx, by, bw, bh);
    Note("SplitLevel", level);
    DrawFramedSplitBar(bx, by, bw, bh, level, upper, lower);
  }
}

void DrawSlider(SliderItem* s, int32_t value, int x, int y) {
  const WalkContext& w = Walk();
  const int line = LineHeight();
  // A negative style marks a slider not laid out yet. The layout is taken from the walk's size and
  // the style becomes 0, so this happens once: a height of 100 with lines of 16 leaves a body of
  // 83. Clearing the travel makes the step further down work it out.
  if (s->style < 0) {
    s->style = 0;
    s->bodyX = 0;
    s->bodyY = 0;
    s->bodyH = static_cast<int16_t>(w.h - line - 1);
    s->bodyW = w.w;
    s->travel = 0;
  }
  const uint16_t style = static_cast<uint16_t>(s->style);
  // Format 255 stands for a slider without a number.
  if (s->head.format != 255) {
    const int numberY = y + s->bodyY + s->bodyH;
    const int32_t shown = static_cast<int32_t>(static_cast<int64_t>(value) + s->numberOffset);
    if (style & 0x400) {
      int previous = Port().fontSizeIndex;
      SetFontSize(1);
      Note("DrawValue", shown, s->head.format, x, numberY);
      DrawValue(shown, s->head.format, x, numberY);
      SetFontSize(previous);
    } else {
      // The box and line around the number are painted only in a drawing walk with bit 1 of
      // RedrawParts set; otherwise just the number is drawn again.
      if (w.drawing && (RedrawParts() & 1)) {
        Box(x + 2, numberY + 1, w.w - 3, line, kNumberBoxStyle);
        DrawVLine(x, numberY, line + 2);
      }
      Note("DrawValue", shown, s->head.format, x + 2, numberY);
      DrawValue(shown, s->head.format, x + 2, numberY);
    }
  }
  // Travel 0 means not yet known. With style bit 0x800 some of the body is kept back: a body of 72
  // gives 72 - 10 = 62, while one of 80 or more gives up a standard line height. The result is at
  // least 1, so it is not computed again.
  if (s->travel == 0) {
    int travel = s->bodyH;
    if (style & 0x800) travel -= s->bodyH < 80 ? s->bodyH / 8 + 1 : Port().standardLineHeight;
    s->travel = static_cast<int16_t>(std::max(travel, 1));
  }
  DrawSliderBody(s, value, x, y);
}

void DrawBar(BarItem* b, int32_t value, int x, int y) {
  const WalkContext& w = Walk();
  // As with sliders, a negative style asks for a one-time layout. With characters 8 wide and an
  // item 124 wide, the number gets 24 pixels and the bar 99, leaving one pixel over.
  if (b->style < 0) {
    b->style = 0;
    b->barHeight = w.h;
    b->numberWidth = static_cast<int16_t>(3 * Port().charWidth);
    b->barWidth = static_cast<int16_t>(w.w - b->numberWidth - 1);
    b->barWidthCopy = b->barWidth;
  }
  const int32_t shown = static_cast<int32_t>(static_cast<int64_t>(value) + b->numberOffset);
  Note("DrawValue", shown, b->head.format, x, y);
  DrawValue(shown, b->head.format, x, y);
  const int fill = BarLevel(value, b->head.minimum, b->head.maximum, b->barWidth);
  const int bx = x + b->numberWidth, by = y + b->bodyY;
  if (b->style & 0x800) {
    Note("DrawHSlider", bx, by, b->barWidth, b->barHeight);
    Note("SliderPosition", fill);
    DrawHSlider(bx, by, b->barWidth, b->barHeight, fill);
    // In the slider form the number column is cleared below the number's line; when the bar is no
    // taller than a line, Erase drops the call.
    Erase(x, y + LineHeight(), b->numberWidth, b->barHeight - LineHeight());
  } else {
    Note("DrawHBar", bx, by, b->barWidth, b->barHeight);
    Note("BarFill", fill);
    DrawHBar(bx, by, b->barWidth, fill, b->barHeight, kPatternFilled);
  }
}

// Scroll bar data: the total, the thumb size and the position, the
// position at the field's data (forms/scroll_bar_data.h).
void DrawScrollBar(SpecItem* item, int x, int y, DataPtr data) {
  if (!data) return;
  const WalkContext& w = Walk();
  const bool vertical = EndKind(item->flags) == kKindVScrollBar;
  const ScrollBarDataRef bar(data);
  int32_t total = bar.Total();
  const int32_t position = bar.Value();
  int16_t thumb = bar.Thumb();
  const int length = vertical ? w.h : w.w;
  const int arrow = vertical ? w.w : w.h;
  // A thumb of 0 is worked out once and stored in the bar's data. For a bar outside the frame, 200
  // long and 16 thick, the track between the arrows is 168 and the thumb 21. The total is read
  // again after the store, so that the position below uses what the data answers with the new
  // thumb.
  if (thumb == 0) {
    thumb = static_cast<int16_t>(ComputeScrollThumb(item, length - 2 * arrow));
    bar.SetThumb(thumb);
    total = bar.Total();
  }
  int track = length - 2 * arrow - thumb;
  if (vertical) track = std::max(track, 1);
  // Multiplying in 64 bits keeps large positions from overflowing, and a total of 0 or less puts
  // the thumb at the start. With a track of 147, position 50 of 100 gives 73.
  int p = total > 0 ? static_cast<int>(static_cast<int64_t>(track) * position / total) : 0;
  Note(vertical ? "DrawVScrollBar" : "DrawHScrollBar", x, y, p, thumb);
  // The skinned bars, with their arrows.
  if (vertical) PaintVScrollBar(x, y, w.w, w.h, p, thumb);
  else PaintHScrollBar(x, y, w.w, w.h, p, thumb);
}

void DrawSwitch(SwitchItem* s, int32_t value, int x, int y) {
  const WalkContext& w = Walk();
  const char* caption = s->caption.Get();
  bool on = value != 0;
  if (!(s->style & 0x40)) {
    // The style packs two button states, the low three bits for on and the next three for off:
    // 0x0A draws state 2 when on and state 1 when off.
    int state = on ? s->style & 7 : (s->style >> 3) & 7;
    Note("DrawButton", x, y, w.w, state);
    DrawButton(s->icon, x, y, w.w, w.h, state);
    return;
  }
  const int h = w.h;
  // The mark is a square of at most 15 pixels. The side and shift always add up to 15, so captions
  // line up at x + 15 whatever the height: a height of 12 gives 12 + 3, one of 20 gives 15 + 0
  // with the box 2 pixels down.
  const int side = h < 16 ? h : 15;
  const int shift = h < 16 ? 15 - h : 0;
  const int boxY = h < 16 ? y : y + (h - 15) / 2;
  if (caption && *caption) {
    uint16_t flags = static_cast<uint16_t>(8 + (h < 15 ? 1 : 0));
    Note("DrawLabelledBox", x + side + shift, y, w.w - side - shift, h);
    DrawLabelledBox(x + side + shift, y, w.w - side - shift, h, 0, flags, caption);
  } else {
    Erase(x + h, y, w.w - h, LineHeight());
  }
  // Style bit 0x20 reverses the mark only; the stored value is untouched.
  if (s->style & 0x20) on = !on;
  switch (s->style & 0x1F) {
    case 0:
      Note("DrawCheckBox", x, boxY, side, on);
      DrawCheckBox(x, boxY, side, side, on);
      break;
    case 1:
      Note("DrawTriangle", x, boxY, side, on);
      DrawTriangle(x, boxY, side, side, on);
      break;
    default: break;
  }
  if (boxY + side < y + h) Erase(x, boxY + side, side, 1);
}

// Copies a label without its leading blank, 0xA0 or 0xFB and without its
// '&' markers.
void LabelText(char (&out)[kLabelLimit], const char* label, bool skipLead) {
  // The output is made an empty string first, so a null label still gives the caller something to
  // draw. At most one leading character is skipped.
  out[0] = 0;
  if (!label) return;
  if (skipLead && (*label == ' ' || static_cast<uint8_t>(*label) == kHardSpace ||
                   static_cast<uint8_t>(*label) == kCheckMark))
    ++label;
  StripHotkey(out, label, '&', kLabelLimit);
}

void DrawButtonItem(ButtonItem* b, int x, int y, DataPtr) {
  const WalkContext& w = Walk();
  uint16_t& mode = Port().textMode;
  if ((b->item.flags & kItemHighlight) && mode != kTextModeUntouched) mode = kTextModeTransparent;
  const bool column = (b->buttonFlags & 0x2000) != 0;
  int lx = x, lw = w.w;
  // The column flag reserves 12 pixels at the left for a mark, and the label is fitted into the
  // remaining width.
  if (column) {
    Erase(x, y, kCheckColumn, w.h);
    lx += kCheckColumn;
    lw -= kCheckColumn;
  }
  const char* label = b->label.Get();
  if (!label || !*label) {
    DrawArrowButton(x, y, w.w, w.h);
  } else {
    char text[kLabelLimit];
    LabelText(text, label, column);
    Note("DrawTextFitted", lx, y, lw);
    DrawTextFitted(lx, y, text, lw, 0);
    Erase(x, y + LineHeight(), w.w, w.h - LineHeight());
  }
  if (column) {
    int t = LineHeight();
    // The port's pressed state is raised for the triangle alone and must drop back to 0 before
    // anything else is drawn.
    Port().pressed = 1;
    Note("DrawTriangle", x + w.w - t, y, t, t);
    DrawTriangle(x + w.w - t, y, t, t, true);
    Port().pressed = 0;
  }
  if (mode != kTextModeUntouched) mode = 0;
}

void DrawMenuEntry(MenuCommandItem* e, int x, int y) {
  const WalkContext& w = Walk();
  uint16_t& mode = Port().textMode;
  if ((e->item.flags & kItemHighlight) && mode != kTextModeUntouched) mode = kTextModeTransparent;
  // The command is asked first, because the check mark and the grey style below depend on its
  // answers.
  UpdateMenuEntryState(e);
  const char* label = e->label.Get();
  if (label && std::strcmp(label, "-") == 0) {
    Erase(x, y, w.w, w.h);
    Note("Separator", x, y + w.h / 2, w.w);
    DrawHLinePattern(x, y + w.h / 2, w.w);
  } else {
    Erase(x, y, kCheckColumn, w.h);
    if (MenuEntryChecked(e)) {
      Note("CheckMark", x, y);
      char mark[2] = {static_cast<char>(kCheckMark), 0};
      DrawTextAt(x + 2, y, mark);
    }
    const bool disabled = (e->value & kMenuDisabled) != 0;
    if (disabled) Port().fontStyle |= kStyleGrey;
    int lw = w.w - kCheckColumn;
    // The key is drawn at the right and its width is taken off before the label is fitted, so the
    // two do not overlap. In an entry 200 wide, a key text of 30 with characters 8 wide leaves the
    // label 188 - 38 = 150.
    if (const char* key = FindCommandKey(e->command, e->value & kMenuValueMask); key && *key) {
      Note("DrawKeyAssignment", x + kCheckColumn, y, lw, TextWidth(key));
      DrawKeyAssignment(key, x + kCheckColumn, y, lw);
      lw -= KeyAssignmentWidth(key);
    }
    char text[kLabelLimit];
    LabelText(text, label, true);
    Note("DrawTextFitted", x + kCheckColumn, y, lw);
    DrawTextFitted(x + kCheckColumn, y, text, lw, 0);
    Erase(x, y + LineHeight(), w.w, w.h - LineHeight());
    // Grey is a style bit of the shared port, so it is cleared here or the entries after a
    // disabled one would be grey too.
    Port().fontStyle &= static_cast<uint16_t>(~kStyleGrey);
  }
  if (mode != kTextModeUntouched) mode = 0;
}

void DrawFrameItem(FrameItem* f, int x, int y) {
  const WalkContext& w = Walk();
  // 0xFFFF and 0xFFFE are not box styles but select a rounded outline and an icon button.
  if (f->style == 0xFFFF) {
    Note("RoundFrame", x - 3, y - 3, x + w.w + 4, y + w.h + 4);
    host::HPEN pen = host::CreatePen(host::PS_SOLID, 2, Port().textColor);
    host::HGDIOBJ oldPen = host::SelectObject(Port().dc, pen);
    host::HGDIOBJ oldBrush = host::SelectObject(Port().dc, host::GetStockObject(host::NULL_BRUSH));
    host::RoundRect(Port().dc, x - 3, y - 3, x + w.w + 4, y + w.h + 4, 6, 6);
    // The old objects go back into the device context before the pen is deleted, since GDI does
    // not delete a pen that is still selected.
    host::SelectObject(Port().dc, oldBrush);
    host::SelectObject(Port().dc, oldPen);
    host::DeleteObject(pen);
  } else if (f->style == 0xFFFE) {
    int state = Port().textMode != 0 ? 4 : 1;
    Note("DrawButton", x, y, w.w, state);
    DrawButton(f->icon, x, y, w.w, w.h, state);
  } else {
    uint16_t style = f->style;
    uint16_t flags = f->textFlags;
    if (Port().textMode != 0) {
      // In a non-zero text mode the low four bits of the style are mirrored around 8: 15 becomes
      // 1, 1 becomes 15, and 0 and 8 stay as they are. The higher bits are kept.
      style = static_cast<uint16_t>((style & ~0xF) | ((16 - (style & 0xF)) & 0xF));
      flags |= 4;
    }
    Note("DrawLabelledBox", x, y, w.w, w.h);
    DrawLabelledBox(x, y, w.w, w.h, style, flags, f->text.Get());
  }
}

const char* DataText(DataPtr data) {
  auto v = reinterpret_cast<uintptr_t>(data);
  // The data word may hold a TextID in place of an address. Only a value that fits 32 bits and
  // passes IsTextID is resolved; anything else is read as a string pointer.
  if (v <= 0xFFFFFFFFu && IsTextID(static_cast<uint32_t>(v))) return ResolveTextID(static_cast<TextID>(v));
  return reinterpret_cast<const char*>(data);
}

// Draws the fixed object; false for an undefined kind.
bool DrawFixed(SpecItem* item, int x, int y, DataPtr data) {
  const WalkContext& w = Walk();
  // A known kind answers true even when it has nothing to draw, such as an icon without a strip,
  // because false makes DrawSpecEnd raise an alert.
  switch (EndKind(item->flags)) {
    case kKindText: {
      const char* t = As<TextItem>(item)->text.Get();
      if (t) Note("DrawTextPrefix", x, y, kTextPrefixLimit);
      if (t) DrawTextPrefix(kTextPrefixLimit, x, y, t);
      return true;
    }
    case kKindBoxedText: {
      BoxedTextItem* b = As<BoxedTextItem>(item);
      Note("DrawLabelledBox", x, y, w.w, w.h);
      DrawLabelledBox(x, y, w.w, w.h, b->boxStyle, b->textFlags, b->text.Get());
      return true;
    }
    case kKindIcon: {
      IconItem* icon = As<IconItem>(item);
      if (!icon->strip) return true;
      Note("DrawBitmap16", x, y, w.w, w.h);
      DrawBitmap16(x, y, w.w, w.h, icon->strip + icon->offset, icon->mode);
      return true;
    }
    case kKindDataText:
      if (w.drawing && data) Text(x, y, DataText(data));
      return true;
    case kKindColorBox: {
      uint16_t style = As<ColorBoxItem>(item)->style;
      if (style) Box(x, y, w.w, w.h, style);
      return true;
    }
    case kKindButton: DrawButtonItem(As<ButtonItem>(item), x, y, data); return true;
    case kKindMenuEntry: DrawMenuEntry(As<MenuCommandItem>(item), x, y); return true;
    case kKindRoutineObject: {
      RoutineItem* r = As<RoutineItem>(item);
      if (r->draw) r->draw(item, x, y, data);
      return true;
    }
    case kKindFrame: DrawFrameItem(As<FrameItem>(item), x, y); return true;
    default: return false;
  }
}

// Draws the value item; false for an undefined kind.  A 'W' and a 'T' item
// with a draw routine answer true with `done` set: nothing else happens.
bool DrawValueKind(SpecItem* item, int x, int y, DataPtr data, bool* done) {
  WalkContext& w = Walk();
  uint8_t kind = EndKind(item->flags);
  if (kind == kKindMessage) {
    MessageItem* m = As<MessageItem>(item);
    if (m->routine) m->routine(kMsgDraw, x, y, item, data);
    *done = true;
    return true;
  }
  // The context is set before any value is read or routine called, so that they see this item as
  // the current one. Message items have returned by now and leave the previous current item in
  // place.
  w.currentItem = item;
  w.fieldData = data;
  w.x = static_cast<int16_t>(x);
  w.y = static_cast<int16_t>(y);
  if (kind == kKindCustom) {
    CustomValueType* t = As<CustomValueType>(item);
    if (t->draw) {
      t->draw(item, x, y, data);
      *done = true;
      return true;
    }
    // Without a draw routine the type is shown as its inner number, though the value is still read
    // through the outer item.
    int32_t value = GetFieldValue(item, data);
    DrawNumber(&t->inner, value, x, y);
    return true;
  }
  switch (kind) {
    case kKindNumber: DrawNumber(As<ValueItem>(item), GetFieldValue(item, data), x, y); return true;
    case kKindStringList: DrawStringList(As<StringListItem>(item), GetFieldValue(item, data), x, y); return true;
    case kKindSlider: DrawSlider(As<SliderItem>(item), GetFieldValue(item, data), x, y); return true;
    case kKindBar: DrawBar(As<BarItem>(item), GetFieldValue(item, data), x, y); return true;
    case kKindVScrollBar:
    case kKindHScrollBar: DrawScrollBar(item, x, y, data); return true;
    case kKindSwitch: DrawSwitch(As<SwitchItem>(item), GetFieldValue(item, data), x, y); return true;
    default: return false;
  }
}

}  // namespace

// Scales a value to pixels in 64 bits: 30 in a range of 0 to 120 with length 60 gives 15. An empty
// range gives 0 instead of dividing by zero. Results below 0 become 0, but a value above the
// maximum gives more than the length: 150 gives 75 here.
int32_t BarLevel(int32_t value, int32_t minimum, int32_t maximum, int32_t length) {
  const int64_t range = static_cast<int64_t>(maximum) - minimum;
  if (range == 0) return 0;
  const int64_t level = (static_cast<int64_t>(value) - minimum) * length / range;
  return static_cast<int32_t>(std::clamp<int64_t>(level, 0, INT32_MAX));
}

int DrawSpecEnd(SpecItem* item, int x, int y, DataPtr data) {
  if (!item) return 0;
  const WalkContext& w = Walk();
  // The flags are read once, so a draw routine that changes the item's flags does not alter the
  // steps of the draw already under way.
  const uint16_t flags = item->flags;
  const int bw = w.w, bh = w.h;

  // The background is painted in a drawing walk, or for a highlighted item that has the erase
  // flag. Such an item is inverted at the end, so it needs fresh pixels even when the walk is not
  // drawing.
  if ((flags & (kItemFramedBackground | kItemErasedBackground)) &&
      (((flags & kItemHighlight) && (flags & kItemErasedBackground)) || w.drawing)) {
    const bool framed = flags & kItemFramedBackground, erased = flags & kItemErasedBackground;
    if (framed && erased) {
      Note("DrawInsetBox", x, y, bw, bh);
      DrawInsetBox(x, y, bw, bh);
    } else if (framed) {
      Note("FrameBox", x, y, bw, bh);
      FrameBox(x, y, bw, bh);
    } else {
      Erase(x, y, bw, bh);
    }
  }

  const uint8_t kind = EndKind(flags);
  if (IsValueItem(flags)) {
    bool done = false;
    if (!DrawValueKind(item, x, y, data, &done)) {
      Alert(1, "[1][Undefined ID End-Value][EXIT]");
      return 0;
    }
    if (done) return 0;
  } else if (!DrawFixed(item, x, y, data)) {
    Alert(1, "[3][Undefined ID End-Fixob][EXIT]");
    return 0;
  }

  // Inverting comes last because it works on the pixels just drawn. Buttons and menu entries are
  // left out, as they handle the highlight through the text mode.
  if ((flags & kItemHighlight) && kind != kKindButton && kind != kKindMenuEntry) {
    Note("InvertBox", x, y, bw, bh);
    InvertBox(x, y, bw, bh);
  }
  return 0;
}

void RedrawCurrentField() {
  // Without a drawing port there is nothing to draw on.
  if (!Port().dc) return;
  const WalkContext& w = Walk();
  // This relies on the context still holding the size, position and data of the last value item.
  if (w.currentItem) DrawSpecEnd(w.currentItem, w.x, w.y, w.fieldData);
}

uint16_t& RedrawParts() {
  static uint16_t parts = 1;
  return parts;
}

void UpdateMenuEntryState(MenuCommandItem* entry) {
  if (!entry) return;
  entry->label.Get();
  if (!entry->command) return;
  WalkContext& w = Walk();
  SpecItem* saved = w.currentItem;
  // The disabled bit is masked off, and an added 0x100 or 0x200 tells the command which question
  // is asked: value 5 is called with 0x105 for enabled and 0x205 for checked. The entry is the
  // current item during the calls, and the earlier one is restored afterwards.
  const int value = entry->value & kMenuValueMask;
  if (entry->item.flags & kItemAskEnabled) {
    w.currentItem = entry->spec();
    SetItemEnabled(entry, entry->command(value + 0x100) != 0);
  }
  if (entry->item.flags & kItemAskCheck) {
    w.currentItem = entry->spec();
    SetItemCheckMark(entry->spec(), entry->command(value + 0x200) != 0);
  }
  w.currentItem = saved;
}

bool MenuEntryChecked(const MenuCommandItem* entry) {
  if (!entry) return false;
  const char* label = entry->label.Get();
  // An entry counts as checked either by a leading 0xFB in its label or by the mark kept for the
  // item.
  return (label && static_cast<uint8_t>(*label) == kCheckMark) || ItemCheckMark(&entry->item);
}

void DrawPopupArrow(int x, int y) {
  Note("DrawPopupArrow", x, y, kPopupArrowWidth, kPopupArrowHeight);
  DrawRows(x, y, kPopupArrowWidth, kPopupArrowRows.data(), kPopupArrowHeight);
}

void DrawArrowButton(int x, int y, int w, int h) {
  Note("DrawArrowButton", x, y, w, h);
  DrawRaisedFrame(x + 1, y + 1, w - 2, h - 2);
  EraseBox(x + 1, y + 1, w - 2, h - 2);
  DrawRows(x + (w - kDownArrowWidth) / 2, y + (h - kDownArrowHeight) / 2, kDownArrowWidth, kDownArrowRows.data(),
           kDownArrowHeight);
}

bool& DrawingPopupEntry() { return S().popupEntry; }

// The earlier observer is handed back so that the caller can reinstall it.
ItemDrawObserver SetItemDrawObserver(ItemDrawObserver observer) { return std::exchange(S().observer, observer); }

}  // namespace orvandel
