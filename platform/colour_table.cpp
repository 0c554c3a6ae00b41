/*
 * Decides whether the stored colour table needs defaults, builds them from a 24-step hue wheel and
 * three tints of it, and converts entries to and from device colours. Components are 16 bits wide,
 * and the device colour takes the high byte. The table itself is reached through ColourEntryRef,
 * while the system text and background colours and the dialog's custom colours are statics here.
 */
#include "platform/colour_table.h"

#include <algorithm>
#include <array>

#include "forms/color_records.h"
#include "host/gdi/syscolor.h"
#include "platform/port_colours.h"
#include "platform/preferences.h"
#include "platform/window_hooks.h"

namespace orvandel {
namespace {

constexpr int32_t kWheelStep = 16383;
constexpr int32_t kFull = 65535;

// One step along the wheel: `rising` goes up by a step; once it is full the
// step goes to `falling`, which goes down instead (not below 0).
void WheelStep(int32_t& rising, int32_t& falling) {
  if (rising + kWheelStep > kFull) {
    rising = kFull;
    falling = std::max<int32_t>(0, falling - kWheelStep);
  } else {
    rising += kWheelStep;
  }
}

std::array<ColourTableEntry, 25> ColourWheel() {
  std::array<ColourTableEntry, 25> wheel{};
  int32_t r = kFull, g = 0, b = 0;
  for (int k = 1; k <= 24; ++k) {
    // Stored before stepping, so entry 1 is pure red (65535, 0, 0). Four steps raise blue to 65532
    // at entry 5, four more lower red, and entry 9 is (3, 0, 65535): red stops at 3 because 4 *
    // 16383 is 65532.
    wheel[static_cast<size_t>(k)] =
        ColourTableEntry{static_cast<uint16_t>(r), static_cast<uint16_t>(g), static_cast<uint16_t>(b)};
    if (k <= 8) WheelStep(b, r);
    else if (k <= 16) WheelStep(g, b);
    else WheelStep(r, g);
  }
  return wheel;
}

ColorRecord& SystemText() {
  static ColorRecord record;
  return record;
}
ColorRecord& SystemBack() {
  static ColorRecord record{0xFFFF, 0xFFFF, 0xFFFF};
  return record;
}

}  // namespace

// The marker in entry 0 is not enough: when every checked entry is still empty, the defaults are
// asked for as well.
bool ColourTableNeedsDefaults() {
  if (ColourEntryRef(0).Red() != kColourTableMarker) return true;
  for (int entry = kColourTableCheckFirst; entry < kColourEntryCount; ++entry) {
    if (ColourEntryRef(entry).Get() != ColourTableEntry{}) return false;
  }
  return true;
}

ColourTableEntry ColourWheelEntry(int k) {
  if (k < 1 || k > 24) return {};
  return ColourWheel()[static_cast<size_t>(k)];
}

void BuildDefaultColourTable() {
  ColourEntryRef(0).Put(ColourTableEntry{kColourTableMarker, kColourTableMarker, kColourTableMarker});
  std::array<ColourTableEntry, 25> wheel = ColourWheel();
  // For components 65535 and 0, kind 1 gives 65535 and 43690, kind 2 gives 41778 and 28671, and
  // kind 3 gives 26214 and 0, so each result fits 16 bits.
  auto tint = [](uint16_t c, int kind) -> uint16_t {
    uint32_t v = c;
    switch (kind) {
      case 1: return static_cast<uint16_t>((v + 131071) / 3);
      case 2: return static_cast<uint16_t>(v / 5 + 28671);
      default: return static_cast<uint16_t>(v * 2 / 5);
    }
  };
  for (int k = 1; k <= 24; ++k) {
    const ColourTableEntry& c = wheel[static_cast<size_t>(k)];
    ColourEntryRef(k).Put(c);
    for (int kind = 1; kind <= 3; ++kind) {
      // Hue 1 fills entries 1, 25, 49 and 73; the highest entry written is 24 + 72 = 96.
      ColourEntryRef(k + 24 * kind).Put(ColourTableEntry{tint(c.red, kind), tint(c.green, kind), tint(c.blue, kind)});
    }
  }
}

host::COLORREF ColourOfEntry(int entry) {
  ColourEntryRef e(entry);
  return host::PALETTERGB(e.Red() >> 8, e.Green() >> 8, e.Blue() >> 8);
}

void SetTextColorFromTable(uint16_t colourWord) { SetTextColorRgb(ColourOfEntry(ColourEntryOfWord(colourWord))); }

void SetBackColorFromTable(uint16_t colourWord) { SetBackColorRgb(ColourOfEntry(ColourEntryOfWord(colourWord))); }

void SetColourEntryFromRgb(int entry, host::COLORREF colour) {
  // Only the high byte is filled: 255 is stored as 0xFF00, and ColourOfEntry reads 255 back.
  ColourEntryRef(entry).Put(ColourTableEntry{static_cast<uint16_t>((colour & 0xFF) << 8),
                                             static_cast<uint16_t>(((colour >> 8) & 0xFF) << 8),
                                             static_cast<uint16_t>(((colour >> 16) & 0xFF) << 8)});
  SetPreferencesChanged();
}

void ColourRecordFromRgb(ColorRecord* record, host::COLORREF colour) {
  if (!record) return;
  // The byte goes into both halves, so 255 becomes the full 0xFFFF.
  auto wide = [](uint32_t byte) { return static_cast<uint16_t>(byte << 8 | byte); };
  record->red = wide(colour & 0xFF);
  record->green = wide((colour >> 8) & 0xFF);
  record->blue = wide((colour >> 16) & 0xFF);
}

void SetSystemTextColours() {
  ColourRecordFromRgb(&SystemText(), host::GetSysColor(host::COLOR_WINDOWTEXT));
  ColourRecordFromRgb(&SystemBack(), host::GetSysColor(host::COLOR_WINDOW));
}

const ColorRecord& SystemTextColour() { return SystemText(); }
const ColorRecord& SystemBackColour() { return SystemBack(); }

void LookChangedRefresh() {
  PushColors();
  // Every editor window drawn again; the editors' own refresh after a font
  // or look change goes through the same redraw.
  WindowHooksTable().redrawAllWindows();
  PopColors();
}

host::COLORREF* CustomColours() {
  // ChooseColorA needs room for 16 values and writes the user's custom colours back here; being
  // static, they last until the program ends.
  static std::array<host::COLORREF, 16> colours{};
  return colours.data();
}

}  // namespace orvandel
