// The score's font list: one entry per installed font, built from the
// host's font enumeration once at start-up and kept while the program runs.
// Each entry is a menu item of the font menu whose label is its 37-byte
// name record: two blanks (room for the check mark), a marker (a blank for
// TrueType fonts, '#' for others) and the face name; the entries stand in
// case-insensitive order of the marked name.  With no font at all the list
// is the single entry "NO MEMORY".  User-interface thread only.
#pragma once

#include <cstdint>

#include "forms/form_tree.h"
#include "host/gdi/gdi_types.h"

namespace orvandel {

inline constexpr int kFontNameRecordSize = 37;
inline constexpr int kFontFaceLength = 32;  // a face name is cut to this
inline constexpr char kNoFontsName[] = "NO MEMORY";

// Builds the list from the host's enumeration of the screen's fonts: a
// first pass counts them, the second fills entries (never more than the
// count made room for), each put into its sorted place.  Answers the count.
int EnumerateFonts();
// The same over another enumeration (tests): it is called as
// EnumFontFamilies is, for the two passes.
using FontEnumeration = int (*)(host::FONTENUMPROC proc, host::LPARAM data);
int EnumerateFontsWith(FontEnumeration enumerate);

// The list is built on first use when EnumerateFonts has not run.
int FontListSize();
// Counts the builds of the list: a copy of its entries (a menu of another
// owner) is made again when this changed.
int FontListGeneration();
// The length of the longest marked name (marker and face).
int FontListLongestName();
// The face name of an entry, "error" for a negative index or one beyond
// the count.  GetMarkedFontName: the same with the marker in front.
const char* GetFontName(int index);
const char* GetMarkedFontName(int index);
// The face of an index, the first entry's face for an index outside the
// list (what a font request takes for a style whose font is missing).
const char* FontListFace(int index);
// The index of the entry whose face name equals the name (without regard
// to case, over the longest name length), or -1.
int FindFontIndex(const char* face);

// The font menu: the entries as menu items (kind 0x0A, no handler, the
// argument the index).  Checks the entry of `index` alone (none for -1).
ItemRun FontMenuItems();
void CheckFontMenuEntry(int index);

}  // namespace orvandel
