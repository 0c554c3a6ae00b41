// Launches and folders: the 24-byte Launch record that places a sequence or
// folder on a track of a folder, its accessors, the visited marks and depth
// checks that keep the arrangement free of circles, emptying folders, deep
// selection and solo marks, and the operations on the track tables.
//
// The Launch record itself and its view are in song/launch_record.h.
#pragma once

#include <cstdint>
#include <string>

#include "song/launch_record.h"
#include "song/song_block.h"

namespace orvandel {

inline constexpr int32_t kMaxLaunchSequence = 32764;  // the largest multiple of 4 a 16-bit field holds
inline constexpr uint16_t kSeqNotVisited = 0x01;      // header +2 bit 0
inline constexpr uint16_t kSeqUnchanged = 0x02;       // header +2 bit 1

// Writes the four cells of a Launch at `cell` (the caller sets the
// position); 1 when the address is null.  With a sequence > 0 and
// `copyChannel`, the played sequence's header +2 bits 8-14 take the low 7
// bits of the instrument object's byte 61.
int MakeLaunch(Ptr32 cell, int32_t track, int32_t sequence, int32_t instrument, bool copyChannel = true);
// Places a sequence (a new one when negative) on a track of a folder at a
// position.  Answers the new Launch, 0 (with CopyFailed set) when there is
// no free sequence number that a Launch can hold or no song memory.
Ptr32 CreateSeqOnTrack(int32_t folder, int32_t position, int32_t sequence, int32_t track, bool notify);
// The folder's first old three-cell plain Launch (status 0x20), if any,
// gets its fourth cell (the neutral parameters) and the user is told.
void AddMissingLaunchData(int32_t folder);

// ---- Accessors ----
// The length of a sequence (+50); a length that is not positive is set to
// 61440 and answered.
int32_t GetSeqLength(int32_t sequence);
int32_t SeqLengthOf(Ptr32 header);
// Notes: their length; 0x24: 0xF0000; 0x20: the played sequence's length;
// other kinds: the negated low-byte-cleared word of their second cell (0
// without one).
int32_t GetEventLength(Ptr32 event);
// Notes: the length cell (256 .. 0x7EF10000, 0 or below gives 256); 0x20:
// the played sequence's length.  Whether it applied.
bool SetEventLength(Ptr32 event, int32_t length);
int32_t GetSeqStart(int32_t sequence);
// Header +82: the sequence an alias stands for, 0 when it is no alias.
int32_t GetAliasOriginal(int32_t sequence);
// The alert only when the user-interface clock has passed `nextTime`, which
// is then set 200 ticks (1 s) ahead; else 0.
int ThrottledAlert(uint32_t& nextTime, const char* text);

// ---- Visited marks and depth ----
// Sets bits 0 and 1 of +2 on every header of a list; answers the number of
// slots.  The second also clears every alias count (+132).
int32_t MarkAllUnvisited(SongListId list);
int32_t MarkAllUnvisitedClearAliases(SongListId list);
void MarkAllSeqsUnvisited();
// When +2 bit 0 (not visited) is set it is cleared and the answer is 0;
// otherwise 1 (the second with the throttled alert "Circular Structure!").
// A missing header answers 1 without an alert.
int VisitSeq(int32_t sequence);
int VisitSeqOrAlert(Ptr32 header);
int VisitSeqInList(SongListId list, int32_t n);
void ClearVisited(Ptr32 header);
// Starting at b, follows the parents of the last compile at most 40 steps:
// 1 when b is a, the levels walked when a is reached, 0 at the root, a
// missing header or after 40 steps; a negative number gives the levels so
// far.
int SeqDepthBelow(int32_t a, int32_t b);
// 1 when b lies in or under a sequence that a selected Launch of a plays
// (putting those Launches into b would close a circle).
int checkseqmember(SongListId list, int32_t a, int32_t b);

// ---- Emptying folders ----
// Marks every (selected, or every with `all`) event of a folder deleted;
// each played sequence is deleted (a played folder emptied completely
// first), counting folders, sequences and aliases; then compacts; with
// `report` the summary alert.  Answers the number of sequences deleted.
int32_t EmptyFolder(int32_t folder, bool notify = true, bool all = true, bool report = true);
// Over the selected Launch-kind events: placeholders are marked deleted.
// Bit 0: any was selected; bit 1: a placeholder was deleted or a selected
// Launch plays an alias (then the folder is compacted).
int DeletePlaceholderLaunches(int32_t folder, bool notify);
// The selected Launches go together with the sequences they play.
int DeleteLaunches(int32_t folder, bool notify);
// Compiles, then empties the trash folder (sequence 0) completely.
int32_t EmptyTrash(bool report);

// Used by the track deletion: select the Launches of a track (over the
// whole folder, others deselected) and answer how many; delete the
// selected Launches with their sequences (0 done).
int32_t SelectLaunchesOnTrack(int32_t folder, int32_t track);
int DeleteSelectedLaunches(int32_t folder);

// ---- Deep selection and solo marks ----
// Walks the tree from the root: below a folder Launch of s every Launch
// follows that Launch's selection; outside s nothing changes unless
// `deselect` forces every Launch deselected.  Non-folder Launches get mute
// bit 1 when not selected.  One CN_SELECTION when any selection changed.
void SelectLaunchesDeep(int32_t sequence, bool deselect);
// Clears mute bit 1 on every non-folder Launch under a sequence.
void ClearLaunchMarkDeep(int32_t sequence, int depth);

// ---- Tracks ----
// Every Launch-kind event on track a (all, or only the unselected ones)
// moves to track b (1-based tracks).
void RenumberTrack(int32_t folder, int32_t a, int32_t b, bool all);
// Operations on the track tables of a folder (or every folder for -1):
// 0 find the first track whose instrument (type 0 or 5) has channel byte
// c, never for a negative c; 1 tracks of
// instrument d get instrument c; 3 clear bits c of byte +2; 4 set (c) or
// clear bit 0 of byte +3; 5 the same on tracks of instrument d.
int32_t TrackTableOperation(int32_t folder, int operation, int32_t c, int32_t d);
int32_t FindTrackOfChannel(int32_t folder, int32_t channel);

}  // namespace orvandel
