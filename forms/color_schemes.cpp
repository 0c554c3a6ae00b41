/*
 * Turns panel, display and song states into pairs of fore and back records and makes them current
 * through SetColors; the grey back and green fore setters change the device colour alone. The
 * slate and dark-red records live in one static object and are handed out by reference. SetColors
 * keeps pointers into that object, so a later change to a record also changes what the walk
 * context points at.
 */
#include "forms/color_schemes.h"

#include "forms/song_state_fields.h"
#include "forms/walk_context.h"
#include "host/gdi.h"
#include "platform/drawing_port.h"
#include "platform/preferences.h"

namespace orvandel {
namespace {

inline constexpr int kScreenColorEntries = 128;

struct Schemes {
  SlateColorSet light{ColorFromBytes(176, 184, 196), kWhiteColor, ColorFromBytes(150, 158, 170),
                      ColorFromBytes(120, 128, 140)};
  SlateColorSet dark{ColorFromBytes(64, 72, 84), ColorFromBytes(224, 228, 232), ColorFromBytes(52, 58, 68),
                     ColorFromBytes(40, 44, 52)};
  ColorRecord darkRedBack[2]{ColorFromBytes(120, 24, 24), ColorFromBytes(160, 40, 40)};
  ColorRecord darkRedText[2]{ColorFromBytes(255, 255, 255), ColorFromBytes(255, 220, 120)};
  // Until this is set, shade holds no computed colour; SetShadedSlateColors fills it at its first
  // call.
  bool shadeBuilt = false;
  ColorRecord shade;
};

Schemes& S() {
  static Schemes schemes;
  return schemes;
}

bool DeviceOutput() { return Port().dc != 0 && !Port().colorOutputSuppressed; }

void DeviceBack(const ColorRecord& record) {
  if (DeviceOutput()) SetBackColorEntry(&record);
}

// Even 65535 x 95 fits the unsigned product, and the division rounds down: 200 gives 190 and 10
// gives 9.
uint16_t Darker(uint16_t component) { return static_cast<uint16_t>(component * 95u / 100u); }

}  // namespace

SlateColorSet& LightSlateColors() { return S().light; }
SlateColorSet& DarkSlateColors() { return S().dark; }
ColorRecord& DarkRedBackColor(int which) { return S().darkRedBack[which ? 1 : 0]; }
ColorRecord& DarkRedTextColor(int which) { return S().darkRedText[which ? 1 : 0]; }

void SetGreyBackColor() { DeviceBack(kMidGreyColor); }
void SetLightGreyBackColor() { DeviceBack(kLightGreyColor); }

void SetGreenForeColor() {
  if (DeviceOutput()) SetTextColorEntry(&kGreenColor);
}

void SetDisplayColors() { SetColors(&kLightCyanColor, &kDarkNavyColor); }
void SetTransportDisplayColors() { SetColors(&kLightCyanColor, &kDarkNavyColor); }
void SetYellowPanelColors() { SetColors(StandardTextColor(), &kLightYellowColor); }

void SetSlateColors(bool dark) {
  if (dark) SetColors(&S().dark.fore, &S().dark.back);
  else SetColors(&kWhiteColor, &S().light.back);
}

// The pointers lead into the live set, so they remain valid for the run and show later changes to
// it.
SlateRecords GetSlateColorRecords(bool dark) {
  SlateColorSet& set = dark ? S().dark : S().light;
  return SlateRecords{&set.back, &set.fore, &set.shade};
}

void SetDarkRedColors(bool secondBack, bool secondText) {
  SetColors(&DarkRedTextColor(secondText ? 1 : 0), &DarkRedBackColor(secondBack ? 1 : 0));
}

// The order of the tests is the rank of the states: a recording song shows rose even when amber
// and a sync mode are set too.
void SetSongStateColors() {
  SongStateBytes state = CurrentSongStateBytes();
  if (state.recording) SetColors(&kDarkGreyColor, &kRoseColor);
  else if (state.amber) SetColors(&kDarkGreyColor, &kAmberColor);
  else if (state.syncMode) SetColors(&kDarkGreyColor, &kLightBlueColor);
  else SetSlateColors(true);
}

void SetShadedSlateColors() {
  Schemes& s = S();
  if (!s.shadeBuilt) {
    s.shade = ColorRecord{Darker(s.light.back.red), Darker(s.light.back.green), Darker(s.light.back.blue)};
    s.shadeBuilt = true;
  }
  SetColors(&kWhiteColor, &s.shade);
}

void SetSchemeColors(int scheme) {
  if (scheme == 1) SetColors(&S().light.back, &kWhiteColor);
  else if (scheme == 2) SetColors(StandardTextColor(), &kPaleYellowColor);
  else SetSlateColors(true);
}

void PushWindowColors() {
  // The caller's pair is saved before the slate pair replaces it, so each call needs its
  // PopWindowColors.
  PushColors();
  SetSlateColors(true);
}

void PopWindowColors() { PopColors(); }

bool IsDarkColor(const ColorRecord& record) {
  // The weights add up to 1100, so a grey is dark up to a component of 29789 (32767900) and no
  // longer at 29790 (32769000). Full red alone gives 21298875 and is dark; full green gives
  // 40959375 and is not.
  uint64_t weight = 325ull * record.red + 625ull * record.green + 150ull * record.blue;
  return weight < 32768000ull;
}

bool IsDarkPaletteColor(uint16_t colorWord) {
  // Bit 15 and the low byte do not matter: 0x8523 and 0x0500 both select entry 5.
  int entry = (colorWord >> 8) & 0x7F;
  if (entry == 0 || entry >= kScreenColorEntries) return false;
  const ColourTableEntry colour = ColourEntryRef(entry).Get();
  ColorRecord record{colour.red, colour.green, colour.blue};
  return IsDarkColor(record);
}

}  // namespace orvandel
