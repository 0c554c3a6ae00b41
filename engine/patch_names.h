// Program names for the instrument box, the mixer and the editors: for an
// instrument's bank-select method, bank number, MIDI port and object, a
// short bank label and the table of 128 program names that applies.
//
// Names come from the fixed tables of engine/patch_name_tables.h (General
// MIDI programs, GS drum sets, the voice, performance and effect banks of
// the two XG synthesizers of methods 12 and 14) and, for the sound card's
// port, from the card (engine/sound_card_names.h).
//
// User-interface thread: the current table, the performance flag and the
// work table are the last lookup's.
#pragma once

#include <cstdint>
#include <span>

#include "engine/patch_name_tables.h"

namespace orvandel {

// The bank label: at most 20 characters and a terminator.
struct BankLabel {
  char text[21] = {};
};

// The 14 characters of a program name and a terminator.
struct ProgramName {
  char text[kPatchNameLength + 1] = {};
};

// The number of bank indexes of methods 12 and 14.
inline constexpr int kXgBankCount12 = 62;
inline constexpr int kXgBankCount14 = 74;
int XgBankCount12();
int XgBankCount14();

// The bank-select pair (controller 0, controller 32) of bank index `index`
// of method 12 or 14; false for other methods and indexes beyond the list.
bool XgBankSelectPair(int method, int index, uint8_t* msb, uint8_t* lsb);

// The lookup: clears the performance flag and makes the General MIDI table
// current, then
//  - an instrument (type 0 or 5, object number above 0) on MIDI channel 10
//    takes the GS drum sets, unless the current song's method is 12 or 14;
//  - the sound card's port (low 7 bits of `port`) takes the card's preset
//    names and bank name;
//  - otherwise a bank below 0 is "  % ", methods 12 and 14 use their bank
//    lists (setting the performance flag, marking variations and layers in
//    the work table), any other method labels the bank number.
BankLabel GetPatchName(int method, int bank, int port, int32_t object);
// The name table the last lookup chose.
const PatchNameTable& CurrentNameTable();
// Whether the last lookup went through the bank list of method 12 or 14
// (a bank below 0 and the sound card's port clear it).
bool PerformanceFlag();

// The category of a bank index of method 12 or 14; null for other methods.
const char* VoiceCategoryName(int method, int index);

// The 14-character program name of an object of the current song: for an
// instrument (type 0) the entry of its program in the table `GetPatchName`
// gives for the song's method, its bank (bits 8-13 of the program word,
// bank + 1; bits 14-15 are never read as bank) and port; for other objects the
// General MIDI name of the program word at +76.  An object that is not
// there gives 14 blanks.
ProgramName GetProgramName(int32_t object);
// The same for another program (0..127) of the object's bank.
ProgramName GetProgramNameOf(int32_t object, int program);
// The name shown for an instrument without a name of its own, whatever
// the arguments.
const char* DefaultInstrumentName(int32_t object, uint16_t programWord, int channel);

// The marks the lookup writes, on a copy of a table (used by
// `GetPatchName`; a variation list ends with kVariationListEnd).
// Variations: the LSB right-aligned so that it ends at entry character 12
// (character 13 stays) for each listed program.
void WriteVariationMarks(PatchNameTable& table, int lsb, std::span<const uint8_t> programs);
// Layers: 'A' + layer as character 13 of every performance with more than
// `layer` layers, " ------------ " for the others.
void WriteLayerMarks(PatchNameTable& table, const LayerCounts& layers, int layer);

}  // namespace orvandel
