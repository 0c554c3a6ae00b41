// Tracks and object maintenance: the track commands (create, append,
// delete), the keeping of a folder's Launches consistent with its tracks
// (instruments, the track bit, loop extents), and small repairs of
// sequences (sustain pedal to note lengths, loops cut back when a
// recording begins).
//
// Track numbers are 1-based; a Launch stores its track as the word -k
// (`TrackWord`, song/launch_record.h).  A word below -9999 marks a Launch
// that waits to be placed on a track again (the mark subtracts 10000).
//
// User-interface thread.  Every size change runs under the song edit lock;
// addresses into the song are stale after the calls that insert or delete
// tracks or events, so the walks here hold offsets.
#pragma once

#include <cstdint>

#include "song/song_block.h"

namespace orvandel {

// The mark of a Launch waiting to be placed again.
inline constexpr int32_t kTrackReplaceMark = 10000;
inline constexpr int16_t kMarkedTrackWordLimit = -9999;  // words below it are marked
// The loop cell of a looped Launch that loops to the folder's end.
inline constexpr uint32_t kLoopToEnd = 0x81000000u;
inline constexpr int32_t kMinLoopDistance = 256;
// A loop cut back when a recording starts: one sixteenth note.
inline constexpr int32_t kRecordLoopCut = 61440;
// NextObjectOnTrack's answer when nothing follows.
inline constexpr int32_t kNoNextObject = 0x7F000000;

// The number of tracks of a folder (0 for none or no folder).
int32_t GetTrackCount(int32_t folder);

// Inserts a track before `track` (appends for -1 or a number beyond the
// count), renumbers the Launches of every later track one up, refreshes the
// engine's list copies and sets the recompile mark.  Answers the new
// track's number, -1 when it could not be inserted.
int32_t InsertTrackAndShiftObjects(int32_t folder, int32_t track);
// Deletes a track (asking when Launches lie on it), renumbers the Launches
// of every later track one down and sets the recompile mark.  0 done, -1
// refused or failed.
int DeleteTrackAndRenumber(int32_t folder, int32_t track);
// The first track from max(first, 1) to min(last, count) whose instrument
// is `object` (low two bits ignored); -1 when none.
int32_t FindTrackWithInstrument(int32_t folder, int32_t object, int32_t first, int32_t last);

// The record track as the sequencer's record input sees it: stores it in
// the song header and resends the thru settings of the record track.
void SetRecordTrack(int32_t track);
// Gives a track of a folder an instrument and refreshes the folder's
// Launches from its tracks.
void SetTrackInstrument(int32_t folder, int32_t track, int32_t object);

// The track commands of the arrange window (on the current window's
// folder, the record folder when the window shows it).  Create Track
// returns once the mouse button that chose it is up.
void CreateTrackCommand();
void AppendTrack();
void DeleteTrackCommand();
// The folder the track commands work on and the track they take: the
// record folder and record track when the current window shows the record
// folder, else the window's folder (the root when none) and -1 (the end).
struct TrackCommandTarget {
  int32_t folder = -1;
  int32_t track = -1;
};
TrackCommandTarget TrackCommandTargetOfWindow();

// The instrument-mismatch mode of CheckObjectInstruments for the current
// operation: 1 ask, 0 or 2 keep the instrument and find a track, 3 give the
// object its track's instrument.
inline constexpr int kMismatchFindTrack = 0;
inline constexpr int kMismatchAsk = 1;
inline constexpr int kMismatchKeepInstrument = 2;
inline constexpr int kMismatchTakeTrackInstrument = 3;
int InstrumentMismatchMode();
void SetInstrumentMismatchMode(int mode);
// The pending insert position for new tracks: -1 appends; a positive
// position moves one on after each insertion.
int32_t PendingTrackInsert();
void SetPendingTrackInsert(int32_t track);

// For a folder: every Launch (status 0x20) whose instrument differs from
// its track's, or whose track lies beyond the table, or that is marked, is
// dealt with as the mismatch mode says.  With `replace` every selected
// Launch is marked first.  Posts CN_TRACKS when a track was added.
void CheckObjectInstruments(int32_t sequence, bool replace);
// Puts the Launch at `eventOffset` (bytes from the folder's first event
// cell) on a track with its instrument, adding one when none has it.
// Answers 1 when a track was added.
int PlaceObjectOnFittingTrack(int32_t folder, uint32_t eventOffset);

// Instrument, track bit and loop extent of every Launch-kind event of a
// folder from the folder's own track table.
void RefreshObjectsFromTracks(int32_t folder);
// What RefreshObjectsFromTracks would change in a folder that was refreshed
// and not edited since, but for the Launch `previous` (the one made before,
// which its maker may have set up further: looped, muted; 0: none) and the
// Launch `made` now put into its list (both Launch-kind events of at least
// three cells): those two Launches' instruments, track bits and, looped,
// extents, and the loop of the looped object before `made` on its track,
// which now reaches to it.  It walks the list back from `made` to that
// object only, and forward from a looped one of the two to the next object
// on its track, not the whole folder.
void RefreshObjectsForNewLaunch(int32_t folder, Ptr32 made, Ptr32 previous);
// Cuts back the loop of the record track's Launch that plays across the
// song position when a recording's first event arrived.
void StopLoopsAtRecordPosition();
// Turns sustain-pedal cycles (controller 64) into note lengths and removes
// the pedal events.
void SustainToNoteLengths(int32_t sequence);

// The position (low byte cleared) of the next Launch-kind event at or after
// `cell` whose track word is `trackWord`, or with word 0 of the next note;
// kNoNextObject when none.  The event found is remembered.
int32_t NextObjectOnTrack(Ptr32 cell, int16_t trackWord);
Ptr32 LastFoundObject();

}  // namespace orvandel
