// Following MIDI Time Code (sync mode 8) on the MIDI input thread, and the
// follower state it shares with the idle-time assembly (engine/mtc_assembly).
//
// Quarter frames (the data byte of 0xF1: piece number in bits 4-6, a nibble
// in bits 0-3) are collected while searching: piece 0 starts a cycle, a
// piece out of order drops back to searching, and piece 7 of a cycle that
// began with piece 0 locks the follower, locates the song to the time the
// cycle gave plus two frames (the eight pieces describe the time two frames
// back) and starts a time-code song.  While locked every quarter frame
// advances `MtcTime` by the quarter-frame step (a quarter of an 80-unit
// frame) and puts the playing song's position on it through the anchor
// (the tempo event in force); piece 7 hands the cycle's eight bytes to the
// assembly.
//
// Time code that falls silent while the song plays locked: the timer tick
// stops the song after kTimeCodeSilenceFrames frames without a quarter
// frame, asks for internal sync, clears the lock and raises
// `TimeCodeStopped` for the idle poll.
//
// Threads: the collection and the time bytes belong to the input thread.
// What the user interface and the timer thread also touch is atomic: the
// lock state, `MtcTime`, the step, the time at the last cycle, the cycle's
// bytes and the collection (each eight bytes in one 64-bit word, so a cycle
// is handed over and taken whole), the anchor and the flag.  The input
// enters the song with TryEnterSongForInput; while it is locked the
// quarter frames still count (MtcTime advances when the song last followed
// time code) and a lock waits for the next complete cycle.
//
// Nothing here allocates, blocks or shows an alert.
#pragma once

#include <cstdint>

#include "platform/song_pointers.h"

namespace orvandel {

inline constexpr int32_t kQuarterFrameStep = 20;
inline constexpr int32_t kMtcFrameUnits = 80;
// Frames without a quarter frame after which time code counts as stopped
// (two quarter-frame cycles; 160 ms at 25 fps).
inline constexpr int kTimeCodeSilenceFrames = 4;

enum MtcLockState : int { kMtcSearching = 0, kMtcCollecting = 1, kMtcLocked = 3 };

// An eight-byte buffer of quarter-frame bytes, piece i in bits 8i..8i+7;
// byte 0 = 0xFF: no complete cycle.
inline constexpr uint8_t kNoQuarterFrame = 0xFF;
inline constexpr uint64_t kNoQuarterFrameCycle = ~uint64_t{0};

// ---- MIDI input thread ----
void MtcQuarterFrame(uint8_t byte);
// Inside the song: when TakeSyncMode(8) succeeds, MtcTime and the current
// FrameTime become the time of `bytes` (hours with the rate bits, minutes,
// seconds, frames), the engine locates there and the clock is referenced.
void MtcLocate(SongPtr song, const uint8_t bytes[4]);
// Inside the song: the current FrameTime becomes `mtcTime` and the song
// position the anchor position plus the ticks since the anchor (outside
// the song's real-time range its ends); then a new clock reference.
void MtcFollow(SongPtr song, int32_t mtcTime, int32_t anchorFrameTime, int32_t anchorPosition);

// ---- The anchor: the tempo event in force (timer thread at rebuilds and
// tempo events; read by the input thread) ----
struct MtcAnchor {
  int32_t position = 0x960000;
  int32_t frameTime = 0;
  int32_t tempo = 0;
};
// From the engine's current tempo event: position with its low 8 bits
// cleared, FrameTime with bit 0 cleared, tempo.
void SetMtcAnchor();
void SetMtcAnchorValues(int32_t position, int32_t frameTime, int32_t tempo);
MtcAnchor CurrentMtcAnchor();

// ---- Any thread ----
// The lock back to searching and no cycle waiting (MIDI Stop in clock
// sync, a stop from the engine, silent time code).
void ClearTimeCodeState();
// The follower starts afresh: step 20, searching.
void ResetTimeCodeFollow();
int MtcState();
int32_t MtcTime();
void SetMtcTime(int32_t time);
void AddToMtcTime(int32_t difference);
int32_t QuarterFrameAdvance();
void SetQuarterFrameAdvance(int32_t step);
// MtcTime and the current FrameTime when piece 7 last completed a cycle.
int32_t MtcTimeAtCycle();
int32_t FrameTimeAtCycle();
// The last complete cycle (kNoQuarterFrameCycle when none waits).
bool QuarterFrameCycleWaiting();
// Takes the waiting cycle (none waits afterwards).
uint64_t TakeQuarterFrameCycle();
// The collection: the pieces received since the last cycle.
uint64_t QuarterFrameCollection();
void ClearQuarterFrameCollection();
uint8_t LastQuarterFrameByte();

// ---- Timer thread, inside the playing song ----
// Stops a song that follows time code when no quarter frame came for
// kTimeCodeSilenceFrames frames of its format.
void CheckTimeCodeSilence(SongPtr song);

// `TimeCodeStopped`: raised when time code stopped while following; the
// idle poll takes it.  Any thread.
void RaiseTimeCodeStopped();
bool TakeTimeCodeStopped();
bool TimeCodeStopped();

// Everything back to the start (tests, engine start).
void ResetMtcFollow();

}  // namespace orvandel
