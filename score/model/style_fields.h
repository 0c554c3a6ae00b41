// The texts of the score's style fields: a style's name as the style
// fields show it, and the half-step values of the transposition field.
// User-interface thread only.
#pragma once

#include <cstdint>
#include <string>

namespace orvandel {

// The style number that names the automatic choice of a style.
inline constexpr int32_t kStyleAutomaticChoice = -4;
// Style names are shown 24 characters wide.
inline constexpr size_t kStyleNameShownChars = 24;

// The name of style `number`: the name of the automatic choice (from the
// text tables) for -4, "(unknown)   " for a number that names no record,
// "(deleted)  " for a free slot, else the style's name; `mapped` (when
// given) tells whether it is a mapped (drum) style.
std::string GetStyleName(int32_t number, bool* mapped = nullptr);
// The name as a style field draws it: a mapped style's name after '#',
// cut to 24 characters.
std::string StyleNameShown(int32_t number);

// A value in half steps shown as v / 2, ".5" for odd values, with a minus
// sign when negative (-3 shows "-1.5").
std::string HalfStepsText(int32_t value);
// Typed text (a decimal number, '.' or ',' before its one decimal) back to
// half steps (x 2, rounded to the nearest half); false for no number.
bool HalfStepsFromText(const std::string& text, int32_t* value);

}  // namespace orvandel
