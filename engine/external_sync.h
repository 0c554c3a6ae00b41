// External sync: the song's sync mode and the rules that switch it.
//
// A song runs on its own clock (sync mode 0) or follows an outside master:
// MIDI clock with song position pointers (1) or MIDI Time Code (8).  The
// mode is SongHeader +244; +245 remembers the external mode a transport
// start suspended; +308 carries the sync lock (bit 1: incoming sync does
// not switch the mode, Stop keeps it, a suspended mode comes back after
// the stop), "keep the SMPTE format" (bit 3) and "restore after the next
// stop" (bit 6).
//
// The real-time following lives in engine/clock_follow (MIDI clock) and
// engine/mtc_follow (time code, with the idle-time assembly in
// engine/mtc_assembly); this file holds the mode model both share and the
// user-interface commands that change it.
//
// Threads: `TakeSyncMode` runs on the MIDI input and timer threads inside
// the song; every other routine here runs on the user-interface thread on
// the current song.  +244 and +308 are reached through the header's atomic
// accessors, and `TakeSyncMode` switches +244 by compare-exchange, so a
// user-interface switch and an incoming sync never mix.
#pragma once

#include <cstdint>
#include <span>

#include "platform/song_pointers.h"

namespace orvandel {

inline constexpr uint8_t kSyncInternal = 0;
inline constexpr uint8_t kSyncMidiClock = 1;
inline constexpr uint8_t kSyncTimeCode = 8;
// SongHeader +308.
inline constexpr uint8_t kSyncNoTransportOutBit = 0x01;
inline constexpr uint8_t kSyncLockBit = 0x02;
inline constexpr uint8_t kSyncKeepSmpteFormatBit = 0x08;
inline constexpr uint8_t kSyncRestoreAfterStopBit = 0x40;

// ---- Engine threads (MIDI input, timer), inside the song; no allocation,
// no blocking ----
// Asked when sync arrives (`mode`) or ends (0): when +244 is 0 or `mode` is
// 0, and the sync lock is clear, +244 becomes `mode`.  True when +244 then
// equals `mode`.
bool TakeSyncMode(SongPtr song, int mode);
// Whether the engine sends MIDI clock, Start, Continue, Stop and song
// position pointers for the song: not with +308 bit 0, and not while it
// follows MIDI clock (a slave that echoed Start, Continue or a song
// position back to its master would restart or relocate it).  Any thread.
bool SendsSyncMessages(SongPtr song);

// ---- User-interface thread, the current song ----
// +244 = mode, then ResetSyncFollow.
void SetSyncMode(int mode);
// The followers start afresh: quarter-frame step 20, the time-code lock
// searching, the MIDI-clock tempo measurement reset.
void ResetSyncFollow();
// A nonzero mode becomes the remembered external mode (+245).
void RememberSyncMode(int mode);
// A transport start: an active external mode is remembered and the song
// runs on its own clock; with the sync lock it is marked for restoring
// after the next stop (+308 bit 6).
void RestoreSyncMode();
// A stop: unless the sync lock is set the mode becomes internal.
void DropExternalSync();
// After each notice pass: when stopped and marked (+308 bit 6), the mark is
// cleared and, with the sync lock, the remembered mode comes back.
void RestoreSyncAfterStop();

// The Sync popup of the transport.  Query form (`code` & 0x200): 1 when
// +244 is code & 0x7F (the entry's check mark), else 0; asked whether an
// entry is enabled (`code` & 0x100): 1, every entry is.  Otherwise
// SetSyncMode(code & 0xFF) and, for 8 with the sync lock clear, the Auto
// Sync hint.  Answers 0.
int32_t SyncMenuItem(uint32_t code);
// The Sync button: sets the sync lock, switches +245 between 1 and 0
// (1 when it was 0) and takes it as the mode.
void SyncButton();

// The Sync popup's entries, in order; `code` is the SyncMenuItem argument,
// kSyncPopupSeparator a separator, kSyncPopupTempoList the tempo list.
inline constexpr int kSyncPopupSeparator = -1;
inline constexpr int kSyncPopupTempoList = -2;
struct SyncPopupEntry {
  const char* text;
  int code;
};
std::span<const SyncPopupEntry> SyncPopupEntries();
// The popup's entry `index` was chosen.
void SyncPopupChoice(int index);

inline constexpr char kAutoSyncHint[] =
    "[1][Auto Sync enabled!|SMPTE Sync (MTC) will|be set automatically|if signal is available.][Exit]";

// ---- Tests: how often the followers' routines ran (any thread) ----
struct SyncEntryNotes {
  int clockSteps = 0;
  int starts = 0;  // ClockSyncStart calls
  uint8_t lastStartStatus = 0;
  int32_t lastStartPosition = 0;
  int quarterFrames = 0;
  uint8_t lastQuarterFrame = 0;
  int timeCodeClears = 0;
};
SyncEntryNotes SyncEntryCalls();
void ResetSyncEntryCalls();
// Called by the followers as they run.
void NoteClockStep();
void NoteClockSyncStart(uint8_t status, int32_t position);
void NoteQuarterFrame(uint8_t byte);
void NoteTimeCodeClear();

// How often the transport's sync routines ran (the transport's hook counts
// read them).  User-interface thread.
struct SyncModeCallCounts {
  int restoreSyncMode = 0;
  int dropExternalSync = 0;
  int resetSyncFollow = 0;
};
SyncModeCallCounts SyncModeCalls();
void ResetSyncModeCalls();

// Every follower back to its start (tests, engine start): the clock and
// time-code followers, their kept requests and flags.  While no input
// arrives.
void ResetExternalSync();

}  // namespace orvandel
