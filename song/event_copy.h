// Copying the events of one list item into another (`CopyEvents`), with
// the deep copy of the sequences that copied Launches play
// (`CopyLaunchSequences`), and the program-wide flag `CopyFailed` through
// which image builders (undo, clipboard, the MIDI file reader) learn that
// the song block ran out of room.
#pragma once

#include <cstdint>

#include "song/song_block.h"

namespace orvandel {

// Copy flags.
inline constexpr uint32_t kCopyDeepPassOn = 0x30;       // passed on to the deep copies
inline constexpr uint32_t kCopyDeep = 0x40;             // deep copy of the sequences behind copied Launches
inline constexpr uint32_t kCopyKeepVisited = 0x80;      // do not reset the visited marks first
inline constexpr uint32_t kCopyAllowEmpty = 0x200;
inline constexpr uint32_t kCopyMerged = 0x400;          // all events merged by time (else the selected ones)
inline constexpr uint32_t kCopyDeepSelected = 0x800;    // deep copy, over the selected Launches only
inline constexpr uint32_t kCopyIntoRememberedSlots = 0x2000;

// Results besides the target item number.
inline constexpr int32_t kCopyError = -1;
inline constexpr int32_t kCopyNothing = -2;  // nothing to copy, or an object would be put into itself

// Copies the events of a source item (of `sourceSong`, 0 for the current
// song) into a target item of the current song (a negative target: a new
// item with a copy of the source's header).  Answers the target item
// number, kCopyError or kCopyNothing.
int32_t CopyEvents(SongPtr sourceSong, SongListId sourceList, int32_t sourceItem, SongListId targetList,
                   int32_t targetItem, int32_t timeOffset, uint32_t flags);
// The older form without a time offset, for callers that only ask whether
// the copy failed: 0 done (also when there was nothing to copy), -1 failed.
int CopyEvents(SongPtr sourceSong, SongListId sourceList, int32_t sourceItem, SongListId targetList,
               int32_t targetItem, uint32_t flags);

// Deep copy over the Launch-kind events of a target item of the current
// song's SequenceList (all, or the selected ones): each played sequence is
// copied with its events from the source song.  Whether all copies worked.
bool CopyLaunchSequences(SongPtr sourceSong, int32_t targetItem, bool all, uint32_t flags);

bool CopyFailed();
void SetCopyFailed(bool failed);

}  // namespace orvandel
