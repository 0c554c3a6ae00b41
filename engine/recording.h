// Recording: turning MIDI input into new sequences placed on a track of a
// folder.
//
// While the recording byte (+234) is set, the Sequencer Input writes every
// received event inside the record window (+114/+118) into the record area
// behind the record sequence, and the engine cuts a new take at every
// backward locate and cycle jump (engine/record_area.h).  Here the user
// interface starts and stops recording, keeps the record window in step
// with the locators and, at the end of each pass, takes the recording:
// every take is finished, named, placed on the record track with a new
// Launch, merged and announced.  The record folder (+290) and record track
// (+292) say where takes go; the record track's instrument is also the
// MIDI thru object (+122, the record object number of the engine).
//
// Takes are made on the timer thread from the pool of free sequence
// numbers filled here beforehand (the timer may not allocate); the pool is
// changed here only under the song edit lock, which keeps the tick (its
// only claimer) out.  `PendingTakes` and `TakeCount` are counted on the
// timer thread; the idle poll takes the recording when takes are pending.
//
// User-interface thread only.
#pragma once

#include <cstdint>

#include "host/mem/address_space.h"

namespace orvandel {

// ---- Commands ----
// The Record button: a held press (longer than 250 ms, `held`) opens the
// Record popup and runs what was chosen; a click runs RecordCommand (0).
void RecordButton(bool held);
// 0 "Record", 1 "Record Repeat".
void RecordCommand(int repeat);
// "Record Toggle": while recording PunchOut, else a fresh record area and a
// new pass.
void ToggleRecording();
// 1 when recording is armed, 0 when refused; when already recording the
// recording byte.
int16_t PrepareRecording();
// Resets the pass counters; with `save` names the undo step "Recording" and
// saves the record folder's undo image.
void OpenRecordUndo(int save);
// Ends the pass and takes it.
void StopRecording();
// StopRecording; then, until the Record command was first used, moves the
// tempo list to the end of used song memory.
void PunchOut();
// Places every take made since the last call; answers how many.
int16_t TakeRecording(int muted = 0);
// Places one take (a sequence number) on a track of a folder.
void PlaceTake(int32_t take, int32_t folder, int32_t track, int muted, int deselect);
// Pairs note-offs into lengths, thins controller streams (unless +309 bit
// 6), compacts and gives the score style.
void FinishTakeSequence(int32_t take);
// The record sequence listed under its number, then finished.
void FinishRecordSequence();
// Changes the record target, while recording or not.
void SetRecordTrack(int32_t track, int32_t folder);
// Locates back to the record start position and plays.
void PlayFromLastPosition();
// The start of a new pass from a stopped transport: the left locator when
// the cycle is on and left <= right, else the song position.
int32_t DefaultRecordStart();

// ---- Track instruments ----
inline constexpr int16_t kNoTrack = -4;          // GetTrackInstrument, StoreTrackInstrument
inline constexpr int16_t kNotAnInstrument = -2;  // GetTrackChannelByte
inline constexpr int16_t kNoTrackChannel = -3;   // GetTrackChannelByte
// The object number of a track's instrument; kNoTrack when the track does
// not exist.
int16_t GetTrackInstrument(int32_t track, int32_t folder);
// The channel byte (+64) of a track's instrument; kNotAnInstrument when the
// object is neither an instrument (type 0) nor a mapped instrument (type
// 5), kNoTrackChannel when the track does not exist.
int16_t GetTrackChannelByte(int32_t track, int32_t folder);
// Stores an object in a track entry (a negative track is the record track)
// and flags the arrangement for recompiling; kNoTrack when the track does
// not exist or the object number has bit 15 set, else 0.
int16_t StoreTrackInstrument(int32_t track, int32_t folder, int32_t object);
int16_t GetRecordTrackInstrument();
// The name a take on the track receives, written into the 32-byte field at
// `out` (nothing when the track does not exist); never past its 32 bytes.
void GetTrackObjectName(int32_t track, int32_t folder, char out[32]);

// ---- MIDI thru ----
// SelectThruObject (-1).
void SelectThruFromRecordTrack();
// Makes an object (-1: the record track's instrument) the thru target.
void SelectThruObject(int32_t object);
// Ends held thru notes (engine command 7); refused inside the edit lock.
void ThruOffNow();
// The thru object's number (0 for none) and the LaunchParameters new takes
// receive, which the engine's input node plays thru events with.  The
// parameters are written only inside the song edit lock; the timer thread
// reads them inside the song (no allocation, no lock).
int32_t ThruObject();
const uint8_t* ThruParameters();

// ---- Program-wide state ----
bool RecordCommandUsed();
void SetRecordCommandUsed(bool used);
// Set while TakeRecording places takes (GetRecordingSeq reads it).
bool TakeInProgress();
// The name, instrument and sequence word +64 of the selected Launch on the
// record track when the last pass was taken.
struct RememberedRecordLaunch {
  char name[32] = {};
  int16_t object = -1;
  uint16_t word = 0;
};
const RememberedRecordLaunch& RememberedRecordTrackLaunch();
// An object was picked for a track: the next take no longer takes the
// remembered Launch's name and style by its object.
void ForgetRememberedRecordObject();

// Tests: everything back to rest; the calls of SelectThruFromRecordTrack
// so far.
void ResetRecordingForTesting();
int SelectThruCallCount();

}  // namespace orvandel
