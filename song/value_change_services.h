// What the event value changes ask of the score, the mixer and the
// parameter box.
//
// The score's drag answers and its pedal display option are set by the
// score, the quantize reset by the parameter box.  ENTRY POINT: the
// GM/GS/XG mixer, which says below what it does until then.  The value
// changes call only these, so the owners replace the bodies and nothing
// else.
// User-interface thread.
#pragma once

#include <cstdint>

#include "song/song_block.h"

namespace orvandel {

// ---- Score ----
// The score's answers while it applies a change of its drag; the drag sets
// them (SetScoreDragAnswers) before its changes and clears them after, so
// every other change sees the plain answers: attribute mode off, 0x49 not
// excluded with sign +1, every shape cell, factor 256.
struct ScoreDragAnswers {
  // Code 54 on a note's 0x83 attribute (its graphic displacement): on
  // while the hit object alone is dragged.
  bool attributeMode = false;
  // The direction flag for meta kind 0x49, from the drag's constraint
  // flags: whether it excludes the event from code 55, and the sign it
  // gives byte 9's step.
  bool directionExcludes = false;
  int directionSign = 1;
  // The drag mask (which points of a slur or hairpin move by codes 54, 55
  // and 62: bit 2 the start point, bit 3 the end point) and the scale
  // factors in 1/256, horizontal for code 54 and vertical for 55 and 62: a
  // slur's point outside the mask moves by the difference times the
  // factor, a hairpin's stays.
  uint32_t dragMask = 0xFFFFFFFFu;
  int32_t scaleX = 256;
  int32_t scaleY = 256;
};
void SetScoreDragAnswers(const ScoreDragAnswers& answers);
void ClearScoreDragAnswers();
bool ScoreAttributeMode();
bool ScoreDirectionExcludes();
int ScoreDirectionSign();
uint32_t ScoreDragMask();
int32_t ScoreScaleX();
int32_t ScoreScaleY();
// Whether the sustain pedal display option is on (a missing pedal cell is
// then inserted): the score's answer, on while its format gives pedal marks
// a height (a test can also switch it on).
bool PedalDisplayOption();
// The score style limits of code 44 (style values, before the x 4): 0 to
// the last slot of the song's style list (0 without a song).  Not entry
// points.
int32_t ScoreStyleMinimum();
int32_t ScoreStyleMaximum();
// Marks a sequence for re-styling at the next style pass (the score's
// routine, through the editor hooks).  Not an entry point.
void MarkForStyleToSeq(int32_t sequence);
// Measures a text or lyric event with its text style and stores the width
// in the event (the score's routine, through the editor hooks).  Not an
// entry point.
void MeasureTextObject(Ptr32 event);
// The 16-bit size field (bytes 88-89) of the text style at a byte offset
// of the song's text-style list, the built-in default record's (12) for an
// empty or unknown slot: the base that code 62's absolute sizes are stored
// relative to, also read by code 61.  The score answers it (registered by
// SetTextStyleOffsetRoutine); 0 until it is registered.  Not an entry point.
int32_t TextStyleOffset(int32_t style);
void SetTextStyleOffsetRoutine(int32_t (*routine)(int32_t style));
// The first font index (bytes 84-85) of the text style at a byte offset of
// the song's text-style list, the built-in default record's (0) for an
// empty or unknown slot: code 61 compares a text's style with the font
// reference it gets.  The score answers it (registered by
// SetTextStyleFontRoutine); -1 until it is registered.  Not an entry point.
int32_t TextStyleFontIndex(int32_t style);
void SetTextStyleFontRoutine(int32_t (*routine)(int32_t style));

// ---- Mixer ----
// With the mixer-assignment option on and a mixer slot for the sequence,
// writes the channel into the mixer table and answers true; else false (the
// caller writes the sequence's channel byte).  ENTRY POINT.  Now: false.
bool WriteMixerChannel(int32_t sequence, uint8_t channel);

// ---- Parameter box ----
// Whether the user chose "Reset" in the parameter box's question before
// the quantize value change in progress (code 39 then clears the quantize
// modifier fields).  The box sets the answer for the changes it applies
// and clears it after them; off otherwise.
bool QuantizeResetChosen();
void SetQuantizeResetChosen(bool chosen);

// Test settings of the values above.
struct ValueChangeServiceSettings {
  bool attributeMode = false;
  bool directionExcludes = false;
  int directionSign = 1;
  bool pedalDisplay = false;
  uint32_t dragMask = 0xFFFFFFFFu;
  int32_t scaleX = 256;
  int32_t scaleY = 256;
};
void SetValueChangeServicesForTesting(const ValueChangeServiceSettings& settings);

}  // namespace orvandel
