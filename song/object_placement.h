// Object placement, sizing and splitting: the objects of the arrangement
// are Launches with the sequences they play.  Placing a sequence on a
// folder track at a snapped position, moving selected events into a new
// object, fitting an object's length to its content, growing a sequence
// and its folders when an edit put events beyond its borders, packing
// objects of one track into one, erasing a time range through the folder
// tree, cropping sequences to their borders, cutting notes at a position
// and the scissors (splitting objects at a position, with repeat).
//
// Positions: events of a sequence count from 0x960000 (bar 1 of the
// sequence); a Launch's position counts from the song start offset
// (`SongHeader` +274), so a Launch at position p starts its sequence at
// p + 0x960000 - start offset in its folder's event time.  Lengths are in
// position units (256 a tick).
//
// User-interface thread; every size change goes through the song edit
// lock and moves memory, so nothing here keeps an address across one.
#pragma once

#include <cstdint>
#include <string>

#include "song/sequence_facts.h"
#include "song/song_block.h"

namespace orvandel {

// ---- The remembered deleted object ----
struct RememberedLaunch {
  std::string name;
  int16_t instrument = 0;
  int32_t position = 0;     // absolute
  int32_t alias = 0;        // the sequence number when it has aliases, else 0
  int16_t scoreStyle = 0;
  bool valid = false;
};
// Remembers the first non-folder Launch a delete removes (the caller names
// the sequence, its instrument and absolute position).
void RememberLaunchName(const std::string& name, int16_t instrument, int32_t position);
// The same from the Launch itself, inside `folder`: 1 when remembered (a
// status-0x20 Launch playing a non-folder).
int RememberLaunchName(Ptr32 launch, int32_t folder);
const RememberedLaunch& LastRememberedLaunch();

// ---- Content ----
inline constexpr int32_t kMinContentEnd = 0x3C000;  // one quarter note
// The end of the (selected, or all) events of a list item relative to bar
// 1 (low 8 bits cleared), at least a quarter note; the first event's
// position is left in ContentFirstPosition (0x960000 without events).
int32_t ContentEndOfList(SongListId list, int32_t item, bool all);
int32_t ContentEnd(int32_t sequence, bool all);
int32_t ContentFirstPosition();
// While raised, notes count by their position only.
void IgnoreNoteLengths(bool ignore);

// ---- Fitting and adapting ----
// Fits the length of the sequence a Launch (status 0x20) of `folder` plays
// to its content, snapped with `snapMode` (SnapPosition's modes); moves the
// object's start earlier when events lie before it unless `noFront`.
// Answers the new length, -1 for a non-Launch.
int32_t FitSeqLength(int32_t folder, Ptr32 launch, int snapMode, bool noFront = false);
// The same with the content of the played sequence known beforehand (its
// facts, song/sequence_facts.h): the content end is taken from them as
// ContentEnd would find it in the events, without walking them.
int32_t FitSeqLengthKnown(int32_t folder, Ptr32 launch, int snapMode, bool noFront, const SequenceFacts& facts);
void FitAllSelectedLengths(int32_t folder, int snapMode);
// Grows a sequence (and its folders) when its content passes its borders:
// mode 0 without questions, 1 asking, 2 asking and taking only selected
// events for the content end; with notify the change notices are posted.
void AdaptSeqSize(int32_t sequence, int mode, bool notify);
void AdaptSeqSizeForSelection(int32_t sequence);
void ResetAdaptAnswer();

// ---- Placing ----
// The offset recording adds to the next placement (0 otherwise; every
// placement resets it).
void SetExtraPlacementOffset(int32_t offset);
// Places a sequence on a folder's track: at `position` (the folder's event
// time) or, with -1, where its first event lies; snapped; the sequence's
// events are moved so that they keep their song time unless `placed`.
// A track below 1 is taken from the sequence's first event.  A length
// above 0 is snapped; else the length is fitted to the content.  Answers
// the new Launch or 0.
Ptr32 PlaceSeqCopy(int32_t folder, int32_t sequence, int32_t track, int32_t position, int32_t length, bool select,
                   int snapMode, bool placed = false);
// Moves the selected events of a sequence into a new one placed on a
// folder (the sequence itself for -1) at a position with a length; the
// events are shifted by `eventShift` (position units) into the folder's
// time first; with `placed` the placement leaves them where they are.
// Answers the new sequence or -1; LastPlacedLaunch is its Launch.
int32_t MoveSelectedToNewSeq(SongListId list, int32_t sequence, int32_t folder, int32_t position, int32_t length,
                             int deleteFlags, int snapMode, bool allowEmpty, int32_t eventShift = 0,
                             bool placed = false);
Ptr32 LastPlacedLaunch();
// Packs the selected Launches of a folder (see the conditions of `needTwo`)
// into one new sequence; with `place` it is placed on the first one's
// track.  Answers the new sequence or -1.
int32_t PackLaunches(SongListId list, int32_t folder, bool place, bool instrumentCheck, bool needTwo);
// The track filter of PackLaunches (0 none).
void SetPackTrackFilter(int32_t track);

// ---- Erasing and cropping ----
void EraseRange(SongListId list, int32_t item, int32_t from, int32_t to, int depth);
void CropSeqsToBorders(int32_t sequence);

// ---- Cutting and splitting ----
// Flags of CutNotesAtPosition.
inline constexpr int kCutAllNotes = 0x01;
inline constexpr int kCutUseAnswer = 0x02;
inline constexpr int kCutBeyondSixteenth = 0x04;
// The overlap answer: -1 ask, 0 keep, 1 shorten, 2 split.
inline constexpr int kOverlapAsk = -1;
inline constexpr int kOverlapKeep = 0;
inline constexpr int kOverlapShorten = 1;
inline constexpr int kOverlapSplit = 2;
int OverlapAnswer();
void SetOverlapAnswer(int answer);
// Ends the notes that cross `position` there (with split, a copy holds the
// rest).  Answers 1 when it cut, 0 otherwise (also after Keep).
int CutNotesAtPosition(SongListId list, int32_t item, int32_t position, int flags);

// Flags of SplitAtPosition.
inline constexpr int kSplitSelectRight = 0x01;
inline constexpr int kSplitDeselectLeft = 0x02;
inline constexpr int kSplitDeselectRight = 0x04;
inline constexpr int kSplitNoFolders = 0x08;
inline constexpr int kSplitOnlyWithEvents = 0x10;
inline constexpr int kSplitRepeat = 0x20;
inline constexpr int kSplitCutNotes = 0x40;
inline constexpr int kSplitCutNotesAsk = 0x80;
// The scissors: splits the selected objects of folder F at `position`
// (F's event time).
void SplitAtPosition(SongListId list, int32_t folder, int32_t position, int flags, int snapMode, int depth);

}  // namespace orvandel
