// Transport operations: the switches and positions with which the user
// runs the current song (play, stop, pause, locate, wind, cycle, punch,
// solo, pre-roll, song end, tempo and signature entry) and the song's
// transport defaults.
//
// Everything lives in the transport bytes of the current song's header;
// the transport window's fields edit the copies in the display header
// (+382 on) and the handlers here apply them.  Setting the playing byte
// (+230) is the whole start request; a locate runs under the edit lock so
// that the engine rebuilds its play nodes.  User-interface thread only.
#pragma once

#include <cstdint>

#include "engine/external_sync.h"
#include "engine/recording.h"
#include "platform/song_pointers.h"

namespace orvandel {

// Ticks per division step, indexed by the division code (+240).
inline constexpr int32_t kDivisionTicks[15] = {3840, 1920, 1280, 960, 640, 480, 320, 240,
                                               160,  120,  80,   60,  40,  20,  1};
inline constexpr int32_t kRewindStep = 0x3C000;  // a quarter note
inline constexpr int32_t kHighestSongEnd = 0x7EF10000;
inline constexpr int32_t kLowestSongEnd = 0xB40000;  // bar 3
inline constexpr int32_t kCycleEventOffset = 10496;  // 41 ticks before the right locator
inline constexpr int32_t kCycleLeftOffset = 10240;
inline constexpr uint8_t kStatusCycle = 0x10;
inline constexpr uint8_t kStatusPunchMarker = 0x11;
inline constexpr int32_t kRecordWindowClosed = 0x7F000000;
inline constexpr int32_t kRecordWindowOpenEnd = 0x7DD40000;

// ---- Play, stop, pause ----
void PlayButton();
void StopButton();
// Stops the song; `update` runs the periodic passes when a window exists.
void StopSequencer(bool update);
// Stop pressed while already stopped: left locator (cycle on) or bar 1.
void StopWhileStopped();
void PauseButton();
void TogglePlayStop();
// Stops, sets the locators by the selected objects or returns to the last
// locate target, plays.
void ContinueFromPosition(int mode);

// ---- Cycle, punch, locators ----
// Applies the shown cycle and punch switches (+624, +625).
void CycleCommand();
// The Cycle button: with `a` set, `b` clear and punch on, the shown
// locators are copied into the shown punch values first.
void CycleButton(bool a, bool b);
// Which shown field an edit changed.
enum class LocatorField { kLeft, kRight, kPunchIn, kPunchOut };
void ApplyLocatorEdit(LocatorField field);
// Recomputes +258..+270 from the shown values, the record window and the
// cycle list's CYCLE event and punch markers.
void UpdateLocatorMarkers();
int32_t LocatorStart();
int32_t LocatorEnd();
// The absolute start of the root folder (0 without one).
int32_t RootFolderStart();
// The record window (+114 start, +118 end).
int32_t RecordWindowStart();
int32_t RecordWindowEnd();

// ---- Winding ----
// The left and right edge (client x) of the wind button a press is on.
struct WindFieldEdges {
  int32_t left = 0;
  int32_t right = 0;
};
// A quarter note back or forward (the key commands).
void RewindCommand();
void ForwardCommand();
// The transport's Rewind and Forward buttons, given the pressed button's
// edges: a press held on one winds while it is held.
void RewindButton(const WindFieldEdges& pressed);
void ForwardButton(const WindFieldEdges& pressed);
// Eight bars back (0) or forward (1).
void FastWindCommand(int which);
// A wind step.  When the current input is a press on a wind button (its
// edges given, a button down): until the buttons are released, each round
// locates (remembering) to the song position plus the step times the
// mouse's distance d from the button's left edge (forward) or right edge
// (backward), then waits 50 - min(|d|, 40) ticks.  Otherwise while paused
// a scrub step, else a remembering locate to the position plus the step,
// on the bar grid (down for steps <= 0, up else).
void WindBy(int32_t step, int snapMode, const WindFieldEdges* pressed = nullptr);
// While paused: the first step starts scrub playback at the beat nearest
// the song position (engine/scrub_playback.h); every step moves one beat
// from where the last one asked the song to go.
void ScrubStep(int32_t step);
// Unless held: the kept-back scrub move, the end of scrub playback, and
// winding no longer active.
void FinishFastWind();
// Ends scrub winding during pause: clears the hold and finishes it.
void EndFastWind();
bool FastWindActive();
void SetFastWindHold(bool hold);
void GoToBarOrStart();
// The memory button: with the right button held it stores the song
// position (on the bar, or unsnapped with Shift) and posts CN_LOCATORS;
// otherwise it locates (remembering) to the stored position.
void MemoryLocateButton(int32_t* stored);

// ---- Record start ----
void LocateWithPreRoll(int32_t position);
// The pre-roll of a code (+322): p <= 0 none; 1..6 p bars; 7 and up
// (p - 5) quarter notes.
int32_t PreRollLength(int8_t code);
int32_t RecordStartPosition();
int32_t RecordStartRequest();
void SetRecordStartPosition(int32_t position);
void SetRecordStartRequest(int32_t position);

// ---- Bar grid of the current signature ----
enum class Snap { kDown, kUp, kNearest };
int32_t BarLength();   // of the shown signature, as a position (ticks << 8)
int32_t BeatLength();
int32_t SnapToBar(int32_t position, Snap snap);
int32_t SnapToBeat(int32_t position, Snap snap);

// ---- Tempo, signature, song end, solo, click ----
void SetTransportTempo(int32_t tempo);
// Whether the tempo is a temporary override of the right mouse button (the
// idle poll then leaves +282 alone).
bool TemporaryTempoOverride();
void ApplySignatureEdit();
void ApplyDivisionEdit();
void SetSongEnd(int32_t position);
void SetSoloMode(int mode);
void SoloButton();
void RecordRestartButton();
// A held press keeps the song's click switches (the shown copy is put back)
// and opens the click popup ("Recording Options...", "MIDI Metronome
// Click...") at the mouse in the current window; a short click applies the
// shown click switches.
void ClickButton(bool held);
void ToggleClickForMode();
// "Maximum Volume": engine command 8; the query form (0x100 or 0x200)
// answers whether a song exists.
int32_t MaximumVolumeCommand(uint32_t flags);

// ---- The song position bar ----
// The position a mouse x gives on a bar of the given left edge and width;
// located with grid code 1025.  Computed in 64 bits and clamped, so no
// song end or width can overflow it.
int32_t PositionBarPosition(int32_t x, int32_t barLeft, int32_t barWidth);
void PositionBarDrag(int32_t x, int32_t barLeft, int32_t barWidth);
// The width of the filled part for the song position.
int32_t PositionBarFill(int32_t barWidth);
// The typed bar position field (ticks): locates there, remembering.
void SetTypedPosition(int32_t ticks);

// ---- The click count of the current press (1, 2, 3) ----
int TransportClickCount();
void SetTransportClickCount(int count);

// (Recording's PunchOut and TakeRecording are in engine/recording.h, the
// sync routines RestoreSyncMode, DropExternalSync and ResetSyncFollow in
// engine/external_sync.h; both count their calls for these tests.)

// What the transport called: its recording entry points and the sync
// routines.
struct TransportHookCounts {
  int restoreSyncMode = 0;
  int dropExternalSync = 0;
  int punchOut = 0;
  int takeRecording = 0;
  int resetSyncFollow = 0;
};
const TransportHookCounts& TransportHookCalls();
// Counts a call of one of them.
void CountTransportHook(int TransportHookCounts::*counter);
void ResetTransportForTesting();

}  // namespace orvandel
