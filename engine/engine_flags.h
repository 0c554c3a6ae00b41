// The flags and values the real-time side (timer tick, MIDI input, the
// time-code follower) and the editors leave for the sequencer idle poll.
//
// Each is an atomic.  A raiser stores; the poll takes a flag with one
// atomic exchange, so a flag raised again after the poll read it stays
// raised for the next call.  Values the poll clears only when they still
// hold what it read are cleared with a compare-exchange for the same
// reason.  Every raiser here may run on any thread: none allocates or
// waits.
#pragma once

#include <cstdint>

namespace orvandel {

// ---- Set by the transport window ----

// Set while the sync button of the transport is held down: the poll leaves
// the shown sync mode alone meanwhile.  User-interface thread.
void SetSyncButtonPressed(bool pressed);
bool SyncButtonPressed();

// ---- Raised by the engine ----

// An engine reset asks for the root folder's instruments to be sent again.
void RequestRootInstrumentResend();
bool TakeRootInstrumentResend();

// The engine asks for the system sound 129.
void RequestEngineSound();
bool TakeEngineSoundRequest();

// ---- Raised by the editors and the recording side (user-interface thread;
// atomic all the same) ----

// The sequence whose content changed (a positive number, or a negative one
// that waits until no mouse button is down); 0 none.
void SetPendingSequenceContent(int32_t sequence);
int32_t PendingSequenceContent();
// Clears it when it still holds `seen`; false when it was changed meanwhile.
bool ClearPendingSequenceContent(int32_t seen);

// The track mixer must be brought up to date; the poll does it once a
// periodic pass has run since the mark.
void MarkTrackMixerStale();
// 0 clean, 1 marked, 2 marked and seen by one poll.
uint8_t TrackMixerStaleState();
// The poll's step: true when the mixer is to be updated now.
bool TakeTrackMixerStale();

// The position an editor's drag shows (low byte: the kind; high nibble 2
// means relative to the song start offset); 0 while no drag reports one.
void SetDragPosition(int32_t position);
void ClearDragPosition();
int32_t DragPosition();

// Set when recording starts a pass: the first recorded event then cuts the
// looped object of the record track.
void SetFirstRecordedShown(bool on);
bool TakeFirstRecordedShown();
bool FirstRecordedShown();

// The send-failure alert (on by default; the Preferences switch it).
void SetSendFailureAlertEnabled(bool on);
bool SendFailureAlertEnabled();

// Back to the start state (engine start, tests).
void ResetEngineFlags();

}  // namespace orvandel
