// The clipboard: copied events, tempo events, environment objects or
// signatures, held between songs and windows in a song block of its own
// (the clipboard image), filled and read with the event copy, so that a
// copy of Launches takes the sequences they play along and a paste into
// another song brings them.  Events of sequences stand in the image at
// absolute song positions: a paste without a position puts them back at
// the same song time in any sequence.  The desktop's clipboard is not used.
//
// User-interface thread; writes into the song go through the event copy
// under the song edit lock.
#pragma once

#include <cstdint>

#include "platform/handle_memory.h"
#include "song/song_block.h"

namespace orvandel {

// Clipboard kinds (what the image holds) and copy kinds.
inline constexpr int kClipNothing = 0;
inline constexpr int kClipEvents = 1;      // item 4 of the image's SequenceList (8, 12 ... stacked)
inline constexpr int kClipTempo = 2;       // item 4 of the image's TempoList
inline constexpr int kClipObjects = 6;     // copy kind: environment-object cells, held as kind 1
inline constexpr int kClipSignatures = 13; // item 0 of the image's SignatureList
inline constexpr int kClipObjectsAlt = 14; // taken as kind 1

inline constexpr uint32_t kClipboardFirstSize = 0x5400;

// The handle of the clipboard image, 0 when there is none.
Handle ClipboardImageHandle();
// Makes the clipboard image's block valid again after its handle moved.
void ReattachClipboardImage();
// What the image holds.
int ClipboardKind();
// Frees the image (kind 0).
void EmptyClipboard();

// The stacking counter (the score copies several staves in one command).
int ClipboardStacking();
void SetClipboardStacking(int counter);
// The objects-changed byte: 255 at the start of a paste, 1 when a routine
// changed objects during it.
uint8_t ObjectsChangedByte();
void SetObjectsChangedByte(uint8_t value);

// 0, or -1 when nothing was copied (the clipboard is then empty).
int CopyToClipboard(int kind, int32_t item);
int CopySeqToClipboard(int32_t sequence);
// Copy, then delete what was copied.
void CutToClipboard(int kind, int32_t item);
void CutSeqEvents(int32_t sequence);
// Pastes into item `target` at a position (-1: where the events came from)
// and, for Launches, onto a track (-1: their own).
void PasteFromClipboard(int kind, int32_t target, int32_t position, int32_t track);
void PasteSeqEvents(int32_t sequence);

// 1 when item 4 of an image holds events that are not Launches, 0 when its
// first event is a Launch, -1 when it holds none.
int ClipboardHoldsEvents(Ptr32 image);
void AlertNoClipboardData();
// With a positive track and every selected Launch-kind event on one track:
// they move to the track with its instrument.  1 when done and no pasted
// Launch plays a folder.
int PlacePastedLaunchesOnTrack(int32_t folder, int32_t track);

// Deletes the selected events of a folder; the selected Launches go with
// the sequences they play.
int DeleteLaunchesKeep(int32_t folder, bool notify);

// An image and its kind as the clipboard holds them.
struct ClipboardImage {
  Handle image = 0;
  int kind = 0;
};
// Puts `with` in the clipboard's place and answers what stood there, so
// that a routine can copy and paste through an image of its own and give
// the user's clipboard back untouched afterwards.
ClipboardImage ExchangeClipboardImage(ClipboardImage with);

// Back to the start state (tests).
void ResetClipboardForTesting();

}  // namespace orvandel
