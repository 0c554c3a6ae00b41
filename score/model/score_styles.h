// Score styles of a song: the records of its ScoreStyleList (a style is
// numbered by its byte offset in the list), the built-in templates, the
// default styles of a new song, the copy of a style into a sequence's
// header (`StyleToSeq`), the automatic choice of a style by pitch range, and
// the check and repair of damaged records after loading.
//
// Style records come from song files: a record is used only when its size,
// stave count and real extent agree (else the empty template stands in),
// and the repair cuts, recounts or deletes what does not.  User-interface
// thread only.
#pragma once

#include <cstdint>
#include <string>

#include "host/mem/address_space.h"
#include "score/model/score_style_record.h"

namespace orvandel {

// Clef numbers of the clef table the templates use.
inline constexpr uint8_t kClefBass8 = 0;
inline constexpr uint8_t kClefBass = 1;
inline constexpr uint8_t kClefTreble = 2;
inline constexpr uint8_t kClefTreble8 = 3;
// Style types of the automatic choice: the clef numbers 0-3, the two-stave
// piano type and the mapped (drum) type.
inline constexpr int kStyleTypePiano = 4;
inline constexpr int kStyleTypeDrum = 10;

// The built-in templates of 0, 1 and 2 staves (in the 32-bit space).
ScoreStyleRef StyleTemplate(int staves);

// The record of a style, or the empty template for a number with bit
// 0x8000, not a multiple of 4, beyond the list, of a free slot or of a
// record whose size does not hold its staves.
ScoreStyleRef GetScoreStyle(int32_t number);
bool IsValidStyle(int32_t number);
// The number of used styles in the current song.
int StyleCount();

// Appends a style from the template for `staves` (below 0: 1; more than 2
// repeat the second stave entry, at most 7), named; its number, or -1 with
// "[1][No memory for default Style!][Cancel]".
int32_t CreateStyle(const std::string& name, int staves);
// When the current song has no score styles: "Auto" (one stave), "Piano"
// (two), "Bass" (one, Bass clef) and "Treble" (one), named from the text
// tables in the program's language; then, in any case, the
// default text styles are made sure.
void CreateDefaultStyles();

// Checks style `number` (never the first): 1 fixed, 0 fine, -1 deleted
// (with "[1][Score Style fixed:|&|%][OK]" or "[1][Bad Score Style
// deleted:|&][OK]").  RepairAllStyles checks every style but the first.
int CheckStyle(int32_t number);
void RepairAllStyles();

// Same kind, same name apart from a ".n" suffix, same stave count and the
// same notation bytes per stave.
bool EqualStyles(ScoreStyleRef a, ScoreStyleRef b);
// `name` made unique among the current song's style names: when one equals
// it, its suffix goes and "." plus one more than the highest suffix of the
// same base is appended, within `length` characters.
std::string MakeNameUnique(const std::string& name, size_t length);

// The style type for a sequence's lowest (d) and highest (c) note pitch.
int StyleTypeForPitchRange(int lowest, int highest);
// The lowest and highest note pitch of a sequence (0 and 127 swapped, that
// is c = 0, d = 127, when it has no notes).
void SequencePitchRange(int32_t sequence, int* lowest, int* highest);
// The first style in list order (name order comes with the sort) that fits
// a type, else the fallback; -1 when the song has none.
int32_t FindStyleOfType(int type);
// The style a sequence's instrument (a mapped instrument: the drum type) or
// its pitch range chooses.
int32_t AutoStyleByRange(int32_t sequence);

// Copies a style's part from byte 38 into the end of a sequence's header,
// resizing the header under the edit lock; an invalid style is replaced by
// the automatic choice.  1 done, 0 nothing copied (after "[1][Error in
// StyleToSeq][BAD]" or "[1][sscorecnt=%|newsize=%][bad]" on a failed
// resize).
int StyleToSeq(int32_t style, int32_t sequence);

// Copies style `source` (of the current song) into a new record with its
// run-time stave fields cleared; mode 1 writes "*copied" into the name at
// its '*'.  The new number, or -1 with "[1][No memory to create| new
// style!][Cancel]".
int32_t AddStyle(int32_t source, int mode);
// Appends a record from bytes held outside the song (a style of another
// song), cleared the same way; -1 on failure.
int32_t AddStyleRecord(const uint8_t* record, uint32_t size);
// A copy of the first style named "Auto Style", given to every sequence
// whose style names no style.
void NameFirstStyleAuto();
// Gives every sequence whose style names no style the style given (0: the
// first style, a "*Default Style" made when the song has none).
void AssignDefaultStyle(int32_t style);
// StyleToSeq for every sequence (not a folder) with a style copy that uses
// the style (-1: every style); the count.  For a style of 0 or more the
// notice 1035 (CN_SEQUENCE_SCORE) follows.
int StyleToSeqAll(int32_t style);

// Tests: frees the templates.
void FreeStyleTemplatesForTesting();

}  // namespace orvandel
