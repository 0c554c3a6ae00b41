// The program's fixed program-name tables and the bank data of the two XG
// synthesizers the patch names know (bank-select methods 12 and 14).
//
// A name table is 128 entries of 14 characters, blank-padded, without a
// terminator; each entry begins with a blank.  The tables hold what is
// known for certain of each instrument's program list; an entry that is
// not known is all blanks.
//
// Constant data: any thread may read it.
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace orvandel {

inline constexpr int kPatchNameLength = 14;
inline constexpr int kPatchNameCount = 128;

struct PatchNameTable {
  char names[kPatchNameCount][kPatchNameLength];
  // The 14 characters of a program's entry (program taken modulo 128).
  const char* Entry(int program) const { return names[program & 0x7F]; }
};
static_assert(sizeof(PatchNameTable) == 1792);

// General MIDI programs.
extern const PatchNameTable kGeneralMidiNames;
// GS drum sets by program number; an entry without a set holds its number.
extern const PatchNameTable kGsDrumSetNames;

// The first synthesizer (method 12).
extern const PatchNameTable kCs1xEffectNames;
extern const PatchNameTable kCs1xPresetPerformances;
extern const PatchNameTable kCs1xUserPerformances;
extern const PatchNameTable kCs1xAdditionalPerformances;
extern const PatchNameTable kCs1xDrumPerformances;
// The second synthesizer (method 14).
extern const PatchNameTable kCs2xEffectNames;
extern const PatchNameTable kCs2xDrumVoices;
extern const PatchNameTable kCs2xPreset1Performances;
extern const PatchNameTable kCs2xPreset2Performances;
extern const PatchNameTable kCs2xUserPerformances;

// The layers (1 to 4) of each performance of a group.
using LayerCounts = std::array<uint8_t, kPatchNameCount>;
extern const LayerCounts kCs1xPresetLayers;
extern const LayerCounts kCs1xUserLayers;
extern const LayerCounts kCs1xAdditionalLayers;
extern const LayerCounts kCs2xPreset1Layers;
extern const LayerCounts kCs2xPreset2Layers;

// The end of a variation list.
inline constexpr uint8_t kVariationListEnd = 255;
// The 0-based programs that exist in the XG voice bank of bank-select LSB
// `lsb` (MSB 0) as a list ending with kVariationListEnd; `secondModel`
// adds the banks only the second synthesizer has.  A bank whose voices are
// not known answers an empty list (only the end mark).
std::span<const uint8_t> XgVariationList(int lsb, bool secondModel);

}  // namespace orvandel
