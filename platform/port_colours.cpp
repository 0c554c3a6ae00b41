/*
 * Keeps a value and a source for the text and the background colour, and sends changes to the
 * port's DC when it has one. The setters replace value and source together, while a private brush
 * is made only when TextBrush or BackBrush asks for it; a setter that changes a private colour
 * must therefore drop the old brush first. The stacks hold plain colours, not sources, so a pop
 * goes back through the RGB setters. The remembered control colours are separate state and reach
 * the port only in ApplyControlColours.
 */
#include "platform/port_colours.h"

#include "host/gdi.h"
#include "platform/colour_record.h"
#include "platform/drawing_port.h"

namespace orvandel {
namespace {

// Marks a stack slot saved while the entry was None. A palette-relative colour has 2 in its high
// byte, so it cannot equal this mark.
constexpr host::COLORREF kStackDefault = 0xFFFFFFFFu;

// The mask drops the high byte: PALETTERGB(0, 0, 0) is 0x02000000 and must count as black just as
// plain 0 does.
bool IsBlack(host::COLORREF c) { return (c & 0x00FFFFFF) == 0; }
bool IsWhite(host::COLORREF c) { return (c & 0x00FFFFFF) == 0x00FFFFFF; }

// Zeroing the handle makes BrushOf create a new brush on the next request and keeps a second drop
// from deleting the same handle twice.
void DropBrush(ColourPair& pair) {
  if (pair.brush) host::DeleteObject(pair.brush);
  pair.brush = 0;
}

void ApplyText(host::COLORREF c) {
  if (Port().dc) host::SetTextColor(Port().dc, c);
}
void ApplyBack(host::COLORREF c) {
  if (Port().dc) host::SetBkColor(Port().dc, c);
}

host::COLORREF ColorOfRecord(const ColorRecord& r) {
  return host::PALETTERGB(r.red >> 8, r.green >> 8, r.blue >> 8);
}

// The private brush is cached in the pair, which keeps ownership; callers get a copy of the handle
// and must not delete it. A Row entry reads its brush from the table and leaves the pair
// untouched.
BrushTableRow BrushOf(ColourEntry entry, ColourPair& pair, int noneRow) {
  switch (entry.source) {
    case ColourSource::Row: return BrushRow(entry.row);
    case ColourSource::Private:
      if (!pair.brush) pair.brush = host::CreateSolidBrush(pair.color);
      return BrushTableRow{pair.color, pair.brush};
    case ColourSource::None: break;
  }
  return BrushRow(noneRow);
}

struct ControlColours {
  host::COLORREF text = kPaletteBlack;
  host::COLORREF back = kPaletteWhite;
};
ControlColours& Control() {
  static ControlColours colours;
  return colours;
}

}  // namespace

void SetTextColorRgb(host::COLORREF colour) {
  DrawingPort& p = Port();
  ApplyText(colour);
  // The cached brush still has the previous private colour, so it goes before the new colour is
  // stored. Black then stays at source None, and TextBrush answers kRowBlack without making a
  // brush.
  DropBrush(p.privateText);
  p.textColor = p.defaultTextColor;
  p.textEntry = ColourEntry{};
  if (!IsBlack(colour)) {
    p.privateText.color = colour;
    p.textEntry = ColourEntry{ColourSource::Private, 0};
    p.textColor = colour;
  }
}

void SetBackColorRgb(host::COLORREF colour) {
  DrawingPort& p = Port();
  ApplyBack(colour);
  DropBrush(p.privateBack);
  p.backColor = p.defaultBackColor;
  p.backEntry = ColourEntry{};
  if (!IsWhite(colour)) {
    p.privateBack.color = colour;
    p.backEntry = ColourEntry{ColourSource::Private, 0};
    p.backColor = colour;
  }
}

void SetTextColorEntry(const ColorRecord* record) {
  if (record) SetTextColorRgb(ColorOfRecord(*record));
}

void SetBackColorEntry(const ColorRecord* record) {
  if (record) SetBackColorRgb(ColorOfRecord(*record));
}

// The private brush may stay allocated here: with source Row, BrushOf does not look at it, and the
// next SetTextColorRgb drops it.
void SetTextColorRow(int row) {
  DrawingPort& p = Port();
  const BrushTableRow& r = BrushRow(row);
  p.textColor = r.color;
  p.textEntry = ColourEntry{ColourSource::Row, static_cast<int16_t>(row)};
  ApplyText(r.color);
}

void SetBackColorRow(int row) {
  DrawingPort& p = Port();
  const BrushTableRow& r = BrushRow(row);
  p.backColor = r.color;
  p.backEntry = ColourEntry{ColourSource::Row, static_cast<int16_t>(row)};
  ApplyBack(r.color);
}

// Only bits 8 to 11 count: 0x2500 gives row 5 here and row 49 in the Alt form, as kBank3 is 44.
void SetTextColorIndex(uint16_t word) { SetTextColorRow((word >> 8) & 15); }
void SetTextColorIndexAlt(uint16_t word) { SetTextColorRow(((word >> 8) & 15) + kBank3); }
void SetBackColorIndexAlt(uint16_t word) { SetBackColorRow(((word >> 8) & 15) + kBank3); }

void ResetTextColor() {
  DrawingPort& p = Port();
  DropBrush(p.privateText);
  DropBrush(p.privateBack);
  p.textEntry = ColourEntry{};
  p.backEntry = ColourEntry{};
  p.textColor = p.defaultTextColor;
  p.backColor = p.defaultBackColor;
  ApplyText(p.textColor);
}

void ResetBackColor() {
  DrawingPort& p = Port();
  // Without a DC the stored background stays as it was, unlike ResetTextColor, which updates the
  // port's fields in either case.
  if (!p.dc) return;
  DropBrush(p.privateBack);
  p.backEntry = ColourEntry{};
  p.backColor = p.defaultBackColor;
  ApplyBack(p.backColor);
}

host::COLORREF SetDefaultTextColor(host::COLORREF colour) {
  DrawingPort& p = Port();
  host::COLORREF previous = p.defaultTextColor;
  // A new default also replaces the current colour, even one set explicitly. Passing the default
  // already in force changes nothing, so an explicit colour survives that call.
  if (colour != previous) {
    p.defaultTextColor = colour;
    DropBrush(p.privateText);
    p.textEntry = ColourEntry{};
    p.textColor = colour;
    ApplyText(colour);
  }
  return previous;
}

host::COLORREF SetDefaultBackColor(host::COLORREF colour) {
  DrawingPort& p = Port();
  host::COLORREF previous = p.defaultBackColor;
  if (colour != previous) {
    p.defaultBackColor = colour;
    DropBrush(p.privateBack);
    p.backEntry = ColourEntry{};
    p.backColor = colour;
    ApplyBack(colour);
  }
  return previous;
}

// A Row entry is saved as its colour alone, so after the pop it comes back as a private colour, or
// as None when it is black. The default is saved as a mark, not a value: if the default changes
// between push and pop, the pop gives the new one.
void PushTextRgb() {
  DrawingPort& p = Port();
  if (p.textStack.depth >= kColourStackSlots) return;
  p.textStack.slots[static_cast<size_t>(p.textStack.depth++)] =
      p.textEntry.source == ColourSource::None ? kStackDefault : p.textColor;
}

void PopTextRgb() {
  DrawingPort& p = Port();
  if (p.textStack.depth <= 0) return;
  host::COLORREF v = p.textStack.slots[static_cast<size_t>(--p.textStack.depth)];
  SetTextColorRgb(v == kStackDefault ? p.defaultTextColor : v);
  // SetTextColorRgb makes a default that is not black a private entry; this puts the source back
  // to None so the text counts as default again.
  if (v == kStackDefault) {
    DropBrush(p.privateText);
    p.textEntry = ColourEntry{};
    p.textColor = p.defaultTextColor;
  }
}

void PushBackRgb() {
  DrawingPort& p = Port();
  if (p.backStack.depth >= kColourStackSlots) return;
  p.backStack.slots[static_cast<size_t>(p.backStack.depth++)] =
      p.backEntry.source == ColourSource::None ? kStackDefault : p.backColor;
}

void PopBackRgb() {
  DrawingPort& p = Port();
  if (p.backStack.depth <= 0) return;
  host::COLORREF v = p.backStack.slots[static_cast<size_t>(--p.backStack.depth)];
  SetBackColorRgb(v == kStackDefault ? p.defaultBackColor : v);
  if (v == kStackDefault) {
    DropBrush(p.privateBack);
    p.backEntry = ColourEntry{};
    p.backColor = p.defaultBackColor;
  }
}

BrushTableRow TextBrush() { return BrushOf(Port().textEntry, Port().privateText, kRowBlack); }
BrushTableRow BackBrush() { return BrushOf(Port().backEntry, Port().privateBack, kRowWhite); }

void RememberControlColours(host::COLORREF text, host::COLORREF back) { Control() = ControlColours{text, back}; }

host::HBRUSH ApplyControlColours(host::HDC dc) {
  if (!dc) return 0;
  DrawingPort& p = Port();
  host::SetTextColor(dc, Control().text);
  host::HDC saved = p.dc;
  // SetBackColorRgb writes to the port's DC, so the control's DC stands in for it during the call
  // and the port's own is put back afterwards. The brush answered still belongs to the port or the
  // table.
  p.dc = dc;
  SetBackColorRgb(Control().back);
  host::HBRUSH brush = BackBrush().brush;
  p.dc = saved;
  return brush;
}

// Entries and colours stay, so a private entry gets a new brush from BrushOf the next time it is
// asked for.
void FreePrivateColourBrushes() {
  DropBrush(Port().privateText);
  DropBrush(Port().privateBack);
}

}  // namespace orvandel
