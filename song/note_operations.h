// Note operations on one sequence as a whole: overlap correction and
// legato, keeping the highest or lowest voice of chords, spreading chord
// voices over MIDI channels; and two operations used after a MIDI file was
// read: splitting objects by MIDI channel onto tracks ("demix") and taking
// each track's first program change (and bank) into its instrument.
//
// A note is a first cell of status 0x9n with velocity > 0 and a length
// cell; notes whose length cell's low byte is 0xFE are left alone.
//
// User-interface thread; edits go through the song edit lock.
#pragma once

#include <cstdint>

#include "song/sequence_facts.h"

#include "song/song_block.h"

namespace orvandel {

// Types of NoteLengthCommand.
inline constexpr int kNoteOverlapCorrection = 0;
inline constexpr int kNoteLegato = 1;
inline constexpr int kNoteHighestVoice = 2;
inline constexpr int kNoteLowestVoice = 3;
inline constexpr int kNoteVoicesToChannels = 4;
inline constexpr int kNoteSustainToLengths = 5;
inline constexpr int kNoteOverlapSelected = 6;
inline constexpr int kNoteLegatoSelected = 7;
inline constexpr int kNoteOverlapSamePitch = 8;

// Flags of SelectVoice.
inline constexpr int kVoiceAllNotes = 0x01;
inline constexpr int kVoiceHighest = 0x02;
inline constexpr int kVoiceSelect = 0x04;
inline constexpr int kVoiceRechannel = 0x08;

// The chord-note answer of the running command: 255 not asked, 0 keep,
// 1 delete, 2 shorten.
inline constexpr uint8_t kChordNotAsked = 255;
uint8_t ChordNoteAnswer();
void SetChordNoteAnswer(uint8_t answer);

void NoteLengthCommand(int32_t sequence, int type);
// The menu entry: the undo step (except types 2 and 3), the command on the
// current window's sequence and its notice.
void NoteCommandInWindow(int type);

// The position of the next note start from `from` on, at or after `bound`;
// notes before the bound are chord notes (the chord question); 0x7F000000
// when none.
int32_t NextNoteStart(Ptr32 from, int32_t start, int32_t bound, bool selectedOnly);
// The next note start of the same pitch behind a note; 0x7F000000 when none.
int32_t NextSamePitchStart(Ptr32 note);
// The end of a note's chord core: start + L - min(L / 6, 61440) - 10240.
int32_t ChordCoreEnd(Ptr32 note);
// The first later note that starts inside the note's chord core; 0 none.
Ptr32 FindChordNote(Ptr32 note);
void SelectVoice(int32_t sequence, int flags, int channel);
void VoicesToChannels(int32_t sequence);

// Demix: the selected Launches of a folder split by MIDI channel.
void DemixSelected(int32_t folder);
void DemixLaunch(uint32_t launchOffset, int32_t folder);

// Program changes and banks into the instruments of a folder's tracks.
// A sequence `known` has facts of (song/sequence_facts.h) is read only as
// far as they leave something to find, and not compacted (it holds no
// deleted event).
int32_t TransferProgramsToInstruments(int32_t folder, bool all, const SequenceFactsTable* known = nullptr);

}  // namespace orvandel
