// The fixed lists value fields show their values from: note names,
// controller names, System Exclusive makers, the note-value and denominator
// tables and the string-list table of the display format codes 256-2047.
//
// Every lookup is bounded by its list: an index from outside (list values
// are often raw song bytes) gives the dash text of the entry's width, and no
// lookup reads past a list's end.  The lists are static data; the string
// lists resolve their TextIDs on first use.  User-interface thread only.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/text.h"

namespace orvandel {

// ---- dash text ------------------------------------------------------------------

// The widest dash text: what a value outside its list shows.
inline constexpr int kDashTextMax = 16;
// A run of `width` dashes (1 to 16; other widths give one dash), zero-ended.
const char* DashText(int width);

// ---- note names ------------------------------------------------------------------

inline constexpr int kNoteNameWidth = 4;
inline constexpr int kNoteNameCount = 140;

// The 140 entries of four characters, right-aligned: " C-2", "C#-2" ...
// " G9"; not zero-ended between entries.
const char* NoteNameList();
// The four characters of a MIDI note's name (0-127) with the octave option
// of the preferences (note 60 is " C3", with the option " C4"); the dash
// text outside 0-127.  Not zero-ended after the fourth character.
const char* NoteNameEntry(int32_t note);

// ---- controller and maker names --------------------------------------------------

inline constexpr int kControllerNameWidth = 14;
inline constexpr int kMakerNameWidth = 14;
// 14 characters, right-aligned, of a controller number 0-127; the dash text
// outside.  Not zero-ended.
const char* ControllerNameEntry(int32_t controller);
// The same name unpadded: "Volume", "(#01 LSB)" for 33-63, else "Ctrl N";
// empty outside 0..127.
std::string StandardControllerName(int number);
// 14 characters, right-aligned, of a one-byte manufacturer ID (the low
// seven bits of the value); ID 0 and unassigned IDs are blank.
const char* MakerNameEntry(int32_t id);

// ---- note values ------------------------------------------------------------------

inline constexpr int kNoteValueCount = 13;
// Tick lengths at 960 ticks per quarter note, whole note first.
inline constexpr std::array<int32_t, kNoteValueCount> kNoteValueTicks = {3840, 1920, 1280, 960, 640, 480, 320,
                                                                          240,  160,  120,  80,  60,  40};
inline constexpr int kDenominatorCount = 16;
// The denominators of the note values, then 192 and 3840; the last entry 0.
inline constexpr std::array<int32_t, kDenominatorCount> kDenominators = {1,  2,  3,  4,  6,   8,    12, 16,
                                                                          24, 32, 48, 64, 96, 192, 3840, 0};
// The index of a tick length in kNoteValueTicks, or -1.
int NoteValueIndex(int32_t ticks);

// ---- string lists -------------------------------------------------------------------

// One list of the string-list table: a text (or TextID) and its entry
// count.  A fixed-width text holds `count` entries of the array's width
// back to back; a text whose first byte is 0 holds `count` zero-ended
// entries after that byte.
struct StringList {
  Text text;
  uint8_t count = 0;
};

inline constexpr int kStringListWidths = 16;
inline constexpr int kStringListsPerWidth = 64;
inline constexpr int kFirstListCode = 256;
inline constexpr int kLastListCode = 2047;

// List k of the array of entry width `width` (1-16); null when the array
// has no list k.  TextIDs are resolved in place on first use.
const StringList* StringListAt(int width, int k);
// The list a display format code 256-2047 names, with its width:
// width = ((code - 256) / 64) mod 16 + 1, k = (code - 256) mod 64.
struct ListOfCode {
  const StringList* list = nullptr;
  int width = 0;
};
ListOfCode ListForCode(int code);

// The lists of the table that come from the text tables (for the
// consistency checks of every language).
struct TextListUse {
  TextID id;
  int width;
  uint8_t count;
  bool zeroSeparated;
};
const TextListUse* TextListUses(int* count);

}  // namespace orvandel
