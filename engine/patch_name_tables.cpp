/*
 * Builds the fixed name tables at compile time, so they are ready before any run-time initialiser
 * reads them. A table starts as blanks, then names and digits are written over the blanks; a bad
 * index, length or count stops the build. XgVariationList is the one run-time function: for a bank
 * it picks the constant list of programs that the name lookup will mark.
 */
#include "engine/patch_name_tables.h"

#include <initializer_list>
#include <utility>

namespace orvandel {
namespace {

consteval int PatchNameLengthOf(const char* text) {
  int n = 0;
  while (text[n]) ++n;
  return n;
}

// One entry: a name of at most 13 characters becomes a blank, the name and
// blanks; an entry of exactly 14 characters (which begins with a blank) is
// taken as it stands.  Anything else does not compile.
consteval void PutNameEntry(PatchNameTable& table, int index, const char* text) {
  // A throw reached during compile-time evaluation is a build error, so these checks cost nothing
  // at run time and no table can break them.
  if (index < 0 || index >= kPatchNameCount) throw "entry index out of range";
  int n = PatchNameLengthOf(text);
  char* entry = table.names[index];
  // Blanking first removes whatever the entry held. GsDrumSetTable depends on this: program 40
  // already holds its number when "BRUSH Set" is written over it, and the 40 must go.
  for (int i = 0; i < kPatchNameLength; ++i) entry[i] = ' ';
  if (n == kPatchNameLength) {
    if (text[0] != ' ') throw "a full entry begins with a blank";
    for (int i = 0; i < n; ++i) entry[i] = text[i];
    return;
  }
  if (n > kPatchNameLength - 1) throw "a name has at most 13 characters";
  // The name starts at character 1. "Viola" fills characters 1 to 5, and the blanks written above
  // remain in 0 and 6 to 13.
  for (int i = 0; i < n; ++i) entry[1 + i] = text[i];
}

consteval PatchNameTable BlankNameTable() {
  PatchNameTable table{};
  // The braces above give zero bytes, which would end the string early once an entry is copied
  // into a ProgramName, so they are turned into blanks.
  for (auto& entry : table.names) {
    for (char& c : entry) c = ' ';
  }
  return table;
}

// A whole table: one name per program, in order.
consteval PatchNameTable WholeNameTable(std::initializer_list<const char*> names) {
  // The position in the list is the program number, so one name left out would shift all that
  // follow it.
  if (names.size() != kPatchNameCount) throw "a whole table has 128 names";
  PatchNameTable table = BlankNameTable();
  int index = 0;
  for (const char* name : names) PutNameEntry(table, index++, name);
  return table;
}

// The known entries of a table; the others stay blank.
consteval PatchNameTable KnownNames(std::initializer_list<std::pair<int, const char*>> entries) {
  PatchNameTable table = BlankNameTable();
  for (const auto& [index, name] : entries) PutNameEntry(table, index, name);
  return table;
}

// Writes `number` right-aligned so that its last digit is entry character
// `last`.
consteval void PutEntryNumber(char* entry, int number, int last) {
  // Digits come out lowest first and are laid down leftwards. The test is at the end so that 0
  // still writes one digit. 127 with `last` 13 puts 7 at 13, 2 at 12 and 1 at 11.
  do {
    entry[last--] = static_cast<char>('0' + number % 10);
    number /= 10;
  } while (number > 0);
}

consteval PatchNameTable GsDrumSetTable() {
  PatchNameTable table = BlankNameTable();
  constexpr std::pair<int, const char*> kSets[] = {
      {0, "STANDARD Drum"}, {1, "Std.Drum2   1"}, {8, "ROOM Set Drum"}, {16, "POWER Set Drm"},
      {24, "ElectronicSet"}, {25, "ANALOG Set 25"}, {32, "JAZZ Set Drum"}, {40, "BRUSH Set"},
      {48, "ORCHESTRA Set"}, {56, "SFX Drum"}, {127, "CM-64/32L"},
  };
  // Numbers go in first because a set name must replace the number. In the other order the digits
  // 24 would overwrite the end of "ElectronicSet", which reaches character 13. A program without a
  // set, such as 2, keeps its 0-based number.
  for (int program = 0; program < kPatchNameCount; ++program) PutEntryNumber(table.names[program], program, 13);
  for (const auto& [index, name] : kSets) PutNameEntry(table, index, name);
  return table;
}

consteval PatchNameTable UserPerformanceTable() {
  PatchNameTable table = BlankNameTable();
  for (int program = 0; program < kPatchNameCount; ++program) {
    char* entry = table.names[program];
    const char user[] = "User ";
    for (int i = 0; i < 5; ++i) entry[1 + i] = user[i];
    int number = program + 1;
    // PutEntryNumber wants the position of the last digit. The first digit belongs at character 6,
    // so number 7 ends at 6, 42 at 7 and 128 at 8.
    int digits = number >= 100 ? 3 : number >= 10 ? 2 : 1;
    PutEntryNumber(entry, number, 5 + digits);
  }
  return table;
}

}  // namespace

const PatchNameTable kGeneralMidiNames = WholeNameTable({
    "Grand Piano",   "Bright Piano",  "ElectricGrand", "HonkyTonkPno.", "E. Piano1",     "E. Piano2",
    "Harpsichord",   "Clavinet",      "Celesta",       "Glockenspiel",  "Music Box",     "Vibraphone",
    "Marimba",       "Xylophone",     "Tubular-Bell",  "Dulcimer",      "DrawOrgan",     "PercOrgan",
    "RockOrgan",     "Church Organ1", "Reed Organ",    "Accordion Fr",  "Harmonica",     "TangoAcd",
    "Nylonstr. Gt.", "Steelstr. Gt.", "Jazz Gt.",      "Clean Gt.",     "Muted Gt.",     "Overdrive Gt.",
    "Distortion Gt", "Gt.Harmonics",  "Acoustic Bs.",  "Fingered Bs.",  "Picked Bs.",    "Fretless Bs.",
    "Slap Bass 1",   "Slap Bass 2",   "Synth Bass 1",  "Synth Bass 2",  "Violin",        "Viola",
    "Cello",         "Contrabass",    "Tremolo Str.",  "Pizzicato Str", "Harp",          "Timpani",
    "Strings",       "Slow Strings",  "Syn. Strings1", "Syn. Strings2", "Choir Aahs",    "Voice Oohs",
    "SynVox",        "OrchestraHit",  "Trumpet",       "Trombone",      "Tuba",          "MutedTrumpet",
    "French Horn",   "Brass 1",       "Synth Brass1",  "Synth Brass2",  "Soprano Sax",   "Alto Sax",
    "Tenor Sax",     "Baritone Sax",  "Oboe",          "English Horn",  "Bassoon",       "Clarinet",
    "Piccolo",       "Flute",         "Recorder",      "Pan Flute",     "Blown Bottle",  "Shakuhachi",
    "Whistle",       "Ocarina",       "Square Wave",   "Saw Wave",      "Syn. Calliope", "Chiffer Lead",
    "Charang",       "Solo Vox",      "5th Saw Wave",  "Bass&Lead",     "Fantasia",      "Warm Pad",
    "Polysynth",     "Space voice",   "Bowed Glass",   "Metal Pad",     "Halo Pad",      "Sweep Pad",
    "Ice Rain",      "Soundtrack",    "Crystal",       "Atmosphere",    "Brightness",    "Goblin",
    "Echo Drops",    "Star Theme",    "Sitar",         "Banjo",         "Shamisen",      "Koto",
    "Kalimba",       "Bag Pipe",      "Fiddle",        "Shanai",        "Tinkle Bell",   "Agogo",
    "Steel Drums",   "Woodblock",     "Taiko",         "Melo Tom",      "Synth Drum",    "Reverse Cym.",
    "Gt FretNoise",  "Breath Noise",  "Seashore",      "Bird",          "Telephone 1",   "Helicopter",
    "Applause",      "Gun Shot",
});

const PatchNameTable kGsDrumSetNames = GsDrumSetTable();

// Of the synthesizers' own lists only these entries are known; the rest of
// each table is blank until the published lists are entered.
const PatchNameTable kCs1xEffectNames =
    KnownNames({{0, " CuttngNz     "}, {1, " CttngNz2     "}, {2, "             2"}, {3, " StrSlap      "}});
// Full 14-character entries fix the columns. Character 13 is blank in the tables that have layers,
// because WriteLayerMarks puts the layer letter there.
const PatchNameTable kCs1xPresetPerformances =
    KnownNames({{0, " Dr:um Trax1  "}, {1, " Sq:Sin*Arp   "}, {2, " Sq:Kirmes    "}});
const PatchNameTable kCs1xUserPerformances =
    KnownNames({{0, " Dr:um Trax2  "}, {1, " Sq:Pan Seq   "}, {2, " Sq:MC-Line1  "}});
const PatchNameTable kCs1xAdditionalPerformances =
    KnownNames({{0, " Pf:Wrltza    "}, {1, " Pf:Radio     "}, {2, " Pf:DncePn    "}});
const PatchNameTable kCs1xDrumPerformances =
    KnownNames({{0, " Techno Kit   "}, {1, " Electric Kit "}, {2, " Jungle Kit   "}});
const PatchNameTable kCs2xEffectNames =
    KnownNames({{0, " CuttngNz     "}, {1, " CttngNz2     "}, {2, " DstCutNz    2"}});
// Character 13 can hold a digit here: FindPerformanceGroup gives the drum group no layer counts,
// so no letter is written over it.
const PatchNameTable kCs2xDrumVoices =
    KnownNames({{0, " Techno Kit  0"}, {1, " ElectricKit 1"}, {2, " Jungle Kit  2"}});
const PatchNameTable kCs2xPreset1Performances =
    KnownNames({{0, " Sq:Ministry  "}, {1, " Sq:I'mReady  "}, {2, " Sq:TekScene  "}});
const PatchNameTable kCs2xPreset2Performances =
    KnownNames({{0, " Pf:Concert   "}, {1, " Pf:Wired     "}, {2, " Pf:CP99      "}});
const PatchNameTable kCs2xUserPerformances = UserPerformanceTable();

// The layer counts of the performances are not known: every performance
// counts as four layers, so that no layer bank hides a name.
namespace {
consteval LayerCounts UnknownLayerCounts() {
  LayerCounts counts{};
  // 4 is the smallest count that passes the `count > layer` test in WriteLayerMarks for the
  // highest layer, 3. A count of 3 would show dashes in the fourth bank of the group.
  for (uint8_t& c : counts) c = 4;
  return counts;
}
}  // namespace
const LayerCounts kCs1xPresetLayers = UnknownLayerCounts();
const LayerCounts kCs1xUserLayers = UnknownLayerCounts();
const LayerCounts kCs1xAdditionalLayers = UnknownLayerCounts();
const LayerCounts kCs2xPreset1Layers = UnknownLayerCounts();
const LayerCounts kCs2xPreset2Layers = UnknownLayerCounts();

// Variation lists: the voices of an XG bank by bank-select LSB.  Only the
// banks whose voices are known for certain have a list.
namespace {
constexpr uint8_t kNoVariations[] = {kVariationListEnd};
constexpr uint8_t kKspVoices[] = {0, 1, 2, 3, 4, 5, 6, 7, 11, 12, kVariationListEnd};  // LSB 1
constexpr uint8_t kStereoVoices[] = {48, 49, 52, kVariationListEnd};                  // LSB 3
constexpr uint8_t kBank26Voices[] = {81, kVariationListEnd};   // second synthesizer only
constexpr uint8_t kBank73Voices[] = {55, kVariationListEnd};   // second synthesizer only
constexpr uint8_t kProgram112Only[] = {112, kVariationListEnd};  // LSB 99, 100, 101
}  // namespace

// The spans refer to constant arrays that last as long as the program. Their length includes the
// end mark, so a loop over one must stop at the mark, as WriteVariationMarks does.
std::span<const uint8_t> XgVariationList(int lsb, bool secondModel) {
  switch (lsb) {
    case 1: return kKspVoices;
    case 3: return kStereoVoices;
    // The cast gives both branches one type. The two arrays differ in length and would otherwise
    // decay to pointers, from which no span can be made.
    case 26: return secondModel ? std::span<const uint8_t>(kBank26Voices) : kNoVariations;
    case 73: return secondModel ? std::span<const uint8_t>(kBank73Voices) : kNoVariations;
    case 99:
    case 100:
    case 101: return kProgram112Only;
    default: return kNoVariations;
  }
}

}  // namespace orvandel
