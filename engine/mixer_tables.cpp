/*
 * Holds the mixer's constant tables and the lookups that reach them by position. A controller
 * number or effect value is turned into an array index, so the order of the rows is part of their
 * meaning: moving one changes what a stored value selects. The lookups hand out pointers and spans
 * into static storage, which callers may keep and never free. Only the EQ frequency texts are made
 * at run time, once, from the table of Hz values.
 */
#include "engine/mixer_tables.h"

#include <cstdio>

namespace orvandel {
namespace {

// Marks the RPN rows of the table below, whose row number is the controller number less 121: "
// Bender Sens. " at index 1 is controller 122. Each group's heading row repeats the numbers of the
// row after it, so choosing a heading sends that parameter. A missing row at the end would still
// compile, as an entry with a null name and an empty range. Ranges such as 8065..8319 lie evenly
// around the 14-bit centre 8192, 127 to each side.
constexpr uint8_t R = kExtendedRpn;

// 121..162 in order: the RPN group (2), the CS1x/CS2x group (10), the
// AWE64 group (28) and the two XG EQ frequencies.
constexpr ExtendedController kExtended[kLastExtendedController - kFirstExtendedController + 1] = {
    {"--- RPN ------", R | 0, 0, 0, 16383},
    {" Bender Sens. ", R | 0, 0, 0, 16383},
    {"--CS1/2x NRPN-", 1, 8, 0, 16383},
    {" Vibrato Rate ", 1, 8, 0, 16383},
    {" Vibrato Depth", 1, 9, 0, 16383},
    {" Vibrato Delay", 1, 10, 0, 16383},
    {" EG Attack    ", 1, 99, 0, 16383},
    {" EG Decay     ", 1, 100, 0, 16383},
    {" EG Release   ", 1, 102, 0, 16383},
    {" EQ Low CS2x  ", 0, -1, 0, 16383},
    {" EQ High CS2x ", 0, -3, 0, 16383},
    {" HPF Cutoff   ", 1, 36, 0, 16383},
    {"--AWE64 NRPN--", 127, 0, 8192, 14092},
    {" LFO 1 Delay  ", 127, 0, 8192, 14092},
    {" LFO 1 Frequ. ", 127, 1, 8192, 8319},
    {" LFO 2 Delay  ", 127, 2, 8192, 14092},
    {" LFO 2 Frequ. ", 127, 3, 8192, 8319},
    {" EG1 Delay    ", 127, 4, 8192, 14092},
    {" EG1 Attack   ", 127, 5, 8192, 14132},
    {" EG1 Hold     ", 127, 6, 8192, 16383},
    {" EG1 Decay    ", 127, 7, 8192, 14132},
    {" EG1 Sustain  ", 127, 8, 8192, 8319},
    {" EG1 Release  ", 127, 9, 8192, 14132},
    {" EG2 Delay    ", 127, 10, 8192, 14092},
    {" EG2 Attack   ", 127, 11, 8192, 14132},
    {" EG2 Hold     ", 127, 12, 8192, 16383},
    {" EG2 Decay    ", 127, 13, 8192, 14132},
    {" EG2 Sustain  ", 127, 14, 8192, 8319},
    {" EG2 Release  ", 127, 15, 8192, 14132},
    {" Pitch        ", 127, 16, 0, 16383},
    {" LFO1->Pitch  ", 127, 17, 8065, 8319},
    {" LFO2->Pitch  ", 127, 18, 8065, 8319},
    {" EG1 ->Pitch  ", 127, 19, 8065, 8319},
    {" LFO1->Volume ", 127, 20, 8192, 8319},
    {" Cutoff       ", 127, 21, 8192, 8319},
    {" Resonance    ", 127, 22, 8192, 8319},
    {" LFO1->Cutoff ", 127, 23, 8128, 8255},
    {" EG1 ->Cutoff ", 127, 24, 8065, 8319},
    {" Chorus       ", 127, 25, 8192, 8447},
    {" Reverb       ", 127, 26, 8192, 8447},
    {" EQ1 Freq   ", 0, -2, 0, 16383},
    {" EQ2 Freq   ", 0, -4, 0, 16383},
};

// The type numbers have gaps, so a row's index is not its MSB: "WhiteRm" is index 9 but sends 16.
constexpr EffectChoice kXgReverb[] = {
    {"off", 0, 0},     {"Hall 1", 1, 0},  {"Hall 2", 1, 1},  {"Room 1", 2, 0},   {"Room 2", 2, 1},  {"Room 3", 2, 2},
    {"Stage 1", 3, 0}, {"Stage 2", 3, 1}, {"Plate", 4, 0},   {"WhiteRm", 16, 0}, {"Tunnel", 17, 0}, {"Basement", 19, 0},
};
constexpr EffectChoice kXgChorus[] = {
    {"off", 0, 0},        {"Chorus 1", 65, 0},  {"Chorus 2", 65, 1},  {"Chorus 3", 65, 2},
    {"Chorus 4", 65, 8},  {"Celeste 1", 66, 0}, {"Celeste 2", 66, 1}, {"Celeste 3", 66, 2},
    {"Celeste 4", 66, 8}, {"Flanger 1", 67, 0}, {"Flanger 2", 67, 1}, {"Flanger 3", 67, 8},
};
// Repeats many names of the reverb and chorus lists at other positions: "Chorus 1" is index 1
// there and 20 here, so a value is only valid with its own table.
constexpr EffectChoice kXgVariation[] = {
    {"no Variat.", 0, 0}, {"Hall 1", 1, 0},     {"Hall 2", 1, 1},     {"Room 1", 2, 0},      {"Room 2", 2, 1},
    {"Room 3", 2, 2},     {"Stage 1", 3, 0},    {"Stage 2", 3, 1},    {"Plate", 4, 0},       {"Delay LCR", 5, 0},
    {"Delay L R", 6, 0},  {"Echo", 7, 0},       {"CrossDelay", 8, 0}, {"EarlyRef1", 9, 0},   {"EarlyRef2", 9, 1},
    {"GateReverb", 10, 0}, {"ReversGate", 11, 0}, {"Karaoke 1", 20, 0}, {"Karaoke 2", 20, 1}, {"Karaoke 3", 20, 2},
    {"Chorus 1", 65, 0},  {"Chorus 2", 65, 1},  {"Chorus 3", 65, 2},  {"Chorus 4", 65, 8},   {"Celeste 1", 66, 0},
    {"Celeste 2", 66, 1}, {"Celeste 3", 66, 2}, {"Celeste 4", 66, 8}, {"Flanger 1", 67, 0},  {"Flanger 2", 67, 1},
    {"Flanger 3", 67, 2}, {"Symphonic", 68, 0}, {"RotarySp", 69, 0},  {"Tremolo", 70, 0},    {"Auto Pan", 71, 0},
    {"Phaser 1", 72, 0},  {"Phaser 2", 72, 1},  {"Distortion", 73, 0}, {"Overdrive", 74, 0}, {"G-Amp Sim", 75, 0},
    {"3 Band EQ", 76, 0}, {"2 Band EQ", 77, 0}, {"Auto Wah", 78, 0},
};
// Names only, because GS sends the index itself as the data byte. Neither GS list has an "off"
// entry; 0 is already the first effect.
constexpr const char* kGsReverb[] = {"Room 1", "Room 2", "Room 3", "Hall 1", "Hall 2", "Plate", "Delay", "PanDelay"};
constexpr const char* kGsChorus[] = {"Chorus 1", "Chorus 2", "Chorus 3", "Chorus 4",
                                     "Feedback", "Flanger",  "Delay 1",  "Delay 2"};

// The third-octave frequencies of the XG EQ, in Hz.
constexpr int kEqHz[kEqFrequencyNames] = {
    32,   36,   40,   45,   50,   56,   63,   70,   80,   90,   100,  110,  125,   140,   160,   180,   200,   225,   250,
    280,  315,  355,  400,  450,  500,  560,  630,  700,  800,  900,  1000, 1100, 1200,  1400,  1600,  1800,  2000,  2200,
    2500, 2800, 3200, 3600, 4000, 4500, 5000, 5600, 6300, 7000, 8000, 9000, 10000, 11000, 12000, 14000, 16000};

// Keeps the texts in fixed storage so that `EqFrequencyName` can return plain pointers. The widths
// make each text six characters long, which fits the 16 bytes with its end: 32 gives " 32 Hz",
// 1100 gives " 1.1 k" and 16000 gives "16.0 k".
struct EqNames {
  char text[kEqFrequencyNames][16];
  EqNames() {
    for (int i = 0; i < kEqFrequencyNames; ++i) {
      int hz = kEqHz[i];
      if (hz < 1000) std::snprintf(text[i], sizeof text[i], "%3d Hz", hz);
      else std::snprintf(text[i], sizeof text[i], "%4.1f k", hz / 1000.0);
    }
  }
};

}  // namespace

const ExtendedController* FindExtendedController(int number) {
  // Tested before the subtraction, so the index stays within 0..41.
  if (number < kFirstExtendedController || number > kLastExtendedController) return nullptr;
  return &kExtended[number - kFirstExtendedController];
}

// The table uses exactly these four negative numbers. A new one needs its own case here, or its
// message would go out with parameter 0.
uint8_t XgPartParameter(int8_t lsb) {
  switch (lsb) {
    case -1:
      return 0x72;
    case -2:
      return 0x76;
    case -3:
      return 0x73;
    case -4:
      return 0x77;
    default:
      return 0;
  }
}

// The span takes its length from the array, so the range checks in `MixerSysExBytes` follow when a
// row is added.
std::span<const EffectChoice> XgReverbChoices() { return kXgReverb; }
std::span<const EffectChoice> XgChorusChoices() { return kXgChorus; }
std::span<const EffectChoice> XgVariationChoices() { return kXgVariation; }
std::span<const char* const> GsReverbChoices() { return kGsReverb; }
std::span<const char* const> GsChorusChoices() { return kGsChorus; }

const char* EqFrequencyName(int value) {
  // Built on the first call; the language makes this initialisation safe when several threads
  // arrive at once.
  static const EqNames names;
  // Value 4 is the first entry and 58 the last: 14 gives index 10, "100 Hz". Values 0 to 3 also
  // show " 32 Hz", and those above 58 show "16.0 k".
  int i = value - 4;
  if (i < 0) i = 0;
  if (i > kEqFrequencyNames - 1) i = kEqFrequencyNames - 1;
  return names.text[i];
}

}  // namespace orvandel
