/*
 * Turns a bank-select method, bank, port and object into a short label and a table of program
 * names. GetPatchName resets the shared state, follows the sound card, the XG bank lists or a
 * plain bank number, and leaves its choice in currentNameTable and performanceFlag. Marks go on a
 * copy in nameWorkTable, so the fixed tables stay unchanged. Read CurrentNameTable and
 * PerformanceFlag before the next lookup; GetProgramName counts as one, because for a type 0
 * object it runs GetPatchName itself.
 */
#include "engine/patch_names.h"

#include <cstdio>
#include <cstring>

#include "engine/sound_card_names.h"
#include "platform/song_pointers.h"
#include "song/environment_object.h"
#include "song/environment_objects.h"
#include "song/sequences.h"
#include "song/song_block.h"
#include "song/song_header.h"

namespace orvandel {
namespace {

struct XgBank {
  uint8_t msb;
  uint8_t lsb;
};

// The bank indexes of the two methods: the pairs the bank-select expansion
// sends for them.
constexpr XgBank kXgBanks12[kXgBankCount12] = {
    {0, 0},  {0, 1},   {0, 3},   {0, 6},   {0, 8},   {0, 12},  {0, 14},  {0, 16}, {0, 17}, {0, 18},  {0, 19},
    {0, 20}, {0, 24},  {0, 25},  {0, 27},  {0, 28},  {0, 32},  {0, 33},  {0, 34}, {0, 35}, {0, 36},  {0, 37},
    {0, 38}, {0, 39},  {0, 40},  {0, 41},  {0, 42},  {0, 43},  {0, 45},  {0, 64}, {0, 65}, {0, 66},  {0, 67},
    {0, 68}, {0, 69},  {0, 70},  {0, 71},  {0, 72},  {0, 96},  {0, 97},  {0, 98}, {0, 99}, {0, 100}, {0, 101},
    {64, 0}, {126, 0}, {127, 0}, {63, 0},  {63, 1},  {63, 2},  {63, 3},  {63, 4}, {63, 5}, {63, 6},  {63, 7},
    {63, 8}, {63, 9},  {63, 10}, {63, 11}, {63, 12}, {63, 64}, {63, 65},
};
// A bank's index is its position here, and VoiceCategory14 tests the same positions. {0, 26} sits
// at index 14 and moves {0, 27}, which is 14 in the method 12 list, to 15. An inserted pair shifts
// the indexes after it.
constexpr XgBank kXgBanks14[kXgBankCount14] = {
    {0, 0},   {0, 1},   {0, 3},   {0, 6},   {0, 8},   {0, 12},  {0, 14},  {0, 16},  {0, 17},  {0, 18},  {0, 19},
    {0, 20},  {0, 24},  {0, 25},  {0, 26},  {0, 27},  {0, 28},  {0, 32},  {0, 33},  {0, 34},  {0, 35},  {0, 36},
    {0, 37},  {0, 38},  {0, 39},  {0, 40},  {0, 41},  {0, 42},  {0, 43},  {0, 45},  {0, 64},  {0, 65},  {0, 66},
    {0, 67},  {0, 68},  {0, 69},  {0, 70},  {0, 71},  {0, 72},  {0, 73},  {0, 96},  {0, 97},  {0, 98},  {0, 99},
    {0, 100}, {0, 101}, {64, 0},  {126, 0}, {127, 0}, {63, 0},  {63, 1},  {63, 2},  {63, 3},  {63, 4},  {63, 5},
    {63, 6},  {63, 7},  {63, 8},  {63, 9},  {63, 10}, {63, 11}, {63, 12}, {63, 13}, {63, 14}, {63, 15}, {63, 16},
    {63, 17}, {63, 18}, {63, 19}, {63, 20}, {63, 64}, {63, 66}, {63, 65}, {63, 67},
};

constexpr uint8_t kMsbVoices = 0;
constexpr uint8_t kMsbPerformances = 63;
constexpr uint8_t kMsbEffects = 64;
constexpr uint8_t kMsbKits = 126;
constexpr uint8_t kMsbDrums = 127;

constexpr char kLayerlessName[] = " ------------ ";
constexpr int kVariationLastChar = 12;
constexpr int kLayerMarkChar = 13;
constexpr int kPatchDrumChannel = 9;

const PatchNameTable* currentNameTable = &kGeneralMidiNames;
bool performanceFlag = false;
// There is one work table, so a later lookup that marks names overwrites it. A reference kept from
// CurrentNameTable may then show another bank's names.
PatchNameTable nameWorkTable;

void SetBankLabel(BankLabel& label, const char* text) {
  std::memset(label.text, 0, sizeof(label.text));
  std::memcpy(label.text, text, strnlen(text, sizeof(label.text) - 1));
}

// The object of a number of the currentNameTable song, when it is there whole; 0
// otherwise.
host::Addr32 PatchNameObject(int32_t number) {
  SongPtr song = CurrentSong();
  // The checks build on each other. The leading part must lie in the song block before Size is
  // read from the object, and that size must reach through the program word, which callers read
  // without a further check.
  if (!IsSong(song) || number < 0 || GetObjectSlotState(number) != 0) return 0;
  host::Addr32 object = GetEnvObject(number);
  if (!object || object == NullObjectOf(song) || !InSongBlock(song, object, kObjectTypePart)) return 0;
  uint32_t size = EnvObjectRef(object).Size();
  if (size < InstrumentPartRef::kBytesThroughProgram || !InSongBlock(song, object, size)) return 0;
  return object;
}

bool IsDrumChannelInstrument(int32_t number) {
  if (number <= 0) return false;
  host::Addr32 object = PatchNameObject(number);
  if (!object) return false;
  uint8_t type = EnvObjectRef(object).Type();
  return (type == 0 || type == 5) && InstrumentPartRef(object).Channel() == kPatchDrumChannel;
}

// The performance group of an MSB-63 bank: its table, its layer counts
// (null: no marks) and the group's first LSB.
struct PerformanceGroup {
  const PatchNameTable* table;
  const LayerCounts* layers;
  int first;
};

// LSBs 0 to 12 serve both methods, 13 to 20 method 14 alone. A layered group spans four LSBs, one
// for each layer, so subtracting `first` gives the layer: LSB 6 is in the group starting at 4 and
// means layer 2, marked C. On false the group is left untouched.
bool FindPerformanceGroup(int method, int lsb, PerformanceGroup* group) {
  if (lsb >= 0 && lsb <= 3)
    *group = {&kCs1xPresetPerformances, &kCs1xPresetLayers, 0};
  else if (lsb >= 4 && lsb <= 7)
    *group = {&kCs1xUserPerformances, &kCs1xUserLayers, 4};
  else if (lsb >= 8 && lsb <= 11)
    *group = {&kCs1xAdditionalPerformances, &kCs1xAdditionalLayers, 8};
  else if (lsb == 12)
    *group = {method == 12 ? &kCs1xDrumPerformances : &kCs2xDrumVoices, nullptr, 12};
  else if (method == 14 && lsb >= 13 && lsb <= 16)
    *group = {&kCs2xPreset1Performances, &kCs2xPreset1Layers, 13};
  else if (method == 14 && lsb >= 17 && lsb <= 20)
    *group = {&kCs2xPreset2Performances, &kCs2xPreset2Layers, 17};
  else
    return false;
  return true;
}

// The performance banks (MSB 63, LSB 64 and up) with their labels.
struct PerformanceBank {
  int method;
  int lsb;
  const char* label;
  const PatchNameTable* table;
};
const PerformanceBank kPerformanceBanks[] = {
    {12, 64, "PRS ", &kCs1xPresetPerformances},  {12, 65, "USR ", &kCs1xUserPerformances},
    {14, 64, "PP1 ", &kCs2xPreset1Performances}, {14, 66, "PP2 ", &kCs2xPreset2Performances},
    {14, 65, "UP1 ", &kCs2xUserPerformances},    {14, 67, "UP2 ", &kCs2xUserPerformances},
};

const PerformanceBank* FindPerformanceBank(int method, int lsb) {
  for (const PerformanceBank& bank : kPerformanceBanks) {
    if (bank.method == method && bank.lsb == lsb) return &bank;
  }
  return nullptr;
}

// Expects method 12 or 14 and a bank of at least 0, which GetPatchName ensures. The table current
// on entry matters: bank 0 keeps it, and the other voice banks take it as the base for their
// marks.
void XgBankLookup(int method, int bank, BankLabel& label) {
  performanceFlag = true;
  int count = method == 12 ? kXgBankCount12 : kXgBankCount14;
  // An index past the list puts a letter between the brackets and leaves the table alone: for
  // method 12, 62 gives "(A) " and 63 gives "(B) ".
  if (bank >= count) {
    SetBankLabel(label, "( ) ");
    label.text[1] = static_cast<char>('A' + (bank - count));
    return;
  }
  XgBank pair = method == 12 ? kXgBanks12[bank] : kXgBanks14[bank];
  switch (pair.msb) {
    case kMsbVoices:
      std::snprintf(label.text, sizeof(label.text), "%3d ", pair.lsb);
      // Bank 0 needs no marks and so no copy. Bank 2 is LSB 3, whose list holds program 48, so "
      // Strings" gains a 3 at character 12.
      if (bank >= 1) {
        nameWorkTable = *currentNameTable;
        WriteVariationMarks(nameWorkTable, pair.lsb, XgVariationList(pair.lsb, method == 14));
        currentNameTable = &nameWorkTable;
      }
      return;
    case kMsbEffects:
      SetBankLabel(label, "Sfx ");
      currentNameTable = method == 12 ? &kCs1xEffectNames : &kCs2xEffectNames;
      return;
    case kMsbKits:
      SetBankLabel(label, "Kit  ");
      currentNameTable = &kGsDrumSetNames;
      return;
    case kMsbDrums:
      SetBankLabel(label, "Drm ");
      currentNameTable = &kGsDrumSetNames;
      return;
    case kMsbPerformances: {
      PerformanceGroup group{};
      if (FindPerformanceGroup(method, pair.lsb, &group)) {
        std::snprintf(label.text, sizeof(label.text), "P%02d ", pair.lsb);
        currentNameTable = group.table;
        // Without layer counts the fixed table is used directly. Otherwise letters go on a copy:
        // for method 14, LSB 14 lies in the group starting at 13, so its layer is 1 and the names
        // end in B.
        if (group.layers) {
          nameWorkTable = *group.table;
          WriteLayerMarks(nameWorkTable, *group.layers, pair.lsb - group.first);
          currentNameTable = &nameWorkTable;
        }
        return;
      }
      if (const PerformanceBank* found = FindPerformanceBank(method, pair.lsb)) {
        SetBankLabel(label, found->label);
        currentNameTable = found->table;
      }
      return;
    }
    default: return;
  }
}

// The category names of the voice banks (MSB 0), 13 characters at most.
constexpr const char* kVoiceCategories12[] = {
    "normal",   "KSP",      "Stereo",   "Single",      "Slow",       "Fast Decay", "Double Attack", "Bright",
    "Bright",   "Dark",     "Dark",     "Resonant",    "Attack",     "Release",    "Rezo Sweep",    "Muted",
    "Detune 1", "Detune 2", "Detune 3", "Octave 1",    "Octave 2",   "5th 1",      "5th 2",         "Bend",
    "Tutti",    "Tutti",    "Tutti",    "Velo-Switch", "Velo-XFade", "other wave",
};
// A name stands at its bank's index in kXgBanks14. "Sweep" at 14 belongs to LSB 26, which method
// 12 lacks, so the names after it stand one place later than in the method 12 array.
constexpr const char* kVoiceCategories14[] = {
    "normal", "KSP",      "Stereo",   "Single",   "Slow",        "Fast Decay", "Double Attack", "Bright",
    "Bright", "Dark",     "Dark",     "Resonant", "Attack",      "Release",    "Sweep",         "Rezo Sweep",
    "Muted",  "Detune 1", "Detune 2", "Detune 3", "Octave 1",    "Octave 2",   "5th 1",         "5th 2",
    "Bend",   "Tutti",    "Tutti",    "Tutti",    "Velo-Switch", "Velo-XFade", "Other Waves",
};
constexpr int kCategoryChars = 13;

consteval bool CategoriesFit() {
  for (const char* name : kVoiceCategories12) {
    if (std::char_traits<char>::length(name) > kCategoryChars) return false;
  }
  for (const char* name : kVoiceCategories14) {
    if (std::char_traits<char>::length(name) > kCategoryChars) return false;
  }
  return true;
}
static_assert(CategoriesFit(), "a category name has at most 13 characters");
static_assert(std::size(kVoiceCategories12) == 30 && std::size(kVoiceCategories14) == 31);

constexpr const char* kCs1xLayerCategories[] = {
    "CS1x Preset, Layer 1", "CS1x Preset, Layer 2", "CS1x Preset, Layer 3", "CS1x Preset, Layer 4",
    "CS1x User, Layer 1",   "CS1x User, Layer 2",   "CS1x User, Layer 3",   "CS1x User, Layer 4",
    "CS1x Extra, Layer 1",  "CS1x Extra, Layer 2",  "CS1x Extra, Layer 3",  "CS1x Extra, Layer 4",
};
constexpr const char* kCs2xLayerCategories[] = {
    "CS2x Preset 1, Layer 1", "CS2x Preset 1, Layer 2", "CS2x Preset 1, Layer 3", "CS2x Preset 1, Layer 4",
    "CS2x Preset 2, Layer 1", "CS2x Preset 2, Layer 2", "CS2x Preset 2, Layer 3", "CS2x Preset 2, Layer 4",
};

const char* VoiceCategory12(int index) {
  if (index >= 0 && index < static_cast<int>(std::size(kVoiceCategories12))) return kVoiceCategories12[index];
  // These numbers are positions in kXgBanks12: 44 is {64, 0}, 45 and 46 are {126, 0} and {127, 0},
  // and 47 starts the MSB 63 pairs. They must change together with that list.
  if (index == 44) return "Effects";
  if (index == 45 || index == 46) return "Drum";
  if (index >= 47 && index <= 50) return "Voices Preset (Performance)";
  if (index >= 51 && index <= 54) return "Voices User (Performance)";
  if (index >= 55 && index <= 58) return "Voices Additions (Performance)";
  if (index == 59) return "Voices Drum (Performance)";
  if (index == 60) return "Preset Performance";
  if (index == 61) return "User Performance";
  return "(unused)";
}

const char* VoiceCategory14(int index) {
  if (index >= 0 && index < static_cast<int>(std::size(kVoiceCategories14))) return kVoiceCategories14[index];
  if (index >= 31 && index <= 45) return "Other Waves";
  if (index == 46) return "Effects";
  if (index == 47 || index == 48) return "Drum";
  // 49 is the index of {63, 0}. Index 54 is {63, 5} and gives element 5, "CS1x User, Layer 2", in
  // agreement with the group and layer that FindPerformanceGroup yields.
  if (index >= 49 && index <= 60) return kCs1xLayerCategories[index - 49];
  if (index == 61) return "Drum voices (Performance)";
  if (index >= 62 && index <= 69) return kCs2xLayerCategories[index - 62];
  if (index == 70) return "Preset Performance 1";
  if (index == 71) return "Preset Performance 2";
  if (index == 72) return "User Performance 1";
  if (index == 73) return "User Performance 2";
  return "(unused)";
}

}  // namespace

int XgBankCount12() { return kXgBankCount12; }
int XgBankCount14() { return kXgBankCount14; }

bool XgBankSelectPair(int method, int index, uint8_t* msb, uint8_t* lsb) {
  if (method != 12 && method != 14) return false;
  int count = method == 12 ? kXgBankCount12 : kXgBankCount14;
  if (index < 0 || index >= count) return false;
  XgBank pair = method == 12 ? kXgBanks12[index] : kXgBanks14[index];
  *msb = pair.msb;
  *lsb = pair.lsb;
  return true;
}

BankLabel GetPatchName(int method, int bank, int port, int32_t object) {
  // The reset comes first because some branches below keep the current table and XgBankLookup may
  // copy it; the last lookup's table would otherwise carry over.
  performanceFlag = false;
  currentNameTable = &kGeneralMidiNames;
  SongPtr song = CurrentSong();
  int songMethod = IsSong(song) ? SongHeaderRef(song).BankSelectMethod() : 0;
  // This tests the song's method, not the `method` argument. The drum sets chosen here stand for a
  // negative or plainly numbered bank, while the sound card's branch replaces them.
  if (songMethod != 12 && songMethod != 14 && IsDrumChannelInstrument(object)) currentNameTable = &kGsDrumSetNames;
  BankLabel label;
  if (IsSoundCardPort(port & 0x7F)) {
    const PatchNameTable* presets = SoundFontPresetNames(bank);
    currentNameTable = presets ? presets : &kGeneralMidiNames;
    SetBankLabel(label, SoundFontBankName(bank));
  } else if (bank < 0) {
    SetBankLabel(label, "  % ");
  } else if (method == 12 || method == 14) {
    XgBankLookup(method, bank, label);
  } else {
    std::snprintf(label.text, sizeof(label.text), "%3d ", bank);
  }
  return label;
}

const PatchNameTable& CurrentNameTable() { return *currentNameTable; }
bool PerformanceFlag() { return performanceFlag; }

const char* VoiceCategoryName(int method, int index) {
  if (method == 12) return VoiceCategory12(index);
  if (method == 14) return VoiceCategory14(index);
  return nullptr;
}

ProgramName GetProgramName(int32_t object) {
  host::Addr32 address = PatchNameObject(object);
  return GetProgramNameOf(object, address ? InstrumentPartRef(address).Program() & 0x7F : 0);
}

ProgramName GetProgramNameOf(int32_t object, int program) {
  ProgramName name;
  std::memset(name.text, ' ', kPatchNameLength);
  host::Addr32 address = PatchNameObject(object);
  if (!address) return name;
  // The bank + 1 is bits 8-13 of the program word; bits 14-15 are not the bank's.
  const uint16_t word = static_cast<uint16_t>((InstrumentPartRef(address).Program() & 0x3F00) | (program & 0x7F));
  const PatchNameTable* table = &kGeneralMidiNames;
  if (EnvObjectRef(address).Type() == 0) {
    SongPtr song = CurrentSong();
    int method = IsSong(song) ? SongHeaderRef(song).BankSelectMethod() : 0;
    // Called for the table it leaves in currentNameTable; the label is dropped. A bank field of 0
    // becomes -1, which takes the negative-bank branch unless the port is the sound card's.
    GetPatchName(method, ((word >> 8) & 0x3F) - 1, InstrumentPartRef(address).Port(), object);
    table = currentNameTable;
  }
  // Table entries have no terminator, so exactly 14 characters are copied; the fifteenth is still
  // zero from the initialiser.
  std::memcpy(name.text, table->Entry(word & 0x7F), kPatchNameLength);
  return name;
}

const char* DefaultInstrumentName(int32_t, uint16_t, int) { return " (Orvandel Instrument) "; }

void WriteVariationMarks(PatchNameTable& table, int lsb, std::span<const uint8_t> programs) {
  char digits[4] = {};
  int n = std::snprintf(digits, sizeof(digits), "%d", lsb & 0xFF);
  if (n < 1 || n > 3) return;
  for (uint8_t program : programs) {
    if (program == kVariationListEnd) break;
    if (program >= kPatchNameCount) continue;
    // The start is counted back from character 12. LSB 101 has three digits and starts at 10, so "
    // Tinkle Bell" of program 112 becomes " Tinkle Be101": a mark replaces the end of a long name.
    std::memcpy(table.names[program] + kVariationLastChar + 1 - n, digits, static_cast<size_t>(n));
  }
}

void WriteLayerMarks(PatchNameTable& table, const LayerCounts& layers, int layer) {
  for (int program = 0; program < kPatchNameCount; ++program) {
    char* entry = table.names[program];
    // `layer` counts from 0. A performance with 2 layers gets A and B for layers 0 and 1, and
    // dashes in place of its name for 2 and 3.
    if (layers[static_cast<size_t>(program)] > layer) {
      entry[kLayerMarkChar] = static_cast<char>('A' + layer);
    } else {
      std::memcpy(entry, kLayerlessName, kPatchNameLength);
    }
  }
}

}  // namespace orvandel
