// Editing a song's signature sequence: adding time and key signatures,
// bar-line kinds and repeat endings, deleting the selected ones, and the
// normalisation that keeps the list on its bar grid.  Item 0 of the
// SignatureList is the song's own; every sequence names the item it uses
// (header +54).  The event layouts are in song/signature_events.h, the
// readers in song/signature_state.h.
//
// Every function works on the current song and changes its memory only
// through `ins` under the edit lock; event addresses they answer are valid
// until the next call that may move memory.
#pragma once

#include <cstdint>

#include "song/signature_events.h"
#include "song/song_layout.h"

namespace orvandel {

// Inserts or replaces a time signature in item `item` (numerator 1..127,
// code 0..6, division index 0..14; bit 2 of the display flags is cleared)
// and normalises the list.  Answers the event, or 0 when the list is
// missing (with an alert), an argument is out of range, memory ran out or
// the normalisation removed the new event as a repeat of the signature in
// force.
Ptr32 AddTimeSignature(int32_t item, int32_t position, int numerator, int code, int divisionIndex,
                       int displayFlags, bool post);
// Inserts or replaces a key signature (a key code: key 0..14, for a minor
// key with kKeyMinorBit beside it); one at or before bar 1 replaces every
// key signature there and stands at position 0.  Answers the event or 0.
Ptr32 AddKeySignature(int32_t item, int32_t position, int key, bool post);
// Sets the kind of the bar-line event (kind >= 0) or repeat ending
// (kind < 0) at a position, inserting one when none stands there.
void SetBarLineEvent(int32_t item, int32_t position, int kind, bool post);
// Deletes the selected events of a signature item; a selected first time
// signature becomes 4/4 at bar 1 and a selected first key signature C
// major instead.  Whether anything changed.
bool DeleteSelectedSignatures(SongListId list, int32_t item, bool post);
// Puts the list back in order on its bar grid: the first time signature on
// the first bar line at or after 0, every later one on the nearest bar line
// of the one before it (repeats of the signature in force removed), key
// signatures and bar-line events without repeats.  0 when the list has no
// time signature, else 1.
int NormalizeSignatureSequence(int32_t item);
// 3 when the numerator or the code of two time signatures differ
// (selection bits ignored), else 0.
int SignatureDiffers(Ptr32 a, Ptr32 b);
// The new-song list: item 0 made again, 4/4 at bar 1 and C major, without
// notices.
void InitSongSignatures();

}  // namespace orvandel
