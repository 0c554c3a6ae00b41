// Value changes of selected events: one field (position, channel, pitch,
// velocity, length, tempo, a Launch parameter, a score attribute) of every
// selected event of a list item changed by a common difference (relative)
// or set to one value (absolute).
//
// When one of the events would leave its range, the whole pass is undone
// and repeated with the difference shrunk by the failing event's
// correction, so that every event keeps its distance to the others; with
// Ctrl held each event is clamped to its range on its own instead.
//
// Field codes (`kValue...`): 0 channel, 1 position, 4 data byte 2
// (velocity), 5 data byte 1, 6 length, 7 tempo, 8 tempo time, 9 nothing,
// 26 track, 32-49 Launch and played-sequence parameters, 52-81 score
// attributes, 78 start; any other code changes data byte 2.  Bit
// `kValueAbsolute` of the code argument makes the value absolute.
// Positions and lengths (codes 1, 6, 78) are given in ticks.
//
// User-interface thread.  Values are changed in place under the song edit
// lock (the engine reads the events while the song plays), and alerts are
// shown only after it is left; attribute cells are inserted and removed
// through `ins`, so addresses into the song are stale after a change (the
// functions answer the event at its address afterwards).
#pragma once

#include <cstdint>

#include "song/song_block.h"

namespace orvandel {

inline constexpr int kValueAbsolute = 0x100;

inline constexpr int kValueChannel = 0;
inline constexpr int kValuePosition = 1;
inline constexpr int kValueVelocity = 4;
inline constexpr int kValueData1 = 5;
inline constexpr int kValueLength = 6;
inline constexpr int kValueTempo = 7;
inline constexpr int kValueTempoTime = 8;
inline constexpr int kValueNothing = 9;
inline constexpr int kValueTrack = 26;
inline constexpr int kValueDynamics = 32;
inline constexpr int kValueGate = 33;
inline constexpr int kValueTranspose = 34;
inline constexpr int kValueVelocityOffset = 35;
inline constexpr int kValueLoop = 38;
inline constexpr int kValueQuantize = 39;
inline constexpr int kValueDelay = 40;
inline constexpr int kValueMute = 41;
inline constexpr int kValueByte73 = 42;
inline constexpr int kValueMoveKeepEvents = 43;
inline constexpr int kValueScoreStyle = 44;
inline constexpr int kValueSysExByte = 46;
inline constexpr int kValueFlag47 = 47;
inline constexpr int kValueSeqChannel = 48;
inline constexpr int kValueFlag49 = 49;
inline constexpr int kValueStart = 78;
inline constexpr int kValueLengthShift = 71;

// Position limits of code 1: the whole word at most 0x7EFFFFFF, at least one
// quarter note before bar 1 (or the song start offset for a list of
// Launches).
inline constexpr int32_t kValueMinPosition = 0x924000;
inline constexpr int32_t kValueMaxWord = 0x7EFFFFFF;

// Changes every selected event of a list item.  1 when events were changed
// (or the "set to minimal or maximal value" alert was shown after 1000
// passes), 0 when nothing changed, for a relative change of 0, or when
// undoing a failed pass failed ("Value Change Error!").
int ChangeEventValues(SongListId list, int32_t item, int32_t value, int code);
// After a change: the number of changed events, the difference finally
// applied (in Position units for codes 1, 6 and 78, else as given) and the
// position of the first selected event.
int32_t ChangedEventCount();
int32_t AppliedDifference();
int32_t FirstSelectedPosition();

// ChangeEventValues on a sequence of the SequenceList; for code 26 the
// track limit is that folder's track count first.
int ChangeSeqEvents(int32_t sequence, int fieldCode, int32_t value);
// The highest track code 26 accepts: the folder's track count.
void SetTrackLimit(int32_t folder);

// Changes one event (no retry, no alert; Launch lengths and played-sequence
// parameters are left alone).  0 on success, 1 on failure.
int ChangeEventValue(Ptr32 event, int32_t value, int code);

// Changes one event by a difference (Position units for codes 1, 6 and 78)
// under the state of the running change.  Answers the cell to continue
// from (the event, one of its cells, or the event at its new address), or
// 0 on failure with the failing cell and its correction set.
Ptr32 ChangeOneEvent(Ptr32 event, int32_t value, int code);
Ptr32 FailingEvent();
int32_t FailureCorrection();

// Moves a Launch (status 0x20 playing a sequence) by a difference in ticks
// while the events of its sequence stay at their song time.  0, or 1 on
// failure (the correction then says by how much the difference overshot).
int MoveLaunchKeepEvents(Ptr32 launch, int32_t difference, bool notify);

// Settings of the next changes: code 1 clears a moved note's quantize
// offset; the byte index of code 46.
void SetValueChangeResetOffsets(bool reset);
void SetSysExByteIndex(int32_t index);

}  // namespace orvandel
