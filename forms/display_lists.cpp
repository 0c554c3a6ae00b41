/*
 * Supplies the texts that value fields show, as fixed-width entries stored back to back, so that
 * an entry is found by multiplying its index by its width. The note, controller and maker tables
 * are each formatted once, at their first use, and stay in static storage, which lets the lookups
 * return plain pointers into them. The string lists are grouped in arrays by entry width;
 * ListForCode splits a format code into a width and a list number and StringListAt checks both
 * against the arrays. Callers must know the width of an entry, because the entries of the
 * formatted tables have no zero between them.
 */
#include "forms/display_lists.h"

#include <cstdio>
#include <cstring>

#include "platform/preferences.h"

namespace orvandel {
namespace {

// DashText returns pointers into the tail of this one string, so it must hold exactly kDashTextMax
// dashes.
constexpr char kDashes[kDashTextMax + 1] = "----------------";

// ---- note names ----

constexpr const char* kKeyNames[12] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};

// Right-aligns `text` in `width` characters at `out` (blanks before it).
void RightAlign(char* out, int width, const char* text) {
  // Text longer than the width keeps its first characters and loses the rest. No closing zero is
  // written, so neighbouring entries stay intact; C3 in a width of 4 becomes two blanks and C3.
  int n = static_cast<int>(std::strlen(text));
  if (n > width) n = width;
  std::memset(out, ' ', static_cast<size_t>(width));
  std::memcpy(out + width - n, text, static_cast<size_t>(n));
}

// The 128 MIDI notes use entries 0 to 127; the twelve after them, up to 139, are there for the
// octave option, which moves the index up by 12.
struct NoteNames {
  char text[kNoteNameCount * kNoteNameWidth + 1] = {};
  NoteNames() {
    for (int i = 0; i < kNoteNameCount; ++i) {
      char name[8];
      // Entry 61 gives 61 % 12 = 1 and 61 / 12 - 2 = 3, hence C#3. The longest names, such as
      // C#-2, fill the four characters exactly.
      std::snprintf(name, sizeof name, "%s%d", kKeyNames[i % 12], i / 12 - 2);
      RightAlign(text + i * kNoteNameWidth, kNoteNameWidth, name);
    }
  }
};

// Built at the first call and kept for the run, so pointers into the text remain valid.
const NoteNames& Notes() {
  static const NoteNames names;
  return names;
}

// ---- controller names ----

struct NamedController {
  // A controller number in kNamedControllers, a manufacturer ID in kMakers.
  uint8_t number;
  const char* name;
};

// Numbers without a row get a generated name in StandardControllerName. A name longer than
// kControllerNameWidth would lose its end in the padded table.
constexpr NamedController kNamedControllers[] = {
    {0, "Bank MSB"},        {1, "Modulation"},     {2, "Breath"},         {4, "Foot Control"},
    {5, "Portamento"},      {6, "Data MSB"},       {7, "Volume"},         {8, "Balance"},
    {10, "Pan"},            {11, "Expression"},    {16, "General #1"},    {17, "General #2"},
    {18, "General #3"},     {19, "General #4"},    {32, "Bank LSB"},      {64, "Sustain"},
    {65, "Portamento"},     {66, "Sostenuto"},     {67, "Soft Pedal"},    {69, "Hold2"},
    {71, "Resonance"},      {72, "Release Time"},  {73, "Attack Time"},   {74, "LPF Cutoff"},
    {80, "Decay"},          {81, "HPF Cutoff"},    {82, "General #7"},    {83, "General #8"},
    {91, "Reverb"},         {92, "Tremolo"},       {93, "Chorus Depth"},  {94, "Detune/Var."},
    {95, "Phaser"},         {96, "Data increm."},  {97, "Data decrem."},  {98, "Non-Reg. LSB"},
    {99, "Non-Reg. MSB"},   {100, "Reg.Par. LSB"}, {101, "Reg.Par. MSB"}, {121, "Reset Ctrls."},
    {122, "Local Control"}, {123, "All Notes Off"}, {124, "Omni Mode Off"}, {125, "Omni Mode  On"},
    {126, "Mono Mode On"},  {127, "Poly Mode On"},
};

struct ControllerNames {
  char text[128 * kControllerNameWidth] = {};
  ControllerNames() {
    for (int n = 0; n < 128; ++n) {
      // The temporary string lives until the end of this statement, long enough for RightAlign to
      // copy from it. Pan, for instance, gets eleven blanks in front.
      RightAlign(text + n * kControllerNameWidth, kControllerNameWidth, StandardControllerName(n).c_str());
    }
  }
};

const ControllerNames& Controllers() {
  static const ControllerNames names;
  return names;
}

// ---- System Exclusive makers (the MIDI Manufacturers Association's
// one-byte IDs, short forms of 14 characters at most) ----

constexpr NamedController kMakers[] = {
    {0x01, "Sequential"},     {0x02, "IDP"},            {0x03, "Octave-Plateau"}, {0x04, "Moog"},
    {0x05, "Passport"},       {0x06, "Lexicon"},        {0x07, "Kurzweil"},       {0x08, "Fender"},
    {0x09, "MIDI9"},          {0x0A, "AKG Acoustics"},  {0x0B, "Voyce Music"},    {0x0C, "WaveFrame"},
    {0x0D, "ADA"},            {0x0E, "Garfield"},       {0x0F, "Ensoniq"},        {0x10, "Oberheim"},
    {0x11, "Apple"},          {0x12, "Grey Matter"},    {0x13, "Digidesign"},     {0x14, "Palm Tree"},
    {0x15, "JL Cooper"},      {0x16, "Lowrey"},         {0x17, "Adams-Smith"},    {0x18, "E-mu"},
    {0x19, "Harmony"},        {0x1A, "ART"},            {0x1B, "Baldwin"},        {0x1C, "Eventide"},
    {0x1D, "Inventronics"},   {0x1E, "Key Concepts"},   {0x1F, "Clarity"},        {0x20, "Passac"},
    {0x21, "SIEL"},           {0x22, "Synthaxe"},       {0x23, "Stepp"},          {0x24, "Hohner"},
    {0x25, "Twister"},        {0x26, "Solton"},         {0x27, "Jellinghaus"},    {0x28, "Southworth"},
    {0x29, "PPG"},            {0x2A, "JEN"},            {0x2B, "SSL"},            {0x2C, "Audio Veritr."},
    {0x2D, "Neve"},           {0x2E, "Soundtracs"},     {0x2F, "Elka"},           {0x30, "Dynacord"},
    {0x31, "Viscount"},       {0x32, "Drawmer"},        {0x33, "Clavia"},         {0x34, "Audio Archit."},
    {0x35, "Generalmusic"},   {0x36, "Cheetah"},        {0x37, "C.T.M."},         {0x38, "Simmons"},
    {0x39, "Soundcraft"},     {0x3A, "Steinberg"},      {0x3B, "Wersi"},          {0x3C, "AVAB"},
    {0x3D, "Digigram"},       {0x3E, "Waldorf"},        {0x3F, "Quasimidi"},      {0x40, "Kawai"},
    {0x41, "Roland"},         {0x42, "Korg"},           {0x43, "Yamaha"},         {0x44, "Casio"},
    {0x46, "Kamiya"},         {0x47, "Akai"},           {0x48, "Victor"},         {0x4B, "Fujitsu"},
    {0x4C, "Sony"},           {0x4E, "Teac"},           {0x50, "Matsushita"},     {0x51, "Fostex"},
};

struct MakerNames {
  char text[128 * kMakerNameWidth] = {};
  MakerNames() {
    // The blanks come first because kMakers has gaps: an ID without a row keeps its 14 blanks
    // instead of zero bytes.
    std::memset(text, ' ', sizeof text);
    for (const NamedController& m : kMakers) RightAlign(text + m.number * kMakerNameWidth, kMakerNameWidth, m.name);
  }
};

const MakerNames& Makers() {
  static const MakerNames names;
  return names;
}

// ---- the string-list table ----

constexpr TextID G(const char (&key)[3]) { return MakeTextID('G', key); }
constexpr TextID C(const char (&key)[3]) { return MakeTextID('C', key); }

// Blank placeholder lists (the one-byte and two-byte blank lists).
constexpr char kBlanks1[] = "                ";
constexpr char kBlanks2[] = "                                ";

// Width 1.
StringList gWidth1[] = {
    {"0123456789ABCDEF", 16},
    {"abcdefghifjklnop", 16},
    {"ABCDEFGHIJKLMNOP", 16},
    {kBlanks1, 16},
    {kBlanks1, 16},
};
// Width 2.
StringList gWidth2[] = {
    {"BLABLA", 3},
    {kBlanks2, 16},
    {G("u0"), 2},
    {" 1 2 4 816326496", 8},
    {"bb b   ###", 5},
};
// Width 3.
StringList gWidth3[] = {
    {G("u1"), 2},
    {G("u2"), 2},
    {"  1  2  4  8 16 32 64", 7},
    {"   2/13/11/2", 4},
    {"/\xA0" "1/\xA0" "2/\xA0" "3/\xA0" "4/\xA0" "6/\xA0" "8/12/16/24/32/48/64/96192", 14},
    {"/1 /2 /4 /8 /16/32/64", 7},
    {G("u3"), 2},
    {G("u4"), 2},
};
// Width 4.
StringList gWidth4[] = {
    {" FIX 25% 50% 75% 88% 94%    106%112%125%150%175%200%300%400%leg.", 16},
    {C("ud"), 4},
    {" Up DownUpDnAutoUpD2Rand All", 7},
    {"def.1/4 1/6 1/8 1/121/161/241/321/481/641/96", 11},
    {"1/1 1/2 1/4 1/8 1/161/321/64", 7},
    {C("ue"), 2},
};
// Width 5.
StringList gWidth5[] = {
    {C("uf"), 3},
    {C("ui"), 2},
    {C("ug"), 2},
    {" 1/1  1/2  1/3  1/4  1/6  1/8  1/12 1/16 1/24 1/32 1/48 1/64 1/96  0  "
     "-1/96-1/64-1/48-1/32-1/24-1/16-1/12-1/8 -1/6 -1/4 -1/3 -1/2 -1/1 ",
     27},
    {C("uh"), 3},
};
// Width 6.
StringList gWidth6[] = {
    {"DIN A4Legal LetterDIN B5", 4},
    {C("rk"), 2},
    {C("uj"), 5},
    {C("uk"), 6},
};
// Width 7.
StringList gWidth7[] = {
    {"normal reverse", 2},
    {"8 Pin  24 Pin HP-GL  LASER  48 Pin IMG    ", 6},
    {"Unused Cycle  Launch Pseudo3P_FLAG Pseudo5TRUMETASwitch -------Note OnP-PressControlProgramC-PressPitchBdSysex..",
     16},
    {C("ul"), 4},
    {C("um"), 3},
    {C("un"), 4},
};
// Width 8.
StringList gWidth8[] = {
    {" Unused  CYCLE   LAUNCH  Pseudo3 P_FLAG  Pseudo5 TRUMETA Meta   "
     " ------   Note   P-Press Control Program C-Press PitchBd SysEx  ",
     16},
    {C("ur"), 5},
    {C("b2"), 2},
};
// Width 9: the clefs.
StringList gWidth9[] = {
    {"Bass-8   Bass     Treble   Treble+8 Treble-8 Bariton  Tenor    Alto     Mezzosop.Soprano  "
     "Drum.0   Drum.1   Drum.2   Drum.3   Drum.4   Drum.5   Drum.6   Drum.7   Drum.8   "
     "no clef.0no clef.1no clef.2no clef.3no clef.4no clef.5no clef.6no clef.7no clef.8T A B    ",
     29},
};
// Widths 10 to 16: one empty placeholder list each.
StringList gEmpty[7] = {{"", 0}, {"", 0}, {"", 0}, {"", 0}, {"", 0}, {"", 0}, {"", 0}};

// Gives the string-list arrays, which differ in length, one common type, so that kArrays can hold
// them side by side with their counts.
struct ListArray {
  StringList* lists;
  int count;
};

template <size_t N>
constexpr ListArray Array(StringList (&lists)[N]) {
  // The count comes from the array's type, so a list added to an array is counted without a
  // further edit.
  return ListArray{lists, static_cast<int>(N)};
}

// Indexed by width - 1, so the rows must stay in order of width. Widths 10 to 16 have one list
// each, with no entries.
const ListArray kArrays[kStringListWidths] = {
    Array(gWidth1),        Array(gWidth2),        Array(gWidth3),        Array(gWidth4),
    Array(gWidth5),        Array(gWidth6),        Array(gWidth7),        Array(gWidth8),
    Array(gWidth9),        ListArray{&gEmpty[0], 1}, ListArray{&gEmpty[1], 1}, ListArray{&gEmpty[2], 1},
    ListArray{&gEmpty[3], 1}, ListArray{&gEmpty[4], 1}, ListArray{&gEmpty[5], 1}, ListArray{&gEmpty[6], 1},
};

// Repeats the width and the entry count that the arrays above give to each TextID list; a change
// in one place has to be made in the other as well.
constexpr TextListUse kTextLists[] = {
    {G("u0"), 2, 2, false}, {G("u1"), 3, 2, false}, {G("u2"), 3, 2, false}, {G("u3"), 3, 2, false},
    {G("u4"), 3, 2, false}, {C("ud"), 4, 4, true},  {C("ue"), 4, 2, true},  {C("uf"), 5, 3, true},
    {C("ui"), 5, 2, true},  {C("ug"), 5, 2, true},  {C("uh"), 5, 3, true},  {C("rk"), 6, 2, true},
    {C("uj"), 6, 5, true},  {C("uk"), 6, 6, true},  {C("ul"), 7, 4, true},  {C("um"), 7, 3, true},
    {C("un"), 7, 4, true},  {C("ur"), 8, 5, true},  {C("b2"), 8, 2, true},
};

}  // namespace

const char* DashText(int width) {
  if (width < 1 || width > kDashTextMax) width = 1;
  // Width 4 starts 12 characters in, which leaves four dashes and the closing zero; widths such as
  // 0 or 17 were turned into 1 and show a single dash.
  return kDashes + (kDashTextMax - width);
}

const char* NoteNameList() { return Notes().text; }

const char* NoteNameEntry(int32_t note) {
  if (note < 0 || note > 127) return DashText(kNoteNameWidth);
  // Note 60 reads entry 60, C3, or entry 72, C4, with the option on; note 127 then reaches entry
  // 139, the last one.
  int index = note + (Preferences().NotesOctaveHigher() ? 12 : 0);
  return Notes().text + index * kNoteNameWidth;
}

std::string StandardControllerName(int number) {
  if (number < 0 || number > 127) return {};
  for (const NamedController& c : kNamedControllers) {
    if (c.number == number) return c.name;
  }
  char name[24];
  // The table search comes first, so a number with a name of its own does not get this far. 33
  // gives (#01 LSB), 63 gives (#31 LSB) and 3 gives Ctrl 3.
  if (number >= 33 && number <= 63) std::snprintf(name, sizeof name, "(#%02d LSB)", number - 32);
  else std::snprintf(name, sizeof name, "Ctrl %d", number);
  return name;
}

const char* ControllerNameEntry(int32_t controller) {
  if (controller < 0 || controller > 127) return DashText(kControllerNameWidth);
  // Controller 7 starts at character 98; the caller has to take exactly 14 characters from there.
  return Controllers().text + controller * kControllerNameWidth;
}

// The mask brings every value, negative ones included, into 0 to 127, so no range test or dash
// text is needed: 0x81 reads the entry of ID 1.
const char* MakerNameEntry(int32_t id) { return Makers().text + (id & 0x7F) * kMakerNameWidth; }

int NoteValueIndex(int32_t ticks) {
  // Just exact lengths match: 960 gives 3, while 1440 lies between two table values and gives -1.
  for (int i = 0; i < kNoteValueCount; ++i) {
    if (kNoteValueTicks[static_cast<size_t>(i)] == ticks) return i;
  }
  return -1;
}

// The width is checked before it indexes kArrays, and k against the count of that one array: width
// 4 has lists 0 to 5, so k = 6 gives null.
const StringList* StringListAt(int width, int k) {
  if (width < 1 || width > kStringListWidths || k < 0) return nullptr;
  const ListArray& a = kArrays[width - 1];
  return k < a.count ? &a.lists[k] : nullptr;
}

ListOfCode ListForCode(int code) {
  if (code < kFirstListCode || code > kLastListCode) return {};
  // The range holds 28 groups of 64 codes for 16 widths, so the groups wrap round: 384 gives width
  // 3, list 0, and 1280 gives width 1, list 0, the same as 256.
  int t = ((code - kFirstListCode) / kStringListsPerWidth) % kStringListWidths;
  int k = (code - kFirstListCode) % kStringListsPerWidth;
  // A code in range whose list does not exist still gets its width, with a null list; a code out
  // of range gets width 0 too, so callers test the list pointer.
  return ListOfCode{StringListAt(t + 1, k), t + 1};
}

const TextListUse* TextListUses(int* count) {
  // The count may be null when the caller wants the table alone.
  if (count) *count = static_cast<int>(sizeof kTextLists / sizeof kTextLists[0]);
  return kTextLists;
}

}  // namespace orvandel
