// The screen colour table of the preferences (128 entries of red, green and
// blue as 16-bit values at offset 7454) and its users: the default table
// built from a colour wheel and its tints, the port colours taken from an
// entry by a colour word, the system window colours as colour records and
// the redraw after the interface look changed.  User-interface thread only.
#pragma once

#include <cstdint>

#include "host/gdi/gdi_types.h"
#include "platform/preferences.h"

namespace orvandel {

struct ColorRecord;

// Entry 0 holds this marker in each component when the program filled the
// table.
inline constexpr uint16_t kColourTableMarker = 0xFFFE;
// Entries 37-127: all zero means a table that
// must be built again even with the marker present.
inline constexpr int kColourTableCheckFirst = 37;

// The entry a colour word of the drawing layer selects: bits 8-14.
constexpr int ColourEntryOfWord(uint16_t word) { return (word >> 8) & 0x7F; }

// Whether the table must be built: entry 0 lacks the marker (its red is
// not 0xFFFE), or entries 37-127 are all zero.
bool ColourTableNeedsDefaults();
// Builds the default table: entry 0 the marker, entries 1-24 along the
// colour wheel from pure red in steps of 16383, 25-48 their light tints,
// 49-72 their pale tints, 73-96 their dark shades; 97-127 are left as
// they are.
void BuildDefaultColourTable();
// The colour wheel's entry k (1-24), as the default table has it.
ColourTableEntry ColourWheelEntry(int k);

// The drawing port's text or background colour from the entry the colour
// word selects.
void SetTextColorFromTable(uint16_t colourWord);
void SetBackColorFromTable(uint16_t colourWord);
// The device colour of an entry (palette-relative, the high byte of each
// component).
host::COLORREF ColourOfEntry(int entry);
// Stores red, green and blue of a COLORREF into the entry (each byte times
// 256, as the colour dialog's result is kept) and marks the preferences
// changed.
void SetColourEntryFromRgb(int entry, host::COLORREF colour);

// A colour record from a COLORREF: each 8-bit component in both bytes.
void ColourRecordFromRgb(ColorRecord* record, host::COLORREF colour);
// The system's window text and window background colours into the two
// records below.
void SetSystemTextColours();
const ColorRecord& SystemTextColour();
const ColorRecord& SystemBackColour();

// After the interface look changed: every window drawn again with the
// colours saved around it.
void LookChangedRefresh();

// The 16 custom colours of the colour dialog, kept for the run.
host::COLORREF* CustomColours();

}  // namespace orvandel
