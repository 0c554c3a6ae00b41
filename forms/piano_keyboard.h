// The piano keyboard strip drawn beside note lanes, and the row height
// classes of text sizes.
//
// The strip is drawn octave by octave from the top, 12 rows per octave.  Row
// codes: 0 to 2 take the class of that font size's line height (16, 10 or
// 8), 100 to 102 mean the classes 8, 10 and 16 (drawn with skin elements 23,
// 22 and 21 when skins are used; the strip is then 65 pixels wide); 4 to 7
// are rows of that height drawn with skin elements 27 to 24; 20, 24, 28 and
// 32 are rows of that height drawn with the built-in one-bit key images;
// any other code is a row height drawn as plain octaves.  Without skin the
// strip is 48 pixels wide.  User-interface thread only.
#pragma once

#include <cstdint>
#include <span>

namespace orvandel {

inline constexpr int kPianoStripWidth = 48;
inline constexpr int kPianoSkinStripWidth = 65;
// An item width at or above this asks the strip for its width.
inline constexpr int kPianoWidthRequest = 9999;

// The row height class of a text-size code; sets the character width unit
// (the character width of font sizes 0-2, 8 for the codes 100-102, else 6).
int RowHeightForTextSize(int code);
int PianoCharacterWidth();

// Draws the strip at x, the first octave starting 4 rows above y, inside the
// walk's clip; with labels, the top octave is named after note 120 and each
// further one 12 lower, unless a key-name table is installed.  `mode` is the
// raster operation of the key images.  When the walk context's width is
// 9999 or more, only the strip's width is stored there.
void DrawPianoKeyboard(int x, int y, int octaves, int rowCode, bool labels, uint32_t mode);
// Stores the position, row class and octave count without drawing.
void SetPianoKeyboardGeometry(int x, int y, int octaves, int rowCode);
// For every octave of the stored geometry inside the clip: a line across
// the window at its top and a patterned line at its label line.
void DrawPianoKeyboardLines();

// The key-name table of a mapped instrument (an environment object whose
// 32-byte note entries begin at byte 92, 12 name characters each), installed
// by the caller for the time of a draw; an empty span removes it.
inline constexpr uint32_t kPianoKeyNamesStart = 92;
inline constexpr uint32_t kPianoKeyNameEntry = 32;
inline constexpr int kPianoKeyNameLength = 12;
void SetPianoKeyNames(std::span<const uint8_t> object);

// The built-in key image of a row code (20, 24, 28, 32): 48 pixels wide,
// one octave high, rows of three 16-bit words; empty for other codes.
std::span<const uint16_t> PianoKeyImage(int rowCode);

}  // namespace orvandel
